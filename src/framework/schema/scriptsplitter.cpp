#include "scriptsplitter.h"

#include "eisqlexception.h"

#include <QCoreApplication>

#include <stdexcept>
#include <utility>

namespace ZelScript {

namespace {

const QString CommentOpen = QStringLiteral("/*");
const QString CommentClose = QStringLiteral("*/");
const QString LineComment = QStringLiteral("--");
const QString LineBreak = QStringLiteral("\r\n");

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

bool isBlankText(QStringView text)
{
    for (QChar c : text) {
        if (!isBlank(c))
            return false;
    }
    return true;
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Where a script line stands between SQL text and the quoted or commented text inside it. Terminators and
// comment marks count only in code: "'a;b /* c'" is one literal and "-- don't" opens none.
struct LexState
{
    enum class Mode { Code, Literal, Identifier, QuotedLiteral, BlockComment };
    Mode mode = Mode::Code;
    QChar quoteClose; // the delimiter that ends a q'{...}' literal, before its closing quote
    // In a CONNECT statement comment marks and quotes count only where a word begins: an unquoted password
    // may hold "--", "/*" or a quote, and is read whole.
    bool marksAtWordStartOnly = false;

    // Inside a literal or a quoted identifier every character, blank lines included, belongs to the text.
    bool insideText() const
    {
        return mode == Mode::Literal || mode == Mode::Identifier || mode == Mode::QuotedLiteral;
    }
};

// The terminators and comment openings a line holds in code, read on from `state` (left as the line ends).
struct LineScan
{
    qsizetype firstTerminator = -1;
    qsizetype lastTerminator = -1;
    bool commentAfterFirst = false;
};

QChar quoteCloseFor(QChar open)
{
    switch (open.unicode()) {
    case '(':
        return QLatin1Char(')');
    case '[':
        return QLatin1Char(']');
    case '{':
        return QLatin1Char('}');
    case '<':
        return QLatin1Char('>');
    default:
        return open;
    }
}

LineScan scanLine(QStringView line, const QString &terminator, LexState &state)
{
    using Mode = LexState::Mode;
    LineScan scan;
    const qsizetype size = line.size();
    const QChar terminatorStart = terminator.front();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = line[i];
        const QChar next = i + 1 < size ? line[i + 1] : QChar();
        switch (state.mode) {
        case Mode::Literal:
            // A doubled quote closes the literal and opens it again at once.
            if (c == QLatin1Char('\''))
                state.mode = Mode::Code;
            ++i;
            continue;
        case Mode::Identifier:
            if (c == QLatin1Char('"'))
                state.mode = Mode::Code;
            ++i;
            continue;
        case Mode::QuotedLiteral:
            if (c == state.quoteClose && next == QLatin1Char('\'')) {
                state.mode = Mode::Code;
                i += 2;
            } else {
                ++i;
            }
            continue;
        case Mode::BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state.mode = Mode::Code;
                i += 2;
            } else {
                ++i;
            }
            continue;
        case Mode::Code:
            break;
        }

        if (state.marksAtWordStartOnly && i > 0 && !isBlank(line[i - 1]) &&
            (c == QLatin1Char('\'') || c == QLatin1Char('"') ||
             (c == QLatin1Char('-') && next == QLatin1Char('-')) ||
             (c == QLatin1Char('/') && next == QLatin1Char('*')))) {
            // Inside a word of a CONNECT statement, none of these mean anything; the terminator still does.
            if (c == terminatorStart && line.mid(i).startsWith(terminator)) {
                if (scan.firstTerminator < 0)
                    scan.firstTerminator = i;
                scan.lastTerminator = i;
                i += terminator.size();
            } else {
                ++i;
            }
            continue;
        }
        if (c == terminatorStart && line.mid(i).startsWith(terminator)) {
            if (scan.firstTerminator < 0)
                scan.firstTerminator = i;
            scan.lastTerminator = i;
            i += terminator.size();
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            scan.commentAfterFirst = scan.commentAfterFirst || scan.firstTerminator >= 0;
            state.mode = Mode::BlockComment;
            i += 2;
            continue;
        }
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // The rest of the line is a comment.
            scan.commentAfterFirst = scan.commentAfterFirst || scan.firstTerminator >= 0;
            break;
        }
        if (c == QLatin1Char('\'')) {
            state.mode = Mode::Literal;
        } else if (c == QLatin1Char('"')) {
            state.mode = Mode::Identifier;
        } else if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'') &&
                   i + 2 < size && !isBlank(line[i + 2]) && (i == 0 || !isIdentifierChar(line[i - 1]))) {
            // q'{it's}': the engine's literal with a delimiter of its own choosing.
            state.mode = Mode::QuotedLiteral;
            state.quoteClose = quoteCloseFor(line[i + 2]);
            i += 3;
            continue;
        }
        ++i;
    }
    return scan;
}

