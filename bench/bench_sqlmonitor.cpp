// Times a burst of statements with the SQL monitor open against the same burst with nobody listening, and
// prints
//   bench sqlmonitor_burst_<n> ours_ms=<n> raw_ms=<n> ratio=<ours/raw>
//   bench sqlmonitor_burst_<n>_longest_pause pause_ms=<n> statements_ms=<n> events=<n>
// The burst: <n> inserts through one prepared statement with two parameters, a select of those rows read to
// the end, and a rollback (so every round meets the same table). Each insert is one prepare-free execute
// event, each row read one fetch event. Ours includes the monitor listing every event (its list updated
// in parts once the program is idle, offscreen, each part painted); the second line is the longest pass of
// the event loop among those parts, the longest the window holds the program up after the burst (the best
// round's, with the time its statements took before the list was updated). Best of the rounds per side, the
// sides alternating.
// Options: --statements <n> (20000), --rounds <n> (3).

#include "framework/controls/zellistview.h"
#include "framework/forms/clssqlmonitorform.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include "benchsupport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>

namespace {

void burst(db::Database &database, int statements)
{
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    tr.start();
    db::Statement insert(&database, &tr);
    insert.setSql(QStringLiteral("insert into NOTA (ID, NOME) values (:ID, :NOME)"));
    for (int i = 0; i < statements; ++i) {
        insert.param(QStringLiteral("ID")).setInteger(i);
        insert.param(QStringLiteral("NOME")).setString(QStringLiteral("CLIENTE %1 DA SILVA").arg(i));
        insert.execute();
    }
    db::Statement select(&database, &tr);
    select.setSql(QStringLiteral("select ID, NOME from NOTA order by ID"));
    select.execute();
    int rows = 0;
    while (select.next())
        ++rows;
    if (rows != statements)
        throw std::runtime_error("the select did not read every row inserted");
    tr.rollback();
}

struct Round
{
    qint64 burstNs = 0;
    qint64 longestPassNs = 0;
    /// The statements alone, before the list is updated.
    qint64 statementsNs = 0;
    int events = 0;
};

Round roundWith(db::Database &database, int statements, bool monitor)
{
    QPointer<TClsSQLMonitorForm> form;
    if (monitor)
        form = TClsSQLMonitorForm::Open();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    burst(database, statements);
    Round round;
    round.statementsNs = timer.nsecsElapsed();
    // The list is updated in parts, the program idle between them: each pass of the event loop is a pause
    // the user could notice.
    do {
        const qint64 passStart = timer.nsecsElapsed();
        QCoreApplication::processEvents();
        if (form)
            form->repaint();
        round.longestPassNs = qMax(round.longestPassNs, timer.nsecsElapsed() - passStart);
    } while (form && form->Waiting() > 0);
    round.burstNs = timer.nsecsElapsed();
    if (form) {
        round.events = form->ZelListView1()->topLevelItemCount();
        if (round.events < 2 * statements)
            throw std::runtime_error("the monitor did not list every event");
        form->close();
        while (form)
            QCoreApplication::processEvents();
    }
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    // The monitor remembers where it was left: in a folder of the run's own, not the user's.
    QTemporaryDir home;
    if (!bench::prepareWindowRun(home, "bench_sqlmonitor"))
        return 1;
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption statementsOption(QStringLiteral("statements"), QStringLiteral("statements"),
                                              QStringLiteral("n"), QStringLiteral("20000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("rounds"),
                                          QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({statementsOption, roundsOption});
    parser.process(app);
    const int statements = parser.value(statementsOption).toInt();
    const int rounds = parser.value(roundsOption).toInt();
    if (statements <= 0 || rounds <= 0) {
        std::fprintf(stderr, "bench_sqlmonitor: --statements and --rounds must be positive\n");
        return 2;
    }
    try {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::fprintf(stderr, "bench_sqlmonitor: cannot create a temporary folder\n");
            return 1;
        }
        db::Database database;
        bench::openFreshDatabase(database, dir);
        // As the main connection is set up: every kind of event is reported when someone listens.
        database.setTraceFlags(db::AllTraceFlags);
        bench::execDdl(
            database,
            QStringLiteral("create table NOTA (ID integer not null primary key, NOME varchar(50))"));
        qint64 ours = std::numeric_limits<qint64>::max();
        qint64 raw = std::numeric_limits<qint64>::max();
        Round best;
        best.longestPassNs = std::numeric_limits<qint64>::max();
        for (int r = 0; r < rounds; ++r) {
            raw = qMin(raw, roundWith(database, statements, false).burstNs);
            const Round withMonitor = roundWith(database, statements, true);
            ours = qMin(ours, withMonitor.burstNs);
            if (withMonitor.longestPassNs < best.longestPassNs)
                best = withMonitor;
        }
        database.close();
        const QString name = QStringLiteral("sqlmonitor_burst_") + QString::number(statements);
        bench::reportNanoseconds(name, ours, raw);
        std::printf("bench %s_longest_pause pause_ms=%lld statements_ms=%lld events=%d\n", qPrintable(name),
                    best.longestPassNs / 1000000, best.statementsNs / 1000000, best.events);
        std::fflush(stdout);
    } catch (const db::DatabaseError &e) {
        std::fprintf(stderr, "bench_sqlmonitor: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_sqlmonitor: %s\n", e.what());
        return 1;
    }
    return 0;
}
