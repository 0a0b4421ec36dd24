/*
 * Tests the step that connects the application to its database at startup: OpenConnection,
 * ConnectTo, the saved name in connection.ini, the login-server dialog and the create-database
 * dialog, all run against numbered copies of a template database. Each test gets an empty
 * temporary program folder, set as ProgramDirectory before a new TClsDBDataModule is built with no
 * start steps, and cleanup destroys the module before clearing that path. Dialogs and message
 * boxes are answered by a ModalDriver, and each test checks its expectations through allAnswered
 * and seen. Cases that need a database server are skipped unless testenv names a server host.
 */
#include "sessiontestsupport.h"

#include "app/schema/dmversaoleilao.h"
#include "framework/data/zeldataset.h"
#include "framework/session/clscreatedatabase.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/clsloginserver.h"
#include "framework/session/connectionstep.h"
#include "framework/session/guardedapplication.h"
#include "framework/session/inifile.h"
#include "framework/session/programdirectory.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

// Each private slot is one Qt Test case; a slot with a _data twin runs once per row that the twin
// adds.
class TstConnectionStep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutConnectionIniTheDialogAsks();
    void savedDatabaseConnectsSilently();
    void oddConnectionIniStillConnects_data();
    void oddConnectionIniStillConnects();
    void unreachableSavedDatabase_data();
    void unreachableSavedDatabase();
    void blanksAskForAServer();
    void savingKeepsTheRestOfConnectionIni();
    void unsavedConnectionIsReported();
    void installedProgramRemembersPerUser();
    void refusedDatabaseIsNotSaved();
    void switchingDatabasesCarriesOpenWork();
    void cancelledDialogRestoresThePreviousConnection();
    void createDialogChecksItsFields_data();
    void createDialogChecksItsFields();
    void createdDatabasePassesTheSchemaCheck();
    void creationErrorReachesTheHandler();
    void failedSchemaLeavesNoHalfMadeDatabase();
    void createOnServerThroughTheDialog();

private:
    // Reads the saved name straight from the program folder's connection.ini, so tests can check
    // that exact file rather than wherever ConnectionIniPath points.
    QString iniValue() const;
    // Built once in initTestCase and shared by every test; each test takes its own copy of the
    // database rather than touching the template.
    std::unique_ptr<SchemaTemplate> m_template;
    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<TClsDBDataModule> m_module;
    // Counter shared by all tests, so each copy gets a distinct name: the first is c1.fdb, the
    // next c2.fdb, and so on.
    int m_copies = 0;
};

void TstConnectionStep::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
    // Default schema factory; failedSchemaLeavesNoHalfMadeDatabase swaps it and puts this same
    // factory back.
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };
}

void TstConnectionStep::init()
{
    m_programDir = std::make_unique<QTemporaryDir>();
    // The path is set before the module is built, and each test gets an empty folder, so no
    // connection.ini carries over between tests.
    ProgramDirectory::setPath(m_programDir->path());
    m_module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
}

void TstConnectionStep::cleanup()
{
    m_module.reset();
    ProgramDirectory::setPath({});
}

QString TstConnectionStep::iniValue() const
{
    // Reads the DATABASENAME key of the CONNECTION section.
    return IniFile(m_programDir->filePath(QStringLiteral("connection.ini")))
        .readString(QStringLiteral("CONNECTION"), QStringLiteral("DATABASENAME"));
}

