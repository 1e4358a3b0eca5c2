// The workbook writer and reader over libzip: the workbook module's own classes, which the
// fuzzer runs directly.
#pragma once

#include "Xlsx.h"

namespace Xlsx {

class ZipWriter final : public Writer {
public:
    ZipWriter(QString path, const QString &sheetName);
    ~ZipWriter() override;
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void addRow(const QList<QVariant> &cells) override;
    void commit() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

class ZipReader final : public Reader {
public:
    ZipReader(QFile &file, QString source, Bounds bounds = {});
    ~ZipReader() override;
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    std::optional<Csv::Record> next() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace Xlsx
