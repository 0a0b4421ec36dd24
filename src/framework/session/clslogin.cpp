/*
 * Runs the login dialog over the main data module's connection. showEvent pre-fills the remembered
 * user and starts trMain. The login button runs tryLogin, which looks up a candidate and then
 * refuses, registers a first password through TClsLoginConfirmUser, or compares password digests.
 * On acceptance the user is remembered, the session globals and module list are filled and the
 * dialog accepts; refusals are counted and reject the dialog past the limit. done commits trMain
 * whichever way the dialog closes, so the lookups and any first-password update end committed.
 */
#include "clslogin.h"

#include "clsdbdatamodule.h"
#include "clsloginconfirmuser.h"
#include "guardedapplication.h"
#include "logincredentials.h"
#include "remembereduser.h"
#include "sessionprompts.h"

#include "framework/forms/zelpasswordecho.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Throws ProgrammingError instead of dereferencing a null module; from the login button, the catch
// there passes it to the application's handler.
TClsDBDataModule &mainModule()
{
    if (!ClsDBDataModule)
        throw db::ProgrammingError(QStringLiteral("The main data module does not exist"));
    return *ClsDBDataModule;
}

} // namespace

TClsLogin::TClsLogin(QWidget *parent) : TClsHintForm(parent)
{
    setObjectName(QStringLiteral("TClsLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setBorderIcons(false);

    auto *userLabel = new QLabel(QStringLiteral("Usuário:"), ClientArea());
    edtUser = new QLineEdit(ClientArea());
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtUser->setMaxLength(10);
    userLabel->setBuddy(edtUser);
    // Names are stored in upper case: what is typed becomes upper case at once.
    connect(edtUser, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = edtUser->cursorPosition();
        edtUser->setText(upper);
        edtUser->setCursorPosition(cursor);
    });

    auto *passLabel = new QLabel(QStringLiteral("Senha:"), ClientArea());
    edtPass = new QLineEdit(ClientArea());
    edtPass->setObjectName(QStringLiteral("edtPass"));
    edtPass->setMaxLength(10);
    ZelPasswordEcho(edtPass);
    passLabel->setBuddy(edtPass);

    chbRemember = new QCheckBox(QStringLiteral("Lembrar Usuário"), ClientArea());
    chbRemember->setObjectName(QStringLiteral("chbRemember"));
    chbRemember->setChecked(true);

    btnLogin = new QPushButton(QStringLiteral("&Login"), ClientArea());
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnCancel = new QPushButton(QStringLiteral("&Cancelar"), ClientArea());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(edtUser, 0, 1);
    fields->addWidget(passLabel, 1, 0);
    fields->addWidget(edtPass, 1, 1);
    fields->addWidget(chbRemember, 2, 1);
    fields->setColumnMinimumWidth(1, 180);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnCancel);
    fields->addLayout(buttons, 3, 1);
    fields->setRowMinimumHeight(3, 0);
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(40, 30, 40, 16);
    layout->addStretch(1);
    layout->addLayout(fields);
    layout->addStretch(1);
    setTabOrder(edtUser, edtPass);
    setTabOrder(edtPass, chbRemember);
    setTabOrder(chbRemember, btnLogin);
    setTabOrder(btnLogin, btnCancel);
    FitSize(QSize(345, 202));

    // SQL is created only when the main module already exists; otherwise it stays null.
    if (ClsDBDataModule)
        SQL = std::make_unique<db::Statement>(ClsDBDataModule->dbMain, ClsDBDataModule->trMain);
    connect(btnLogin, &QPushButton::clicked, this, [this] {
        // Database errors of the query go to the application's handler; the dialog stays open.
        try {
            tryLogin();
        } catch (...) {
            GuardedApplication::handleException(this, std::current_exception());
        }
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TClsLogin::~TClsLogin() = default;

void TClsLogin::showEvent(QShowEvent *event)
{
    // The checkbox follows the remembered choice, and the name is filled in only when that choice
    // is on.
    const RememberedUser remembered = RememberedUser::read();
    chbRemember->setChecked(remembered.prefill());
    if (chbRemember->isChecked())
        edtUser->setText(remembered.user);
    // The lookups in tryLogin run in trMain, so it is started before the user can press Login.
    db::Transaction &trMain = *mainModule().trMain;
    if (!trMain.isActive())
        trMain.start();
    TClsHintForm::showEvent(event);
    // Focus lands on the password when a remembered name is already there.
    if (edtUser->text().isEmpty())
        edtUser->setFocus();
    else
        edtPass->setFocus();
}

QAbstractButton *TClsLogin::CancelButton() const
{
    return btnCancel;
}

bool TClsLogin::FormKeyDown(QWidget *focused, QKeyEvent *event)
{
    // A typed password is the last thing typed: Enter there logs in, as on every login screen. Everywhere
    // else (an empty password too) Enter moves on, so that no keystroke spends an attempt on a name alone.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with Ctrl, Shift or Alt, or on an empty password, goes to the base handler instead of
    // clicking Login.
    if (enter && focused == edtPass && !edtPass->text().isEmpty() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))) {
        btnLogin->click();
        return true;
    }
    return TClsHintForm::FormKeyDown(focused, event);
}

void TClsLogin::tryLogin()
{
    TClsDBDataModule &module = mainModule();
    // tryLogin is public and can run without showEvent having started trMain, for example after a
    // commit.
    if (!module.trMain->isActive())
        module.trMain->start();
    // The candidate is kept in m_candidate because acceptUser and refuse read it. A user who is
    // not found leaves accepted false and is refused.
    m_candidate = FindLoginCandidate(*module.dbMain, *module.trMain, edtUser->text(), m_moduleNumber);
    bool accepted = false;
    // A deactivated user stays out also before having a password: registering one must not let him in.
    if (m_candidate.found && m_candidate.deactivated)
        accepted = false;
    else if (m_candidate.found && m_candidate.needsPassword())
        accepted = registerFirstPassword();
    else if (m_candidate.found)
        accepted = m_candidate.password.trimmed() == PasswordDigest(edtPass->text());
    if (accepted)
        acceptUser();
    else
        refuse();
}

bool TClsLogin::registerFirstPassword()
{
    // The confirmation dialog is modal. Cancelling it returns false, so tryLogin refuses and the
    // attempt counts.
    TClsLoginConfirmUser confirm(edtUser->text(), this);
    confirm.exec();
    if (!confirm.confirmed())
        return false;
    TClsDBDataModule &module = mainModule();
    db::Statement update(module.dbMain, module.trMain);
    update.setSql(FirstPasswordUpdate(PasswordDigest(confirm.edtPassword->text()), m_candidate.id));
    update.execute();
    // commitRetaining stores the new password but keeps trMain active for the reads that
    // acceptUser makes next.
    module.trMain->commitRetaining();
    return true;
}

void TClsLogin::refuse()
{
    // The refused candidate's id and module list are cleared so that nothing of it carries into
    // the session.
    m_candidate.id = 0;
    m_candidate.modulo.clear();
    SessionPrompts::ShowMessage(QStringLiteral("Login Incorreto."), this);
    // Typing again replaces the refused password instead of adding to it.
    edtPass->setFocus();
    edtPass->selectAll();
    // m_attempts starts at 1, so the first three refusals each show the message and the third one
    // raises the count to 4, which rejects the dialog.
    ++m_attempts;
    if (m_attempts > 3) {
        m_loggedIn = false;
        reject();
    }
}

void TClsLogin::acceptUser()
{
    TClsDBDataModule &module = mainModule();
    // The name is remembered together with the checkbox state, and this happens only on a
    // successful login.
    RememberedUser::write(edtUser->text(), chbRemember->isChecked());
    FillSession(*module.ZelSQLGlobals, edtUser->text(), m_candidate, m_moduleNumber);
    LoadModuleList(*module.dbMain, *module.trMain, m_candidate.id, *module.ZelSQLGlobals);
    m_loggedIn = true;
    hide();
    accept();
}

// Commits trMain for both accept and reject. A failing commit goes to the application's handler
// and the dialog still closes.
void TClsLogin::done(int result)
{
    if (ClsDBDataModule && ClsDBDataModule->trMain->isActive()) {
        try {
            ClsDBDataModule->trMain->commit();
        } catch (...) {
            GuardedApplication::handleException(this, std::current_exception());
        }
    }
    TClsHintForm::done(result);
}
