/*
 * Qt Test cases that build small TClsForm windows, drive them with keys, mouse clicks, posted
 * events and date changes, and check focus, window titles, hints, page turns and stored placement.
 * RowsForm places fields at fixed pixel positions for the Enter and arrow tests, and PagesForm
 * puts a TZelPageArea in a layout for the page-turning tests. showActive and press make key input
 * arrive through the window, as a real keystroke does. initTestCase points the home directory at a
 * temporary folder and publishes m_globals, whose work date feeds every caption. cleanup puts that
 * date, its mask and the SQL monitor hook back after each test, so tests don't leak state into one
 * another.
 */
#include "framework/controls/zelbutton.h"
#include "framework/controls/zelevents.h"
#include "framework/controls/zelfocuscontroller.h"
#include "framework/controls/zelpagearea.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zelsqlglobals.h"
#include "framework/forms/clscustomdialog.h"
#include "framework/forms/clsform.h"
#include "framework/forms/clsspockform.h"
#include "framework/forms/zelformstorage.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

namespace {

/// Two rows of fields (the second row 40 pixels lower) and a button under them:
///   a(10,10)  b(150,10)  e(300,25)
///   c(10,50)  d(150,50)
///   ok(10,90)
struct RowsForm : TClsForm
{
    // Each field's parent is the form, so Qt deletes them with it. place gives each one an object
    // name, which lets the data-driven tests find them with findChild.
    QLineEdit *a, *b, *c, *d;
    QSpinBox *e;
    QPushButton *ok;
    RowsForm()
    {
        a = place(new QLineEdit(this), "a", 10, 10);
        b = place(new QLineEdit(this), "b", 150, 10);
        // e is created before c and d, so the creation-order tab chain runs a, b, e, c, d, ok.
        // That is why Enter from b reaches e and Shift+Enter from c returns to e.
        e = place(new QSpinBox(this), "e", 300, 25);
        c = place(new QLineEdit(this), "c", 10, 50);
        d = place(new QLineEdit(this), "d", 150, 50);
        ok = place(new QPushButton(QStringLiteral("OK"), this), "ok", 10, 90);
        // 420 by 140 holds e's right edge (400) and the button's bottom (112).
        resize(420, 140);
    }
    // There is no layout, so every control keeps exactly the 100 by 22 box set here, and the row
    // and column logic under test works on these pixel positions. The widget comes back with its
    // own type, so the member assignments need no cast.
    template <class W> W *place(W *w, const char *name, int x, int y)
    {
        w->setObjectName(QLatin1String(name));
        w->setGeometry(x, y, 100, 22);
        return w;
    }
};

/// A page area of three pages, two edits on each, and an edit after the area.
struct PagesForm : TClsForm
{
    TZelPageArea *area;
    // Indexes 0 and 1 are page 0, 2 and 3 are page 1, 4 and 5 are page 2, and 6 is "after".
    QList<QLineEdit *> edits; // two per page, then the one after the area
    PagesForm()
    {
        // The vertical layout puts "after" below the area and makes it the next stop in the tab
        // chain once the area's fields run out.
        auto *layout = new QVBoxLayout(this);
        area = new TZelPageArea(this);
        for (int p = 0; p < 3; ++p) {
            // The page is created without a parent and given to the area through addTab.
            auto *page = new QWidget;
            auto *pageLayout = new QVBoxLayout(page);
            for (int i = 0; i < 2; ++i) {
                auto *edit = new QLineEdit(page);
                // Names read p<page>e<index>, so p1e0 is the first edit of the second page, as the
                // enterChangesPages rows spell them.
                edit->setObjectName(QStringLiteral("p%1e%2").arg(p).arg(i));
                pageLayout->addWidget(edit);
                edits << edit;
            }
            area->addTab(page, QStringLiteral("Página %1").arg(p + 1));
        }
        layout->addWidget(area);
        auto *after = new QLineEdit(this);
        after->setObjectName(QStringLiteral("after"));
        layout->addWidget(after);
        edits << after;
        // This registers the area with the form, which is what lets keypad plus and minus and
        // Enter at a page's edge turn its pages in the tests below.
        setActivePageArea(area);
    }
};

// Key tests need an active window. press goes through the window handle, and focus only moves for
// real in the active window.
void showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

/// The key as the platform delivers it: to the window, which hands it to its focused control.
void press(QWidget &w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // windowHandle exists only once the form has been shown, so showActive must come first.
    // Sending to the QWindow lets Qt route the key to the focus widget, passing through whatever
    // the form installs on the way.
    QTest::keyClick(w.windowHandle(), key, mods);
}

} // namespace

