/*
 * Reads and writes one column of the data set's current record buffer. Reads get the row from
 * DataSet::readBuffer and check the short null indicator at m_nullOffset, where -1 means null.
 * They then pass the bytes at m_dataOffset to the sqlvalue conversions with the data set's codec;
 * blobs are read through DataSet::blobContent instead. Writes call beginWrite for a writable row,
 * store the value, clear the null flag and call endWrite, which runs onValidate and reports
 * DataSet::fieldChanged. Display and edit text go through the onGetText and onSetText hooks when
 * they are set, and otherwise through defaultText.
 */
#include "field.h"

#include "dataset.h"
#include "dberror.h"
#include "platform/regional/regional.h"
#include "textformat.h"

#include <cstring>

namespace db {

Field::Field(DataSet *dataSet, const QString &name, FieldType type, int size, bool calculated)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_size(size), m_calculated(calculated)
{}

// Boolean is not counted as numeric, so it gets left alignment and no digit filter.
bool Field::isNumeric() const
{
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
    case FieldType::Float:
    case FieldType::Numeric:
        return true;
    default:
        return false;
    }
}

int Field::displayWidth() const
{
    // An explicit width wins only when positive; the default 0 falls through to a width chosen by
    // type.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_type) {
    case FieldType::String:
    case FieldType::FixedChar:
        // Text fields use their declared size in characters, so a CHAR(30) field reports 30.
        return m_size;
    case FieldType::SmallInt:
        return 6;
    case FieldType::Integer:
        return 11;
    case FieldType::BigInt:
        return 20;
    case FieldType::Date:
        return 10;
    case FieldType::Time:
        return 8;
    case FieldType::Timestamp:
        return 19;
    case FieldType::Boolean:
        return 5;
    case FieldType::TextBlob:
    case FieldType::BinaryBlob:
        return 10;
    default:
        return 10;
    }
}

int Field::alignment() const
{
    return isNumeric() ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
}

QString Field::validChars() const
{
    // Once setValidChars has been called, even with an empty string, the type's default set no
    // longer applies.
    if (m_validCharsSet)
        return m_validChars;
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        return QStringLiteral("+-0123456789");
    case FieldType::Float:
    case FieldType::Numeric:
        // The regional decimal separator is appended, so a comma is accepted where the settings
        // use one.
        return QStringLiteral("+-0123456789Ee") + regional::settings().decimalSeparator;
    default:
        return {}; // empty: every character
    }
}

bool Field::isValidChar(QChar c) const
{
    const QString chars = validChars();
    // An empty list means no restriction, so every character passes.
    return chars.isEmpty() || chars.contains(c);
}

bool Field::canModify() const
{
    // The data set must also allow changes; a field flag alone is not enough.
    return !m_readOnly && !m_calculated && m_dataSet->canModify();
}

const char *Field::readData() const
{
    return m_dataSet->readBuffer();
}

bool Field::isNull() const
{
    const char *row = readData();
    // With no current record, the field reads as null.
    if (!row)
        return true;
    short ind;
    // memcpy reads the indicator wherever the row layout puts it, with no alignment requirement.
    std::memcpy(&ind, row + m_nullOffset, sizeof ind);
    return ind == -1;
}

QVariant Field::valueIn(const char *row) const
{
    if (!row)
        return {};
    short ind;
    std::memcpy(&ind, row + m_nullOffset, sizeof ind);
    if (ind == -1)
        return {};
    if (isBlob()) {
        const QByteArray bytes = m_dataSet->blobContent(*this, row);
        // Text blobs are decoded to a QString through the codec; binary blobs come back as a
        // QByteArray.
        return m_type == FieldType::TextBlob ? QVariant(m_dataSet->codec().decode(bytes)) : QVariant(bytes);
    }
    return sqlvalue::toVariant(m_sqlType, row + m_dataOffset, m_dataSet->codec());
}

QVariant Field::value() const
{
    return valueIn(readData());
}

QVariant Field::oldValue() const
{
    // In Edit state the saved copy of the row holds the value from before editing. An inserted row
    // has no earlier value. In every other state the old value is the current one.
    switch (m_dataSet->state()) {
    case DataSetState::Edit:
        return valueIn(m_dataSet->m_oldBuf.data());
    case DataSetState::Insert:
        return {};
    default:
        return value();
    }
}

QVariant Field::newValue() const
{
    return value();
}

char *Field::beginWrite()
{
    // While the data set is filling calculated fields (m_calcTarget set), these checks are skipped
    // so the calculation can write calculated and read-only fields.
    if (!m_dataSet->m_calcTarget) {
        if (m_calculated)
            throw ProgrammingError(QStringLiteral("Field '%1' cannot be modified").arg(m_name));
        if (m_readOnly)
            throw ProgrammingError(QStringLiteral("Field '%1' cannot be modified").arg(m_name));
    }
    return m_dataSet->writeBuffer(*this);
}

