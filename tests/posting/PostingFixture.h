// A folder of fresh table files and an open store on it, with helpers to put rows into tables
// and read them back as text, for the posting tests.
#pragma once

#include "InventoryStore.h"
#include "LineTotalRule.h"
#include "TableFiles.h"
#include "TableRows.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

struct PostingFixture {
    QTemporaryDir dir;
    std::unique_ptr<InventoryStore> store;

    PostingFixture()
    {
        TableFiles::createAll(dir.path());
        reopen();
    }

    void reopen()
    {
        store.reset();
        store = std::make_unique<InventoryStore>(dir.path());
        store->open();
        installLineTotalRule(*store);
    }

    static void addRow(TDataSet &table, const QStringList &texts) { TableRows::append(table, texts); }
    static QStringList rows(TDataSet &table) { return TableRows::texts(table); }
};
