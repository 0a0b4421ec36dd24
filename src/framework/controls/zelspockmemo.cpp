/*
 * Binds a plain multi-line text edit to one field through a data link: DataChange loads the
 * field's text into the edit, UpdateData writes it back, and a focus exit commits the record,
 * while focus entry and exit swap the focus colors in and out. Line breaks are line feeds in the
 * document and carriage return plus line feed when stored, and the maximum length counts the
 * stored form. Updates made by the code run inside a Depth guard on m_updateDepth, so they neither
 * mark the link modified nor write through. Keys and pastes that change the text first put the
 * link into editing, and are refused or cut when they would pass the length.
 */
#include "zelspockmemo.h"

#include "commonproperties.h"
#include "zelcolors.h"
#include "zelerrorhandler.h"
#include "zelfocuscompanion.h"
#include "zellabel.h"
#include "zelmemostrings.h"

#include "platform/db/dataset.h"
#include "platform/mask/maskedlineedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <climits>

namespace {

// Only these fields give DataChange a maximum length from their size.
bool isTextField(const db::Field *f)
{
    return f && (f->isString() || f->dataType() == db::FieldType::TextBlob);
}

/// Line breaks as the document holds them (line feed only).
QString toDocument(QString text)
{
    // The pair goes first: replacing lone carriage returns first would turn "a\r\nb" into
    // "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// A stored line break takes two characters, so every length check counts each line feed as two.
QString toStored(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// While the count is above zero, textChanged leaves the link unmodified and setText does not write
// through; the destructor restores the count even when an exception leaves the scope.
struct Depth
{
    explicit Depth(int &d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
    int &depth;
};

} // namespace

TZelSpockMemo::TZelSpockMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_commonProperties(new TCommonProperties(this, true)),
      m_lines(std::make_unique<TZelMemoStrings>(this)), m_focusColor(ZelColors::clWindow()),
      m_focusFontColor(ZelColors::clWindowText()), m_disabledColor(ZelColors::clWindow()),
      m_disabledFontColor(ZelColors::clWindowText())
{
    m_link.setControl(this);
    // Only a length that DataChange took from the field is dropped; a nonzero m_maxLength with
    // m_derivedMaxLength false stays.
    m_link.OnActiveChange = [this](TZelFieldDataLink *) {
        // A length taken from the field is taken again from the reopened one.
        if (m_derivedMaxLength) {
            m_maxLength = 0;
            m_derivedMaxLength = false;
        }
    };
    m_link.OnDataChange = [this](TZelFieldDataLink *) { DataChange(); };
    m_link.OnEditingChange = [this](TZelFieldDataLink *) { EditingChange(); };
    m_link.OnUpdateData = [this](TZelFieldDataLink *) { UpdateData(); };
    // Only changes outside a Depth scope on a bound memo mark the record modified.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_updateDepth == 0 && DataSource())
            m_link.setModified(true);
    });
    setTabChangesFocus(true);
    resize(185, 89);
    applyWrap();
    // Without a parent no label can be a sibling; event() creates it when the parent arrives.
    if (parent)
        createLabel();
}

TZelSpockMemo::~TZelSpockMemo()
{
    // The callbacks capture this, so they are cleared before the members, the link among them, are
    // torn down.
    m_link.OnActiveChange = nullptr;
    m_link.OnDataChange = nullptr;
    m_link.OnEditingChange = nullptr;
    m_link.OnUpdateData = nullptr;
}

// ------------------------------------------------------------------------------------------- binding

QString TZelSpockMemo::DataField() const
{
    return m_link.FieldName().toUpper();
}

void TZelSpockMemo::setDataField(const QString &name)
{
    m_link.setFieldName(name.toUpper());
    if (m_label && Field())
        m_label->setCaption(Field()->displayLabel());
}

void TZelSpockMemo::setDataSource(db::DataSource *source)
{
    m_link.setDataSource(source);
    // With a source, read-only follows the link's editing state instead of staying as it was.
    if (!source)
        QPlainTextEdit::setReadOnly(false);
    else
        EditingChange();
}

bool TZelSpockMemo::ReadOnly() const
{
    return DataSource() ? m_link.isReadOnly() : isReadOnly();
}

void TZelSpockMemo::setReadOnly(bool on)
{
    QPlainTextEdit::setReadOnly(on);
    m_link.setReadOnly(on);
}

bool TZelSpockMemo::IsNull() const
{
    // Without a source or field, the flag that Clear() sets stands in for the field's null state.
    if (DataSource() && Field())
        return Field()->isNull();
    return m_unboundNull;
}

// ---------------------------------------------------------------------------------------------- text

QString TZelSpockMemo::Text() const
{
    return toStored(toPlainText());
}

void TZelSpockMemo::putText(const QString &text)
{
    Depth depth(m_updateDepth);
    const QString shown = toDocument(text);
    // setPlainText resets the cursor and the undo history, so an unchanged text is left alone.
    if (shown != toPlainText())
        setPlainText(shown);
}

void TZelSpockMemo::setText(const QString &text)
{
    // Text from the program goes straight to the record only when unfocused and not inside an
    // update; while focused it waits for the focus exit.
    const bool writeThrough = m_updateDepth == 0 && DataSource() && !m_focused;
    if (writeThrough)
        m_link.Edit();
    putText(text);
    // Needed because putText runs under Depth, which keeps textChanged from setting it.
    if (DataSource())
        m_link.setModified(true);
    if (writeThrough)
        m_link.UpdateRecord();
}

void TZelSpockMemo::Clear()
{
    putText(QString());
    // Bound with an active field, the field itself becomes null; otherwise only the flag is set.
    if (DataSource()) {
        if (m_link.isActive() && Field())
            Field()->clear();
        else
            m_unboundNull = true;
    }
}

void TZelSpockMemo::Reset()
{
    if (DataSource()) {
        m_link.Reset();
        selectAll();
    }
}

void TZelSpockMemo::DataChange()
{
    {
        // The inner scope ends the guard before OnDataChange, so text that the handler sets counts
        // as the program's own.
        Depth depth(m_updateDepth);
        db::Field *f = Field();
        if (DataSource() && f) {
            // A string field of size 40 gives m_maxLength 40, counted in stored characters, unless
            // a length is already set.
            if (isTextField(f) && m_maxLength == 0 && f->size() > 0) {
                m_maxLength = f->size();
                m_derivedMaxLength = true;
            }
            // The edit form is shown only while the person can change it.
            putText(m_focused && m_link.CanModify() ? f->editText() : f->displayText());
        } else if (DataSource()) {
            putText(QString());
        }
    }
    if (OnDataChange)
        OnDataChange(this);
}

void TZelSpockMemo::EditingChange()
{
    if (DataSource())
        QPlainTextEdit::setReadOnly(!m_link.Editing());
}

void TZelSpockMemo::UpdateData()
{
    // Guarded so that a DataChange raised by setEditText does not mark the record modified again.
    Depth depth(m_updateDepth);
    if (!DataSource() || !Field())
        return;
    try {
        Field()->setEditText(Text());
    } catch (...) {
        Clear();
        if (OnUpdateError)
            OnUpdateError(this);
    }
}

// ---------------------------------------------------------------------------------------------- look

void TZelSpockMemo::setScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    applyWrap();
}

