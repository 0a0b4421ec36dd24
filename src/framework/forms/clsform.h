#pragma once

#include "framework/controls/zelformhandler.h"

#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QHelpEvent;
namespace db {
class DataSet;
}
class TZelFormStorage;
class TZelPageArea;
class TZelXPMenu;

/// Grammatical gender of a record kind; picks the article in hints and messages.
enum TGender { gnMale, gnFemale };

namespace ZelFormEvents {
/// Message 1124 (WM_USER + 100): a company was activated.
inline const QEvent::Type CompanyActivated = QEvent::Type(QEvent::User + 100);
} // namespace ZelFormEvents

/// The base of every window of the system: one keyboard behaviour for all of them (Enter to the next field,
/// Up and Down between rows of fields, Ctrl with the keypad plus and minus turning pages), a caption made of
/// a prefix, the plural name of the record kind and the work date, and a remembered placement.
///
/// The window sees every key before its controls: an application event filter catches the keys sent to
/// any control of this window.
class TClsForm : public QDialog, public ZelFormHandler
{
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(TClsForm *sender)>;

    explicit TClsForm(QWidget *parent = nullptr);
    ~TClsForm() override;

    /// The application's main window when the form was built.
    QWidget *MainForm() const { return m_mainForm; }

    QString CaptionPrefix() const { return m_captionPrefix; }
    void setCaptionPrefix(const QString &prefix) { m_captionPrefix = prefix; }
    QString CaptionSing() const { return m_captionSing; }
    QString CaptionPlur() const { return m_captionPlur; }
    TGender GenderCad() const { return m_genderCad; }
    void setGenderCad(TGender gender) { m_genderCad = gender; }

    TZelPageArea *ActivePageArea() const;
    void setActivePageArea(TZelPageArea *area);

    /// Esc presses "Sai&r" on a tool-bar window while on.
    bool ComeFromWeb() const { return m_comeFromWeb; }
    void setComeFromWeb(bool on) { m_comeFromWeb = on; }
    /// Up and Down move between rows of fields while on.
    bool ArrowNavigation() const { return m_arrowNavigation; }
    void setArrowNavigation(bool on) { m_arrowNavigation = on; }

    TZelXPMenu *ZelXPMenu() const { return m_xpMenu; }
    TZelFormStorage *FormStorage() const { return m_formStorage; }

    NotifyEvent OnAtivaEmpresa;
    NotifyEvent OnAlterCaption;

    /// Ctrl+Shift+M on any window: opens the SQL monitor (by default; a program may put another operation).
    static std::function<void(TClsForm *form)> SqlMonitorHook;

    virtual void CompanyActivated();
    virtual void ArrowKeyOnButton(int key);
    /// Non-modal show.
    virtual void ShowForm();
    virtual void SetCaptions(const QString &sing, const QString &plur, TGender gender);
    virtual int ShowModal();

    /// The data set whose record the window edits (data-entry windows), or none.
    virtual db::DataSet *ActiveDataSet() const { return nullptr; }

    /// The window's focusable controls in tab order.
    QList<QWidget *> TabOrderList() const;

    bool dialogKey(int key) override;

    /// Title-bar buttons: the system menu with its close button (every window's default), or none at all.
    /// Never minimise or maximise buttons: the framework's windows have a fixed size.
    void setBorderIcons(bool systemMenu);

    /// The width the caption needs in a title bar, its buttons included.
    int CaptionWidth() const;
    /// The same for any window's caption.
    static int CaptionWidthFor(const QString &caption);

protected:
    /// Fixes the window at its designed size, grown where this platform's fonts need more room for the
    /// contents or for the whole caption.
    void FitSize(const QSize &designed);

    /// The button Esc presses, when one does.
    virtual QAbstractButton *CancelButton() const { return nullptr; }
    /// Key preview: answers whether the key was consumed.
    virtual bool FormKeyDown(QWidget *target, QKeyEvent *event);

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool shortHintTip(QWidget *widget, QHelpEvent *event);
    bool enterKey(QWidget *focused, QKeyEvent *event);
    bool arrowKey(QWidget *focused, int key);
    void dateChanged();

    QPointer<QWidget> m_mainForm;
    QString m_captionPrefix = QStringLiteral("Cadastro de ");
    QString m_captionSing;
    QString m_captionPlur;
    TGender m_genderCad = gnMale;
    QPointer<TZelPageArea> m_activePageArea;
    bool m_comeFromWeb = true;
    bool m_arrowNavigation = true;
    TZelXPMenu *m_xpMenu;
    TZelFormStorage *m_formStorage;
    /// The key press last looked at on its way to the focused control.
    const QEvent *m_previewed = nullptr;
};

/// The application's main window: the main menu registers itself when it is built, and every framework window
/// built afterwards takes it as its MainForm. None before that (tests, tools, the start-up dialogs).
QWidget *ZelMainForm();
void setZelMainForm(QWidget *form);

/// The current date suffix of captions (" - (15/02/2008)"), empty without a work date or a session.
QString zelDateCaption();
