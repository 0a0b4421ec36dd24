// The two reports driven from their print dialogs as a person would (keys into the year and the date, clicks
// on the boxes and on "&Imprimir"), checked on the laid-out pages the preview shows: groups, detail lines,
// group totals and the totals by person type. Then the sums of generated notes against the database's own.
#include "reportcheck.h"
#include "reportnotesgen.h"
#include "sessiontestsupport.h"

#include "app/reports/frmrptcontrole.h"
#include "app/reports/frmrptleilao.h"
#include "app/reports/frmselcontrole.h"
#include "app/reports/frmselleilao.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcheckbox.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zellabel.h"
#include "framework/controls/zelradiogroup.h"
#include "framework/controls/zelspockdate.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/programdirectory.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/regional/formatsettings.h"
#include "platform/regional/numberformat.h"
#include "platform/report/reportpreview.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <optional>

using report::BandKind;

namespace {

// Builds the insert for one 2008-style note. The ID also serves as NOTA_NUMERO. %7 is the
// mercadoria, reused in SQL arithmetic: commission at 5 %, a fee of 10 and a total of mercadoria ×
// 1.05 + 10. For mercadoria 200 that gives commission 10 and total 220. The texts go between
// quotes as they are, so they are written without quotes of their own.
QString note(int id, const QString &date, const QString &leilao, int tipo, const QString &doc,
             const QString &nome, const QString &mercadoria)
{
    return QStringLiteral(
               "insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_DOCUMENTO, "
               "CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, "
               "NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID) values (%1, '%2', '%3', %4, '%5', '%6', %1, %7, "
               "5, %7 * 0.05, 10, %7 * 1.05 + 10, 1)")
        .arg(id)
        .arg(date, leilao)
        .arg(tipo)
        .arg(doc, nome, mercadoria);
}

// Document numbers stored as bare digits; the reports show them punctuated, as the group headers
// in controleGroupsFollowTheDocument expect.
const QString Ana = QStringLiteral("52998224725");
// Shared by BRUNO and DANIEL, so the report must split them when CARLA's rows fall between them in
// name order.
const QString DocX = QStringLiteral("11144477735");
const QString DocY = QStringLiteral("39053344705");
// ELISA's document, used under two names on different months so that both rows fall into one
// group.
const QString DocZ = QStringLiteral("86288366757");
// Fourteen digits, used with person type 2: the only company in the 2008 notes.
const QString Zeta = QStringLiteral("11222333000181");

/// 2008: ANA in January, March (two auctions, one of them with two notes) and June; BRUNO and DANIEL share a
/// document with CARLA's rows between them; ELISA's document under two adjacent names; one company; notes of
/// 2007 and 2009 that the year leaves out.
QStringList yearNotes()
{
    // Expected totals follow from these rows. ANA has 1000+200+300+400+700 = 2600 over 5 notes.
    // ELISA has 10.1+20.2 = 30.3 over 2 notes. Type 1 sums to 2930.3 over 10 notes and type 2 to
    // 2000 over 1 note. Notes 12 and 13 fall outside 2008.
    return {note(1, QStringLiteral("2008-01-10"), QStringLiteral("11"), 1, Ana, QStringLiteral("ANA"),
                 QStringLiteral("1000")),
            note(2, QStringLiteral("2008-03-05"), QStringLiteral("31"), 1, Ana, QStringLiteral("ANA"),
                 QStringLiteral("200")),
            note(3, QStringLiteral("2008-03-05"), QStringLiteral("31"), 1, Ana, QStringLiteral("ANA"),
                 QStringLiteral("300")),
            note(4, QStringLiteral("2008-03-20"), QStringLiteral("32"), 1, Ana, QStringLiteral("ANA"),
                 QStringLiteral("400")),
            note(5, QStringLiteral("2008-06-02"), QStringLiteral("61"), 1, Ana, QStringLiteral("ANA"),
                 QStringLiteral("700")),
            note(6, QStringLiteral("2008-02-10"), QStringLiteral("21"), 1, DocX, QStringLiteral("BRUNO"),
                 QStringLiteral("150")),
            note(7, QStringLiteral("2008-02-10"), QStringLiteral("21"), 1, DocY, QStringLiteral("CARLA"),
                 QStringLiteral("100")),
            note(8, QStringLiteral("2008-02-10"), QStringLiteral("21"), 1, DocX, QStringLiteral("DANIEL"),
                 QStringLiteral("50")),
            note(9, QStringLiteral("2008-02-12"), QStringLiteral("22"), 1, DocZ, QStringLiteral("ELISA"),
                 QStringLiteral("10.1")),
            note(10, QStringLiteral("2008-05-12"), QStringLiteral("51"), 1, DocZ, QStringLiteral("ELISA S."),
                 QStringLiteral("20.2")),
            note(11, QStringLiteral("2008-04-15"), QStringLiteral("41"), 2, Zeta, QStringLiteral("ZETA LTDA"),
                 QStringLiteral("2000")),
            note(12, QStringLiteral("2007-12-31"), QStringLiteral("99"), 1, Ana, QStringLiteral("ANA"),
                 QStringLiteral("5000")),
            note(13, QStringLiteral("2009-01-01"), QStringLiteral("98"), 2, Zeta, QStringLiteral("ZETA LTDA"),
                 QStringLiteral("5000"))};
}

// The amount is rounded to whole cents, then scaled by another 100, because formatCurrency takes a
// count of 1/10000. For example, 30.3 becomes 3030 cents, then 303000, and is printed as "30,30".
QString money(double value)
{
    return regional::formatCurrency(qint64(std::llround(value * 100)) * 100);
}

/// The amounts of a line: mercadoria, 5 % commission, the fee of 10,00 per note and the total.
QStringList amounts(double mercadoria, int notes)
{
    // The fee is 10 per note, not per line, so lines that sum several notes carry it that many
    // times. amounts(500, 2) gives 500,00, 25,00, 20,00 and 545,00.
    return {money(mercadoria), money(mercadoria * 0.05), money(10.0 * notes),
            money(mercadoria * 1.05 + 10 * notes)};
}

/// Takes the preview window's pages the next time it opens, and closes it with its own button.
class PreviewCatcher : public QObject
{
public:
    // The preview is modal, so the click on "&Imprimir" does not return until it closes. Polling
    // from a timer runs inside that modal loop, and a catcher must therefore exist before the
    // click.
    PreviewCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Only a visible report preview counts; other modal widgets, such as message boxes,
            // are ignored and polling goes on.
            auto *preview = qobject_cast<report::ReportPreview *>(QApplication::activeModalWidget());
            if (!preview || !preview->isVisible())
                return;
            // Stopped first, so the layout is taken only once even if the preview lingers for a
            // few more ticks.
            m_timer.stop();
            layout = preview->layout();
            maximized = preview->isMaximized();
            QToolButton *close = preview->findChild<QToolButton *>(QStringLiteral("btnClose"));
            // The close click is queued rather than made inside the timer slot, so it runs from
            // the event loop. Closing ends the modal loop and lets the test's click return.
            QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
        });
        // Every 10 ms until a preview appears. If none ever does, layout stays empty, which tests
        // use to show that nothing was printed.
        m_timer.start(10);
    }
    // Empty until a preview has been seen; filled with a copy of the pages the preview showed.
    std::optional<report::ReportLayout> layout;
    // Recorded only so printControle can warn; a preview that is not maximised does not fail a
    // test.
    bool maximized = false;

