// A row source held in memory for the report tests: rows of field texts, an open flag, a
// row at which moving on fails, and a hook that runs on every move (to act during a run).
#pragma once

#include "ReportSource.h"
#include "UserError.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// What a store's source throws when a row cannot be read; the engine passes it on unseen.
class SourceFailure : public UserError {
public:
    using UserError::UserError;
    QString kind() const override { return QStringLiteral("SourceFailure"); }
};

class FakeSource : public ReportSource {
public:
    using Row = QHash<QString, QString>;

    explicit FakeSource(std::vector<Row> given = {}, bool opens = true) : rows(std::move(given)), open(opens) {}

    // `count` rows whose `field` holds "<prefix><n>", n from 1.
    static std::vector<Row> numbered(int count, const QString &field = QStringLiteral("Kode Barang"),
                                     const QString &prefix = QStringLiteral("B"))
    {
        std::vector<Row> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({{field, prefix + QString::number(i)}});
        return rows;
    }

    bool isOpen() const override { return open; }
    void first() override
    {
        ++firstCalls;
        current = 0;
    }
    void next() override
    {
        if (failOnNextFrom >= 0 && current >= failOnNextFrom)
            throw SourceFailure(QStringLiteral("Record locked by another user"));
        ++current;
        if (onMove)
            onMove(current);
    }
    bool atEnd() const override { return current >= int(rows.size()); }
    int rowCount() const override { return int(rows.size()); }
    QString displayText(const QString &field) const override
    {
        return atEnd() ? QString() : rows[std::size_t(current)].value(field);
    }
    double number(const QString &field) const override { return displayText(field).toDouble(); }
    std::optional<double> numberShown(const QString &field) const override
    {
        const QString text = displayText(field);
        if (!numberFields.contains(field) || text.isEmpty())
            return std::nullopt;
        return text.toDouble();
    }

    std::vector<Row> rows;
    bool open = true;
    int current = 0;
    int firstCalls = 0;
    int failOnNextFrom = -1;                // next() from this row on throws
    QSet<QString> numberFields;             // fields that hold numbers; the others are texts
    std::function<void(int row)> onMove;    // after each next(), with the new row
};
