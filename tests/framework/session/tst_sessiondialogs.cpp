// The session's dialogs as a person meets them: exact window titles, no minimise or maximise buttons, every
// text whole, today's date in the status bar, and the login driven by the keyboard alone.

#include "sessiontestsupport.h"

#include "app/schema/dmversaoleilao.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/schema/upgrade/clsbackupauth.h"
#include "framework/schema/upgrade/clscontrolversion.h"
#include "framework/schema/upgrade/clscontrolversionbackup.h"
#include "framework/session/clscreatedatabase.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/clserrorhandler.h"
#include "framework/session/clslogin.h"
#include "framework/session/clsloginconfirmuser.h"
#include "framework/session/clsloginserver.h"
#include "framework/session/logincredentials.h"
#include "platform/db/database.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Each enumerator is carried as an int in the data rows and turned back into a dialog by make(),
// so a row's int and make()'s switch must name the same dialog.
enum Dialog {
    LoginServer,
    Login,
    ConfirmUser,
    CreateDataBase,
    ErrorHandler,
    BackupAuth,
    ControlVersion,
    Progress
};

/// The labels and buttons whose text is cut when they are narrower than they ask to be.
QStringList cutTexts(QWidget *window)
{
    // A label is skipped when it is hidden or empty, when it wraps its words or when its
    // horizontal policy is Ignored, because in those cases the layout may make it narrower than
    // its size hint without cutting anything.
    QStringList cut;
    for (auto *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() ||
            label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            continue;
        // For example, a label 80 pixels wide whose size hint asks for 95 is reported with its
        // text.
        if (label->width() < label->sizeHint().width())
            cut << label->text();
    }
    // Buttons have no wrapping or Ignored exemption here; any visible button with text that is
    // narrower than its hint is reported.
    for (auto *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
            cut << button->text();
    }
    return cut;
}

} // namespace

// Each test slot gets a freshly copied and opened database from init(), which cleanup() discards.
class TstSessionDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titlesAndTitleBars_data();
    void titlesAndTitleBars();
    void enterInUserMovesOnWithoutSpendingAnAttempt();
    void enterOnAnEmptyPasswordMovesOn();
    void retypedPasswordReplacesTheRefusedOne();
    void passwordsShowAsterisks();
    void escapeClosesTheErrorWindow();

private:
    // Builds one dialog for each Dialog value and returns nullptr only for an int outside the
    // enum.
    std::unique_ptr<QDialog> make(int which);
    // Created once in initTestCase; init() copies it once for each test.
    std::unique_ptr<SchemaTemplate> m_template;
    // Points at a new copy of the template for every test and is destroyed in cleanup.
    std::unique_ptr<TClsDBDataModule> m_module;
    // Never opened; it is what the version-control dialog receives.
    db::Database m_unconnected;
    // The folder that user-scope native QSettings files are sent to, so the tests never write to
    // the real settings.
    QTemporaryDir m_settingsDir;
    // Numbers the copies, so the first test works on d1.fdb, the second on d2.fdb, and so on.
    int m_copies = 0;
};

