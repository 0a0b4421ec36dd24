// Shows the session's dialogs one after the other on a real display and saves each as the screen shows it
// (window frame and title included), then checks that the title the window manager received is the caption
// alone and that it was asked for no title-bar buttons beyond the close button the dialog has. Run under a
// display with a window manager (scripts/dialog-screenshots.sh does it).
// Usage: dialogs_screenshots <folder>

#include "screenshotsupport.h"
#include "sessiontestsupport.h"

#include "app/schema/dmversaoleilao.h"
#include "framework/schema/upgrade/clsbackupauth.h"
#include "framework/schema/upgrade/clscontrolversionbackup.h"
#include "framework/session/clscreatedatabase.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/clserrorhandler.h"
#include "framework/session/clslogin.h"
#include "framework/session/clsloginconfirmuser.h"
#include "framework/session/clsloginserver.h"
#include "framework/session/guardedapplication.h"
#include "framework/session/programdirectory.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

/// The numbers of a window property ("_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 1").
QList<int> xpropNumbers(QWidget *w, const char *property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(w->winId()), QString::fromLatin1(property)});
    xprop.waitForFinished(5000);
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    QList<int> numbers;
    for (const QString &part : out.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
        numbers << part.trimmed().toInt(nullptr, 0);
    return numbers;
}

/// Whether the window manager was asked for exactly the title-bar buttons the window's flags give (never
/// minimise or maximise; close only with the close button) and, the frame being fixed, offers no maximising.
/// Some window managers (openbox) still draw buttons the hints refuse: the hints are what a program controls.
bool buttonsAsked(QWidget *w)
{
    enum : int { FunctionMinimize = 8, FunctionMaximize = 16, FunctionClose = 32 };
    const QList<int> motif = xpropNumbers(w, "_MOTIF_WM_HINTS");
    const int functions = motif.size() >= 2 ? motif.at(1) : 0;
    const bool close = w->windowFlags().testFlag(Qt::WindowCloseButtonHint);
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()),
                                          QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    xprop.waitForFinished(5000);
    const bool maximisable = xprop.readAllStandardOutput().contains("_NET_WM_ACTION_MAXIMIZE");
    const bool asked = !motif.isEmpty() && !(functions & (FunctionMinimize | FunctionMaximize)) &&
                       bool(functions & FunctionClose) == close && !maximisable;
    std::printf("  buttons asked: %s, maximisable: %s -> %s\n", close ? "close" : "none",
                maximisable ? "yes" : "no", asked ? "as designed" : "WRONG");
    return asked;
}

/// The title as the window manager has it, from the window's _NET_WM_NAME property.
QString managedTitle(QWidget *w)
{
    QProcess xprop;
    if (qEnvironmentVariableIsSet("SHOTS_DEBUG")) {
        QProcess all;
        all.start(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_MOTIF_WM_HINTS"),
                   QStringLiteral("_NET_FRAME_EXTENTS"), QStringLiteral("WM_TRANSIENT_FOR"),
                   QStringLiteral("_NET_WM_WINDOW_TYPE")});
        all.waitForFinished(5000);
        std::printf("%s\n", all.readAllStandardOutput().constData());
    }
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_WM_NAME")});
    xprop.waitForFinished(5000);
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype quote = out.indexOf(u'"');
    return quote < 0 ? out : out.mid(quote + 1).chopped(1);
}

