/*
 * Qt Test cases for TZelSpockMemo, a multi-line edit bound through a data source to the TEXTO
 * column of a table NOTAS. Before every test, init builds a new database, dataset, data source and
 * form window, and cleanup destroys them in the reverse order. memo() creates a memo bound to that
 * source, and showWindow makes the window active so that focus changes take effect. The tests
 * cover keys, line counting and editing, write-through to the field, paste filtering, display
 * versus edit text, and enabled, disabled and focus colours.
 */
#include "controlstestsupport.h"

#include "framework/controls/zelcolors.h"
#include "framework/controls/zellabel.h"
#include "framework/controls/zelmemostrings.h"
#include "framework/controls/zelspockmemo.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>

class TstZelSpockMemo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enterIsALineBreak();
    void enterKeys_data();
    void enterKeys();
    void count_data();
    void count();
    void lineOperations_data();
    void lineOperations();
    void wholeText();
    void escapeRestoresThenReachesForm();
    void pasteKeepsEveryLine();
    void writeThroughAndLength();
    void leavingShowsDisplayText_data();
    void leavingShowsDisplayText();
    void disablingShowsDisabledColoursAndEnablingRestores();
    void disabledWhileFocused();

private:
    // Holds the database that each test fills; it is created in init and reset in cleanup.
    ControleData m_data;
    std::unique_ptr<db::DataSet> m_notes;
    std::unique_ptr<db::DataSource> m_source;
    // Parent of every memo made by memo() and of m_other, so resetting it deletes them through Qt
    // ownership.
    std::unique_ptr<FormWindow> m_window;
    // A second focusable widget, so tests can take the focus away from the memo and check what
    // leaving does.
    QLineEdit *m_other = nullptr;
    TZelSpockMemo *memo();
    void showWindow();
};

void TstZelSpockMemo::init()
{
    m_data.create();
    m_data.db->exec(
        QStringLiteral("create table NOTAS (ID integer not null primary key, TEXTO varchar(40))"));
    // The row holds "um", CR LF, "dois", so a bound memo starts with two lines.
    m_data.db->exec({QStringLiteral("insert into NOTAS (ID, TEXTO) values (1, 'um' || ascii_char(13) || "
                                    "ascii_char(10) || 'dois')")});
    m_notes = openTable(*m_data.db, QStringLiteral("NOTAS"), {QStringLiteral("TEXTO")});
    m_source = std::make_unique<db::DataSource>();
    m_source->setDataSet(m_notes.get());
    m_window = std::make_unique<FormWindow>();
    m_window->resize(400, 300);
    // Placed at (250, 250), clear of the memo's 200x100 rectangle at (10, 30).
    m_other = new QLineEdit(m_window.get());
    m_other->move(250, 250);
}

void TstZelSpockMemo::cleanup()
{
    // The window goes first so that no memo outlives the data source it was given, and the source
    // goes before the dataset it points at.
    m_window.reset();
    m_source.reset();
    m_notes.reset();
    m_data.reset();
}

TZelSpockMemo *TstZelSpockMemo::memo()
{
    // The field name is given in lower case; enterIsALineBreak shows it is kept as "TEXTO".
    auto *m = new TZelSpockMemo(m_window.get());
    m->setObjectName(QStringLiteral("edtTexto"));
    m->setGeometry(10, 30, 200, 100);
    m->setDataSource(m_source.get());
    m->setDataField(QStringLiteral("texto"));
    return m;
}

