/*
 * Builds the yearly commission control report from CONTROLE: per calendar year, notes are summed
 * per month, auction and client, limited to the chosen person types, and shown with one group per
 * client document and a month name computed for each row. The constructor ties the query to its
 * own transaction, declares the query's fields and adds the calculated month name. PrepareReport
 * starts that transaction if needed, binds the year and type parameters and reopens the query.
 * DefineReport lays out the bands, and ReportRows gives the report m_query, which only
 * PrepareReport opens, as its rows.
 */
#include "frmrptcontrole.h"

#include "reportbands.h"

#include "framework/data/zelquery.h"
#include "platform/db/dataset.h"
#include "platform/db/transaction.h"
#include "platform/regional/formatsettings.h"
#include "platform/report/datasetrowsource.h"

#include <QDate>

using db::FieldType;

// The amounts are stored as doubles; summed as such, thousands of large ones lose cents. Each note holds
// whole cents, so they are summed as exact two-decimal numbers.
const QString TfrmRptControle::SelectSql = QStringLiteral(
    "select extract ( month from LEILAO_DATA ) as MES, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_DOCUMENTO, "
    "CLI_NOME, "
    "sum( cast( NOTA_MERCADORIA as numeric(18,2) ) ) as TOTAL_MERCADORIA, "
    "sum( cast( NOTA_COMISSAO as numeric(18,2) ) ) as TOTAL_COMISSAO, "
    "sum( cast( NOTA_TAXA_ADMIN as numeric(18,2) ) ) as TOTAL_TAXA_ADMIN, "
    "sum( cast( NOTA_TOTAL as numeric(18,2) ) ) as TOTAL_TOTAL from CONTROLE "
    "where (LEILAO_DATA >= :INICIO and LEILAO_DATA <= :FIM) and ( CLI_TIPO_PESSOA = :TIPO1 or "
    "CLI_TIPO_PESSOA = :TIPO2) group by 1, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_DOCUMENTO, CLI_NOME "
    "order by 3,CLI_NOME, 1, LEILAO_NUMERO");

// m_ano starts as the current year, so a report with no setAno call covers this year.
TfrmRptControle::TfrmRptControle(QObject *parent, db::Database *database)
    : TClsReportForm(parent, database), m_query(new TZelQuery(this)),
      m_transaction(new db::Transaction(this)), m_ano(QDate::currentDate().year())
{
    setObjectName(QStringLiteral("frmRptControle"));
    setExistReportGraphic(true);
    // The transaction reads committed record versions and does not wait on locks; when it ends
    // without a call of its own, it rolls back, since the report only reads.
    m_transaction->setParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    m_transaction->setDefaultDatabase(Database());
    m_transaction->setDefaultAction(db::EndAction::Rollback);
    m_query->setObjectName(QStringLiteral("Query"));
    m_query->setDatabase(Database());
    m_query->setTransaction(m_transaction);
    m_query->setSelectSql(SelectSql);
    // Each declared name is a column or alias of SelectSql; the four sums, computed as
    // numeric(18,2), are read back as currency floats.
    m_query->addField(QStringLiteral("MES"), FieldType::Integer);
    m_query->addField(QStringLiteral("LEILAO_NUMERO"), FieldType::String, 8);
    m_query->addField(QStringLiteral("CLI_TIPO_PESSOA"), FieldType::Integer);
    m_query->addField(QStringLiteral("CLI_DOCUMENTO"), FieldType::String, 14);
    m_query->addField(QStringLiteral("CLI_NOME"), FieldType::String, 50);
    for (const char *name : {"TOTAL_MERCADORIA", "TOTAL_COMISSAO", "TOTAL_TAXA_ADMIN", "TOTAL_TOTAL"})
        m_query->addField(QLatin1String(name), FieldType::Float).setCurrency(true);
    // calcMesExtenso is not in the select; onCalcFields fills it for each row from MES.
    m_query->addCalculatedField(QStringLiteral("calcMesExtenso"), FieldType::String, 20);
    m_query->onCalcFields = [](db::DataSet &ds) {
        const int mes = ds.fieldByName(QStringLiteral("MES")).asInteger();
        db::Field &extenso = ds.fieldByName(QStringLiteral("calcMesExtenso"));
        // MES comes from extract(month), so 1 to 12 in practice; any other value clears the name
        // instead of indexing outside the twelve names. For example, MES 3 reads
        // longMonthNames[2].
        if (mes >= 1 && mes <= 12)
            extenso.setAsString(regional::settings().longMonthNames[size_t(mes - 1)]);
        else
            extenso.clear();
    };
}

TfrmRptControle::~TfrmRptControle() = default;

void TfrmRptControle::PrepareReport()
{
    // The base preparation runs first; the transaction is started only when inactive, so a second
    // preparation reuses it.
    TClsReportForm::PrepareReport();
    if (!m_transaction->isActive())
        m_transaction->start();
    // The title is rebuilt on each preparation so that it follows the current Ano.
    setTitle(QStringLiteral("CONTROLE COMISSÕES - ANO:") + QString::number(m_ano));
    // The query is closed before its parameters change, so that open runs the select again with
    // the new values.
    m_query->close();
    // A type left out keeps its parameter null, which no row matches.
    if (m_pf)
        m_query->param(QStringLiteral("TIPO1")).setInteger(1);
    else
        m_query->param(QStringLiteral("TIPO1")).clear();
    // With both flags off, both parameters are null and the report has no rows.
    if (m_pj)
        m_query->param(QStringLiteral("TIPO2")).setInteger(2);
    else
        m_query->param(QStringLiteral("TIPO2")).clear();
    // Both bounds are inclusive: January 1 and December 31 of m_ano.
    m_query->param(QStringLiteral("INICIO")).setDate(QDate(m_ano, 1, 1));
    m_query->param(QStringLiteral("FIM")).setDate(QDate(m_ano, 12, 31));
    m_query->open();
}