void TZelSpockMemo::setWordWrap(bool on)
{
    m_wordWrap = on;
    applyWrap();
}

void TZelSpockMemo::applyWrap()
{
    const bool h = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    const bool v = m_scrollBars == ssVertical || m_scrollBars == ssBoth;
    // Each bar is either always shown or never, never as needed.
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Without wrapping the view still follows the cursor sideways, with or without a scroll bar.
    setLineWrapMode(m_wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TZelSpockMemo::setAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    Qt::Alignment a = alignment == taRightJustify ? Qt::AlignRight
                      : alignment == taCenter     ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
    // Mirrored for right-to-left: taLeftJustify then gives Qt::AlignRight; centered text stays
    // centered.
    if (layoutDirection() == Qt::RightToLeft && alignment != taCenter)
        a = a == Qt::AlignRight ? Qt::AlignLeft : Qt::AlignRight;
    // The default option covers every paragraph, present and future.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(a);
    document()->setDefaultTextOption(option);
}

void TZelSpockMemo::setFocusColor(const QColor &c)
{
    m_focusColor = c;
    // Unfocused, the color is applied at the next focus entry.
    if (m_focused)
        ZelColors::setColor(this, c);
}

void TZelSpockMemo::setFocusFontColor(const QColor &c)
{
    m_focusFontColor = c;
    if (m_focused)
        ZelColors::setFontColor(this, c);
}

void TZelSpockMemo::setDisabledColor(const QColor &c)
{
    m_disabledColor = c;
    if (!m_ownEnabled)
        ZelColors::setColor(this, c);
}

void TZelSpockMemo::setDisabledFontColor(const QColor &c)
{
    m_disabledFontColor = c;
    if (!m_ownEnabled)
        ZelColors::setFontColor(this, c);
}

void TZelSpockMemo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        const bool own = zelOwnEnabled(this);
        // Only a real change is handled: saving twice would store the disabled colors as the ones
        // to restore.
        if (own != m_ownEnabled) {
            m_ownEnabled = own;
            if (!own) {
                m_savedDisabledColor = ZelColors::color(this, ZelColors::Look::Enabled);
                m_savedDisabledFontColor = ZelColors::fontColor(this, ZelColors::Look::Enabled);
                ZelColors::setColor(this, m_disabledColor);
                ZelColors::setFontColor(this, m_disabledFontColor);
            } else if (m_savedDisabledColor.isValid()) {
                ZelColors::setColor(this, m_savedDisabledColor);
                ZelColors::setFontColor(this, m_savedDisabledFontColor);
            }
        }
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        // The mirroring depends on the direction, so the alignment is worked out again.
        setAlignment(m_alignment);
    }
    QPlainTextEdit::changeEvent(event);
}