void TstZelSpockMemo::showWindow()
{
    m_window->show();
    // Focus only arrives in an active window, so without this wait the QTRY_VERIFY focus checks in
    // the tests would time out.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstZelSpockMemo::enterIsALineBreak()
{
    TZelSpockMemo *m = memo();
    QCOMPARE(m->DataField(), QStringLiteral("TEXTO"));
    QCOMPARE(m->ZelLabel()->Caption(), QStringLiteral("TEXTO"));
    showWindow();
    QCOMPARE(m->Lines()->Count(), 2);
    QCOMPARE(m->Lines()->Strings(1), QStringLiteral("dois"));
    // While unfocused the memo is read-only; after it gets focus, the typing below is accepted.
    QVERIFY(m->isReadOnly());
    m->setFocus();
    QTRY_VERIFY(m->Focused());
    m->moveCursor(QTextCursor::End);
    QTest::keyClick(m, Qt::Key_Return);
    QTest::keyClicks(m, QStringLiteral("tres"));
    // Typing alone puts the dataset into Edit, before any post.
    QCOMPARE(m_notes->state(), db::DataSetState::Edit);
    QVERIFY(m->hasFocus()); // Enter did not move on
    QCOMPARE(m->Lines()->Count(), 3);
    m_other->setFocus();
    QTRY_VERIFY(!m->Focused());
    // Once the focus has left, the field holds all three lines joined by CR LF.
    QCOMPARE(m_notes->fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("um\r\ndois\r\ntres"));
    m_notes->post();
    QCOMPARE(m_notes->state(), db::DataSetState::Browse);
}

void TstZelSpockMemo::enterKeys_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("stored");
    // Each row gives the field value after pressing Return with those modifiers at the end of
    // "um\r\ndois" and then typing "tres".
    QTest::newRow("Enter") << int(Qt::NoModifier) << QStringLiteral("um\r\ndois\r\ntres");
    QTest::newRow("Shift+Enter") << int(Qt::ShiftModifier) << QStringLiteral("um\r\ndois\r\ntres");
    QTest::newRow("keypad Enter") << int(Qt::KeypadModifier) << QStringLiteral("um\r\ndois\r\ntres");
    // Ctrl+Enter is the open request of the edits: it makes no line.
    QTest::newRow("Ctrl+Enter") << int(Qt::ControlModifier) << QStringLiteral("um\r\ndoistres");
}

// Every line break a key makes reaches the field as carriage return plus line feed.
void TstZelSpockMemo::enterKeys()
{
    QFETCH(int, modifiers);
    QFETCH(QString, stored);
    TZelSpockMemo *m = memo();
    showWindow();
    m->setFocus();
    QTRY_VERIFY(m->Focused());
    m->moveCursor(QTextCursor::End);
    QTest::keyClick(m, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QTest::keyClicks(m, QStringLiteral("tres"));
    m_other->setFocus();
    QTRY_VERIFY(!m->Focused());
    QCOMPARE(m_notes->fieldByName(QStringLiteral("TEXTO")).asString(), stored);
}

void TstZelSpockMemo::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // Empty text has no lines. A final break adds no line, an empty line between two breaks
    // counts, and a lone LF also splits lines.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one line") << QStringLiteral("a") << 1;
    QTest::newRow("trailing break not counted") << QStringLiteral("a\r\nb\r\n") << 2;
    QTest::newRow("empty line inside") << QStringLiteral("a\r\n\r\nb") << 3;
    QTest::newRow("lone line feeds") << QStringLiteral("a\nb") << 2;
}

void TstZelSpockMemo::count()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    TZelSpockMemo m;
    m.Lines()->setText(text);
    QCOMPARE(m.Lines()->Count(), count);
}

void TstZelSpockMemo::lineOperations_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("after");
    const QString ab = QStringLiteral("a\r\nb");
    QTest::newRow("put") << ab << QStringLiteral("put") << 1 << QStringLiteral("a\r\nX");
    // Out-of-range indexes leave the text unchanged. Insert at Count, which is 2 here, appends,
    // but Put at 2, Insert at 5 or -1, and Delete at 4 do nothing.
    QTest::newRow("put past the end") << ab << QStringLiteral("put") << 2 << ab;
    QTest::newRow("insert first") << ab << QStringLiteral("insert") << 0 << QStringLiteral("X\r\na\r\nb");
    QTest::newRow("insert after the last")
        << ab << QStringLiteral("insert") << 2 << QStringLiteral("a\r\nb\r\nX");
    QTest::newRow("insert into a trailing empty line")
        << QStringLiteral("a\r\n") << QStringLiteral("insert") << 1 << QStringLiteral("a\r\nX\r\n");
    QTest::newRow("insert far past the end") << ab << QStringLiteral("insert") << 5 << ab;
    QTest::newRow("insert negative") << ab << QStringLiteral("insert") << -1 << ab;
    QTest::newRow("delete first") << ab << QStringLiteral("delete") << 0 << QStringLiteral("b");
    // Deleting the last line keeps the break after the line before it, so "a\r\nb" becomes
    // "a\r\n".
    QTest::newRow("delete last keeps the break")
        << ab << QStringLiteral("delete") << 1 << QStringLiteral("a\r\n");
    QTest::newRow("delete missing") << ab << QStringLiteral("delete") << 4 << ab;
}

