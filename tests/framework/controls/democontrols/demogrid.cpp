// Shows the browse grid on thirty notes of a fresh embedded database, sorted by the client's name, for a look
// at its titles, sort arrow, row colours and current row.
//
//   demo_grid [--quit-after <ms>]

#include "testdatabase.h"

#include "framework/controls/zeldbgrid.h"
#include "framework/data/zeldataset.h"

#include "platform/db/datasource.h"
#include "platform/db/dberror.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Creates CONTROLE and fills it with thirty rows in a single exec call.
void createNotes(TestDatabase &database)
{
    // CLI_NOME declares its own character set because several names below carry accented letters.
    database.exec(QStringLiteral(
        "create table CONTROLE (ID integer not null primary key, LEILAO_DATA date, LEILAO_NUMERO "
        "varchar(10), "
        "CLI_DOCUMENTO varchar(14), CLI_NOME varchar(40) character set WIN1252, NOTA_NUMERO integer, "
        "NOTA_MERCADORIA double precision, NOTA_COMISSAO double precision, NOTA_TOTAL double precision)"));
    // Row i takes names.at(i % 10), so row 1 gets the second name, row 10 the first, and each name
    // appears three times.
    const QStringList names{
        QStringLiteral("MARIA DA SILVA"),        QStringLiteral("JOSÉ ÇÃO"),
        QStringLiteral("LEILÕES DO NORTE LTDA"), QStringLiteral("ANA PAULA SOUZA"),
        QStringLiteral("CARLOS ALBERTO LIMA"),   QStringLiteral("FAZENDA BOA VISTA"),
        QStringLiteral("JOÃO PEREIRA"),          QStringLiteral("AGROPECUÁRIA SÃO JORGE"),
        QStringLiteral("BEATRIZ GONÇALVES"),     QStringLiteral("PEDRO HENRIQUE ALVES"),
    };
    QStringList inserts;
    for (int i = 1; i <= 30; ++i) {
        // Row 1: goods 1000 + 7919 + 0.25 = 8919.25, and commission 445.9625 is written 445.96.
        // The total 8919.25 + 445.9625 + 10 = 9375.2125 is written 9375.21, because it is summed
        // before rounding.
        const double goods = 1000.0 + (i * 7919 % 50000) + (i % 4) * 0.25;
        const double commission = goods * 0.05;
        // Three rows share each day: rows 1 to 3 get 2005-03-01 and auction 0301/A, row 30 gets
        // 2005-03-10. Documents are 11144477700 + 13i and note numbers 1200 + i.
        inserts << QStringLiteral(
                       "insert into CONTROLE values (%1, '2005-03-%2', '03%2/A', '%3', '%4', %5, %6, %7, %8)")
                       .arg(i)
                       .arg(1 + (i - 1) / 3, 2, 10, QLatin1Char('0'))
                       .arg(QString::number(11144477700LL + i * 13))
                       .arg(names.at(i % names.size()))
                       .arg(1200 + i)
                       .arg(goods, 0, 'f', 2)
                       .arg(commission, 0, 'f', 2)
                       .arg(goods + commission + 10, 0, 'f', 2);
    }
    database.exec(inserts);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintaris"));
    const QStringList args = QApplication::arguments();
    // -1 when the option is absent. Its value is the next argument, and a value toInt cannot read
    // becomes 0, which quits at the first turn of the event loop.
    const qsizetype quitAt = args.indexOf(QStringLiteral("--quit-after"));
    try {
        TestDatabase database(QStringLiteral("demo.fdb"));
        createNotes(database);
        TZelDataSet ds;
        ds.setObjectName(QStringLiteral("CONTROLE"));
        ds.setDatabase(&database.database());
        ds.setTransaction(&database.transaction());
        ds.setSelectSql(QStringLiteral("select C.* from CONTROLE C order by ID"));
        // Assigned before the first open() below; it marks the three money columns as currency on
        // the opened set.
        ds.afterOpen = [](db::DataSet &d) {
            for (const char *money : {"NOTA_MERCADORIA", "NOTA_COMISSAO", "NOTA_TOTAL"})
                d.fieldByName(QLatin1String(money)).setCurrency(true);
        };
        db::DataSource source;
        source.setDataSet(&ds);
        ds.open();

        // Stack objects are destroyed in reverse order when main returns: window with its grid
        // first, then source, data set and database.
        QWidget window;
        window.setObjectName(QStringLiteral("frmLancaNotas"));
        window.setWindowTitle(QStringLiteral("Lançamento de Notas"));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(4, 4, 4, 4);
        auto *grid = new TZelDBGrid(&window);
        grid->setObjectName(QStringLiteral("GridActiveDataSet"));
        grid->setDataSource(&source);
        // Counted from 0 with the hidden ID column included, index 5 below is CLI_NOME and index 6
        // NOTA_MERCADORIA.
        grid->AddColumn(QStringLiteral("ID"))->setVisible(false);
        grid->AddColumn(QStringLiteral("LEILAO_DATA"), QStringLiteral("Data Leilão"))->setWidth(80);
        grid->AddColumn(QStringLiteral("LEILAO_NUMERO"), QStringLiteral("Leilão"))->setWidth(60);
        grid->AddColumn(QStringLiteral("NOTA_NUMERO"), QStringLiteral("Número"))->setWidth(60);
        grid->AddColumn(QStringLiteral("CLI_DOCUMENTO"), QStringLiteral("CPF/CNPJ"))->setWidth(110);
        grid->AddColumn(QStringLiteral("CLI_NOME"), QStringLiteral("Nome do Cliente"))->setWidth(230);
        grid->AddColumn(QStringLiteral("NOTA_MERCADORIA"), QStringLiteral("Valor da Mercadoria"))
            ->setWidth(140);
        grid->AddColumn(QStringLiteral("NOTA_COMISSAO"), QStringLiteral("Comissão"))->setWidth(85);
        grid->AddColumn(QStringLiteral("NOTA_TOTAL"), QStringLiteral("Total"))->setWidth(95);
        grid->setReadOnly(true);
        grid->setRowAlternate(true);
        grid->setActiveOrderBy(true);
        grid->Column(6)->setCanSelectTitle(true);
        layout->addWidget(grid);
        // Sorted by name, as after a click on its title; the mercadoria title is marked.
        grid->setSelCols({QStringLiteral("NOTA_MERCADORIA")});
        grid->TitleClick(5);
        ds.setRecNo(3);
        grid->setSelectedIndex(5);
        window.resize(1000, 720);
        window.move(12, 12);
        window.show();
        grid->setFocus();
        // The timer is set only when a value follows the option; otherwise the window stays until
        // closed.
        if (quitAt >= 0 && quitAt + 1 < args.size())
            QTimer::singleShot(args.at(quitAt + 1).toInt(), &app, &QApplication::quit);
        return QApplication::exec();
    } catch (const db::DatabaseError &e) {
        std::fprintf(stderr, "demo_grid: %s\n", qPrintable(e.message()));
        return 1;
    }
}
