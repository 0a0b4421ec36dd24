// The print dialog of the reports: remembered choices, the duplex box, the four outputs, the activity-log row
// and the status text, the report frame's messages, and the window after a failing report.
#include "sessiontestsupport.h"

#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcheckbox.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zelradiogroup.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/data/zelquery.h"
#include "framework/forms/clsreportform.h"
#include "framework/forms/clsreportselect.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/programdirectory.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/report/rowsource.h"

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

/// What the last report form was asked to do.
struct Calls
{
    // Each override appends its own name, so a test compares the whole list to learn both which
    // outputs ran and how many times.
    QStringList outputs;
    // PrintDuplex() as the last PrepareReport saw it, after the base preparation had applied the
    // window's choice.
    bool duplex = false;
    // When set, PrepareReport throws db::ValueError after the base step. This drives the window's
    // error path.
    bool failPrepare = false;
    // Read only in RecordingReport's constructor, so a test must set it before the window builds
    // its report form.
    bool textMode = false;
};

// Global because the report forms are built by the factory lambda inside the window, out of the
// test's reach. init resets it before each test function, so no outputs or flags carry over.
Calls g_calls;

/// A report with a graphic mode only, recording its outputs.
class RecordingReport : public TClsReportForm
{
public:
    // The graphic mode always exists, and the text mode only when g_calls.textMode is set at
    // construction. The text-mode tests rely on this to reach either the "not available in text
    // mode" message or the real text preview.
    explicit RecordingReport(QObject *owner) : TClsReportForm(owner)
    {
        setExistReportGraphic(true);
        setExistReportText(g_calls.textMode);
    }
    // The base runs first so that PrintDuplex() already holds what the window passed. duplex is
    // recorded before the optional throw, so it is updated even on a failing run.
    void PrepareReport() override
    {
        TClsReportForm::PrepareReport();
        g_calls.duplex = PrintDuplex();
        if (g_calls.failPrepare)
            throw db::ValueError(QStringLiteral("falha preparando"));
    }
    // Records the call and then defers to the base. The base's own text handling therefore still
    // happens: the message when there is no text mode, or the TextPreview dialog.
    bool PreviewText() override
    {
        g_calls.outputs << QStringLiteral("PreviewText");
        return TClsReportForm::PreviewText();
    }
    // Recorded like PreviewText; outputs_data has no text rows, so no test here reaches it.
    bool PrintText() override
    {
        g_calls.outputs << QStringLiteral("PrintText");
        return TClsReportForm::PrintText();
    }

protected:
    // A fixed one-row source, so the graphic path always has a row to print.
    std::unique_ptr<report::RowSource> ReportRows() override
    {
        return std::make_unique<report::MemoryRowSource>(QStringList{QStringLiteral("A")});
    }
    // Only records preview versus print and reports success. Nothing is rendered, so graphic runs
    // need no printer or preview window.
    bool RunGraphic(bool preview) override
    {
        g_calls.outputs << (preview ? QStringLiteral("PreviewGraphic") : QStringLiteral("PrintGraphic"));
        return true;
    }
};

// The object name each test passes decides the parameter names (its first 16 characters) and the
// FORMNAME of the activity-log row. outputs expects the log's TELA to be "Relatório de Teste", the
// title without its trailing parenthesised part.
class TestSelect : public TClsReportSelect
{
public:
    explicit TestSelect(const QString &name)
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("Relatório de Teste - (15/02/2008)"));
        // The window builds its report forms through this factory, so every run here uses a
        // RecordingReport.
        setReportFormClass([](QObject *owner) { return new RecordingReport(owner); });
    }
};

} // namespace

class TestClsReportSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void remembersChoicesPerUserAndModule_data();
    void remembersChoicesPerUserAndModule();
    void closeStoresTheChoicesTheUserClicked();
    void duplexFollowsTheOutput();
    void outputs_data();
    void outputs();
    void textModeOfAGraphicReportShowsWhy();
    void failingReportLeavesTheWindowUsable();
    void textReportOverTheMasterDataSet();
    void companyHeadingFromTheDatabase();

