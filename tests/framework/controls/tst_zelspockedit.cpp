/*
 * Drives the TZelSpockEdit control through Qt Test against a small database fixture: each slot
 * builds edits bound to a field or to nothing, shows the window, moves the focus, sends keys,
 * clipboard pastes, menus and events, then compares the edit's text and colours with the bound
 * field and the data set's state. init and cleanup give every test function a new fixture and
 * window, and the edit and showWindow helpers build and show the controls. Most checks follow one
 * rule: text changed while the edit is focused stays pending until the focus leaves, and only then
 * is it written to the field.
 */
#include "controlstestsupport.h"

#include "framework/controls/commonproperties.h"
#include "framework/controls/zelcolors.h"
#include "framework/controls/zellabel.h"
#include "framework/controls/zelpanel.h"
#include "framework/controls/zelspeedbutton.h"
#include "framework/controls/zelspockdate.h"
#include "framework/controls/zelspockedit.h"
#include "framework/controls/zelspockfloat.h"
#include "framework/controls/zelspocklist.h"
#include "framework/controls/zelstaticfield.h"

#include "platform/db/zelmemorydata.h"
#include "platform/mask/maskedlineedit.h"

#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

// Test class whose private slots run one by one between init and cleanup; a slot ending in _data
// feeds its namesake one row at a time.
class TstZelSpockEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsDisplayTextAndEditsWhenFocused();
    void writeThrough_data();
    void writeThrough();
    void typingStartsEditAndExitWrites();
    void escapeTwice();
    void editsRowsKeptInMemory();
    void paste_data();
    void paste();
    void ctrlEnter_data();
    void ctrlEnter();
    void lookUpMissingProperty_data();
    void lookUpMissingProperty();
    void lookUpRefresh_data();
    void lookUpRefresh();
    void lookUpPickerAssignsKey_data();
    void lookUpPickerAssignsKey();
    void widthFromField_data();
    void widthFromField();
    void maxLengthFromField();
    void clearBoundAndUnbound();
    void labelOnOtherParentIgnored();
    void companionsFollowEdit();
    void autoLabelAndDropDownWidth();
    void titleStrip();
    void coloursByState();
    void invalidCharacterDropped();
    void maskErrorKeepsFocus();
    void enterToNext_data();
    void enterToNext();
    void readOnlyRefusesEveryChange_data();
    void readOnlyRefusesEveryChange();
    void tabSelectsEverything_data();
    void tabSelectsEverything();
    void firstKeyStartsEditing_data();
    void firstKeyStartsEditing();
    void droppedTextRefused();
    void disabledWhileFocused();
    void longTextShowsItsStart_data();
    void longTextShowsItsStart();
    void charCase_data();
    void charCase();
    void passwordChar();

private:
    // Database fixture shared by every test: its source and data set feed the bound edits, and
    // field() reads the current record's stored values.
    ControleData m_data;
    // Window that parents every control of a test, with an escape counter that escapeTwice reads;
    // it is rebuilt in init and released in cleanup.
    std::unique_ptr<FormWindow> m_window;
    // Builds an edit bound to the fixture's source and the given field, parented to the window
    // unless another parent is given.
    TZelSpockEdit *edit(const QString &field, QWidget *parent = nullptr);
    // Shows the window and waits until it is active, so that the focus and key events the tests
    // send reach their widgets.
    void showWindow();
};

void TstZelSpockEdit::init()
{
    // The data is created before the window, so that edits built later in a test find an open
    // source to bind to.
    m_data.create();
    m_window = std::make_unique<FormWindow>();
    m_window->resize(500, 300);
    // Takes the focus when the window shows, so that no edit under test has it unasked.
    auto *sink = new QLineEdit(m_window.get());
    sink->setObjectName(QStringLiteral("sink"));
    // The edits stay near the top left corner; the sink sits apart at (300, 250) so it never
    // covers them.
    sink->move(300, 250);
}

void TstZelSpockEdit::cleanup()
{
    // The window, and with it every edit bound to the fixture's source, is destroyed before the
    // data, so that no edit outlives the data set it reads.
    m_window.reset();
    m_data.reset();
}

TZelSpockEdit *TstZelSpockEdit::edit(const QString &field, QWidget *parent)
{
    // The object name "edt" plus the field name gives each bound edit a name of its own, for
    // example edtCLI_NOME.
    auto *e = new TZelSpockEdit(parent ? parent : m_window.get());
    e->setObjectName(QStringLiteral("edt") + field);
    e->setDataSource(m_data.source.get());
    e->setDataField(field);
    return e;
}

void TstZelSpockEdit::showWindow()
{
    m_window->show();
    // A failing QVERIFY here returns only from this helper; the failure is still recorded against
    // the running test.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstZelSpockEdit::showsDisplayTextAndEditsWhenFocused()
{
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    TZelSpockEdit *other = edit(QStringLiteral("LEILAO_NUMERO"));
    other->move(0, 100);
    showWindow();
    // Unfocused, the edit shows the stored value and is read-only, so browsing a record cannot
    // change it by accident.
    QCOMPARE(nome->text(), QStringLiteral("MARIA"));
    QVERIFY(nome->isReadOnly());
    nome->setFocusColor(QColor(255, 255, 200));
    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    QCOMPARE(nome->Color(), QColor(255, 255, 200));
    QCOMPARE(nome->selectedText(), QStringLiteral("MARIA"));
    // Moving to the next record replaces the text even while the edit has the focus, because no
    // change is pending.
    m_data.ds->next();
    QCOMPARE(nome->text(), QStringLiteral("JOSE"));
    other->setFocus();
    QTRY_VERIFY(!nome->Focused());
    // Leaving the edit gives back its normal colour in place of the focus colour.
    QCOMPARE(nome->Color(), ZelColors::clWindow());
}

void TstZelSpockEdit::writeThrough_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("afterLeaving");
    QTest::newRow("unfocused writes the field") << false << false << QStringLiteral("PEDRO");
    QTest::newRow("focused only changes the text") << true << false << QStringLiteral("MARIA");
    // Text put in by code while the record is being edited is pending like typed text.
    QTest::newRow("focused while editing is written on leaving") << true << true << QStringLiteral("PEDRO");
}

// setText acts in one of three ways, depending on the focus and on whether the record is already
// being edited. Unfocused, it writes the field at once and puts the data set into Edit. Focused on
// a browsing record, it changes only the text, and leaving puts back the stored value. Focused on
// a record being edited, the text is pending and is written when the focus leaves.
void TstZelSpockEdit::writeThrough()
{
    QFETCH(bool, focused);
    QFETCH(bool, editing);
    QFETCH(QString, afterLeaving);
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    showWindow();
    if (editing)
        m_data.ds->edit();
    if (focused) {
        nome->setFocus();
        QTRY_VERIFY(nome->Focused());
    }
    nome->setText(QStringLiteral("PEDRO"));
    QCOMPARE(nome->text(), QStringLiteral("PEDRO"));
    // The data set is in Edit in every case except focused-while-browsing: either the
    // write-through put it there or the test did.
    QCOMPARE(m_data.ds->state() == db::DataSetState::Edit, !focused || editing);
    QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(),
             focused ? QStringLiteral("MARIA") : QStringLiteral("PEDRO"));
    // Moving the focus to the sink is what commits the pending text or throws it away.
    QLineEdit *sink = m_window->findChild<QLineEdit *>(QStringLiteral("sink"));
    sink->setFocus();
    QTRY_VERIFY(sink->hasFocus());
    QVERIFY(!nome->Focused());
    QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(), afterLeaving);
    QCOMPARE(nome->text(), afterLeaving);
}

