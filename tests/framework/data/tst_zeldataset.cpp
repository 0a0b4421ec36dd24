/*
 * Exercises TZelDataSet and the free functions of the ZelDataSet namespace against one
 * TestDatabase that initTestCase builds and seeds. The areas covered are rewriting the ORDER BY
 * clause from table-qualified field lists, turning typed text into SQL literals, existence and
 * duplicate checks, shared-open counting, record lookup by ID, cancelled inserts, table-name
 * tracking and registration with TZelSQLGlobals. Every data set comes from makeDataSet, which
 * binds the same database and transaction, so a row one test inserts is seen by later tests unless
 * that test deletes it. Messages sent through the ZelMessage error hook are collected in
 * m_messages, which init empties before each test so a test can assert exactly which message, if
 * any, it caused.
 */
#include "testdatabase.h"
#include "timezoneguard.h"

#include "framework/data/zeldataset.h"
#include "framework/data/zelmessage.h"
#include "framework/data/zelsqlglobals.h"

#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QTest>

#include <memory>

using namespace ZelDataSet;

// Registers SqlKind with Qt's meta-type system so it can serve as a QTest data column in
// formatValueSql_data.
Q_DECLARE_METATYPE(ZelDataSet::SqlKind)

class TstZelDataSet : public QObject
{
    Q_OBJECT

private slots:
    // Creates the schema and seed rows once for the whole run, then installs the error hook.
    void initTestCase();
    // Runs before every test function and empties the collected messages.
    void init();

    // Each x_data slot supplies the named rows that QTest runs the slot x with, one call per row.
    void orderedSelect_data();
    void orderedSelect();
    void orderByAppliedAtOpenAndKeptWhenEmptied();
    void orderByKeepsParameterValues();
    void orderedSelectRunsOnTheServer_data();
    void orderedSelectRunsOnTheServer();

    void formatValueSql_data();
    void formatValueSql();
    void fieldValueSql_data();
    void fieldValueSql();
    void timestampTypedInClockChangeGap_data();
    void timestampTypedInClockChangeGap();
    void hostileTextStaysInsideItsLiteral_data();
    void hostileTextStaysInsideItsLiteral();

    void recordExists_data();
    void recordExists();
    void recordExistsRefusesWrongValueCount_data();
    void recordExistsRefusesWrongValueCount();
    void existsInTable();

    void duplicateSqlOfTheExample();
    void isDuplicate_data();
    void isDuplicate();
    void isDuplicateWithoutKeys();
    void readUniqueKeys();

    void openSharedCountsUsers();
    void closeSharedNeverCountsBelowZero();
    void recordIdAndLocate();
    void hasParam();
    void cancelFirstInsertIntoEmpty();
    void cancelInsertKeepsExistingRows();
    void tableNameFollowsRename();
    void registryFollowsSqlGlobals();

private:
    // Returns a closed data set on the shared database and transaction. Tests that need a real
    // table name set it themselves.
    std::unique_ptr<TZelDataSet> makeDataSet(const QString &select);
    void exec(const QString &sql);
    qint64 count(const QString &sql);

    // Owns the test database and its transaction. It is created once and shared by every test in
    // the run.
    std::unique_ptr<TestDatabase> m_db;
    // Text of each message passed to the ZelMessage error hook, in arrival order.
    QStringList m_messages;
    // Keeps the error hook installed while it lives. Its callback appends to m_messages through
    // this.
    std::unique_ptr<ZelMessage::ErrorHookScope> m_hook;
};

void TstZelDataSet::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // Makes the shared transaction the database's default, the same transaction that makeDataSet,
    // exec and count pass explicitly.
    m_db->database().setDefaultTransaction(&m_db->transaction());
    // CONTA_CORRENTE carries two unique indexes, one over three columns and one over
    // CODIGO_CEDENTE, which the duplicate and readUniqueKeys tests rely on. TIPOS has one column
    // per type that fieldValueSql covers, and SEM_ID has no ID column, for the record-ID tests.
    m_db->exec({
        QStringLiteral("create table CONTROLE (ID INTEGER not null primary key, LEILAO_DATA DATE, "
                       "CLI_TIPO_PESSOA INTEGER, CLI_DOCUMENTO VARCHAR(14), CLI_NOME VARCHAR(50), "
                       "NOTA_NUMERO INTEGER, NOTA_MERCADORIA DOUBLE PRECISION, "
                       "NOTA_PER_COMISSAO DOUBLE PRECISION, NOTA_COMISSAO DOUBLE PRECISION, "
                       "NOTA_TAXA_ADMIN DOUBLE PRECISION, NOTA_TOTAL DOUBLE PRECISION, USUARIOID INTEGER, "
                       "LEILAO_NUMERO VARCHAR(8))"),
        QStringLiteral("create table CONTA_CORRENTE (ID INTEGER not null primary key, BANCO INTEGER, "
                       "NUM_AGENCIA VARCHAR(10), NUM_CONTA VARCHAR(15), CODIGO_CEDENTE VARCHAR(15))"),
        QStringLiteral(
            "create unique index CONTA_CORRENTE_01 on CONTA_CORRENTE (BANCO, NUM_AGENCIA, NUM_CONTA)"),
        QStringLiteral("create unique index CONTA_CORRENTE_02 on CONTA_CORRENTE (CODIGO_CEDENTE)"),
        QStringLiteral(
            "create table TIPOS (ID INTEGER not null primary key, S SMALLINT, I INTEGER, B BIGINT, "
            "F DOUBLE PRECISION, N NUMERIC(15,2), V VARCHAR(20), C CHAR(5), D DATE, T TIME, "
            "TS TIMESTAMP, M BLOB SUB_TYPE 1, BIN BLOB SUB_TYPE 0, FLAG BOOLEAN)"),
        QStringLiteral("create table SEM_ID (CODIGO INTEGER, NOME VARCHAR(10))"),
    });
    // Row 3 of CONTA_CORRENTE has a NULL agency so that null matching can be tested. The TIPOS row
    // holds the values that fieldValueSql reads back with '@'; its V column stores O'Brien, with
    // the quote doubled in the insert.
    m_db->exec({
        QStringLiteral("insert into CONTA_CORRENTE values (1, 1, '0001', '123', 'A1')"),
        QStringLiteral("insert into CONTA_CORRENTE values (2, 1, '0002', '123', 'A2')"),
        QStringLiteral("insert into CONTA_CORRENTE values (3, 2, NULL, '777', 'B1')"),
        QStringLiteral("insert into TIPOS values (1, 7, 42, 9000000000, 1234.5, 10.25, 'O''Brien', 'ab', "
                       "'2005-12-31', '09:05:03', '2008-02-29 23:59:58', 'memo', NULL, TRUE)"),
        QStringLiteral("insert into SEM_ID values (1, 'um')"),
    });
    // Worked: i = 1 gives ID 41, date 2008-02-11, name CLIENTE C ('D' - 1) and note 101; i = 3
    // gives ID 43, 2008-02-13, CLIENTE A and 103. Names thus run opposite to IDs and dates, so a
    // result ordered by name is never mistaken for insertion order.
    for (int i = 1; i <= 3; ++i)
        m_db->exec(QStringLiteral("insert into CONTROLE (ID, LEILAO_DATA, CLI_NOME, NOTA_NUMERO) "
                                  "values (%1, '2008-02-%2', 'CLIENTE %3', %4)")
                       .arg(40 + i)
                       .arg(10 + i)
                       .arg(QChar(u'D' - i))
                       .arg(100 + i));
    // From here on, every message reported through the ZelMessage error hook is appended to
    // m_messages.
    m_hook = std::make_unique<ZelMessage::ErrorHookScope>([this](const QString &m) { m_messages << m; });
}

