// Times the yearly commission control over many notes against its own query, and prints two lines:
//   bench report_layout_<n> ours_ms=<n> raw_ms=<n> ratio=<ours/raw>
//   bench report_pdf_<n> ours_ms=<n> raw_ms=<n> ratio=<ours/raw>
// raw: the report's query (grouped by month, auction and client) opened through the data layer and fetched
// to its last row. ours (layout): TfrmRptControle preparing the same query and laying the whole report out
// on its pages (grouping, the group and person-type sums, pagination; nothing is painted). ours (pdf): the
// same and then the PDF written. The notes are generated once into a fresh embedded database with the
// application's whole schema; each round rotates which side goes first and the best time of each is kept.
// Options: --notes <n> (100000), --rounds <n> (3).

#include "benchsupport.h"
#include "reportnotesgen.h"

#include "app/reports/frmrptcontrole.h"
#include "app/schema/dmversaoleilao.h"
#include "framework/data/zelquery.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/transaction.h"
#include "platform/report/reportrenderer.h"

#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

// The notes are generated into this year, and the query's INICIO and FIM bound it from January 1
// to December 31, so both sides read the same rows.
constexpr int Year = 2008;

// Returns the nanoseconds from before the transaction starts until after the rollback, and stores
// the count of fetched rows in *rows.
qint64 queryAlone(db::Database &database, int *rows)
{
    QElapsedTimer timer;
    timer.start();
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    tr.start();
    TZelQuery query;
    query.setDatabase(&database);
    query.setTransaction(&tr);
    // Using the form's own SelectSql keeps the raw side on exactly the statement the report runs.
    query.setSelectSql(TfrmRptControle::SelectSql);
    query.param(QStringLiteral("TIPO1")).setInteger(1);
    query.param(QStringLiteral("TIPO2")).setInteger(2);
    query.param(QStringLiteral("INICIO")).setDate(QDate(Year, 1, 1));
    query.param(QStringLiteral("FIM")).setDate(QDate(Year, 12, 31));
    query.open();
    // Fetching every row makes the time cover the whole result and not only the first rows, and
    // makes recordCount the full count.
    query.fetchAll();
    *rows = query.recordCount();
    query.close();
    // The query only reads, so rolling back leaves the database the same for the next round.
    tr.rollback();
    return timer.nsecsElapsed();
}

// Both times are read from one timer that is never restarted, so pdf includes the layout time.
struct ReportTimes
{
    qint64 layout = 0;
    qint64 pdf = 0;
    int pages = 0;
    qint64 rows = 0;
};

ReportTimes timeReport(db::Database &database, const QString &pdfPath)
{
    ReportTimes times;
    QElapsedTimer timer;
    timer.start();
    // The form is built inside the timed span, so its construction counts toward the layout time.
    TfrmRptControle form(nullptr, &database);
    form.setAno(Year);
    form.PrepareReport();
    const report::ReportLayout layout = form.Layout();
    times.layout = timer.nsecsElapsed();
    QString error;
    // A failed write throws with the renderer's message; main catches it, prints it and returns 1.
    if (!report::writePdf(layout, pdfPath, &error))
        throw std::runtime_error(error.toStdString());
    times.pdf = timer.nsecsElapsed();
    times.pages = layout.pageCount();
    // This row count is checked in main against the row count of the query alone.
    times.rows = layout.rowCount;
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::prepareWindowRun(home, "bench_report"))
        return 1;
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Yearly report layout and PDF against its query"));
    parser.addHelpOption();
    const QCommandLineOption notesOption(QStringLiteral("notes"),
                                         QStringLiteral("Notes of the year (100000)."), QStringLiteral("n"),
                                         QStringLiteral("100000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds; the best of each side is kept (3)."),
                                          QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({notesOption, roundsOption});
    parser.process(app);
    const int notes = parser.value(notesOption).toInt();
    const int rounds = parser.value(roundsOption).toInt();
    // toInt gives 0 for text that is not a number, so a value such as "abc" is rejected here with
    // exit code 2.
    if (notes <= 0 || rounds <= 0) {
        std::fprintf(stderr, "bench_report: --notes and --rounds must be positive\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_report: cannot create a temporary folder\n");
        return 1;
    }
    try {
        // The engine is pointed at the temporary folder only when QUINTARIS_FIREBIRD_ROOT is unset
        // or empty.
        if (qEnvironmentVariableIsEmpty("QUINTARIS_FIREBIRD_ROOT"))
            db::Engine::configure(dir.filePath(QStringLiteral("engine")));
        const QString path = dir.filePath(QStringLiteral("report.fdb"));
        {
            db::Database database;
            database.setDatabaseName(path);
            database.setParams({QStringLiteral("USER 'SYSDBA' PASSWORD 'masterkey' PAGE_SIZE 4096")});
            database.createDatabase();
            database.close();
        }
        bench::disableForcedWrites(path);
        // A false result from the schema scripts ends the run through the catch below with exit
        // code 1.
        if (!TdmVersaoLeilao().CreateSchema(path))
            throw std::runtime_error("the schema scripts failed");

        db::Database database;
        database.setDatabaseName(path);
        database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
                            QStringLiteral("lc_ctype=WIN1252")});
        database.open();
        bench::generateReportNotes(database, notes, Year);

        const QString pdf = dir.filePath(QStringLiteral("controle.pdf"));
        qint64 bestQuery = std::numeric_limits<qint64>::max();
        // Starting at the maximum lets the first round's times replace them; pages and rows simply
        // take the latest run's values.
        ReportTimes best{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), 0, 0};
        int queryRows = 0;
        for (int round = 0; round < rounds; ++round) {
            const auto runQuery = [&] { bestQuery = std::min(bestQuery, queryAlone(database, &queryRows)); };
            const auto runReport = [&] {
                const ReportTimes t = timeReport(database, pdf);
                best.layout = std::min(best.layout, t.layout);
                best.pdf = std::min(best.pdf, t.pdf);
                best.pages = t.pages;
                best.rows = t.rows;
            };
            // The order swaps each round: with 3 rounds, the query goes first in rounds 0 and 2
            // and the report goes first in round 1.
            if (round % 2 == 0) {
                runQuery();
                runReport();
            } else {
                runReport();
                runQuery();
            }
        }
        // Both counts come from the last round's runs, and any mismatch ends the run with exit
        // code 1.
        if (best.rows != queryRows)
            throw std::runtime_error("the report did not read every row of its query");
        // The PDF size is that of the file written in the last round, since each round overwrites
        // it.
        std::printf("report rows=%d pages=%d pdf_bytes=%lld\n", queryRows, best.pages,
                    static_cast<long long>(QFileInfo(pdf).size()));
        // Both lines use the same best query time as raw, so the pdf ratio also contains the
        // layout work.
        bench::reportNanoseconds(QStringLiteral("report_layout_%1").arg(notes), best.layout, bestQuery);
        bench::reportNanoseconds(QStringLiteral("report_pdf_%1").arg(notes), best.pdf, bestQuery);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_report: %s\n", e.what());
        return 1;
    }
    return 0;
}
