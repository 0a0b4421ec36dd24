#include "clsform.h"

#include "clssqlmonitorform.h"
#include "zelformstorage.h"

#include "framework/controls/areaenabling.h"
#include "framework/controls/zelevents.h"
#include "framework/controls/zelpagearea.h"
#include "framework/controls/zelspockcustom.h"
#include "framework/controls/zelspocklist.h"
#include "framework/controls/zelspockmemo.h"
#include "framework/controls/zelxpmenu.h"
#include "framework/data/dataatual.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zelsqlglobals.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QToolTip>
#include <QWindow>

#include <climits>
#include <cstdlib>

// Every window opens the monitor from the start; a program may put another operation in its place.
std::function<void(TClsForm *form)> TClsForm::SqlMonitorHook = [](TClsForm *) { TClsSQLMonitorForm::Open(); };

namespace {

/// Rows of fields closer than this (in pixels) count as one row.
constexpr int RowTolerance = 20;

/// The frame the window manager puts around a window: the window's own once it has one (`known`), else that
/// of another window already shown, else a title bar and thin borders.
QMargins frameOf(const QWidget *window, bool &known)
{
    known = false;
    if (const QWindow *handle = window->windowHandle(); handle && !handle->frameMargins().isNull()) {
        known = true;
        return handle->frameMargins();
    }
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other == window || !other->isVisible() || (type != Qt::Window && type != Qt::Dialog) ||
            other->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        if (const QWindow *handle = other->windowHandle(); handle && !handle->frameMargins().isNull())
            return handle->frameMargins();
    }
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return {4, title + 4, 4, 4};
}

/// Keeps a window about to show on its screen: a window taller or wider than the screen's free area (a
/// large font, a small screen, a size remembered from another screen) shrinks, down to its least size,
/// and a window partly off the screen moves into it. The title bar and the window's bottom always show; a
/// window just as wide as the screen keeps its width, its side borders over the edges.
void fitToScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    bool known = false;
    const QMargins frame = frameOf(window, known);
    // Before the window has a frame of its own, the window manager may put either the frame or the window
    // itself where it is asked to: room is kept for the title bar either way.
    const int top = known ? frame.top() : 2 * frame.top();
    const int sides = frame.left() + frame.right();
    QSize size = window->size();
    if (size.width() > free.width())
        size.setWidth(free.width() - sides);
    size.setHeight(qMin(size.height(), free.height() - top - frame.bottom()));
    size = size.expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    // A window nobody has placed is placed by the window manager (or centred by the dialog), on the screen.
    if (!window->testAttribute(Qt::WA_Moved))
        return;
    const int outerWidth = size.width() + sides;
    const int x = qBound(free.left(), window->x(), qMax(free.left(), free.right() + 1 - outerWidth));
    // A window's position is that of its frame: the top of the free area keeps its title bar in sight.
    const int lowest = free.top();
    const int y =
        qBound(lowest, window->y(), qMax(lowest, free.bottom() + 1 - size.height() - top - frame.bottom()));
    if (x != window->x() || y != window->y())
        window->move(x, y);
}

QPointer<QWidget> &mainFormReference()
{
    static QPointer<QWidget> form;
    return form;
}

bool isMultiLine(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

bool canTakeFocus(const QWidget *w)
{
    return w && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus);
}

/// Controls that use Up and Down themselves.
bool keepsArrows(const QWidget *w)
{
    if (qobject_cast<const TZelSpockMemo *>(w) || isMultiLine(w) ||
        qobject_cast<const QAbstractItemView *>(w))
        return true;
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->view() && combo->view()->isVisible();
    if (auto *spock = qobject_cast<const TZelSpockCustom *>(w))
        return spock->SpockList() && spock->SpockList()->isDropped();
    return false;
}

/// Grids and lists, and the cell editors inside them: they use Enter themselves (next column, search).
bool insideItemView(const QWidget *w)
{
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    }
    return false;
}

int lastVisiblePage(const QTabWidget *tabs)
{
    for (int i = tabs->count() - 1; i >= 0; --i) {
        if (tabs->isTabVisible(i))
            return i;
    }
    return -1;
}

/// The next (or previous) page whose tab shows, or -1.
int neighbourPage(const QTabWidget *tabs, bool forward)
{
    const int step = forward ? 1 : -1;
    for (int i = tabs->currentIndex() + step; i >= 0 && i < tabs->count(); i += step) {
        if (tabs->isTabVisible(i))
            return i;
    }
    return -1;
}

