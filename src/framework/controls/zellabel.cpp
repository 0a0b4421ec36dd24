/*
 * Shows a caption beside an edit, or the display text of a field of its own data source, and turns
 * a left click into one of two searches. A companion watches the focus control and passes its
 * focus and move events to react(), while a field data link calls showField() whenever the bound
 * record changes. With zoom enabled, a click opens or closes a tool window of panels bound to the
 * zoom data source, one row per zoom item. Otherwise, when the focused edit is bound to a browsing
 * data set, a click opens a modal box whose Enter locates the typed value in that data set.
 * Turning zoom or locate on turns the other off.
 */
#include "zellabel.h"

#include "commonproperties.h"
#include "zelcolors.h"
#include "zelerrorhandler.h"
#include "zelpanel.h"
#include "zelspockdate.h"
#include "zelspockedit.h"
#include "zelspockfloat.h"
#include "zelstatusbar.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/regional/regional.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

#include <functional>

namespace {

/// The numeric search box. An unbound numeric edit shows 0,00 when it is entered; a search box starts with
/// nothing in it, so that what is typed is all that is searched.
class SearchFloat final : public TZelSpockFloat
{
public:
    using TZelSpockFloat::TZelSpockFloat;

protected:
    // The base entry runs first and may fill in its own text; only a null value not yet modified
    // is then emptied, so anything already typed stays.
    void DoEnter() override
    {
        TZelSpockFloat::DoEnter();
        if (IsNull() && !isModified()) {
            UpdateScope scope(this);
            putText(QString(), true);
        }
    }
};

/// The zoom window: its hiding closes the zoom.
class ZoomWindow final : public QWidget
{
public:
    // A tool window kept above other windows and owned by the label, so Qt deletes it along with
    // the label if it is still open.
    explicit ZoomWindow(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {}
    std::function<void()> onHide;

protected:
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // The callback is taken out before it runs, so it fires at most once per setting, and
        // closeZoom, which also clears it, finds nothing left to call.
        if (auto hide = std::exchange(onHide, nullptr))
            hide();
    }
};

// Falls back to the primary screen, then to a fixed 1024x768 rectangle when no screen is known at
// all.
QRect screenOf(const QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// ------------------------------------------------------------------------------------------ zoom items

TZoomItem &TZoomItems::Add(const QString &dataField)
{
    // Names are kept upper case, like those passed to the label's and panel's setDataField, so
    // they match whatever the data link compares them with.
    m_items.push_back({dataField.toUpper()});
    return m_items.back();
}

void TZoomItems::setDataField(int i, const QString &dataField)
{
    // at() throws std::out_of_range for a bad index, whereas Delete quietly ignores one.
    m_items.at(size_t(i)).DataField = dataField.toUpper();
}

void TZoomItems::Delete(int i)
{
    if (i >= 0 && i < Count())
        m_items.erase(m_items.begin() + i);
}

// Only switching zoom on affects locate; switching it off leaves locate as it was.
void TZoomOptions::setEnabled(bool on)
{
    m_enabled = on;
    if (on)
        m_label->setLocateEnabled(false);
}

// -------------------------------------------------------------------------------------------- label

TZelLabel::TZelLabel(QWidget *parent)
    : QLabel(parent), m_commonProperties(new TCommonProperties(this)),
      m_companion([this](QEvent *e) { react(e); }), m_focusColor(ZelColors::clWindow()),
      m_focusFontColor(ZelColors::clRed())
{
    m_link.setControl(this);
    m_link.OnDataChange = [this](TZelFieldDataLink *) { showField(); };
    m_link.OnActiveChange = [this](TZelFieldDataLink *) { update(); };
}

TZelLabel::~TZelLabel()
{
    // The callbacks are cleared first, so a data change signalled while the label is being torn
    // down no longer reaches showField or update.
    m_link.OnDataChange = nullptr;
    m_link.OnActiveChange = nullptr;
    // The zoom window is a child and is destroyed with the label; its hide must not call closeZoom
    // on a label that is already going away.
    if (m_zoom)
        static_cast<ZoomWindow *>(m_zoom.data())->onHide = nullptr;
    // Detaching the focus control unlinks the edit, so it stops naming this label as its caption.
    setFocusControl(nullptr);
}

void TZelLabel::setFocusControl(QWidget *control)
{
    // The same control again is only resynced, not detached and attached anew.
    if (control == FocusControl()) {
        m_companion.resync();
        return;
    }
    // The old edit is unlinked only while it still names this label; another label may have taken
    // it over since.
    if (auto *edit = qobject_cast<TZelSpockCustom *>(FocusControl()); edit && edit->ZelLabel() == this)
        edit->setZelLabel(nullptr);
    m_companion.setControl(control);
    // Companions are attached before the edit learns its field, so the field is looked at on each click.
    m_boundEdit = qobject_cast<TZelSpockCustom *>(control) != nullptr;
    setBuddy(control);
}

void TZelLabel::applyCaption(const QString &caption)
{
    setText(caption);
    if (m_autoSize)
        adjustSize();
}

void TZelLabel::setCaption(const QString &caption)
{
    if (DataSource())
        return; // a bound label shows its field
    applyCaption(caption);
}

void TZelLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on)
        adjustSize();
}

