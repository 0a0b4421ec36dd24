/*
 * Drives a QLineEdit through an EditMask by filtering the edit's own events, so key presses,
 * input-method commits and context-menu requests become edits of a full-length display string.
 * apply() records each edit on an undo stack, and show() writes it back with m_updating raised.
 * Text set on the line edit from elsewhere arrives through textChanged at normaliseExternalText(),
 * which reads it as a stored value and redisplays it. m_updating is what lets the driver's own
 * writes pass that slot untouched. With an empty mask each operation falls back to the plain
 * QLineEdit call, and the filter lets events through.
 */
#include "maskedlineedit.h"

#include "maskerror.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

#include <stdexcept>

namespace mask {

namespace {

// Caps the undo stack: apply() drops the oldest entry as soon as the 101st is pushed, so at most
// 100 edits can be undone.
constexpr qsizetype MaxUndoSteps = 100;

QString withShortcut(const QString &caption, QKeySequence::StandardKey key)
{
    // The native text of the standard key goes after a tab, which QAction text uses to separate
    // the shortcut from the caption. A key with no binding on this platform gives an empty string,
    // and the caption then stays bare.
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    return shortcut.isEmpty() ? caption : caption + u'\t' + shortcut;
}

} // namespace

QString firstLine(const QString &text)
{
    // Lines copied here end with a line feed alone, lines copied from Windows with a carriage return first.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == u'\r' || text.at(i) == u'\n' || text.at(i).isNull())
            return text.left(i);
    // No carriage return, line feed or null was found, so the whole text is one line.
    return text;
}

QString typeable(const QString &text, bool keepLineBreaks)
{
    QString result;
    // Each input character yields at most one output character, so the input size is enough room.
    result.reserve(text.size());
    for (QChar c : text) {
        if (c.isNull())
            break;
        if (c == u'\t')
            result += u' ';
        else if (keepLineBreaks && (c == u'\r' || c == u'\n'))
            result += c;
        else if (c.unicode() >= 32 && c.unicode() != 127)
            result += c;
    }
    return result;
}

// Parented to the line edit, so Qt deletes the driver with it. m_edit is a guarded pointer, and
// the destructor removes the filter only while it still points to an edit.
MaskedLineEdit::MaskedLineEdit(QLineEdit *edit, const EditMask &mask)
    : QObject(edit), m_edit(edit), m_mask(mask)
{
    if (!edit)
        throw std::invalid_argument("MaskedLineEdit needs a line edit");
    // Filtering on the edit lets eventFilter see key, input-method, context-menu and drag events
    // before QLineEdit handles them.
    edit->installEventFilter(this);
    // Every text change reaches normaliseExternalText, setText and clear from outside included;
    // the driver's own writes are told apart by m_updating.
    connect(edit, &QLineEdit::textChanged, this, &MaskedLineEdit::normaliseExternalText);
    // The text already in the edit is read as a stored value; with an empty mask it is left as it
    // is.
    if (isActive())
        setDisplayText(edit->text());
}

MaskedLineEdit::~MaskedLineEdit()
{
    if (m_edit)
        m_edit->removeEventFilter(this);
}

QLineEdit *MaskedLineEdit::lineEdit() const
{
    return m_edit;
}

void MaskedLineEdit::setEditMask(const EditMask &mask)
{
    // The value is taken through the old mask before it is replaced, since stored() depends on the
    // mask that produced the display.
    const QString value = storedText();
    m_mask = mask;
    if (isActive()) {
        setDisplayText(value);
    } else {
        // The history holds display strings of the old mask, so it is dropped when the new one is
        // empty as well.
        resetHistory();
        m_updating = true;
        m_edit->setText(value);
        m_updating = false;
    }
}

void MaskedLineEdit::prepareEdit()
{
    // Qt's own input mask would fight every keystroke, and a short maximum length would cut the display.
    if (!m_edit->inputMask().isEmpty())
        m_edit->setInputMask(QString());
    // The limit is only ever raised, never lowered, so a larger limit set by the owner stays.
    if (m_edit->maxLength() < m_mask.positionCount())
        m_edit->setMaxLength(m_mask.positionCount());
}

QString MaskedLineEdit::displayText() const
{
    return m_edit->text();
}

QString MaskedLineEdit::currentText() const
{
    const QString text = m_edit->text();
    // A text already of display length is taken as a display string. Any other length is converted
    // through displayFromStored as a stored value before the editing operations index positions in
    // it.
    return text.size() == m_mask.positionCount() ? text : m_mask.displayFromStored(text);
}

void MaskedLineEdit::setDisplayText(const QString &text)
{
    resetHistory();
    if (!isActive()) {
        m_edit->setText(text);
        return;
    }
    prepareEdit();
    // The cursor starts on the first editable slot, or at the end when there is none.
    show(m_mask.displayFromStored(text), slotAtOrAfter(0));
    // Text from code is not a user change: the modified flag is cleared and no edited signal is
    // sent.
    m_edit->setModified(false);
}

QString MaskedLineEdit::storedText() const
{
    return m_mask.stored(m_edit->text());
}

bool MaskedLineEdit::validate(int *errorPos) const
{
    return m_mask.validate(m_edit->text(), errorPos);
}

void MaskedLineEdit::validateEdit()
{
    int pos = 0;
    if (!validate(&pos)) {
        // The cursor is moved before throwing, so the offending position is already selected when
        // the exception is reported.
        m_edit->setCursorPosition(pos);
        throw MaskError(pos);
    }
}

bool MaskedLineEdit::canModify()
{
    // The owner's check runs before the read-only test, so a check that clears read-only lets the
    // change through.
    if (m_modifyCheck && !m_modifyCheck())
        return false;
    return !m_edit->isReadOnly();
}

// Blanks the editable positions of the selection in text, keeping literals, and moves cursor to
// the selection start. It returns false, with text and cursor untouched, when nothing is selected.
// The end is clamped to positionCount, so a selection running past the display cannot index beyond
// text.
bool MaskedLineEdit::clearSelection(QString &text, int &cursor) const
{
    if (!m_edit->hasSelectedText())
        return false;
    const int start = m_edit->selectionStart();
    const int end = qMin(m_edit->selectionEnd(), m_mask.positionCount());
    for (int i = start; i < end; ++i) {
        if (!m_mask.isLiteral(i))
            text[i] = m_mask.blank();
    }
    cursor = start;
    return true;
}

bool MaskedLineEdit::apply(const QString &text, int cursor)
{
    const QString before = m_edit->text();
    // An unchanged text only moves the cursor: it adds no history and emits nothing, so ignored
    // keystrokes leave undo untouched.
    if (text == before) {
        m_edit->setCursorPosition(cursor);
        return false;
    }
    // The saved state is the text and cursor before the edit, so undo puts the cursor back where
    // the user was.
    m_undo.append({before, m_edit->cursorPosition()});
    if (m_undo.size() > MaxUndoSteps)
        m_undo.removeFirst();
    // A new edit invalidates the redo branch.
    m_redo.clear();
    show(text, cursor);
    m_edit->setModified(true);
    emit edited(text);
    return true;
}

void MaskedLineEdit::show(const QString &text, int cursor)
{
    // m_updating is raised around setText, so the textChanged it triggers is not taken as external
    // text. An equal text is not set at all, so no textChanged is sent.
    m_updating = true;
    if (m_edit->text() != text)
        m_edit->setText(text);
    m_edit->setCursorPosition(cursor);
    m_updating = false;
}

void MaskedLineEdit::resetHistory()
{
    m_undo.clear();
    m_redo.clear();
}

int MaskedLineEdit::slotAtOrAfter(int pos) const
{
    const int next = m_mask.nextEditable(pos);
    // nextEditable answers negative when no editable position remains; the end of the display,
    // positionCount, is the slot then.
    return next < 0 ? m_mask.positionCount() : next;
}

int MaskedLineEdit::slotAfter(int pos) const
{
    return slotAtOrAfter(pos + 1);
}

int MaskedLineEdit::slotBefore(int pos) const
{
    const int previous = m_mask.previousEditable(pos);
    // With no editable position before pos, the cursor stays on the first editable slot rather
    // than on a literal at the start.
    return previous < 0 ? slotAtOrAfter(0) : previous;
}

bool MaskedLineEdit::insertText(const QString &input)
{
    // Without a mask, typing is QLineEdit::insert, and the change is reported by comparing the
    // texts.
    if (!isActive()) {
        if (!canModify())
            return false;
        const QString before = m_edit->text();
        m_edit->insert(input);
        return m_edit->text() != before;
    }
    if (!canModify())
        return false;

    QString text = currentText();
    int cursor = m_edit->cursorPosition();
    // The selection is blanked into text first, and typing starts at its start.
    clearSelection(text, cursor);
    const int count = m_mask.positionCount();

    for (const QChar typed : input) {
        // Each character targets the next editable position from the cursor, skipping literals.
        // Once past the last one, target is negative and only the literal handling below can use
        // the character.
        const int target = m_mask.nextEditable(cursor);
        if (target >= 0) {
            // Case is converted before the test, so a position that converts case is tested with
            // the converted character.
            const QChar c = m_mask.convertCase(target, typed);
            if (m_mask.accepts(target, c)) {
                text[target] = c;
                cursor = target + 1;
                continue;
            }
            // A space that the position refuses blanks it when the position is optional, letting
            // the user skip it; a required position ignores it.
            if (typed == u' ' && !m_mask.isRequired(target)) {
                text[target] = m_mask.blank();
                cursor = target + 1;
                continue;
            }
        }

        // A literal the cursor has just been carried past is typed by habit: nothing to do.
        bool justPast = false;
        // Looks back through the run of literals right before the cursor. Typing 1 and 2 into a
        // mask dd/dd leaves the cursor on position 3, past the slash, so a slash typed next is
        // ignored instead of jumping the following run.
        for (int i = qMin(cursor, count) - 1; i >= 0 && m_mask.isLiteral(i); --i) {
            if (m_mask.literalAt(i) == typed) {
                justPast = true;
                break;
            }
        }
        if (justPast)
            continue;

        // A literal of the next run of literals ends the entry of the current run of positions.
        int i = cursor;
        while (i < count && !m_mask.isLiteral(i))
            ++i;
        for (; i < count && m_mask.isLiteral(i); ++i) {
            if (m_mask.literalAt(i) == typed) {
                // Everything skipped between the cursor and the literal is blanked. In dd/dd,
                // typing 5 then / at position 0 keeps 5, blanks position 1 and continues at 3. A
                // character matching neither path is simply dropped.
                for (int k = cursor; k < i; ++k) {
                    if (!m_mask.isLiteral(k))
                        text[k] = m_mask.blank();
                }
                cursor = i + 1;
                break;
            }
        }
    }
    // slotAtOrAfter moves the final cursor off any literal it now rests on; apply reports false
    // when nothing changed.
    return apply(text, slotAtOrAfter(cursor));
}

bool MaskedLineEdit::backspace()
{
    if (!isActive()) {
        if (!canModify())
            return false;
        const QString before = m_edit->text();
        m_edit->backspace();
        return m_edit->text() != before;
    }
    if (!canModify())
        return false;
    QString text = currentText();
    int cursor = m_edit->cursorPosition();
    if (!clearSelection(text, cursor)) {
        // previousEditable finds the slot to blank, skipping literals; before the first slot there
        // is none and nothing happens.
        const int target = m_mask.previousEditable(cursor);
        if (target < 0)
            return false;
        text[target] = m_mask.blank();
        // The cursor stays on the blanked slot, so the next Backspace clears the one before it.
        cursor = target;
    }
    return apply(text, cursor);
}

bool MaskedLineEdit::deleteForward()
{
    if (!isActive()) {
        if (!canModify())
            return false;
        const QString before = m_edit->text();
        m_edit->del();
        return m_edit->text() != before;
    }
    if (!canModify())
        return false;
    QString text = currentText();
    int cursor = m_edit->cursorPosition();
    if (!clearSelection(text, cursor)) {
        // The slot at or after the cursor is cleared, skipping literals; past the last slot
        // nothing happens.
        const int target = m_mask.nextEditable(cursor);
        if (target < 0)
            return false;
        text[target] = m_mask.blank();
        // Repeated Delete keeps clearing forward, as characters would run into the cursor in a plain edit.
        cursor = slotAfter(target);
    }
    return apply(text, cursor);
}

bool MaskedLineEdit::cut()
{
    // Cutting needs a selection and the Normal echo mode, so hidden text never reaches the
    // clipboard this way.
    if (!m_edit->hasSelectedText() || m_edit->echoMode() != QLineEdit::Normal)
        return false;
    if (!isActive()) {
        if (!canModify())
            return false;
        m_edit->cut();
        return true;
    }
    if (!canModify())
        return false;
    // QLineEdit copies the selection first; the selection is then blanked rather than removed, so
    // the display keeps its length.
    m_edit->copy();
    QString text = currentText();
    int cursor = m_edit->cursorPosition();
    clearSelection(text, cursor);
    return apply(text, cursor);
}

bool MaskedLineEdit::paste()
{
    // Only the first line counts, as the edit holds one line; the rest goes to insertText, where
    // characters no position takes are dropped.
    const QString text = firstLine(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
    if (text.isEmpty())
        return false;
    return insertText(text);
}

bool MaskedLineEdit::undo()
{
    // Without a mask the edit's own history is used, and canModify is not asked.
    if (!isActive()) {
        const QString before = m_edit->text();
        m_edit->undo();
        return m_edit->text() != before;
    }
    if (m_undo.isEmpty() || !canModify())
        return false;
    // The current state goes onto the redo stack before restoring, so undo and redo move single
    // states between the two lists.
    m_redo.append({m_edit->text(), m_edit->cursorPosition()});
    const State state = m_undo.takeLast();
    show(state.text, state.cursor);
    // Restoring counts as a user change: modified is set and edited is emitted.
    m_edit->setModified(true);
    emit edited(state.text);
    return true;
}

bool MaskedLineEdit::redo()
{
    if (!isActive()) {
        const QString before = m_edit->text();
        m_edit->redo();
        return m_edit->text() != before;
    }
    if (m_redo.isEmpty() || !canModify())
        return false;
    m_undo.append({m_edit->text(), m_edit->cursorPosition()});
    const State state = m_redo.takeLast();
    show(state.text, state.cursor);
    m_edit->setModified(true);
    emit edited(state.text);
    return true;
}

void MaskedLineEdit::moveCursor(int target, bool extend)
{
    if (!extend) {
        m_edit->setCursorPosition(target);
        return;
    }
    // With extend, the anchor is the end of the selection the cursor is not on, or the cursor
    // itself when nothing is selected. For a selection 2..5 with the cursor on 5, Shift+Right to 6
    // selects 2..6. A target equal to the anchor collapses to a plain cursor.
    int anchor = m_edit->cursorPosition();
    if (m_edit->hasSelectedText())
        anchor = anchor == m_edit->selectionStart() ? m_edit->selectionEnd() : m_edit->selectionStart();
    if (target == anchor)
        m_edit->setCursorPosition(target);
    else
        m_edit->setSelection(anchor, target - anchor);
}

bool MaskedLineEdit::handleKey(QKeyEvent *event)
{
    // Returning true consumes the key, keeping QLineEdit from acting on it. Standard sequences are
    // checked before the key switch, since Ctrl+V and the like would otherwise reach the text
    // branch or QLineEdit.
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return true;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo();
        return true;
    }
    // Word deletions clear one position, the same as Backspace and Delete.
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        backspace();
        return true;
    }
    if (event->matches(QKeySequence::DeleteEndOfWord)) {
        deleteForward();
        return true;
    }

    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const int cursor = m_edit->cursorPosition();
    switch (event->key()) {
    case Qt::Key_Backspace:
        backspace();
        return true;
    case Qt::Key_Delete:
        deleteForward();
        return true;
    case Qt::Key_Left:
        // Left with a selection and no Shift collapses to the selection start, moved onto an
        // editable slot.
        if (!shift && m_edit->hasSelectedText())
            moveCursor(slotAtOrAfter(m_edit->selectionStart()), false);
        else
            moveCursor(slotBefore(cursor), shift);
        return true;
    case Qt::Key_Right:
        if (!shift && m_edit->hasSelectedText())
            moveCursor(slotAtOrAfter(m_edit->selectionEnd()), false);
        else
            moveCursor(slotAfter(cursor), shift);
        return true;
    case Qt::Key_Home:
        moveCursor(slotAtOrAfter(0), shift);
        return true;
    case Qt::Key_End:
        // End puts the cursor at positionCount, after any trailing literals.
        moveCursor(m_mask.positionCount(), shift);
        return true;
    default:
        break;
    }

