/*
 * Prepares, executes and reads SQL statements through the isc_dsql client API, with named
 * parameters and typed column access. setSql turns the caller's text into engine text and maps
 * each marker position to a shared Param. prepare allocates the handle, reads the statement type
 * and describes the output columns into one row buffer, m_out, which every output XSQLVAR points
 * into, and then the input markers. execute binds each Param into the input XSQLDA and opens a
 * cursor for selects. next fetches each row into m_out, where Column objects read it until the
 * following fetch. close, unprepare and the database and transaction callbacks tear that state
 * down in stages.
 */
#include "statement.h"

#include "blob.h"
#include "dberror.h"
#include "sqlparams.h"
#include "status.h"

#include <cstring>

namespace db {

namespace {

// Shared indicators that bindInput points each input's sqlind at: -1 sends NULL and 0 sends a
// value, the same -1 that Column::isNull tests. They are not const because sqlind is a plain short
// pointer.
short kNullIndicator = -1;
short kNotNullIndicator = 0;

int alignUp(int offset, int alignment)
{
    // Rounds offset up to a multiple of alignment, which must be positive: alignUp(10, 8) = 17 / 8
    // * 8 = 16, and alignUp(16, 8) stays 16.
    return (offset + alignment - 1) / alignment * alignment;
}

XSQLDA *asDa(std::vector<char> &mem)
{
    // The pointer refers into the vector's storage, so it goes stale once allocDa reassigns the
    // vector; callers fetch it again after each allocDa.
    return reinterpret_cast<XSQLDA *>(mem.data());
}

void allocDa(std::vector<char> &mem, int n)
{
    // At least one slot is allocated. The buffer is zero-filled and sqln records the capacity the
    // engine may fill, so n must fit in a short.
    n = qMax(n, 1);
    mem.assign(XSQLDA_LENGTH(n), 0);
    XSQLDA *da = asDa(mem);
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
}

template <typename T> void put(char *p, T v)
{
    // memcpy writes the raw bytes with no alignment demand on p; the destination needs room for
    // sizeof(T) bytes.
    std::memcpy(p, &v, sizeof v);
}

qint64 infoInt(const char *p, int len)
{
    // Info buffers hold integers in the engine's portable little-endian order; len is 2 for the
    // length fields read here and the field's own length for values.
    return qint64(isc_portable_integer(reinterpret_cast<const ISC_UCHAR *>(p), short(len)));
}

} // namespace

// ---------------------------------------------------------------------------------------------- Param

void Param::clear()
{
    // A null Param keeps whatever is in m_fixed; bindInput sends only the NULL indicator for it.
    m_null = true;
    m_kind = Kind::None;
    m_value = QVariant();
    m_bytes.clear();
}

void Param::setKind(Kind k, const QVariant &v)
{
    // Clearing m_bytes matters: bindInput encodes Text into m_bytes only when it is empty, so a
    // stale encoding of an earlier value would otherwise be sent.
    m_null = false;
    m_kind = k;
    m_value = v;
    m_bytes.clear();
}

void Param::setInt64(qint64 v)
{
    setKind(Kind::Int, v);
    // m_fixed gets the engine form at once, so bindInput can point sqldata straight at it with no
    // conversion.
    put<qint64>(m_fixed, v);
}

void Param::setDouble(double v)
{
    setKind(Kind::Double, v);
    put<double>(m_fixed, v);
}

void Param::setCurrency(Currency v)
{
    // The raw ticks are stored; bindInput sends them with scale -4.
    setKind(Kind::Money, QVariant::fromValue(v));
    put<qint64>(m_fixed, v.ticks());
}

void Param::setString(const QString &v)
{
    // No bytes are produced here; bindInput chooses between converting to the target type and
    // encoding with the database codec once the target is known.
    setKind(Kind::Text, v);
}

void Param::setDate(QDate v)
{
    // An invalid date becomes SQL NULL rather than an error; setTime does the same.
    if (!v.isValid()) {
        clear();
        return;
    }
    setKind(Kind::Date, v);
    put<ISC_DATE>(m_fixed, dateToIsc(v));
}

void Param::setTime(QTime v)
{
    if (!v.isValid()) {
        clear();
        return;
    }
    setKind(Kind::Time, v);
    put<ISC_TIME>(m_fixed, timeToIsc(v));
}

void Param::setDateTime(const QDateTime &v)
{
    // Null only without a date: a moment of the hour a summer-time change skips is a local QDateTime Qt
    // calls invalid, and it must be stored, not dropped.
    if (!v.date().isValid()) {
        clear();
        return;
    }
    // m_value keeps the QDateTime for tracing, while m_fixed holds the date and time parts in
    // engine form.
    setKind(Kind::Timestamp, v);
    put<ISC_TIMESTAMP>(m_fixed, ISC_TIMESTAMP{dateToIsc(v.date()), timeToIsc(v.time())});
}

void Param::setBool(bool v)
{
    setKind(Kind::Bool, v);
    // Only the first byte is set. bindInput sends it as is to a BOOLEAN target or widens it into
    // an int64 in the second 8 bytes of m_fixed.
    m_fixed[0] = v ? 1 : 0;
}

void Param::setBlob(const QByteArray &bytes)
{
    // The bytes sit in both m_value, for tracing, and m_bytes, which bindInput writes to a new
    // blob or sends as text.
    setKind(Kind::BlobContent, bytes);
    m_bytes = bytes;
}

void Param::setBlobId(ISC_QUAD id)
{
    // The id names a blob that already exists and is bound without writing anything; its empty
    // m_value makes the execute trace show an empty value.
    setKind(Kind::BlobId, QVariant());
    put<ISC_QUAD>(m_fixed, id);
}

void Param::setValue(const QVariant &v)
{
    // Invalid and null variants both become SQL NULL.
    if (!v.isValid() || v.isNull()) {
        clear();
        return;
    }
    // All integer widths go through toLongLong, and float widens to double.
    switch (v.typeId()) {
    case QMetaType::Bool:
        setBool(v.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        setInt64(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        setDouble(v.toDouble());
        return;
    case QMetaType::QDate:
        setDate(v.toDate());
        return;
    case QMetaType::QTime:
        setTime(v.toTime());
        return;
    case QMetaType::QDateTime:
        setDateTime(v.toDateTime());
        return;
    case QMetaType::QByteArray:
        setBlob(v.toByteArray());
        return;
    // Currency is a registered custom type, so it can't be a case label and is checked here; any
    // other type, QString included, is bound as text.
    default:
        if (v.typeId() == qMetaTypeId<Currency>()) {
            setCurrency(v.value<Currency>());
            return;
        }
        setString(v.toString());
    }
}

// --------------------------------------------------------------------------------------------- Column

const char *Column::data() const
{
    // The pointer is into the statement's shared row buffer, so it is valid only while a row is
    // current and is overwritten by the next fetch.
    if (!m_statement->m_hasRow)
        throw ProgrammingError(QStringLiteral("No current row to read column %1").arg(name()));
    return m_statement->m_out.data() + m_statement->m_columns.at(size_t(m_index)).dataOffset;
}

QString Column::name() const
{
    return m_statement->m_columns.at(size_t(m_index)).name;
}

QString Column::origin() const
{
    const auto &c = m_statement->m_columns.at(size_t(m_index));
    // A column with relation CUSTOMER and field NAME gives "CUSTOMER.NAME"; with no relation only
    // the field name is returned.
    return c.relation.isEmpty() ? c.fieldName : c.relation + QLatin1Char('.') + c.fieldName;
}

SqlType Column::sqlType() const
{
    return m_statement->m_columns.at(size_t(m_index)).type;
}

bool Column::isNull() const
{
    if (!m_statement->m_hasRow)
        throw ProgrammingError(QStringLiteral("No current row to read column %1").arg(name()));
    const auto &c = m_statement->m_columns.at(size_t(m_index));
    // A column described without the nullable bit has no indicator slot worth reading, so it is
    // never null.
    if (!c.nullable)
        return false;
    short ind;
    std::memcpy(&ind, m_statement->m_out.data() + c.nullOffset, sizeof ind);
    // Only -1 counts as null, matching kNullIndicator.
    return ind == -1;
}

QString Column::asString() const
{
    if (isNull())
        return {};
    const SqlType t = sqlType();
    // A blob column holds only an id, so its content is fetched and decoded with the codec; other
    // types are formatted from the row bytes.
    if (sqlvalue::isBlob(t))
        return m_statement->m_database->codec().decode(asBytes());
    return sqlvalue::toString(t, data(), m_statement->m_database->codec());
}

qint64 Column::asInt64() const
{
    // This and the typed getters below return a zero or empty value for NULL rather than throwing;
    // asBool gives false.
    return isNull() ? 0 : sqlvalue::toInt64(sqlType(), data(), m_statement->m_database->codec(), name());
}

double Column::asDouble() const
{
    return isNull() ? 0 : sqlvalue::toDouble(sqlType(), data(), m_statement->m_database->codec(), name());
}

Currency Column::asCurrency() const
{
    return isNull() ? Currency()
                    : sqlvalue::toCurrency(sqlType(), data(), m_statement->m_database->codec(), name());
}

QDate Column::asDate() const
{
    return isNull() ? QDate() : sqlvalue::toDate(sqlType(), data(), m_statement->m_database->codec(), name());
}

QTime Column::asTime() const
{
    return isNull() ? QTime() : sqlvalue::toTime(sqlType(), data(), m_statement->m_database->codec(), name());
}

QDateTime Column::asDateTime() const
{
    return isNull() ? QDateTime()
                    : sqlvalue::toDateTime(sqlType(), data(), m_statement->m_database->codec(), name());
}

bool Column::asBool() const
{
    return !isNull() && sqlvalue::toBool(sqlType(), data(), m_statement->m_database->codec(), name());
}

QByteArray Column::asBytes() const
{
    if (isNull())
        return {};
    const SqlType t = sqlType();
    // Each type takes its own path. A blob is read by the id held in the row. VARYING starts with
    // a native 16-bit length and then that many bytes, so 3 then "abc" gives "abc". TEXT returns
    // all t.length bytes with any padding. Anything else is formatted as text and encoded.
    if (sqlvalue::isBlob(t))
        return m_statement->readBlob(sqlvalue::blobId(data()));
    if (t.type == SQL_VARYING) {
        quint16 len;
        std::memcpy(&len, data(), 2);
        return QByteArray(data() + 2, len);
    }
    if (t.type == SQL_TEXT)
        return QByteArray(data(), t.length);
    return m_statement->m_database->codec().encodeOrThrow(asString());
}

QVariant Column::asVariant() const
{
    if (isNull())
        return {};
    const SqlType t = sqlType();
    // A subtype-1 blob comes back as decoded text, as asString gives it; any other blob comes back
    // as raw bytes.
    if (sqlvalue::isBlob(t))
        return t.subType == 1 ? QVariant(asString()) : QVariant(asBytes());
    return sqlvalue::toVariant(t, data(), m_statement->m_database->codec());
}

// ------------------------------------------------------------------------------------------ Statement

Statement::Statement(Database *database, Transaction *transaction)
{
    // The database is set first; with none given, the transaction's default database is used.
    setDatabase(database);
    setTransaction(transaction);
    if (!m_database && transaction)
        setDatabase(transaction->defaultDatabase());
}

Statement::~Statement()
{
    // An exception leaving a destructor would end the program, so errors while releasing the
    // handle are swallowed.
    try {
        unprepare();
    } catch (...) {
    }
    if (m_transaction)
        m_transaction->removeClient(this);
    if (m_database)
        m_database->removeClient(this);
}

void Statement::setDatabase(Database *database)
{
    if (database == m_database)
        return;
    // The prepared handle belongs to the old attachment, so it is dropped before the database
    // changes.
    unprepare();
    if (m_database)
        m_database->removeClient(this);
    m_database = database;
    if (m_database)
        m_database->addClient(this);
}

void Statement::setTransaction(Transaction *transaction)
{
    if (transaction == m_transaction)
        return;
    // Only the cursor is closed. The prepared handle stays, so execute can run it under the new
    // transaction without preparing again.
    close();
    if (m_transaction)
        m_transaction->removeClient(this);
    m_transaction = transaction;
    if (m_transaction)
        m_transaction->addClient(this);
}

void Statement::setSql(const QString &sql)
{
    // Every Param is discarded, values included, so values must be set again after changing the
    // text.
    unprepare();
    m_sql = sql;
    m_params.clear();
    m_paramIndex.clear();
    m_positions.clear();
    if (!m_paramCheck) {
        m_engineSql = sql;
        return;
    }
    // Repeated names share one Param: a text naming X, Y, X in that order yields two Params and
    // m_positions [0, 1, 0], one entry per marker in engine order.
    const ParsedSql parsed = parseParams(sql);
    m_engineSql = parsed.text;
    for (const QString &name : parsed.positions) {
        auto it = m_paramIndex.constFind(name);
        if (it == m_paramIndex.constEnd()) {
            it = m_paramIndex.insert(name, int(m_params.size()));
            m_params.push_back(std::make_unique<Param>(name));
        }
        m_positions.push_back(*it);
    }
}

void Statement::setParamCheck(bool on)
{
    if (on == m_paramCheck)
        return;
    m_paramCheck = on;
    // Re-parsing the same text discards all parameter values.
    setSql(m_sql);
}

QStringList Statement::paramNames() const
{
    QStringList names;
    for (const auto &p : m_params)
        names << p->name();
    return names;
}

bool Statement::hasParam(const QString &name) const
{
    return m_paramIndex.contains(name.toUpper());
}

Param &Statement::param(const QString &name)
{
    // Callers mostly write the name as the statement does: try that before folding the case.
    auto it = m_paramIndex.constFind(name);
    if (it == m_paramIndex.constEnd())
        it = m_paramIndex.constFind(name.toUpper());
    if (it == m_paramIndex.constEnd())
        throw ProgrammingError(QStringLiteral("Parameter \"%1\" not found").arg(name));
    // Params are held by unique_ptr, so the returned reference survives later push_backs; it dies
    // when setSql clears m_params.
    return *m_params.at(size_t(*it));
}

void Statement::requireReady(const char *what) const
{
    // The checks run in dependency order, so the message names the first missing piece.
    if (!m_database)
        throw ProgrammingError(QStringLiteral("Statement has no database (%1)").arg(QLatin1String(what)));
    if (!m_database->isConnected())
        throw ProgrammingError(QStringLiteral("Database is not connected (%1)").arg(QLatin1String(what)));
    if (!m_transaction)
        throw ProgrammingError(QStringLiteral("Statement has no transaction (%1)").arg(QLatin1String(what)));
    if (!m_transaction->isActive())
        throw ProgrammingError(QStringLiteral("Transaction is not active (%1)").arg(QLatin1String(what)));
}

void Statement::traceEvent(TraceFlag flag, const QString &text) const
{
    if (m_database && m_database->tracing(flag))
        m_database->trace(flag, text);
}

void Statement::fail(Status &status, const char *context)
{
    const TextCodec *codec = m_database ? &m_database->codec() : nullptr;
    // status.check is expected to throw the engine error; the ProgrammingError after it means fail
    // never returns normally, which the callers rely on.
    traceEvent(TraceFlag::Error, status.message(codec) + QLatin1Char('\n') + m_sql);
    status.check(context, m_sql, codec);
    throw ProgrammingError(QStringLiteral("Statement failure without status"));
}

void Statement::prepare()
{
    if (isPrepared())
        return;
    requireReady("prepare");
    if (m_sql.trimmed().isEmpty())
        throw ProgrammingError(QStringLiteral("Statement text is empty"));
    // Encoding happens before any handle is allocated, so a text the codec can't encode fails
    // without engine state to undo.
    const QByteArray text = m_database->codec().encodeOrThrow(m_engineSql);

    Status status;
    isc_dsql_allocate_statement(status, m_database->handle(), &m_handle);
    if (status.hasError())
        fail(status, "Statement::prepare");
    traceEvent(TraceFlag::Statement, QStringLiteral("Allocate statement"));

    // The first prepare has room for 16 output columns; describeOutput describes again when there
    // are more.
    allocDa(m_outDa, 16);
    isc_dsql_prepare(status, m_transaction->handle(), &m_handle, 0, text.constData(),
                     static_cast<unsigned short>(m_database->sqlDialect()), asDa(m_outDa));
    if (status.hasError()) {
        // The handle is dropped with its own status so that the prepare error stays the one
        // reported, and it is reset so later calls see no handle.
        Status dropStatus;
        isc_dsql_free_statement(dropStatus, &m_handle, DSQL_drop);
        m_handle = 0;
        fail(status, "Statement::prepare");
    }
    const QByteArray typeInfo = sqlInfo(isc_info_sql_stmt_type);
    m_type = StatementType::Unknown;
    // The reply is the item byte, a 2-byte length, then the value: [item, 4, 0, v0..v3] gives len
    // 4 and a value read from offset 3. Any other reply leaves the type Unknown.
    if (typeInfo.size() >= 3 && typeInfo[0] == isc_info_sql_stmt_type) {
        const int len = int(infoInt(typeInfo.constData() + 1, 2));
        m_type = StatementType(infoInt(typeInfo.constData() + 3, len));
    }
    describeOutput();
    describeInput();
    traceEvent(TraceFlag::Prepare, QStringLiteral("Prepare: ") + m_sql);
}

void Statement::describeOutput()
{
    Status status;
    XSQLDA *da = asDa(m_outDa);
    // A 20-column select reports sqld 20 against sqln 16, so the area is regrown to 20 and
    // described again.
    if (da->sqld > da->sqln) {
        const int n = da->sqld;
        allocDa(m_outDa, n);
        da = asDa(m_outDa);
        isc_dsql_describe(status, &m_handle, 1, da);
        if (status.hasError())
            fail(status, "Statement::prepare");
    }
    const int n = da->sqld;
    m_columns.assign(size_t(n), ColumnInfo{});
    m_columnIndex.clear();
    // Values at their natural alignment, the null indicators together at the end: a compact row is cheaper to
    // keep by the hundred thousand.
    int offset = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = da->sqlvar[i];
        ColumnInfo &c = m_columns[size_t(i)];
        c.type = SqlType::of(v);
        // The low bit of sqltype marks a nullable column.
        c.nullable = (v.sqltype & 1) != 0;
        c.name = QString::fromUtf8(v.aliasname, v.aliasname_length).trimmed();
        c.fieldName = QString::fromUtf8(v.sqlname, v.sqlname_length).trimmed();
        c.relation = QString::fromUtf8(v.relname, v.relname_length).trimmed();
        if (c.name.isEmpty())
            c.name = c.fieldName;
        // For example, a column of size 4 and alignment 4 followed by one of size 8 and alignment
        // 8 land at 0 and 8 (4 rounded up to 8). The values end at 16, the indicators go at 16 and
        // 18, and m_out is 24 bytes (20 rounded up to 8).
        offset = alignUp(offset, c.type.alignment());
        c.dataOffset = offset;
        offset += c.type.storageSize();
        // Names are matched without regard to case, and when two columns share a name the first
        // one wins.
        if (!m_columnIndex.contains(c.name.toUpper()))
            m_columnIndex.insert(c.name.toUpper(), i);
    }
    offset = alignUp(offset, 2);
    for (int i = 0; i < n; ++i) {
        m_columns[size_t(i)].nullOffset = offset;
        offset += 2;
    }
    m_out.assign(size_t(alignUp(offset, 8)), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = da->sqlvar[i];
        // From here on, each fetch writes the row straight into m_out, so m_out must not be
        // reallocated while this layout is in use.
        v.sqldata = m_out.data() + m_columns[size_t(i)].dataOffset;
        v.sqlind = reinterpret_cast<short *>(m_out.data() + m_columns[size_t(i)].nullOffset);
    }
    m_hasRow = false;
}

void Statement::describeInput()
{
    // A text without any "?" has no inputs: spare the engine the round trip (scripts run thousands of these).
    if (m_positions.empty() && !m_engineSql.contains(QLatin1Char('?'))) {
        m_inTypes.clear();
        return;
    }
    Status status;
    // Engine text containing "?" still gets one slot when no markers were parsed. Three "?" then
    // report sqld 3, and the area is regrown and described again.
    allocDa(m_inDa, qMax<int>(1, int(m_positions.size())));
    isc_dsql_describe_bind(status, &m_handle, 1, asDa(m_inDa));
    if (status.hasError())
        fail(status, "Statement::prepare");
    XSQLDA *da = asDa(m_inDa);
    if (da->sqld > da->sqln) {
        const int n = da->sqld;
        allocDa(m_inDa, n);
        da = asDa(m_inDa);
        isc_dsql_describe_bind(status, &m_handle, 1, da);
        if (status.hasError())
            fail(status, "Statement::prepare");
    }
    // With parameter parsing off, "?" markers are reachable by position under the names "1", "2", ...
    if (!m_paramCheck && m_positions.empty()) {
        for (int i = 0; i < da->sqld; ++i) {
            const QString name = QString::number(i + 1);
            m_paramIndex.insert(name, int(m_params.size()));
            m_params.push_back(std::make_unique<Param>(name));
            m_positions.push_back(i);
        }
    }
    if (size_t(da->sqld) != m_positions.size())
        throw ProgrammingError(
            QStringLiteral("Parameter count mismatch: the statement has %1, the text names %2")
                .arg(da->sqld)
                .arg(m_positions.size()));
    // bindInput overwrites sqltype, sqllen, scale and subtype in the XSQLDA on each execute, so
    // the described target types are kept here.
    m_inTypes.resize(size_t(da->sqld));
    for (int i = 0; i < da->sqld; ++i)
        m_inTypes[size_t(i)] = SqlType::of(da->sqlvar[i]);
}

void Statement::bindInput()
{
    XSQLDA *da = asDa(m_inDa);
    const TextCodec &codec = m_database->codec();
    // A Param used at several positions writes its blob once per execute; later positions reuse
    // the id left in m_fixed.
    std::vector<bool> blobWritten(m_params.size(), false);
    for (size_t i = 0; i < m_positions.size(); ++i) {
        Param &p = *m_params[size_t(m_positions[i])];
        XSQLVAR &v = da->sqlvar[i];
        const SqlType &target = m_inTypes[i];
        // The same XSQLDA is reused on each execute, so scale and subtype left by an earlier
        // binding are reset here.
        v.sqlscale = 0;
        v.sqlsubtype = 0;
        if (p.m_null) {
            // NULL keeps the described target type with the nullable bit set; only the indicator
            // matters.
            v.sqltype = short(target.type | 1);
            v.sqllen = target.length;
            v.sqldata = p.m_fixed;
            v.sqlind = &kNullIndicator;
            continue;
        }
        v.sqlind = &kNotNullIndicator;
        v.sqldata = p.m_fixed;
        const bool toBlob = target.type == SQL_BLOB;
        switch (p.m_kind) {
        case Param::Kind::Int:
            // Values go to the engine in the Param's own type, declared here, and the engine
            // converts them to the target column.
            v.sqltype = SQL_INT64 | 1;
            v.sqllen = 8;
            break;
        case Param::Kind::Double:
            v.sqltype = SQL_DOUBLE | 1;
            v.sqllen = 8;
            break;
        case Param::Kind::Money:
            // Ticks with scale -4 let the engine rescale NUMERIC targets exactly.
            v.sqltype = SQL_INT64 | 1;
            v.sqllen = 8;
            v.sqlscale = -4;
            break;
        case Param::Kind::Date:
            v.sqltype = SQL_TYPE_DATE | 1;
            v.sqllen = sizeof(ISC_DATE);
            break;
        case Param::Kind::Time:
            v.sqltype = SQL_TYPE_TIME | 1;
            v.sqllen = sizeof(ISC_TIME);
            break;
        case Param::Kind::Timestamp:
            v.sqltype = SQL_TIMESTAMP | 1;
            v.sqllen = sizeof(ISC_TIMESTAMP);
            break;
        case Param::Kind::Bool:
            if (target.type == SQL_BOOLEAN) {
                v.sqltype = SQL_BOOLEAN | 1;
                v.sqllen = 1;
            } else {
                // For a non-boolean target the flag becomes an int64 0 or 1 in the second 8 bytes
                // of m_fixed.
                put<qint64>(p.m_fixed + 8, p.m_fixed[0] ? 1 : 0);
                v.sqldata = p.m_fixed + 8;
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = 8;
            }
            break;
        case Param::Kind::Text:
        case Param::Kind::BlobContent: {
            const bool textTarget = target.type == SQL_TEXT || target.type == SQL_VARYING;
            // Targets larger than 16 bytes fall through and are sent as text.
            if (p.m_kind == Param::Kind::Text && !textTarget && !toBlob && target.storageSize() <= 16) {
                // Numbers and dates typed as text follow the regional formats, which the engine does not
                // know.
                sqlvalue::setString(target, p.m_fixed, p.m_value.toString(), codec, p.m_name);
                v.sqltype = short(target.type | 1);
                v.sqllen = target.length;
                v.sqlscale = target.scale;
                v.sqlsubtype = target.subType;
                break;
            }
            // The encoding is cached in m_bytes and reused on each execute until the value
            // changes.
            if (p.m_kind == Param::Kind::Text && p.m_bytes.isEmpty()) {
                const QByteArray enc = codec.encodeOrThrow(p.m_value.toString());
                p.m_bytes = enc;
            }
            if (toBlob) {
                if (!blobWritten[size_t(m_positions[i])]) {
                    // The bytes are written as a new blob under the statement's transaction, and
                    // its id is bound in place of the content.
                    put<ISC_QUAD>(p.m_fixed, blob::write(*m_database, *m_transaction, p.m_bytes));
                    blobWritten[size_t(m_positions[i])] = true;
                }
                v.sqltype = SQL_BLOB | 1;
                v.sqllen = sizeof(ISC_QUAD);
                v.sqlsubtype = target.subType;
            } else {
                // Strings and byte arrays over 32765 bytes are rejected with a ValueError.
                // Otherwise sqldata points into m_bytes, so the Param must not change before the
                // engine call.
                if (p.m_bytes.size() > 32765)
                    throw ValueError(QStringLiteral("O texto do parâmetro %1 é longo demais.").arg(p.m_name));
                v.sqltype = SQL_TEXT | 1;
                v.sqllen = short(p.m_bytes.size());
                v.sqldata = p.m_bytes.data();
            }
            break;
        }
        // The id already sits in m_fixed from setBlobId.
        case Param::Kind::BlobId:
            v.sqltype = SQL_BLOB | 1;
            v.sqllen = sizeof(ISC_QUAD);
            v.sqlsubtype = target.subType;
            break;
        case Param::Kind::None:
            break;
        }
    }
}

void Statement::execute()
{
    // Preparing is implicit; requireReady runs anyway because a prepared statement may have lost
    // or ended its transaction since.
    if (!isPrepared())
        prepare();
    requireReady("execute");
    // Any earlier cursor is closed before the handle runs again.
    close();
    bindInput();
    Status status;
    XSQLDA *in = m_positions.empty() ? nullptr : asDa(m_inDa);
    // A procedure with outputs returns its single row directly into m_out. The columns can be read
    // at once, and no cursor is opened, so next() throws.
    if (m_type == StatementType::ExecProcedure && !m_columns.empty()) {
        isc_dsql_execute2(status, m_transaction->handle(), &m_handle, 1, in, asDa(m_outDa));
        if (status.hasError())
            fail(status, "Statement::execute");
        m_hasRow = true;
        m_eof = true;
    } else {
        isc_dsql_execute(status, m_transaction->handle(), &m_handle, 1, in);
        if (status.hasError())
            fail(status, "Statement::execute");
        m_hasRow = false;
        // Only selects open a cursor; other types are at end right away.
        if (m_type == StatementType::Select || m_type == StatementType::SelectForUpdate) {
            m_cursorOpen = true;
            m_eof = false;
        } else {
            m_eof = true;
        }
    }
    if (m_database->tracing(TraceFlag::Execute)) {
        QString text = QStringLiteral("Execute: ") + m_sql;
        // Each distinct Param appears once, even when it fills several markers.
        for (const auto &p : m_params)
            text += QStringLiteral("\n  %1 = %2")
                        .arg(p->name(), p->isNull() ? QStringLiteral("<NULL>") : p->value().toString());
        traceEvent(TraceFlag::Execute, text);
    }
}

bool Statement::next()
{
    if (!m_cursorOpen)
        throw ProgrammingError(QStringLiteral("Cursor is not open"));
    // After the end has been reached, further calls return false without asking the engine.
    if (m_eof)
        return false;
    Status status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &m_handle, 1, asDa(m_outDa));
    // The code treats 100 as the end of rows, checked before the error status.
    if (rc == 100) {
        m_eof = true;
        m_hasRow = false;
        traceEvent(TraceFlag::Fetch, QStringLiteral("Fetch: end of rows - ") + m_sql);
        return false;
    }
    if (status.hasError())
        fail(status, "Statement::next");
    m_hasRow = true;
    if (m_database->tracing(TraceFlag::Fetch))
        traceEvent(TraceFlag::Fetch, QStringLiteral("Fetch: ") + m_sql);
    return true;
}

void Statement::close()
{
    if (!m_cursorOpen)
        return;
    // The state is reset before the engine call, so the statement counts as closed even if closing
    // fails.
    m_cursorOpen = false;
    m_eof = true;
    m_hasRow = false;
    // The engine close runs only when the handle, transaction and attachment are all live.
    // DSQL_close keeps the prepared statement, so it can run again.
    if (m_handle && m_transaction && m_transaction->isActive() && m_database && m_database->isConnected()) {
        Status status;
        isc_dsql_free_statement(status, &m_handle, DSQL_close);
        if (status.hasError())
            fail(status, "Statement::close");
    }
}

void Statement::unprepare()
{
    if (!m_handle) {
        return;
    }
    // Parameters and the input area are kept, so values set before survive preparing again.
    close();
    Status status;
    if (m_database && m_database->isConnected())
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
    m_handle = 0;
    m_type = StatementType::Unknown;
    m_columns.clear();
    m_columnIndex.clear();
    m_hasRow = false;
    traceEvent(TraceFlag::Statement, QStringLiteral("Free statement: ") + m_sql);
}

Column Statement::field(int index)
{
    // A Column holds this statement and an index, so it is valid only while these columns stay
    // described.
    if (index < 0 || index >= columnCount())
        throw ProgrammingError(QStringLiteral("Column index %1 out of range").arg(index));
    return Column(this, index);
}

Column Statement::field(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw ProgrammingError(QStringLiteral("Field \"%1\" not found").arg(name));
    return Column(this, i);
}

int Statement::fieldIndex(const QString &name) const
{
    // The lookup ignores case and gives -1 when no column has the name.
    return m_columnIndex.value(name.toUpper(), -1);
}

QByteArray Statement::sqlInfo(char item)
{
    const char items[] = {item, isc_info_end};
    // The whole 16384-byte buffer is returned; callers parse from the front and stop at their own
    // item.
    QByteArray buffer(16384, 0);
    Status status;
    isc_dsql_sql_info(status, &m_handle, sizeof items, items, short(buffer.size()), buffer.data());
    if (status.hasError())
        fail(status, "Statement::info");
    return buffer;
}

QString Statement::plan()
{
    if (!isPrepared())
        prepare();
    const QByteArray info = sqlInfo(isc_info_sql_get_plan);
    if (info.isEmpty() || info[0] != isc_info_sql_get_plan)
        return {};
    // The reply is the item byte, a 2-byte length, then that many bytes of plan text.
    const int len = int(infoInt(info.constData() + 1, 2));
    return QString::fromUtf8(info.constData() + 3, len).trimmed();
}

RowCounts Statement::rowCounts()
{
    RowCounts counts;
    // An unprepared statement reports all zeros.
    if (!isPrepared())
        return counts;
    const QByteArray info = sqlInfo(isc_info_sql_records);
    if (info.isEmpty() || info[0] != isc_info_sql_records)
        return counts;
    // The records item's own length is skipped. Sub-items follow as item, 2-byte length and value
    // until isc_info_end: [insert_count, 4, 0, 5, 0, 0, 0] sets inserted to 5.
    const char *p = info.constData() + 3;
    const char *end = info.constData() + info.size();
    while (p < end && *p != isc_info_end) {
        const char item = *p++;
        const int len = int(infoInt(p, 2));
        p += 2;
        const qint64 value = infoInt(p, len);
        p += len;
        switch (item) {
        case isc_info_req_select_count:
            counts.selected = value;
            break;
        case isc_info_req_insert_count:
            counts.inserted = value;
            break;
        case isc_info_req_update_count:
            counts.updated = value;
            break;
        case isc_info_req_delete_count:
            counts.deleted = value;
            break;
        default:
            break;
        }
    }
    return counts;
}

qint64 Statement::rowsAffected()
{
    const RowCounts c = rowCounts();
    switch (m_type) {
    case StatementType::Insert:
        return c.inserted;
    case StatementType::Update:
        return c.updated;
    case StatementType::Delete:
        return c.deleted;
    case StatementType::Select:
    case StatementType::SelectForUpdate:
        return c.selected;
    case StatementType::ExecProcedure:
        // A procedure reports the sum of its inserts, updates and deletes; types not listed report
        // 0.
        return c.inserted + c.updated + c.deleted;
    default:
        return 0;
    }
}

QByteArray Statement::readBlob(ISC_QUAD id)
{
    // The blob is read under the statement's current transaction.
    requireReady("readBlob");
    return blob::read(*m_database, *m_transaction, id);
}

void Statement::databaseClosing()
{
    // The handle is dropped while the attachment is still open; errors from the drop are ignored.
    m_cursorOpen = false;
    m_hasRow = false;
    Status status;
    if (m_handle)
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
    m_handle = 0;
    m_columns.clear();
    m_columnIndex.clear();
}

void Statement::databaseDestroyed()
{
    // No engine call is made here, because the handle went with the attachment.
    m_handle = 0; // the attachment is gone, and its handles with it
    m_cursorOpen = false;
    m_hasRow = false;
    m_database = nullptr;
}

void Statement::transactionDestroyed()
{
    // The prepared handle is kept; until a new transaction is set, requireReady makes execute
    // throw.
    m_cursorOpen = false;
    m_hasRow = false;
    m_transaction = nullptr;
}

void Statement::transactionEnding()
{
    // The cursor is closed while the transaction is still active, since close only calls the
    // engine for an active transaction.
    close();
}

} // namespace db
