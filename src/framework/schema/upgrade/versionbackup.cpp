#include "versionbackup.h"

#include "framework/schema/administrator.h"
#include "platform/db/backupservice.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace VersionBackup {

namespace {

// Names tried for the backups of one minute before the backup gives up rather than replace one.
constexpr int kMaxBackupsPerMinute = 99;

/// The service of the database's server (the local engine without one), logged in as the administrator.
db::BackupService administratorService(const QString &server, const QString &path)
{
    db::BackupService service;
    service.setHost(server);
    service.setDatabasePath(path);
    service.setUser(Administrator::user());
    service.setPassword(Administrator::password());
    return service;
}

} // namespace

QString BackupFileName(const QString &databasePath, const QDateTime &when)
{
    return databasePath + QLatin1Char('-') + when.toString(QStringLiteral("yyyy-MM-dd-HH-mm")) +
           QStringLiteral(".gbk");
}

QString UnusedBackupFileName(const QString &file, const std::function<bool(const QString &)> &taken)
{
    if (!taken(file))
        return file;
    const QString stem = file.chopped(int(qstrlen(".gbk")));
    for (int n = 2; n <= kMaxBackupsPerMinute; ++n) {
        const QString candidate = QStringLiteral("%1-%2.gbk").arg(stem).arg(n);
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

QString UnusedBackupFileName(const QString &file)
{
    // Only an earlier backup is stepped over; anything else in the way makes the backup fail as it would.
    return UnusedBackupFileName(file, [](const QString &name) {
        const QFileInfo info(name);
        return info.exists() && !info.isDir();
    });
}

void SplitDatabaseName(const QString &databaseName, QString &server, QString &path)
{
    db::Database::splitName(databaseName, server, path);
}

QString RunBackup(const QString &databaseName, const std::function<void(const QString &)> &onLine,
                  const QDateTime &when)
{
    QString server, path;
    SplitDatabaseName(databaseName, server, path);
    QString reserved;
    try {
        db::BackupService service = administratorService(server, path);
        service.setVerbose(true);
        // A second upgrade within the same minute, typically a retry after a version failed midway, must not
        // write over the first one's backup: that is the database as it was before any version ran.
        const auto taken = [&](const QString &candidate) {
            if (server.isEmpty()) {
                // Anything but a file in the way makes the backup fail, as it would.
                if (QFileInfo(candidate).isDir())
                    return false;
                // Made here, not only looked for: two programs backing up in the same minute would both
                // find the name free and write into one file. The service writes over the empty file.
                QFile reserve(candidate);
                if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    reserved = candidate;
                    return false;
                }
                return QFileInfo::exists(candidate);
            }
            // The folder of a server's database cannot be seen from here: the server is asked.
            service.setBackupFile(candidate);
            return service.checkBackupFile() == db::BackupService::FileCheck::Taken;
        };
        const QDateTime time = when.isValid() ? when : QDateTime::currentDateTime();
        const QString file = UnusedBackupFileName(BackupFileName(path, time), taken);
        if (file.isEmpty())
            return {};
        service.setBackupFile(file);
        service.backup(onLine);
        return file;
    } catch (...) {
        // The name taken for this backup is given back (the service removes what it wrote itself).
        if (!reserved.isEmpty() && QFileInfo(reserved).size() == 0)
            QFile::remove(reserved);
        return {};
    }
}

namespace {

/// Drops a database the restore made for a trial; a file the engine cannot open as a database goes as a file.
void dropTrial(const QString &server, const QString &path)
{
    try {
        db::Database trial;
        trial.setDatabaseName(server.isEmpty() ? path : server + QLatin1Char(':') + path);
        trial.setParams({QStringLiteral("user_name=") + Administrator::user(),
                         QStringLiteral("password=") + Administrator::password()});
        trial.open();
        trial.dropDatabase();
    } catch (...) {
        if (server.isEmpty())
            QFile::remove(path);
    }
}

} // namespace

bool RestoreBackup(const QString &databaseName, const QString &backupFile, QString *error,
                   const std::function<void(const QString &)> &onLine)
{
    QString server, path;
    SplitDatabaseName(databaseName, server, path);
    const auto restore = [&](const QString &target, bool replace) {
        db::BackupService service = administratorService(server, target);
        service.setBackupFile(backupFile);
        service.setReplace(replace);
        service.restore(onLine);
    };
    try {
        // A backup that cannot be restored whole must not take the database's place: it is first restored
        // under another name.
        const QString trial =
            QStringLiteral("%1.restaurando-%2").arg(path).arg(QCoreApplication::applicationPid());
        try {
            restore(trial, false);
        } catch (...) {
            dropTrial(server, trial);
            throw;
        }
        dropTrial(server, trial);
        // Replaced by the engine, which refuses while anybody is attached to the database (a rename would
        // leave such a program writing into a file nobody sees again).
        restore(path, true);
        return true;
    } catch (const db::DatabaseError &e) {
        if (error) {
            if (e.hasCode(isc_gbak_db_in_use))
                *error = QStringLiteral("O banco de dados está sendo usado por outro usuário.");
            else if (e.isConnectionLost() || e.hasCode(isc_net_connect_err))
                *error =
                    QStringLiteral("Não foi possível falar com o servidor do banco de dados: ele parou ou a "
                                   "rede caiu.");
            else if (e.hasCode(isc_io_write_err) || e.hasCode(isc_gbak_disk_space_ex))
                *error = QStringLiteral("O banco de dados restaurado não pôde ser gravado no disco: o disco "
                                        "está cheio ou não permite gravação.");
            else
                *error = e.message();
        }
        return false;
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

namespace {

// A variable of the upgrade connection's session: the monitoring tables show it to every administrator
// connection, and it ends with the connection (a program that dies leaves no mark behind).
const QString kUpgradingVariable = QStringLiteral("QUINTARIS_ATUALIZANDO");

int runCount(db::Database &connection, const QString &sql)
{
    db::Transaction transaction;
    transaction.setDefaultDatabase(&connection);
    transaction.setParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    transaction.start();
    db::Statement statement(&connection, &transaction);
    statement.setSql(sql);
    statement.execute();
    const int count = statement.next() ? statement.field(0).asInteger() : 0;
    statement.close();
    transaction.commit();
    return count;
}

} // namespace

void MarkUpgrading(db::Database &connection, bool on)
{
    runCount(connection, QStringLiteral("select rdb$set_context('USER_SESSION', '%1', %2) from RDB$DATABASE")
                             .arg(kUpgradingVariable, on ? QStringLiteral("'T'") : QStringLiteral("null")));
}

int UpgradesElsewhere(db::Database &connection)
{
    return runCount(connection, QStringLiteral("select count(*) from MON$CONTEXT_VARIABLES "
                                               "where MON$VARIABLE_NAME = '%1' "
                                               "and MON$ATTACHMENT_ID <> current_connection")
                                    .arg(kUpgradingVariable));
}

QString UpgradeElsewhereMessage()
{
    return QStringLiteral("Processo não pode continuar pois o banco de dados está sendo atualizado por outro "
                          "usuário.\r\nAguarde o fim da atualização e tente novamente.");
}

QString UsersUnknownMessage(const std::exception &error)
{
    const auto *databaseError = dynamic_cast<const db::DatabaseError *>(&error);
    return QStringLiteral("Não foi possível verificar os usuários conectados a Base de Dados.\r\n") +
           (databaseError && databaseError->isConnectionLost()
                ? QStringLiteral("A conexão com o servidor foi perdida.")
                : QString::fromUtf8(error.what()));
}

QString ProceedRefusal(int attachedUsers, const QString &backupFile, bool skipBackup)
{
    if (attachedUsers > 1)
        return QStringLiteral(
                   "Processo não pode continuar pois existem usuários conectados a Base de Dados.\r\n"
                   "Existe(m) %1 usuário(s) conectados.")
            .arg(attachedUsers - 1);
    if (backupFile.isEmpty() && !skipBackup)
        return QStringLiteral(
            "Backup não efetuado. Não será possível efetuar a atualização do banco de dados.");
    return {};
}

} // namespace VersionBackup
