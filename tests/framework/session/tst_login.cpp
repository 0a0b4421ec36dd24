/*
 * Drives the login flow end to end against copies of one database file built once from a schema
 * template. Each test gets its own copy, opened by a fresh TClsDBDataModule. The modal windows
 * opened by LoginStep or TClsLogin::exec are answered by handlers queued on a ModalDriver, in the
 * order the windows are expected; message boxes are matched by their text. The tests then check
 * the stored password digest, the session held in ZelSQLGlobals, and the name read back through
 * RememberedUser. Settings go to a temporary folder and are cleared before each test, so a
 * remembered name never passes from one test to the next. Other tests call FindLoginCandidate
 * directly to check which users the grant rules admit, and run the grant-module and init-local
 * admin commands.
 */
#include "sessiontestsupport.h"

#include "app/admin/admincommands.h"
#include "app/schema/dmversaoleilao.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/clslogin.h"
#include "framework/session/clsloginconfirmuser.h"
#include "framework/session/connectionstep.h"
#include "framework/session/logincredentials.h"
#include "framework/session/loginstep.h"
#include "framework/session/programdirectory.h"
#include "framework/session/remembereduser.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Answers every dialog through ModalDriver, so the tests run with no one at the keyboard.
class TstLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nullPasswordRegistersADigest();
    void firstPasswordCancelledIsARefusal();
    void firstPasswordTypedWithKeys_data();
    void firstPasswordTypedWithKeys();
    void firstPasswordMeetsALockedRow();
    void firstPasswordOutsideWindows1252_data();
    void firstPasswordOutsideWindows1252();
    void rightPasswordLogsIn();
    void officeLogins_data();
    void officeLogins();
    void changesMadeWhileTheDialogIsOpen();
    void threeWrongPasswordsClose();
    void escapeCancels();
    void deactivatedUserIsRefused_data();
    void deactivatedUserIsRefused();
    void grantRules_data();
    void grantRules();
    void freshDatabaseNeedsAGrant();
    void initLocalPreparesAFirstLogin();
    void rememberedUser_data();
    void rememberedUser();
    void argumentLogin_data();
    void argumentLogin();

private:
    void fillLogin(QWidget *w, const QString &user, const QString &password);
    // The schema database is built once in initTestCase, and each test works on a copy of it.
    std::unique_ptr<SchemaTemplate> m_template;
    // The data module is recreated in init for each test and each data row, on that test's own
    // copy.
    std::unique_ptr<TClsDBDataModule> m_module;
    QTemporaryDir m_settingsDir;
    QString m_path;
    // Numbers the copies so each test and data row gets its own file name.
    int m_copies = 0;
};

void TstLogin::initTestCase()
{
    // Sends native user-scope settings to a temporary folder, so the remembered user never touches
    // the machine's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    // Installs the factory that produces a TdmVersaoLeilao as the version module.
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };
    // Besides the grants, user 2 is added as an active, non-supervisor user under user 1, with the
    // digest of its password, so tests can log in with it.
    m_template = std::make_unique<SchemaTemplate>();
    // The scripts grant ADMIN only module 3; the installation grants module 1, and the test users below.
    execOn(
        m_template->path(),
        {QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (1, 1)"),
         QStringLiteral("insert into USUARIO (ID, USUARIO, SENHA, PRIMEIRO_NOME, ULTIMO_NOME, SUPERVISOR, "
                        "SUPERVISORID, DESATIVADO) values (2, 'MARIA', '%1', 'Maria', 'Souza', 'F', 1, 'F')")
             .arg(PasswordDigest(QStringLiteral("certa"))),
         QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (2, 1)")});
}

void TstLogin::init()
{
    // Clears the store that RememberedUser reads, so every test starts with no remembered name.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvan"),
              QStringLiteral("Servers"))
        .clear();
    // ++m_copies yields l1.fdb, l2.fdb and so on; init runs before every data row, so rows never
    // share a database.
    m_path = m_template->copy(QStringLiteral("l%1.fdb").arg(++m_copies));
    // Built with no start steps, so the module opens no login of its own; the test points it at
    // the copy and opens it.
    m_module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    m_module->dbMain->setDatabaseName(m_path);
    m_module->dbMain->open();
    // Module 1 is the one granted in initTestCase, and it is the module the login checks in these
    // tests.
    ApplicationModuleID = 1;
}

void TstLogin::cleanup()
{
    // Releases the data module after each test and each data row.
    m_module.reset();
}

// Fills the login dialog: the name is cleared and then typed key by key, so the field's own
// handling of keys applies (for example 'admin' shows as 'ADMIN'), the password is set directly,
// and Login is clicked.
void TstLogin::fillLogin(QWidget *w, const QString &user, const QString &password)
{
    auto *dialog = static_cast<TClsLogin *>(w);
    dialog->edtUser->clear();
    QTest::keyClicks(dialog->edtUser, user);
    dialog->edtPass->setText(password);
    ModalDriver::click(dialog->btnLogin);
}

