/*
 * Builds the monthly auction listing: every CONTROLE row whose auction date falls in the month of
 * a reference date, ordered by auction number, date and client name. Rows are grouped per auction
 * with a header, column titles, one line per note and a sub-total footer, and the report ends with
 * person-type totals. The constructor sets the fixed title and ties the query to its own
 * transaction. PrepareReport binds the month's bounds and reopens the query, and ReportRows hands
 * that query to the report, marking the four note amounts as currency.
 */
#include "frmrptleilao.h"

#include "reportbands.h"

#include "framework/data/zelquery.h"
#include "framework/data/zelutils.h"
#include "platform/db/dataset.h"
#include "platform/db/transaction.h"
#include "platform/report/datasetrowsource.h"

// The select takes every column, and the constructor declares no fields; the layout reads columns
// by name.
const QString TfrmRptLeilao::SelectSql = QStringLiteral(
    "select C.* from CONTROLE C where ( C.LEILAO_DATA >= :INICIO) and ( C.LEILAO_DATA <= :FIM) "
    "order by C.LEILAO_NUMERO, C.LEILAO_DATA, C.CLI_NOME");

TfrmRptLeilao::TfrmRptLeilao(QObject *parent, db::Database *database)
    : TClsReportForm(parent, database), m_query(new TZelQuery(this)),
      m_transaction(new db::Transaction(this)), m_dataRef(QDate::currentDate())
{
    setObjectName(QStringLiteral("frmRptLeilao"));
    setExistReportGraphic(true);
    // The title does not depend on any parameter, so it is set once here.
    setTitle(QStringLiteral("RELAÇÃO LEILÃO"));
    m_transaction->setParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    m_transaction->setDefaultDatabase(Database());
    // When the transaction ends without a call of its own it rolls back; the report only reads.
    m_transaction->setDefaultAction(db::EndAction::Rollback);
    m_query->setObjectName(QStringLiteral("Query"));
    m_query->setDatabase(Database());
    m_query->setTransaction(m_transaction);
    m_query->setSelectSql(SelectSql);
}

TfrmRptLeilao::~TfrmRptLeilao() = default;

void TfrmRptLeilao::PrepareReport()
{
    TClsReportForm::PrepareReport();
    // The transaction is started only when inactive, so a second preparation reuses it.
    if (!m_transaction->isActive())
        m_transaction->start();
    // The query is closed before its parameters change, so that open runs the select again.
    m_query->close();
    // Both bounds are inclusive; a reference date on the 15th of a 30-day month covers days 1 to
    // 30.
    m_query->param(QStringLiteral("INICIO")).setDate(ZelUtils::FirstDayOfMonth(m_dataRef));
    m_query->param(QStringLiteral("FIM")).setDate(ZelUtils::LastDayOfMonth(m_dataRef));
    m_query->open();
}

namespace {

using report::Element;

// Each pair is the left edge and the width of one amount column, in the order of AmountFields and
// of the captions; the commission column, for example, spans 130 to 149.
const ReportBands::AmountColumns Amounts{{{108, 21}, {130, 19}, {151, 17}, {169, 21}}};
const QStringList AmountFields{QStringLiteral("NOTA_MERCADORIA"), QStringLiteral("NOTA_COMISSAO"),
                               QStringLiteral("NOTA_TAXA_ADMIN"), QStringLiteral("NOTA_TOTAL")};

} // namespace

