/*
 * Keeps at most one SQL trace window open and fills it from the database layer's trace reports.
 * startMonitoring registers a callback whose calls, possibly from other threads, go to hear. hear
 * queues each event under m_pendingMutex and schedules one queued listWaitingInParts per burst.
 * Listing moves events out in parts and appends a row plus its full text to m_texts, which must
 * match the list row for row for showSelected to work. Open, instance and closeEvent share the
 * open window through a static QPointer. Staying on top installs an application-wide filter that
 * lifts modal windows above the monitor.
 */
#include "clssqlmonitorform.h"

#include "framework/controls/zellistview.h"
#include "framework/controls/zelmemo.h"
#include "framework/data/mainconnection.h"
#include "platform/db/database.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMutexLocker>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

QPointer<TClsSQLMonitorForm> &openMonitor()
{
    // A function-local static is created on first use, and the QPointer drops to null by itself
    // once the window is destroyed.
    static QPointer<TClsSQLMonitorForm> monitor;
    return monitor;
}

/// While the monitor stays on top, every modal window (a question, a message, a dialog) shows above it,
/// as its own window stays on top until it is hidden: what asks the user must never hide under the monitor.
class ModalsAboveMonitor : public QObject
{
public:
    explicit ModalsAboveMonitor(QWidget *monitor) : QObject(monitor), m_monitor(monitor)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Only showing and hiding of widgets concern the filter; every other event passes through
        // untouched.
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || window == m_monitor)
            return false;
        QWindow *handle = window->windowHandle();
        if (!handle)
            return false;
        // Only modal windows that were not already on top are lifted and remembered, and only
        // remembered ones lose the flag when hidden, so a window that is on top by its own flags
        // keeps them.
        if (type == QEvent::Show && window->isModal() &&
            !handle->flags().testFlag(Qt::WindowStaysOnTopHint)) {
            handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
            m_lifted.append(handle);
        } else if (type == QEvent::Hide && m_lifted.removeAll(handle) > 0) {
            handle->setFlags(handle->flags() & ~Qt::WindowStaysOnTopHint);
        }
        return false;
    }

private:
    QWidget *m_monitor;
    // An entry turns null when its window is destroyed, so a destroyed window leaves a null entry
    // rather than a dangling one.
    QList<QPointer<QWindow>> m_lifted;
};

} // namespace

TClsSQLMonitorForm::TClsSQLMonitorForm(QWidget *parent)
    : TClsForm(parent), m_listView(new TZelListView(this)), m_splitter(new QSplitter(Qt::Vertical, this)),
      m_memo(new TZelMemo(this)), m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("ClsSQLMonitorForm"));
    setWindowTitle(QStringLiteral("Quorvan SQLMonitor"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its main window, monitor open or not; the monitor goes with it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Deleting on quit runs the destructor, which removes the trace callback even when the window
    // was never closed.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
    resize(800, 423);

    m_listView->setObjectName(QStringLiteral("ZelListView1"));
    m_listView->setColumnCount(2);
    m_listView->setHeaderLabels({QStringLiteral("Event Text"), QStringLiteral("Timer")});
    m_listView->header()->setStretchLastSection(false);
    m_listView->setColumnWidth(0, 600);
    m_listView->setColumnWidth(1, 150);
    m_listView->setRootIsDecorated(false);
    m_listView->setUniformRowHeights(true);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setTextElideMode(Qt::ElideRight);
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);

    m_memo->setObjectName(QStringLiteral("ZelMemo"));
    m_memo->setReadOnly(true);

    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_listView);
    m_splitter->addWidget(m_memo);
    m_splitter->setStretchFactor(0, 1);
    // The two parts add up to the window's height of 423, and the list takes any growth.
    m_splitter->setSizes({300, 123});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_popup->setObjectName(QStringLiteral("POPUP"));
    m_clear = m_popup->addAction(QStringLiteral("Clear"));
    m_clear->setObjectName(QStringLiteral("Clear1"));
    m_popup->addSeparator()->setObjectName(QStringLiteral("N1"));
    m_stayOnTop = m_popup->addAction(QStringLiteral("Stay On Top"));
    m_stayOnTop->setObjectName(QStringLiteral("StayOnTop1"));
    m_stayOnTop->setCheckable(true);
    connect(m_clear, &QAction::triggered, this, &TClsSQLMonitorForm::Clear);
    connect(m_stayOnTop, &QAction::toggled, this, &TClsSQLMonitorForm::setStayOnTop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    auto popupAt = [this](QWidget *widget) {
        // A widget reports positions in its own coordinates, and for the list those are its
        // viewport's, so the viewport is what gets mapped.
        return [this, widget](const QPoint &pos) { m_popup->popup(widget->mapToGlobal(pos)); };
    };
    connect(this, &QWidget::customContextMenuRequested, this, popupAt(this));
    connect(m_listView, &QWidget::customContextMenuRequested, this, popupAt(m_listView->viewport()));
    connect(m_listView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { showSelected(current); });

    startMonitoring();
}

