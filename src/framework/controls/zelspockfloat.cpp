#include "zelspockfloat.h"

#include "zelamounttext.h"

#include "platform/db/currency.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/regional/regional.h"

#include <cmath>

namespace {

QChar decimalSeparator()
{
    return regional::settings().decimalSeparator;
}

QString withoutThousands(QString text)
{
    return text.remove(regional::settings().thousandSeparator);
}

qint64 ticksOf(double value)
{
    return db::Currency::fromDouble(value).ticks();
}

// Four-decimal units overflow a qint64 from about 9.22E14 on; larger numbers are written from the double.
bool fitsTicks(double value)
{
    return std::fabs(value) < 9.0e14;
}

} // namespace

TZelSpockFloat::TZelSpockFloat(QWidget *parent) : TZelSpockCustom(parent)
{
    setAlignment(taRightJustify);
}

bool TZelSpockFloat::hasDecimals() const
{
    if (!isBound())
        return true;
    return Field() && Field()->isFractional();
}

QString TZelSpockFloat::Picture() const
{
    QString picture;
    if (m_leftZeros)
        picture = QString(m_integerPlaces, u'0');
    else
        picture = QString(qMax(0, m_integerPlaces - 1), u'#') + u'0';
    if (m_useSeparator)
        picture += u',';
    if (hasDecimals())
        picture += u'.' + QString(m_decimalPlaces, m_rightZeros ? u'0' : u'#');
    return picture;
}

QString TZelSpockFloat::FormatValue(qint64 ticks, bool isNull) const
{
    if (isNull)
        return m_nullEmpty && !Focused() ? QString() : regional::formatCurrency(0, Picture());
    if (ticks != 0)
        return regional::formatCurrency(ticks, Picture());
    return m_zeroEmpty && !Focused() ? QString() : regional::formatCurrency(0, Picture());
}

QString TZelSpockFloat::formatNumber(double value, bool isNull) const
{
    if (isNull || fitsTicks(value))
        return FormatValue(ticksOf(value), isNull);
    return regional::formatFloat(Picture(), value);
}

QString TZelSpockFloat::formatField(const db::Field &field) const
{
    if (field.isNull() || fitsTicks(field.asDouble()))
        return FormatValue(field.asCurrency().ticks(), field.isNull());
    return regional::formatFloat(Picture(), field.asDouble());
}

