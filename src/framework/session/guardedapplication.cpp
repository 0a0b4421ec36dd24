/*
 * Runs every event dispatch inside a try block, so an exception thrown by an event handler reaches
 * handleException instead of ending the run. handleException drops silent aborts, then calls the
 * one handler kept in a function-local static and replaced by setHandler. With no handler set, it
 * shows messageOf's text in a critical box. notify also widens each message box just before its
 * Show event is dispatched.
 */
#include "guardedapplication.h"

#include "framework/forms/clsform.h"
#include "platform/db/dberror.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

GuardedApplication::Handler &installed()
{
    static GuardedApplication::Handler handler;
    return handler;
}

// Dynamic property marking a box already widened: a box shown again keeps its one spacer instead
// of gaining a row per show.
const char *const kCaptionFitted = "quintarisCaptionFitted";

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(receiver))
            fitCaption(*box);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(receiver, std::current_exception());
    }
    // Reached only when an exception was caught; the event then counts as not handled.
    return false;
}

GuardedApplication::Handler GuardedApplication::setHandler(Handler handler)
{
    Handler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

QString GuardedApplication::messageOf(std::exception_ptr error)
{
    // The exception is rethrown only to read its type; db::DatabaseError is tried before
    // std::exception, so it gives its own message().
    try {
        std::rethrow_exception(error);
    } catch (const db::DatabaseError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

void GuardedApplication::handleException(QObject *sender, std::exception_ptr error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const db::SilentAbort &) {
        return;
    } catch (...) {
    }
    if (installed()) {
        // A handler that fails itself must not take the run down with it.
        try {
            installed()(sender, error);
        } catch (...) {
        }
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          messageOf(error));
}

void GuardedApplication::fitCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid || box.property(kCaptionFitted).toBool())
        return;
    // The box sizes itself from its layout when shown: an empty row as wide as the caption needs.
    grid->addItem(new QSpacerItem(TClsForm::CaptionWidthFor(box.windowTitle()), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, qMax(1, grid->columnCount()));
    box.setProperty(kCaptionFitted, true);
}