// User 1 starts with a null SENHA, so any password opens the first-password dialog; the password
// typed in the login dialog is ignored.
void TstLogin::nullPasswordRegistersADigest()
{
    ModalDriver driver;
    QString typed;
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) {
        fillLogin(w, QStringLiteral("admin"), QStringLiteral("ignorada"));
        typed = static_cast<TClsLogin *>(w)->edtUser->text();
    });
    // Returns a handler that checks the name shown in capitals, fills both fields and presses OK;
    // capturing by value keeps both strings alive after confirmWith returns.
    auto confirmWith = [](const QString &password, const QString &confirmation) {
        return [=](QWidget *w) {
            auto *dialog = static_cast<TClsLoginConfirmUser *>(w);
            QCOMPARE(dialog->edtUsuario->text(), QStringLiteral("ADMIN"));
            dialog->edtPassword->setText(password);
            dialog->edtConfirm->setText(confirmation);
            ModalDriver::click(dialog->btnOK);
        };
    };
    // Each refusal is followed by its message while the first-password dialog stays up, so the
    // next handler for TClsLoginConfirmUser answers the same dialog again; only the third pair,
    // 'abc' twice, is accepted.
    driver.on(QStringLiteral("TClsLoginConfirmUser"), confirmWith(QStringLiteral("ab"), QStringLiteral("ab")))
        .message(QStringLiteral("A senha deve ter no mínimo 3 caracteres."))
        .on(QStringLiteral("TClsLoginConfirmUser"), confirmWith(QStringLiteral("abc"), QStringLiteral("abd")))
        .message(QStringLiteral("A senha de confirmação está incorreta."))
        .on(QStringLiteral("TClsLoginConfirmUser"),
            confirmWith(QStringLiteral("abc"), QStringLiteral("abc")));
    QVERIFY(LoginStep({QStringLiteral("quintaris")}));
    QVERIFY(driver.allAnswered());
    QCOMPARE(typed, QStringLiteral("ADMIN"));
    QCOMPARE(scalarOn(m_path, QStringLiteral("select SENHA from USUARIO where ID = 1")),
             PasswordDigest(QStringLiteral("abc")));
    // A successful login leaves trMain inactive.
    QVERIFY(!m_module->trMain->isActive());
    const TZelSQLGlobals &session = *m_module->ZelSQLGlobals;
    QCOMPARE(session.Usuario(), QStringLiteral("ADMIN"));
    QCOMPARE(session.UsuarioID(), 1);
    QCOMPARE(session.FirstName(), QStringLiteral("Administrador"));
    QCOMPARE(session.LastName(), QStringLiteral("Sistema"));
    QVERIFY(session.IsSupervisor());
    QCOMPARE(session.Modulo(), QStringLiteral("QUINTARIS"));
    QCOMPARE(session.ModuloID(), 1);
    // ModuleList holds, as strings, every module granted to user 1: module 1 from initTestCase and
    // module 3 from the scripts.
    QCOMPARE(session.ModuleList(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    const RememberedUser remembered = RememberedUser::read();
    QCOMPARE(remembered.user, QStringLiteral("ADMIN"));
    // Remembering is on by default, so the name is stored with REMEMBER "True".
    QCOMPARE(remembered.remember, QStringLiteral("True"));
}

void TstLogin::firstPasswordCancelledIsARefusal()
{
    ModalDriver driver;
    // Cancelling the first-password dialog counts as a failed login: the refusal message appears,
    // the login dialog is shown again, and cancelling it makes LoginStep return false.
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) { fillLogin(w, QStringLiteral("ADMIN"), {}); })
        .on(QStringLiteral("TClsLoginConfirmUser"), [](QWidget *w) { ModalDriver::click(w, "btnCancel"); })
        .message(QStringLiteral("Login Incorreto."))
        .on(QStringLiteral("TClsLogin"), [](QWidget *w) { ModalDriver::click(w, "btnCancel"); });
    QVERIFY(!LoginStep({QStringLiteral("quintaris")}));
    QVERIFY(driver.allAnswered());
    // scalarOn shows an SQL null as "<null>", so SENHA is still null and the user ID is still 0.
    QCOMPARE(scalarOn(m_path, QStringLiteral("select SENHA from USUARIO where ID = 1")),
             QStringLiteral("<null>"));
    QCOMPARE(m_module->ZelSQLGlobals->UsuarioID(), 0);
}

namespace {

/// Types text key by key as a keyboard sends it (QTest::keyClicks knows only ASCII).
void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // ASCII goes through keyClicks; any other character is sent as a click with Key_unknown
        // that carries the character only as the event's text.
        if (c.unicode() < 128)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// "kept" is what must be stored: the fifteen letters typed become their first ten, and quotes and
// semicolons are stored as plain text.
void TstLogin::firstPasswordTypedWithKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("letters and digits") << "segredo1"
                                        << "segredo1";
    QTest::newRow("accents") << "ação é já"
                             << "ação é já";
    QTest::newRow("quotes and symbols") << "a'b\"c;--"
                                        << "a'b\"c;--";
    QTest::newRow("longer than ten is cut") << "abcdefghijklmno"
                                            << "abcdefghij";
    QTest::newRow("three characters") << "x9z"
                                      << "x9z";
}