private:
    // The connection uses the catcher as its context, so polling ends when the catcher is
    // destroyed.
    QTimer m_timer;
};

/// Every band of a kind as its texts.
QList<QStringList> texts(const report::ReportLayout &layout, BandKind kind)
{
    // One entry per band of the kind, in layout order across all pages.
    QList<QStringList> result;
    for (const report::ReportLayout::BandRef &ref : layout.bandsOfKind(kind))
        result << layout.textsOf(ref);
    return result;
}

/// The summary's three lines (caption and four amounts each).
QList<QStringList> summaryLines(const report::ReportLayout &layout)
{
    const QList<QStringList> summary = texts(layout, BandKind::Summary);
    // The summary must be a single band. Anything else yields no lines, so any comparison with
    // expected lines fails.
    if (summary.size() != 1)
        return {};
    // With 15 texts, the loop takes slices at 0, 5 and 10. A trailing slice of fewer than five
    // texts is dropped.
    QList<QStringList> lines;
    const QStringList &all = summary.first();
    // A caption followed by its four amounts, three times.
    for (qsizetype i = 0; i + 4 < all.size() + 0; i += 5)
        lines << all.mid(i, 5);
    return lines;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controleGroupsFollowTheDocument();
    void controleWithoutCompanies();
    void controleTextModeAndDuplex();
    void leilaoGroupsByAuction();
    void leilaoEmptyMonth();
    void leilaoTextMode();
    void printerGoesThroughThePrintDialog();
    void sumsAgreeWithTheDatabase();
    void oddDataStaysInItsColumns();
    void leilaoRefusesAnEmptyDate();
    void printerThatCannotStartIsNoSuccess();
    void largestAmountsSumExactly();
    void monthEndsOnItsLastDay_data();
    void monthEndsOnItsLastDay();
    void yearOutOfRangeIsRefused_data();
    void yearOutOfRangeIsRefused();

private:
    // Types the year, prints to the preview and returns the pages shown. It aborts the run if no
    // preview appears.
    report::ReportLayout printControle(TfrmSelControle &window, const QString &year);

    // Created once per run; each test copies a fresh database from it in init.
    std::unique_ptr<SchemaTemplate> m_schema;
    QTemporaryDir m_programDir;
    // The copy the current test works on. Notes are inserted into it and counts and log rows are
    // read back from it.
    QString m_path;
    std::unique_ptr<TClsDBDataModule> m_module;
    // Messages the error handler received during the test; most tests require it to stay empty.
    QStringList m_handled;
    // The handler in place before init installed the collecting one; cleanup puts it back.
    ZelErrorHandler::Handler m_previousHandler;
};

void TestReports::initTestCase()
{
    m_schema = std::make_unique<SchemaTemplate>();
    // The program directory points at a temporary folder for the whole run.
    ProgramDirectory::setPath(m_programDir.path());
}

void TestReports::init()
{
    m_handled.clear();
    // A fresh copy for each test, so rows, parameters and log entries from one test never reach
    // the next.
    m_path = m_schema->copy(QStringLiteral("reports.fdb"));
    // The company row supplies the page-header name and the footer address that
    // controleGroupsFollowTheDocument checks. The generator is set to 100, past the IDs that
    // yearNotes uses.
    execOn(m_path,
           yearNotes() +
               QStringList{QStringLiteral(
                               "insert into DADOS_EMPRESA (ID, RAZAO_SOCIAL, ENDERECO, NUMERO, COMPLEMENTO, "
                               "BAIRRO, CIDADE, UF, CEP) values (1, 'LEILÕES ARAÚJO', 'RUA A', '1', '', "
                               "'CENTRO', 'SANTOS', 'SP', '11010-000')"),
                           QStringLiteral("set generator GEN_CONTROLE_ID to 100")});
    // No start steps run, so the connection and session globals are set up by hand below.
    m_module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    m_module->dbMain->setDatabaseName(m_path);
    m_module->dbMain->open();
    // User "OPERADOR" with module 1 are the keys under which the tests later read remembered
    // window parameters with GetParam.
    m_module->ZelSQLGlobals->setUsuarioID(1);
    m_module->ZelSQLGlobals->setUsuario(QStringLiteral("OPERADOR"));
    m_module->ZelSQLGlobals->setModuloID(1);
    // Each reported error is recorded as its message, so a test can assert that nothing was
    // reported or show what was.
    m_previousHandler = ZelErrorHandler::install(
        [this](std::exception_ptr e) { m_handled << ZelErrorHandler::messageOf(e); });
}

void TestReports::cleanup()
{
    // Restored before the module is released, so later handlers do not write into this test's
    // list.
    ZelErrorHandler::install(m_previousHandler);
    m_module.reset();
}

