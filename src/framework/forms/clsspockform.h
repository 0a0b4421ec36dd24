#pragma once

#include "clshintform.h"

class QAction;
class QFrame;
class QMenu;
class TZelButton;

/// The base of the data-entry windows: a tool bar with "&Opções" (the options menu) and "Sai&r", and the
/// window's keyboard shortcuts, carried by invisible menu items.
class TClsSpockForm : public TClsHintForm
{
    Q_OBJECT
public:
    explicit TClsSpockForm(QWidget *parent = nullptr);

    bool DisableSpock() const { return m_disableSpock; }
    virtual void setDisableSpock(bool value);

    void SetCaptions(const QString &sing, const QString &plur, TGender gender) override;

    QWidget *Tool() const { return m_tool; }
    QWidget *pnlButtons() const { return m_pnlButtons; }
    TZelButton *bbtOptions() const { return m_bbtOptions; }
    TZelButton *bbtClose() const { return m_bbtClose; }
    QFrame *bvlSepTool() const { return m_bvlSepTool; }
    QMenu *mnuOptions() const { return m_mnuOptions; }
    QAction *mnuAtivaEmpresa() const { return m_mnuAtivaEmpresa; }
    /// The hidden menu whose items carry the window's shortcuts.
    QMenu *POPUP_SHORTCUT() const { return m_popupShortcut; }
    QAction *bbtClose1() const { return m_bbtClose1; }

    /// Adds an invisible item with this shortcut to POPUP_SHORTCUT; it clicks the button when the button
    /// is enabled and can take the focus.
    QAction *AddShortcut(const QString &name, const QKeySequence &keys, QAbstractButton *button);
    /// What every shortcut item does for its button.
    static void ClickIfFocusable(QAbstractButton *button);

protected:
    QAbstractButton *CancelButton() const override;
    void showEvent(QShowEvent *event) override;

private:
    void optionsClicked();

    bool m_disableSpock = true;
    QWidget *m_tool;
    QWidget *m_pnlButtons;
    TZelButton *m_bbtOptions;
    TZelButton *m_bbtClose;
    QFrame *m_bvlSepTool;
    QMenu *m_mnuOptions;
    QAction *m_mnuAtivaEmpresa;
    QMenu *m_popupShortcut;
    QAction *m_ativarEmpresa1;
    QAction *m_bbtClose1;
    QAction *m_n1;
};