void TstZelSpockEdit::typingStartsEditAndExitWrites()
{
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    TZelSpockEdit *numero = edit(QStringLiteral("LEILAO_NUMERO"));
    numero->move(0, 100);
    showWindow();
    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    // End first, so the typed text is added after the stored value and does not replace the whole
    // selection that focusing made.
    QTest::keyClick(nome, Qt::Key_End);
    QTest::keyClicks(nome, QStringLiteral(" SILVA"));
    // Non-ASCII typing arrives as a key event carrying the character.
    QKeyEvent cedilla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Ç"));
    QApplication::sendEvent(nome, &cedilla);
    // The first typed key puts the data set into Edit, but the field keeps the old value until the
    // focus leaves.
    QCOMPARE(m_data.ds->state(), db::DataSetState::Edit);
    QCOMPARE(nome->text(), QStringLiteral("MARIA SILVAÇ"));
    QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("MARIA"));
    numero->setFocus();
    QTRY_VERIFY(!nome->Focused());
    QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("MARIA SILVAÇ"));
}

// The first Escape drops the typed text and selects the stored value again. The second Escape,
// with nothing left to drop, is passed on to the window, whose escape counter goes from 0 to 1.
void TstZelSpockEdit::escapeTwice()
{
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    showWindow();
    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    QTest::keyClicks(nome, QStringLiteral("ANA"));
    QCOMPARE(nome->text(), QStringLiteral("ANA"));
    QTest::keyClick(nome, Qt::Key_Escape);
    QCOMPARE(nome->text(), QStringLiteral("MARIA"));
    QCOMPARE(nome->selectedText(), QStringLiteral("MARIA"));
    // A count still at 0 shows that the first Escape was handled by the edit and not passed on to
    // the window.
    QCOMPARE(m_window->escapes, 0);
    QTest::keyClick(nome, Qt::Key_Escape);
    QCOMPARE(nome->text(), QStringLiteral("MARIA"));
    QCOMPARE(m_window->escapes, 1);
}

// Binds an edit through a separate source to a memory data set that holds a copy of the table's
// rows. Typing and leaving write only to that copy, and sorting it moves the current row, which
// the edit follows.
void TstZelSpockEdit::editsRowsKeptInMemory()
{
    // A copy of the notes in memory, as a search window holds it: the edit works on it as on the table.
    db::TZelMemoryData copy;
    copy.copyStructure(*m_data.ds);
    copy.copyRows(*m_data.ds);
    db::DataSource source;
    source.setDataSet(&copy);
    auto *nome = new TZelSpockEdit(m_window.get());
    nome->setDataSource(&source);
    nome->setDataField(QStringLiteral("CLI_NOME"));
    showWindow();
    QCOMPARE(nome->text(), QStringLiteral("MARIA"));

    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    nome->selectAll();
    QTest::keyClicks(nome, QStringLiteral("ANTONIO"));
    // Typing puts only the copy into Edit; the table's data set is not touched.
    QCOMPARE(copy.state(), db::DataSetState::Edit);
    m_window->findChild<QLineEdit *>(QStringLiteral("sink"))->setFocus();
    // Moving the focus to the sink writes the text into the copy's field before the copy is
    // posted.
    QCOMPARE(copy.fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("ANTONIO"));
    copy.post();
    QCOMPARE(copy.state(), db::DataSetState::Browse);
    QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(),
             QStringLiteral("MARIA")); // the table is untouched

    // Sorted, the first row is current and the edit shows it.
    copy.sortOnField(QStringLiteral("CLI_NOME"), false);
    QCOMPARE(nome->text(), QStringLiteral("JOSE"));
    copy.sortOnField(QStringLiteral("CLI_NOME"), true);
    QCOMPARE(nome->text(), QStringLiteral("ANTONIO"));
}

// Each row gives the clipboard text, whether the paste comes from the context menu or from Ctrl+V,
// the text the edit should show, and what the clipboard should still hold afterwards. The
// clipboard itself is never rewritten: only the pasted copy is cut at the first line break or NUL
// and cleaned of control characters.
void TstZelSpockEdit::paste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("left");
    QTest::newRow("CR LF keeps the first line")
        << QStringLiteral("abc\r\ndef") << false << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("LF alone keeps the first line")
        << QStringLiteral("abc\ndef") << false << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("context menu keeps the first line")
        << QStringLiteral("abc\r\ndef") << true << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("context menu keeps the first LF line")
        << QStringLiteral("abc\ndef") << true << QStringLiteral("abc") << QStringLiteral("abc");
    // No key types a tab, a string terminator or an escape: a paste brings none into the field.
    QTest::newRow("tab between copied cells")
        << QStringLiteral("abc\tdef") << false << QStringLiteral("abc def") << QStringLiteral("abc\tdef");
    // The NUL character cuts the pasted text, so "def" never reaches the edit.
    QTest::newRow("string terminator ends the text")
        << QStringLiteral("abc") + QChar(0) + QStringLiteral("def") << false << QStringLiteral("abc")
        << QStringLiteral("abc");
    // ESC, BEL and DEL are removed and the letters between them close up to "abc".
    QTest::newRow("control characters left out") << QStringLiteral("a\x1b"
                                                                   "b\x07"
                                                                   "c\x7f")
                                                 << false << QStringLiteral("abc")
                                                 << QStringLiteral("a\x1b"
                                                                   "b\x07"
                                                                   "c\x7f");
}

// Pastes from the clipboard, either with Ctrl+V or by clicking the context menu's Paste entry,
// then checks the shown text, the untouched clipboard, the Edit state, and the field written once
// the focus leaves.
void TstZelSpockEdit::paste()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, fromMenu);
    QFETCH(QString, pasted);
    QFETCH(QString, left);
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    showWindow();
    if (fromMenu)
        m_data.ds->edit(); // like the toolkit's edit, a read-only (browsing) edit offers no paste in its menu
    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    QApplication::clipboard()->setText(clipboard);
    if (fromMenu) {
        // Picks "Paste" in the edit's own context menu with the mouse.
        const QString pasteKey =
            u'\t' + QKeySequence(Qt::CTRL | Qt::Key_V).toString(QKeySequence::NativeText);
        bool picked = false;
        // The context menu runs its own event loop and blocks the right click below, so this timer
        // fires inside that loop to click the entry. It is captured by reference, which holds
        // because the QTRY waits keep this frame alive until the menu closes.
        QTimer::singleShot(50, nome, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // With no popup open there is nothing to click; picked stays false and the QTRY below
            // fails instead of hanging.
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                if (action->text().endsWith(pasteKey) && action->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    picked = true;
                    return;
                }
            }
            // No enabled Paste entry was found: the menu is closed so that the test fails on
            // picked instead of blocking.
            menu->close();
        });
        // Through the window, as the platform delivers it, so that the right click opens the menu.
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {},
                          nome->mapTo(m_window.get(), QPoint(5, 5)));
        QTRY_VERIFY(picked);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else {
        QTest::keyClick(nome, Qt::Key_V, Qt::ControlModifier);
    }
    // Both routes must filter the text the same way, so one expectation serves the menu and the
    // key.
    QCOMPARE(nome->text(), pasted);
    // The clipboard still holds what was put there: the filtering works on the pasted copy only.
    QCOMPARE(QApplication::clipboard()->text(), left);
    QCOMPARE(m_data.ds->state(), db::DataSetState::Edit);
    QLineEdit *sink = m_window->findChild<QLineEdit *>(QStringLiteral("sink"));
    sink->setFocus();
    QTRY_VERIFY(!nome->Focused());
    QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(), pasted);
}

