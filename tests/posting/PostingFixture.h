// Fresh tables (in a folder, or on the run's test server) and an open store on them, with
// helpers to put rows into tables and read them back as text, for the posting tests.
#pragma once

#include "InventoryStore.h"
#include "LineTotalRule.h"
#include "TableRows.h"
#include "TestStore.h"

#include <QStringList>
#include <memory>

struct PostingFixture {
    TestStore place;
    std::unique_ptr<InventoryStore> store;

    PostingFixture()
    {
        place.createAll();
        reopen();
    }

    void reopen()
    {
        store.reset();
        store = std::make_unique<InventoryStore>(place.location());
        store->open();
        installLineTotalRule(*store);
    }

    static void addRow(TDataSet &table, const QStringList &texts) { TableRows::append(table, texts); }
    static QStringList rows(TDataSet &table) { return TableRows::texts(table); }
};
