#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>

namespace db {
class Database;
}

/// The server-side backup taken before a schema upgrade, and the checks that let the upgrade proceed.
namespace VersionBackup {

/// Database path + "-" + "yyyy-mm-dd-hh-mm" + ".gbk".
QString BackupFileName(const QString &databasePath, const QDateTime &when);

/// `file` unless an earlier backup (a file) has that name, else the first name not taken by one, with "-2",
/// "-3"... before ".gbk".
QString UnusedBackupFileName(const QString &file);
/// The same with `taken` telling which names are in use; empty when every name of the minute is.
QString UnusedBackupFileName(const QString &file, const std::function<bool(const QString &)> &taken);

/// Splits "server:path" at its first ":"; a name without a host is a local database (empty server).
void SplitDatabaseName(const QString &databaseName, QString &server, QString &path);

/// Backs the database up through the service manager of its server (the local engine without a server),
/// into the file named by `when` (now when invalid). Each output line goes to `onLine`. Answers the backup
/// file name, or empty on any failure. It never writes over an existing file, on a server either: a name
/// already taken gets "-2", "-3"...
QString RunBackup(const QString &databaseName, const std::function<void(const QString &)> &onLine,
                  const QDateTime &when = {});

/// Puts the database back as `backupFile` holds it, replacing it (nobody may be attached). False on failure,
/// with the engine's reason in `error`; the backup file stays in every case. Each output line of the service
/// goes to `onLine`.
bool RestoreBackup(const QString &databaseName, const QString &backupFile, QString *error = nullptr,
                   const std::function<void(const QString &)> &onLine = {});

/// Marks the connection an upgrade holds while its backup and its versions run, so that other programs can
/// tell it from a user at work; the mark goes with the connection, or when `on` is false.
void MarkUpgrading(db::Database &connection, bool on = true);
/// How many other connections to the database are upgrading it now.
int UpgradesElsewhere(db::Database &connection);
/// What a program that would upgrade is told while another program upgrades the same database.
QString UpgradeElsewhereMessage();

/// What the person is told when the users attached to the database cannot be listed.
QString UsersUnknownMessage(const std::exception &error);

/// Why "&Atualizar" cannot go on yet, or empty when it may. `attachedUsers` counts this program too.
QString ProceedRefusal(int attachedUsers, const QString &backupFile, bool skipBackup);

} // namespace VersionBackup