// QTest runs the private slots in declaration order and calls cleanup after each one.
class TstClsForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void captions_data();
    void captions();
    void dateChangeRenewsCaptions();

    void enterMovesBetweenFields_data();
    void enterMovesBetweenFields();
    void ctrlEnterOnAnEditGoesToTheEdit();
    void enterPressesTheFocusedButton();
    void enterStaysWithAGrid();
    void arrowsMoveBetweenRows_data();
    void arrowsMoveBetweenRows();

    void upOnTheTopRowGoesToTheControl();
    void keypadTurnsPages_data();
    void keypadTurnsPages();
    void enterChangesPages_data();
    void enterChangesPages();
    void sqlMonitorShortcut();

    void placementStoredAndRestored();
    void placementKeptOnTheScreen();

    void hintFormShowsToday();
    void hintFormShowsTheLongHint();
    void toolTipShowsTheShortHint_data();
    void toolTipShowsTheShortHint();
    void frameworkMessages();
    void spockFormToolBar();
    void spockFormEscape_data();
    void spockFormEscape();
    void customDialogButtons();
    void screenshots();

private:
    // This is the temporary home directory. It is created with the test object and deleted with
    // it, taking any stored window placement along.
    QTemporaryDir m_home;
    // These are the globals the forms read through MainConnection; their DataAtual is the work
    // date appended to captions.
    TZelSQLGlobals m_globals;
};

void TstClsForm::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME and XDG_CONFIG_HOME are set before any form exists, so per-user configuration written
    // by placementStoredAndRestored lands under m_home.
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
    // No connection is published, only the globals, so these forms run without a database.
    MainConnection::publish(nullptr, &m_globals);
}

void TstClsForm::cleanup()
{
    // A null date means no " - (date)" suffix, which is the state captions expects in its first
    // row.
    m_globals.DataAtual().setData(QDate());
    m_globals.DataAtual().setMascara(QStringLiteral("dd/mm/yyyy"));
    // sqlMonitorShortcut's hook captures a local list by reference. Clearing it keeps a later
    // Ctrl+Shift+M from calling into that list after it is gone.
    TClsForm::SqlMonitorHook = nullptr;
}

void TstClsForm::captions_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("plural");
    QTest::addColumn<QDate>("workDate");
    QTest::addColumn<QString>("caption");
    QTest::newRow("no work date") << QString() << "Lançamento de Notas" << QDate()
                                  << "Cadastro de Lançamento de Notas";
    // With mask dd/mm/yyyy, 15 Feb 2008 becomes " - (15/02/2008)" after the default prefix
    // "Cadastro de " and the plural.
    QTest::newRow("work date") << QString() << "Lançamento de Notas" << QDate(2008, 2, 15)
                               << "Cadastro de Lançamento de Notas - (15/02/2008)";
    QTest::newRow("own prefix") << "Consulta de "
                                << "Usuários" << QDate(2026, 12, 1) << "Consulta de Usuários - (01/12/2026)";
    // An empty plural keeps both spaces: "Cadastro de " + "" + " - (31/01/2026)".
    QTest::newRow("empty plural") << QString() << QString() << QDate(2026, 1, 31)
                                  << "Cadastro de  - (31/01/2026)";
}