// ---------------------------------------------------------------------------------------- companion

void TZelSpockMemo::createLabel()
{
    if (m_label || !parentWidget())
        return;
    const QWidget *owner = window();
    QString name;
    // The first name free in the window wins: with ZelLabel1 and ZelLabel2 taken, the label is
    // ZelLabel3.
    for (int n = 1;; ++n) {
        name = QStringLiteral("ZelLabel") + QString::number(n);
        if (!owner->findChild<QObject *>(name) && owner->objectName() != name)
            break;
    }
    auto *label = new TZelLabel(parentWidget());
    label->setObjectName(name);
    label->setCaption(name);
    label->show();
    setZelLabel(label);
}

void TZelSpockMemo::setZelLabel(TZelLabel *label)
{
    if (label == m_label)
        return;
    if (!label) {
        m_label = nullptr;
        return;
    }
    // A label under another parent is ignored and the current one kept.
    if (label->parentWidget() != parentWidget())
        return;
    label->setFocusControl(this);
    ZelColors::setFontColor(label, ZelColors::clNavy());
    // Placed two pixels above the memo, flush with its left edge.
    label->move(x(), y() - label->height() - 2);
    if (Field())
        label->setCaption(Field()->displayLabel());
    m_label = label;
}

// ---------------------------------------------------------------------------------------- focus, keys

void TZelSpockMemo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (m_focused)
        return; // the window came back, or a popup closed: the memo never left
    m_focused = true;
    try {
        // With m_focused now true, the reload shows the field's edit form; a failure is reported
        // so the focus entry still completes.
        m_link.Reset();
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
    }
    // Restored by DoExit.
    m_savedFocusColor = ZelColors::color(this, ZelColors::Look::Enabled);
    m_savedFocusFontColor = ZelColors::fontColor(this, ZelColors::Look::Enabled);
    ZelColors::setColor(this, m_focusColor);
    ZelColors::setFontColor(this, m_focusFontColor);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        selectAll();
}

