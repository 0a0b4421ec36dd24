/*
 * Keeps the rows of a select statement, or rows that live only in memory, as raw records in a
 * block allocator and lets fields read and write them by offset. Each record is the statement's
 * row buffer followed by the data set's own part, which holds calculated values, memory-only
 * values and blob content slots; bindFields and layoutRecord work out those offsets when the data
 * set opens. Rows are fetched lazily one at a time, and a row inserted while the select is still
 * open is counted in m_appended and kept after every row the select still hands over. Editing
 * copies the current row into m_editBuf, with m_oldBuf as the before-image; post runs the insert
 * or modify statement with parameters filled by field name, then copies the buffer back into the
 * row. Field access goes through readBuffer and writeBuffer, and changes reach attached data
 * sources through notify, which holds events back while controls are disabled.
 */
#include "dataset.h"

#include "blob.h"
#include "datasource.h"
#include "dberror.h"
#include "statementcache.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace db {

namespace {

// Rounds offset up to the next multiple of alignment, which must be positive: alignUp(13, 8) = (13
// + 7) / 8 * 8 = 16, and alignUp(16, 8) stays 16.
int alignUp(int offset, int alignment)
{
    return (offset + alignment - 1) / alignment * alignment;
}

// The null indicator is a short set to -1 for null and 0 otherwise; memcpy keeps the access valid
// whatever the alignment of row + offset.
void writeNull(char *row, int offset, bool null)
{
    const short ind = null ? -1 : 0;
    std::memcpy(row + offset, &ind, sizeof ind);
}

// Only -1 counts as null; any other indicator value reads as a present value.
bool readNull(const char *row, int offset)
{
    short ind;
    std::memcpy(&ind, row + offset, sizeof ind);
    return ind == -1;
}

// Picks the engine storage for a value kept in the data set's own part of the record. Text becomes
// a varying string whose byte length is characters times bytes per character, and a size of zero
// or less counts as one character: size 10 with 4 bytes per character gives length 40. Float and
// Numeric are both stored as a double. Any other type, blobs included, throws; layoutRecord
// handles blobs before it would call this.
SqlType storageFor(FieldType type, int size, int bytesPerChar)
{
    SqlType t;
    switch (type) {
    case FieldType::SmallInt:
        t.type = SQL_SHORT;
        t.length = 2;
        break;
    case FieldType::Integer:
        t.type = SQL_LONG;
        t.length = 4;
        break;
    case FieldType::BigInt:
        t.type = SQL_INT64;
        t.length = 8;
        break;
    case FieldType::Float:
    case FieldType::Numeric:
        t.type = SQL_DOUBLE;
        t.length = 8;
        break;
    case FieldType::String:
    case FieldType::FixedChar:
        t.type = SQL_VARYING;
        t.length = short(qMax(1, size) * bytesPerChar);
        break;
    case FieldType::Date:
        t.type = SQL_TYPE_DATE;
        t.length = 4;
        break;
    case FieldType::Time:
        t.type = SQL_TYPE_TIME;
        t.length = 4;
        break;
    case FieldType::Timestamp:
        t.type = SQL_TIMESTAMP;
        t.length = 8;
        break;
    case FieldType::Boolean:
        t.type = SQL_BOOLEAN;
        t.length = 1;
        break;
    default:
        throw ProgrammingError(QStringLiteral("Calculated fields cannot hold this type"));
    }
    return t;
}

// Compares a field with a locate value: texts by the options, everything else by value.
bool matches(const Field &f, const QVariant &wanted, LocateOptions options)
{
    // An invalid variant and a null variant both count as searching for null.
    const bool wantedNull = !wanted.isValid() || wanted.isNull();
    // A null field matches a null search value and also an empty string, so locating "" finds text
    // fields that were never set.
    if (f.isNull())
        return wantedNull || (wanted.typeId() == QMetaType::QString && wanted.toString().isEmpty());
    // A null search value never matches a field that holds a value.
    if (wantedNull)
        return false;
    switch (f.dataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::TextBlob: {
        // Text compares as whole strings, or as a prefix with PartialKey; searching "Ab" with
        // CaseInsensitive and PartialKey matches "abc".
        const QString have = f.asString();
        const QString want = wanted.toString();
        const Qt::CaseSensitivity cs =
            options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (options.testFlag(LocateOption::PartialKey))
            return have.startsWith(want, cs);
        return have.compare(want, cs) == 0;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: {
        // A search value that does not convert to an integer, such as "x", never matches, instead
        // of being compared as 0.
        bool ok = false;
        const qint64 w = wanted.toLongLong(&ok);
        return ok && f.asInt64() == w;
    }
    case FieldType::Float:
    case FieldType::Numeric: {
        // Both sides are compared as Currency, a Currency search value directly and anything else
        // through a double, so the test is at Currency's precision rather than raw double
        // equality.
        if (wanted.typeId() == qMetaTypeId<Currency>())
            return f.asCurrency() == wanted.value<Currency>();
        bool ok = false;
        const double w = wanted.toDouble(&ok);
        return ok && f.asCurrency() == Currency::fromDouble(w);
    }
    case FieldType::Date:
        // A QDateTime search value contributes only its date.
        return f.asDate() ==
               (wanted.typeId() == QMetaType::QDateTime ? wanted.toDateTime().date() : wanted.toDate());
    case FieldType::Time:
        return f.asTime() == wanted.toTime();
    case FieldType::Timestamp:
        // A QDate search value stands for midnight of that day.
        return f.asDateTime() == (wanted.typeId() == QMetaType::QDate
                                      ? QDateTime(wanted.toDate(), QTime(0, 0))
                                      : wanted.toDateTime());
    case FieldType::Boolean:
        return f.asBool() == wanted.toBool();
    default:
        // Any other field type compares the variants directly.
        return f.value() == wanted;
    }
}

/// Follows the master data source of a detail data set.
class MasterLink final : public DataLink
{
public:
    // The callback runs for every master event that can change which detail rows apply.
    explicit MasterLink(std::function<void()> changed) : m_changed(std::move(changed)) {}

protected:
    void activeChanged() override { m_changed(); }
    void dataSetChanged() override { m_changed(); }
    void dataSetScrolled(int) override { m_changed(); }
    // A change of one field (f set) is ignored; only a notification without a field calls back, so
    // typing into a master field does not reopen the detail.
    void recordChanged(Field *f) override
    {
        if (f == nullptr)
            m_changed();
    }

private:
    std::function<void()> m_changed;
};

} // namespace

// ------------------------------------------------------------------------------------- configuration

DataSet::DataSet(QObject *parent) : QObject(parent), m_select(std::make_unique<Statement>()) {}

// Destruction must not throw, so failures of close are swallowed. The state is forced to Browse
// first so that close skips its edit-discard branch.
DataSet::~DataSet()
{
    try {
        if (isActive()) {
            m_state = DataSetState::Browse; // pending edits die with the data set
            close();
        }
    } catch (...) {
    }
    // The master link goes first so that masterChanged can no longer be called on an object being
    // torn down. Sources are detached while iterating a copy, which keeps the loop valid if
    // setDataSet removes the source from m_sources.
    m_masterLink.reset();
    for (DataSource *s : std::vector<DataSource *>(m_sources))
        s->setDataSet(nullptr);
    if (m_registeredOnTransaction && m_transaction)
        m_transaction->removeClient(this);
    if (m_database)
        m_database->removeClient(this);
}

// Guards properties that the bound fields and the row layout depend on; what names the property in
// the message.
void DataSet::requireInactive(const char *what) const
{
    if (isActive())
        throw ProgrammingError(
            QStringLiteral("Cannot change %1 of an open data set").arg(QLatin1String(what)));
}

// Registering as a client lets databaseClosing and databaseDestroyed reach this data set. The new
// database is passed to every statement that already exists; runWrite gives it to write statements
// created later.
void DataSet::setDatabase(Database *database)
{
    if (database == m_database)
        return;
    requireInactive("the database");
    if (m_database)
        m_database->removeClient(this);
    m_database = database;
    if (m_database)
        m_database->addClient(this);
    for (auto *st : {m_select.get(), m_insert.get(), m_modify.get(), m_delete.get(), m_refresh.get()})
        if (st)
            st->setDatabase(database);
}

// m_registeredOnTransaction records that addClient was called, so the destructor and a later
// reassignment remove the client exactly once. The transaction's default database is taken only
// when no database was set.
void DataSet::setTransaction(Transaction *transaction)
{
    if (transaction == m_transaction)
        return;
    requireInactive("the transaction");
    if (m_registeredOnTransaction && m_transaction)
        m_transaction->removeClient(this);
    m_registeredOnTransaction = false;
    m_transaction = transaction;
    if (m_transaction) {
        m_transaction->addClient(this);
        m_registeredOnTransaction = true;
        if (!m_database)
            setDatabase(m_transaction->defaultDatabase());
    }
    for (auto *st : {m_select.get(), m_insert.get(), m_modify.get(), m_delete.get(), m_refresh.get()})
        if (st)
            st->setTransaction(transaction);
}

// Assigning the same text is a no-op even on an open data set; different text needs the data set
// closed.
void DataSet::setSelectSql(const QString &sql)
{
    if (sql == m_selectSql)
        return;
    requireInactive("the select statement");
    m_selectSql = sql;
    m_select->setSql(sql);
}

// Works on an open data set too and keeps parameter values by name: a non-null :ID = 5 survives if
// the new text also has :ID. Null values and names missing from the new text are dropped.
void DataSet::replaceSelectSql(const QString &sql)
{
    m_selectSql = sql;
    // Parameter values survive the new text when the names are the same.
    std::vector<std::pair<QString, QVariant>> values;
    for (int i = 0; i < m_select->paramCount(); ++i)
        if (!m_select->param(i).isNull())
            values.emplace_back(m_select->param(i).name(), m_select->param(i).value());
    m_select->setSql(sql);
    for (const auto &[name, value] : values)
        if (m_select->hasParam(name))
            m_select->param(name).setValue(value);
}

// The prepared statement is dropped so that runWrite builds a new one from this text on the next
// post.
void DataSet::setInsertSql(const QString &sql)
{
    m_insertSql = sql;
    m_insert.reset();
}

void DataSet::setModifySql(const QString &sql)
{
    m_modifySql = sql;
    m_modify.reset();
}

void DataSet::setDeleteSql(const QString &sql)
{
    m_deleteSql = sql;
    m_delete.reset();
}

void DataSet::setRefreshSql(const QString &sql)
{
    m_refreshSql = sql;
    m_refresh.reset();
}

// A memory-only data set is editable unless it is read-only; otherwise at least one write
// statement must be set.
bool DataSet::canModify() const
{
    if (m_memoryOnly)
        return !m_readOnly;
    return !m_readOnly && (!m_insertSql.isEmpty() || !m_modifySql.isEmpty() || !m_deleteSql.isEmpty());
}

// A data set without a database uses one shared UTF-8 codec, which also sizes the text slots of
// memory-only fields.
const TextCodec &DataSet::codec() const
{
    // Rows kept in memory only hold any text a user can type.
    static const TextCodec memoryCodec(TextCodec::Kind::Utf8);
    return m_database ? m_database->codec() : memoryCodec;
}

// There is no way back to a select-based data set here; the flag stays set.
void DataSet::keepRowsInMemoryOnly()
{
    requireInactive("where the rows are kept");
    m_memoryOnly = true;
}

// The old link is destroyed before the new source is taken, so it stops listening. The new link's
// callback captures this and is owned by the data set, so it cannot outlive it.
void DataSet::setMasterSource(DataSource *source)
{
    if (source == m_masterSource)
        return;
    m_masterLink.reset();
    m_masterSource = source;
    if (source) {
        m_masterLink = std::make_unique<MasterLink>([this] { masterChanged(); });
        m_masterLink->setDataSource(source);
    }
}

// Reopening runs applyMasterParams again, so the detail rows follow the master's current row.
void DataSet::masterChanged()
{
    // Reopening would drop rows that exist nowhere else.
    if (m_memoryOnly)
        return;
    if (!isActive() || !m_masterSource || !m_masterSource->dataSet() ||
        !m_masterSource->dataSet()->isActive())
        return;
    // An edit still open here would be lost by close, so the detail waits until it is posted or
    // cancelled.
    if (isEditing())
        return; // a detail being edited keeps its rows until posted or cancelled
    close();
    open();
}

// Each select parameter whose name matches a master field, exactly or ignoring case as findField
// does, takes that field's value; a null master value clears the parameter. Parameters without a
// matching field keep the value the caller gave them.
void DataSet::applyMasterParams()
{
    if (!m_masterSource || !m_masterSource->dataSet() || !m_masterSource->dataSet()->isActive())
        return;
    DataSet *master = m_masterSource->dataSet();
    for (int i = 0; i < m_select->paramCount(); ++i) {
        Param &p = m_select->param(i);
        if (Field *f = master->findField(p.name())) {
            if (f->isBlob())
                p.setValue(f->value());
            else if (f->isNull())
                p.clear();
            else
                p.setValue(f->value());
        }
    }
}

// --------------------------------------------------------------------------------------------- fields

Field &DataSet::addField(const QString &name, FieldType type, int size)
{
    // The first persistent field replaces any fields made from the select columns; once fields are
    // persistent, bindFields maps them to columns by name instead of building its own. Each
    // field's index is its position in m_fields.
    requireInactive("the fields");
    if (findField(name))
        throw ProgrammingError(QStringLiteral("Duplicate field name '%1'").arg(name));
    if (m_defaultFields) {
        m_fields.clear();
        m_defaultFields = false;
    }
    auto f = std::make_unique<Field>(this, name, type, size, false);
    f->m_index = int(m_fields.size());
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

// Setting m_hasCalculated makes fetching, editing and posting run onCalcFields. A calculated field
// gets no column; layoutRecord places it in the data set's own part.
Field &DataSet::addCalculatedField(const QString &name, FieldType type, int size)
{
    requireInactive("the fields");
    if (findField(name))
        throw ProgrammingError(QStringLiteral("Duplicate field name '%1'").arg(name));
    auto f = std::make_unique<Field>(this, name, type, size, true);
    f->m_index = int(m_fields.size());
    m_fields.push_back(std::move(f));
    m_hasCalculated = true;
    return *m_fields.back();
}

// A name is found even when spelled in another case, and the exact spelling wins when both exist.
Field *DataSet::findField(const QString &name) const
{
    // Callers nearly always spell the name as the field does: look for that first, as a comparison that
    // ignores case folds every character of every name it passes.
    for (const auto &f : m_fields)
        if (f->fieldName() == name)
            return f.get();
    for (const auto &f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

// Same lookup as findField, but a missing name throws, with the data set's object name in the
// message.
Field &DataSet::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw ProgrammingError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return *f;
}

// Without persistent fields, one field is made per select column, and a repeated column name keeps
// only the first. Text sizes are in characters: a 40-byte VARCHAR with 4 bytes per character
// becomes a 10-character field. Then every non-calculated field is tied to its column by name,
// taking the column's type, offsets and nullability, and a field whose column is missing throws.
// The origin defaults to "RELATION.FIELD" from the column.
void DataSet::bindFields()
{
    const Statement &st = *m_select;
    const bool persistent = !m_fields.empty() && !m_defaultFields;
    if (!persistent) {
        m_fields.clear();
        for (int i = 0; i < st.columnCount(); ++i) {
            const auto &c = st.columnInfo(i);
            if (findField(c.name))
                continue;
            const int bpc = m_database->codec().maxBytesPerChar();
            auto f = std::make_unique<Field>(
                this, c.name, c.type.fieldType(),
                (c.type.type == SQL_VARYING || c.type.type == SQL_TEXT) ? c.type.length / bpc : 0, false);
            f->m_index = int(m_fields.size());
            m_fields.push_back(std::move(f));
        }
        m_defaultFields = true;
    }
    for (auto &f : m_fields) {
        if (f->m_calculated)
            continue;
        const int col = st.fieldIndex(f->fieldName());
        if (col < 0)
            throw ProgrammingError(
                QStringLiteral("%1: Field '%2' not found").arg(objectName(), f->fieldName()));
        const auto &c = st.columnInfo(col);
        f->m_column = col;
        f->m_sqlType = c.type;
        f->m_nullable = c.nullable;
        f->m_dataOffset = c.dataOffset;
        f->m_nullOffset = c.nullOffset;
        f->m_type = c.type.fieldType();
        if (c.type.type == SQL_VARYING || c.type.type == SQL_TEXT)
            f->m_size = c.type.length / m_database->codec().maxBytesPerChar();
        if (f->m_origin.isEmpty() && !c.relation.isEmpty())
            f->m_origin = c.relation + QLatin1Char('.') + c.fieldName;
    }
    layoutRecord();
}

void DataSet::layoutRecord()
{
    // The statement's row buffer comes first, and a memory-only data set has none. An own non-blob
    // value gets a null indicator at a 2-aligned offset and data at the next 8-aligned offset:
    // starting at 100, the indicator is at 100 and the data at alignUp(102, 8) = 104.
    m_statementSize = m_memoryOnly ? 0 : size_t(m_select->rowBufferSize());
    int offset = int(m_statementSize);
    for (auto &f : m_fields) {
        f->m_slotOffset = -1;
        // Calculated values, and every value of a data set without a select, live in the data set's own
        // part of the record.
        const bool own = f->m_calculated || m_memoryOnly;
        if (own && !f->isBlob()) {
            f->m_sqlType = storageFor(f->m_type, f->m_size, codec().maxBytesPerChar());
            offset = alignUp(offset, 2);
            f->m_nullOffset = offset;
            offset = alignUp(offset + 2, 8);
            f->m_dataOffset = offset;
            offset += f->m_sqlType.storageSize();
        } else if (f->isBlob()) {
            if (own) {
                // A blob kept in memory is only its content slot.
                f->m_sqlType = SqlType{SQL_BLOB, 0, short(f->m_type == FieldType::TextBlob ? 1 : 0), 8};
                offset = alignUp(offset, 2);
                f->m_nullOffset = offset;
                offset += 2;
                f->m_dataOffset = offset;
            }
            offset = alignUp(offset, 4);
            f->m_slotOffset = offset;
            offset += 4;
        }
    }
    // Rounding the record to 8 keeps every row from RowStore, and every 8-aligned data offset
    // within it, aligned.
    m_recordSize = size_t(alignUp(offset, 8));
}

// Fields made from the select are discarded so the next open rebuilds them from the columns then
// present; persistent fields stay and only lose their column.
void DataSet::unbindFields()
{
    if (m_defaultFields) {
        m_fields.clear();
        m_defaultFields = false;
        return;
    }
    for (auto &f : m_fields)
        f->m_column = -1;
}

// ---------------------------------------------------------------------------------------- open / close

void DataSet::requireDatabase()
{
    // Opens the database on demand; both a database and a transaction must be assigned first.
    if (!m_database)
        throw ProgrammingError(QStringLiteral("%1: Database not assigned").arg(objectName()));
    if (!m_transaction)
        throw ProgrammingError(QStringLiteral("%1: Transaction not assigned").arg(objectName()));
    if (!m_database->isConnected())
        m_database->open();
}

// Starts the transaction on demand, after requireDatabase has made sure the attachment is open.
void DataSet::requireTransaction()
{
    requireDatabase();
    if (!m_transaction->isActive())
        m_transaction->start();
}

void DataSet::doBeforeOpen()
{
    if (beforeOpen)
        beforeOpen(*this);
}

void DataSet::doAfterOpen()
{
    if (afterOpen)
        afterOpen(*this);
}

void DataSet::doBeforeClose()
{
    if (beforeClose)
        beforeClose(*this);
}

void DataSet::doAfterClose()
{
    if (afterClose)
        afterClose(*this);
}

// Order matters: the transaction must be running before the select executes, master values are
// copied into the parameters just before execution, and the cursor is closed again if the fields
// cannot be bound. The row store is only reset, so its blocks are reused. One row is fetched at
// once so that BOF, EOF and the current row are known.
void DataSet::open()
{
    if (isActive())
        return;
    if (m_memoryOnly) {
        openInMemory();
        return;
    }
    doBeforeOpen();
    requireTransaction();
    m_select->setDatabase(m_database);
    m_select->setTransaction(m_transaction);
    if (m_selectSql.trimmed().isEmpty())
        throw ProgrammingError(QStringLiteral("%1: SelectSQL is empty").arg(objectName()));
    applyMasterParams();
    m_select->execute();
    try {
        bindFields();
    } catch (...) {
        m_select->close();
        throw;
    }
    m_rows.clear();
    m_store.reset();
    m_blobs.clear();
    m_appended = 0;
    m_writtenKeys.clear();
    m_allFetched = false;
    m_cur = -1;
    m_state = DataSetState::Browse;
    fetchOne();
    openedAtFirstRow();
}

// There is no select here: fields must be declared with a type, and m_allFetched is set so
// fetchOne never reads.
void DataSet::openInMemory()
{
    doBeforeOpen();
    if (m_fields.empty())
        throw ProgrammingError(QStringLiteral("%1: No fields defined").arg(objectName()));
    for (auto &f : m_fields) {
        if (f->m_type == FieldType::Unknown)
            throw ProgrammingError(
                QStringLiteral("%1: Field '%2' has no data type").arg(objectName(), f->fieldName()));
        // A text field declared without a size takes a generous one rather than a single character.
        if (f->isString() && f->m_size <= 0)
            f->m_size = 255;
    }
    layoutRecord();
    m_rows.clear();
    m_store.reset();
    m_blobs.clear();
    m_appended = 0;
    m_writtenKeys.clear();
    m_allFetched = true;
    m_cur = -1;
    m_state = DataSetState::Browse;
    openedAtFirstRow();
}

// Sets the position to the first row, or to none when the data set is empty, then notifies the
// controls and runs afterOpen and afterScroll.
void DataSet::openedAtFirstRow()
{
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notify(DataEvent::UpdateState);
    notify(DataEvent::LayoutChange);
    doAfterOpen();
    if (afterScroll)
        afterScroll(*this);
}

// An unposted insert has its placeholder row erased. m_allFetched is set so fetchOne does nothing
// while the data set is inactive, and default fields are dropped by unbindFields.
void DataSet::close()
{
    if (!isActive())
        return;
    doBeforeClose();
    if (isEditing()) {
        // Closing discards an unposted edit, as cancel would.
        if (m_state == DataSetState::Insert && m_cur >= 0)
            m_rows.erase(m_rows.begin() + m_cur);
        m_state = DataSetState::Browse;
    }
    if (!m_memoryOnly)
        m_select->close();
    m_rows.clear();
    m_store.reset();
    m_blobs.clear();
    m_appended = 0;
    m_writtenKeys.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_allFetched = true;
    m_state = DataSetState::Inactive;
    unbindFields();
    notify(DataEvent::UpdateState);
    notify(DataEvent::DataSetChange);
    doAfterClose();
}

// Pending edits are dropped rather than posted, and every statement is unprepared, since its
// handles belong to the attachment that is closing.
void DataSet::databaseClosing()
{
    if (isActive()) {
        if (isEditing())
            m_state = DataSetState::Browse;
        close();
    }
    for (auto *st : {m_select.get(), m_insert.get(), m_modify.get(), m_delete.get(), m_refresh.get()})
        if (st)
            st->unprepare();
}

// The database pointer is forgotten after closing; the statements keep theirs, which setDatabase
// or the next open replace.
void DataSet::databaseDestroyed()
{
    if (isActive()) {
        m_state = DataSetState::Browse;
        close();
    }
    m_database = nullptr;
}

// Unlike databaseDestroyed, the statements also lose the transaction here, so none of them keeps
// the pointer.
void DataSet::transactionDestroyed()
{
    if (isActive()) {
        m_state = DataSetState::Browse;
        close();
    }
    m_transaction = nullptr;
    m_registeredOnTransaction = false;
    for (auto *st : {m_select.get(), m_insert.get(), m_modify.get(), m_delete.get(), m_refresh.get()})
        if (st)
            st->setTransaction(nullptr);
}

// Pending edits are dropped, not posted, as the transaction is ending under them.
void DataSet::transactionEnding()
{
    // The engine closes cursors at a hard commit or rollback: the rows shown would no longer be reachable.
    if (isActive()) {
        if (isEditing())
            m_state = DataSetState::Browse;
        close();
    }
}

// -------------------------------------------------------------------------------------------- fetching

namespace {
// 2 << 20 bytes is 2 MiB, both the smallest block and the block alignment.
constexpr size_t kBlockSize = size_t(2) << 20;
}

DataSet::RowStore::~RowStore()
{
    release();
}

// Bump allocation in 8-byte steps: a 13-byte request takes 16. When the current block is full the
// next existing block is tried, which is how blocks kept by reset are reused. A request larger
// than a block gets its own block rounded up to whole 2 MiB, for example 5 MiB becomes 6 MiB; that
// size is always a multiple of the alignment, as aligned_alloc requires. Single rows are never
// freed, only whole stores through reset or release.
char *DataSet::RowStore::allocate(size_t size)
{
    size = (size + 7) & ~size_t(7);
    while (m_block < m_blocks.size()) {
        Block &b = m_blocks[m_block];
        if (m_used + size <= b.size) {
            char *p = b.data + m_used;
            m_used += size;
            return p;
        }
        ++m_block;
        m_used = 0;
    }
    // Whole 2 MB blocks, aligned so the kernel can back them with huge pages: far fewer page faults when a
    // data set holds a hundred thousand rows.
    const size_t blockSize = std::max(kBlockSize, (size + kBlockSize - 1) / kBlockSize * kBlockSize);
    void *mem = std::aligned_alloc(kBlockSize, blockSize);
    if (!mem)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // madvise is only a hint; its result is not checked, and the block works either way.
    madvise(mem, blockSize, MADV_HUGEPAGE);
#endif
    m_blocks.push_back(Block{static_cast<char *>(mem), blockSize});
    m_block = m_blocks.size() - 1;
    m_used = size;
    return m_blocks.back().data;
}

// Keeps the blocks for reuse; every pointer handed out before becomes invalid, so m_rows must be
// cleared with it.
void DataSet::RowStore::reset()
{
    m_block = 0;
    m_used = 0;
}

// Frees every block, then rewinds through reset.
void DataSet::RowStore::release()
{
    for (const Block &b : m_blocks)
        std::free(b.data);
    m_blocks.clear();
    reset();
}

// Zeroes the data set's own part, marks every blob slot as not read (-1) and sets every own value
// to null. The statement part is left untouched.
void DataSet::initExtra(char *row) const
{
    if (m_recordSize > m_statementSize)
        std::memset(row + m_statementSize, 0, m_recordSize - m_statementSize);
    for (const auto &f : m_fields) {
        if (f->m_slotOffset >= 0) {
            const qint32 none = -1;
            std::memcpy(row + f->m_slotOffset, &none, sizeof none);
        }
        if (f->m_calculated || m_memoryOnly)
            writeNull(row, f->m_nullOffset, true);
    }
}

// The generator's field is the row key when it exists, and otherwise a field named ID; without
// either, rows have no key.
Field *DataSet::keyField() const
{
    if (!m_generator.field.isEmpty())
        if (Field *f = findField(m_generator.field))
            return f;
    return findField(QStringLiteral("ID"));
}

// Points m_calcTarget at the given row so the key field reads that row through readBuffer; the
// guard restores the previous target even if the read throws. A null key gives an empty string,
// which callers treat as no key.
QString DataSet::rowKey(const char *row)
{
    Field *key = keyField();
    if (!key)
        return {};
    char *saved = m_calcTarget;
    m_calcTarget = const_cast<char *>(row);
    const auto restore = qScopeGuard([this, saved] { m_calcTarget = saved; });
    return key->isNull() ? QString() : key->asString();
}

// Only rows written while the select is open are in m_writtenKeys, so when none are, no row is
// skipped.
bool DataSet::alreadyHeld(const char *row)
{
    if (m_writtenKeys.isEmpty())
        return false;
    const QString key = rowKey(row);
    return !key.isEmpty() && m_writtenKeys.contains(key);
}

// Rows the data set already holds in written form are skipped when the select hands them over
// again. When the select runs out, its cursor closes and the key set is emptied.
bool DataSet::fetchOne()
{
    if (m_allFetched)
        return false;
    // A row this data set inserted or changed while the select was open can come again from the select
    // (read committed, or read in index order): the row held already shows it.
    do {
        if (!m_select->next()) {
            m_allFetched = true;
            m_writtenKeys.clear();
            m_select->close();
            return false;
        }
    } while (alreadyHeld(m_select->rowBuffer()));
    char *row = m_store.allocate(m_recordSize);
    std::memcpy(row, m_select->rowBuffer(), m_statementSize);
    if (m_recordSize > m_statementSize)
        initExtra(row);
    // Without appended rows the new row simply goes last.
    if (m_appended == 0) {
        m_rows.push_back(Row{row, m_nextBookmark++});
    } else {
        // Rows added while the select was still open stay after every row it hands over.
        const int pos = readBoundary();
        m_rows.insert(m_rows.begin() + pos, Row{row, m_nextBookmark++});
        if (m_cur >= pos)
            ++m_cur;
        if (m_rowOverride >= pos)
            ++m_rowOverride;
    }
    if (hasCalculated())
        calculate(row);
    return true;
}

// Reads every remaining row; on an inactive data set it does nothing.
void DataSet::fetchAll()
{
    if (!isActive())
        return;
    while (fetchOne()) {
    }
}

// Returns how many rows were actually read, which is less than count once the select runs out.
int DataSet::fetchRows(int count)
{
    if (!isActive())
        return 0;
    int fetched = 0;
    while (fetched < count && fetchOne())
        ++fetched;
    return fetched;
}

// Counting forces every remaining row to be read first.
int DataSet::recordCount()
{
    fetchAll();
    return int(m_rows.size());
}

// Does not fetch; since open reads one row, an open data set with a row in the select is never
// empty.
bool DataSet::isEmpty() const
{
    return m_rows.empty();
}

// Calculated fields are reset to null before the handler runs, so a value the handler does not set
// cannot linger from an earlier run. Field writes during the handler reach this row because
// writeBuffer returns m_calcTarget; the previous target is restored on both the normal and the
// throwing path.
void DataSet::calculate(char *row)
{
    char *saved = m_calcTarget;
    m_calcTarget = row;
    try {
        for (const auto &f : m_fields)
            if (f->m_calculated)
                writeNull(row, f->m_nullOffset, true);
        if (onCalcFields)
            onCalcFields(*this);
    } catch (...) {
        m_calcTarget = saved;
        throw;
    }
    m_calcTarget = saved;
}

// ---------------------------------------------------------------------------------------- buffers

const char *DataSet::readBuffer() const
{
    if (m_calcTarget)
        return m_calcTarget;
    if (m_rowOverride >= 0) {
        if (m_rowOverride == m_cur && (m_state == DataSetState::Edit || m_state == DataSetState::Insert))
            return m_editBuf.data();
        return m_rowOverride < int(m_rows.size()) ? rowPtr(m_rowOverride) : nullptr;
    }
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_editBuf.data();
    if (m_cur < 0 || m_state == DataSetState::Inactive)
        return nullptr;
    return rowPtr(m_cur);
}

// Outside a calculation, field writes only go to the edit buffer, so the data set must be in Edit
// or Insert state.
char *DataSet::writeBuffer(Field &f)
{
    if (m_calcTarget)
        return m_calcTarget;
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw ProgrammingError(QStringLiteral("%1: Dataset not in edit or insert mode (field %2)")
                                   .arg(objectName(), f.fieldName()));
    return m_editBuf.data();
}

// Blob content is read at most once per row: the bytes are kept in m_blobs and their index is
// written into the row's slot. A memory-only blob that was never set reads as empty. Reading needs
// an active transaction because the blob id in the row belongs to it.
QByteArray DataSet::blobContent(const Field &f, const char *row) const
{
    qint32 slot;
    std::memcpy(&slot, row + f.m_slotOffset, sizeof slot);
    if (slot >= 0)
        return m_blobs[size_t(slot)];
    if (m_memoryOnly)
        return {};
    if (!m_transaction || !m_transaction->isActive())
        throw ProgrammingError(QStringLiteral("Transaction is not active (blob %1)").arg(f.fieldName()));
    const QByteArray bytes = blob::read(*m_database, *m_transaction, sqlvalue::blobId(row + f.m_dataOffset));
    // Keep what was read: the row may be shown again and the blob id is tied to this transaction.
    slot = qint32(m_blobs.size());
    m_blobs.push_back(bytes);
    std::memcpy(const_cast<char *>(row) + f.m_slotOffset, &slot, sizeof slot);
    return bytes;
}

// Calculated fields are recomputed on the edit buffer before the controls and the field's onChange
// hear of the change.
void DataSet::fieldChanged(Field &f)
{
    if (hasCalculated() && isEditing())
        calculate(m_editBuf.data());
    notify(DataEvent::FieldChange, &f);
    if (f.onChange)
        f.onChange(f);
}

// ------------------------------------------------------------------------------------------- editing

void DataSet::setState(DataSetState s)
{
    if (s == m_state)
        return;
    m_state = s;
    notify(DataEvent::UpdateState);
}

// Only checks that the data set is open; pending edits are dealt with by checkBrowseMode.
void DataSet::requireBrowse(const char *what)
{
    if (!isActive())
        throw ProgrammingError(QStringLiteral("%1: Cannot perform this operation on a closed dataset (%2)")
                                   .arg(objectName(), QLatin1String(what)));
}

// Any open edit is posted before the operation goes on. UpdateRecord goes first so that controls
// write their typed values into the fields.
void DataSet::checkBrowseMode()
{
    if (!isActive())
        throw ProgrammingError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
    if (isEditing()) {
        notify(DataEvent::UpdateRecord);
        post();
    }
}

void DataSet::internalInsert() {}

// The new row goes into m_rows at once, holding a copy of the edit buffer with every field null.
// It goes at the end for append or when there is no current row, and otherwise at the current
// position. m_oldBuf keeps this empty image as the before-image for OLD_ parameters.
void DataSet::beginInsert(bool appendAtEnd)
{
    requireBrowse("insert");
    checkBrowseMode();
    if (!canModify())
        throw ProgrammingError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    if (beforeInsert)
        beforeInsert(*this);
    internalInsert();
    // An append does not read the rest of the rows first: they come in before it as they are read.
    m_editBuf.assign(m_recordSize, 0);
    for (const auto &f : m_fields)
        writeNull(m_editBuf.data(), f->m_nullOffset, true);
    initExtra(m_editBuf.data());
    m_oldBuf = m_editBuf;
    const int oldCur = m_cur;
    const int pos = appendAtEnd || m_cur < 0 ? int(m_rows.size()) : m_cur;
    // Only while the select still has rows (or rows were appended then) does a row at the end wait for them.
    const bool appended = pos >= readBoundary() && (!m_allFetched || m_appended > 0);
    char *row = m_store.allocate(m_recordSize);
    std::memcpy(row, m_editBuf.data(), m_recordSize);
    m_rows.insert(m_rows.begin() + pos, Row{row, m_nextBookmark++});
    if (appended)
        ++m_appended;
    m_cur = pos;
    m_bof = m_eof = false;
    m_state = DataSetState::Insert;
    if (hasCalculated())
        calculate(m_editBuf.data());
    // If the generator or onNewRecord throws, the placeholder row, the appended count and the
    // cursor are put back, and the data set returns to Browse before the exception goes on.
    try {
        if (m_generator.applyOn == GeneratorField::ApplyOn::NewRecord && !m_generator.field.isEmpty() &&
            !m_generator.generator.isEmpty())
            fieldByName(m_generator.field)
                .setAsInt64(generatorValue(m_generator.generator, m_generator.increment));
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        m_rows.erase(m_rows.begin() + m_cur);
        if (appended)
            --m_appended;
        m_cur = oldCur;
        m_state = DataSetState::Browse;
        notify(DataEvent::UpdateState);
        notify(DataEvent::DataSetChange);
        throw;
    }
    notify(DataEvent::UpdateState);
    notify(DataEvent::DataSetChange);
    if (afterInsert)
        afterInsert(*this);
}

void DataSet::append()
{
    beginInsert(true);
}

void DataSet::insert()
{
    beginInsert(false);
}

// An empty data set goes into insert instead; otherwise both buffers get a copy of the current
// row, with m_oldBuf as the before-image for OLD_ parameters.
void DataSet::edit()
{
    requireBrowse("edit");
    if (isEditing())
        return;
    if (m_rows.empty()) {
        insert();
        return;
    }
    if (!canModify())
        throw ProgrammingError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    if (beforeEdit)
        beforeEdit(*this);
    m_editBuf.assign(rowPtr(m_cur), rowPtr(m_cur) + m_recordSize);
    m_oldBuf = m_editBuf;
    m_state = DataSetState::Edit;
    notify(DataEvent::UpdateState);
    notify(DataEvent::RecordChange);
    if (afterEdit)
        afterEdit(*this);
}

// The statement cache is static, so it is shared by every DataSet. The generator name and
// increment are put into the SQL text, and a select that returns no row gives 0.
qint64 DataSet::generatorValue(const QString &generator, int increment)
{
    requireTransaction();
    // Every new row asks again: the statement stays prepared between rows.
    static StatementCache statements;
    Statement &st = statements.statement(
        m_database, m_transaction,
        QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(increment));
    st.execute();
    const qint64 v = st.next() ? st.field(0).asInt64() : 0;
    st.close();
    return v;
}

// Fills each parameter by name. OLD_X reads field X from the old buffer, unless a field literally
// named OLD_X exists. A name without a field falls back to a master field of the same name and is
// otherwise left as the caller set it. Calculated fields pass their value, null fields clear the
// parameter, and a blob passes its cached content when read or edited, or else its blob id. An
// integer type with a negative scale is passed as Currency.
void DataSet::fillWriteParams(Statement &st, const char *newRow, const char *oldRow)
{
    for (int i = 0; i < st.paramCount(); ++i) {
        Param &p = st.param(i);
        QString name = p.name();
        const char *row = newRow;
        if (name.startsWith(QLatin1String("OLD_")) && !findField(name)) {
            name = name.mid(4);
            row = oldRow;
        }
        Field *f = findField(name);
        if (!f) {
            if (m_masterSource && m_masterSource->dataSet())
                if (Field *mf = m_masterSource->dataSet()->findField(name)) {
                    p.setValue(mf->value());
                    continue;
                }
            continue; // left as the caller set it
        }
        if (f->m_calculated || readNull(row, f->m_nullOffset)) {
            if (f->m_calculated)
                p.setValue(f->valueIn(row));
            else
                p.clear();
            continue;
        }
        if (f->isBlob()) {
            qint32 slot;
            std::memcpy(&slot, row + f->m_slotOffset, sizeof slot);
            if (slot >= 0)
                p.setBlob(m_blobs[size_t(slot)]);
            else
                p.setBlobId(sqlvalue::blobId(row + f->m_dataOffset));
            continue;
        }
        const SqlType &t = f->m_sqlType;
        const char *data = row + f->m_dataOffset;
        switch (t.type) {
        case SQL_VARYING:
        case SQL_TEXT:
            p.setString(sqlvalue::toString(t, data, m_database->codec()));
            break;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (t.scale < 0)
                p.setCurrency(sqlvalue::toCurrency(t, data, m_database->codec(), name));
            else
                p.setInt64(sqlvalue::toInt64(t, data, m_database->codec(), name));
            break;
        default:
            p.setValue(sqlvalue::toVariant(t, data, m_database->codec()));
        }
    }
}

// The write statement is built on first use and then reused; its transaction is set again on each
// run because the data set's transaction may have changed since.
void DataSet::runWrite(std::unique_ptr<Statement> &st, const QString &sql, const char *newRow,
                       const char *oldRow, const char *what)
{
    if (sql.trimmed().isEmpty())
        throw ProgrammingError(QStringLiteral("%1: %2 is empty").arg(objectName(), QLatin1String(what)));
    if (!st) {
        st = std::make_unique<Statement>(m_database, m_transaction);
        st->setSql(sql);
    }
    st->setTransaction(m_transaction);
    fillWriteParams(*st, newRow, oldRow);
    st->execute();
}

// Copies a refreshed row into a held row by column name, leaving calculated fields and fields
// without a column as they were. A column of the same type, length and scale is copied raw; any
// other is converted through a QVariant into the field's storage. Blob slots are reset so that new
// content is read again.
void DataSet::readRowInto(Statement &st, char *row)
{
    for (auto &f : m_fields) {
        if (f->m_calculated)
            continue;
        const int col = st.fieldIndex(f->fieldName());
        if (col < 0)
            continue;
        const auto &c = st.columnInfo(col);
        const char *src = st.rowBuffer() + c.dataOffset;
        bool null = false;
        if (c.nullable) {
            short ind;
            std::memcpy(&ind, st.rowBuffer() + c.nullOffset, sizeof ind);
            null = ind == -1;
        }
        writeNull(row, f->m_nullOffset, null);
        if (null)
            continue;
        if (c.type.type == f->m_sqlType.type && c.type.length == f->m_sqlType.length &&
            c.type.scale == f->m_sqlType.scale) {
            std::memcpy(row + f->m_dataOffset, src, size_t(c.type.storageSize()));
        } else {
            sqlvalue::setVariant(f->m_sqlType, row + f->m_dataOffset,
                                 sqlvalue::toVariant(c.type, src, m_database->codec()), m_database->codec(),
                                 f->fieldName());
        }
        if (f->m_slotOffset >= 0) {
            const qint32 none = -1;
            std::memcpy(row + f->m_slotOffset, &none, sizeof none);
        }
    }
}

// A memory-only post only copies the edit buffer into its row. In all other cases the row is
// updated only after the statement succeeds, so a failed write leaves the stored row as it was.
void DataSet::internalPost()
{
    if (m_memoryOnly) {
        std::memcpy(rowPtr(m_cur), m_editBuf.data(), m_recordSize);
        return;
    }
    requireTransaction();
    if (m_state == DataSetState::Insert) {
        if (m_generator.applyOn == GeneratorField::ApplyOn::Post && !m_generator.field.isEmpty() &&
            !m_generator.generator.isEmpty())
            fieldByName(m_generator.field)
                .setAsInt64(generatorValue(m_generator.generator, m_generator.increment));
        runWrite(m_insert, m_insertSql, m_editBuf.data(), m_oldBuf.data(), "InsertSQL");
    } else {
        runWrite(m_modify, m_modifySql, m_editBuf.data(), m_oldBuf.data(), "ModifySQL");
        // An update that found no row wrote nothing (another user deleted it meanwhile): the edit must stay
        // open with the typed values, not be taken for saved.
        if (m_modify->type() == StatementType::Update && m_modify->rowsAffected() == 0)
            throw DatabaseError(QStringLiteral("O registro não foi gravado: ele não existe mais no banco de "
                                               "dados (outro usuário pode tê-lo excluído)."),
                                100, 0, m_modifySql, QStringLiteral("ModifySQL"));
    }
    std::memcpy(rowPtr(m_cur), m_editBuf.data(), m_recordSize);
}

// UpdateRecord goes out before the state check so that controls write their values into the
// fields. A required, non-calculated field that is still null gets the focus and throws before
// beforePost runs.
void DataSet::post()
{
    requireBrowse("post");
    notify(DataEvent::UpdateRecord);
    if (!isEditing())
        return;
    for (const auto &f : m_fields) {
        if (f->m_required && !f->m_calculated && f->isNull()) {
            f->focusControl();
            throw ValueError(QStringLiteral("O campo \"%1\" deve ser preenchido.").arg(f->displayLabel()));
        }
    }
    if (beforePost)
        beforePost(*this);
    internalPost();
    // While the select is still open, the key of the written row is remembered so that fetchOne
    // skips the select's copy of it.
    if (!m_allFetched && !m_memoryOnly) {
        const QString key = rowKey(rowPtr(m_cur));
        if (!key.isEmpty())
            m_writtenKeys.insert(key);
    }
    m_state = DataSetState::Browse;
    // With m_refreshingPost set, a refresh that finds no row does not remove the row just posted.
    if (m_forcedRefresh && !m_refreshSql.isEmpty()) {
        // The row just written stays even when its refresh finds nothing (a key the server changed).
        m_refreshingPost = true;
        const auto done = qScopeGuard([this] { m_refreshingPost = false; });
        refresh();
    }
    if (hasCalculated())
        calculate(rowPtr(m_cur));
    notify(DataEvent::UpdateState);
    notify(DataEvent::DataSetChange);
    if (afterPost)
        afterPost(*this);
}

// Removes the placeholder of an unposted insert, uncounts it if it was appended and keeps the
// cursor in range; an edit only drops its buffer.
void DataSet::internalCancel()
{
    if (m_state == DataSetState::Insert && m_cur >= 0) {
        if (m_cur >= readBoundary())
            --m_appended;
        m_rows.erase(m_rows.begin() + m_cur);
        if (m_cur >= int(m_rows.size()))
            m_cur = int(m_rows.size()) - 1;
    }
    m_editBuf.clear();
}

// Clears the rows and cursor but leaves the row store, the state and the select as they are.
void DataSet::clearRows()
{
    m_rows.clear();
    m_appended = 0;
    m_writtenKeys.clear();
    m_cur = -1;
    m_bof = m_eof = true;
}

// Does nothing outside Edit or Insert. BOF and EOF are derived again from the cursor that
// internalCancel left.
void DataSet::cancel()
{
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    internalCancel();
    m_state = DataSetState::Browse;
    m_bof = m_cur <= 0;
    m_eof = m_rows.empty();
    notify(DataEvent::UpdateState);
    notify(DataEvent::DataSetChange);
    if (afterCancel)
        afterCancel(*this);
}

// An unposted insert is just cancelled. An open edit is cancelled first, so the delete statement
// sees the stored row as both its new and old values.
void DataSet::remove()
{
    requireBrowse("delete");
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw ProgrammingError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    if (m_state == DataSetState::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    if (!m_memoryOnly) {
        requireTransaction();
        runWrite(m_delete, m_deleteSql, rowPtr(m_cur), rowPtr(m_cur), "DeleteSQL");
    }
    const bool erasedAppended = m_cur >= readBoundary();
    m_rows.erase(m_rows.begin() + m_cur);
    settleAfterErase(erasedAppended);
    m_bof = m_cur <= 0;
    m_eof = m_rows.empty();
    notify(DataEvent::DataSetChange);
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

// Removing an appended row only lowers the count. When a read row goes while the select is still
// open, the next row from the select becomes current: with 5 read rows and the cursor on row 4
// deleted, the fetched row lands at 4 and stays current. Finally the cursor is clamped to the last
// row, or -1 when none remain.
void DataSet::settleAfterErase(bool erasedAppended)
{
    if (erasedAppended) {
        --m_appended;
    } else if (m_cur >= readBoundary() && !m_allFetched) {
        // The row after a read row is the next one the select hands over, before any appended row.
        const int next = readBoundary();
        if (fetchOne())
            m_cur = next;
    }
    if (m_cur >= int(m_rows.size()))
        m_cur = int(m_rows.size()) - 1;
}

// There are three cases: a memory-only data set only recalculates; a data set without RefreshSQL
// is reopened as a whole; with RefreshSQL only the current row is read again, using its own values
// as both new and old parameters.
void DataSet::refresh()
{
    requireBrowse("refresh");
    checkBrowseMode();
    if (beforeRefresh)
        beforeRefresh(*this);
    if (m_memoryOnly) {
        // The rows held are the only copy: nothing to read again, only the calculated values.
        if (m_cur >= 0) {
            if (hasCalculated())
                calculate(rowPtr(m_cur));
            notify(DataEvent::RecordChange);
        }
    } else if (m_refreshSql.trimmed().isEmpty()) {
        // Without a refresh statement the whole data set is read again, back on the same key when it has one.
        Field *id = findField(QStringLiteral("ID"));
        const QVariant key = id ? id->value() : QVariant();
        const int oldCur = m_cur;
        // Controls stay quiet through close and open and get a single change when they are enabled
        // again.
        disableControls();
        try {
            close();
            open();
            // A row another user deleted is not found: the one now in its place is current.
            if (!key.isValid() || !locate(QStringLiteral("ID"), key))
                moveBy(oldCur);
        } catch (...) {
            enableControls();
            throw;
        }
        enableControls();
    } else if (m_cur >= 0) {
        requireTransaction();
        if (!m_refresh) {
            m_refresh = std::make_unique<Statement>(m_database, m_transaction);
            m_refresh->setSql(m_refreshSql);
        }
        m_refresh->setTransaction(m_transaction);
        fillWriteParams(*m_refresh, rowPtr(m_cur), rowPtr(m_cur));
        m_refresh->execute();
        const bool found = m_refresh->next();
        if (found)
            readRowInto(*m_refresh, rowPtr(m_cur));
        m_refresh->close();
        if (!found && !m_refreshingPost) {
            // Another user deleted the row: it leaves the data set, as a reopening would show.
            const bool erasedAppended = m_cur >= readBoundary();
            m_rows.erase(m_rows.begin() + m_cur);
            settleAfterErase(erasedAppended);
            m_bof = m_cur <= 0;
            m_eof = m_rows.empty();
            if (m_cur >= 0 && hasCalculated())
                calculate(rowPtr(m_cur));
            notify(DataEvent::DataSetChange);
            if (afterScroll)
                afterScroll(*this);
        } else {
            if (hasCalculated())
                calculate(rowPtr(m_cur));
            notify(DataEvent::RecordChange);
        }
    }
    if (afterRefresh)
        afterRefresh(*this);
}

// ---------------------------------------------------------------------------------------- navigation

void DataSet::scrolled(int oldCur)
{
    if (oldCur == m_cur)
        return;
    const int distance = m_cur - oldCur;
    notify(DataEvent::DataSetScroll, &distance);
    if (afterScroll)
        afterScroll(*this);
}

// Needs no fetching, since open already read the first row.
void DataSet::first()
{
    requireBrowse("first");
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    const int old = m_cur;
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    scrolled(old);
}

// Reads every remaining row so the last row is truly the last.
void DataSet::last()
{
    requireBrowse("last");
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    fetchAll();
    const int old = m_cur;
    m_cur = int(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    scrolled(old);
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

// Going forward from a read row fetches until the target is held or the select ends, then clamps
// and sets EOF. For example, with 3 rows held, the cursor on 1 and a distance of 5, the target is
// 6; if only 2 more rows come, it clamps to 4. Returns the distance actually moved, 3 in that
// example.
int DataSet::moveBy(int distance)
{
    requireBrowse("move");
    checkBrowseMode();
    if (distance == 0 || m_rows.empty())
        return 0;
    if (beforeScroll)
        beforeScroll(*this);
    const int old = m_cur;
    int target = m_cur + distance;
    if (distance > 0) {
        // From a read row the next rows are the ones still to be read; appended rows come after them all.
        if (m_cur < readBoundary()) {
            while (target >= readBoundary() && fetchOne()) {
            }
        }
        m_bof = false;
        if (target >= int(m_rows.size())) {
            target = int(m_rows.size()) - 1;
            m_eof = true;
        } else {
            m_eof = false;
        }
    } else {
        m_eof = false;
        if (target < 0) {
            target = 0;
            m_bof = true;
        } else {
            m_bof = false;
        }
    }
    m_cur = target;
    scrolled(old);
    return m_cur - old;
}

// A negative index is treated as 0. Moving directly to a row already held keeps appended rows
// where they are; only a row not yet read goes through moveBy.
void DataSet::setRecNo(int index)
{
    requireBrowse("recno");
    if (index < 0)
        index = 0;
    checkBrowseMode();
    if (index < int(m_rows.size()) && index != m_cur) {
        // A row already held is gone to directly: reading more rows on the way would move the appended ones.
        if (beforeScroll)
            beforeScroll(*this);
        const int old = m_cur;
        m_cur = index;
        m_bof = m_eof = false;
        scrolled(old);
        return;
    }
    moveBy(index - m_cur);
}

// Returns 0 without a current row, and bookmarkValid never accepts 0.
Bookmark DataSet::bookmark() const
{
    return m_cur >= 0 && m_cur < int(m_rows.size()) ? m_rows[size_t(m_cur)].bookmark : 0;
}

bool DataSet::bookmarkValid(Bookmark b) const
{
    return b != 0 && std::any_of(m_rows.begin(), m_rows.end(), [b](const Row &r) { return r.bookmark == b; });
}

// A linear search over the held rows; it does not fetch, so a bookmark of a row not yet read is
// not found.
void DataSet::gotoBookmark(Bookmark b)
{
    requireBrowse("bookmark");
    checkBrowseMode();
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [b](const Row &r) { return r.bookmark == b; });
    if (it == m_rows.end())
        throw ProgrammingError(QStringLiteral("%1: Record not found").arg(objectName()));
    if (beforeScroll)
        beforeScroll(*this);
    const int old = m_cur;
    m_cur = int(it - m_rows.begin());
    m_bof = m_eof = false;
    scrolled(old);
}

// Field names are separated by ';'. A single field takes values as it is, while several fields
// take it as a list of the same length. Rows are tested from the first, fetching one more whenever
// the scan reaches the read boundary. Since fetchOne places new rows before appended ones, each
// fetched row is at the index tested next.
bool DataSet::locate(const QString &fields, const QVariant &values, LocateOptions options)
{
    requireBrowse("locate");
    checkBrowseMode();
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<Field *> keyFields;
    for (const QString &n : names)
        keyFields.push_back(&fieldByName(n.trimmed()));
    QVariantList wanted;
    if (keyFields.size() == 1)
        wanted << values;
    else
        wanted = values.toList();
    if (wanted.size() != qsizetype(keyFields.size()))
        throw ProgrammingError(QStringLiteral("Number of fields not equal to the number of values."));

    for (int row = 0;; ++row) {
        if (row >= readBoundary())
            fetchOne();
        if (row >= int(m_rows.size()))
            return false;
        // The scope points field reads at the row under test, so the matches read that row and not
        // the current one.
        RowScope scope(*this, row);
        bool all = true;
        for (size_t k = 0; k < keyFields.size() && all; ++k)
            all = matches(*keyFields[k], wanted[qsizetype(k)], options);
        if (all) {
            if (beforeScroll)
                beforeScroll(*this);
            const int old = m_cur;
            m_cur = row;
            m_bof = m_eof = false;
            // Clearing the override before scrolled lets the listeners read the new current row.
            m_rowOverride = -1;
            scrolled(old);
            return true;
        }
    }
}

void DataSet::sortOnField(const QString &, bool)
{
    throw ProgrammingError(QStringLiteral("Data set does not sort itself"));
}

// order lists the old index of each new position and must be a permutation of every row, or it
// throws. After reordering no row counts as appended, so later fetches go to the end, and the
// cursor moves to the first row.
void DataSet::reorderRows(const std::vector<int> &order)
{
    requireBrowse("sort");
    checkBrowseMode();
    if (order.size() != m_rows.size())
        throw ProgrammingError(QStringLiteral("%1: The new order does not hold every row").arg(objectName()));
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    std::vector<bool> taken(m_rows.size(), false);
    for (int from : order) {
        if (from < 0 || from >= int(m_rows.size()) || taken[size_t(from)])
            throw ProgrammingError(
                QStringLiteral("%1: The new order does not hold every row").arg(objectName()));
        taken[size_t(from)] = true;
        rows.push_back(m_rows[size_t(from)]);
    }
    if (beforeScroll)
        beforeScroll(*this);
    m_rows.swap(rows);
    m_appended = 0;
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notify(DataEvent::DataSetChange);
    if (afterScroll)
        afterScroll(*this);
}

// ------------------------------------------------------------------------------------ notifications

void DataSet::disableControls()
{
    if (m_disableCount++ == 0)
        m_pendingChange = false;
}

// Extra calls are ignored. When the last one is undone and events were held back, a single
// UpdateState and DataSetChange stand in for all of them.
void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_pendingChange) {
        m_pendingChange = false;
        notify(DataEvent::UpdateState);
        notify(DataEvent::DataSetChange);
    }
}

// The same source can be added twice; removeDataSource takes out one entry per call.
void DataSet::addDataSource(DataSource *s)
{
    m_sources.push_back(s);
}

void DataSet::removeDataSource(DataSource *s)
{
    const auto it = std::find(m_sources.begin(), m_sources.end(), s);
    if (it != m_sources.end())
        m_sources.erase(it);
}

// While controls are disabled, every event except FocusControl and UpdateRecord is dropped and
// only remembered as pending. Handlers get a copy of the source list, so a handler that adds or
// removes a source does not disturb the loop.
void DataSet::notify(DataEvent event, const void *info)
{
    if (m_disableCount > 0) {
        // Focus requests and pending-edit collection still reach the controls while they are quiet.
        if (event != DataEvent::FocusControl && event != DataEvent::UpdateRecord) {
            m_pendingChange = true;
            return;
        }
    }
    for (DataSource *s : std::vector<DataSource *>(m_sources))
        s->dataEvent(event, info);
}

} // namespace db
