#pragma once

#include "framework/forms/clscustomdialog.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

/// Tells that the database must be upgraded and offers a backup first. It opens with the focus on the
/// backup box, so that Space answers it; only "&Continuar" closes it.
class TClsBackupAuth : public TClsCustomDialog
{
    Q_OBJECT
public:
    explicit TClsBackupAuth(QWidget *parent = nullptr);

    QCheckBox *chbMakeBackup = nullptr;
    QPushButton *btnContinuar = nullptr;
    QPlainTextEdit *memo = nullptr;

    /// The warning, one paragraph a line: the memo wraps them at its width.
    static QString warningText();

    bool skipBackup() const;

protected:
    /// None: Escape must not close the window unanswered.
    QAbstractButton *CancelButton() const override;
    void showEvent(QShowEvent *event) override;
};