// A new user registers the first password with the keyboard alone: the name typed in small letters, Enter
// to the password, the mouse on "&Login", then password, Enter, confirmation, Enter, Enter on "&OK". The
// next login, typed the same way, gets in with that password.
void TstLogin::firstPasswordTypedWithKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QStringList focusTrail;
    ModalDriver driver;
    driver
        .on(QStringLiteral("TClsLogin"),
            [&](QWidget *w) {
                auto *dialog = static_cast<TClsLogin *>(w);
                // Return in the name field moves focus on; the click on Login is posted with a
                // zero timer, so it happens after this handler has returned, and the button as
                // context object drops it if the button is gone.
                QTest::keyClicks(dialog->edtUser, QStringLiteral("admin"));
                QTest::keyClick(dialog->edtUser, Qt::Key_Return);
                QTimer::singleShot(0, dialog->btnLogin,
                                   [dialog] { QTest::mouseClick(dialog->btnLogin, Qt::LeftButton); });
            })
        .on(QStringLiteral("TClsLoginConfirmUser"), [&](QWidget *w) {
            auto *dialog = static_cast<TClsLoginConfirmUser *>(w);
            // Waits until the first-password dialog is the active window, since the keys below go
            // to whatever widget has focus.
            QTRY_VERIFY(dialog->isActiveWindow());
            // focusTrail records where focus sits before each step: the password field first, then
            // the confirmation after Return, then OK after the second Return.
            focusTrail << QApplication::focusWidget()->objectName();
            typeKeys(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            focusTrail << QApplication::focusWidget()->objectName();
            typeKeys(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            focusTrail << QApplication::focusWidget()->objectName();
            QWidget *ok = QApplication::focusWidget();
            // Return on OK is posted in the same way, so it reaches OK once this handler has
            // returned.
            QTimer::singleShot(0, ok, [ok] { QTest::keyClick(ok, Qt::Key_Return); });
        });
    QVERIFY(LoginStep({QStringLiteral("quintaris")}));
    QVERIFY(driver.allAnswered());
    // Only the two dialogs appear, with no message between them, so each password typed was
    // accepted on the first try.
    QCOMPARE(driver.seen(),
             (QStringList{QStringLiteral("TClsLogin"), QStringLiteral("TClsLoginConfirmUser")}));
    QCOMPARE(focusTrail, (QStringList{QStringLiteral("edtPassword"), QStringLiteral("edtConfirm"),
                                      QStringLiteral("btnOK")}));
    // The digest is of the kept text, for example 'abcdefghij' for the fifteen-letter row.
    QCOMPARE(scalarOn(m_path, QStringLiteral("select SENHA from USUARIO where ID = 1")),
             PasswordDigest(kept));

    // The next morning: the name is remembered, the password typed and Enter.
    m_module->ZelSQLGlobals->setUsuarioID(0);
    // The second LoginStep starts with the session's user ID reset to 0, so the 1 checked at the
    // end comes from this login alone.
    ModalDriver again;
    again.on(QStringLiteral("TClsLogin"), [&](QWidget *w) {
        auto *dialog = static_cast<TClsLogin *>(w);
        QCOMPARE(dialog->edtUser->text(), QStringLiteral("ADMIN"));
        // The window system activates the dialog in its own time.
        dialog->activateWindow();
        QTRY_VERIFY(dialog->isActiveWindow());
        // Focus starts in the password field because the name is already filled in.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog->edtPass));
        typeKeys(dialog->edtPass, typed);
        QTest::keyClick(dialog->edtPass, Qt::Key_Return);
    });
    QVERIFY(LoginStep({QStringLiteral("quintaris")}));
    QCOMPARE(again.seen(), QStringList{QStringLiteral("TClsLogin")});
    QCOMPARE(m_module->ZelSQLGlobals->UsuarioID(), 1);
}

// The users module holds the user's row (an edit not yet saved) when the first password is registered: the
// database's refusal is shown in the database-error window, the login dialog stays open without spending an
// attempt, nothing is stored, and once the row is free the same dialog registers the password. Neither the
// error window nor the log file holds the password typed.
void TstLogin::firstPasswordMeetsALockedRow()
{
    // Logs go to a temporary folder, so writtenFiles lists only the files written during this
    // test.
    QTemporaryDir logs;
    m_module->Logs().setBaseDirectory(logs.path());
    // A second connection updates user 1's row inside a nowait transaction and leaves it open; the
    // row stays held, so the login's write of SENHA fails at once instead of waiting.
    db::Database other;
    other.setDatabaseName(m_path);
    other.open();
    db::Transaction theirs;
    theirs.setDefaultDatabase(&other);
    theirs.setParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    theirs.start();
    db::Statement edit(&other, &theirs);
    edit.setSql(QStringLiteral("update USUARIO set OBSERVACAO = 'em edição' where ID = 1"));
    edit.execute();

    const auto typeBoth = [](QWidget *w) {
        auto *dialog = static_cast<TClsLoginConfirmUser *>(w);
        QTest::keyClicks(dialog->edtPassword, QStringLiteral("segredo9"));
        QTest::keyClicks(dialog->edtConfirm, QStringLiteral("segredo9"));
        ModalDriver::click(dialog->btnOK);
    };
    QString shown;
    int attemptsAfterError = 0;
    ModalDriver driver;
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) { fillLogin(w, QStringLiteral("ADMIN"), {}); })
        .on(QStringLiteral("TClsLoginConfirmUser"), typeBoth)
        .on(QStringLiteral("TClsErrorHandler"),
            [&](QWidget *w) {
                // Collects the text of every line edit and memo in the error window, so the test
                // can check that the password appears in none of them.
                for (const QObject *child : w->findChildren<QObject *>()) {
                    if (auto *edit = qobject_cast<const QLineEdit *>(child))
                        shown += edit->text();
                    else if (auto *memo = qobject_cast<const QPlainTextEdit *>(child))
                        shown += memo->toPlainText();
                }
                ModalDriver::click(w, "bbtOk");
            })
        .on(QStringLiteral("TClsLogin"),
            [&](QWidget *w) {
                // attempts() is still 1 after the database error, so the failed write did not
                // count as a wrong login.
                attemptsAfterError = static_cast<TClsLogin *>(w)->attempts();
                QCOMPARE(scalarOn(m_path, QStringLiteral("select SENHA from USUARIO where ID = 1")),
                         QStringLiteral("<null>"));
                // Committing the other transaction frees the row; clicking Login again brings back
                // the first-password dialog, and this time the write goes through.
                theirs.commit();
                ModalDriver::click(static_cast<TClsLogin *>(w)->btnLogin);
            })
        .on(QStringLiteral("TClsLoginConfirmUser"), typeBoth);
    QVERIFY(LoginStep({QStringLiteral("quintaris")}));
    // On failure, prints the windows the driver saw.
    QVERIFY2(driver.allAnswered(), qPrintable(driver.seen().join(u',')));
    QCOMPARE(attemptsAfterError, 1);
    QCOMPARE(scalarOn(m_path, QStringLiteral("select SENHA from USUARIO where ID = 1")),
             PasswordDigest(QStringLiteral("segredo9")));
    QVERIFY(!shown.isEmpty());
    QVERIFY(!shown.contains(QLatin1String("segredo9")));
    // Exactly one log file is written for the failure; it carries the SQLCODE but not the
    // password.
    const QStringList files = m_module->Logs().writtenFiles();
    QCOMPARE(files.size(), 1);
    QFile file(files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.contains("SQLCODE"));
    QVERIFY(!written.contains("segredo9"));
}

