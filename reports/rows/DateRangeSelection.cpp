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

namespace {

// The statement is rebuilt line by line each time: nothing of an earlier range stays in it.
void selectRange(TQuery &query, const QString &select, const QString &whereBetween, const QString &from,
                 const QString &until)
{
    query.close();
    query.clearSql();
    query.addSql(select);
    query.addSql(whereBetween + quotedSql(from));
    query.addSql(QStringLiteral("and ") + quotedSql(until));
    query.open();
}

} // namespace

void selectReceiptRange(InventoryStore &store, const QString &from, const QString &until)
{
    selectRange(store.SPenerimaan, QStringLiteral("Select * From tbPenerimaan"),
                QStringLiteral("Where tbPenerimaan.\"Tgl.Penerimaan\" Between "), from, until);
}

void selectIssueRange(InventoryStore &store, const QString &from, const QString &until)
{
    // No space after "Between": the opening quote ends the word.
    selectRange(store.SPengeluaran, QStringLiteral("Select * From tbPengeluaran"),
                QStringLiteral("Where tbPengeluaran.\"tgl barang keluar\" Between"), from, until);
}