void TstConnectionStep::withoutConnectionIniTheDialogAsks()
{
    const QString path = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    QString shownName = QStringLiteral("?");
    bool createVisible = false;
    ModalDriver driver;
    driver.on(QStringLiteral("TClsLoginServer"), [&](QWidget *w) {
        auto *dialog = static_cast<TClsLoginServer *>(w);
        // Server text and label are joined, so a single compare against an empty string checks
        // that both start blank; the "?" start makes the compare fail if the dialog never ran.
        shownName = dialog->edtServidor->text() + dialog->lblServerName->text();
        createVisible = dialog->btCreateDB->isVisible();
        // The designed size is a minimum: the fonts of the platform may need more.
        QVERIFY(dialog->width() >= 388 && dialog->height() >= 119);
        dialog->edtServidor->setText(path);
        ModalDriver::click(dialog->btConectar);
    });
    // With no saved name, OpenConnection must show the dialog, connect to what was typed and write
    // it to connection.ini.
    QVERIFY(OpenConnection());
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.seen(), QStringList{QStringLiteral("TClsLoginServer")});
    QCOMPARE(shownName, QString());
    QVERIFY(createVisible);
    QVERIFY(m_module->dbMain->isConnected());
    QCOMPARE(m_module->dbMain->databaseName(), path);
    QCOMPARE(iniValue(), path);
}

void TstConnectionStep::savedDatabaseConnectsSilently()
{
    const QString path = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    // With a name already saved, OpenConnection must connect without showing any dialog.
    SaveDatabaseName(path);
    ModalDriver driver;
    QVERIFY(OpenConnection());
    QVERIFY(driver.seen().isEmpty());
    QCOMPARE(m_module->dbMain->databaseName(), path);
    // Already connected to it: true at once.
    QVERIFY(ConnectTo(path));
}

void TstConnectionStep::oddConnectionIniStillConnects_data()
{
    // "%1" stands for the database string.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("onServer");
    QTest::newRow("blank lines and blanks around")
        << QByteArray("\n\n   [ CONNECTION ]   \n\n   DATABASENAME   =   %1   \n\n\n") << false;
    QTest::newRow("CRLF and unknown keys")
        << QByteArray("[CONNECTION]\r\nUSUARIO=MARIA\r\nDATABASENAME=%1\r\nPORTA=3051\r\n\r\n") << false;
    QTest::newRow("tabs, byte-order mark, lower case")
        << QByteArray("\xEF\xBB\xBF[connection]\r\n\tdatabasename\t=\t%1\t\r\n") << false;
    QTest::newRow("the key elsewhere first, no final line end")
        << QByteArray("DATABASENAME=/nao/e/este.fdb\n[OUTRA]\nDATABASENAME=/nem/este.fdb\n[CONNECTION]\n"
                      "DATABASENAME=%1")
        << false;
    QTest::newRow("quoted") << QByteArray("[CONNECTION]\nDATABASENAME=\"%1\"\n") << false;
    QTest::newRow("server with its port") << QByteArray("[CONNECTION]\r\nDATABASENAME = %1\r\n") << true;
}

// connection.ini edited by hand on the office's machines: the database it names is opened without a question.
void TstConnectionStep::oddConnectionIniStillConnects()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, onServer);
    QString path = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    // name is what connection.ini holds; for a local row it is the file path itself.
    QString name = path;
    if (onServer) {
        if (testenv::serverHost().isEmpty())
            QSKIP("QUINTARIS_TEST_SERVER names no Firebird server");
        const QString local = path;
        // The server copy gets a timestamped name, so parallel or repeated runs do not collide in
        // the shared server folder.
        path = testenv::serverDirectory() +
               QStringLiteral("/sess-porta-%1.fdb").arg(QDateTime::currentMSecsSinceEpoch());
        QVERIFY(QFile::copy(local, path));
        // Written by the server's own user.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                   QFileDevice::WriteOther);
        // Host, port and path joined: for host "srv" and path "/d/x.fdb" the saved name is
        // "srv/3050:/d/x.fdb".
        name = testenv::serverHost() + QStringLiteral("/3050:") + path;
    }
    const QString ini = m_programDir->filePath(QStringLiteral("connection.ini"));
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The placeholder is filled on a copy, with the name encoded through QFile::encodeName.
        file.write(QByteArray(content).replace("%1", QFile::encodeName(name)));
    }
    // Reading the name back before connecting checks the parser apart from the connection.
    QCOMPARE(ReadSavedDatabaseName(), name);
    ModalDriver driver;
    const bool connected = OpenConnection();
    // The server copy is closed and deleted before any QVERIFY, since a failing QVERIFY returns at
    // once and would leave the file on the server.
    if (onServer && connected)
        m_module->dbMain->close();
    if (onServer)
        QFile::remove(path);
    QVERIFY(connected);
    QVERIFY2(driver.seen().isEmpty(), qPrintable(driver.seen().join(u',')));
    QCOMPARE(m_module->dbMain->databaseName(), name);
    QCOMPARE(ReadSavedDatabaseName(), name);
}