// The kind is passed as int because TZelEditKind is not registered as a Qt Test column type.
void TstZelSpockEdit::ctrlEnter_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("edit") << int(ekEdit);
    QTest::newRow("list") << int(ekList);
}

// Ctrl+Enter always calls OnCtrlEnter. With the list kind it also drops the list and puts the
// record into Edit, and a second Ctrl+Enter closes the list again. The edit kind leaves the record
// browsing.
void TstZelSpockEdit::ctrlEnter()
{
    QFETCH(int, kind);
    TZelSpockEdit *tipo = edit(QStringLiteral("CLI_TIPO_PESSOA"));
    tipo->setEditKind(TZelEditKind(kind));
    // The separator " - " splits each item into a key and a description: "1 - Física" has the key
    // 1.
    tipo->SpockList()->setItems({QStringLiteral("1 - Física"), QStringLiteral("2 - Jurídica")});
    tipo->SpockList()->setSeparator(QStringLiteral(" - "));
    int ctrlEnters = 0;
    tipo->OnCtrlEnter = [&](TZelSpockCustom *) { ++ctrlEnters; };
    showWindow();
    tipo->setFocus();
    QTRY_VERIFY(tipo->Focused());
    QTest::keyClick(tipo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(ctrlEnters, 1);
    QCOMPARE(tipo->SpockList()->isDropped(), kind == ekList);
    QCOMPARE(m_data.ds->state(), kind == ekList ? db::DataSetState::Edit : db::DataSetState::Browse);
    QTest::keyClick(tipo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(ctrlEnters, 2);
    QVERIFY(!tipo->SpockList()->isDropped());
    // Either way the text ends as "1", the key part of the first item.
    QCOMPARE(tipo->text(), QStringLiteral("1"));
}

// Each row gives what is assigned before opening the look-up and the one message that should be
// reported: first the missing function, then, once the function is set, the missing picker class.
void TstZelSpockEdit::lookUpMissingProperty_data()
{
    QTest::addColumn<bool>("withFunction");
    QTest::addColumn<QString>("message");
    QTest::newRow("no function") << false << QStringLiteral("Property LookUpFunction not Assigned");
    QTest::newRow("no picker class") << true << QStringLiteral("Property LookUpFormClass not Assigned");
}

// Opening a look-up without a function or without a picker class shows one message and stops
// before OnInitDialog or the function runs.
void TstZelSpockEdit::lookUpMissingProperty()
{
    QFETCH(bool, withFunction);
    QFETCH(QString, message);
    TZelSpockEdit *doc = edit(QStringLiteral("CLI_DOCUMENTO"));
    doc->setEditKind(ekLookup);
    doc->setLookUpDataSet(m_data.ds.get());
    doc->setLookUpShowFields(QStringLiteral("ID;CLI_NOME"));
    doc->setLookUpKeyField(QStringLiteral("id"));
    doc->setLookUpResultField(QStringLiteral("cli_nome"));
    // The key field given as "id" reads back as "ID", as the comparison requires.
    QCOMPARE(doc->LookUpKeyField(), QStringLiteral("ID"));
    int inits = 0, calls = 0;
    doc->OnInitDialog = [&](TZelSpockCustom *) { ++inits; };
    if (withFunction)
        doc->LookUpFunction = [&](db::DataSet *, const QString &, TFormClass, TFormClass, const QString &) {
            ++calls;
            return true;
        };
    showWindow();
    doc->setFocus();
    QTRY_VERIFY(doc->Focused());
    // The closer records and closes each message box opened while it lives, so the Ctrl+Enter
    // below does not block on one.
    MessageBoxCloser closer;
    // Ctrl+Enter asks the edit to open its look-up, which fails on the first property that is
    // unassigned.
    QTest::keyClick(doc, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(closer.texts, QStringList{message});
    QCOMPARE(inits, 0);
    QCOMPARE(calls, 0);
}

// Each row gives whether the edit is bound, the look-up key field, the text typed and the
// description the panel should show afterwards. An empty description means that no row was found.
void TstZelSpockEdit::lookUpRefresh_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("panel");
    QTest::newRow("bound key found") << true << QStringLiteral("ID") << QStringLiteral("2")
                                     << QStringLiteral("JOSE");
    QTest::newRow("bound key not found") << true << QStringLiteral("ID") << QStringLiteral("7") << QString();
    QTest::newRow("unbound integer key")
        << false << QStringLiteral("ID") << QStringLiteral("2") << QStringLiteral("JOSE");
    // Text that is not a number, typed for an integer key, is searched as 0 and finds the ZERO row
    // inserted by the test.
    QTest::newRow("unbound text abc searches 0")
        << false << QStringLiteral("ID") << QStringLiteral("abc") << QStringLiteral("ZERO");
    QTest::newRow("unbound string key")
        << false << QStringLiteral("CLI_NOME") << QStringLiteral("jose") << QStringLiteral("JOSE");
    // CODIGO is never searched, so the row with 'ABC' is not found and the panel stays empty.
    QTest::newRow("unbound fixed-char key not searched")
        << false << QStringLiteral("CODIGO") << QStringLiteral("ABC") << QString();
}

// Typing a key and leaving the edit looks the key up in a second data set on the same table. The
// result field of the matching row goes into the panel, and OnChangeLookUp reports whether a row
// was found.
void TstZelSpockEdit::lookUpRefresh()
{
    QFETCH(bool, bound);
    QFETCH(QString, keyField);
    QFETCH(QString, typed);
    QFETCH(QString, panel);
    // The data set is closed and opened again so that it sees the inserted ID 0 row that two of
    // the rows search for.
    m_data.db->exec(QStringLiteral("insert into CONTROLE (ID, CLI_NOME, CODIGO) values (0, 'ZERO', 'ABC')"));
    m_data.ds->close();
    m_data.open();
    // The look-up source: a second data set on the same table, positioned away from the wanted row.
    db::DataSet clients;
    clients.setDatabase(&m_data.db->database());
    clients.setTransaction(&m_data.db->transaction());
    clients.setSelectSql(QStringLiteral("select ID, CLI_NOME, CODIGO from CONTROLE order by ID"));

    // The bound case uses NOTA_NUMERO, so the typed key replaces that field's value; the unbound
    // edit has no field.
    TZelSpockEdit *key = bound ? edit(QStringLiteral("NOTA_NUMERO")) : new TZelSpockEdit(m_window.get());
    key->move(0, 30);
    auto *description = new TZelPanel(m_window.get());
    key->setZelPanel(description);
    key->setEditKind(ekLookup);
    key->setLookUpKeyField(keyField);
    key->setLookUpResultField(QStringLiteral("CLI_NOME"));
    QList<bool> answers;
    key->OnChangeLookUp = [&](bool found) { answers << found; };
    int ownAfterOpen = 0;
    clients.afterOpen = [&](db::DataSet &) { ++ownAfterOpen; }; // must still run under the edit's hook
    key->setLookUpDataSet(&clients);
    clients.open();
    // Setting the look-up data set must not replace the data set's own afterOpen handler: it still
    // runs once when the data set opens.
    QCOMPARE(ownAfterOpen, 1);
    clients.last();

    TZelSpockEdit *other = new TZelSpockEdit(m_window.get());
    other->move(0, 150);
    showWindow();
    key->setFocus();
    QTRY_VERIFY(key->Focused());
    // Ctrl+A selects the current text, so the typed key replaces it instead of being appended.
    QTest::keyClick(key, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(key, typed);
    // Answers given while typing are dropped, so the one checked comes from leaving the edit.
    answers.clear();
    other->setFocus();
    QTRY_VERIFY(!key->Focused());
    QCOMPARE(description->Caption(), panel);
    QVERIFY(!answers.isEmpty());
    QCOMPARE(answers.last(), !panel.isEmpty());
}

// Each row says whether the picker returns true, the NOTA_NUMERO value expected afterwards (1234
// is the unchanged stored value) and the panel text expected.
void TstZelSpockEdit::lookUpPickerAssignsKey_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("panel");
    QTest::newRow("confirmed choice is stored") << true << 2 << QStringLiteral("JOSE");
    // Closing the picker chooses nothing, wherever it left its data set.
    QTest::newRow("closed picker changes nothing") << false << 1234 << QString();
}

// An OpenRequest event runs the look-up: OnInitDialog first, then LookUpFunction with the show
// fields and classes, then OnCloseDialog. Only a true result copies the key of the row the picker
// ended on into the field and puts the record into Edit.
void TstZelSpockEdit::lookUpPickerAssignsKey()
{
    QFETCH(bool, confirmed);
    QFETCH(int, stored);
    QFETCH(QString, panel);
    db::DataSet clients;
    clients.setDatabase(&m_data.db->database());
    clients.setTransaction(&m_data.db->transaction());
    clients.setSelectSql(QStringLiteral("select ID, CLI_NOME from CONTROLE order by ID"));
    clients.open();
    TZelSpockEdit *numero = edit(QStringLiteral("NOTA_NUMERO"));
    auto *description = new TZelPanel(m_window.get());
    numero->setZelPanel(description);
    numero->setEditKind(ekLookup);
    numero->setLookUpDataSet(&clients);
    numero->setLookUpShowFields(QStringLiteral("ID;CLI_NOME"));
    numero->setLookUpKeyField(QStringLiteral("ID"));
    numero->setLookUpResultField(QStringLiteral("CLI_NOME"));
    // Only the form class is set; the register class is left unset, so the function must receive
    // null for it.
    numero->LookUpFormClass = &QWidget::staticMetaObject;
    QStringList steps;
    numero->OnInitDialog = [&](TZelSpockCustom *) { steps << QStringLiteral("init"); };
    numero->OnCloseDialog = [&](TZelSpockCustom *) { steps << QStringLiteral("close"); };
    numero->LookUpFunction = [&](db::DataSet *ds, const QString &show, TFormClass reg, TFormClass form,
                                 const QString &) {
        steps << QStringLiteral("pick:") + show;
        // Wrong classes add a step to the list, which then fails the comparison below.
        if (reg != nullptr || form != &QWidget::staticMetaObject)
            steps << QStringLiteral("wrong classes");
        ds->last(); // the picker ends on JOSE (ID 2)
        return confirmed;
    };
    showWindow();
    // Sent directly, as the speed button does in companionsFollowEdit, this skips the key handling
    // that Ctrl+Enter goes through.
    QEvent request(ZelEvents::OpenRequest);
    QApplication::sendEvent(numero, &request);
    QCOMPARE(steps, (QStringList{QStringLiteral("init"), QStringLiteral("pick:ID;CLI_NOME"),
                                 QStringLiteral("close")}));
    // A closed picker leaves the data set on ID 2 too, yet the field keeps 1234: the edit reads
    // the key only on a true result.
    QCOMPARE(m_data.field(QStringLiteral("NOTA_NUMERO")).asInteger(), stored);
    QCOMPARE(numero->text(), QString::number(stored));
    QCOMPARE(m_data.ds->state(), confirmed ? db::DataSetState::Edit : db::DataSetState::Browse);
    QCOMPARE(description->Caption(), panel);
}

// Each row gives the width of the edit's label (0 means no label) and the edit width expected once
// it is bound to a field of display width 10. The field alone gives 69. A 90-pixel label gives 93,
// and a 40-pixel label, narrower than 69, leaves 69.
void TstZelSpockEdit::widthFromField_data()
{
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<int>("width");
    QTest::newRow("display width 10") << 0 << 69;
    QTest::newRow("wider label") << 90 << 93;
    QTest::newRow("narrow label") << 40 << 69;
}

// Binding to a field sets the edit's width from that field's display width, widened to suit a
// label wider than that, and gives an unnamed label the field's name as its caption.
void TstZelSpockEdit::widthFromField()
{
    QFETCH(int, labelWidth);
    QFETCH(int, width);
    auto *e = new TZelSpockEdit(m_window.get());
    e->setDataSource(m_data.source.get());
    auto *label = e->ZelLabel();
    QVERIFY(label);
    label->setAutoSize(false);
    label->resize(labelWidth, label->height());
    // The label is removed before the field is bound, so the width then comes from the field
    // alone.
    if (labelWidth == 0)
        e->setZelLabel(nullptr);
    e->setDataField(QStringLiteral("LEILAO_NUMERO")); // varchar(10)
    QCOMPARE(e->width(), width);
    if (labelWidth)
        QCOMPARE(label->Caption(), QStringLiteral("LEILAO_NUMERO"));
}

// The maximum length is taken from the field's size unless one was set explicitly. Closing and
// reopening the data set keeps both, and typing stops at the limit.
void TstZelSpockEdit::maxLengthFromField()
{
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME")); // varchar(20)
    // A set length of 10 is kept while the record moves, and again after the data set reopens.
    QCOMPARE(nome->MaxLength(), 20);
    TZelSpockEdit *fixed = edit(QStringLiteral("CLI_DOCUMENTO"), nullptr);
    fixed->setMaxLength(10);
    m_data.ds->next();
    QCOMPARE(fixed->MaxLength(), 10);
    m_data.ds->close();
    QCOMPARE(nome->MaxLength(), 20);
    m_data.open();
    // The derived length is reset when the data set reopens and taken again at the next display.
    QCOMPARE(nome->MaxLength(), 20);
    QCOMPARE(fixed->MaxLength(), 10);
    showWindow();
    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    QTest::keyClick(nome, Qt::Key_End);
    // The stored value has 5 letters, so of the 26 typed only 15 more fit and the text stops at
    // 20.
    QTest::keyClicks(nome, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    QCOMPARE(nome->text().size(), 20);
}

// On an unbound edit IsNull stays true whatever text it holds, and Clear empties that text. On a
// bound edit Clear sets the field itself to null.
void TstZelSpockEdit::clearBoundAndUnbound()
{
    auto *unbound = new TZelSpockEdit(m_window.get());
    unbound->setText(QStringLiteral("abc"));
    // Unbound, IsNull is true even while the text is "abc", as checked here.
    QVERIFY(unbound->IsNull());
    unbound->Clear();
    QCOMPARE(unbound->text(), QString());
    QVERIFY(unbound->IsNull());

    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    // The data set is put into Edit first, so that Clear can write the null into the field.
    m_data.ds->edit();
    QVERIFY(!nome->IsNull());
    nome->Clear();
    QVERIFY(nome->IsNull());
    QVERIFY(m_data.field(QStringLiteral("CLI_NOME")).isNull());
}

// A label whose parent differs from the edit's is refused, and the edit keeps its automatic label.
void TstZelSpockEdit::labelOnOtherParentIgnored()
{
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    TZelLabel *before = nome->ZelLabel();
    QVERIFY(before);
    QWidget elsewhere(m_window.get());
    auto *stranger = new TZelLabel(&elsewhere);
    // The stranger's parent is the plain widget "elsewhere", not the window, so the assignment is
    // ignored.
    nome->setZelLabel(stranger);
    QCOMPARE(nome->ZelLabel(), before);
    QCOMPARE(before->Caption(), QStringLiteral("CLI_NOME"));
}

// The label, panel and speed button follow the edit's position. The label sits above it and 2
// pixels clear; the panel is 4 pixels to its right at the edit's height; the button is a 21-pixel
// square 2 pixels to its left. They also follow its enabled state and focus colours.
void TstZelSpockEdit::companionsFollowEdit()
{
    TZelSpockEdit *tipo = edit(QStringLiteral("CLI_TIPO_PESSOA"));
    tipo->setGeometry(100, 50, 60, 21);
    TZelLabel *label = tipo->ZelLabel();
    label->setAutoSize(false);
    label->resize(50, 13);
    // Removing and then setting the label again places it by the rule below, at its new 13-pixel
    // height.
    tipo->setZelLabel(nullptr);
    tipo->setZelLabel(label);
    auto *panel = new TZelPanel(m_window.get());
    panel->resize(120, 30);
    auto *button = new TZelSpeedButton(m_window.get());
    tipo->setZelPanel(panel);
    tipo->setZelSpeedButton(button);
    // The label stands at y 50 minus its height 13 minus 2, which is 35, left-aligned with the
    // edit at x 100.
    QCOMPARE(label->pos(), QPoint(100, 50 - 13 - 2));
    QCOMPARE(ZelColors::fontColor(label), ZelColors::clNavy());
    QCOMPARE(panel->geometry(), QRect(100 + 60 + 4, 50, 120, 21));
    QCOMPARE(button->geometry(), QRect(100 - 21 - 2, 50, 21, 21));
    QCOMPARE(button->ZelIcon(), bcBlack);

    showWindow();
    // After the move to (130, 80): label at y 80 − 15 = 65, panel at x 130 + 60 + 4 = 194, button
    // at x 130 − 21 − 2 = 107.
    tipo->move(130, 80);
    QCOMPARE(label->pos(), QPoint(130, 80 - 15));
    QCOMPARE(panel->pos(), QPoint(194, 80));
    QCOMPARE(button->pos(), QPoint(107, 80));

    // Disabling the edit disables its panel and button but not its label, so the label stays
    // readable.
    tipo->setEnabled(false);
    QVERIFY(!panel->isEnabled());
    QVERIFY(!button->isEnabled());
    QVERIFY(label->isEnabled());
    tipo->setEnabled(true);
    QVERIFY(panel->isEnabled() && button->isEnabled());

    // With the focus, the label turns red and the panel takes its focus colour.
    tipo->setFocus();
    QTRY_VERIFY(tipo->Focused());
    QCOMPARE(ZelColors::fontColor(label), ZelColors::clRed());
    QCOMPARE(ZelColors::color(panel), panel->FocusColor());

    // The button sends the open request to its edit.
    int requests = 0;
    tipo->OnCtrlEnter = [&](TZelSpockCustom *) { ++requests; };
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(requests, 1);

    // Deleting the label clears the edit's pointer to it, so ZelLabel() returns null and no
    // dangling label is left.
    delete label;
    QCOMPARE(tipo->ZelLabel(), nullptr);
}

// Each new edit gets a label named ZelLabel plus a count, with the same text as its caption. A
// drop-down width of 0 follows the edit's width, plus the panel when there is one; an explicit
// width is kept when the edit moves.
void TstZelSpockEdit::autoLabelAndDropDownWidth()
{
    auto *first = new TZelSpockEdit(m_window.get());
    auto *second = new TZelSpockEdit(m_window.get());
    QCOMPARE(first->ZelLabel()->objectName(), QStringLiteral("ZelLabel1"));
    QCOMPARE(second->ZelLabel()->objectName(), QStringLiteral("ZelLabel2"));
    QCOMPARE(second->ZelLabel()->Caption(), QStringLiteral("ZelLabel2"));
    QCOMPARE(first->SpockList()->Width(), first->width());

    // This variable hides the edit() helper inside the function; it is a plain unbound edit.
    auto *edit = new TZelSpockEdit(m_window.get());
    edit->SpockList()->setWidth(0);
    edit->setGeometry(10, 10, 50, 21);
    auto *panel = new TZelPanel(m_window.get());
    panel->resize(100, 21);
    edit->SpockList()->setWidth(0);
    edit->setZelPanel(panel);
    // Edit width 50, gap 4 and panel width 100 give a drop-down 154 wide.
    QCOMPARE(edit->SpockList()->Width(), 50 + 4 + 100);
    edit->SpockList()->setWidth(80);
    edit->move(20, 20);
    // The explicit 80 does not change when the edit moves.
    QCOMPARE(edit->SpockList()->Width(), 80);
}

// Showing the static field sets its 13-pixel label inside the edit, above the text. The height
// grows from 21 to 34 and a top margin of 13 keeps the text below the label. Hiding it undoes all
// three.
void TstZelSpockEdit::titleStrip()
{
    auto *e = new TZelSpockEdit(m_window.get());
    e->setObjectName(QStringLiteral("edtNome2"));
    e->resize(100, 21);
    e->StaticField()->Label()->resize(50, 13);
    e->StaticField()->setVisible(true);
    QCOMPARE(e->height(), 34);
    QCOMPARE(e->textMargins().top(), 13);
    QCOMPARE(e->StaticField()->Label()->parentWidget(), e);
    // The expected caption is the object name edtNome2 with its trailing 2 dropped and "Title"
    // added.
    QCOMPARE(e->StaticField()->Label()->Caption(), QStringLiteral("edtNomeTitle"));
    e->StaticField()->setVisible(false);
    QCOMPARE(e->height(), 21);
    QCOMPARE(e->textMargins().top(), 0);
    // Hidden, the title label no longer has the edit as parent.
    QCOMPARE(e->StaticField()->Label()->parentWidget(), nullptr);
}

// The disabled colours apply only while the edit itself is disabled; a change to them while
// disabled shows at once, and enabling brings back the normal colour.
void TstZelSpockEdit::coloursByState()
{
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    const QColor grey(200, 200, 200);
    nome->setColor(QColor(250, 250, 210));
    nome->setDisabledColor(grey);
    nome->setDisabledFontColor(Qt::darkGray);
    nome->setEnabled(false);
    QCOMPARE(nome->Color(), grey);
    QCOMPARE(nome->FontColor(), QColor(Qt::darkGray));
    // Changed while disabled, the new disabled colour shows at once.
    nome->setDisabledColor(Qt::blue);
    QCOMPARE(nome->Color(), QColor(Qt::blue));
    nome->setEnabled(true);
    QCOMPARE(nome->Color(), QColor(250, 250, 210));
    // A disabled parent does not count as disabling the edit itself.
    QWidget *parent = m_window.get();
    parent->setEnabled(false);
    QCOMPARE(nome->Color(), QColor(250, 250, 210));
    parent->setEnabled(true);
}

// A whole-number edit drops letters as they are typed but keeps signs and commas, so that the
// field can refuse them when the value is written.
void TstZelSpockEdit::invalidCharacterDropped()
{
    TZelSpockEdit *numero = edit(QStringLiteral("NOTA_NUMERO"));
    showWindow();
    numero->setFocus();
    QTRY_VERIFY(numero->Focused());
    QTest::keyClick(numero, Qt::Key_End);
    // With the stored value 1234, typing "5a-" keeps 5 and "-" and drops "a", giving "12345-".
    QTest::keyClicks(numero, QStringLiteral("5a-"));
    QCOMPARE(numero->text(), QStringLiteral("12345-"));
    // A comma in a whole number is kept for the field to refuse: dropped, it would make 1,5 into 15.
    int updateErrors = 0;
    numero->OnUpdateError = [&updateErrors](TZelSpockCustom *) { ++updateErrors; };
    numero->selectAll();
    QTest::keyClicks(numero, QStringLiteral("1,5"));
    QCOMPARE(numero->text(), QStringLiteral("1,5"));
    m_window->findChild<QLineEdit *>(QStringLiteral("sink"))->setFocus();
    QTRY_VERIFY(!numero->Focused());
    // Writing "1,5" into the whole-number field fails once, reported through OnUpdateError, and
    // the field ends null, as the check below requires.
    QCOMPARE(updateErrors, 1);
    QVERIFY(m_data.field(QStringLiteral("NOTA_NUMERO")).isNull());
}

// A mask that is not complete when the focus leaves reports one error and takes the focus back.
// After a complete entry the focus can leave, and the field is written without the mask's
// literals.
void TstZelSpockEdit::maskErrorKeepsFocus()
{
    ErrorCatcher errors;
    TZelSpockEdit *doc = edit(QStringLiteral("CLI_DOCUMENTO"));
    // In a Qt input mask, 000.000 asks for six digits around a literal dot, the 0 after the first
    // ";" leaves the literals out of the text, and the space is the blank shown for empty places.
    doc->setEditMask(QStringLiteral("000.000;0; "));
    auto *other = new TZelSpockEdit(m_window.get());
    other->move(0, 100);
    showWindow();
    doc->setFocus();
    QTRY_VERIFY(doc->Focused());
    QTest::keyClicks(doc, QStringLiteral("12"));
    other->setFocus();
    // Leaving with only "12" typed reports exactly one error message.
    QTRY_COMPARE(errors.messages.size(), 1);
    QTRY_VERIFY(doc->hasFocus());
    QVERIFY(doc->Focused());
    // The focus came back with the text selected, so the six digits replace it; they are stored as
    // "123456", without the dot.
    QTest::keyClicks(doc, QStringLiteral("123456")); // over the selected text
    other->setFocus();
    QTRY_VERIFY(!doc->Focused());
    QCOMPARE(m_data.field(QStringLiteral("CLI_DOCUMENTO")).asString(), QStringLiteral("123456"));
    QCOMPARE(errors.messages.size(), 1);
}

// Each row says whether the edits sit directly on the window, where Return moves the focus, or on
// a plain child widget, where Return leaves it.
void TstZelSpockEdit::enterToNext_data()
{
    QTest::addColumn<bool>("onWindow");
    QTest::newRow("window parent moves the focus") << true;
    QTest::newRow("panel parent ignores the request") << false;
}

// With EnterToNext set, Return moves the focus to the next edit only when the edits' parent is the
// window. Either way Return adds no text to the edit.
void TstZelSpockEdit::enterToNext()
{
    QFETCH(bool, onWindow);
    QWidget *holder = m_window.get();
    if (!onWindow) {
        holder = new QWidget(m_window.get());
        holder->resize(300, 200);
    }
    auto *first = new TZelSpockEdit(holder);
    auto *second = new TZelSpockEdit(holder);
    second->move(0, 50);
    first->setEnterToNext(true);
    showWindow();
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(second->hasFocus(), onWindow);
    QCOMPARE(first->text(), QString());
}

// The rows cross the four ways of being read-only with the five actions: 4 × 5 = 20 rows, named
// for example "field, cut".
void TstZelSpockEdit::readOnlyRefusesEveryChange_data()
{
    QTest::addColumn<QString>("how");  // read-only edit, read-only field, no automatic editing, unbound
    QTest::addColumn<QString>("keys"); // "paste", "cut", "delete", "backspace" or characters
    const char *hows[] = {"edit", "field", "autoEdit", "unbound"};
    const char *keys[] = {"paste", "cut", "delete", "backspace", "xyz"};
    for (const char *how : hows)
        for (const char *k : keys)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(how, k))) << how << k;
}

// A read-only edit keeps its text whatever the keys: a paste, a cut or a typed key changes neither the edit
// nor the field.
void TstZelSpockEdit::readOnlyRefusesEveryChange()
{
    QFETCH(QString, how);
    QFETCH(QString, keys);
    ErrorCatcher errors;
    TZelSpockEdit *nome = nullptr;
    // The unbound case sets its text first and then turns read-only, so that it starts with the
    // same text as the bound cases.
    if (how == QStringLiteral("unbound")) {
        nome = new TZelSpockEdit(m_window.get());
        nome->setText(QStringLiteral("MARIA"));
        nome->setReadOnly(true);
    } else {
        nome = edit(QStringLiteral("CLI_NOME"));
        if (how == QStringLiteral("edit"))
            nome->setReadOnly(true);
        else if (how == QStringLiteral("field"))
            m_data.field(QStringLiteral("CLI_NOME")).setReadOnly(true);
        else
            m_data.source->setAutoEdit(false);
    }
    showWindow();
    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    QCOMPARE(nome->text(), QStringLiteral("MARIA"));
    QApplication::clipboard()->setText(QStringLiteral("JOSE"));
    // End then Shift+Home selects the whole text, so any change that got through would alter all
    // of it.
    QTest::keyClick(nome, Qt::Key_End);
    QTest::keyClick(nome, Qt::Key_Home, Qt::ShiftModifier);
    if (keys == QStringLiteral("paste"))
        QTest::keyClick(nome, Qt::Key_V, Qt::ControlModifier);
    else if (keys == QStringLiteral("cut"))
        QTest::keyClick(nome, Qt::Key_X, Qt::ControlModifier);
    else if (keys == QStringLiteral("delete"))
        QTest::keyClick(nome, Qt::Key_Delete);
    else if (keys == QStringLiteral("backspace"))
        QTest::keyClick(nome, Qt::Key_Backspace);
    else
        QTest::keyClicks(nome, keys);
    QCOMPARE(nome->text(), QStringLiteral("MARIA"));
    QLineEdit *sink = m_window->findChild<QLineEdit *>(QStringLiteral("sink"));
    sink->setFocus();
    QTRY_VERIFY(!nome->Focused());
    QCOMPARE(nome->text(), QStringLiteral("MARIA"));
    if (how != QStringLiteral("unbound")) {
        QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("MARIA"));
        // A bound edit may report at most one error message for the refused change; an unbound
        // edit reports none.
        QVERIFY(errors.messages.size() <= 1);
    } else {
        QCOMPARE(errors.messages, QStringList());
    }
}

