#include "zelamounttext.h"

#include "platform/regional/regional.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QChar decimalMark()
{
    return regional::settings().decimalSeparator;
}

/// The other of the two marks people write numbers with: "." where the decimal separator is ",".
QChar otherMark()
{
    return decimalMark() == u',' ? u'.' : u',';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

/// Digits in groups of three after a first group of one to three ("1.234.567"); the digits alone in `digits`.
bool readGroups(const QString &text, QChar separator, QString &digits)
{
    const QStringList groups = text.split(separator);
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups.at(i).size() != 3)
            return false;
    digits = groups.join(QString());
    return true;
}

ZelAmountText::Reading refused(const QString &message)
{
    return {false, QString(), message};
}

QString notANumber(const QString &text)
{
    return QStringLiteral("\"%1\" não é um valor numérico válido.").arg(text);
}

/// The typing filter's idea of a number without grouping: "12,", ",5" and "," count (more is on its way).
bool looksLikeNumber(const QString &text)
{
    const QString sep = QRegularExpression::escape(QString(decimalMark()));
    static QString builtFor;
    static QRegularExpression re;
    if (builtFor != sep) {
        builtFor = sep;
        re = QRegularExpression(QStringLiteral("^[+-]?(\\d+%1?\\d*|%1\\d*)([Ee][+-]?\\d+)?$").arg(sep));
    }
    return re.match(text).hasMatch();
}

/// Whether the digits before a tentative decimal point may be read as the start of a grouped number:
/// "0.500" is half, never five hundred.
bool groupable(const QString &text, int at)
{
    QString before = text.left(at);
    if (before.startsWith(u'-') || before.startsWith(u'+'))
        before.remove(0, 1);
    const qsizetype lastGroup = before.lastIndexOf(otherMark());
    const QString group = before.mid(lastGroup + 1);
    if (group.isEmpty())
        return false;
    if (lastGroup < 0)
        return group != QStringLiteral("0");
    return true;
}

} // namespace

ZelAmountText::Reading ZelAmountText::read(const QString &text, int decimals)
{
    const QString s = text.trimmed();
    if (s.isEmpty() || s == QStringLiteral("-"))
        return {true, s, QString()};
    const QChar decimal = decimalMark();
    const QChar other = otherMark();

    QString sign;
    QString body = s;
    if (body.startsWith(u'-') || body.startsWith(u'+')) {
        if (body.startsWith(u'-'))
            sign = QStringLiteral("-");
        body.remove(0, 1);
    }
    if (body.contains(u'E', Qt::CaseInsensitive)) {
        double value = 0;
        if (regional::textToFloat(s, value))
            return {true, s, QString()};
        return refused(notANumber(s));
    }
    for (QChar c : body)
        if (!isAsciiDigit(c) && c != decimal && c != other)
            return refused(notANumber(s));

    const qsizetype decimalCount = body.count(decimal);
    const qsizetype otherCount = body.count(other);
    QString integerDigits;
    QString fraction;
    if (decimalCount == 0 && otherCount == 0) {
        integerDigits = body;
    } else if (otherCount == 0 && decimalCount == 1) {
        const qsizetype at = body.indexOf(decimal);
        integerDigits = body.left(at);
        fraction = body.mid(at + 1);
    } else if (decimalCount == 0 && otherCount == 1) {
        // "1.234" is grouped as the region writes it; "10.5", "1234.56" and "0.500" were written with a
        // decimal point.
        const qsizetype at = body.indexOf(other);
        const QString before = body.left(at);
        const QString after = body.mid(at + 1);
        if (after.size() == 3 && !before.isEmpty() && before.size() <= 3 && before != QStringLiteral("0")) {
            integerDigits = before + after;
        } else {
            integerDigits = before;
            fraction = after;
        }
    } else if (decimalCount == 0) {
        if (!readGroups(body, other, integerDigits))
            return refused(notANumber(s));
    } else if (otherCount == 0) {
        if (!readGroups(body, decimal, integerDigits))
            return refused(notANumber(s));
    } else {
        // Both marks: the last one is the decimal point and stands once, the other one groups.
        const qsizetype lastDecimal = body.lastIndexOf(decimal);
        const qsizetype lastOther = body.lastIndexOf(other);
        const QChar point = lastDecimal > lastOther ? decimal : other;
        const QChar grouping = lastDecimal > lastOther ? other : decimal;
        const qsizetype at = qMax(lastDecimal, lastOther);
        if (body.count(point) != 1 || !readGroups(body.left(at), grouping, integerDigits))
            return refused(notANumber(s));
        fraction = body.mid(at + 1);
    }
    if ((integerDigits.isEmpty() && fraction.isEmpty()) || !allDigits(integerDigits) || !allDigits(fraction))
        return refused(notANumber(s));

    // Zeros past the decimals change nothing ("10,500" is 10,5).
    while (fraction.size() > decimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() > decimals) {
        if (decimals <= 0)
            return refused(QStringLiteral("\"%1\" não é um valor inteiro válido.").arg(s));
        return refused(decimals == 1
                           ? QStringLiteral("\"%1\" tem mais de 1 casa decimal.").arg(s)
                           : QStringLiteral("\"%1\" tem mais de %2 casas decimais.").arg(s).arg(decimals));
    }
    QString result = sign + (integerDigits.isEmpty() ? QStringLiteral("0") : integerDigits);
    if (!fraction.isEmpty())
        result += decimal + fraction;
    return {true, result, QString()};
}

