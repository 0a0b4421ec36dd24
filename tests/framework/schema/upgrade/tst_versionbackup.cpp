/*
 * Tests the upgrade backup feature of the schema upgrade code. Pure helpers are checked first:
 * backup file names, splitting a connection string into server and path, and the refusal text that
 * decides whether an upgrade may go on. The tests then drive the backup-consent dialog and the
 * version-control dialog with simulated keys and clicks. They run real backups and restores
 * through VersionBackup against local and, when one is configured, remote Firebird databases. They
 * check name collisions, concurrent backups, the progress window, lost connections and a full
 * disk.
 */
#include "testdatabase.h"

#include "framework/schema/upgrade/clsbackupauth.h"
#include "framework/schema/upgrade/clscontrolversion.h"
#include "framework/schema/upgrade/clscontrolversionbackup.h"
#include "framework/schema/upgrade/upgradedialogs.h"
#include "framework/schema/upgrade/versionbackup.h"
#include "platform/db/backupservice.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "testenv.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <thread>

// QtTest harness: each private slot runs as one test, and every slot ending in _data supplies the
// rows that the slot of the same name without that suffix reads through QFETCH and QTEST.
class TstVersionBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupFileName_data();
    void backupFileName();
    void splitDatabaseName_data();
    void splitDatabaseName();
    void proceedRefusal_data();
    void proceedRefusal();
    void backupAuthDialog();
    void confirmationWithoutBackupProceeds();
    void otherUserAttachedKeepsDialogOpen();
    void backupRunsOnceOnShowAndWritesTheFile();
    void backupKeepsAnEarlierBackupOfTheSameMinute();
    void backupsStartedTogetherWriteTheirOwnFiles();
    void unusedBackupFileName();
    void restorePutsTheBackupBackOrLeavesTheDatabase();
    void backupAndRestoreShowTheirProgress();
    void serverBackupNeverReplacesAnEarlierOne();
    void failedBackupRefusesUpgrade();
    void lostConnectionIsToldInPortuguese();
    void fullDiskLosesNothing();
};

// The expected name is the whole database path followed by "-", the date and the time to the
// minute, and ".gbk"; seconds are dropped, not rounded, so 14:05:59 still gives "-14-05".
void TstVersionBackup::backupFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");
    QTest::newRow("windows path") << "C:\\DADOS\\BASE.GDB" << QDateTime(QDate(2026, 12, 9), QTime(14, 5, 59))
                                  << "C:\\DADOS\\BASE.GDB-2026-12-09-14-05.gbk";
    QTest::newRow("linux path") << "/dados/leilao.fdb" << QDateTime(QDate(2008, 1, 2), QTime(3, 4))
                                << "/dados/leilao.fdb-2008-01-02-03-04.gbk";
}

void TstVersionBackup::backupFileName()
{
    QFETCH(QString, path);
    QFETCH(QDateTime, when);
    // QTEST compares the result with the "expected" column of the row being run.
    QTEST(VersionBackup::BackupFileName(path, when), "expected");
}

void TstVersionBackup::splitDatabaseName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("path");
    // The server part ends at the colon that follows it, and the rest, whatever it holds, is the
    // path.
    QTest::newRow("server") << "servidor:/dados/x.fdb"
                            << "servidor"
                            << "/dados/x.fdb";
    QTest::newRow("windows path on a server") << "srv:C:\\DADOS\\BASE.GDB"
                                              << "srv"
                                              << "C:\\DADOS\\BASE.GDB";
    QTest::newRow("local") << "/home/u/x.fdb"
                           << ""
                           << "/home/u/x.fdb";
    // A single letter before the colon is read as a drive, so the name counts as local and the
    // server comes back empty.
    QTest::newRow("drive only") << "C:\\BASE.GDB"
                                << ""
                                << "C:\\BASE.GDB";
    // A port after a slash stays part of the server string; only the colon before the path splits.
    QTest::newRow("server with port") << "srv/3051:/dados/x.fdb"
                                      << "srv/3051"
                                      << "/dados/x.fdb";
    // An IPv6 address holds colons of its own: the server ends at the first colon after its brackets.
    QTest::newRow("ipv6") << "[::1]:/dados/x.fdb"
                          << "[::1]"
                          << "/dados/x.fdb";
    // Inside brackets both colons and a "%" zone suffix belong to the address; the port after the
    // closing bracket stays with the server.
    QTest::newRow("ipv6 with port") << "[fe80::1%eth0]/3050:C:\\DADOS\\BASE.GDB"
                                    << "[fe80::1%eth0]/3050"
                                    << "C:\\DADOS\\BASE.GDB";
    // Blanks, accented letters and quotes pass through to the path unchanged, with no quoting
    // added or removed.
    QTest::newRow("path with blanks and quotes") << "srv:/dados/Leilões 'A'/x y.fdb"
                                                 << "srv"
                                                 << "/dados/Leilões 'A'/x y.fdb";
}