private:
    void setParam(const QString &name, const QString &value);
    QString param(const QString &name);

    // Template copied afresh in init, so each test function starts on its own database file and
    // sees no rows from earlier tests.
    std::unique_ptr<SchemaTemplate> m_schema;
    // Lives for the whole run and is handed to ProgramDirectory once in initTestCase.
    QTemporaryDir m_programDir;
    // Path of this test's copy. scalarOn and execOn open their own connection on it, so they see
    // only committed rows.
    QString m_path;
    std::unique_ptr<TClsDBDataModule> m_module;
    // Messages the installed error handler received in place of showing them. A test compares this
    // list to see whether an error reached the handler.
    QStringList m_handled;
    // Handler that was active before init; cleanup puts it back.
    ZelErrorHandler::Handler m_previousHandler;
};

void TestClsReportSelect::initTestCase()
{
    m_schema = std::make_unique<SchemaTemplate>();
    ProgramDirectory::setPath(m_programDir.path());
}

// The global calls are reset first because RecordingReport reads textMode when it is built. User
// ID 1 and module 1 set here are the USUARIOID and MODULOID that outputs expects in the log row.
void TestClsReportSelect::init()
{
    g_calls = Calls();
    m_handled.clear();
    m_path = m_schema->copy(QStringLiteral("select.fdb"));
    m_module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    m_module->dbMain->setDatabaseName(m_path);
    m_module->dbMain->open();
    m_module->ZelSQLGlobals->setUsuarioID(1);
    m_module->ZelSQLGlobals->setUsuario(QStringLiteral("OPERADOR"));
    m_module->ZelSQLGlobals->setModuloID(1);
    m_previousHandler = ZelErrorHandler::install(
        [this](std::exception_ptr e) { m_handled << ZelErrorHandler::messageOf(e); });
}

// The previous handler is restored before the module goes, so no later error reaches a lambda
// whose list belongs to a finished test.
void TestClsReportSelect::cleanup()
{
    ZelErrorHandler::install(m_previousHandler);
    m_module.reset();
}

// A failing QVERIFY here returns only from this helper; the calling test goes on.
void TestClsReportSelect::setParam(const QString &name, const QString &value)
{
    QVERIFY(m_module->SetParam(name, value, QStringLiteral("OPERADOR"), QStringLiteral("1")));
}

// Reads with user "OPERADOR" and module "1", the user name init gives the module, so it sees what
// the window stored.
QString TestClsReportSelect::param(const QString &name)
{
    return m_module->GetParam(name, QStringLiteral("OPERADOR"), QStringLiteral("1"));
}

// sd, mi and du are the stored texts, and a null text means nothing is stored. saida, modo and
// duplex are the expected item indexes and check state.
void TestClsReportSelect::remembersChoicesPerUserAndModule_data()
{
    QTest::addColumn<QString>("sd");
    QTest::addColumn<QString>("mi");
    QTest::addColumn<QString>("du");
    QTest::addColumn<int>("saida");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("duplex");

    // A null text stands for a parameter never stored.
    QTest::newRow("nothing stored") << QString() << QString() << QString() << 0 << 0 << false;
    // Stored "1", "1" and "S" give item 1 in both groups and a checked box, enabled because the
    // output index is 1.
    QTest::newRow("printer, text, both sides") << "1"
                                               << "1"
                                               << "S" << 1 << 1 << true;
    // Texts that are not plain integers ("Impressora", "1x") give item 0, and "N" leaves the box
    // unchecked.
    QTest::newRow("non-numeric reads as 0") << "Impressora"
                                            << "1x"
                                            << "N" << 0 << 0 << false;
    // Only upper-case "S" checks the box.
    QTest::newRow("lower-case s is not yes") << "0"
                                             << "0"
                                             << "s" << 0 << 0 << false;
    // "7" is past the items and "-1" is below them, and both read as 0. "S" still checks the box,
    // which stays disabled because the output index is 0.
    QTest::newRow("index beyond the items reads as 0") << "7"
                                                       << "-1"
                                                       << "S" << 0 << 0 << true;
}

