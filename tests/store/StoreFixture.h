// Small table folders for the store's tests: the five empty files made by TableFiles, and
// plain SQL run on one file beside the store, as another program would.
#pragma once

#include "TableFiles.h"
#include "TestStore.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace StoreFixture {

inline QString path(const QString &dir, const QString &table)
{
    return QDir(dir).filePath(table + QStringLiteral(".db"));
}

inline QString path(const QTemporaryDir &dir, const QString &table)
{
    return path(dir.path(), table);
}

// Runs SQL on one table file through a connection of its own.
inline void sql(const QTemporaryDir &dir, const QString &table, const QString &text)
{
    TestStore::sqlOnFile(path(dir, table), text);
}

inline void createAll(const QTemporaryDir &dir)
{
    TableFiles::createAll(dir.path());
}

inline QByteArray bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace StoreFixture
