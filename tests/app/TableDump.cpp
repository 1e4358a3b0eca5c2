// Prints every row of one table of a table folder, fields as their text forms joined by "|",
// so a shell test can read back what the program wrote.
#include "InventoryStore.h"
#include "StoreError.h"
#include "TableRows.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tabledump DIR TABLE\n");
        return 2;
    }
    QTextStream out(stdout);
    try {
        InventoryStore store(args[1]);
        store.open();
        for (TTable *table : {&store.TPersedian, &store.TPenerimaan, &store.TPengeluaran, &store.TPenerimaan_,
                              &store.TPengeluaran_}) {
            if (table->tableName() != args[2])
                continue;
            for (const QString &row : TableRows::texts(*table))
                out << row << '\n';
            return 0;
        }
        std::fprintf(stderr, "no table %s\n", qPrintable(args[2]));
        return 2;
    } catch (const StoreError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
