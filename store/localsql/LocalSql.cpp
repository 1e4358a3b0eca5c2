// The local SQL parser: turns the statements the program sends (and a little more) into a table
// name, resolved column names and a condition whose every literal is a bound parameter, written
// by the engine's dialect.
// It is written by hand, a tokenizer and a recursive descent, rather than handed to SQLite:
// the program must decide exactly which dialect is accepted (quoted field names after a table
// and a dot, names in any letter case, keywords glued to quotes), must read a text compared
// with a date field as a date of the user's locale, and must make sure nothing of the text ever
// reaches SQLite as SQL. Only names resolved against the table and ?N placeholders go out.
#include "LocalSql.h"

#include "FailureText.h"
#include "StoreError.h"
#include "TableColumns.h"
#include "TextForms.h"

namespace LocalSql {

namespace {

struct Token {
    enum class Type { Word, QuotedName, String, Number, Symbol, End } type = Type::End;
    QString text;  // as written, for messages
    QString value; // the name or literal without its quotes, doubled quotes made single
    int line = 1;
};

const QStringList &keywords()
{
    static const QStringList words = {
        QStringLiteral("SELECT"), QStringLiteral("DELETE"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
        QStringLiteral("ORDER"),  QStringLiteral("BY"),     QStringLiteral("ASC"),  QStringLiteral("DESC"),
        QStringLiteral("AND"),    QStringLiteral("OR"),     QStringLiteral("NOT"),  QStringLiteral("BETWEEN"),
        QStringLiteral("LIKE"),   QStringLiteral("IS"),     QStringLiteral("NULL")};
    return words;
}

bool isKeyword(const Token &t)
{
    return t.type == Token::Type::Word && keywords().contains(t.text, Qt::CaseInsensitive);
}

[[noreturn]] void refuse(const QString &what, const Token &t)
{
    if (t.type == Token::Type::End)
        throw StoreError(QStringLiteral("%1\nLine Number: %2").arg(what).arg(t.line));
    throw StoreError(QStringLiteral("%1\nToken: %2\nLine Number: %3").arg(what, t.text).arg(t.line));
}

// Splits the text into tokens. Whitespace is any Unicode space, CR and LF included; a line ends
// at LF, at CR LF or at a lone CR.
class Tokenizer {
public:
    explicit Tokenizer(const QString &text) : m_text(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        for (;;) {
            skipSpace();
            Token t;
            t.line = m_line;
            if (m_pos >= m_text.size()) {
                tokens.push_back(t);
                return tokens;
            }
            const QChar c = m_text.at(m_pos);
            if (c.isLetter() || c == u'_')
                t = word();
            else if (c == u'"' || c == u'\'')
                t = quoted(c);
            else if (isDigit(c) || (c == u'.' && peekDigit(1)))
                t = number();
            else
                t = symbol();
            tokens.push_back(t);
        }
    }

private:
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool isWordCharacter(QChar c) { return c.isLetter() || isDigit(c) || c == u'_'; }
    bool peekDigit(qsizetype ahead) const
    {
        return m_pos + ahead < m_text.size() && isDigit(m_text.at(m_pos + ahead));
    }
    void skipDigits()
    {
        while (m_pos < m_text.size() && isDigit(m_text.at(m_pos)))
            ++m_pos;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace()) {
            const QChar c = m_text.at(m_pos);
            const bool crBeforeLf = c == u'\r' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\n';
            if (c == u'\n' || (c == u'\r' && !crBeforeLf))
                ++m_line;
            ++m_pos;
        }
    }

    Token make(Token::Type type, qsizetype start, QString value)
    {
        Token t;
        t.type = type;
        t.text = m_text.mid(start, m_pos - start);
        t.value = std::move(value);
        t.line = m_line;
        return t;
    }

    Token word()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isWordCharacter(m_text.at(m_pos)))
            ++m_pos;
        return make(Token::Type::Word, start, m_text.mid(start, m_pos - start));
    }