void TstClsForm::captions()
{
    QFETCH(QString, prefix);
    QFETCH(QString, plural);
    QFETCH(QDate, workDate);
    QFETCH(QString, caption);
    // The date is set before the form is built and captioned, so SetCaptions already sees it.
    m_globals.DataAtual().setData(workDate);
    TClsSpockForm form;
    // An empty prefix keeps the form's default, "Cadastro de ".
    if (!prefix.isEmpty())
        form.setCaptionPrefix(prefix);
    form.SetCaptions(QStringLiteral("Singular"), plural, gnFemale);
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.CaptionSing(), QStringLiteral("Singular"));
    QCOMPARE(form.CaptionPlur(), plural);
    QCOMPARE(form.GenderCad(), gnFemale);
    // The close button's hint is "short|long". Its long part is built from the prefix and plural,
    // e.g. "Sai do Cadastro de Lançamento de Notas <Ctrl+R>".
    QCOMPARE(form.bbtClose()->toolTip(), QStringLiteral("Abandonar|Sai do ") + form.CaptionPrefix() + plural +
                                             QStringLiteral(" <Ctrl+R>"));
}

void TstClsForm::dateChangeRenewsCaptions()
{
    m_globals.DataAtual().setData(QDate(2008, 2, 15));
    TClsForm withSuffix, plain, tagged, dashed;
    withSuffix.SetCaptions(QString(), QStringLiteral("Notas"), gnFemale);
    plain.setWindowTitle(QStringLiteral("Consistências"));
    tagged.SetCaptions(QString(), QStringLiteral("Notas"), gnFemale);
    // A window carrying WindowTagProperty is left out of the renewal, so tagged keeps the 2008
    // date checked further down.
    tagged.setProperty(WindowTagProperty, 1);
    // Only the first " - " cuts: the rest of the caption goes with it.
    dashed.setWindowTitle(QStringLiteral("Notas - Pendentes - (15/02/2008)"));
    int altered = 0;
    // OnAlterCaption is set only on withSuffix, so altered counts that form's renewals alone.
    withSuffix.OnAlterCaption = [&](TClsForm *) { ++altered; };
    // All four windows are shown before the date changes.
    for (QWidget *w : {static_cast<QWidget *>(&withSuffix), static_cast<QWidget *>(&plain),
                       static_cast<QWidget *>(&tagged), static_cast<QWidget *>(&dashed)})
        w->show();

    m_globals.DataAtual().setData(QDate(2009, 3, 1));
    // QTRY lets the event loop deliver the date change before each title is read.
    QTRY_COMPARE(withSuffix.windowTitle(), QStringLiteral("Cadastro de Notas - (01/03/2009)"));
    QTRY_COMPARE(plain.windowTitle(), QStringLiteral("Consistências - (01/03/2009)"));
    // The title is cut at the first " - ", leaving "Notas", and the new suffix is added: "Notas -
    // (01/03/2009)".
    QTRY_COMPARE(dashed.windowTitle(), QStringLiteral("Notas - (01/03/2009)"));
    // One date change gives exactly one call for withSuffix.
    QCOMPARE(altered, 1);
    QCOMPARE(tagged.windowTitle(), QStringLiteral("Cadastro de Notas - (15/02/2008)"));

    // A null date takes the suffix away without adding a new one, and that still counts as a
    // caption change.
    m_globals.DataAtual().setData(QDate());
    QTRY_COMPARE(withSuffix.windowTitle(), QStringLiteral("Cadastro de Notas"));
    QCOMPARE(altered, 2);
}