void TstSessionDialogs::initTestCase()
{
    // Must run before any QSettings object is built, or that object would read from the default
    // location.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };
    m_template = std::make_unique<SchemaTemplate>();
    // Every copy made in init() already holds user 2, MARIA, with the digest of "certa". The
    // USUARIO_MODULO row links that user to module 1, which matches setModuleNumber(1) and
    // ApplicationModuleID = 1.
    execOn(
        m_template->path(),
        {QStringLiteral("insert into USUARIO (ID, USUARIO, SENHA, PRIMEIRO_NOME, ULTIMO_NOME, SUPERVISOR, "
                        "SUPERVISORID, DESATIVADO) values (2, 'MARIA', '%1', 'Maria', 'Souza', 'F', 1, 'F')")
             .arg(PasswordDigest(QStringLiteral("certa"))),
         QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (2, 1)")});
}

void TstSessionDialogs::init()
{
    // Empties the Servers settings before each test, so nothing an earlier test wrote there
    // carries over.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvan"),
              QStringLiteral("Servers"))
        .clear();
    // Built with no start steps; the database name is set and the file opened by hand on the next
    // lines.
    m_module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    // The pre-increment means no two tests share a file.
    m_module->dbMain->setDatabaseName(m_template->copy(QStringLiteral("d%1.fdb").arg(++m_copies)));
    m_module->dbMain->open();
    ApplicationModuleID = 1;
}

void TstSessionDialogs::cleanup()
{
    // The module is destroyed here, before the next init() builds another one.
    m_module.reset();
}

std::unique_ptr<QDialog> TstSessionDialogs::make(int which)
{
    switch (Dialog(which)) {
    case LoginServer:
        return std::make_unique<TClsLoginServer>();
    case Login: {
        auto login = std::make_unique<TClsLogin>();
        // Module 1 is the one the test user is linked to in the template.
        login->setModuleNumber(1);
        return login;
    }
    case ConfirmUser:
        return std::make_unique<TClsLoginConfirmUser>(QStringLiteral("MARIA"));
    case CreateDataBase:
        return std::make_unique<TClsCreateDataBase>();
    case ErrorHandler:
        return std::make_unique<TClsErrorHandler>(QList<TLogErrorDataBase>{
            {-902, QStringLiteral("Unable to complete network request to host \"servidor\"."),
             QDateTime::currentDateTime(), QStringLiteral("servidor:/dados/leilao.fdb"),
             QStringLiteral("pc1"), true}});
    case BackupAuth:
        return std::make_unique<TClsBackupAuth>();
    case ControlVersion:
        // The unconnected database goes in with a server-style path, so this dialog can be shown
        // without any server.
        return std::make_unique<TClsControlVersion>(m_unconnected, QStringLiteral("servidor:/x.fdb"), true);
    case Progress:
        return std::make_unique<TClsControlVersionBackup>();
    }
    // Reached only when which is not one of the enumerators.
    return nullptr;
}

void TstSessionDialogs::titlesAndTitleBars_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("closeButton");
    // The designed size is a minimum; a height of 0 means only the width is checked.
    QTest::addColumn<QSize>("designed");
    // When true, an Info status bar must be visible and show today's date in its first panel.
    QTest::addColumn<bool>("statusBar");
    const QString version = QStringLiteral("Controle de Versão Banco de Dados");
    QTest::newRow("server") << int(LoginServer) << "Login" << false << QSize(388, 119) << true;
    QTest::newRow("login") << int(Login) << "Login" << false << QSize(345, 202) << true;
    QTest::newRow("first password") << int(ConfirmUser) << "Cadastrar Senha Usuário" << true
                                    << QSize(219, 271) << true;
    QTest::newRow("create") << int(CreateDataBase) << "Criar Banco de Dados" << true << QSize(324, 177)
                            << true;
    // The error window is the only row with no required height and no status bar.
    QTest::newRow("database error") << int(ErrorHandler) << "Erro no Banco de Dados" << true << QSize(370, 0)
                                    << false;
    // The three version-control windows share one title and one designed size.
    QTest::newRow("backup warning") << int(BackupAuth) << version << false << QSize(542, 281) << true;
    QTest::newRow("upgrade") << int(ControlVersion) << version << false << QSize(542, 281) << true;
    QTest::newRow("backup progress") << int(Progress) << version << false << QSize(542, 281) << true;
}