void TstZelDataSet::init()
{
    // Clearing here lets each test compare m_messages with exactly the messages it caused.
    m_messages.clear();
}

std::unique_ptr<TZelDataSet> TstZelDataSet::makeDataSet(const QString &select)
{
    auto ds = std::make_unique<TZelDataSet>();
    // The object name ds matters, because tableNameFollowsRename shows that TableName can follow
    // the object name. Tests that need a table therefore call setTableName explicitly.
    ds->setObjectName(QStringLiteral("ds"));
    ds->setDatabase(&m_db->database());
    ds->setTransaction(&m_db->transaction());
    ds->setSelectSql(select);
    return ds;
}

void TstZelDataSet::exec(const QString &sql)
{
    // Runs one statement in the shared transaction outside any data set. Inserts and deletes made
    // here are then checked with count.
    db::Statement st(&m_db->database(), &m_db->transaction());
    st.setSql(sql);
    st.execute();
}

qint64 TstZelDataSet::count(const QString &sql)
{
    db::Statement st(&m_db->database(), &m_db->transaction());
    st.setSql(sql);
    st.execute();
    // Yields the first column of the first row as a 64-bit integer, or -1 when no row comes back,
    // so a missing result is never mistaken for a count of zero.
    return st.next() ? st.field(0).asInt64() : -1;
}

// ------------------------------------------------------------------------------------------- ORDER BY

void TstZelDataSet::orderedSelect_data()
{
    // Each row gives a select, the orderBy list of semicolon-separated table.field items with an
    // optional direction, and the exact SQL that BuildOrderedSelect must return.
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("expected");
    // CONTROLE is aliased C, so CONTROLE.CLI_NOME DESC becomes C.CLI_NOME DESC.
    QTest::newRow("alias") << "select C.* from CONTROLE C where C.ID > 0"
                           << "CONTROLE.CLI_NOME DESC"
                           << "select C.* from CONTROLE C where C.ID > 0 order by C.CLI_NOME DESC";
    // Here where follows the table directly and is a reserved word, not an alias, so the table
    // name itself is kept.
    QTest::newRow("reserved word after the table")
        << "select * from CONTROLE where ID > 0"
        << "CONTROLE.CLI_NOME DESC"
        << "select * from CONTROLE where ID > 0 order by CONTROLE.CLI_NOME DESC";
    // A newline counts as the gap between table and alias, and the rest of the select keeps its
    // line break.
    QTest::newRow("line break after the table")
        << "select C.* from CONTROLE\nC where ID > 0"
        << "CONTROLE.CLI_NOME DESC"
        << "select C.* from CONTROLE\nC where ID > 0 order by C.CLI_NOME DESC";
    QTest::newRow("line break after the table, then a reserved word")
        << "select * from CONTROLE\r\nwhere ID > 0"
        << "CONTROLE.CLI_NOME DESC"
        << "select * from CONTROLE\r\nwhere ID > 0 order by CONTROLE.CLI_NOME DESC";
    // A tab also separates table and alias.
    QTest::newRow("tab after the table") << "select * from CONTROLE\tC"
                                         << "CONTROLE.ID"
                                         << "select * from CONTROLE\tC order by C.ID";
    // The old order by LEILAO_DATA is dropped, while the :DATA_INI parameter before it is left as
    // written.
    QTest::newRow("existing clause replaced")
        << "select * from CONTROLE where LEILAO_DATA >= :DATA_INI order by LEILAO_DATA"
        << "CONTROLE.NOTA_NUMERO"
        << "select * from CONTROLE where LEILAO_DATA >= :DATA_INI order by CONTROLE.NOTA_NUMERO";
    // The words ORDER BY inside the quoted literal, which holds a doubled quote, must not be taken
    // for the clause. Only the trailing clause is replaced.
    QTest::newRow("words of the clause inside a typed value")
        << "SELECT * FROM CONTROLE WHERE CLI_NOME = 'X'' ORDER BY 1' order by LEILAO_DATA"
        << "CONTROLE.ID"
        << "SELECT * FROM CONTROLE WHERE CLI_NOME = 'X'' ORDER BY 1' order by CONTROLE.ID";
    // The old clause is lower case and split over lines, yet it is found, and the new clause is
    // written on one line with single spaces.
    QTest::newRow("clause in lower case over two lines") << "select * from CONTROLE C\norder\n  by C.ID"
                                                         << "CONTROLE.ID ASC"
                                                         << "select * from CONTROLE C order by C.ID ASC";
    // Items are split on semicolons and joined with a comma and a space, each mapped to its own
    // table's alias: UNIDADE to U, PRODUTO to P.
    QTest::newRow("join, two items")
        << "select P.*, U.SIGLA from PRODUTO P left join UNIDADE U on U.ID = P.UNIDADEID order by P.ID"
        << "UNIDADE.SIGLA;PRODUTO.DESCRICAO DESC"
        << "select P.*, U.SIGLA from PRODUTO P left join UNIDADE U on U.ID = P.UNIDADEID order by U.SIGLA, "
           "P.DESCRICAO DESC";
    // Quotes around the table and field names are dropped, so the quoted CONTROLE.CLI_NOME becomes
    // X.CLI_NOME.
    QTest::newRow("quoted names") << "select * from \"CONTROLE\" X"
                                  << "\"CONTROLE\".\"CLI_NOME\""
                                  << "select * from \"CONTROLE\" X order by X.CLI_NOME";
    // An AS between table and alias is skipped when looking for the alias.
    QTest::newRow("AS before the alias") << "select * from CONTROLE as C"
                                         << "CONTROLE.ID"
                                         << "select * from CONTROLE as C order by C.ID";
    // AS and the alias may sit on different lines.
    QTest::newRow("AS and the alias on the next line")
        << "select * from CONTROLE AS\n  C where C.ID > 0"
        << "CONTROLE.ID"
        << "select * from CONTROLE AS\n  C where C.ID > 0 order by C.ID";
    // After AS, where is still a reserved word and not an alias, so the table name stays.
    QTest::newRow("AS before a reserved word") << "select * from CONTROLE as where"
                                               << "CONTROLE.ID"
                                               << "select * from CONTROLE as where order by CONTROLE.ID";
    // full, cross and natural are not taken as aliases. Y after a comma and Z after cross join
    // have no alias, so their names stay.
    QTest::newRow("join words after the tables")
        << "select * from CONTROLE full join X on 1 = 1, Y cross join Z natural join W"
        << "CONTROLE.ID;Y.ID;Z.ID"
        << "select * from CONTROLE full join X on 1 = 1, Y cross join Z natural join W order by CONTROLE.ID, "
           "Y.ID, "
           "Z.ID";
    // having and using are likewise not aliases of A or B.
    QTest::newRow("having and using")
        << "select A.ID from A having 1 = 1 join B using (ID) join C on 1 = 1"
        << "A.ID;B.ID;C.ID"
        << "select A.ID from A having 1 = 1 join B using (ID) join C on 1 = 1 order by A.ID, B.ID, C.ID";
    // A comma right after an alias ends it. Each table in the from list maps to its own alias, C
    // and L.
    QTest::newRow("comma after the alias")
        << "select * from CONTROLE C, CLIENTE L where L.ID = C.ID"
        << "CLIENTE.NOME;CONTROLE.ID"
        << "select * from CONTROLE C, CLIENTE L where L.ID = C.ID order by L.NOME, C.ID";
    // XCONTROLE contains CONTROLE but is another table; the alias must come from the whole-word
    // match, so the result is C, not X.
    QTest::newRow("table name inside a longer name")
        << "select * from XCONTROLE X join CONTROLE C on C.ID = X.ID"
        << "CONTROLE.ID"
        << "select * from XCONTROLE X join CONTROLE C on C.ID = X.ID order by C.ID";
    // An item with no table part is copied as written.
    QTest::newRow("no table part") << "select * from CONTROLE C"
                                   << "CLI_NOME"
                                   << "select * from CONTROLE C order by CLI_NOME";
    // Empty items between semicolons are ignored, and spaces around an item are trimmed.
    QTest::newRow("empty items skipped") << "select * from CONTROLE C"
                                         << ";; CONTROLE.ID ;"
                                         << "select * from CONTROLE C order by C.ID";
    // With no items, the select, including its existing order by, comes back unchanged.
    QTest::newRow("no items") << "select * from CONTROLE order by ID"
                              << ""
                              << "select * from CONTROLE order by ID";
}