void TstVersionBackup::splitDatabaseName()
{
    QFETCH(QString, name);
    // SplitDatabaseName fills both strings through its reference parameters.
    QString server, path;
    VersionBackup::SplitDatabaseName(name, server, path);
    QTEST(server, "server");
    QTEST(path, "path");
}

void TstVersionBackup::proceedRefusal_data()
{
    // The user count includes this connection, so the busy text reports users minus one: 2 users
    // gives "1", 4 users gives "3".
    QTest::addColumn<int>("users");
    QTest::addColumn<QString>("backupFile");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QString>("expected");
    const QString busy =
        QStringLiteral("Processo não pode continuar pois existem usuários conectados a Base de "
                       "Dados.\r\nExiste(m) %1 usuário(s) conectados.");
    const QString noBackup =
        QStringLiteral("Backup não efetuado. Não será possível efetuar a atualização do banco de dados.");
    // An empty expected text means the upgrade may proceed; skipping the backup allows it even
    // with no backup file.
    QTest::newRow("alone, skipped") << 1 << "" << true << "";
    QTest::newRow("alone, backed up") << 1 << "x.gbk" << false << "";
    // With the person alone but no file made and no skip, the refusal is about the missing backup.
    QTest::newRow("alone, backup failed") << 1 << "" << false << noBackup;
    QTest::newRow("one other") << 2 << "x.gbk" << false << busy.arg(1);
    // Other users are checked before the backup: 4 users and no file gives the busy text for 3,
    // not the backup text.
    QTest::newRow("users win over backup") << 4 << "" << false << busy.arg(3);
}

void TstVersionBackup::proceedRefusal()
{
    QFETCH(int, users);
    QFETCH(QString, backupFile);
    QFETCH(bool, skip);
    QTEST(VersionBackup::ProceedRefusal(users, backupFile, skip), "expected");
}

void TstVersionBackup::backupAuthDialog()
{
    // The dialog is checked as constructed, before it is shown.
    TClsBackupAuth dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Controle de Versão Banco de Dados"));
    QVERIFY(dialog.width() >= 542 && dialog.height() >= 281);
    QVERIFY(dialog.chbMakeBackup->isChecked());
    QCOMPARE(dialog.chbMakeBackup->text(),
             QStringLiteral("Sim, desejo realizar o backup da \"Base de Dados\"."));
    // Three paragraphs that the memo wraps at its width: no line breaks inside a phrase.
    const QStringList lines = dialog.memo->toPlainText().split(QLatin1Char('\n'));
    // Five lines means three paragraphs at indexes 0, 2 and 4, each kept on one line of text, with
    // empty separator lines at 1 and 3.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(1).isEmpty() && lines.at(3).isEmpty());
    for (int i : {0, 2, 4})
        QVERIFY2(lines.at(i).endsWith(QLatin1Char('.')) &&
                     lines.at(i).contains(QStringLiteral("\"Base de Dados\"")),
                 qPrintable(lines.at(i)));
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Com o objetivo de obter o máximo proveito")));
    QVERIFY(lines.at(4).endsWith(QStringLiteral("desautorizando o backup abaixo.")));
    // Wrapping at the widget width is what lets each paragraph stay a single text line yet show
    // wrapped on screen.
    QCOMPARE(dialog.memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    dialog.show();
    // Focus checks only hold once the window is really active, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The focus starts on the box, never in the text: Space answers the box and scrolls nothing.
    QCOMPARE(dialog.focusWidget(), static_cast<QWidget *>(dialog.chbMakeBackup));
    QCOMPARE(dialog.memo->focusPolicy(), Qt::NoFocus);
    QCOMPARE(dialog.memo->verticalScrollBar()->maximum(), 0); // the whole text shows
    // Two presses of Space untick and then retick the box, returning it to its first state; the
    // memo never scrolls because it cannot take focus.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Space);
    QVERIFY(!dialog.chbMakeBackup->isChecked());
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Space);
    QVERIFY(dialog.chbMakeBackup->isChecked());
    QCOMPARE(dialog.memo->verticalScrollBar()->value(), 0);

    // Escape must not close the dialog, and with the box still ticked skipBackup stays false.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
    QVERIFY(dialog.isVisible()); // only "&Continuar" answers it
    QVERIFY(!dialog.skipBackup());
    // Space unticks the box, Enter moves on to "&Continuar", Space presses it.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Space);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), static_cast<QWidget *>(dialog.btnContinuar));
    QVERIFY(dialog.isVisible());
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Space);
    QVERIFY(!dialog.isVisible());
    // Accepting with the box unticked is what makes skipBackup report true.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.skipBackup());
}

