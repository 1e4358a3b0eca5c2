// The local SQL parser on the statements the program builds line by line, on statements it
// must refuse with the token and line named, and on literals that must stay bound parameters.
#include "LocalSql.h"
#include "SqliteDialect.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableFiles.h"
#include "TextForms.h"

#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using LocalSql::Statement;

// Hands statement text to the local SQL parser and checks either the parts of the resulting
// Statement or the exact StoreError message. Table and field names come back in their declared
// spelling, while literals leave the condition and return as numbered parameters. The last two
// tests go one step further and run the parsed condition on a real SQLite table. Date and number
// literals are read through the TextForms locale, which is shared by the tests: initTestCase sets
// it before the first one and cleanupTestCase puts the system's back.
class TstLocalSql : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void statements_data();
    void statements();
    void selectListAndOrder();
    void refused_data();
    void refused();
    void rangeSelectsBothEnds();
    void sqlInLiteralStaysData();
};

namespace {

// Names are resolved against the program's declared tables and the condition is written in
// SQLite's form, so the texts expected below are SQLite text.
Statement parse(const QString &text)
{
    return LocalSql::parse(text, StoreSchema::declaredTable, SqliteDialect());
}

// Lines joined as the program's statement objects join them.
QString lines(const QStringList &l)
{
    // The last line gets its CR LF too, so the parser has to accept a line end after the final
    // token.
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Doubles inner quotes so that the parser reads back exactly the typed text: 01/12/2026' becomes
// '01/12/2026'''. The argument is taken by value because replace() changes it in place.
QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString receiptRange(const QString &from, const QString &until)
{
    return lines({QStringLiteral("Select * From tbPenerimaan"),
                  QStringLiteral("Where tbPenerimaan.\"Tgl.Penerimaan\" Between ") + quoted(from),
                  QStringLiteral("and ") + quoted(until)});
}

QString issueRange(const QString &from, const QString &until)
{
    // No space follows Between here, unlike in receiptRange(). The parser gets Between'1/12/2026'
    // and must still see a keyword and a literal.
    return lines({QStringLiteral("Select * From tbPengeluaran"),
                  QStringLiteral("Where tbPengeluaran.\"tgl barang keluar\" Between") + quoted(from),
                  QStringLiteral("and ") + quoted(until)});
}

} // namespace

void TstLocalSql::initTestCase()
{
    // Fixes day-first dates and the decimal comma, so the expected values don't depend on the
    // machine's settings.
    TextForms::setLocale(QLocale(QStringLiteral("id_ID")));
}

void TstLocalSql::cleanupTestCase()
{
    TextForms::setLocale(QLocale::system());
}

// The expected condition is fully parenthesised, which makes the parser's grouping visible, and
// its ?1, ?2 count the params from left to right.
void TstLocalSql::statements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isDelete");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("params");

