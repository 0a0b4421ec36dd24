// Shows the note window and the company data window on a prepared database and saves pictures of them as
// the screen shows them (window frame included): run under a real display with a window manager.
// Usage: notes_screenshots <folder>

#include "screenshotsupport.h"
#include "sessiontestsupport.h"

#include "app/data/dmcommon.h"
#include "app/data/dmleilao.h"
#include "app/forms/appspockedit.h"
#include "app/forms/frmdadosempresa.h"
#include "app/forms/frmlancanotas.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zellistbox.h"
#include "framework/controls/zelmemo.h"
#include "framework/controls/zelradiobutton.h"
#include "framework/controls/zelspockdate.h"
#include "framework/data/clsdatamodule.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clserrorsform.h"
#include "framework/forms/clssqlsearchfiltersform.h"
#include "framework/forms/clssqlsearchform.h"
#include "framework/forms/zelinputgrid.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/programdirectory.h"
#include "platform/db/field.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Builds the statements for 24 notes and one company record. Every third note (i = 2, 5, …) is
// type 2 with the longer document and the others are type 1. The auction numbers run from L-100 to
// L-105 with four notes each, and the note numbers run from 3001 to 3024.
QStringList notes()
{
    const QStringList names{"ANA PAULA SOUZA", "BRUNO FERREIRA", "CARLA MENDES LTDA", "DIEGO ALVES",
                            "EDUARDO LIMA",    "FERNANDA COSTA", "GUSTAVO ROCHA ME",  "HELENA DIAS"};
    QStringList sql;
    for (int i = 0; i < 24; ++i) {
        const int type = i % 3 == 2 ? 2 : 1;
        const QString doc = type == 1 ? QStringLiteral("52998224725") : QStringLiteral("11222333000181");
        // The goods value rises by 137.35 per note, starting at 850.00.
        const double m = 850.0 + i * 137.35;
        // c is the 5% commission in cents, since m × 5 / 100 units equals m × 5 cents. For i = 0,
        // m = 850 gives c = 4250, so the commission is 42.50 and the total is 850 + 42.50 + 10 =
        // 902.50.
        const qint64 c = qRound64(m * 5);
        sql << QStringLiteral(
                   "insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, "
                   "CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, "
                   "NOTA_COMISSAO, NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID) values (%1, '2008-02-%2', "
                   "'L-%3', %4, '%5', '%6', %7, %8, 5, %9, 10, %10, 1)")
                   .arg(i + 1)
                   .arg(1 + i, 2, 10, QLatin1Char('0'))
                   .arg(100 + i / 4)
                   .arg(type)
                   .arg(doc, names.at(i % names.size()))
                   .arg(3001 + i)
                   .arg(m, 0, 'f', 2)
                   .arg(double(c) / 100, 0, 'f', 2)
                   .arg(m + double(c) / 100 + 10, 0, 'f', 2);
    }
    // The ID generator is set to 100, above the 24 IDs inserted, so an ID drawn from it for a new
    // note does not clash with them.
    sql << QStringLiteral("set generator GEN_CONTROLE_ID to 100")
        << QStringLiteral(
               "insert into DADOS_EMPRESA (ID, RAZAO_SOCIAL, CNPJ, ENDERECO, NUMERO, COMPLEMENTO, "
               "BAIRRO, CIDADE, UF, CEP, DDD, TELEFONE) values (1, 'LEILOEIRA PAULISTA LTDA', "
               "'11222333000181', 'RUA DOS LEILOES', '150', 'SALA 12', 'CENTRO', 'SAO PAULO', 'SP', "
               "'01310-100', '11', '3333-4444')");
    return sql;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir programDir;
    ProgramDirectory::setPath(programDir.path());
    SchemaTemplate schema;
    const QString path = schema.copy(QStringLiteral("screens.fdb"));
    execOn(path, notes());
    auto module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    module->dbMain->setDatabaseName(path);
    module->dbMain->open();
    module->ZelSQLGlobals->setUsuarioID(1);
    module->ZelSQLGlobals->setUsuario(QStringLiteral("OPERADOR"));
    module->ZelSQLGlobals->setModuloID(1);
    // Three parameters are stored under the key "1" before any data module or window is created.
    module->SetParam(QStringLiteral("DADOS_EMAIL"), QStringLiteral("contato@leiloeira.com.br"), {},
                     QStringLiteral("1"));
    module->SetParam(QStringLiteral("DADOS_DDD_FAX"), QStringLiteral("11"), {}, QStringLiteral("1"));
    module->SetParam(QStringLiteral("DADOS_EMP_FAX"), QStringLiteral("3333-4445"), {}, QStringLiteral("1"));
    std::unique_ptr<TdmCommon> common(TClsDataModule::create<TdmCommon>());
    // The windows reach the data modules through the globals dmCommon and dmLeilao, so each is set
    // right after its module is created and cleared at the end.
    dmCommon = common.get();
    std::unique_ptr<TdmLeilao> leilao(TClsDataModule::create<TdmLeilao>());
    dmLeilao = leilao.get();
    {
        TfrmLancaNotas w;
        // The reference date is set before the window is shown.
        w.edtDataRef()->setData(QDate(2008, 2, 15));
        static_cast<QWidget &>(w).move(40, 40);
        w.ShowForm();
        w.Logic()->WaitWhileBusy();
        w.activateWindow();
        screenshots::settle(1500);
        screenshots::shootFrame(&w, folder + QStringLiteral("/notes-browse.png"));

        // "&Pesquisar...": a text typed under the names, then "Fil&trar" with a condition on the names.
        QTimer::singleShot(1500, [&] {
            auto *search = qobject_cast<TClsSqlSearchForm *>(QApplication::activeModalWidget());
            if (!search)
                return;
            search->resize(900, 420);
            // The search text goes into row 1 of the input grid, in the column that shows
            // CLI_NOME; Locate(false) then runs the search before the shot.
            search->grdInput()->setCurrentCell(
                1, search->grdBrowse()->ColumnOfField(QStringLiteral("CLI_NOME")));
            search->grdInput()->SetCell(search->grdInput()->currentColumn(), QStringLiteral("ana"));
            search->Locate(false);
            screenshots::settle(800);
            screenshots::shootFrame(search, folder + QStringLiteral("/search.png"));
            // btFilter opens the filters dialog modally, so its steps are queued before the click
            // in the same way.
            QTimer::singleShot(1500, [&, search] {
                auto *filters = qobject_cast<TClsSqlSearchFiltersForm *>(QApplication::activeModalWidget());
                if (filters) {
                    // The filter is built from row 2 of the field list, the rbLike option and two
                    // values, one per line. btnAdd turns it into a filter, which is selected for
                    // the picture, and btnOK returns to the search dialog.
                    filters->lbFields()->setCurrentRow(2);
                    filters->rbLike()->click();
                    filters->mmEqualVals()->setPlainText(QStringLiteral("souza\nlima"));
                    filters->btnAdd()->click();
                    filters->lbFilters()->setCurrentRow(0);
                    screenshots::settle(500);
                    screenshots::shootFrame(filters, folder + QStringLiteral("/search-filters.png"));
                    filters->btnOK()->click();
                }
            });
            // The click returns once the filters dialog closes, so the next picture shows the
            // search with the filter applied. btCancel then ends SearchRecords.
            search->btFilter()->click();
            screenshots::settle(800);
            screenshots::shootFrame(search, folder + QStringLiteral("/search-filtered.png"));
            search->btCancel()->click();
        });
        w.Logic()->SearchRecords();

        // bbtNew starts an insert. The fields are set directly on the dataset instead of being
        // typed, and ValorComissao is called once the amounts are in place.
        w.bbtNew()->click();
        TZelDataSet *ds = dmLeilao->CONTROLE;
        ds->fieldByName(QStringLiteral("LEILAO_DATA")).setAsDate(QDate(2008, 2, 25));
        ds->fieldByName(QStringLiteral("LEILAO_NUMERO")).setAsString(QStringLiteral("L-107"));
        ds->fieldByName(QStringLiteral("CLI_TIPO_PESSOA")).setAsInteger(1);
        ds->fieldByName(QStringLiteral("CLI_DOCUMENTO")).setAsString(QStringLiteral("52998224725"));
        ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ANA PAULA SOUZA"));
        ds->fieldByName(QStringLiteral("NOTA_NUMERO")).setAsInteger(3001);
        ds->fieldByName(QStringLiteral("NOTA_MERCADORIA")).setAsCurrency(db::Currency::fromTicks(201000));
        ds->fieldByName(QStringLiteral("NOTA_TAXA_ADMIN")).setAsCurrency(db::Currency::fromUnits(10));
        w.ValorComissao();
        w.edtTaxa()->setFocus();
        screenshots::settle(800);
        screenshots::shootFrame(&w, folder + QStringLiteral("/notes-edit.png"));

        // The largest amounts the edits take, and a name longer than its edit.
        ds->fieldByName(QStringLiteral("CLI_NOME"))
            .setAsString(QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA SILVA"));
        // This is the smallest int, written as a subtraction because the literal 2147483648 alone
        // does not fit in an int.
        ds->fieldByName(QStringLiteral("NOTA_NUMERO")).setAsInteger(-2147483647 - 1);
        // A percentage that large works out a commission the edits take only on a small value.
        ds->fieldByName(QStringLiteral("NOTA_MERCADORIA")).setAsCurrency(db::Currency::fromTicks(100));
        ds->fieldByName(QStringLiteral("NOTA_PER_COMISSAO"))
            .setAsCurrency(db::Currency::fromTicks(-9999999999999900));
        ds->fieldByName(QStringLiteral("NOTA_MERCADORIA"))
            .setAsCurrency(db::Currency::fromTicks(9999999999999900));
        ds->fieldByName(QStringLiteral("NOTA_TAXA_ADMIN"))
            .setAsCurrency(db::Currency::fromTicks(-9999999999999900));
        ds->fieldByName(QStringLiteral("NOTA_COMISSAO"))
            .setAsCurrency(db::Currency::fromTicks(-9999999999999900));
        ds->fieldByName(QStringLiteral("NOTA_TOTAL"))
            .setAsCurrency(db::Currency::fromTicks(29999999999999700));
        w.edtLeilaoData()->setFocus();
        screenshots::settle(800);
        screenshots::shootFrame(&w, folder + QStringLiteral("/notes-largest.png"));
        // These are the values of the first edit picture again, so the next step starts from an
        // ordinary note.
        ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ANA PAULA SOUZA"));
        ds->fieldByName(QStringLiteral("NOTA_NUMERO")).setAsInteger(3001);
        ds->fieldByName(QStringLiteral("NOTA_MERCADORIA")).setAsCurrency(db::Currency::fromTicks(201000));
        ds->fieldByName(QStringLiteral("NOTA_PER_COMISSAO")).setAsCurrency(db::Currency::fromUnits(5));
        ds->fieldByName(QStringLiteral("NOTA_TAXA_ADMIN")).setAsCurrency(db::Currency::fromUnits(10));
        w.ValorComissao();

        // The total is overwritten after ValorComissao, then OK is pressed; the timer pictures
        // whatever modal window opens next to the note window.
        ds->fieldByName(QStringLiteral("NOTA_TOTAL")).setAsCurrency(db::Currency::fromUnits(40));
        QTimer::singleShot(1500, [&] {
            QWidget *list = QApplication::activeModalWidget();
            if (!list)
                return;
            // The grab takes the union of both frame rectangles from the screen, so the note
            // window and the modal window land in one picture.
            const QRect all = w.frameGeometry().united(list->frameGeometry());
            QApplication::primaryScreen()
                ->grabWindow(0, all.x(), all.y(), all.width(), all.height())
                .save(folder + QStringLiteral("/notes-consistency.png"));
            std::printf("saved notes-consistency.png\n");
            // An errors form is closed with its No button and any other modal window is simply
            // closed; either way the click on OK can then return.
            if (auto *errors = qobject_cast<TClsErrorsForm *>(list))
                errors->bbtNo()->click();
            else
                list->close();
        });
        w.bbtOk()->click();
        screenshots::settle(300);
        // Cancelling drops the unsaved insert before the area is made inactive and the window
        // closes.
        ds->cancel();
        w.Logic()->setAreaActive(false);
        w.close();
    }
    {
        TfrmDadosEmpresa d;
        d.move(60, 60);
        // exec blocks until the dialog ends, so the shot and the reject that ends it are queued on
        // a timer before exec starts.
        QTimer::singleShot(1500, [&] {
            screenshots::shootFrame(&d, folder + QStringLiteral("/company-data.png"));
            d.reject();
        });
        d.exec();
    }
    // The globals are cleared while the modules still exist, since the unique_ptrs destroy the
    // modules only when main returns.
    dmLeilao = nullptr;
    dmCommon = nullptr;
    return 0;
}
