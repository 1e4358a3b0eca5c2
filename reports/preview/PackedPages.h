// The pages of a preview, kept packed: a long report holds thousands of them, and only the
// one shown is needed as primitives. Each page is kept in the page file's own form,
// compressed, and unpacked when it is asked for.
#pragma once

#include "ReportPage.h"

#include <QByteArray>
#include <vector>

class PackedPages {
public:
    void append(const ReportPage &page);
    int size() const { return int(m_pages.size()); }
    ReportPage page(int index) const;
    // Every page unpacked, for saving, printing or exporting them.
    ReportDocument document(QSizeF sheetSize) const;
    // Takes a loaded document's pages.
    void assign(const ReportDocument &document);
    // Bytes held on the heap, for the benchmark's memory figures.
    std::size_t heapBytes() const;

private:
    std::vector<QByteArray> m_pages;
};
