#include "clsdbdatamodule.h"

#include "clserrorhandler.h"
#include "connectionstep.h"
#include "guardedapplication.h"
#include "loginstep.h"

#include "framework/data/mainconnection.h"
#include "framework/schema/administrator.h"
#include "platform/db/dberror.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

TClsDBDataModule *ClsDBDataModule = nullptr;
int ApplicationModuleID = 1;

namespace {

// A write that meets another program's uncommitted write of the same parameter is tried again for about
// half a second: long enough for any parameter write, short enough not to be felt.
constexpr int kParamWriteAttempts = 20;
constexpr int kParamWritePauseMs = 25;

void rollbackQuietly(db::Transaction *transaction)
{
    try {
        if (transaction->isActive())
            transaction->rollback();
    } catch (...) {
        // The answer already says the call failed; a rollback that fails too has nothing to add.
    }
}

db::Transaction *sessionTransaction(QObject *parent, const char *name, db::Database *database)
{
    auto *t = new db::Transaction(parent);
    t->setObjectName(QLatin1String(name));
    t->setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    t->setDefaultAction(db::EndAction::RollbackRetaining);
    t->setDefaultDatabase(database);
    return t;
}

/// The top-level windows from the one last activated back, as the screen stacks them; Qt keeps no such order.
class WindowOrder
{
public:
    static void track()
    {
        static bool connected = false;
        if (connected || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        connected = true;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *window) {
            if (!window)
                return;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->windowHandle() != window)
                    continue;
                QList<QPointer<QWidget>> &list = order();
                list.removeIf([w](const QPointer<QWidget> &p) { return p.isNull() || p == w; });
                list.prepend(w);
                return;
            }
        });
    }
    /// The windows given, the most recently activated first; those never activated keep their places after.
    static QList<QWidget *> sorted(const QList<QWidget *> &windows)
    {
        QList<QWidget *> result;
        for (const QPointer<QWidget> &p : std::as_const(order())) {
            if (p && windows.contains(p.data()))
                result << p.data();
        }
        for (QWidget *w : windows) {
            if (!result.contains(w))
                result << w;
        }
        return result;
    }

private:
    static QList<QPointer<QWidget>> &order()
    {
        static QList<QPointer<QWidget>> list;
        return list;
    }
};

} // namespace

TClsDBDataModule::StartSteps TClsDBDataModule::StartSteps::standard()
{
    return {[] { return OpenConnection(); }, [] { return LoginStep(QCoreApplication::arguments()); }};
}

TClsDBDataModule::TClsDBDataModule(QObject *parent, StartSteps steps) : TClsDataModule(parent)
{
    setObjectName(QStringLiteral("ClsDBDataModule"));
    // The exception log lists the open windows front to back.
    WindowOrder::track();
    // The connection and login steps below reach the session through this reference.
    ClsDBDataModule = this;
    // Failures later in start-up are recorded and shown like every other.
    GuardedApplication::setHandler(
        [this](QObject *sender, std::exception_ptr error) { HandleAppException(sender, error); });

    // The database exists before its transactions are bound to it; trMain is still the first component.
    dbMain = new db::Database(this);
    trMain = sessionTransaction(this, "trMain", dbMain);
    dbMain->setObjectName(QStringLiteral("dbMain"));
    dbMain->setParams({QStringLiteral("user_name=") + Administrator::user(),
                       QStringLiteral("password=") + Administrator::password()});
    dbMain->setDefaultTransaction(trMain);
    dbMain->setSqlDialect(3);
    dbMain->setTraceFlags(db::AllTraceFlags);

    ZelSQLGlobals = new TZelSQLGlobals(this);
    ZelSQLGlobals->setObjectName(QStringLiteral("ZelSQLGlobals"));
    ZelSQLGlobals->DataAtual().setMascara(QStringLiteral("dd/mm/yyyy"));

    trPARAMETROS = sessionTransaction(this, "trPARAMETROS", dbMain);
    PARAMETROS = std::make_unique<TZelIBSQL>(dbMain, trPARAMETROS);
    IBSQLLOG = std::make_unique<TZelIBSQL>(dbMain, nullptr);
    IBSQLPERMISSAO = std::make_unique<TZelIBSQL>(dbMain, nullptr);
    trIBSQLPERMISSAO = sessionTransaction(this, "trIBSQLPERMISSAO", dbMain);
    IBSQLPERMISSAO->setTransaction(trIBSQLPERMISSAO);
    trIBSQLLOG = sessionTransaction(this, "trIBSQLLOG", dbMain);
    IBSQLLOG->setTransaction(trIBSQLLOG);

    bindDataSets();
    // The connection step reads the registry of data sets and the login step fills the session.
    MainConnection::publish(dbMain, ZelSQLGlobals);

    if (steps.connect) {
        bool ok = steps.connect();
        if (ok && steps.login)
            ok = steps.login();
        m_startRefused = !ok;
    }
}

TClsDBDataModule::~TClsDBDataModule()
{
    m_logs.flushExceptions(openWindowCaptions());
    m_logs.flushDatabaseErrors();
    if (ClsDBDataModule == this) {
        GuardedApplication::setHandler({});
        ClsDBDataModule = nullptr;
    }
    if (MainConnection::database() == dbMain)
        MainConnection::withdraw();
    PARAMETROS.reset();
    IBSQLLOG.reset();
    IBSQLPERMISSAO.reset();
    try {
        dbMain->close();
    } catch (...) {
        // The engine drops the attachment anyway; nothing is left to tell the user at this point.
    }
}