void TstZelDataSet::orderedSelect()
{
    QFETCH(QString, select);
    QFETCH(QString, orderBy);
    auto ds = makeDataSet(select);
    ds->setOrderByFields(orderBy);
    // Only the text is built here and the data set is never opened, which is why rows may name
    // tables absent from the schema, such as PRODUTO.
    QTEST(ds->BuildOrderedSelect(), "expected");
}

void TstZelDataSet::orderByAppliedAtOpenAndKeptWhenEmptied()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTROLE C order by LEILAO_DATA"));
    ds->setOrderByFields(QStringLiteral("CONTROLE.CLI_NOME"));
    // Setting the order list alone leaves selectSql untouched; the rewrite happens when the data
    // set opens.
    QCOMPARE(ds->selectSql(), QStringLiteral("select * from CONTROLE C order by LEILAO_DATA"));
    ds->open();
    QCOMPARE(ds->selectSql(), QStringLiteral("select * from CONTROLE C order by C.CLI_NOME"));
    QStringList names;
    for (; !ds->eof(); ds->next())
        names << ds->fieldByName(QStringLiteral("CLI_NOME")).asString();
    // Names ascend while IDs and dates descend, proving the server ran the new clause.
    QCOMPARE(names, (QStringList{"CLIENTE A", "CLIENTE B", "CLIENTE C"}));

    ds->close();
    // An empty order list at the next open leaves the last rewritten select in place. The original
    // order by LEILAO_DATA is not restored.
    ds->setOrderByFields(QString());
    ds->open();
    QCOMPARE(ds->selectSql(), QStringLiteral("select * from CONTROLE C order by C.CLI_NOME"));
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("CLIENTE A"));
    ds->close();
}

void TstZelDataSet::orderByKeepsParameterValues()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTROLE where LEILAO_DATA >= :DATA_INI and "
                                         "LEILAO_DATA <= :DATA_FIM order by LEILAO_DATA"));
    // beforeOpen supplies the parameter values. The window from 12 to 29 February 2008 covers rows
    // 42 and 43, dated the 12th and 13th, so notes 102 and 103 are expected.
    ds->beforeOpen = [](db::DataSet &d) {
        d.param(QStringLiteral("DATA_INI")).setDate(QDate(2008, 2, 12));
        d.param(QStringLiteral("DATA_FIM")).setDate(QDate(2008, 2, 29));
    };
    ds->setOrderByFields(QStringLiteral("CONTROLE.NOTA_NUMERO DESC"));
    ds->OpenShared();
    QList<int> numbers;
    for (; !ds->eof(); ds->next())
        numbers << ds->fieldByName(QStringLiteral("NOTA_NUMERO")).asInteger();
    // Descending note order shows the new clause ran with the parameter values intact.
    QCOMPARE(numbers, (QList<int>{103, 102}));
    // The rewritten select still declares DATA_INI, which is found here under a lower-case name.
    QVERIFY(ds->HasParam(QStringLiteral("data_ini")));
    ds->CloseShared();
}

void TstZelDataSet::orderedSelectRunsOnTheServer_data()
{
    // The server refuses the table name once the table has an alias, so the rebuilt clause must use it.
    QTest::addColumn<QString>("select");
    QTest::newRow("alias") << "select C.* from CONTROLE C";
    QTest::newRow("alias on the next line") << "select C.* from CONTROLE\nC where C.ID > 0 order by C.ID";
    QTest::newRow("alias after a line break and carriage return") << "select *\r\nfrom CONTROLE\r\nC";
    QTest::newRow("alias after AS") << "select * from CONTROLE as C order by C.ID";
    QTest::newRow("alias after AS on the next line") << "select * from CONTROLE AS\n  C";
    // Without an alias, the table name must stay, including before group by and plan.
    QTest::newRow("no alias") << "select * from CONTROLE\nwhere ID > 0";
    QTest::newRow("grouped, no alias") << "select CLI_NOME from CONTROLE group by CLI_NOME";
    QTest::newRow("planned, no alias") << "select * from CONTROLE plan (CONTROLE NATURAL)";
}