// "refused" is the text the message names: only ŝ, the whole Cyrillic word, or only the check
// mark; an empty value means every character has a Windows-1252 byte (accents and the euro sign
// included) and the password is stored.
void TstLogin::firstPasswordOutsideWindows1252_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refused");
    QTest::newRow("latin extended") << "senhaŝ"
                                    << "ŝ";
    QTest::newRow("cyrillic") << "парольЖ"
                              << "парольЖ";
    QTest::newRow("check mark among accents") << "ação✓"
                                              << "✓";
    QTest::newRow("accents and euro are kept") << "açãoé€"
                                               << "";
}

// The digest holds one byte per character in Windows-1252: a password with characters it lacks would share
// its digest with others. Typed as a user would, such a password is refused with a message and the dialog
// stays open; nothing is stored.
void TstLogin::firstPasswordOutsideWindows1252()
{
    QFETCH(QString, password);
    QFETCH(QString, refused);
    // Returns a handler that types the same text into both fields and presses OK.
    const auto typeBoth = [](const QString &text) {
        return [text](QWidget *w) {
            auto *dialog = static_cast<TClsLoginConfirmUser *>(w);
            // Key by key, with the character as the keyboard sends it (keyClicks knows only ASCII).
            for (QLineEdit *edit : {dialog->edtPassword, dialog->edtConfirm})
                for (const QChar c : text)
                    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            ModalDriver::click(dialog->btnOK);
        };
    };
    bool stillOpen = false;
    ModalDriver driver;
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) { fillLogin(w, QStringLiteral("admin"), {}); })
        .on(QStringLiteral("TClsLoginConfirmUser"), typeBoth(password));
    // For a refused password the driver expects the message built by PasswordCharactersMessage,
    // then the same dialog still open, where cancel gives the usual refusal and cancel ends the
    // login dialog.
    if (!refused.isEmpty()) {
        driver.message(PasswordCharactersMessage(refused))
            .on(QStringLiteral("TClsLoginConfirmUser"),
                [&](QWidget *w) {
                    // stillOpen records that the dialog did not close on the refusal.
                    stillOpen = w->isVisible();
                    ModalDriver::click(w, "btnCancel");
                })
            .message(QStringLiteral("Login Incorreto."))
            .on(QStringLiteral("TClsLogin"), [](QWidget *w) { ModalDriver::click(w, "btnCancel"); });
    }
    // LoginStep succeeds only when nothing was refused.
    QCOMPARE(LoginStep({QStringLiteral("quintaris")}), refused.isEmpty());
    QVERIFY(driver.allAnswered());
    if (refused.isEmpty()) {
        QCOMPARE(scalarOn(m_path, QStringLiteral("select SENHA from USUARIO where ID = 1")),
                 PasswordDigest(password));
    } else {
        QVERIFY(stillOpen);
        QCOMPARE(scalarOn(m_path, QStringLiteral("select SENHA from USUARIO where ID = 1")),
                 QStringLiteral("<null>"));
    }
}

void TstLogin::rightPasswordLogsIn()
{
    ModalDriver driver;
    bool unchecked = false;
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) {
        auto *dialog = static_cast<TClsLogin *>(w);
        // The dialog must be at least 345 by 202, the name field takes at most ten characters, and
        // the password is masked.
        QVERIFY(dialog->width() >= 345 && dialog->height() >= 202);
        QCOMPARE(dialog->edtUser->maxLength(), 10);
        QCOMPARE(dialog->edtPass->echoMode(), QLineEdit::Password);
        // Unticking Remember still stores the name, with REMEMBER "False", as the checks below
        // show.
        dialog->chbRemember->setChecked(false);
        unchecked = true;
        fillLogin(w, QStringLiteral("MARIA"), QStringLiteral("certa"));
    });
    QVERIFY(LoginStep({QStringLiteral("quintaris")}));
    QVERIFY(unchecked);
    QCOMPARE(m_module->ZelSQLGlobals->UsuarioID(), 2);
    QVERIFY(!m_module->ZelSQLGlobals->IsSupervisor());
    // User 2 is granted only module 1 and is not a supervisor.
    QCOMPARE(m_module->ZelSQLGlobals->ModuleList(), QStringList{QStringLiteral("1")});
    QCOMPARE(RememberedUser::read().user, QStringLiteral("MARIA"));
    QCOMPARE(RememberedUser::read().remember, QStringLiteral("False"));
}

