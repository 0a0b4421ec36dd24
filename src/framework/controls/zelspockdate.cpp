/*
 * Converts dates between three places: the text typed in the masked edit, a date or timestamp
 * field, and a string field that holds the date as digits. The two static layout tables tie each
 * display format to its mask, its format and its blank text, and each storage format to its digit
 * layout. DataChange fills the edit from the field or reformats what was typed. UpdateData and
 * DoExit refuse a date that cannot exist while keeping the typed text, then write the result back
 * through the field. A pasted text is turned into the edit's own form before it reaches the mask.
 */
#include "zelspockdate.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/regional/regional.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// One row for each display format; minLength is the shortest text DisplayTextToDate will read.
struct DisplayLayout
{
    const char *mask;
    const char *format;
    const char *blank;
    int minLength;
};

// Indexed by the enum value, so the rows must keep the order of dfDDMMAAAA, dfMMAAAA, dfDDMM.
const DisplayLayout &layoutOf(TZelDisplayFormat f)
{
    static const DisplayLayout layouts[] = {
        {"!99/99/9999;1; ", "dd/mm/yyyy", "  /  /    ", 10},
        {"!99/9999;1; ", "mm/yyyy", "  /    ", 7},
        {"!99/99;1; ", "dd/mm", "  /  ", 5},
    };
    return layouts[f];
}

// One row for each storage format; length is both the size of a blank stored value and the
// shortest string StorageToDate accepts, and name appears in its error message.
struct StorageLayout
{
    const char *format;
    int length;
    const char *name;
};

// Indexed by the enum value, in the order sfAAAAMMDD, sfAAAAMM, sfMMDD.
const StorageLayout &layoutOf(TZelStorageFormat f)
{
    static const StorageLayout layouts[] = {
        {"yyyymmdd", 8, "AAAAMMDD"},
        {"yyyymm", 6, "AAAAMM"},
        {"mmdd", 4, "MMDD"},
    };
    return layouts[f];
}

/// One part of a text (1-based position), trimmed, as an integer; 0 when it is not one.
int partOf(const QString &text, int position, int length)
{
    // Example: partOf("05/03/2025", 7, 4) gives 2025, and a blank or non-numeric part gives 0.
    bool ok = false;
    const int n = text.mid(position - 1, length).trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool partBlank(const QString &text, int position, int length)
{
    return text.mid(position - 1, length).trimmed().isEmpty();
}

bool isDateField(const db::Field *f)
{
    return f->dataType() == db::FieldType::Date || f->dataType() == db::FieldType::Timestamp;
}

// A single static shared by every date edit; it starts as an invalid date, which Today() reads as
// "use the clock".
QDate &fixedToday()
{
    static QDate today;
    return today;
}

QString blankText(TZelDisplayFormat f)
{
    // The table's blank uses "/", which is swapped for the regional date separator so that it
    // matches the formatted text.
    QString blank = QString::fromLatin1(layoutOf(f).blank);
    return blank.replace(u'/', regional::settings().dateSeparator);
}

} // namespace

TZelSpockDate::TZelSpockDate(QWidget *parent) : TZelSpockCustom(parent) {}

QDate TZelSpockDate::Today()
{
    return fixedToday().isValid() ? fixedToday() : QDate::currentDate();
}

void TZelSpockDate::setToday(const QDate &date)
{
    fixedToday() = date;
}

int TZelSpockDate::YearLimit() const
{
    // With no BaseYear the limit is today's two-digit year plus 20. For example, in 2025 the limit
    // is 45.
    return m_baseYear != 0 ? (m_baseYear & 0xFF) : Today().year() % 100 + 20;
}

int TZelSpockDate::ExpandYear(int year, int limit)
{
    if (year >= 1000)
        return year;
    if (year >= 0 && year <= 9)
        return year + 2000;
    // Two-digit years slide around the limit. With a limit of 45, 30 becomes 2030 and 60 becomes
    // 1960.
    if (year >= 10 && year <= 99)
        return year <= limit ? year + 2000 : year + 1900;
    if (year >= 100 && year <= 899)
        return year + 2000;
    if (year >= 900 && year <= 999)
        return year + 1000;
    return year;
}

QString TZelSpockDate::TableMask() const
{
    return QString::fromLatin1(layoutOf(m_displayFormat).mask);
}

void TZelSpockDate::SetMask()
{
    // Applying the mask again only when it differs avoids resetting the edit's text needlessly.
    if (EditMask() != TableMask())
        applyMask(TableMask());
}

void TZelSpockDate::setDisplayFormat(TZelDisplayFormat format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    SetMask();
}

void TZelSpockDate::setZeroEmpty(bool on)
{
    m_zeroEmpty = on;
    // Both flags change how an empty or zero date is shown, so the link is reset to redisplay the
    // field.
    dataLink().Reset();
}

