// Fuzzes the readers of typed numbers and dates, and the writer of numbers. A number that reads
// must be finite and come back unchanged through its written form when it has 15 significant
// digits or fewer (the form keeps 15); every written form of a finite number must read again,
// and the form files are written in is never one that reads two ways. Any double at all, NaN,
// infinities, subnormals and the extremes among them, is written too (from the input's first
// eight bytes after the locale's): a non-finite one as "NAN", "INF" or "-INF", which no field
// reads, and read from a table file as an unreadable cell. The next eight bytes make a second
// double: a sum, difference or product of the two out of range must be refused, never handed
// on. A date that reads must be valid, and its written form must read back to the same date.
#include "CheckedArithmetic.h"
#include "RowSource.h"
#include "StoredCell.h"
#include "TextForms.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char *what, const QString &text)
{
    fprintf(stderr, "%s: [%s]\n", what, qPrintable(text));
    abort();
}

// Whether `value` survives 15 significant digits, the most the written form keeps.
bool fitsFifteenDigits(double value)
{
    return QString::number(value, 'g', 15).toDouble() == value;
}

void checkWritten(double value, const QString &origin)
{
    const QString written = TextForms::formatNumber(value);
    if (!std::isfinite(value)) {
        const QString expected = std::isnan(value) ? QStringLiteral("NAN")
                                 : value < 0       ? QStringLiteral("-INF")
                                                   : QStringLiteral("INF");
        if (written != expected)
            fail("a number that is not finite written wrongly", written);
        if (TextForms::parseNumber(written))
            fail("the written form of a number that is not finite reads", written);
        return;
    }
    const std::optional<double> again = TextForms::parseNumber(written);
    if (!again)
        fail("the written form of a number does not read", written);
    if (fitsFifteenDigits(value) && *again != value)
        fail("a number changed through its written form", origin);
    if (TextForms::formatNumber(*again) != written)
        fail("the written form is not stable", written);
    if (TextForms::ambiguousNumberRefusal(TextForms::interchangeNumber(value)))
        fail("the form a file is written in is refused as read two ways", TextForms::interchangeNumber(value));
}

void checkStored(double value)
{
    const bool unreadable = StoredCell::isUnreadable(fieldValueOf(FieldKind::Float, QVariant(value)));
    if (unreadable == bool(std::isfinite(value)))
        fail("a stored number read wrongly", QString::number(value, 'g', 17));
}

void checkArithmetic(double a, double b)
{
    for (const QChar op : {QChar(u'+'), QChar(u'-'), QChar(u'\u00D7')}) {
        const double plain = op == u'+' ? a + b : op == u'-' ? a - b : a * b;
        try {
            if (!(checkedResult(QStringLiteral("Total Harga"), a, op, b) == plain) || !std::isfinite(plain))
                fail("an out-of-range result was handed on", TextForms::formatNumber(plain));
        } catch (const StoreError &) {
            if (std::isfinite(plain))
                fail("a result in range was refused", TextForms::formatNumber(plain));
        }
    }
}

void checkNumber(const QString &text)
{
    const std::optional<double> value = TextForms::parseNumber(text);
    if (!value)
        return;
    if (!std::isfinite(*value))
        fail("a number read as not finite", text);
    checkWritten(*value, text);
}

void checkDate(const QString &text)
{
    const QDate today(2026, 6, 15);
    const std::optional<QDate> date = TextForms::parseDate(text, today);
    if (!date)
        return;
    if (!date->isValid())
        fail("an invalid date read", text);
    const QString written = TextForms::formatDate(*date);
    if (TextForms::parseDate(written, today) != date)
        fail("a date changed through its written form", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks the locale, so separators other than "," and "/" are covered too.
    static const QLocale locales[] = {QLocale(QLocale::Indonesian, QLocale::Indonesia),
                                      QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Japanese, QLocale::Japan)};
    if (size == 0)
        return 0;
    TextForms::setLocale(locales[data[0] % std::size(locales)]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    checkNumber(text);
    checkDate(text);
    if (size >= 1 + sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data + 1, sizeof value);
        checkWritten(value, QString::number(value, 'g', 17));
        checkStored(value);
        double other = 0;
        if (size >= 1 + 2 * sizeof(double) && std::isfinite(value)) {
            std::memcpy(&other, data + 1 + sizeof value, sizeof other);
            if (std::isfinite(other))
                checkArithmetic(value, other);
        }
    }
    return 0;
}
