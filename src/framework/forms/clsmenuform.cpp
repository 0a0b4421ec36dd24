/*
 * Builds the program's main window as a strip across the top of the screen and runs what its menus
 * open. openForm tracks a single window opened from the menu. CloseTrackedForm runs before another
 * window opens, before a module switch and before the main window closes, so a window that refuses
 * to close keeps the program running. Each show made by the program places the strip, fills the
 * status panels from the session and rebuilds "Módulos" from the user's module list. moveEvent
 * places the strip again once the window manager's frame is known.
 */
#include "clsmenuform.h"

#include "clsaboutform.h"

#include "framework/controls/zelstatusbar.h"
#include "framework/data/dataatual.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zelsqlglobals.h"
#include "framework/session/logincredentials.h"
#include "framework/session/programdirectory.h"
#include "framework/session/runningprogram.h"
#include "framework/session/siblingprograms.h"
#include "platform/db/database.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMoveEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace {

/// The strip's height on the screen, frame included.
constexpr int StripHeight = 100;

} // namespace

void zelCenterOnScreen(QWidget *window)
{
    // A window that the program or the user has already moved keeps its place.
    if (window->testAttribute(Qt::WA_Moved))
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The size is grown to the minimum size hint because a window not yet shown may lack its final
    // size. Example: an available area of 0,0 1920x1040 has centre 959,519, so an 800x600 window
    // goes to 559,219.
    const QSize size = window->size().expandedTo(window->minimumSizeHint());
    window->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

TClsMenuForm::TClsMenuForm(QWidget *parent)
    : TClsForm(parent), m_mnuMain(new QMenuBar(this)), m_mniCad(new QMenu(QStringLiteral("Cadastros"), this)),
      m_menuModules(new QMenu(QStringLiteral("Módulos"), this)),
      m_ajuda1(new QMenu(QStringLiteral("Ajuda"), this)), m_zelStatusBar1(new TZelStatusBar(this))
{
    // The first main menu built is the application's main window; the windows built after it belong to it.
    if (!ZelMainForm())
        setZelMainForm(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The main window keeps its caption when the work date changes.
    setProperty(WindowTagProperty, 1);
    setObjectName(QStringLiteral("ClsMenuForm"));

    // Index 0 is the icon of "Ativar Empresa".
    imgMenuList << style()->standardIcon(QStyle::SP_DirHomeIcon);

    m_mnuMain->setObjectName(QStringLiteral("mnuMain"));
    m_mniCad->setObjectName(QStringLiteral("mniCad"));
    m_mniCad->menuAction()->setObjectName(QStringLiteral("mniCad"));
    m_mniAtivarEmpresa = m_mniCad->addAction(imgMenuList.value(0), QStringLiteral("Ativar Empresa"));
    m_mniAtivarEmpresa->setObjectName(QStringLiteral("mniAtivarEmpresa"));
    m_menuModules->setObjectName(QStringLiteral("menuModules"));
    m_menuModules->menuAction()->setObjectName(QStringLiteral("menuModules"));
    m_ajuda1->setObjectName(QStringLiteral("Ajuda1"));
    m_ajuda1->menuAction()->setObjectName(QStringLiteral("Ajuda1"));
    m_about1 = m_ajuda1->addAction(QStringLiteral("Sobre..."));
    m_about1->setObjectName(QStringLiteral("About1"));
    m_mnuMain->addMenu(m_mniCad);
    m_mnuMain->addMenu(m_menuModules);
    m_mnuMain->addMenu(m_ajuda1);
    // "Módulos" stays hidden until FillModules finds a program to list.
    m_menuModules->menuAction()->setVisible(false);
    connect(m_about1, &QAction::triggered, this, &TClsMenuForm::About);

    m_zelStatusBar1->setObjectName(QStringLiteral("ZelStatusBar1"));
    // The panels hold the session's texts: no control's hint replaces them.
    m_zelStatusBar1->setHintPanelIndex(-1);
    m_zelStatusBar1->setSizeGripEnabled(false);
    // Three panels for user, module and database, matching UpdateStatus's indices 0 to 2.
    for (int width : {200, 200, 50})
        m_zelStatusBar1->addPanel(width);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_mnuMain);
    layout->addStretch(1);
    layout->addWidget(m_zelStatusBar1);

    // This is the default about window; another factory can be assigned in its place.
    AboutFormClass = [](QWidget *owner) -> QWidget * { return new TClsAboutForm(owner); };
    // The work date starts as today's date when a session exists.
    if (TZelSQLGlobals *globals = MainConnection::globals())
        globals->DataAtual().setData(QDate::currentDate());
}

TClsMenuForm::~TClsMenuForm()
{
    if (ZelMainForm() == this)
        setZelMainForm(nullptr);
}

void TClsMenuForm::openForm(const void *variable, const std::function<QWidget *()> &get,
                            const std::function<void(QWidget *)> &set, const FormFactory &create, int options)
{
    // For another menu entry the tracked window must close first. If it refuses, it stays tracked,
    // and the next branch brings it forward instead of opening the new one.
    if (m_tracked && m_trackedVariable != variable)
        CloseTrackedForm();
    if (m_tracked) {
        if (m_tracked->isHidden())
            m_tracked->show();
        bringToFront(m_tracked);
        return;
    }
    // The variable may still hold a window of this kind. A new one is built only when it is empty,
    // owned by this main window unless ooOwnedByApplication asks for no owner.
    QWidget *window = get();
    const bool ownedByApplication = options & ooOwnedByApplication;
    if (!window) {
        window = create(ownedByApplication ? nullptr : this);
        set(window);
    }
    // Tracking keeps the setter of the variable, so that CloseTrackedForm can empty it when it
    // frees the window.
    m_tracked = window;
    m_trackedVariable = variable;
    m_setTracked = set;
    m_trackedOwnedByApplication = ownedByApplication;
    if (auto *form = qobject_cast<TClsForm *>(window))
        form->setComeFromWeb(false);
    // Windows are freed when they close; the form variable and the tracking empty themselves then.
    if (!ownedByApplication) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A dialog is also freed when it finishes, not only when it closes.
        if (auto *dialog = qobject_cast<QDialog *>(window))
            connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater, Qt::UniqueConnection);
    }
    zelCenterOnScreen(window);
    if (options & ooModal) {
        if (window->isHidden())
            window->close();
        // Only dialogs run modally; exec blocks until the dialog finishes.
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->exec();
        return;
    }
    // A window that is already visible is brought forward. Forms show through ShowForm, and other
    // widgets show plainly.
    if (window->isVisible()) {
        bringToFront(window);
    } else if (auto *form = qobject_cast<TClsForm *>(window)) {
        form->ShowForm();
    } else {
        window->show();
    }
}

