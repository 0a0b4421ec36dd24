// The text work of the search conditions: cutting and splitting the select text, finding the column behind an
// alias, the descriptions, and the conditions written for each kind of entry.

#include "framework/data/zelmessage.h"
#include "framework/forms/fieldfilter.h"
#include "platform/db/dberror.h"

#include <QTest>

using namespace SqlSearchFilter;

// Registers db::FieldType with Qt's meta-type system so it can be a QTest data column through
// addColumn<db::FieldType> and read back with QFETCH in the condition tests.
Q_DECLARE_METATYPE(db::FieldType)

namespace {

// Builds an active entry with the given operator, values and type; the field name defaults to
// CLI_NOME, which filterText relies on for its name entry. Tests that need an inactive entry or
// ShownOtherwise set change those fields on the returned copy afterwards.
TFieldFilter entry(quint8 op, const QStringList &values, db::FieldType type = db::FieldType::String,
                   const QString &name = QStringLiteral("CLI_NOME"))
{
    TFieldFilter f;
    f.Active = true;
    f.FieldName = name;
    f.Operator = op;
    f.Values = values;
    f.FieldType = type;
    return f;
}

// Checks parentheses outside single-quoted literals: it returns -1 as soon as a ')' closes more
// than was opened, otherwise the depth left at the end, so 0 means balanced. A doubled quote
// toggles twice and stays inside the literal. For " ( X = 'O''BRIEN' ) " the quote flag goes on,
// off, on, off, the two brackets count 1 then 0, and the result is 0.
int balance(const QString &text)
{
    int depth = 0;
    bool inside = false;
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            inside = !inside;
        else if (!inside && c == QLatin1Char('('))
            ++depth;
        else if (!inside && c == QLatin1Char(')') && --depth < 0)
            return -1;
    }
    return depth;
}

} // namespace

// Each data-driven slot X is paired with X_data; QTest runs X once per row added in X_data, and
// QFETCH reads that row's columns by name.
class TstFieldFilter : public QObject
{
    Q_OBJECT

private slots:
    void sqlWithoutOrder_data();
    void sqlWithoutOrder();
    void extractWhere_data();
    void extractWhere();
    void resolveFieldExpression_data();
    void resolveFieldExpression();
    void description_data();
    void description();
    void condition_data();
    void condition();
    void conditionRefusesValueOfWrongType_data();
    void conditionRefusesValueOfWrongType();
    void conditionOnWhatTheColumnShows_data();
    void conditionOnWhatTheColumnShows();
    void filterText_data();
    void filterText();
    void filteredSelect_data();
    void filteredSelect();
    void entryWithoutValuesIsNoCondition();
};

// The rows pin how SqlWithoutOrder cuts: at the first ORDER outside a quoted literal, in any case,
// keeping everything before it including the trailing blank. With no ORDER the text comes back
// whole, and empty stays empty.
void TstFieldFilter::sqlWithoutOrder_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("order clause cut") << "SELECT * FROM CONTROLE WHERE ID > 0 ORDER BY CLI_NOME"
                                      << "SELECT * FROM CONTROLE WHERE ID > 0 ";
    QTest::newRow("no order: whole text") << "SELECT * FROM CONTROLE WHERE ID > 0"
                                          << "SELECT * FROM CONTROLE WHERE ID > 0";
    QTest::newRow("lower-case clause") << "SELECT * FROM CONTROLE order by C.ID"
                                       << "SELECT * FROM CONTROLE ";
    // No word boundary is checked: "FROM ORDERS" is cut just before ORDERS, leaving "SELECT * FROM
    // ".
    QTest::newRow("table named ORDERS is cut there") << "SELECT * FROM ORDERS WHERE ID = 1"
                                                     << "SELECT * FROM ";
    QTest::newRow("ORDER inside a value is no clause")
        << "SELECT * FROM CONTROLE WHERE CLI_NOME = 'BORDER ORDER' ORDER BY ID"
        << "SELECT * FROM CONTROLE WHERE CLI_NOME = 'BORDER ORDER' ";
    // 'D''ORDER' shows that a doubled quote keeps the scan inside the literal, so the ORDER within
    // it is skipped and only the one after is cut.
    QTest::newRow("doubled quote inside a value")
        << "SELECT * FROM CONTROLE WHERE CLI_NOME = 'D''ORDER' ORDER BY ID"
        << "SELECT * FROM CONTROLE WHERE CLI_NOME = 'D''ORDER' ";
    QTest::newRow("empty") << ""
                           << "";
}

