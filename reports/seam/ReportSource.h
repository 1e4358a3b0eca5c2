// What a report run needs of the rows it prints: a small interface so the engine can be run
// and tested over any row source, the store's data sets being one of them.
#pragma once

#include <QString>
#include <optional>

class ReportSource {
public:
    virtual ~ReportSource() = default;

    virtual bool isOpen() const = 0;
    // Goes to the first row; a pending row of the underlying table is finished first.
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool atEnd() const = 0;
    // For the progress figure only.
    virtual int rowCount() const = 0;
    // The field's text as grids show it; empty when the field is missing or unreadable.
    virtual QString displayText(const QString &fieldName) const = 0;
    // The field as a number for sums; 0 when empty, missing or unreadable.
    virtual double number(const QString &fieldName) const = 0;
    // The value of a number field, which prints rounded to its box rather than broken like a
    // text; nullopt for other fields and for an empty, missing or unreadable value.
    virtual std::optional<double> numberShown(const QString &fieldName) const = 0;
};