report::ReportLayout TestReports::printControle(TfrmSelControle &window, const QString &year)
{
    // The window must be exposed for the simulated keys and clicks to reach it.
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("window not shown");
    window.edtAno()->setFocus();
    // Ctrl+A selects the year already shown, so the typed digits replace it rather than being
    // appended.
    QTest::keyClick(window.edtAno(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window.edtAno(), year);
    PreviewCatcher catcher;
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    if (!catcher.layout)
        qFatal("no preview was shown");
    if (!catcher.maximized)
        qWarning("preview not maximised");
    return *catcher.layout;
}

void TestReports::controleGroupsFollowTheDocument()
{
    TfrmSelControle window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Quintaris"));
    // The year starts at the current year, whatever the database holds.
    QCOMPARE(window.edtAno()->value(), QDate::currentDate().year());
    const report::ReportLayout layout = printControle(window, QStringLiteral("2008"));
    QVERIFY(m_handled.isEmpty());
    // Panel 1 of the status bar announces the finished print.
    QCOMPARE(window.Info()->panelText(1), QStringLiteral("Impressão finalizada com sucesso"));

    const QList<QStringList> page = texts(layout, BandKind::PageHeader);
    QVERIFY(!page.isEmpty());
    QCOMPARE(page.first(), (QStringList{QStringLiteral("CONTROLE COMISSÕES - ANO:2008"),
                                        QStringLiteral("LEILÕES ARAÚJO")}));
    QCOMPARE(texts(layout, BandKind::PageFooter).first(),
             QStringList{QStringLiteral("RUA A, 1  - CENTRO - SANTOS - SP - 11010-000")});

    // Ordered by type and name; BRUNO's document comes back after CARLA as a group of its own, and ELISA's
    // two names stay one group under the first.
    const QList<QStringList> headers = texts(layout, BandKind::GroupHeader);
    // Groups break on the document in type and name order. BRUNO, CARLA and DANIEL give three
    // groups even though BRUNO and DANIEL share a document. "ELISA S." stays under ELISA.
    QCOMPARE(headers,
             (QList<QStringList>{
                 {QStringLiteral(" CPF:"), QStringLiteral("529.982.247-25"), QStringLiteral("ANA")},
                 {QStringLiteral(" CPF:"), QStringLiteral("111.444.777-35"), QStringLiteral("BRUNO")},
                 {QStringLiteral(" CPF:"), QStringLiteral("390.533.447-05"), QStringLiteral("CARLA")},
                 {QStringLiteral(" CPF:"), QStringLiteral("111.444.777-35"), QStringLiteral("DANIEL")},
                 {QStringLiteral(" CPF:"), QStringLiteral("862.883.667-57"), QStringLiteral("ELISA")},
                 {QStringLiteral("CNPJ:"), QStringLiteral("11.222.333/0001-81"), QStringLiteral("ZETA LTDA")},
             }));
    // Every group repeats these column titles in its child band.
    const QStringList titles{QStringLiteral("Mês"),         QStringLiteral("Leilão"),
                             QStringLiteral("Mercadoria"),  QStringLiteral("Comissão"),
                             QStringLiteral("Taxa Admin."), QStringLiteral("Totalizador")};
    for (const QStringList &child : texts(layout, BandKind::GroupHeaderChild))
        QCOMPARE(child, titles);

    // ANA: one line per month and auction, the two notes of auction 31 added up.
    const QList<QStringList> details = texts(layout, BandKind::Detail);
    QCOMPARE(details.mid(0, 4), (QList<QStringList>{QStringList{"Janeiro", "11"} + amounts(1000, 1),
                                                    QStringList{"Março", "31"} + amounts(500, 2),
                                                    QStringList{"Março", "32"} + amounts(400, 1),
                                                    QStringList{"Junho", "61"} + amounts(700, 1)}));
    // One detail per month and auction: ANA 4, BRUNO 1, CARLA 1, DANIEL 1, ELISA 2 (February and
    // May) and ZETA 1.
    QCOMPARE(details.size(), 4 + 1 + 1 + 1 + 2 + 1);
    const QList<QStringList> footers = texts(layout, BandKind::GroupFooter);
    // Every group closes with a footer, so footers and headers pair up one to one.
    QCOMPARE(footers.size(), headers.size());
    QCOMPARE(footers.at(0), QStringList{"Totais:"} + amounts(2600, 5));
    QCOMPARE(footers.at(1), QStringList{"Totais:"} + amounts(150, 1));
    QCOMPARE(footers.at(3), QStringList{"Totais:"} + amounts(50, 1));
    QCOMPARE(footers.at(4), QStringList{"Totais:"} + amounts(30.3, 2));
    QCOMPARE(texts(layout, BandKind::GroupFooterChild).size(), headers.size());

    // The 2007 and 2009 notes stay out of every total, so the year's sums are exactly those of
    // yearNotes.
    QCOMPARE(summaryLines(layout), (QList<QStringList>{QStringList{"Totais Física:"} + amounts(2930.3, 10),
                                                       QStringList{"Totais Jurídica:"} + amounts(2000, 1),
                                                       QStringList{"Totais:"} + amounts(4930.3, 11)}));
    // The print is in the activity log.
    QCOMPARE(scalarOn(m_path, QStringLiteral("select count(*) from USUARIO_LOG where LOG = 'Impressão' and "
                                             "FORMNAME = 'frmSelControle' and TELA = 'Quintaris'")),
             QStringLiteral("1"));
}

void TestReports::controleWithoutCompanies()
{
    TfrmSelControle window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The companies box starts checked; one click leaves only persons in the report.
    QTest::mouseClick(window.chbPJ(), Qt::LeftButton);
    QVERIFY(!window.chbPJ()->isChecked());
    const report::ReportLayout layout = printControle(window, QStringLiteral("2008"));
    const QList<QStringList> headers = texts(layout, BandKind::GroupHeader);
    QCOMPARE(headers.size(), 5);
    for (const QStringList &h : headers)
        QCOMPARE(h.first(), QStringLiteral(" CPF:"));
    const QList<QStringList> lines = summaryLines(layout);
    // The company line still appears, with zeros, when companies are left out.
    QCOMPARE(lines.value(1), (QStringList{"Totais Jurídica:", "0,00", "0,00", "0,00", "0,00"}));
    QCOMPARE(lines.value(2), QStringList{"Totais:"} + amounts(2930.3, 10));

    // Both left out: the report still prints, with zero totals.
    QTest::mouseClick(window.chbPF(), Qt::LeftButton);
    const report::ReportLayout none = printControle(window, QStringLiteral("2008"));
    QVERIFY(texts(none, BandKind::GroupHeader).isEmpty());
    QCOMPARE(summaryLines(none).value(2), (QStringList{"Totais:", "0,00", "0,00", "0,00", "0,00"}));
}

void TestReports::controleTextModeAndDuplex()
{
    // The text mode cannot be clicked here; a remembered one still tells why it cannot print.
    QVERIFY(m_module->SetParam(QStringLiteral("frmSelControleMI"), QStringLiteral("1"),
                               QStringLiteral("OPERADOR"), QStringLiteral("1")));
    TfrmSelControle window;
    // Text mode is offered but disabled for this report.
    QVERIFY(!window.rgModoImpressao()->button(1)->isEnabled());
    QCOMPARE(window.rgModoImpressao()->ItemIndex(), 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The remembered choice is applied on show and overrides the default seen at construction,
    // even though the button cannot be clicked.
    QCOMPARE(window.rgModoImpressao()->ItemIndex(), 1);
    QVERIFY(!window.chkFrenteVerso()->isEnabled());
    // Expects one message box with this text and answers it, so the modal box does not block the
    // click below.
    ModalDriver driver;
    driver.message(QStringLiteral("Este relatório não está disponível em modo texto"));
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.seen().size(), 1);
    // A refused print leaves the status panel empty and the window usable.
    QCOMPARE(window.Info()->panelText(1), QString());
    QVERIFY(window.isEnabled());

    // Duplex printing follows the output choice: it is enabled only while button 1 of the output
    // group is selected.
    QTest::mouseClick(window.rgSaida()->button(1), Qt::LeftButton);
    QVERIFY(window.chkFrenteVerso()->isEnabled());
    QTest::mouseClick(window.rgSaida()->button(0), Qt::LeftButton);
    QVERIFY(!window.chkFrenteVerso()->isEnabled());
}

void TestReports::leilaoGroupsByAuction()
{
    TfrmSelLeilao window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Relação Leilão"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Today's month, also once the edit has the focus and shows its editing text.
    const QDate today = QDate::currentDate();
    QCOMPARE(window.edtDataRef()->Date(), today);
    // Month names come from the regional settings, indexed from 0, so January is entry 0.
    QCOMPARE(window.lblMes()->text(), regional::settings().longMonthNames[size_t(today.month() - 1)] +
                                          " de " + QString::number(today.year()));
    window.edtDataRef()->setFocus();
    QTest::keyClick(window.edtDataRef(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.edtDataRef(), Qt::Key_Delete);
    // Digits only, with no separators, typed into the cleared date edit; 20/02/2008 selects
    // February 2008.
    QTest::keyClicks(window.edtDataRef(), QStringLiteral("20022008"));
    QCOMPARE(window.lblMes()->text(), QStringLiteral("Fevereiro de 2008"));
    PreviewCatcher catcher;
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(catcher.layout);
    const report::ReportLayout &layout = *catcher.layout;
    QCOMPARE(texts(layout, BandKind::PageHeader).first().first(), QStringLiteral("RELAÇÃO LEILÃO"));
    // February 2008 holds auctions 21 (notes 6 to 8) and 22 (note 9), one group each.
    QCOMPARE(texts(layout, BandKind::GroupHeader),
             (QList<QStringList>{{"Leilão Número:", "21", "Data:", "10/02/2008"},
                                 {"Leilão Número:", "22", "Data:", "12/02/2008"}}));
    QCOMPARE(texts(layout, BandKind::GroupHeaderChild).first(),
             (QStringList{"Núm. Nota", "CPF/CNPJ", "Nome/Razão Social", "Mercadoria", "Comissão",
                          "Taxa Admin.", "Totalizador"}));
    QCOMPARE(texts(layout, BandKind::Detail),
             (QList<QStringList>{QStringList{"6", "111.444.777-35", "BRUNO"} + amounts(150, 1),
                                 QStringList{"7", "390.533.447-05", "CARLA"} + amounts(100, 1),
                                 QStringList{"8", "111.444.777-35", "DANIEL"} + amounts(50, 1),
                                 QStringList{"9", "862.883.667-57", "ELISA"} + amounts(10.1, 1)}));
    // Auction 21 sums 150+100+50 = 300 over 3 notes, each paying the fee of 10.
    QCOMPARE(texts(layout, BandKind::GroupFooter),
             (QList<QStringList>{QStringList{"Sub-total:"} + amounts(300, 3),
                                 QStringList{"Sub-total:"} + amounts(10.1, 1)}));
    QCOMPARE(summaryLines(layout),
             (QList<QStringList>{QStringList{"Totais Física:"} + amounts(310.1, 4),
                                 QStringList{"Totais Jurídica:", "0,00", "0,00", "0,00", "0,00"},
                                 QStringList{"Totais:"} + amounts(310.1, 4)}));
}

void TestReports::leilaoEmptyMonth()
{
    TfrmSelLeilao window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.edtDataRef()->setFocus();
    QTest::keyClick(window.edtDataRef(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.edtDataRef(), Qt::Key_Delete);
    // August 2008 has no notes in yearNotes.
    QTest::keyClicks(window.edtDataRef(), QStringLiteral("01082008"));
    QCOMPARE(window.lblMes()->text(), QStringLiteral("Agosto de 2008"));
    PreviewCatcher catcher;
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(catcher.layout);
    const report::ReportLayout &layout = *catcher.layout;
    // An empty month still prints one page, with its header, footer and zero summary.
    QCOMPARE(layout.pageCount(), 1);
    QCOMPARE(texts(layout, BandKind::PageHeader).size(), 1);
    QCOMPARE(texts(layout, BandKind::PageFooter).size(), 1);
    QVERIFY(texts(layout, BandKind::GroupHeader).isEmpty());
    QVERIFY(texts(layout, BandKind::Detail).isEmpty());
    const QStringList zeros{"0,00", "0,00", "0,00", "0,00"};
    QCOMPARE(summaryLines(layout),
             (QList<QStringList>{QStringList{"Totais Física:"} + zeros,
                                 QStringList{"Totais Jurídica:"} + zeros, QStringList{"Totais:"} + zeros}));
    // An empty report still counts as a successful print.
    QCOMPARE(window.Info()->panelText(1), QStringLiteral("Impressão finalizada com sucesso"));
}

void TestReports::leilaoTextMode()
{
    TfrmSelLeilao window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Unlike the yearly window, here the text-mode button can be clicked.
    QTest::mouseClick(window.rgModoImpressao()->button(1), Qt::LeftButton);
    ModalDriver driver;
    driver.message(QStringLiteral("Este relatório não está disponível em modo texto"));
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(window.Info()->panelText(1), QString());
    // The choice is remembered when the window closes with "&Fechar".
    QTest::mouseClick(window.btnCancel(), Qt::LeftButton);
    QCOMPARE(
        m_module->GetParam(QStringLiteral("frmSelLeilaoMI"), QStringLiteral("OPERADOR"), QStringLiteral("1")),
        QStringLiteral("1"));
}

void TestReports::printerGoesThroughThePrintDialog()
{
    TfrmSelLeilao window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.rgSaida()->button(1), Qt::LeftButton);
    QVERIFY(window.chkFrenteVerso()->isEnabled());
    QTest::mouseClick(window.chkFrenteVerso(), Qt::LeftButton);
    QVERIFY(window.chkFrenteVerso()->isChecked());
    QString title;
    bool windowDisabled = false;
    // Polls for any modal dialog other than the window itself, because the print dialog blocks the
    // click that opens it.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == &window)
            return;
        watcher.stop();
        title = dialog->windowTitle();
        // Sampled while the dialog is up, to prove the window is disabled during printing.
        windowDisabled = !window.isEnabled();
        // Rejected from the event loop after the slot returns. Cancelling the dialog is not
        // reported as an error, as m_handled shows below.
        QTimer::singleShot(0, dialog, &QDialog::reject);
    });
    watcher.start(10);
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Imprimir"));
    // The window waits, disabled, while the report prints; it is back afterwards.
    QVERIFY(windowDisabled);
    QVERIFY(window.isEnabled());
    QVERIFY(m_handled.isEmpty());
    QTest::mouseClick(window.btnCancel(), Qt::LeftButton);
    // Output choice and duplex are stored when the window closes: "1" for the printer and "S" for
    // a checked duplex box.
    QCOMPARE(
        m_module->GetParam(QStringLiteral("frmSelLeilaoSD"), QStringLiteral("OPERADOR"), QStringLiteral("1")),
        QStringLiteral("1"));
    QCOMPARE(
        m_module->GetParam(QStringLiteral("frmSelLeilaoDU"), QStringLiteral("OPERADOR"), QStringLiteral("1")),
        QStringLiteral("S"));
}

