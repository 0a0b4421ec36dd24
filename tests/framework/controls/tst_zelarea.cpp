/*
 * Tests with QtTest how area and page-area containers enable, colour and focus their data-aware
 * controls as the notes data set moves between browse, edit and insert. It also covers the colour
 * helpers, Escape and arrow-key forwarding to the form window, status-bar hints, control listeners
 * and field data links. init gives each test function, and each data row, a fresh database with
 * its set and source and a new empty FormWindow. Widgets take the window as parent and die with
 * it. Tests that check focus or painting first call showWindow.
 */
#include "controlstestsupport.h"

#include "framework/controls/areaenabling.h"
#include "framework/controls/commonproperties.h"
#include "framework/controls/zelarea.h"
#include "framework/controls/zelcolors.h"
#include "framework/controls/zelfielddatalink.h"
#include "framework/controls/zelfocuscontroller.h"
#include "framework/controls/zelmemo.h"
#include "framework/controls/zelpagearea.h"
#include "framework/controls/zelspockedit.h"
#include "framework/controls/zelspockmemo.h"
#include "framework/controls/zelstatusbar.h"

#include "platform/db/dberror.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

/// Counts the palette changes a widget receives.
class PaletteChangeCounter : public QObject
{
public:
    int count = 0;
    // Returns false so every event, palette changes included, still reaches the widget; the
    // counter only watches.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            ++count;
        return false;
    }
};

/// Counts the times a widget receives the focus.
class FocusInCounter : public QObject
{
public:
    int count = 0;
    // Counts every FocusIn whatever its reason, so a control the focus merely passes through is
    // counted too.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            ++count;
        return false;
    }
};

} // namespace

class TstZelArea : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void areaFollowsDataSet();
    void focusLeavesDisabledAreaOnce();
    void dataSetChangeWhileEditingRunsEnabling();
    void ownerCommands_data();
    void ownerCommands();
    void textColourFollowsArea_data();
    void textColourFollowsArea();
    void coloursSetOnlyWhenChanged();
    void editSwitchesLooksWithoutPaletteChange();
    void lookUpFunctionHandedOut();
    void pageAreaShowsPageOfField();
    void pageAreaFollowsFromEmptyPage();
    void escapeReachesWindow_data();
    void escapeReachesWindow();
    void hintInStatusBar_data();
    void hintInStatusBar();
    void arrowKeysOnButtons();
    void listenersAndLookup();
    void fieldDataLink();

private:
    ControleData m_data;
    std::unique_ptr<FormWindow> m_window;
    void showWindow();
};

// QtTest runs this before each test function and each data row, so every test starts from the two
// rows and an empty window.
void TstZelArea::init()
{
    m_data.create();
    m_window = std::make_unique<FormWindow>();
    m_window->resize(500, 400);
}

// The window goes first: controls linked to the source must be destroyed before reset takes the
// source, set and database away.
void TstZelArea::cleanup()
{
    m_window.reset();
    m_data.reset();
}