void TstVersionBackup::confirmationWithoutBackupProceeds()
{
    TestDatabase t;
    // With the third argument true, showing the dialog does not call runBackup, and OK with a
    // single attachment proceeds without any message.
    TClsControlVersion dialog(t.database(), t.path(), true);
    int backups = 0;
    // runBackup is replaced with a counter that returns no file, so the test can prove it was
    // never called.
    dialog.runBackup = [&] {
        ++backups;
        return QString();
    };
    QStringList messages;
    // showMessage is replaced so each message is collected for checking and no message box waits
    // for input.
    dialog.showMessage = [&](const QString &m) { messages << m; };
    QCOMPARE(dialog.btnOK->text(), QStringLiteral("&Atualizar"));
    QCOMPARE(dialog.btnCancel->text(), QStringLiteral("&Fechar"));
    dialog.show();
    QCOMPARE(backups, 0);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QVERIFY(messages.isEmpty());
    // Proceeding both sets proceed() and closes the dialog.
    QVERIFY(dialog.proceed());
    QVERIFY(!dialog.isVisible());
}

void TstVersionBackup::otherUserAttachedKeepsDialogOpen()
{
    TestDatabase t;
    // A second attachment to the same database makes the user count 2, one other user.
    auto other = t.connectAgain();
    TClsControlVersion dialog(t.database(), t.path(), true);
    QStringList messages;
    dialog.showMessage = [&](const QString &m) { messages << m; };
    dialog.show();
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QCOMPARE(messages.size(), 1);
    // Only the last line of the busy text carries the count, so the message is split at "\r\n" and
    // that line is compared.
    QCOMPARE(messages.first().split(QStringLiteral("\r\n")).last(),
             QStringLiteral("Existe(m) 1 usuário(s) conectados."));
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.proceed());
    // The other one starts upgrading: the person is told so, not that two users are at work.
    auto upgrading = t.connectAgain();
    // The upgrade mark is checked before the user count: with two other attachments the person is
    // told about the upgrade, not about the users.
    VersionBackup::MarkUpgrading(*upgrading);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(
        messages.last(),
        QStringLiteral("Processo não pode continuar pois o banco de dados está sendo atualizado por outro "
                       "usuário.\r\nAguarde o fim da atualização e tente novamente."));
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.proceed());
    // With both extra attachments gone, OK proceeds and adds no message, so the count stays at 2.
    upgrading->close();
    other->close();
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QVERIFY(dialog.proceed());
    QCOMPARE(messages.size(), 2);
}

void TstVersionBackup::backupRunsOnceOnShowAndWritesTheFile()
{
    TestDatabase t;
    TClsControlVersion dialog(t.database(), t.path(), false);
    int backups = 0;
    // The real runBackup is kept and wrapped, so the call is counted while a real backup file is
    // still written.
    const auto real = dialog.runBackup;
    dialog.runBackup = [&] {
        ++backups;
        return real();
    };
    // The backup runs inside show() itself, since the count is already 1 when show returns.
    dialog.show();
    QCOMPARE(backups, 1);
    // The file name follows BackupFileName: the database path, a "-", then the timestamp, ending
    // in ".gbk".
    QVERIFY(dialog.backupFile().startsWith(t.path() + QLatin1Char('-')));
    QVERIFY(dialog.backupFile().endsWith(QStringLiteral(".gbk")));
    QVERIFY(QFileInfo(dialog.backupFile()).size() > 0);
    // Hiding and showing again does not start a second backup; one dialog makes at most one.
    dialog.hide();
    dialog.show();
    QCOMPARE(backups, 1);
    // With a backup made and no other user, OK proceeds.
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QVERIFY(dialog.proceed());
}