QString TClsDBDataModule::GetParam(const QString &name, const QString &user, const QString &module)
{
    try {
        if (!trPARAMETROS->isActive())
            trPARAMETROS->start();
        PARAMETROS->ExecProc(QStringLiteral("GETPARAMS"),
                             {QString(), user.toUpper(), module.toUpper(), name.toUpper(), 0, 0});
        const db::Column valor = PARAMETROS->field(QStringLiteral("VALOR"));
        const QString value = valor.isNull() ? QString() : valor.asString();
        PARAMETROS->close();
        trPARAMETROS->commit();
        return value;
    } catch (...) {
        rollbackQuietly(trPARAMETROS);
        return unreadableParam();
    }
}

bool TClsDBDataModule::SetParam(const QString &name, const QString &value, const QString &user,
                                const QString &module)
{
    for (int attempt = 1;; ++attempt) {
        try {
            if (!trPARAMETROS->isActive())
                trPARAMETROS->start();
            PARAMETROS->ExecProc(QStringLiteral("SETPARAMS"),
                                 {QString(), user.toUpper(), module.toUpper(), name.toUpper(), 0, 0, value});
            PARAMETROS->close();
            trPARAMETROS->commit();
            return true;
        } catch (const db::DatabaseError &e) {
            rollbackQuietly(trPARAMETROS);
            // Another program writing the same key holds its row (or its new row's place in the key index)
            // until it commits; once it has, this write finds the row and replaces the value, as if the two
            // had come one after the other.
            if (!e.isWriteConflict() || attempt >= kParamWriteAttempts)
                return false;
            QThread::msleep(kParamWritePauseMs);
        } catch (...) {
            rollbackQuietly(trPARAMETROS);
            return false;
        }
    }
}

void TClsDBDataModule::LogActivity(db::Transaction *transaction, const QString &caption,
                                   const QString &formName, const QString &log, int rowId)
{
    // Column sizes of USUARIO_LOG: a title or a name longer than its column is kept as far as it goes rather
    // than failing the row, and with it the user's save.
    constexpr qsizetype kTelaSize = 255;
    constexpr qsizetype kFormNameSize = 128;
    constexpr qsizetype kLogSize = 255;
    const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
    const QString tela = (dash < 0 ? caption : caption.left(dash)).left(kTelaSize);
    const QString text = log.left(kLogSize);

    const bool ownTransaction = transaction == nullptr;
    if (ownTransaction) {
        transaction = trIBSQLLOG;
        if (!transaction->isActive())
            transaction->start();
    }
    try {
        if (!text.trimmed().isEmpty()) {
            db::Database *database = transaction->defaultDatabase() ? transaction->defaultDatabase() : dbMain;
            IBSQLLOG->setDatabase(database);
            IBSQLLOG->setTransaction(transaction);
            // Prepared once: every save of a data-entry window writes a row.
            const QString insert =
                QStringLiteral("insert into USUARIO_LOG (USUARIOID,MODULOID,TABLEID,FORMNAME,TELA,LOG) "
                               "values (:USUARIOID,:MODULOID,:TABLEID,:FORMNAME,:TELA,:LOG)");
            if (IBSQLLOG->sql() != insert)
                IBSQLLOG->setSql(insert);
            IBSQLLOG->param(QStringLiteral("USUARIOID")).setInteger(ZelSQLGlobals->UsuarioID());
            IBSQLLOG->param(QStringLiteral("MODULOID")).setInteger(ZelSQLGlobals->ModuloID());
            if (rowId > 0)
                IBSQLLOG->param(QStringLiteral("TABLEID")).setInteger(rowId);
            else
                IBSQLLOG->param(QStringLiteral("TABLEID")).clear();
            IBSQLLOG->param(QStringLiteral("FORMNAME")).setString(formName.left(kFormNameSize));
            IBSQLLOG->param(QStringLiteral("TELA")).setString(tela);
            IBSQLLOG->param(QStringLiteral("LOG")).setString(text);
            IBSQLLOG->execute();
        }
        if (ownTransaction)
            trIBSQLLOG->commit();
    } catch (...) {
        // The log's own transaction ends with the failed call instead of staying open until the next one;
        // a caller's transaction is the caller's to end.
        if (ownTransaction)
            rollbackQuietly(trIBSQLLOG);
        throw;
    }
}

QStringList TClsDBDataModule::openWindowCaptions()
{
    QStringList captions;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return captions;
    WindowOrder::track();
    QList<QWidget *> open;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isWindow() || !w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::ToolTip || type == Qt::Popup || type == Qt::Desktop)
            continue;
        open << w;
    }
    for (const QWidget *w : WindowOrder::sorted(open))
        captions << w->windowTitle();
    return captions;
}

void TClsDBDataModule::HandleAppException(QObject *, std::exception_ptr error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const db::SilentAbort &) {
        return;
    } catch (const db::DatabaseError &e) {
        m_logs.addDatabaseError(e.sqlCode(), e.message(), dbMain->databaseName(), e.engineMessage());
        m_logs.flushDatabaseErrors();
        showDatabaseErrors();
        return;
    } catch (...) {
    }
    const QString message = GuardedApplication::messageOf(error);
    m_logs.addException(message);
    m_logs.flushExceptions(openWindowCaptions());
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                           : QApplication::activeWindow();
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                        QMessageBox::Ok, owner);
        box.exec();
    }
}

void TClsDBDataModule::showDatabaseErrors()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QWidget *owner =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    TClsErrorHandler window(m_logs.databaseErrors(), int(m_logs.databaseErrors().size()) - 1, owner);
    window.exec();
}
