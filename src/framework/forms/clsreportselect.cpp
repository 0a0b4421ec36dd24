/*
 * Runs the print dialog for a report. The user picks the output (screen or printer), the mode
 * (graphic or text) and whether to print on both sides. The choices are reloaded from the
 * parameter store each time the window is shown by the program, and saved by Fechar. Imprimir
 * checks SelectionValid, builds the report form through the factory, then calls PrepareMaster,
 * which restarts the transaction and opens the master data set. runOutput then calls one of the
 * form's four run methods. Afterwards the print is logged through the same transaction, which is
 * committed while kept open.
 */
#include "clsreportselect.h"

#include "clsreportform.h"

#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcheckbox.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zelradiogroup.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zelquery.h"
#include "framework/data/zelutils.h"
#include "framework/session/clsdbdatamodule.h"
#include "platform/db/datasource.h"
#include "platform/db/transaction.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace {

// Indexes of rgSaida's items, in the order they are set in the constructor.
enum Saida { Video = 0, Impressora = 1 };

/// The session's user and module, as the parameter store keys them.
QString sessionUser()
{
    // With no data module, the user and module are empty strings.
    return ClsDBDataModule ? ClsDBDataModule->ZelSQLGlobals->Usuario() : QString();
}

QString sessionModule()
{
    return ClsDBDataModule ? QString::number(ClsDBDataModule->ZelSQLGlobals->ModuloID()) : QString();
}

} // namespace

// The controls are children of the content panel. The master data set starts as MainQuery.
TClsReportSelect::TClsReportSelect(QWidget *parent)
    : TClsCustomDialog(parent), m_rgSaida(new TZelRadioGroup(pnArea())),
      m_rgModoImpressao(new TZelRadioGroup(pnArea())), m_chkFrenteVerso(new TZelCheckBox(pnArea())),
      m_transaction(new db::Transaction(this)), m_mainQuery(new TZelQuery(this)),
      m_dsMainQuery(new db::DataSource(this)), m_masterDataSet(m_mainQuery)
{
    setObjectName(QStringLiteral("ClsReportSelect"));
    m_rgSaida->setObjectName(QStringLiteral("rgSaida"));
    m_rgSaida->setCaption(QStringLiteral(" Saída "));
    m_rgSaida->setItems({QStringLiteral("Video"), QStringLiteral("Impressora")});
    m_rgSaida->setItemIndex(Video);
    m_rgModoImpressao->setObjectName(QStringLiteral("rgModoImpressao"));
    m_rgModoImpressao->setCaption(QStringLiteral(" Modo Impressão "));
    m_rgModoImpressao->setItems(
        {QStringLiteral("Gráfico ( Desk Jet, Laser )"), QStringLiteral("Texto ( Matricial )")});
    // Text is only the starting choice; LoadChoices replaces it each time the window is shown, and
    // uses Graphic when there is no data module.
    m_rgModoImpressao->setItemIndex(TClsReportForm::Text);
    m_chkFrenteVerso->setObjectName(QStringLiteral("chkFrenteVerso"));
    m_chkFrenteVerso->setText(QStringLiteral("frente e verso (duplex)"));
    m_transaction->setObjectName(QStringLiteral("Transaction"));
    m_transaction->setParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    m_mainQuery->setObjectName(QStringLiteral("MainQuery"));
    m_dsMainQuery->setObjectName(QStringLiteral("dsMainQuery"));
    m_dsMainQuery->setDataSet(m_mainQuery);
    // The query and transaction get a database only when the main connection is published at
    // construction time.
    if (MainConnection::isPublished()) {
        m_transaction->setDefaultDatabase(MainConnection::database());
        m_mainQuery->setDatabase(MainConnection::database());
    }
    m_mainQuery->setTransaction(m_transaction);
    // Captures the query text as it is now; later changes to the query do not update it.
    m_masterSql = m_mainQuery->selectSql();

    btnOK()->setText(QStringLiteral("&Imprimir"));
    btnCancel()->setText(QStringLiteral("&Fechar"));
    // The base dialog's own handlers are removed, so "&Imprimir" runs the report without accepting
    // or closing the window.
    disconnect(btnOK(), nullptr, this, nullptr);
    disconnect(btnCancel(), nullptr, this, nullptr);
    connect(btnOK(), &QAbstractButton::clicked, this, [this] { Imprimir(); });
    connect(btnCancel(), &QAbstractButton::clicked, this, &TClsReportSelect::Fechar);
    connect(m_rgSaida, &TZelRadioGroup::itemIndexChanged, this, &TClsReportSelect::updateDuplexEnabling);

    // The choices sit at the bottom of the content area; the selection windows put theirs above.
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_rgSaida, 1);
    choices->addWidget(m_rgModoImpressao, 2);
    auto *area = new QVBoxLayout(pnArea());
    area->addStretch(1);
    area->addLayout(choices);
    area->addWidget(m_chkFrenteVerso, 0, Qt::AlignLeft);
    m_rgSaida->setMinimumHeight(64);
    m_rgModoImpressao->setMinimumHeight(64);
    // Sets the starting state for the default Video output, which disables the duplex box.
    updateDuplexEnabling();
}

TClsReportSelect::~TClsReportSelect() = default;

