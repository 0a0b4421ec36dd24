/*
 * Checks the script executor's text routines. SplitStatements and splitScript turn a list of
 * script lines into trimmed statements, following SET TERM changes of the terminator and keeping
 * literals, quoted identifiers and comments intact. recognizeCommand sorts each statement into a
 * command kind with its argument and flag; parseConnectStatement, parseCreateDatabaseStatement and
 * connectParameters turn CONNECT and CREATE DATABASE text into a name and options. classifyDdl,
 * dialectSubEvent and the event enums give the numbers event handlers receive, statisticsLines
 * formats a run's figures, and EISQLException carries a message, category, error number and data.
 * Most slots are data-driven; quotedTextIsText and commentsWhereUsersPutThem reuse
 * splitStatements' body with their own rows, and versionScript feeds a whole script through
 * splitting and classification.
 */
#include "framework/schema/eisqlexception.h"
#include "framework/schema/scriptcommand.h"
#include "framework/schema/scriptsplitter.h"
#include "framework/schema/scriptstatistics.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <stdexcept>

using namespace ZelScript;

// Both enums are registered so they can be QTest data columns read back with QFETCH.
Q_DECLARE_METATYPE(ScriptCommandKind)
Q_DECLARE_METATYPE(EISQLException::Category)

namespace {

// Continuation lines of one statement are joined with CR LF, so the expected statements are built
// with it.
const QString CRLF = QStringLiteral("\r\n");

// The body of a trigger as the version scripts write it: inner ";" and colon-prefixed variables.
const QStringList TriggerBody = {
    QStringLiteral("create trigger TG_USUARIO_LOG for USUARIO_LOG"),
    QStringLiteral("active before insert position 0"),
    QStringLiteral("as"),
    QStringLiteral("begin"),
    QStringLiteral("  if (new.ID is null) then"),
    QStringLiteral("    new.ID = gen_id(GEN_USUARIO_LOG_ID, 1);"),
    QStringLiteral("  select current_date, current_time from rdb$database"),
    QStringLiteral("    into :DATA_ATUAL, :HORA_ATUAL;"),
    QStringLiteral("  new.DATA = :DATA_ATUAL;"),
    QStringLiteral("  new.HORA = :HORA_ATUAL;"),
    QStringLiteral("end"),
};

// A version script laid out like the shipped ones: header comment, "set TERM ^ ;", statements ended by "^",
// commits between tables and their triggers, the VERSAO update, back to ";" and a final commit.
QStringList versionScript()
{
    // The header comment, the blank lines and the "set TERM ^ ;" line must all vanish from the
    // split result; only the statements ended by ^ and later ; remain.
    QStringList script = {
        QStringLiteral("/******************************************************************************"),
        QStringLiteral(" * COMMON.SQL 1.05"),
        QStringLiteral(" * Log de atividades dos usuários"),
        QStringLiteral(" ******************************************************************************/"),
        QString(),
        QStringLiteral("set TERM ^ ;"),
        QString(),
        QStringLiteral("alter table USUARIO add DESATIVADO char(1)^"),
        QString(),
        QStringLiteral("create table USUARIO_LOG ("),
        QStringLiteral("    ID integer not null,"),
        QStringLiteral("    /* quem fez e onde */"),
        QStringLiteral("    USUARIOID integer,"),
        QStringLiteral("    MODULOID integer,"),
        QStringLiteral("    DATA date,"),
        QStringLiteral("    HORA time,"),
        QStringLiteral("    LOG varchar(255),"),
        QStringLiteral("    constraint PK_USUARIO_LOG primary key (ID)"),
        QStringLiteral(")^"),
        QString(),
        QStringLiteral("create generator GEN_USUARIO_LOG_ID^"),
        QStringLiteral("commit^"),
        QString(),
        QStringLiteral("/* o trigger sempre usa a data e a hora do servidor */"),
    };
    // The trigger body is copied without its last line "end", which is replaced by "end^". The
    // splitter must strip the ^ and rejoin the lines so that the statement equals
    // TriggerBody.join(CRLF), including its inner ";" lines.
    script += TriggerBody.mid(0, TriggerBody.size() - 1);
    // "set TERM ; ^" is itself ended by the current ^ and switches back to ";", so the three final
    // lines are split on ";".
    script += {
        QStringLiteral("end^"),
        QString(),
        QStringLiteral("update VERSAO set NUMERO = '1.05' where ID = 1^"),
        QString(),
        QStringLiteral("set TERM ; ^"),
        QString(),
        QStringLiteral("commit work;"),
        QStringLiteral("update USUARIO_MODULO set TUDO = 'S';"),
        QStringLiteral("commit;"),
    };
    return script;
}

} // namespace

/// The text half of the script executor: splitting, command recognition, CONNECT/CREATE parsing and the rest.
class TestScriptSplitter : public QObject
{
    Q_OBJECT

private slots:
    void splitStatements_data();
    void splitStatements();
    void quotedTextIsText_data();
    void quotedTextIsText();
    void commentsWhereUsersPutThem_data();
    void commentsWhereUsersPutThem();
    void unclosedBlockComment_data();
    void unclosedBlockComment();
    void emptyTerminatorIsRejected();
    void hookRunsForEveryLine_data();
    void hookRunsForEveryLine();
    void qtEventLoopHookRunsPendingEvents();
    void versionScriptSplitsIntoItsStatements();

    void recognizeCommand_data();
    void recognizeCommand();
    void integerArgument_data();
    void integerArgument();

    void parseConnect_data();
    void parseConnect();
    void parseConnectErrors_data();
    void parseConnectErrors();
    void connectParameters_data();
    void connectParameters();
    void parseCreateDatabase_data();
    void parseCreateDatabase();
    void parseCreateDatabaseErrors_data();
    void parseCreateDatabaseErrors();

    void classifyDdl_data();
    void classifyDdl();
    void eventArgumentsOfCommands();
    void dialectSubEvent();

    void statisticsLines_data();
    void statisticsLines();
    void exceptionCarriesItsParts_data();
    void exceptionCarriesItsParts();
};