// Whether `text` holds anything but blanks and comments.
bool holdsCode(QStringView text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text[i];
        const QChar next = i + 1 < size ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype close = text.indexOf(CommentClose, i + 2);
            if (close < 0)
                return false;
            i = close + CommentClose.size();
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i + 2);
            if (end < 0)
                return false;
            i = end + 1;
        } else if (isBlank(c)) {
            ++i;
        } else {
            return true;
        }
    }
    return false;
}

class Splitter
{
public:
    Splitter(const QStringList &lines, const QString &terminator, const PendingEventsHook &hook)
        : m_lines(lines), m_terminator(terminator), m_hook(hook)
    {}

    std::optional<QStringList> run()
    {
        while (m_carry || m_next < m_lines.size()) {
            QString line = m_carry ? *std::exchange(m_carry, std::nullopt) : takeLine();
            if (!processLine(std::move(line)))
                return std::nullopt;
        }
        return m_statements;
    }

private:
    const QString &takeLine()
    {
        if (m_hook)
            m_hook();
        return m_lines.at(m_next++);
    }

    // A line at statement level; returns false when a block comment is never closed.
    bool processLine(QString line)
    {
        for (;;) {
            const QString trimmed = trimBlanks(line);
            if (trimmed.isEmpty())
                return true;
            if (trimmed == CommentClose) {
                // The closing part of a comment that trailed the previous statement on its last line.
                if (!m_statements.isEmpty())
                    m_statements.last() += line;
                return true;
            }
            if (trimmed.startsWith(CommentOpen)) {
                std::optional<QString> rest = skipComment(trimmed);
                if (!rest)
                    return false;
                // Whatever follows the comment is script text like any other line: dropping it would lose a
                // statement, gluing it to the next one would merge two.
                line = *rest;
                continue;
            }
            // A comment line between statements; kept, it would start the next statement and hide a SET TERM
            // or a tool command after it from the recognition.
            if (trimmed.startsWith(LineComment))
                return true;
            if (const QString words = collapseBlanks(trimmed);
                words.toUpper().startsWith(QLatin1String("SET TERM"))) {
                changeTerminator(words);
                return true;
            }
            return readStatement(line);
        }
    }

    // Text after the comment that `trimmed` opens, reading further lines while it stays open.
    std::optional<QString> skipComment(const QString &trimmed)
    {
        const qsizetype close = trimmed.indexOf(CommentClose, CommentOpen.size());
        if (close >= 0)
            return trimmed.mid(close + CommentClose.size());
        while (m_next < m_lines.size()) {
            const QString &line = takeLine();
            const qsizetype lineClose = line.indexOf(CommentClose);
            if (lineClose >= 0)
                return line.mid(lineClose + CommentClose.size());
        }
        return std::nullopt;
    }

    void changeTerminator(const QString &trimmed)
    {
        // "SET TERM ^ ; -- procedures follow": the comment names no terminator.
        QString rest = trimBlanks(withoutComments(trimmed.mid(8)));
        const qsizetype old = rest.indexOf(m_terminator);
        if (old >= 0)
            rest.remove(old, m_terminator.size());
        rest = trimBlanks(rest);
        // "SET TERM ;" while ";" is already the terminator leaves nothing: the terminator stays as it is.
        if (!rest.isEmpty())
            m_terminator = rest;
    }