QString TClsReportSelect::ParamName(const QString &suffix) const
{
    // "RelatorioClientesPorCidade" becomes "RelatorioCliente" + suffix. Windows whose names share
    // the first 16 characters share their stored choices.
    return objectName().left(16) + suffix;
}

void TClsReportSelect::LoadChoices()
{
    if (!ClsDBDataModule) {
        m_rgSaida->setItemIndex(Video);
        m_rgModoImpressao->setItemIndex(TClsReportForm::Graphic);
        m_chkFrenteVerso->setChecked(false);
        return;
    }
    const QString user = sessionUser();
    const QString module = sessionModule();
    // A stored index that names no item counts as 0 as well: a window must always have an output and a mode.
    const auto index = [&](const QString &suffix, int count) {
        const int value = ZelUtils::DigitValue(ClsDBDataModule->GetParam(ParamName(suffix), user, module));
        return value >= 0 && value < count ? value : 0;
    };
    m_rgSaida->setItemIndex(index(QStringLiteral("SD"), int(m_rgSaida->Items().size())));
    m_rgModoImpressao->setItemIndex(index(QStringLiteral("MI"), int(m_rgModoImpressao->Items().size())));
    // Only an exact "S" ticks the box; an absent value or any other text leaves it unticked.
    m_chkFrenteVerso->setChecked(ClsDBDataModule->GetParam(ParamName(QStringLiteral("DU")), user, module) ==
                                 QLatin1String("S"));
}

void TClsReportSelect::SaveChoices()
{
    if (!ClsDBDataModule)
        return;
    const QString user = sessionUser();
    const QString module = sessionModule();
    ClsDBDataModule->SetParam(ParamName(QStringLiteral("SD")), QString::number(m_rgSaida->ItemIndex()), user,
                              module);
    ClsDBDataModule->SetParam(ParamName(QStringLiteral("MI")),
                              QString::number(m_rgModoImpressao->ItemIndex()), user, module);
    ClsDBDataModule->SetParam(ParamName(QStringLiteral("DU")),
                              m_chkFrenteVerso->isChecked() ? QStringLiteral("S") : QStringLiteral("N"), user,
                              module);
}

void TClsReportSelect::showEvent(QShowEvent *event)
{
    // Only shows the program starts, not ones the window system makes itself (such as restoring a
    // minimised window), reload the stored choices.
    if (!event->spontaneous()) {
        LoadChoices();
        // The duplex box is enabled or disabled again to match the output that was just loaded.
        updateDuplexEnabling();
    }
    TClsCustomDialog::showEvent(event);
}

void TClsReportSelect::updateDuplexEnabling()
{
    m_chkFrenteVerso->setEnabled(m_rgSaida->ItemIndex() == Impressora);
}

void TClsReportSelect::PrepareMaster(TClsReportForm *form)
{
    Q_UNUSED(form);
    // Any earlier transaction is rolled back first, so each print reads its data afresh.
    if (m_transaction->isActive())
        m_transaction->rollback();
    m_transaction->start();
    try {
        if (m_masterDataSet && !m_masterDataSet->selectSql().trimmed().isEmpty())
            m_masterDataSet->open();
    } catch (...) {
        // If opening fails, the member is cleared, so this run and later ones pass the form no
        // master data set.
        m_masterDataSet = nullptr;
    }
    form->setMasterDataSet(m_masterDataSet);
}

bool TClsReportSelect::runOutput(TClsReportForm *form)
{
    // Any mode index other than Text runs the graphic report.
    const bool graphic = m_rgModoImpressao->ItemIndex() != TClsReportForm::Text;
    if (m_rgSaida->ItemIndex() == Impressora)
        return graphic ? form->PrintGraphic() : form->PrintText();
    return graphic ? form->PreviewGraphic() : form->PreviewText();
}

bool TClsReportSelect::Imprimir()
{
    if (!SelectionValid())
        return false;
    // Read before the window is disabled, which disables every control in it.
    const bool duplex = m_chkFrenteVerso->isChecked() && m_chkFrenteVerso->isEnabled();
    setEnabled(false);
    bool ran = false;
    try {
        {
            // The inner block ends the form's lifetime before the activity is logged and the
            // transaction is committed.
            std::unique_ptr<TClsReportForm> form(m_reportFormClass ? m_reportFormClass(this) : nullptr);
            if (!form)
                throw std::logic_error("Report form class not assigned");
            form->setShowProgresQuickReport(m_showProgress);
            form->setPrintDuplex(duplex);
            form->setMasterDataSet(m_masterDataSet);
            PrepareMaster(form.get());
            ran = runOutput(form.get());
        }
        if (ClsDBDataModule)
            ClsDBDataModule->LogActivity(m_transaction, windowTitle(), objectName(),
                                         QStringLiteral("Impressão"), 0);
        // commitRetaining keeps the transaction open, together with the data sets that use it.
        if (m_transaction->isActive())
            m_transaction->commitRetaining();
    } catch (...) {
        setEnabled(true);
        ZelErrorHandler::handle(std::current_exception());
        return false;
    }
    setEnabled(true);
    // A report that only answered with a message did not print anything: no success to announce.
    if (ran)
        Info()->setPanelText(1, QStringLiteral("Impressão finalizada com sucesso"));
    return ran;
}

void TClsReportSelect::Fechar()
{
    // Choices are saved only when the window is closed through this button.
    SaveChoices();
    reject();
}
