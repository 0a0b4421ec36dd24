/*
 * Shared helpers for the benchmark programs. Failed raw engine calls and failed Qt SQL calls both
 * become std::runtime_error. Each benchmark prints one result line comparing its measured times.
 * openFreshDatabase sets up the engine root and a fresh database in a temporary folder: it creates
 * the file, closes it, switches off forced writes on an attachment of its own, then reopens it.
 * execDdl runs one statement in a read-committed transaction of its own and commits it.
 */
#include "benchsupport.h"

#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace bench {

void rawFail(const ISC_STATUS *status, const char *what)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *cursor = status;
    // fb_interpret moves cursor through the status vector one message per call and returns the
    // length it wrote. A result of zero or less ends the loop, so all messages end up in one text,
    // separated by spaces.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        text += QString::fromLocal8Bit(buffer) + QLatin1Char(' ');
    throw std::runtime_error(std::string(what) + ": " + text.toStdString());
}

void disableForcedWrites(const QString &path)
{
    // The parameter buffer is one version byte followed by clusters of item, one length byte and
    // value. The length is a single char, so each value must stay under 256 bytes.
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto append = [&dpb](char item, const QByteArray &value) {
        dpb.append(item);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    append(isc_dpb_user_name, QByteArrayLiteral("SYSDBA"));
    // A one-byte zero value for isc_dpb_force_write switches forced writes off in the database
    // file itself.
    append(isc_dpb_force_write, QByteArray(1, '\0'));
    ISC_STATUS_ARRAY status = {};
    isc_db_handle handle = 0;
    // The attach call takes the file name in the file system's 8-bit encoding.
    const QByteArray name = QFile::encodeName(path);
    if (isc_attach_database(status, 0, name.constData(), &handle, short(dpb.size()), dpb.constData()))
        rawFail(status, "isc_attach_database");
    if (isc_detach_database(status, &handle))
        rawFail(status, "isc_detach_database");
}

void reportNanoseconds(const QString &name, qint64 ours, qint64 raw)
{
    const double oursMs = double(ours) / 1e6;
    const double rawMs = double(raw) / 1e6;
    // Milliseconds are rounded by adding 0.5 before truncation, while the ratio uses the unrounded
    // values. Example: ours 1,600,000 ns and raw 800,000 ns print ours_ms=2 raw_ms=1 ratio=2.00.
    std::printf("bench %s ours_ms=%lld raw_ms=%lld ratio=%.2f\n", qPrintable(name),
                static_cast<long long>(oursMs + 0.5), static_cast<long long>(rawMs + 0.5), oursMs / rawMs);
    // Flushed at once so a reader of a pipe sees each result line when it is printed, not when the
    // buffer fills.
    std::fflush(stdout);
}

void reportMilliseconds(const QString &name, qint64 ours, qint64 raw)
{
    // Scaling by 1,000,000 turns milliseconds into the nanoseconds the other overload expects; 3
    // ms becomes 3,000,000 ns and prints as ours_ms=3.
    reportNanoseconds(name, ours * 1000000, raw * 1000000);
}

void reportNanoseconds(const QString &name, qint64 ours, qint64 raw, qint64 peer)
{
    const double oursMs = double(ours) / 1e6;
    const double rawMs = double(raw) / 1e6;
    const double peerMs = double(peer) / 1e6;
    // vs_peer compares our time with the Qt driver's time the same way ratio compares it with the
    // raw time.
    std::printf("bench %s ours_ms=%lld raw_ms=%lld ratio=%.2f peer_ms=%lld vs_peer=%.2f\n", qPrintable(name),
                static_cast<long long>(oursMs + 0.5), static_cast<long long>(rawMs + 0.5), oursMs / rawMs,
                static_cast<long long>(peerMs + 0.5), oursMs / peerMs);
    std::fflush(stdout);
}

QSqlDatabase openPeer(const QString &connectionName, const QString &path)
{
    // Checked before addDatabase, so a missing driver surfaces as a thrown error with a hint
    // rather than as a failed open.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
        throw std::runtime_error(
            "Qt's Firebird driver QIBASE is not installed (Debian package libqt6sql6-ibase; "
            "scripts/install-test-deps.sh installs it)");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(QStringLiteral("masterkey"));
    peerCheck(db.open(), db.lastError(), "QSqlDatabase::open");
    return db;
}

void closePeer(const QString &connectionName)
{
    // database(name, false) fetches the connection without opening it. It is closed before
    // removeDatabase; callers should have dropped their own QSqlDatabase copies by then, or Qt
    // warns that the connection is still in use.
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}

void peerCheck(bool ok, const QSqlError &error, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("peer ") + what + ": " + error.text().toStdString());
}

QString openFreshDatabase(db::Database &database, const QTemporaryDir &dir)
{
    // An engine root already in the environment is kept. Otherwise the root goes under dir and is
    // written to the environment, so programs the benchmark starts later inherit it.
    if (qEnvironmentVariableIsEmpty("QUINTARIS_FIREBIRD_ROOT"))
        qputenv("QUINTARIS_FIREBIRD_ROOT", dir.filePath(QStringLiteral("engine")).toLocal8Bit());
    db::Engine::configure(QString::fromLocal8Bit(qgetenv("QUINTARIS_FIREBIRD_ROOT")));
    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    database.setDatabaseName(path);
    database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
                        QStringLiteral("lc_ctype=WIN1252")});
    // Closed right after creation so disableForcedWrites can attach on its own; the database is
    // reopened afterwards for the benchmark.
    database.createDatabase();
    database.close();
    disableForcedWrites(path);
    database.open();
    return path;
}

bool prepareWindowRun(const QTemporaryDir &home, const char *program)
{
    // Must run before the application object reads the platform; an explicitly chosen platform is
    // left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!home.isValid()) {
        std::fprintf(stderr, "%s: cannot create a temporary folder\n", program);
        return false;
    }
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    return true;
}

void startReadCommitted(db::Transaction &tr, db::Database &database)
{
    tr.setDefaultDatabase(&database);
    // read_committed with rec_version reads the latest committed version of a row; nowait makes a
    // lock conflict fail at once instead of waiting.
    tr.setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    tr.start();
}

void execDdl(db::Database &database, const QString &sql)
{
    db::Transaction tr;
    startReadCommitted(tr, database);
    db::Statement st(&database, &tr);
    st.setParamCheck(false);
    st.setSql(sql);
    st.execute();
    // Committed here so the new definition is visible to the transactions that follow.
    tr.commit();
}

} // namespace bench
