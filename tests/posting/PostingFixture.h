// A folder of fresh table files and an open store on it, with helpers to put rows into tables
// and read them back as text, for the posting tests.
#pragma once

#include "InventoryStore.h"
#include "LineTotalRule.h"
#include "TableFiles.h"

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

    // Appends one row, the texts given in field order; an empty text leaves the field empty.
    static void addRow(TDataSet &table, const QStringList &texts)
    {
        table.append();
        for (int i = 0; i < texts.size(); ++i)
            table.fields().at(i)->setText(texts.at(i));
        table.post();
    }

    // Every row as its fields' texts joined by "|", in the table's order.
    static QStringList rows(TDataSet &table)
    {
        QStringList out;
        table.first();
        while (!table.eof()) {
            QStringList cells;
            for (const auto &field : table.fields())
                cells << field->text();
            out << cells.join(u'|');
            table.next();
        }
        return out;
    }
};