void TstZelSpockMemo::lineOperations()
{
    QFETCH(QString, before);
    QFETCH(QString, operation);
    QFETCH(int, index);
    QFETCH(QString, after);
    TZelSpockMemo m;
    m.Lines()->setText(before);
    // Any operation name other than put or insert runs Delete.
    if (operation == QStringLiteral("put"))
        m.Lines()->Put(index, QStringLiteral("X"));
    else if (operation == QStringLiteral("insert"))
        m.Lines()->Insert(index, QStringLiteral("X"));
    else
        m.Lines()->Delete(index);
    QCOMPARE(m.Lines()->Text(), after);
    // The memo's own Text always matches Lines()->Text(), so both read the same content.
    QCOMPARE(m.Text(), after);
}

void TstZelSpockMemo::wholeText()
{
    TZelSpockMemo m;
    // A lone CR and a lone LF each become CR LF.
    m.Lines()->setText(QStringLiteral("a\rb\nc"));
    QCOMPARE(m.Text(), QStringLiteral("a\r\nb\r\nc"));
    QCOMPARE(m.Lines()->Strings(2), QStringLiteral("c"));
    // Asking past the last line gives an empty string and does not throw.
    QCOMPARE(m.Lines()->Strings(3), QString());
    m.setMaxLength(5);
    bool refused = false;
    try {
        // Five is below the six characters given, so Lines refuses the text with ProgrammingError
        // "Invalid text size" and keeps the old text, as checked at 213.
        m.Lines()->setText(QStringLiteral("abcdef"));
    } catch (const db::ProgrammingError &e) {
        refused = QString::fromUtf8(e.what()) == QStringLiteral("Invalid text size");
    }
    QVERIFY(refused);
    QCOMPARE(m.Text(), QStringLiteral("a\r\nb\r\nc"));
    // BeginUpdate turns widget updates off until EndUpdate turns them back on.
    m.Lines()->BeginUpdate();
    QVERIFY(!m.updatesEnabled());
    m.Lines()->Add(QStringLiteral("d"));
    m.Lines()->EndUpdate();
    QVERIFY(m.updatesEnabled());
    QCOMPARE(m.Lines()->Count(), 4);
    m.Lines()->Clear();
    QCOMPARE(m.Lines()->Count(), 0);
}

void TstZelSpockMemo::escapeRestoresThenReachesForm()
{
    TZelSpockMemo *m = memo();
    showWindow();
    m->setFocus();
    QTRY_VERIFY(m->Focused());
    m->moveCursor(QTextCursor::End);
    QTest::keyClicks(m, QStringLiteral("x"));
    QCOMPARE(m->Text(), QStringLiteral("um\r\ndoisx"));
    // The first Escape undoes the typed "x", restores the field text, and is consumed before it
    // reaches the form.
    QTest::keyClick(m, Qt::Key_Escape);
    QCOMPARE(m->Text(), QStringLiteral("um\r\ndois"));
    QCOMPARE(m_window->escapes, 0);
    // With nothing left to undo, the second Escape reaches the form, and escapes counts it.
    QTest::keyClick(m, Qt::Key_Escape);
    QCOMPARE(m_window->escapes, 1);
}

void TstZelSpockMemo::pasteKeepsEveryLine()
{
    TZelSpockMemo *m = memo();
    showWindow();
    m->setFocus();
    QTRY_VERIFY(m->Focused());
    m->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("abc\r\ndef"));
    QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->Text(), QStringLiteral("abc\r\ndef"));
    // Pasting leaves the clipboard text as it was.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc\r\ndef"));
    QCOMPARE(m_notes->state(), db::DataSetState::Edit);
    // No key types a tab, a string terminator or an escape: a paste brings none into the field.
    m->selectAll();
    // The tab becomes a space and the escape is dropped. Everything from the NUL onward is lost,
    // so "d" does not arrive.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\x1b\r\nc") + QChar(0) + QStringLiteral("d"));
    QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->Text(), QStringLiteral("a b\r\nc"));
    m->selectAll();
    // This resets the text to the eight characters "abc\r\ndef" before the length check.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc\r\ndef"));
    QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
    // What the field cannot hold is not pasted.
    m->moveCursor(QTextCursor::End);
    // Only 32 of the 60 characters fit under MaxLength 40, and typing after that adds nothing.
    QGuiApplication::clipboard()->setText(QString(60, u'z'));
    QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->Text().size(), 40);
    QTest::keyClicks(m, QStringLiteral("y"));
    QCOMPARE(m->Text().size(), 40);
}