void TstFieldFilter::sqlWithoutOrder()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(SqlWithoutOrder(sql), expected);
}

// ExtractWhere returns the text from WHERE, in its original case, up to just before ORDER. It
// returns "" when WHERE only appears after ORDER. Quoted text is skipped, but words are not:
// NOWHERE is split at its inner WHERE.
void TstFieldFilter::extractWhere_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("where before order") << "SELECT * FROM CONTROLE WHERE ID > 0 ORDER BY CLI_NOME"
                                        << "WHERE ID > 0 ";
    QTest::newRow("no where") << "SELECT * FROM CONTROLE ORDER BY CLI_NOME"
                              << "";
    QTest::newRow("where word only after order") << "SELECT * FROM CONTROLE ORDER BY WHERE_COL"
                                                 << "";
    QTest::newRow("column containing WHERE is split there") << "SELECT NOWHERE FROM T"
                                                            << "WHERE FROM T";
    QTest::newRow("WHERE inside a literal of the select list") << "SELECT 'WHERE' AS X FROM T WHERE A = 1"
                                                               << "WHERE A = 1";
    QTest::newRow("lower case") << "select * from T where A = 1"
                                << "where A = 1";
    // Parameter marks such as :DATA_INI are copied through unchanged, so the caller can still bind
    // them after the WHERE part is moved into a new select.
    QTest::newRow("parameters kept") << "SELECT * FROM CONTROLE WHERE LEILAO_DATA >= :DATA_INI ORDER BY ID"
                                     << "WHERE LEILAO_DATA >= :DATA_INI ";
}

void TstFieldFilter::extractWhere()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(ExtractWhere(sql), expected);
}

// ResolveFieldExpression looks for an "AS <field>" item and returns the expression in front of it,
// back to the previous comma or the SELECT. When no such alias is found, the field name is
// returned as given. The alias must match as a whole word: NOME_CLIENTE does not match NOME, so
// B.Y is chosen.
void TstFieldFilter::resolveFieldExpression_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("aliased column") << "NOME"
                                    << "SELECT C.CLI_NOME AS NOME FROM CONTROLE C"
                                    << "C.CLI_NOME";
    QTest::newRow("not aliased") << "CLI_NOME"
                                 << "SELECT * FROM CONTROLE"
                                 << "CLI_NOME";
    QTest::newRow("double spaces") << "NOME"
                                   << "SELECT C.CLI_NOME  AS  NOME FROM CONTROLE C"
                                   << "C.CLI_NOME";
    QTest::newRow("expression at the start") << "NOME"
                                             << "X AS NOME"
                                             << "X";
    QTest::newRow("function") << "NOME"
                              << "SELECT UPPER(C.CLI_NOME) AS NOME FROM CONTROLE C"
                              << "UPPER(C.CLI_NOME)";
    QTest::newRow("longer alias first") << "NOME"
                                        << "SELECT A.X AS NOME_CLIENTE, B.Y AS NOME FROM A, B"
                                        << "B.Y";
    // "T.ALIAS NOME" ends a word in AS without being the keyword, so nothing resolves and NOME
    // comes back unchanged.
    QTest::newRow("AS ending a word") << "NOME"
                                      << "SELECT T.ALIAS NOME FROM T"
                                      << "NOME";
    // The "X AS NOME" inside quotes is skipped. The plain NOME item has no AS, so the field name
    // is returned.
    QTest::newRow("alias inside a literal") << "NOME"
                                            << "SELECT 'X AS NOME' AS Y, NOME FROM T"
                                            << "NOME";
    QTest::newRow("second select item") << "TOTAL"
                                        << "SELECT C.ID, C.NOTA_TOTAL AS TOTAL FROM CONTROLE C WHERE C.ID > 0"
                                        << "C.NOTA_TOTAL";
}

