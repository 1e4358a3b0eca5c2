// Fuzzes the page-file loader with arbitrary file contents. A file it takes must survive a save
// and a second load unchanged, and every page of it is painted into a small image, as the
// preview would paint it (the loader's bounds keep that quick); a file it refuses must be
// refused with a message. (The sheet size of a taken file is checked by the bad-input test,
// where a NaN size was found.)
#include "PageFile.h"
#include "ReportError.h"
#include "ReportOutput.h"

#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *workDir = nullptr;

[[noreturn]] void fail(const char *what)
{
    fprintf(stderr, "%s\n", what);
    abort();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read back a saved page file");
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Painting text needs the application's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_pagefile";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    // In memory where there is a RAM disk: the loader takes a path, and the fuzzer writes
    // every input to it.
    workDir = QDir(QStringLiteral("/dev/shm")).exists()
                  ? new QTemporaryDir(QStringLiteral("/dev/shm/fuzz_pagefile-XXXXXX"))
                  : new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = workDir->filePath(QStringLiteral("input.pages"));
    const QString first = workDir->filePath(QStringLiteral("first.pages"));
    const QString second = workDir->filePath(QStringLiteral("second.pages"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    ReportDocument document;
    try {
        document = PageFile::load(input);
    } catch (const ReportError &e) {
        if (e.message().isEmpty())
            fail("refused without a message");
        return 0;
    }
    for (const ReportPage &page : document.pages)
        renderPage(page, document.sheetSize, 24);
    PageFile::save(document, first);
    PageFile::save(PageFile::load(first), second);
    if (readAll(first) != readAll(second))
        fail("a page file changed through a save and a load");
    return 0;
}