    // A statement ends on the line where its first terminator outside quotes and comments ends the line or is
    // followed by a comment; a terminator with more text after it (and a blank after a continuation line's
    // terminator) does not end it.
    bool readStatement(const QString &line)
    {
        const qsizetype n = m_terminator.size();
        LexState state;
        state.marksAtWordStartOnly = isConnectStatement(line);
        LineScan scan = scanLine(line, m_terminator, state);
        if (scan.firstTerminator >= 0 &&
            (scan.commentAfterFirst || isBlankText(QStringView(line).mid(scan.firstTerminator + n)))) {
            QString statement = line;
            statement.remove(scan.firstTerminator, n);
            const bool added = addStatement(statement);
            return closeTrailingComment(state, added);
        }

        QString pending = QLatin1Char(' ') + line;
        qsizetype lastStart = 1;
        while (m_next < m_lines.size()) {
            const bool insideText = state.insideText();
            const QString &more = takeLine();
            if (!insideText && isBlankText(more))
                continue;
            pending += LineBreak;
            lastStart = pending.size();
            pending += more;
            scan = scanLine(more, m_terminator, state);
            const qsizetype q = scan.firstTerminator;
            if (q >= 0 && (q == more.size() - n || scan.commentAfterFirst)) {
                pending.remove(lastStart + q, n);
                const bool added = addStatement(pending);
                return closeTrailingComment(state, added);
            }
        }

        // The script ended before the terminator: the statement still counts, and loses a terminator only
        // when one ends it.
        if (scan.lastTerminator >= 0 &&
            isBlankText(QStringView(pending).mid(lastStart + scan.lastTerminator + n)))
            pending.remove(lastStart + scan.lastTerminator, n);
        addStatement(pending);
        return true;
    }

    // A block comment that trails a statement and stays open belongs to that statement (when one was added)
    // up to its "*/"; what follows the "*/" is script text again. Returns false when it is never closed.
    bool closeTrailingComment(const LexState &state, bool statementAdded)
    {
        if (state.mode != LexState::Mode::BlockComment)
            return true;
        while (m_next < m_lines.size()) {
            const QString &line = takeLine();
            const qsizetype close = line.indexOf(CommentClose);
            if (close < 0) {
                if (statementAdded)
                    m_statements.last() += line;
                continue;
            }
            const qsizetype end = close + CommentClose.size();
            const bool restBlank = isBlankText(QStringView(line).mid(end));
            if (statementAdded)
                m_statements.last() += restBlank ? line : line.left(end);
            if (!restBlank)
                m_carry = line.mid(end);
            return true;
        }
        return false;
    }

    // A text of comments only is no statement: the engine would refuse it.
    bool addStatement(const QString &text)
    {
        const QString statement = trimBlanks(text);
        if (statement.isEmpty())
            return false;
        if ((statement.startsWith(CommentOpen) || statement.startsWith(LineComment)) && !holdsCode(statement))
            return false;
        m_statements.append(statement);
        return true;
    }

    const QStringList &m_lines;
    QString m_terminator;
    const PendingEventsHook &m_hook;
    qsizetype m_next = 0;
    QStringList m_statements;
    // The text after a trailing comment's "*/": script text taken before the next line.
    std::optional<QString> m_carry;
};

} // namespace

PendingEventsHook qtEventLoopHook()
{
    return [] { QCoreApplication::processEvents(); };
}

QString collapseBlanks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !result.isEmpty())
            result += QLatin1Char(' ');
        blank = false;
        result += c;
    }
    if (blank)
        result += QLatin1Char(' ');
    return result;
}

bool isConnectStatement(const QString &text)
{
    return trimBlanks(text).toUpper().startsWith(QLatin1String("CONNECT"));
}

QString withoutComments(const QString &text, bool marksAtWordStartOnly)
{
    QString result;
    result.reserve(text.size());
    QChar quote;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < size ? text.at(i + 1) : QChar();
        const bool insideWord = marksAtWordStartOnly && i > 0 && !isBlank(text.at(i - 1));
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (insideWord) {
            // Taken as it stands.
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype close = text.indexOf(CommentClose, i + 2);
            if (close < 0)
                break;
            result += QLatin1Char(' ');
            i = close + CommentClose.size() - 1;
            continue;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i + 2);
            if (end < 0)
                break;
            result += QLatin1Char(' ');
            i = end;
            continue;
        }
        result += c;
    }
    return result;
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QStringList> SplitStatements(const QStringList &lines, const QString &terminator,
                                           const PendingEventsHook &processPendingEvents)
{
    if (terminator.isEmpty())
        throw std::invalid_argument("SplitStatements: the terminator must not be empty");
    return Splitter(lines, terminator, processPendingEvents).run();
}

QStringList splitScript(const QStringList &lines, const PendingEventsHook &processPendingEvents)
{
    std::optional<QStringList> statements = SplitStatements(lines, QStringLiteral(";"), processPendingEvents);
    if (!statements)
        throw EISQLException(EISQLException::unableToParseScriptText(), EISQLException::Parse);
    return *statements;
}

} // namespace ZelScript