void TestClsReportSelect::remembersChoicesPerUserAndModule()
{
    QFETCH(QString, sd);
    QFETCH(QString, mi);
    QFETCH(QString, du);
    // The names keep only the first 16 characters of the window's name.
    const QString prefix = QStringLiteral("frmSelRelatorioA");
    if (!sd.isNull()) {
        setParam(prefix + QStringLiteral("SD"), sd);
        setParam(prefix + QStringLiteral("MI"), mi);
        setParam(prefix + QStringLiteral("DU"), du);
    }
    // Another user's choices and another window's must not be read.
    QVERIFY(m_module->SetParam(prefix + QStringLiteral("SD"), QStringLiteral("1"), QStringLiteral("OUTRO"),
                               QStringLiteral("1")));
    // A different window whose name shares the first 15 characters, so its 16-character prefix
    // differs only in its last letter.
    QVERIFY(m_module->SetParam(QStringLiteral("frmSelRelatorioBSD"), QStringLiteral("1"),
                               QStringLiteral("OPERADOR"), QStringLiteral("1")));

    TestSelect window(QStringLiteral("frmSelRelatorioAnual"));
    QCOMPARE(window.ParamName(QStringLiteral("SD")), prefix + QStringLiteral("SD"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTEST(window.rgSaida()->ItemIndex(), "saida");
    QTEST(window.rgModoImpressao()->ItemIndex(), "modo");
    QTEST(window.chkFrenteVerso()->isChecked(), "duplex");
    // The box is enabled only while item 1 of rgSaida is chosen, whatever its check state.
    QCOMPARE(window.chkFrenteVerso()->isEnabled(), window.rgSaida()->ItemIndex() == 1);
}

void TestClsReportSelect::closeStoresTheChoicesTheUserClicked()
{
    {
        TestSelect window(QStringLiteral("frmSelControle"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Item 1 in both groups plus one click on the box gives the values "1", "1" and "S"
        // checked below.
        QTest::mouseClick(window.rgSaida()->button(1), Qt::LeftButton);
        QTest::mouseClick(window.rgModoImpressao()->button(1), Qt::LeftButton);
        QTest::mouseClick(window.chkFrenteVerso(), Qt::LeftButton);
        QVERIFY(window.chkFrenteVerso()->isChecked());
        // Only "&Fechar" stores: the choices are still the stored ones (none) before it.
        QCOMPARE(param(QStringLiteral("frmSelControleSD")), QString());
        // Closing destroys the window at the end of this block, so the reads below happen after it
        // is gone.
        QTest::mouseClick(window.btnCancel(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }
    QCOMPARE(param(QStringLiteral("frmSelControleSD")), QStringLiteral("1"));
    QCOMPARE(param(QStringLiteral("frmSelControleMI")), QStringLiteral("1"));
    QCOMPARE(param(QStringLiteral("frmSelControleDU")), QStringLiteral("S"));

    TestSelect again(QStringLiteral("frmSelControle"));
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.rgSaida()->ItemIndex(), 1);
    QCOMPARE(again.rgModoImpressao()->ItemIndex(), 1);
    QVERIFY(again.chkFrenteVerso()->isChecked());
    QVERIFY(again.chkFrenteVerso()->isEnabled());

    // Esc is "&Fechar" too.
    QTest::mouseClick(again.rgSaida()->button(0), Qt::LeftButton);
    // Item 0 was chosen just before, so the stored SD becomes "0" while MI and DU are stored again
    // unchanged.
    QTest::keyClick(&again, Qt::Key_Escape);
    QVERIFY(!again.isVisible());
    QCOMPARE(param(QStringLiteral("frmSelControleSD")), QStringLiteral("0"));
}

void TestClsReportSelect::duplexFollowsTheOutput()
{
    // Only DU is stored. SD reads as 0, so the box opens checked but disabled.
    setParam(QStringLiteral("frmSelControleDU"), QStringLiteral("S"));
    TestSelect window(QStringLiteral("frmSelControle"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.chkFrenteVerso()->isChecked());
    QVERIFY(!window.chkFrenteVerso()->isEnabled());
    // Greyed out on "Video": checked or not, the report gets one side.
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QCOMPARE(g_calls.outputs, QStringList{QStringLiteral("PreviewGraphic")});
    QVERIFY(!g_calls.duplex);

    // After switching to item 1, the same checked box now reaches PrepareReport as duplex.
    QTest::mouseClick(window.rgSaida()->button(1), Qt::LeftButton);
    QVERIFY(window.chkFrenteVerso()->isEnabled());
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(g_calls.duplex);

    // Unchecking while enabled gives a one-sided run again.
    QTest::mouseClick(window.chkFrenteVerso(), Qt::LeftButton);
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(!g_calls.duplex);

    // Going back to item 0 disables the box again.
    QTest::mouseClick(window.rgSaida()->button(0), Qt::LeftButton);
    QVERIFY(!window.chkFrenteVerso()->isEnabled());
}

// Only graphic rows: RecordingReport has no text mode here, and text output has its own tests.
void TestClsReportSelect::outputs_data()
{
    QTest::addColumn<int>("saida");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("output");
    QTest::newRow("video, graphic") << 0 << 0 << "PreviewGraphic";
    QTest::newRow("printer, graphic") << 1 << 0 << "PrintGraphic";
}

// The window must stay visible and enabled after a run, show success in status panel 1, and report
// no error to the handler.
void TestClsReportSelect::outputs()
{
    QFETCH(int, saida);
    QFETCH(int, modo);
    QFETCH(QString, output);
    TestSelect window(QStringLiteral("frmSelControle"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.rgSaida()->button(saida), Qt::LeftButton);
    QTest::mouseClick(window.rgModoImpressao()->button(modo), Qt::LeftButton);
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QCOMPARE(g_calls.outputs, QStringList{output});
    QVERIFY(window.isEnabled());
    QVERIFY(window.isVisible());
    QCOMPARE(window.Info()->panelText(1), QStringLiteral("Impressão finalizada com sucesso"));
    QVERIFY(m_handled.isEmpty());
    // The activity-log row is committed: another connection sees it.
    QCOMPARE(
        scalarOn(m_path, QStringLiteral("select count(*) from USUARIO_LOG where LOG = 'Impressão' and "
                                        "FORMNAME = 'frmSelControle' and TELA = 'Relatório de Teste' and "
                                        "TABLEID is null and USUARIOID = 1 and MODULOID = 1")),
        QStringLiteral("1"));
}

// g_calls.textMode is false, so this report has only a graphic mode. Asking for text still reaches
// PreviewText, whose base shows the message.
void TestClsReportSelect::textModeOfAGraphicReportShowsWhy()
{
    TestSelect window(QStringLiteral("frmSelLeilao"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.rgModoImpressao()->button(1), Qt::LeftButton);
    // Armed before the click, because the modal message is shown while the click is still being
    // handled.
    ModalDriver driver;
    driver.message(QStringLiteral("Este relatório não está disponível em modo texto"));
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    QVERIFY(!driver.timedOut());
    QCOMPARE(g_calls.outputs, QStringList{QStringLiteral("PreviewText")});
    // The message is all: no "no data" message after it, and no success in the status bar.
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(window.Info()->panelText(1), QString());
    QVERIFY(window.isEnabled());
}

// The thrown message must reach the handler exactly once. No log row may be written, and the
// status panel must stay empty.
void TestClsReportSelect::failingReportLeavesTheWindowUsable()
{
    g_calls.failPrepare = true;
    TestSelect window(QStringLiteral("frmSelControle"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QCOMPARE(m_handled, QStringList{QStringLiteral("falha preparando")});
    QVERIFY(window.isEnabled());
    QCOMPARE(window.Info()->panelText(1), QString());
    QCOMPARE(scalarOn(m_path, QStringLiteral("select count(*) from USUARIO_LOG where LOG = 'Impressão'")),
             QStringLiteral("0"));
    // The next try works.
    g_calls.failPrepare = false;
    // Clearing the flag lets the same window run normally, so the failure left no state behind.
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QCOMPARE(g_calls.outputs, QStringList{QStringLiteral("PreviewGraphic")});
    QCOMPARE(window.Info()->panelText(1), QStringLiteral("Impressão finalizada com sucesso"));
}

void TestClsReportSelect::textReportOverTheMasterDataSet()
{
    // Set before the window exists, because RecordingReport reads it in its constructor.
    g_calls.textMode = true;
    execOn(m_path,
           {QStringLiteral("insert into CONTROLE (ID, NOTA_NUMERO, CLI_NOME, USUARIOID) values (1, 7, "
                           "'JOÃO DA SILVA', 1)"),
            QStringLiteral("insert into CONTROLE (ID, NOTA_NUMERO, CLI_NOME, USUARIOID) values (2, 12, "
                           "'MARIA', 1)")});
    TestSelect window(QStringLiteral("frmSelTexto"));
    window.MainQuery()->setSelectSql(
        QStringLiteral("select NOTA_NUMERO, CLI_NOME from CONTROLE order by ID"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.rgModoImpressao()->button(1), Qt::LeftButton);
    QString shown;
    ModalDriver driver;
    // Reads the preview text and then rejects the dialog through a zero-delay timer, so the dialog
    // closes after this handler returns.
    driver.on(QStringLiteral("TextPreview"), [&shown](QWidget *w) {
        shown = w->findChild<QPlainTextEdit *>(QStringLiteral("memTexto"))->toPlainText();
        QTimer::singleShot(0, w, [w] { static_cast<QDialog *>(w)->reject(); });
    });
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    const QStringList lines = shown.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() == 9, qPrintable(shown));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("NOTA_NUMERO CLI_NOME")));
    // The header "NOTA_NUMERO" is 11 characters wide, so 7 is right-aligned in 11 columns as ten
    // spaces and "7", followed by the separating space: 12 characters.
    QCOMPARE(lines.at(5).left(12), QStringLiteral("          7 "));
    QVERIFY(lines.at(5).contains(QStringLiteral("JOÃO DA SILVA")));
    QVERIFY(lines.at(6).contains(QStringLiteral("MARIA")));
    // Every line, headings included, must fit in TClsReportForm::TextColumns.
    for (const QString &line : lines)
        QVERIFY(line.size() <= TClsReportForm::TextColumns);
    QCOMPARE(window.Info()->panelText(1), QStringLiteral("Impressão finalizada com sucesso"));

    // A master query that cannot be opened leaves nothing to print.
    TestSelect broken(QStringLiteral("frmSelTexto"));
    broken.MainQuery()->setSelectSql(QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"));
    broken.show();
    QVERIFY(QTest::qWaitForWindowExposed(&broken));
    QTest::mouseClick(broken.rgModoImpressao()->button(1), Qt::LeftButton);
    ModalDriver again;
    again.message(QStringLiteral("Seleção atual resultou em um relatório sem dados para impressão"));
    QTest::mouseClick(broken.btnOK(), Qt::LeftButton);
    QVERIFY(again.allAnswered());
    // A query that fails to open leaves no master data set. The failure only produces the no-data
    // message and never reaches the error handler.
    QCOMPARE(broken.MasterDataSet(), nullptr);
    QCOMPARE(broken.Info()->panelText(1), QString());
    QVERIFY(m_handled.isEmpty());
}

void TestClsReportSelect::companyHeadingFromTheDatabase()
{
    {
        // Scoped, so the report built after the insert is a new one.
        RecordingReport report(nullptr);
        // Without the company row the separators stay.
        QCOMPARE(report.CompanyName(), QString());
        // Every part is empty, so only the separators remain. With the parts below the layout is
        // ENDERECO ", " NUMERO " " COMPLEMENTO " - " BAIRRO " - " CIDADE " - " UF " - " CEP, which
        // leaves ",   -  -  -  - " when all are empty.
        QCOMPARE(report.CompanyAddress(), QStringLiteral(",   -  -  -  - "));
    }
    execOn(m_path,
           {QStringLiteral("insert into DADOS_EMPRESA (ID, RAZAO_SOCIAL, ENDERECO, NUMERO, COMPLEMENTO, "
                           "BAIRRO, CIDADE, UF, CEP) values (1, 'LEILOES SÃO JOÃO LTDA', 'RUA DAS FLORES', "
                           "'120', 'SALA 3', 'CENTRO', 'CAMPINAS', 'SP', '13010-000')")});
    RecordingReport report(nullptr);
    QCOMPARE(report.CompanyName(), QStringLiteral("LEILOES SÃO JOÃO LTDA"));
    QCOMPARE(report.CompanyAddress(),
             QStringLiteral("RUA DAS FLORES, 120 SALA 3 - CENTRO - CAMPINAS - SP - 13010-000"));
    // The default is progress shown and duplex off.
    QVERIFY(report.ShowProgresQuickReport());
    QVERIFY(!report.PrintDuplex());
    // The page header and footer carry them, under the title the report sets.
    report.setTitle(QStringLiteral("RELATÓRIO"));
    // The definition is taken after setTitle, so the title element already holds the new text.
    report::ReportDefinition definition = report.Definition();
    QCOMPARE(definition.findElement(QStringLiteral("qlblTitulo"))->text(), QStringLiteral("RELATÓRIO"));
    QCOMPARE(definition.findElement(QStringLiteral("qlblEmpresa"))->text(), report.CompanyName());
    QCOMPARE(definition.findElement(QStringLiteral("qlblEndereco"))->text(), report.CompanyAddress());
    // Pages of 210 by 297, with a header on the first page, a footer on the last, and printing
    // even without rows.
    QCOMPARE(definition.pageSize, QSizeF(210, 297));
    QVERIFY(definition.firstPageHeader && definition.lastPageFooter && definition.printIfEmpty);
}

QTEST_MAIN(TestClsReportSelect)
#include "tst_clsreportselect.moc"