void TstLogin::officeLogins_data()
{
    // "session" is the name the session must hold, in capitals; an empty value means the login
    // must be refused.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("session");
    QTest::newRow("small letters") << "maria"
                                   << "certa"
                                   << "MARIA";
    QTest::newRow("accented name") << QStringLiteral("joão") << QStringLiteral("pão")
                                   << QStringLiteral("JOÃO");
    QTest::newRow("quote in the name") << "d'avila"
                                       << "x'y\"z"
                                       << "D'AVILA";
    QTest::newRow("ten characters") << QStringLiteral("conceição1") << QStringLiteral("açúcar")
                                    << QStringLiteral("CONCEIÇÃO1");
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "";
    QTest::newRow("name only") << "maria"
                               << ""
                               << "";
    // The password is compared exactly, so capitals or a trailing blank are refused.
    QTest::newRow("password in capitals") << "maria"
                                          << "CERTA"
                                          << "";
    QTest::newRow("password with a blank after it") << "maria"
                                                    << "certa "
                                                    << "";
    // Eleven letters: the field keeps ten, 'mariamaria', which matches no user.
    QTest::newRow("name longer than the field") << "mariamariax"
                                                << "certa"
                                                << "";
    // Quotes are plain text, so this name matches no row and the login is refused.
    QTest::newRow("quote that would widen a query") << "' or ''='"
                                                    << "' or ''='"
                                                    << "";
}

// Names and passwords as people type them: small letters become capitals, accents and quotes are text like
// any other, the password is compared exactly. A refusal says only "Login Incorreto.".
void TstLogin::officeLogins()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, session);
    // Adds users 3 to 5, whose names hold accents, a quote (doubled inside the SQL literal) and
    // ten characters, each with its password digest and the module 1 grant.
    execOn(m_path,
           {QStringLiteral("insert into USUARIO (ID, USUARIO, SENHA, PRIMEIRO_NOME, ULTIMO_NOME, SUPERVISOR, "
                           "SUPERVISORID) values (3, 'JOÃO', '%1', 'João', 'Conceição', 'F', 1)")
                .arg(PasswordDigest(QStringLiteral("pão"))),
            QStringLiteral("insert into USUARIO (ID, USUARIO, SENHA, PRIMEIRO_NOME, ULTIMO_NOME, SUPERVISOR, "
                           "SUPERVISORID) values (4, 'D''AVILA', '%1', 'Ana', 'D''Ávila', 'F', 1)")
                .arg(PasswordDigest(QStringLiteral("x'y\"z"))),
            QStringLiteral("insert into USUARIO (ID, USUARIO, SENHA, PRIMEIRO_NOME, ULTIMO_NOME, SUPERVISOR, "
                           "SUPERVISORID) values (5, 'CONCEIÇÃO1', '%1', 'Maria', 'da Conceição', 'F', 1)")
                .arg(PasswordDigest(QStringLiteral("açúcar"))),
            QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (3, 1)"),
            QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (4, 1)"),
            QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (5, 1)")});
    ModalDriver driver;
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) {
        auto *dialog = static_cast<TClsLogin *>(w);
        // typeKeys lets non-ASCII characters reach the fields as key events.
        typeKeys(dialog->edtUser, user);
        typeKeys(dialog->edtPass, password);
        QTimer::singleShot(0, dialog->btnLogin,
                           [dialog] { QTest::mouseClick(dialog->btnLogin, Qt::LeftButton); });
    });
    // A refusal is followed by the message and a second showing of the dialog, which is cancelled.
    if (session.isEmpty()) {
        driver.message(QStringLiteral("Login Incorreto.")).on(QStringLiteral("TClsLogin"), [](QWidget *w) {
            ModalDriver::click(w, "btnCancel");
        });
    }
    QCOMPARE(LoginStep({QStringLiteral("quintaris")}), !session.isEmpty());
    QVERIFY(driver.allAnswered());
    // After a refusal the session name and the remembered name are both empty, so nothing from the
    // failed try is kept.
    QCOMPARE(m_module->ZelSQLGlobals->Usuario(), session);
    QCOMPARE(m_module->ZelSQLGlobals->UsuarioID() > 0, !session.isEmpty());
    QCOMPARE(RememberedUser::read().user, session);
}

