// A declared field of a data set: its names, kind and size, and its value on the data set's
// current row, read and written as a number, a date or through the text form.
#pragma once

#include <QString>
#include <QVariant>

#include "FieldKind.h"

class TDataSet;

class TField {
public:
    TField(TDataSet &owner, QString objectName, QString fieldName, FieldKind kind, int size);
    virtual ~TField() = default;
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TDataSet &dataSet() const { return m_owner; }
    const QString &objectName() const { return m_objectName; } // "TPersedianKodeBarang"
    const QString &fieldName() const { return m_fieldName; }   // "Kode Barang"
    FieldKind kind() const { return m_kind; }
    int size() const { return m_size; }                        // characters; 0 for non-text
    int index() const;                                         // position among the declared fields
    // Characters a grid column is wide: the size of a text field, 10 for doubles and dates.
    int displayWidth() const;
    // The kind as opening messages name it: "String", "Float", "Date".
    QString kindName() const;

    // Value on the current row (or the pending row while the data set is pending). Reading a
    // cell the field cannot read (see StoredCell.h) as a value throws CellKindError.
    QVariant value() const;           // invalid QVariant when empty
    bool isNull() const;
    // Data set must be pending ("Dataset not in edit or insert mode"); an infinite or NaN number
    // is refused, so no field ever holds one.
    void setValue(const QVariant &v);
    void clear();

    QString text() const;             // the text form; empty for an empty field
    void setText(const QString &text);// through the text form; throws StoreError when refused
    // setText(source.text()): the copy through the text form that posting makes.
    void setTextOf(const TField &source);
    double number() const;            // 0 when empty
    void setNumber(double value);
    // The text a grid or a report shows: the text form, or an unreadable cell's stored text
    // between marks. Never fails for the cell's kind.
    QString displayText() const;

    // Typing limit of the grid's editor: whether this field takes the character at all.
    virtual bool acceptsCharacter(QChar c) const;

    // Conversions of the text form, shared by every row (grids read other rows through them).
    // textOf shows an unreadable cell marked.
    QString textOf(const QVariant &value) const;
    virtual QVariant valueOfText(const QString &text) const = 0; // throws StoreError

protected:
    virtual QString formatValue(const QVariant &value) const = 0; // a value the field can read
    // valueOfText(formatValue(value)) for a value of this field's own kind, not empty; a kind
    // whose text form has a shorter exact road takes it.
    virtual QVariant valueThroughText(const QVariant &value) const;

private:
    // The stored value on the current row, unreadable cells included.
    const QVariant &cell() const;
    // Throws CellKindError when `cell` is unreadable; returns it otherwise.
    const QVariant &readable(const QVariant &cell) const;

    TDataSet &m_owner;
    QString m_objectName;
    QString m_fieldName;
    FieldKind m_kind;
    int m_size;
    mutable int m_index = -1;
};
