// Reading rows from text records into a table, and writing a data set's rows as records.
#include "RowTransfer.h"

#include "Engine.h"
#include "FailureText.h"
#include "HtmlTable.h"
#include "StoreError.h"
#include "StoredCell.h"
#include "TDataSet.h"
#include "TField.h"
#include "TTable.h"
#include "TextForms.h"
#include "Xlsx.h"

#include <QIODevice>
#include <QSet>

namespace RowTransfer {

namespace {

// Counts a surrogate pair as one character, where QString::size() counts two: a letter and an
// emoji outside the basic plane have size 3 but count as 2. Field lengths are checked against this
// count.
qsizetype characters(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ++i;
    }
    return count;
}

// A field's value on the current row as a cell: the text form of a text, a double, a date, or
// nothing for an empty field.
QVariant cellOf(const TField &field)
{
    const QVariant value = field.value();
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.kind()) {
    case FieldKind::Float:
        return value.toDouble();
    case FieldKind::Date:
        return value.toDate();
    case FieldKind::String:
        break;
    }
    return field.textOf(value);
}

QString interchangeText(const QVariant &cell)
{
    // The type cellOf gave the cell picks the form, and an empty field's invalid QVariant becomes
    // an empty text. Field names arrive as strings and take the default branch.
    switch (cell.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
        return TextForms::interchangeNumber(cell.toDouble());
    case QMetaType::QDate:
        return TextForms::isoDate(cell.toDate());
    default:
        return TextForms::interchangeText(cell.toString());
    }
}

// The field names, then each row of `dataSet` from its first as cells, to `write`. Returns the
// number of rows.
qint64 eachRow(TDataSet &dataSet, const std::function<void(const QList<QVariant> &)> &write)
{
    QList<QVariant> cells;
    for (const auto &field : dataSet.fields())
        cells << field->fieldName();
    write(cells);
    qint64 count = 0;
    // Walks the data set's own cursor, since cellOf reads the current row; afterwards it stands
    // past the last row. The header was written before and is not counted.
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        cells.clear();
        for (const auto &field : dataSet.fields())
            cells << cellOf(*field);
        write(cells);
        ++count;
    }
    return count;
}

} // namespace

QVariant interchangeValue(const TField &field, const QString &text, Texts texts)
{
    switch (field.kind()) {
    case FieldKind::String: {
        // Converted first, so that the NUL and length checks see the text to be stored and not its
        // form in the file.
        const QString stored = texts == Texts::Interchange ? TextForms::textOfInterchange(text) : text;
        if (stored.contains(QChar(0))) // other tools end the text there
            throw StoreError(
                QStringLiteral("'%1' holds a NUL character, which no text field keeps").arg(quotedValue(stored)));
        if (characters(stored) > field.size())
            throw StoreError(QStringLiteral("'%1' is longer than the %2 characters of field '%3'")
                                 .arg(quotedValue(stored))
                                 .arg(field.size())
                                 .arg(field.fieldName()));
        return field.valueOfText(stored);
    }
    case FieldKind::Date:
        if (const auto iso = TextForms::parseIsoDate(text))
            return *iso;
        return field.valueOfText(text);
    case FieldKind::Float:
        // Comes before either reading below, so a text refused here is never tried with another
        // separator.
        if (const auto refusal = TextForms::ambiguousNumberRefusal(text))
            throw StoreError(*refusal);
        try {
            return field.valueOfText(text);
        } catch (const StoreError &) {
            // The field's own reading goes first; only when it fails is the text tried once more
            // with the separator changed. If that changes nothing, a second try would fail the
            // same way.
            const QString local = TextForms::withLocaleSeparator(text);
            if (local == text)
                throw;
            // The inner failure is swallowed on purpose: once its handler ends, the bare throw
            // below rethrows the first exception.
            try {
                return field.valueOfText(local);
            } catch (const StoreError &) {
            }
            throw; // the message about the text as written
        }
    }
    return {};
}

// The result keeps the header's order, so value c of each later record belongs to fields[c].
// Duplicates are found by field and not by spelling: two names that findField leads to one field
// are refused.
std::vector<const TField *> fieldsOfHeader(const TDataSet &dataSet, const Csv::Record &header)
{
    std::vector<const TField *> fields;
    QSet<const TField *> seen;
    for (const QString &name : header.fields) {
        const TField *field = dataSet.findField(name);
        if (!field)
            throw StoreError(QStringLiteral("Line %1: '%2' is no field of %3")
                                 .arg(header.line)
                                 .arg(quotedValue(name), dataSet.objectName()));
        if (seen.contains(field))
            throw StoreError(QStringLiteral("Line %1: field '%2' is named twice").arg(header.line).arg(name));
        seen.insert(field);
        fields.push_back(field);
    }
    return fields;
}

std::vector<QVariant> valuesOf(const std::vector<const TField *> &fields, const Csv::Record &record, Texts texts)
{
    // A short record is not filled up and a long one not cut: two values under three fields are
    // refused, as a shift would put values in the wrong fields.
    if (size_t(record.fields.size()) != fields.size())
        throw StoreError(QStringLiteral("Line %1: %2 values where %3 are expected")
                             .arg(record.line)
                             .arg(record.fields.size())
                             .arg(fields.size()));
    std::vector<QVariant> values;
    values.reserve(fields.size());
    for (size_t c = 0; c < fields.size(); ++c) {
        try {
            values.push_back(interchangeValue(*fields[c], record.fields[qsizetype(c)], texts));
        } catch (const StoreError &e) {
            // The last two texts go into one arg() call, which fills both places at once, so a
            // percent sign in the field's name is not taken for a place to fill.
            throw StoreError(
                QStringLiteral("Line %1, field '%2': %3").arg(record.line).arg(fields[c]->fieldName(), e.message()));
        }
    }
    return values;
}