void TestReports::sumsAgreeWithTheDatabase()
{
    // A few thousand notes of 2010 with amounts in cents: every group total and the totals by type must
    // agree to the cent with the database's own sums.
    try {
        bench::generateReportNotes(*m_module->dbMain, 4000, 2010);
    } catch (...) {
        QFAIL(qPrintable(ZelErrorHandler::messageOf(std::current_exception())));
    }
    TfrmRptControle controle;
    controle.setAno(2010);
    // The report is laid out directly, without the selection window or a preview.
    controle.PrepareReport();
    const report::ReportLayout layout = controle.Layout();
    QVERIFY(layout.pageCount() > 10);

    db::Transaction tr;
    tr.setDefaultDatabase(m_module->dbMain);
    tr.start();
    // Only the first four columns are read, formatted through money like the expected amounts. The
    // grouping columns after them only drive grouping and order.
    const auto sqlRows = [&](const QString &sql) {
        QList<QStringList> rows;
        db::Statement st(m_module->dbMain, &tr);
        st.setSql(sql);
        st.execute();
        while (st.next()) {
            QStringList row;
            for (int i = 0; i < 4; ++i)
                row << money(st.field(i).asDouble());
            rows << row;
        }
        return rows;
    };
    // Generated clients have one name per document: one group each, in the report's order.
    const QList<QStringList> perClient =
        sqlRows(QStringLiteral("select sum(NOTA_MERCADORIA), sum(NOTA_COMISSAO), sum(NOTA_TAXA_ADMIN), "
                               "sum(NOTA_TOTAL), CLI_TIPO_PESSOA, "
                               "CLI_NOME from CONTROLE where LEILAO_DATA between '2010-01-01' and "
                               "'2010-12-31' group by CLI_TIPO_PESSOA, "
                               "CLI_NOME order by CLI_TIPO_PESSOA, CLI_NOME"));
    QList<QStringList> footers;
    // mid(1) drops the caption, leaving the four amounts.
    for (const QStringList &f : texts(layout, BandKind::GroupFooter))
        footers << f.mid(1);
    QCOMPARE(footers.size(), perClient.size());
    QCOMPARE(footers, perClient);

    const QList<QStringList> perType = sqlRows(QStringLiteral(
        "select sum(NOTA_MERCADORIA), sum(NOTA_COMISSAO), sum(NOTA_TAXA_ADMIN), sum(NOTA_TOTAL), "
        "CLI_TIPO_PESSOA "
        "from CONTROLE where LEILAO_DATA between '2010-01-01' and '2010-12-31' group by CLI_TIPO_PESSOA "
        "order by CLI_TIPO_PESSOA"));
    const QList<QStringList> all = sqlRows(QStringLiteral(
        "select sum(NOTA_MERCADORIA), sum(NOTA_COMISSAO), sum(NOTA_TAXA_ADMIN), sum(NOTA_TOTAL) "
        "from CONTROLE where LEILAO_DATA between '2010-01-01' and '2010-12-31'"));
    const QList<QStringList> lines = summaryLines(layout);
    QCOMPARE(lines.size(), 3);
    // The summary's first two lines are compared with the per-type sums in type order, the third
    // with the grand total.
    QCOMPARE(lines.at(0).mid(1), perType.at(0));
    QCOMPARE(lines.at(1).mid(1), perType.at(1));
    QCOMPARE(lines.at(2).mid(1), all.at(0));

    // The monthly list: one sub-total per auction of the month.
    TfrmRptLeilao leilao;
    // Any day of July selects the whole month.
    leilao.setDataRef(QDate(2010, 7, 19));
    leilao.PrepareReport();
    const report::ReportLayout month = leilao.Layout();
    QList<QStringList> subtotals;
    for (const QStringList &f : texts(month, BandKind::GroupFooter))
        subtotals << f.mid(1);
    QCOMPARE(subtotals, sqlRows(QStringLiteral(
                            "select sum(NOTA_MERCADORIA), sum(NOTA_COMISSAO), sum(NOTA_TAXA_ADMIN), "
                            "sum(NOTA_TOTAL), LEILAO_NUMERO from CONTROLE where LEILAO_DATA between "
                            "'2010-07-01' and '2010-07-31' group by LEILAO_NUMERO order by LEILAO_NUMERO")));
    QCOMPARE(
        summaryLines(month).value(2).mid(1),
        sqlRows(QStringLiteral("select sum(NOTA_MERCADORIA), sum(NOTA_COMISSAO), sum(NOTA_TAXA_ADMIN), "
                               "sum(NOTA_TOTAL) from CONTROLE where LEILAO_DATA between '2010-07-01' and "
                               "'2010-07-31'"))
            .value(0));
    // The transaction only read data; rollback ends it.
    tr.rollback();
}