void Field::endWrite()
{
    // During calculation, writes are neither validated nor reported as changes.
    if (m_dataSet->m_calcTarget)
        return;
    // If onValidate throws, fieldChanged is not reached.
    if (onValidate)
        onValidate(*this);
    m_dataSet->fieldChanged(*this);
}

namespace {

// Reads the same short indicator as isNull, on a row the caller has already checked is not null.
bool rowIsNull(const char *row, int offset)
{
    short ind;
    std::memcpy(&ind, row + offset, sizeof ind);
    return ind == -1;
}

// Writes the indicator that isNull and valueIn test: -1 for null, 0 for a value.
void setNullFlag(char *row, int offset, bool null)
{
    const short ind = null ? -1 : 0;
    std::memcpy(row + offset, &ind, sizeof ind);
}

} // namespace

void Field::clear()
{
    char *row = beginWrite();
    setNullFlag(row, m_nullOffset, true);
    // Blob fields also reset their content slot to -1, so the row no longer points at an entry in
    // m_blobs.
    if (m_slotOffset >= 0) {
        const qint32 none = -1;
        std::memcpy(row + m_slotOffset, &none, sizeof none);
    }
    endWrite();
}

void Field::setValue(const QVariant &v)
{
    // Both an invalid QVariant and a null one clear the field.
    if (!v.isValid() || v.isNull()) {
        clear();
        return;
    }
    // For blobs, a QByteArray is stored as raw bytes; any other type is converted to text and
    // encoded by setAsString.
    if (isBlob()) {
        if (v.typeId() == QMetaType::QByteArray)
            setAsBytes(v.toByteArray());
        else
            setAsString(v.toString());
        return;
    }
    char *row = beginWrite();
    // The display label is passed along so that range and parse errors name the field as the user
    // sees it.
    sqlvalue::setVariant(m_sqlType, row + m_dataOffset, v, m_dataSet->codec(), displayLabel());
    setNullFlag(row, m_nullOffset, false);
    endWrite();
}

QString Field::asString() const
{
    const char *row = readData();
    if (!row || rowIsNull(row, m_nullOffset))
        return {};
    if (isBlob())
        return m_dataSet->codec().decode(m_dataSet->blobContent(*this, row));
    return sqlvalue::toString(m_sqlType, row + m_dataOffset, m_dataSet->codec());
}

void Field::setAsString(const QString &v)
{
    if (isBlob()) {
        setAsBytes(m_dataSet->codec().encodeOrThrow(v));
        return;
    }
    // An empty text clears any field that is not text.
    if (v.isEmpty() && m_type != FieldType::String && m_type != FieldType::FixedChar) {
        clear();
        return;
    }
    char *row = beginWrite();
    sqlvalue::setString(m_sqlType, row + m_dataOffset, v, m_dataSet->codec(), displayLabel());
    setNullFlag(row, m_nullOffset, false);
    endWrite();
}

// Generates the typed getters. A missing row or a null value gives the zero value passed in, a
// blob throws, and anything else goes to the sqlvalue function of the same name.
#define DB_FIELD_READ(Type, fn, zero)                                                                        \
    Type Field::fn() const                                                                                   \
    {                                                                                                        \
        const char *row = readData();                                                                        \
        if (!row || rowIsNull(row, m_nullOffset))                                                            \
            return zero;                                                                                     \
        if (isBlob())                                                                                        \
            throw ProgrammingError(QStringLiteral("Field '%1' is a blob").arg(m_name));                      \
        return sqlvalue::fn(m_sqlType, row + m_dataOffset, m_dataSet->codec(), displayLabel());              \
    }

// Generates the typed setters. Blobs are refused before beginWrite, so nothing is marked as
// changed; otherwise the value is converted, the null flag cleared and the change reported.
#define DB_FIELD_WRITE(Type, fn, setter)                                                                     \
    void Field::fn(Type v)                                                                                   \
    {                                                                                                        \
        if (isBlob())                                                                                        \
            throw ProgrammingError(QStringLiteral("Field '%1' is a blob").arg(m_name));                      \
        char *row = beginWrite();                                                                            \
        sqlvalue::setter(m_sqlType, row + m_dataOffset, v, m_dataSet->codec(), displayLabel());              \
        setNullFlag(row, m_nullOffset, false);                                                               \
        endWrite();                                                                                          \
    }

namespace sqlvalue {
// The read macro calls sqlvalue::<getter name>, so these wrappers forward asInt64 and the other
// names to the to* converters.
inline qint64 asInt64(const SqlType &t, const char *d, const TextCodec &c, const QString &n)
{
    return toInt64(t, d, c, n);
}
inline double asDouble(const SqlType &t, const char *d, const TextCodec &c, const QString &n)
{
    return toDouble(t, d, c, n);
}
inline Currency asCurrency(const SqlType &t, const char *d, const TextCodec &c, const QString &n)
{
    return toCurrency(t, d, c, n);
}
inline QDate asDate(const SqlType &t, const char *d, const TextCodec &c, const QString &n)
{
    return toDate(t, d, c, n);
}
inline QTime asTime(const SqlType &t, const char *d, const TextCodec &c, const QString &n)
{
    return toTime(t, d, c, n);
}
inline QDateTime asDateTime(const SqlType &t, const char *d, const TextCodec &c, const QString &n)
{
    return toDateTime(t, d, c, n);
}
inline bool asBool(const SqlType &t, const char *d, const TextCodec &c, const QString &n)
{
    return toBool(t, d, c, n);
}
} // namespace sqlvalue