TClsSQLMonitorForm::~TClsSQLMonitorForm()
{
    stopMonitoring();
}

TClsSQLMonitorForm *TClsSQLMonitorForm::Open()
{
    QPointer<TClsSQLMonitorForm> &monitor = openMonitor();
    // A second Open only hands back the window that is already open.
    if (monitor)
        return monitor;
    monitor = new TClsSQLMonitorForm(nullptr);
    monitor->ShowForm();
    monitor->repaint();
    return monitor;
}

TClsSQLMonitorForm *TClsSQLMonitorForm::instance()
{
    return openMonitor();
}

QString TClsSQLMonitorForm::ItemCaption(const QString &text)
{
    QString caption = text;
    for (QChar &c : caption) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return caption;
}

void TClsSQLMonitorForm::startMonitoring()
{
    // The main connection reports every kind of event; a monitor must not depend on who set it up.
    if (db::Database *main = MainConnection::database())
        main->setTraceFlags(db::AllTraceFlags);
    // The callback drops the trace flag and passes on only the text and the time.
    m_monitorId = db::TraceMonitors::add(
        [this](db::TraceFlag, const QString &text, const QDateTime &when) { hear(text, when); });
}

void TClsSQLMonitorForm::stopMonitoring()
{
    // A zero id marks the monitor as stopped; closeEvent and then the destructor both call here,
    // and the second call returns at once.
    if (m_monitorId == 0)
        return;
    db::TraceMonitors::remove(m_monitorId);
    m_monitorId = 0;
    QMutexLocker lock(&m_pendingMutex);
    // Events heard before the callback was removed are dropped, so a queued listing that still
    // runs finds nothing to list.
    m_pending.clear();
}

void TClsSQLMonitorForm::hear(const QString &text, const QDateTime &when)
{
    bool first;
    {
        QMutexLocker lock(&m_pendingMutex);
        // Only the event that finds the queue empty schedules a listing, and later ones join it.
        // For example, ten thousand events arriving before the program is idle cost one queued
        // call, which lists them in parts of 4000, 4000 and 2000.
        first = m_pending.empty();
        m_pending.push_back({text, when});
    }
    // Listed once the program is idle again, together with everything heard until then.
    if (first)
        QMetaObject::invokeMethod(this, &TClsSQLMonitorForm::listWaitingInParts, Qt::QueuedConnection);
}

void TClsSQLMonitorForm::listWaitingInParts()
{
    // A part small enough for the user not to notice the pause; the rest follows after the user's own
    // events have been handled.
    constexpr qsizetype PartSize = 4000;
    // Requeues itself instead of looping, so user input is handled between parts.
    if (listWaiting(PartSize))
        QMetaObject::invokeMethod(this, &TClsSQLMonitorForm::listWaitingInParts, Qt::QueuedConnection);
}

void TClsSQLMonitorForm::AddEvent(const QString &text, const QDateTime &when)
{
    {
        QMutexLocker lock(&m_pendingMutex);
        m_pending.push_back({text, when});
    }
    // Flush lists everything waiting, so the event is in the list before AddEvent returns.
    Flush();
}