// Titles are the captions alone (no program name appended), the frames offer no minimise or maximise button,
// the designed sizes are kept as minimums and every caption, label and button text shows whole.
void TstSessionDialogs::titlesAndTitleBars()
{
    QFETCH(int, which);
    QFETCH(QString, title);
    QFETCH(bool, closeButton);
    QFETCH(QSize, designed);
    QFETCH(bool, statusBar);
    std::unique_ptr<QDialog> dialog = make(which);
    dialog->show();
    // Waiting for exposure lets the sizes and visibility read below reflect the window as shown.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->windowTitle(), title);
    const Qt::WindowFlags flags = dialog->windowFlags();
    // With CustomizeWindowHint, Qt shows only the title-bar buttons whose hints are set, so the
    // checks on the next hints decide what the frame offers.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    // Only some rows keep a close button, so this one is compared rather than required.
    QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), closeButton);
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize()); // a fixed frame
    // On failure, the message gives the actual size, such as "380x119".
    QVERIFY2(dialog->width() >= designed.width() && dialog->height() >= designed.height(),
             qPrintable(QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height())));
    // Every dialog must be a TClsForm, because CaptionWidth comes from that class.
    auto *form = qobject_cast<TClsForm *>(dialog.get());
    QVERIFY(form);
    QVERIFY(dialog->width() >= form->CaptionWidth());
    const QStringList cut = cutTexts(dialog.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    auto *info = dialog->findChild<TZelStatusBar *>(QStringLiteral("Info"));
    // A missing status bar counts the same as a hidden one, so rows marked false accept either.
    QCOMPARE(info != nullptr && info->isVisible(), statusBar);
    // Guarded so that info is dereferenced only when the row expects it to exist.
    if (statusBar)
        QCOMPARE(info->panelText(0), zelTodayText());
    dialog->reject();
}

void TstSessionDialogs::enterInUserMovesOnWithoutSpendingAnAttempt()
{
    // Both values are captured between the two Enters, before any password is typed.
    QWidget *focusAfterEnter = nullptr;
    int attemptsAfterEnter = 0;
    ModalDriver driver(10000);
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) {
        auto *dialog = static_cast<TClsLogin *>(w);
        // Typed in lower case; the final check expects the stored upper-case name, so the login
        // accepts the name in either case.
        QTest::keyClicks(dialog->edtUser, QStringLiteral("maria"));
        QTest::keyClick(dialog->edtUser, Qt::Key_Return);
        focusAfterEnter = dialog->focusWidget();
        // The counter reads 1 here; after one refused password it reads 2, so a value of 1 means
        // the Enter cost no attempt.
        attemptsAfterEnter = dialog->attempts();
        QTest::keyClicks(dialog->edtPass, QStringLiteral("certa"));
        // Return in the password field submits the login, which ends exec().
        QTest::keyClick(dialog->edtPass, Qt::Key_Return);
    });
    TClsLogin dialog;
    dialog.setModuleNumber(1);
    dialog.exec();
    QVERIFY(driver.allAnswered());
    // Only the login window appeared, so no message box came between the two Enters.
    QCOMPARE(driver.seen(), QStringList{QStringLiteral("TClsLogin")}); // no "Login Incorreto." on the way
    QCOMPARE(focusAfterEnter, static_cast<QWidget *>(dialog.edtPass));
    QCOMPARE(attemptsAfterEnter, 1);
    QVERIFY(dialog.loggedIn());
    QCOMPARE(m_module->ZelSQLGlobals->Usuario(), QStringLiteral("MARIA"));
}

void TstSessionDialogs::enterOnAnEmptyPasswordMovesOn()
{
    QWidget *focus = nullptr;
    int attempts = 0;
    ModalDriver driver(10000);
    driver.on(QStringLiteral("TClsLogin"), [&](QWidget *w) {
        auto *dialog = static_cast<TClsLogin *>(w);
        QTest::keyClicks(dialog->edtUser, QStringLiteral("MARIA"));
        // The keypad Enter is expected to act like Return.
        QTest::keyClick(dialog->edtUser, Qt::Key_Enter, Qt::KeypadModifier);
        // Return on an empty password moves the focus on instead of trying a login.
        QTest::keyClick(dialog->edtPass, Qt::Key_Return);
        focus = dialog->focusWidget();
        attempts = dialog->attempts();
        // Cancelling ends exec(), so the test returns right after the checks.
        ModalDriver::click(dialog->btnCancel);
    });
    TClsLogin dialog;
    dialog.setModuleNumber(1);
    dialog.exec();
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.seen(), QStringList{QStringLiteral("TClsLogin")});
    QCOMPARE(focus, static_cast<QWidget *>(dialog.chbRemember));
    // Still 1, so the empty password was not counted as an attempt.
    QCOMPARE(attempts, 1);
    QVERIFY(!dialog.loggedIn());
}

