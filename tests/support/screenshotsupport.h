#pragma once

class QRect;
class QString;
class QWidget;

/// What the programs that take the windows' pictures on a real display share.
namespace screenshots {

/// Lets the window manager and the windows do their work for about ms milliseconds.
void settle(int ms);

/// Saves the part of the screen inside area as file and says so on the standard output.
void shootArea(const QRect &area, const QString &file);

/// Saves window with its frame (title bar and borders) as file.
void shootFrame(QWidget *window, const QString &file);

} // namespace screenshots