namespace {

/// A note whose texts may hold quotes, or be null (a null QString).
QString oddNote(int id, const QString &date, const QString &leilao, const QVariant &tipo, const QString &doc,
                const QString &nome, const QString &mercadoria)
{
    // A null QString becomes SQL null; any other text is quoted with its single quotes doubled.
    // O'BRIEN becomes 'O''BRIEN'.
    const auto literal = [](const QString &text) {
        return text.isNull()
                   ? QStringLiteral("null")
                   : QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
                         QLatin1Char('\'');
    };
    // The fee is 999999999.99 on every odd note, so totals reach the top of the range. For
    // mercadoria 2, the total is 2 × 1.05 + 999999999.99 = 1000000002.09.
    return QStringLiteral(
               "insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_DOCUMENTO, "
               "CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, "
               "NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID) values (%1, '%2', '%3', %4, %5, %6, %1, %7, "
               "5, %7 * 0.05, 999999999.99, %7 * 1.05 + 999999999.99, 1)")
        .arg(id)
        .arg(date, leilao, tipo.isNull() ? QStringLiteral("null") : tipo.toString(), literal(doc),
             literal(nome), mercadoria);
}

/// Whether every group header stands on its page with its column titles and at least one row under it.
QString orphanedHeaders(const report::ReportLayout &layout)
{
    // Returns an empty string when every header is followed on its own page by its column titles
    // and then a detail. Otherwise it returns the first failing page (counted from 1) and band
    // (counted from 0).
    for (int p = 0; p < layout.pageCount(); ++p) {
        const auto &bands = layout.pages[size_t(p)].bands;
        for (size_t b = 0; b < bands.size(); ++b)
            if (bands[b].kind == BandKind::GroupHeader &&
                (b + 2 >= bands.size() || bands[b + 1].kind != BandKind::GroupHeaderChild ||
                 bands[b + 2].kind != BandKind::Detail))
                return QStringLiteral("page %1, band %2").arg(p + 1).arg(b);
    }
    return {};
}

} // namespace