// Each row gives the starting terminator, the input lines and the statements SplitStatements must
// return. Terminators and surrounding blanks are removed, blank lines between statements are
// skipped, and a line holding only the terminator yields nothing.
void TestScriptSplitter::splitStatements_data()
{
    QTest::addColumn<QString>("terminator");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("statements");

    const QString semi = QStringLiteral(";");

    QTest::newRow("one statement per terminated line")
        << semi << QStringList{"create table A (ID integer);", "insert into A values (1);", "commit work;"}
        << QStringList{"create table A (ID integer)", "insert into A values (1)", "commit work"};
    QTest::newRow("blank lines skipped, statements trimmed")
        << semi << QStringList{"", "   ", "  select 1 from rdb$database;  ", "\t"}
        << QStringList{"select 1 from rdb$database"};
    QTest::newRow("a lone terminator yields nothing")
        << semi << QStringList{";", "  ;  ", "select 1;"} << QStringList{"select 1"};
    // Blank lines inside a multi-line statement are dropped before the CR LF join, unlike blank
    // lines inside a literal (see quotedTextIsText_data).
    QTest::newRow("continuation lines joined by CR LF, blank ones skipped")
        << semi << QStringList{"create table A (", "  ID integer,", "", "   ", "  NOME varchar(10)", ");"}
        << QStringList{"create table A (" + CRLF + "  ID integer," + CRLF + "  NOME varchar(10)" + CRLF +
                       ")"};
    // With ^ as the terminator, "select 2;" is not ended by its ";" and waits for "from X^", so
    // both lines become one statement.
    QTest::newRow("initial terminator other than ;")
        << QStringLiteral("^") << QStringList{"select 1 from rdb$database^", "select 2;", "from X^"}
        << QStringList{"select 1 from rdb$database", "select 2;" + CRLF + "from X"};

    // "set TERM ^ ;" names the new terminator and then the old one. Until "set TERM ; ^", the ";"
    // inside the trigger ends nothing.
    QTest::newRow("set TERM ^ keeps a trigger body whole")
        << semi
        << (QStringList{"set TERM ^ ;"} + TriggerBody.mid(0, TriggerBody.size() - 1) +
            QStringList{"end^", "set TERM ; ^", "commit work;"})
        << QStringList{TriggerBody.join(CRLF), "commit work"};
    QTest::newRow("a blank then the terminator ends a statement")
        << semi << QStringList{"set term ^ ;", "create procedure P as", "begin", "  exit;", "end", " ^"}
        << QStringList{"create procedure P as" + CRLF + "begin" + CRLF + "  exit;" + CRLF + "end"};
    // SET TERM may name only the new terminator. "SET TERM" alone, or naming the current
    // terminator, leaves it unchanged.
    QTest::newRow("SET TERM naming only the new terminator")
        << semi << QStringList{"SET TERM !!", "select 1 from rdb$database!!", "set term ; !!", "select 2;"}
        << QStringList{"select 1 from rdb$database", "select 2"};
    QTest::newRow("SET TERM back to the current terminator changes nothing")
        << semi << QStringList{"set term ;", "select 1;", "SET TERM", "select 2;"}
        << QStringList{"select 1", "select 2"};
    // "end" has no ^, so the statement is still open when "set term ; ^" arrives. That line is
    // taken as text whose final ^ ends the statement, and the terminator stays ^. The last line,
    // under ^, is unterminated and keeps its ";".
    QTest::newRow("SET TERM inside a waiting statement belongs to it")
        << semi << QStringList{"set term ^ ;", "create procedure P as",      "begin", "  exit;", "end",
                               "set term ; ^", "select 1 from rdb$database;"}
        << QStringList{"create procedure P as" + CRLF + "begin" + CRLF + "  exit;" + CRLF + "end" + CRLF +
                           "set term ;",
                       "select 1 from rdb$database;"};
    // On a continuation line, a terminator followed by a blank does not end the statement ("end^ "
    // is kept whole). On a first line, "select 1;   " does end.
    QTest::newRow("continuation ending in terminator and blank goes on")
        << semi << QStringList{"set term ^ ;", "create procedure P as",      "begin", "  exit;",
                               "end^ ",        "select 1 from rdb$database^"}
        << QStringList{"create procedure P as" + CRLF + "begin" + CRLF + "  exit;" + CRLF + "end^ " + CRLF +
                       "select 1 from rdb$database"};
    QTest::newRow("first line ending in terminator and blanks ends")
        << semi << QStringList{"select 1;   ", "select 2;"} << QStringList{"select 1", "select 2"};

    QTest::newRow("terminator inside a literal is text")
        << semi
        << QStringList{"update A set N = 'x;y' where ID = 1;", "update A set N = 'z' where ID = 2;",
                       "commit;"}
        << QStringList{"update A set N = 'x;y' where ID = 1", "update A set N = 'z' where ID = 2", "commit"};
    QTest::newRow("terminator inside a literal on an earlier line stays in it")
        << semi << QStringList{"update A set N = 'x;y'", " where ID = 1;"}
        << QStringList{"update A set N = 'x;y'" + CRLF + " where ID = 1"};
    // A line holding the terminator before its end is not split: "select 1; select 2;" keeps both
    // ";" and waits, and "select 3;" ends the joined statement.
    QTest::newRow("two statements on one line become one")
        << semi << QStringList{"select 1; select 2;", "select 3;"}
        << QStringList{"select 1; select 2;" + CRLF + "select 3"};

    // When a comment follows the terminator, only the terminator is removed and the comment stays
    // with the statement.
    QTest::newRow("terminator then trailing comment ends the statement")
        << semi << QStringList{"select 1 from rdb$database; /* one */", "select 2 from rdb$database;"}
        << QStringList{"select 1 from rdb$database /* one */", "select 2 from rdb$database"};
    QTest::newRow("trailing comment: the terminator before it is removed, not the literal's")
        << semi << QStringList{"insert into A values ('x;y'); /* c */"}
        << QStringList{"insert into A values ('x;y') /* c */"};
    QTest::newRow("continuation line with terminator and trailing comment ends")
        << semi << QStringList{"create table A (", "  ID integer); /* the A table */", "select 1;"}
        << QStringList{"create table A (" + CRLF + "  ID integer) /* the A table */", "select 1"};
    QTest::newRow("terminator inside a comment on a continuation line does not end")
        << semi << QStringList{"create table A (", "  ID integer /* key; */", "  , N integer);"}
        << QStringList{"create table A (" + CRLF + "  ID integer /* key; */" + CRLF + "  , N integer)"};
    QTest::newRow("comment on a first line without terminator does not end it")
        << semi << QStringList{"create table A ( /* the A table */", "  ID integer);"}
        << QStringList{"create table A ( /* the A table */" + CRLF + "  ID integer)"};
    // The leading blanks of a statement's first line are trimmed, and the ";" inside the comment
    // neither ends nor splits it.
    QTest::newRow("terminator inside a comment on a first line is text")
        << semi << QStringList{"        select 1 /* ; */ from X", "where 1 = 1;", "select 2 /* ; */ from X;"}
        << QStringList{"select 1 /* ; */ from X" + CRLF + "where 1 = 1", "select 2 /* ; */ from X"};

    QTest::newRow("a lone */ closes the previous statement's trailing comment")
        << semi << QStringList{"select 1 from rdb$database; /* a comment that", "   */", "select 2;"}
        << QStringList{"select 1 from rdb$database /* a comment that   */", "select 2"};
    QTest::newRow("a lone */ before any statement is dropped")
        << semi << QStringList{"*/", "select 1;"} << QStringList{"select 1"};
    QTest::newRow("block comment lines are dropped")
        << semi << QStringList{"/*", " * cabeçalho", " ; ainda comentário", " */", "select 1;"}
        << QStringList{"select 1"};
    QTest::newRow("one-line comment alone is dropped")
        << semi << QStringList{"  /* note */  ", "select 1;"} << QStringList{"select 1"};
    QTest::newRow("statement after a one-line comment is kept")
        << semi << QStringList{"/* 1.02 */ alter table A add B integer;", "commit;"}
        << QStringList{"alter table A add B integer", "commit"};
    QTest::newRow("statement after two comments on one line is kept")
        << semi << QStringList{"/* a */ /* b */ select 1;"} << QStringList{"select 1"};
    QTest::newRow("complete statement after a closing */ stays separate")
        << semi << QStringList{"/* header", "*/ select 1;", "select 2;"}
        << QStringList{"select 1", "select 2"};
    QTest::newRow("statement begun after a closing */ continues on the next lines")
        << semi << QStringList{"/* header", "comment */ select 1", "from rdb$database;", "select 2;"}
        << QStringList{"select 1" + CRLF + "from rdb$database", "select 2"};
    QTest::newRow("statement after a closing */ at the end of the script")
        << semi << QStringList{"/* header", "*/ commit work;"} << QStringList{"commit work"};
    QTest::newRow("SET TERM after a one-line comment applies")
        << semi << QStringList{"/* x */ set term ^ ;", "select 1^"} << QStringList{"select 1"};
    QTest::newRow("comment lines inside a statement stay in it")
        << semi << QStringList{"create table A (", "/* key */", "  ID integer);"}
        << QStringList{"create table A (" + CRLF + "/* key */" + CRLF + "  ID integer)"};

    // At the end of the script an unterminated statement still counts; its trailing blanks and a
    // final terminator outside a literal are removed.
    QTest::newRow("last statement without terminator still counts")
        << semi << QStringList{"select 1;", "select 2"} << QStringList{"select 1", "select 2"};
    QTest::newRow("last multi-line statement without terminator still counts")
        << semi << QStringList{"select 1", "from rdb$database", ""}
        << QStringList{"select 1" + CRLF + "from rdb$database"};
    QTest::newRow("last line with terminator and trailing blanks")
        << semi << QStringList{"set term ^ ;", "create procedure P as", "begin", "  exit;", "end^  "}
        << QStringList{"create procedure P as" + CRLF + "begin" + CRLF + "  exit;" + CRLF + "end"};
    QTest::newRow("unterminated last statement keeps a literal's terminator")
        << semi << QStringList{"update A set N = 'x;y'", "where ID = 1"}
        << QStringList{"update A set N = 'x;y'" + CRLF + "where ID = 1"};
    QTest::newRow("empty script") << semi << QStringList{} << QStringList{};
}