// Focus and grab checks need a shown, active window, so this waits for activation before the test
// goes on.
void TstZelArea::showWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Controls of an area are expected to be greyed in browse and enabled with window text on append.
// The first in tab order, nome inside the group box, should get the focus, and everything greys
// again on cancel.
void TstZelArea::areaFollowsDataSet()
{
    auto *outside = new QLineEdit(m_window.get());
    outside->move(300, 350);
    auto *area = new TZelArea(m_window.get());
    area->setGeometry(0, 0, 400, 300);
    auto *group = new QGroupBox(QStringLiteral("Cliente"), area);
    group->setGeometry(10, 40, 300, 200);
    auto *nome = new TZelSpockEdit(group); // first in tab order, nested in the group box
    nome->setDataSource(m_data.source.get());
    nome->setDataField(QStringLiteral("CLI_NOME"));
    nome->move(10, 30);
    auto *numero = new TZelSpockEdit(area);
    numero->setDataSource(m_data.source.get());
    numero->setDataField(QStringLiteral("LEILAO_NUMERO"));
    numero->move(10, 260);
    area->setDataSource(m_data.source.get());
    showWindow();
    // The focus starts outside the area, so the later hasFocus check shows the append moved it.
    outside->setFocus();
    m_data.ds->close();
    // Reopened through ControleData so the money fields are marked again; the set is then in
    // browse and the area inactive.
    m_data.open();
    QVERIFY(!area->Active());
    QVERIFY(!nome->isEnabled());
    QCOMPARE(nome->FontColor(), ZelColors::clGrayText());
    m_data.ds->append();
    QVERIFY(area->Active());
    QVERIFY(nome->isEnabled() && numero->isEnabled());
    QCOMPARE(nome->FontColor(), ZelColors::clWindowText());
    // QTRY polls until the focus arrives, so the check also holds if the area moves it after
    // append returns.
    QTRY_VERIFY(nome->hasFocus());
    m_data.ds->cancel();
    QVERIFY(!area->Active());
    QVERIFY(!numero->isEnabled());
}

void TstZelArea::focusLeavesDisabledAreaOnce()
{
    // The edit holding the focus is disabled with the area: the focus goes straight to the next control
    // still enabled, without passing through the area's other edits on the way.
    auto *area = new TZelArea(m_window.get());
    area->setGeometry(0, 0, 400, 300);
    QList<TZelSpockEdit *> edits;
    for (const char *field : {"LEILAO_NUMERO", "CLI_NOME", "CLI_DOCUMENTO"}) {
        auto *edit = new TZelSpockEdit(area);
        edit->setDataSource(m_data.source.get());
        edit->setDataField(QLatin1String(field));
        // Created in this order, so the default tab order follows the list; the y steps 30, 70,
        // 110 only keep the edits apart.
        edit->move(10, 30 + 40 * int(edits.size()));
        edits << edit;
    }
    auto *after = new QLineEdit(m_window.get());
    after->move(300, 350);
    area->setDataSource(m_data.source.get());
    showWindow();
    m_data.ds->append();
    QTRY_VERIFY(edits.first()->hasFocus());
    // counters[0] watches the second edit and counters[1] the third; a zero count after cancel
    // shows the focus never stopped on them.
    FocusInCounter counters[2];
    edits.at(1)->installEventFilter(&counters[0]);
    edits.at(2)->installEventFilter(&counters[1]);
    m_data.ds->cancel();
    QVERIFY(!area->Active());
    QTRY_VERIFY(after->hasFocus());
    for (TZelSpockEdit *edit : edits) {
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->FontColor(), ZelColors::clGrayText());
    }
    QCOMPARE(counters[0].count, 0);
    QCOMPARE(counters[1].count, 0);
    // Focused in the middle of the area: the same.
    m_data.ds->append();
    edits.at(1)->setFocus();
    QTRY_VERIFY(edits.at(1)->hasFocus());
    // Zeroed so only the focus moves caused by the cancel below are counted for the third edit.
    counters[1].count = 0;
    m_data.ds->cancel();
    QTRY_VERIFY(after->hasFocus());
    QCOMPARE(counters[1].count, 0);
    QVERIFY(!edits.at(1)->isEnabled());
}

