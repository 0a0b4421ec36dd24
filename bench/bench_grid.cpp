// Times the data grid against a plain Qt table and prints
//   bench grid_open_scroll_<n> ours_ms=<n> raw_ms=<n> ratio=<ours/raw>
//   bench grid_open_scroll_<n>_memory ours_peak_kb=<n> raw_peak_kb=<n> start_kb=<n>
// ours: open a data set on every row of a table shaped like CONTROLE, show TZelDBGrid on it and scroll page
// by page from the first row to the last (the grid reads rows as it reaches them). raw: read the same rows
// through the same data set into a QStandardItemModel as display texts, show a QTableView over it and scroll
// the same way. Each side runs in a process of its own (this program started again with --side), so that the
// peak memory printed is that side's alone; start_kb is what a side holds before its first round. Best of the
// rounds per side.
// Options: --rows <n> (20000), --rounds <n> (3).

#include "framework/controls/zeldbgrid.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include "benchsupport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>

namespace {

// Runs in two roles, chosen by --side. The parent builds and fills the database, starts this same
// program once per side, parses the single line each child prints, and reports. A child opens the
// file, runs roundOurs or roundRaw for the given rounds, and prints its best time, its memory
// readings and the row count its view reached. Both rounds open through openNotes and stop through
// scrollToEnd, so they show the same data and end on the same condition. The order by ID keeps the
// rows in the same sequence on both sides.
const QString kSelect = QStringLiteral("select * from CONTROLE order by ID");

// Reads a kB figure from /proc/self/status. A line such as "VmRSS:   51234 kB" yields 51234 once
// the key is cut off, the rest trimmed and split on spaces. Answers 0 when the file cannot be
// opened or the key is absent.
qint64 statusKb(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void fill(db::Database &database, int rows)
{
    // Ten columns filled by position from :ID to :TOT, in one transaction.
    bench::execDdl(
        database,
        QStringLiteral("create table CONTROLE (ID integer not null primary key, LEILAO_DATA date, "
                       "LEILAO_NUMERO varchar(8), CLI_TIPO_PESSOA integer, CLI_DOCUMENTO varchar(14), "
                       "CLI_NOME varchar(50), NOTA_NUMERO integer, NOTA_MERCADORIA double precision, "
                       "NOTA_COMISSAO double precision, NOTA_TOTAL double precision)"));
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    db::Statement st(&database, &tr);
    st.setSql(
        QStringLiteral("insert into CONTROLE values (:ID, :D, :N, :T, :DOC, :NOME, :NOTA, :M, :C, :TOT)"));
    // Values derive from i alone, so both children read identical data. For i = 1: date
    // 2005-03-02, number "L1", type 2, amounts 1001.25, 50.0625 and 1051.3125. The dates repeat
    // every 365 rows.
    const QDate start(2005, 3, 1);
    for (int i = 1; i <= rows; ++i) {
        st.param(QStringLiteral("ID")).setInteger(i);
        st.param(QStringLiteral("D")).setDate(start.addDays(i % 365));
        st.param(QStringLiteral("N")).setString(QStringLiteral("L%1").arg(i % 97));
        st.param(QStringLiteral("T")).setInteger(1 + i % 2);
        st.param(QStringLiteral("DOC")).setString(QString::number(52998224725LL + i));
        st.param(QStringLiteral("NOME")).setString(QStringLiteral("CLIENTE NÚMERO %1 DA SILVA").arg(i));
        st.param(QStringLiteral("NOTA")).setInteger(i);
        st.param(QStringLiteral("M")).setDouble(1000.0 + i * 1.25);
        st.param(QStringLiteral("C")).setDouble(50.0 + i * 0.0625);
        st.param(QStringLiteral("TOT")).setDouble(1050.0 + i * 1.3125);
        st.execute();
    }
    tr.commit();
}

void openNotes(db::DataSet &ds, db::Database &database, db::Transaction &tr)
{
    ds.setDatabase(&database);
    ds.setTransaction(&tr);
    ds.setSelectSql(kSelect);
    // Marks the three money columns as currency. Both sides open through here, so the grid and the
    // raw model see the same field settings.
    ds.afterOpen = [](db::DataSet &d) {
        for (const char *money : {"NOTA_MERCADORIA", "NOTA_COMISSAO", "NOTA_TOTAL"})
            d.fieldByName(QLatin1String(money)).setCurrency(true);
    };
    ds.open();
}

/// Pages down from the first row until the last one has been painted; answers the rows the view ended with.
int scrollToEnd(QTableView &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    for (;;) {
        // Pages with the scroll bar's own action, then repaints synchronously so each page is
        // drawn before the next step. processEvents lets queued layout work and any fetch of
        // further rows happen.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        // Both conditions are needed. A model that loads rows lazily can sit at the bar's maximum
        // while more rows remain to fetch, and after a fetch the maximum grows again.
        if (bar->value() == bar->maximum() && !view.model()->canFetchMore(QModelIndex()))
            break;
    }
    view.viewport()->repaint();
    // The count goes back to the parent, which fails the run unless it equals the rows inserted.
    return view.model()->rowCount();
}

// Times opening the data set, building and showing the grid, scrolling to the end and, through the
// inner block, tearing it all down. Transaction start and commit lie outside the timer.
qint64 roundOurs(db::Database &database, int &rows)
{
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    QElapsedTimer timer;
    timer.start();
    {
        db::DataSet ds;
        db::DataSource source;
        source.setDataSet(&ds);
        openNotes(ds, database, tr);
        TZelDBGrid grid;
        grid.setDataSource(&source);
        grid.resize(1000, 700);
        grid.show();
        QCoreApplication::processEvents();
        rows = scrollToEnd(grid);
    }
    const qint64 ms = timer.elapsed();
    tr.commit();
    return ms;
}

// Copies every row into the model before any view exists: one QStandardItem per field, holding its
// display text and alignment. The data set's block ends before the view is built, so the view
// paints only what the model holds. Both the copy and the display are timed.
qint64 roundRaw(db::Database &database, int &rows)
{
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    QElapsedTimer timer;
    timer.start();
    {
        QStandardItemModel model;
        {
            db::DataSet ds;
            openNotes(ds, database, tr);
            QStringList titles;
            for (int i = 0; i < ds.fieldCount(); ++i)
                titles << ds.field(i)->displayLabel();
            model.setHorizontalHeaderLabels(titles);
            for (; !ds.eof(); ds.next()) {
                QList<QStandardItem *> items;
                items.reserve(ds.fieldCount());
                for (int i = 0; i < ds.fieldCount(); ++i) {
                    auto *item = new QStandardItem(ds.field(i)->displayText());
                    item->setTextAlignment(Qt::Alignment(ds.field(i)->alignment()));
                    items << item;
                }
                model.appendRow(items);
            }
        }
        QTableView view;
        view.verticalHeader()->hide();
        // Fixed 17-pixel rows, so the view does not size rows from their content while paging.
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(17);
        view.setModel(&model);
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        rows = scrollToEnd(view);
    }
    const qint64 ms = timer.elapsed();
    tr.commit();
    return ms;
}

// Child role. start_kb is read after the database opens and before the first round; the peak
// (VmHWM) is read after all rounds, so it covers the largest round. rows is what the last round
// reached. The printed line is the one runChild parses.
int runSide(const QString &side, const QString &path, int rounds)
{
    db::Database database;
    database.setDatabaseName(path);
    database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
                        QStringLiteral("lc_ctype=WIN1252")});
    database.open();
    const qint64 startKb = statusKb("VmRSS:");
    qint64 best = std::numeric_limits<qint64>::max();
    int rows = 0;
    for (int r = 0; r < rounds; ++r)
        best =
            qMin(best, side == QLatin1String("ours") ? roundOurs(database, rows) : roundRaw(database, rows));
    database.close();
    std::printf("ms=%lld peak_kb=%lld start_kb=%lld rows=%d\n", best, statusKb("VmHWM:"), startKb, rows);
    return 0;
}