// A retry within the same minute (after a version failed midway) keeps the first backup, the database as it
// was before the upgrade began.
void TstVersionBackup::backupKeepsAnEarlierBackupOfTheSameMinute()
{
    TestDatabase t;
    // Both the current minute's name and the next minute's are created beforehand, so the result
    // does not depend on when the minute turns.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList earlier;
    // This minute's name and the next one's, in case the minute turns before the backup starts.
    for (const QDateTime &when : {now, now.addSecs(60)}) {
        const QString name = VersionBackup::BackupFileName(t.path(), when);
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("backup anterior");
        earlier << name;
    }
    // The second argument receives the service's output lines; here they are ignored.
    const QString made = VersionBackup::RunBackup(t.path(), [](const QString &) {});
    QVERIFY(!made.isEmpty());
    QVERIFY2(!earlier.contains(made), qPrintable(made));
    // With the plain name taken the backup falls back to a "-2" suffix; the next minute's name is
    // also taken, so "-2" appears whichever minute the backup lands in.
    QVERIFY(made.endsWith(QStringLiteral("-2.gbk")));
    QVERIFY(QFileInfo(made).size() > 0);
    // Each file written beforehand must still hold its own bytes, unchanged by the backup.
    for (const QString &name : earlier) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("backup anterior"));
    }
}

// Two programs starting at once on one database both back it up within the same minute: each backup gets a
// file of its own (one file written by both would hold neither), and a failed one leaves no name taken.
void TstVersionBackup::backupsStartedTogetherWriteTheirOwnFiles()
{
    TestDatabase t;
    t.exec(QStringLiteral("create table NOTAS (N integer)"));
    // Both backups get the same timestamp, so they compete for the same name.
    const QDateTime when = QDateTime::currentDateTime();
    QString first, second;
    {
        // One backup runs on a second thread while the main thread runs the other, so both pick a
        // name at about the same moment.
        std::thread other([&] { second = VersionBackup::RunBackup(t.path(), {}, when); });
        first = VersionBackup::RunBackup(t.path(), {}, when);
        other.join();
    }
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY2(first != second, qPrintable(first));
    const QString name = VersionBackup::BackupFileName(t.path(), when);
    QStringList made{first, second};
    made.sort();
    // Sorting puts the suffixed name first, because "-" sorts before ".": "...-05-2.gbk" comes
    // before "...-05.gbk".
    QCOMPARE(made, (QStringList{name.chopped(4) + QStringLiteral("-2.gbk"), name}));
    // The test's own connection is closed so the restores find nobody attached.
    t.database().close();
    for (const QString &backup : {first, second}) {
        QVERIFY(QFileInfo(backup).size() > 0);
        QString error;
        // Each file must restore on its own, which proves neither was written over by the other
        // backup.
        QVERIFY2(VersionBackup::RestoreBackup(t.path(), backup, &error), qPrintable(error));
    }

    // A backup that fails gives its name back.
    const QString missing = t.folder() + QStringLiteral("/nao-existe.fdb");
    QCOMPARE(VersionBackup::RunBackup(missing, {}, when), QString());
    // After the failed backup no file exists at the minute's name, so a later backup can still use
    // it.
    QVERIFY(!QFileInfo::exists(VersionBackup::BackupFileName(missing, when)));
}