void TestReports::oddDataStaysInItsColumns()
{
    // December 2011 only: a company name with quotes at its full 50 characters, a name of one unbroken
    // word, amounts at the top of the range (negative too), a note without document or name, one of an
    // unknown person type with letters for a document, and enough clients for several pages.
    const QString quoted = QStringLiteral("COMÉRCIO DE MÁQUINAS \"O'BRIEN\" & FILHOS ÆØ LTDA.");
    // Fifty letters with no space, so a wrapped name can only be broken inside the word.
    const QString unbroken = QString(50, QLatin1Char('W'));
    QStringList notes{
        oddNote(200, QStringLiteral("2011-12-05"), QStringLiteral("9001"), 2, Zeta, quoted,
                QStringLiteral("999999999.99")),
        oddNote(201, QStringLiteral("2011-12-05"), QStringLiteral("9001"), 1, Ana, unbroken,
                QStringLiteral("-999999999.99")),
        oddNote(202, QStringLiteral("2011-12-05"), QStringLiteral("9001"), 1, QString(), QString(),
                QStringLiteral("1")),
        oddNote(203, QStringLiteral("2011-12-31"), QStringLiteral("9002"), QVariant(),
                QStringLiteral("WWWWWWWWWWW123"), QStringLiteral("SEM TIPO"), QStringLiteral("2")),
    };
    // 150 clients on December days 1 to 28 across auctions 9100 to 9106. Types alternate 1, 2, 1,
    // 2, and each client has its own document and a zero-padded number in a long name.
    for (int i = 0; i < 150; ++i)
        notes << oddNote(
            300 + i, QStringLiteral("2011-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
            QString::number(9100 + i % 7), 1 + i % 2, QString::number(10000000000LL + i),
            QStringLiteral("CLIENTE %1 DE NOME BASTANTE LONGO PARA A COLUNA").arg(i, 3, 10, QLatin1Char('0')),
            QString::number(100 + i));
    execOn(m_path, notes);
    // Read back unchanged, which shows the doubled quotes were stored as single quotes.
    QCOMPARE(scalarOn(m_path, QStringLiteral("select CLI_NOME from CONTROLE where ID = 200")), quoted);

    TfrmRptControle controle;
    controle.setAno(2011);
    controle.PrepareReport();
    const report::ReportLayout year = controle.Layout();
    TfrmRptLeilao leilao;
    leilao.setDataRef(QDate(2011, 12, 31));
    leilao.PrepareReport();
    const report::ReportLayout month = leilao.Layout();

    for (const report::ReportLayout *layout : {&year, &month}) {
        QVERIFY(layout->pageCount() > 2);
        // The first eight collisions are shown if any are found.
        const QStringList collisions = reportcheck::textCollisions(*layout);
        QVERIFY2(collisions.isEmpty(), qPrintable(collisions.mid(0, 8).join(QLatin1Char('\n'))));
        const QString orphan = orphanedHeaders(*layout);
        QVERIFY2(orphan.isEmpty(), qPrintable(orphan));
        // Every name is there whole, however many lines it took.
        QString all;
        for (const report::LayoutPage &page : layout->pages)
            all += page.texts().join(QLatin1Char(' '));
        // Wrapped names come back as one line once newlines become spaces.
        all.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QVERIFY2(all.contains(quoted), qPrintable(all.left(2000)));
        // remove() changes all in place. Spaces are dropped so that the unbroken name is found
        // even if it was split over lines. The amount checks that follow do not depend on spaces.
        QVERIFY(all.remove(QLatin1Char(' ')).contains(unbroken));
        QVERIFY(all.contains(QStringLiteral("999.999.999,99")));
        QVERIFY(all.contains(QStringLiteral("-999.999.999,99")));
    }

    // The year's groups: December only; the note without document or name in a group with an empty
    // header; the note without a person type is in neither type, so the year leaves it out.
    const QList<QStringList> headers = texts(year, BandKind::GroupHeader);
    // Notes 200, 201 and 202, plus the 150 clients, make 153 groups. Note 203 has no person type
    // and is left out.
    QCOMPARE(headers.size(), 150 + 3);
    QVERIFY(headers.contains(QStringList{QStringLiteral(" CPF:"), QString(), QString()}));
    for (const QStringList &detail : texts(year, BandKind::Detail))
        QCOMPARE(detail.first(), QStringLiteral("Dezembro"));
    QCOMPARE(summaryLines(year).size(), 3);
    // The month lists every note; a document of an unknown type is shown as stored.
    QCOMPARE(texts(month, BandKind::Detail).size(), 154);
    QVERIFY(
        texts(month, BandKind::Detail)
            .contains(QStringList{QStringLiteral("203"), QStringLiteral("WWWWWWWWWWW123"),
                                  QStringLiteral("SEM TIPO"), QStringLiteral("2,00"), QStringLiteral("0,10"),
                                  QStringLiteral("999.999.999,99"), QStringLiteral("1.000.000.002,09")}));
}

void TestReports::leilaoRefusesAnEmptyDate()
{
    TfrmSelLeilao window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.edtDataRef()->setFocus();
    QTest::keyClick(window.edtDataRef(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.edtDataRef(), Qt::Key_Delete);
    // An empty date names no month (the label still shows the last one): the user is told, nothing is
    // printed or logged, the date gets the focus back.
    ModalDriver driver;
    driver.message(QStringLiteral("Data inválida"));
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.seen().join(QLatin1Char('|'))));
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(window.Info()->panelText(1), QString());
    QVERIFY(window.isEnabled());
    // No print was made, so the activity log is still empty in this fresh copy.
    QCOMPARE(scalarOn(m_path, QStringLiteral("select count(*) from USUARIO_LOG")), QStringLiteral("0"));
    QCOMPARE(window.focusWidget(), window.edtDataRef());

    // The message box took activation away, and keys only reach the focused edit of the active
    // window.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.edtDataRef(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.edtDataRef(), Qt::Key_Delete);
    QTest::keyClicks(window.edtDataRef(), QStringLiteral("20022008"));
    QCOMPARE(window.edtDataRef()->Date(), QDate(2008, 2, 20));
    PreviewCatcher catcher;
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(catcher.layout);
    // February 2008 holds notes 6 to 9.
    QCOMPARE(texts(*catcher.layout, BandKind::Detail).size(), 4);
}