    // A name in double quotes or a literal in single quotes; the quote doubled inside stands
    // for itself. Nothing may follow on the same token, so "Between'x'" ends the word at the quote.
    Token quoted(QChar quote)
    {
        const qsizetype start = m_pos;
        const int line = m_line;
        QString value;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size()) {
                Token t;
                t.type = Token::Type::String;
                t.text = m_text.mid(start).section(u'\n', 0, 0).section(u'\r', 0, 0);
                t.line = line;
                refuse(quote == u'\'' ? QStringLiteral("Unterminated string.") : QStringLiteral("Unterminated name."),
                       t);
            }
            const QChar c = m_text.at(m_pos);
            if (c == quote) {
                if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == quote) {
                    value += quote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            if (c == u'\n' || (c == u'\r' && !(m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\n')))
                ++m_line;
            value += c;
            ++m_pos;
        }
        Token t = make(quote == u'\'' ? Token::Type::String : Token::Type::QuotedName, start, value);
        t.line = line;
        return t;
    }

    Token number()
    {
        const qsizetype start = m_pos;
        skipDigits();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'.') {
            ++m_pos;
            skipDigits();
        }
        if (m_pos < m_text.size() && (m_text.at(m_pos) == u'e' || m_text.at(m_pos) == u'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text.at(m_pos) == u'+' || m_text.at(m_pos) == u'-'))
                ++m_pos;
            skipDigits();
        }
        // A number running straight into a letter ("12abc", "1e") is no number.
        while (m_pos < m_text.size() && isWordCharacter(m_text.at(m_pos)))
            ++m_pos;
        Token t = make(Token::Type::Number, start, m_text.mid(start, m_pos - start));
        bool ok = false;
        QLocale::c().toDouble(t.value, &ok);
        if (!ok)
            refuse(QStringLiteral("Invalid token."), t);
        return t;
    }

    Token symbol()
    {
        const qsizetype start = m_pos;
        static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                            QStringLiteral(">=")};
        const QString two = m_text.mid(m_pos, 2);
        if (twoChar.contains(two))
            m_pos += 2;
        else
            ++m_pos;
        const QString text = m_text.mid(start, m_pos - start);
        return make(Token::Type::Symbol, start, text);
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// A field as written: name, "name", table.name or table."name".
struct FieldRef {
    std::optional<Token> table;
    Token name;
    Token whole; // the whole reference, for messages
};

// One side of a comparison: a resolved column or a literal still in its written form, which
// is bound once it is known what it is compared with.
struct Operand {
    enum class Type { Column, String, Number } type = Type::Column;
    QString value;                    // exact column name, or the literal's text
    FieldKind kind = FieldKind::String; // of a column
};

class Parser {
public:
    Parser(const QString &text, const TableLookup &lookup, const Dialect &dialect)
        : m_tokens(Tokenizer(text).run()), m_lookup(lookup), m_dialect(dialect)
    {
    }

    Statement statement()
    {
        Statement s;
        if (acceptKeyword("SELECT")) {
            s.kind = Statement::Kind::Select;
            std::vector<FieldRef> fields;
            if (!acceptSymbol("*")) {
                do {
                    fields.push_back(fieldReference());
                } while (acceptSymbol(","));
            }
            expectKeyword("FROM");
            table();
            s.tableName = m_table.tableName;
            for (const FieldRef &field : fields)
                s.columns << column(field).value;
            if (acceptKeyword("WHERE"))
                s.where = condition();
            if (acceptKeyword("ORDER")) {
                expectKeyword("BY");
                do {
                    OrderTerm term;
                    const Operand c = column(fieldReference());
                    term.column = c.value;
                    term.kind = c.kind;
                    if (acceptKeyword("DESC"))
                        term.descending = true;
                    else
                        acceptKeyword("ASC");
                    s.orderBy.push_back(term);
                } while (acceptSymbol(","));
            }
        } else if (acceptKeyword("DELETE")) {
            s.kind = Statement::Kind::Delete;
            expectKeyword("FROM");
            table();
            s.tableName = m_table.tableName;
            if (acceptKeyword("WHERE"))
                s.where = condition();
        } else {
            unexpected();
        }
        acceptSymbol(";");
        if (peek().type != Token::Type::End)
            unexpected();
        s.params = std::move(m_params);
        return s;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    const Token &next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }

    bool atKeyword(const char *word) const
    {
        const Token &t = peek();
        return t.type == Token::Type::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char *word)
    {
        if (!atKeyword(word))
            return false;
        next();
        return true;
    }
    void expectKeyword(const char *word)
    {
        if (!acceptKeyword(word))
            unexpected();
    }
    bool acceptSymbol(const char *symbol)
    {
        const Token &t = peek();
        if (t.type != Token::Type::Symbol || t.text != QLatin1String(symbol))
            return false;
        next();
        return true;
    }
    void expectSymbol(const char *symbol)
    {
        if (!acceptSymbol(symbol))
            unexpected();
    }

    [[noreturn]] void unexpected() const
    {
        const Token &t = peek();
        if (t.type == Token::Type::End)
            refuse(QStringLiteral("Unexpected end of statement."), t);
        refuse(isKeyword(t) ? QStringLiteral("Invalid use of keyword.") : QStringLiteral("Invalid token."), t);
    }

    bool atName() const
    {
        const Token &t = peek();
        return (t.type == Token::Type::Word && !isKeyword(t)) || t.type == Token::Type::QuotedName;
    }

    void table()
    {
        if (!atName())
            unexpected();
        const Token t = next();
        const std::optional<TableInfo> info = m_lookup(t.value);
        if (!info)
            refuse(QStringLiteral("Table does not exist."), t);
        m_table = *info;
        m_tableWritten = t.value;
    }

    FieldRef fieldReference()
    {
        if (!atName())
            unexpected();
        FieldRef ref;
        ref.name = next();
        ref.whole = ref.name;
        if (acceptSymbol(".")) {
            if (!atName())
                unexpected();
            ref.table = ref.name;
            ref.name = next();
            ref.whole.text = ref.table->text + u'.' + ref.name.text;
        }
        return ref;
    }

    // Resolves a field of the statement's table; a table named before it must be that table.
    Operand column(const FieldRef &field)
    {
        if (field.table && field.table->value.compare(m_table.tableName, Qt::CaseInsensitive) != 0
            && field.table->value.compare(m_tableWritten, Qt::CaseInsensitive) != 0)
            refuse(QStringLiteral("Invalid field name."), field.whole);
        for (const Column &c : m_table.columns) {
            if (c.name.compare(field.name.value, Qt::CaseInsensitive) == 0)
                return {Operand::Type::Column, c.name, c.kind};
        }
        refuse(QStringLiteral("Invalid field name."), field.whole);
    }

    QString condition()
    {
        QString text = conjunction();
        while (acceptKeyword("OR"))
            text = QStringLiteral("(%1 OR %2)").arg(text, conjunction());
        return text;
    }

    QString conjunction()
    {
        QString text = negation();
        while (acceptKeyword("AND"))
            text = QStringLiteral("(%1 AND %2)").arg(text, negation());
        return text;
    }

    QString negation()
    {
        const Nesting nesting(*this);
        if (acceptKeyword("NOT"))
            return QStringLiteral("(NOT %1)").arg(negation());
        return predicate();
    }

    // Bounds the recursion of NOT and parentheses, so that no text can exhaust the stack.
    struct Nesting {
        explicit Nesting(Parser &p) : parser(p)
        {
            if (++parser.m_depth > maxDepth)
                refuse(QStringLiteral("Statement nested too deeply."), parser.peek());
        }
        ~Nesting() { --parser.m_depth; }
        static constexpr int maxDepth = 200;
        Parser &parser;
    };

    QString predicate()
    {
        if (acceptSymbol("("))
        {
            const QString inner = condition();
            expectSymbol(")");
            return inner;
        }
        const Operand left = operand();
        if (acceptKeyword("IS")) {
            const bool negated = acceptKeyword("NOT");
            expectKeyword("NULL");
            return m_dialect.isNull(bind(left, nullptr), negated);
        }
        const bool negated = acceptKeyword("NOT");
        if (acceptKeyword("BETWEEN")) {
            const Operand low = operand();
            expectKeyword("AND");
            const Operand high = operand();
            const Operand *context = firstColumn({&left, &low, &high});
            const Term l = bind(left, context), lo = bind(low, context), hi = bind(high, context);
            return m_dialect.between(l, lo, hi, negated);
        }
        if (acceptKeyword("LIKE")) {
            const Operand pattern = operand();
            const Term l = bind(left, nullptr);
            const Term p = bindText(pattern);
            return m_dialect.like(l, p, negated);
        }
        if (negated)
            unexpected();
        static const QStringList comparisons = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                                QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                                QStringLiteral(">=")};
        if (peek().type != Token::Type::Symbol || !comparisons.contains(peek().text))
            unexpected();
        QString op = next().text;
        if (op == u"!=")
            op = QStringLiteral("<>");
        const Operand right = operand();
        const Operand *context = firstColumn({&left, &right});
        const Term l = bind(left, context), r = bind(right, context);
        return m_dialect.compare(l, op, r);
    }

    Operand operand()
    {
        const Token &t = peek();
        if (t.type == Token::Type::String) {
            const Token lit = next();
            return {Operand::Type::String, lit.value, FieldKind::String};
        }
        if (t.type == Token::Type::Symbol && (t.text == u"-" || t.text == u"+")) {
            const Token sign = next();
            if (peek().type != Token::Type::Number)
                unexpected();
            Token lit = next();
            lit.text = sign.text + lit.text;
            return {Operand::Type::Number, lit.text, FieldKind::Float};
        }
        if (t.type == Token::Type::Number) {
            const Token lit = next();
            return {Operand::Type::Number, lit.text, FieldKind::Float};
        }
        return column(fieldReference());
    }

    // The literals of one comparison are read as its first column's kind, if it has a column.
    static const Operand *firstColumn(std::initializer_list<const Operand *> operands)
    {
        for (const Operand *o : operands) {
            if (o->type == Operand::Type::Column)
                return o;
        }
        return nullptr;
    }

    Term placeholder(Term::Type type, QVariant value)
    {
        m_params.push_back(std::move(value));
        return {type, FieldKind::String, QStringLiteral("?%1").arg(m_params.size())};
    }

    static Term columnTerm(const Operand &o) { return {Term::Type::Column, o.kind, TableColumns::quoted(o.value)}; }

    // A LIKE pattern: a literal goes as the text written, a number too.
    Term bindText(const Operand &o)
    {
        return o.type == Operand::Type::Column ? columnTerm(o) : placeholder(Term::Type::Text, o.value);
    }

    Term bind(const Operand &o, const Operand *context)
    {
        if (o.type == Operand::Type::Column)
            return columnTerm(o);
        const std::optional<FieldKind> kind = context ? std::optional(context->kind) : std::nullopt;
        if (kind == FieldKind::Date) {
            const std::optional<QDate> date = TextForms::parseDate(o.value);
            if (!date)
                throw StoreError(QStringLiteral("'%1' is not a valid date").arg(quotedValue(o.value)));
            return placeholder(Term::Type::Date, date->toString(Qt::ISODate));
        }
        if (kind == FieldKind::Float || (!kind && o.type == Operand::Type::Number)) {
            if (o.type == Operand::Type::Number)
                return placeholder(Term::Type::Number, numberLiteral(o));
            const std::optional<double> number = readNumber(o.value);
            if (!number)
                throw StoreError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                     .arg(quotedValue(o.value), context->value));
            return placeholder(Term::Type::Number, *number);
        }
        return placeholder(Term::Type::Text, o.value);
    }

    // A number written in the statement itself uses ".", whatever the locale; the tokenizer
    // has already refused any that does not read.
    static double numberLiteral(const Operand &o) { return QLocale::c().toDouble(o.value); }

    // A quoted number compared with a double field: the locale's separator, or "." as in SQL.
    static std::optional<double> readNumber(const QString &text)
    {
        if (const std::optional<double> value = TextForms::parseNumber(text))
            return value;
        const QString separator = TextForms::locale().decimalPoint();
        if (text.contains(separator))
            return std::nullopt;
        QString localized = text;
        localized.replace(u'.', separator);
        return TextForms::parseNumber(localized);
    }

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    const TableLookup &m_lookup;
    const Dialect &m_dialect;
    TableInfo m_table;
    QString m_tableWritten;
    std::vector<QVariant> m_params;
    int m_depth = 0;
};

} // namespace

Statement parse(const QString &text, const TableLookup &lookup, const Dialect &dialect)
{
    return Parser(text, lookup, dialect).statement();
}

} // namespace LocalSql