void TstFieldFilter::resolveFieldExpression()
{
    QFETCH(QString, field);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(ResolveFieldExpression(field, sql), expected);
}

// Operator numbers as the rows use them: 0 is equal (values joined with "ou"), 1 is different
// (joined with "e"), 2 is a range (lower and upper bound) and 3 is contains. 4 and inactive or
// value-less entries give "". A range needs only one bound to be described: "A" with an empty
// upper bound still writes "menor que " with nothing after it.
void TstFieldFilter::description_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("expected");
    QTest::newRow("equal") << 0 << QStringList{"ANA", "BIA"} << true << "Nome igual a ANA ou BIA";
    QTest::newRow("different") << 1 << QStringList{"ANA", "BIA"} << true << "Nome diferente de ANA e BIA";
    QTest::newRow("range") << 2 << QStringList{"A", "M"} << true << "Nome maior que A e menor que M";
    QTest::newRow("range, lower bound only")
        << 2 << QStringList{"A", ""} << true << "Nome maior que A e menor que ";
    QTest::newRow("range without bounds") << 2 << QStringList{"", ""} << true << "";
    QTest::newRow("contains") << 3 << QStringList{"abc", "xyz"} << true << "Nome contém abc ou xyz";
    QTest::newRow("inactive") << 0 << QStringList{"ANA"} << false << "";
    QTest::newRow("no values") << 0 << QStringList{} << true << "";
    QTest::newRow("no condition") << 4 << QStringList{"ANA"} << true << "";
}

void TstFieldFilter::description()
{
    QFETCH(int, op);
    QFETCH(QStringList, values);
    QFETCH(bool, active);
    QFETCH(QString, expected);
    // The caption passed to FilterDescription ("Nome") is what the text shows, not the entry's
    // FieldName CLI_NOME.
    TFieldFilter f = entry(quint8(op), values);
    f.Active = active;
    QCOMPARE(FilterDescription(f, QStringLiteral("Nome")), expected);
}

// Every condition is wrapped as " ( ... ) " around the expression passed in, here X. Several
// values of one entry are joined with OR for equal and contains, and with AND for different.
void TstFieldFilter::condition_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<db::FieldType>("type");
    QTest::addColumn<QString>("expected");
    const auto text = db::FieldType::String;
    QTest::newRow("equal, two values")
        << 0 << QStringList{"ANA", "BIA"} << text << " ( X = 'ANA' OR X = 'BIA' ) ";
    QTest::newRow("different, integers")
        << 1 << QStringList{"1", "2"} << db::FieldType::Integer << " ( X <> 1 AND X <> 2 ) ";
    // Dates are typed day/month/year and written month/day/year: 01/02/2008 becomes '02/01/2008'
    // and 29/02/2008 becomes '02/29/2008'.
    QTest::newRow("range of dates") << 2 << QStringList{"01/02/2008", "29/02/2008"} << db::FieldType::Date
                                    << " ( X >= '02/01/2008' AND X <= '02/29/2008' ) ";
    // An empty bound is still formatted for its type: NULL for an integer and '' for text. Only a
    // range whose two bounds are both empty gives no condition.
    QTest::newRow("range, lower bound only: the empty bound formatted")
        << 2 << QStringList{"5", ""} << db::FieldType::Integer << " ( X >= 5 AND X <= NULL ) ";
    QTest::newRow("range, lower text bound only")
        << 2 << QStringList{"A", ""} << text << " ( X >= 'A' AND X <= '' ) ";
    QTest::newRow("range without bounds") << 2 << QStringList{"", ""} << text << "";
    // Contains upper-cases both the column and the value and wraps the value in % marks. These
    // rows end with ")" and no trailing blank, unlike the other operators.
    QTest::newRow("contains abc or xyz, upper-cased")
        << 3 << QStringList{"abc", "xyz"} << text
        << " ( UPPER(X) like ('%ABC%') OR UPPER(X) like ('%XYZ%') )";
    // A decimal comma becomes a point, and numbers are written unquoted: 1234,56 becomes 1234.56.
    QTest::newRow("decimal comma") << 0 << QStringList{"1234,56"} << db::FieldType::Float
                                   << " ( X = 1234.56 ) ";
    QTest::newRow("quote doubled") << 0 << QStringList{"O'BRIEN"} << text << " ( X = 'O''BRIEN' ) ";
    // The single quote is doubled, so the whole typed value, comment marks included, stays one
    // literal.
    QTest::newRow("closing the literal early stays text")
        << 0 << QStringList{"x' OR 1=1 --"} << text << " ( X = 'x'' OR 1=1 --' ) ";
    QTest::newRow("semicolon and comment") << 1 << QStringList{"A; DROP TABLE CONTROLE; /*"} << text
                                           << " ( X <> 'A; DROP TABLE CONTROLE; /*' ) ";
    // ESCAPE '\' is added only when the value holds % or _. Then each %, _ and backslash is
    // escaped: a_b\c becomes A\_B\\C. A lone backslash with no % or _ is left single and gets no
    // ESCAPE clause.
    QTest::newRow("percent meant literally")
        << 3 << QStringList{"50%"} << text << " ( UPPER(X) like ('%50\\%%') ESCAPE '\\' )";
    QTest::newRow("underscore and backslash meant literally")
        << 3 << QStringList{"a_b\\c"} << text << " ( UPPER(X) like ('%A\\_B\\\\C%') ESCAPE '\\' )";
    QTest::newRow("backslash alone needs no escape")
        << 3 << QStringList{"a\\b"} << text << " ( UPPER(X) like ('%A\\B%') )";
    QTest::newRow("quote in a contains value")
        << 3 << QStringList{"d'a"} << text << " ( UPPER(X) like ('%D''A%') )";
    QTest::newRow("at sign is only a character") << 0 << QStringList{"@"} << text << " ( X = '@' ) ";
    QTest::newRow("no condition") << 4 << QStringList{"A"} << text << "";
}

