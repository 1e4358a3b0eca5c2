// zlib's fastest level: it keeps a page to a few kilobytes and costs a small part of making it.
#include "PackedPages.h"

#include "PageFile.h"

namespace {
constexpr int kCompression = 1;
}

void PackedPages::append(const ReportPage &page)
{
    QByteArray packed = qCompress(PageFile::packPage(page), kCompression);
    // Gives back spare capacity left by compression, which would otherwise stay allocated as long
    // as the page is kept.
    packed.squeeze();
    m_pages.push_back(std::move(packed));
}

ReportPage PackedPages::page(int index) const
{
    // A negative index turns into a huge unsigned one, so at() throws std::out_of_range for it
    // just as for one past the end.
    return PageFile::unpackPage(qUncompress(m_pages.at(std::size_t(index))));
}

ReportDocument PackedPages::document(QSizeF sheetSize) const
{
    ReportDocument document;
    document.sheetSize = sheetSize;
    document.pages.reserve(m_pages.size());
    for (int i = 0; i < size(); ++i)
        document.pages.push_back(page(i));
    return document;
}

void PackedPages::assign(const ReportDocument &document)
{
    // The document's sheet size is not kept here; document() needs it passed in again.
    m_pages.clear();
    for (const ReportPage &page : document.pages)
        append(page);
}

std::size_t PackedPages::heapBytes() const
{
    // Capacity rather than size, so slots reserved by growth count too.
    std::size_t bytes = m_pages.capacity() * sizeof(QByteArray);
    for (const QByteArray &page : m_pages)
        bytes += std::size_t(page.capacity()) + 16;
    return bytes;
}