void TstClsForm::enterMovesBetweenFields_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    QTest::newRow("enter a") << "a" << int(Qt::NoModifier) << "b";
    // b goes to e, not c, because e follows b in the tab chain.
    QTest::newRow("enter b") << "b" << int(Qt::NoModifier) << "e";
    QTest::newRow("enter d to the button") << "d" << int(Qt::NoModifier) << "ok";
    QTest::newRow("shift+enter from the button") << "ok" << int(Qt::ShiftModifier) << "d";
    QTest::newRow("shift+enter b") << "b" << int(Qt::ShiftModifier) << "a";
    // Shift+Enter walks the chain backwards: c's predecessor is e.
    QTest::newRow("shift+enter c") << "c" << int(Qt::ShiftModifier) << "e";
}

void TstClsForm::enterMovesBetweenFields()
{
    QFETCH(QString, from);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    RowsForm form;
    showActive(form);
    form.findChild<QWidget *>(from)->setFocus();
    QSignalSpy accepted(&form, &QDialog::accepted);
    // Return and keypad Enter must behave alike. Each is tried through three routes: the window
    // handle, the form widget and the focused control.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        form.findChild<QWidget *>(from)->setFocus();
        press(form, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        // The same key sent to the window widget itself, once.
        form.findChild<QWidget *>(from)->setFocus();
        QTest::keyClick(&form, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        // And to the focused control directly.
        form.findChild<QWidget *>(from)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }
    // TClsForm is a QDialog, so Enter on these fields must not end up accepting it. Neither a
    // hidden form nor an accepted signal is allowed.
    QVERIFY(form.isVisible());
    QCOMPARE(accepted.count(), 0);
}

void TstClsForm::ctrlEnterOnAnEditGoesToTheEdit()
{
    RowsForm form;
    showActive(form);
    form.a->setFocus();
    QSignalSpy returned(form.a, &QLineEdit::returnPressed);
    // Ctrl+Enter skips the field-to-field move and reaches the edit itself, which emits
    // returnPressed once and keeps the focus.
    press(form, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(returned.count(), 1);
    QCOMPARE(QApplication::focusWidget(), form.a);
}

void TstClsForm::enterPressesTheFocusedButton()
{
    RowsForm form;
    showActive(form);
    QSignalSpy clicked(form.ok, &QPushButton::clicked);
    form.ok->setFocus();
    // On a focused button, Enter clicks it and doesn't move on.
    press(form, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(QApplication::focusWidget(), form.ok);
    // Shift+Enter still goes back to the previous field.
    press(form, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(QApplication::focusWidget(), form.d);
}

void TstClsForm::enterStaysWithAGrid()
{
    RowsForm form;
    auto *grid = new QTableWidget(3, 2, &form);
    grid->setGeometry(10, 120, 300, 100);
    form.resize(420, 240);
    showActive(form);
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    // Enter on a grid leaves the focus in the grid instead of moving to another field.
    press(form, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), grid);
    // Its cell editor keeps Enter too: the grid commits the cell.
    grid->setItem(0, 0, new QTableWidgetItem);
    grid->editItem(grid->item(0, 0));
    // editItem opens a cell editor inside the grid and focuses it; QTRY waits for that focus
    // change.
    QTRY_VERIFY(QApplication::focusWidget() != grid && grid->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    press(form, Qt::Key_Return);
    // The commit shows up as the item's text once the editor closes.
    QTRY_COMPARE(grid->item(0, 0)->text(), QStringLiteral("abc"));
    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid);
}

void TstClsForm::arrowsMoveBetweenRows_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("down from a") << "a" << int(Qt::Key_Down) << "c";
    QTest::newRow("down from b") << "b" << int(Qt::Key_Down) << "d";
    // e is 15 pixels below a and b: same row, so Down skips to the row of c and d, nearest column d.
    QTest::newRow("down from e") << "e" << int(Qt::Key_Down) << "d";
    QTest::newRow("up from c") << "c" << int(Qt::Key_Up) << "a";
    QTest::newRow("up from d") << "d" << int(Qt::Key_Up) << "b";
    // The button row is never a target: Down on the last row of fields stays.
    QTest::newRow("down from d") << "d" << int(Qt::Key_Down) << "d";
    // a is on the top row, with nothing above it, so the focus stays put.
    QTest::newRow("up from a") << "a" << int(Qt::Key_Up) << "a";
}

void TstClsForm::arrowsMoveBetweenRows()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    RowsForm form;
    showActive(form);
    form.findChild<QWidget *>(from)->setFocus();
    press(form, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
}

void TstClsForm::upOnTheTopRowGoesToTheControl()
{
    RowsForm form;
    showActive(form);
    form.e->setFocus();
    // No row lies above e, so Up goes to the spin box and steps its value from 0 to 1 without
    // moving the focus.
    press(form, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), form.e);
    QCOMPARE(form.e->value(), 1);
    // Down from the same control leaves the spin box's value alone: the key moved the focus.
    press(form, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form.d);
    QCOMPARE(form.e->value(), 1);
}

void TstClsForm::keypadTurnsPages_data()
{
    QTest::addColumn<QList<int>>("keys"); // positive: keypad plus, negative: keypad minus, 0: main-row plus
    QTest::addColumn<int>("page");
    QTest::newRow("plus") << QList<int>{1} << 1;
    QTest::newRow("plus twice") << QList<int>{1, 1} << 2;
    // There are three pages, indexes 0 to 2: a third plus stops at 2, and minus on page 0 stays at
    // 0.
    QTest::newRow("past the last page") << QList<int>{1, 1, 1} << 2;
    QTest::newRow("plus then minus") << QList<int>{1, 1, -1} << 1;
    QTest::newRow("minus on the first page") << QList<int>{-1} << 0;
    QTest::newRow("main-row plus turns nothing") << QList<int>{0} << 0;
}

void TstClsForm::keypadTurnsPages()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, page);
    PagesForm form;
    showActive(form);
    form.edits.first()->setFocus();
    for (int k : keys) {
        if (k == 0)
            press(form, Qt::Key_Plus, Qt::ControlModifier);
        else
            press(form, k > 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    }
    QCOMPARE(form.area->currentIndex(), page);
}