void TstFieldFilter::condition()
{
    QFETCH(int, op);
    QFETCH(QStringList, values);
    QFETCH(db::FieldType, type);
    QFETCH(QString, expected);
    QStringList shown;
    // While the hook object lives, any error text FilterCondition reports lands in shown; these
    // rows must report none.
    const ZelMessage::ErrorHookScope hook([&](const QString &m) { shown << m; });
    const QString condition = FilterCondition(entry(quint8(op), values, type), QStringLiteral("X"));
    QCOMPARE(condition, expected);
    QCOMPARE(balance(condition), 0);
    QVERIFY(shown.isEmpty());
}

// Each row must abort with db::SilentAbort after reporting exactly the given message. An empty
// date bound is refused here, while the integer and text rows in condition_data turn an empty
// bound into NULL or ''.
void TstFieldFilter::conditionRefusesValueOfWrongType_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<db::FieldType>("type");
    QTest::addColumn<QString>("message");
    QTest::newRow("text for an integer")
        << 0 << QStringList{"1 OR 1=1"} << db::FieldType::Integer << "Valor inválido";
    QTest::newRow("contains on a binary blob") << 3 << QStringList{"5"} << db::FieldType::BinaryBlob
                                               << "O critério \"Contém\" não se aplica a este campo";
    QTest::newRow("bad date") << 2 << QStringList{"31/02/2008", "01/03/2008"} << db::FieldType::Date
                              << "Data inválida";
    QTest::newRow("empty date bound")
        << 2 << QStringList{"01/02/2008", ""} << db::FieldType::Date << "Data inválida";
    QTest::newRow("at sign on a number") << 0 << QStringList{"@"} << db::FieldType::Float << "Valor inválido";
}

void TstFieldFilter::conditionRefusesValueOfWrongType()
{
    QFETCH(int, op);
    QFETCH(QStringList, values);
    QFETCH(db::FieldType, type);
    QFETCH(QString, message);
    QStringList shown;
    const ZelMessage::ErrorHookScope hook([&](const QString &m) { shown << m; });
    // The message check after the throw confirms the error was reported once before the abort.
    QVERIFY_THROWS_EXCEPTION(db::SilentAbort, FilterCondition(entry(quint8(op), values, type), "X"));
    QCOMPARE(shown, QStringList{message});
}