bool focusOn(QWidget *target)
{
    if (!canTakeFocus(target))
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return QApplication::focusWidget() == target || target->hasFocus();
}

} // namespace

QWidget *ZelMainForm()
{
    return mainFormReference();
}

void setZelMainForm(QWidget *form)
{
    mainFormReference() = form;
}

QString zelDateCaption()
{
    const TZelSQLGlobals *globals = MainConnection::globals();
    return globals ? globals->DateCaption() : QString();
}

TClsForm::TClsForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_mainForm(ZelMainForm()), m_xpMenu(new TZelXPMenu(this)), m_formStorage(new TZelFormStorage(this))
{
    setSizeGripEnabled(false);
    qApp->installEventFilter(this);
}

TClsForm::~TClsForm()
{
    qApp->removeEventFilter(this);
    delete m_formStorage;
}

TZelPageArea *TClsForm::ActivePageArea() const
{
    return m_activePageArea;
}

void TClsForm::setActivePageArea(TZelPageArea *area)
{
    m_activePageArea = area;
}

void TClsForm::CompanyActivated()
{
    if (OnAtivaEmpresa)
        OnAtivaEmpresa(this);
}

void TClsForm::ArrowKeyOnButton(int /*key*/) {}

void TClsForm::ShowForm()
{
    show();
}

int TClsForm::ShowModal()
{
    // The window the user was typing into gets the keyboard back, also when this one belongs to another
    // window (the consistency list belongs to the main window) or to none.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    const int result = exec();
    if (previous && previous != this && previous->isVisible())
        previous->activateWindow();
    return result;
}

void TClsForm::SetCaptions(const QString &sing, const QString &plur, TGender gender)
{
    m_captionSing = sing;
    m_captionPlur = plur;
    m_genderCad = gender;
    setWindowTitle(m_captionPrefix + plur + zelDateCaption());
}

void TClsForm::setBorderIcons(bool systemMenu)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (systemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
}

int TClsForm::CaptionWidth() const
{
    return CaptionWidthFor(windowTitle());
}

int TClsForm::CaptionWidthFor(const QString &caption)
{
    // Window managers draw captions in a bold face of about the application's size, between the window's
    // icon and its buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    constexpr int IconAndButtons = 128;
    return QFontMetrics(bold).horizontalAdvance(caption) + IconAndButtons;
}

void TClsForm::FitSize(const QSize &designed)
{
    ensurePolished();
    if (layout())
        layout()->activate();
    QSize size = designed.expandedTo(minimumSizeHint()).expandedTo(sizeHint());
    size.setWidth(qMax(size.width(), CaptionWidth()));
    setFixedSize(size);
}

QList<QWidget *> TClsForm::TabOrderList() const
{
    return ZelAreaEnabling::tabOrderList(const_cast<TClsForm *>(this));
}

bool TClsForm::dialogKey(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    QAbstractButton *button = CancelButton();
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}

bool TClsForm::event(QEvent *event)
{
    if (event->type() == DataAtualChangedEvent) {
        dateChanged();
        return true;
    }
    if (event->type() == ZelFormEvents::CompanyActivated) {
        CompanyActivated();
        return true;
    }
    if (event->type() == ZelEvents::ArrowKeyOnButton) {
        ArrowKeyOnButton(static_cast<ZelArrowKeyEvent *>(event)->key());
        return true;
    }
    return QDialog::event(event);
}

void TClsForm::dateChanged()
{
    QString caption = windowTitle();
    const int cut = caption.indexOf(QLatin1String(" - "));
    if (cut >= 0)
        caption.truncate(cut);
    setWindowTitle(caption + zelDateCaption());
    if (OnAlterCaption)
        OnAlterCaption(this);
}

bool TClsForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ToolTip && watched->isWidgetType())
        return shortHintTip(static_cast<QWidget *>(watched), static_cast<QHelpEvent *>(event));
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != this)
        return false;
    if (type == QEvent::KeyRelease) {
        m_previewed = nullptr;
        return false;
    }
    // A key travels from the focused control up to its parents and the window; the window looks at it
    // once, when the control is about to get it. A key sent to the window itself is looked at there.
    auto *key = static_cast<QKeyEvent *>(event);
    QWidget *focused = focusWidget();
    if (focused && target == focused) {
        m_previewed = event;
        return FormKeyDown(focused, key);
    }
    if (target == this && event != m_previewed)
        return FormKeyDown(focused, key);
    return false;
}

