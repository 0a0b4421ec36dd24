/*
 * Gives a data-entry window its record logic: it hooks the active data set's beforePost, afterPost
 * and afterScroll callbacks, opens the window's data sets under one transaction, runs new, modify,
 * save, cancel and delete, writes the activity log and turns engine errors into user-facing texts.
 * SetActiveDataSource must come before Show, since Show opens the data sets it registered. The
 * first data set opens at once and the others on a queued call, with m_busy set in between; every
 * record operation first waits in WaitWhileBusy for that to end. Questions, messages and the
 * consistency list go through callbacks that the window fills in. FormClose commits and hands each
 * shared data set back to its own transaction.
 */
#include "clsspockdbformcontroller.h"

#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zelspockcustom.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zeldataset.h"
#include "framework/data/zelsqlglobals.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/guardedapplication.h"
#include "framework/validation/zelerrorlist.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/db/statementcache.h"
#include "platform/regional/datetimeformat.h"
#include "platform/regional/numberformat.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTime>
#include <QWidget>

#include <ibase.h>

#include <optional>
#include <utility>

namespace {

// Milliseconds the record-change timer waits after a scroll in Browse state. Each scroll restarts
// it, so fast scrolling ends in one RecordChanged call once the user stops.
constexpr int kDefaultRecordChangeInterval = 280;
// The only savepoint name underSavepoint sets, rolls back to and releases.
const QString kSavepoint = QStringLiteral("ZEL_FORM_WORK");

/// The savepoint and generator statements every save and new record runs, kept prepared between them.
db::StatementCache &formStatements()
{
    // A function-local static: it is built on first use and shared by every controller for the
    // rest of the program.
    static db::StatementCache statements;
    return statements;
}

/// A value as the activity log writes it: dates and numbers in the regional format, empty for null.
QString valueText(const QVariant &value)
{
    // Null and invalid values both give an empty text, which the log builders read as "no value".
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return regional::dateToText(value.toDate());
    case QMetaType::QTime:
        return regional::timeToText(value.toTime());
    case QMetaType::QDateTime:
        return regional::dateTimeToText(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return regional::floatToText(value.toDouble());
    case QMetaType::Bool:
        // Booleans go to the log as fixed English words, not as regional text.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Two nulls are equal, and a null never equals a value, so clearing a field or filling an empty
// one counts as a change. Only when both sides hold values does QVariant equality decide.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}

// Both Edit and Insert count as editing for the area and the save checks.
bool isEditState(db::DataSetState state)
{
    return state == db::DataSetState::Edit || state == db::DataSetState::Insert;
}

/// Disables a data set's controls for the life of the scope, however it ends.
class ControlsDisabled
{
public:
    // Disables on construction and enables on destruction, so an exception leaving the scope still
    // gives the controls back.
    explicit ControlsDisabled(db::DataSet *dataSet) : m_dataSet(dataSet)
    {
        if (m_dataSet)
            m_dataSet->disableControls();
    }
    ~ControlsDisabled()
    {
        if (m_dataSet)
            m_dataSet->enableControls();
    }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    // Held through QPointer: if the data set is destroyed inside the scope, the destructor finds
    // it null and skips enabling.
    QPointer<db::DataSet> m_dataSet;
};

} // namespace

// ZELEVALUATE is created with this controller as its QObject parent, so it goes with the
// controller.
TClsSpockDBFormController::TClsSpockDBFormController(QObject *parent)
    : QObject(parent), ZELEVALUATE(new TZelEvaluate(this))
{
    ZELEVALUATE->setObjectName(QStringLiteral("ZELEVALUATE"));
    // The timer repeats, but recordChangeTick stops it on its first tick, so each burst of
    // scrolling gives one call.
    m_recordChangeTimer.setSingleShot(false);
    m_recordChangeTimer.setInterval(kDefaultRecordChangeInterval);
    connect(&m_recordChangeTimer, &QTimer::timeout, this, &TClsSpockDBFormController::recordChangeTick);
}

// The data set can outlive the controller; restoring its callbacks keeps it from calling lambdas
// that capture a destroyed this.
TClsSpockDBFormController::~TClsSpockDBFormController()
{
    m_recordChangeTimer.stop();
    if (m_hookedDataSet) {
        m_hookedDataSet->beforePost = m_savedBeforePost;
        m_hookedDataSet->afterPost = m_savedAfterPost;
        m_hookedDataSet->afterScroll = m_savedAfterScroll;
    }
}

db::DataSet *TClsSpockDBFormController::GetActiveDataSet() const
{
    return m_activeDataSource ? m_activeDataSource->dataSet() : nullptr;
}

db::DataSetState TClsSpockDBFormController::State() const
{
    const db::DataSet *ds = ActiveDataSet();
    return ds ? ds->state() : db::DataSetState::Inactive;
}

// Gives the previous data set back its own callbacks, then saves the new one's and installs
// lambdas that call DataSetBeforePost, DataSetAfterPost and DataSetAfterScroll; each of those
// calls the saved callback as well, so handlers set before are kept. Setting null only unhooks.
void TClsSpockDBFormController::SetActiveDataSource(db::DataSource *value)
{
    if (m_hookedDataSet) {
        m_hookedDataSet->beforePost = m_savedBeforePost;
        m_hookedDataSet->afterPost = m_savedAfterPost;
        m_hookedDataSet->afterScroll = m_savedAfterScroll;
        m_hookedDataSet = nullptr;
    }
    m_activeDataSource = value;
    if (db::DataSet *ds = value ? value->dataSet() : nullptr) {
        m_savedBeforePost = ds->beforePost;
        m_savedAfterPost = ds->afterPost;
        m_savedAfterScroll = ds->afterScroll;
        ds->beforePost = [this](db::DataSet &d) { DataSetBeforePost(d); };
        ds->afterPost = [this](db::DataSet &d) { DataSetAfterPost(d); };
        ds->afterScroll = [this](db::DataSet &d) { DataSetAfterScroll(d); };
        m_hookedDataSet = ds;
    }
    // The data set is also registered for opening; AddDataSets appends, so each call adds an
    // entry, and the first one registered stays the one OpenDataSets opens first.
    if (db::DataSet *ds = ActiveDataSet()) {
        ZELEVALUATE->setDataSet(ds);
        AddDataSets({ds});
    }
}

// Turning the area off always leaves the edit state; turning it on enters it only when the data
// set already is in Edit or Insert.
void TClsSpockDBFormController::setAreaActive(bool value)
{
    m_areaActive = value;
    if (!value)
        LeaveEditState();
    else if (isEditState(State()))
        EnterEditState();
}

// One switch for both checks in DataSetBeforePost: SaveAction turns them on around its post and
// off again after.
void TClsSpockDBFormController::setEnabledEvaluate(bool on)
{
    m_enabledEvaluate = on;
    m_enabledPost = on;
}

// Keeps three parallel lists of equal length: index i of each refers to the same data set. The
// transaction a data set has now is remembered as its home, to be given back by CloseDataSets.
// Null entries are kept so the indices stay aligned.
void TClsSpockDBFormController::AddDataSets(const QList<db::DataSet *> &dataSets)
{
    for (db::DataSet *ds : dataSets) {
        m_dataSets.append(ds);
        m_homeTransactions.append(ds ? ds->transaction() : nullptr);
        m_holdsOpening.append(false);
    }
}

// The parameter name is the first 16 characters of the form name plus "OI": a form named
// "ClientesCadastroGeral" saves under "ClientesCadastroOI".
QString TClsSpockDBFormController::OrderParamName() const
{
    return FormName().left(16) + QStringLiteral("OI");
}

// Read per user and per module; no data module, no connection or a value that is not an integer
// all give -1.
void TClsSpockDBFormController::ReadOrderFieldsIndex()
{
    m_orderFieldsIndex = -1;
    if (!ClsDBDataModule || !ClsDBDataModule->dbMain->isConnected())
        return;
    const TZelSQLGlobals *globals = ClsDBDataModule->ZelSQLGlobals;
    bool ok = false;
    const int index =
        ClsDBDataModule->GetParam(OrderParamName(), globals->Usuario(), QString::number(globals->ModuloID()))
            .toInt(&ok);
    m_orderFieldsIndex = ok ? index : -1;
}

// ---- Data-set events ----

void TClsSpockDBFormController::DataSetBeforePost(db::DataSet &dataSet)
{
    // The callback saved from the data set runs before this controller's own checks.
    if (m_savedBeforePost)
        m_savedBeforePost(dataSet);
    // Checks apply only while the window's area is active. SilentAbort stops the post without any
    // message, since reportFailure drops it: with posting off any post is refused, and with
    // evaluation on the rules in CanPost must accept the record.
    if (ActiveDataSet() && m_areaActive) {
        if (!m_enabledPost)
            throw db::SilentAbort();
        if (m_enabledEvaluate && !(isEditState(State()) && CanPost()))
            throw db::SilentAbort();
    }
    // The log row is written from inside the post, so when the post runs under underSavepoint a
    // failure after this point rolls the log row back with the record.
    QString text;
    BuildPostLog(text);
    writeLog(text);
}

void TClsSpockDBFormController::DataSetAfterPost(db::DataSet &dataSet)
{
    if (m_savedAfterPost)
        m_savedAfterPost(dataSet);
}

void TClsSpockDBFormController::DataSetAfterScroll(db::DataSet &dataSet)
{
    // Only scrolls in Browse restart the timer; moving inside an edit does not count as a record
    // change.
    if (State() == db::DataSetState::Browse) {
        m_recordChangeTimer.stop();
        m_recordChangeTimer.start();
    }
    if (m_savedAfterScroll)
        m_savedAfterScroll(dataSet);
}

void TClsSpockDBFormController::recordChangeTick()
{
    m_recordChangeTimer.stop();
    // The data set may have closed while the timer ran; RecordChanged is called only on an active
    // one.
    if (ActiveDataSet() && ActiveDataSet()->isActive())
        RecordChanged();
}

// Runs the rules, lets AfterEvaluate adjust the findings, and passes at once when the list is
// empty. Otherwise the list is shown through ShowConsistencies and the save goes on only when the
// user accepts and no item is an error, so warnings alone can be accepted. With no
// ShowConsistencies set, any finding refuses the save.
bool TClsSpockDBFormController::GetCanPost()
{
    ZELEVALUATE->Evaluate();
    AfterEvaluate();
    const TZelErrorList &list = ZELEVALUATE->ErrorList();
    if (list.Count() == 0)
        return true;
    bool hasError = false;
    // The outer loop stops at the first item that holds an error; one is enough to refuse.
    for (int i = 0; i < list.Count() && !hasError; ++i)
        for (const TZelError &e : list.Item(i).Errors())
            hasError = hasError || e.Kind == ZelErrorKind::Error;
    const bool accepted = ShowConsistencies ? ShowConsistencies(*ZELEVALUATE) : false;
    // The consistency list offers no way to accept an error; a window that answers otherwise is overruled.
    return accepted && !hasError;
}

// ---- Opening and closing ----

void TClsSpockDBFormController::OpenDataSets()
{
    // A missing transaction only warns; the data sets are then given a null transaction. An
    // inactive one is started first.
    if (!m_activeTransaction)
        message(QStringLiteral("Aviso"), QStringLiteral("Transação não definida."));
    else if (!m_activeTransaction->isActive())
        m_activeTransaction->start();
    // The first registered data set is the master; without it there is nothing to open.
    if (m_dataSets.isEmpty() || !m_dataSets.first())
        throw db::ProgrammingError(QStringLiteral("The window has no data set to open"));
    db::DataSet *first = m_dataSets.first();
    // The master's controls stay disabled until OpenDetailDataSets enables every data set; only a
    // failure here gives them back at once. A master that is not a TZelDataSet is not opened, only
    // disabled and later enabled.
    first->disableControls();
    if (auto *zds = qobject_cast<TZelDataSet *>(first)) {
        try {
            if (zds->isActive())
                zds->close();
            zds->setTransaction(m_activeTransaction);
            zds->OpenShared();
            // Marks that this window holds a shared opening, so CloseDataSets releases only what
            // this window opened.
            m_holdsOpening[0] = true;
        } catch (...) {
            first->enableControls();
            throw;
        }
    }
    // m_busy stays set until runDeferredOpening ends. The queued call lets the current event
    // finish, so the window can appear before the detail data sets open.
    m_busy = true;
    QMetaObject::invokeMethod(this, &TClsSpockDBFormController::runDeferredOpening, Qt::QueuedConnection);
}

// Any failure of the detail opening is reported to the user here; m_busy is cleared on both paths
// so WaitWhileBusy cannot wait forever.
void TClsSpockDBFormController::runDeferredOpening()
{
    // Runs from the event loop: nothing may be thrown from here.
    try {
        OpenDetailDataSets();
    } catch (...) {
        reportFailure(std::current_exception());
    }
    m_busy = false;
}

void TClsSpockDBFormController::OpenDetailDataSets()
{
    // Counts the detail entries already disabled, null ones included, so the failure path enables
    // exactly those plus the master. With three data sets all disabled, disabled is 2 and indices
    // 0 to 2 are enabled.
    int disabled = 0;
    try {
        for (int i = 1; i < m_dataSets.size(); ++i) {
            if (m_dataSets.at(i))
                m_dataSets.at(i)->disableControls();
            ++disabled;
        }
        for (int i = 1; i < m_dataSets.size(); ++i) {
            auto *zds = qobject_cast<TZelDataSet *>(m_dataSets.at(i).data());
            if (!zds)
                continue;
            if (zds->isActive())
                zds->close();
            zds->setTransaction(m_activeTransaction);
            zds->OpenShared();
            // Set only after OpenShared succeeds, so a failed opening is not handed back on close.
            m_holdsOpening[i] = true;
        }
    } catch (...) {
        // Whatever failed, the controls must come back to life, the first data set's included.
        for (int i = 0; i <= disabled && i < m_dataSets.size(); ++i)
            if (m_dataSets.at(i))
                m_dataSets.at(i)->enableControls();
        throw;
    }
    // Every data set was disabled once, the master in OpenDataSets and the details above, so one
    // enable each balances them.
    for (const auto &ds : m_dataSets)
        if (ds)
            ds->enableControls();
    AfterOpenDataSets();
}

void TClsSpockDBFormController::AfterOpenDataSets()
{
    UpdateNavigation();
}

void TClsSpockDBFormController::CloseDataSets()
{
    // The sort index is saved for the user and module before closing, even if it is still -1.
    if (ClsDBDataModule) {
        const TZelSQLGlobals *globals = ClsDBDataModule->ZelSQLGlobals;
        ClsDBDataModule->SetParam(OrderParamName(), QString::number(m_orderFieldsIndex), globals->Usuario(),
                                  QString::number(globals->ModuloID()));
    }
    // A detail opening still queued must finish before the data sets are handed back.
    WaitWhileBusy();
    m_recordChangeTimer.stop();
    for (const auto &ds : m_dataSets)
        if (ds)
            ds->disableControls();
    for (int i = 0; i < m_dataSets.size(); ++i) {
        auto *zds = qobject_cast<TZelDataSet *>(m_dataSets.at(i).data());
        if (!zds || !m_holdsOpening.at(i))
            continue;
        // Cleared before the attempt, so a failed hand-back is not tried again on a later close.
        m_holdsOpening[i] = false;
        db::Transaction *home = m_homeTransactions.at(i);
        try {
            // After CloseShared a data set that is still active is used by another window: it is
            // reopened under its home transaction so that window keeps its rows.
            zds->CloseShared();
            if (zds->isActive()) {
                // Another window still uses it: it goes on under its own transaction.
                zds->close();
                zds->setTransaction(home);
                zds->open();
            } else {
                zds->setTransaction(home);
            }
        } catch (...) {
            // On failure every control is enabled again before the error goes up; the remaining
            // data sets are not handed back.
            for (const auto &d : m_dataSets)
                if (d)
                    d->enableControls();
            throw;
        }
    }
    for (const auto &ds : m_dataSets)
        if (ds)
            ds->enableControls();
}

// ---- Record operations ----

void TClsSpockDBFormController::WaitWhileBusy()
{
    // Processes events in slices of up to 50 ms until the queued opening clears m_busy. Other
    // events, user input included, can run while this waits.
    while (m_busy)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void TClsSpockDBFormController::NewRecord()
{
    WaitWhileBusy();
    db::DataSet *ds = ActiveDataSet();
    // A new record needs m_disableSpock set, an active data set and a successful Show.
    if (!m_disableSpock || !ds || !ds->isActive() || !m_dataReady)
        return;
    ds->append();
    // NextGeneratorID gives 0 when it cannot take a number, and that 0 is written as the ID.
    if (m_useIdPrimaryKey)
        ds->fieldByName(QStringLiteral("ID")).setAsInteger(NextGeneratorID());
    // A new record starts with no early post, so cancelling it will not refresh for an earlier
    // one.
    m_postedEarly = false;
}

// Takes the next value of the generator gen_<table>_id, incrementing it by 1, through the main
// connection's database and the window's transaction. For table CLIENTES the statement reads
// gen_id(gen_CLIENTES_id, 1). Missing pieces or any failure give 0.
int TClsSpockDBFormController::NextGeneratorID()
{
    auto *zds = qobject_cast<TZelDataSet *>(ActiveDataSet());
    db::Database *database = MainConnection::database();
    if (!zds || !database || !m_activeTransaction)
        return 0;
    try {
        if (!m_activeTransaction->isActive())
            m_activeTransaction->start();
        db::Statement &st = formStatements().statement(
            database, m_activeTransaction,
            QStringLiteral("select gen_id(gen_%1_id, 1) as ID from rdb$database").arg(zds->TableName()));
        st.execute();
        // The first column of the first row; no row gives 0.
        const int id = st.next() ? int(st.field(0).asInt64()) : 0;
        st.close();
        return id;
    } catch (...) {
        return 0;
    }
}

void TClsSpockDBFormController::ModifyRecord()
{
    WaitWhileBusy();
    db::DataSet *ds = ActiveDataSet();
    if (ds && ds->isActive() && m_dataReady)
        ds->edit();
}

// Sets the savepoint only with a database and an active transaction. Work that throws is rolled
// back to the savepoint and the exception goes on; a failure of that rollback is swallowed so the
// original error is the one reported. On success the savepoint is released and the work stays in
// the transaction until CommitWork or RollbackWork.
void TClsSpockDBFormController::underSavepoint(const std::function<void()> &work)
{
    db::Database *database = ActiveDataSet() ? ActiveDataSet()->database() : nullptr;
    const bool guarded = database && m_activeTransaction && m_activeTransaction->isActive();
    // Captures database and the transaction by reference; used only within this call.
    auto run = [&](const QString &sql) {
        formStatements().statement(database, m_activeTransaction, sql).execute();
    };
    if (guarded)
        run(QStringLiteral("savepoint ") + kSavepoint);
    try {
        work();
    } catch (...) {
        if (guarded) {
            try {
                run(QStringLiteral("rollback to savepoint ") + kSavepoint);
            } catch (...) {
            }
        }
        throw;
    }
    if (guarded) {
        try {
            // "only" releases just this savepoint, not those set after it.
            run(QStringLiteral("release savepoint ") + kSavepoint + QStringLiteral(" only"));
        } catch (...) {
        }
    }
}

void TClsSpockDBFormController::PostRecord()
{
    WaitWhileBusy();
    db::DataSet *ds = ActiveDataSet();
    // A data set without a beforePost callback is not posted; SetActiveDataSource is what installs
    // one.
    if (!ds || !ds->isActive() || !ds->beforePost || !m_dataReady)
        return;
    postActiveDataSet(ds);
    // With commit allowed, a successful post is committed retaining, so the transaction stays open
    // for the window.
    if (m_allowCommitRollBack)
        CommitWork();
}

void TClsSpockDBFormController::postActiveDataSet(db::DataSet *ds)
{
    // A key the data set numbers only while it writes the row would reach the log empty: the number is
    // taken before the log row is written, and the data set is kept from taking a second one.
    const db::GeneratorField generator = ds->generatorField();
    // Applies only to an insert whose generator fills the ID field on post. Then the ID is set
    // here, before the post writes the log, and the data set's own generator is switched off so it
    // does not take a second number.
    const bool numberedOnPost = ds->state() == db::DataSetState::Insert &&
                                generator.applyOn == db::GeneratorField::ApplyOn::Post &&
                                !generator.generator.isEmpty() &&
                                generator.field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
    // Puts the data set's generator setting back when the function leaves, by return or by
    // exception.
    struct GeneratorRestore
    {
        db::DataSet *ds;
        db::GeneratorField generator;
        bool active;
        ~GeneratorRestore()
        {
            if (active)
                ds->setGeneratorField(generator);
        }
    } restore{ds, generator, numberedOnPost};
    if (numberedOnPost) {
        db::GeneratorField none = generator;
        none.generator.clear();
        ds->setGeneratorField(none);
    }

    underSavepoint([&] {
        // Only an edited row is checked against the database; an inserted row has nothing stored
        // yet.
        if (ds->state() == db::DataSetState::Edit) {
            // The controls hand what they hold to the fields first, as posting does, so that a refused
            // save leaves the typed values in the record.
            ds->notify(db::DataEvent::UpdateRecord);
            lockRowAsRead(*ds);
        }
        if (numberedOnPost) {
            db::Field &id = ds->fieldByName(generator.field);
            // An ID already present, such as one set by NewRecord, is kept.
            if (id.isNull())
                id.setAsInt64(ds->generatorValue(generator.generator, generator.increment));
        }
        // The post calls DataSetBeforePost, which may refuse by SilentAbort; the savepoint then
        // rolls back whatever the lock or the log wrote.
        ds->post();
    });
}

// Builds one select that reads the row by its old ID, requires every comparable column to still
// hold its old value and locks it. For table CLIENTES with NOME and SALDO the text is select "ID"
// from "CLIENTES" where "ID" = :ZEL_ID and "NOME" is not distinct from :ZEL_P0 and "SALDO" is not
// distinct from :ZEL_P1 with lock. No row back means the row changed or was deleted. The check is
// skipped without a TZelDataSet, an ID field, a database or a transaction.
void TClsSpockDBFormController::lockRowAsRead(db::DataSet &ds)
{
    // The modify statement writes every column: a row that another user changed after this window read it
    // would silently get the old values back. The row is locked here, so that nobody changes it between
    // this look and the write, and compared with what the window read.
    const auto *zds = qobject_cast<const TZelDataSet *>(&ds);
    const db::Field *id = ds.findField(QStringLiteral("ID"));
    if (!zds || !id || !ds.database() || !ds.transaction())
        return;
    // Names as the engine reports them, quoted, so that any spelling of a column is found.
    const auto originOf = [](const db::Field *f) { return f->origin().split(u'.'); };
    const auto quoted = [](const QString &name) -> QString {
        // Inner quotes are doubled: a"b becomes "a""b".
        return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    const QStringList key = originOf(id);
    // The ID must come from a TABLE.COLUMN origin in the data set's own table; otherwise nothing
    // is checked.
    if (key.size() != 2 || key.first().compare(zds->TableName(), Qt::CaseInsensitive) != 0)
        return;
    QString sql =
        QStringLiteral("select %1 from %2 where %1 = :ZEL_ID").arg(quoted(key.last()), quoted(key.first()));
    QList<const db::Field *> compared;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const db::Field *f = ds.field(i);
        const QStringList origin = originOf(f);
        // Values that would not come back exactly as they were read are left out of the comparison.
        if (f == id || f->isCalculated() || f->isBlob() || f->dataType() == db::FieldType::Time ||
            f->dataType() == db::FieldType::Timestamp || origin.size() != 2 || origin.first() != key.first())
            continue;
        // "is not distinct from" matches null with null, where "=" would fail on a stored null.
        sql += QStringLiteral(" and %1 is not distinct from :ZEL_P%2")
                   .arg(quoted(origin.last()))
                   .arg(compared.size());
        compared << f;
    }
    sql += QStringLiteral(" with lock");
    db::Statement st(ds.database(), ds.transaction());
    st.setSql(sql);
    // Old values are bound, so a key edited in this session still finds the row as it was read.
    st.param(QStringLiteral("ZEL_ID")).setValue(id->oldValue());
    for (int i = 0; i < compared.size(); ++i)
        st.param(QStringLiteral("ZEL_P%1").arg(i)).setValue(compared.at(i)->oldValue());
    st.execute();
    const bool asRead = st.next();
    st.close();
    if (!asRead)
        throw db::DatabaseError(ChangedMeanwhileMessage(), -913, 0, sql, QStringLiteral("ModifyRecord"));
}

void TClsSpockDBFormController::CancelRecord()
{
    WaitWhileBusy();
    db::DataSet *ds = ActiveDataSet();
    // The data set is cancelled first, so its fields drop the typed values before the transaction
    // is rolled back.
    if (ds && ds->isActive() && m_dataReady)
        ds->cancel();
    if (m_allowCommitRollBack) {
        // Rolling back also undoes a row ExitControl posted early. The data sets still show that
        // row, so they are reread and the flag cleared.
        RollbackWork();
        if (m_postedEarly) {
            m_postedEarly = false;
            RefreshDataSets();
        }
    }
}

void TClsSpockDBFormController::DeleteRecord()
{
    WaitWhileBusy();
    db::DataSet *ds = ActiveDataSet();
    // The log row is written before the removal and both run under one savepoint, so a refused
    // delete leaves no log row.
    underSavepoint([&] {
        QString text;
        BuildDeleteLog(text);
        writeLog(text);
        if (ds && m_dataReady)
            ds->remove();
    });
    // Commits only when a removal was attempted and succeeded.
    if (ds && m_dataReady && m_allowCommitRollBack)
        CommitWork();
}

void TClsSpockDBFormController::RefreshDataSets()
{
    WaitWhileBusy();
    // Refreshing needs m_disableSpock set; otherwise nothing happens.
    if (!m_disableSpock)
        return;
    // Committing first keeps this window's work when the data sets are closed and reopened.
    if (m_allowCommitRollBack)
        CommitWork();
    // The wait cursor is set only when the application has a GUI.
    const bool gui = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    for (const auto &ds : m_dataSets) {
        if (!ds)
            continue;
        if (gui)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        ds->disableControls();
        try {
            // Each data set is reopened and put back on the record it showed, found by its ID.
            const int id = ZelDataSet::GetRecordID(ds);
            ds->close();
            ds->open();
            if (auto *zds = qobject_cast<TZelDataSet *>(ds.data()))
                zds->LocateID(id);
        } catch (...) {
            // A data set that cannot come back stays closed; the others are still refreshed.
            try {
                ds->close();
            } catch (...) {
            }
        }
        // Enables as many times as needed, undoing every disable this data set has, not only the
        // one above.
        while (ds->controlsDisabled())
            ds->enableControls();
        if (gui)
            QApplication::restoreOverrideCursor();
    }
}

void TClsSpockDBFormController::SearchRecords()
{
    db::DataSet *ds = ActiveDataSet();
    // Nothing happens without a search handler; its title is "Pesquisar" plus the plural caption.
    if (ds && SearchHandler)
        SearchHandler(*ds, m_fields, QStringLiteral("Pesquisar ") + m_captionPlur);
}

void TClsSpockDBFormController::CommitWork()
{
    WaitWhileBusy();
    // Commit and rollback are retaining, so the transaction stays active and the data sets stay
    // open.
    if (m_activeTransaction && m_activeTransaction->isActive())
        m_activeTransaction->commitRetaining();
}

void TClsSpockDBFormController::RollbackWork()
{
    WaitWhileBusy();
    if (m_activeTransaction && m_activeTransaction->isActive())
        m_activeTransaction->rollbackRetaining();
}

void TClsSpockDBFormController::abandonEdit(QWidget *nextControl)
{
    // Cancelling also rolls back when commit and rollback are allowed.
    CancelRecord();
    setAreaActive(false);
    // Focus moves to the next control only when it can take it.
    if (nextControl && nextControl->isEnabled() && nextControl->isVisible() &&
        nextControl->focusPolicy() != Qt::NoFocus)
        nextControl->setFocus();
}

// Called when focus leaves a data-aware edit. An insert always counts as changed; an edit only
// when this field's old and new values differ. An empty key field asks to retry, default No, and a
// No abandons the edit; a duplicate asks too, default Yes. Only a filled key field goes on to
// post.
void TClsSpockDBFormController::ExitControl(QWidget *control, QWidget *nextControl, bool keyField)
{
    db::DataSet *ds = ActiveDataSet();
    auto *edit = qobject_cast<TZelSpockCustom *>(control);
    if (!ds || !edit) {
        message(QCoreApplication::applicationName(),
                QStringLiteral("Propriedade ActiveDataSet não foi determinada, ou Controle Ativo não é "
                               "ZelSpockCustom"));
        return;
    }
    db::Field *field = edit->Field();
    const bool changed =
        ds->state() == db::DataSetState::Insert ||
        (ds->state() == db::DataSetState::Edit && field && !sameValue(field->oldValue(), field->newValue()));
    if (!changed)
        return;
    const QString label = field ? field->displayLabel() : edit->DataField();
    auto *zds = qobject_cast<TZelDataSet *>(ds);
    if ((!field || field->isNull()) && keyField) {
        if (ask(QStringLiteral("Confirmar"),
                QStringLiteral("O campo: ") + label + QStringLiteral(" não foi preenchido.") + u'\n' +
                    QStringLiteral("Deseja tentar novamente?"),
                false))
            control->setFocus();
        else
            abandonEdit(nextControl);
        return;
    }
    if (zds && ZelDataSet::IsDuplicate(*zds)) {
        // The caption's gender picks the article and ending: "essa ... cadastrada" for gnFemale,
        // "esse ... cadastrado" otherwise.
        const QString what = m_genderCad == gnFemale
                                 ? QStringLiteral(" essa ") + m_captionSing + QStringLiteral(" cadastrada.")
                                 : QStringLiteral(" esse ") + m_captionSing + QStringLiteral(" cadastrado.");
        if (ask(QStringLiteral("Confirmar"),
                QStringLiteral("Já existe ") + what + u'\n' + QStringLiteral("Deseja tentar novamente ?"),
                true)) {
            if (control->isEnabled() && control->isVisible())
                control->setFocus();
        } else {
            abandonEdit(nextControl);
        }
        return;
    }
    if (!keyField)
        return;
    // A key field posts the record now. m_postedEarly lets CancelRecord roll the row back and
    // refresh; m_enabledPost opens the check in DataSetBeforePost for this one post.
    m_postedEarly = true;
    m_enabledPost = true;
    ds->disableControls();
    try {
        postActiveDataSet(ds);
    } catch (...) {
        m_enabledPost = false;
        ds->enableControls();
        throw;
    }
    m_enabledPost = false;
    // The record goes straight back to Edit, so the user keeps filling the same record.
    ds->edit();
    ds->enableControls();
}

// ---- Activity log ----

void TClsSpockDBFormController::writeLog(const QString &text)
{
    // A child-item window logs under its owner's caption, form name and record ID when m_ownerForm
    // is set.
    const TClsSpockDBFormController *identity = m_ownerForm ? m_ownerForm.data() : this;
    const db::DataSet *ds = identity->ActiveDataSet();
    const int rowId = ds ? ds->fieldByName(QStringLiteral("ID")).asInteger() : 0;
    // Without the data module an empty text is dropped quietly and a non-empty one is an error.
    if (!ClsDBDataModule) {
        if (!text.trimmed().isEmpty())
            throw db::ProgrammingError(QStringLiteral("No main data module to record the activity in"));
        return;
    }
    ClsDBDataModule->LogActivity(m_activeTransaction, identity->CaptionPrefix() + identity->CaptionPlur(),
                                 identity->FormName(), text, rowId);
}

void TClsSpockDBFormController::BuildPostLog(QString &text)
{
    text.clear();
    const db::DataSet *ds = ActiveDataSet();
    if (!ds)
        return;
    QString items;
    // An insert in a main window logs only "Registro Inserido."; in a child-item window it lists
    // visible fields whose old and new values both have text.
    if (ds->state() == db::DataSetState::Insert) {
        if (!IsChildItem()) {
            text = QStringLiteral("Registro Inserido.");
            return;
        }
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const db::Field *f = ds->field(i);
            if (!f->isVisible())
                continue;
            const QString oldText = valueText(f->oldValue());
            const QString newText = valueText(f->newValue());
            if (!oldText.isEmpty() && !newText.isEmpty())
                items += u'|' + f->displayLabel() + u':' + oldText + QStringLiteral(">>") + newText;
        }
        text = QStringLiteral("Item Inserido:") + items + u'.';
        return;
    }
    // An edit lists each visible changed field as |Label:old>>new. NOME changed from Ana to Ana
    // Maria gives "Modificado:|Nome:Ana>>Ana Maria."; with no change the text stays empty.
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const db::Field *f = ds->field(i);
        if (!f->isVisible() || sameValue(f->oldValue(), f->newValue()))
            continue;
        items += u'|' + f->displayLabel() + u':' + valueText(f->oldValue()) + QStringLiteral(">>") +
                 valueText(f->newValue());
    }
    if (!items.isEmpty())
        text = (IsChildItem() ? QStringLiteral("Item Modificado:") : QStringLiteral("Modificado:")) + items +
               u'.';
}

void TClsSpockDBFormController::BuildDeleteLog(QString &text)
{
    text.clear();
    const db::DataSet *ds = ActiveDataSet();
    if (!ds)
        return;
    // Each visible field with a value is listed as |Label:value, as in "Excluído:|Nome:Ana.".
    text = IsChildItem() ? QStringLiteral("Item Excluído:") : QStringLiteral("Excluído:");
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const db::Field *f = ds->field(i);
        const QString oldText = valueText(f->oldValue());
        if (f->isVisible() && !oldText.isEmpty())
            text += u'|' + f->displayLabel() + u':' + oldText;
    }
    text += u'.';
}

