/*
 * Keeps the database name in an ini file and switches the main module's connection.
 * ReadSavedDatabaseName and SaveDatabaseName both go through ConnectionIniPath. ConnectTo notes
 * the active data sets and transactions, rolls back and closes the current database, runs the
 * schema check, opens the new one and reopens what was open; on an error it falls back to the old
 * database. OpenConnection is the start step: it connects to the saved name or shows the
 * connection dialog, and answers whether dbMain ended up connected.
 */
#include "connectionstep.h"

#include "clsdbdatamodule.h"
#include "clsloginserver.h"
#include "inifile.h"
#include "programdirectory.h"
#include "sessionprompts.h"

#include "framework/data/zeldataset.h"
#include "framework/schema/upgrade/upgradedialogs.h"
#include "framework/schema/version/clscustomversion.h"
#include "platform/db/dberror.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QStandardPaths>

namespace {

const QString kIniName = QStringLiteral("connection.ini");
const QString kSection = QStringLiteral("CONNECTION");
const QString kKey = QStringLiteral("DATABASENAME");

TClsDBDataModule &mainModule()
{
    if (!ClsDBDataModule)
        throw db::ProgrammingError(QStringLiteral("The main data module does not exist"));
    return *ClsDBDataModule;
}

/// What was open on the previous connection, to be opened again on the next one.
struct OpenState
{
    // QPointer lets restore skip any transaction or data set deleted while the connection was
    // closed.
    QList<QPointer<db::Transaction>> transactions;
    QList<QPointer<TZelDataSet>> dataSets;

    // Transactions are started before the data sets reopen.
    void restore()
    {
        for (const QPointer<db::Transaction> &t : transactions)
            if (t && !t->isActive())
                t->start();
        for (const QPointer<TZelDataSet> &ds : dataSets)
            if (ds && !ds->isActive())
                ds->open();
    }
};

// The wait cursor lasts for the whole check. Without VersionModuleClass the base TClsCustomVersion
// is used, and UpdateDatabase's answer decides whether ConnectTo goes on.
bool schemaAccepts(const QString &databaseName)
{
    WaitCursor wait;
    std::unique_ptr<TClsCustomVersion> module =
        VersionModuleClass ? VersionModuleClass() : std::make_unique<TClsCustomVersion>();
    WidgetUpgradeDialogs dialogs;
    return UpdateDatabase(*module, databaseName, dialogs);
}

} // namespace

// Uses the file beside the program when that file is writable; otherwise uses one in the per-user
// application config location.
QString ConnectionIniPath()
{
    const QString beside = ProgramDirectory::filePath(kIniName);
    if (QFileInfo(beside).isWritable())
        return beside;
    // An installed program: its folder is not the user's to write.
    return ProgramDirectory::writableFilePath(kIniName, QStandardPaths::AppConfigLocation);
}

QString SaveFailureMessage(const QString &reason)
{
    return QStringLiteral("O banco de dados foi conectado, mas não ficou gravado para a próxima vez.\n%1")
        .arg(reason);
}

QString ReadSavedDatabaseName()
{
    QString path = ConnectionIniPath();
    // Until the user connects once, the file the installation put beside the program is the one to read.
    if (!QFileInfo::exists(path))
        path = ProgramDirectory::filePath(kIniName);
    return IniFile(path).readString(kSection, kKey);
}

bool SaveDatabaseName(const QString &databaseName, QString *error)
{
    const QString path = ConnectionIniPath();
    IniFile ini;
    // A file that is there but cannot be read would be replaced by one holding only this key.
    if (!ini.load(path) && QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("Não foi possível ler o arquivo %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    ini.writeString(kSection, kKey, databaseName);
    return ini.save(path, error);
}

bool ConnectTo(const QString &databaseName)
{
    // A blank or all-space name shows a message and returns false before anything is closed.
    if (databaseName.trimmed().isEmpty()) {
        SessionPrompts::ShowMessage(QStringLiteral("Digite o Servidor."));
        return false;
    }
    TClsDBDataModule &module = mainModule();
    db::Database &database = *module.dbMain;
    QString oldName;
    OpenState state;
    bool result = false;
    try {
        if (database.isConnected()) {
            // Asking for the database already connected returns true at once, without closing or
            // saving again.
            if (database.databaseName() == databaseName)
                return true;
            oldName = database.databaseName();
            TZelSQLGlobals &globals = *module.ZelSQLGlobals;
            // Active data sets are listed before the rollbacks below, which may close them, so
            // restore can reopen them later.
            for (int i = 0; i < globals.DataSetCount(); ++i)
                if (globals.DataSet(i)->isActive())
                    state.dataSets << globals.DataSet(i);
            for (int i = 0; i < database.transactionCount(); ++i) {
                db::Transaction *t = database.transaction(i);
                if (t->isActive())
                    state.transactions << t;
            }
            // Every active transaction is rolled back before close, so its uncommitted work is
            // lost; restore starts it again afterwards.
            for (const QPointer<db::Transaction> &t : state.transactions)
                if (t && t->isActive())
                    t->rollback();
            database.close();
        }
        database.setDatabaseName(databaseName);
        // A schema refusal returns false before the new database is opened.
        if (!schemaAccepts(databaseName))
            return false;
        database.open();
        state.restore();
        result = database.isConnected();
    } catch (...) {
        // With no previous database, the answer is whatever connection state the error left. With
        // one, the old database is reopened, errors in that attempt are swallowed, and the answer
        // stays false.
        result = database.isConnected();
        if (!oldName.isEmpty()) {
            // Back on the database the session had: the new one is not the one now connected.
            result = false;
            try {
                database.close();
                database.setDatabaseName(oldName);
                database.open();
                state.restore();
            } catch (...) {
            }
        }
    }
    // The name is saved only after a successful connection. A failed save shows a message, but the
    // result stays true.
    if (result) {
        QString error;
        if (!SaveDatabaseName(databaseName, &error))
            SessionPrompts::ShowMessage(SaveFailureMessage(error));
    }
    return result;
}

bool OpenConnection()
{
    TClsDBDataModule &module = mainModule();
    TClsLoginServer dialog;
    const QString saved = ReadSavedDatabaseName();
    // An empty saved name goes straight to the dialog. A failed saved name first asks whether to
    // retry, and only a yes opens the dialog. Cancelling leaves dbMain disconnected, so the step
    // answers false.
    if (saved.isEmpty()) {
        dialog.exec();
    } else if (!ConnectTo(saved)) {
        if (SessionPrompts::AskYesNo(TClsLoginServer::retryQuestion()))
            dialog.exec();
    }
    return module.dbMain->isConnected();
}