// A null field reads as 0, 0.0, a default Currency, an invalid date or time, or false.
DB_FIELD_READ(qint64, asInt64, 0)
DB_FIELD_READ(double, asDouble, 0.0)
DB_FIELD_READ(Currency, asCurrency, Currency())
DB_FIELD_READ(QDate, asDate, QDate())
DB_FIELD_READ(QTime, asTime, QTime())
DB_FIELD_READ(QDateTime, asDateTime, QDateTime())
DB_FIELD_READ(bool, asBool, false)

DB_FIELD_WRITE(qint64, setAsInt64, setInt64)
DB_FIELD_WRITE(double, setAsDouble, setDouble)
DB_FIELD_WRITE(Currency, setAsCurrency, setCurrency)
DB_FIELD_WRITE(QDate, setAsDate, setDate)
DB_FIELD_WRITE(QTime, setAsTime, setTime)
DB_FIELD_WRITE(const QDateTime &, setAsDateTime, setDateTime)
DB_FIELD_WRITE(bool, setAsBool, setBool)

#undef DB_FIELD_READ
#undef DB_FIELD_WRITE

QByteArray Field::asBytes() const
{
    const char *row = readData();
    if (!row || rowIsNull(row, m_nullOffset))
        return {};
    if (isBlob())
        return m_dataSet->blobContent(*this, row);
    // A non-blob field returns its text form encoded with the data set's codec.
    return m_dataSet->codec().encodeOrThrow(asString());
}

void Field::setAsBytes(const QByteArray &v)
{
    if (!isBlob()) {
        // A non-blob field decodes the bytes and stores them as text, which runs the normal
        // parsing and size checks.
        setAsString(m_dataSet->codec().decode(v));
        return;
    }
    char *row = beginWrite();
    // The slot is the list size before the push, which is the index of the entry appended next.
    // Every write appends a new entry, and the row keeps only that index.
    const qint32 slot = qint32(m_dataSet->m_blobs.size());
    m_dataSet->m_blobs.push_back(v);
    std::memcpy(row + m_slotOffset, &slot, sizeof slot);
    setNullFlag(row, m_nullOffset, false);
    endWrite();
}

QString Field::defaultText(bool display) const
{
    const char *row = readData();
    if (!row || rowIsNull(row, m_nullOffset))
        return {};
    // Display text uses the display format; edit text uses the edit format.
    const QString &format = display ? m_displayFormat : (m_editFormat.isEmpty() ? QString() : m_editFormat);
    switch (m_type) {
    case FieldType::Float:
    case FieldType::Numeric:
        if (!format.isEmpty())
            return regional::formatFloat(format, asDouble());
        // A currency field without a format shows money with two decimals, but edits as a plain
        // "0.00" number.
        if (m_currency)
            return display ? regional::formatCurrency(asCurrency().ticks(), 2)
                           : regional::formatFloat(QStringLiteral("0.00"), asCurrency().toDouble());
        return asString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        if (!format.isEmpty())
            return regional::formatFloat(format, double(asInt64()));
        return asString();
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Timestamp:
        // Date formats apply only to display; edit text always uses the standard text form so that
        // it can be parsed back.
        if (display && !format.isEmpty())
            return regional::formatDateTime(format, asDateTime());
        return asString();
    case FieldType::TextBlob:
        // In display mode, blobs show a placeholder. A binary blob has no edit text.
        return display ? QStringLiteral("(Memo)") : asString();
    case FieldType::BinaryBlob:
        return display ? QStringLiteral("(Blob)") : QString();
    default:
        return asString();
    }
}

QString Field::displayText() const
{
    QString text;
    // The hook replaces the default text entirely; if it does not write to text, the result is
    // empty.
    if (onGetText) {
        onGetText(const_cast<Field &>(*this), text, true);
        return text;
    }
    return defaultText(true);
}

QString Field::editText() const
{
    QString text;
    if (onGetText) {
        onGetText(const_cast<Field &>(*this), text, false);
        return text;
    }
    return defaultText(false);
}

void Field::setEditText(const QString &text)
{
    // When the hook is set, it alone decides what is stored; setAsString is not called.
    if (onSetText) {
        onSetText(*this, text);
        return;
    }
    setAsString(text);
}

void Field::focusControl()
{
    m_dataSet->notify(DataEvent::FocusControl, this);
}

} // namespace db