qint64 append(TTable &table, const std::vector<const TField *> &fields, const NextRecord &next, const TField *key,
              Texts texts)
{
    // Stands before the transaction opens, so an edit begun earlier is dealt with outside the set
    // of rows appended here.
    table.finishPending();
    // The size serves as "not found". The key is matched by pointer, so it must be the very field
    // object in `fields`; when it is absent, the first record is refused for having no code.
    size_t keyColumn = fields.size();
    for (size_t c = 0; c < fields.size(); ++c) {
        if (fields[c] == key)
            keyColumn = c;
    }
    // `fields` are read-only and may belong to another data set, so the table's own fields are
    // looked up by name, once and in the same order as the values.
    std::vector<TField *> targets;
    for (const TField *field : fields)
        targets.push_back(&table.fieldByName(field->fieldName()));

    qint64 count = 0;
    Engine::Transaction transaction(table.engine());
    try {
        while (const std::optional<Csv::Record> record = next()) {
            // The whole record is read and checked before table.append(), so a bad value is
            // refused before a row is begun.
            const std::vector<QVariant> values = valuesOf(fields, *record, texts);
            if (key) {
                const QVariant code = keyColumn < values.size() ? values[keyColumn] : QVariant();
                if (code.isNull())
                    throw StoreError(QStringLiteral("Line %1, field '%2': a stock row needs an item code")
                                         .arg(record->line)
                                         .arg(key->fieldName()));
                if (table.findKey(code.toString()))
                    throw StoreError(QStringLiteral("Line %1, field '%2': item '%3' is in the stock already")
                                         .arg(record->line)
                                         .arg(key->fieldName(), quotedValue(code.toString())));
            }
            table.append();
            for (size_t c = 0; c < values.size(); ++c)
                targets[c]->setValue(values[c]);
            table.post();
            ++count;
        }
    } catch (...) {
        // A failure in setValue or post can leave the new row pending. It is cancelled while the
        // transaction is still open, and the exception then leaves without reaching commit().
        if (table.isPending())
            table.cancel();
        throw;
    }
    // Reached only when `next` has run out without a refusal; an exception thrown by `next` itself
    // takes the same way out as a bad row.
    transaction.commit();
    return count;
}

qint64 writeCsv(TDataSet &dataSet, QIODevice &out)
{
    QStringList texts;
    return eachRow(dataSet, [&](const QList<QVariant> &cells) {
        texts.clear();
        for (const QVariant &cell : cells)
            texts << interchangeText(cell);
        // Each record is handed to the device as soon as it is made, so the output is never held
        // whole; records written before a failure are not taken back.
        if (out.write(Csv::record(texts).toUtf8()) < 0)
            throw StoreError(QStringLiteral("Cannot write: %1").arg(out.errorString()));
    });
}

qint64 writeXlsx(TDataSet &dataSet, const QString &path)
{
    const std::unique_ptr<Xlsx::Writer> workbook = Xlsx::writer(path, dataSet.objectName());
    const qint64 count = eachRow(dataSet, [&](const QList<QVariant> &cells) { workbook->addRow(cells); });
    // An exception from eachRow skips this call, and `path` is then not replaced.
    workbook->commit();
    return count;
}

// Reads by row number through displayValue and not through the cursor, so copying does not move
// the current row.
ClipboardRows clipboardRows(const TDataSet &dataSet, const std::vector<const TField *> &fields,
                            const std::vector<int> &displayRows)
{
    QStringList values;
    HtmlTable html;
    html.startRow();
    for (const TField *field : fields) {
        values << field->fieldName();
        html.addTitle(field->fieldName());
    }
    QString text = Csv::record(values, u'\t');
    for (const int row : displayRows) {
        values.clear();
        html.startRow();
        for (const TField *field : fields) {
            const QVariant value = dataSet.displayValue(row, field->index());
            const QString shown = field->textOf(value);
            // Written as a file is, so that a spreadsheet runs no formula and a paste reads it back.
            const FieldKind kind = StoredCell::isUnreadable(value) ? FieldKind::String : field->kind();
            // Tested before the kind, since an empty number would otherwise go out as a value of
            // 0.
            if (shown.isEmpty()) {
                values << shown;
                html.addEmpty();
            } else if (kind == FieldKind::Float) {
                // The plain text has no place for a type, so the number itself is put in an
                // unambiguous form; the HTML cell keeps the shown text and carries the value
                // beside it.
                values << TextForms::unambiguousNumber(shown);
                html.addNumber(shown, value.toDouble());
            } else if (kind == FieldKind::Date) {
                values << shown;
                html.addDate(shown, value.toDate());
            } else { // a text, or an unreadable cell's text as the grid marks it
                // Here too the two forms differ: the tab-separated text is marked where it needs
                // to be, while the HTML cell takes it as shown, because addText declares the cell
                // a text.
                values << TextForms::interchangeText(shown);
                html.addText(shown);
            }
        }
        text += Csv::record(values, u'\t');
    }
    return {text, html.document()};
}

} // namespace RowTransfer