void TstClsForm::enterChangesPages_data()
{
    QTest::addColumn<bool>("autoChange");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("to");
    // Enter on the last field of page 0 turns to page 1 and focuses its first field.
    QTest::newRow("last field of page 1") << true << 0 << "p0e1" << int(Qt::NoModifier) << 1 << "p1e0";
    QTest::newRow("first field of page 2 back")
        << true << 1 << "p1e0" << int(Qt::ShiftModifier) << 0 << "p0e1";
    QTest::newRow("last page: on to the next control")
        << true << 2 << "p2e1" << int(Qt::NoModifier) << 2 << "after";
    QTest::newRow("first page back: plain Shift+Enter")
        << true << 0 << "p0e0" << int(Qt::ShiftModifier) << 0 << "p0e0";
    QTest::newRow("within a page") << true << 0 << "p0e0" << int(Qt::NoModifier) << 0 << "p0e1";
}

void TstClsForm::enterChangesPages()
{
    QFETCH(bool, autoChange);
    QFETCH(int, startPage);
    QFETCH(QString, from);
    QFETCH(int, modifiers);
    QFETCH(int, page);
    QFETCH(QString, to);
    PagesForm form;
    // Auto-change is set before the window shows.
    form.area->setAutoChangePages(autoChange);
    showActive(form);
    // The page is picked first, so the field about to be focused is on the visible page.
    form.area->setCurrentIndex(startPage);
    form.findChild<QWidget *>(from)->setFocus();
    press(form, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.area->currentIndex(), page);
    if (from == to) // Shift+Enter from the very first field goes back in the tab chain, off the page area
        QVERIFY(QApplication::focusWidget() != form.findChild<QWidget *>(from));
    else
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
}

