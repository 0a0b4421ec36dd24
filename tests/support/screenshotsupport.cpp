/*
 * Lets windows draw through settle, then saves a rectangle of the primary screen to a file;
 * shootFrame passes shootArea the window's frame rectangle.
 */
#include "screenshotsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace screenshots {

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void shootArea(const QRect &area, const QString &file)
{
    // Window id 0 grabs from the desktop, so decorations drawn by the window manager are captured
    // too.
    QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(file);
    std::printf("saved %s\n", qPrintable(file));
}

void shootFrame(QWidget *window, const QString &file)
{
    shootArea(window->frameGeometry(), file);
}

} // namespace screenshots
