#pragma once

#include "clsspockdbform.h"

/// A data-entry window with the bottom command panel: "&Gravar" saves, "C&ancelar" asks and throws the
/// edit away. Both act only while the user is editing.
class TClsCustomDBForm : public TClsSpockDBForm
{
    Q_OBJECT
public:
    explicit TClsCustomDBForm(QWidget *parent = nullptr);

    QWidget *Command() const { return m_command; }
    QWidget *pnlOkCancel() const { return m_pnlOkCancel; }
    TZelButton *bbtOk() const { return m_bbtOk; }
    TZelButton *bbtCancel() const { return m_bbtCancel; }
    QAction *bbtOk1() const { return m_bbtOk1; }
    QAction *bbtCancel1() const { return m_bbtCancel1; }

    void SetCaptions(const QString &sing, const QString &plur, TGender gender) override;
    void ExitControl(QWidget *control, QWidget *nextControl, bool keyField) override;

protected:
    void EnterEditState() override;
    void LeaveEditState() override;
    /// While editing Esc cancels the edit; otherwise it is the window's.
    QAbstractButton *CancelButton() const override;

    virtual void bbtOkClick();
    virtual void bbtCancelClick();

private:
    QWidget *m_command;
    QWidget *m_pnlOkCancel;
    TZelButton *m_bbtOk;
    TZelButton *m_bbtCancel;
    QAction *m_bbtOk1;
    QAction *m_bbtCancel1;
};