void TstZelDataSet::orderedSelectRunsOnTheServer()
{
    QFETCH(QString, select);
    auto ds = makeDataSet(select);
    ds->setOrderByFields(QStringLiteral("CONTROLE.CLI_NOME DESC"));
    // A server error is reported together with the rewritten select, so a failing row shows what
    // was sent.
    try {
        ds->open();
    } catch (const db::DatabaseError &e) {
        QFAIL(qPrintable(ds->selectSql() + QStringLiteral(": ") + e.message()));
    }
    QStringList names;
    for (; !ds->eof(); ds->next())
        names << ds->fieldByName(QStringLiteral("CLI_NOME")).asString();
    // Descending names reverse the seeded ID order, showing the clause was accepted and applied.
    QCOMPARE(names, (QStringList{"CLIENTE C", "CLIENTE B", "CLIENTE A"}));
    ds->close();
}

// ------------------------------------------------------------------------------------------- literals

void TstZelDataSet::formatValueSql_data()
{
    // Each row gives typed text, a SqlKind and either the literal expected or the single message
    // expected when FormatValueSql refuses the text.
    QTest::addColumn<QString>("value");
    QTest::addColumn<SqlKind>("kind");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    // Text is wrapped in single quotes and each inner quote is doubled.
    QTest::newRow("text") << "abc" << SqlKind::Text << "'abc'"
                          << "";
    QTest::newRow("text empty") << "" << SqlKind::Text << "''"
                                << "";
    QTest::newRow("text quote") << "O'Brien" << SqlKind::Text << "'O''Brien'"
                                << "";
    // Worked: the two quotes each double to give four characters, and the outer pair makes six.
    QTest::newRow("text only quotes") << "''" << SqlKind::Text << "''''''"
                                      << "";
    QTest::newRow("integer") << "42" << SqlKind::Integer << "42"
                             << "";
    QTest::newRow("integer negative") << "-7" << SqlKind::Integer << "-7"
                                      << "";
    // Empty text for a number gives NULL instead of an error.
    QTest::newRow("integer empty") << "" << SqlKind::Integer << "NULL"
                                   << "";
    // Integers take an optional minus sign and digits only. Letters, a fraction or extra SQL are
    // refused with the message shown.
    QTest::newRow("integer letters") << "4x" << SqlKind::Integer << ""
                                     << "Valor inválido";
    QTest::newRow("integer fraction") << "1,5" << SqlKind::Integer << ""
                                      << "Valor inválido";
    QTest::newRow("integer injection") << "1 or 1=1" << SqlKind::Integer << ""
                                       << "Valor inválido";
    // Decimals are read with a comma as the decimal separator and written with a dot, and the dot
    // grouping is dropped, so 1.234,56 gives 1234.56.
    QTest::newRow("decimal") << "1234,56" << SqlKind::Decimal << "1234.56"
                             << "";
    QTest::newRow("decimal grouped") << "1.234,56" << SqlKind::Decimal << "1234.56"
                                     << "";
    QTest::newRow("decimal whole") << "5" << SqlKind::Decimal << "5"
                                   << "";
    QTest::newRow("decimal empty") << "" << SqlKind::Decimal << "NULL"
                                   << "";
    // 1.5 is refused even though 1.234,56 is accepted, because the dot is not read as the decimal
    // separator.
    QTest::newRow("decimal point") << "1.5" << SqlKind::Decimal << ""
                                   << "Valor inválido";
    QTest::newRow("decimal letters") << "abc" << SqlKind::Decimal << ""
                                     << "Valor inválido";
    // Dates are typed day/month/year and written month/day/year in quotes. 29/02 is accepted in
    // 2008, a leap year, and refused in 2007.
    QTest::newRow("date") << "31/12/2005" << SqlKind::Date << "'12/31/2005'"
                          << "";
    QTest::newRow("date leap day") << "29/02/2008" << SqlKind::Date << "'02/29/2008'"
                                   << "";
    QTest::newRow("date impossible") << "29/02/2007" << SqlKind::Date << ""
                                     << "Data inválida";
    // Unlike numbers, an empty date is refused rather than turned into NULL.
    QTest::newRow("date empty") << "" << SqlKind::Date << ""
                                << "Data inválida";
    QTest::newRow("date injection") << "x'); delete from CONTROLE; --" << SqlKind::Date << ""
                                    << "Data inválida";
    // Times may omit the seconds and the leading zero, so 9:05 becomes '09:05:00'. 24:00 lies
    // outside the day and is refused.
    QTest::newRow("time") << "9:05" << SqlKind::Time << "'09:05:00'"
                          << "";
    QTest::newRow("time seconds") << "23:59:58" << SqlKind::Time << "'23:59:58'"
                                  << "";
    QTest::newRow("time impossible") << "24:00" << SqlKind::Time << ""
                                     << "Hora inválida";
    QTest::newRow("time empty") << "" << SqlKind::Time << ""
                                << "Hora inválida";
    // Any other kind gives 0 whatever the text, so a quote in it never reaches the SQL.
    QTest::newRow("other kind") << "whatever'" << SqlKind::Other << "0"
                                << "";
    QTest::newRow("other kind empty") << "" << SqlKind::Other << "0"
                                      << "";
}

void TstZelDataSet::formatValueSql()
{
    QFETCH(QString, value);
    QFETCH(SqlKind, kind);
    QFETCH(QString, message);
    if (message.isEmpty()) {
        QTEST(FormatValueSql(value, kind), "expected");
        QVERIFY(m_messages.isEmpty());
    } else {
        // A refusal throws db::SilentAbort after the message has gone through the error hook, so
        // exactly one message must have been collected.
        QVERIFY_THROWS_EXCEPTION(db::SilentAbort, FormatValueSql(value, kind));
        QCOMPARE(m_messages, QStringList{message});
    }
}