void TZelLabel::setDataField(const QString &name)
{
    m_link.setFieldName(name.toUpper());
}

// The field is shown at once, so a label bound to an already open source shows its value without
// waiting for a change.
void TZelLabel::setDataSource(db::DataSource *source)
{
    m_link.setDataSource(source);
    showField();
}

void TZelLabel::showField()
{
    if (!DataSource())
        return;
    db::Field *f = m_link.Field();
    // A missing field, for example an unknown name, shows as empty text.
    applyCaption(f ? f->displayText() : QString());
}

void TZelLabel::Loaded()
{
    if (DataSource())
        applyCaption(QString());
    showField();
}

void TZelLabel::setLocateEnabled(bool on)
{
    m_locateEnabled = on;
    if (on)
        m_zoomOptions.setEnabled(false);
}

// On FocusIn only the font colour switches to the focus colour, while both colours are saved;
// FocusOut restores them only if a FocusIn saved them first.
void TZelLabel::react(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        m_savedColor = ZelColors::color(this, ZelColors::Look::Enabled);
        m_savedFontColor = ZelColors::fontColor(this, ZelColors::Look::Enabled);
        ZelColors::setFontColor(this, m_focusFontColor);
        break;
    case QEvent::FocusOut:
        if (m_savedFontColor.isValid()) {
            ZelColors::setColor(this, m_savedColor);
            ZelColors::setFontColor(this, m_savedFontColor);
        }
        break;
    case QEvent::Move:
        // Follows the control by the displacement the companion recorded for its move.
        zelFollowMove(this, m_companion.takeDisplacement());
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------------------------ cursor and click

bool TZelLabel::CanQuickSearch() const
{
    const auto *edit = qobject_cast<const TZelSpockCustom *>(FocusControl());
    // Quick search needs the focus control to be a bound edit with a field, and locate to be
    // enabled.
    if (!edit || !m_boundEdit || !m_locateEnabled || edit->DataField().isEmpty())
        return false;
    const db::DataSet *ds = edit->DataSource() ? edit->DataSource()->dataSet() : nullptr;
    // Only a data set in Browse state is searched; one in the middle of an edit or insert is left
    // alone.
    return ds && ds->state() == db::DataSetState::Browse;
}

bool TZelLabel::CanZoom() const
{
    const db::DataSource *source = m_zoomOptions.DataSource();
    return source && source->dataSet() && m_zoomItems.Count() > 0 && m_zoomOptions.Enabled();
}

void TZelLabel::enterEvent(QEnterEvent *event)
{
    // The hand cursor appears only when a click would actually do something.
    setCursor(CanQuickSearch() || CanZoom() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QLabel::enterEvent(event);
}

void TZelLabel::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(event);
}

void TZelLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Errors from zoom or search go to the error handler instead of escaping the event handler.
    // Zoom takes precedence: with zoom enabled a click never searches, even when CanZoom fails.
    try {
        if (m_zoomOptions.Enabled())
            ToggleZoom();
        else if (CanQuickSearch())
            QuickSearch();
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
    }
}

// -------------------------------------------------------------------------------------- quick search

