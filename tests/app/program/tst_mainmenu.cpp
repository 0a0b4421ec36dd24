// The program as a person meets it, in this process: a fresh local database, the first login registering a
// password, the main window, and the windows of its menu driven with the mouse and the keyboard.

#include "importfixture.h"
#include "sessiontestsupport.h"

#include "app/admin/admincommands.h"
#include "app/data/dmleilao.h"
#include "app/forms/appspockedit.h"
#include "app/forms/frmdadosempresa.h"
#include "app/forms/frmlancanotas.h"
#include "app/frmmainmenu.h"
#include "app/import/frmimportarleilao.h"
#include "app/quintarisprogram.h"
#include "app/reports/frmselcontrole.h"
#include "app/reports/frmselleilao.h"
#include "app/schema/dmversaoleilao.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zellistbox.h"
#include "framework/controls/zelspockdate.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clsaboutform.h"
#include "framework/forms/clserrorsform.h"
#include "framework/forms/clsform.h"
#include "framework/forms/clsloghistory.h"
#include "framework/schema/version/clscustomversion.h"
#include "framework/session/clslogin.h"
#include "framework/session/clsloginconfirmuser.h"
#include "framework/session/guardedapplication.h"
#include "framework/session/logincredentials.h"
#include "framework/session/programdirectory.h"
#include "framework/session/siblingprograms.h"
#include "platform/db/field.h"
#include "platform/os/terminationsignals.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

// Typed twice on the first login to register it; its digest is later compared with the stored
// SENHA.
const QString kPassword = QStringLiteral("segredo");
// The exact texts the consistency list shows for a duplicate note number and for a total that does
// not add up.
const QString kDuplicate = QStringLiteral("[Aviso] - < NOTAS > - Já existe uma nota fiscal com esse número!");
const QString kTotal = QStringLiteral(
    "[Aviso] - < NOTAS > - A soma do valor mercadoria + comissão + taxa admin. não bate com o total!");

/// Selects the text of an edit with the keys a person would use and types over it.
void typeOver(QWidget *edit, const QString &text)
{
    // End and then Shift+Home select the whole line, so the typed text replaces the old content
    // instead of being appended.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(edit, text);
}

/// The captions of a menu's items, separators as "-", hidden items left out.
QStringList captions(const QMenu *menu)
{
    // Gives a menu's visible content as one list, so a whole menu can be checked with one
    // comparison.
    QStringList list;
    for (const QAction *item : menu->actions()) {
        if (item->isVisible())
            list << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return list;
}

/// The first column of the first row of a query on the test's database.
QString scalar(const QString &path, const QString &sql)
{
    return scalarOn(path, sql);
}

} // namespace

// All tests share the one program created in initTestCase and its database, so the notes saved by
// one test remain for the next. cleanup closes any tracked window and brings the main window back
// between tests.
class TstMainMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void mainWindow();
    void typedNotes_data();
    void typedNotes();
    void warningsOnSave();
    void consistencyListGivesTheKeysBack_data();
    void consistencyListGivesTheKeysBack();
    void companyDataClosesNotes();
    void refusedCloseKeepsNotes();
    void notesTwiceLeaveOne();
    void minimizedNotesComeBack();
    void reportItemsOpenSelections();
    void importShowsAfterRefresh();
    void importFailureReachesHandler();
    void longImportHoldsItsWindow();
    void about();
    void sairEndsTheRun();
    void modulesSwitchToSibling();
    void siblingThatCannotStartKeepsTheProgram_data();
    void siblingThatCannotStartKeepsTheProgram();
    void switchOverUnsavedNote_data();
    void switchOverUnsavedNote();

private:
    /// Writes the sibling program of module 3 beside this one and shows the main window again, so that its
    /// "Módulos" menu lists it; returns the file's path.
    QString installSibling(const QByteArray &contents, bool executable);
    TfrmMainMenu *menu() const { return m_program->MainMenu(); }
    /// Opens a menu of the bar with the mouse and clicks one of its items.
    void choose(QMenu *bar, QAction *item);
    // Opens the note window through the Cadastros menu and returns only once it is active, loaded
    // and in Browse state.
    void openNotes();
    /// Novo, then every field typed, Tab after Tab.
    void typeNote(const QString &number, const QString &merchandise, const QString &percentage,
                  const QString &fee);
    // The column is multiplied by 100 and cast to bigint, so money is compared as exact integer
    // cents. The number goes into the query unquoted and must be numeric.
    QString cents(const QString &column, const QString &number) const
    {
        return scalar(m_database, QStringLiteral("select cast(%1 * 100 as bigint) from CONTROLE where "
                                                 "NOTA_NUMERO = %2")
                                      .arg(column, number));
    }

    // Serves as the program directory and holds the database, the logs and the files written by
    // the tests.
    QTemporaryDir m_dir;
    // Receives the user-scope settings, so the tests leave the real user's settings untouched.
    QTemporaryDir m_settingsDir;
    QString m_database;
    // Created in initTestCase and reset in cleanupTestCase, so the logs it writes on destruction
    // can be checked there.
    std::unique_ptr<QuintarisProgram> m_program;
};

