/*
 * Declares the dialog frame and read-only accessors to its panels and buttons; the constructor
 * creates each widget with a Qt parent, which owns it.
 */
#pragma once

#include "clshintform.h"

class TZelButton;
class TZelPanel;

/// A dialog frame: the content goes in pnArea, above the "&OK"/"&Cancelar" panel.
class TClsCustomDialog : public TClsHintForm
{
    Q_OBJECT
public:
    explicit TClsCustomDialog(QWidget *parent = nullptr);

    QWidget *pnArea() const { return m_pnArea; }
    QWidget *pnlBottom() const { return m_pnlBottom; }
    QWidget *pnlButtons() const { return m_pnlButtons; }
    TZelButton *btnOK() const { return m_btnOK; }
    TZelButton *btnCancel() const { return m_btnCancel; }

protected:
    QAbstractButton *CancelButton() const override;

private:
    QWidget *m_pnArea;
    QWidget *m_pnlBottom;
    QWidget *m_pnlButtons;
    TZelButton *m_btnOK;
    TZelButton *m_btnCancel;
};
