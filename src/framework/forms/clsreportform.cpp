/*
 * Builds a report and sends it to its output. The constructor reads the company name and address
 * from the DADOS_EMPRESA row with ID 1, inside its own transaction, which it then rolls back.
 * RunReport shows the wait cursor and calls runReport. That checks the chosen mode is available,
 * runs PrepareReport (the OnPrepareReport event), then RunGraphic or RunText. The graphic path
 * lays out Definition over the rows ReportRows supplies; the text path prints fixed-width lines
 * from TextLines. Every message goes through one process-wide hook, and m_waiting makes sure the
 * cursor is restored only once.
 */
#include "clsreportform.h"

#include "framework/data/mainconnection.h"
#include "framework/data/zelquery.h"
#include "platform/db/dataset.h"
#include "platform/db/transaction.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/report/reportrenderer.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include <optional>

namespace {

// A function-local static, built on first use and shared by every report form in the process.
TClsReportForm::MessageHook &messageHook()
{
    static TClsReportForm::MessageHook hook;
    return hook;
}

// True under a QGuiApplication or QApplication; under a plain QCoreApplication, such as a console
// run, all cursor calls are skipped.
bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QString ReportCompanyAddress(const QString &endereco, const QString &numero, const QString &complemento,
                             const QString &bairro, const QString &cidade, const QString &uf,
                             const QString &cep)
{
    // Plain concatenation, so empty parts keep their separators: ("Rua A", "10", "", "Centro",
    // "X", "SP", "01000") gives "Rua A, 10  - Centro - X - SP - 01000".
    return endereco + QStringLiteral(", ") + numero + QLatin1Char(' ') + complemento + QStringLiteral(" - ") +
           bairro + QStringLiteral(" - ") + cidade + QStringLiteral(" - ") + uf + QStringLiteral(" - ") + cep;
}

// A null database falls back to the main connection, which may itself be null; ReadCompanyData
// then returns early and the company texts stay empty. The transaction is parented to the form, so
// Qt deletes it.
TClsReportForm::TClsReportForm(QObject *parent, db::Database *database)
    : QObject(parent), m_database(database ? database : MainConnection::database()),
      m_trDados(new db::Transaction(this))
{
    setObjectName(QStringLiteral("ClsReportForm"));
    m_trDados->setObjectName(QStringLiteral("ZelTransactionDados"));
    m_trDados->setParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    m_trDados->setDefaultDatabase(m_database);
    m_trDados->setDefaultAction(db::EndAction::Rollback);
    ReadCompanyData();
    m_showProgress = true;
    m_printDuplex = false;
}

TClsReportForm::~TClsReportForm() = default;

void TClsReportForm::ReadCompanyData()
{
    if (!m_database)
        return;
    // An already active transaction is reused rather than restarted.
    if (!m_trDados->isActive())
        m_trDados->start();
    TZelQuery empresa;
    empresa.setObjectName(QStringLiteral("DADOS_EMPRESA"));
    empresa.setDatabase(m_database);
    empresa.setTransaction(m_trDados);
    empresa.setSelectSql(QStringLiteral("select * from DADOS_EMPRESA where ID = 1"));
    try {
        empresa.open();
        // Each field is read by name as text, so the columns used below must exist in
        // DADOS_EMPRESA.
        const auto text = [&](const char *name) {
            return empresa.fieldByName(QLatin1String(name)).asString();
        };
        m_companyName = text("RAZAO_SOCIAL");
        m_companyAddress = ReportCompanyAddress(text("ENDERECO"), text("NUMERO"), text("COMPLEMENTO"),
                                                text("BAIRRO"), text("CIDADE"), text("UF"), text("CEP"));
        empresa.close();
    } catch (...) {
        m_trDados->rollback();
        throw;
    }
    // The read changes nothing, so the transaction is ended by rollback rather than commit.
    m_trDados->rollback();
}

TClsReportForm::MessageHook TClsReportForm::setMessageHook(MessageHook hook)
{
    // Returns the old hook so a caller can put it back; installing an empty hook brings back the
    // message box or warning.
    MessageHook previous = std::move(messageHook());
    messageHook() = std::move(hook);
    return previous;
}

void TClsReportForm::ShowMessage(const QString &message)
{
    if (messageHook()) {
        messageHook()(message);
        return;
    }
    // A message box needs QApplication itself, not just QGuiApplication; otherwise the text goes
    // to qWarning.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Quintaris"), message, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
        return;
    }
    qWarning("%s", qPrintable(message));
}

void TClsReportForm::PrepareReport()
{
    if (OnPrepareReport)
        OnPrepareReport(this);
}

