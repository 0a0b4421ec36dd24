/*
 * Drives the SQL monitor window as a user would: Ctrl+Shift+M in any TClsForm opens it through
 * TClsForm::SqlMonitorHook. The monitor lists the trace events of a shared TestDatabase, opened
 * once with every trace flag, showing a one-line caption per row and the full text in Texts() and
 * the memo. The tests also cover its pop-up menu (Clear, Stay On Top), closing and reopening, and
 * bursts of events. init gives each test a fresh active PlainForm with focus in its line edit.
 * cleanup closes any monitor and waits until it is deleted, so every test starts with
 * TClsSQLMonitorForm::instance() null.
 */
#include "framework/controls/zellistview.h"
#include "framework/controls/zelmemo.h"
#include "framework/forms/clsform.h"
#include "framework/forms/clssqlmonitorform.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include "testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace {

/// An ordinary framework window with a field to type into.
struct PlainForm : TClsForm
{
    // Holds focus, so the key clicks of pressCtrlShiftM reach a framework window.
    QLineEdit *edit;
    PlainForm() : edit(new QLineEdit(this))
    {
        edit->setObjectName(QStringLiteral("edit"));
        (new QVBoxLayout(this))->addWidget(edit);
    }
};

// Scans the visible top-level widgets instead of trusting instance(), so a second monitor window
// would be counted even if the singleton pointer missed it.
QList<TClsSQLMonitorForm *> openMonitors()
{
    QList<TClsSQLMonitorForm *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *m = qobject_cast<TClsSQLMonitorForm *>(w); m && m->isVisible())
            found << m;
    }
    return found;
}

/// Rows whose caption contains the marker, in list order.
QList<int> rowsWith(const TZelListView *list, const QString &marker)
{
    // Matches by substring of column 0 only; the time column is never searched.
    QList<int> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0).contains(marker))
            rows << i;
    }
    return rows;
}

} // namespace

class TstClsSQLMonitorForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ctrlShiftMOpensOneMonitor();
    void statementsAfterOpeningAreListedInOrderWithTheirTimes();
    void captionOnOneLineAndFullTextInMemo_data();
    void captionOnOneLineAndFullTextInMemo();
    void failedStatementIsListedWithTheEngineMessage();
    void listsThatDisagreeAreCleared();
    void clearEmptiesEverything();
    void stayOnTopFollowsItsCheckMark();
    void questionShowsAboveAMonitorOnTop();
    void closingSwitchesTheMonitorOff();
    void closingWithEventsStillWaiting();
    void burstOfStatementsKeepsEveryEventInOrder();

private:
    /// Opens the monitor as a user does: Ctrl+Shift+M in a framework window.
    TClsSQLMonitorForm *pressCtrlShiftM();
    /// Prepares and runs one statement on the test database, fetching its rows.
    void run(const QString &sql);
    /// Right-clicks the list and clicks an item of the pop-up menu.
    void clickPopupItem(TClsSQLMonitorForm *monitor, QAction *action);
    // Scrolls first so the item's visual rectangle lies inside the viewport, then clicks it and
    // checks that it became current.
    void selectRow(TClsSQLMonitorForm *monitor, int row);

    // One database for the whole run. Table NOTA and the trace flags persist across tests, and the
    // burst test rolls its rows back.
    std::unique_ptr<TestDatabase> m_db;
    // Rebuilt in init, so each test's shortcut is pressed in a new window.
    std::unique_ptr<PlainForm> m_form;
};

void TstClsSQLMonitorForm::initTestCase()
{
    // Every framework window opens the monitor without anyone installing it first.
    QVERIFY(TClsForm::SqlMonitorHook);
    m_db = std::make_unique<TestDatabase>();
    // As the main connection is set up: every kind of event is reported.
    m_db->database().setTraceFlags(db::AllTraceFlags);
    m_db->exec(QStringLiteral("create table NOTA (ID integer not null primary key, TEXTO varchar(200))"));
}

void TstClsSQLMonitorForm::init()
{
    m_form = std::make_unique<PlainForm>();
    m_form->show();
    m_form->activateWindow();
    // The window must be active before focus and key clicks, or the shortcut would go elsewhere.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->edit->setFocus();
}

