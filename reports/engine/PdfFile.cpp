// Streams are compressed by libdeflate into the zlib format /FlateDecode reads: at its fastest
// level it packs a page as tightly as zlib's level 3 in half the time, and compression was a
// tenth of a report's run.
#include "PdfFile.h"

#include "ReportError.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <libdeflate.h>
#include <new>

void PdfFile::FreeCompressor::operator()(libdeflate_compressor *c) const
{
    libdeflate_free_compressor(c);
}

PdfFile::PdfFile(const QString &path) : m_path(path), m_file(path), m_compressor(libdeflate_alloc_compressor(1))
{
    if (!m_compressor)
        throw std::bad_alloc();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail();
    // A binary comment in the header marks the file as binary for tools that guess.
    write("%PDF-1.6\n%\xe2\xe3\xcf\xd3\n");
}

void PdfFile::fail() const
{
    throw ReportError(QStringLiteral("Cannot write to the PDF file '%1'").arg(m_path));
}

void PdfFile::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        m_failed = true;
    m_written += bytes.size();
}

int PdfFile::reserve()
{
    m_offsets.push_back(-1);
    return int(m_offsets.size() - 1);
}

void PdfFile::writeObject(int number, const QByteArray &body)
{
    m_offsets[std::size_t(number)] = m_written;
    write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

void PdfFile::writeStream(int number, QByteArrayView data, const QByteArray &dictionary)
{
    QByteArray packed(qsizetype(libdeflate_zlib_compress_bound(m_compressor.get(), std::size_t(data.size()))),
                      Qt::Uninitialized);
    packed.resize(qsizetype(libdeflate_zlib_compress(m_compressor.get(), data.data(), std::size_t(data.size()),
                                                     packed.data(), std::size_t(packed.size()))));
    writeObject(number, "<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode " + dictionary
                            + " >>\nstream\n" + packed + "\nendstream");
}

void PdfFile::finish(int catalog, int info)
{
    const qint64 table = m_written;
    QByteArray xref = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size())) + "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < m_offsets.size(); ++i)
        xref += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
    write(xref);
    write("trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size())) + " /Root " + reference(catalog)
          + " /Info " + reference(info) + " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    if (m_failed || !m_file.flush())
        fail();
    m_file.close();
}

std::size_t PdfFile::formatNumber(char *buffer, double value, int decimals)
{
    // In whole units of the last digit, written in one piece: formatting a double to a
    // precision costs some thousand instructions, and a page writes a thousand numbers.
    static constexpr long long kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const long long scale = kScales[decimals];
    long long units = std::llround(value * double(scale));
    char *at = buffer;
    char *const end = buffer + kNumberLength;
    if (units < 0) {
        *at++ = '-';
        units = -units;
    }
    at = std::to_chars(at, end, units / scale).ptr;
    long long fraction = units % scale;
    if (fraction == 0)
        return std::size_t(at - buffer);
    int digits = decimals;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    *at++ = '.';
    char *const fractionAt = at + digits;
    const char *written = std::to_chars(at, end, fraction).ptr;
    // Leading zeros of the fraction: its digits move right to make room for them.
    const std::ptrdiff_t zeros = fractionAt - written;
    std::memmove(at + zeros, at, std::size_t(written - at));
    std::memset(at, '0', std::size_t(zeros));
    return std::size_t(fractionAt - buffer);
}

QByteArray PdfFile::number(double value, int decimals)
{
    QByteArray out;
    appendNumber(out, value, decimals);
    return out;
}