    // A date typed without a year takes the current one, so that expected value has to be worked
    // out at run time.
    const QString thisYear = QString::number(QDate::currentDate().year());
    QTest::newRow("receipt clear-down") << lines({"Delete From TbPenerimaan_"}) << true << "tbpenerimaan_" << ""
                                        << QVariantList();
    QTest::newRow("issue clear-down") << lines({"Delete From TbPengeluaran_"}) << true << "tbpengeluaran_" << ""
                                      << QVariantList();
    // Typed dates turn into ISO text, year first, so comparing them as text gives calendar order.
    QTest::newRow("receipt range") << receiptRange("01/12/2026", "31/12/2026") << false << "tbpenerimaan"
                                   << "(\"Tgl.Penerimaan\" BETWEEN ?1 AND ?2)"
                                   << QVariantList{"2026-12-01", "2026-12-31"};
    QTest::newRow("issue range, quote right after Between")
        << issueRange("1/12/2026", "31/12/2026") << false << "tbpengeluaran"
        << "(\"Tgl Barang Keluar\" BETWEEN ?1 AND ?2)" << QVariantList{"2026-12-01", "2026-12-31"};
    // Day first, '5/1' is 5 January of this year, and the short year 99 means 1999, not 2099.
    QTest::newRow("other letter case, short years, day and month only")
        << lines({"SELECT * FROM TBPENERIMAAN", "WHERE TBPENERIMAAN.\"TGL.PENERIMAAN\" BETWEEN '1/12/99'",
                  "AND '5/1'"})
        << false << "tbpenerimaan" << "(\"Tgl.Penerimaan\" BETWEEN ?1 AND ?2)"
        << QVariantList{"1999-12-01", thisYear + "-01-05"};
    QTest::newRow("date literal on the left") << "select * from tbpengeluaran where '5/1/2026' <= \"Tgl Barang Keluar\""
                                              << false << "tbpengeluaran" << "(?1 <= \"Tgl Barang Keluar\")"
                                              << QVariantList{"2026-01-05"};
    // A bare number uses the decimal point whatever the locale, and -1e3 arrives as the single
    // value -1000.
    QTest::newRow("bare field names, numbers, != as <>")
        << "select * from tbpenerimaan where harga >= 2.5 and Harga != -1e3" << false << "tbpenerimaan"
        << "((\"Harga\" >= ?1) AND (\"Harga\" <> ?2))" << QVariantList{2.5, -1000.0};
    // In quotes, both the locale's comma and the point are read as decimal separators, giving 1.5
    // and 2.5.
    QTest::newRow("quoted number on a double field, either separator")
        << "select * from tbpenerimaan where Harga = '1,5' or Harga = '2.5'" << false << "tbpenerimaan"
        << "((\"Harga\" = ?1) OR (\"Harga\" = ?2))" << QVariantList{1.5, 2.5};
    // The field's type decides how a literal is bound. Turned into a number, 007 would become 7
    // and no longer match the code.
    QTest::newRow("number on a text field stays text as written")
        << "select * from tbpersediaan where \"Kode Barang\" = 007" << false << "tbpersediaan"
        << "(\"Kode Barang\" = ?1)" << QVariantList{"007"};
    // Groups as: harga is null, or else both not (harga > 1) and harga < 5. Read strictly from
    // left to right, the final AND would take in the IS NULL test as well.
    QTest::newRow("AND binds tighter than OR, NOT tighter than AND")
        << "select * from tbpenerimaan where harga is null or not harga > 1 and harga < 5" << false
        << "tbpenerimaan" << "((\"Harga\" IS NULL) OR ((NOT (\"Harga\" > ?1)) AND (\"Harga\" < ?2)))"
        << QVariantList{1.0, 5.0};
    // The AND that belongs to BETWEEN must not be taken for the logical one, and the written
    // parentheses must keep the OR together. A closing semicolon is accepted.
    QTest::newRow("parentheses, NOT BETWEEN, NOT LIKE, IS NOT NULL")
        << "select * from tbpersediaan where (\"Stock Akhir\" not between 0 and 10 or \"Nama Barang\" not like 'K%')"
           " and \"Kode Barang\" is not null;"
        << false << "tbpersediaan"
        << "(((\"Stock Akhir\" NOT BETWEEN ?1 AND ?2) OR (\"Nama Barang\" NOT LIKE ?3)) AND (\"Kode Barang\" IS NOT "
           "NULL))"
        << QVariantList{0.0, 10.0, "K%"};
    QTest::newRow("delete with a condition") << "delete from tbpengeluaran_ where \"Banyak Barang Keluar\" = 0"
                                             << true << "tbpengeluaran_" << "(\"Banyak Barang Keluar\" = ?1)"
                                             << QVariantList{0.0};
}

void TstLocalSql::statements()
{
    QFETCH(QString, text);
    QFETCH(bool, isDelete);
    QFETCH(QString, table);
    QFETCH(QString, where);
    QFETCH(QVariantList, params);
    const Statement s = parse(text);
    QCOMPARE(s.kind == Statement::Kind::Delete, isDelete);
    QCOMPARE(s.tableName, table);
    // An empty column list is what select * gives; a delete has no columns either.
    QVERIFY(s.columns.isEmpty());
    QCOMPARE(s.where, where);
    // The params are copied into a QVariantList so that both sides of the comparison have the same
    // type.
    QCOMPARE(QVariantList(s.params.begin(), s.params.end()), params);
}

// Mixes quoted, qualified and bare names in foreign letter case. All must come back as plain
// declared names, without table prefix or quotes.
void TstLocalSql::selectListAndOrder()
{
    const Statement s =
        parse(lines({"select \"kode barang\", tbpenerimaan.HARGA, \"No.Faktur\"",
                     "from TbPenerimaan order by \"tgl.penerimaan\" desc, harga asc, \"Kode Barang\""}));
    QCOMPARE(s.columns, (QStringList{"Kode Barang", "Harga", "No.Faktur"}));
    QVERIFY(s.where.isEmpty());
    // Checked before indexing: a shorter list would make the lines below read past its end.
    QCOMPARE(s.orderBy.size(), 3u);
    QCOMPARE(s.orderBy[0].column, u"Tgl.Penerimaan");
    QVERIFY(s.orderBy[0].descending);
    QCOMPARE(s.orderBy[1].column, u"Harga");
    // Harga has an explicit asc and "Kode Barang" has no direction at all; both must come out
    // ascending.
    QVERIFY(!s.orderBy[1].descending);
    QCOMPARE(s.orderBy[2].column, u"Kode Barang");
    QVERIFY(!s.orderBy[2].descending);
}

