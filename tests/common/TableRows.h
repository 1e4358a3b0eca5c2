// Rows of a data set as the tests write and read them: each row a list of field texts in field
// order ("" for an empty field), read back as those texts joined by "|".
#pragma once

#include "TDataSet.h"
#include "TField.h"

#include <QList>
#include <QStringList>

namespace TableRows {

inline void append(TDataSet &table, const QStringList &texts)
{
    table.append();
    for (int i = 0; i < texts.size(); ++i)
        table.fields().at(i)->setText(texts.at(i));
    table.post();
}

inline void append(TDataSet &table, const QList<QStringList> &rows)
{
    for (const QStringList &texts : rows)
        append(table, texts);
}

// Every row in the table's order; moves the table to its end.
inline QStringList texts(TDataSet &table)
{
    QStringList out;
    for (table.first(); !table.eof(); table.next()) {
        QStringList cells;
        for (const auto &field : table.fields())
            cells << field->text();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace TableRows