void TstClsForm::sqlMonitorShortcut()
{
    RowsForm form;
    showActive(form);
    form.b->setFocus();
    QList<TClsForm *> calls;
    // The hook records which form asked for the SQL monitor.
    TClsForm::SqlMonitorHook = [&](TClsForm *f) { calls << f; };
    press(form, Qt::Key_M, Qt::ControlModifier);
    press(form, Qt::Key_M, Qt::ShiftModifier);
    // Ctrl+M and Shift+M alone don't reach the hook.
    QCOMPARE(calls.size(), 0);
    // The text is read after Shift+M, so whatever that key typed is already in it; the later
    // comparison then shows Ctrl+Shift+M added nothing.
    const QString typed = form.b->text();
    press(form, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(calls, QList<TClsForm *>{&form});
    QCOMPARE(form.b->text(), typed);
}

// A window's position is its frame's: one put in the screen's top left corner (the main strip) stays in it,
// and one nobody placed is where the dialog centred itself; neither moves to make room for a title bar.
void TstClsForm::placementKeptOnTheScreen()
{
    TClsForm corner;
    corner.resize(300, 100);
    // In Qt a top-level widget's pos() is its frame's position, so this puts the frame's corner on
    // the corner of the available area.
    corner.move(corner.screen()->availableGeometry().topLeft());
    corner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&corner));
    QCOMPARE(corner.pos(), corner.screen()->availableGeometry().topLeft());

    TClsForm unplaced;
    unplaced.resize(300, 100);
    unplaced.show();
    QVERIFY(QTest::qWaitForWindowExposed(&unplaced));
    const QRect free = unplaced.screen()->availableGeometry();
    // The centred window's frame centre must match the available area's centre, with no shift for
    // the title bar.
    QCOMPARE(unplaced.frameGeometry().center(), free.center());
}

void TstClsForm::placementStoredAndRestored()
{
    const QRect left(QPoint(40, 60), QSize(500, 300));
    {
        TClsForm form;
        form.SetCaptions(QString(), QStringLiteral("Posições"), gnFemale);
        form.FormStorage()->setActive(true);
        form.show();
        // The section is the caption: "Cadastro de " + "Posições", with no date suffix because
        // cleanup cleared the date.
        QCOMPARE(form.FormStorage()->IniSection(), QStringLiteral("Cadastro de Posições"));
        form.resize(left.size());
        form.move(left.topLeft());
        form.close();
    }
    TClsForm again;
    again.SetCaptions(QString(), QStringLiteral("Posições"), gnFemale);
    again.FormStorage()->setActive(true);
    again.show();
    // The size and position saved when the first form closed are read back when this one shows.
    QCOMPARE(again.size(), left.size());
    QCOMPARE(again.pos(), left.topLeft());

    // Another caption is another window: nothing stored for it.
    TClsForm other;
    other.SetCaptions(QString(), QStringLiteral("Outros"), gnMale);
    other.FormStorage()->setActive(true);
    other.resize(321, 123);
    other.show();
    // With no stored section for "Cadastro de Outros", the size set before show stays.
    QCOMPARE(other.size(), QSize(321, 123));

    // Inactive stores neither read nor write.
    TClsForm inactive;
    inactive.SetCaptions(QString(), QStringLiteral("Posições"), gnFemale);
    inactive.resize(222, 111);
    inactive.show();
    // Without setActive, storage is skipped even though the caption matches a stored section.
    QCOMPARE(inactive.size(), QSize(222, 111));
}

void TstClsForm::hintFormShowsToday()
{
    // The framework mask uses mm for the month; the expected text uses Qt's MM. For 15 Feb 2008
    // both give "15/02/08".
    m_globals.DataAtual().setMascara(QStringLiteral("dd/mm/yy"));
    TClsHintForm form;
    // There are two status panels: index 0 holds today's date and index 1 takes the long hint.
    QCOMPARE(form.Info()->panelCount(), 2);
    QCOMPARE(form.Info()->HintPanelIndex(), 1);
    form.show();
    QCOMPARE(form.Info()->panelText(0),
             QStringLiteral("Hoje: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yy")));
}

