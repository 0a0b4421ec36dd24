// Runs the program's windows on a prepared database and saves pictures of the screen: the main window, the
// main window with the note window over a month of notes, the about window and the import window, idle and
// during a long import. Run under a real display with a window manager; not a test.
// Usage: mainmenu_screenshots <folder>

#include "leilaofilegen.h"
#include "screenshotsupport.h"
#include "sessiontestsupport.h"

#include "app/forms/frmlancanotas.h"
#include "app/frmmainmenu.h"
#include "app/import/frmimportarleilao.h"
#include "app/quintarisprogram.h"
#include "framework/forms/clsaboutform.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/guardedapplication.h"
#include "framework/session/programdirectory.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

/// A month of notes: three auctions of February 2008.
QStringList monthOfNotes()
{
    // Eight customer names are used in turn, by i % 8, so notes 1, 9, 17 and 25 share the first
    // name.
    const QStringList names{"ANA PAULA SOUZA", "BRUNO FERREIRA", "CARLA MENDES LTDA", "DIEGO ALVES",
                            "EDUARDO LIMA",    "FERNANDA COSTA", "GUSTAVO ROCHA ME",  "HELENA DIAS"};
    QStringList sql;
    // Thirty notes, ten per auction: i / 10 picks auction 101, 102 or 103, on day 04, 14 or 24 of
    // February 2008.
    for (int i = 0; i < 30; ++i) {
        // Every third note (i = 2, 5, 8, …) gets person type 2 and the 14-digit document; the
        // others get type 1 and the 11-digit one.
        const int type = i % 3 == 2 ? 2 : 1;
        const QString doc = type == 1 ? QStringLiteral("52998224725") : QStringLiteral("11222333000181");
        // Money is kept in integer cents. Note 1 has 85000 (850,00), and each later note adds
        // 13735.
        const qint64 merchandise = 85000 + i * 13735;
        // This is 5 % rounded half up in whole cents. For i = 1, merchandise is 98735, and (98735
        // * 5 + 50) / 100 = 4937, so the commission is 49,37.
        const qint64 commission = (merchandise * 5 + 50) / 100;
        // The percentage is written as 5 and the admin fee as 10. So the total is merchandise +
        // commission + 1000 cents, and every cents value is printed with two decimals.
        sql << QStringLiteral(
                   "insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, "
                   "CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, "
                   "NOTA_COMISSAO, NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID) values (%1, '2008-02-%2', "
                   "'%3', %4, '%5', '%6', %7, %8, 5, %9, 10, %10, 1)")
                   .arg(i + 1)
                   .arg(4 + (i / 10) * 10, 2, 10, QLatin1Char('0'))
                   .arg(101 + i / 10)
                   .arg(type)
                   .arg(doc, names.at(i % names.size()))
                   .arg(3001 + i)
                   .arg(double(merchandise) / 100, 0, 'f', 2)
                   .arg(double(commission) / 100, 0, 'f', 2)
                   .arg(double(merchandise + commission + 1000) / 100, 0, 'f', 2);
    }
    // The generator is moved past the thirty IDs inserted by hand, so rows the program adds later
    // get IDs above 100 and never collide with 1 to 30.
    sql << QStringLiteral("set generator GEN_CONTROLE_ID to 100")
        << QStringLiteral("update USUARIO set PRIMEIRO_NOME = 'Administrador', ULTIMO_NOME = 'do Sistema' "
                          "where ID = 1");
    return sql;
}

} // namespace

