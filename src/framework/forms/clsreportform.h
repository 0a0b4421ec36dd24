#pragma once

#include "platform/report/reportdefinition.h"
#include "platform/report/reportlayout.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace db {
class Database;
class DataSet;
class Transaction;
} // namespace db

/// The frame every report is built in: never shown, it holds the report's query and page layout, reads the
/// company heading, and runs the output the print dialog chose (preview or printer, graphic or text).
class TClsReportForm : public QObject
{
    Q_OBJECT
public:
    enum Mode { Graphic = 0, Text = 1 };
    using Event = std::function<void(TClsReportForm *sender)>;
    using MessageHook = std::function<void(const QString &message)>;

    /// Reads the company heading from `database` (the main connection when none is given).
    explicit TClsReportForm(QObject *parent = nullptr, db::Database *database = nullptr);
    ~TClsReportForm() override;

    /// Print through the print dialog (true) or straight to the default printer.
    bool ShowProgresQuickReport() const { return m_showProgress; }
    void setShowProgresQuickReport(bool on) { m_showProgress = on; }
    /// Print on both sides when the printer can.
    bool PrintDuplex() const { return m_printDuplex; }
    void setPrintDuplex(bool on) { m_printDuplex = on; }
    bool ExistReportGraphic() const { return m_existGraphic; }
    bool ExistReportText() const { return m_existText; }
    Event OnPrepareReport;

    db::DataSet *MasterDataSet() const { return m_masterDataSet; }
    void setMasterDataSet(db::DataSet *dataSet) { m_masterDataSet = dataSet; }
    db::Database *Database() const { return m_database; }

    /// The page header's texts.
    QString Title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString CompanyName() const { return m_companyName; }
    QString CompanyAddress() const { return m_companyAddress; }

    virtual void PrepareReport();
    /// Runs the report in a mode, on screen or on the printer; false when it printed nothing (the user was
    /// told why).
    virtual bool RunReport(int mode, bool preview);
    virtual bool PreviewGraphic() { return RunReport(Graphic, true); }
    virtual bool PrintGraphic() { return RunReport(Graphic, false); }
    virtual bool PreviewText() { return RunReport(Text, true); }
    virtual bool PrintText() { return RunReport(Text, false); }

    /// The graphic report's page layout: the page header (title, company name, a line) and footer (a line,
    /// the company address) of every report, and the bands each report adds.
    report::ReportDefinition Definition() const;
    /// Lays the prepared report out on its pages (PrepareReport must have run).
    report::ReportLayout Layout();
    /// Prepares the report and writes it as a PDF; answers the number of pages written, 0 when the file
    /// could not be written (the reason went to the message hook).
    int ExportPdf(const QString &fileName);

    /// The text report (dot-matrix, continuous paper): the title, the company, then one line per row of the
    /// master data set with its visible fields in columns, every line cut at TextColumns characters. Empty
    /// without an open master data set.
    QStringList TextLines() const;
    static constexpr int TextColumns = 132;

    /// Where the report's messages go; a message box unless replaced (the command line writes them out).
    static MessageHook setMessageHook(MessageHook hook);
    static void ShowMessage(const QString &message);

protected:
    void setExistReportGraphic(bool on) { m_existGraphic = on; }
    void setExistReportText(bool on) { m_existText = on; }

    /// Each report adds its groups, detail and summary to the frame's page header and footer.
    virtual void DefineReport(report::ReportDefinition &definition) const;
    /// The rows the graphic report is laid out from, once PrepareReport has opened them.
    virtual std::unique_ptr<report::RowSource> ReportRows() = 0;
    /// The graphic report after PrepareReport: laid out and shown in the preview window (maximised), or
    /// printed through the print dialog (or straight away without ShowProgresQuickReport). False when the
    /// printer could not be started (the user was told so); a cancelled print dialog is no failure.
    virtual bool RunGraphic(bool preview);
    /// The text report over the master data set, in a preview window or on the printer; false without an
    /// open master data set.
    virtual bool RunText(bool preview);

    db::Transaction *ZelTransactionDados() const { return m_trDados; }
    /// Gives the arrow back where RunReport showed the hourglass (before a window or a message).
    void RestoreCursor();

private:
    void ReadCompanyData();
    bool runReport(int mode, bool preview);

    db::Database *m_database;
    db::Transaction *m_trDados;
    db::DataSet *m_masterDataSet = nullptr;
    bool m_showProgress = true;
    bool m_printDuplex = false;
    bool m_existGraphic = false;
    bool m_existText = false;
    bool m_waiting = false;
    QString m_title;
    QString m_companyName;
    QString m_companyAddress;
};

/// The company address line of the report footer: street, number, complement, district, city, state and
/// postal code with their separators (which stay when the values are missing).
QString ReportCompanyAddress(const QString &endereco, const QString &numero, const QString &complemento,
                             const QString &bairro, const QString &cidade, const QString &uf,
                             const QString &cep);