// Syntax and name errors carry the offending token as written and its line, counted from 1.
// Literals that don't fit their field's type give a message with the value alone.
void TstLocalSql::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("misspelt keyword") << lines({"Select * From tbPengeluaran", "Wher x = 1"})
                                      << "Invalid token.\nToken: Wher\nLine Number: 2";
    QTest::newRow("unknown statement") << "Update tbpenerimaan" << "Invalid token.\nToken: Update\nLine Number: 1";
    QTest::newRow("keyword where a name belongs") << "Select * From tbpenerimaan Where Select = 1"
                                                  << "Invalid use of keyword.\nToken: Select\nLine Number: 1";
    QTest::newRow("unknown table") << lines({"Select *", "From tbBarang"})
                                   << "Table does not exist.\nToken: tbBarang\nLine Number: 2";
    QTest::newRow("field of another table") << "Select * From tbpengeluaran Where Harga = 1"
                                            << "Invalid field name.\nToken: Harga\nLine Number: 1";
    // The token shown is the whole qualified name, since the prefix is what makes the field wrong
    // here.
    QTest::newRow("field qualified by another table")
        << "Select * From tbpenerimaan Where tbpengeluaran.Harga = 1"
        << "Invalid field name.\nToken: tbpengeluaran.Harga\nLine Number: 1";
    // Without quotes the name ends at the space, so Kode is looked up alone and not found.
    QTest::newRow("unquoted field name with a space") << "Select * From tbpersediaan Where Kode Barang = 'A'"
                                                      << "Invalid field name.\nToken: Kode\nLine Number: 1";
    // The token keeps its quotes in the message, just as the user wrote it.
    QTest::newRow("unknown selected field") << "Select \"Kode\" From tbpersediaan"
                                            << "Invalid field name.\nToken: \"Kode\"\nLine Number: 1";
    QTest::newRow("lines counted over CR LF and LF") << "Select *\r\nFrom tbpenerimaan\r\n\nWhere Harga = # 1"
                                                     << "Invalid token.\nToken: #\nLine Number: 4";
    // The two dashes don't start a comment. The first one is already refused as a token of its
    // own.
    QTest::newRow("comment marks are no SQL here") << "Delete From tbpenerimaan_ -- all"
                                                   << "Invalid token.\nToken: -\nLine Number: 1";
    // A semicolon may close a statement, but nothing may follow it, so one text can't carry two
    // statements.
    QTest::newRow("second statement") << "Delete From tbpenerimaan_; Delete From tbpersediaan"
                                      << "Invalid use of keyword.\nToken: Delete\nLine Number: 1";
    QTest::newRow("number glued to letters") << "Select * From tbpenerimaan Where Harga = 12abc"
                                             << "Invalid token.\nToken: 12abc\nLine Number: 1";
    QTest::newRow("unterminated literal") << lines({"Select * From tbpenerimaan", "Where \"No.Faktur\" = 'F1"})
                                          << "Unterminated string.\nToken: 'F1\nLine Number: 2";
    QTest::newRow("unexpected end") << "Select * From" << "Unexpected end of statement.\nLine Number: 1";
    QTest::newRow("BETWEEN without AND") << "Select * From tbpenerimaan Where Harga Between 1 or 2"
                                         << "Invalid use of keyword.\nToken: or\nLine Number: 1";
    // A parser that recursed into each parenthesis without a limit would exhaust the stack here.
    // The depth has to be refused with an ordinary StoreError.
    QTest::newRow("deep parentheses") << "Select * From tbpenerimaan Where " + QString(100000, u'(')
                                      << "Statement nested too deeply.\nToken: (\nLine Number: 1";
    // NOT nests without any parentheses, so it needs to be held to the depth limit as well.
    QTest::newRow("deep NOT") << "Select * From tbpenerimaan Where " + QString("not ").repeated(100000) + "Harga = 1"
                              << "Statement nested too deeply.\nToken: not\nLine Number: 1";
    QTest::newRow("text that is no date") << receiptRange("besok", "31/12/2026") << "'besok' is not a valid date";
    QTest::newRow("impossible date") << issueRange("31/02/2026", "31/12/2026") << "'31/02/2026' is not a valid date";
    QTest::newRow("empty date box") << receiptRange("", "31/12/2026") << "'' is not a valid date";
    // quoted() doubles the typed quote and the parser undoes that, so the message shows the typed
    // text inside its own quotes: two in a row at the end.
    QTest::newRow("quote typed in a date box") << issueRange("01/12/2026'", "31/12/2026")
                                               << "'01/12/2026'' is not a valid date";
    QTest::newRow("number compared with a date field") << "Select * From tbpenerimaan Where \"Tgl.Penerimaan\" > 5"
                                                      << "'5' is not a valid date";
    QTest::newRow("text that is no number on a double field")
        << "Select * From tbpenerimaan Where Harga < 'murah'"
        << "'murah' is not a valid floating point value for field 'Harga'";
}