// Another office machine deactivates the user, or takes the grant away, while the login dialog is open:
// the next attempt sees it; once given back, the same dialog lets the user in.
void TstLogin::changesMadeWhileTheDialogIsOpen()
{
    // Builds a handler that first changes the database through a separate connection (meanwhile)
    // and then logs in with user 2's name and password from the keyboard.
    const auto attempt = [](const std::function<void()> &meanwhile) {
        return [meanwhile](QWidget *w) {
            auto *dialog = static_cast<TClsLogin *>(w);
            meanwhile();
            dialog->activateWindow();
            QTRY_VERIFY(dialog->isActiveWindow());
            // Into the name with the mouse, over it, Tab to the password, over it, Enter.
            QTest::mouseDClick(dialog->edtUser, Qt::LeftButton);
            QTest::keyClick(dialog->edtUser, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog->edtUser, QStringLiteral("maria"));
            QTest::keyClick(dialog->edtUser, Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("certa"));
            QWidget *pass = QApplication::focusWidget();
            QCOMPARE(pass, static_cast<QWidget *>(dialog->edtPass));
            // Return is posted so it reaches the password field after this handler has returned.
            QTimer::singleShot(0, pass, [pass] { QTest::keyClick(pass, Qt::Key_Return); });
        };
    };
    // First try: user deactivated, refused. Second: active again but without the grant, refused.
    // Third: grant back, logged in; each try sees what was changed since the one before.
    ModalDriver driver;
    driver
        .on(QStringLiteral("TClsLogin"), attempt([&] {
                execOn(m_path, {QStringLiteral("update USUARIO set DESATIVADO = 'T' where ID = 2")});
            }))
        .message(QStringLiteral("Login Incorreto."))
        .on(QStringLiteral("TClsLogin"), attempt([&] {
                execOn(m_path, {QStringLiteral("update USUARIO set DESATIVADO = 'F' where ID = 2"),
                                QStringLiteral("delete from USUARIO_MODULO where USUARIOID = 2")});
            }))
        .message(QStringLiteral("Login Incorreto."))
        .on(QStringLiteral("TClsLogin"), attempt([&] {
                execOn(m_path,
                       {QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (2, 1)")});
            }));
    // The dialog is run directly rather than through LoginStep, so loggedIn and attempts can be
    // read after exec; three tries give 3 attempts.
    TClsLogin dialog;
    dialog.setModuleNumber(1);
    dialog.exec();
    QVERIFY2(driver.allAnswered(), qPrintable(driver.seen().join(u',')));
    QVERIFY(dialog.loggedIn());
    QCOMPARE(dialog.attempts(), 3);
    QCOMPARE(m_module->ZelSQLGlobals->UsuarioID(), 2);
}

// Escape in the first-password dialog cancels it, a refusal like any other; Escape in the login dialog, even
// with a name and a password typed, ends the login: nothing remembered, nobody in the session.
void TstLogin::escapeCancels()
{
    // Activates the window, waits until it is active, and posts Escape to the focused widget so it
    // is handled after the handler returns.
    const auto escape = [](QWidget *w) {
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTimer::singleShot(0, focused, [focused] { QTest::keyClick(focused, Qt::Key_Escape); });
    };
    ModalDriver driver;
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) { fillLogin(w, QStringLiteral("admin"), {}); })
        .on(QStringLiteral("TClsLoginConfirmUser"),
            [&](QWidget *w) {
                QTest::keyClicks(static_cast<TClsLoginConfirmUser *>(w)->edtPassword, QStringLiteral("abc"));
                escape(w);
            })
        .message(QStringLiteral("Login Incorreto."))
        .on(QStringLiteral("TClsLogin"), [&](QWidget *w) {
            auto *dialog = static_cast<TClsLogin *>(w);
            dialog->edtUser->clear();
            QTest::keyClicks(dialog->edtUser, QStringLiteral("maria"));
            QTest::keyClicks(dialog->edtPass, QStringLiteral("certa"));
            escape(w);
        });
    // Escape in the login dialog ends LoginStep with false, even though a name and a password were
    // typed.
    QVERIFY(!LoginStep({QStringLiteral("quintaris")}));
    QVERIFY2(driver.allAnswered(), qPrintable(driver.seen().join(u',')));
    QCOMPARE(scalarOn(m_path, QStringLiteral("select SENHA from USUARIO where ID = 1")),
             QStringLiteral("<null>"));
    QCOMPARE(m_module->ZelSQLGlobals->UsuarioID(), 0);
    QVERIFY(m_module->ZelSQLGlobals->Usuario().isEmpty());
    QCOMPARE(RememberedUser::read().user, QString());
    // trMain is not left active after the cancelled login.
    QVERIFY(!m_module->trMain->isActive());
}

void TstLogin::threeWrongPasswordsClose()
{
    ModalDriver driver;
    // Three wrong passwords, each followed by the refusal message; no cancel is queued because the
    // dialog closes by itself after the third.
    for (int i = 0; i < 3; ++i)
        driver
            .on(QStringLiteral("TClsLogin"),
                [&](QWidget *w) { fillLogin(w, QStringLiteral("MARIA"), QStringLiteral("errada")); })
            .message(QStringLiteral("Login Incorreto."));
    TClsLogin dialog;
    dialog.setModuleNumber(1);
    dialog.exec();
    QVERIFY(driver.allAnswered());
    QVERIFY(!dialog.loggedIn());
    // attempts() reads 4 after the three refusals, where changesMadeWhileTheDialogIsOpen reads 3
    // after three tries with the third one succeeding.
    QCOMPARE(dialog.attempts(), 4);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_module->ZelSQLGlobals->UsuarioID(), 0);
}

void TstLogin::deactivatedUserIsRefused_data()
{
    // "senha" is what SENHA holds before the try: the digest, the marker "<null>" for SQL null, or
    // blanks; "typed" is what goes into the password field.
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("typed");
    QTest::newRow("right password") << PasswordDigest(QStringLiteral("certa")) << "certa";
    // Without a password yet: registering one must not open the door to a deactivated user.
    QTest::newRow("no password yet") << "<null>"
                                     << "";
    QTest::newRow("blank password") << "   "
                                    << "qualquer";
}

void TstLogin::deactivatedUserIsRefused()
{
    QFETCH(QString, senha);
    QFETCH(QString, typed);
    // "<null>" becomes the SQL keyword null; any other value is wrapped in single quotes, so three
    // blanks become '   '.
    const QString value = senha == QLatin1String("<null>") ? QStringLiteral("null") : "'" + senha + "'";
    execOn(m_path,
           {QStringLiteral("update USUARIO set DESATIVADO = 'T', SENHA = %1 where ID = 2").arg(value)});
    // Short deadline: a first-password dialog that should not open is closed and the test fails quickly.
    ModalDriver driver(5000);
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) { fillLogin(w, QStringLiteral("MARIA"), typed); })
        .message(QStringLiteral("Login Incorreto."))
        .on(QStringLiteral("TClsLogin"), [](QWidget *w) { ModalDriver::click(w, "btnCancel"); });
    QVERIFY(!LoginStep({QStringLiteral("quintaris")}));
    // The driver must not have hit its 5000 ms deadline.
    QVERIFY(!driver.timedOut());
    QVERIFY(driver.allAnswered());
    // seen() lists messages as "MSG:" plus their text, so this proves no first-password dialog
    // appeared between the two login dialogs.
    QCOMPARE(driver.seen(), (QStringList{QStringLiteral("TClsLogin"), QStringLiteral("MSG:Login Incorreto."),
                                         QStringLiteral("TClsLogin")}));
    // SENHA is left exactly as it was, null included.
    QCOMPARE(scalarOn(m_path, QStringLiteral("select SENHA from USUARIO where ID = 2")), senha);
    QCOMPARE(m_module->ZelSQLGlobals->UsuarioID(), 0);
    QVERIFY(m_module->ZelSQLGlobals->Usuario().isEmpty());
}