double TZelSpockFloat::ParseText(const QString &text, bool *ok)
{
    // Grouping is read only where it stands in groups of three: "1.2.3" is no number, never 123.
    double value = 0;
    const bool parsed = regional::textToFloat(text, value);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

int TZelSpockFloat::decimals() const
{
    return hasDecimals() ? m_decimalPlaces : 0;
}

ZelAmountText::Reading TZelSpockFloat::ReadText(const QString &text) const
{
    return ZelAmountText::read(text, decimals());
}

ZelAmountText::Reading TZelSpockFloat::ReadTyped(const QString &text) const
{
    const ZelAmountText::Reading reading = ReadText(text);
    double value = 0;
    if (!reading.ok || m_integerPlaces == 0 || !regional::textToFloat(reading.text, value))
        return reading;
    // Pasted digits beyond those the edit takes would reach the field rounded: a person's amount never does.
    if (std::fabs(value) >= std::pow(10.0, m_integerPlaces))
        return {false, QString(),
                QStringLiteral("\"%1\" tem mais de %2 dígitos inteiros.")
                    .arg(text.trimmed())
                    .arg(m_integerPlaces)};
    return reading;
}

double TZelSpockFloat::readValue(const QString &text, bool *ok) const
{
    // The edit's own formatted text first, then what a person may have written.
    double value = 0;
    bool parsed = regional::textToFloat(text, value);
    if (!parsed) {
        const ZelAmountText::Reading reading = ZelAmountText::read(text, decimals());
        parsed = reading.ok && regional::textToFloat(reading.text, value);
    }
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

QString TZelSpockFloat::refusal(const QString &message) const
{
    // A message box or the error list must say which of the window's numbers was refused.
    const db::Field *f = isBound() ? Field() : nullptr;
    return f ? QStringLiteral("%1: %2").arg(f->displayLabel(), message) : message;
}

void TZelSpockFloat::rebuild()
{
    dataLink().Reset();
}

void TZelSpockFloat::setLeftZeros(bool on)
{
    m_leftZeros = on;
    rebuild();
}

void TZelSpockFloat::setUseSeparator(bool on)
{
    m_useSeparator = on;
    rebuild();
}

void TZelSpockFloat::setZeroEmpty(bool on)
{
    m_zeroEmpty = on;
    rebuild();
}

void TZelSpockFloat::setNullEmpty(bool on)
{
    m_nullEmpty = on;
    rebuild();
}

void TZelSpockFloat::setRightZeros(bool on)
{
    m_rightZeros = on;
    rebuild();
}

void TZelSpockFloat::setIntegerPlaces(int places)
{
    m_integerPlaces = qBound(0, places, 255);
}

void TZelSpockFloat::setDecimalPlaces(int places)
{
    m_decimalPlaces = qBound(0, places, 255);
    rebuild();
}

double TZelSpockFloat::FloatValue() const
{
    if (!isBound())
        return m_unboundValue;
    const db::Field *f = Field();
    if (!f)
        return 0;
    return fitsTicks(f->asDouble()) ? f->asCurrency().toDouble() : f->asDouble();
}

void TZelSpockFloat::setFloatValue(double value)
{
    m_unboundNull = false;
    const QString shown = formatNumber(value, false);
    setText(shown);
    if (!isBound()) {
        // A zero hidden by ZeroEmpty is still a value, not the empty text setText() saw. The value held is
        // the one shown: 12,5 in a whole-number edit shows and is 13, as it would be in a field.
        m_unboundNull = false;
        bool ok = false;
        const double rounded = readValue(shown, &ok);
        m_unboundValue = ok ? rounded : value;
    }
}

void TZelSpockFloat::setIsNull(bool on)
{
    if (on)
        Clear();
    else if (IsNull())
        setFloatValue(0);
    if (!isBound())
        m_unboundNull = on;
}

void TZelSpockFloat::setDataField(const QString &name)
{
    // Checked before binding, so that a refused field is never displayed.
    const db::DataSet *ds = DataSource() ? DataSource()->dataSet() : nullptr;
    const db::Field *f = ds && ds->isActive() ? ds->findField(name.toUpper()) : nullptr;
    if (f && !f->isNumeric()) {
        TZelSpockCustom::setDataField(QString());
        throw db::ProgrammingError(
            QStringLiteral("Invalid field type. Field \"%1\", DataSet \"%2\" - Control \"%3\"")
                .arg(f->fieldName(), dataSetName(DataSource()), objectName()));
    }
    TZelSpockCustom::setDataField(name);
}

void TZelSpockFloat::setEditKind(TZelEditKind kind)
{
    if (kind != ekList)
        TZelSpockCustom::setEditKind(kind);
}

void TZelSpockFloat::setText(const QString &text)
{
    m_tentativeAt = -1;
    QString shown = text;
    if (updateDepth() == 0) {
        // Text from the program is read as pasted or typed text is. A text that is not a number is
        // refused at once where it would become the value now (unbound, or written through); in a focused
        // edit it waits, as typed text does, and leaving the edit refuses it.
        const ZelAmountText::Reading reading = ReadText(text);
        if (!reading.ok && !Focused())
            throw db::ValueError(refusal(reading.message));
        double asWritten = 0;
        double asRead = 0;
        if (reading.ok && !(regional::textToFloat(text, asWritten) &&
                            regional::textToFloat(reading.text, asRead) && asWritten == asRead))
            shown = reading.text;
    }
    TZelSpockCustom::setText(shown);
    // An unbound edit rebuilds its text from its own value at every focus change: text put in by the
    // program must become that value, or it is gone at the first focus entry.
    if (updateDepth() == 0) {
        if (!Focused())
            m_unboundNull = shown.trimmed().isEmpty();
        bool ok = false;
        const double value = readValue(shown, &ok);
        if (ok || shown.trimmed().isEmpty())
            m_unboundValue = value;
    }
}

void TZelSpockFloat::Clear()
{
    setFloatValue(0);
    TZelSpockCustom::Clear();
}

void TZelSpockFloat::Loaded()
{
    TZelSpockCustom::Loaded();
    DataChange();
}

QString TZelSpockFloat::GetFieldText() const
{
    return Field() ? formatField(*Field()) : QString();
}

QString TZelSpockFloat::GetTextValue() const
{
    if (IsNull()) {
        QString digits = withoutThousands(Text());
        digits.remove(decimalSeparator());
        bool isInteger = false;
        const qlonglong n = digits.trimmed().toLongLong(&isInteger);
        if (!isInteger || n == 0)
            return QString();
    }
    return formatNumber(readValue(Text()), IsNull());
}

void TZelSpockFloat::DoExit()
{
    if (!isBound() && isModified()) {
        // What the edit cannot read stays, with the reason, as a bound edit's refused text does.
        const ZelAmountText::Reading reading = ReadTyped(Text());
        if (!reading.ok) {
            selectAll();
            refocusLater();
            throw db::ValueError(reading.message);
        }
        m_unboundNull = Text().trimmed().isEmpty();
    }
    TZelSpockCustom::DoExit();
}

QString TZelSpockFloat::pasteText(const QString &text)
{
    m_tentativeAt = -1;
    // A pasted amount comes in the edit's own form; what cannot be read comes as it is, and leaving the
    // edit refuses it with the reason.
    const ZelAmountText::Reading reading = ReadTyped(text);
    return reading.ok ? reading.text : text;
}

void TZelSpockFloat::DataChange()
{
    UpdateScope scope(this);
    m_tentativeAt = -1;
    if (isBound()) {
        if (!EditMask().isEmpty())
            applyMask(QString());
        db::Field *f = Field();
        if (f && Focused() && dataLink().CanModify()) {
            putText(withoutThousands(formatField(*f)), true);
        } else if (f) {
            putText(formatField(*f), false);
            if (dataLink().Editing() && dataLink().Modified())
                setModified(true);
        } else {
            putText(QString(), true);
        }
    } else if (!isLoading()) {
        if (Focused()) {
            putText(withoutThousands(formatNumber(m_unboundValue, m_unboundNull)), true);
        } else if (m_unboundNull && m_nullEmpty) {
            // Emptying must not turn an empty edit into a zero: it stays null.
            Clear();
            m_unboundNull = true;
        } else {
            m_unboundValue = readValue(Text());
            putText(formatNumber(m_unboundValue, m_unboundNull), true);
        }
    }
}

void TZelSpockFloat::UpdateData()
{
    UpdateScope scope(this);
    if (!isBound())
        return;
    validateMask();
    // A text the field refuses (too large for its type, pasted words) is not cleared: the error reaches the
    // focus exit, which keeps the focus and the typed text, so that nothing typed vanishes unnoticed.
    const QString text = Text();
    if (text == QStringLiteral("-")) {
        Field()->setEditText(hasDecimals() ? QStringLiteral("0") + decimalSeparator() + QStringLiteral("00")
                                           : QStringLiteral("0"));
        return;
    }
    // Read whole, never with its periods dropped: "10.5" is ten and a half, and "1.2.3" no number. What the
    // user left in the edit is held to the integer digits typing allows; a value from the program may be
    // larger.
    const ZelAmountText::Reading reading = Focused() ? ReadTyped(text) : ReadText(text);
    if (!reading.ok)
        throw db::ValueError(refusal(reading.message));
    Field()->setEditText(reading.text);
}

void TZelSpockFloat::KeyPress(QChar &key)
{
    // A whole number takes both separators as typed: the "." groups, and a decimal separator stays so
    // that leaving refuses "12,5" (dropped, the keys would store 125).
    const QString separators = decimals() > 0
                                   ? QString(decimalSeparator())
                                   : QString(decimalSeparator()) + regional::settings().thousandSeparator;
    if (isBound() && Field()) {
        if (Field()->isNumeric())
            Field()->setValidChars(QStringLiteral("+-0123456789") + separators);
    }
    // The comma and the period both give the decimal separator; which of them was typed decides whether
    // the separator may still turn out to be a thousands separator.
    const QChar typed = key;
    const bool separatorKey = key == u',' || key == u'.';
    if (separatorKey && decimals() > 0)
        key = decimalSeparator();
    TZelSpockCustom::KeyPress(key);
    if (!key.isNull() && key.unicode() >= 32) {
        const ZelAmountText::Typed result = typeKey(separatorKey ? typed : key);
        if (result.accepted && !isReadOnly()) {
            selectAll();
            insert(result.text);
            setCursorPosition(result.cursor);
            m_tentativeAt = result.tentativeAt;
            m_tentativeText = result.text;
        }
        key = QChar();
    } else if (key.unicode() == 27) {
        Reset();
        key = QChar();
    }
}

int TZelSpockFloat::tentativeSeparator() const
{
    // Still the separator typed with the period only while the text up to it is as it was then.
    if (m_tentativeAt < 0)
        return -1;
    const qsizetype upTo = m_tentativeAt + 1;
    const QString shown = displayedText();
    if (shown.size() < upTo || shown.left(upTo) != m_tentativeText.left(upTo))
        return -1;
    return m_tentativeAt;
}

ZelAmountText::Typed TZelSpockFloat::typeKey(QChar c) const
{
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    return ZelAmountText::type(displayedText(), start, length, c, tentativeSeparator(), decimals(),
                               m_integerPlaces);
}

bool TZelSpockFloat::AcceptChar(QChar c) const
{
    return typeKey(c).accepted;
}
