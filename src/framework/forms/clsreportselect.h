#pragma once

#include "clscustomdialog.h"

#include <QString>

#include <functional>

class QShowEvent;
class TClsReportForm;
class TZelCheckBox;
class TZelQuery;
class TZelRadioGroup;
namespace db {
class DataSet;
class DataSource;
class Transaction;
} // namespace db

/// The print dialog every report opens with: where the report goes (screen or printer), in which mode
/// (graphic or dot-matrix text), on one side or both; the report itself comes from the report form class
/// each selection window names. The choices are remembered per user and module.
class TClsReportSelect : public TClsCustomDialog
{
    Q_OBJECT
public:
    using ReportFormFactory = std::function<TClsReportForm *(QObject *owner)>;

    explicit TClsReportSelect(QWidget *parent = nullptr);
    ~TClsReportSelect() override;

    TZelRadioGroup *rgSaida() const { return m_rgSaida; }
    TZelRadioGroup *rgModoImpressao() const { return m_rgModoImpressao; }
    TZelCheckBox *chkFrenteVerso() const { return m_chkFrenteVerso; }
    db::Transaction *Transaction() const { return m_transaction; }
    TZelQuery *MainQuery() const { return m_mainQuery; }
    db::DataSource *dsMainQuery() const { return m_dsMainQuery; }

    /// The data set the report form reads first; MainQuery unless a selection window names another.
    db::DataSet *MasterDataSet() const { return m_masterDataSet; }
    void setMasterDataSet(db::DataSet *dataSet) { m_masterDataSet = dataSet; }
    /// The master query's text as it was when the window was built.
    QString MasterSQL() const { return m_masterSql; }
    bool ShowProgresQuickReport() const { return m_showProgress; }
    void setShowProgresQuickReport(bool on) { m_showProgress = on; }

    /// Names of the remembered choices: the first 16 characters of the window's object name followed by
    /// "SD" (output), "MI" (mode) or "DU" (both sides).
    QString ParamName(const QString &suffix) const;
    /// Reads the remembered choices into the controls (absent or unreadable ones count as 0, one side).
    void LoadChoices();
    /// Stores the three choices for the logged-in user and this module.
    void SaveChoices();

    /// "&Imprimir": builds the report form, prepares the master data, runs the chosen output, records the
    /// print in the activity log and enables the window again, whatever happened. Failures go to the
    /// application's error handler. Answers whether the report ran.
    bool Imprimir();
    /// "&Fechar": remembers the choices and closes.
    void Fechar();

protected:
    /// Each selection window names the report form it runs.
    void setReportFormClass(ReportFormFactory factory) { m_reportFormClass = std::move(factory); }
    /// Starts Transaction afresh and opens the master data set when it has a text; on failure there is no
    /// master data set. Selection windows add what their report form needs from their controls.
    virtual void PrepareMaster(TClsReportForm *form);
    /// Whether the choices of the selection window can make a report; a window that answers false has
    /// told the user why, and nothing is printed.
    virtual bool SelectionValid() { return true; }

    void showEvent(QShowEvent *event) override;

private:
    void updateDuplexEnabling();
    bool runOutput(TClsReportForm *form);

    TZelRadioGroup *m_rgSaida;
    TZelRadioGroup *m_rgModoImpressao;
    TZelCheckBox *m_chkFrenteVerso;
    db::Transaction *m_transaction;
    TZelQuery *m_mainQuery;
    db::DataSource *m_dsMainQuery;
    db::DataSet *m_masterDataSet;
    QString m_masterSql;
    bool m_showProgress = true;
    ReportFormFactory m_reportFormClass;
};
