#pragma once

#include "clsform.h"

#include <QIcon>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class TZelStatusBar;

/// The program's main window: a strip across the top of the screen with the menu bar and a status bar of the
/// logged-in user, the module and the database. It keeps track of the one application window opened from
/// the menu, lists the sibling programs the user may switch to under "Módulos", and shows the about window.
class TClsMenuForm : public TClsForm
{
    Q_OBJECT
public:
    /// Options of Open.
    enum OpenOption {
        /// Owned by the application instead of the main window: closed but kept when another window opens.
        ooOwnedByApplication = 4,
        /// Shown modally.
        ooModal = 8,
    };

    /// Builds a window owned by `owner` (none for the application).
    using FormFactory = std::function<QWidget *(QWidget *owner)>;

    explicit TClsMenuForm(QWidget *parent = nullptr);
    ~TClsMenuForm() override;

    QMenuBar *mnuMain() const { return m_mnuMain; }
    QMenu *mniCad() const { return m_mniCad; }
    QAction *mniAtivarEmpresa() const { return m_mniAtivarEmpresa; }
    QMenu *menuModules() const { return m_menuModules; }
    QMenu *Ajuda1() const { return m_ajuda1; }
    QAction *About1() const { return m_about1; }
    TZelStatusBar *ZelStatusBar1() const { return m_zelStatusBar1; }
    /// The pictures of the menu items.
    QList<QIcon> imgMenuList;

    /// The about window "Sobre..." shows (TClsAboutForm unless replaced).
    FormFactory AboutFormClass;

    /// Opens the window of a menu entry: the window tracked so far is closed and freed first (when it
    /// refuses to close it stays, and nothing else opens); `variable` keeps the one window of its kind.
    template <class C> void Open(QPointer<C> &variable, int options = 0)
    {
        openForm(
            &variable, [&variable] { return static_cast<QWidget *>(variable.data()); },
            [&variable](QWidget *w) { variable = qobject_cast<C *>(w); },
            [](QWidget *owner) -> QWidget * { return new C(owner); }, options);
    }
    /// The window last opened from the menu, while it lives.
    QWidget *TrackedForm() const { return m_tracked; }
    /// Closes the tracked window; answers false when it refused to close (it stays tracked).
    bool CloseTrackedForm();

    /// "Sobre...": the about window, modal, freed afterwards.
    void About();
    /// The status bar's texts from the session.
    void UpdateStatus();
    /// Lists the sibling programs of the user's modules that are installed beside this one.
    void FillModules();
    /// Switches to module `module`: its running window comes to the front, or the program starts with the
    /// user logged in; either way this program ends. Nothing happens when the program is not installed.
    void SwitchModule(int module);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void openForm(const void *variable, const std::function<QWidget *()> &get,
                  const std::function<void(QWidget *)> &set, const FormFactory &create, int options);
    static void bringToFront(QWidget *window);
    void placeStrip();
    QMargins frameMargins() const;

    QMenuBar *m_mnuMain;
    QMenu *m_mniCad;
    QAction *m_mniAtivarEmpresa;
    QMenu *m_menuModules;
    QMenu *m_ajuda1;
    QAction *m_about1;
    TZelStatusBar *m_zelStatusBar1;

    QPointer<QWidget> m_tracked;
    /// The form variable of the tracked window, and how to empty it.
    const void *m_trackedVariable = nullptr;
    std::function<void(QWidget *)> m_setTracked;
    bool m_trackedOwnedByApplication = false;
    /// The window frame the strip was last placed with.
    QMargins m_placedFrame;
};

/// Centres a window that was never placed on the screen it will show on.
void zelCenterOnScreen(QWidget *window);