report::ReportDefinition TClsReportForm::Definition() const
{
    // The frame defaults are set first, so a report's DefineReport can still change them. With
    // printIfEmpty, a report with no rows still produces its pages.
    report::ReportDefinition definition;
    definition.name = m_title;
    definition.firstPageHeader = true;
    definition.lastPageFooter = true;
    definition.printIfEmpty = true;
    DefineReport(definition);
    return definition;
}

void TClsReportForm::DefineReport(report::ReportDefinition &definition) const
{
    using report::Element;
    // The header band is 15 tall: the title at 0–6, the company name at 6.5–11.5 and the rule at
    // 12.5. All three span the full body width.
    const double width = definition.bodyWidth();
    report::Band &header = definition.pageHeader;
    header.height = 15;
    header.add(Element::label(QRectF(0, 0, width, 6), m_title))
        .setBold()
        .setPointSize(12)
        .setColor(report::colors::Navy)
        .setOverflow(report::Element::Overflow::Shrink)
        .setName(QStringLiteral("qlblTitulo"));
    header.add(Element::label(QRectF(0, 6.5, width, 5), m_companyName))
        .setBold()
        .setPointSize(10)
        .setColor(report::colors::Silver)
        .setOverflow(report::Element::Overflow::Shrink)
        .setName(QStringLiteral("qlblEmpresa"));
    header.add(Element::line(QRectF(0, 12.5, width, 1))).setColor(report::colors::Silver);

    report::Band &footer = definition.pageFooter;
    // The footer band is 7 tall: a rule at 0, then the address at 1.5–6.
    footer.height = 7;
    footer.add(Element::line(QRectF(0, 0, width, 1))).setColor(report::colors::Silver);
    footer.add(Element::label(QRectF(0, 1.5, width, 4.5), m_companyAddress))
        .setColor(report::colors::Silver)
        .setOverflow(report::Element::Overflow::Shrink)
        .setName(QStringLiteral("qlblEndereco"));
}

report::ReportLayout TClsReportForm::Layout()
{
    // ReportRows is supplied by each report. The row source lives until the layout call has
    // returned, and is destroyed after it.
    std::unique_ptr<report::RowSource> rows = ReportRows();
    return report::layoutReport(Definition(), *rows);
}

bool TClsReportForm::RunGraphic(bool preview)
{
    // The layout is built while the hourglass still shows. It is held in a shared pointer, the
    // form the preview call takes.
    auto layout = std::make_shared<const report::ReportLayout>(Layout());
    // The hourglass stays only while the report is made: the preview and the print dialog want the arrow.
    RestoreCursor();
    QWidget *owner = qobject_cast<QWidget *>(parent());
    bool printerStarted = true;
    if (preview) {
        report::ReportPreview::preview(layout, m_printDuplex, owner);
    } else if (m_showProgress) {
        // A cancelled print dialog returns an outcome other than Failed, so it counts as started
        // and no failure message appears.
        printerStarted =
            report::printWithDialog(*layout, owner, m_printDuplex) != report::PrintOutcome::Failed;
    } else {
        // Without the dialog, the printer is used with its default setup.
        QPrinter printer(QPrinter::HighResolution);
        printerStarted = report::printReport(*layout, printer, m_printDuplex);
    }
    if (!printerStarted)
        ShowMessage(report::printFailureMessage());
    return printerStarted;
}

int TClsReportForm::ExportPdf(const QString &fileName)
{
    // The availability check comes first, so an unavailable report never reaches PrepareReport.
    if (!m_existGraphic) {
        ShowMessage(QStringLiteral("Este relatório não está disponível em modo ") +
                    QStringLiteral("gráfico"));
        return 0;
    }
    PrepareReport();
    const report::ReportLayout layout = Layout();
    QString error;
    if (!report::writePdf(layout, fileName, &error)) {
        ShowMessage(error);
        return 0;
    }
    // On success, returns the number of pages laid out.
    return layout.pageCount();
}