void TstZelArea::dataSetChangeWhileEditingRunsEnabling()
{
    // A change of the data set while editing enables the area again and focuses its first control, as the
    // start of the edit did; a new record runs the enabling once as far as anyone can tell.
    auto *area = new TZelArea(m_window.get());
    area->setGeometry(0, 0, 400, 300);
    QList<TZelSpockEdit *> edits;
    for (const char *field : {"LEILAO_NUMERO", "CLI_NOME"}) {
        auto *edit = new TZelSpockEdit(area);
        edit->setDataSource(m_data.source.get());
        edit->setDataField(QLatin1String(field));
        edit->move(10, 30 + 40 * int(edits.size()));
        edits << edit;
    }
    area->setDataSource(m_data.source.get());
    showWindow();
    FocusInCounter firstIn;
    edits.first()->installEventFilter(&firstIn);
    m_data.ds->append();
    QTRY_VERIFY(edits.first()->hasFocus());
    // One FocusIn, from the append.
    QCOMPARE(firstIn.count, 1);
    edits.at(1)->setFocus();
    QTRY_VERIFY(edits.at(1)->hasFocus());
    // Sent straight to the source, with no change to the set, as a data-set change while
    // inserting.
    m_data.source->dataEvent(db::DataEvent::DataSetChange, nullptr);
    QTRY_VERIFY(edits.first()->hasFocus());
    // The second FocusIn: the change focused the first edit again.
    QCOMPARE(firstIn.count, 2);
    m_data.ds->cancel();

    // With activation events, every data-set change while editing fires them, the first one included.
    int activations = 0;
    // Hooked only after the first insert ended, so only the rounds below count: the append brings
    // the count to 2, and each further DataSetChange while inserting adds 1.
    area->AfterActivate = [&activations](TZelArea *) { ++activations; };
    m_data.ds->append();
    QCOMPARE(activations, 2);
    m_data.source->dataEvent(db::DataEvent::DataSetChange, nullptr);
    QCOMPARE(activations, 3);
    m_data.ds->cancel();
    QVERIFY(!area->Active());
}

void TstZelArea::ownerCommands_data()
{
    // Expected enabled state in browse, edit and insert for each owner-commands value. With 0 the
    // control is always enabled; with ocInverseBehave it is enabled only in browse.
    QTest::addColumn<int>("commands");
    QTest::addColumn<bool>("browse");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("insert");
    QTest::newRow("managed") << int(ocDoControl) << false << true << true;
    QTest::newRow("insert only") << int(ocDoControl | ocInsertOnly) << false << false << true;
    QTest::newRow("inverse") << int(ocDoControl | ocInverseBehave) << true << false << false;
    QTest::newRow("left alone") << 0 << true << true << true;
}

void TstZelArea::ownerCommands()
{
    QFETCH(int, commands);
    QFETCH(bool, browse);
    QFETCH(bool, edit);
    QFETCH(bool, insert);
    auto *area = new TZelArea(m_window.get());
    auto *e = new TZelSpockEdit(area);
    e->CommonProperties()->setOwnerCommands(TOwnerCommands(commands));
    area->setDataSource(m_data.source.get());
    // Compared for equality, so only the exact insert-only row takes the colour checks.
    const bool insertOnly = commands == (ocDoControl | ocInsertOnly);
    // Font colours are checked only for rows carrying ocDoControl.
    const bool managed = commands & ocDoControl;
    // Disabled controls show grey text, enabled ones the window text; an insert-only control is grey on the
    // button face while the others are edited and on the window colour while the area is inactive.
    auto checkLook = [&](bool enabled, bool active) {
        QCOMPARE(e->isEnabled(), enabled);
        if (managed)
            QCOMPARE(e->FontColor(), enabled ? ZelColors::clWindowText() : ZelColors::clGrayText());
        if (insertOnly && !enabled)
            QCOMPARE(e->Color(), active ? ZelColors::clBtnFace() : ZelColors::clWindow());
    };
    // The set is refreshed in browse first, so the controls have seen a state change before the
    // first check.
    m_data.ds->refresh();
    checkLook(browse, false);
    m_data.ds->edit();
    checkLook(edit, true);
    m_data.ds->cancel();
    checkLook(browse, false);
    m_data.ds->append();
    checkLook(insert, true);
    m_data.ds->cancel();
    checkLook(browse, false);
}

void TstZelArea::textColourFollowsArea_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("framework edit") << QStringLiteral("edit");
    QTest::newRow("framework memo") << QStringLiteral("spock memo");
    QTest::newRow("plain memo") << QStringLiteral("memo");
}