void TZelSpockMemo::DoExit()
{
    if (DataSource()) {
        try {
            // The record is committed first; on failure focus returns once the current event is
            // done, and m_focused and the focus colors stay.
            m_link.UpdateRecord();
        } catch (...) {
            QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
            throw;
        }
    }
    m_focused = false;
    // Unfocused, the field is shown in its display form again.
    m_link.Reset();
    if (m_savedFocusColor.isValid()) {
        ZelColors::setColor(this, m_savedFocusColor);
        ZelColors::setFontColor(this, m_savedFocusFontColor);
    }
}

void TZelSpockMemo::focusOutEvent(QFocusEvent *event)
{
    // Switching windows or opening a popup is not leaving the memo.
    const bool leaves =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (leaves && m_focused) {
        try {
            DoExit();
        } catch (...) {
            // Errors are reported here, never thrown out of a Qt event handler.
            ZelErrorHandler::handle(std::current_exception());
        }
    }
    QPlainTextEdit::focusOutEvent(event);
}

int TZelSpockMemo::room() const
{
    if (m_maxLength <= 0)
        return INT_MAX;
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    // The room left once the selection is replaced: with a maximum of 10, stored text "ab\r\ncd"
    // (6) and "c" selected, 10 - (6 - 1) = 5.
    return m_maxLength - (int(Text().size()) - int(toStored(selected).size()));
}

void TZelSpockMemo::keyPressEvent(QKeyEvent *event)
{
    const bool bound = DataSource() != nullptr;
    if (event->key() == Qt::Key_Escape) {
        const QString fieldText = Field() ? toDocument(Field()->displayText()) : QString();
        // Escape reverts only a bound, modified text that differs from the field; otherwise the
        // window gets the key.
        if (bound && m_link.Modified() && toPlainText() != fieldText) {
            m_link.Reset();
            selectAll();
            event->accept();
            return;
        }
        event->ignore(); // on to the window
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter, or printable text typed without Ctrl, Alt or Meta.
    const bool typing =
        enter || (!event->text().isEmpty() && event->text().at(0).unicode() >= 32 &&
                  !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)));
    const bool changing = typing || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                          event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
                          event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
    // When the link refuses editing the key is swallowed, so nothing is typed into a record that
    // is not being edited.
    if (bound && changing) {
        try {
            m_link.Edit();
        } catch (...) {
            ZelErrorHandler::handle(std::current_exception());
            event->accept();
            return;
        }
    }
    // Enter needs two characters, being stored as a pair: with room 1 it beeps.
    if (typing && !isReadOnly() && room() < (enter ? 2 : int(event->text().size()))) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TZelSpockMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // Editing is requested before the read-only check, since EditingChange may lift read-only.
    if (DataSource())
        m_link.Edit();
    if (isReadOnly())
        return;
    // Every line is pasted, without the invisible characters no key could type; what the text cannot hold
    // is left out.
    QString text = toDocument(mask::typeable(source->text(), true));
    const int free = room();
    if (free != INT_MAX) {
        int used = 0;
        qsizetype keep = 0;
        // Characters are kept while they fit, a line feed costing two: with 4 free, "ab\ncd" keeps
        // "ab\n".
        while (keep < text.size() && used + (text.at(keep) == u'\n' ? 2 : 1) <= free)
            used += text.at(keep++) == u'\n' ? 2 : 1;
        text.truncate(keep);
    }
    insertPlainText(text);
}

bool TZelSpockMemo::event(QEvent *event)
{
    // A memo made without a parent gets its label once it is placed in one.
    if (event->type() == QEvent::ParentChange && !m_label)
        createLabel();
    return QPlainTextEdit::event(event);
}