void TZelSpockDate::setNullEmpty(bool on)
{
    m_nullEmpty = on;
    dataLink().Reset();
}

QString TZelSpockDate::DigitsOnly() const
{
    // The mask's blanks are spaces, so once the separators are gone and the text is trimmed, it is
    // empty exactly when no digit was typed.
    QString text = displayedText();
    text.remove(u'/');
    text.remove(regional::settings().dateSeparator);
    return text.trimmed();
}

QString TZelSpockDate::GetTextValue() const
{
    return DigitsOnly().isEmpty() ? QString() : displayedText();
}

QDate TZelSpockDate::Date() const
{
    if (DigitsOnly().isEmpty())
        return ZeroDate();
    bool isDate = false;
    // DisplayTextToDate is not const because a failed read sets m_unboundNull.
    const QDate date = const_cast<TZelSpockDate *>(this)->DisplayTextToDate(displayedText(), &isDate);
    return isDate ? date : ZeroDate();
}

void TZelSpockDate::setDate(const QDate &date)
{
    // Setting the date already shown does nothing, so an unchanged date never puts the data set
    // into edit mode.
    if (date == Date())
        return;
    const bool isNull = !date.isValid() || date == ZeroDate();
    if (isBound()) {
        dataLink().Edit();
        {
            // The scope stops the text from being written back while it is displayed. The explicit
            // setModified and UpdateRecord then store it in the field straight away.
            UpdateScope scope(this);
            putText(DateToDisplayText(date, isNull), true);
        }
        dataLink().setModified(true);
        dataLink().UpdateRecord();
    } else {
        UpdateScope scope(this);
        putText(DateToDisplayText(date, false), true);
    }
}

QString TZelSpockDate::DateToDisplayText(const QDate &date, bool isNull) const
{
    // An invalid date always shows as empty. The zero date shows as empty only when ZeroEmpty is
    // on.
    if (!date.isValid() || (date == ZeroDate() && m_zeroEmpty))
        isNull = true;
    if (!isNull)
        return regional::formatDateTime(QString::fromLatin1(layoutOf(m_displayFormat).format), date);
    // While focused, an empty date keeps the mask's blank text so the literals stay visible.
    // Without the focus, NullEmpty shows nothing at all.
    return !m_nullEmpty || Focused() ? blankText(m_displayFormat) : QString();
}

QString TZelSpockDate::DateToStorage(const QDate &date, bool isNull) const
{
    const StorageLayout &layout = layoutOf(m_storageFormat);
    // A null date is stored as spaces of the format's full length, for example eight for
    // sfAAAAMMDD.
    if (isNull || !date.isValid())
        return QString(layout.length, u' ');
    return regional::formatDateTime(QString::fromLatin1(layout.format), date);
}

QDate TZelSpockDate::DisplayTextToDate(const QString &text, bool *isDate)
{
    const QDate today = Today();
    // Example for dfDDMMAAAA with today 10/03/2025 and no defaults: "05/  /    " keeps day 5,
    // takes month 3 and year 2025, and reads as 05/03/2025.
    int day = m_defaultDay ? m_defaultDay : today.day();
    int month = m_defaultMonth ? m_defaultMonth : today.month();
    int year = m_defaultYear ? m_defaultYear : today.year();
    *isDate = false;
    if (text.size() < layoutOf(m_displayFormat).minLength)
        return ZeroDate();
    auto readYear = [&](int position) {
        // A blank year takes the default year. A typed one is widened by ExpandYear, so "25  "
        // becomes 2025.
        const int y = partBlank(text, position, 4) ? year : partOf(text, position, 4);
        return ExpandYear(y, YearLimit());
    };
    auto readMonth = [&](int position) {
        const int m = partOf(text, position, 2);
        // A blank or zero month falls back to the default month. The day has no such fallback in
        // dfDDMMAAAA or dfDDMM, so a blank day makes the date invalid.
        return m == 0 ? month : m;
    };
    switch (m_displayFormat) {
    case dfDDMMAAAA:
        year = readYear(7);
        month = readMonth(4);
        day = partOf(text, 1, 2);
        break;
    case dfMMAAAA:
        year = readYear(4);
        month = readMonth(1);
        break;
    case dfDDMM:
        month = readMonth(4);
        day = partOf(text, 1, 2);
        break;
    }
    // In dfMMAAAA the day stays the default or today's day, so a month that lacks that day fails
    // here.
    const QDate date(year, month, day);
    if (!date.isValid()) {
        m_unboundNull = true;
        return ZeroDate();
    }
    *isDate = true;
    return date;
}

