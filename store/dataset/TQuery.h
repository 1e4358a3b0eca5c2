// A query or statement object: its SQL text as a list of lines, opened as a read-only data set
// of declared fields (report queries) or a DELETE run once (statement objects).
#pragma once

#include "TDataSet.h"
#include <QStringList>
#include <memory>
#include <vector>

class TQuery : public TDataSet {
public:
    TQuery(Engine &engine, QString objectName);
    ~TQuery() override;

    const QStringList &sql() const;
    void clearSql();                 // closes the object first
    void addSql(const QString &line);// closes the object first
    QString sqlText() const;         // each line followed by CR LF, the last one too
    // Statement objects: the DELETE of the text, run once as written; or only on the rows whose
    // posting mark is set and whose rowid is not `kept` (an entry table's clear-down, so that
    // rows typed meanwhile stay, and so do rows held in edit elsewhere).
    void run();
    void runOnPostedRows(const std::vector<qint64> &kept);
    bool canModify() const override; // queries are read-only

protected:
    void doOpen() override;
    void doClose() override;

private:
    void execute(bool postedRowsOnly, const std::vector<qint64> &kept);
    struct QueryImpl;
    std::unique_ptr<QueryImpl> q;
};