void TstZelArea::textColourFollowsArea()
{
    QFETCH(QString, kind);
    auto *area = new TZelArea(m_window.get());
    area->setGeometry(0, 0, 400, 300);
    // Three kinds, all checked through ZelColors::fontColor, which reads any widget, the plain
    // memo included.
    QWidget *control = kind == QStringLiteral("edit") ? static_cast<QWidget *>(new TZelSpockEdit(area))
                       : kind == QStringLiteral("spock memo")
                           ? static_cast<QWidget *>(new TZelSpockMemo(area))
                           : static_cast<QWidget *>(new TZelMemo(area));
    control->move(10, 40);
    area->setDataSource(m_data.source.get());
    showWindow();
    m_data.ds->refresh();
    QVERIFY(!control->isEnabled());
    QCOMPARE(ZelColors::fontColor(control), ZelColors::clGrayText());
    m_data.ds->append();
    QVERIFY(control->isEnabled());
    QCOMPARE(ZelColors::fontColor(control), ZelColors::clWindowText());
    m_data.ds->cancel();
    QVERIFY(!control->isEnabled());
    QCOMPARE(ZelColors::fontColor(control), ZelColors::clGrayText());
}

void TstZelArea::coloursSetOnlyWhenChanged()
{
    QWidget parent;
    auto *edit = new QLineEdit(&parent);
    PaletteChangeCounter changes;
    edit->installEventFilter(&changes);
    const QColor red(200, 0, 0);
    const QColor blue(0, 0, 200);

    ZelColors::setFontColor(edit, red);
    ZelColors::setColor(edit, blue);
    // Trace: one font and one background colour make 2 palette changes. Setting the same two again
    // keeps 2, and a new font colour makes 3.
    QCOMPARE(changes.count, 2);
    ZelColors::setFontColor(edit, red);
    ZelColors::setColor(edit, blue);
    QCOMPARE(changes.count, 2);
    ZelColors::setFontColor(edit, blue);
    QCOMPARE(changes.count, 3);
    // In every colour group, Base is still blue from setColor, and the three text roles are blue
    // from the last setFontColor.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(edit->palette().color(group, QPalette::Text), blue);
        QCOMPARE(edit->palette().color(group, QPalette::WindowText), blue);
        QCOMPARE(edit->palette().color(group, QPalette::ButtonText), blue);
        QCOMPARE(edit->palette().color(group, QPalette::Base), blue);
    }

    // A colour the edit only inherits from its parent is still made its own, so that it stays when the
    // parent changes its colour later.
    auto *other = new QLineEdit(&parent);
    ZelColors::setFontColor(&parent, red);
    // other has no colour of its own yet and reads red through its parent.
    QCOMPARE(ZelColors::fontColor(other), red);
    // The same red it already shows, yet setting it pins red to other.
    ZelColors::setFontColor(other, red);
    ZelColors::setFontColor(&parent, blue);
    QCOMPARE(ZelColors::fontColor(other), red);
    // edit keeps blue because that colour was set on edit itself above.
    QCOMPARE(ZelColors::fontColor(edit), blue);
}