bool TClsForm::shortHintTip(QWidget *widget, QHelpEvent *event)
{
    // A hint is "tool tip|long hint": the tool tip shows the part before the bar only.
    const QString hint = widget->toolTip();
    const qsizetype bar = hint.indexOf(u'|');
    if (widget->window() != this || bar < 0)
        return false;
    const QString tip = hint.left(bar);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, widget);
    return true;
}

bool TClsForm::FormKeyDown(QWidget *focused, QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    bool consumed = false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        consumed = enterKey(focused, event);
    } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && focused) {
        consumed = m_arrowNavigation && arrowKey(focused, key);
    } else if ((mods & Qt::ControlModifier) && (mods & Qt::KeypadModifier) && m_activePageArea &&
               (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        const int page = neighbourPage(m_activePageArea, key == Qt::Key_Plus);
        if (page >= 0)
            m_activePageArea->setCurrentIndex(page);
        consumed = true;
    }
    if (key == Qt::Key_M && (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier)) {
        if (SqlMonitorHook)
            SqlMonitorHook(this);
        consumed = true;
    }
    return consumed;
}

bool TClsForm::enterKey(QWidget *focused, QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->modifiers() & Qt::ControlModifier) {
        if (isMultiLine(focused)) {
            focusNextPrevChild(!shift);
            return true;
        }
        if (auto *combo = qobject_cast<QComboBox *>(focused)) {
            if (combo->view() && combo->view()->isVisible())
                combo->hidePopup();
            else
                combo->showPopup();
            return true;
        }
        return false;
    }
    if (qobject_cast<TZelSpockMemo *>(focused))
        return false; // a new line
    if (insideItemView(focused))
        return false;
    // Enter presses the push button that has the focus, as it always has; only fields pass it on.
    if (auto *button = qobject_cast<QPushButton *>(focused); button && !shift) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    TZelPageArea *area = m_activePageArea;
    if (area && area->AutoChangePages() && focused) {
        QWidget *target = nullptr;
        if (!shift) {
            if (focused == area->LastControl() && area->currentIndex() < lastVisiblePage(area)) {
                const int page = neighbourPage(area, true);
                if (page >= 0) {
                    area->setCurrentIndex(page);
                    target = area->FirstControl();
                }
            }
        } else if (focused == area->FirstControl() && area->count() > 0 && area->currentIndex() > 0) {
            const int page = neighbourPage(area, false);
            if (page >= 0) {
                area->setCurrentIndex(page);
                target = area->LastControl();
            }
        }
        if (target && focusOn(target))
            return true;
    }
    if (focused && !isMultiLine(focused))
        focusNextPrevChild(!shift);
    return true;
}

bool TClsForm::arrowKey(QWidget *focused, int key)
{
    if (keepsArrows(focused))
        return false;
    const bool down = key == Qt::Key_Down;
    const QPoint origin = focused->mapToGlobal(QPoint(0, 0));
    QList<QWidget *> candidates;
    for (QWidget *w : TabOrderList()) {
        if (w == focused || !canTakeFocus(w) || qobject_cast<QAbstractButton *>(w) ||
            w->window() != focused->window())
            continue;
        candidates << w;
    }
    int rowTop = 0;
    int best = INT_MAX;
    for (QWidget *w : candidates) {
        const int top = w->mapToGlobal(QPoint(0, 0)).y();
        const int distance = down ? top - origin.y() : origin.y() - top;
        if (distance > RowTolerance && distance < best) {
            best = distance;
            rowTop = top;
        }
    }
    if (best == INT_MAX)
        return false;
    QWidget *winner = nullptr;
    int closest = INT_MAX;
    for (QWidget *w : candidates) {
        const QPoint p = w->mapToGlobal(QPoint(0, 0));
        if (std::abs(p.y() - rowTop) > RowTolerance)
            continue;
        const int distance = std::abs(p.x() - origin.x());
        if (distance < closest) {
            closest = distance;
            winner = w;
        }
    }
    if (winner)
        focusOn(winner);
    return true;
}

void TClsForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dialogKey(Qt::Key_Escape);
        event->accept();
        return;
    }
    // Not the dialog's own Enter and Escape handling: the window's keys are its own.
    QWidget::keyPressEvent(event);
}

void TClsForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        m_formStorage->setIniSection(windowTitle());
        m_formStorage->RestoreFormPlacement();
        if (isWindow())
            fitToScreen(this);
    }
    QDialog::showEvent(event);
}

void TClsForm::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        m_formStorage->SaveFormPlacement();
    QDialog::hideEvent(event);
}