void TstConnectionStep::savingKeepsTheRestOfConnectionIni()
{
    // Written by hand on the office's machine: Windows-1252, CRLF, comments and a section of its own.
    const QString ini = m_programDir->filePath(QStringLiteral("connection.ini"));
    // Bytes above 0x7F, CRLF endings, comment lines, an extra key and a second section, all of
    // which must survive a save.
    const QByteArray before("; Conex\xe3o do escrit\xf3rio\r\n[CONNECTION]\r\nDATABASENAME=velho:/a.gdb\r\n"
                            "; n\xe3o apagar\r\nTIMEOUT=30\r\n\r\n[SUPORTE]\r\nTELEFONE=3333-4444\r\n");
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const QString path = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    ModalDriver driver;
    QVERIFY(ConnectTo(path));
    QVERIFY(driver.seen().isEmpty());
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must come back byte for byte the same except for the one value, so saving rewrites
    // only that value.
    QCOMPARE(file.readAll(), QByteArray(before).replace("velho:/a.gdb", QFile::encodeName(path)));
}

void TstConnectionStep::unsavedConnectionIsReported()
{
    // Something that is not a file holds the name: the connection stands, and the user is told it will not
    // be remembered.
    const QString ini = m_programDir->filePath(QStringLiteral("connection.ini"));
    // A folder is made at the file's own path, so connection.ini cannot be opened as a file.
    QVERIFY(QDir().mkpath(ini));
    const QString path = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    ModalDriver driver;
    // The expected text names the ini path with native separators, as the user would see it.
    driver.message(SaveFailureMessage(
        QStringLiteral("Não foi possível ler o arquivo %1.").arg(QDir::toNativeSeparators(ini))));
    // ConnectTo still returns true: a failed save does not undo the connection.
    QVERIFY(ConnectTo(path));
    QVERIFY(driver.allAnswered());
    QVERIFY(m_module->dbMain->isConnected());
    QCOMPARE(m_module->dbMain->databaseName(), path);
}