// An edit keeps its enabled and its disabled colours side by side: after one round of insert and cancel,
// the next rounds switch it without a single palette change, yet it shows and reports the right colours.
void TstZelArea::editSwitchesLooksWithoutPaletteChange()
{
    auto *area = new TZelArea(m_window.get());
    area->setGeometry(0, 0, 400, 300);
    auto *edit = new TZelSpockEdit(area);
    edit->move(10, 40);
    const QColor yellow(255, 255, 160);
    const QColor grey(220, 220, 220);
    // Enabled and focus colours are the same yellow, so the checks below do not depend on where
    // the focus is.
    edit->setColor(yellow);
    edit->setFocusColor(yellow);
    edit->setDisabledColor(grey);
    area->setDataSource(m_data.source.get());
    showWindow();
    // The set is brought to browse and taken once through insert and cancel before counting, so
    // both looks already exist when the filter is installed.
    m_data.ds->refresh();
    m_data.ds->append();
    m_data.ds->cancel();

    PaletteChangeCounter changes;
    edit->installEventFilter(&changes);
    for (int round = 0; round < 3; ++round) {
        m_data.ds->append();
        QVERIFY(edit->isEnabled());
        QCOMPARE(edit->Color(), yellow);
        QCOMPARE(edit->FontColor(), ZelColors::clWindowText());
        m_data.ds->cancel();
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->Color(), grey);
        QCOMPARE(ZelColors::color(edit), grey);
        QCOMPARE(edit->FontColor(), ZelColors::clGrayText());
    }
    QCOMPARE(changes.count, 0);

    // What the edit paints follows the same looks.
    edit->setText(QString());
    const QImage disabled = edit->grab().toImage();
    QCOMPARE(disabled.pixelColor(disabled.width() / 2, disabled.height() / 2), grey);
    m_data.ds->append();
    // Emptied again after the append before grabbing, for the same reason.
    edit->clear();
    const QImage enabled = edit->grab().toImage();
    QCOMPARE(enabled.pixelColor(enabled.width() / 2, enabled.height() / 2), yellow);
    m_data.ds->cancel();
}

void TstZelArea::lookUpFunctionHandedOut()
{
    auto *area = new TZelArea(m_window.get());
    auto *inside = new TZelSpockEdit(area);
    // Both edits are lookup edits; only inside sits in the area.
    inside->setEditKind(ekLookup);
    auto *outside = new TZelSpockEdit(m_window.get());
    outside->setEditKind(ekLookup);
    int mine = 0;
    // outside's own function, which must survive the area handing its function out.
    outside->LookUpFunction = [&](db::DataSet *, const QString &, TFormClass, TFormClass, const QString &) {
        return ++mine > 0;
    };
    area->LookUpFunction = [](db::DataSet *, const QString &, TFormClass, TFormClass, const QString &) {
        return true;
    };
    area->LookUpFormClass = &QWidget::staticMetaObject;
    // Activated directly, with no data source: activation alone is expected to hand the area's
    // function and form class to inside.
    area->setActive(true);
    QVERIFY(bool(inside->LookUpFunction));
    QCOMPARE(inside->LookUpFormClass, &QWidget::staticMetaObject);
    // With the area's function cleared, deactivation leaves inside without one while outside keeps
    // its own.
    area->LookUpFunction = nullptr;
    area->setActive(false);
    QVERIFY(!inside->LookUpFunction);
    QVERIFY(bool(outside->LookUpFunction));
}

void TstZelArea::pageAreaShowsPageOfField()
{
    auto *pages = new TZelPageArea(m_window.get());
    pages->resize(400, 300);
    auto *first = new QWidget;
    auto *second = new QWidget;
    auto *a = new TZelSpockEdit(first);
    a->setDataSource(m_data.source.get());
    a->setDataField(QStringLiteral("CLI_NOME"));
    auto *b = new TZelSpockEdit(second);
    b->setDataSource(m_data.source.get());
    b->setDataField(QStringLiteral("LEILAO_NUMERO"));
    pages->addTab(first, QStringLiteral("Um"));
    pages->addTab(second, QStringLiteral("Dois"));
    pages->setDataSource(m_data.source.get());
    showWindow();
    // Editing shows the first page with its edit enabled.
    m_data.ds->edit();
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(a->isEnabled());
    // LEILAO_NUMERO's edit sits on page 1, so focusing that field is expected to switch pages;
    // FirstControl then reports that edit.
    m_data.field(QStringLiteral("LEILAO_NUMERO")).focusControl();
    QCOMPARE(pages->currentIndex(), 1);
    QVERIFY(b->isEnabled());
    QCOMPARE(pages->FirstControl(), b);
}