// Parsed from a child's line; any key the child did not print stays 0, and rows 0 then fails
// main's check.
struct SideResult
{
    qint64 ms = 0;
    qint64 peakKb = 0;
    qint64 startKb = 0;
    int rows = 0;
};

// Starts this executable again with --side, --db and --rounds. ForwardedErrorChannel passes the
// child's error output through while its standard output is captured for parsing.
// waitForFinished(-1) sets no time limit.
SideResult runChild(const QString &side, const QString &path, int rounds)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--side"), side, QStringLiteral("--db"), path, QStringLiteral("--rounds"),
                 QString::number(rounds)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw std::runtime_error("a side failed");
    SideResult result;
    // Splits "ms=12 peak_kb=34 …" on spaces and then on '='; tokens that do not split into exactly
    // two parts are skipped.
    for (const QByteArray &part : child.readAllStandardOutput().trimmed().split(' ')) {
        const QList<QByteArray> kv = part.split('=');
        if (kv.size() != 2)
            continue;
        if (kv[0] == "ms")
            result.ms = kv[1].toLongLong();
        else if (kv[0] == "peak_kb")
            result.peakKb = kv[1].toLongLong();
        else if (kv[0] == "start_kb")
            result.startKb = kv[1].toLongLong();
        else if (kv[0] == "rows")
            result.rows = kv[1].toInt();
    }
    return result;
}

} // namespace

