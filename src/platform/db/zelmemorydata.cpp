/*
 * Implements the in-memory data set. Fields are copied from another data set or defined in code,
 * and rows are appended one at a time or copied row by row. Sorting builds one comparable key per
 * fetched row, sorts row indices stably and hands the order to reorderRows. Edits made here go
 * through append, post and cancel with the read-only flag lifted by Unlocked, which restores it
 * when its scope ends, even on a throw.
 */
#include "zelmemorydata.h"

#include "dberror.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace db {

namespace {

/// One row's value of the sort field, reduced to something that compares quickly.
struct SortKey
{
    bool null = true;
    qint64 number = 0; // integers, money ticks, dates, times, booleans
    double real = 0;   // floats that are not money
    QString text;      // texts without case and accents
    QString tieText;   // texts without case, accents kept
    QByteArray bytes;  // binary blobs
};

// Chooses which SortKey member holds a field's value; money floats count as Number, so they
// compare by whole ticks.
enum class KeyKind { Number, Real, Text, Bytes };

KeyKind keyKind(const Field &f)
{
    switch (f.dataType()) {
    case FieldType::Float:
    case FieldType::Numeric:
        return f.isCurrency() ? KeyKind::Number : KeyKind::Real;
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::TextBlob:
        return KeyKind::Text;
    case FieldType::BinaryBlob:
    case FieldType::Unknown:
        return KeyKind::Bytes;
    // Every other type, dates, times and booleans among them, compares as a number.
    default:
        return KeyKind::Number;
    }
}

/// "Ágata", "agata" and "AGATA" become the same; ç sorts with c, ß with ss.
QString withoutAccents(const QString &text)
{
    // "Ágata" decomposes to A, a combining acute and "gata"; dropping the non-spacing mark leaves
    // "Agata", folded to "agata".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded();
}

SortKey keyOf(const Field &f, KeyKind kind)
{
    SortKey k;
    if (f.isNull())
        return k;
    k.null = false;
    switch (kind) {
    case KeyKind::Text: {
        const QString s = f.asString();
        k.text = withoutAccents(s);
        // Tie key: case folded with accents kept, in composed form so the same text typed two ways
        // compares equal.
        k.tieText = s.normalized(QString::NormalizationForm_C).toCaseFolded();
        break;
    }
    case KeyKind::Bytes:
        k.bytes = f.asBytes();
        break;
    case KeyKind::Real:
        k.real = f.asDouble();
        k.null = std::isnan(k.real); // no order holds a NaN: it goes with the empty values
        break;
    case KeyKind::Number:
        switch (f.dataType()) {
        case FieldType::Float:
        case FieldType::Numeric:
            k.number = f.asCurrency().ticks();
            break;
        case FieldType::Date:
            k.number = f.asDate().toJulianDay();
            break;
        case FieldType::Time:
            k.number = f.asTime().msecsSinceStartOfDay();
            break;
        case FieldType::Timestamp: {
            // Wall-clock time as stored, so that no time-zone change reorders the rows.
            const QDateTime t = f.asDateTime();
            // Milliseconds counted from Julian day 0: day 2451545 at 12:00 gives 2451545 ×
            // 86400000 + 43200000.
            k.number = t.date().toJulianDay() * 86400000LL + t.time().msecsSinceStartOfDay();
            break;
        }
        case FieldType::Boolean:
            k.number = f.asBool() ? 1 : 0;
            break;
        default:
            k.number = f.asInt64();
        }
        break;
    }
    return k;
}

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareKeys(const SortKey &a, const SortKey &b, KeyKind kind)
{
    // A null sorts before any value: null against a value gives -1, a value against null gives 1,
    // and two nulls give 0.
    if (a.null || b.null)
        return int(b.null) - int(a.null);
    switch (kind) {
    case KeyKind::Number:
        return threeWay(a.number, b.number);
    case KeyKind::Real:
        return threeWay(a.real, b.real);
    case KeyKind::Bytes:
        return threeWay(a.bytes, b.bytes);
    case KeyKind::Text:
        if (const int c = a.text.compare(b.text); c != 0)
            return c < 0 ? -1 : 1;
        // Equal without accents: the accented form decides, so "agata" and "ágata" always keep the
        // same relative order.
        return threeWay(a.tieText, b.tieText);
    }
    return 0;
}

} // namespace

class TZelMemoryData::Unlocked
{
public:
    // Saves the read-only flag and lifts it; the destructor restores the saved value.
    explicit Unlocked(DataSet &ds) : m_ds(ds), m_readOnly(ds.isReadOnly()) { ds.setReadOnly(false); }
    ~Unlocked() { m_ds.setReadOnly(m_readOnly); }
    Unlocked(const Unlocked &) = delete;
    Unlocked &operator=(const Unlocked &) = delete;

private:
    DataSet &m_ds;
    bool m_readOnly;
};

