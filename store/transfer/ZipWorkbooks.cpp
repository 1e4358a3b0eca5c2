// The workbook writer and reader over libzip as the module the tool loads for a workbook.
#include "XlsxZip.h"

class ZipWorkbooks : public QObject, public WorkbookModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WorkbookModule_iid)
    Q_INTERFACES(WorkbookModule)

public:
    std::unique_ptr<Xlsx::Writer> writer(QString path, const QString &sheetName) override
    {
        return std::make_unique<Xlsx::ZipWriter>(std::move(path), sheetName);
    }
    std::unique_ptr<Xlsx::Reader> reader(QFile &file, QString source, Xlsx::Bounds bounds) override
    {
        return std::make_unique<Xlsx::ZipReader>(file, std::move(source), bounds);
    }
};

#include "ZipWorkbooks.moc"