bool TZelLabel::QuickSearch()
{
    auto *edit = qobject_cast<TZelSpockCustom *>(FocusControl());
    if (!edit)
        return false;
    // Forget deletes the dialog and clears both pointers on every exit, exceptions included, so
    // eventFilter and searchKey stop seeing a dead form.
    auto *form = new QDialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    form->setObjectName(QStringLiteral("QuickSearchForm"));
    m_quickSearch = form;
    struct Forget
    {
        TZelLabel *label;
        QDialog *form;
        ~Forget()
        {
            label->m_quickSearch = nullptr;
            label->m_searchEdit = nullptr;
            delete form;
        }
    } forget{this, form};

    auto *prompt = new QLabel(QStringLiteral("Informe o valor que você procura"), form);
    prompt->move(4, 4);
    prompt->adjustSize();

    // The kind of the focus control decides how the value is typed: a number, a date, or text.
    TZelSpockCustom *search = nullptr;
    // The kind of box follows the focus edit. For example, a float edit with 2 decimals bound to a
    // whole-number field gets a search box with 0 decimals.
    if (auto *number = qobject_cast<TZelSpockFloat *>(edit)) {
        auto *e = new SearchFloat(form);
        e->setIntegerPlaces(number->IntegerPlaces());
        // A whole-number field is searched with a whole number, whatever decimals the edit was given.
        const db::Field *f = number->Field();
        e->setDecimalPlaces(f && f->isWholeNumber() ? 0 : number->DecimalPlaces());
        search = e;
    } else if (auto *date = qobject_cast<TZelSpockDate *>(edit)) {
        // The date is typed as in the edit itself: under its mask, with its year window and defaults.
        auto *e = new TZelSpockDate(form);
        e->setDisplayFormat(date->DisplayFormat());
        e->setBaseYear(date->BaseYear());
        e->setDefaultDay(date->DefaultDay());
        e->setDefaultMonth(date->DefaultMonth());
        e->setDefaultYear(date->DefaultYear());
        e->setEditMask(e->TableMask());
        search = e;
    } else {
        search = new TZelSpockEdit(form);
    }
    // A search box needs no caption of its own: the prompt stands above it.
    if (TZelLabel *own = search->ZelLabel()) {
        search->setZelLabel(nullptr);
        delete own;
    }
    search->setObjectName(QStringLiteral("edtSearch"));
    search->setGeometry(4, 20, 325, search->height());
    search->setText(QString());
    m_searchEdit = search;

    auto *status = new TZelStatusBar(form);
    // The keys stay in sight: the focused box's hint must not take the place of "<ESC> - Sair".
    status->setHintPanelIndex(-1);
    status->setSimplePanel(false);
    status->addPanel(110, QStringLiteral("<ENTER> - Procurar"));
    status->addPanel(0, QStringLiteral("<ESC> - Sair"));
    form->setWindowTitle(QStringLiteral("Procurar por <") + Caption() + u'>');
    // The form has a fixed 342x93 size, with the status bar filling its bottom 22 pixels.
    form->setFixedSize(342, 93);
    status->setGeometry(0, form->height() - 22, form->width(), 22);

    const QRect screen = screenOf(edit);
    const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
    // The box opens one pixel over the edit's bottom edge and 3 pixels to its left, pushed back
    // inside the screen. For example, with a 768-pixel-high screen and the edit ending at 700, top
    // is 699; 699+93 is 792, so top becomes 675.
    int top = origin.y() + edit->height() - 1;
    if (top + form->height() > screen.height())
        top = screen.height() - form->height();
    int left = origin.x() - 3;
    if (left + form->width() > screen.width())
        left = screen.width() - form->width();
    form->move(left, top);

    // Both filters send Enter and Escape to searchKey, whichever of the two widgets has focus.
    form->installEventFilter(this);
    search->installEventFilter(this);
    search->setFocus();
    // Returns true only when a row was found, since searchKey calls accept only then.
    return form->exec() == QDialog::Accepted;
}

bool TZelLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_quickSearch && (watched == m_quickSearch || watched == m_searchEdit) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter && key->key() != Qt::Key_Escape)
            return false;
        // ShortcutOverride is accepted so that Enter and Escape arrive as a KeyPress instead of
        // being taken by a shortcut or a default button. The KeyPress itself is always consumed,
        // even when the search fails.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        try {
            searchKey(key);
        } catch (...) {
            ZelErrorHandler::handle(std::current_exception());
        }
        return true;
    }
    return QLabel::eventFilter(watched, event);
}

void TZelLabel::searchKey(QKeyEvent *key)
{
    QDialog *form = m_quickSearch;
    // Escape closes the box with nothing located.
    if (key->key() == Qt::Key_Escape) {
        form->reject();
        return;
    }
    auto *edit = qobject_cast<TZelSpockCustom *>(FocusControl());
    auto *search = qobject_cast<TZelSpockCustom *>(m_searchEdit.data());
    // Enter does nothing when the edit has no data set to search.
    if (!edit || !search || !edit->DataSource() || !edit->DataSource()->dataSet())
        return;
    QVariant value = search->Text();
    if (auto *date = qobject_cast<TZelSpockDate *>(search)) {
        bool isDate = false;
        const QDate d = date->DisplayTextToDate(date->displayText(), &isDate);
        // Text that is not a valid date is searched as the plain text that was typed.
        value = isDate ? QVariant(d) : QVariant(search->Text());
    } else if (auto *number = qobject_cast<TZelSpockFloat *>(search)) {
        // Read as the edit reads what is typed into it: "1.234" is a thousand and more, "10.5" ten and a
        // half.
        const ZelAmountText::Reading reading = number->ReadText(search->Text());
        if (!reading.ok) {
            // Never searched as another number (1234,4 is no note 1234): the reason, and the window stays.
            ZelErrorHandler::handle(std::make_exception_ptr(db::ValueError(reading.message)));
            return;
        }
        double d = 0;
        // If the text still fails to convert, the value stays as the typed text.
        if (regional::textToFloat(reading.text, d))
            value = d;
    }
    // Matching ignores case and accepts a partial key. When nothing is found, a message appears
    // and the box stays open for another try.
    if (edit->DataSource()->dataSet()->locate(
            edit->DataField(), value, db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey))
        form->accept();
    else
        QMessageBox::information(form, QApplication::applicationName(), QStringLiteral("Não encontrado"));
}