QDate TZelSpockDate::StorageToDate(const QString &text, bool *isDate) const
{
    const StorageLayout &layout = layoutOf(m_storageFormat);
    *isDate = false;
    // A stored string shorter than the layout is a programming error, not an empty date.
    if (text.size() < layout.length)
        throw db::ProgrammingError(QStringLiteral("Invalid string size for \"%1\" date storage format")
                                       .arg(QLatin1String(layout.name)));
    int year = 0, month = 0, day = 0;
    switch (m_storageFormat) {
    case sfAAAAMMDD:
        year = partOf(text, 1, 4);
        month = partOf(text, 5, 2);
        day = partOf(text, 7, 2);
        break;
    case sfAAAAMM:
        year = partOf(text, 1, 4);
        month = partOf(text, 5, 2);
        day = m_defaultDay;
        break;
    case sfMMDD:
        month = partOf(text, 1, 2);
        day = partOf(text, 3, 2);
        year = m_defaultYear;
        break;
    }
    const QDate date(year, month, day);
    // Year 0 means no date. This covers sfMMDD when DefaultYear is 0, and any non-numeric year
    // digits.
    if (year == 0 || !date.isValid())
        return ZeroDate();
    *isDate = true;
    return date;
}

void TZelSpockDate::invalidFieldType() const
{
    throw db::ProgrammingError(
        QStringLiteral("Invalid field type. Field \"%1\", DataSet \"%2\" - Control \"%3\"")
            .arg(Field() ? Field()->fieldName() : DataField(), dataSetName(DataSource()), objectName()));
}

QString TZelSpockDate::FieldToDisplayText() const
{
    const db::Field *f = Field();
    // A string field holds its date in the storage format, while a date or timestamp field holds a
    // real date.
    if (f->isString()) {
        // A null string is no date; only a stored value is decoded (and may be too short).
        if (f->isNull())
            return DateToDisplayText(ZeroDate(), true);
        bool isDate = false;
        const QDate date = StorageToDate(f->asString(), &isDate);
        return DateToDisplayText(date, false);
    }
    if (isDateField(f)) {
        // A timestamp field shows only its date part.
        const QDate date = f->dataType() == db::FieldType::Date ? f->asDate() : f->asDateTime().date();
        return DateToDisplayText(date, f->isNull());
    }
    invalidFieldType();
}

void TZelSpockDate::setDataField(const QString &name)
{
    // Checked before binding, so that a refused field is never displayed.
    const db::DataSet *ds = DataSource() ? DataSource()->dataSet() : nullptr;
    const db::Field *f = ds && ds->isActive() ? ds->findField(name.toUpper()) : nullptr;
    if (f && !f->isString() && !isDateField(f)) {
        // Clears the binding before throwing, so the edit does not stay bound to a field it
        // refused.
        TZelSpockCustom::setDataField(QString());
        throw db::ProgrammingError(
            QStringLiteral("Invalid field type. Field \"%1\", DataSet \"%2\" - Control \"%3\"")
                .arg(f->fieldName(), dataSetName(DataSource()), objectName()));
    }
    TZelSpockCustom::setDataField(name);
}

void TZelSpockDate::DataChange()
{
    // Text put here comes from the field and must not be written back to it.
    UpdateScope scope(this);
    if (isBound() && Field()) {
        SetMask();
        const QString text = FieldToDisplayText();
        if (Focused() && dataLink().CanModify()) {
            putText(text, true);
        } else {
            // A quiet put keeps textChanged silent. The edit's modified flag is then set again
            // when the link still has a pending change.
            putText(text, false);
            if (dataLink().Editing() && dataLink().Modified())
                setModified(true);
        }
    } else if (isBound()) {
        // A data source without a field clears both the mask and the text.
        applyMask(QString());
        putText(QString(), true);
    } else if (!isLoading()) {
        const QString digits = DigitsOnly();
        QString read;
        // Entering sets the flag before the display; the window's focus may come to it later (a dialog
        // still being shown).
        if (Focused()) {
            // The digits alone are retyped through the mask, so the text is laid out again for
            // editing.
            putText(digits, true);
            SetMask();
            read = displayedText();
        } else {
            read = displayedText();
            // Without the focus the mask is dropped, so DateToDisplayText can show an empty date
            // as no text at all.
            applyMask(QString());
        }
        bool isDate = false;
        const QDate date = DisplayTextToDate(read, &isDate);
        putText(DateToDisplayText(date, !isDate || digits.isEmpty()), true);
        // A typed text that is not a possible date is cleared rather than left half-formatted.
        if (!isDate && !digits.isEmpty())
            Clear();
    }
}