// Shares splitStatements' columns: terminators and comment marks inside '...' literals, "..."
// identifiers and q-literals are text. A quote inside a comment opens no literal.
void TestScriptSplitter::quotedTextIsText_data()
{
    QTest::addColumn<QString>("terminator");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("statements");

    const QString semi = QStringLiteral(";");

    QTest::newRow("terminator and comment opening in a literal")
        << semi << QStringList{"insert into T values (1, 'a;b /* c');", "select 1;"}
        << QStringList{"insert into T values (1, 'a;b /* c')", "select 1"};
    QTest::newRow("line comment mark and terminator in a literal")
        << semi << QStringList{"insert into T values (1, 'x -- y; z');", "select 1;"}
        << QStringList{"insert into T values (1, 'x -- y; z')", "select 1"};
    QTest::newRow("doubled quotes stay inside the literal")
        << semi << QStringList{"insert into T values (1, 'it''s; -- /*');", "insert into T values (2, '''');"}
        << QStringList{"insert into T values (1, 'it''s; -- /*')", "insert into T values (2, '''')"};
    QTest::newRow("quoted identifiers")
        << semi
        << QStringList{R"(create table "A;B -- c" ("S /* d" varchar(5), "it's" integer);)", "select 1;"}
        << QStringList{R"(create table "A;B -- c" ("S /* d" varchar(5), "it's" integer))", "select 1"};
    QTest::newRow("doubled double quotes in an identifier")
        << semi << QStringList{R"(create table "X"";Y" (A integer);)", "select 1;"}
        << QStringList{R"(create table "X"";Y" (A integer))", "select 1"};
    // A q-literal ends only at its own closing character followed by a quote, such as }' or !', so
    // the quote in it's and the ";" inside do not end it.
    QTest::newRow("q-literal with its own delimiter")
        << semi
        << QStringList{"insert into T values (1, q'{it's; /* }');", "insert into T values (2, Q'!a;b!');"}
        << QStringList{"insert into T values (1, q'{it's; /* }')", "insert into T values (2, Q'!a;b!')"};
    QTest::newRow("SET TERM terminator inside literals")
        << semi
        << QStringList{"set term ^ ;",
                       "insert into T values (1, 'a^b; c')^",
                       "create procedure P as",
                       "declare variable V varchar(10) = 'end^';",
                       "begin",
                       "  V = '^';",
                       "end^",
                       "set term ; ^",
                       "select 1;"}
        << QStringList{"insert into T values (1, 'a^b; c')",
                       "create procedure P as" + CRLF + "declare variable V varchar(10) = 'end^';" + CRLF +
                           "begin" + CRLF + "  V = '^';" + CRLF + "end",
                       "select 1"};
    // Inside a literal that spans lines, blank lines and comment marks are kept as they are, while
    // outside literals blank lines are dropped from statements.
    QTest::newRow("literal spanning lines keeps its blank lines and marks")
        << semi
        << QStringList{"insert into T values (1, 'um;", "", "   ", "tres /* x */ -- y", "');", "select 1;"}
        << QStringList{"insert into T values (1, 'um;" + CRLF + CRLF + "   " + CRLF + "tres /* x */ -- y" +
                           CRLF + "')",
                       "select 1"};
    QTest::newRow("literal spanning lines: a terminator ending a line inside it")
        << semi << QStringList{"insert into T values (1, 'a", "b;", "c');"}
        << QStringList{"insert into T values (1, 'a" + CRLF + "b;" + CRLF + "c')"};
    QTest::newRow("quote inside a block comment opens no literal")
        << semi << QStringList{"select 1 /* don't */ from X;", "select 2;"}
        << QStringList{"select 1 /* don't */ from X", "select 2"};
    QTest::newRow("quote inside a line comment opens no literal")
        << semi << QStringList{"select 1 -- don't", "from X;", "select 2;"}
        << QStringList{"select 1 -- don't" + CRLF + "from X", "select 2"};
    QTest::newRow("terminator inside a line comment is text")
        << semi << QStringList{"create table A ( -- a; b", "  ID integer);", "select 1;"}
        << QStringList{"create table A ( -- a; b" + CRLF + "  ID integer)", "select 1"};
    QTest::newRow("terminator followed by a line comment ends the statement")
        << semi << QStringList{"select 1; -- it's the first", "select 2;"}
        << QStringList{"select 1 -- it's the first", "select 2"};
    QTest::newRow("comment lines between statements are dropped")
        << semi
        << QStringList{"-- don't; 'x", "  -- set term ^ ;", "set autoddl off;", "/* it's */ -- a", "commit;"}
        << QStringList{"set autoddl off", "commit"};
    QTest::newRow("a comment line does not hide a SET TERM")
        << semi << QStringList{"-- muda o terminador", "set term ^ ;", "select 1^"}
        << QStringList{"select 1"};
    QTest::newRow("a trailing comment over several lines, a quote inside")
        << semi << QStringList{"select 1; /* it's", "   still; 'open", "*/ select 2;", "select 3;"}
        << QStringList{"select 1 /* it's   still; 'open*/", "select 2", "select 3"};
    // A terminator followed only by a comment forms a statement of nothing but comment, and it is
    // dropped.
    QTest::newRow("a statement of comments only is no statement")
        << semi
        << QStringList{"select 1;", "; /* only a comment", "still */ select 2;", "; -- it's", "select 3;"}
        << QStringList{"select 1", "select 2", "select 3"};
    QTest::newRow("unterminated last statement: a literal's terminator stays")
        << semi << QStringList{"select 1", "from X where S = 'a;'"}
        << QStringList{"select 1" + CRLF + "from X where S = 'a;'"};
}

// Rows for SET TERM written with comments, tabs or no blank before the old terminator, and for
// CONNECT passwords holding comment marks.
void TestScriptSplitter::commentsWhereUsersPutThem_data()
{
    QTest::addColumn<QString>("terminator");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("statements");

    const QString semi = QStringLiteral(";");
    // body ends with "end^", so each row depends on the preceding SET TERM having switched to ^.
    const QStringList body{"create procedure P as", "begin", "  exit;", "end^"};
    const QString bodyText = "create procedure P as" + CRLF + "begin" + CRLF + "  exit;" + CRLF + "end";

    QTest::newRow("SET TERM with a line comment after it")
        << semi
        << (QStringList{"SET TERM ^ ; -- procedures follow"} + body + QStringList{"SET TERM ; ^ -- back"})
        << QStringList{bodyText};
    QTest::newRow("SET TERM with a block comment after it")
        << semi
        << (QStringList{"SET TERM ^ ; /* procedures */"} + body +
            QStringList{"SET TERM ; ^ /* back */", "select 1;"})
        << QStringList{bodyText, "select 1"};
    QTest::newRow("SET TERM without a blank before the old terminator")
        << semi << (QStringList{"set term ^;"} + body + QStringList{"set term ;^", "select 1;"})
        << QStringList{bodyText, "select 1"};
    QTest::newRow("SET TERM with several blanks or a tab between its words")
        << semi << (QStringList{"set   term ^ ;"} + body + QStringList{"SET\tTERM ; ^", "select 1;"})
        << QStringList{bodyText, "select 1"};
    QTest::newRow("SET TERM after a block comment on its line")
        << semi << (QStringList{"/* triggers */ SET TERM ^ ;"} + body) << QStringList{bodyText};
    QTest::newRow("block comment inside a statement line")
        << semi << QStringList{"select /* ; */ 1 from rdb$database;"}
        << QStringList{"select /* ; */ 1 from rdb$database"};
    QTest::newRow("line comment mark inside a literal, then a trailing comment")
        << semi << QStringList{"select 'a--b' from rdb$database; -- c"}
        << QStringList{"select 'a--b' from rdb$database -- c"};
    QTest::newRow("comment between statements holding a terminator and a quote")
        << semi << QStringList{"select 1;", "-- don't; stop here", "/* it's; */", "select 2;"}
        << QStringList{"select 1", "select 2"};
    // A CONNECT's unquoted password is one word, whatever it holds; a comment there starts a word.
    QTest::newRow("CONNECT with comment marks and a quote inside its password")
        << semi
        << QStringList{"CONNECT 'x.fdb' USER SYSDBA PASSWORD ab--c/*d'e;", "create table T (ID integer);"}
        << QStringList{"CONNECT 'x.fdb' USER SYSDBA PASSWORD ab--c/*d'e", "create table T (ID integer)"};
    // The password word "secret--" is taken whole. The later " -- " starts the trailing comment,
    // which stays after the removed ";".
    QTest::newRow("CONNECT with a password ending in a comment mark, then a trailing comment")
        << semi << QStringList{"connect 'x.fdb' password secret--; -- the administrator's", "select 1;"}
        << QStringList{"connect 'x.fdb' password secret-- -- the administrator's", "select 1"};
    QTest::newRow("CONNECT over two lines")
        << semi << QStringList{"CONNECT 'x.fdb' USER SYSDBA -- who", "  PASSWORD a--b;", "select 1;"}
        << QStringList{"CONNECT 'x.fdb' USER SYSDBA -- who" + CRLF + "  PASSWORD a--b", "select 1"};
    // Outside CONNECT, "--" starts a line comment, so the ";" after it is comment text and the
    // statement runs on to "from T;".
    QTest::newRow("other statements keep their comments")
        << semi << QStringList{"select a--b;", "from T;", "select 2;"}
        << QStringList{"select a--b;" + CRLF + "from T", "select 2"};
}

// QFETCH reads the current row of the running slot's own _data, so this slot can reuse
// splitStatements' checks with the rows above.
void TestScriptSplitter::commentsWhereUsersPutThem()
{
    splitStatements();
}

void TestScriptSplitter::quotedTextIsText()
{
    splitStatements();
}

// SplitStatements returns an empty optional when it cannot split the script (see
// unclosedBlockComment); every row here must split.
void TestScriptSplitter::splitStatements()
{
    QFETCH(QString, terminator);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, statements);

    const std::optional<QStringList> result = SplitStatements(lines, terminator);
    QVERIFY(result.has_value());
    QCOMPARE(*result, statements);
}