// The pictures are saved in the folder given as the first argument, or in the current directory
// when none is given.
int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(QUINTARIS_VERSION));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // The program directory is temporary and is removed when main returns.
    QTemporaryDir programDir;
    ProgramDirectory::setPath(programDir.path());
    SchemaTemplate schema;
    const QString path = schema.copy(QStringLiteral("leilao.fdb"));
    // The notes must be in the database copy before the program connects, so that the note window
    // finds them.
    execOn(path, monthOfNotes());
    RunStartupRoutine(app);

    // Connected and logged in as ADMIN without the dialogs.
    TClsDBDataModule::StartSteps steps;
    // This step stands in for the connection dialog: it opens the copied database directly, and
    // returning true lets the start go on.
    steps.connect = [path] {
        ClsDBDataModule->dbMain->setDatabaseName(path);
        ClsDBDataModule->dbMain->open();
        return true;
    };
    // Fills the session as a successful login by user 1 would, with modules 1 and 3, so no login
    // dialog is shown.
    steps.login = [] {
        TZelSQLGlobals &session = *ClsDBDataModule->ZelSQLGlobals;
        session.setUsuarioID(1);
        session.setUsuario(QStringLiteral("ADMIN"));
        session.setFirstName(QStringLiteral("Administrador"));
        session.setLastName(QStringLiteral("do Sistema"));
        session.setModulo(QStringLiteral("QUINTARIS"));
        session.setModuloID(1);
        session.ModuleList() = QStringList{QStringLiteral("1"), QStringLiteral("3")};
        return true;
    };
    QuintarisProgram program(steps);
    TfrmMainMenu *menu = program.MainMenu();
    program.ShowMainMenu();
    // Gives the window manager and painting time to finish before the screen is captured.
    screenshots::settle(1500);
    screenshots::shootArea(menu->frameGeometry(), folder + QStringLiteral("/main-menu.png"));

    menu->LanarNotas1()->trigger();
    screenshots::settle(300);
    // Moving the reference date to 15 February 2008 makes the grid show the month that
    // monthOfNotes filled; the form's loading is waited out before the picture.
    frmLancaNotas->edtDataRef()->setData(QDate(2008, 2, 15));
    frmLancaNotas->Logic()->WaitWhileBusy();
    screenshots::settle(1500);
    // The area covers both windows, with 8 extra pixels at the bottom.
    screenshots::shootArea(menu->frameGeometry().united(frmLancaNotas->frameGeometry()).adjusted(0, 0, 0, 8),
                           folder + QStringLiteral("/main-menu-notes.png"));

    // The about window is modal, so trigger() blocks until it closes. The timer is set first so
    // that it fires inside that window's event loop, takes the picture and accepts it, which lets
    // trigger() return.
    QTimer::singleShot(1500, [&] {
        if (auto *about = qobject_cast<TClsAboutForm *>(QApplication::activeModalWidget())) {
            screenshots::shootArea(about->frameGeometry(), folder + QStringLiteral("/about.png"));
            about->accept();
        }
    });
    menu->About1()->trigger();

    menu->ImportarLeilo1()->trigger();
    screenshots::settle(300);
    // Only a path to display; no file has to exist there for the idle picture.
    frmImportarLeilao->edtFileNamePagadoria()->setText(
        QStringLiteral("/home/leiloeira/pagadoria/leilao_0215.txt"));
    screenshots::settle(1500);
    screenshots::shootArea(frmImportarLeilao->frameGeometry(), folder + QStringLiteral("/import.png"));

    // A long import under way: the picture is taken once the notes are going in, and the closing message is
    // answered.
    const QString file = programDir.filePath(QStringLiteral("leilao_0215.txt"));
    bench::writeLeilaoFile(file, 60000);
    frmImportarLeilao->edtFileNamePagadoria()->setText(file);
    bool shot = false;
    QTimer watcher;
    // Every 40 ms, takes one picture once the bar shows an "Importando" text past a third of its
    // range. It also accepts any modal message box, which answers the closing message.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressBar *bar = frmImportarLeilao->pbImportacao();
        if (!shot && bar->isVisible() && bar->format().startsWith(QStringLiteral("Importando")) &&
            bar->value() > bar->maximum() / 3) {
            shot = true;
            screenshots::shootArea(frmImportarLeilao->frameGeometry(),
                                   folder + QStringLiteral("/import-progress.png"));
        }
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    watcher.start(40);
    // The click returns only when the import ends. The watcher can fire meanwhile only because the
    // import lets events run.
    frmImportarLeilao->btnOK()->click();
    watcher.stop();
    // Closes the import window that the menu still tracks before the program ends.
    menu->CloseTrackedForm();
    return 0;
}
