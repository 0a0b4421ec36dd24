#pragma once

#include "clsform.h"

#include "platform/db/trace.h"

#include <QMutex>
#include <QStringList>

#include <deque>

class QAction;
class QMenu;
class QSplitter;
class QTreeWidgetItem;
class TZelListView;
class TZelMemo;

/// "Quorvan SQLMonitor": every statement, transaction and connection event the database client reports,
/// one line each with its time, and the whole text of the chosen line below. At most one is open; it
/// listens from the moment it opens until it closes.
///
/// Events are heard as the database layer reports them and listed together once the program is idle, a few
/// thousand at a time, so that a burst of thousands of statements costs a few updates of the list and the
/// program answers the user between them.
class TClsSQLMonitorForm : public TClsForm
{
    Q_OBJECT
public:
    explicit TClsSQLMonitorForm(QWidget *parent = nullptr);
    ~TClsSQLMonitorForm() override;

    /// Opens the monitor, owned by nobody; while one is open nothing happens. Answers the open monitor.
    static TClsSQLMonitorForm *Open();
    /// The open monitor, or none.
    static TClsSQLMonitorForm *instance();

    /// A line of the list: the text with every carriage return and line feed made a blank.
    static QString ItemCaption(const QString &text);
    /// Lists one event at once, after the ones still waiting.
    void AddEvent(const QString &text, const QDateTime &when);
    /// Lists the events heard so far (the list does so by itself when the program is idle).
    void Flush();
    /// Events heard and not listed yet.
    qsizetype Waiting() const;
    /// Empties the list, the memo and the full texts.
    void Clear();

    bool StayOnTop() const;
    void setStayOnTop(bool on);
    /// Whether events are still heard (until the window closes).
    bool Monitoring() const { return m_monitorId != 0; }
    /// The full text of each line, in the list's order.
    QStringList Texts() const { return m_texts; }

    TZelListView *ZelListView1() const { return m_listView; }
    TZelMemo *ZelMemo() const { return m_memo; }
    QMenu *POPUP() const { return m_popup; }
    QAction *Clear1() const { return m_clear; }
    QAction *StayOnTop1() const { return m_stayOnTop; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Event
    {
        QString text;
        QDateTime when;
    };

    void startMonitoring();
    void stopMonitoring();
    void hear(const QString &text, const QDateTime &when);
    void showSelected(QTreeWidgetItem *item);
    /// Lists at most `count` waiting events; answers whether more wait.
    bool listWaiting(qsizetype count);
    void listWaitingInParts();

    TZelListView *m_listView;
    QSplitter *m_splitter;
    TZelMemo *m_memo;
    QMenu *m_popup;
    QAction *m_clear;
    QAction *m_stayOnTop;
    /// Lifts modal windows above the monitor while it stays on top.
    QObject *m_modalsAbove = nullptr;
    QStringList m_texts;
    db::TraceMonitors::Id m_monitorId = 0;
    /// Events heard and not listed yet; the database layer may report from any thread.
    mutable QMutex m_pendingMutex;
    std::deque<Event> m_pending;
    /// The second last listed and its text: a burst shares a few of them.
    qint64 m_lastSecond = -1;
    QString m_lastTime;
};