void TstClsForm::hintFormShowsTheLongHint()
{
    // The focus controller is shared across tests. It is switched on here so that focus changes
    // fill the hint panel, and switched off at the end.
    TZelFocusController::instance()->setActive(true);
    TClsHintForm form;
    auto *layout = new QVBoxLayout(form.ClientArea());
    auto *first = new QLineEdit(form.ClientArea());
    auto *second = new QLineEdit(form.ClientArea());
    layout->addWidget(first);
    layout->addWidget(second);
    first->setToolTip(QStringLiteral("Documento|CPF ou CNPJ do cliente"));
    second->setToolTip(QStringLiteral("Nome|Nome do cliente"));
    showActive(form);
    first->setFocus();
    // Only the part after "|" in the tool tip reaches the panel.
    QTRY_COMPARE(form.Info()->panelText(1), QStringLiteral("CPF ou CNPJ do cliente"));
    // Enter moves the focus to the second edit, and its long hint replaces the first.
    press(form, Qt::Key_Return);
    QTRY_COMPARE(form.Info()->panelText(1), QStringLiteral("Nome do cliente"));
    TZelFocusController::instance()->setActive(false);
}

/// A window that records what the framework's messages made it do.
struct MessageForm : TClsForm
{
    // These are the keys passed to ArrowKeyOnButton, in arrival order.
    QList<int> arrowKeys;
    void ArrowKeyOnButton(int key) override { arrowKeys << key; }
};

void TstClsForm::toolTipShowsTheShortHint_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("tip");
    QTest::newRow("two parts") << "Gravar Registro|Grava os dados na Nota <Ctrl+G>"
                               << "Gravar Registro";
    QTest::newRow("one part") << "Gravar Registro"
                              << "Gravar Registro";
    QTest::newRow("long part only") << "|Grava os dados na Nota"
                                    << "";
    QTest::newRow("bar in the long part") << "Total|Soma | Total"
                                          << "Total";
}

// The text before "|" is the tool tip; the long hint after it belongs to the status bar.
void TstClsForm::toolTipShowsTheShortHint()
{
    QFETCH(QString, hint);
    QFETCH(QString, tip);
    TClsHintForm form;
    auto *layout = new QVBoxLayout(form.ClientArea());
    auto *button = new QPushButton(QStringLiteral("&Gravar"), form.ClientArea());
    layout->addWidget(button);
    button->setToolTip(hint);
    showActive(form);
    // A tip left open by an earlier row would fool the visibility checks, so it is hidden and
    // waited out first.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPoint inside(5, 5);
    // A ToolTip help event is what hovering sends; it is sent straight to the button here.
    QHelpEvent help(QEvent::ToolTip, inside, button->mapToGlobal(inside));
    QApplication::sendEvent(button, &help);
    if (tip.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
    }
    QToolTip::hideText();
}

void TstClsForm::frameworkMessages()
{
    MessageForm form;
    int activated = 0;
    // A bool adds 1 only when the sender is this form, so activated counts calls made for it.
    form.OnAtivaEmpresa = [&](TClsForm *sender) { activated += sender == &form; };
    // Posted events wait for the event loop, which the QTRY checks below give them.
    QCoreApplication::postEvent(&form, new QEvent(ZelFormEvents::CompanyActivated));
    QCoreApplication::postEvent(&form, new ZelArrowKeyEvent(Qt::Key_Left));
    QTRY_COMPARE(activated, 1);
    QTRY_COMPARE(form.arrowKeys, QList<int>{Qt::Key_Left});
}