namespace {

using report::Element;

// Each pair is the left edge and the width of one amount column, in the order of AmountFields and
// of the captions; the commission column, for example, spans 95 to 125.
const ReportBands::AmountColumns Amounts{{{60, 30}, {95, 30}, {130, 25}, {160, 30}}};
const QStringList AmountFields{QStringLiteral("TOTAL_MERCADORIA"), QStringLiteral("TOTAL_COMISSAO"),
                               QStringLiteral("TOTAL_TAXA_ADMIN"), QStringLiteral("TOTAL_TOTAL")};

} // namespace

void TfrmRptControle::DefineReport(report::ReportDefinition &definition) const
{
    TClsReportForm::DefineReport(definition);
    const double width = definition.bodyWidth();

    // Groups are keyed on CLI_DOCUMENTO.
    report::Group client;
    // Rows come ordered by type and name; a document split by another client's rows makes two groups.
    client.keyColumn = QStringLiteral("CLI_DOCUMENTO");
    client.header.height = 5.5;
    client.header.background = report::colors::Gray;
    client.header
        .add(Element::computed(QRectF(1, 0.5, 10, 4.5),
                               [](const report::RowSource &row) {
                                   // Type 1 shows "CPF:", type 2 "CNPJ:", and null or any other
                                   // type shows nothing; " CPF:" and "CNPJ:" are both five
                                   // characters.
                                   const QVariant tipo = row.value(QStringLiteral("CLI_TIPO_PESSOA"));
                                   if (tipo.isNull())
                                       return QString();
                                   switch (tipo.toInt()) {
                                   case 1:
                                       return QStringLiteral(" CPF:");
                                   case 2:
                                       return QStringLiteral("CNPJ:");
                                   default:
                                       return QString();
                                   }
                               }))
        .setBold();
    client.header
        .add(Element::computed(
            QRectF(12, 0.5, 36, 4.5),
            ReportBands::DocumentText(QStringLiteral("CLI_DOCUMENTO"), QStringLiteral("CLI_TIPO_PESSOA"))))
        .setBold()
        .setOverflow(Element::Overflow::Shrink);
    // The name runs from 50 to one unit short of the body's width and wraps when it is longer.
    client.header.add(Element::field(QRectF(50, 0.5, width - 51, 4.5), QStringLiteral("CLI_NOME")))
        .setBold()
        .setOverflow(Element::Overflow::Wrap);

    client.headerChild.height = 5;
    const report::TextStyle titles{QString(), 0, true, report::colors::Gray};
    client.headerChild.add(Element::label(QRectF(2, 0.5, 30, 4.5), QStringLiteral("Mês"))).setStyle(titles);
    client.headerChild.add(Element::label(QRectF(35, 0.5, 20, 4.5), QStringLiteral("Leilão")))
        .setStyle(titles);
    const QStringList captions{QStringLiteral("Mercadoria"), QStringLiteral("Comissão"),
                               QStringLiteral("Taxa Admin."), QStringLiteral("Totalizador")};
    // The captions are indexed by the same i as Amounts, so each title sits over its amount
    // column.
    for (size_t i = 0; i < Amounts.size(); ++i)
        client.headerChild
            .add(Element::label(QRectF(Amounts[i].left, 0.5, Amounts[i].width, 4.5),
                                captions.at(qsizetype(i))))
            .setStyle(titles)
            .setAlignment(Qt::AlignRight);

    client.footer.height = 5.5;
    // The rule over the client's sums starts at the first amount column and runs to the body's
    // right edge.
    client.footer.add(Element::line(QRectF(Amounts.front().left, 0, width - Amounts.front().left, 1)));
    client.footer.add(Element::label(QRectF(35, 1, 20, 4.5), QStringLiteral("Totais:"))).setBold();
    ReportBands::AddSums(client.footer, 1, Amounts, AmountFields, true);
    client.footerChild.height = 4;
    definition.groups.push_back(std::move(client));

    report::Band &detail = definition.detail;
    detail.height = 4.5;
    detail.add(Element::field(QRectF(2, 0, 30, 4.5), QStringLiteral("calcMesExtenso")));
    detail.add(Element::field(QRectF(35, 0, 20, 4.5), QStringLiteral("LEILAO_NUMERO")));
    for (size_t i = 0; i < Amounts.size(); ++i)
        detail
            .add(Element::field(QRectF(Amounts[i].left, 0, Amounts[i].width, 4.5),
                                AmountFields.at(qsizetype(i))))
            .setAlignment(Qt::AlignRight)
            .setOverflow(Element::Overflow::Shrink);

    // The summary closes the report with totals split by CLI_TIPO_PESSOA, in the same amount
    // columns.
    ReportBands::AddPersonTypeTotals(definition.summary, 55, Amounts, AmountFields,
                                     QStringLiteral("CLI_TIPO_PESSOA"));
}

std::unique_ptr<report::RowSource> TfrmRptControle::ReportRows()
{
    // The row source reads m_query as the last PrepareReport left it.
    return std::make_unique<report::DataSetRowSource>(*m_query);
}