QString TZelSpockDate::ImpossibleDateMessage()
{
    if (DigitsOnly().isEmpty())
        return QString();
    const QString text = displayedText();
    bool isDate = false;
    DisplayTextToDate(text, &isDate);
    if (isDate)
        return QString();
    // A month and year whose month exists failed only for want of today's day in it (no 30 February).
    if (m_displayFormat == dfMMAAAA && text.size() >= layoutOf(m_displayFormat).minLength) {
        if (partOf(text, 1, 2) <= 12)
            return QString();
    }
    return QStringLiteral("\"%1\" não é uma data válida.").arg(text.trimmed());
}

void TZelSpockDate::DoExit()
{
    // An impossible date typed stays in the edit with the reason, as the bound edit's does.
    if (!isBound()) {
        const QString message = ImpossibleDateMessage();
        if (!message.isEmpty()) {
            selectAll();
            // The focus returns once the current focus change is over, and the selected text is
            // left for correction.
            refocusLater();
            throw db::ValueError(message);
        }
    }
    TZelSpockCustom::DoExit();
}

void TZelSpockDate::UpdateData()
{
    UpdateScope scope(this);
    db::Field *f = Field();
    if (!isBound() || !f)
        return;
    // An impossible date typed (31/02) is refused with the typed text kept: emptying the field would lose
    // what the clerk typed without a word.
    const QString impossible = ImpossibleDateMessage();
    // Refused before the field or the text is touched, so the typed text stays in the edit.
    if (!impossible.isEmpty())
        throw db::ValueError(impossible);
    bool isDate = false;
    const QDate date = DisplayTextToDate(displayedText(), &isDate);
    if (!isDate && !DigitsOnly().isEmpty())
        Clear();
    if (f->isString()) {
        validateMask();
        if (!DigitsOnly().isEmpty())
            f->setEditText(DateToStorage(date, date == ZeroDate()));
        else
            f->clear();
    } else if (isDateField(f)) {
        validateMask();
        if (!DigitsOnly().isEmpty()) {
            if (f->dataType() == db::FieldType::Date)
                f->setAsDate(date);
            else
                f->setAsDateTime(QDateTime(date, QTime(0, 0)));
        } else {
            f->clear();
        }
    } else {
        invalidFieldType();
    }
}

QString TZelSpockDate::pasteText(const QString &text)
{
    const QString pasted = text.trimmed();
    // An empty or all-blank paste is passed on unchanged.
    if (pasted.isEmpty())
        return text;
    // Digits alone go in as typed ones would.
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    // Digits alone are passed on as they stand, to be typed through the mask.
    if (digitsOnly.match(pasted).hasMatch())
        return pasted;
    // The parts, day first, split by the usual separators; an ISO date (year first) turned around.
    static const QRegularExpression separators(QStringLiteral("[/.-]"));
    static const QRegularExpression part(QStringLiteral("^\\d{1,4}$"));
    QStringList parts = pasted.split(separators);
    for (QString &p : parts)
        p = p.trimmed();
    const int wanted = m_displayFormat == dfDDMMAAAA ? 3 : 2;
    // Example: "2008-03-05" in dfDDMMAAAA splits into three parts with a four-digit first part, is
    // reversed, and becomes "05/03/2008". dfDDMM has no year, so it is never reversed.
    const bool yearFirst = parts.size() == wanted && parts.first().size() == 4 && m_displayFormat != dfDDMM;
    if (yearFirst)
        std::reverse(parts.begin(), parts.end());
    // The last part of "dd/mm/yyyy" and "mm/yyyy" is the year; every other part has one or two digits.
    const bool withYear = m_displayFormat != dfDDMM;
    // More parts than the format holds, or a part that is not a number of the right length, makes
    // the text unreadable. The year part may have up to four digits.
    bool readable = !parts.isEmpty() && parts.size() <= wanted;
    for (qsizetype i = 0; readable && i < parts.size(); ++i) {
        const bool year = withYear && i == wanted - 1;
        readable = part.match(parts.at(i)).hasMatch() && (year || parts.at(i).size() <= 2);
    }
    if (!readable)
        throw db::ValueError(QStringLiteral("\"%1\" não é uma data válida.").arg(pasted));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Day and month parts are padded to two digits, so "5/3/2008" becomes "05/03/2008".
        if (!(withYear && i == wanted - 1))
            parts[i] = parts.at(i).rightJustified(2, u'0');
    }
    return parts.join(regional::settings().dateSeparator);
}

void TZelSpockDate::KeyPress(QChar &key)
{
    // The base handling runs first. A character it has already dropped stays dropped.
    TZelSpockCustom::KeyPress(key);
    if (key.isNull())
        return;
    const ushort c = key.unicode();
    // Backspace (8), return, escape (27), "/" and digits pass through. Any other character is
    // dropped.
    if (c == 8 || c == u'\r' || c == 27 || key == u'/' || (key >= u'0' && key <= u'9'))
        return;
    key = QChar();
}