QStringList TClsReportForm::TextLines() const
{
    if (!m_masterDataSet || !m_masterDataSet->isActive())
        return {};
    db::DataSet &data = *m_masterDataSet;
    std::vector<db::Field *> fields;
    std::vector<int> widths;
    // Only visible, non-blob fields become columns. Each column is as wide as the larger of the
    // field's display width and its label length: width 10 with a 9-character label gives 10.
    for (int i = 0; i < data.fieldCount(); ++i) {
        db::Field *f = data.field(i);
        if (!f->isVisible() || f->isBlob())
            continue;
        fields.push_back(f);
        widths.push_back(qMax(f->displayWidth(), int(f->displayLabel().size())));
    }
    // Each cell is cut to its column width, right-justified if the field aligns right and
    // left-justified otherwise, then followed by a space. A line that is all blanks becomes an
    // empty string.
    const auto line = [&](const std::function<QString(size_t)> &cell) {
        QString text;
        for (size_t i = 0; i < fields.size(); ++i) {
            const QString value = cell(i).left(widths[i]);
            text += fields[i]->alignment() & Qt::AlignRight ? value.rightJustified(widths[i])
                                                            : value.leftJustified(widths[i]);
            text += QLatin1Char(' ');
        }
        // Columns of 40, 60 and 50 take 153 characters with their spaces; the cut at 132 drops the
        // end of the last column.
        return text.trimmed().isEmpty() ? QString() : text.left(TextColumns);
    };
    QStringList lines{
        m_title.left(TextColumns), m_companyName.left(TextColumns), QString(TextColumns, QLatin1Char('-')),
        line([&](size_t i) { return fields[i]->displayLabel(); }), QString(TextColumns, QLatin1Char('-'))};
    // Controls are disabled while the cursor walks every row; the saved position is restored only
    // if its bookmark is still valid.
    const db::Bookmark saved = data.bookmark();
    data.disableControls();
    for (data.first(); !data.eof(); data.next())
        lines << line([&](size_t i) { return fields[i]->displayText(); });
    if (data.bookmarkValid(saved))
        data.gotoBookmark(saved);
    data.enableControls();
    lines << QString(TextColumns, QLatin1Char('-')) << m_companyAddress.left(TextColumns);
    return lines;
}

bool TClsReportForm::RunText(bool preview)
{
    // Answers false only when there is no open master data set; runReport then shows its no-data
    // message.
    if (!m_masterDataSet || !m_masterDataSet->isActive())
        return false;
    const QStringList lines = TextLines();
    RestoreCursor();
    QWidget *owner = qobject_cast<QWidget *>(parent());
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    if (preview) {
        QDialog window(owner);
        window.setObjectName(QStringLiteral("TextPreview"));
        window.setWindowTitle(QStringLiteral("Visualização de Impressão"));
        auto *text = new QPlainTextEdit(&window);
        text->setObjectName(QStringLiteral("memTexto"));
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFont(font);
        text->setPlainText(lines.join(QLatin1Char('\n')));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(text);
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        window.exec();
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    if (m_showProgress) {
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("Imprimir"));
        // A cancelled print dialog still answers true, so no no-data message follows.
        if (dialog.exec() != QDialog::Accepted)
            return true;
    }
    report::applyDuplex(printer, m_printDuplex);
    QPainter painter;
    if (!painter.begin(&printer))
        return true;
    painter.setFont(QFont(font, &printer));
    const QFontMetrics metrics(painter.font(), &printer);
    const int perPage =
        qMax(1, printer.pageLayout().paintRectPixels(printer.resolution()).height() / metrics.lineSpacing());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && i % perPage == 0)
            printer.newPage();
        // Adding the ascent puts each baseline below the top of its row, so the first line is not
        // clipped.
        painter.drawText(0, int(i % perPage) * metrics.lineSpacing() + metrics.ascent(), lines.at(i));
    }
    painter.end();
    return true;
}

void TClsReportForm::RestoreCursor()
{
    // The override cursor is popped only if RunReport pushed it, and m_waiting is cleared, so
    // later calls do nothing.
    if (m_waiting && hasGuiApplication())
        QGuiApplication::restoreOverrideCursor();
    m_waiting = false;
}

bool TClsReportForm::RunReport(int mode, bool preview)
{
    if (hasGuiApplication()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_waiting = true;
    }
    // The cursor is restored on both the normal and the exceptional path, and the exception is
    // passed on.
    try {
        const bool result = runReport(mode, preview);
        RestoreCursor();
        return result;
    } catch (...) {
        RestoreCursor();
        throw;
    }
}

bool TClsReportForm::runReport(int mode, bool preview)
{
    // Only Graphic and Text have availability checks. Any other mode value passes both checks and
    // takes the text branch below.
    if (mode == Graphic && !m_existGraphic) {
        RestoreCursor();
        ShowMessage(QStringLiteral("Este relatório não está disponível em modo ") +
                    QStringLiteral("gráfico"));
        return false;
    }
    if (mode == Text && !m_existText) {
        RestoreCursor();
        ShowMessage(QStringLiteral("Este relatório não está disponível em modo ") + QStringLiteral("texto"));
        return false;
    }
    PrepareReport();
    bool result = false;
    if (mode == Graphic) {
        // A printer that could not start has been reported already; it is no lack of data.
        if (!RunGraphic(preview))
            return false;
        result = true;
    } else {
        // A false result here means there was no open master data set, and it leads to the no-data
        // message.
        result = RunText(preview);
    }
    if (!result) {
        RestoreCursor();
        ShowMessage(QStringLiteral("Seleção atual resultou em um relatório sem dados para impressão"));
    }
    return result;
}