// Texts compare under the column's collation without case or accents; a document typed with its punctuation
// is looked for as stored too; "Contém" on a number, a date or a time looks in the column as it is shown.
void TstFieldFilter::conditionOnWhatTheColumnShows_data()
{
    // The date expression rebuilds day/month/year text from EXTRACT with zero padding, so a typed
    // fragment such as 03/2008 matches what the column shows.
    QTest::addColumn<int>("op");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<db::FieldType>("type");
    QTest::addColumn<bool>("shownOtherwise");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    const auto text = db::FieldType::String;
    const QString date = QStringLiteral(
        "LPAD(EXTRACT(DAY FROM X), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM X), 2, '0') || '/' || "
        "LPAD(EXTRACT(YEAR FROM X), 4, '0')");
    // A document typed as shown is looked for by its digits, as the column holds it; the condition keeps its
    // shape.
    QTest::newRow("document typed punctuated, equal")
        << 0 << QStringList{"529.982.247-25"} << text << true << "X"
        << " ( X = '52998224725' ) ";
    QTest::newRow("document as digits, equal") << 0 << QStringList{"52998224725"} << text << true << "X"
                                               << " ( X = '52998224725' ) ";
    QTest::newRow("document different") << 1 << QStringList{"11.222.333/0001-81", "1"} << text << true << "X"
                                        << " ( X <> '11222333000181' AND X <> '1' ) ";
    QTest::newRow("document contains") << 3 << QStringList{"982.247"} << text << true << "X"
                                       << " ( UPPER(X) like ('%982247%') )";
    QTest::newRow("document range") << 2 << QStringList{"100.000.000-00", "599.999.999-99"} << text << true
                                    << "X"
                                    << " ( X >= '10000000000' AND X <= '59999999999' ) ";
    QTest::newRow("a name is compared as typed") << 0 << QStringList{"D'ÁVILA-SÁ"} << text << false << "X"
                                                 << " ( X = 'D''ÁVILA-SÁ' ) ";
    // A value made only of punctuation is kept as typed rather than emptied.
    QTest::newRow("punctuation alone stays as typed") << 0 << QStringList{"-"} << text << true << "X"
                                                      << " ( X = '-' ) ";
    // For contains on a number, the thousands point in the typed value is dropped (1.234 becomes
    // 1234) and the column is cast to text.
    QTest::newRow("contains on an integer")
        << 3 << QStringList{"1.234"} << db::FieldType::Integer << false << "X"
        << " ( UPPER(CAST(X AS VARCHAR(20))) like ('%1234%') )";
    // Money is rendered through NUMERIC(18, 2) below 1E14 with points turned into commas, so the
    // typed 1.234,5 becomes 1234,5 and matches the shown form.
    QTest::newRow("contains on money")
        << 3 << QStringList{"1.234,5"} << db::FieldType::Float << false << "X"
        << " ( UPPER(REPLACE(CASE WHEN ABS(X) < 1E14 THEN CAST(CAST(X AS NUMERIC(18, 2)) AS VARCHAR(40)) "
           "ELSE "
           "CAST(X AS VARCHAR(40)) END, '.', ',')) like ('%1234,5%') )";
    QTest::newRow("contains on a date")
        << 3 << QStringList{"03/2008", "x'--"} << db::FieldType::Date << false << "X"
        << " ( UPPER(" + date + ") like ('%03/2008%') OR UPPER(" + date + ") like ('%X''--%') )";
    QTest::newRow("contains on a time")
        << 3 << QStringList{"10:3"} << db::FieldType::Time << false << "X"
        << " ( UPPER(SUBSTRING(CAST(X AS VARCHAR(13)) FROM 1 FOR 8)) like ('%10:3%') )";
    QTest::newRow("contains on a number with pattern characters")
        << 3 << QStringList{"5%"} << db::FieldType::Integer << false << "X"
        << " ( UPPER(CAST(X AS VARCHAR(20))) like ('%5\\%%') ESCAPE '\\' )";
}