void TstZelDataSet::fieldValueSql_data()
{
    // Like formatValueSql_data, except the kind comes from the TIPOS column type. A value of '@'
    // asks for the field's current value in the seeded row instead of typed text.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    QTest::newRow("smallint") << "S"
                              << "12"
                              << "12"
                              << "";
    QTest::newRow("integer own value") << "I"
                                       << "@"
                                       << "42"
                                       << "";
    QTest::newRow("bigint own value") << "B"
                                      << "@"
                                      << "9000000000"
                                      << "";
    QTest::newRow("double") << "F"
                            << "3,25"
                            << "3.25"
                            << "";
    QTest::newRow("double own value") << "F"
                                      << "@"
                                      << "1234.5"
                                      << "";
    QTest::newRow("numeric own value") << "N"
                                       << "@"
                                       << "10.25"
                                       << "";
    // The stored O'Brien comes back with its quote doubled.
    QTest::newRow("varchar own value") << "V"
                                       << "@"
                                       << "'O''Brien'"
                                       << "";
    QTest::newRow("char") << "C"
                          << "x'y"
                          << "'x''y'"
                          << "";
    QTest::newRow("memo") << "M"
                          << "@"
                          << "'memo'"
                          << "";
    QTest::newRow("date own value") << "D"
                                    << "@"
                                    << "'12/31/2005'"
                                    << "";
    QTest::newRow("time own value") << "T"
                                    << "@"
                                    << "'09:05:03'"
                                    << "";
    // A timestamp literal is month/day/year followed by the time with seconds.
    QTest::newRow("timestamp own value") << "TS"
                                         << "@"
                                         << "'02/29/2008 23:59:58'"
                                         << "";
    // 01/02/2008 7:08 is read day first and padded, giving '02/01/2008 07:08:00'.
    QTest::newRow("timestamp typed") << "TS"
                                     << "01/02/2008 7:08"
                                     << "'02/01/2008 07:08:00'"
                                     << "";
    // A date with no time means midnight.
    QTest::newRow("timestamp date only") << "TS"
                                         << "01/02/2008"
                                         << "'02/01/2008 00:00:00'"
                                         << "";
    // Each refusal message names the kind of the column, not of the text typed.
    QTest::newRow("timestamp wrong") << "TS"
                                     << "ontem"
                                     << ""
                                     << "Data e hora inválida";
    QTest::newRow("integer wrong") << "I"
                                   << "doze"
                                   << ""
                                   << "Valor inválido";
    QTest::newRow("date wrong") << "D"
                                << "32/01/2005"
                                << ""
                                << "Data inválida";
    QTest::newRow("time wrong") << "T"
                                << "12:61"
                                << ""
                                << "Hora inválida";
    // BOOLEAN and binary BLOB columns give 0, as SqlKind::Other does, even for the stored TRUE.
    QTest::newRow("boolean") << "FLAG"
                             << "@"
                             << "0"
                             << "";
    QTest::newRow("binary blob") << "BIN"
                                 << "x"
                                 << "0"
                                 << "";
}

void TstZelDataSet::fieldValueSql()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    auto ds = makeDataSet(QStringLiteral("select * from TIPOS"));
    // Opening fetches the one TIPOS row, so the '@' rows have values to read.
    ds->open();
    const db::Field &f = ds->fieldByName(field);
    if (message.isEmpty()) {
        QTEST(FieldValueSql(f, value), "expected");
        QVERIFY(m_messages.isEmpty());
    } else {
        QVERIFY_THROWS_EXCEPTION(db::SilentAbort, FieldValueSql(f, value));
        QCOMPARE(m_messages, QStringList{message});
    }
    ds->close();
}

void TstZelDataSet::timestampTypedInClockChangeGap_data()
{
    // In Brazil summer time began at midnight: those first hours of the day do not exist as local time,
    // yet a value typed for them is a real moment to filter by.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Rows named for the lost hour expect the typed clock time back unchanged. The after-the-hour
    // and ordinary-day rows show the same layout outside the gap.
    QTest::newRow("midnight, date only") << "04/11/2018"
                                         << "'11/04/2018 00:00:00'";
    QTest::newRow("inside the lost hour") << "04/11/2018 00:30"
                                          << "'11/04/2018 00:30:00'";
    QTest::newRow("last second of the lost hour") << "15/10/2017 0:59:59"
                                                  << "'10/15/2017 00:59:59'";
    QTest::newRow("after the lost hour") << "04/11/2018 01:00"
                                         << "'11/04/2018 01:00:00'";
    QTest::newRow("an ordinary day") << "05/11/2018"
                                     << "'11/05/2018 00:00:00'";
}

void TstZelDataSet::timestampTypedInClockChangeGap()
{
    QFETCH(QString, value);
    // The guard is held for the whole test, so the local zone is America/Sao_Paulo while
    // FieldValueSql parses the value.
    const TimeZoneGuard zone("America/Sao_Paulo");
    // Without the zone's data the clock would never skip an hour and the case would prove nothing.
    QVERIFY2(TimeZoneGuard::brazilSkipsSummerTimeHour(), "time zone America/Sao_Paulo is missing");
    auto ds = makeDataSet(QStringLiteral("select * from TIPOS"));
    ds->open();
    // TS is a TIMESTAMP column, so the value is parsed as a date and time in the local zone.
    QTEST(FieldValueSql(ds->fieldByName(QStringLiteral("TS")), value), "expected");
    QVERIFY(m_messages.isEmpty());
    ds->close();
}

void TstZelDataSet::hostileTextStaysInsideItsLiteral_data()
{
    // Each value holds quotes that would end a literal early if they were not doubled.
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << "O'Brien";
    QTest::newRow("statement break") << "x'); delete from CONTROLE; --";
    QTest::newRow("always true") << "' or '1'='1";
    QTest::newRow("lone quote") << "'";
    QTest::newRow("doubled quotes") << "a''b";
}