void TstMainMenu::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Settings are redirected before anything in the program reads them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    ProgramDirectory::setPath(m_dir.path());
    RunStartupRoutine(*qApp);
    m_database = m_dir.filePath(QStringLiteral("leilao.fdb"));

    // What scripts/run.sh does before the program starts: a new database, ADMIN granted this module.
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };
    AdminCommands commands;
    RegisterSessionCommands(commands);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // Runs the same command-line setup the program's tools offer. Its output is captured in
    // strings, and err is flushed so errText holds the reason if the status is not 0.
    const int status = commands.run({QStringLiteral("iniciar-local"), QStringLiteral("--pasta"), m_dir.path(),
                                     QStringLiteral("--banco"), m_database},
                                    out, err);
    err.flush();
    QVERIFY2(status == 0, qPrintable(errText));
    // coalesce turns a null SENHA into an empty string, so "no password yet" covers both null and
    // empty.
    QCOMPARE(
        scalar(m_database, QStringLiteral("select coalesce(SENHA, '') from USUARIO where USUARIO = 'ADMIN'")),
        QString());

    // The first login: no password yet, so the program asks for a new one, typed twice.
    ModalDriver driver(60000);
    // Each handler answers the modal window of that class when it appears while the program
    // starts.
    driver
        .on(QStringLiteral("TClsLogin"),
            [](QWidget *w) {
                auto *login = static_cast<TClsLogin *>(w);
                login->edtUser->setFocus();
                // The user is typed in lowercase, and any password is accepted because none is
                // stored yet; the confirmation dialog that follows registers kPassword.
                typeOver(login->edtUser, QStringLiteral("admin"));
                QTest::keyClicks(login->edtPass, QStringLiteral("x"));
                ModalDriver::click(login->btnLogin);
            })
        .on(QStringLiteral("TClsLoginConfirmUser"), [](QWidget *w) {
            auto *confirm = static_cast<TClsLoginConfirmUser *>(w);
            QTest::keyClicks(confirm->edtPassword, kPassword);
            QTest::keyClicks(confirm->edtConfirm, kPassword);
            ModalDriver::click(confirm->btnOK);
        });
    // Constructing the program runs the connection and the login; the driver answers both dialogs
    // in the meantime.
    m_program = std::make_unique<QuintarisProgram>();
    // On failure, the list of windows the driver saw is printed.
    QVERIFY2(driver.allAnswered(), qPrintable(driver.seen().join(u'\n')));
    QVERIFY(!driver.timedOut());
    QVERIFY(!m_program->Refused());
    QCOMPARE(scalar(m_database, QStringLiteral("select SENHA from USUARIO where USUARIO = 'ADMIN'")),
             PasswordDigest(kPassword));

    // The consistency list exists from the start, hidden, and belongs to the main window.
    QVERIFY(m_program->ErrorsForm());
    // The list of errors is a child of the main window, not a window of its own.
    QCOMPARE(m_program->ErrorsForm()->parentWidget(), static_cast<QWidget *>(menu()));
    QVERIFY(!m_program->ErrorsForm()->isVisible());
    QVERIFY(dmLeilao);

    m_program->ShowMainMenu();
    QVERIFY(QTest::qWaitForWindowActive(menu()));
}

void TstMainMenu::cleanupTestCase()
{
    // Destroying the program writes the run's logs. A Log/DBA folder that is missing or empty
    // means nothing was logged there.
    m_program.reset();
    // The run's logs are written when the main data module goes: nothing failed unnoticed.
    QVERIFY(!QDir(m_dir.filePath(QStringLiteral("Log/DBA"))).exists() ||
            QDir(m_dir.filePath(QStringLiteral("Log/DBA"))).isEmpty());
    // Clears the program directory so nothing later resolves paths into the temporary folder after
    // it goes.
    ProgramDirectory::setPath({});
}

void TstMainMenu::cleanup()
{
    // Every test starts with no window of the menu open and the main window up.
    if (QWidget *tracked = menu()->TrackedForm()) {
        ModalDriver driver;
        driver.message(QStringLiteral("Deseja realmente abandonar as alterações?"), QMessageBox::Yes);
        menu()->CloseTrackedForm();
        QTRY_VERIFY(!menu()->TrackedForm());
        Q_UNUSED(tracked);
    }
    // Some tests close or hide the main window, and they rely on this to bring it back.
    if (!menu()->isVisible())
        m_program->ShowMainMenu();
    menu()->activateWindow();
    QTRY_VERIFY(menu()->isActiveWindow());
}

// The main window is activated first, so the clicks reach its menu bar. On failure, the name and
// class of the window holding activation are printed.
void TstMainMenu::choose(QMenu *barMenu, QAction *item)
{
    QMenuBar *bar = menu()->mnuMain();
    menu()->activateWindow();
    QTRY_VERIFY2(menu()->isActiveWindow(),
                 qPrintable(QApplication::activeWindow()
                                ? QApplication::activeWindow()->objectName() + QStringLiteral(" ") +
                                      QApplication::activeWindow()->metaObject()->className()
                                : QStringLiteral("none")));
    // Clicks the centre of the bar entry, waits until its popup is shown, then clicks the centre
    // of the item inside it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(barMenu->menuAction()).center());
    QTRY_VERIFY(barMenu->isVisible());
    QTest::mouseClick(barMenu, Qt::LeftButton, {}, barMenu->actionGeometry(item).center());
}

void TstMainMenu::openNotes()
{
    choose(menu()->mniCad(), menu()->LanarNotas1());
    QTRY_VERIFY(frmLancaNotas);
    QVERIFY(QTest::qWaitForWindowActive(frmLancaNotas));
    frmLancaNotas->Logic()->WaitWhileBusy();
    QCOMPARE(frmLancaNotas->State(), db::DataSetState::Browse);
}

