#include "fieldfilter.h"

#include "framework/data/zeldataset.h"
#include "framework/data/zelmessage.h"
#include "framework/forms/locate.h"

#include <algorithm>

void TFieldFilter::dropWhenEmpty()
{
    if (!Values.isEmpty())
        return;
    Active = false;
    Operator = opNone;
}

namespace SqlSearchFilter {

namespace {

/// The first place at or after from where needle (any case) stands outside single-quoted literals; -1.
qsizetype indexOutsideLiterals(const QString &text, const QString &needle, qsizetype from = 0)
{
    bool inside = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\'')) {
            inside = !inside;
            continue;
        }
        if (!inside && i >= from && QStringView(text).mid(i).startsWith(needle, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

/// A text for a LIKE pattern between "%" signs: the pattern characters a user types are meant literally,
/// so they are escaped (and the caller adds the ESCAPE clause) when there are any.
bool escapeLikeText(QString &text)
{
    if (!text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('_')))
        return false;
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return true;
}

QString literal(const TFieldFilter &entry, const QString &value)
{
    return ZelDataSet::TypedValueSql(entry.FieldType, value);
}

/// Whether a WHERE part joins alternatives with an OR of its own (outside literals and parentheses).
bool hasOuterOr(const QString &where)
{
    bool inside = false;
    int depth = 0;
    for (qsizetype i = 0; i < where.size(); ++i) {
        const QChar c = where.at(i);
        if (c == QLatin1Char('\'')) {
            inside = !inside;
            continue;
        }
        if (inside)
            continue;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = std::max(0, depth - 1);
        else if (depth == 0 && QStringView(where).mid(i).startsWith(u"OR", Qt::CaseInsensitive) &&
                 (i == 0 || !isNameChar(where.at(i - 1))) &&
                 (i + 2 >= where.size() || !isNameChar(where.at(i + 2))))
            return true;
    }
    return false;
}

bool isText(db::FieldType type)
{
    return type == db::FieldType::String || type == db::FieldType::FixedChar ||
           type == db::FieldType::TextBlob;
}

bool isWholeNumber(db::FieldType type)
{
    return type == db::FieldType::SmallInt || type == db::FieldType::Integer || type == db::FieldType::BigInt;
}

bool isFractional(db::FieldType type)
{
    return type == db::FieldType::Float || type == db::FieldType::Numeric;
}

/// Whether a typed value is compared in its stored form: for a text shown otherwise than stored.
bool comparesStored(const TFieldFilter &entry)
{
    return entry.ShownOtherwise && isText(entry.FieldType);
}

/// The column as the field shows it, for "Contém": a text as it is, a number with "," before its decimals
/// and no thousands separators, a date as dd/mm/yyyy, a time as hh:mm:ss.
QString shownText(const TFieldFilter &entry, const QString &x)
{
    const auto datePart = [](const QString &d) {
        return QStringLiteral("LPAD(EXTRACT(DAY FROM %1), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM %1), 2, "
                              "'0') || '/' || LPAD(EXTRACT(YEAR FROM %1), 4, '0')")
            .arg(d);
    };
    const auto timePart = [](const QString &t) {
        return QStringLiteral("SUBSTRING(CAST(%1 AS VARCHAR(13)) FROM 1 FOR 8)").arg(t);
    };
    const db::FieldType type = entry.FieldType;
    if (isText(type))
        return x;
    if (isWholeNumber(type))
        return QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(x);
    if (isFractional(type)) {
        // Written with the decimals shown; a number too large for that exact form goes as the server writes
        // it.
        const int decimals = std::clamp(entry.Decimals, 0, 4);
        return QStringLiteral("REPLACE(CASE WHEN ABS(%1) < 1E14 THEN CAST(CAST(%1 AS NUMERIC(18, %2)) AS "
                              "VARCHAR(40)) ELSE CAST(%1 AS VARCHAR(40)) END, '.', ',')")
            .arg(x)
            .arg(decimals);
    }
    if (type == db::FieldType::Date)
        return datePart(x);
    if (type == db::FieldType::Time)
        return timePart(x);
    if (type == db::FieldType::Timestamp)
        return datePart(x) + QStringLiteral(" || ' ' || ") +
               timePart(QStringLiteral("CAST(%1 AS TIME)").arg(x));
    ZelMessage::ErrorAbort(QStringLiteral("O critério \"Contém\" não se aplica a este campo"));
}

QString likeTerm(const TFieldFilter &entry, const QString &expression, const QString &value)
{
    QString text = value.toUpper();
    // The thousands separators a number is typed with are not in the text it is looked for in.
    if (isWholeNumber(entry.FieldType) || isFractional(entry.FieldType))
        text.remove(QLatin1Char('.'));
    const bool escaped = escapeLikeText(text);
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    QString term = QStringLiteral("UPPER(") + shownText(entry, expression) + QStringLiteral(") like (") +
                   (isText(entry.FieldType) ? literal(entry, pattern) : ZelDataSet::QuotedSql(pattern)) +
                   QLatin1Char(')');
    if (escaped)
        term += QStringLiteral(" ESCAPE '\\'");
    return term;
}

} // namespace

QString SqlWithoutOrder(const QString &sql)
{
    const qsizetype order = indexOutsideLiterals(sql, QStringLiteral("ORDER"));
    return order < 0 ? sql : sql.left(order);
}

QString ExtractWhere(const QString &sql)
{
    const QString withoutOrder = SqlWithoutOrder(sql);
    const qsizetype where = indexOutsideLiterals(withoutOrder, QStringLiteral("WHERE"));
    return where < 0 ? QString() : withoutOrder.mid(where);
}

QString ResolveFieldExpression(const QString &fieldName, const QString &sql)
{
    QString text = sql;
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QString alias = QStringLiteral("AS ") + fieldName;
    for (qsizetype at = indexOutsideLiterals(text, alias); at >= 0;
         at = indexOutsideLiterals(text, alias, at + 1)) {
        // "AS" must be a word of its own and the alias the whole name: "ALIAS NOME" and "AS NOME_X" are
        // not the alias NOME.
        const qsizetype after = at + alias.size();
        if (at < 2 || !text.at(at - 1).isSpace() || (after < text.size() && isNameChar(text.at(after))))
            continue;
        const qsizetype end = at - 2; // the expression's last character, before the blank before "AS"
        qsizetype start = end;
        while (start > 0 && !text.at(start - 1).isSpace())
            --start;
        const QString expression = text.mid(start, end - start + 1);
        if (!expression.isEmpty())
            return expression;
    }
    return fieldName;
}

QString FilterDescription(const TFieldFilter &entry, const QString &displayName)
{
    if (!entry.Active || entry.Values.isEmpty())
        return QString();
    switch (entry.Operator) {
    case TFieldFilter::opEqual:
        return displayName + QStringLiteral(" igual a ") + entry.Values.join(QStringLiteral(" ou "));
    case TFieldFilter::opNotEqual:
        return displayName + QStringLiteral(" diferente de ") + entry.Values.join(QStringLiteral(" e "));
    case TFieldFilter::opRange: {
        const QString low = entry.Values.value(0);
        const QString high = entry.Values.value(1);
        if (low.isEmpty() && high.isEmpty())
            return QString();
        return displayName + QStringLiteral(" maior que ") + low + QStringLiteral(" e menor que ") + high;
    }
    case TFieldFilter::opLike:
        return displayName + QStringLiteral(" contém ") + entry.Values.join(QStringLiteral(" ou "));
    default:
        return QString();
    }
}

QString FilterCondition(const TFieldFilter &entry, const QString &expression)
{
    const QStringList &values = entry.Values;
    if (values.isEmpty())
        return QString();
    const QString &x = expression;
    // A field shown otherwise than stored (a document punctuated on the screen) is looked for by the letters
    // and digits of what was typed, as the column holds them.
    const auto stored = [&entry](const QString &value) {
        const QString bare = LettersAndDigits(value);
        return comparesStored(entry) && !bare.isEmpty() ? bare : value;
    };
    const auto chain = [&](const QString &comparison, const QString &join) {
        QStringList terms;
        for (const QString &value : values)
            terms << x + comparison + literal(entry, stored(value));
        return terms.join(join);
    };
    switch (entry.Operator) {
    case TFieldFilter::opEqual:
        return QStringLiteral(" ( ") + chain(QStringLiteral(" = "), QStringLiteral(" OR ")) +
               QStringLiteral(" ) ");
    case TFieldFilter::opNotEqual:
        return QStringLiteral(" ( ") + chain(QStringLiteral(" <> "), QStringLiteral(" AND ")) +
               QStringLiteral(" ) ");
    case TFieldFilter::opRange: {
        const QString low = values.value(0);
        const QString high = values.value(1);
        if (low.isEmpty() && high.isEmpty())
            return QString();
        return QStringLiteral(" ( ") + x + QStringLiteral(" >= ") + literal(entry, stored(low)) +
               QStringLiteral(" AND ") + x + QStringLiteral(" <= ") + literal(entry, stored(high)) +
               QStringLiteral(" ) ");
    }
    case TFieldFilter::opLike: {
        QStringList terms;
        for (const QString &value : values)
            terms << likeTerm(entry, x, stored(value));
        return QStringLiteral(" ( ") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(" )");
    }
    default:
        return QString();
    }
}

QString BuildFilterText(const QList<const TFieldFilter *> &entries, const QString &sql)
{
    const QString withoutOrder = SqlWithoutOrder(sql);
    QString filter;
    for (const TFieldFilter *entry : entries) {
        if (!entry->Active || entry->Values.isEmpty() || entry->Operator == TFieldFilter::opNone)
            continue;
        const QString condition =
            FilterCondition(*entry, ResolveFieldExpression(entry->FieldName, withoutOrder));
        if (condition.isEmpty())
            continue;
        if (!filter.isEmpty())
            filter += QStringLiteral(" AND ");
        filter += condition;
    }
    return filter;
}

QString FilteredSelect(const QString &sql, const QString &filterText)
{
    const QString withoutOrder = SqlWithoutOrder(sql);
    const QString where = ExtractWhere(sql);
    QString filter = filterText;
    QString condition = where;
    if (!filter.isEmpty()) {
        filter.prepend(where.trimmed().isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "));
        // The new conditions narrow every row the text gives: after an OR of its own they would narrow only
        // its last alternative.
        if (hasOuterOr(where))
            condition = where.left(5) + QStringLiteral(" (") + where.mid(5) + QStringLiteral(" ) ");
    }
    // The WHERE part is the tail of the text without its ORDER part: taking it away leaves what precedes it.
    const QString head = withoutOrder.left(withoutOrder.size() - where.size());
    return head + QLatin1Char(' ') + condition + filter;
}

} // namespace SqlSearchFilter