TZelMemoryData::TZelMemoryData(QObject *parent) : DataSet(parent)
{
    keepRowsInMemoryOnly();
}

void TZelMemoryData::sortOnField(const QString &fieldName, bool ascending)
{
    Field &field = fieldByName(fieldName);
    if (!isActive())
        throw ProgrammingError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset (sort)").arg(objectName()));
    checkBrowseMode();
    const KeyKind kind = keyKind(field);
    // Only rows already fetched are keyed and reordered.
    const int count = fetchedCount();
    std::vector<SortKey> keys;
    keys.reserve(size_t(count));
    for (int row = 0; row < count; ++row) {
        RowScope scope(*this, row);
        keys.push_back(keyOf(field, kind));
    }
    // Sorting moves row indices, not rows, and reorderRows applies the final order once.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Descending reverses the comparison, not the result, so equal rows keep their order either way.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compareKeys(keys[size_t(a)], keys[size_t(b)], kind);
        // Ascending puts a first when c < 0, descending when c > 0, so nulls, the lowest keys, go
        // last when descending.
        return ascending ? c < 0 : c > 0;
    });
    reorderRows(order);
    // Taken from the field, so the name keeps the field's own spelling.
    m_sortField = field.fieldName();
    m_sortAscending = ascending;
}

void TZelMemoryData::appendRecord(const QVariantList &values)
{
    if (!isActive())
        open();
    Unlocked unlocked(*this);
    append();
    try {
        qsizetype next = 0;
        // With fields id, total (calculated) and name, and values {1, "Ana"}: id gets 1, total is
        // skipped and name gets "Ana"; values beyond the data fields are ignored.
        for (int i = 0; i < fieldCount() && next < values.size(); ++i) {
            Field *f = field(i);
            if (f->isCalculated())
                continue;
            f->setValue(values.at(next++));
        }
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

void TZelMemoryData::copyStructure(const DataSet &source)
{
    if (isActive())
        throw ProgrammingError(QStringLiteral("Cannot change the fields of an open data set"));
    for (int i = 0; i < source.fieldCount(); ++i) {
        const Field *from = source.field(i);
        // A name this data set already has is skipped, so existing fields keep their definitions.
        if (findField(from->fieldName()))
            continue;
        Field &to = addField(from->fieldName(), from->dataType(), from->size());
        to.setDisplayLabel(from->displayLabel());
        to.setVisible(from->isVisible());
        to.setDisplayFormat(from->displayFormat());
        to.setEditFormat(from->editFormat());
        to.setEditMask(from->editMask());
        to.setCurrency(from->isCurrency());
        to.setOrigin(from->origin());
        to.setDisplayWidth(from->displayWidth());
    }
}

int TZelMemoryData::copyRows(DataSet &source)
{
    if (&source == this)
        throw ProgrammingError(
            QStringLiteral("%1: Cannot copy the rows of a data set into itself").arg(objectName()));
    if (!source.isActive())
        throw ProgrammingError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(source.objectName()));
    if (!isActive())
        open();
    checkBrowseMode();
    // Pairs of fields by name; what only one side has is left alone.
    std::vector<std::pair<Field *, Field *>> pairs;
    for (int i = 0; i < fieldCount(); ++i) {
        Field *to = field(i);
        // Calculated fields here produce their own values and are not filled.
        if (to->isCalculated())
            continue;
        if (Field *from = source.findField(to->fieldName()))
            pairs.emplace_back(from, to);
    }
    // Counted before appending; rows are then read from the source by index.
    const int count = source.recordCount();
    Unlocked unlocked(*this);
    // Controls stay silent while rows are appended and are enabled again on both success and
    // failure.
    disableControls();
    try {
        for (int row = 0; row < count; ++row) {
            append();
            try {
                for (const auto &[from, to] : pairs) {
                    // Reading another row through a scope leaves the source's cursor and controls alone.
                    DataSet::RowScope scope(source, row);
                    to->setValue(from->value());
                }
                post();
            } catch (...) {
                cancel();
                throw;
            }
        }
        // Leaves the cursor on the first row once all rows are copied.
        first();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
    return count;
}

void TZelMemoryData::emptyTable()
{
    if (!isActive())
        return;
    // Any pending edit is dropped before the rows go.
    cancel();
    clearRows();
    // Listeners hear one data-set change, then afterScroll runs when set, as the current row has
    // changed.
    notify(DataEvent::DataSetChange);
    if (afterScroll)
        afterScroll(*this);
}

} // namespace db