// Each row leaves a block comment open until the end, including one opened after a statement's
// terminator or as the second comment on a line.
void TestScriptSplitter::unclosedBlockComment_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("at the start") << QStringList{"/* never closed", "select 1;"};
    QTest::newRow("after statements") << QStringList{"select 1;", "  /* open", "select 2;", ""};
    QTest::newRow("second comment on a line") << QStringList{"/* a */ /* b", "select 1;"};
    QTest::newRow("trailing a statement") << QStringList{"select 1; /* open", "select 2;", "select 3;"};
}

void TestScriptSplitter::unclosedBlockComment()
{
    QFETCH(QStringList, lines);

    // SplitStatements reports the failure as no value, while splitScript turns it into an
    // EISQLException of category Parse. The numeric values 3 and 48 are pinned as they stand.
    QVERIFY(!SplitStatements(lines, QStringLiteral(";")).has_value());
    try {
        splitScript(lines);
        QFAIL("splitScript accepted an unclosed comment");
    } catch (const EISQLException &error) {
        QCOMPARE(error.message(), QStringLiteral("Unable to parse script"));
        QCOMPARE(error.category(), EISQLException::Parse);
        QCOMPARE(int(error.category()), 3);
        QCOMPARE(error.errorNumber(), 48);
        QVERIFY(error.data().isEmpty());
    }
}

// An empty terminator is refused with std::invalid_argument instead of producing statements.
void TestScriptSplitter::emptyTerminatorIsRejected()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             SplitStatements({QStringLiteral("select 1;")}, QString()));
}

// The rows include a failed split and an unterminated ending, to show that the hook still runs
// once per input line.
void TestScriptSplitter::hookRunsForEveryLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("version script") << versionScript();
    QTest::newRow("unclosed comment") << QStringList{"select 1;", "/* open", "", "more", "lines"};
    QTest::newRow("unterminated continuation") << QStringList{"select 1", "", "from X", "   "};
}

void TestScriptSplitter::hookRunsForEveryLine()
{
    QFETCH(QStringList, lines);

    int calls = 0;
    // The optional third argument is called once for every input line, blank lines included, so
    // calls must equal lines.size().
    SplitStatements(lines, QStringLiteral(";"), [&calls] { ++calls; });
    QCOMPARE(calls, lines.size());
}

// The queued lambda runs only when qApp's events are processed. Without a hook the split processes
// none, so ran stays false. The qtEventLoopHook call must come second, otherwise the first check
// could not observe the difference.
void TestScriptSplitter::qtEventLoopHookRunsPendingEvents()
{
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    const QStringList lines{QStringLiteral("select 1;")};

    SplitStatements(lines, QStringLiteral(";"));
    QVERIFY(!ran);
    SplitStatements(lines, QStringLiteral(";"), qtEventLoopHook());
    QVERIFY(ran);
}