void TestReports::yearOutOfRangeIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the spin box takes no digit that passes its largest year
    QTest::addColumn<int>("leaveBy");   // a key that leaves the year before "&Imprimir" is clicked, or 0
    QTest::newRow("1899") << "1899"
                          << "1899" << 0;
    QTest::newRow("1899, Tab") << "1899"
                               << "1899" << int(Qt::Key_Tab);
    QTest::newRow("1899, Enter") << "1899"
                                 << "1899" << int(Qt::Key_Return);
    // The spin box tops out at 3000, so it keeps "300" and drops the final digit.
    QTest::newRow("3001") << "3001"
                          << "300" << 0;
    QTest::newRow("zero, Tab") << "0"
                               << "0" << int(Qt::Key_Tab);
    QTest::newRow("two digits") << "08"
                                << "08" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
}

// Each row types a year outside 1900 to 3000, or nothing at all. It optionally leaves the field
// first and expects one refusal naming what the field shows.
void TestReports::yearOutOfRangeIsRefused()
{
    // A year the window cannot take must not become another year unnoticed: the user is told, nothing is
    // printed or logged, and what was typed is there to be mended.
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, leaveBy);
    TfrmSelControle window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.edtAno()->setFocus();
    QTest::keyClick(window.edtAno(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.edtAno(), Qt::Key_Delete);
    QTest::keyClicks(window.edtAno(), typed);
    if (leaveBy) {
        // The spin box would put its last year back here, unseen.
        QTest::keyClick(window.edtAno(), Qt::Key(leaveBy));
        // Leaving the field must keep the text as shown rather than put a valid year back.
        QCOMPARE(window.edtAno()->text(), shown);
    }
    ModalDriver driver;
    driver.message(
        QStringLiteral("Ano inválido: \"%1\". Informe o ano com quatro algarismos, de 1900 a 3000.")
            .arg(shown));
    PreviewCatcher catcher;
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.seen().join(QLatin1Char('|'))));
    QCOMPARE(driver.seen().size(), 1);
    // The catcher was armed before the click and never saw a preview.
    QVERIFY(!catcher.layout);
    QCOMPARE(window.Info()->panelText(1), QString());
    QCOMPARE(scalarOn(m_path, QStringLiteral("select count(*) from USUARIO_LOG")), QStringLiteral("0"));
    QCOMPARE(window.edtAno()->text(), shown);
    // The cast makes both sides QWidget pointers for QCOMPARE.
    QCOMPARE(window.focusWidget(), static_cast<QWidget *>(window.edtAno()));

    // Mended, it prints the year typed.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.edtAno(), Qt::Key_A, Qt::ControlModifier);
    // 2100 lies within 1900 to 3000, so the same window must now print it.
    QTest::keyClicks(window.edtAno(), QStringLiteral("2100"));
    // No expected messages: any box that appears is recorded and fails the check below.
    ModalDriver none;
    PreviewCatcher mended;
    // Not a double click on "&Imprimir" with the first one.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY2(none.seen().isEmpty(), qPrintable(none.seen().join(QLatin1Char('|'))));
    QVERIFY2(mended.layout, qPrintable(window.edtAno()->text()));
    QCOMPARE(texts(*mended.layout, BandKind::PageHeader).value(0).value(0),
             QStringLiteral("CONTROLE COMISSÕES - ANO:2100"));
}