// ShownOtherwise is set after entry() because the helper leaves it at its default. The expression
// column lets a row name something other than a bare field.
void TstFieldFilter::conditionOnWhatTheColumnShows()
{
    QFETCH(int, op);
    QFETCH(QStringList, values);
    QFETCH(db::FieldType, type);
    QFETCH(bool, shownOtherwise);
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QStringList shown;
    const ZelMessage::ErrorHookScope hook([&](const QString &m) { shown << m; });
    TFieldFilter f = entry(quint8(op), values, type);
    f.ShownOtherwise = shownOtherwise;
    const QString condition = FilterCondition(f, expression);
    QCOMPARE(condition, expected);
    QCOMPARE(balance(condition), 0);
    QVERIFY(shown.isEmpty());
}

void TstFieldFilter::filterText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain select") << "SELECT * FROM CONTROLE WHERE ID > 0 ORDER BY ID"
                                  << " ( CLI_NOME = 'ANA' )  AND  ( NOTA_NUMERO <> 7 ) ";
    QTest::newRow("aliases filtered on their expressions")
        << "SELECT C.CLI_NOME AS CLI_NOME, C.NOTA_NUMERO AS NOTA_NUMERO FROM CONTROLE C ORDER BY 1"
        << " ( C.CLI_NOME = 'ANA' )  AND  ( C.NOTA_NUMERO <> 7 ) ";
    QTest::newRow("alias only in the order part is not used")
        << "SELECT * FROM CONTROLE ORDER BY X AS CLI_NOME"
        << " ( CLI_NOME = 'ANA' )  AND  ( NOTA_NUMERO <> 7 ) ";
}

// BuildFilterText takes pointers to entries and skips inactive ones, ranges without bounds and
// operator 4. The rest are joined in the given order. Each condition carries its own blanks, so
// joining with " AND " gives ")  AND  (".
void TstFieldFilter::filterText()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    const TFieldFilter name = entry(0, {QStringLiteral("ANA")});
    TFieldFilter inactive =
        entry(0, {QStringLiteral("BIA")}, db::FieldType::String, QStringLiteral("LEILAO_NUMERO"));
    inactive.Active = false;
    const TFieldFilter emptyRange =
        entry(2, {QString(), QString()}, db::FieldType::Integer, QStringLiteral("ID"));
    const TFieldFilter number =
        entry(1, {QStringLiteral("7")}, db::FieldType::Integer, QStringLiteral("NOTA_NUMERO"));
    const TFieldFilter none = entry(4, {}, db::FieldType::Integer, QStringLiteral("USUARIOID"));
    // Only name and number produce conditions, so the result depends on the select text only
    // through alias resolution.
    QCOMPARE(BuildFilterText({&name, &inactive, &emptyRange, &none, &number}, sql), expected);
    // A range without bounds after an active entry adds neither a condition nor " AND ".
    const QString alone = BuildFilterText({&name}, sql);
    QCOMPARE(BuildFilterText({&name, &emptyRange}, sql), alone);
    QVERIFY(!alone.contains(QStringLiteral("AND")));
    // When every entry is skipped, the result is an empty string, not blanks.
    QCOMPARE(BuildFilterText({&inactive, &emptyRange, &none}, sql), QString());
}