// ---- The window's standard sequences ----

bool TClsSpockDBFormController::Show()
{
    // The IsConnected callback, when set, replaces the main connection's own check.
    const bool connected = IsConnected
                               ? IsConnected()
                               : (MainConnection::database() && MainConnection::database()->isConnected());
    if (!connected) {
        message(QStringLiteral("Aviso"),
                QStringLiteral("Você não está conectado ao servidor! Saia e entre no sistema novamente!"));
        // Without a connection the user is told and true is returned with no data set opened.
        return true;
    }
    // Set before opening so the record operations are allowed once data is there; a failed opening
    // clears it and returns false.
    m_dataReady = true;
    try {
        OpenDataSets();
    } catch (...) {
        m_dataReady = false;
        reportFailure(std::current_exception());
        return false;
    }
    setAreaActive(false);
    return true;
}

void TClsSpockDBFormController::NewAction()
{
    try {
        NewRecord();
        // The area is turned on even if NewRecord returned early without appending.
        if (ActiveDataSet())
            setAreaActive(true);
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

void TClsSpockDBFormController::ModifyAction()
{
    try {
        ModifyRecord();
        setAreaActive(true);
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

// Evaluation and posting are on only for this post and off on every path. True comes only when the
// data set ends in Browse, so a refused save keeps the area and the typed values.
bool TClsSpockDBFormController::SaveAction()
{
    setEnabledEvaluate(true);
    try {
        PostRecord();
    } catch (...) {
        setEnabledEvaluate(false);
        reportFailure(std::current_exception());
        return false;
    }
    setEnabledEvaluate(false);
    if (State() != db::DataSetState::Browse)
        return false;
    setAreaActive(false);
    return true;
}

bool TClsSpockDBFormController::CancelAction()
{
    // Only an active area that is editing has anything to cancel.
    if (!ActiveDataSet() || !m_areaActive || !isEditState(State()))
        return false;
    return discardEdit(QStringLiteral("Deseja realmente cancelar as alterações?"));
}

// Asks with No as default. m_endingWork marks the cancel as ending work, so a connection loss
// already told is not told again.
bool TClsSpockDBFormController::discardEdit(const QString &question)
{
    if (!ask(QStringLiteral("Confirmar"), question, false))
        return false;
    m_endingWork = true;
    try {
        CancelRecord();
    } catch (...) {
        reportFailure(std::current_exception());
    }
    m_endingWork = false;
    setAreaActive(false);
    return true;
}

bool TClsSpockDBFormController::DeleteAction()
{
    if (!ask(QStringLiteral("Confirmar"), QStringLiteral("Deseja realmente excluir este registro?"), false))
        return false;
    try {
        DeleteRecord();
    } catch (...) {
        // The delete flag selects the delete wording for conflicts and refusals.
        reportFailure(std::current_exception(), true);
        UpdateNavigation();
        return false;
    }
    UpdateNavigation();
    return true;
}

void TClsSpockDBFormController::RefreshAction()
{
    try {
        RefreshDataSets();
    } catch (...) {
        reportFailure(std::current_exception());
    }
    UpdateNavigation();
}

void TClsSpockDBFormController::SearchAction()
{
    try {
        SearchRecords();
    } catch (...) {
        reportFailure(std::current_exception());
    }
    UpdateNavigation();
}

bool TClsSpockDBFormController::CloseQuery()
{
    // Closing is allowed at once unless the area is active and editing.
    if (!ActiveDataSet() || !m_areaActive || !isEditState(State()))
        return true;
    return discardEdit(QStringLiteral("Deseja realmente abandonar as alterações?"));
}

void TClsSpockDBFormController::FormClose()
{
    // The commit runs before the data sets go back to their home transactions; any failure is
    // reported and the close goes on.
    m_endingWork = true;
    try {
        if (m_allowCommitRollBack)
            CommitWork();
        CloseDataSets();
    } catch (...) {
        reportFailure(std::current_exception());
    }
    m_endingWork = false;
}

// ---- Messages ----

QString TClsSpockDBFormController::WriteConflictMessage()
{
    return QStringLiteral("Este registro está sendo alterado por outro usuário e não pôde ser gravado agora. "
                          "Suas alterações foram mantidas: tente gravar novamente em instantes, ou cancele "
                          "e atualize para ver os dados do outro usuário.");
}

QString TClsSpockDBFormController::DeleteConflictMessage()
{
    return QStringLiteral(
        "Este registro está sendo alterado por outro usuário e não pôde ser excluído agora. "
        "Tente excluir novamente em instantes.");
}

QString TClsSpockDBFormController::ChangedMeanwhileMessage()
{
    return QStringLiteral("Este registro foi alterado ou excluído por outro usuário depois que você o leu, e "
                          "não foi gravado para não desfazer o trabalho dele. Suas alterações continuam na "
                          "tela: anote-as, cancele, atualize e faça a alteração novamente.");
}

// No values gives a generic phrase; one gives 'Nome "Ana", e esse valor não pode se repetir';
// several are joined with " e " as a combination.
QString TClsSpockDBFormController::RepeatedValuesText(const QStringList &values)
{
    if (values.isEmpty())
        return QStringLiteral("o mesmo valor num campo que não pode se repetir");
    if (values.size() == 1)
        return values.first() + QStringLiteral(", e esse valor não pode se repetir");
    return values.join(QStringLiteral(" e ")) + QStringLiteral(", e essa combinação não pode se repetir");
}

QString TClsSpockDBFormController::DuplicateKeyMessage(const QStringList &values)
{
    return QStringLiteral("Este registro não foi gravado: já existe outro com ") +
           RepeatedValuesText(values) +
           QStringLiteral(". Suas alterações foram mantidas: corrija o valor e grave novamente.");
}

QString TClsSpockDBFormController::ConnectionLostMessage()
{
    return QStringLiteral(
        "A conexão com o servidor foi perdida e a operação não foi concluída. O que não foi "
        "gravado continua na tela: anote o que for preciso, saia e entre no sistema "
        "novamente.");
}

// Parses the list after "Problematic key value is (". The message must end with ")" and the first
// name must open the list, otherwise the result is empty. For "CPF" = '123', "NOME" = 'Ana' it
// gives CPF "123" and NOME "Ana", with labels and values from the data set's fields when one has
// that name.
QStringList TClsSpockDBFormController::DuplicateValues(const QString &engineMessage,
                                                       const db::DataSet *dataSet, const ColumnLabel &label)
{
    // The engine names the refused values last, as: Problematic key value is ("COLUMN" = 'text', "OTHER" =
    // 12) Texts are written as they are, quotes included, so a value runs up to the next column's name.
    const QLatin1String lead("Problematic key value is (");
    const qsizetype at = engineMessage.indexOf(lead);
    if (at < 0 || !engineMessage.endsWith(u')'))
        return {};
    // The text between the opening bracket and the final ")".
    const QString list = engineMessage.mid(at + lead.size(), engineMessage.size() - at - lead.size() - 1);
    // A quoted name, with "" for an inner quote, either at the start or after ", ", followed by "
    // = ".
    static const QRegularExpression name(QStringLiteral(R"re((?:^|, )"((?:[^"]|"")+)" = )re"));
    QList<QRegularExpressionMatch> names;
    for (auto it = name.globalMatch(list); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (names.isEmpty() && m.capturedStart() != 0)
            return {};
        names << m;
    }
    QStringList parts;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qsizetype from = names.at(i).capturedEnd();
        // A value runs up to the next name's match, which starts at its ", ", so the separator is
        // not part of the value.
        const qsizetype to = i + 1 < names.size() ? names.at(i + 1).capturedStart() : list.size();
        QString value = list.mid(from, to - from);
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        const QString column = names.at(i).captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
        // The caller's label is asked with an empty table, since the engine gives no table here.
        QString name = label ? label(QString(), column) : QString();
        if (name.isEmpty())
            name = column;
        for (int f = 0; dataSet && f < dataSet->fieldCount(); ++f) {
            const db::Field *field = dataSet->field(f);
            if (field->fieldName().compare(column, Qt::CaseInsensitive) == 0) {
                // What the record holds is the value as typed; the engine's copy may have lost its accents.
                name = field->displayLabel();
                value = field->displayText();
                break;
            }
        }
        parts << name + QStringLiteral(" \"") + value + u'"';
    }
    return parts;
}

// ---- Refusals by the database's own rules ----

namespace {

/// A name as the engine quotes it ("NAME", with "" for a quote inside), bare.
QString unquotedName(QString name)
{
    // "MY""COL" becomes MY"COL; a name that is not quoted is only trimmed.
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return name;
}

/// "TABLE"."COLUMN" as the engine writes a column, split in two.
std::pair<QString, QString> tableAndColumn(const QString &qualified)
{
    // The table part is either quoted, and may then hold dots, or bare with no dot or quote.
    // "CLIENTES"."NOME" gives CLIENTES and NOME; text without a dot gives an empty table and the
    // whole text as column.
    static const QRegularExpression parts(QStringLiteral(R"re(^\s*("(?:[^"]|"")*"|[^".]*)\.(.*)$)re"));
    const QRegularExpressionMatch m = parts.match(qualified);
    if (!m.hasMatch())
        return {QString(), unquotedName(qualified)};
    return {unquotedName(m.captured(1)), unquotedName(m.captured(2))};
}

/// The data set's field for a column of a table, when the data set holds that column.
const db::Field *fieldOfColumn(const db::DataSet *dataSet, const QString &table, const QString &column)
{
    for (int f = 0; dataSet && f < dataSet->fieldCount(); ++f) {
        const db::Field *field = dataSet->field(f);
        if (field->fieldName().compare(column, Qt::CaseInsensitive) != 0)
            continue;
        const QString origin = field->origin();
        const QString originTable = origin.left(origin.indexOf(u'.'));
        // The table is checked only when both the engine and the field give one; otherwise the
        // name match alone decides.
        if (table.isEmpty() || origin.isEmpty() || originTable.compare(table, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

/// How a text names a column: the field's label when the window shows it, or the caller's label, else the
/// column and its table.
QString columnName(const db::Field *field, const QString &table, const QString &column,
                   const TClsSpockDBFormController::ColumnLabel &label)
{
    if (field)
        return field->displayLabel();
    if (label) {
        if (const QString given = label(table, column); !given.isEmpty())
            return given;
    }
    // With no field and no label, the column is named with its table, as NOME da tabela CLIENTES.
    return table.isEmpty() ? column : column + QStringLiteral(" da tabela ") + table;
}

/// The text field of the record that a column of `declared` characters holding at most `allowed` refused:
/// the engine gives the length of the value's declared type (or of the value itself), not the field.
const db::Field *tooLongText(const db::DataSet *dataSet, int allowed, int declared)
{
    const db::Field *found = nullptr;
    for (int f = 0; dataSet && f < dataSet->fieldCount(); ++f) {
        const db::Field *field = dataSet->field(f);
        const db::FieldType type = field->dataType();
        if (type != db::FieldType::String && type != db::FieldType::FixedChar)
            continue;
        const qsizetype length = field->isNull() ? 0 : field->asString().size();
        // With 10 allowed and 40 declared, a field of size 40 holding 15 characters qualifies.
        if (length > allowed && (field->size() == declared || length == declared)) {
            // A second candidate makes the answer unknown, so none is named.
            if (found)
                return nullptr;
            found = field;
        }
    }
    return found;
}

/// The text the author of a user-defined exception gave it: the argument after the exception's name.
std::optional<QString> exceptionText(const db::DatabaseError &e)
{
    // Looks for the user-exception code, then collects the string arguments that follow it; codes
    // and arguments are read at the same index.
    qsizetype at = e.codes().indexOf(isc_except);
    if (at < 0)
        at = e.codes().indexOf(isc_except2);
    if (at < 0)
        return std::nullopt;
    QStringList texts;
    // Only consecutive string arguments belong to the exception.
    for (qsizetype i = at + 1; i < e.codes().size() && e.codes().at(i) == isc_random; ++i)
        texts << e.arguments().at(i).value(0);
    // The name comes first, then the text (none for an exception declared without one).
    return texts.size() >= 2 ? texts.at(1) : QString();
}

} // namespace

QString TClsSpockDBFormController::RefusedRecordMessage(const QString &reason, bool deleting)
{
    if (deleting)
        return QStringLiteral("Este registro não foi excluído: ") + reason + u'.';
    return QStringLiteral("Este registro não foi gravado: ") + reason +
           QStringLiteral(". Suas alterações foram mantidas: corrija o valor e grave novamente.");
}

// A blank text counts as none, so the caller falls back to its own wording.
std::optional<QString> TClsSpockDBFormController::AuthoredText(const db::DatabaseError &e)
{
    const std::optional<QString> text = exceptionText(e);
    if (text && !text->trimmed().isEmpty())
        return text;
    return std::nullopt;
}

QString TClsSpockDBFormController::EngineRefusalMessage(const db::DatabaseError &e,
                                                        const db::DataSet *dataSet, bool deleting)
{
    // The author of the exception wrote it for the user: it is told as it is.
    if (const std::optional<QString> text = AuthoredText(e))
        return *text;
    // An empty reason means the error is not one the refusal texts know; callers then use another
    // text.
    const QString reason = EngineRefusalReason(e, dataSet);
    return reason.isEmpty() ? QString() : RefusedRecordMessage(reason, deleting);
}

// Checks the status codes in a fixed order and the first that matches decides the reason. A user
// exception with its own text gives an empty reason, left to AuthoredText; one without text is
// named. An error none of the checks knows gives an empty string.
QString TClsSpockDBFormController::EngineRefusalReason(const db::DatabaseError &e, const db::DataSet *dataSet,
                                                       const ColumnLabel &label)
{
    if (const std::optional<QString> text = exceptionText(e)) {
        if (!text->trimmed().isEmpty())
            return {};
        // The exception's name is the first string argument in the status.
        const QString name = e.arguments().value(e.codes().indexOf(isc_random)).value(0);
        return QStringLiteral("o banco de dados recusou a operação (%1)").arg(name);
    }
    if (e.hasCode(isc_check_constraint)) {
        const QStringList a = e.argumentsOf(isc_check_constraint);
        return QStringLiteral("os valores não atendem à regra %1 da tabela %2")
            .arg(unquotedName(a.value(0)), unquotedName(a.value(1)));
    }
    if (e.hasCode(isc_not_valid)) {
        const QStringList a = e.argumentsOf(isc_not_valid);
        const auto [table, column] = tableAndColumn(a.value(0));
        const db::Field *field = fieldOfColumn(dataSet, table, column);
        const QString name = columnName(field, table, column, label);
        // The engine's text for a null value means the field was left empty.
        if (a.value(1) == QLatin1String("*** null ***"))
            return QStringLiteral("o campo %1 deve ser preenchido").arg(name);
        // What the record holds is the value as typed; the engine's copy is its own rendering of it.
        const QString value = field && !field->isNull() ? field->displayText() : a.value(1);
        return QStringLiteral("o valor \"%1\" não é aceito no campo %2").arg(value, name);
    }
    if (e.hasCode(isc_not_valid_for_var)) {
        // A variable of a procedure or trigger whose domain refuses the value: the record's values led
        // there, but no field of the record is the one refused.
        // The variable's name means nothing to the user; it stays in the engine's text.
        const QStringList a = e.argumentsOf(isc_not_valid_for_var);
        if (a.value(1) == QLatin1String("*** null ***"))
            return QStringLiteral("uma regra do banco de dados exige um valor que não foi informado");
        return QStringLiteral("o valor \"%1\" não é aceito por uma regra do banco de dados").arg(a.value(1));
    }
    if (e.hasCode(isc_foreign_key)) {
        const QStringList a = e.argumentsOf(isc_foreign_key);
        const QString constraint = unquotedName(a.value(0));
        const QString table = unquotedName(a.value(1));
        // Dependent rows are reported when the refusal comes with the code for references still
        // present.
        if (e.hasCode(isc_foreign_key_references_present))
            return QStringLiteral("há registros na tabela %1 que dependem dele (regra %2)")
                .arg(table, constraint);
        const QStringList values = DuplicateValues(e.engineMessage(), dataSet, label);
        const QString what =
            values.isEmpty() ? QStringLiteral("um valor") : values.join(QStringLiteral(" e "));
        return QStringLiteral("%1 não corresponde a nenhum registro cadastrado (regra %2 da tabela %3)")
            .arg(what, constraint, table);
    }
    if (e.hasCode(isc_string_truncation)) {
        // The engine's limits: the allowed length, then the length it got, such as 10 and 15.
        const QStringList limits = e.argumentsOf(isc_trunc_limits);
        bool known = false;
        const int allowed = limits.value(0).toInt(&known);
        const int actual = limits.value(1).toInt();
        if (!known)
            return QStringLiteral("um texto é mais longo do que o banco de dados aceita");
        // The second limit goes in as the declared length tooLongText matches against.
        const db::Field *field = tooLongText(dataSet, allowed, actual);
        const QString what =
            field ? QStringLiteral("o texto de %1").arg(field->displayLabel()) : QStringLiteral("um texto");
        return QStringLiteral("%1 é mais longo do que o banco de dados aceita (até %2 caracteres)")
            .arg(what)
            .arg(allowed);
    }
    if (e.hasCode(isc_numeric_out_of_range) || e.hasCode(isc_exception_integer_overflow) ||
        e.hasCode(isc_exception_float_overflow))
        return QStringLiteral("um número está fora dos limites que o banco de dados aceita");
    if (e.hasCode(isc_exception_integer_divide_by_zero) || e.hasCode(isc_exception_float_divide_by_zero))
        return QStringLiteral("um cálculo do banco de dados com esses valores dividiu por zero");
    if (e.hasCode(isc_arith_except))
        return QStringLiteral("um cálculo do banco de dados com esses valores falhou");
    if (e.hasCode(isc_integ_fail))
        return QStringLiteral("o banco de dados recusou a operação para preservar a integridade dos dados");
    if (e.hasCode(isc_read_only_database))
        return QStringLiteral("o banco de dados está aberto somente para leitura");
    // A general I/O error counts as a write failure only when the engine's text mentions writing.
    if (e.hasCode(isc_io_write_err) || (e.hasCode(isc_io_error) && e.engineMessage().contains(u"write")))
        return QStringLiteral("o servidor não conseguiu gravar no arquivo do banco de dados (o disco pode "
                              "estar cheio)");
    return {};
}

// Duplicate keys, write conflicts and lost connections get their own texts first; then the refusal
// wording; then the engine's message. Anything not a DatabaseError is worded by ZelErrorHandler.
QString TClsSpockDBFormController::FailureMessage(std::exception_ptr error, const db::DataSet *dataSet,
                                                  bool deleting)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DatabaseError &e) {
        // A key value that is already stored is no collision that waiting would solve.
        if (e.isDuplicateKey())
            return DuplicateKeyMessage(DuplicateValues(e.message(), dataSet));
        if (e.isWriteConflict())
            return deleting ? DeleteConflictMessage() : WriteConflictMessage();
        if (e.isConnectionLost())
            return ConnectionLostMessage();
        if (const QString refused = EngineRefusalMessage(e, dataSet, deleting); !refused.isEmpty())
            return refused;
        return e.message();
    } catch (...) {
    }
    return ZelErrorHandler::messageOf(error);
}

std::exception_ptr TClsSpockDBFormController::ToldFailure(std::exception_ptr error,
                                                          const db::DataSet *dataSet, bool deleting)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DatabaseError &e) {
        const QString text = FailureMessage(error, dataSet, deleting);
        // A new exception is made only when the wording changed; otherwise the original one goes
        // on.
        if (text != e.message())
            return std::make_exception_ptr(e.withMessage(text));
    } catch (...) {
    }
    return error;
}

// Words failures outside the window's record operations, with no data set for labels. An error
// whose message already differs from the engine's was worded before and is passed on unchanged.
std::exception_ptr TClsSpockDBFormController::ToldOperationFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DatabaseError &e) {
        if (e.message() != e.engineMessage())
            return error;
        if (e.isConnectionLost())
            return std::make_exception_ptr(e.withMessage(ConnectionLostMessage()));
        if (e.isLockConflict())
            return std::make_exception_ptr(
                e.withMessage(QStringLiteral("Outro usuário está alterando estes dados e a operação não pôde "
                                             "ser concluída agora. Tente novamente em instantes.")));
        if (const std::optional<QString> text = AuthoredText(e))
            return std::make_exception_ptr(e.withMessage(*text));
        QString reason;
        if (e.isDuplicateKey()) {
            reason = QStringLiteral("já existe um registro com ") +
                     RepeatedValuesText(DuplicateValues(e.engineMessage(), nullptr));
        } else {
            reason = EngineRefusalReason(e, nullptr);
        }
        if (!reason.isEmpty())
            return std::make_exception_ptr(
                e.withMessage(QStringLiteral("A operação não foi concluída: ") + reason + u'.'));
    } catch (...) {
    }
    return error;
}

void TClsSpockDBFormController::InstallFailureWording()
{
    // Takes the current handler by clearing it, then installs a wrapper that rewords each error
    // before handing it on. With no handler there is nothing to wrap and none is set.
    GuardedApplication::Handler handler = GuardedApplication::setHandler({});
    if (!handler)
        return;
    GuardedApplication::setHandler([handler](QObject *sender, std::exception_ptr error) {
        handler(sender, ToldOperationFailure(error));
    });
}

void TClsSpockDBFormController::reportFailure(std::exception_ptr error, bool deleting)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::SilentAbort &) {
        return;
    } catch (const db::DatabaseError &e) {
        if (e.isConnectionLost()) {
            // Cancelling and closing after the loss would only repeat what the user was just told.
            if (m_connectionLostTold && m_endingWork)
                return;
            m_connectionLostTold = true;
        }
    } catch (...) {
    }
    // The message uses the active data set's labels and values for fields and keys.
    ZelErrorHandler::handle(ToldFailure(error, ActiveDataSet(), deleting));
}

void TClsSpockDBFormController::message(const QString &caption, const QString &text)
{
    // Without a ShowMessage callback the text goes to the Qt warning log.
    if (ShowMessage)
        ShowMessage(caption, text);
    else
        qWarning().noquote() << caption << text;
}

bool TClsSpockDBFormController::ask(const QString &caption, const QString &text, bool defaultYes)
{
    // Without an AskQuestion callback every question is answered No.
    return AskQuestion ? AskQuestion(caption, text, defaultYes) : false;
}