void TstZelDataSet::hostileTextStaysInsideItsLiteral()
{
    QFETCH(QString, value);
    // A static counter gives each data row a fresh ID from 501 upward, away from the seeded 41 to
    // 43.
    static int id = 500;
    ++id;
    // Getting exactly one row more shows that the text inside the value ran as no statement of its
    // own.
    const qint64 before = count(QStringLiteral("select count(*) from CONTROLE"));
    exec(QStringLiteral("insert into CONTROLE (ID, CLI_NOME) values (%1, %2)")
             .arg(id)
             .arg(FormatValueSql(value, SqlKind::Text)));
    QCOMPARE(count(QStringLiteral("select count(*) from CONTROLE")), before + 1);

    auto ds = makeDataSet(QStringLiteral("select * from CONTROLE where ID = %1").arg(id));
    ds->open();
    const db::Field &nome = ds->fieldByName(QStringLiteral("CLI_NOME"));
    // The stored name equals the typed text character for character.
    QCOMPARE(nome.asString(), value);
    // A literal built from the typed text and one built from the field's own value ('@') must each
    // match exactly that one row.
    QCOMPARE(
        count(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = ") + FieldValueSql(nome, value)),
        1);
    QCOMPARE(
        count(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = ") + FieldValueSql(nome, "@")),
        1);
    ds->close();
    // The row is deleted again so that the CONTROLE count seen by later tests is unchanged.
    exec(QStringLiteral("delete from CONTROLE where ID = %1").arg(id));
    QCOMPARE(count(QStringLiteral("select count(*) from CONTROLE")), before);
}

// ------------------------------------------------------------------------------------- existence checks

void TstZelDataSet::recordExists_data()
{
    // Fields are separated by semicolons. values is a single value or a list with one entry per
    // field.
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("values");
    QTest::addColumn<bool>("expected");
    QTest::newRow("one field") << "NUM_CONTA" << QVariant("777") << true;
    QTest::newRow("one field missing") << "NUM_CONTA" << QVariant("778") << false;
    QTest::newRow("one field as a list") << "NUM_CONTA" << QVariant(QVariantList{"123"}) << true;
    QTest::newRow("one field null") << "CODIGO_CEDENTE" << QVariant() << false;
    QTest::newRow("two fields") << "BANCO;NUM_AGENCIA" << QVariant(QVariantList{1, "0002"}) << true;
    QTest::newRow("two fields other bank")
        << "BANCO;NUM_AGENCIA" << QVariant(QVariantList{2, "0002"}) << false;
    // Row 3 has bank 2 and a NULL agency, so a null value matches a stored NULL. A null bank
    // matches no seeded bank.
    QTest::newRow("null matches null")
        << "BANCO;NUM_AGENCIA" << QVariant(QVariantList{2, QVariant()}) << true;
    QTest::newRow("null does not match a value")
        << "BANCO;NUM_AGENCIA" << QVariant(QVariantList{QVariant(), "0001"}) << false;
    // The quote stays inside the literal, so no account matches.
    QTest::newRow("hostile value") << "NUM_CONTA" << QVariant("1' or '1'='1") << false;
}

void TstZelDataSet::recordExists()
{
    QFETCH(QString, fields);
    QFETCH(QVariant, values);
    // RecordExists queries CONTA_CORRENTE directly in the shared transaction, with no data set
    // involved.
    QTEST(RecordExists(m_db->transaction(), QStringLiteral("CONTA_CORRENTE"), fields, values), "expected");
}

void TstZelDataSet::recordExistsRefusesWrongValueCount_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("values");
    QTest::newRow("two fields, one value") << "BANCO;NUM_AGENCIA" << QVariant(1);
    QTest::newRow("two fields, three values") << "BANCO;NUM_AGENCIA" << QVariant(QVariantList{1, "1", "2"});
    QTest::newRow("one field, two values") << "BANCO" << QVariant(QVariantList{1, 2});
}

void TstZelDataSet::recordExistsRefusesWrongValueCount()
{
    QFETCH(QString, fields);
    QFETCH(QVariant, values);
    // A missing table shows that the refusal comes before any statement reaches the database.
    try {
        RecordExists(m_db->transaction(), QStringLiteral("NO_SUCH_TABLE"), fields, values);
        QFAIL("no exception");
    } catch (const db::ProgrammingError &e) {
        // The message text is compared exactly, so wording changes break this test.
        QCOMPARE(e.message(), QStringLiteral("Number of fields not equal to the number of values."));
    }
}

void TstZelDataSet::existsInTable()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTA_CORRENTE order by ID"));
    ds->open();
    ds->last(); // bank 2, no agency, account 777
    // Values are taken from the current record's named fields and looked up in the named fields of
    // the target table, paired by position.
    QVERIFY(ExistsInTable(*ds, QStringLiteral("NUM_CONTA"), QStringLiteral("CONTA_CORRENTE"),
                          QStringLiteral("NUM_CONTA")));
    // The current row's NULL agency matches row 3's NULL agency.
    QVERIFY(ExistsInTable(*ds, QStringLiteral("BANCO;NUM_AGENCIA"), QStringLiteral("CONTA_CORRENTE"),
                          QStringLiteral("BANCO;NUM_AGENCIA")));
    // Account 777 is no client name in CONTROLE.
    QVERIFY(!ExistsInTable(*ds, QStringLiteral("NUM_CONTA"), QStringLiteral("CONTROLE"),
                           QStringLiteral("CLI_NOME")));
    // Bank 2 is no ID in CONTROLE, whose seeded IDs are 41 to 43.
    QVERIFY(ExistsInTable(*ds, QStringLiteral("BANCO"), QStringLiteral("CONTROLE"), QStringLiteral("ID")) ==
            false);
    // A field name the data set lacks raises ProgrammingError.
    QVERIFY_THROWS_EXCEPTION(db::ProgrammingError,
                             ExistsInTable(*ds, QStringLiteral("NADA"), QStringLiteral("CONTA_CORRENTE"),
                                           QStringLiteral("NUM_CONTA")));
    ds->close();
}

void TstZelDataSet::duplicateSqlOfTheExample()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTA_CORRENTE"));
    // The table name is set explicitly because makeDataSet's object name would otherwise serve as
    // the table name.
    ds->setTableName(QStringLiteral("CONTA_CORRENTE"));
    ds->setUniqueKeys({QStringLiteral("BANCO;NUM_AGENCIA;NUM_CONTA")});
    ds->setInsertSql(QStringLiteral("insert into CONTA_CORRENTE (ID) values (:ID)"));
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("BANCO")).setAsInteger(1);
    ds->fieldByName(QStringLiteral("NUM_AGENCIA")).setAsString(QStringLiteral("0001"));
    ds->fieldByName(QStringLiteral("NUM_CONTA")).setAsString(QStringLiteral("123"));
    // The key's fields are joined with AND inside parentheses, each formatted by its column type:
    // the integer bare, the text quoted.
    QCOMPARE(DuplicateSql(*ds), QStringLiteral("SELECT COUNT(*) FROM CONTA_CORRENTE WHERE ( BANCO = 1 AND "
                                               "NUM_AGENCIA = '0001' AND NUM_CONTA = '123' ) "));
    ds->cancel();
    ds->close();
}