// Each row gives the kind of edit, its field, the text shown when focused, the keys typed and the
// stored value read back as text.
void TstZelSpockEdit::tabSelectsEverything_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown"); // focused
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");
    QTest::newRow("text") << "text"
                          << "CLI_NOME"
                          << "MARIA"
                          << "ANA"
                          << "ANA";
    // Shown with a decimal comma, the typed "7,5" is stored as the number 7.5.
    QTest::newRow("number") << "number"
                            << "NOTA_MERCADORIA"
                            << "1234,50"
                            << "7,5"
                            << "7.5";
    // Typed as digits only, day then month then year, "01022004" is stored as 1 February 2004.
    QTest::newRow("date") << "date"
                          << "LEILAO_DATA"
                          << "15/03/2005"
                          << "01022004"
                          << "2004-02-01";
}

// Tab into an edit selects its whole text, so that what is typed replaces it; Shift+Tab leaves it.
void TstZelSpockEdit::tabSelectsEverything()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    TZelSpockCustom *e = nullptr;
    if (kind == QStringLiteral("number"))
        e = new TZelSpockFloat(m_window.get());
    else if (kind == QStringLiteral("date"))
        e = new TZelSpockDate(m_window.get());
    else
        e = new TZelSpockEdit(m_window.get());
    e->setDataSource(m_data.source.get());
    e->setDataField(field);
    showWindow();
    QLineEdit *sink = m_window->findChild<QLineEdit *>(QStringLiteral("sink"));
    sink->setFocus();
    QTRY_VERIFY(sink->hasFocus());
    // Tab from the sink reaches the edit, the next widget in tab order.
    QTest::keyClick(sink, Qt::Key_Tab);
    QTRY_VERIFY(e->Focused());
    QCOMPARE(e->text(), shown);
    QCOMPARE(e->selectedText(), shown);
    QTest::keyClicks(e, keys);
    QTest::keyClick(e, Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_VERIFY(sink->hasFocus());
    const db::Field &f = m_data.field(field);
    // Each kind is read back in a form that does not depend on the locale: dates as ISO text,
    // numbers through QString::number.
    const QString value = kind == QStringLiteral("date")     ? f.asDate().toString(Qt::ISODate)
                          : kind == QStringLiteral("number") ? QString::number(f.asDouble())
                                                             : f.asString();
    QCOMPARE(value, stored);
}