void TestScriptSplitter::versionScriptSplitsIntoItsStatements()
{
    // The script starts under ";" and switches to ^, so this checks SET TERM handling, comment
    // dropping and continuation joining together.
    const QStringList statements = splitScript(versionScript());

    const QString createTable = QStringList{"create table USUARIO_LOG (",
                                            "    ID integer not null,",
                                            "    /* quem fez e onde */",
                                            "    USUARIOID integer,",
                                            "    MODULOID integer,",
                                            "    DATA date,",
                                            "    HORA time,",
                                            "    LOG varchar(255),",
                                            "    constraint PK_USUARIO_LOG primary key (ID)",
                                            ")"}
                                    .join(CRLF);
    const QStringList expected{
        "alter table USUARIO add DESATIVADO char(1)",
        createTable,
        "create generator GEN_USUARIO_LOG_ID",
        "commit",
        TriggerBody.join(CRLF),
        "update VERSAO set NUMERO = '1.05' where ID = 1",
        "commit work",
        "update USUARIO_MODULO set TUDO = 'S'",
        "commit",
    };
    QCOMPARE(statements, expected);
    // The trigger keeps its inner ";" lines, such as the one ending in :DATA_ATUAL, because the
    // terminator was ^ while it was read.
    QVERIFY(statements.at(4).contains(QStringLiteral(":DATA_ATUAL;")));

    // Every statement of such a script goes to the server; the DDL ones report what they created.
    for (const QString &statement : statements)
        QCOMPARE(ZelScript::recognizeCommand(statement).kind, ScriptCommandKind::Statement);
    // The pairs agree with classifyDdl_data: alter table gives 1 and 0, create table 3 and 0,
    // create generator object 11, and the trigger object 1.
    QCOMPARE(int(ZelScript::classifyDdl(statements.at(0)).event), 1);
    QCOMPARE(int(ZelScript::classifyDdl(statements.at(0)).subEvent), 0);
    QCOMPARE(int(ZelScript::classifyDdl(statements.at(1)).event), 3);
    QCOMPARE(int(ZelScript::classifyDdl(statements.at(1)).subEvent), 0);
    QCOMPARE(int(ZelScript::classifyDdl(statements.at(2)).subEvent), 11);
    QCOMPARE(int(ZelScript::classifyDdl(statements.at(4)).subEvent), 1);
}

// row() fills the four columns, with an empty argument and a false flag by default. SHOW and IN
// need a blank after them to be commands; alone they are plain statements, and INSERT and OUTER
// are not taken for INPUT or OUT.
void TestScriptSplitter::recognizeCommand_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<ScriptCommandKind>("kind");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("flag");

    using K = ScriptCommandKind;
    const auto row = [](const char *name, const char *statement, K kind, const QString &argument = {},
                        bool flag = false) {
        QTest::newRow(name) << QString::fromUtf8(statement) << kind << argument << flag;
    };

    row("BLOBDUMP", "blobdump 12:3 x.bin", K::Ignored);
    row("EDIT", "EDIT script.sql", K::Ignored);
    row("EXIT", "exit", K::Ignored);
    row("HELP", "Help", K::Ignored);
    row("QUIT", "quit", K::Ignored);
    row("SHOW with blank", "show tables", K::Ignored);
    row("SHOW without blank", "SHOW", K::Statement);

    // The INPUT argument is trimmed but keeps its case, and INPUT alone gives an empty argument.
    row("INPUT keeps the file name's case", "input scripts/Extra.sql", K::Input, "scripts/Extra.sql");
    row("IN with blanks", "IN   /tmp/x.sql  ", K::Input, "/tmp/x.sql");
    row("INPUT without name", "INPUT", K::Input, "");
    row("IN without blank", "in", K::Statement);
    row("INSERT is no INPUT", "INSERT into A values (1)", K::Statement);

    row("OUTPUT", "output result.txt", K::Output);
    row("OUT with blank", "OUT x", K::Output);
    row("OUTER is no OUT", "outer", K::Statement);

    row("SET COUNT", "set count on", K::SetIgnored);
    row("SET ECHO", "SET ECHO OFF", K::SetIgnored);
    row("SET LIST", "set list on", K::SetIgnored);
    row("SET PLAN", "set plan on", K::SetIgnored);
    row("SET STATS", "set stats on", K::SetIgnored);
    row("SET TIME", "set time on", K::SetIgnored);

    // The SET NAMES argument is upper-cased, while the SET SQL DIALECT argument is kept as typed,
    // even when it is no number.
    row("SET NAMES", "set names win1252", K::SetNames, "WIN1252");
    row("SET NAMES with blanks", "  SET NAMES   iso8859_1  ", K::SetNames, "ISO8859_1");
    row("SET NAMES alone", "set names", K::SetNames, "");

    row("SET SQL DIALECT 3", "set sql dialect 3", K::SetSqlDialect, "3");
    row("SET SQL DIALECT 1", "SET SQL DIALECT 1", K::SetSqlDialect, "1");
    row("SET SQL DIALECT text", "set sql dialect x", K::SetSqlDialect, "x");

    // The flag is false for OFF and OFFLINE and true for ON, an empty argument and other words.
    row("SET AUTODDL OFF", "set autoddl off", K::SetAutoDdl, "OFF", false);
    row("SET AUTODDL ON", "SET AUTODDL ON", K::SetAutoDdl, "ON", true);
    row("SET AUTODDL alone", "set autoddl", K::SetAutoDdl, "", true);
    row("SET AUTODDL other word", "set autoddl maybe", K::SetAutoDdl, "MAYBE", true);
    row("SET AUTODDL OFFLINE", "set autoddl offline", K::SetAutoDdl, "OFFLINE", false);
    row("SET AUTO OFF", "set auto off", K::SetAutoDdl, "OFF", false);
    row("SET AUTO alone", "SET AUTO", K::SetAutoDdl, "", true);
    // With no blank after AUTODDL, one character is skipped before the argument, so "autoddloff"
    // gives FF and a true flag.
    row("SET AUTODDLOFF loses its first letter", "set autoddloff", K::SetAutoDdl, "FF", true);

    row("DROP DATABASE", "drop database", K::DropDatabase);
    row("DROP TABLE", "DROP TABLE A", K::Statement);
    row("CREATE DATABASE", "create database 'x.fdb'", K::CreateDatabase);
    row("CREATE SCHEMA", "CREATE SCHEMA 'x.fdb'", K::CreateDatabase);
    row("CREATE TABLE", "create table X (ID integer)", K::Statement);
    row("CONNECT", "connect 'srv:/db/x.fdb' user SYSDBA", K::Connect);

    row("COMMIT WORK", "commit work", K::Statement);
    row("ROLLBACK", "rollback", K::Statement);
    row("SELECT", "select 1 from rdb$database", K::Statement);
    row("SET GENERATOR", "set generator GEN_USUARIO_ID to 1", K::Statement);

    // A comment that trailed the terminator stays with the statement; it is no part of an argument.
    row("SET SQL DIALECT, line comment", "set sql dialect 3 -- the default", K::SetSqlDialect, "3");
    row("SET SQL DIALECT, block comment", "set sql dialect 1 /* old */", K::SetSqlDialect, "1");
    row("SET NAMES, comment", "set names win1252 /* the family's */", K::SetNames, "WIN1252");
    row("SET AUTODDL OFF, comment", "set autoddl off -- by hand", K::SetAutoDdl, "OFF", false);

    // Blanks between the words of a command count as one, as in the interactive tool.
    row("SET  SQL  DIALECT", "set  sql\tdialect   1", K::SetSqlDialect, "1");
    row("SET  NAMES", "SET   NAMES win1252", K::SetNames, "WIN1252");
    row("SET  AUTODDL  OFF", "set\tautoddl   off", K::SetAutoDdl, "OFF", false);
    row("SHOW with a tab", "show\ttables", K::Ignored);
    row("DROP  DATABASE", "drop   database", K::DropDatabase);
    row("INPUT, comment", "input extra.sql -- more", K::Input, "extra.sql");
    // Quotes around an INPUT name are kept, and the "--" inside them starts no comment.
    row("INPUT, quoted name with comment marks", "input 'a--b.sql'", K::Input, "'a--b.sql'");
}

