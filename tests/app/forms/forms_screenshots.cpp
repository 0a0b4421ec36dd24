// Shows the framework's navigation window with an edit area and a browse grid over CONTROLE, as a derived
// window of the program would build it, and saves pictures of it browsing and editing as the screen shows
// them (window frame included): run under a real display with a window manager.
// Usage: forms_screenshots <folder>

#include "screenshotsupport.h"
#include "notesession.h"
#include "sessiontestsupport.h"

#include "app/data/dmleilao.h"
#include "app/rules/evallancnotas.h"
#include "framework/controls/zelarea.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zellabel.h"
#include "framework/controls/zelspockedit.h"
#include "framework/data/clsdatamodule.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clsareadbform.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/programdirectory.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

/// Four fields of the note in two rows, each with its caption, above the browse grid.
class NoteTestWindow : public TClsAreaDBGridForm
{
public:
    // Builds the window around the given dataset through a data source the window owns. The four
    // edits bind to that source, the area is made tall enough for both rows, and the source
    // becomes the window's active one. The logic's evaluation class is chosen through its
    // GetEvalClass callback, which fills the TEvalClass passed by reference.
    explicit NoteTestWindow(TZelDataSet *dataSet)
    {
        setObjectName(QStringLiteral("frmNotaTeste1"));
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        // The y values are the tops of the captions: field() sets each edit 16 pixels lower, so
        // the first row of edits starts at 22 and the second at 62.
        field(QStringLiteral("Número Leilão"), "edtLeilaoNumero", "LEILAO_NUMERO", source, 8, 6, 120);
        // Only the name edit is kept, because main types into it in edit mode.
        nome = field(QStringLiteral("Nome"), "edtNome", "CLI_NOME", source, 140, 6, 360);
        field(QStringLiteral("Documento"), "edtDocumento", "CLI_DOCUMENTO", source, 8, 46, 120);
        field(QStringLiteral("Número"), "edtNotaNumero", "NOTA_NUMERO", source, 140, 46, 100);
        // 88 covers the second row: its edits start at 62 (46 + 16) and are 22 high, so they end
        // at 84.
        Area()->setMinimumHeight(88);
        SetActiveDataSource(source);
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    }
    TZelSpockEdit *nome;

protected:
    // The captions are the edits' own labels, placed above them once the edits have their places.
    void showEvent(QShowEvent *event) override
    {
        // The base class runs first, so each edit already has its final place when its label is
        // placed from it.
        TClsAreaDBGridForm::showEvent(event);
        for (auto [edit, caption] : m_captions) {
            TZelLabel *label = edit->ZelLabel();
            // An edit without a label of its own is left without a caption.
            if (!label)
                continue;
            label->setCaption(caption);
            label->adjustSize();
            // The label takes the edit's x and ends 1 pixel above the edit. For example, an edit
            // at y 22 with a label 15 high puts the label at y 6, the row's caption position.
            label->move(edit->x(), edit->y() - label->height() - 1);
        }
    }

private:
    // Creates an edit as a child of the area, so it is deleted with the window, and binds it to
    // dataField through source. Its box is width × 22, with its top 16 pixels below y to leave
    // room for the caption. The edit and its caption are recorded for showEvent, and the edit is
    // returned for a caller that needs it.
    TZelSpockEdit *field(const QString &caption, const char *name, const char *dataField,
                         db::DataSource *source, int x, int y, int width)
    {
        auto *e = new TZelSpockEdit(Area());
        e->setObjectName(QLatin1String(name));
        e->setDataField(QLatin1String(dataField));
        e->setDataSource(source);
        e->setGeometry(x, y + 16, width, 22);
        m_captions.append({e, caption});
        return e;
    }

    // The edits in creation order, each with its caption text. field() fills the list in the
    // constructor, and every showEvent reads it again.
    QList<QPair<TZelSpockEdit *, QString>> m_captions;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument, the pictures go to the current directory.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir programDir;
    // programDir lives until main returns, so the path handed to ProgramDirectory stays valid
    // while the window runs.
    ProgramDirectory::setPath(programDir.path());
    SchemaTemplate schema;
    const QString path = schema.copy(QStringLiteral("forms.fdb"));
    const QStringList names{QStringLiteral("ANA PAULA SOUZA"),   QStringLiteral("BRUNO FERREIRA"),
                            QStringLiteral("CARLA MENDES LTDA"), QStringLiteral("DIEGO ALVES"),
                            QStringLiteral("EDUARDO LIMA"),      QStringLiteral("FERNANDA COSTA")};
    QStringList sql;
    // Builds twelve notes with IDs 101 to 112 on days 01 to 12, with the six names cycling so each
    // is used twice; for example, i = 7 gives ID 108, day "08" and the second name.
    for (int i = 0; i < 12; ++i)
        sql << noteInsert(101 + i, QStringLiteral("2008-02-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                          names.at(i % names.size()));
    execOn(path, sql);
    // The main module is built with no start steps, then pointed at the copied database and opened
    // by hand. Its user, module and work date are set before the note data module below is
    // created.
    auto module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    module->dbMain->setDatabaseName(path);
    module->dbMain->open();
    module->ZelSQLGlobals->setUsuarioID(1);
    module->ZelSQLGlobals->setUsuario(QStringLiteral("OPERADOR"));
    module->ZelSQLGlobals->setModuloID(1);
    module->ZelSQLGlobals->DataAtual().setData(QDate(2008, 2, 15));
    // leilao is declared after module, so it is destroyed first when main returns.
    std::unique_ptr<TdmLeilao> leilao(TClsDataModule::create<TdmLeilao>());
    {
        // The inner block destroys the window before leilao and module go out of scope.
        NoteTestWindow w(leilao->CONTROLE);
        // The cast calls QWidget::move, so the screen position is set whatever move the form
        // classes themselves declare.
        static_cast<QWidget &>(w).move(40, 40);
        w.ShowForm();
        // The window is not pictured while its logic is still busy after ShowForm; settle then
        // lets the screen catch up before the shot.
        w.Logic()->WaitWhileBusy();
        w.activateWindow();
        screenshots::settle(1500);
        screenshots::shootFrame(&w, folder + QStringLiteral("/forms-browse.png"));

        // Modify puts the record in edit mode, and the name is replaced through the edit as typing
        // would, so the picture shows the new text unsaved.
        w.bbtModify()->click();
        w.nome->setFocus();
        w.nome->selectAll();
        w.nome->insert(QStringLiteral("ANA PAULA SOUZA E FILHOS"));
        screenshots::settle(800);
        screenshots::shootFrame(&w, folder + QStringLiteral("/forms-edit.png"));
        // Cancelling drops the changed name from the dataset before the window closes, and the
        // area is made inactive first.
        leilao->CONTROLE->cancel();
        w.Logic()->setAreaActive(false);
        w.close();
    }
    return 0;
}
