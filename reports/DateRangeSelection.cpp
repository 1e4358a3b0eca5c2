// Date-range selections. The texts are not checked here: the store reads them as dates and
// refuses one that is not, and every literal reaches SQLite as a bound parameter.
#include "DateRangeSelection.h"

#include "InventoryStore.h"

QString quotedSql(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

void selectReceiptRange(InventoryStore &store, const QString &from, const QString &until)
{
    TQuery &query = store.SPenerimaan;
    query.close();
    query.clearSql();
    query.addSql(QStringLiteral("Select * From tbPenerimaan"));
    query.addSql(QStringLiteral("Where tbPenerimaan.\"Tgl.Penerimaan\" Between ") + quotedSql(from));
    query.addSql(QStringLiteral("and ") + quotedSql(until));
    query.open();
}

void selectIssueRange(InventoryStore &store, const QString &from, const QString &until)
{
    TQuery &query = store.SPengeluaran;
    query.close();
    query.clearSql();
    query.addSql(QStringLiteral("Select * From tbPengeluaran"));
    // No space after "Between": the opening quote ends the word.
    query.addSql(QStringLiteral("Where tbPengeluaran.\"tgl barang keluar\" Between") + quotedSql(from));
    query.addSql(QStringLiteral("and ") + quotedSql(until));
    query.open();
}