void TestScriptSplitter::recognizeCommand()
{
    QFETCH(QString, statement);
    QFETCH(ScriptCommandKind, kind);
    QFETCH(QString, argument);
    QFETCH(bool, flag);

    const ScriptCommand command = ZelScript::recognizeCommand(statement);
    QCOMPARE(command.kind, kind);
    QCOMPARE(command.argument, argument);
    QCOMPARE(command.flag, flag);
}

// integerArgument parses the argument taken by recognizeCommand; the rows without an integer must
// throw.
void TestScriptSplitter::integerArgument_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("3") << "set sql dialect 3" << true << 3;
    QTest::newRow("1 after blanks") << "SET SQL DIALECT   1" << true << 1;
    QTest::newRow("word") << "set sql dialect three" << false << 0;
    QTest::newRow("nothing") << "set sql dialect" << false << 0;
}

void TestScriptSplitter::integerArgument()
{
    QFETCH(QString, statement);
    QFETCH(bool, valid);
    QFETCH(int, value);

    const ScriptCommand command = ZelScript::recognizeCommand(statement);
    if (valid) {
        QCOMPARE(command.integerArgument(), value);
        return;
    }
    try {
        command.integerArgument();
        QFAIL("a dialect that is no integer was accepted");
    } catch (const std::invalid_argument &error) {
        // The message quotes the argument as it stands; for "set sql dialect" that argument is
        // empty, giving "'' is not a valid integer value".
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("'%1' is not a valid integer value").arg(command.argument));
    }
}

// Options are written as KEY=value in statement order: USER or USERNAME becomes USER_NAME,
// PASSWORD or PASS becomes PASSWORD, ROLE becomes SQL_ROLE_NAME and CACHE becomes NUM_BUFFERS.
// Keywords match in any case; values keep theirs.
void TestScriptSplitter::parseConnect_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("options");

    QTest::newRow("quoted name only") << "CONNECT 'localhost:/db/leilao.fdb'"
                                      << "localhost:/db/leilao.fdb" << QStringList{};
    // Block comments between options are skipped, and a trailing -- comment is dropped.
    QTest::newRow("trailing comment") << "CONNECT 'x.fdb' USER a /* test */ PASSWORD b -- c"
                                      << "x.fdb" << QStringList{"USER_NAME=a", "PASSWORD=b"};
    QTest::newRow("double quotes and quoted values")
        << R"(connect "srv:C:\db\x.fdb" user 'SYSDBA' password "quillbrex")"
        << R"(srv:C:\db\x.fdb)" << QStringList{"USER_NAME=SYSDBA", "PASSWORD=quillbrex"};
    QTest::newRow("unquoted name and short keywords")
        << "CONNECT srv:/db/x.fdb USERNAME sysdba PASS secret CACHE 2048"
        << "srv:/db/x.fdb" << QStringList{"USER_NAME=sysdba", "PASSWORD=secret", "NUM_BUFFERS=2048"};
    QTest::newRow("unquoted name only") << "connect /db/x.fdb"
                                        << "/db/x.fdb" << QStringList{};
    QTest::newRow("keywords in any case")
        << "Connect 'x.fdb' User a Password b Role r Cache 75"
        << "x.fdb" << QStringList{"USER_NAME=a", "PASSWORD=b", "SQL_ROLE_NAME=r", "NUM_BUFFERS=75"};
    // Quotes around values are removed until ROLE appears; from ROLE on every value, the password
    // included, keeps its quotes, unlike the quillbrex row where no ROLE comes first.
    QTest::newRow("ROLE and every value after it keep their quotes")
        << "CONNECT 'x.fdb' USER 'SYSDBA' ROLE 'Admin' PASSWORD 'pw' CACHE \"100\""
        << "x.fdb"
        << QStringList{"USER_NAME=SYSDBA", "SQL_ROLE_NAME='Admin'", "PASSWORD='pw'", "NUM_BUFFERS=\"100\""};
    // The name ends at a quote followed by a blank or a line break. An inner quote not followed by
    // one is dropped, while a quote of the other kind is kept.
    QTest::newRow("a quote inside the name not before a blank is dropped")
        << "CONNECT 'my'db.fdb' USER a"
        << "mydb.fdb" << QStringList{"USER_NAME=a"};
    QTest::newRow("the other quote inside the name is kept") << R"(CONNECT 'a"b.fdb' USER a)"
                                                             << R"(a"b.fdb)" << QStringList{"USER_NAME=a"};
    QTest::newRow("closing quote before a line break") << "CONNECT 'x.fdb'\r\nUSER a\r\nPASSWORD b"
                                                       << "x.fdb" << QStringList{"USER_NAME=a", "PASSWORD=b"};
    QTest::newRow("extra blanks") << "  CONNECT   'x.fdb'   USER   a  "
                                  << "x.fdb" << QStringList{"USER_NAME=a"};
    // A repeated keyword is not merged; both entries are kept in order.
    QTest::newRow("repeated keyword keeps both") << "CONNECT 'x.fdb' USER a USER b"
                                                 << "x.fdb" << QStringList{"USER_NAME=a", "USER_NAME=b"};
    QTest::newRow("password holding a line comment mark")
        << "CONNECT 'x.fdb' USER SYSDBA PASSWORD ab--cd"
        << "x.fdb" << QStringList{"USER_NAME=SYSDBA", "PASSWORD=ab--cd"};
    // The password is one word even when it ends in "--"; the separate " -- " after it is the
    // trailing comment.
    QTest::newRow("password ending in a comment mark, then a trailing comment")
        << "CONNECT 'x.fdb' USER a PASSWORD secret-- -- the administrator's"
        << "x.fdb" << QStringList{"USER_NAME=a", "PASSWORD=secret--"};
    QTest::newRow("password holding a block comment mark and a quote")
        << "CONNECT 'x.fdb' PASSWORD x/*y'z USER a /* who */"
        << "x.fdb" << QStringList{"PASSWORD=x/*y'z", "USER_NAME=a"};
    QTest::newRow("trailing comment on the line before the password")
        << "CONNECT 'x.fdb' USER a -- who\r\nPASSWORD b--c"
        << "x.fdb" << QStringList{"USER_NAME=a", "PASSWORD=b--c"};
}

void TestScriptSplitter::parseConnect()
{
    QFETCH(QString, statement);
    QFETCH(QString, database);
    QFETCH(QStringList, options);

    QCOMPARE(ZelScript::recognizeCommand(statement).kind, ScriptCommandKind::Connect);
    const ConnectStatement connect = parseConnectStatement(statement);
    QCOMPARE(connect.databaseName, database);
    QCOMPARE(connect.options, options);
}

// Each row must fail with the CONNECT parse message, including a value with a blank inside quotes
// and a keyword with no value after it.
void TestScriptSplitter::parseConnectErrors_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("no closing quote") << "CONNECT 'x.fdb USER a";
    QTest::newRow("closing quote never before a blank") << "CONNECT 'x.fdb'USER a";
    QTest::newRow("mismatched quotes") << "CONNECT \"x.fdb' USER a";
    QTest::newRow("no name") << "CONNECT";
    QTest::newRow("empty name") << "CONNECT '' USER a";
    QTest::newRow("keyword without value") << "CONNECT 'x.fdb' USER";
    QTest::newRow("unknown keyword") << "CONNECT 'x.fdb' LOGIN a";
    QTest::newRow("value with a blank") << "CONNECT 'x.fdb' PASSWORD 'a b'";
    // Where a word begins "--" opens a comment: such a password is written in quotes.
    QTest::newRow("password starting with a comment mark") << "CONNECT 'x.fdb' PASSWORD --ab";
}

