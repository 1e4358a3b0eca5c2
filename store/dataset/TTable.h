// A table of one file: the declared fields bound to its columns, the stock table's key seeks,
// and the posting mark of the two entry tables.
#pragma once

#include "TDataSet.h"
#include <memory>
#include <vector>

class TTable : public TDataSet {
public:
    // `tableName` is the file's base name ("tbpersediaan"). `keyField` names the primary index
    // ("Kode Barang") for the stock table; empty for tables that are never sought.
    // `postingMark` marks an entry table that carries the posting-mark column.
    TTable(Engine &engine, QString objectName, QString tableName, QString keyField = {}, bool postingMark = false);
    ~TTable() override;

    const QString &tableName() const;
    // "tbpersediaan.db, row 'K002'" by the key; "tbpenerimaan_.db, row 3 (Kode Barang 'K002')"
    // by rowid and first field where there is no key; the table named as its engine names it.
    QString currentRowName() const override;

    // Exact seek on the key: true and current when a row has exactly that code; else unchanged.
    bool findKey(const QString &text);
    // Nearest seek: first row whose code is >= the text; the last row when none is.
    void findNearest(const QString &text);

    // The current row's posting mark (entry tables only).
    bool isPosted() const;
    void markPosted();
    // Whether any row of the table is without the mark; true for a table without the column.
    bool hasUnposted() const;
    // How many rows are without it: one statement, not a walk of the rows.
    qint64 unpostedCount() const;
    // Whether the store holds any row of the table now (read there, not in the cache).
    bool hasStoredRows() const;
    // Whether another copy holds the current row in edit. A row found free stays out of other
    // copies' edits until the write transaction ends, so none starts on a row being posted.
    bool heldByOtherCopy();
    // The rows other copies hold in edit now. Under holdForSave no other edit starts before the
    // commit; elsewhere one may, and its post then finds the row as we leave it.
    std::vector<qint64> rowsHeldByOtherCopies() const;

    // For the rest of the open write transaction (a Save), rows of this table are tested
    // against the other copies' locks instead of locked one by one; see TTable.cpp.
    void holdForSave();

protected:
    void doOpen() override;
    void doClose() override;
    void didOpen() override;

private:
    struct TableImpl;
    std::unique_ptr<TableImpl> t;
};