void TstZelArea::pageAreaFollowsFromEmptyPage()
{
    auto *pages = new TZelPageArea(m_window.get());
    pages->resize(400, 300);
    auto *empty = new QWidget;
    auto *filled = new QWidget;
    auto *nome = new TZelSpockEdit(filled);
    nome->setDataSource(m_data.source.get());
    nome->setDataField(QStringLiteral("CLI_NOME"));
    pages->addTab(empty, QStringLiteral("Vazia"));
    pages->addTab(filled, QStringLiteral("Cliente"));
    pages->setDataSource(m_data.source.get());
    showWindow();
    // In browse the area is inactive, and nome stays disabled even with its page shown.
    m_data.ds->refresh();
    QVERIFY(!pages->Active());
    pages->setCurrentIndex(1);
    QVERIFY(!nome->isEnabled());
    // Back on the empty page before editing starts, so the edit begins while the current page
    // holds no data control.
    pages->setCurrentIndex(0);
    m_data.ds->edit();
    QVERIFY(pages->Active());
    // Turning to the filled page while editing enables nome and moves the focus to it.
    pages->setCurrentIndex(1);
    QVERIFY(nome->isEnabled());
    QTRY_VERIFY(nome->hasFocus());
}

void TstZelArea::escapeReachesWindow_data()
{
    QTest::addColumn<bool>("memo");
    QTest::newRow("single-line framework edit") << false;
    QTest::newRow("memo") << true;
}

void TstZelArea::escapeReachesWindow()
{
    QFETCH(bool, memo);
    // Parented straight to the window. The count of 1 shows one Escape reached dialogKey exactly
    // once, whether from the edit or the memo.
    QWidget *control = memo ? static_cast<QWidget *>(new TZelMemo(m_window.get()))
                            : static_cast<QWidget *>(new TZelSpockEdit(m_window.get()));
    showWindow();
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    QTest::keyClick(control, Qt::Key_Escape);
    QCOMPARE(m_window->escapes, 1);
}

void TstZelArea::hintInStatusBar_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shown");
    // A hint with a bar shows only its part after the bar; a hint without one is shown whole.
    QTest::newRow("plain sentence") << QStringLiteral("Informe o nome do cliente")
                                    << QStringLiteral("Informe o nome do cliente");
    QTest::newRow("short and long") << QStringLiteral("Nome|Nome completo do cliente")
                                    << QStringLiteral("Nome completo do cliente");
}

void TstZelArea::hintInStatusBar()
{
    QFETCH(QString, hint);
    QFETCH(QString, shown);
    // The focus controller comes from instance() and outlives this test, so it is switched on here
    // and off at the end.
    TZelFocusController::instance()->setActive(true);
    auto *layout = new QVBoxLayout(m_window.get());
    auto *first = new QLineEdit;
    auto *e = new TZelSpockEdit;
    e->setToolTip(hint);
    auto *bar = new TZelStatusBar;
    // Panel 0 holds fixed text that must survive the hint; panel 1 is where the hint is expected.
    bar->addPanel(92, QStringLiteral("Hoje: 99/99/9999"));
    bar->addPanel(50);
    layout->addWidget(first);
    layout->addWidget(e);
    layout->addWidget(bar);
    showWindow();
    // The focus goes first to the plain edit and then to e, so e gains it through a focus change.
    first->setFocus();
    e->setFocus();
    QTRY_COMPARE(bar->panelText(1), shown);
    QCOMPARE(bar->panelText(0), QStringLiteral("Hoje: 99/99/9999"));
    TZelFocusController::instance()->setActive(false);
}

