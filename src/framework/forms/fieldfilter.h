#pragma once

#include "platform/db/sqlvalue.h"

#include <QList>
#include <QString>
#include <QStringList>

/// One condition the user builds on a field of the search window's query.
struct TFieldFilter
{
    /// What the values mean.
    enum : quint8 {
        opEqual = 0,    ///< equal to any of the values
        opNotEqual = 1, ///< different from all of the values
        opRange = 2,    ///< at least the first value, at most the second
        opLike = 3,     ///< contains any of the texts
        opNone = 4,     ///< no condition
    };

    /// Set by "&Adicionar", cleared by "&Remover"; only active entries with values take part.
    bool Active = false;
    QString FieldName;
    quint8 Operator = opNone;
    /// One per line of the value list; exactly the two bounds (either possibly empty) for a range.
    QStringList Values;
    /// The field's type, which decides how a value is written as a literal.
    db::FieldType FieldType = db::FieldType::String;
    /// The field shows its value otherwise than it is stored (a CPF punctuated, stored as digits): a value
    /// typed as shown is looked for by its letters and digits, as the column holds it.
    bool ShownOtherwise = false;
    /// The decimals a fractional number is shown with: "Contém" looks in the number written so.
    int Decimals = 2;

    /// An entry without values is no condition.
    void dropWhenEmpty();
};

/// The text work behind the filter window: describing the conditions and rewriting the query's select text.
/// Every search for a key word skips quoted literals, so a value typed into an earlier condition is never
/// taken for a clause of the statement; outside literals the words are plain substrings (a table named
/// ORDERS is cut at its "ORDER").
namespace SqlSearchFilter {

/// The select text cut just before its first "ORDER" (any case); the whole text without one.
QString SqlWithoutOrder(const QString &sql);

/// The part of SqlWithoutOrder from its first "WHERE" to the end; empty without one.
QString ExtractWhere(const QString &sql);

/// The column expression the select list aliases to fieldName ("C.CLI_NOME AS NOME" gives "C.CLI_NOME"
/// for NOME); fieldName itself when the select list gives it no alias.
QString ResolveFieldExpression(const QString &fieldName, const QString &sql);

/// The line "Critérios selecionados" shows for an entry; empty when the entry is not listed (inactive, no
/// values, or a range whose two bounds are empty).
QString FilterDescription(const TFieldFilter &entry, const QString &displayName);

/// The condition of one entry on the column expression; empty when the entry adds none. A value that does
/// not convert to the field's type shows its message and aborts silently. "Contém" on a number, a date or a
/// time looks in the column written as the field shows it ("15/03/2008", "1234,50": thousands separators
/// typed are left out).
QString FilterCondition(const TFieldFilter &entry, const QString &expression);

/// The conditions of every entry that takes part, joined with " AND ", on the select text they will be
/// added to.
QString BuildFilterText(const QList<const TFieldFilter *> &entries, const QString &sql);

/// The select text with the conditions added: the existing WHERE part moves to the end, after it the new
/// conditions (" AND " or " WHERE " before them), and the ORDER part is dropped. A WHERE part whose
/// alternatives are joined by an OR of its own goes in parentheses, so that the conditions narrow them all.
QString FilteredSelect(const QString &sql, const QString &filterText);

} // namespace SqlSearchFilter