void TstClsSQLMonitorForm::cleanup()
{
    // Closing does not delete the monitor at once, so the test waits for the pointer to clear;
    // otherwise the next test could find this instance.
    if (TClsSQLMonitorForm *monitor = TClsSQLMonitorForm::instance()) {
        QPointer<TClsSQLMonitorForm> gone(monitor);
        monitor->close();
        QTRY_VERIFY(gone.isNull());
    }
    m_form.reset();
}

TClsSQLMonitorForm *TstClsSQLMonitorForm::pressCtrlShiftM()
{
    // Returns instance() afterwards, which is null if the shortcut opened nothing.
    QTest::keyClick(m_form->edit, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    return TClsSQLMonitorForm::instance();
}

void TstClsSQLMonitorForm::run(const QString &sql)
{
    // Fetching every row of a select makes the whole statement lifecycle reach the trace. An
    // exception from execute propagates to the caller, which
    // failedStatementIsListedWithTheEngineMessage relies on.
    db::Statement st(&m_db->database(), &m_db->transaction());
    st.setSql(sql);
    st.execute();
    if (st.isOpen()) {
        while (st.next()) {
        }
    }
}

void TstClsSQLMonitorForm::clickPopupItem(TClsSQLMonitorForm *monitor, QAction *action)
{
    QWidget *viewport = monitor->ZelListView1()->viewport();
    const QPoint at(20, 5);
    // The context-menu event is sent straight to the viewport at (20, 5), which pops up POPUP() as
    // a right-click would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QMenu *popup = monitor->POPUP();
    QTRY_VERIFY(popup->isVisible());
    // Clicks the centre of the action's own rectangle, then waits for the menu to close so later
    // checks see the action's effect.
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
    QTRY_VERIFY(!popup->isVisible());
}

void TstClsSQLMonitorForm::selectRow(TClsSQLMonitorForm *monitor, int row)
{
    TZelListView *list = monitor->ZelListView1();
    QTreeWidgetItem *item = list->topLevelItem(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(list->currentItem(), item);
}

void TstClsSQLMonitorForm::ctrlShiftMOpensOneMonitor()
{
    QCOMPARE(TClsSQLMonitorForm::instance(), nullptr);
    TClsSQLMonitorForm *first = pressCtrlShiftM();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QStringLiteral("Quorvan SQLMonitor"));
    QCOMPARE(first->size(), QSize(800, 423));
    QCOMPARE(first->parent(), nullptr);
    QCOMPARE(first->ZelListView1()->headerItem()->text(0), QStringLiteral("Event Text"));
    QCOMPARE(first->ZelListView1()->headerItem()->text(1), QStringLiteral("Timer"));
    QCOMPARE(first->ZelListView1()->columnWidth(0), 600);
    QCOMPARE(first->ZelListView1()->columnWidth(1), 150);
    QVERIFY(first->ZelMemo()->isReadOnly());
    QCOMPARE(first->ZelListView1()->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(first->ZelListView1()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(openMonitors().size(), 1);

    // Again from the same window, and from the monitor itself: still the one window.
    QCOMPARE(pressCtrlShiftM(), first);
    // Sent to the monitor's own list, so the shortcut also works from the monitor and still
    // returns the one window.
    QTest::keyClick(first->ZelListView1(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(TClsSQLMonitorForm::instance(), first);
    QCOMPARE(openMonitors().size(), 1);
}

void TstClsSQLMonitorForm::statementsAfterOpeningAreListedInOrderWithTheirTimes()
{
    // Run before opening; the test below expects no row for it.
    run(QStringLiteral("select 'antes' from RDB$DATABASE"));
    TClsSQLMonitorForm *monitor = pressCtrlShiftM();
    QVERIFY(monitor);
    // One second of slack on each side, because the list shows times to the second only.
    const QTime before = QTime::currentTime().addSecs(-1);
    run(QStringLiteral("insert into NOTA (ID, TEXTO) values (1, 'primeira')"));
    run(QStringLiteral("select TEXTO from NOTA where TEXTO = 'segunda'"));
    run(QStringLiteral("update NOTA set TEXTO = 'terceira' where ID = 1"));
    m_db->transaction().commitRetaining();
    const QTime after = QTime::currentTime().addSecs(1);

    TZelListView *list = monitor->ZelListView1();
    QTRY_VERIFY(list->topLevelItemCount() > 0);
    QCOMPARE(monitor->Texts().size(), list->topLevelItemCount());
    QVERIFY(rowsWith(list, QStringLiteral("antes")).isEmpty());
    // Each statement is prepared, then run; in the order they were sent.
    int last = -1;
    // Each marker's first row must come after the previous marker's last row: if "primeira" sits
    // in rows 3 and 4, "segunda" must first appear after 4.
    for (const QString &marker : {QStringLiteral("primeira"), QStringLiteral("segunda"),
                                  QStringLiteral("terceira"), QStringLiteral("Commit retaining")}) {
        const QList<int> rows = rowsWith(list, marker);
        QVERIFY2(!rows.isEmpty(), qPrintable(marker));
        QVERIFY2(rows.first() > last, qPrintable(marker));
        last = rows.last();
    }
    const QList<int> prepared = rowsWith(list, QStringLiteral("Prepare: insert into NOTA"));
    const QList<int> executed = rowsWith(list, QStringLiteral("Execute: insert into NOTA"));
    // The insert is prepared once and executed once, and the prepare row comes first.
    QCOMPARE(prepared.size(), 1);
    QCOMPARE(executed.size(), 1);
    QVERIFY(prepared.first() < executed.first());

    // Column 1 holds the time as hh:mm:ss and nothing else.
    static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString shown = list->topLevelItem(i)->text(1);
        QVERIFY2(clock.match(shown).hasMatch(), qPrintable(shown));
        const QTime when = QTime::fromString(shown, QStringLiteral("hh:mm:ss"));
        // (A run across midnight would wrap; the window of two seconds makes that harmless here.)
        if (before < after)
            QVERIFY2(when >= before.addMSecs(-before.msec()) && when <= after, qPrintable(shown));
    }
}

// Line feeds, carriage returns, quotes and accents, and a text of about 2000 lines.
void TstClsSQLMonitorForm::captionOnOneLineAndFullTextInMemo_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("line feeds") << QStringLiteral("select ID,\n  TEXTO\nfrom NOTA\nwhere ID = 7");
    QTest::newRow("carriage returns") << QStringLiteral("select ID,\r\n  TEXTO\r\nfrom NOTA\rwhere ID = 7");
    QTest::newRow("quotes and accents")
        << QStringLiteral("select 'O''Brien \"aspas\" ação; -- não é comentário' as X,\n"
                          "  'linha 2 \\ barra' as \"Y\" from RDB$DATABASE");
    QString huge = QStringLiteral("select ID from NOTA /* ");
    for (int i = 0; i < 2000; ++i)
        huge += QStringLiteral("parte %1 com 'aspas' e \"duplas\"\n").arg(i, 5, 10, QLatin1Char('0'));
    huge += QStringLiteral("fim */ where ID = 7");
    QTest::newRow("very long, many lines") << huge;
}

void TstClsSQLMonitorForm::captionOnOneLineAndFullTextInMemo()
{
    QFETCH(QString, sql);
    TClsSQLMonitorForm *monitor = pressCtrlShiftM();
    QVERIFY(monitor);
    run(sql);
    TZelListView *list = monitor->ZelListView1();
    QTRY_VERIFY(list->topLevelItemCount() > 0);

    int row = -1;
    // Keeps the last row whose full text is exactly "Prepare: " plus the statement.
    for (int i = 0; i < monitor->Texts().size(); ++i) {
        if (monitor->Texts().at(i) == QStringLiteral("Prepare: ") + sql)
            row = i;
    }
    QVERIFY2(row >= 0, "the prepared statement is listed with its whole text");
    const QString caption = list->topLevelItem(row)->text(0);
    QVERIFY(!caption.contains(QLatin1Char('\r')));
    QVERIFY(!caption.contains(QLatin1Char('\n')));
    QString expected = QStringLiteral("Prepare: ") + sql;
    // Each \r and each \n becomes one space, so a "\r\n" pair becomes two spaces.
    expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QCOMPARE(caption, expected);

    selectRow(monitor, row);
    // The memo holds every line of the text, whole; line ends read back as line feeds.
    QString shown = monitor->ZelMemo()->toPlainText();
    QString full = QStringLiteral("Prepare: ") + sql;
    // "\r\n" must become "\n" before lone "\r" is replaced, or each pair would turn into two line
    // feeds.
    full.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(shown.size(), full.size());
    QCOMPARE(shown, full);
    // A plain-text document has one block more than it has line feeds.
    QCOMPARE(monitor->ZelMemo()->document()->blockCount(), int(full.count(QLatin1Char('\n'))) + 1);

    // The line of its execution shows that one's text.
    const QList<int> executed = rowsWith(list, QStringLiteral("Execute: ") + caption.mid(9, 30));
    QVERIFY(!executed.isEmpty());
    selectRow(monitor, executed.first());
    QVERIFY(monitor->ZelMemo()->toPlainText().startsWith(QStringLiteral("Execute: select")));
}

void TstClsSQLMonitorForm::failedStatementIsListedWithTheEngineMessage()
{
    TClsSQLMonitorForm *monitor = pressCtrlShiftM();
    QVERIFY(monitor);
    bool failed = false;
    // The failing prepare must surface as an exception; the test requires that it did.
    try {
        run(QStringLiteral("select X from TABELA_QUE_NAO_EXISTE"));
    } catch (const std::exception &) {
        failed = true;
    }
    QVERIFY(failed);
    QTRY_VERIFY(!rowsWith(monitor->ZelListView1(), QStringLiteral("TABELA_QUE_NAO_EXISTE")).isEmpty());
    // The last matching row is taken, so the test reads the most recent event naming the missing
    // table.
    const int row = rowsWith(monitor->ZelListView1(), QStringLiteral("TABELA_QUE_NAO_EXISTE")).last();
    selectRow(monitor, row);
    const QString text = monitor->ZelMemo()->toPlainText();
    // The memo holds the engine's message and ends with the statement text.
    QVERIFY2(text.contains(QStringLiteral("Table unknown"), Qt::CaseInsensitive), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("select X from TABELA_QUE_NAO_EXISTE")));
}

void TstClsSQLMonitorForm::listsThatDisagreeAreCleared()
{
    TClsSQLMonitorForm *monitor = pressCtrlShiftM();
    QVERIFY(monitor);
    monitor->AddEvent(QStringLiteral("primeiro"), QDateTime::currentDateTime());
    monitor->AddEvent(QStringLiteral("segundo"), QDateTime::currentDateTime());
    selectRow(monitor, 1);
    QCOMPARE(monitor->ZelMemo()->toPlainText(), QStringLiteral("segundo"));
    // A line the full texts do not know of.
    TZelListView *list = monitor->ZelListView1();
    // Added to the list only, so the list has three rows and Texts() two. Selecting it makes the
    // monitor clear both lists and the memo.
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("intrusa")}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(2)).center());
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(monitor->ZelMemo()->toPlainText().isEmpty());
    QVERIFY(monitor->Texts().isEmpty());
    // It goes on listing afterwards.
    monitor->AddEvent(QStringLiteral("terceiro"), QDateTime::currentDateTime());
    selectRow(monitor, 0);
    QCOMPARE(monitor->ZelMemo()->toPlainText(), QStringLiteral("terceiro"));
}