// Each row gives the key codes to press and the name stored once the focus leaves.
void TstZelSpockEdit::firstKeyStartsEditing_data()
{
    QTest::addColumn<QString>("keys"); // "H" Home, "E" End, "<" Backspace, ">" Delete, "X" Ctrl+X of it all
    QTest::addColumn<QString>("stored");
    QTest::newRow("Delete at the start") << "H>"
                                         << "ARIA";
    QTest::newRow("Backspace at the end") << "E<"
                                          << "MARI";
    QTest::newRow("a letter at the end") << "Ez"
                                         << "MARIAz";
    QTest::newRow("cut it all") << "X"
                                << "";
}

// The first key that changes a browsing record's text puts it into editing and takes effect at once.
void TstZelSpockEdit::firstKeyStartsEditing()
{
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    showWindow();
    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    QCOMPARE(m_data.ds->state(), db::DataSetState::Browse);
    // Each code is one action: H Home, E End, < Backspace, > Delete, X select all then cut; any
    // other character is typed as it is.
    for (QChar c : keys) {
        if (c == u'H')
            QTest::keyClick(nome, Qt::Key_Home);
        else if (c == u'E')
            QTest::keyClick(nome, Qt::Key_End);
        else if (c == u'<')
            QTest::keyClick(nome, Qt::Key_Backspace);
        else if (c == u'>')
            QTest::keyClick(nome, Qt::Key_Delete);
        else if (c == u'X') {
            // Everything is selected before the cut, so the whole name goes and the field stores
            // an empty string.
            nome->selectAll();
            QTest::keyClick(nome, Qt::Key_X, Qt::ControlModifier);
        } else
            QTest::keyClicks(nome, QString(c));
    }
    QCOMPARE(m_data.ds->state(), db::DataSetState::Edit);
    QCOMPARE(nome->text(), stored);
    QLineEdit *sink = m_window->findChild<QLineEdit *>(QStringLiteral("sink"));
    sink->setFocus();
    QTRY_VERIFY(!nome->Focused());
    QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(), stored);
}