// ---------------------------------------------------------------------------------------------- zoom

void TZelLabel::ToggleZoom()
{
    if (m_zoom) {
        closeZoom(false);
        return;
    }
    if (!CanZoom())
        return;
    // A failed build leaves no half-made window behind. onHide is cleared before the delete, so
    // deleting cannot call closeZoom.
    try {
        buildZoom();
    } catch (...) {
        // A zoom that cannot be built shows nothing.
        if (m_zoom) {
            static_cast<ZoomWindow *>(m_zoom.data())->onHide = nullptr;
            delete m_zoom.data();
        }
        m_zoom = nullptr;
    }
}

void TZelLabel::closeZoom(bool fromHide)
{
    auto *window = static_cast<ZoomWindow *>(m_zoom.data());
    // The pointer is cleared first, so a re-entrant call finds no zoom open.
    m_zoom = nullptr;
    if (!window)
        return;
    window->onHide = nullptr;
    // When called from the window's own hideEvent, the window is deleted later, because it cannot
    // be destroyed while its handler is still running.
    if (fromHide)
        window->deleteLater();
    else
        delete window;
}

void TZelLabel::buildZoom()
{
    // Built in two passes. The first creates and measures one 19-pixel row every 20 pixels per
    // item; the second gives every description the widest width and places the values right after
    // them.
    auto *window = new ZoomWindow(this);
    window->setObjectName(QStringLiteral("ZoomForm"));
    m_zoom = window;
    window->setWindowTitle(Caption());
    db::DataSource *source = m_zoomOptions.DataSource();
    db::DataSet *ds = source->dataSet();

    QList<TZelPanel *> values, descriptions;
    int y = 1;
    int valueWidth = 0;
    int descriptionWidth = 0;
    const QFontMetrics metrics(font());
    for (int n = 0; n < m_zoomItems.Count(); ++n) {
        const QString name = m_zoomItems.Items(n).DataField;
        db::Field &field = ds->fieldByName(name);

        auto *value = new TZelPanel(window);
        value->setObjectName(QStringLiteral("pnlValue") + QString::number(n));
        value->setAlignment(Qt::AlignLeft);
        value->setBevelInner(TZelPanel::bvNone);
        value->setBevelOuter(TZelPanel::bvLowered);
        value->setBorderWidth(2);
        value->setGeometry(0, y, value->width(), 19);
        value->setDataSource(source);
        value->setDataField(name);
        // Each display-width character gets 12 pixels; a field 10 wide asks for 120.
        valueWidth = qMax(valueWidth, 12 * field.displayWidth());

        auto *description = new TZelPanel(window);
        description->setObjectName(QStringLiteral("pnlDescr") + QString::number(n));
        description->setAlignment(Qt::AlignRight);
        description->setBevelInner(TZelPanel::bvNone);
        description->setBevelOuter(TZelPanel::bvLowered);
        description->setBorderWidth(2);
        ZelColors::setFontColor(description, ZelColors::clNavy());
        description->setGeometry(1, y, description->width(), 19);
        description->setCaption(field.displayLabel() + u':');
        // A description needs its caption's advance plus 8 pixels.
        descriptionWidth = qMax(descriptionWidth, metrics.horizontalAdvance(description->Caption()) + 8);

        values << value;
        descriptions << description;
        y += 20;
    }
    for (TZelPanel *d : descriptions)
        d->resize(descriptionWidth, d->height());
    for (TZelPanel *v : values)
        v->setGeometry(descriptionWidth + 2, v->y(), valueWidth + 2, v->height());
    // Height is 1 + 20 per item, so 3 items give 61. Width covers the descriptions, the values and
    // their 2-pixel gap, plus one pixel.
    window->setFixedSize(descriptionWidth + valueWidth + 5, y);

    const QRect screen = screenOf(this);
    const QPoint at = mapToGlobal(QPoint(0, 0));
    // The window opens under the label. It shifts left when it would pass the screen's right edge,
    // and moves above the label when it would pass the bottom.
    QPoint place(at.x(), at.y() + height());
    if (place.x() + window->width() > screen.width())
        place.rx() -= place.x() + window->width() - screen.width();
    if (place.y() + window->height() > screen.height())
        place.ry() = at.y() - window->height();
    window->move(place);
    // Hiding the window by any means, its close button included, ends the zoom.
    window->onHide = [this] { closeZoom(true); };
    window->show();
}
