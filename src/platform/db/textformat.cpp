/*
 * Routes each conversion between values and text in the database layer to the regional module, so
 * numbers, money, dates and times follow the installed regional settings in both directions. Each
 * parser answers whether the text was understood and gives the value through its reference
 * argument.
 */
#include "textformat.h"

#include "platform/regional/regional.h"

namespace db::textformat {

QString formatDouble(double v)
{
    return regional::floatToText(v);
}

QChar decimalSeparator()
{
    return regional::settings().decimalSeparator;
}

bool parseDouble(const QString &text, double &v)
{
    return regional::textToFloat(text, v);
}

bool parseCurrency(const QString &text, qint64 &ticks)
{
    // Money comes back as a count of ticks in a 64-bit integer.
    return regional::textToCurrency(text, ticks);
}

QString formatDate(QDate d)
{
    return regional::dateToText(d);
}

bool parseDate(const QString &text, QDate &d)
{
    return regional::textToDate(text, d);
}

QString formatTime(QTime t)
{
    return regional::timeToText(t);
}

bool parseTime(const QString &text, QTime &t)
{
    return regional::textToTime(text, t);
}

QString formatDateTime(const QDateTime &dt)
{
    return regional::formatDateTime(QStringLiteral("c"), dt);
}

bool parseDateTime(const QString &text, QDateTime &dt)
{
    return regional::textToDateTime(text, dt);
}

} // namespace db::textformat