bool ZelAmountText::acceptable(const QString &text, int decimals, int integerPlaces)
{
    const QChar decimal = decimalMark();
    const QChar other = otherMark();
    const QString allowed = QStringLiteral("+-0123456789Ee") + decimal + other;
    for (QChar c : text)
        if (!allowed.contains(c))
            return false;

    QString body = text;
    if (body.startsWith(u'-') || body.startsWith(u'+'))
        body.remove(0, 1);
    if (text.contains(other)) {
        // A "." that was typed as a thousands separator: plain digits around it, no exponent.
        if (body.contains(u'E', Qt::CaseInsensitive) || body.contains(u'-') || body.contains(u'+'))
            return false;
        if (body.count(decimal) > 1 || body.startsWith(other))
            return false;
        const qsizetype point = body.indexOf(decimal);
        const QString integerPart = point < 0 ? body : body.left(point);
        // "1.234." waits for its next group; "1.234.," and "1..2" are no numbers.
        if ((point >= 0 && integerPart.endsWith(other)) || integerPart.contains(QString(2, other)))
            return false;
        if (point >= 0 && body.mid(point + 1).contains(other))
            return false;
        if (point >= 0 && decimals > 0 && body.size() - point - 1 > decimals)
            return false;
        const qsizetype digits = integerPart.size() - integerPart.count(other);
        return integerPlaces == 0 || digits <= integerPlaces;
    }

    if (text != QStringLiteral("-") && !looksLikeNumber(text.left(63)))
        return false;
    const qsizetype sep = body.indexOf(decimal);
    const qsizetype p = sep < 0 ? body.size() + 1 : sep + 1;
    if (decimals > 0 && body.size() - p > decimals)
        return false;
    if (integerPlaces != 0 && p > integerPlaces + 1)
        return false;
    return true;
}

ZelAmountText::Typed ZelAmountText::type(const QString &text, int selectionStart, int selectionLength,
                                         QChar key, int tentativeAt, int decimals, int integerPlaces)
{
    const QChar decimal = decimalMark();
    const QChar other = otherMark();
    QString base = text;
    base.remove(selectionStart, selectionLength);
    const int cursor = selectionStart;
    int tentative = tentativeAt;
    if (tentative >= selectionStart && tentative < selectionStart + selectionLength)
        tentative = -1;
    else if (tentative >= selectionStart + selectionLength)
        tentative -= selectionLength;
    if (tentative >= 0 && (tentative >= base.size() || base.at(tentative) != decimal))
        tentative = -1;

    const auto accept = [&](const QString &result, int tentativeAfter) {
        if (!acceptable(result, decimals, integerPlaces))
            return Typed();
        return Typed{true, result, cursor + 1, tentativeAfter};
    };

    if (key == decimal || key == other) {
        if (decimals <= 0) {
            // A whole number: the "." groups, and a decimal separator stays as typed, with what follows
            // it, so that reading the text refuses "12,5" instead of taking 125.
            if (key == decimal && base.contains(decimal))
                return Typed();
            return accept(QString(base).insert(cursor, key), -1);
        }
        if (tentative >= 0) {
            // Another separator after a tentative point: that point was a thousands separator.
            if (cursor <= tentative)
                return Typed();
            QString grouped = base;
            grouped[tentative] = other;
            if (!groupable(grouped, tentative))
                return Typed();
            grouped.insert(cursor, key == other ? other : decimal);
            return accept(grouped, -1);
        }
        const qsizetype point = base.indexOf(decimal);
        // Once a "." has grouped, or typed in front of the decimal point, every "." groups.
        if (key == other && (base.contains(other) || (point >= 0 && cursor <= point)))
            return accept(QString(base).insert(cursor, other), -1);
        if (point >= 0)
            return Typed();
        return accept(QString(base).insert(cursor, decimal), key == other ? cursor : -1);
    }

    QString typed = base;
    typed.insert(cursor, key);
    if (tentative >= cursor)
        ++tentative;
    const Typed plain = accept(typed, tentative);
    if (plain.accepted || tentative < 0 || cursor < tentative || !isAsciiDigit(key))
        return plain;
    // More digits after a tentative point than the decimals take: it was a thousands separator.
    QString grouped = typed;
    grouped[tentative] = other;
    if (!groupable(grouped, tentative))
        return Typed();
    return accept(grouped, -1);
}
