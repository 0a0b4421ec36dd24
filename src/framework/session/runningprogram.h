#pragma once

#include <QString>
#include <QStringList>

struct SiblingProgram;

/// Brings the window of a running copy of a sibling program to the front (restored when minimised): a
/// top-level window titled with the program's display name, or one of the program's own windows (its
/// executable's name as window class). Answers false when none is found or windows cannot be looked up on
/// this display.
bool RaiseRunningProgram(const SiblingProgram &program);

/// Starts a program on its own, shown normally. The termination signals this program holds back are let
/// through to it, so that it ends when the system or the terminal asks it to. Answers whether it started.
bool StartProgram(const QString &path, const QStringList &arguments);
