// Queries and statement objects: the text is parsed by the local SQL parser against the
// tables this engine has open, then run in the engine's dialect with every literal bound.
#include "TQuery.h"

#include "DataSetImpl.h"
#include "Engine.h"
#include "FieldBinding.h"
#include "LocalSql.h"
#include "QuerySource.h"
#include "SqlStatement.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableColumns.h"

// Keeps the SQL as lines and joins and parses them at each opening or run, so changed text takes
// effect the next time. Opening needs a SELECT: the declared fields are bound to its columns and a
// QuerySource then supplies the rows. Running needs a DELETE, which execute() rebuilds from the
// parsed parts, narrows to posted rows when asked, and runs in one transaction. Changing the text
// closes the object first.
struct TQuery::QueryImpl {
    QStringList lines;
};

namespace {

// An empty schema is how targetOf() reports a table that is not open here or could not be
// described.
struct Target {
    QString schema;
    QString table;                           // as stored
    std::vector<TableColumns::Column> columns;
};

Target targetOf(Engine &engine, const QString &tableName)
{
    Target target;
    target.schema = engine.schemaOf(tableName);
    if (target.schema.isEmpty() || !engine.handle())
        return target;
    auto shape = TableColumns::describe(engine.handle(), target.schema, tableName);
    if (!shape) {
        target.schema.clear();
        return target;
    }
    target.table = std::move(shape->name);
    target.columns = std::move(shape->columns);
    return target;
}

const LocalSql::Dialect &dialectOf(Engine &engine)
{
    return engine.connection().localSqlDialect();
}

LocalSql::Statement parse(Engine &engine, const QString &text)
{
    // The parser asks this callback about a table name; nullopt tells it that the engine has no
    // such table.
    return LocalSql::parse(text, [&engine](const QString &name) -> std::optional<LocalSql::TableInfo> {
        const Target target = targetOf(engine, name);
        if (target.schema.isEmpty())
            return std::nullopt;
        LocalSql::TableInfo info;
        info.tableName = target.table;
        // A declared type that fieldKind() does not recognise is given to the parser as Float.
        for (const auto &c : target.columns)
            info.columns.push_back({c.name, TableColumns::fieldKind(c.declaredType).value_or(FieldKind::Float)});
        return info;
    }, dialectOf(engine));
}

// The table as FROM names it: qualified by its schema, and known under its own name too,
// so that conditions may name its columns either way.
QString fromClause(const Target &target)
{
    // Schema s and table Stok give "s"."Stok" AS "Stok".
    return TableColumns::quoted(target.schema) + u'.' + TableColumns::quoted(target.table) + QStringLiteral(" AS ")
           + TableColumns::quoted(target.table);
}

} // namespace

TQuery::TQuery(Engine &engine, QString objectName)
    : TDataSet(engine, std::move(objectName)), q(std::make_unique<QueryImpl>())
{
}

TQuery::~TQuery()
{
    // Closed here because the base destructor can no longer reach this class's doClose().
    close();
}

const QStringList &TQuery::sql() const
{
    return q->lines;
}

void TQuery::clearSql()
{
    close();
    q->lines.clear();
}

void TQuery::addSql(const QString &line)
{
    close();
    q->lines << line;
}

QString TQuery::sqlText() const
{
    QString text;
    for (const QString &line : q->lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool TQuery::canModify() const
{
    return false;
}

void TQuery::doOpen()
{
    const LocalSql::Statement statement = parse(engine(), sqlText());
    if (statement.kind != LocalSql::Statement::Kind::Select)
        fail(QStringLiteral("Only a SELECT statement can be opened"));
    const Target target = targetOf(engine(), statement.tableName);
    std::vector<TableColumns::Column> columns;
    if (statement.columns.isEmpty()) {
        columns = target.columns;
    } else {
        // The columns keep the order of the SELECT list, and a name that find() does not know is
        // left out.
        for (const QString &name : statement.columns)
            if (const auto *c = TableColumns::find(target.columns, name))
                columns.push_back(*c);
    }
    const QStringList names = FieldBinding::bind(*this, columns);
    QStringList order;
    for (const auto &term : statement.orderBy)
        order << dialectOf(engine()).orderTerm(term);
    // One kind for each declared field, in field order, so that a field's index also finds its
    // kind.
    std::vector<FieldKind> kinds;
    for (const auto &f : fields())
        kinds.push_back(f->kind());
    d->source = std::make_unique<QuerySource>(engine().handle(), fromClause(target), names, kinds, statement.where,
                                              statement.params, order.join(QStringLiteral(", ")));
    // Without a writer the cursor has nothing to write through, in step with canModify().
    d->writer = nullptr;
    d->writable = false;
    d->schema.clear(); // a query's rows are those that matched when it opened
}

void TQuery::doClose()
{
}

void TQuery::run()
{
    execute(false, {});
}

void TQuery::runOnPostedRows(const std::vector<qint64> &kept)
{
    execute(true, kept);
}

// The rowids in kept count only when postedRowsOnly is set; run() passes an empty list.
void TQuery::execute(bool postedRowsOnly, const std::vector<qint64> &kept)
{
    const LocalSql::Statement statement = parse(engine(), sqlText());
    if (statement.kind != LocalSql::Statement::Kind::Delete)
        fail(QStringLiteral("Only a DELETE statement can be run"));
    const Target target = targetOf(engine(), statement.tableName);
    QStringList conditions;
    // The parentheses keep an OR inside the condition together: without them, a OR b AND mark = 1
    // would delete every row matching a, posted or not.
    if (!statement.where.isEmpty())
        conditions << u'(' + statement.where + u')';
    if (postedRowsOnly) {
        const auto *mark = TableColumns::find(target.columns, StoreSchema::postingMarkColumn());
        if (!mark)
            return; // a table without the mark has no posted rows
        conditions << TableColumns::quoted(mark->name) + QStringLiteral(" = 1");
        // Rowids 4 and 9 add "rowid NOT IN (4,9)". They are integers written into the text, so the
        // bound values remain just those of the parsed statement. An empty list adds no condition.
        if (!kept.empty()) {
            QStringList rowids;
            for (const qint64 rowid : kept)
                rowids << QString::number(rowid);
            conditions << QStringLiteral("rowid NOT IN (%1)").arg(rowids.join(u','));
        }
    }
    QString sql = QStringLiteral("DELETE FROM ") + fromClause(target);
    // A DELETE without any condition, run as written, empties the whole table.
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    Engine::Transaction tx(engine());
    engine().noteWrite({}); // the table's triggers, if any, may reach the others
    SqlStatement st(engine().handle(), sql);
    st.bindAll(statement.params);
    st.run();
    // Reached only when the delete ran without throwing.
    tx.commit();
}