// Parent and child share this entry; a child returns from runSide before any temporary folder or
// database is made.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Runs before QApplication is constructed, with a temporary folder that outlives the
    // application object.
    if (!bench::prepareWindowRun(home, "bench_grid"))
        return 1;
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("rows"), QStringLiteral("n"),
                                        QStringLiteral("20000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("rounds"),
                                          QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption sideOption(QStringLiteral("side"), QStringLiteral("internal"),
                                        QStringLiteral("side"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("internal"),
                                      QStringLiteral("path"));
    parser.addOptions({rowsOption, roundsOption, sideOption, dbOption});
    parser.process(app);
    const int rows = parser.value(rowsOption).toInt();
    const int rounds = parser.value(roundsOption).toInt();
    if (rows <= 0 || rounds <= 0) {
        std::fprintf(stderr, "bench_grid: --rows and --rounds must be positive\n");
        return 2;
    }
    try {
        if (parser.isSet(sideOption))
            return runSide(parser.value(sideOption), parser.value(dbOption), rounds);

        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::fprintf(stderr, "bench_grid: cannot create a temporary folder\n");
            return 1;
        }
        const QString path = dir.filePath(QStringLiteral("bench.fdb"));
        {
            db::Database database;
            bench::openFreshDatabase(database, dir);
            fill(database, rows);
            database.close();
        }
        // The children run one after the other, so they never compete for memory or CPU.
        const SideResult ours = runChild(QStringLiteral("ours"), path, rounds);
        const SideResult raw = runChild(QStringLiteral("raw"), path, rounds);
        if (ours.rows != rows || raw.rows != rows) {
            std::fprintf(stderr, "bench_grid: the views ended with %d and %d rows, not %d\n", ours.rows,
                         raw.rows, rows);
            return 1;
        }
        const QString name =
            QStringLiteral("grid_open_scroll_") +
            (rows % 1000 == 0 ? QString::number(rows / 1000) + QLatin1Char('k') : QString::number(rows));
        bench::reportMilliseconds(name, ours.ms, raw.ms);
        std::printf(
            "bench %s_memory ours_peak_kb=%lld raw_peak_kb=%lld ours_start_kb=%lld raw_start_kb=%lld\n",
            qPrintable(name), ours.peakKb, raw.peakKb, ours.startKb, raw.startKb);
    } catch (const db::DatabaseError &e) {
        std::fprintf(stderr, "bench_grid: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_grid: %s\n", e.what());
        return 1;
    }
    return 0;
}
