#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ZelScript {

/// Called once for every script line the splitter takes (and by the executor before every statement) so that
/// a long script does not freeze the windows; the program points it at the Qt event loop.
using PendingEventsHook = std::function<void()>;

/// A hook that lets the running Qt event loop handle whatever is pending.
PendingEventsHook qtEventLoopHook();

/// Removes every leading and trailing character with code 32 or below (the scripts' notion of blank).
QString trimBlanks(const QString &text);

/// The text with every run of blanks (codes 32 and below) written as one space: how the words of a tool
/// command are matched ("set   term", "SET\tSQL DIALECT").
QString collapseBlanks(const QString &text);

/// The text with its comments ("/* ... */", and "--" to the end of the line) left out, quoted text kept as it
/// stands: what a tool command (SET TERM, SET SQL DIALECT, CONNECT ...) reads its arguments from. With
/// marksAtWordStartOnly, comment marks and quotes count only where a word begins (a CONNECT statement's
/// unquoted password may hold "--").
QString withoutComments(const QString &text, bool marksAtWordStartOnly = false);

/// Whether the statement is the tool's CONNECT command.
bool isConnectStatement(const QString &text);

/// Splits script lines into statements (each trimmed, without its terminator), starting with `terminator`
/// and following the script's SET TERM lines. Terminators and comment marks inside string literals ('it''s',
/// q'{...}'), quoted identifiers and comments are text; a "--" comment line between statements is dropped.
/// Returns nothing when a block comment opened at the start of a line, or trailing a statement, is never
/// closed. Throws std::invalid_argument when `terminator` is empty.
std::optional<QStringList> SplitStatements(const QStringList &lines, const QString &terminator,
                                           const PendingEventsHook &processPendingEvents = {});

/// Splits a whole script with the initial terminator ";" as a run does; throws EISQLException
/// "Unable to parse script" (category Parse) when the script cannot be split.
QStringList splitScript(const QStringList &lines, const PendingEventsHook &processPendingEvents = {});

} // namespace ZelScript