void TfrmRptLeilao::DefineReport(report::ReportDefinition &definition) const
{
    TClsReportForm::DefineReport(definition);
    const double width = definition.bodyWidth();

    report::Group auction;
    // The select orders by LEILAO_NUMERO first, so each auction's rows are contiguous and form a
    // single group.
    auction.keyColumn = QStringLiteral("LEILAO_NUMERO");
    auction.header.height = 5.5;
    auction.header.add(Element::label(QRectF(0, 0.5, 25, 4.5), QStringLiteral("Leilão Número:"))).setBold();
    auction.header.add(Element::field(QRectF(26, 0.5, 20, 4.5), QStringLiteral("LEILAO_NUMERO")))
        .setBold()
        .setOverflow(Element::Overflow::Shrink);
    auction.header.add(Element::label(QRectF(60, 0.5, 10, 4.5), QStringLiteral("Data:"))).setBold();
    auction.header.add(Element::field(QRectF(70, 0.5, 25, 4.5), QStringLiteral("LEILAO_DATA"))).setBold();

    auction.headerChild.height = 5;
    const report::TextStyle titles{QString(), 0, true, report::colors::Gray};
    auction.headerChild.add(Element::label(QRectF(0, 0.5, 14, 4.5), QStringLiteral("Núm. Nota")))
        .setStyle(titles);
    auction.headerChild.add(Element::label(QRectF(15, 0.5, 27, 4.5), QStringLiteral("CPF/CNPJ")))
        .setStyle(titles);
    auction.headerChild.add(Element::label(QRectF(43, 0.5, 64, 4.5), QStringLiteral("Nome/Razão Social")))
        .setStyle(titles);
    const QStringList captions{QStringLiteral("Mercadoria"), QStringLiteral("Comissão"),
                               QStringLiteral("Taxa Admin."), QStringLiteral("Totalizador")};
    // The captions are indexed by the same i as Amounts, so each title sits over its amount
    // column.
    for (size_t i = 0; i < Amounts.size(); ++i)
        auction.headerChild
            .add(Element::label(QRectF(Amounts[i].left, 0.5, Amounts[i].width, 4.5),
                                captions.at(qsizetype(i))))
            .setStyle(titles)
            .setAlignment(Qt::AlignRight);

    auction.footer.height = 5.5;
    // The rule over the sub-totals starts at the first amount column and runs to the body's right
    // edge.
    auction.footer.add(Element::line(QRectF(Amounts.front().left, 0, width - Amounts.front().left, 1)));
    auction.footer.add(Element::label(QRectF(43, 1, 64, 4.5), QStringLiteral("Sub-total:")))
        .setBold()
        .setAlignment(Qt::AlignRight);
    ReportBands::AddSums(auction.footer, 1, Amounts, AmountFields, true);
    auction.footerChild.height = 4;
    definition.groups.push_back(std::move(auction));

    report::Band &detail = definition.detail;
    detail.height = 4.5;
    // A long note number shrinks to fit its 14 units instead of overlapping the document.
    detail.add(Element::field(QRectF(0, 0, 14, 4.5), QStringLiteral("NOTA_NUMERO")))
        .setOverflow(Element::Overflow::Shrink);
    detail
        .add(Element::computed(
            QRectF(15, 0, 27, 4.5),
            ReportBands::DocumentText(QStringLiteral("CLI_DOCUMENTO"), QStringLiteral("CLI_TIPO_PESSOA"))))
        .setOverflow(Element::Overflow::Shrink);
    // A long name takes more lines rather than running into the amounts.
    detail.add(Element::field(QRectF(43, 0, 64, 4.5), QStringLiteral("CLI_NOME")))
        .setOverflow(Element::Overflow::Wrap);
    for (size_t i = 0; i < Amounts.size(); ++i)
        detail
            .add(Element::field(QRectF(Amounts[i].left, 0, Amounts[i].width, 4.5),
                                AmountFields.at(qsizetype(i))))
            .setAlignment(Qt::AlignRight)
            .setOverflow(Element::Overflow::Shrink);

    // The summary closes the report with totals split by CLI_TIPO_PESSOA, in the same amount
    // columns.
    ReportBands::AddPersonTypeTotals(definition.summary, 107, Amounts, AmountFields,
                                     QStringLiteral("CLI_TIPO_PESSOA"));
}

std::unique_ptr<report::RowSource> TfrmRptLeilao::ReportRows()
{
    auto rows = std::make_unique<report::DataSetRowSource>(*m_query);
    // No fields are declared for this query, so the row source is told here which columns are
    // currency.
    rows->setCurrencyFields(AmountFields);
    return rows;
}
