/*
 * Builds the dialog that registers a first password. The user's name is shown read-only, followed
 * by the password and its confirmation, each at most ten characters and echoed as a password. OK
 * is rewired from accept to confirm. confirm checks length, refused characters and the match, in
 * that order, and sets m_confirmed only when all three pass. Callers read confirmed() after exec.
 */
#include "clsloginconfirmuser.h"

#include "logincredentials.h"
#include "sessionprompts.h"

#include "framework/controls/zelbutton.h"
#include "framework/forms/zelpasswordecho.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Expects the parent to already hold a QVBoxLayout and casts to it unchecked. Each call appends a
// label, its edit and 12 pixels of space, so the call order is the vertical order.
QLineEdit *labelledEdit(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    label->setBuddy(edit);
    auto *layout = static_cast<QVBoxLayout *>(parent->layout());
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addSpacing(12);
    return edit;
}

} // namespace

TClsLoginConfirmUser::TClsLoginConfirmUser(const QString &user, QWidget *parent) : TClsCustomDialog(parent)
{
    setObjectName(QStringLiteral("TClsLoginConfirmUser"));
    setWindowTitle(QStringLiteral("Cadastrar Senha Usuário"));

    // The layout must exist before the first labelledEdit call, which adds to it.
    auto *layout = new QVBoxLayout(pnArea());
    layout->setContentsMargins(24, 20, 24, 8);
    layout->setSpacing(2);
    edtUsuario = labelledEdit(pnArea(), "edtUsuario", QStringLiteral("Usuário"));
    edtUsuario->setReadOnly(true);
    edtUsuario->setFocusPolicy(Qt::NoFocus);
    edtUsuario->setText(user);
    edtPassword = labelledEdit(pnArea(), "edtPassword", QStringLiteral("Senha"));
    edtPassword->setMaxLength(10);
    ZelPasswordEcho(edtPassword);
    edtConfirm = labelledEdit(pnArea(), "edtConfirm", QStringLiteral("Confirmar Senha"));
    edtConfirm->setMaxLength(10);
    ZelPasswordEcho(edtConfirm);
    layout->addStretch(1);

    btnOK = TClsCustomDialog::btnOK();
    btnCancel = TClsCustomDialog::btnCancel();
    FitSize(QSize(219, 271));

    // "&OK" closes the dialog only for an acceptable password.
    disconnect(btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    // Without the disconnect above, OK would close the dialog even when confirm rejects the
    // password.
    connect(btnOK, &QPushButton::clicked, this, &TClsLoginConfirmUser::confirm);
}

void TClsLoginConfirmUser::showEvent(QShowEvent *event)
{
    TClsCustomDialog::showEvent(event);
    // Focus goes to the password because the user field takes no focus.
    edtPassword->setFocus();
}

void TClsLoginConfirmUser::confirm()
{
    // Each failed check shows its message and returns with the dialog still open. For example,
    // "ab" fails on length before the character check runs.
    if (edtPassword->text().size() < 3) {
        SessionPrompts::ShowMessage(QStringLiteral("A senha deve ter no mínimo 3 caracteres."), this);
        return;
    }
    const QString refused = PasswordCharactersRefused(edtPassword->text());
    if (!refused.isEmpty()) {
        SessionPrompts::ShowMessage(PasswordCharactersMessage(refused), this);
        return;
    }
    if (edtPassword->text() != edtConfirm->text()) {
        SessionPrompts::ShowMessage(QStringLiteral("A senha de confirmação está incorreta."), this);
        return;
    }
    m_confirmed = true;
    accept();
}
