// The program's own file of report pages, written by the preview's save command and read by
// its load command: a versioned binary stream of the pages' primitives.
#pragma once

#include "ReportPage.h"

#include <QByteArray>
#include <QString>

namespace PageFile {

// Both throw ReportError with a message for the user; a file that is damaged, cut short or
// not a page file at all is refused and nothing of it is shown.
void save(const ReportDocument &document, const QString &path);
ReportDocument load(const QString &path);

// One page in the file's own form, for keeping many pages packed in memory.
QByteArray packPage(const ReportPage &page);
ReportPage unpackPage(const QByteArray &packed);

} // namespace PageFile