void TstClsForm::spockFormToolBar()
{
    TClsSpockForm form;
    QCOMPARE(form.bbtOptions()->text(), QStringLiteral("&Opções"));
    QCOMPARE(form.bbtClose()->text(), QStringLiteral("Sai&r"));
    // Spock starts disabled, and its company menu is then both disabled and hidden.
    QVERIFY(form.DisableSpock());
    QVERIFY(!form.mnuAtivaEmpresa()->isEnabled());
    QVERIFY(!form.mnuAtivaEmpresa()->isVisible());
    form.setDisableSpock(false);
    QVERIFY(!form.DisableSpock());
    // The window has no minimise or maximise buttons.
    QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
    showActive(form);
    QTest::mouseClick(form.bbtOptions(), Qt::LeftButton);
    QTRY_VERIFY(form.mnuOptions()->isVisible());
    QCOMPARE(form.mnuOptions()->pos(),
             form.bbtOptions()->mapToGlobal(QPoint(0, form.bbtOptions()->height())));
    form.mnuOptions()->close();

    // Ctrl+R: "Sai&r", but only while it can be pressed.
    form.bbtClose()->setEnabled(false);
    press(form, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(form.isVisible());
    form.bbtClose()->setEnabled(true);
    press(form, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(!form.isVisible());
}

void TstClsForm::spockFormEscape_data()
{
    QTest::addColumn<bool>("comeFromWeb");
    QTest::addColumn<bool>("closes");
    // Escape closes the form only when it came from the web.
    QTest::newRow("from the web") << true << true;
    QTest::newRow("not from the web") << false << false;
}

void TstClsForm::spockFormEscape()
{
    QFETCH(bool, comeFromWeb);
    QFETCH(bool, closes);
    TClsSpockForm form;
    // The edit gives the focus somewhere inside the client area, so Escape arrives the way a
    // typing user sends it.
    auto *edit = new QLineEdit(form.ClientArea());
    form.setComeFromWeb(comeFromWeb);
    showActive(form);
    edit->setFocus();
    press(form, Qt::Key_Escape);
    QCOMPARE(!form.isVisible(), closes);
}

void TstClsForm::customDialogButtons()
{
    TClsCustomDialog dialog;
    QCOMPARE(dialog.btnOK()->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.btnCancel()->text(), QStringLiteral("&Cancelar"));
    auto *edit = new QLineEdit(dialog.pnArea());
    // ShowModal blocks in its own event loop. A zero-delay timer with the dialog as context runs
    // inside that loop, once the dialog is up.
    QTimer::singleShot(0, &dialog, [&] {
        edit->setFocus();
        press(dialog, Qt::Key_Escape);
    });
    // Escape from a field rejects the dialog.
    QCOMPARE(dialog.ShowModal(), int(QDialog::Rejected));
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.btnOK(), Qt::LeftButton); });
    // The same dialog is shown again, and a click on OK accepts it.
    QCOMPARE(dialog.ShowModal(), int(QDialog::Accepted));
}

/// With QUINTARIS_SCREENSHOT_DIR set, saves the tool-bar window and the dialog frame.
void TstClsForm::screenshots()
{
    // The test is skipped unless a folder is named, so a normal run writes no files.
    const QString dir = qEnvironmentVariable("QUINTARIS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("QUINTARIS_SCREENSHOT_DIR not set");
    // A fixed date gives the shot a fixed title: "Cadastro de Lançamento de Notas - (15/02/2008)".
    m_globals.DataAtual().setData(QDate(2008, 2, 15));
    TClsSpockForm spock;
    spock.SetCaptions(QStringLiteral("Lançamento de Nota"), QStringLiteral("Lançamento de Notas"), gnFemale);
    spock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spock));
    QVERIFY(spock.grab().save(dir + QStringLiteral("/spock-form.png")));
    TClsCustomDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Diálogo"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(dir + QStringLiteral("/custom-dialog.png")));
}

// QTEST_MAIN builds the application object and runs the slots of TstClsForm.
QTEST_MAIN(TstClsForm)
#include "tst_clsform.moc"