    // Other printable keys are typed unless a command modifier is held. Everything else, such as
    // Tab, Copy or Select All, returns false and reaches QLineEdit.
    const QString text = event->text();
    const auto commandModifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!text.isEmpty() && text.at(0).isPrint() && commandModifiers == Qt::NoModifier) {
        insertText(text);
        return true;
    }
    return false;
}

bool MaskedLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    // For other objects, or with an empty mask, every event passes through unchanged.
    if (watched != m_edit || !isActive())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod: {
        auto *input = static_cast<QInputMethodEvent *>(event);
        // Only committed text is typed. The event is accepted and consumed either way, so
        // QLineEdit never inserts the commit itself.
        if (!input->commitString().isEmpty())
            insertText(input->commitString());
        input->accept();
        return true;
    }
    case QEvent::ContextMenu: {
        const QPoint at = static_cast<QContextMenuEvent *>(event)->globalPos();
        // The menu is held by QPointer and deleted after exec; if it was destroyed during exec the
        // pointer is null and the delete does nothing.
        QPointer<QMenu> menu = createContextMenu();
        menu->exec(at);
        delete menu.data();
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // A drop would insert its text past the mask.
        event->ignore();
        return true;
    default:
        return false;
    }
}

QMenu *MaskedLineEdit::createContextMenu()
{
    if (!isActive())
        return m_edit->createStandardContextMenu();

    // Actions are parented to the menu and connected with the menu as context, so the connections
    // end with the menu; the caller deletes it.
    auto *menu = new QMenu(m_edit);
    const bool writable = !m_edit->isReadOnly();
    // Copy and cut need the Normal echo mode, matching cut().
    const bool selection = m_edit->hasSelectedText() && m_edit->echoMode() == QLineEdit::Normal;
    auto add = [menu](const QString &caption, const char *name, bool enabled, auto slot) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, slot);
    };
    add(withShortcut(QStringLiteral("&Desfazer"), QKeySequence::Undo), "edit-undo",
        writable && isUndoAvailable(), [this] { undo(); });
    add(withShortcut(QStringLiteral("&Refazer"), QKeySequence::Redo), "edit-redo",
        writable && isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add(withShortcut(QStringLiteral("Recor&tar"), QKeySequence::Cut), "edit-cut", writable && selection,
        [this] { cut(); });
    add(withShortcut(QStringLiteral("&Copiar"), QKeySequence::Copy), "edit-copy", selection,
        [this] { m_edit->copy(); });
    add(withShortcut(QStringLiteral("C&olar"), QKeySequence::Paste), "edit-paste",
        writable && !QGuiApplication::clipboard()->text().isEmpty(), [this] {
            // The owner's paste handler replaces paste() for the menu only; Ctrl+V still goes
            // through paste() in handleKey.
            if (m_pasteHandler)
                m_pasteHandler();
            else
                paste();
        });
    // Enabled only while text is selected, where deleteForward blanks the selection.
    add(QStringLiteral("E&xcluir"), "edit-delete", writable && m_edit->hasSelectedText(),
        [this] { deleteForward(); });
    menu->addSeparator();
    add(withShortcut(QStringLiteral("Selecionar &tudo"), QKeySequence::SelectAll), "select-all", true,
        [this] { m_edit->selectAll(); });
    return menu;
}

void MaskedLineEdit::normaliseExternalText()
{
    // Text written by show() is skipped through m_updating. Any other change is text set from
    // code, so the history no longer matches it and is dropped.
    if (m_updating || !isActive())
        return;
    resetHistory();
    const QString text = m_edit->text();
    const QString display = m_mask.displayFromStored(text);
    // A text that already is its own display is left as it is, cursor included.
    if (display != text) {
        prepareEdit();
        show(display, slotAtOrAfter(0));
    }
}

} // namespace mask
