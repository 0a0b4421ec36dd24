/*
 * Shows the activity-log rows of one window, or of one record of it, in a read-only control grid.
 * The constructor declares the USUARIO_LOG fields and hooks. beforeOpen fills the FORMNAME and
 * TABLEID parameters from the form name and table ID, and onCalcFields builds the full name and
 * the multi-line log text of each row. Each show made by the program rebuilds the select with
 * HistorySql and reopens the data set, and done closes it before the dialog ends. ShowHistory sets
 * both keys and runs the window modally.
 */
#include "clsloghistory.h"

#include "zeldbctrlgrid.h"

#include "framework/controls/zelbutton.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zeldataset.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

using db::FieldType;

TClsLogHistory::TClsLogHistory(QWidget *parent)
    : TClsCustomDialog(parent), m_log(new TZelDataSet(this)), m_source(new db::DataSource(this)),
      m_grid(new TZelDBCtrlGrid(pnArea()))
{
    setObjectName(QStringLiteral("ClsLogHistory"));
    setWindowTitle(QStringLiteral("Histórico do Registro"));
    // A small tool window the user sizes to read long histories; its only title-bar button closes it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(440, 459);
    setSizeGripEnabled(true);
    // The history only reads, so the dialog keeps just its OK button.
    btnCancel()->hide();

    m_log->setObjectName(QStringLiteral("USUARIO_LOG"));
    m_log->setTableName(QStringLiteral("USUARIO_LOG"));
    // The data set is bound only when a main connection exists, and then it reads within that
    // connection's default transaction.
    if (db::Database *database = MainConnection::database()) {
        m_log->setDatabase(database);
        m_log->setTransaction(database->defaultTransaction());
    }
    m_log->setReadOnly(true);
    for (const char *name : {"ID", "USUARIOID", "MODULOID", "TABLEID"})
        m_log->addField(QLatin1String(name), FieldType::Integer);
    m_log->addField(QStringLiteral("DATA"), FieldType::Date);
    m_log->addField(QStringLiteral("HORA"), FieldType::Time);
    m_log->addField(QStringLiteral("FORMNAME"), FieldType::String, 128);
    m_log->addField(QStringLiteral("TELA"), FieldType::String, 255);
    // LOG is kept here only to give it a display hook below; the grid shows calcLOG instead.
    db::Field &log = m_log->addField(QStringLiteral("LOG"), FieldType::String, 255);
    m_log->addField(QStringLiteral("PRIMEIRO_NOME"), FieldType::String, 30);
    m_log->addField(QStringLiteral("ULTIMO_NOME"), FieldType::String, 30);
    m_log->addCalculatedField(QStringLiteral("NOME_COMPLETO"), FieldType::String, 60);
    // Every "|" of a full LOG (255 characters) becomes a line break of two: room for all of them, so that a
    // long list of changes is shown whole instead of failing to fit.
    m_log->addCalculatedField(QStringLiteral("calcLOG"), FieldType::String, 2 * 255);
    // Display text turns the separators into carriage returns, while the edit text keeps the
    // stored value with its "|".
    log.onGetText = [](db::Field &field, QString &text, bool displayText) {
        text = displayText ? LogLines(field.asString(), QStringLiteral("\r")) : field.asString();
    };
    m_log->onCalcFields = [this](db::DataSet &ds) { calcFields(ds); };
    // The TABLEID parameter exists only when HistorySql added its condition (table ID above 0), so
    // it is set only then; FORMNAME is in every select.
    m_log->beforeOpen = [this](db::DataSet &ds) {
        ds.param(QStringLiteral("FORMNAME")).setString(m_formName);
        if (m_log->HasParam(QStringLiteral("TABLEID")))
            ds.param(QStringLiteral("TABLEID")).setInteger(m_tableId);
    };

    m_source->setObjectName(QStringLiteral("dsUSUARIO_LOG"));
    m_source->setDataSet(m_log);
    m_grid->setObjectName(QStringLiteral("DBCtrlGrid"));
    // Each grid row shows the date, the time and the full name, with calcLOG as its text.
    m_grid->SetLayout(5, 75,
                      {QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("NOME_COMPLETO")},
                      QStringLiteral("calcLOG"));
    m_grid->setDataSource(m_source);
    auto *area = new QVBoxLayout(pnArea());
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_grid, 1);
}