void TstClsSQLMonitorForm::clearEmptiesEverything()
{
    TClsSQLMonitorForm *monitor = pressCtrlShiftM();
    QVERIFY(monitor);
    run(QStringLiteral("select ID from NOTA"));
    QTRY_VERIFY(monitor->ZelListView1()->topLevelItemCount() > 0);
    selectRow(monitor, 0);
    QVERIFY(!monitor->ZelMemo()->toPlainText().isEmpty());

    // The menu holds exactly three items in this order: Clear, a separator and Stay On Top.
    QCOMPARE(monitor->POPUP()->actions().size(), 3);
    QCOMPARE(monitor->POPUP()->actions().at(0)->text(), QStringLiteral("Clear"));
    QVERIFY(monitor->POPUP()->actions().at(1)->isSeparator());
    QCOMPARE(monitor->POPUP()->actions().at(2)->text(), QStringLiteral("Stay On Top"));
    clickPopupItem(monitor, monitor->Clear1());
    QCOMPARE(monitor->ZelListView1()->topLevelItemCount(), 0);
    QVERIFY(monitor->ZelMemo()->toPlainText().isEmpty());
    QVERIFY(monitor->Texts().isEmpty());

    // Still listening: the next statement is the first line.
    run(QStringLiteral("select TEXTO from NOTA where ID = 99"));
    QTRY_VERIFY(monitor->ZelListView1()->topLevelItemCount() > 0);
    QCOMPARE(monitor->Texts().size(), monitor->ZelListView1()->topLevelItemCount());
    QVERIFY(rowsWith(monitor->ZelListView1(), QStringLiteral("select ID from NOTA")).isEmpty());
    QVERIFY(!rowsWith(monitor->ZelListView1(), QStringLiteral("where ID = 99")).isEmpty());
}