// Text dragged from elsewhere would go around the paste rules (first line, length, read-only state): the
// edits take no drops, as the clerk's single-line and multi-line edits never did.
void TstZelSpockEdit::droppedTextRefused()
{
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    auto *numero = new TZelSpockFloat(m_window.get());
    numero->move(0, 60);
    numero->setDataSource(m_data.source.get());
    numero->setDataField(QStringLiteral("NOTA_MERCADORIA"));
    showWindow();
    m_data.ds->edit();
    // Both edits are checked: the text edit and the number edit.
    for (QLineEdit *e : {static_cast<QLineEdit *>(nome), static_cast<QLineEdit *>(numero)}) {
        const QString before = e->text();
        QMimeData data;
        data.setText(QStringLiteral("linha um\nlinha dois com muito mais texto do que cabe"));
        const QPoint at = e->rect().center();
        // The drag enter and the drop are sent straight to the edit, as a drag over it would
        // deliver them; the data set is already in Edit, so browsing is not why the text is left
        // alone.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &drop);
        QCOMPARE(e->text(), before);
        // The edits turn drops off as a whole, not just for this text.
        QVERIFY(!e->acceptDrops());
    }
}

// An edit disabled while it has the focus shows the disabled colours, and enabled again the colours it
// had before it was focused, not its focus colours.
void TstZelSpockEdit::longTextShowsItsStart_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("scrolled to") << "scroll";
    QTest::newRow("set from code") << "code";
    QTest::newRow("typed, then left") << "typed";
    QTest::newRow("set from code while disabled") << "disabled";
}

