// The objects of a PDF file written one after another as they are made, with the table of
// their offsets and the trailer at the end; an object's number may be taken before it is written.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <memory>
#include <vector>

struct libdeflate_compressor;

class PdfFile {
public:
    // Throws ReportError when the file cannot be made.
    explicit PdfFile(const QString &path);

    int reserve();
    void writeObject(int number, const QByteArray &body);
    // A stream object: `dictionary` holds what goes beside /Length and /Filter.
    void writeStream(int number, QByteArrayView data, const QByteArray &dictionary = {});
    // Writes the cross-reference table and the trailer; throws ReportError when writing failed.
    void finish(int catalog, int info);

    // `value` with up to `decimals` (0 to 8) digits after the point, no trailing zeros, appended
    // to a QByteArray or a std::string.
    template <typename Bytes>
    static void appendNumber(Bytes &out, double value, int decimals = 2)
    {
        char buffer[kNumberLength];
        out.append(buffer, formatNumber(buffer, value, decimals));
    }
    static QByteArray number(double value, int decimals = 2);
    static QByteArray reference(int number) { return QByteArray::number(number) + " 0 R"; }

private:
    static constexpr int kNumberLength = 48;
    // Writes the number into `buffer` (kNumberLength bytes); returns its length.
    static std::size_t formatNumber(char *buffer, double value, int decimals);
    void write(const QByteArray &bytes);
    void fail() const;

    QString m_path;
    QFile m_file;
    qint64 m_written = 0;
    bool m_failed = false;
    std::vector<qint64> m_offsets{0}; // object 0 is the free list's head
    struct FreeCompressor {
        void operator()(libdeflate_compressor *c) const;
    };
    std::unique_ptr<libdeflate_compressor, FreeCompressor> m_compressor;
};