TClsLogHistory::~TClsLogHistory()
{
    // The grid is detached before the data set closes, so closing does not notify a grid being
    // torn down. Errors while closing are swallowed because a destructor must not throw.
    m_grid->setDataSource(nullptr);
    if (m_log->isActive()) {
        try {
            m_log->close();
        } catch (...) {
        }
    }
}

QString TClsLogHistory::HistorySql(int tableId)
{
    QString sql =
        QStringLiteral("select UL.*, U.PRIMEIRO_NOME, U.ULTIMO_NOME from USUARIO_LOG UL  left outer join "
                       "USUARIO U on ( U.ID = UL.USUARIOID )  where FORMNAME = :FORMNAME ");
    // Example: tableId 0 gives every row of the form; tableId 42 adds the TABLEID condition, and
    // so the parameter beforeOpen fills.
    if (tableId > 0)
        sql += QStringLiteral("\n and TABLEID = :TABLEID ");
    // Rows written within the same second keep the order they were written in: the generator's ID decides.
    sql += QStringLiteral("\n order by UL.DATA desc, UL.HORA desc, UL.ID desc");
    return sql;
}

// Example: "|NOME: A|CPF: B" with "\r\n" gives "NOME: A", a line break, then "CPF: B". Only one
// leading "|" is dropped, so there is no empty first line.
QString TClsLogHistory::LogLines(const QString &log, const QString &lineBreak)
{
    QString text = log;
    if (text.startsWith(QLatin1Char('|')))
        text.remove(0, 1);
    text.replace(QLatin1Char('|'), lineBreak);
    return text;
}

void TClsLogHistory::calcFields(db::DataSet &ds)
{
    // Both name parts are joined by one space, so an empty first name leaves a leading space.
    ds.fieldByName(QStringLiteral("NOME_COMPLETO"))
        .setAsString(ds.fieldByName(QStringLiteral("PRIMEIRO_NOME")).asString() + QLatin1Char(' ') +
                     ds.fieldByName(QStringLiteral("ULTIMO_NOME")).asString());
    ds.fieldByName(QStringLiteral("calcLOG"))
        .setAsString(LogLines(ds.fieldByName(QStringLiteral("LOG")).asString(), QStringLiteral("\r\n")));
}

QAbstractButton *TClsLogHistory::CancelButton() const
{
    return btnOK();
}

void TClsLogHistory::showEvent(QShowEvent *event)
{
    TClsCustomDialog::showEvent(event);
    // Spontaneous shows come from the system, such as a restore from minimised. Only a show made
    // by the program reloads, so each ShowModal reads the current rows for the current form name
    // and table ID.
    if (event->spontaneous())
        return;
    try {
        // The data set is closed before the select changes; the select is rebuilt because its
        // TABLEID condition depends on the current table ID.
        if (m_log->isActive())
            m_log->close();
        m_log->setSelectSql(HistorySql(m_tableId));
        m_log->open();
        m_grid->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
    }
}

// Closes the data set on every way out of the dialog, OK or Esc. A failure is reported and does
// not keep the dialog open.
void TClsLogHistory::done(int result)
{
    try {
        if (m_log->isActive())
            m_log->close();
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
    }
    TClsCustomDialog::done(result);
}

void ShowHistory(const QString &formName, int tableId)
{
    // The unique_ptr frees the window when ShowModal returns.
    auto window = std::make_unique<TClsLogHistory>();
    window->setFormName(formName);
    window->setTableID(tableId);
    window->ShowModal();
}