void TestScriptSplitter::parseConnectErrors()
{
    QFETCH(QString, statement);
    try {
        parseConnectStatement(statement);
        QFAIL("the statement was accepted");
    } catch (const EISQLException &error) {
        QCOMPARE(error.message(), QStringLiteral("An error occured parsing CONNECT statement."));
        // what() returns the same text as message(), so callers that catch std exceptions see the
        // message too.
        QCOMPARE(QString::fromUtf8(error.what()), error.message());
        QCOMPARE(int(error.category()), 3);
        QCOMPARE(error.errorNumber(), 48);
        QVERIFY(error.data().isEmpty());
    }
}

// Options come first, then lc_ctype for the character set, then the dialect. The character set is
// left out when it is empty or exactly "NONE"; "None" is passed, so the rows show a case-sensitive
// comparison.
void TestScriptSplitter::connectParameters_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QStringList>("parameters");

    const QStringList user{"USER_NAME=SYSDBA", "PASSWORD=pw"};
    QTest::newRow("the run's initial character set is passed")
        << user << "None" << 3 << (user + QStringList{"lc_ctype=None", "isc_dpb_sql_dialect=3"});
    QTest::newRow("NONE is not passed")
        << user << "NONE" << 3 << (user + QStringList{"isc_dpb_sql_dialect=3"});
    QTest::newRow("empty is not passed") << QStringList{} << "" << 3 << QStringList{"isc_dpb_sql_dialect=3"};
    QTest::newRow("a SET NAMES character set and dialect 1")
        << user << "WIN1252" << 1 << (user + QStringList{"lc_ctype=WIN1252", "isc_dpb_sql_dialect=1"});
}

void TestScriptSplitter::connectParameters()
{
    QFETCH(QStringList, options);
    QFETCH(QString, characterSet);
    QFETCH(int, dialect);
    QFETCH(QStringList, parameters);
    QCOMPARE(ZelScript::connectParameters(options, characterSet, dialect), parameters);
}

// createSql rebuilds the statement as "CREATE DATABASE '" plus the name plus "' " plus the
// options. Options are a blank plus whatever follows the closing quote, so "'x.fdb' page_size
// 4096" gives "  page_size 4096" and three blanks in the result.
void TestScriptSplitter::parseCreateDatabase_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("createSql");

    QTest::newRow("several blanks between the words") << "create   database\t'x.fdb' page_size 4096"
                                                      << "x.fdb"
                                                      << "  page_size 4096"
                                                      << "CREATE DATABASE 'x.fdb'   page_size 4096";
    // Double-quoted option values are rewritten with single quotes, and CREATE SCHEMA is rewritten
    // as CREATE DATABASE.
    QTest::newRow("options with double quotes")
        << R"(CREATE DATABASE 'srv:/db/novo.fdb' USER 'SYSDBA' PASSWORD "quillbrex" PAGE_SIZE 4096)"
        << "srv:/db/novo.fdb"
        << "  USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 4096"
        << "CREATE DATABASE 'srv:/db/novo.fdb'   USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 4096";
    QTest::newRow("CREATE SCHEMA, name only") << R"(create schema "/db/x.fdb")"
                                              << "/db/x.fdb"
                                              << " "
                                              << "CREATE DATABASE '/db/x.fdb'  ";
    QTest::newRow("options on the next line") << "create database 'x.fdb'\r\nDEFAULT CHARACTER SET WIN1252"
                                              << "x.fdb"
                                              << " \r\nDEFAULT CHARACTER SET WIN1252"
                                              << "CREATE DATABASE 'x.fdb'  \r\nDEFAULT CHARACTER SET WIN1252";
    QTest::newRow("a quote inside the name not before a blank is dropped")
        << "CREATE DATABASE 'my'db.fdb' PAGE_SIZE 8192"
        << "mydb.fdb"
        << "  PAGE_SIZE 8192"
        << "CREATE DATABASE 'mydb.fdb'   PAGE_SIZE 8192";
}

void TestScriptSplitter::parseCreateDatabase()
{
    QFETCH(QString, statement);
    QFETCH(QString, database);
    QFETCH(QString, options);
    QFETCH(QString, createSql);

    QCOMPARE(ZelScript::recognizeCommand(statement).kind, ScriptCommandKind::CreateDatabase);
    const CreateDatabaseStatement create = parseCreateDatabaseStatement(statement);
    QCOMPARE(create.databaseName, database);
    QCOMPARE(create.options, options);
    QCOMPARE(create.createSql(), createSql);
}

// Each row must fail with the CREATE parse message; the CREATE TABLE row shows the parser also
// checks the statement's kind.
void TestScriptSplitter::parseCreateDatabaseErrors_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("no closing quote") << "CREATE DATABASE 'x.fdb PAGE_SIZE 4096";
    QTest::newRow("no name") << "CREATE DATABASE";
    QTest::newRow("empty name") << "CREATE SCHEMA ''";
    QTest::newRow("not a CREATE DATABASE") << "CREATE TABLE A (ID integer)";
}

void TestScriptSplitter::parseCreateDatabaseErrors()
{
    QFETCH(QString, statement);
    try {
        parseCreateDatabaseStatement(statement);
        QFAIL("the statement was accepted");
    } catch (const EISQLException &error) {
        QCOMPARE(error.message(), QStringLiteral("An error occured parsing CREATE statement."));
        QCOMPARE(int(error.category()), 3);
        QCOMPARE(error.errorNumber(), 48);
        QVERIFY(error.data().isEmpty());
    }
}

// Verb numbers in the rows: create 3, alter 1, drop 0, and 5 for DECLARE, GRANT, SET and RECREATE.
// Object numbers: table 0, trigger 1, procedure 2, domain 3, filter 4, external function 5,
// exception 6, index 8, view 9, role 10, generator 11. Object 8 also comes back where no object is
// recognized, the value of TSQLSubEvent::Other below.
void TestScriptSplitter::classifyDdl_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("verb");
    QTest::addColumn<int>("object");

    QTest::newRow("CREATE VIEW") << "create view V as select 1 from rdb$database" << 3 << 9;
    QTest::newRow("CREATE TABLE") << "CREATE TABLE A (ID integer)" << 3 << 0;
    QTest::newRow("ALTER TABLE") << "alter table A add B integer" << 1 << 0;
    QTest::newRow("DROP TABLE") << "drop table A" << 0 << 0;
    QTest::newRow("CREATE PROCEDURE") << "create procedure P as begin exit; end" << 3 << 2;
    QTest::newRow("ALTER DOMAIN") << "alter domain D set default 0" << 1 << 3;
    QTest::newRow("DROP EXTERNAL FUNCTION") << "drop external function SUBSTR" << 0 << 5;
    QTest::newRow("DROP FILTER") << "drop filter F" << 0 << 4;
    QTest::newRow("CREATE EXCEPTION") << "create exception E 'erro'" << 3 << 6;
    QTest::newRow("CREATE ROLE") << "create role GERENTE" << 3 << 10;
    QTest::newRow("CREATE GENERATOR") << "create generator GEN_A_ID" << 3 << 11;
    QTest::newRow("ALTER TRIGGER") << "alter trigger TG_A inactive" << 1 << 1;
    QTest::newRow("CREATE UNIQUE INDEX") << "create unique index CLIENTE_01 on CLIENTE (CODIGO)" << 3 << 8;
    QTest::newRow("DROP INDEX") << "drop index IXC_A" << 0 << 8;
    QTest::newRow("DECLARE EXTERNAL FUNCTION") << "DECLARE EXTERNAL FUNCTION SUBSTR CSTRING(80)" << 5 << 8;
    QTest::newRow("GRANT") << "grant select on A to PUBLIC" << 5 << 8;
    QTest::newRow("SET GENERATOR") << "set generator GEN_USUARIO_ID to 1" << 5 << 8;
    QTest::newRow("RECREATE TABLE") << "recreate table A (ID integer)" << 5 << 8;
    // Leading blanks are skipped, but two blanks after the verb stop the object from being
    // recognized, while the verb still is.
    QTest::newRow("two blanks after the verb") << "alter  table A add B integer" << 1 << 8;
    QTest::newRow("leading blanks") << "  create trigger TG_A for A" << 3 << 1;
}