void TestReports::printerThatCannotStartIsNoSuccess()
{
    // Straight to the printer (no print dialog), and no printer that can start here: the user hears so and
    // the status bar does not announce a successful print.
    TfrmSelLeilao window;
    // Without the progress display, printing goes straight to the printer, with no print dialog.
    window.setShowProgresQuickReport(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Button 1 of the output group is the printer.
    QTest::mouseClick(window.rgSaida()->button(1), Qt::LeftButton);
    ModalDriver driver;
    driver.message(QStringLiteral("Não foi possível iniciar a impressora: nada foi impresso."));
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(window.Info()->panelText(1), QString());
    QVERIFY(window.isEnabled());
    QVERIFY(m_handled.isEmpty());
}

namespace {

/// Whole cents written as the reports write amounts ("1.234,56"), digit by digit.
QString groupedCents(qint64 cents)
{
    // Integer division keeps whole reais; the cents are appended after the comma. For 123456789
    // cents the digits "1234567" get dots where 7 − i is a multiple of 3 (i = 1 and 4), giving
    // "1.234.567,89".
    const QString digits = QString::number(cents / 100);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += digits.at(i);
    }
    return grouped + QLatin1Char(',') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

void TestReports::largestAmountsSumExactly()
{
    // Notes at the largest amounts the note window takes: 300 of one client in one auction, and 900 more
    // of 300 clients, persons and companies, in another. Summed as doubles the totals lose reais, and the
    // totals of the month pass what a 64-bit count of 1/10000 can hold: every total must still be the
    // exact sum, whole in its cell.
    const std::array<qint64, 4> cents{99999999999999, 4999999999999, 99999999999999, 204999999999997};
    // Renders the four amounts as SQL decimals joined by commas, filling the four amount columns
    // of each insert at once.
    const auto values = [&] {
        QStringList v;
        for (qint64 c : cents)
            v << QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
        return v.join(QStringLiteral(", "));
    }();
    QStringList notes;
    const auto add = [&](int id, const QString &leilao, int tipo, const QString &doc, const QString &nome) {
        // The day is 1 + id % 31, so every note falls in March 2012. NOTA_PER_COMISSAO is a fixed
        // 5.
        notes << QStringLiteral("insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, "
                                "CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_COMISSAO, "
                                "NOTA_TAXA_ADMIN, NOTA_TOTAL, NOTA_PER_COMISSAO, USUARIOID) values "
                                "(%1, '2012-03-%2', '%3', %4, '%5', '%6', %1, %7, 5, 1)")
                     .arg(id)
                     .arg(1 + id % 31, 2, 10, QLatin1Char('0'))
                     .arg(leilao)
                     .arg(tipo)
                     .arg(doc, nome, values);
    };
    for (int i = 0; i < 300; ++i)
        add(1000 + i, QStringLiteral("77"), 1, Ana, QStringLiteral("ANA"));
    // Three notes per client: client = i / 3 gives 300 clients. Even clients are persons and odd
    // ones companies, 150 each, so each type gets 450 notes.
    for (int i = 0; i < 900; ++i) {
        const int client = i / 3;
        const int tipo = 1 + client % 2;
        add(2000 + i, QStringLiteral("78"), tipo,
            QString::number((tipo == 1 ? 20000000000LL : 20000000000000LL) + client),
            QStringLiteral("CLIENTE %1").arg(client, 3, 10, QLatin1Char('0')));
    }
    execOn(m_path, notes);

    const auto line = [&](const QString &caption, qint64 count) {
        QStringList l{caption};
        for (qint64 c : cents)
            l << groupedCents(c * count);
        return l;
    };
    // Persons hold ANA's 300 notes plus 450 more; companies hold 450; the grand total covers all
    // 1200.
    const QList<QStringList> summary{line(QStringLiteral("Totais Física:"), 300 + 450),
                                     line(QStringLiteral("Totais Jurídica:"), 450),
                                     line(QStringLiteral("Totais:"), 1200)};

    TfrmRptLeilao leilao;
    leilao.setDataRef(QDate(2012, 3, 31));
    TfrmRptControle controle;
    controle.setAno(2012);
    for (TClsReportForm *form :
         {static_cast<TClsReportForm *>(&leilao), static_cast<TClsReportForm *>(&controle)}) {
        report::ReportLayout layout;
        try {
            form->PrepareReport();
            layout = form->Layout();
        } catch (...) {
            QFAIL(qPrintable(ZelErrorHandler::messageOf(std::current_exception())));
        }
        QCOMPARE(summaryLines(layout), summary);
        const QList<QStringList> footers = texts(layout, BandKind::GroupFooter);
        if (form == &leilao) {
            // One sub-total per auction: 77 holds ANA's 300 notes, 78 the other 900.
            QCOMPARE(footers, (QList<QStringList>{line(QStringLiteral("Sub-total:"), 300),
                                                  line(QStringLiteral("Sub-total:"), 900)}));
        } else {
            // ANA plus the 300 generated clients make 301 groups. ANA sorts first among the
            // persons.
            QCOMPARE(footers.size(), 301);
            QCOMPARE(footers.first(), line(QStringLiteral("Totais:"), 300));
            QStringList detail = line(QStringLiteral("Março"), 300);
            // The yearly detail carries the auction number after the month.
            detail.insert(1, QStringLiteral("77"));
            QCOMPARE(texts(layout, BandKind::Detail).first(), detail);
        }
        const QStringList collisions = reportcheck::textCollisions(layout);
        QVERIFY2(collisions.isEmpty(), qPrintable(collisions.mid(0, 8).join(QLatin1Char('\n'))));
        for (const report::LayoutPage &page : layout.pages)
            for (const QString &text : page.texts())
                QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
    }
}

void TestReports::monthEndsOnItsLastDay_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("lastDay");
    QTest::addColumn<QString>("nextFirst");
    QTest::addColumn<QString>("previousLast");
    QTest::newRow("leap February") << "15022016"
                                   << "2016-02-29"
                                   << "2016-03-01"
                                   << "2016-01-31";
    // 2100 is divisible by 100 but not by 400, so its February has 28 days.
    QTest::newRow("February 2100, not leap") << "01022100"
                                             << "2100-02-28"
                                             << "2100-03-01"
                                             << "2100-01-31";
    // December's following day falls in the next year.
    QTest::newRow("December") << "31121999"
                              << "1999-12-31"
                              << "2000-01-01"
                              << "1999-11-30";
}

void TestReports::monthEndsOnItsLastDay()
{
    // The month typed lists the notes of its first and last day, and none of the days around it.
    QFETCH(QString, typed);
    QFETCH(QString, lastDay);
    QFETCH(QString, nextFirst);
    QFETCH(QString, previousLast);
    // The first day is built from the last: "2016-02-29" gives "2016-02-" plus "01".
    const QString firstDay = lastDay.left(8) + QStringLiteral("01");
    // The amounts double from note to note, so the total names which notes were listed: 3,03 can
    // only be 1,01 plus 2,02.
    execOn(m_path, {note(501, firstDay, QStringLiteral("501"), 1, Ana, QStringLiteral("PRIMEIRO"),
                         QStringLiteral("1.01")),
                    note(502, lastDay, QStringLiteral("502"), 1, Ana, QStringLiteral("ÚLTIMO"),
                         QStringLiteral("2.02")),
                    note(503, nextFirst, QStringLiteral("503"), 1, Ana, QStringLiteral("SEGUINTE"),
                         QStringLiteral("4.04")),
                    note(504, previousLast, QStringLiteral("504"), 1, Ana, QStringLiteral("ANTERIOR"),
                         QStringLiteral("8.08"))});
    TfrmSelLeilao window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.edtDataRef()->setFocus();
    QTest::keyClick(window.edtDataRef(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.edtDataRef(), Qt::Key_Delete);
    QTest::keyClicks(window.edtDataRef(), typed);
    PreviewCatcher catcher;
    QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    QVERIFY(catcher.layout);
    QStringList names;
    for (const QStringList &detail : texts(*catcher.layout, BandKind::Detail))
        names << detail.value(2);
    QCOMPARE(names, (QStringList{QStringLiteral("PRIMEIRO"), QStringLiteral("ÚLTIMO")}));
    QCOMPARE(summaryLines(*catcher.layout).value(2).value(1), QStringLiteral("3,03"));
}

// The tests open windows, dialogs and previews, so they need a full widget application object.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