void TstZelDataSet::isDuplicate_data()
{
    // Each row fills a new record's BANCO, NUM_AGENCIA, NUM_CONTA and CODIGO_CEDENTE, and
    // IsDuplicate checks it against the three seeded rows under one or two unique keys.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariant>("banco");
    QTest::addColumn<QString>("agencia");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("cedente");
    QTest::addColumn<bool>("expected");
    const QStringList one{"BANCO;NUM_AGENCIA;NUM_CONTA"};
    const QStringList two{"BANCO;NUM_AGENCIA;NUM_CONTA", "CODIGO_CEDENTE"};
    QTest::newRow("same key") << one << QVariant(1) << "0001"
                              << "123"
                              << "Z" << true;
    QTest::newRow("other account") << one << QVariant(1) << "0001"
                                   << "124"
                                   << "Z" << false;
    // Blank or empty agency text is treated as NULL and so matches row 3 (bank 2, NULL agency,
    // 777).
    QTest::newRow("blank agency is null") << one << QVariant(2) << "   "
                                          << "777"
                                          << "Z" << true;
    QTest::newRow("empty agency is null") << one << QVariant(2) << ""
                                          << "777"
                                          << "Z" << true;
    // Bank 1 has no seeded row with a NULL agency, so the blank agency, taken as NULL, finds
    // nothing.
    QTest::newRow("blank is not an empty text") << one << QVariant(1) << "  "
                                                << "123"
                                                << "Z" << false;
    // Spaces around a value are trimmed before comparing.
    QTest::newRow("trimmed value") << one << QVariant(1) << " 0001 "
                                   << "123"
                                   << "Z" << true;
    // With two keys, a match on either is enough; A2 is row 2's CODIGO_CEDENTE.
    QTest::newRow("second key only") << two << QVariant(9) << "9"
                                     << "9"
                                     << "A2" << true;
    QTest::newRow("first key only") << two << QVariant(1) << "0002"
                                    << "123"
                                    << "Z" << true;
    QTest::newRow("neither key") << two << QVariant(9) << "9"
                                 << "9"
                                 << "Z" << false;
    // The quote stays inside the literal, so the odd account matches nothing.
    QTest::newRow("hostile value") << one << QVariant(1) << "0001"
                                   << "1' or '1'='1"
                                   << "Z" << false;
}

void TstZelDataSet::isDuplicate()
{
    QFETCH(QStringList, keys);
    QFETCH(QVariant, banco);
    QFETCH(QString, agencia);
    QFETCH(QString, conta);
    QFETCH(QString, cedente);
    auto ds = makeDataSet(QStringLiteral("select * from CONTA_CORRENTE"));
    ds->setTableName(QStringLiteral("CONTA_CORRENTE"));
    ds->setUniqueKeys(keys);
    ds->setInsertSql(QStringLiteral("insert into CONTA_CORRENTE (ID) values (:ID)"));
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("BANCO")).setValue(banco);
    ds->fieldByName(QStringLiteral("NUM_AGENCIA")).setAsString(agencia);
    ds->fieldByName(QStringLiteral("NUM_CONTA")).setAsString(conta);
    ds->fieldByName(QStringLiteral("CODIGO_CEDENTE")).setAsString(cedente);
    QTEST(IsDuplicate(*ds), "expected");
    // Cancel discards the appended record, and the final count of 3 proves IsDuplicate inserted
    // nothing.
    ds->cancel();
    ds->close();
    QCOMPARE(count(QStringLiteral("select count(*) from CONTA_CORRENTE")), 3);
}

void TstZelDataSet::isDuplicateWithoutKeys()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTA_CORRENTE"));
    ds->setTableName(QStringLiteral("CONTA_CORRENTE"));
    ds->open();
    try {
        IsDuplicate(*ds);
        QFAIL("no exception");
    } catch (const db::ProgrammingError &e) {
        // With no unique keys set, IsDuplicate refuses with ProgrammingError instead of querying.
        QCOMPARE(e.message(), QStringLiteral("UniqueKeys not assigned (ChavesÚnicas não atribuidas)"));
    }
    ds->close();
}

void TstZelDataSet::readUniqueKeys()
{
    // The catalogue is read in a transaction of its own, which ends again.
    db::Transaction tr;
    tr.setDefaultDatabase(&m_db->database());
    tr.setParams(TestDatabase::transactionParams());
    TZelDataSet ds;
    ds.setDatabase(&m_db->database());
    ds.setTransaction(&tr);
    // The lower-case name still finds CONTA_CORRENTE's indexes.
    ds.setTableName(QStringLiteral("conta_corrente"));
    // The OLD entry is replaced, not appended to.
    ds.setUniqueKeys({QStringLiteral("OLD")});
    ds.ReadUniqueKeys();
    // Each unique index becomes one entry with its columns joined by semicolons.
    QCOMPARE(ds.UniqueKeys(), (QStringList{"BANCO;NUM_AGENCIA;NUM_CONTA", "CODIGO_CEDENTE"}));
    // The transaction is not left active once the catalogue read ends.
    QVERIFY(!tr.isActive());

    ds.setTableName(QStringLiteral("CONTROLE"));
    // A table whose only constraint is its primary key gives an empty list, as does a table with
    // none.
    ds.ReadUniqueKeys();
    QCOMPARE(ds.UniqueKeys(), QStringList());
    ds.setTableName(QStringLiteral("SEM_ID"));
    ds.ReadUniqueKeys();
    QCOMPARE(ds.UniqueKeys(), QStringList());
}

// ------------------------------------------------------------------------------------------ lifecycle

void TstZelDataSet::openSharedCountsUsers()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTROLE"));
    ds->OpenShared();
    ds->OpenShared();
    // Each OpenShared adds one user to OpenCount.
    QCOMPARE(ds->OpenCount(), 2);
    // Closing one of two users leaves the data set active and its statement still prepared.
    ds->CloseShared();
    QVERIFY(ds->isActive());
    QVERIFY(ds->selectStatement().isPrepared());
    QCOMPARE(ds->OpenCount(), 1);
    // The last close both deactivates the data set and unprepares its statement.
    ds->CloseShared();
    QVERIFY(!ds->isActive());
    QVERIFY(!ds->selectStatement().isPrepared());
    QCOMPARE(ds->OpenCount(), 0);
    // Opened again after the release, it reads the rows as before.
    ds->OpenShared();
    QCOMPARE(ds->recordCount(), 3);
    ds->CloseShared();
}

void TstZelDataSet::closeSharedNeverCountsBelowZero()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTROLE"));
    ds->open(); // opened directly, then released by a shared close
    // A plain open adds no user, yet CloseShared still closes the data set, and the count stays at
    // zero instead of going below it.
    ds->CloseShared();
    QVERIFY(!ds->isActive());
    QCOMPARE(ds->OpenCount(), 0);
    ds->OpenShared();
    ds->OpenShared();
    ds->CloseShared();
    QVERIFY2(ds->isActive(), "the second user still needs the data set");
    ds->CloseShared();
    QVERIFY(!ds->isActive());
}

