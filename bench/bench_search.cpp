// Times the search window against the server's own LIKE and prints
//   bench search_type_name_<n> ours_ms=<n> raw_ms=<n> ratio=<ours/raw>
// ours: the search window (TClsSqlSearchForm) open on a table shaped like CONTROLE; a five-letter name that
// only one row near the end holds is typed under the name column one letter at a time, each letter followed
// by Enter, and each keystroke counts until the grid shows the found row (the first one also reads the rows
// from the server, as it does for the user). raw: for each of the same five prefixes, SELECT ID, CLI_NOME
// FROM CONTROLE WHERE CLI_NOME LIKE '%<prefix>%' run directly and its rows read. Best of the rounds per side.
// Options: --rows <n> (100000), --rounds <n> (3).

#include "framework/controls/zelbutton.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clssqlsearchform.h"
#include "framework/forms/zelinputgrid.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include "benchsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

const QString kName = QStringLiteral("ZELIA");
const QString kTyped = QStringLiteral("zelia");

/// The row that holds the name: near the end, so every letter reads nearly the whole table.
int targetId(int rows)
{
    return qMax(1, rows - 10);
}

void fill(db::Database &database, int rows)
{
    bench::execDdl(
        database, QStringLiteral("create table CONTROLE (ID integer not null primary key, LEILAO_DATA date, "
                                 "LEILAO_NUMERO varchar(8), CLI_DOCUMENTO varchar(14), CLI_NOME varchar(50), "
                                 "NOTA_NUMERO integer, NOTA_TOTAL double precision)"));
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    db::Statement st(&database, &tr);
    st.setSql(QStringLiteral("insert into CONTROLE values (:ID, :D, :N, :DOC, :NOME, :NOTA, :TOT)"));
    const QDate start(2005, 3, 1);
    for (int i = 1; i <= rows; ++i) {
        st.param(QStringLiteral("ID")).setInteger(i);
        st.param(QStringLiteral("D")).setDate(start.addDays(i % 365));
        st.param(QStringLiteral("N")).setString(QStringLiteral("L%1").arg(i % 97));
        st.param(QStringLiteral("DOC")).setString(QString::number(52998224725LL + i));
        st.param(QStringLiteral("NOME"))
            .setString(i == targetId(rows) ? kName : QStringLiteral("CLIENTE NÚMERO %1 DA SILVA").arg(i));
        st.param(QStringLiteral("NOTA")).setInteger(i);
        st.param(QStringLiteral("TOT")).setDouble(1050.0 + i * 1.3125);
        st.execute();
    }
    tr.commit();
}

/// Types the name into the open search window, one letter and Enter at a time, waiting after each until the
/// grid shows the found row; answers the nanoseconds the keystrokes took.
qint64 typeName(TClsSqlSearchForm *form, int expectedId)
{
    TZelDBGrid *grid = form->grdBrowse();
    TZelDataSet *query = form->Query();
    TZelInputGrid *input = form->grdInput();
    const int column = grid->ColumnOfField(QStringLiteral("CLI_NOME"));
    if (column < 0)
        throw std::runtime_error("no name column");
    QTest::mouseClick(input->viewport(), Qt::LeftButton, {},
                      input->visualRect(input->model()->index(1, column)).center());
    QElapsedTimer timer;
    timer.start();
    for (const QChar letter : kTyped) {
        QTest::keyClick(input, letter.toLatin1());
        QTest::keyClick(input, Qt::Key_Return);
        while (grid->currentIndex().row() != query->recNo())
            QCoreApplication::processEvents();
        grid->viewport()->repaint();
    }
    const qint64 ns = timer.nsecsElapsed();
    if (query->fieldByName(QStringLiteral("ID")).asInteger() != expectedId ||
        grid->CellText(grid->currentIndex().row(), grid->ColumnOfField(QStringLiteral("CLI_NOME"))) != kName)
        throw std::runtime_error("the search window did not show the name");
    return ns;
}

qint64 roundOurs(db::Database &database, int rows)
{
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    TZelDataSet source;
    source.setObjectName(QStringLiteral("CONTROLE"));
    source.setDatabase(&database);
    source.setTransaction(&tr);
    source.setSelectSql(QStringLiteral("select * from CONTROLE order by ID"));
    source.open();
    qint64 ns = -1;
    QString failure;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TClsSqlSearchForm *>(QApplication::activeModalWidget());
        if (!form) {
            failure = QStringLiteral("the search window did not open");
            return;
        }
        form->resize(1000, 600);
        form->activateWindow();
        try {
            ns = typeName(form, targetId(rows));
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        form->btCancel()->click();
    });
    TClsSqlSearchForm::Search(&source, QString(), QStringLiteral("Pesquisar Notas"));
    source.close();
    tr.commit();
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    return ns;
}

qint64 roundRaw(db::Database &database, int rows)
{
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    db::Statement st(&database, &tr);
    st.setSql(QStringLiteral("SELECT ID, CLI_NOME FROM CONTROLE WHERE CLI_NOME LIKE :P"));
    QElapsedTimer timer;
    timer.start();
    int found = -1;
    for (int length = 1; length <= kTyped.size(); ++length) {
        st.param(QStringLiteral("P"))
            .setString(QLatin1Char('%') + kTyped.left(length).toUpper() + QLatin1Char('%'));
        st.execute();
        found = -1;
        while (st.next())
            found = st.field(0).asInteger();
        st.close();
    }
    const qint64 ns = timer.nsecsElapsed();
    tr.commit();
    if (found != targetId(rows))
        throw std::runtime_error("the statement did not find the name");
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    // The search window remembers where it was left: in a folder of the run's own, not the user's.
    QTemporaryDir home;
    if (!bench::prepareWindowRun(home, "bench_search"))
        return 1;
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("rows"), QStringLiteral("n"),
                                        QStringLiteral("100000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("rounds"),
                                          QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({rowsOption, roundsOption});
    parser.process(app);
    const int rows = parser.value(rowsOption).toInt();
    const int rounds = parser.value(roundsOption).toInt();
    if (rows <= 0 || rounds <= 0) {
        std::fprintf(stderr, "bench_search: --rows and --rounds must be positive\n");
        return 2;
    }
    try {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::fprintf(stderr, "bench_search: cannot create a temporary folder\n");
            return 1;
        }
        db::Database database;
        bench::openFreshDatabase(database, dir);
        fill(database, rows);
        qint64 ours = std::numeric_limits<qint64>::max();
        qint64 raw = std::numeric_limits<qint64>::max();
        // Alternating the sides lets both meet the same state of the machine and of the engine's cache.
        for (int r = 0; r < rounds; ++r) {
            raw = qMin(raw, roundRaw(database, rows));
            ours = qMin(ours, roundOurs(database, rows));
        }
        database.close();
        const QString name =
            QStringLiteral("search_type_name_") +
            (rows % 1000 == 0 ? QString::number(rows / 1000) + QLatin1Char('k') : QString::number(rows));
        bench::reportNanoseconds(name, ours, raw);
    } catch (const db::DatabaseError &e) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        return 1;
    }
    return 0;
}
