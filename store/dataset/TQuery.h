// A query or statement object: its SQL text as a list of lines, opened as a read-only data set
// of declared fields (report queries) or a DELETE run once (statement objects).
#pragma once

#include "TDataSet.h"
#include <QStringList>
#include <memory>

class TQuery : public TDataSet {
public:
    TQuery(Engine &engine, QString objectName);
    ~TQuery() override;

    const QStringList &sql() const;
    void clearSql();                 // closes the object first
    void addSql(const QString &line);// closes the object first
    QString sqlText() const;         // each line followed by CR LF, the last one too
    // Statement objects: the DELETE of the text, run once as written; or only on the rows whose
    // posting mark is set (an entry table's clear-down, so that rows typed meanwhile stay).
    void run();
    void runOnPostedRows();
    bool canModify() const override; // queries are read-only

protected:
    void doOpen() override;
    void doClose() override;

private:
    void execute(bool postedRowsOnly);
    struct QueryImpl;
    std::unique_ptr<QueryImpl> q;
};