void TstZelArea::arrowKeysOnButtons()
{
    // Called only so the controller exists before the keys are pressed; the result is not needed.
    TZelFocusController::instance();
    auto *button = new QPushButton(QStringLiteral("&OK"), m_window.get());
    auto *edit = new QLineEdit(m_window.get());
    edit->move(0, 50);
    showWindow();
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Down);
    QVERIFY(m_window->arrowKeys.isEmpty()); // posted, not sent
    // QTRY_COMPARE runs the event loop, which delivers the posted event.
    QTRY_COMPARE(m_window->arrowKeys, QList<int>{Qt::Key_Down});
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // An arrow on a line edit, not a button, must post nothing: after 20 ms of event processing
    // the list still holds only the Down.
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::qWait(20);
    QCOMPARE(m_window->arrowKeys, QList<int>{Qt::Key_Down});
}

void TstZelArea::listenersAndLookup()
{
    auto *e = new TZelSpockEdit(m_window.get());
    // A stack edit with the window as parent; it is destroyed at the end of the test, before the
    // window.
    QLineEdit plain(m_window.get());
    QCOMPARE(TCommonProperties::of(e), e->CommonProperties());
    QCOMPARE(TCommonProperties::of(&plain), nullptr);
    // A new framework edit starts with ocDoControl as its owner commands.
    QCOMPARE(e->CommonProperties()->OwnerCommands(), TOwnerCommands(ocDoControl));
    QStringList heard;
    // addListener returns an id used later to remove that listener; listeners hear the control's
    // events in the order added.
    const int first = e->CommonProperties()->addListener([&](QEvent *ev) {
        if (ev->type() == QEvent::Move)
            heard << QStringLiteral("first");
    });
    e->CommonProperties()->addListener([&](QEvent *ev) {
        if (ev->type() == QEvent::Move)
            heard << QStringLiteral("second");
    });
    showWindow();
    // Cleared after showing, so any Move events from showing the window do not count.
    heard.clear();
    e->move(5, 5);
    QCOMPARE(heard, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    e->CommonProperties()->removeListener(first);
    e->move(9, 9);
    QCOMPARE(heard.last(), QStringLiteral("second"));
    // Trace: the first move adds first and second; the move after removal adds only second, for 3
    // entries.
    QCOMPARE(heard.size(), 3);
}

void TstZelArea::fieldDataLink()
{
    auto *e = new TZelSpockEdit(m_window.get());
    e->setObjectName(QStringLiteral("edtNada"));
    e->setDataSource(m_data.source.get());
    try {
        // A missing field throws ProgrammingError, whose message starts with the control's object
        // name.
        e->setDataField(QStringLiteral("NADA"));
        QFAIL("a missing field was taken");
    } catch (const ::db::ProgrammingError &error) {
        QCOMPARE(error.message(), QStringLiteral("edtNada: Field 'NADA' not found"));
    }
    auto *nome = new TZelSpockEdit(m_window.get());
    nome->setDataSource(m_data.source.get());
    // The lower-case name is accepted and stored as the field's upper-case name.
    nome->setDataField(QStringLiteral("cli_nome"));
    QCOMPARE(nome->DataField(), QStringLiteral("CLI_NOME"));
    QVERIFY(nome->dataLink().CanModify());
    nome->setReadOnly(true);
    QVERIFY(!nome->dataLink().CanModify());
    // With the control read-only, Edit() refuses and the set stays in browse.
    QVERIFY(!nome->dataLink().Edit());
    QCOMPARE(m_data.ds->state(), db::DataSetState::Browse);
    nome->setReadOnly(false);
    auto *sink = new QLineEdit(m_window.get());
    sink->move(0, 100);
    showWindow();
    // The focus starts on sink, so the last check shows focusControl moved it to the edit linked
    // to CLI_NOME.
    sink->setFocus();
    QTRY_VERIFY(sink->hasFocus());
    m_data.field(QStringLiteral("CLI_NOME")).focusControl();
    QTRY_VERIFY(nome->hasFocus());
}

// QTEST_MAIN builds a QApplication for these widget tests and runs every private slot; the moc
// include is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TstZelArea)
#include "tst_zelarea.moc"