// The rows pin the spacing: the text before WHERE (ORDER cut), one blank, the existing WHERE part,
// then " AND " and the filter. With no WHERE, " WHERE " and the filter follow instead. For "SELECT
// * FROM CONTROLE ORDER BY ID" the prefix "SELECT * FROM CONTROLE " plus " " plus " WHERE " gives
// three blanks before WHERE.
void TstFieldFilter::filteredSelect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no filter: order dropped, where kept at the end")
        << "SELECT * FROM CONTROLE WHERE LEILAO_DATA >= :DATA_INI ORDER BY LEILAO_DATA"
        << ""
        << "SELECT * FROM CONTROLE  WHERE LEILAO_DATA >= :DATA_INI ";
    QTest::newRow("filter after an existing where")
        << "SELECT * FROM CONTROLE WHERE ID > 0 ORDER BY ID"
        << " ( CLI_NOME = 'ANA' ) "
        << "SELECT * FROM CONTROLE  WHERE ID > 0  AND  ( CLI_NOME = 'ANA' ) ";
    QTest::newRow("filter without a where") << "SELECT * FROM CONTROLE ORDER BY ID"
                                            << " ( CLI_NOME = 'ANA' ) "
                                            << "SELECT * FROM CONTROLE   WHERE  ( CLI_NOME = 'ANA' ) ";
    QTest::newRow("no where, no order, no filter") << "SELECT * FROM CONTROLE"
                                                   << ""
                                                   << "SELECT * FROM CONTROLE ";
    QTest::newRow("a blank where counts as none") << "SELECT * FROM CONTROLE"
                                                  << " ( ID = 1 ) "
                                                  << "SELECT * FROM CONTROLE  WHERE  ( ID = 1 ) ";
    // The conditions narrow every row the select text gives: after an OR of its own they would narrow only
    // its last alternative, so its alternatives are put in parentheses first.
    QTest::newRow("filter after a where with OR")
        << "SELECT * FROM CONTROLE WHERE NOTA_NUMERO = 101 OR NOTA_NUMERO = 102 ORDER BY ID"
        << " ( CLI_NOME = 'BRUNO' ) "
        << "SELECT * FROM CONTROLE  WHERE ( NOTA_NUMERO = 101 OR NOTA_NUMERO = 102  )  AND  ( CLI_NOME = "
           "'BRUNO' ) ";
    // OR is found in any case and across a line break. The text between the parentheses keeps its
    // newline.
    QTest::newRow("lower-case or, on its own line")
        << "SELECT * FROM CONTROLE WHERE ID = 1\nor ID = 2"
        << " ( ID = 3 ) "
        << "SELECT * FROM CONTROLE  WHERE ( ID = 1\nor ID = 2 )  AND  ( ID = 3 ) ";
    // OR inside the select's own parentheses, or within literals and words such as ORIGEM and
    // FLOR, leaves the WHERE part unwrapped.
    QTest::newRow("OR inside parentheses stays as it is")
        << "SELECT * FROM CONTROLE WHERE (ID = 1 OR ID = 2) AND ID > 0"
        << " ( ID = 3 ) "
        << "SELECT * FROM CONTROLE  WHERE (ID = 1 OR ID = 2) AND ID > 0 AND  ( ID = 3 ) ";
    QTest::newRow("OR inside a value or a name is no OR")
        << "SELECT * FROM CONTROLE WHERE CLI_NOME = 'A OR B' AND ORIGEM = 1 AND FLOR = 2"
        << " ( ID = 3 ) "
        << "SELECT * FROM CONTROLE  WHERE CLI_NOME = 'A OR B' AND ORIGEM = 1 AND FLOR = 2 AND  ( ID = 3 ) ";
    // With an empty filter the WHERE part is copied as it is, even with a top-level OR, because
    // nothing is appended to it.
    QTest::newRow("OR without a filter stays as it is") << "SELECT * FROM CONTROLE WHERE ID = 1 OR ID = 2"
                                                        << ""
                                                        << "SELECT * FROM CONTROLE  WHERE ID = 1 OR ID = 2";
}

void TstFieldFilter::filteredSelect()
{
    QFETCH(QString, sql);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(FilteredSelect(sql, filter), expected);
}

// dropWhenEmpty turns an entry with no values into an inactive opNone entry. An entry that has
// values keeps its Active flag and operator; operator 3 compares equal to opLike.
void TstFieldFilter::entryWithoutValuesIsNoCondition()
{
    TFieldFilter f = entry(0, {});
    f.dropWhenEmpty();
    QVERIFY(!f.Active);
    QCOMPARE(int(f.Operator), int(TFieldFilter::opNone));
    TFieldFilter kept = entry(3, {QStringLiteral("a")});
    kept.dropWhenEmpty();
    QVERIFY(kept.Active);
    QCOMPARE(int(kept.Operator), int(TFieldFilter::opLike));
}

// Creates a QCoreApplication and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstFieldFilter)
#include "tst_fieldfilter.moc"