// After "Login Incorreto." the refused password is selected in its field: what is typed next replaces it.
void TstSessionDialogs::retypedPasswordReplacesTheRefusedOne()
{
    QString selected;
    bool passFocused = false;
    QString retyped;
    ModalDriver driver(10000);
    driver
        .on(QStringLiteral("TClsLogin"),
            [&](QWidget *w) {
                auto *dialog = static_cast<TClsLogin *>(w);
                QTest::keyClicks(dialog->edtUser, QStringLiteral("MARIA"));
                QTest::keyClick(dialog->edtUser, Qt::Key_Return);
                QTest::keyClicks(dialog->edtPass, QStringLiteral("errada"));
                // From the event loop: the refusal's message box must find the driver free to answer it.
                QTimer::singleShot(0, dialog->edtPass,
                                   [dialog] { QTest::keyClick(dialog->edtPass, Qt::Key_Return); });
            })
        .message(QStringLiteral("Login Incorreto."))
        .on(QStringLiteral("TClsLogin"), [&](QWidget *w) {
            auto *dialog = static_cast<TClsLogin *>(w);
            // A closed box leaves the activation to the window manager.
            dialog->activateWindow();
            QTRY_VERIFY(dialog->isActiveWindow());
            passFocused = dialog->edtPass->hasFocus();
            // The whole refused text must be selected, so that typing replaces it instead of
            // adding to it.
            selected = dialog->edtPass->selectedText();
            QTest::keyClicks(dialog->edtPass, QStringLiteral("certa"));
            // Read before submitting: it must be only the new password.
            retyped = dialog->edtPass->text();
            QTest::keyClick(dialog->edtPass, Qt::Key_Return);
        });
    TClsLogin dialog;
    dialog.setModuleNumber(1);
    dialog.exec();
    QVERIFY(driver.allAnswered());
    QVERIFY(passFocused);
    QCOMPARE(selected, QStringLiteral("errada"));
    QCOMPARE(retyped, QStringLiteral("certa"));
    // One attempt was refused and one was accepted.
    QCOMPARE(dialog.attempts(), 2);
    QVERIFY(dialog.loggedIn());
}

void TstSessionDialogs::passwordsShowAsterisks()
{
    // One asterisk for each of the three characters typed.
    const QString masked = QStringLiteral("***");
    TClsLogin login;
    TClsLoginConfirmUser confirm(QStringLiteral("MARIA"));
    for (QLineEdit *edit : {login.edtPass, confirm.edtPassword, confirm.edtConfirm}) {
        QTest::keyClicks(edit, QStringLiteral("abc"));
        // The edit keeps the real characters; only the displayed text is masked.
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        QCOMPARE(edit->displayText(), masked);
    }
    // The user-name fields, unlike the password fields, echo what is typed.
    QCOMPARE(login.edtUser->echoMode(), QLineEdit::Normal);
    QCOMPARE(confirm.edtUsuario->echoMode(), QLineEdit::Normal);
}

void TstSessionDialogs::escapeClosesTheErrorWindow()
{
    std::unique_ptr<QDialog> window = make(ErrorHandler);
    window->show();
    // The window must be active so that the key reaches its focus widget.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Escape is sent to the focus widget, and QDialog treats Escape as reject, which hides the
    // window.
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

// QTEST_MAIN creates the application object that these widget tests need.
QTEST_MAIN(TstSessionDialogs)
#include "tst_sessiondialogs.moc"