// Needs an open note window. Novo puts it in Insert state with focus on the auction date, which is
// where typing begins.
void TstMainMenu::typeNote(const QString &number, const QString &merchandise, const QString &percentage,
                           const QString &fee)
{
    TfrmLancaNotas &w = *frmLancaNotas;
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QTRY_VERIFY(w.edtLeilaoData()->hasFocus());
    // A note of the work month (today's), so that the grid shows it.
    QTest::keyClicks(w.edtLeilaoData(), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    QTest::keyClick(w.edtLeilaoData(), Qt::Key_Tab);
    // The list follows the form's Tab order. An empty text only presses Tab, which leaves
    // commission and total to the form's own calculation.
    const QList<QPair<QWidget *, QString>> fields{{w.edtLeilaoNumero(), QStringLiteral("l-7")},
                                                  {w.edtTipoPessoa(), QStringLiteral("2")},
                                                  {w.edtDocumento(), QStringLiteral("11222333000181")},
                                                  {w.edtNome(), QStringLiteral("diego")},
                                                  {w.edtNotaNumero(), number},
                                                  {w.edtMercadoria(), merchandise},
                                                  {w.edtPerComissao(), percentage},
                                                  {w.edtComissao(), QString()},
                                                  {w.edtTaxa(), fee},
                                                  {w.edtTotal(), QString()}};
    for (const auto &[edit, text] : fields) {
        // Each field must hold the focus before it is typed into; a wrong Tab order fails with
        // that field's name.
        QTRY_VERIFY2(edit->hasFocus(), qPrintable(edit->objectName()));
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // After the last Tab the focus has left the total, so the form has taken the value it
    // computed.
    QTRY_VERIFY(!w.edtTotal()->hasFocus());
}

void TstMainMenu::mainWindow()
{
    TfrmMainMenu *w = menu();
    QCOMPARE(w->windowTitle(), QStringLiteral("Quintaris - Powered by Quorvan"));
    // A strip across the top of the screen.
    const QRect screen = w->screen()->geometry();
    // The frame spans the full screen width from the top-left corner and is 100 pixels tall.
    QCOMPARE(w->frameGeometry(), QRect(screen.left(), screen.top(), screen.width(), 100));

    QStringList bar;
    for (QAction *item : w->mnuMain()->actions()) {
        if (item->isVisible())
            bar << item->text();
    }
    QCOMPARE(bar, (QStringList{QStringLiteral("Cadastros"), QStringLiteral("Relatórios"),
                               QStringLiteral("Ferramentas"), QStringLiteral("Ajuda")}));
    QCOMPARE(captions(w->mniCad()),
             (QStringList{QStringLiteral("Lançar Notas..."), QStringLiteral("-"),
                          QStringLiteral("Dados Empresa..."), QStringLiteral("-"), QStringLiteral("Sair")}));
    QCOMPARE(w->mniAtivarEmpresa()->text(), QStringLiteral("Ativar Empresa"));
    // The item exists with its caption but is kept hidden.
    QVERIFY(!w->mniAtivarEmpresa()->isVisible());
    QCOMPARE(captions(w->Relatrios1()),
             (QStringList{QStringLiteral("Controle Comissões..."), QStringLiteral("Relação Leilão...")}));
    QCOMPARE(captions(w->Ferramentas1()), QStringList{QStringLiteral("Importar Leilão...")});
    QCOMPARE(captions(w->Ajuda1()), QStringList{QStringLiteral("Sobre...")});
    // ADMIN holds modules 1 and 3; no other program of the family is installed beside this one.
    QCOMPARE(m_program->Module()->ZelSQLGlobals->ModuleList(),
             (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    QVERIFY(!w->menuModules()->menuAction()->isVisible());

    TZelStatusBar *status = w->ZelStatusBar1();
    QCOMPARE(status->panelCount(), 3);
    // The names are read from the database, so the panel check holds whatever names the user row
    // carries.
    const QString first =
        scalar(m_database, QStringLiteral("select coalesce(PRIMEIRO_NOME, '') from USUARIO where ID = 1"));
    const QString last =
        scalar(m_database, QStringLiteral("select coalesce(ULTIMO_NOME, '') from USUARIO where ID = 1"));
    QCOMPARE(status->panelText(0), QStringLiteral("Usuário: ADMIN (%1 %2)").arg(first, last));
    QCOMPARE(status->panelText(1), QStringLiteral("Módulo: QUINTARIS"));
    QCOMPARE(status->panelText(2), QStringLiteral("Base de Dados: ") + m_database);

    // The work date starts as today, and the main window keeps its caption when it changes.
    QCOMPARE(m_program->Module()->ZelSQLGlobals->DataAtual().Data(), QDate::currentDate());
    // The date is changed and then set back to today, so later tests still type notes of the
    // current month. The 50 ms wait gives any caption update time to arrive.
    m_program->Module()->ZelSQLGlobals->DataAtual().setData(QDate(2008, 2, 15));
    QTest::qWait(50);
    QCOMPARE(w->windowTitle(), QStringLiteral("Quintaris - Powered by Quorvan"));
    m_program->Module()->ZelSQLGlobals->DataAtual().setData(QDate::currentDate());
}

void TstMainMenu::typedNotes_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("merchandise");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("commission");
    QTest::addColumn<QString>("total");
    QTest::addColumn<qint64>("merchandiseCents");
    QTest::addColumn<qint64>("commissionCents");
    QTest::addColumn<qint64>("feeCents");
    // The stored cents are merchandise, commission and fee. For example, 100000 + 5000 + 1000 =
    // 106000, which matches the displayed total of 1.060,00.
    QTest::newRow("1.000,00 at 5 %, fee 10,00")
        << QStringLiteral("9001") << QStringLiteral("1.000,00") << QStringLiteral("10,00")
        << QStringLiteral("50,00") << QStringLiteral("1.060,00") << qint64(100000) << qint64(5000)
        << qint64(1000);
    // 100,10 × 5 % = 5,005. The form rounds it up to 5,01, so the total is 10010 + 501 + 0 = 10511
    // cents.
    QTest::newRow("100,10 at 5 %: 5,005 up")
        << QStringLiteral("9002") << QStringLiteral("100,10") << QStringLiteral("0") << QStringLiteral("5,01")
        << QStringLiteral("105,11") << qint64(10010) << qint64(501) << qint64(0);
    // 20,10 × 5 % = 1,005, also rounded up. The commission is 101 cents and the total is 21,11.
    QTest::newRow("20,10 at 5 %: 1,005 up")
        << QStringLiteral("9003") << QStringLiteral("20,10") << QStringLiteral("0") << QStringLiteral("1,01")
        << QStringLiteral("21,11") << qint64(2010) << qint64(101) << qint64(0);
}

void TstMainMenu::typedNotes()
{
    QFETCH(QString, number);
    QFETCH(QString, merchandise);
    QFETCH(QString, fee);
    QFETCH(QString, commission);
    QFETCH(QString, total);
    QFETCH(qint64, merchandiseCents);
    QFETCH(qint64, commissionCents);
    QFETCH(qint64, feeCents);

    openNotes();
    TfrmLancaNotas &w = *frmLancaNotas;
    const int rowsBefore = w.GridActiveDataSet()->model()->rowCount();
    typeNote(number, merchandise, QStringLiteral("5,00"), fee);
    QCOMPARE(w.edtComissao()->text(), commission);
    QCOMPARE(w.edtTotal()->text(), total);

    // Created before OK is clicked, so any modal message shown during the save is recorded. An
    // empty list means the save raised no question.
    ModalDriver driver;
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY2(driver.seen().isEmpty(), qPrintable(driver.seen().join(u'\n')));
    QTRY_COMPARE(w.GridActiveDataSet()->model()->rowCount(), rowsBefore + 1);
    // After the save, the data module's current record is the new note.
    QCOMPARE(dmLeilao->CONTROLE->fieldByName(QStringLiteral("NOTA_NUMERO")).asString(), number);

    QCOMPARE(cents(QStringLiteral("NOTA_MERCADORIA"), number), QString::number(merchandiseCents));
    QCOMPARE(cents(QStringLiteral("NOTA_PER_COMISSAO"), number), QStringLiteral("500"));
    QCOMPARE(cents(QStringLiteral("NOTA_COMISSAO"), number), QString::number(commissionCents));
    QCOMPARE(cents(QStringLiteral("NOTA_TAXA_ADMIN"), number), QString::number(feeCents));
    // The stored total must equal the sum of the three stored parts, in cents.
    QCOMPARE(cents(QStringLiteral("NOTA_TOTAL"), number),
             QString::number(merchandiseCents + commissionCents + feeCents));
    // Typed "diego" and "l-7" come back as "DIEGO" and "L-7", so the form stores these fields in
    // capitals, with the logged user's ID.
    QCOMPARE(scalar(m_database, QStringLiteral("select USUARIOID || '|' || CLI_NOME || '|' || LEILAO_NUMERO "
                                               "from CONTROLE where NOTA_NUMERO = %1")
                                    .arg(number)),
             QStringLiteral("1|DIEGO|L-7"));

    // The record's history (F6) shows its insertion.
    ModalDriver history;
    QStringList logs;
    // Walks the history dialog's whole USUARIO_LOG list before accepting it. A single "Registro
    // Inserido." entry means the save logged one insertion.
    history.on(QStringLiteral("ClsLogHistory"), [&logs](QWidget *window) {
        auto *dialog = static_cast<TClsLogHistory *>(window);
        for (dialog->USUARIO_LOG()->first(); !dialog->USUARIO_LOG()->eof(); dialog->USUARIO_LOG()->next())
            logs << dialog->USUARIO_LOG()->fieldByName(QStringLiteral("LOG")).asString();
        dialog->accept();
    });
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    QTest::keyClick(&w, Qt::Key_F6);
    QTRY_VERIFY(history.allAnswered());
    QCOMPARE(logs, QStringList{QStringLiteral("Registro Inserido.")});
}

// Depends on typedNotes having already saved note 9001, and on that test running first.
void TstMainMenu::warningsOnSave()
{
    openNotes();
    TfrmLancaNotas &w = *frmLancaNotas;
    const QString before = scalar(m_database, QStringLiteral("select count(*) from CONTROLE"));

    // A number already used: warning 6b, refused first (the note stays in insertion), then accepted.
    typeNote(QStringLiteral("9001"), QStringLiteral("300,00"), QStringLiteral("5,00"), QStringLiteral("0"));
    // The same typed note is submitted twice. The first time the warning is refused, the note
    // stays in Insert and the count stays 1. The second time it is accepted and a second 9001 is
    // saved.
    for (bool accept : {false, true}) {
        QStringList findings;
        ModalDriver driver;
        driver.on(QStringLiteral("ClsErrorsForm"), [&findings, accept](QWidget *window) {
            auto *list = static_cast<TClsErrorsForm *>(window);
            for (int i = 0; i < list->Errors()->count(); ++i)
                findings << list->Errors()->item(i)->text();
            ModalDriver::click(accept ? list->bbtYes() : list->bbtNo());
        });
        QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
        QTRY_VERIFY(driver.allAnswered());
        QCOMPARE(findings, QStringList{kDuplicate});
        QTRY_COMPARE(w.State(), accept ? db::DataSetState::Browse : db::DataSetState::Insert);
        QCOMPARE(scalar(m_database, QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 9001")),
                 accept ? QStringLiteral("2") : QStringLiteral("1"));
    }

    // A total typed by hand that does not add up: warning 10; saved as typed once accepted.
    typeNote(QStringLiteral("9004"), QStringLiteral("1.000,00"), QStringLiteral("5,00"),
             QStringLiteral("10,00"));
    w.edtTotal()->setFocus();
    QTRY_VERIFY(w.edtTotal()->hasFocus());
    typeOver(w.edtTotal(), QStringLiteral("1.060,01"));
    QTest::keyClick(w.edtTotal(), Qt::Key_Tab);
    QStringList findings;
    ModalDriver driver;
    driver.on(QStringLiteral("ClsErrorsForm"), [&findings](QWidget *window) {
        auto *list = static_cast<TClsErrorsForm *>(window);
        for (int i = 0; i < list->Errors()->count(); ++i)
            findings << list->Errors()->item(i)->text();
        ModalDriver::click(list->bbtYes());
    });
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QTRY_VERIFY(driver.allAnswered());
    QCOMPARE(findings, QStringList{kTotal});
    QTRY_COMPARE(w.State(), db::DataSetState::Browse);
    // The total is kept as typed (106001 cents), not recomputed from its parts.
    QCOMPARE(cents(QStringLiteral("NOTA_TOTAL"), QStringLiteral("9004")), QStringLiteral("106001"));
    // The count grows by exactly two: the second 9001 and 9004.
    QCOMPARE(scalar(m_database, QStringLiteral("select count(*) from CONTROLE")),
             QString::number(before.toInt() + 2));
}

void TstMainMenu::consistencyListGivesTheKeysBack_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("toFinding");
    // F and Escape close the list and leave the focus where it was. Return on the finding moves
    // the focus to the field the finding names, here the auction date.
    QTest::newRow("F") << int(Qt::Key_F) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter on the finding") << int(Qt::Key_Return) << true;
}

void TstMainMenu::consistencyListGivesTheKeysBack()
{
    QFETCH(int, key);
    QFETCH(bool, toFinding);
    openNotes();
    TfrmLancaNotas &w = *frmLancaNotas;
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    w.edtNome()->setFocus();
    QTRY_VERIFY(w.edtNome()->hasFocus());

    // Ctrl+G on an empty note: the list of errors (it belongs to the main window) closed with a key.
    ModalDriver driver;
    driver.on(QStringLiteral("ClsErrorsForm"), [key](QWidget *window) {
        auto *list = static_cast<TClsErrorsForm *>(window);
        QTest::keyClick(list->Errors(), Qt::Key(key));
    });
    // Ctrl+G on an empty note opens the consistency list as a modal window. Closing it with a key
    // must not change the note's state.
    QTest::keyClick(w.edtNome(), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(driver.allAnswered());
    QCOMPARE(w.State(), db::DataSetState::Insert);

    // The note is the window the keyboard types into again, at the field it was on or at the finding's.
    QTRY_VERIFY2(w.isActiveWindow(),
                 qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                         : QStringLiteral("none")));
    QWidget *field = toFinding ? static_cast<QWidget *>(w.edtLeilaoData()) : w.edtNome();
    QTRY_COMPARE(QApplication::focusWidget(), field);
}

void TstMainMenu::companyDataClosesNotes()
{
    // Makes sure row 1 exists with known values, whatever earlier runs left, so the final check
    // can prove the cancel saved nothing.
    execOn(m_database,
           {QStringLiteral("update or insert into DADOS_EMPRESA (ID, RAZAO_SOCIAL, CIDADE) values "
                           "(1, 'LEILOES ALFA', 'SANTOS') matching (ID)")});
    openNotes();
    // A QPointer becomes null once the window is deleted, which lets the test see that the note
    // window was freed.
    QPointer<TfrmLancaNotas> notes = frmLancaNotas.data();

    choose(menu()->mniCad(), menu()->DadosEmpresa1());
    QTRY_VERIFY(frmDadosEmpresa);
    // The note window was closed and freed first; its form variable is empty again.
    QTRY_VERIFY(!notes);
    QVERIFY(!frmLancaNotas);
    QCOMPARE(menu()->TrackedForm(), static_cast<QWidget *>(frmDadosEmpresa.data()));
    QVERIFY(QTest::qWaitForWindowActive(frmDadosEmpresa));
    TfrmDadosEmpresa &w = *frmDadosEmpresa;
    QCOMPARE(w.edtRazaoSocial()->text(), QStringLiteral("LEILOES ALFA"));

    QTRY_VERIFY(w.edtRazaoSocial()->hasFocus());
    typeOver(w.edtRazaoSocial(), QStringLiteral("outro nome"));
    w.edtCidade()->setFocus();
    QTRY_VERIFY(w.edtCidade()->hasFocus());
    typeOver(w.edtCidade(), QStringLiteral("outra"));
    QTest::keyClick(w.edtCidade(), Qt::Key_Tab);
    ModalDriver driver;
    // Cancelling after edits must close the window without writing; the query after it still finds
    // the original values.
    QTest::mouseClick(w.btnCancel(), Qt::LeftButton);
    QTRY_VERIFY(!frmDadosEmpresa);
    QVERIFY(!menu()->TrackedForm());
    QCOMPARE(scalar(m_database,
                    QStringLiteral("select RAZAO_SOCIAL || '|' || CIDADE from DADOS_EMPRESA where ID = 1")),
             QStringLiteral("LEILOES ALFA|SANTOS"));
}

void TstMainMenu::refusedCloseKeepsNotes()
{
    openNotes();
    QPointer<TfrmLancaNotas> notes = frmLancaNotas.data();
    TfrmLancaNotas &w = *notes;
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    QTRY_VERIFY(w.edtLeilaoData()->hasFocus());
    // Typing a date makes the new note a change that has to be confirmed before the window can go.
    QTest::keyClicks(w.edtLeilaoData(), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    QTest::keyClick(w.edtLeilaoData(), Qt::Key_Tab);

    // "No" to abandoning the note: it stays, and the company data window does not open.
    {
        // Each block has its own driver, so each answer applies only to that block's question.
        ModalDriver driver;
        driver.message(QStringLiteral("Deseja realmente abandonar as alterações?"), QMessageBox::No);
        choose(menu()->mniCad(), menu()->DadosEmpresa1());
        QTRY_VERIFY(driver.allAnswered());
        // Gives a wrongly opened company window a chance to appear before its absence is checked.
        QTest::qWait(50);
        QVERIFY(notes);
        QVERIFY(notes->isVisible());
        QCOMPARE(notes->State(), db::DataSetState::Insert);
        QVERIFY(!frmDadosEmpresa);
        QCOMPARE(menu()->TrackedForm(), static_cast<QWidget *>(notes.data()));
    }
    // The main window does not close over the unsaved note either.
    {
        ModalDriver driver;
        driver.message(QStringLiteral("Deseja realmente abandonar as alterações?"), QMessageBox::No);
        menu()->close();
        QTRY_VERIFY(driver.allAnswered());
        QVERIFY(menu()->isVisible());
        QVERIFY(notes && notes->isVisible());
    }
    // "Yes": the note window goes and the company data window opens.
    {
        ModalDriver driver;
        driver.message(QStringLiteral("Deseja realmente abandonar as alterações?"), QMessageBox::Yes);
        choose(menu()->mniCad(), menu()->DadosEmpresa1());
        QTRY_VERIFY(driver.allAnswered());
        QTRY_VERIFY(frmDadosEmpresa);
        QTRY_VERIFY(!notes);
    }
}

void TstMainMenu::notesTwiceLeaveOne()
{
    openNotes();
    QPointer<TfrmLancaNotas> first = frmLancaNotas.data();
    choose(menu()->mniCad(), menu()->LanarNotas1());
    QTest::qWait(50);
    QCOMPARE(frmLancaNotas.data(), first.data());
    QVERIFY(first && first->isVisible());
    // Counts every top-level note window in the application; choosing the item again must raise
    // the existing window, not add a second one.
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += qobject_cast<TfrmLancaNotas *>(w) != nullptr;
    QCOMPARE(windows, 1);

    // Closed by its own "Sair", it is freed; the menu opens a new one.
    QTest::mouseClick(first->bbtClose(), Qt::LeftButton);
    QTRY_VERIFY(!first);
    QVERIFY(!frmLancaNotas);
    QVERIFY(!menu()->TrackedForm());
    openNotes();
    QVERIFY(frmLancaNotas);
}

void TstMainMenu::minimizedNotesComeBack()
{
    openNotes();
    QPointer<TfrmLancaNotas> notes = frmLancaNotas.data();
    notes->showMinimized();
    QTRY_VERIFY(notes->isMinimized());
    // Chosen again from the menu, the same window comes back to the user, ready for the keyboard.
    choose(menu()->mniCad(), menu()->LanarNotas1());
    QTRY_VERIFY(!notes->isMinimized());
    QCOMPARE(frmLancaNotas.data(), notes.data());
    QVERIFY(notes->isVisible());
    QTRY_VERIFY(notes->isActiveWindow());
}

void TstMainMenu::reportItemsOpenSelections()
{
    choose(menu()->Relatrios1(), menu()->ControleComisses1());
    QTRY_VERIFY(frmSelControle);
    QVERIFY(QTest::qWaitForWindowExposed(frmSelControle));
    QCOMPARE(frmSelControle->windowTitle(), QStringLiteral("Quintaris"));
    QPointer<TfrmSelControle> controle = frmSelControle.data();

    choose(menu()->Relatrios1(), menu()->RelaoLeilo1());
    QTRY_VERIFY(frmSelLeilao);
    // Opening the second selection window closes and frees the first, since the menu tracks one
    // window at a time.
    QTRY_VERIFY(!controle);
    QVERIFY(QTest::qWaitForWindowExposed(frmSelLeilao));
    QCOMPARE(frmSelLeilao->windowTitle(), QStringLiteral("Relação Leilão"));
    QCOMPARE(menu()->TrackedForm(), static_cast<QWidget *>(frmSelLeilao.data()));
}

void TstMainMenu::importShowsAfterRefresh()
{
    const QDate today = QDate::currentDate();
    importtest::NoteFields fields;
    fields.date = today.toString(QStringLiteral("ddMMyyyy"));
    // Two notes dated today plus a totals line for 2 notes and 50000, which is 20000 + 30000.
    const QStringList lines{importtest::noteLine(20000, 8101, fields),
                            importtest::noteLine(30000, 8102, fields), importtest::totalsLine(2, 50000)};

    // Through the menu's import window: the notes are there when the note window opens.
    const QString file = m_dir.filePath(QStringLiteral("leilao.txt"));
    importtest::writeFile(file, lines);
    choose(menu()->Ferramentas1(), menu()->ImportarLeilo1());
    QTRY_VERIFY(frmImportarLeilao);
    QVERIFY(QTest::qWaitForWindowActive(frmImportarLeilao));
    frmImportarLeilao->edtFileNamePagadoria()->setText(file);
    {
        ModalDriver driver;
        driver.message(QStringLiteral("Importação de leilão concluída."));
        QTest::mouseClick(frmImportarLeilao->btnOK(), Qt::LeftButton);
        QTRY_VERIFY(driver.allAnswered());
    }
    // After a successful import, a file with "_IMPORTADO" appended to its name exists.
    QVERIFY(QFile::exists(file + QStringLiteral("_IMPORTADO")));
    openNotes();
    // Walks CONTROLE from the first record to eof, which moves the dataset's current record.
    const auto hasNote = [](int number) {
        db::DataSet &notes = *dmLeilao->CONTROLE;
        for (notes.first(); !notes.eof(); notes.next()) {
            if (notes.fieldByName(QStringLiteral("NOTA_NUMERO")).asInteger() == number)
                return true;
        }
        return false;
    };
    QVERIFY(hasNote(8101));
    QVERIFY(hasNote(8102));

    // An import while the note window is open shows after the window's "Atualizar".
    TfrmLancaNotas &w = *frmLancaNotas;
    const int rows = w.GridActiveDataSet()->model()->rowCount();
    const QString second = m_dir.filePath(QStringLiteral("leilao2.txt"));
    importtest::writeFile(
        second, QStringList{importtest::noteLine(40000, 8103, fields), importtest::totalsLine(1, 40000)});
    {
        // A separate import window, outside the menu, so the open note window receives no notice
        // of the new note.
        TfrmImportarLeilao importWindow;
        importWindow.edtFileNamePagadoria()->setText(second);
        ModalDriver driver;
        driver.message(QStringLiteral("Importação de leilão concluída."));
        importWindow.importFile();
        QTRY_VERIFY(driver.allAnswered());
    }
    // The grid does not pick up the import on its own; the F5 press below refreshes it.
    QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), rows);
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    QTest::keyClick(&w, Qt::Key_F5);
    QTRY_COMPARE(w.GridActiveDataSet()->model()->rowCount(), rows + 1);
    QVERIFY(hasNote(8103));
}

// A long import lets the program's events run: another menu entry, or closing the main window, is refused
// while it lasts (the import window will not close), and the import ends whole.
void TstMainMenu::longImportHoldsItsWindow()
{
    importtest::NoteFields fields;
    fields.date = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    // 3000 notes of 100 each, numbered 90001 to 93000, with a totals line of 3000 notes and
    // 300000.
    const int notes = 3000;
    QStringList lines;
    for (int i = 1; i <= notes; ++i)
        lines << importtest::noteLine(100, 90000 + i, fields);
    lines << importtest::totalsLine(notes, 100 * notes);
    const QString file = m_dir.filePath(QStringLiteral("grande.txt"));
    importtest::writeFile(file, lines);
    // The count before the import is the baseline, so the check holds even if earlier runs left
    // notes above 90000.
    const QString before =
        scalar(m_database, QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO > 90000"));

    choose(menu()->Ferramentas1(), menu()->ImportarLeilo1());
    QTRY_VERIFY(frmImportarLeilao);
    QVERIFY(QTest::qWaitForWindowActive(frmImportarLeilao));
    const QPointer<TfrmImportarLeilao> importWindow = frmImportarLeilao.data();
    importWindow->edtFileNamePagadoria()->setText(file);

    bool tried = false;
    bool notesOpened = false;
    bool menuClosed = false;
    QTimer poll;
    // Interval 0 fires whenever the event loop is idle, so it can only run if the import lets
    // events run.
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, this, [&] {
        // Runs once, as soon as the progress bar shows. It tries the notes entry and closing the
        // main window, and records whether each one succeeded.
        if (tried || !importWindow || !importWindow->pbImportacao()->isVisible())
            return;
        tried = true;
        menu()->LanarNotas1()->trigger();
        notesOpened = frmLancaNotas != nullptr;
        menu()->close();
        menuClosed = !menu()->isVisible();
    });
    poll.start();
    ModalDriver driver;
    driver.message(QStringLiteral("Importação de leilão concluída."));
    QTest::mouseClick(importWindow->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(driver.allAnswered());
    poll.stop();

    QVERIFY(tried);
    QVERIFY(!notesOpened);
    QVERIFY(!menuClosed);
    QVERIFY(importWindow);
    QCOMPARE(menu()->TrackedForm(), static_cast<QWidget *>(importWindow.data()));
    QVERIFY(QFile::exists(file + QStringLiteral("_IMPORTADO")));
    // The count must grow by exactly 3000, so the refused entry and close did not cut the import
    // short.
    QCOMPARE(scalar(m_database, QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO > 90000")),
             QString::number(before.toInt() + notes));
}

void TstMainMenu::importFailureReachesHandler()
{
    const QDir exceptions(m_dir.filePath(QStringLiteral("Log/EXCEPTION")));
    const int logsBefore = exceptions.exists() ? int(exceptions.entryList(QDir::Files).size()) : 0;
    const QString file = m_dir.filePath(QStringLiteral("curta.txt"));
    // The line is cut to 167 characters, so the import fails with the length error instead of
    // importing.
    importtest::writeFile(file, QStringList{importtest::noteLine(20000, 8201).left(167)});

    choose(menu()->Ferramentas1(), menu()->ImportarLeilo1());
    QTRY_VERIFY(frmImportarLeilao);
    QVERIFY(QTest::qWaitForWindowActive(frmImportarLeilao));
    frmImportarLeilao->edtFileNamePagadoria()->setText(file);
    ModalDriver driver;
    driver.message(importtest::LengthError1);
    QTest::mouseClick(frmImportarLeilao->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(driver.allAnswered());
    // Logged under Log/EXCEPTION like every error that reaches the application's handler.
    QTRY_COMPARE(int(exceptions.entryList(QDir::Files).size()), logsBefore + 1);
    // After a failed import, the original file still exists under its own name.
    QVERIFY(QFile::exists(file));

    // An exception thrown by any window's event handler reaches the same handler.
    TClsForm window(menu());
    auto *button = new QPushButton(QStringLiteral("Falhar"), &window);
    // The exception leaves a slot called from the mouse event. The application's handler must show
    // its text and log it.
    connect(button, &QPushButton::clicked, this, [] { throw std::runtime_error("Falha de teste."); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalDriver second;
    second.message(QStringLiteral("Falha de teste."));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(second.allAnswered());
    QTRY_COMPARE(int(exceptions.entryList(QDir::Files).size()), logsBefore + 2);
    // After the handled exception, both windows are still shown.
    QVERIFY(window.isVisible());
    QVERIFY(menu()->isVisible());
}

void TstMainMenu::about()
{
    QStringList texts;
    ModalDriver driver;
    // The texts are read while the window is modal, then it is closed with its own button.
    driver.on(QStringLiteral("ClsAboutForm"), [&texts](QWidget *window) {
        auto *about = static_cast<TClsAboutForm *>(window);
        texts << about->windowTitle() << about->lblBuild()->text() << about->lblMEMORY()->text()
              << about->lblVersion()->text() << about->btnOk()->text();
        QTest::mouseClick(about->btnOk(), Qt::LeftButton);
    });
    choose(menu()->Ajuda1(), menu()->About1());
    QTRY_VERIFY(driver.allAnswered());
    QCOMPARE(texts.size(), 5);
    QCOMPARE(texts.at(0), QStringLiteral("About"));
    // The version shown is derived from the "0.1.0" that main sets as the application version, and
    // must have four numeric parts.
    QCOMPARE(texts.at(1),
             QStringLiteral("Versão: ") + TClsAboutForm::BuildVersion(qApp->applicationVersion()));
    QVERIFY2(QRegularExpression(QStringLiteral("^Versão: \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                 .match(texts.at(1))
                 .hasMatch(),
             qPrintable(texts.at(1)));
    // Memory is shown in KB, with dots grouping thousands.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^Memória física disponível para Windows: \\d{1,3}(\\.\\d{3})* KB$"))
                 .match(texts.at(2))
                 .hasMatch(),
             qPrintable(texts.at(2)));
    QCOMPARE(texts.at(2), QStringLiteral("Memória física disponível para Windows: ") +
                              TClsAboutForm::MemoryText(TClsAboutForm::TotalPhysicalMemoryKB()));
    QVERIFY(texts.at(3).contains(QSysInfo::kernelVersion()) ||
            texts.at(3).contains(QSysInfo::productVersion()));
    QCOMPARE(texts.at(4), QStringLiteral("&Ok"));
    // The window is freed once closed.
    QTRY_VERIFY(!menu()->findChild<TClsAboutForm *>());
}

void TstMainMenu::sairEndsTheRun()
{
    openNotes();
    QPointer<TfrmLancaNotas> notes = frmLancaNotas.data();
    // The main window is a QDialog, and Sair must finish it exactly once.
    QSignalSpy finished(menu(), &QDialog::finished);
    choose(menu()->mniCad(), menu()->Sair1());
    QTRY_VERIFY(!menu()->isVisible());
    QCOMPARE(finished.size(), 1);
    // The note window went first.
    QTRY_VERIFY(!notes);
}

void TstMainMenu::modulesSwitchToSibling()
{
    // A program of the family (module 3, granted to ADMIN by the schema) installed beside this one.
    const SiblingProgram &sibling = SiblingPrograms()[2];
    QVERIFY(!sibling.executable.isEmpty());
    const QString executable = m_dir.filePath(sibling.executable);
    const QString started = m_dir.filePath(QStringLiteral("sibling-started.txt"));
    QFile script(executable);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The shell's own signal mask, read with built-in commands only, as the program left it.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "while read -r key value; do [ \"$key\" = SigBlk: ] && mask=$value; done "
                                "< /proc/$$/status\n"
                                "printf '%s\\nSigBlk: %s\\n' \"$1\" \"$mask\" > '%1'\n")
                     .arg(started)
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

    // The menu is filled each time the main window shows.
    menu()->close();
    QTRY_VERIFY(!menu()->isVisible());
    m_program->ShowMainMenu();
    QVERIFY(QTest::qWaitForWindowActive(menu()));
    QVERIFY(menu()->menuModules()->menuAction()->isVisible());
    QCOMPARE(captions(menu()->menuModules()), QStringList{sibling.displayName});

    QAction *item = menu()->menuModules()->actions().constFirst();
    choose(menu()->menuModules(), item);
    // The sibling starts with the user's scrambled name, and this program's main window closes.
    const auto startedLines = [&started] {
        QFile output(started);
        return output.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(output.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    // Waits up to 10 s for both lines, because the sibling is a separate process.
    QTRY_COMPARE_WITH_TIMEOUT(startedLines().size(), 2, 10000);
    QTRY_VERIFY(!menu()->isVisible());
    const QStringList lines = startedLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), ScrambleUserName(QStringLiteral("ADMIN")));
    QCOMPARE(UnscrambleUserName(lines.at(0)), QStringLiteral("ADMIN"));
    // The termination signals this program holds back reach the sibling.
    bool ok = false;
    // SigBlk is a hex mask in which signal n is bit n - 1.
    const qulonglong blocked = lines.at(1).section(u':', 1).trimmed().toULongLong(&ok, 16);
    QVERIFY(ok);
    const qulonglong termination = (1ULL << (SIGHUP - 1)) | (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
    // main blocks these signals in this process, so a zero result shows the started program
    // receives them unblocked.
    QCOMPARE(blocked & termination, 0ULL);
    QFile::remove(executable);
}

// Every failure returns an empty path, and callers check for that.
QString TstMainMenu::installSibling(const QByteArray &contents, bool executable)
{
    const QString path = m_dir.filePath(SiblingPrograms()[2].executable);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(contents);
    file.close();
    const QFileDevice::Permissions plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The file is always readable and writable by its owner, and executable only when asked.
    file.setPermissions(executable ? plain | QFileDevice::ExeOwner : plain);
    menu()->close();
    if (!QTest::qWaitFor([this] { return !menu()->isVisible(); }))
        return {};
    m_program->ShowMainMenu();
    if (!QTest::qWaitForWindowActive(menu()))
        return {};
    return path;
}

void TstMainMenu::siblingThatCannotStartKeepsTheProgram_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("executable");
    // Each case makes the start fail differently. Either way the user must see the message, and
    // the main window must stay.
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\nexit 0\n") << false;
    QTest::newRow("interpreter missing") << QByteArray("#!/nao/existe/sh\nexit 0\n") << true;
}

void TstMainMenu::siblingThatCannotStartKeepsTheProgram()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, executable);
    const QString path = installSibling(contents, executable);
    QVERIFY(!path.isEmpty());
    QCOMPARE(captions(menu()->menuModules()), QStringList{SiblingPrograms()[2].displayName});

    // The user is told, and this program goes on: the user is not left without either.
    ModalDriver driver;
    driver.message(
        QStringLiteral("Não foi possível iniciar o programa %1.").arg(SiblingPrograms()[2].displayName));
    choose(menu()->menuModules(), menu()->menuModules()->actions().constFirst());
    QTRY_VERIFY2(driver.allAnswered(), qPrintable(driver.seen().join(u'\n')));
    // Gives a wrongly closing main window time to go before it is checked.
    QTest::qWait(50);
    QVERIFY(menu()->isVisible());
    QFile::remove(path);
}

void TstMainMenu::switchOverUnsavedNote_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("keep the note") << int(QMessageBox::No);
    QTest::newRow("abandon the note") << int(QMessageBox::Yes);
}

void TstMainMenu::switchOverUnsavedNote()
{
    QFETCH(int, answer);
    const QString started = m_dir.filePath(QStringLiteral("sibling-started.txt"));
    // Removes any file left by an earlier test, so its existence now shows whether this run
    // started the sibling.
    QFile::remove(started);
    const QString path =
        installSibling(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(started).toUtf8(), true);
    QVERIFY(!path.isEmpty());
    openNotes();
    QPointer<TfrmLancaNotas> notes = frmLancaNotas.data();
    QTest::mouseClick(notes->bbtNew(), Qt::LeftButton);
    QTRY_VERIFY(notes->edtLeilaoData()->hasFocus());
    // Typing a date makes the note a change that needs confirming before the switch.
    QTest::keyClicks(notes->edtLeilaoData(), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    QTest::keyClick(notes->edtLeilaoData(), Qt::Key_Tab);

    ModalDriver driver;
    driver.message(QStringLiteral("Deseja realmente abandonar as alterações?"), answer);
    choose(menu()->menuModules(), menu()->menuModules()->actions().constFirst());
    QTRY_VERIFY(driver.allAnswered());
    if (answer == QMessageBox::No) {
        // The note stays being typed, and no second program works beside it under the same user.
        QTest::qWait(300);
        QVERIFY(notes && notes->isVisible());
        QCOMPARE(notes->State(), db::DataSetState::Insert);
        QVERIFY(menu()->isVisible());
        QVERIFY(!QFile::exists(started));
    } else {
        QTRY_VERIFY(!notes);
        // Abandoning frees the note window, starts the sibling within 10 s and closes this
        // program's main window.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
        QTRY_VERIFY(!menu()->isVisible());
    }
    QFile::remove(path);
}

int main(int argc, char *argv[])
{
    // As the program does: the termination signals are held back, and a program it starts gets them again.
    os::TerminationSignals::blockInProcess();
    GuardedApplication app(argc, argv);
    // Read back by the about test to build the expected version text.
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    TstMainMenu test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainmenu.moc"