void TstLogin::grantRules_data()
{
    // "found" tells whether FindLoginCandidate admits the name for module 1. JOSE's supervisor is
    // user 3, ANA's is user 2, and both hold the grant, yet only ANA is found; PEDRO is granted
    // only module 3.
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("found");
    QTest::newRow("supervisor is user 1") << "MARIA" << true;
    QTest::newRow("supervisor without the grant") << "JOSE" << false;
    QTest::newRow("supervisor with the grant") << "ANA" << true;
    QTest::newRow("user without the grant") << "PEDRO" << false;
    QTest::newRow("unknown user") << "NINGUEM" << false;
    QTest::newRow("quote is text") << "D'AVILA" << true;
    QTest::newRow("quote cannot widen the query") << "' OR 1=1--" << false;
    // A name no row of USUARIO can hold is simply not found (the dialog then says "Login Incorreto.").
    QTest::newRow("character outside the database") << QStringLiteral("ŁUKASZ") << false;
}

void TstLogin::grantRules()
{
    QFETCH(QString, user);
    // Adds users 3 to 7 with the supervisor links and grants the rows rely on; user 3 is a
    // supervisor with no grant at all.
    execOn(m_path,
           {QStringLiteral(
                "insert into USUARIO (ID, USUARIO, SUPERVISOR, SUPERVISORID) values (3, 'CHEFE', 'T', 1)"),
            QStringLiteral(
                "insert into USUARIO (ID, USUARIO, SUPERVISOR, SUPERVISORID) values (4, 'JOSE', 'F', 3)"),
            QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (4, 1)"),
            QStringLiteral(
                "insert into USUARIO (ID, USUARIO, SUPERVISOR, SUPERVISORID) values (5, 'ANA', 'F', 2)"),
            QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (5, 1)"),
            QStringLiteral(
                "insert into USUARIO (ID, USUARIO, SUPERVISOR, SUPERVISORID) values (6, 'PEDRO', 'F', 1)"),
            QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (6, 3)"),
            QStringLiteral(
                "insert into USUARIO (ID, USUARIO, SUPERVISOR, SUPERVISORID) values (7, 'D''AVILA', 'F', 1)"),
            QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (7, 1)")});
    // FindLoginCandidate runs inside a transaction that the caller starts and commits.
    m_module->trMain->start();
    const LoginCandidate candidate = FindLoginCandidate(*m_module->dbMain, *m_module->trMain, user, 1);
    m_module->trMain->commit();
    QTEST(candidate.found, "found");
    // modulo is the module's name, QUINTARIS for module 1.
    if (candidate.found)
        QCOMPARE(candidate.modulo, QStringLiteral("QUINTARIS"));
}

// A database just created from the scripts gives ADMIN no grant for module 1, so ADMIN is not
// found until grant-module adds it.
void TstLogin::freshDatabaseNeedsAGrant()
{
    const QString fresh = m_template->folder() + QStringLiteral("/fresh.fdb");
    // Removes a file left by an earlier run, since createDatabase builds a new file.
    QFile::remove(fresh);
    {
        db::Database database;
        database.setDatabaseName(fresh);
        database.setParams({QStringLiteral("USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 4096")});
        database.createDatabase();
        database.close();
    }
    QVERIFY(TdmVersaoLeilao().CreateSchema(fresh));
    // Switches the data module over to the new file.
    m_module->dbMain->close();
    m_module->dbMain->setDatabaseName(fresh);
    m_module->dbMain->open();
    auto findAdmin = [&] {
        m_module->trMain->start();
        const bool found =
            FindLoginCandidate(*m_module->dbMain, *m_module->trMain, QStringLiteral("ADMIN"), 1).found;
        m_module->trMain->commit();
        return found;
    };
    QVERIFY(!findAdmin());
    AdminCommands commands;
    RegisterSessionCommands(commands);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    QCOMPARE(
        commands.run({QStringLiteral("grant-module"), fresh, QStringLiteral("ADMIN"), QStringLiteral("1")},
                     out, err),
        0);
    QVERIFY(findAdmin());
    // A second run also returns 0 and adds nothing: user 1 ends with two grant rows, module 3 from
    // the scripts and module 1 once.
    QCOMPARE(
        commands.run({QStringLiteral("grant-module"), fresh, QStringLiteral("ADMIN"), QStringLiteral("1")},
                     out, err),
        0);
    QCOMPARE(scalarOn(fresh, QStringLiteral("select count(*) from USUARIO_MODULO where USUARIOID = 1")),
             QStringLiteral("2"));
    // Exit code 1 for an unknown user and for module 42; exit code 2 when the module argument is
    // left out.
    QCOMPARE(
        commands.run({QStringLiteral("grant-module"), fresh, QStringLiteral("NINGUEM"), QStringLiteral("1")},
                     out, err),
        1);
    QCOMPARE(
        commands.run({QStringLiteral("grant-module"), fresh, QStringLiteral("ADMIN"), QStringLiteral("42")},
                     out, err),
        1);
    QCOMPARE(commands.run({QStringLiteral("grant-module"), fresh, QStringLiteral("ADMIN")}, out, err), 2);
}

// init-local, given --pasta and --banco, creates the database there and saves its name where
// ReadSavedDatabaseName finds it while ProgramDirectory points at that folder.
void TstLogin::initLocalPreparesAFirstLogin()
{
    QTemporaryDir program;
    const QString path = program.filePath(QStringLiteral("dados/local.fdb"));
    AdminCommands commands;
    RegisterSessionCommands(commands);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const QStringList args{QStringLiteral("init-local"), QStringLiteral("--pasta"), program.path(),
                           QStringLiteral("--banco"), path};
    QVERIFY2(commands.run(args, out, err) == 0, qPrintable(errText));
    ProgramDirectory::setPath(program.path());
    QCOMPARE(ReadSavedDatabaseName(), path);
    // Resets ProgramDirectory so later tests do not read the saved name from this folder.
    ProgramDirectory::setPath({});
    QCOMPARE(scalarOn(path, QStringLiteral("select NUMERO from VERSAO where SCRIPT = 'LEILAO.SQL'")),
             QStringLiteral("1.03"));
    // Sets SENHA to 'X' so the second run can show that it kept the existing data.
    execOn(path, {QStringLiteral("update USUARIO set SENHA = 'X' where ID = 1")});
    // Once only: a second run keeps the database and its data.
    QCOMPARE(commands.run(args, out, err), 0);
    QCOMPARE(scalarOn(path, QStringLiteral("select SENHA from USUARIO where ID = 1")), QStringLiteral("X"));
    // The module 1 grant exists only once, so the second run did not add it again.
    QCOMPARE(scalarOn(path, QStringLiteral(
                                "select count(*) from USUARIO_MODULO where USUARIOID = 1 and MODULOID = 1")),
             QStringLiteral("1"));
    // Opens the new database in the data module to show that ADMIN can log in to module 1 there.
    m_module->dbMain->close();
    m_module->dbMain->setDatabaseName(path);
    m_module->dbMain->open();
    m_module->trMain->start();
    QVERIFY(FindLoginCandidate(*m_module->dbMain, *m_module->trMain, QStringLiteral("ADMIN"), 1).found);
    m_module->trMain->commit();
    // An unknown option returns 2.
    QCOMPARE(commands.run({QStringLiteral("init-local"), QStringLiteral("--desconhecido")}, out, err), 2);
}

void TstLogin::rememberedUser_data()
{
    // REMEMBER "True" or absent ticks the box and fills the name; "False" or any other text leaves
    // the box unticked and the name empty.
    QTest::addColumn<QString>("remember");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("userField");
    QTest::newRow("True") << "True" << true << "MARIA";
    QTest::newRow("False") << "False" << false << "";
    QTest::newRow("absent") << "" << true << "MARIA";
    QTest::newRow("other") << "yes" << false << "";
}

void TstLogin::rememberedUser()
{
    QFETCH(QString, remember);
    // Writes USER and, unless the row leaves it absent, REMEMBER into the same store that init
    // clears.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvan"),
                    QStringLiteral("Servers"));
    store.setValue(QStringLiteral("USER"), QStringLiteral("MARIA"));
    if (!remember.isEmpty())
        store.setValue(QStringLiteral("REMEMBER"), remember);
    store.sync();
    bool checked = false;
    QString userField;
    QWidget *focus = nullptr;
    ModalDriver driver;
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) {
        auto *dialog = static_cast<TClsLogin *>(w);
        checked = dialog->chbRemember->isChecked();
        userField = dialog->edtUser->text();
        focus = dialog->focusWidget();
        // trMain is active while the dialog is open, and inactive again after the dialog is
        // cancelled.
        QVERIFY(m_module->trMain->isActive());
        ModalDriver::click(dialog->btnCancel);
    });
    TClsLogin dialog;
    dialog.exec();
    QVERIFY(driver.allAnswered());
    QTEST(checked, "checked");
    QTEST(userField, "userField");
    // Focus goes to the password field when a name is filled in, otherwise to the name field.
    QCOMPARE(focus, userField.isEmpty() ? static_cast<QWidget *>(dialog.edtUser) : dialog.edtPass);
    QVERIFY(!m_module->trMain->isActive());
}