void TstClsSQLMonitorForm::stayOnTopFollowsItsCheckMark()
{
    TClsSQLMonitorForm *monitor = pressCtrlShiftM();
    QVERIFY(monitor);
    QAction *stay = monitor->StayOnTop1();
    QVERIFY(stay->isCheckable());
    QVERIFY(!stay->isChecked());
    QVERIFY(!monitor->StayOnTop());
    monitor->AddEvent(QStringLiteral("mantida"), QDateTime::currentDateTime());
    // Changing window flags hides a Qt widget. The test therefore checks that the monitor is
    // visible again and keeps its size and contents.
    const QRect place = monitor->geometry();

    clickPopupItem(monitor, stay);
    QVERIFY(stay->isChecked());
    QVERIFY(monitor->StayOnTop());
    QVERIFY(monitor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(monitor->isVisible());
    QCOMPARE(monitor->geometry().size(), place.size());
    QCOMPARE(monitor->Texts(), QStringList{QStringLiteral("mantida")});

    clickPopupItem(monitor, stay);
    QVERIFY(!stay->isChecked());
    QVERIFY(!monitor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(monitor->isVisible());
}

// A question asked while the monitor stays on top shows above it; the monitor stays on top all along.
void TstClsSQLMonitorForm::questionShowsAboveAMonitorOnTop()
{
    TClsSQLMonitorForm *monitor = pressCtrlShiftM();
    QVERIFY(monitor);
    // The 10 ms timer fires inside QMessageBox::question's modal loop. It inspects the active
    // modal widget, records its stay-on-top hint and closes it. onTop starts as the opposite of
    // the expected value, so a box never inspected fails the comparison.
    const auto ask = [this](bool &onTop, bool &asked) {
        QTimer::singleShot(10, [&onTop, &asked] {
            QWidget *box = QApplication::activeModalWidget();
            asked = box != nullptr;
            if (!box)
                return;
            onTop = box->windowHandle() && box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
            box->close();
        });
        QMessageBox::question(m_form.get(), QStringLiteral("Confirmar"), QStringLiteral("Excluir a nota?"));
    };
    // The monitor starts off, so the three clicks turn it on, off and on again.
    for (const bool stay : {true, false, true}) {
        clickPopupItem(monitor, monitor->StayOnTop1());
        QCOMPARE(monitor->StayOnTop(), stay);
        bool onTop = !stay;
        bool asked = false;
        ask(onTop, asked);
        QVERIFY(asked);
        QCOMPARE(onTop, stay);
        QCOMPARE(monitor->StayOnTop(), stay);
        QVERIFY(monitor->isVisible());
    }
    // A dialog shown again once the monitor no longer stays on top no longer stays on top either.
    clickPopupItem(monitor, monitor->StayOnTop1());
    QVERIFY(!monitor->StayOnTop());
    QDialog dialog(m_form.get());
    dialog.setModal(true);
    dialog.show();
    // The hint follows the monitor's state each time the dialog is shown, and is gone again once
    // the dialog is hidden.
    QVERIFY(!dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    dialog.hide();
    clickPopupItem(monitor, monitor->StayOnTop1());
    dialog.show();
    QVERIFY(dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    dialog.hide();
    QVERIFY(!dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void TstClsSQLMonitorForm::closingSwitchesTheMonitorOff()
{
    TClsSQLMonitorForm *opened = pressCtrlShiftM();
    QVERIFY(opened);
    QVERIFY(db::TraceMonitors::active());
    QPointer<TClsSQLMonitorForm> monitor(opened);
    // Tracing stops and instance() clears as soon as close is called. The window itself is deleted
    // later, which QTRY waits for.
    monitor->close();
    QVERIFY(!db::TraceMonitors::active());
    QCOMPARE(TClsSQLMonitorForm::instance(), nullptr);
    QTRY_VERIFY(monitor.isNull());
    QCOMPARE(TClsSQLMonitorForm::instance(), nullptr);
    QCOMPARE(openMonitors().size(), 0);

    // Statements after closing go nowhere (and reach no freed window).
    run(QStringLiteral("select 'depois de fechar' from RDB$DATABASE"));
    m_db->transaction().commitRetaining();
    // Delivers any posted events now, so none can be handed to the deleted window.
    QCoreApplication::processEvents();

    // A new monitor starts empty and hears what comes after it.
    TClsSQLMonitorForm *again = pressCtrlShiftM();
    QVERIFY(again);
    // Flushes pending events before checking that the earlier statement did not reach the new
    // window.
    QCoreApplication::processEvents();
    QVERIFY(rowsWith(again->ZelListView1(), QStringLiteral("depois de fechar")).isEmpty());
    run(QStringLiteral("select 'reaberto' from RDB$DATABASE"));
    QTRY_VERIFY(!rowsWith(again->ZelListView1(), QStringLiteral("reaberto")).isEmpty());
}

void TstClsSQLMonitorForm::closingWithEventsStillWaiting()
{
    QPointer<TClsSQLMonitorForm> monitor(pressCtrlShiftM());
    QVERIFY(monitor);
    // Heard, not yet listed, when the window closes.
    for (int i = 0; i < 20; ++i)
        run(QStringLiteral("select %1 from RDB$DATABASE").arg(i));
    QVERIFY(monitor->Waiting() > 0);
    monitor->close();
    // Ctrl+Shift+M before the closed window is freed opens a new one.
    QPointer<TClsSQLMonitorForm> next(pressCtrlShiftM());
    QVERIFY(next);
    QVERIFY(next != monitor);
    QVERIFY(next->isVisible());
    QTRY_VERIFY(monitor.isNull());
    run(QStringLiteral("select 'novo monitor' from RDB$DATABASE"));
    QTRY_VERIFY(!rowsWith(next->ZelListView1(), QStringLiteral("novo monitor")).isEmpty());
    // Events waiting for the old window never appear in the new one.
    QVERIFY(rowsWith(next->ZelListView1(), QStringLiteral("select 19 from")).isEmpty());
    QCOMPARE(openMonitors().size(), 1);
}

void TstClsSQLMonitorForm::burstOfStatementsKeepsEveryEventInOrder()
{
    TClsSQLMonitorForm *monitor = pressCtrlShiftM();
    QVERIFY(monitor);
    constexpr int count = 3000;
    // One statement prepared once and executed 3000 times with new parameter values.
    db::Statement st(&m_db->database(), &m_db->transaction());
    st.setSql(QStringLiteral("insert into NOTA (ID, TEXTO) values (:ID, :TEXTO)"));
    for (int i = 0; i < count; ++i) {
        st.param(QStringLiteral("ID")).setInteger(1000 + i);
        st.param(QStringLiteral("TEXTO")).setString(QStringLiteral("rajada %1").arg(i));
        st.execute();
    }
    m_db->transaction().rollbackRetaining();
    TZelListView *list = monitor->ZelListView1();
    // The rollback row is the last event. A 20-second timeout allows the whole burst to be listed
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(rowsWith(list, QStringLiteral("Rollback retaining")).size() == 1, 20000);
    const QList<int> executed = rowsWith(list, QStringLiteral("Execute: insert into NOTA"));
    QCOMPARE(executed.size(), count);
    QCOMPARE(monitor->Texts().size(), list->topLevelItemCount());
    // Samples every 499th execute row (0, 499, …, 2994: seven rows). Each full text must end with
    // its own parameter value, proving order and content.
    for (int i = 0; i < count; i += 499)
        QVERIFY(monitor->Texts().at(executed.at(i)).endsWith(QStringLiteral("TEXTO = rajada %1").arg(i)));
}

QTEST_MAIN(TstClsSQLMonitorForm)
#include "tst_clssqlmonitorform.moc"
