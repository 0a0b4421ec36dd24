#pragma once

#include <ibase.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QtGlobal>

/// What the benchmark programs share: the raw side's error handling, the peer's connection, the database
/// set-up every side gets, and the result line.
class QTemporaryDir;

namespace db {
class Database;
class Transaction;
} // namespace db

namespace bench {

/// A failed isc_* call on the raw side: throws std::runtime_error with the engine's text.
[[noreturn]] void rawFail(const ISC_STATUS *status, const char *what);

/// With forced writes every page the engine writes waits for the disk, and on a shared machine that wait
/// swamps what the client side costs. Only the owner may switch them off, on an attachment of its own.
void disableForcedWrites(const QString &path);

/// Prints "bench <name> ours_ms=<n> raw_ms=<n> ratio=<ours/raw>" for two times in nanoseconds.
void reportNanoseconds(const QString &name, qint64 ours, qint64 raw);

/// The same line for two times in milliseconds.
void reportMilliseconds(const QString &name, qint64 ours, qint64 raw);

/// Prints "bench <name> ours_ms=<n> raw_ms=<n> ratio=<ours/raw> peer_ms=<n> vs_peer=<ours/peer>" for three
/// times in nanoseconds.
void reportNanoseconds(const QString &name, qint64 ours, qint64 raw, qint64 peer);

/// The peer: what a Qt developer reaches for first, Qt's own Firebird driver (QIBASE), connected as SYSDBA
/// to the file on its own attachment, under the connection name given. Throws std::runtime_error when the
/// driver is missing or the file cannot be opened.
QSqlDatabase openPeer(const QString &connectionName, const QString &path);

/// Closes the peer's connection and lets Qt forget it.
void closePeer(const QString &connectionName);

/// Throws std::runtime_error with the peer's last error when ok is false.
void peerCheck(bool ok, const QSqlError &error, const char *what);

/// A fresh database file "bench.fdb" in dir, opened on database with the program's character set and forced
/// writes off; the engine is rooted in dir too (a private root keeps the run away from the user's own
/// database folder) unless QUINTARIS_FIREBIRD_ROOT names one, which the programs a benchmark starts inherit.
/// Returns the file's path.
QString openFreshDatabase(db::Database &database, const QTemporaryDir &dir);

/// Starts tr on database as the program's windows start theirs: read committed, record versions, no wait.
void startReadCommitted(db::Transaction &tr, db::Database &database);

/// For the benchmarks that show windows: headless unless a display platform was chosen, and windows that
/// remember where they were left remember it in home, not in the user's own settings. Call before the
/// application object is made; false (with a message naming program) when home cannot be used.
bool prepareWindowRun(const QTemporaryDir &home, const char *program);

/// Runs one statement (data definition, usually) in a transaction of its own and commits it.
void execDdl(db::Database &database, const QString &sql);

} // namespace bench