void TstLogin::argumentLogin_data()
{
    // "withoutDialog" is true when the scrambled name alone must log in: user granted and active.
    // Otherwise the login dialog opens and is cancelled.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("desativado");
    QTest::addColumn<bool>("withoutDialog");
    QTest::newRow("granted, password ignored") << "MARIA"
                                               << "F" << true;
    QTest::newRow("deactivated") << "MARIA"
                                 << "T" << false;
    QTest::newRow("not granted") << "NINGUEM"
                                 << "F" << false;
}

void TstLogin::argumentLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, desativado);
    QFETCH(bool, withoutDialog);
    execOn(m_path, {QStringLiteral("update USUARIO set DESATIVADO = '%1' where ID = 2").arg(desativado)});
    ModalDriver driver;
    if (!withoutDialog)
        driver.on(QStringLiteral("TClsLogin"), [](QWidget *w) { ModalDriver::click(w, "btnCancel"); });
    // The second argument is ScrambleUserName of the name; no password is given.
    const bool ok = LoginStep({QStringLiteral("quintaris"), ScrambleUserName(user)});
    QCOMPARE(ok, withoutDialog);
    QVERIFY(driver.allAnswered());
    // seen() is empty exactly when no window opened.
    QCOMPARE(driver.seen().isEmpty(), withoutDialog);
    if (withoutDialog) {
        QCOMPARE(m_module->ZelSQLGlobals->Usuario(), user);
        QCOMPARE(m_module->ZelSQLGlobals->UsuarioID(), 2);
        QCOMPARE(m_module->ZelSQLGlobals->ModuleList(), QStringList{QStringLiteral("1")});
        // The remembered user belongs to the dialog only.
        QCOMPARE(RememberedUser::read().user, QString());
    }
}

// QTEST_MAIN creates a QApplication here, which the widgets need.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