void TClsMenuForm::bringToFront(QWidget *window)
{
    // A minimised window chosen again from the menu comes back: raising it alone leaves it out of sight.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

bool TClsMenuForm::CloseTrackedForm()
{
    if (!m_tracked)
        return true;
    QWidget *window = m_tracked;
    // Here a window owned by the application is only closed, never freed, and its variable keeps
    // it. The answer is whether it is hidden now.
    if (m_trackedOwnedByApplication) {
        if (window->isVisible())
            window->close();
        return !window->isVisible();
    }
    if (window->isVisible())
        window->close();
    // Closing may be refused, or it may free the window at once, and then the QPointer reads null.
    // That is why m_tracked is checked again instead of the local pointer.
    if (m_tracked && m_tracked->isVisible())
        return false;
    // Closed (already freed when it frees itself on closing) or hidden: freed now.
    delete m_tracked.data();
    // Empties the form variable so that the next Open builds a new window.
    if (m_setTracked)
        m_setTracked(nullptr);
    m_tracked = nullptr;
    m_trackedVariable = nullptr;
    m_setTracked = {};
    return true;
}

void TClsMenuForm::About()
{
    if (!AboutFormClass)
        return;
    // The unique_ptr frees the about window after its modal run.
    std::unique_ptr<QWidget> about(AboutFormClass(this));
    zelCenterOnScreen(about.get());
    if (auto *form = qobject_cast<TClsForm *>(about.get()))
        form->ShowModal();
    else if (auto *dialog = qobject_cast<QDialog *>(about.get()))
        dialog->exec();
}

void TClsMenuForm::UpdateStatus()
{
    const TZelSQLGlobals *session = MainConnection::globals();
    const db::Database *database = MainConnection::database();
    // Without a session, the panels keep whatever they showed before.
    if (!session)
        return;
    // Example: user X with first name A and last name B gives "Usuário: X (A B)".
    m_zelStatusBar1->setPanelText(0, QStringLiteral("Usuário: ") + session->Usuario() + QStringLiteral(" (") +
                                         session->FirstName() + QLatin1Char(' ') + session->LastName() +
                                         QLatin1Char(')'));
    m_zelStatusBar1->setPanelText(1, QStringLiteral("Módulo: ") + session->Modulo());
    m_zelStatusBar1->setPanelText(2, QStringLiteral("Base de Dados: ") +
                                         (database ? database->databaseName() : QString()));
}

void TClsMenuForm::FillModules()
{
    m_menuModules->clear();
    const TZelSQLGlobals *session = MainConnection::globals();
    // The program's own file name, so that its own module is never listed as a target to switch
    // to.
    const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (session) {
        for (const QString &entry : session->ModuleList()) {
            bool ok = false;
            // Entries are 1-based indices into SiblingPrograms. A non-number becomes 0 and is
            // skipped like any entry out of range. Example: "3" with five siblings lists the third
            // program.
            int module = entry.toInt(&ok);
            if (!ok)
                module = 0;
            if (module < 1 || module > int(SiblingPrograms().size()))
                continue;
            const SiblingProgram &program = SiblingPrograms()[module - 1];
            // A program is listed only when it names an executable, is not this program and exists
            // as a file in the program directory.
            if (program.executable.isEmpty() || program.executable == ownName ||
                !QFileInfo(ProgramDirectory::filePath(program.executable)).isFile())
                continue;
            QAction *item = m_menuModules->addAction(program.displayName);
            item->setObjectName(QStringLiteral("mniModulo%1").arg(module));
            item->setData(module);
            // The module number is captured by value, so each item switches to its own program.
            connect(item, &QAction::triggered, this, [this, module] { SwitchModule(module); });
        }
    }
    // "Módulos" shows only when at least one program was listed.
    m_menuModules->menuAction()->setVisible(!m_menuModules->isEmpty());
}

void TClsMenuForm::SwitchModule(int module)
{
    // The index and the executable are checked here before anything closes.
    if (module < 1 || module > int(SiblingPrograms().size()))
        return;
    const SiblingProgram &program = SiblingPrograms()[module - 1];
    const QString path = ProgramDirectory::filePath(program.executable);
    if (program.executable.isEmpty() || !QFileInfo(path).isFile())
        return;
    // A window that keeps unsaved work keeps this program, and the other one is not started beside it.
    if (!CloseTrackedForm())
        return;
    // A running copy is brought forward instead of starting a second one. Otherwise the program
    // starts with the scrambled user name as its only argument.
    if (!RaiseRunningProgram(program)) {
        const TZelSQLGlobals *session = MainConnection::globals();
        if (!StartProgram(path, {ScrambleUserName(session ? session->Usuario() : QString())})) {
            // Ending this program as well would leave the user with neither.
            QMessageBox::warning(
                this, QStringLiteral("Aviso"),
                QStringLiteral("Não foi possível iniciar o programa %1.").arg(program.displayName));
            return;
        }
    }
    // This is reached only once the other program is running; the main window closes then.
    close();
}

void TClsMenuForm::showEvent(QShowEvent *event)
{
    // Spontaneous shows, such as a restore from minimised, leave the placement, status and menu as
    // they are.
    if (!event->spontaneous()) {
        placeStrip();
        UpdateStatus();
        FillModules();
    }
    TClsForm::showEvent(event);
}

void TClsMenuForm::placeStrip()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole screen geometry is used, not the available area, so the strip starts at the
    // screen's top-left corner.
    const QRect whole = screen->geometry();
    // The frame is known once the window manager has framed the window: until then the client area takes
    // the whole strip, and the strip is placed again when the frame arrives (moveEvent).
    m_placedFrame = frameMargins();
    // The minimum size is cleared so that the resize below is not held back by it.
    setMinimumSize(0, 0);
    move(whole.topLeft());
    // The client size is the strip less the frame, so the framed window is as wide as the screen
    // and StripHeight high. Example: a frame of 8,31,8,8 on a 1920-wide screen gives a client area
    // of 1904x61.
    resize(whole.width() - m_placedFrame.left() - m_placedFrame.right(),
           StripHeight - m_placedFrame.top() - m_placedFrame.bottom());
}

QMargins TClsMenuForm::frameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void TClsMenuForm::moveEvent(QMoveEvent *event)
{
    TClsForm::moveEvent(event);
    // The strip is placed again only when the frame changed since the last placement. placeStrip's
    // own move then finds equal margins, so it does not repeat.
    if (isVisible() && frameMargins() != m_placedFrame)
        placeStrip();
}

void TClsMenuForm::closeEvent(QCloseEvent *event)
{
    // A window that keeps unsaved work open keeps the program open as well.
    if (!CloseTrackedForm()) {
        // The ignored event keeps the main window, and so the program, open.
        event->ignore();
        return;
    }
    TClsForm::closeEvent(event);
}