void TestScriptSplitter::classifyDdl()
{
    QFETCH(QString, statement);
    QFETCH(int, verb);
    QFETCH(int, object);

    const DdlEvent event = ZelScript::classifyDdl(statement);
    QCOMPARE(int(event.event), verb);
    QCOMPARE(int(event.subEvent), object);
}

void TestScriptSplitter::eventArgumentsOfCommands()
{
    // The numbers handlers receive for the commands, row by row of the event table.
    QCOMPARE(int(TSQLEvent::Drop), 0);
    QCOMPARE(int(TSQLEvent::Connect), 2);
    QCOMPARE(int(TSQLEvent::Create), 3);
    QCOMPARE(int(TSQLSubEvent::Database), 7);
    QCOMPARE(int(TSQLEvent::Transaction), 4);
    QCOMPARE(int(TSQLSubEvent::Other), 8);
    QCOMPARE(int(TSQLEvent::Dialect), 6);
    QCOMPARE(int(TSQLEvent::RowsAffected), 7);
    QCOMPARE(int(TSQLEvent::AutoDdl), 8);
    QCOMPARE(int(TSQLSubEvent::AutoDdl), 15);
}

void TestScriptSplitter::dialectSubEvent()
{
    // Only dialects 1 to 3 have a sub-event, 12 to 14; 0 and 4 give no value.
    QCOMPARE(ZelScript::dialectSubEvent(1), std::optional<TSQLSubEvent>(TSQLSubEvent::Dialect1));
    QCOMPARE(int(*ZelScript::dialectSubEvent(1)), 12);
    QCOMPARE(int(*ZelScript::dialectSubEvent(2)), 13);
    QCOMPARE(int(*ZelScript::dialectSubEvent(3)), 14);
    QVERIFY(!ZelScript::dialectSubEvent(0).has_value());
    QVERIFY(!ZelScript::dialectSubEvent(4).has_value());
}

// Times are milliseconds. 3723025 is 1 h 2 min 3 s 25 ms, so it shows as 01:02:03.0025 with four
// fraction digits. Prepare Time puts a colon before its fraction: 1500 shows as 00:00:01:0500.
void TestScriptSplitter::statisticsLines_data()
{
    QTest::addColumn<qint64>("execute");
    QTest::addColumn<qint64>("prepare");
    QTest::addColumn<qint64>("startingMemory");
    QTest::addColumn<qint64>("currentMemory");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("measured") << qint64(3723025) << qint64(1500) << qint64(1000) << qint64(800)
                              << "PLAN (A NATURAL)"
                              << QStringList{"Execution Time (hh:mm:ss.ssss)~|01:02:03.0025",
                                             "Prepare Time (hh:mm:ss.ssss)~|00:00:01:0500",
                                             "Starting Memory~|1000",
                                             "Current Memory~|800",
                                             "Delta Memory~|-200",
                                             "Number of Buffers~|2048",
                                             "Reads~|12",
                                             "Writes~|3",
                                             "Plan~|PLAN (A NATURAL)",
                                             "Records Fetched~|7"};
    // Delta Memory is current minus starting (800 - 1000 = -200 in the row above, 0 here), and an
    // empty plan is shown as Not Available.
    QTest::newRow("never measured") << qint64(0) << qint64(0) << qint64(0) << qint64(0) << ""
                                    << QStringList{"Execution Time (hh:mm:ss.ssss)~|00:00:00.0000",
                                                   "Prepare Time (hh:mm:ss.ssss)~|00:00:00:0000",
                                                   "Starting Memory~|0",
                                                   "Current Memory~|0",
                                                   "Delta Memory~|0",
                                                   "Number of Buffers~|2048",
                                                   "Reads~|12",
                                                   "Writes~|3",
                                                   "Plan~|Not Available",
                                                   "Records Fetched~|7"};
}

void TestScriptSplitter::statisticsLines()
{
    QFETCH(qint64, execute);
    QFETCH(qint64, prepare);
    QFETCH(qint64, startingMemory);
    QFETCH(qint64, currentMemory);
    QFETCH(QString, plan);
    QFETCH(QStringList, lines);

    ScriptStatistics statistics;
    statistics.executeMilliseconds = execute;
    statistics.prepareMilliseconds = prepare;
    statistics.startingMemory = startingMemory;
    statistics.currentMemory = currentMemory;
    statistics.numberOfBuffers = 2048;
    statistics.reads = 12;
    statistics.writes = 3;
    statistics.plan = plan;
    statistics.recordsFetched = 7;
    // Each line is a label and a value joined by ~|, in the fixed order of the expected list.
    QCOMPARE(ZelScript::statisticsLines(statistics), lines);
}

// The error number follows from the category: 61 for InputFile, and 48 for DataDefinition and
// Connect, as for Parse in the tests above.
void TestScriptSplitter::exceptionCarriesItsParts_data()
{
    QTest::addColumn<EISQLException::Category>("category");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("errorNumber");

    QTest::newRow("unreadable input file") << EISQLException::InputFile << "/tmp/falta.sql" << 61;
    QTest::newRow("failed statement")
        << EISQLException::DataDefinition << "create table A (ID integer)" << 48;
    QTest::newRow("failed connect") << EISQLException::Connect << "srv:/db/x.fdb" << 48;
}

void TestScriptSplitter::exceptionCarriesItsParts()
{
    QFETCH(EISQLException::Category, category);
    QFETCH(QString, data);
    QFETCH(int, errorNumber);

    const QString message = QStringLiteral("Arquivo não encontrado");
    try {
        // Catching std::runtime_error and casting back checks that EISQLException derives from it.
        // Comparing what() through fromUtf8 with a message holding ã checks that non-ASCII text
        // survives.
        throw EISQLException(message, category, data);
    } catch (const std::runtime_error &error) {
        const auto *script = dynamic_cast<const EISQLException *>(&error);
        QVERIFY(script);
        QCOMPARE(QString::fromUtf8(error.what()), message);
        QCOMPARE(script->message(), message);
        QCOMPARE(script->category(), category);
        QCOMPARE(script->errorNumber(), errorNumber);
        QCOMPARE(script->data(), data);
    }
}

// Creates a QCoreApplication, which qtEventLoopHookRunsPendingEvents needs for qApp, and runs
// every private slot. The .moc include builds the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestScriptSplitter)
#include "tst_scriptsplitter.moc"