// A restore replaces the database only when it can run to its end and nobody is attached: otherwise the
// database stays as it was, with nothing of the attempt beside it.
void TstVersionBackup::restorePutsTheBackupBackOrLeavesTheDatabase()
{
    TestDatabase t;
    // ANTES exists before the backup and DEPOIS only after, so a successful restore shows as
    // DEPOIS being gone.
    t.exec(QStringLiteral("create table ANTES (A integer)"));
    const QString backup = VersionBackup::RunBackup(t.path(), {});
    QVERIFY(!backup.isEmpty());
    t.exec(QStringLiteral("create table DEPOIS (A integer)"));
    t.database().close();
    // Opens a fresh connection on each call and returns, sorted, which of the two tables exist, so
    // a swapped or damaged database shows up.
    const auto tables = [&] {
        db::Database database;
        database.setDatabaseName(t.path());
        database.open();
        db::Transaction tr;
        tr.setDefaultDatabase(&database);
        tr.start();
        db::Statement st(&database, &tr);
        st.setSql(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                                 "RDB$RELATION_NAME in ('ANTES', 'DEPOIS') order by 1"));
        st.execute();
        QStringList names;
        while (st.next())
            names << st.field(0).asString();
        return names;
    };
    // File listing taken before the attempts, to prove later that nothing of a failed restore
    // stays in the folder.
    const QStringList filesBefore = QDir(t.folder()).entryList(QDir::Files);

    // A copy holding the first half of the backup makes a restore that fails partway through.
    const QString cut = t.folder() + QStringLiteral("/cortado.gbk");
    {
        QFile whole(backup);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile part(cut);
        QVERIFY(part.open(QIODevice::WriteOnly));
        // The inner scope closes both files before the restore reads the copy.
        part.write(whole.read(whole.size() / 2));
    }
    QString error;
    // The cut backup is refused with an error text, and both tables are still there.
    QVERIFY(!VersionBackup::RestoreBackup(t.path(), cut, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(tables(), (QStringList{QStringLiteral("ANTES"), QStringLiteral("DEPOIS")}));
    // Only the test's own cut file is removed before comparing, so any other leftover would make
    // the listings differ.
    QFile::remove(cut);
    QCOMPARE(QDir(t.folder()).entryList(QDir::Files), filesBefore);

    {
        // Another program still attached: its work would go on in a file nobody sees again.
        std::unique_ptr<db::Database> other = t.connectAgain();
        QVERIFY(!VersionBackup::RestoreBackup(t.path(), backup, &error));
        // The person is told in words of the office, not in the engine's.
        QCOMPARE(error, QStringLiteral("O banco de dados está sendo usado por outro usuário."));
        // The restore refuses but leaves the other attachment connected.
        QVERIFY(other->isConnected());
    }
    QCOMPARE(tables(), (QStringList{QStringLiteral("ANTES"), QStringLiteral("DEPOIS")}));
    QCOMPARE(QDir(t.folder()).entryList(QDir::Files), filesBefore);

    // A server that stopped (nobody listens on that port): the database there is not touched.
    QVERIFY(!VersionBackup::RestoreBackup(QStringLiteral("127.0.0.1/3999:") + t.path(), backup, &error));
    QCOMPARE(error,
             QStringLiteral("Não foi possível falar com o servidor do banco de dados: ele parou ou a rede "
                            "caiu."));
    QCOMPARE(tables(), (QStringList{QStringLiteral("ANTES"), QStringLiteral("DEPOIS")}));

    // A complete backup with nobody attached restores: DEPOIS is gone, the backup file stays, and
    // no other file is left beside them.
    QVERIFY2(VersionBackup::RestoreBackup(t.path(), backup, &error), qPrintable(error));
    QCOMPARE(tables(), QStringList{QStringLiteral("ANTES")});
    QVERIFY(QFileInfo::exists(backup));
    QCOMPARE(QDir(t.folder()).entryList(QDir::Files), filesBefore);
}

namespace {

/// What the progress window showed while the work ran, looked at between the lines it listed.
struct ProgressSeen
{
    // Text of the window's "lblTitulo" label, read while the progress window is visible.
    QString waitText;
    // Largest block count the progress memo reached, so the result does not depend on sampling at
    // the very end.
    int lines = 0;
    bool modal = false;
    bool blocksInput = false;
    bool stayedOpen = false;
    // A zero-interval timer fires each time the event loop runs, so the checks only happen if the
    // backup or restore keeps handling events while it works.
    QTimer timer;

    ProgressSeen()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Looks through every top-level widget and checks only progress windows that are
            // visible.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *progress = qobject_cast<TClsControlVersionBackup *>(w);
                if (!progress || !progress->isVisible())
                    continue;
                // Closing it from the window manager does nothing while the work runs.
                progress->close();
                // Read right after the close request; the window must still be visible while the
                // work runs.
                stayedOpen = progress->isVisible();
                waitText = progress->findChild<QLabel *>(QStringLiteral("lblTitulo"))->text();
                lines = std::max(lines, progress->Memo->blockCount());
                modal = progress->windowModality() == Qt::ApplicationModal;
                // The window must be the active modal widget, not just marked modal, so clicks
                // elsewhere are blocked.
                blocksInput = QApplication::activeModalWidget() == progress;
            }
        });
        timer.start();
    }
};

// Returns true for any progress window still among the top-level widgets, hidden or not, so a test
// only passes once the window has been destroyed.
bool progressWindowLeft()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TClsControlVersionBackup *>(w))
            return true;
    return false;
}

} // namespace