// A text wider than its edit shows its beginning while the edit has no focus, as a name filled in by a
// look-up or a record scrolled to: the cursor stands at its start, not at its end.
void TstZelSpockEdit::longTextShowsItsStart()
{
    QFETCH(QString, how);
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    nome->resize(60, nome->height());
    TZelSpockEdit *other = edit(QStringLiteral("LEILAO_NUMERO"));
    other->move(0, 100);
    showWindow();
    // The 20-character name fits CLI_NOME's 20 characters, yet at 60 pixels it is wider than the
    // edit.
    const QString longName = QStringLiteral("MARIA APARECIDA SOUZ");
    // Scroll stores the name in the first record, goes to the next one, disables the edit and
    // comes back, so the long name arrives while the edit is disabled.
    if (how == QLatin1String("scroll")) {
        m_data.ds->edit();
        m_data.field(QStringLiteral("CLI_NOME")).setAsString(longName);
        m_data.ds->post();
        m_data.ds->next();
        nome->setEnabled(false);
        m_data.ds->prior();
    } else if (how == QLatin1String("code") || how == QLatin1String("disabled")) {
        nome->setEnabled(how == QLatin1String("code"));
        nome->setText(longName);
    } else {
        nome->setFocus();
        QTRY_VERIFY(nome->Focused());
        QTest::keyClick(nome, Qt::Key_End);
        QTest::keyClick(nome, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(nome, longName);
        // While typing, the cursor stands after the last character, at 20.
        QCOMPARE(nome->cursorPosition(), longName.size());
        other->setFocus();
        QTRY_VERIFY(!nome->Focused());
        nome->setEnabled(false);
    }
    QCOMPARE(nome->text(), longName);
    // The text really overflows the edit, so showing its start depends on where the cursor stands.
    QVERIFY(nome->fontMetrics().horizontalAdvance(longName) > nome->width());
    QCOMPARE(nome->cursorPosition(), 0);
}

// Disabling a focused edit takes its focus away, shows the disabled colours, and when enabled
// again it shows its normal colours, not its focus colours.
void TstZelSpockEdit::disabledWhileFocused()
{
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    const QColor normal(250, 250, 210);
    const QColor focus(255, 255, 150);
    const QColor grey(200, 200, 200);
    nome->setColor(normal);
    nome->setFontColor(Qt::black);
    nome->setFocusColor(focus);
    nome->setFocusFontColor(Qt::blue);
    nome->setDisabledColor(grey);
    nome->setDisabledFontColor(Qt::darkGray);
    showWindow();
    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    QCOMPARE(nome->Color(), focus);
    // Disabling the edit also ends its focus, as the QTRY waits for.
    nome->setEnabled(false);
    QTRY_VERIFY(!nome->Focused());
    QCOMPARE(nome->Color(), grey);
    QCOMPARE(nome->FontColor(), QColor(Qt::darkGray));
    nome->setEnabled(true);
    QCOMPARE(nome->Color(), normal);
    QCOMPARE(nome->FontColor(), QColor(Qt::black));
}

// Each row gives the case setting, the stored MARIA as shown under it, and the field's value after
// " são" is typed and "Ção" pasted at the end.
void TstZelSpockEdit::charCase_data()
{
    QTest::addColumn<int>("charCase");
    QTest::addColumn<QString>("shown");  // the field's MARIA when the case is set
    QTest::addColumn<QString>("stored"); // after " são" is typed and "Ção" pasted at the end
    QTest::newRow("as typed") << int(ecNormal) << "MARIA"
                              << "MARIA sãoÇão";
    QTest::newRow("capitals") << int(ecUpperCase) << "MARIA"
                              << "MARIA SÃOÇÃO";
    QTest::newRow("small letters") << int(ecLowerCase) << "maria"
                                   << "maria sãoção";
}

// The case of the edit holds for what is shown, typed and pasted, accented letters included.
void TstZelSpockEdit::charCase()
{
    QFETCH(int, charCase);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    TZelSpockEdit *nome = edit(QStringLiteral("CLI_NOME"));
    // The case enum is passed as int because TEditCharCase is not registered as a Qt Test column
    // type.
    nome->setCharCase(TEditCharCase(charCase));
    QCOMPARE(nome->CharCase(), TEditCharCase(charCase));
    showWindow();
    QCOMPARE(nome->text(), shown);
    nome->setFocus();
    QTRY_VERIFY(nome->Focused());
    QTest::keyClick(nome, Qt::Key_End);
    QTest::keyClicks(nome, QStringLiteral(" s"));
    // Accented letters come as the platform delivers them: a key with its text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ã"));
    QApplication::sendEvent(nome, &press);
    QTest::keyClicks(nome, QStringLiteral("o"));
    QApplication::clipboard()->setText(QStringLiteral("Ção"));
    // The pasted "Ção" follows the case too: "ÇÃO" in capitals, "ção" in small letters.
    QTest::keyClick(nome, Qt::Key_V, Qt::ControlModifier);
    QLineEdit *sink = m_window->findChild<QLineEdit *>(QStringLiteral("sink"));
    sink->setFocus();
    QTRY_VERIFY(!nome->Focused());
    QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(), stored);
    // Unfocused, setText writes the field at once, also in the edit's case.
    nome->setText(QStringLiteral("José"));
    QCOMPARE(m_data.field(QStringLiteral("CLI_NOME")).asString(),
             charCase == ecUpperCase   ? QStringLiteral("JOSÉ")
             : charCase == ecLowerCase ? QStringLiteral("josé")
                                       : QStringLiteral("José"));
}

// A password character hides the text shown; the text itself stays as typed.
void TstZelSpockEdit::passwordChar()
{
    auto *senha = new TZelSpockEdit(m_window.get());
    senha->setPasswordChar(u'*');
    showWindow();
    senha->setFocus();
    QTRY_VERIFY(senha->Focused());
    QTest::keyClicks(senha, QStringLiteral("segredo"));
    QCOMPARE(senha->Text(), QStringLiteral("segredo"));
    QCOMPARE(senha->echoMode(), QLineEdit::Password);
    QVERIFY(!senha->displayText().contains(QStringLiteral("segredo")));
    // A null character switches the hiding off, and the typed text shows again.
    senha->setPasswordChar(QChar());
    QCOMPARE(senha->displayText(), QStringLiteral("segredo"));
}

// Creates the application that the widgets, clipboard and focus tests need, then runs every slot
// of the class.
QTEST_MAIN(TstZelSpockEdit)
#include "tst_zelspockedit.moc"