void TstZelDataSet::recordIdAndLocate()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTROLE order by ID"));
    // Before any open there is neither a last ID nor a current record, so both report -1.
    QCOMPARE(ds->LastID(), -1);
    QCOMPARE(GetRecordID(ds.get()), -1);
    ds->open();
    // Once open, the current row is the first by ID, which is 41.
    QCOMPARE(GetRecordID(ds.get()), 41);
    // LocateID moves to the row and records its ID in LastID. A failed locate changes neither the
    // position nor LastID.
    QVERIFY(ds->LocateID(42));
    QCOMPARE(ds->LastID(), 42);
    QVERIFY(!ds->LocateID(99));
    QCOMPARE(ds->LastID(), 42);
    QCOMPARE(GetRecordID(ds.get()), 42);
    ds->next();
    QCOMPARE(GetRecordID(ds.get()), 43);
    ds->prior();
    ds->close();
    // After stepping back to 42 and closing, LastID and GetRecordID both still report 42.
    QCOMPARE(ds->LastID(), 42);
    QCOMPARE(GetRecordID(ds.get()), 42);
    QVERIFY(!ds->LocateID(41)); // closed: nothing to move

    // SEM_ID has no ID column, so GetRecordID gives -1 and LocateID fails.
    auto noId = makeDataSet(QStringLiteral("select * from SEM_ID"));
    noId->open();
    QCOMPARE(GetRecordID(noId.get()), -1);
    QVERIFY(!noId->LocateID(1));
    noId->close();
    QCOMPARE(noId->LastID(), -1);
    // A null data set pointer also gives -1.
    QCOMPARE(GetRecordID(nullptr), -1);

    auto empty = makeDataSet(QStringLiteral("select * from CONTROLE where ID < 0"));
    empty->open();
    // An empty result has no current record, so -1, and LastID stays -1 after close.
    QCOMPARE(GetRecordID(empty.get()), -1);
    empty->close();
    QCOMPARE(empty->LastID(), -1);
}

void TstZelDataSet::hasParam()
{
    auto ds = makeDataSet(
        QStringLiteral("select * from CONTROLE where LEILAO_DATA >= :DATA_INI and LEILAO_DATA <= :data_fim"));
    // Parameter names match regardless of case and only as whole names, and the data set need not
    // be open. DATA is no parameter, and neither is the column LEILAO_DATA.
    QVERIFY(ds->HasParam(QStringLiteral("DATA_INI")));
    QVERIFY(ds->HasParam(QStringLiteral("data_ini")));
    QVERIFY(ds->HasParam(QStringLiteral("Data_Fim")));
    QVERIFY(!ds->HasParam(QStringLiteral("DATA")));
    QVERIFY(!ds->HasParam(QStringLiteral("LEILAO_DATA")));
}

void TstZelDataSet::cancelFirstInsertIntoEmpty()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTROLE where ID < 0"));
    ds->setInsertSql(QStringLiteral("insert into CONTROLE (ID) values (:ID)"));
    ds->open();
    ds->append();
    // append on an open data set with no rows sets InsertingIntoEmpty.
    QVERIFY(ds->InsertingIntoEmpty());
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("NOVO"));
    // Cancelling must leave the set empty, at bof and eof, with recNo -1 and the typed name gone.
    ds->cancel();
    QVERIFY(!ds->InsertingIntoEmpty());
    QVERIFY(ds->isEmpty());
    QCOMPARE(ds->recordCount(), 0);
    QVERIFY(ds->bof() && ds->eof());
    QCOMPARE(ds->recNo(), -1);
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QString());
    ds->close();
}

void TstZelDataSet::cancelInsertKeepsExistingRows()
{
    auto ds = makeDataSet(QStringLiteral("select * from CONTROLE order by ID"));
    ds->setInsertSql(QStringLiteral("insert into CONTROLE (ID) values (:ID)"));
    ds->open();
    ds->next();
    // insert at the second of three rows is not an insert into empty. Cancelling leaves the three
    // rows in ID order.
    ds->insert();
    QVERIFY(!ds->InsertingIntoEmpty());
    ds->cancel();
    QCOMPARE(ds->recordCount(), 3);
    QList<int> ids;
    for (ds->first(); !ds->eof(); ds->next())
        ids << ds->fieldByName(QStringLiteral("ID")).asInteger();
    QCOMPARE(ids, (QList<int>{41, 42, 43}));
    ds->close();
}

void TstZelDataSet::tableNameFollowsRename()
{
    TZelDataSet ds;
    // TableName follows the object name only while it is empty. Renaming to CLIENTE_LKP keeps
    // CLIENTE, and clearing it with setTableName lets the next rename set it again.
    QCOMPARE(ds.TableName(), QString());
    ds.setObjectName(QStringLiteral("CLIENTE"));
    QCOMPARE(ds.TableName(), QStringLiteral("CLIENTE"));
    ds.setObjectName(QStringLiteral("CLIENTE_LKP"));
    QCOMPARE(ds.TableName(), QStringLiteral("CLIENTE"));
    ds.setTableName(QString());
    ds.setObjectName(QStringLiteral("BANCO"));
    QCOMPARE(ds.TableName(), QStringLiteral("BANCO"));
}

void TstZelDataSet::registryFollowsSqlGlobals()
{
    TZelSQLGlobals first;
    TZelSQLGlobals second;
    auto a = std::make_unique<TZelDataSet>();
    auto b = std::make_unique<TZelDataSet>();
    // Assigning globals registers each data set in assignment order.
    a->setSQLGlobals(&first);
    b->setSQLGlobals(&first);
    QCOMPARE(first.DataSetCount(), 2);
    QCOMPARE(first.DataSet(0), a.get());
    QCOMPARE(first.DataSet(1), b.get());

    // Moving a to other globals unregisters it from the first, so b becomes entry 0.
    a->setSQLGlobals(&second);
    QCOMPARE(first.DataSetCount(), 1);
    QCOMPARE(first.DataSet(0), b.get());
    QCOMPARE(second.DataSetCount(), 1);
    QCOMPARE(a->SQLGlobals(), &second);

    // Registered twice by hand, listed twice; one unregistration removes one entry.
    second.RegisterDataSet(a.get());
    QCOMPARE(second.DataSetCount(), 2);
    second.UnregisterDataSet(a.get());
    QCOMPARE(second.DataSetCount(), 1);

    // Destroying b removes it from first.
    b.reset();
    QCOMPARE(first.DataSetCount(), 0);
    // Setting null unregisters a and clears its pointer.
    a->setSQLGlobals(nullptr);
    QCOMPARE(second.DataSetCount(), 0);
    QCOMPARE(a->SQLGlobals(), nullptr);

    // Globals that go first leave no dangling reference behind.
    auto third = std::make_unique<TZelSQLGlobals>();
    a->setSQLGlobals(third.get());
    // Destroying globals clears a's pointer to them.
    third.reset();
    QCOMPARE(a->SQLGlobals(), nullptr);
    a.reset();
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object. The .moc include supplies
// the meta-object code for this class, which is declared in the .cpp file.
QTEST_GUILESS_MAIN(TstZelDataSet)
#include "tst_zeldataset.moc"