// A program installed where its user cannot write (its folder cannot even be made here) remembers the
// database in the user's configuration folder, silently, and finds it there the next time.
void TstConnectionStep::installedProgramRemembersPerUser()
{
    // An ordinary file named "instalado" makes "instalado/bin" a path under a file, so the program
    // folder can never be created.
    QFile blocker(m_programDir->filePath(QStringLiteral("instalado")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProgramDirectory::setPath(blocker.fileName() + QStringLiteral("/bin"));
    const QString path = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    ModalDriver driver;
    QVERIFY(ConnectTo(path));
    QVERIFY2(driver.seen().isEmpty(), qPrintable(driver.seen().join(u'|')));
    // ConnectionIniPath must then resolve to a real file outside the program folder, where the
    // name was saved.
    QVERIFY(QFileInfo(ConnectionIniPath()).isFile());
    QCOMPARE(ReadSavedDatabaseName(), path);
}

void TstConnectionStep::unreachableSavedDatabase_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TstConnectionStep::unreachableSavedDatabase()
{
    QFETCH(bool, retry);
    const QString missing = m_programDir->filePath(QStringLiteral("sumiu.fdb"));
    // The saved name points at a file that does not exist, so opening it fails.
    SaveDatabaseName(missing);
    QString prefilled;
    ModalDriver driver;
    // The retry question is answered Yes or No by the row; Yes leads to the login dialog, which is
    // then cancelled.
    driver.message(TClsLoginServer::retryQuestion(), retry ? QMessageBox::Yes : QMessageBox::No);
    if (retry)
        driver.on(QStringLiteral("TClsLoginServer"), [&](QWidget *w) {
            auto *dialog = static_cast<TClsLoginServer *>(w);
            prefilled = dialog->edtServidor->text();
            QCOMPARE(dialog->lblServerName->text(), missing);
            ModalDriver::click(dialog->btCancelar);
        });
    QVERIFY(!OpenConnection());
    QVERIFY(driver.allAnswered());
    // One modal (the question) when not retrying, two (question and dialog) when retrying.
    QCOMPARE(driver.seen().size(), retry ? 2 : 1);
    if (retry)
        QCOMPARE(prefilled, missing);
    QVERIFY(!m_module->dbMain->isConnected());
    // A failed start leaves the saved name as it was.
    QCOMPARE(iniValue(), missing);
}

void TstConnectionStep::blanksAskForAServer()
{
    ModalDriver driver;
    driver.on(QStringLiteral("TClsLoginServer"), [](QWidget *w) {
        auto *dialog = static_cast<TClsLoginServer *>(w);
        // Only blanks: the dialog must treat this as no server at all.
        dialog->edtServidor->setText(QStringLiteral("   "));
        ModalDriver::click(dialog->btConectar);
    });
    driver.message(QStringLiteral("Digite o Servidor."));
    // After the "type the server" warning comes the retry question; No ends OpenConnection with
    // false.
    driver.message(TClsLoginServer::retryQuestion(), QMessageBox::No);
    QVERIFY(!OpenConnection());
    QVERIFY(driver.allAnswered());
    // Nothing was connected, so connection.ini must not even be created.
    QVERIFY(!QFile::exists(ConnectionIniPath()));
}

void TstConnectionStep::refusedDatabaseIsNotSaved()
{
    const QString path = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    // Changing the recorded script version in the copy makes the schema check refuse this
    // database.
    execOn(path, {QStringLiteral("update VERSAO set NUMERO = '1.09' where SCRIPT = 'COMMON.SQL'")});
    QString incompatibility;
    ModalDriver driver;
    // The handler registered with an empty class name is the one that receives the incompatibility
    // message box here; its text is kept and Ok is clicked.
    driver.on(QString(), [&](QWidget *w) {
        incompatibility = static_cast<QMessageBox *>(w)->text();
        ModalDriver::click(static_cast<QMessageBox *>(w)->button(QMessageBox::Ok));
    });
    QVERIFY(!ConnectTo(path));
    QVERIFY(driver.allAnswered());
    QVERIFY(incompatibility.contains(QStringLiteral("Banco de Dados: COMMON.SQL-1.09")));
    QVERIFY(!m_module->dbMain->isConnected());
    // A refused database is neither connected nor written to connection.ini.
    QVERIFY(!QFile::exists(ConnectionIniPath()));
}

void TstConnectionStep::switchingDatabasesCarriesOpenWork()
{
    const QString first = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    const QString second = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    // The second copy gets one extra MODULO row, so a count taken on each database differs by
    // exactly one.
    execOn(second, {QStringLiteral("insert into MODULO (ID, MODULO) values (77, 'SEGUNDO')")});
    QVERIFY(ConnectTo(first));
    TZelDataSet modules;
    modules.setDatabase(m_module->dbMain);
    modules.setTransaction(m_module->trMain);
    modules.setSQLGlobals(m_module->ZelSQLGlobals);
    modules.setSelectSql(QStringLiteral("select ID, MODULO from MODULO order by ID"));
    // The dataset is opened on the first database, which must start trMain.
    modules.open();
    QVERIFY(m_module->trMain->isActive());
    int rowsBefore = 0;
    for (modules.first(); !modules.eof(); modules.next())
        ++rowsBefore;
    // Switching while the dataset is open: the dataset and trMain stay active, trPARAMETROS does
    // not, and the same dataset now reads the second database.
    QVERIFY(ConnectTo(second));
    QCOMPARE(m_module->dbMain->databaseName(), second);
    QVERIFY(m_module->trMain->isActive());
    QVERIFY(!m_module->trPARAMETROS->isActive());
    QVERIFY(modules.isActive());
    int rowsAfter = 0;
    for (modules.first(); !modules.eof(); modules.next())
        ++rowsAfter;
    QCOMPARE(rowsAfter, rowsBefore + 1);
    QCOMPARE(iniValue(), second);
}

void TstConnectionStep::cancelledDialogRestoresThePreviousConnection()
{
    const QString first = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    QVERIFY(ConnectTo(first));
    const QString missing = m_programDir->filePath(QStringLiteral("nada.fdb"));
    ModalDriver driver;
    driver.on(QStringLiteral("TClsLoginServer"), [&](QWidget *w) {
        auto *dialog = static_cast<TClsLoginServer *>(w);
        dialog->edtServidor->setText(missing);
        ModalDriver::click(dialog->btConectar);
    });
    driver.message(TClsLoginServer::retryQuestion(), QMessageBox::No);
    // A dialog made directly, not through OpenConnection, tries a missing file and the retry is
    // refused.
    TClsLoginServer dialog;
    dialog.exec();
    QVERIFY(driver.allAnswered());
    // The failed attempt must leave the module on the first database and the saved name untouched.
    QVERIFY(m_module->dbMain->isConnected());
    QCOMPARE(m_module->dbMain->databaseName(), first);
    QCOMPARE(iniValue(), first);
}

void TstConnectionStep::createDialogChecksItsFields_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // An empty and an all-blank server give the same warning, so the server field is trimmed
    // before it is checked.
    QTest::newRow("no server") << ""
                               << "/x.gdb"
                               << "Digite o nome do servidor.";
    QTest::newRow("blank server") << "  "
                                  << "/x.gdb"
                                  << "Digite o nome do servidor.";
    QTest::newRow("no file") << "srv"
                             << ""
                             << "Digite o nome do arquivo (*.gdb)";
}

void TstConnectionStep::createDialogChecksItsFields()
{
    QFETCH(QString, server);
    QFETCH(QString, file);
    QFETCH(QString, message);
    TClsCreateDataBase dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Criar Banco de Dados"));
    // Designed size as a minimum, as for the login dialog.
    QVERIFY(dialog.width() >= 324 && dialog.height() >= 177);
    dialog.edtServerName->setText(server);
    dialog.edtFile->setText(file);
    ModalDriver driver;
    driver.message(message);
    dialog.show();
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    // A rejected field keeps the dialog open and reports nothing created.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.created());
}

void TstConnectionStep::createdDatabasePassesTheSchemaCheck()
{
    const QString path = m_programDir->filePath(QStringLiteral("novo.fdb"));
    // CreateDataBase builds the file with the current version factory; the queries then check the
    // recorded script version and the page size the engine reports.
    QVERIFY(TClsCreateDataBase::CreateDataBase(path));
    QCOMPARE(scalarOn(path, QStringLiteral("select NUMERO from VERSAO where SCRIPT = 'LEILAO.SQL'")),
             QStringLiteral("1.03"));
    QCOMPARE(scalarOn(path, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
             QStringLiteral("4096"));
    ModalDriver driver;
    // A freshly created database must connect with no incompatibility message or other modal.
    QVERIFY(ConnectTo(path));
    QVERIFY(driver.seen().isEmpty());
}

void TstConnectionStep::creationErrorReachesTheHandler()
{
    const QString existing = m_template->copy(QStringLiteral("c%1.fdb").arg(++m_copies));
    TClsCreateDataBase dialog;
    // A one-letter "server" reads as a drive letter: the local engine refuses to overwrite the file.
    dialog.edtServerName->setText(QStringLiteral("x"));
    dialog.edtFile->setText(existing);
    ModalDriver driver;
    // The error dialog is closed through its child named "bbtOk".
    driver.on(QStringLiteral("TClsErrorHandler"), [](QWidget *w) { ModalDriver::click(w, "bbtOk"); });
    dialog.show();
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.created());
    // Exactly one database error is logged for the refused creation.
    QCOMPARE(m_module->Logs().databaseErrors().size(), 1);
}

// A schema that fails half-way must not leave a database that can be neither created again ("file exists")
// nor used: the new file goes, and creating it again once the cause is gone works.
void TstConnectionStep::failedSchemaLeavesNoHalfMadeDatabase()
{
    const QString path = m_programDir->filePath(QStringLiteral("metade.fdb"));
    // The last version's script is replaced by an insert into a table that does not exist, so
    // creation fails part way and throws.
    VersionModuleClass = [] {
        auto module = std::make_unique<TdmVersaoLeilao>();
        module->Scripts->Versions.back().Script =
            QStringList{QStringLiteral("insert into NAO_EXISTE values (1);")};
        return module;
    };
    bool failed = false;
    try {
        TClsCreateDataBase::CreateDataBase(path);
    } catch (const std::exception &) {
        failed = true;
    }
    // The default factory is restored before any QVERIFY; a failing QVERIFY returns early, and
    // initTestCase runs only once, so later tests would otherwise inherit the broken factory.
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };
    QVERIFY(failed);
    // The half-made file must be gone, which is what lets the next CreateDataBase on the same path
    // succeed.
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(TClsCreateDataBase::CreateDataBase(path));
    QCOMPARE(scalarOn(path, QStringLiteral("select NUMERO from VERSAO where SCRIPT = 'LEILAO.SQL'")),
             QStringLiteral("1.03"));
}

