// What printer set-up chooses for a design; it stays with the design until the program ends.
#pragma once

#include <QPageLayout>
#include <QString>

struct PrinterSettings {
    QString printerName;   // empty: the default printer
    int copies = 1;
    int firstPage = 0;     // 0 and 0: all pages
    int lastPage = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    bool sendsPage(int pageNumber) const // pages counted from 1
    {
        return (firstPage <= 0 || pageNumber >= firstPage) && (lastPage <= 0 || pageNumber <= lastPage);
    }
};
