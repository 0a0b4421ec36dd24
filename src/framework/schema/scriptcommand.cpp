/*
 * Recognizes the client commands of a script statement and parses CONNECT and CREATE DATABASE
 * texts. recognizeCommand strips comments and collapses blanks, then tests upper-cased keyword
 * prefixes in a fixed order, so earlier branches win. parseConnectStatement turns a CONNECT into a
 * database name plus option strings, which connectParameters extends with character set and
 * dialect. parseCreateDatabaseStatement splits off the name so createSql can rebuild the
 * statement. classifyDdl and dialectSubEvent map statements and dialect numbers to event kinds.
 * Parse failures throw EISQLException with the Parse category.
 */
#include "scriptcommand.h"

#include "eisqlexception.h"
#include "scriptsplitter.h"

#include <QLatin1String>

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace ZelScript {

namespace {

// Space and every control character count as blanks: any code of 32 or below.
bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

// The keyword of `keywords` that `upper` begins with, or an empty view.
QLatin1String matchedKeyword(const QString &upper, std::initializer_list<QLatin1String> keywords)
{
    // The first match in list order wins, so a longer keyword must come before a shorter one it
    // begins with, as "SET AUTODDL" before "SET AUTO".
    for (QLatin1String keyword : keywords) {
        if (upper.startsWith(keyword))
            return keyword;
    }
    // An empty view means no match; every keyword passed in this file is non-empty, so a match is
    // never empty.
    return {};
}

bool startsWithAny(const QString &upper, std::initializer_list<QLatin1String> keywords)
{
    return !matchedKeyword(upper, keywords).isEmpty();
}

struct NameAndRest
{
    QString name;
    QString rest;
};

// A database name as CONNECT and CREATE DATABASE write it: in single or double quotes that close only before
// a blank or the end of the text (a quote anywhere else is dropped), or unquoted up to the first blank.
std::optional<NameAndRest> readDatabaseName(const QString &text)
{
    // An empty text has no name; the callers then throw their parse error.
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.at(0);
    if (first != QLatin1Char('\'') && first != QLatin1Char('"')) {
        qsizetype end = 0;
        while (end < text.size() && !isBlank(text.at(end)))
            ++end;
        return NameAndRest{text.left(end), text.mid(end)};
    }
    QString name;
    qsizetype from = 1;
    // Example: for 'a'b' c the first quote is followed by b, not a blank, so it is dropped and
    // reading goes on. The second closes before the blank, giving name "ab" and rest " c".
    for (;;) {
        const qsizetype quote = text.indexOf(first, from);
        // A quote that never closes before a blank or the end leaves the name unreadable.
        if (quote < 0)
            return std::nullopt;
        name += text.mid(from, quote - from);
        if (quote + 1 == text.size() || isBlank(text.at(quote + 1)))
            return NameAndRest{name, text.mid(quote + 1)};
        from = quote + 1;
    }
}

QString withoutQuotes(const QString &value)
{
    // Only a value quoted at both ends with the same mark loses its quotes; "'x" stays as it is.
    if (value.size() >= 2) {
        const QChar quote = value.front();
        if ((quote == QLatin1Char('\'') || quote == QLatin1Char('"')) && value.back() == quote)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QStringList blankSeparatedTokens(const QString &text)
{
    QStringList tokens;
    QString token;
    // Runs of blanks yield no empty tokens. std::exchange hands over the finished token and leaves
    // an empty one for the next.
    for (QChar c : text) {
        if (isBlank(c)) {
            if (!token.isEmpty())
                tokens.append(std::exchange(token, QString()));
        } else {
            token += c;
        }
    }
    if (!token.isEmpty())
        tokens.append(token);
    return tokens;
}

[[noreturn]] void throwConnectParseError()
{
    throw EISQLException(EISQLException::connectParseErrorText(), EISQLException::Parse);
}

[[noreturn]] void throwCreateParseError()
{
    throw EISQLException(EISQLException::createParseErrorText(), EISQLException::Parse);
}

} // namespace

int ScriptCommand::integerArgument() const
{
    bool ok = false;
    // Any text that is not a whole base-10 integer, empty included, throws std::invalid_argument
    // rather than EISQLException.
    const int value = argument.toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(argument).toStdString());
    return value;
}

ScriptCommand recognizeCommand(const QString &statement)
{
    // A comment after a command ("SET SQL DIALECT 3 -- the default") is no part of its argument.
    const QString text = trimBlanks(withoutComments(statement));
    // "set   sql dialect 1" is the command it would be with single blanks.
    const QString words = collapseBlanks(text);
    const QString upper = words.toUpper();
    ScriptCommand command;

    // Prefixes are tested on the collapsed upper-case text, first branch first. "SHOW ", "IN " and
    // "OUT " carry their blank so that a statement such as INSERT does not match, while INPUT and
    // OUTPUT need none. A text matching nothing keeps the default kind of ScriptCommand.
    if (startsWithAny(upper, {QLatin1String("BLOBDUMP"), QLatin1String("EDIT"), QLatin1String("EXIT"),
                              QLatin1String("HELP"), QLatin1String("QUIT"), QLatin1String("SHOW ")})) {
        command.kind = ScriptCommandKind::Ignored;
    } else if (startsWithAny(upper, {QLatin1String("IN "), QLatin1String("INPUT")})) {
        command.kind = ScriptCommandKind::Input;
        // The name keeps its case: file names are case-sensitive here.
        qsizetype blank = 0;
        // The file name is everything after the first word of the uncollapsed text, so blanks
        // inside it stay as written.
        while (blank < text.size() && !isBlank(text.at(blank)))
            ++blank;
        command.argument = trimBlanks(text.mid(blank));
    } else if (startsWithAny(upper, {QLatin1String("OUT "), QLatin1String("OUTPUT")})) {
        command.kind = ScriptCommandKind::Output;
    } else if (startsWithAny(upper, {QLatin1String("SET COUNT"), QLatin1String("SET ECHO"),
                                     QLatin1String("SET LIST"), QLatin1String("SET PLAN"),
                                     QLatin1String("SET STATS"), QLatin1String("SET TIME")})) {
        command.kind = ScriptCommandKind::SetIgnored;
    } else if (upper.startsWith(QLatin1String("SET NAMES"))) {
        command.kind = ScriptCommandKind::SetNames;
        // 9 is the size of "SET NAMES", and the value comes from the upper-cased text: "set names
        // utf8" gives "UTF8".
        command.argument = trimBlanks(upper.mid(9));
    } else if (upper.startsWith(QLatin1String("SET SQL DIALECT"))) {
        command.kind = ScriptCommandKind::SetSqlDialect;
        // 16 skips "SET SQL DIALECT" and the single blank after it. The value is taken from words,
        // so it keeps its case: "SET SQL DIALECT 3" gives "3".
        command.argument = trimBlanks(words.mid(16));
    } else if (const QLatin1String keyword =
                   matchedKeyword(upper, {QLatin1String("SET AUTODDL"), QLatin1String("SET AUTO")});
               !keyword.isEmpty()) {
        command.kind = ScriptCommandKind::SetAutoDdl;
        // The keyword size plus one skips the blank after it. "SET AUTODDL OFF" gives "OFF" and
        // flag false; anything else, empty included, sets the flag.
        command.argument = upper.mid(keyword.size() + 1);
        command.flag = !command.argument.startsWith(QLatin1String("OFF"));
    } else if (upper.startsWith(QLatin1String("DROP DATABASE"))) {
        command.kind = ScriptCommandKind::DropDatabase;
    } else if (startsWithAny(upper, {QLatin1String("CREATE DATABASE"), QLatin1String("CREATE SCHEMA")})) {
        command.kind = ScriptCommandKind::CreateDatabase;
    } else if (upper.startsWith(QLatin1String("CONNECT"))) {
        command.kind = ScriptCommandKind::Connect;
    }
    return command;
}

ConnectStatement parseConnectStatement(const QString &statement)
{
    // A trailing comment goes; a "--" inside a password is part of it.
    const QString text = trimBlanks(withoutComments(statement, true));
    if (!text.toUpper().startsWith(QLatin1String("CONNECT")))
        throwConnectParseError();
    // Blanks between CONNECT and the name are not part of the name.
    const std::optional<NameAndRest> name = readDatabaseName(trimBlanks(text.mid(8)));
    // The name is read after CONNECT and the one character following it; a missing or empty name
    // throws.
    if (!name || name->name.isEmpty())
        throwConnectParseError();

    ConnectStatement result;
    result.databaseName = name->name;
    const QStringList tokens = blankSeparatedTokens(name->rest);
    // Options come as keyword-value pairs, so an odd number of tokens cannot be read. Example:
    // USER 'u1' ROLE 'R1' gives "USER_NAME=u1" and "SQL_ROLE_NAME='R1'".
    if (tokens.size() % 2 != 0)
        throwConnectParseError();
    // A role keeps its quotes (they make it a case-sensitive name), and so does every value written after it.
    bool afterRole = false;
    for (qsizetype i = 0; i < tokens.size(); i += 2) {
        const QString keyword = tokens.at(i).toUpper();
        QString prefix;
        if (keyword == QLatin1String("USER") || keyword == QLatin1String("USERNAME")) {
            prefix = QStringLiteral("USER_NAME=");
        } else if (keyword == QLatin1String("PASS") || keyword == QLatin1String("PASSWORD")) {
            prefix = QStringLiteral("PASSWORD=");
        } else if (keyword == QLatin1String("ROLE")) {
            prefix = QStringLiteral("SQL_ROLE_NAME=");
            afterRole = true;
        } else if (keyword == QLatin1String("CACHE")) {
            prefix = QStringLiteral("NUM_BUFFERS=");
        } else {
            throwConnectParseError();
        }
        const QString &value = tokens.at(i + 1);
        // Once ROLE has been seen, afterRole stays true for every later pair, whatever its
        // keyword.
        result.options.append(prefix + (afterRole ? value : withoutQuotes(value)));
    }
    return result;
}

QStringList connectParameters(const QStringList &options, const QString &characterSet, int dialect)
{
    QStringList parameters = options;
    // A character set of "NONE", or none at all, adds no lc_ctype. The dialect entry is always
    // appended last.
    if (!characterSet.isEmpty() && characterSet != QLatin1String("NONE"))
        parameters.append(QStringLiteral("lc_ctype=") + characterSet);
    parameters.append(QStringLiteral("isc_dpb_sql_dialect=") + QString::number(dialect));
    return parameters;
}

QString CreateDatabaseStatement::createSql() const
{
    // The name is always written back in single quotes, whichever quotes the script used.
    return QStringLiteral("CREATE DATABASE '") + databaseName + QStringLiteral("' ") + options;
}

CreateDatabaseStatement parseCreateDatabaseStatement(const QString &statement)
{
    const QString text = trimBlanks(withoutComments(statement));
    const QString upper = text.toUpper();
    // CREATE, one blank or more, DATABASE or SCHEMA; the name follows after blanks.
    qsizetype skip = 6;
    while (skip < text.size() && isBlank(text.at(skip)))
        ++skip;
    if (!upper.startsWith(QLatin1String("CREATE")) || skip == 6)
        throwCreateParseError();
    if (upper.mid(skip).startsWith(QLatin1String("DATABASE")))
        skip += 8;
    else if (upper.mid(skip).startsWith(QLatin1String("SCHEMA")))
        skip += 6;
    else
        throwCreateParseError();
    const std::optional<NameAndRest> name = readDatabaseName(trimBlanks(text.mid(skip)));
    if (!name || name->name.isEmpty())
        throwCreateParseError();

    CreateDatabaseStatement result;
    result.databaseName = name->name;
    // Every double quote in the rest becomes a single quote. The leading blank keeps the options
    // apart from the quoted name in createSql.
    result.options = QLatin1Char(' ') + name->rest;
    result.options.replace(QLatin1Char('"'), QLatin1Char('\''));
    return result;
}

DdlEvent classifyDdl(const QString &statement)
{
    // A statement not starting with CREATE, DROP or ALTER returns the default DdlEvent untouched.
    const QString upper = trimBlanks(statement).toUpper();
    DdlEvent result;
    qsizetype verbSize = 0;
    if (upper.startsWith(QLatin1String("CREATE"))) {
        result.event = TSQLEvent::Create;
        verbSize = 6;
    } else if (upper.startsWith(QLatin1String("DROP"))) {
        result.event = TSQLEvent::Drop;
        verbSize = 4;
    } else if (upper.startsWith(QLatin1String("ALTER"))) {
        result.event = TSQLEvent::Alter;
        verbSize = 5;
    } else {
        return result;
    }

    struct ObjectWord
    {
        QLatin1String word;
        TSQLSubEvent subEvent;
    };
    static const ObjectWord objects[] = {
        {QLatin1String("VIEW"), TSQLSubEvent::View},
        {QLatin1String("TABLE"), TSQLSubEvent::Table},
        {QLatin1String("PROCEDURE"), TSQLSubEvent::Procedure},
        {QLatin1String("DOMAIN"), TSQLSubEvent::Domain},
        {QLatin1String("EXTERNAL"), TSQLSubEvent::External},
        {QLatin1String("FILTER"), TSQLSubEvent::Filter},
        {QLatin1String("EXCEPTION"), TSQLSubEvent::Exception},
        {QLatin1String("ROLE"), TSQLSubEvent::Role},
        {QLatin1String("GENERATOR"), TSQLSubEvent::Generator},
        {QLatin1String("TRIGGER"), TSQLSubEvent::Trigger},
    };
    // Example: "ALTER TABLE T" gives event Alter and object text "TABLE T", hence subEvent Table.
    // An object word not in the list leaves subEvent at its default.
    const QString object = upper.mid(verbSize + 1);
    for (const ObjectWord &candidate : objects) {
        if (object.startsWith(candidate.word)) {
            result.subEvent = candidate.subEvent;
            break;
        }
    }
    return result;
}

std::optional<TSQLSubEvent> dialectSubEvent(int dialect)
{
    // Only dialects 1 to 3 have a sub-event; any other number yields nullopt.
    switch (dialect) {
    case 1:
        return TSQLSubEvent::Dialect1;
    case 2:
        return TSQLSubEvent::Dialect2;
    case 3:
        return TSQLSubEvent::Dialect3;
    default:
        return std::nullopt;
    }
}

} // namespace ZelScript