/// Shows the dialog, saves its picture, checks its title and title-bar buttons; answers whether both are
/// right.
bool shoot(QWidget *w, const QString &file, const std::function<void()> &prepare = {})
{
    w->show();
    w->raise();
    w->activateWindow();
    screenshots::settle(1000);
    if (prepare) {
        prepare();
        screenshots::settle(300);
    }
    // The frame as the window manager drew it: the client area grown by the frame's extents.
    const QList<int> extents = xpropNumbers(w, "_NET_FRAME_EXTENTS");
    QRect frame = w->geometry();
    if (extents.size() == 4)
        frame.adjust(-extents.at(0), -extents.at(2), extents.at(1), extents.at(3));
    QApplication::primaryScreen()->grabWindow(0).copy(frame).save(file);
    const QString title = managedTitle(w);
    const bool exact = title == w->windowTitle();
    std::printf("%s: %dx%d, title \"%s\" %s\n", qPrintable(file), w->width(), w->height(), qPrintable(title),
                exact ? "exact" : "DIFFERS");
    const bool asked = buttonsAsked(w);
    w->hide();
    screenshots::settle(200);
    return exact && asked;
}

} // namespace

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintaris"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialogs_screenshots <folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    ProgramDirectory::setPath(home.path());
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };

    SchemaTemplate schema;
    auto module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    module->dbMain->setDatabaseName(schema.copy(QStringLiteral("telas.fdb")));
    module->dbMain->open();
    ApplicationModuleID = 1;

    bool exact = true;
    {
        TClsLoginServer server;
        exact &= shoot(&server, folder + QStringLiteral("/login-server.png"), [&] {
            server.edtServidor->setText(QStringLiteral("servidor:/dados/quintaris/leilao.fdb"));
        });
    }
    {
        TClsLogin login;
        login.setModuleNumber(1);
        exact &= shoot(&login, folder + QStringLiteral("/login.png"), [&] {
            login.edtUser->setText(QStringLiteral("MARIA"));
            login.edtPass->setText(QStringLiteral("senha"));
        });
    }
    {
        TClsLoginConfirmUser confirm(QStringLiteral("MARIA"));
        exact &= shoot(&confirm, folder + QStringLiteral("/login-first-password.png"),
                       [&] { confirm.edtPassword->setText(QStringLiteral("abc")); });
    }
    {
        TClsCreateDataBase create;
        exact &= shoot(&create, folder + QStringLiteral("/create-database.png"), [&] {
            create.edtServerName->setText(QStringLiteral("servidor"));
            create.edtFile->setText(QStringLiteral("/dados/quintaris/novo.fdb"));
        });
    }
    {
        TClsBackupAuth backup;
        exact &= shoot(&backup, folder + QStringLiteral("/backup-warning.png"));
    }
    {
        // A note of an import refused by a rule of the database: the user's text, the engine's beneath it.
        TLogErrorDataBase refused;
        refused.sqlCode = -901;
        refused.message = QStringLiteral("Linha 2: a nota 2 não foi gravada: os valores não atendem à regra "
                                         "CK_NOTA_2 da tabela CONTROLE. Nenhuma nota foi importada.");
        refused.engineMessage =
            QStringLiteral("Operation violates CHECK constraint CK_NOTA_2 on view or table CONTROLE\n"
                           "At trigger 'CHECK_1'");
        refused.dateTime = QDateTime(QDate(2026, 12, 14), QTime(0, 50, 12));
        refused.server = QStringLiteral("servidor:/dados/quintaris/leilao.fdb");
        refused.computerName = QStringLiteral("ESCRITORIO-01");
        TClsErrorHandler errors({refused}, 0);
        exact &= shoot(&errors, folder + QStringLiteral("/database-error-import.png"));
        exact &= shoot(&errors, folder + QStringLiteral("/database-error-import-details.png"),
                       [&] { errors.toggleDetails(); });
        // The longest of the import's texts.
        refused.message =
            QStringLiteral("Linha 1: a nota 1 não foi gravada porque outro usuário está gravando os "
                           "mesmos dados neste momento. Nenhuma nota foi importada. Importe o "
                           "arquivo novamente em instantes.");
        TClsErrorHandler locked({refused}, 0);
        exact &= shoot(&locked, folder + QStringLiteral("/database-error-import-locked.png"));
    }
    {
        TClsControlVersionBackup restore(TClsControlVersionBackup::restoreWaitText());
        exact &= shoot(&restore, folder + QStringLiteral("/restore-progress.png"), [&] {
            for (const char *line :
                 {"gbak:opened file /dados/quintaris/leilao.fdb-2026-12-09-14-05.gbk",
                  "gbak:transportable backup -- data in XDR format",
                  "gbak:		backup file is compressed", "gbak:created database leilao.fdb",
                  "gbak:restoring domain RDB$1", "gbak:restoring table NOTAS"})
                restore.Memo->appendPlainText(QString::fromLatin1(line));
        });
    }
    if (module->trMain->isActive())
        module->trMain->commit();
    return exact ? 0 : 1;
}