void TstZelSpockMemo::writeThroughAndLength()
{
    TZelSpockMemo *m = memo();
    // Matches the varchar(40) size of the TEXTO column.
    QCOMPARE(m->MaxLength(), 40);
    // setText writes straight through, puts the dataset into Edit, and stores the LF as CR LF.
    m->setText(QStringLiteral("linha 1\nlinha 2"));
    QCOMPARE(m_notes->state(), db::DataSetState::Edit);
    QCOMPARE(m_notes->fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("linha 1\r\nlinha 2"));
    // Clearing makes the field null rather than an empty string.
    m->Clear();
    QVERIFY(m_notes->fieldByName(QStringLiteral("TEXTO")).isNull());
    QVERIFY(m->IsNull());
}

void TstZelSpockMemo::leavingShowsDisplayText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("nothing typed") << QString() << QStringLiteral("um\r\ndois");
    QTest::newRow("text typed") << QStringLiteral("x") << QStringLiteral("um\r\ndoisx");
}

void TstZelSpockMemo::leavingShowsDisplayText()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // The field shows itself in capitals and is edited as stored.
    m_notes->fieldByName(QStringLiteral("TEXTO")).onGetText = [](db::Field &f, QString &text, bool display) {
        text = display ? f.asString().toUpper() : f.asString();
    };
    TZelSpockMemo *m = memo();
    showWindow();
    // Without focus the memo shows the display text, which is upper case.
    QCOMPARE(m->Text(), QStringLiteral("UM\r\nDOIS"));
    m->setFocus();
    QTRY_VERIFY(m->Focused());
    // With focus it switches to the edit text, so the user edits the stored value.
    QCOMPARE(m->Text(), QStringLiteral("um\r\ndois"));
    m->moveCursor(QTextCursor::End);
    QTest::keyClicks(m, typed);
    m_other->setFocus();
    QTRY_VERIFY(!m->Focused());
    QCOMPARE(m_notes->fieldByName(QStringLiteral("TEXTO")).asString(), stored);
    // After leaving, the memo shows the display form of what was stored.
    QCOMPARE(m->Text(), stored.toUpper());
}

// A memo that was never given colours shows its disabled colours while disabled and its own ones again after.
void TstZelSpockMemo::disablingShowsDisabledColoursAndEnablingRestores()
{
    TZelSpockMemo memo;
    // These colours are taken before any disabled colour is set, so they are the memo's own
    // colours.
    const QColor text = ZelColors::fontColor(&memo);
    const QColor base = ZelColors::color(&memo);
    const QColor grey(128, 128, 128);
    const QColor yellow(255, 255, 200);
    memo.setDisabledFontColor(grey);
    memo.setDisabledColor(yellow);
    // Two rounds check that restoring works again after the first disable and enable, not only
    // once.
    for (int round = 0; round < 2; ++round) {
        memo.setEnabled(false);
        QCOMPARE(ZelColors::fontColor(&memo), grey);
        QCOMPARE(ZelColors::color(&memo), yellow);
        memo.setEnabled(true);
        QCOMPARE(ZelColors::fontColor(&memo), text);
        QCOMPARE(ZelColors::color(&memo), base);
    }
}

// A memo disabled while it has the focus shows the disabled colours, and enabled again the colours it had
// before it was focused, not its focus colours.
void TstZelSpockMemo::disabledWhileFocused()
{
    TZelSpockMemo *m = memo();
    // Taken before the focus colours are set, so these are the colours expected back after
    // enabling.
    const QColor text = ZelColors::fontColor(m);
    const QColor base = ZelColors::color(m);
    const QColor grey(128, 128, 128);
    const QColor yellow(255, 255, 200);
    m->setFocusColor(QColor(200, 255, 200));
    m->setFocusFontColor(Qt::blue);
    m->setDisabledFontColor(grey);
    m->setDisabledColor(yellow);
    showWindow();
    m->setFocus();
    QTRY_VERIFY(m->Focused());
    QCOMPARE(ZelColors::color(m), QColor(200, 255, 200));
    m->setEnabled(false);
    // Disabling takes the focus away from the memo.
    QTRY_VERIFY(!m->Focused());
    QCOMPARE(ZelColors::fontColor(m), grey);
    QCOMPARE(ZelColors::color(m), yellow);
    m->setEnabled(true);
    QCOMPARE(ZelColors::fontColor(m), text);
    QCOMPARE(ZelColors::color(m), base);
}

// Creates the application and runs every private slot, with init before each one and cleanup
// after.
QTEST_MAIN(TstZelSpockMemo)
#include "tst_zelspockmemo.moc"