// Backup and restore take long on a large database: both list the service's output in the same window, which
// keeps repainting and lets nothing else be clicked meanwhile, and goes away at the end.
void TstVersionBackup::backupAndRestoreShowTheirProgress()
{
    TestDatabase t;
    t.exec(QStringLiteral("create table ANTES (A integer)"));
    QString backup;
    {
        TClsControlVersion dialog(t.database(), t.path(), false);
        // Created before show() so its timer is already running while the backup started by show()
        // works.
        ProgressSeen seen;
        // Another program starting meanwhile sees an upgrade under way, not one more user.
        auto other = t.connectAgain();
        int upgradesSeen = 0;
        QTimer look;
        look.setInterval(0);
        // The second connection samples the upgrade count while the backup runs; the maximum must
        // reach 1.
        connect(&look, &QTimer::timeout,
                [&] { upgradesSeen = std::max(upgradesSeen, VersionBackup::UpgradesElsewhere(*other)); });
        look.start();
        dialog.show();
        look.stop();
        QCOMPARE(upgradesSeen, 1);
        // Once show() has returned, no upgrade is seen from elsewhere any more.
        QCOMPARE(VersionBackup::UpgradesElsewhere(*other), 0);
        backup = dialog.backupFile();
        QVERIFY(!backup.isEmpty());
        QCOMPARE(seen.waitText, QStringLiteral("Aguarde enquanto o backup é realizado..."));
        // More than 10 lines shows that the service's output was listed in the memo as it came.
        QVERIFY2(seen.lines > 10, qPrintable(QString::number(seen.lines)));
        QVERIFY(seen.modal);
        QVERIFY(seen.blocksInput);
        QVERIFY(seen.stayedOpen);
        QVERIFY(!progressWindowLeft());
    }
    t.exec(QStringLiteral("create table DEPOIS (A integer)"));
    t.database().close();

    // The restore here goes through the dialogs object, which shows the same kind of progress
    // window as the backup.
    WidgetUpgradeDialogs dialogs;
    // A new observer, so the results of the backup part do not carry over.
    ProgressSeen seen;
    QString error;
    QVERIFY2(dialogs.restoreBackup(t.path(), backup, &error), qPrintable(error));
    QCOMPARE(seen.waitText, QStringLiteral("Aguarde enquanto o banco de dados é restaurado do backup..."));
    QVERIFY2(seen.lines > 10, qPrintable(QString::number(seen.lines)));
    QVERIFY(seen.modal);
    QVERIFY(seen.blocksInput);
    QVERIFY(seen.stayedOpen);
    QVERIFY(!progressWindowLeft());
    // After the restore the table made after the backup must be absent, a count of 0.
    t.database().open();
    db::Transaction tr;
    tr.setDefaultDatabase(&t.database());
    tr.start();
    db::Statement st(&t.database(), &tr);
    st.setSql(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'DEPOIS'"));
    st.execute();
    QVERIFY(st.next());
    QCOMPARE(st.field(0).asInteger(), 0);

    // A restore that fails closes its window too, and says why.
    seen.waitText.clear();
    // A backup file that does not exist fails with an error text, and its window must be gone too.
    QVERIFY(!dialogs.restoreBackup(t.path(), t.folder() + QStringLiteral("/nao-existe.gbk"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!progressWindowLeft());
}

void TstVersionBackup::unusedBackupFileName()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("leilao.fdb-2026-12-11-10-05.gbk"));
    // A name not yet on disk comes back unchanged.
    QCOMPARE(VersionBackup::UnusedBackupFileName(name), name);
    // With the plain name and "-2" both taken, the next free one is "-3".
    for (const QString &taken : {name, dir.filePath(QStringLiteral("leilao.fdb-2026-12-11-10-05-2.gbk"))}) {
        QFile file(taken);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(VersionBackup::UnusedBackupFileName(name),
             dir.filePath(QStringLiteral("leilao.fdb-2026-12-11-10-05-3.gbk")));
    // With every name of the minute taken there is none to write: the backup fails instead of replacing.
    QCOMPARE(VersionBackup::UnusedBackupFileName(name, [](const QString &) { return true; }), QString());
}

namespace {

// Logs in as SYSDBA with the configured server password and runs each statement in its own
// transaction, committed before the next one starts.
void runOn(const QString &name, const QStringList &statements)
{
    db::Database database;
    database.setDatabaseName(name);
    database.setParams(
        {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + testenv::serverPassword()});
    database.open();
    db::Transaction transaction;
    transaction.setDefaultDatabase(&database);
    for (const QString &sql : statements) {
        transaction.start();
        db::Statement statement(&database, &transaction);
        statement.setSql(sql);
        statement.execute();
        statement.close();
        transaction.commit();
    }
}

// Returns the row count of NOTAS as text, through a separate connection.
QString countOn(const QString &name)
{
    db::Database database;
    database.setDatabaseName(name);
    database.setParams(
        {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + testenv::serverPassword()});
    database.open();
    db::Transaction transaction;
    transaction.setDefaultDatabase(&database);
    transaction.start();
    db::Statement statement(&database, &transaction);
    statement.setSql(QStringLiteral("select count(*) from NOTAS"));
    statement.execute();
    statement.next();
    return statement.field(0).asString();
}

// Drops the database and swallows any exception, so a database that was never made, or is already
// gone, does not stop the cleanup.
void dropOn(const QString &name)
{
    try {
        db::Database database;
        database.setDatabaseName(name);
        database.setParams(
            {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + testenv::serverPassword()});
        database.open();
        database.dropDatabase();
    } catch (...) {
    }
}

} // namespace

// A retry within the same minute on a server database: the client cannot see the server's folder, and the
// service manager writes over an existing backup file without a word. The server is asked whether the name
// is taken, so the second backup gets "-2" and the first, the database as it was before, survives.
void TstVersionBackup::serverBackupNeverReplacesAnEarlierOne()
{
    const QString host = testenv::serverHost();
    // The test needs a configured server; without one it is skipped, not failed.
    if (host.isEmpty())
        QSKIP("No Firebird server configured (QUINTARIS_TEST_SERVER)");
    // A random id in the file names keeps separate runs from sharing files on the server.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString path = testenv::serverDirectory() + QStringLiteral("/qx-backup-%1.fdb").arg(id);
    const QString restored = testenv::serverDirectory() + QStringLiteral("/qx-restored-%1.fdb").arg(id);
    // The client addresses the database as "host:path"; the backup names use the server-side path
    // alone.
    const QString name = host + QLatin1Char(':') + path;
    QStringList backups;
    // The guard runs when the test leaves, including an early return from a failed check, and
    // drops both databases.
    auto cleanup = qScopeGuard([&] {
        dropOn(name);
        dropOn(host + QLatin1Char(':') + restored);
        // The server's folder is this machine's in the test set-up; elsewhere the files stay behind.
        for (const QString &file : backups)
            QFile::remove(file);
    });
    {
        db::Database database;
        database.setDatabaseName(name);
        database.setParams(
            {QStringLiteral("USER 'SYSDBA' PASSWORD '%1' PAGE_SIZE 4096").arg(testenv::serverPassword())});
        // The database is created on the server with a 4096-byte page size and closed before the
        // helpers use it.
        database.createDatabase();
        database.close();
    }
    runOn(name,
          {QStringLiteral("create table NOTAS (N integer)"), QStringLiteral("insert into NOTAS values (1)")});

    // 14:05:10 and, thirty seconds later, 14:05:40 fall in the same minute, so both backups want
    // the same name.
    const QDateTime when(QDate(2026, 12, 9), QTime(14, 5, 10));
    const QString first = VersionBackup::RunBackup(name, {}, when);
    backups << first;
    // The first backup gets the plain name on the server path, with no host in front.
    QCOMPARE(first, VersionBackup::BackupFileName(path, when));
    runOn(name, {QStringLiteral("insert into NOTAS values (2)")});
    const QString second = VersionBackup::RunBackup(name, {}, when.addSecs(30));
    backups << second;
    // The second backup, taken after row 2 was added, gets the "-2" suffix because the server
    // reports the plain name as taken.
    QCOMPARE(second, path + QStringLiteral("-2026-12-09-14-05-2.gbk"));

    db::BackupService service;
    service.setHost(host);
    service.setPassword(testenv::serverPassword());
    service.setBackupFile(path + QStringLiteral("-nenhum.gbk"));
    // An unused name is reported as Free; the first backup and the database file itself, both
    // existing files, are reported as Taken.
    QCOMPARE(service.checkBackupFile(), db::BackupService::FileCheck::Free);
    service.setBackupFile(first);
    QCOMPARE(service.checkBackupFile(), db::BackupService::FileCheck::Taken);
    service.setBackupFile(path);
    QCOMPARE(service.checkBackupFile(), db::BackupService::FileCheck::Taken);

    // The first backup still holds the database as it was before the second.
    service.setDatabasePath(restored);
    // The first backup is restored to a separate file, leaving the source database alone.
    service.setBackupFile(first);
    service.restore();
    // A count of 1 shows that the first backup holds only row 1, from before the second backup.
    QCOMPARE(countOn(host + QLatin1Char(':') + restored), QStringLiteral("1"));
}

void TstVersionBackup::failedBackupRefusesUpgrade()
{
    TestDatabase t;
    // The backup of a database that is not there fails; the failure itself shows nothing.
    TClsControlVersion dialog(t.database(), t.folder() + QStringLiteral("/nao-existe.fdb"), false);
    QStringList messages;
    dialog.showMessage = [&](const QString &m) { messages << m; };
    dialog.show();
    // The failed backup during show() adds no message at that point.
    QVERIFY(messages.isEmpty());
    QCOMPARE(dialog.backupFile(), QString());
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    // The refusal comes only when OK is pressed, and it is the missing-backup text.
    QCOMPARE(messages,
             QStringList{QStringLiteral(
                 "Backup não efetuado. Não será possível efetuar a atualização do banco de dados.")});
    QVERIFY(dialog.isVisible());
    // Cancel closes the dialog without proceeding.
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.proceed());
}

// The server drops the connection while the dialog waits (restarted, or the attachment ended by an
// administrator): "&Atualizar" cannot count the users and says why in words of the office.
void TstVersionBackup::lostConnectionIsToldInPortuguese()
{
    TestDatabase t;
    TClsControlVersion dialog(t.database(), t.path(), true);
    QStringList messages;
    dialog.showMessage = [&](const QString &m) { messages << m; };
    dialog.show();
    {
        // A separate connection deletes from MON$ATTACHMENTS every attachment other than its own,
        // which in Firebird ends them, the dialog's connection included.
        auto admin = t.connectAgain();
        db::Transaction tr;
        tr.setDefaultDatabase(admin.get());
        tr.start();
        db::Statement st(admin.get(), &tr);
        st.setSql(
            QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> current_connection"));
        st.execute();
        tr.commit();
    }
    // Counting the users now fails, and the dialog shows one message about the lost connection and
    // stays open.
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QCOMPARE(messages,
             QStringList{QStringLiteral("Não foi possível verificar os usuários conectados a Base de "
                                        "Dados.\r\nA conexão com o servidor foi perdida.")});
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.proceed());
}

// The disk of the database fills while the backup or the restore writes: the backup leaves no file behind
// and is refused as any failed backup; the restore leaves the database as it was and says why.
void TstVersionBackup::fullDiskLosesNothing()
{
    QTemporaryDir dir;
    const QString disk = dir.filePath(QStringLiteral("disco"));
    QDir().mkpath(disk);
    // A 6 MB tmpfs makes a small disk that fills quickly; mounting needs root, so when mount exits
    // with non-zero the test is skipped.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=6m"), QStringLiteral("tmpfs"), disk}) != 0)
        QSKIP("A small disk cannot be mounted here (needs root)");
    // The guard unmounts the small disk whatever way the test ends.
    auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {disk}); });
    const QString path = disk + QStringLiteral("/cheio.fdb");
    try {
        db::Database database;
        database.setDatabaseName(path);
        database.setParams({QStringLiteral("USER 'SYSDBA' PASSWORD 'x' PAGE_SIZE 4096")});
        database.createDatabase();
        db::Transaction tr;
        tr.setDefaultDatabase(&database);
        tr.start();
        // "commit" is a marker, not SQL: it commits the new table before rows go in, because
        // Firebird needs the table's definition committed before it can be used.
        for (const char *sql : {"create table NOTAS (N integer, T varchar(200))", "commit",
                                "insert into NOTAS select first 4000 0, lpad('', 200, 'x') "
                                "from RDB$FIELDS a, RDB$FIELDS b"}) {
            db::Statement st(&database, &tr);
            if (qstrcmp(sql, "commit") == 0) {
                tr.commit();
                tr.start();
                continue;
            }
            st.setSql(QString::fromLatin1(sql));
            st.execute();
        }
        tr.commit();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // The first backup is made while the disk still has room; it is the file the later restore
    // uses.
    const QString backup = VersionBackup::RunBackup(path, {});
    QVERIFY(!backup.isEmpty());
    // Appends 4096-byte blocks until a write or flush falls short, leaving the disk full.
    const auto fill = [&] {
        QFile filler(disk + QStringLiteral("/enchimento"));
        QVERIFY(filler.open(QIODevice::Append));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    };
    fill();
    // Listing of the full disk, to prove later that the failed backup and the failed restore left
    // nothing there.
    const QStringList before = QDir(disk).entryList(QDir::Files);

    // On the full disk the backup returns an empty name and leaves no partial file.
    QCOMPARE(VersionBackup::RunBackup(path, {}), QString());
    QCOMPARE(QDir(disk).entryList(QDir::Files), before);

    QString error;
    // The restore fails with the disk-full text and no extra files, and the database still counts
    // all 4000 rows.
    QVERIFY(!VersionBackup::RestoreBackup(path, backup, &error));
    QCOMPARE(error,
             QStringLiteral("O banco de dados restaurado não pôde ser gravado no disco: o disco está cheio "
                            "ou não permite gravação."));
    QCOMPARE(QDir(disk).entryList(QDir::Files), before);
    db::Database database;
    database.setDatabaseName(path);
    database.open();
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    db::Statement st(&database, &tr);
    st.setSql(QStringLiteral("select count(*) from NOTAS"));
    st.execute();
    QVERIFY(st.next());
    QCOMPARE(st.field(0).asInteger(), 4000);
}

// QTEST_MAIN builds the test's main function, which runs every private slot in turn.
QTEST_MAIN(TstVersionBackup)
#include "tst_versionbackup.moc"