void TClsSQLMonitorForm::Flush()
{
    // One pass usually takes everything; if another thread reports meanwhile, the loop runs again
    // until the queue is empty.
    while (listWaiting(std::numeric_limits<qsizetype>::max())) {
    }
}

qsizetype TClsSQLMonitorForm::Waiting() const
{
    QMutexLocker lock(&m_pendingMutex);
    return qsizetype(m_pending.size());
}

bool TClsSQLMonitorForm::listWaiting(qsizetype count)
{
    std::vector<Event> events;
    bool more;
    {
        QMutexLocker lock(&m_pendingMutex);
        const qsizetype n = std::min(count, qsizetype(m_pending.size()));
        events.reserve(size_t(n));
        std::move(m_pending.begin(), m_pending.begin() + n, std::back_inserter(events));
        // Only the move happens under the lock, so building the rows below does not keep reporting
        // threads waiting.
        m_pending.erase(m_pending.begin(), m_pending.begin() + n);
        more = !m_pending.empty();
    }
    if (events.empty())
        return more;
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(events.size()));
    for (Event &e : events) {
        const qint64 second = e.when.toSecsSinceEpoch();
        // The time text is formatted once per distinct second, so 500 events within one second
        // share one string.
        if (second != m_lastSecond) {
            m_lastSecond = second;
            m_lastTime = e.when.time().toString(QStringLiteral("hh:mm:ss"));
        }
        items.append(new QTreeWidgetItem(QStringList{ItemCaption(e.text), m_lastTime}));
        m_texts.append(std::move(e.text));
    }
    // The list follows the newest events while the user looks at the end of it.
    const QScrollBar *bar = m_listView->verticalScrollBar();
    // Read before adding, because the new rows raise the maximum and the bar would no longer look
    // like it is at the end.
    const bool atEnd = bar->value() >= bar->maximum();
    m_listView->addTopLevelItems(items);
    if (atEnd)
        m_listView->scrollToItem(items.last());
    return more;
}

void TClsSQLMonitorForm::showSelected(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int row = m_listView->indexOfTopLevelItem(item);
    // When the row has no matching text, or the counts differ, the list and the texts are both
    // emptied instead of showing the wrong text.
    if (row < 0 || row >= m_texts.size() || m_texts.size() != m_listView->topLevelItemCount()) {
        Clear();
        return;
    }
    m_memo->setPlainText(m_texts.at(row));
}

void TClsSQLMonitorForm::Clear()
{
    {
        QMutexLocker lock(&m_pendingMutex);
        // Events heard before the clear are not listed after it.
        m_pending.clear();
    }
    // Blocking the list's signals keeps the clearing from reaching showSelected while rows are
    // already gone.
    const QSignalBlocker blocker(m_listView);
    m_listView->clear();
    m_memo->clear();
    m_texts.clear();
}

bool TClsSQLMonitorForm::StayOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TClsSQLMonitorForm::setStayOnTop(bool on)
{
    // Checking the menu item emits toggled, which calls here again with the same value and makes
    // the change; the outer call then finds StayOnTop() already equal and returns. A call that
    // comes from the menu finds the item already matching.
    if (m_stayOnTop->isChecked() != on)
        m_stayOnTop->setChecked(on);
    if (StayOnTop() == on)
        return;
    const bool wasVisible = isVisible();
    // Changing the window's flags hides it; it comes back where it was.
    const QRect place = geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        setGeometry(place);
        show();
    }
    // Deleting the old filter removes it from the application; a new one is made only when staying
    // on top.
    delete m_modalsAbove;
    m_modalsAbove = on ? new ModalsAboveMonitor(this) : nullptr;
}

void TClsSQLMonitorForm::closeEvent(QCloseEvent *event)
{
    stopMonitoring();
    TClsForm::closeEvent(event);
    // Freed a moment later; a monitor asked for meanwhile is a new one.
    if (openMonitor() == this)
        openMonitor() = nullptr;
}
