/*
 * Converts between the XSQLVAR client API's column buffers and Qt values. SqlType records a
 * column's bare type code, scale, subtype and length, and from them derives the FieldType, the
 * storage size and the alignment used to lay out a record. The to* readers switch on the type
 * code. For text columns they parse the stored text, and on failure throw ValueError through
 * badValue. The set* writers check ranges and store native forms, and fall back to setString when
 * a column has no direct form, so text columns accept every kind of value. Scaled integers
 * (NUMERIC, DECIMAL) hold the value times 10^-scale and are converted with integer arithmetic
 * through kPow10 and divRound.
 */
#include "sqlvalue.h"

#include "dberror.h"
#include "textformat.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace db {

namespace {

// Powers of ten from 10^0 to 10^18, indexed by a count of decimal places; 10^18 is the largest
// that fits in qint64.
constexpr qint64 kPow10[] = {1LL,
                             10LL,
                             100LL,
                             1000LL,
                             10000LL,
                             100000LL,
                             1000000LL,
                             10000000LL,
                             100000000LL,
                             1000000000LL,
                             10000000000LL,
                             100000000000LL,
                             1000000000000LL,
                             10000000000000LL,
                             100000000000000LL,
                             1000000000000000LL,
                             10000000000000000LL,
                             100000000000000000LL,
                             1000000000000000000LL};

// memcpy lets values be read at any offset in the row buffer without alignment or aliasing
// requirements.
template <typename T> T load(const char *data)
{
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

template <typename T> void store(char *data, T v)
{
    std::memcpy(data, &v, sizeof v);
}

bool isIntegral(short type)
{
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

// Only called for the three integer types, so the default case is SQL_INT64.
qint64 rawInt(const SqlType &t, const char *data)
{
    switch (t.type) {
    case SQL_SHORT:
        return load<qint16>(data);
    case SQL_LONG:
        return load<qint32>(data);
    default:
        return load<qint64>(data);
    }
}

// A scaled integer (NUMERIC, DECIMAL) written exactly, with its significant decimals only ("10,25",
// "-0,0001"): through a double a value of more than 15 digits would come back as another number.
QString scaledText(qint64 raw, int scale)
{
    const bool negative = raw < 0;
    // Digits of the magnitude, computed on the unsigned value so that the smallest qint64 has one too.
    QString digits = QString::number(negative ? 0 - quint64(raw) : quint64(raw));
    // Pads with zeros so that at least one digit is left before the decimal point. For example,
    // raw -1 with scale 4 gives "00001", which splits into "0" and "0001" and yields "-0" plus the
    // separator plus "0001".
    if (digits.size() <= scale)
        digits.prepend(QString(scale - digits.size() + 1, QLatin1Char('0')));
    QString whole = digits.left(digits.size() - scale);
    QString fraction = digits.right(scale);
    // Trailing zeros are dropped: raw 1000 with scale 2 gives "10" and no separator.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        text += textformat::decimalSeparator() + fraction;
    return text;
}

// Integer division rounding halves away from zero.
qint64 divRound(qint64 v, qint64 d)
{
    // d must be positive, as every kPow10 entry is. Examples: divRound(-15, 10) gives q -1 and r
    // -5, and since 10 >= 10 it returns -2; divRound(14, 10) returns 1.
    const qint64 q = v / d;
    const qint64 r = v % d;
    if (2 * (r < 0 ? -r : r) >= d)
        return v < 0 ? q - 1 : q + 1;
    return q;
}

QString textOf(const SqlType &t, const char *data, const TextCodec &codec)
{
    // A VARCHAR buffer starts with a two-byte byte count followed by the bytes themselves.
    if (t.type == SQL_VARYING)
        return codec.decode(data + 2, load<quint16>(data));
    // CHAR(n) comes padded with blanks; the padding is not part of the value.
    int n = t.length;
    // An all-blank value trims down to an empty string.
    while (n > 0 && data[n - 1] == ' ')
        --n;
    return codec.decode(data, n);
}

// `what` names the kind with its adjective, which agrees with it: "uma data válida", "um valor inteiro
// válido".
[[noreturn]] void badValue(const QString &text, const char *what)
{
    throw ValueError(QStringLiteral("\"%1\" não é %2.").arg(text, QString::fromUtf8(what)));
}

// name is the label the field passes in, so the message identifies the field to the user.
void rangeError(const QString &name)
{
    throw ValueError(QStringLiteral("Valor fora dos limites do campo %1.").arg(name));
}

} // namespace

SqlType SqlType::of(const XSQLVAR &var)
{
    SqlType t;
    // Clears the low bit, which the XSQLVAR API uses to mark a nullable column, so every switch
    // compares the bare type code.
    t.type = short(var.sqltype & ~1);
    t.scale = var.sqlscale;
    t.subType = var.sqlsubtype;
    t.length = var.sqllen;
    return t;
}

FieldType SqlType::fieldType() const
{
    switch (type) {
    case SQL_SHORT:
        // A negative scale on any integer type marks a NUMERIC or DECIMAL column.
        return scale < 0 ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG:
        return scale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64:
        return scale < 0 ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Float;
    case SQL_VARYING:
        return FieldType::String;
    case SQL_TEXT:
        return FieldType::FixedChar;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_BLOB:
        // Blob subtype 1 is text; every other subtype is treated as binary.
        return subType == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::Unknown;
    }
}

int SqlType::storageSize() const
{
    // A VARCHAR of length 40 takes 42 bytes because of its two-byte count prefix.
    return type == SQL_VARYING ? length + 2 : length;
}

int SqlType::alignment() const
{
    switch (type) {
    case SQL_TEXT:
    case SQL_BOOLEAN:
        return 1;
    case SQL_VARYING:
    case SQL_SHORT:
        return 2;
    case SQL_INT64:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return 8;
    default:
        return 4; // SQL_LONG, SQL_FLOAT, dates, times, timestamps, blob ids
    }
}

QDate iscToDate(ISC_DATE d)
{
    // ISC_DATE 0 maps to Julian day 2400001; dateToIsc subtracts the same offset, so the two
    // round-trip exactly.
    return QDate::fromJulianDay(qint64(d) + 2400001);
}

ISC_DATE dateToIsc(QDate d)
{
    return ISC_DATE(d.toJulianDay() - 2400001);
}

QTime iscToTime(ISC_TIME t)
{
    // ISC_TIME counts tenths of a millisecond, as the ×10 in timeToIsc shows, so dividing by 10
    // drops the sub-millisecond digit.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

ISC_TIME timeToIsc(QTime t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

namespace sqlvalue {

bool isBlob(const SqlType &t)
{
    return t.type == SQL_BLOB;
}

ISC_QUAD blobId(const char *data)
{
    return load<ISC_QUAD>(data);
}

QString toString(const SqlType &t, const char *data, const TextCodec &codec)
{
    switch (t.type) {
    case SQL_VARYING:
    case SQL_TEXT:
        return textOf(t, data, codec);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Scaled integers are written exactly through scaledText rather than through a double.
        if (t.scale < 0)
            return scaledText(rawInt(t, data), -t.scale);
        return QString::number(rawInt(t, data));
    case SQL_FLOAT:
        return textformat::formatDouble(load<float>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return textformat::formatDouble(load<double>(data));
    case SQL_TYPE_DATE:
        return textformat::formatDate(iscToDate(load<ISC_DATE>(data)));
    case SQL_TYPE_TIME:
        return textformat::formatTime(iscToTime(load<ISC_TIME>(data)));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(data);
        return textformat::formatDateTime(
            QDateTime(iscToDate(ts.timestamp_date), iscToTime(ts.timestamp_time)));
    }
    case SQL_BOOLEAN:
        // These words are ones toBool and setString accept when reading them back.
        return data[0] ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return {};
    }
}

qint64 toInt64(const SqlType &t, const char *data, const TextCodec &codec, const QString &name)
{
    Q_UNUSED(name);
    if (isIntegral(t.type))
        return t.scale < 0 ? divRound(rawInt(t, data), kPow10[-t.scale]) : rawInt(t, data);
    switch (t.type) {
    case SQL_FLOAT:
        // llround rounds halves away from zero, the same rule as divRound.
        return qint64(std::llround(load<float>(data)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return qint64(std::llround(load<double>(data)));
    case SQL_BOOLEAN:
        return data[0] ? 1 : 0;
    case SQL_VARYING:
    case SQL_TEXT: {
        const QString s = textOf(t, data, codec).trimmed();
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (!ok)
            badValue(s, "um valor inteiro válido");
        return v;
    }
    default:
        // Dates, times and blobs cannot be read as integers; the message quotes their text form.
        badValue(toString(t, data, codec), "um valor inteiro válido");
    }
}

double toDouble(const SqlType &t, const char *data, const TextCodec &codec, const QString &name)
{
    Q_UNUSED(name);
    if (isIntegral(t.type))
        return t.scale < 0 ? double(rawInt(t, data)) / double(kPow10[-t.scale]) : double(rawInt(t, data));
    switch (t.type) {
    case SQL_FLOAT:
        return load<float>(data);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return load<double>(data);
    case SQL_BOOLEAN:
        return data[0] ? 1 : 0;
    case SQL_VARYING:
    case SQL_TEXT: {
        const QString s = textOf(t, data, codec).trimmed();
        double v = 0;
        if (!textformat::parseDouble(s, v))
            badValue(s, "um valor numérico válido");
        return v;
    }
    default:
        badValue(toString(t, data, codec), "um valor numérico válido");
    }
}

Currency toCurrency(const SqlType &t, const char *data, const TextCodec &codec, const QString &name)
{
    if (isIntegral(t.type)) {
        const qint64 raw = rawInt(t, data);
        // Scales from 0 to -4 need a multiplication: raw 1234 at scale -2 times 100 gives 123400
        // ticks, four decimals for 12.34.
        if (t.scale >= -4) {
            qint64 ticks = 0;
            // A whole or two-decimal number can hold more than a money value: refused, never wrapped.
            if (__builtin_mul_overflow(raw, kPow10[4 + t.scale], &ticks))
                throw ValueError(QStringLiteral("Valor fora dos limites de um valor monetário."));
            return Currency::fromTicks(ticks);
        }
        // More than four decimals are rounded off: raw 1234567 at scale -6 gives divRound(1234567,
        // 100), which is 12345 remainder 67, so 12346.
        return Currency::fromTicks(divRound(raw, kPow10[-t.scale - 4]));
    }
    if (t.type == SQL_VARYING || t.type == SQL_TEXT) {
        const QString s = textOf(t, data, codec).trimmed();
        qint64 ticks = 0;
        // Text is parsed straight into ticks, with no pass through a double.
        if (!textformat::parseCurrency(s, ticks))
            badValue(s, "um valor numérico válido");
        return Currency::fromTicks(ticks);
    }
    return Currency::fromDouble(toDouble(t, data, codec, name));
}

QDate toDate(const SqlType &t, const char *data, const TextCodec &codec, const QString &name)
{
    switch (t.type) {
    case SQL_TYPE_DATE:
        return iscToDate(load<ISC_DATE>(data));
    case SQL_TIMESTAMP:
        return iscToDate(load<ISC_TIMESTAMP>(data).timestamp_date);
    default:
        // Text and other types go through toDateTime; a TIME column gives the date 1899-12-30.
        return toDateTime(t, data, codec, name).date();
    }
}

QTime toTime(const SqlType &t, const char *data, const TextCodec &codec, const QString &name)
{
    Q_UNUSED(name);
    switch (t.type) {
    // DATE columns are not accepted here and reach badValue through the default case.
    case SQL_TYPE_TIME:
        return iscToTime(load<ISC_TIME>(data));
    case SQL_TIMESTAMP:
        return iscToTime(load<ISC_TIMESTAMP>(data).timestamp_time);
    case SQL_VARYING:
    case SQL_TEXT: {
        const QString s = textOf(t, data, codec).trimmed();
        QTime v;
        if (!textformat::parseTime(s, v))
            badValue(s, "uma hora válida");
        return v;
    }
    default:
        badValue(toString(t, data, codec), "uma hora válida");
    }
}

QDateTime toDateTime(const SqlType &t, const char *data, const TextCodec &codec, const QString &name)
{
    Q_UNUSED(name);
    switch (t.type) {
    case SQL_TYPE_DATE:
        return QDateTime(iscToDate(load<ISC_DATE>(data)), QTime(0, 0));
    case SQL_TYPE_TIME:
        // A time-only value gets the date 1899-12-30, the same date setTime stores when a time
        // goes into a TIMESTAMP.
        return QDateTime(QDate(1899, 12, 30), iscToTime(load<ISC_TIME>(data)));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(data);
        return QDateTime(iscToDate(ts.timestamp_date), iscToTime(ts.timestamp_time));
    }
    case SQL_VARYING:
    case SQL_TEXT: {
        const QString s = textOf(t, data, codec).trimmed();
        QDateTime v;
        if (!textformat::parseDateTime(s, v))
            badValue(s, "uma data válida");
        return v;
    }
    default:
        badValue(toString(t, data, codec), "uma data válida");
    }
}

bool toBool(const SqlType &t, const char *data, const TextCodec &codec, const QString &name)
{
    if (t.type == SQL_BOOLEAN)
        return data[0] != 0;
    if (t.type == SQL_VARYING || t.type == SQL_TEXT) {
        // Both English and single-letter answers (S, N) are accepted, without regard to case.
        const QString s = textOf(t, data, codec).trimmed().toUpper();
        if (s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("S") ||
            s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("FALSE") || s == QLatin1String("F") || s == QLatin1String("N") ||
            s == QLatin1String("0"))
            return false;
        badValue(s, "um valor lógico válido");
    }
    // Numbers count as true when nonzero after rounding: raw 4 at scale -1 (0.4) rounds to 0 and
    // reads as false.
    return toInt64(t, data, codec, name) != 0;
}

QVariant toVariant(const SqlType &t, const char *data, const TextCodec &codec)
{
    switch (t.type) {
    case SQL_VARYING:
    case SQL_TEXT:
        return textOf(t, data, codec);
    case SQL_SHORT:
    case SQL_LONG:
        // Scaled SMALLINT and INTEGER values come back as a double quotient, unscaled ones as int;
        // INT64 unscaled stays qint64.
        if (t.scale < 0)
            return double(rawInt(t, data)) / double(kPow10[-t.scale]);
        return int(rawInt(t, data));
    case SQL_INT64:
        if (t.scale < 0)
            return double(rawInt(t, data)) / double(kPow10[-t.scale]);
        return rawInt(t, data);
    case SQL_FLOAT:
        return double(load<float>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return load<double>(data);
    case SQL_TYPE_DATE:
        return iscToDate(load<ISC_DATE>(data));
    case SQL_TYPE_TIME:
        return iscToTime(load<ISC_TIME>(data));
    case SQL_TIMESTAMP:
        return toDateTime(t, data, codec, {});
    case SQL_BOOLEAN:
        return data[0] != 0;
    default:
        // Blobs and unknown types give an invalid QVariant.
        return {};
    }
}

void setInt64(const SqlType &t, char *data, qint64 v, const TextCodec &codec, const QString &name)
{
    if (isIntegral(t.type)) {
        if (t.scale < 0) {
            const qint64 factor = kPow10[-t.scale];
            // The bound is checked before multiplying so the product cannot overflow. For example,
            // 5 at scale -2 becomes 500.
            if (v > std::numeric_limits<qint64>::max() / factor ||
                v < std::numeric_limits<qint64>::min() / factor)
                rangeError(name);
            v *= factor;
        }
        switch (t.type) {
        case SQL_SHORT:
            // The check runs on the scaled value: at scale -2 a SMALLINT holds up to 327, since
            // 328 becomes 32800, which is above 32767.
            if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
                rangeError(name);
            store<qint16>(data, qint16(v));
            return;
        case SQL_LONG:
            if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
                rangeError(name);
            store<qint32>(data, qint32(v));
            return;
        default:
            store<qint64>(data, v);
            return;
        }
    }
    switch (t.type) {
    case SQL_FLOAT:
        store<float>(data, float(v));
        return;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        store<double>(data, double(v));
        return;
    case SQL_BOOLEAN:
        data[0] = v != 0;
        return;
    default:
        // Text columns receive the decimal digits; date, time and blob columns reach setString,
        // which parses or refuses them.
        setString(t, data, QString::number(v), codec, name);
    }
}

void setDouble(const SqlType &t, char *data, double v, const TextCodec &codec, const QString &name)
{
    if (isIntegral(t.type)) {
        const double scaled = t.scale < 0 ? v * double(kPow10[-t.scale]) : v;
        // 9.2e18 lies just below the qint64 limit, so llround gets a value it can represent; NaN
        // and infinities are refused too.
        if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
            rangeError(name);
        // The scale is cleared because the value is already scaled, so setInt64 must not multiply
        // again. For example, 10.25 at scale -2 stores 1025.
        SqlType unscaled = t;
        unscaled.scale = 0;
        setInt64(unscaled, data, qint64(std::llround(scaled)), codec, name);
        return;
    }
    switch (t.type) {
    case SQL_FLOAT:
        store<float>(data, float(v));
        return;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        store<double>(data, v);
        return;
    case SQL_BOOLEAN:
        data[0] = v != 0;
        return;
    default:
        setString(t, data, textformat::formatDouble(v), codec, name);
    }
}

void setCurrency(const SqlType &t, char *data, Currency v, const TextCodec &codec, const QString &name)
{
    if (isIntegral(t.type) && t.scale < 0) {
        const int s = -t.scale;
        // Ticks carry four decimals. For example, 12.3456 (123456 ticks) at scale -2 becomes
        // divRound(123456, 100), which is 1234 remainder 56, so 1235; at scale -6 it becomes
        // 12345600.
        const qint64 raw = s >= 4 ? v.ticks() * kPow10[s - 4] : divRound(v.ticks(), kPow10[4 - s]);
        SqlType unscaled = t;
        unscaled.scale = 0;
        setInt64(unscaled, data, raw, codec, name);
        return;
    }
    // Unscaled integers and float columns go through a double, and integers are then rounded by
    // setDouble.
    setDouble(t, data, v.toDouble(), codec, name);
}

void setString(const SqlType &t, char *data, const QString &v, const TextCodec &codec, const QString &name)
{
    switch (t.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        const QByteArray bytes = codec.encodeOrThrow(v);
        // A multi-byte character set reserves room for the longest characters: the size is counted in
        // characters, not in bytes.
        const bool tooManyChars = codec.maxBytesPerChar() > 1 &&
                                  QStringView(v).toUcs4().size() > t.length / codec.maxBytesPerChar();
        // For example, a codec with 3 bytes per character and length 30 allows 10 characters, so
        // 11 ASCII characters are refused although they take only 11 bytes.
        if (bytes.size() > t.length || tooManyChars) {
            const int chars = t.length / codec.maxBytesPerChar();
            throw ValueError(QStringLiteral("O texto informado para %1 é maior que o tamanho do campo (%2 "
                                            "caracteres).")
                                 .arg(name)
                                 .arg(chars));
        }
        if (t.type == SQL_VARYING) {
            store<quint16>(data, quint16(bytes.size()));
            std::memcpy(data + 2, bytes.constData(), size_t(bytes.size()));
        } else {
            std::memcpy(data, bytes.constData(), size_t(bytes.size()));
            // CHAR is padded with blanks up to its length; textOf strips them again on reading.
            std::memset(data + bytes.size(), ' ', size_t(t.length - bytes.size()));
        }
        return;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const QString s = v.trimmed();
        if (t.scale < 0) {
            qint64 ticks = 0;
            // Parsing as currency first keeps up to four decimals exact; text it rejects is tried
            // as a double.
            if (!textformat::parseCurrency(s, ticks)) {
                double d = 0;
                if (!textformat::parseDouble(s, d))
                    badValue(s, "um valor numérico válido");
                setDouble(t, data, d, codec, name);
                return;
            }
            setCurrency(t, data, Currency::fromTicks(ticks), codec, name);
            return;
        }
        bool ok = false;
        // Unscaled integers need whole-number text, so "12.5" is refused.
        const qint64 n = s.toLongLong(&ok);
        if (!ok)
            badValue(s, "um valor inteiro válido");
        setInt64(t, data, n, codec, name);
        return;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const QString s = v.trimmed();
        double d = 0;
        if (!textformat::parseDouble(s, d))
            badValue(s, "um valor numérico válido");
        setDouble(t, data, d, codec, name);
        return;
    }
    case SQL_TYPE_DATE: {
        QDate d;
        if (!textformat::parseDate(v.trimmed(), d))
            badValue(v.trimmed(), "uma data válida");
        setDate(t, data, d, codec, name);
        return;
    }
    case SQL_TYPE_TIME: {
        QTime tm;
        if (!textformat::parseTime(v.trimmed(), tm))
            badValue(v.trimmed(), "uma hora válida");
        setTime(t, data, tm, codec, name);
        return;
    }
    case SQL_TIMESTAMP: {
        QDateTime dt;
        if (!textformat::parseDateTime(v.trimmed(), dt))
            badValue(v.trimmed(), "uma data válida");
        setDateTime(t, data, dt, codec, name);
        return;
    }
    case SQL_BOOLEAN: {
        // The same words the reading side knows; anything else is refused rather than stored as false.
        const QString s = v.trimmed().toUpper();
        if (s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("S") ||
            s == QLatin1String("1"))
            data[0] = 1;
        else if (s == QLatin1String("FALSE") || s == QLatin1String("F") || s == QLatin1String("N") ||
                 s == QLatin1String("0"))
            data[0] = 0;
        else
            badValue(v.trimmed(), "um valor lógico válido");
        return;
    }
    default:
        // Blobs and unknown types cannot be set from text here.
        throw ProgrammingError(QStringLiteral("Cannot assign text to %1").arg(name));
    }
}

void setDate(const SqlType &t, char *data, QDate v, const TextCodec &codec, const QString &name)
{
    // An invalid date is refused even for text columns, so it is never stored as empty text.
    if (!v.isValid())
        badValue(QString(), "uma data válida");
    switch (t.type) {
    case SQL_TYPE_DATE:
        store<ISC_DATE>(data, dateToIsc(v));
        return;
    case SQL_TIMESTAMP:
        // A date put into a TIMESTAMP gets midnight as its time.
        store<ISC_TIMESTAMP>(data, ISC_TIMESTAMP{dateToIsc(v), 0});
        return;
    default:
        setString(t, data, textformat::formatDate(v), codec, name);
    }
}

void setTime(const SqlType &t, char *data, QTime v, const TextCodec &codec, const QString &name)
{
    if (!v.isValid())
        badValue(QString(), "uma hora válida");
    switch (t.type) {
    case SQL_TYPE_TIME:
        store<ISC_TIME>(data, timeToIsc(v));
        return;
    case SQL_TIMESTAMP:
        // A time put into a TIMESTAMP gets the date 1899-12-30, which toDateTime also gives
        // time-only values.
        store<ISC_TIMESTAMP>(data, ISC_TIMESTAMP{dateToIsc(QDate(1899, 12, 30)), timeToIsc(v)});
        return;
    default:
        setString(t, data, textformat::formatTime(v), codec, name);
    }
}

void setDateTime(const SqlType &t, char *data, const QDateTime &v, const TextCodec &codec,
                 const QString &name)
{
    // By its parts: a moment of the hour a summer-time change skips is a local QDateTime Qt calls invalid.
    if (!v.date().isValid())
        badValue(QString(), "uma data válida");
    switch (t.type) {
    case SQL_TYPE_DATE:
        store<ISC_DATE>(data, dateToIsc(v.date()));
        return;
    case SQL_TYPE_TIME:
        store<ISC_TIME>(data, timeToIsc(v.time()));
        return;
    case SQL_TIMESTAMP:
        store<ISC_TIMESTAMP>(data, ISC_TIMESTAMP{dateToIsc(v.date()), timeToIsc(v.time())});
        return;
    default:
        setString(t, data, textformat::formatDateTime(v), codec, name);
    }
}

void setBool(const SqlType &t, char *data, bool v, const TextCodec &codec, const QString &name)
{
    if (t.type == SQL_BOOLEAN) {
        data[0] = v;
        return;
    }
    if (t.type == SQL_VARYING || t.type == SQL_TEXT) {
        // These words read back as booleans through toBool.
        setString(t, data, v ? QStringLiteral("True") : QStringLiteral("False"), codec, name);
        return;
    }
    // Other types store 1 or 0, scaled by setInt64, so a NUMERIC with scale -2 holds 100 for true.
    setInt64(t, data, v ? 1 : 0, codec, name);
}

void setVariant(const SqlType &t, char *data, const QVariant &v, const TextCodec &codec, const QString &name)
{
    switch (v.typeId()) {
    // Bool is matched before the integer types, so a boolean is written through setBool and not as
    // 1 or 0.
    case QMetaType::Bool:
        setBool(t, data, v.toBool(), codec, name);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        setInt64(t, data, v.toLongLong(), codec, name);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        setDouble(t, data, v.toDouble(), codec, name);
        return;
    case QMetaType::QDate:
        setDate(t, data, v.toDate(), codec, name);
        return;
    case QMetaType::QTime:
        setTime(t, data, v.toTime(), codec, name);
        return;
    case QMetaType::QDateTime:
        setDateTime(t, data, v.toDateTime(), codec, name);
        return;
    default:
        // Only a value whose exact meta type is Currency takes the exact tick path; every other
        // type is converted to text and parsed by setString.
        if (v.canConvert<Currency>() && v.typeId() == qMetaTypeId<Currency>()) {
            setCurrency(t, data, v.value<Currency>(), codec, name);
            return;
        }
        setString(t, data, v.toString(), codec, name);
    }
}

} // namespace sqlvalue
} // namespace db