void TstConnectionStep::createOnServerThroughTheDialog()
{
    if (testenv::serverHost().isEmpty())
        QSKIP("QUINTARIS_TEST_SERVER names no Firebird server");
    // A name with blanks, an accent and a quote; both fields pasted with blanks around them.
    const QString file =
        testenv::serverDirectory() +
        QStringLiteral("/sess %1 Leilões d'Ávila.fdb").arg(QDateTime::currentMSecsSinceEpoch());
    TClsLoginServer server;
    ModalDriver driver;
    driver.on(QStringLiteral("TClsCreateDataBase"), [&](QWidget *w) {
        auto *dialog = static_cast<TClsCreateDataBase *>(w);
        // Both fields get blanks around them; the dialog must trim them before use.
        dialog->edtServerName->setText(QStringLiteral(" %1 ").arg(testenv::serverHost()));
        dialog->edtFile->setText(QStringLiteral("  %1 ").arg(file));
        ModalDriver::click(dialog->btnOK);
    });
    driver.message(QStringLiteral("Banco de Dados criado com sucesso."));
    server.show();
    QTest::mouseClick(server.btCreateDB, Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    // The login dialog's server field is filled with "host:file", trimmed: host "srv" and file
    // "/d/a.fdb" give "srv:/d/a.fdb".
    QCOMPARE(server.edtServidor->text(), testenv::serverHost() + QLatin1Char(':') + file);
    ModalDriver none;
    // A fresh driver checks that connecting to the new database raises no modal at all.
    QVERIFY(ConnectTo(server.edtServidor->text()));
    QVERIFY(none.seen().isEmpty());
    // The created database is dropped so the shared server folder is not left with it.
    m_module->dbMain->dropDatabase();
}

QTEST_MAIN(TstConnectionStep)
#include "tst_connectionstep.moc"
