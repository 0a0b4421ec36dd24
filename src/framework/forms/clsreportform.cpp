#include "clsreportform.h"

#include "framework/data/mainconnection.h"
#include "framework/data/zelquery.h"
#include "platform/db/dataset.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

TClsReportForm::MessageHook &messageHook()
{
    static TClsReportForm::MessageHook hook;
    return hook;
}

/// Shows the hourglass for as long as it lives.
class WaitCursor
{
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

QString ReportCompanyAddress(const QString &endereco, const QString &numero, const QString &complemento,
                             const QString &bairro, const QString &cidade, const QString &uf,
                             const QString &cep)
{
    return endereco + QStringLiteral(", ") + numero + QLatin1Char(' ') + complemento + QStringLiteral(" - ") +
           bairro + QStringLiteral(" - ") + cidade + QStringLiteral(" - ") + uf + QStringLiteral(" - ") + cep;
}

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
    if (!m_trDados->isActive())
        m_trDados->start();
    TZelQuery empresa;
    empresa.setObjectName(QStringLiteral("DADOS_EMPRESA"));
    empresa.setDatabase(m_database);
    empresa.setTransaction(m_trDados);
    empresa.setSelectSql(QStringLiteral("select * from DADOS_EMPRESA where ID = 1"));
    try {
        empresa.open();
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
    m_trDados->rollback();
}

TClsReportForm::MessageHook TClsReportForm::setMessageHook(MessageHook hook)
{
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

bool TClsReportForm::RunText(bool preview)
{
    Q_UNUSED(preview);
    return m_masterDataSet != nullptr;
}

bool TClsReportForm::RunReport(int mode, bool preview)
{
    WaitCursor wait;
    if (mode == Graphic && !m_existGraphic) {
        ShowMessage(QStringLiteral("Este relatório não está disponível em modo ") +
                    QStringLiteral("gráfico"));
        return false;
    }
    if (mode == Text && !m_existText) {
        ShowMessage(QStringLiteral("Este relatório não está disponível em modo ") + QStringLiteral("texto"));
        return false;
    }
    PrepareReport();
    bool result = false;
    if (mode == Graphic) {
        RunGraphic(preview);
        result = true;
    } else {
        result = RunText(preview);
    }
    if (!result)
        ShowMessage(QStringLiteral("Seleção atual resultou em um relatório sem dados para impressão"));
    return result;
}