void TstLocalSql::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        parse(text);
        // Reached only if parse() didn't throw. QFAIL records the failure and returns, so it can't
        // be mistaken for the expected StoreError.
        QFAIL("statement was accepted");
    } catch (const StoreError &e) {
        QCOMPARE(e.message(), message);
    }
}

namespace {

// Runs a parsed SELECT's condition on the file's table and counts the rows it selects.
int countRows(sqlite3 *db, const Statement &s)
{
    // Only names and the condition's text go into the SQL; literal values are bound separately
    // below.
    const QString sql = QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2").arg(s.tableName, s.where);
    sqlite3_stmt *stmt = nullptr;
    // -1 is no possible row count, so a condition that SQLite can't compile fails the comparison
    // in the test.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    // SQLite numbers its parameters from 1 and the vector from 0, so element 0 belongs to ?1.
    for (size_t i = 0; i < s.params.size(); ++i) {
        const QVariant &p = s.params[i];
        // Follows the types the parser chose: doubles are bound as numbers, dates and other
        // literals as text.
        if (p.typeId() == QMetaType::Double)
            sqlite3_bind_double(stmt, int(i + 1), p.toDouble());
        else
            sqlite3_bind_text(stmt, int(i + 1), p.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return count;
}

// A fresh set of tables for one test, with an open connection to the issues file. It owns both the
// folder and the connection.
struct Fixture {
    QTemporaryDir dir;
    sqlite3 *db = nullptr;

    Fixture()
    {
        // The tables have to exist before the open below, which would otherwise make an empty file
        // without tbpengeluaran.
        TableFiles::createAll(dir.path());
        sqlite3_open(QFile::encodeName(dir.filePath("tbpengeluaran.db")).constData(), &db);
        // The dates lie just outside, on and inside the limits of December 2026, and the last row
        // has no date at all.
        sqlite3_exec(db,
                     "INSERT INTO tbpengeluaran VALUES ('K01', 'Kain Katun', '2026-11-30', 1),"
                     " ('K01', 'Kain Katun', '2026-12-01', 2), ('K02', 'Benang', '2026-12-15', 3),"
                     " ('K02', 'Benang', '2026-12-31', 4), ('K03', 'Batik', '2027-01-01', 5),"
                     " ('K04', 'Sutra', NULL, 6)",
                     nullptr, nullptr, nullptr);
    }
    // The destructor's body runs before the members are destroyed, so the file is closed before
    // QTemporaryDir removes it.
    ~Fixture() { sqlite3_close(db); }
};

} // namespace

void TstLocalSql::rangeSelectsBothEnds()
{
    Fixture f;
    // Selects 1, 15 and 31 December. The neighbours 30 November and 1 January stay out, and so
    // does the row with a NULL date.
    QCOMPARE(countRows(f.db, parse(issueRange("1/12/2026", "31/12/2026"))), 3);
    QCOMPARE(countRows(f.db, parse(issueRange("15/12/2026", "15/12/2026"))), 1);
    // Limits in reverse order are not swapped: no date is both after the 31st and before the 1st.
    QCOMPARE(countRows(f.db, parse(issueRange("31/12/2026", "1/12/2026"))), 0);
}

void TstLocalSql::sqlInLiteralStaysData()
{
    Fixture f;
    // The doubled quote after x belongs to the literal, so everything up to the quote before "or"
    // is a single value.
    const Statement s = parse("select * from tbpengeluaran where \"Nama Barang\" = 'x''; DELETE FROM tbpengeluaran; "
                              "--' or \"Kode Barang\" like 'K0%'");
    QCOMPARE(s.params.front().toString(), u"x'; DELETE FROM tbpengeluaran; --");
    // No name equals the literal, but all six codes begin with K0. The count of 6 also shows that
    // no row was deleted.
    QCOMPARE(countRows(f.db, s), 6);
    // The whole of Benang' OR '1'='1 is one value and matches no name. Were the OR read as SQL,
    // all six rows would be selected.
    QCOMPARE(countRows(f.db, parse("select * from tbpengeluaran where \"Nama Barang\" = 'Benang'' OR ''1''=''1'")), 0);
}

QTEST_GUILESS_MAIN(TstLocalSql)
#include "tst_localsql.moc"
