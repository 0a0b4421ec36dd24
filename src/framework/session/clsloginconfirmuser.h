#pragma once

#include "framework/forms/clscustomdialog.h"

#include <QString>

class QLineEdit;
class QPushButton;

/// Registers a user's first password: typed twice, at least three characters.
class TClsLoginConfirmUser : public TClsCustomDialog
{
    Q_OBJECT
public:
    explicit TClsLoginConfirmUser(const QString &user, QWidget *parent = nullptr);

    QLineEdit *edtUsuario;
    QLineEdit *edtPassword;
    QLineEdit *edtConfirm;
    /// The dialog's "&OK" and "&Cancelar".
    QPushButton *btnOK;
    QPushButton *btnCancel;

    bool confirmed() const { return m_confirmed; }
    /// What the OK button does.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_confirmed = false;
};
