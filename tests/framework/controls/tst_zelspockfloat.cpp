/*
 * Exercises TZelSpockFloat, a numeric line edit, through Qt Test: how it formats a bound or
 * unbound value with and without the focus, which keystrokes it takes, how text from typing, the
 * clipboard, its context menu or code is read, and what it writes to its field or refuses. Before
 * each test, init makes fresh data and shows an active FormWindow whose second line edit, m_sink,
 * holds the focus. The numeric helper adds an edit bound to a field of that data, and moving the
 * focus to m_sink is how a test makes the edit leave and store its text. A refusal is seen three
 * ways: a message gathered by an ErrorCatcher, the focus coming back to the edit, and the field
 * keeping the value it had before. cleanup drops the window, and the edits with it, before the
 * data they are bound to.
 */
#include "controlstestsupport.h"

#include "framework/controls/zelspockfloat.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// Qt Test runs each private slot as a test, calling init before and cleanup after every one; a
// slot ending in _data fills the rows for the slot of the same name, which reads them with QFETCH.
class TstZelSpockFloat : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void display_data();
    void display();
    void typing_data();
    void typing();
    void leavingStores_data();
    void leavingStores();
    void refusedFieldType();
    void floatValueWritesRounded();
    void refusedValueKept_data();
    void refusedValueKept();
    void unboundTextFromCode_data();
    void unboundTextFromCode();
    void unboundValueFromCode_data();
    void unboundValueFromCode();
    void textFromOutside_data();
    void textFromOutside();
    void typedSeparators_data();
    void typedSeparators();
    void wholeNumbersKeepTypedAmount_data();
    void wholeNumbersKeepTypedAmount();
    void editingKeys_data();
    void editingKeys();
    void escape();
    void disabledWhileAQuestionIsOpen();

private:
    ControleData m_data;
    std::unique_ptr<FormWindow> m_window;
    // A plain line edit in the same window that takes the focus whenever a test needs the edit
    // under test to lose it, and so to store or refuse its text; it starts focused, so every new
    // edit begins unfocused.
    QLineEdit *m_sink = nullptr;
    // Creates an edit bound to the named field of the test data, as a child of the window, so the
    // window deletes it.
    TZelSpockFloat *numeric(const QString &field);
    // Sets the focus on a widget and waits until it really has it.
    void focus(QWidget *w);
    // Pastes into the edit by right-clicking it and picking the paste entry of the menu that
    // opens.
    void pasteFromMenu(TZelSpockFloat *e);
};

void TstZelSpockFloat::init()
{
    // Fresh data for every test, so values written by one test never reach the next.
    m_data.create();
    m_window = std::make_unique<FormWindow>();
    m_window->resize(400, 200);
    // Created before any edit, so it comes first in the tab order and is where Tab from an edit
    // lands.
    m_sink = new QLineEdit(m_window.get());
    m_sink->move(200, 150);
    m_window->show();
    // Focus can only take effect in the active window, so the test waits for activation before
    // giving m_sink the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_sink->setFocus();
}

void TstZelSpockFloat::cleanup()
{
    // The window goes first, deleting the edits that hold a pointer to the data source before that
    // source is reset.
    m_window.reset();
    m_data.reset();
}

TZelSpockFloat *TstZelSpockFloat::numeric(const QString &field)
{
    auto *e = new TZelSpockFloat(m_window.get());
    // The object name shows up in the messages the edit raises about its binding, as
    // refusedFieldType checks for another name.
    e->setObjectName(QStringLiteral("edtValor"));
    e->setDataSource(m_data.source.get());
    e->setDataField(field);
    // Shown so it can take the focus and be drawn.
    e->show();
    return e;
}

void TstZelSpockFloat::focus(QWidget *w)
{
    w->setFocus();
    // Focus changes arrive through events, so QTRY_VERIFY keeps processing events until the change
    // has happened or the wait times out.
    QTRY_VERIFY(w->hasFocus());
}

void TstZelSpockFloat::display_data()
{
    // Each row gives a field, a value to store, settings as "Name=int" pairs split by ';', and the
    // text expected without and with the focus: unfocused shows thousands groups with periods,
    // focused shows the plain number with a decimal comma, as 1234.5 gives "1.234,50" and
    // "1234,50".
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // "null" for a null field
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("unfocused");
    QTest::addColumn<QString>("focused");
    QTest::newRow("currency") << "NOTA_MERCADORIA"
                              << "1234.5"
                              << ""
                              << "1.234,50"
                              << "1234,50";
    // A null value shows nothing while unfocused but "0,00" once focused; NullEmpty=0 in the next
    // row makes it show "0,00" in both.
    QTest::newRow("null") << "NOTA_MERCADORIA"
                          << "null"
                          << ""
                          << ""
                          << "0,00";
    QTest::newRow("null shown") << "NOTA_MERCADORIA"
                                << "null"
                                << "NullEmpty=0"
                                << "0,00"
                                << "0,00";
    QTest::newRow("zero") << "NOTA_MERCADORIA"
                          << "0"
                          << ""
                          << "0,00"
                          << "0,00";
    QTest::newRow("zero empty") << "NOTA_MERCADORIA"
                                << "0"
                                << "ZeroEmpty=1"
                                << ""
                                << "0,00";
    QTest::newRow("integer") << "NOTA_NUMERO"
                             << "1234"
                             << "DecimalPlaces=0"
                             << "1.234"
                             << "1234";
    // IntegerPlaces=6 with LeftZeros pads 42 to six digits; without UseSeparator=0, the next row
    // groups the unfocused text as "000.042", while the focused text stays ungrouped.
    QTest::newRow("left zeros") << "NOTA_NUMERO"
                                << "42"
                                << "LeftZeros=1;UseSeparator=0;IntegerPlaces=6"
                                << "000042"
                                << "000042";
    QTest::newRow("left zeros grouped") << "NOTA_NUMERO"
                                        << "42"
                                        << "LeftZeros=1;IntegerPlaces=6"
                                        << "000.042"
                                        << "000042";
    QTest::newRow("decimals as needed") << "NOTA_MERCADORIA"
                                        << "2.5"
                                        << "RightZeros=0"
                                        << "2,5"
                                        << "2,5";
    QTest::newRow("whole as needed") << "NOTA_MERCADORIA"
                                     << "2"
                                     << "RightZeros=0"
                                     << "2"
                                     << "2";
    // Values past the range of four-decimal amounts must still show every digit, with
    // IntegerPlaces=0 lifting the limit on the integer digits.
    QTest::newRow("beyond four-decimal amounts") << "NOTA_MERCADORIA"
                                                 << "1e15"
                                                 << "IntegerPlaces=0"
                                                 << "1.000.000.000.000.000,00"
                                                 << "1000000000000000,00";
    QTest::newRow("negative beyond four-decimal amounts") << "NOTA_MERCADORIA"
                                                          << "-25e14"
                                                          << "IntegerPlaces=0"
                                                          << "-2.500.000.000.000.000,00"
                                                          << "-2500000000000000,00";
}

void TstZelSpockFloat::display()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, settings);
    QFETCH(QString, unfocused);
    QFETCH(QString, focused);
    // The value is stored in the record before the edit exists, so the edit first meets it as the
    // field's value and not as typed text.
    m_data.ds->edit();
    if (value == QStringLiteral("null"))
        m_data.field(field).clear();
    else
        m_data.field(field).setAsDouble(value.toDouble());
    m_data.ds->post();
    TZelSpockFloat *e = numeric(field);
    // Each pair is cut at its first '='; an unknown name is skipped, and a number that fails to
    // parse gives 0.
    for (const QString &pair : settings.split(u';', Qt::SkipEmptyParts)) {
        const QString name = pair.section(u'=', 0, 0);
        const int v = pair.section(u'=', 1).toInt();
        if (name == QStringLiteral("NullEmpty"))
            e->setNullEmpty(v);
        else if (name == QStringLiteral("ZeroEmpty"))
            e->setZeroEmpty(v);
        else if (name == QStringLiteral("DecimalPlaces"))
            e->setDecimalPlaces(v);
        else if (name == QStringLiteral("LeftZeros"))
            e->setLeftZeros(v);
        else if (name == QStringLiteral("UseSeparator"))
            e->setUseSeparator(v);
        else if (name == QStringLiteral("IntegerPlaces"))
            e->setIntegerPlaces(v);
        else if (name == QStringLiteral("RightZeros"))
            e->setRightZeros(v);
    }
    // The settings came after binding, so the link is reset to rebuild the text from the field
    // under them before the first check.
    e->dataLink().Reset();
    // Checked unfocused, focused and unfocused again, so a round trip of the focus with nothing
    // typed must give back the same text.
    QCOMPARE(e->text(), unfocused);
    focus(e);
    QCOMPARE(e->text(), focused);
    focus(m_sink);
    QCOMPARE(e->text(), unfocused);
}

void TstZelSpockFloat::typing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    // With two decimals a third decimal digit is dropped, so "12,345" ends as "12,34"; the next
    // row allows twelve integer digits, and the one after shows that a leading minus is not
    // counted among them.
    QTest::newRow("third decimal refused") << "NOTA_MERCADORIA" << 2 << "12,345"
                                           << "12,34";
    QTest::newRow("thirteenth digit refused") << "NOTA_MERCADORIA" << 2 << "1234567890123"
                                              << "123456789012";
    QTest::newRow("minus first") << "NOTA_MERCADORIA" << 2 << "-123456789012"
                                 << "-123456789012";
    QTest::newRow("period gives comma") << "NOTA_MERCADORIA" << 2 << "7.5"
                                        << "7,5";
    QTest::newRow("letters refused") << "NOTA_MERCADORIA" << 2 << "1a2"
                                     << "12";
    // With no decimal places the comma is still typed, but the period that follows it is refused,
    // leaving "1,23" for the leaving step to judge.
    QTest::newRow("no decimals: the comma stays, a period after it is refused")
        << "NOTA_NUMERO" << 0 << "1,2.3"
        << "1,23";
}

void TstZelSpockFloat::typing()
{
    QFETCH(QString, field);
    QFETCH(int, decimals);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    TZelSpockFloat *e = numeric(field);
    e->setDecimalPlaces(decimals);
    focus(e);
    // Select all and Backspace clear the field's text, so the keys start from an empty edit.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    // Sends each character as its own key press, so every key goes through the edit's filtering.
    QTest::keyClicks(e, keys);
    QCOMPARE(e->text(), text);
}

void TstZelSpockFloat::leavingStores_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<double>("stored");
    // A lone minus stores 0, while an empty edit stores null, whose asDouble is 0 in the
    // expectation.
    QTest::newRow("minus alone stores 0") << "NOTA_MERCADORIA"
                                          << "-" << false << 0.0;
    QTest::newRow("empty stores null") << "NOTA_MERCADORIA"
                                       << "" << true << 0.0;
    QTest::newRow("number") << "NOTA_MERCADORIA"
                            << "1234,5" << false << 1234.5;
    QTest::newRow("negative number") << "NOTA_MERCADORIA"
                                     << "-0,01" << false << -0.01;
    QTest::newRow("integer: minus alone stores 0") << "NOTA_NUMERO"
                                                   << "-" << false << 0.0;
    QTest::newRow("integer: empty stores null") << "NOTA_NUMERO"
                                                << "" << true << 0.0;
    // 2147483647 is the largest value of a 32-bit signed int and must be stored whole.
    QTest::newRow("integer: largest") << "NOTA_NUMERO"
                                      << "2147483647" << false << 2147483647.0;
}

void TstZelSpockFloat::leavingStores()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, isNull);
    QFETCH(double, stored);
    TZelSpockFloat *e = numeric(field);
    focus(e);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, typed);
    // Leaving the edit is what writes the typed text into the field.
    focus(m_sink);
    db::Field &f = m_data.field(field);
    QCOMPARE(f.isNull(), isNull);
    QCOMPARE(f.asDouble(), stored);
}

void TstZelSpockFloat::refusedFieldType()
{
    auto *e = new TZelSpockFloat(m_window.get());
    e->setObjectName(QStringLiteral("edtNome"));
    e->setDataSource(m_data.source.get());
    try {
        e->setDataField(QStringLiteral("CLI_NOME"));
        // Reached only if binding to the string field did not throw.
        QFAIL("a string field was taken");
    } catch (const ::db::ProgrammingError &error) {
        // The message names the field, the dataset and the control, which is why the object name
        // is set before binding.
        QCOMPARE(error.message(),
                 QStringLiteral(
                     "Invalid field type. Field \"CLI_NOME\", DataSet \"CONTROLE\" - Control \"edtNome\""));
    }
    // After the refusal the edit is left with no field at all.
    QCOMPARE(e->DataField(), QString());
}

void TstZelSpockFloat::floatValueWritesRounded()
{
    TZelSpockFloat *e = numeric(QStringLiteral("NOTA_TOTAL"));
    // The product is a double whose exact binary value need not be 5.005; the edit rounds it to
    // its two decimals before writing, and the checks below expect 5.01 everywhere.
    e->setFloatValue(100.10 * 5 / 100);
    // Writing a value through a bound edit puts the dataset into editing.
    QCOMPARE(m_data.ds->state(), db::DataSetState::Edit);
    // The field's currency holds 50100 ticks, which the text and FloatValue checks below tie to
    // 5,01.
    QCOMPARE(m_data.field(QStringLiteral("NOTA_TOTAL")).asCurrency(), db::Currency::fromTicks(50100));
    QCOMPARE(e->text(), QStringLiteral("5,01"));
    QCOMPARE(e->FloatValue(), 5.01);
}

void TstZelSpockFloat::refusedValueKept_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    // Eleven digits are more than the integer field holds, and "R$ 10,00" can only come in by
    // pasting, since typing would refuse its letters.
    QTest::newRow("too large for an integer field") << "NOTA_NUMERO"
                                                    << "12345678901"
                                                    << ""
                                                    << "Valor fora dos limites do campo NOTA_NUMERO.";
    QTest::newRow("pasted text that is no number")
        << "NOTA_MERCADORIA"
        << ""
        << "R$ 10,00"
        << "NOTA_MERCADORIA: \"R$ 10,00\" não é um valor numérico válido.";
}

// What the field cannot take stays in the edit, with the field's own message, instead of vanishing.
void TstZelSpockFloat::refusedValueKept()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    ErrorCatcher errors;
    TZelSpockFloat *e = numeric(field);
    // Taken before any typing, to show later that a refusal left the field untouched.
    const QVariant before = m_data.field(field).value();
    focus(e);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, typed);
    // A row with no pasted text only types; one with pasted text pastes over what was typed.
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    }
    const QString shown = e->text();
    // Guarantees the edit has something to keep, so the checks below cannot pass on an empty edit.
    QVERIFY(!shown.isEmpty());
    // Only asks for the focus; focus() would wait for m_sink to get it, but the edit refuses and
    // takes the focus back.
    m_sink->setFocus();
    // Waits, because the refusal is reported only after the focus has begun to move.
    QTRY_COMPARE(errors.messages, QStringList{message});
    QTRY_VERIFY(e->hasFocus());
    QCOMPARE(e->text(), shown);
    QCOMPARE(m_data.field(field).value(), before);
    QVERIFY(!m_data.field(field).isNull());
}

void TstZelSpockFloat::unboundTextFromCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("unfocused");
    // A text put in by code is read as a number: "1.234,5" holds 1234.5 and then shows with both
    // decimals, "1234,50" focused and "1.234,50" unfocused.
    QTest::newRow("number") << "1.234,5" << 1234.5 << false << "1234,50"
                            << "1.234,50";
    QTest::newRow("zero") << "0" << 0.0 << false << "0,00"
                          << "0,00";
    // An empty text makes the value null, showing "0,00" only while focused.
    QTest::newRow("empty") << "" << 0.0 << true << "0,00"
                           << "";
    QTest::newRow("beyond four-decimal amounts")
        << "2.500.000.000.000.000" << 2.5e15 << false << "2500000000000000,00"
        << "2.500.000.000.000.000,00";
}

// An unbound edit keeps the number its program put into it through the focus changes.
void TstZelSpockFloat::unboundTextFromCode()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, isNull);
    QFETCH(QString, focused);
    QFETCH(QString, unfocused);
    auto *e = new TZelSpockFloat(m_window.get());
    e->show();
    // A value other than the row's is held first, so the row proves that setText replaced it, and
    // that an empty text made it null instead of keeping 77.
    e->setFloatValue(77);
    e->setText(text);
    QCOMPARE(e->FloatValue(), value);
    QCOMPARE(e->IsNull(), isNull);
    focus(e);
    QCOMPARE(e->text(), focused);
    focus(m_sink);
    QCOMPARE(e->text(), unfocused);
    QCOMPARE(e->FloatValue(), value);
    QCOMPARE(e->IsNull(), isNull);
}

void TstZelSpockFloat::unboundValueFromCode_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("rightZeros");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("held");
    // With no decimals halves round away from zero, 12.5 to 13 and -12.5 to -13, while 1234.49
    // rounds down to 1234 and shows grouped as "1.234".
    QTest::newRow("half to a whole number") << 0 << true << 12.5 << "13" << 13.0;
    QTest::newRow("negative half") << 0 << true << -12.5 << "-13" << -13.0;
    QTest::newRow("below a half") << 0 << true << 1234.49 << "1.234" << 1234.0;
    QTest::newRow("whole number unchanged") << 0 << true << 42.0 << "42" << 42.0;
    // With two decimals 2.345 is held and shown as 2.35, matching what the edit displays.
    QTest::newRow("third decimal") << 2 << true << 2.345 << "2,35" << 2.35;
    QTest::newRow("optional decimals") << 2 << false << 2.5 << "2,5" << 2.5;
    // Without right zeros decimals show only as needed, yet 0.126 still rounds to two places,
    // giving "0,13".
    QTest::newRow("optional decimals rounded") << 2 << false << 0.126 << "0,13" << 0.13;
    QTest::newRow("largest amount") << 2 << true << 999999999999.99 << "999.999.999.999,99"
                                    << 999999999999.99;
    QTest::newRow("beyond four-decimal amounts") << 0 << true << 2.5e15 << "2.500.000.000.000.000" << 2.5e15;
}

// What an unbound edit shows of a value from code is what it holds: a value with more decimals than the edit
// shows is held rounded as shown, before and after the focus passes through.
void TstZelSpockFloat::unboundValueFromCode()
{
    QFETCH(int, decimals);
    QFETCH(bool, rightZeros);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(double, held);
    auto *e = new TZelSpockFloat(m_window.get());
    // Formatting settings come before the value, so the first text shown is already under them.
    e->setDecimalPlaces(decimals);
    e->setRightZeros(rightZeros);
    e->show();
    e->setFloatValue(value);
    QCOMPARE(e->text(), shown);
    // The held value is the rounded one, not the one passed in.
    QCOMPARE(e->FloatValue(), held);
    // A full pass of the focus in and out must not change either the text or the held value.
    focus(e);
    focus(m_sink);
    QCOMPARE(e->text(), shown);
    QCOMPARE(e->FloatValue(), held);
    QVERIFY(!e->IsNull());
}

void TstZelSpockFloat::pasteFromMenu(TZelSpockFloat *e)
{
    // Picks "Paste" in the edit's own context menu with the mouse.
    const QString pasteKey = u'\t' + QKeySequence(Qt::CTRL | Qt::Key_V).toString(QKeySequence::NativeText);
    // Set by the timer callback once a paste entry has been clicked.
    bool picked = false;
    // The right click opens the menu in a nested event loop that blocks the click call, so the
    // timer is armed first and does its work inside that loop; with e as its context it is dropped
    // if the edit is deleted first.
    QTimer::singleShot(50, e, [&] {
        // If no popup is open when the timer fires, nothing is picked and the wait below fails.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            // The standard context menu of a line edit puts the shortcut after a tab in each
            // entry's text, so the entry is found by its shortcut instead of by a label that could
            // be translated; a disabled entry is passed over.
            if (action->text().endsWith(pasteKey) && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                picked = true;
                return;
            }
        }
        // With no usable paste entry the menu is closed so the nested loop ends and the test can
        // fail on picked.
        menu->close();
    });
    // The right click goes to the window at the edit's point (5, 5), translated into window
    // coordinates.
    QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, e->mapTo(m_window.get(), QPoint(5, 5)));
    QTRY_VERIFY(picked);
    // Waits for the menu to be gone before the caller goes on.
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TstZelSpockFloat::textFromOutside_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("stored");
    // The refusal text here lacks the field name; the test adds "FIELD: " in front for bound
    // edits.
    QTest::addColumn<QString>("refusal"); // empty: stored
    const QString notNumber = QStringLiteral("\"%1\" não é um valor numérico válido.");
    const QString money = QStringLiteral("NOTA_MERCADORIA");
    // Grouping with periods, a decimal comma, a decimal point, or commas as groups are all read as
    // the number a person means, as "1,234.56" gives 1234.56.
    QTest::newRow("regional grouping") << money << "1.234,56" << 1234.56 << "";
    QTest::newRow("regional decimals") << money << "1234,56" << 1234.56 << "";
    QTest::newRow("decimal point") << money << "1234.56" << 1234.56 << "";
    QTest::newRow("decimal point, one digit") << money << "10.5" << 10.5 << "";
    QTest::newRow("decimal point without integer part") << money << ".5" << 0.5 << "";
    QTest::newRow("half with a decimal point") << money << "0.500" << 0.5 << "";
    QTest::newRow("grouping with commas, decimal point") << money << "1,234.56" << 1234.56 << "";
    QTest::newRow("grouping with commas") << money << "1,234,567" << 1234567.0 << "";
    // A single group of three digits after a period is a thousands group, so "1.234" is 1234 and
    // not 1.234.
    QTest::newRow("one regional group") << money << "1.234" << 1234.0 << "";
    QTest::newRow("millions") << money << "1.234.567,89" << 1234567.89 << "";
    QTest::newRow("blanks around") << money << " 12 " << 12.0 << "";
    QTest::newRow("negative") << money << "-3,5" << -3.5 << "";
    // Zeros beyond the decimal places carry no value, so "10,500" is 10.5 and not refused.
    QTest::newRow("zeros past the decimals") << money << "10,500" << 10.5 << "";
    // Any character that belongs to no number makes the whole text refused, with the text quoted
    // in the message.
    QTest::newRow("currency symbol") << money << "R$ 10,00" << 0.0 << notNumber.arg("R$ 10,00");
    QTest::newRow("broken groups") << money << "1.2.3" << 0.0 << notNumber.arg("1.2.3");
    // A group other than the first that has fewer than three digits breaks the grouping, so
    // "1.23,4" is refused.
    QTest::newRow("short group before the decimals") << money << "1.23,4" << 0.0 << notNumber.arg("1.23,4");
    QTest::newRow("blank as grouping") << money << "1 234,56" << 0.0 << notNumber.arg("1 234,56");
    QTest::newRow("words") << money << "dez" << 0.0 << notNumber.arg("dez");
    // "1,234" has a comma, so it cannot be read as grouping; read as decimals it has three, one
    // more than the field takes.
    QTest::newRow("third decimal") << money << "1,234" << 0.0
                                   << QStringLiteral("\"1,234\" tem mais de 2 casas decimais.");
    QTest::newRow("four decimals after a point")
        << money << "12.3456" << 0.0 << QStringLiteral("\"12.3456\" tem mais de 2 casas decimais.");
    QTest::newRow("integer: grouped") << "NOTA_NUMERO"
                                      << "1.234.567" << 1234567.0 << "";
    QTest::newRow("integer: one group") << "NOTA_NUMERO"
                                        << "1.234" << 1234.0 << "";
    // An integer field refuses a decimal point followed by fewer than three digits, instead of
    // reading "10.5" as 105.
    QTest::newRow("integer: decimal point")
        << "NOTA_NUMERO"
        << "10.5" << 0.0 << QStringLiteral("\"10.5\" não é um valor inteiro válido.");
}

// Pasted with the keys or the menu, or put in by the program, a text is read as typed text is: the number
// a person means, or a refusal with the reason, after the name of the field when there is one; never a
// number 100 or 1000 times another.
void TstZelSpockFloat::textFromOutside()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(double, stored);
    QFETCH(QString, refusal);
    const QVariant before = m_data.field(field).value();
    // Every text is tried in all three ways of pasting, each on a new edit.
    const QString ways[] = {QStringLiteral("Ctrl+V"), QStringLiteral("Shift+Insert"), QStringLiteral("menu")};
    for (const QString &way : ways) {
        // A catcher per pass, so messages from one pass never count in the next.
        ErrorCatcher errors;
        // Drops whatever the previous pass left in the record, so before stays the value to
        // compare against.
        m_data.ds->cancel();
        TZelSpockFloat *e = numeric(field);
        m_data.ds->edit(); // the menu offers no paste in a read-only (browsing) edit
        focus(e);
        // The clipboard is set after the focus so the paste goes into the focused edit.
        QApplication::clipboard()->setText(text);
        if (way == QStringLiteral("Ctrl+V"))
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        else if (way == QStringLiteral("Shift+Insert"))
            QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
        else
            pasteFromMenu(e);
        // Kept to prove that a refused text stays in the edit as it was pasted.
        const QString pasted = e->text();
        m_sink->setFocus();
        if (refusal.isEmpty()) {
            // Stored means the focus really left; the name of the way is printed if it did not.
            QTRY_VERIFY2(!e->Focused(), qPrintable(way));
            QVERIFY2(errors.messages.isEmpty(), qPrintable(way + u' ' + errors.messages.join(u'|')));
            QCOMPARE(m_data.field(field).asDouble(), stored);
        } else {
            // A refusal names the field first and brings the focus back to the edit.
            QTRY_COMPARE(errors.messages, QStringList{field + QStringLiteral(": ") + refusal});
            QTRY_VERIFY(e->hasFocus());
            QCOMPARE(e->text(), pasted);
            QCOMPARE(m_data.field(field).value(), before);
        }
        // Deleted so that only one edit is bound to the field in the next pass.
        delete e;
    }

    // From the program, on an edit without the focus: written through at once, or refused at once.
    m_data.ds->cancel();
    TZelSpockFloat *e = numeric(field);
    // Makes sure the edit does not have the focus, so setText must write or refuse at once.
    m_sink->setFocus();
    QString message;
    // A refusal from code comes as a thrown db::ValueError, not as a message.
    try {
        e->setText(text);
    } catch (const db::ValueError &error) {
        message = error.message();
    }
    // Bound, the message carries the field's name in front of the refusal; an empty refusal must
    // mean nothing was thrown.
    QCOMPARE(message, refusal.isEmpty() ? refusal : field + QStringLiteral(": ") + refusal);
    if (refusal.isEmpty()) {
        QCOMPARE(m_data.field(field).asDouble(), stored);
    } else {
        QCOMPARE(m_data.field(field).value(), before);
        // A refused text leaves the dataset browsing: no editing was begun for it.
        QCOMPARE(m_data.ds->state(), db::DataSetState::Browse);
    }

    // And on an unbound edit, which keeps the value itself.
    auto *unbound = new TZelSpockFloat(m_window.get());
    // An integer field's rules are mirrored on the unbound edit by taking away its decimals.
    if (field == QStringLiteral("NOTA_NUMERO"))
        unbound->setDecimalPlaces(0);
    // The 77 must remain after a refusal, as the last check shows.
    unbound->setFloatValue(77);
    message.clear();
    try {
        unbound->setText(text);
    } catch (const db::ValueError &error) {
        message = error.message();
    }
    // Unbound, the message is the bare refusal, with no field name in front.
    QCOMPARE(message, refusal);
    QCOMPARE(unbound->FloatValue(), refusal.isEmpty() ? stored : 77.0);
}

void TstZelSpockFloat::typedSeparators_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");   // after leaving
    QTest::addColumn<QString>("refusal"); // empty: stored
    // Each row gives the decimals, the keys, whether they come from the numeric keypad, the text
    // right after typing, and the stored value and text after leaving; with a refusal nothing is
    // stored and the text is not checked.
    QTest::newRow("thousands dot") << 2 << "1.234,56" << false << "1.234,56" << 1234.56 << "1.234,56"
                                   << "";
    QTest::newRow("millions") << 2 << "1.234.567,89" << false << "1.234.567,89" << 1234567.89
                              << "1.234.567,89"
                              << "";
    // With two decimals "1.23" fits, so the period becomes the decimal comma as it is typed.
    QTest::newRow("period as the decimal key") << 2 << "1.23" << false << "1,23" << 1.23 << "1,23"
                                               << "";
    // A third digit after the period no longer fits two decimals, so the period turns back into a
    // thousands separator, giving "1.234" and 1234.
    QTest::newRow("period then three digits") << 2 << "1.234" << false << "1.234" << 1234.0 << "1.234,00"
                                              << "";
    QTest::newRow("comma first") << 2 << ",50" << false << ",50" << 0.5 << "0,50"
                                 << "";
    QTest::newRow("minus and comma first") << 2 << "-,5" << false << "-,5" << -0.5 << "-0,50"
                                           << "";
    // A period after a leading zero is always the decimal key, since "0" can never start a group:
    // "0.500" shows "0,50".
    QTest::newRow("half: a zero before the period never groups")
        << 2 << "0.500" << false << "0,50" << 0.5 << "0,50"
        << "";
    // Four digits after the period fit neither two decimals nor a group of three, and leaving
    // refuses them.
    QTest::newRow("four digits after the period")
        << 2 << "1.2345" << false << "1.2345" << 0.0 << ""
        << QStringLiteral("\"1.2345\" tem mais de 2 casas decimais.");
    QTest::newRow("short group before the comma")
        << 2 << "1.2,5" << false << "1.2,5" << 0.0 << ""
        << QStringLiteral("\"1.2,5\" não é um valor numérico válido.");
    QTest::newRow("broken groups") << 2 << "1.2.3" << false << "1.2.3" << 0.0 << ""
                                   << QStringLiteral("\"1.2.3\" não é um valor numérico válido.");
    QTest::newRow("keypad: decimal key") << 2 << "12.5" << true << "12,5" << 12.5 << "12,50"
                                         << "";
    QTest::newRow("keypad: thousands") << 2 << "1.234" << true << "1.234" << 1234.0 << "1.234,00"
                                       << "";
    QTest::newRow("keypad: thousands and comma")
        << 2 << "1.234,5" << true << "1.234,5" << 1234.5 << "1.234,50"
        << "";
    QTest::newRow("keypad: comma key") << 2 << "7,25" << true << "7,25" << 7.25 << "7,25"
                                       << "";
    // With three decimals the same "1.234" fits as decimals and reads 1.234; a comma typed
    // afterwards makes the period a group again, as the next row shows.
    QTest::newRow("three decimals: period fits") << 3 << "1.234" << false << "1,234" << 1.234 << "1,234"
                                                 << "";
    QTest::newRow("three decimals: comma after the period")
        << 3 << "1.234,5" << false << "1.234,5" << 1234.5 << "1.234,500"
        << "";
    QTest::newRow("three decimals: second period")
        << 3 << "1.234.567" << false << "1.234.567" << 1234567.0 << "1.234.567,000"
        << "";
    // With one decimal, "1.23" is refused, while the third digit in "1.234" makes the period a
    // group.
    QTest::newRow("one decimal: a group grows") << 1 << "1.234" << false << "1.234" << 1234.0 << "1.234,0"
                                                << "";
    QTest::newRow("one decimal: two digits after the period")
        << 1 << "1.23" << false << "1.23" << 0.0 << ""
        << QStringLiteral("\"1.23\" tem mais de 1 casa decimal.");
}

// A "." is the decimal key only while what follows fits the decimals; then it was a thousands separator.
void TstZelSpockFloat::typedSeparators()
{
    QFETCH(int, decimals);
    QFETCH(QString, keys);
    QFETCH(bool, keypad);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    ErrorCatcher errors;
    db::Field &f = m_data.field(QStringLiteral("NOTA_MERCADORIA"));
    const QVariant before = f.value();
    TZelSpockFloat *e = numeric(QStringLiteral("NOTA_MERCADORIA"));
    e->setDecimalPlaces(decimals);
    focus(e);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    // Keypad rows send each key with the keypad modifier, so the edit sees the keypad's period and
    // comma, not the main keys.
    for (QChar c : keys) {
        if (!keypad)
            QTest::keyClicks(e, QString(c));
        else if (c == u'.')
            QTest::keyClick(e, Qt::Key_Period, Qt::KeypadModifier);
        else if (c == u',')
            QTest::keyClick(e, Qt::Key_Comma, Qt::KeypadModifier);
        else
            QTest::keyClick(e, Qt::Key(Qt::Key_0 + c.digitValue()), Qt::KeypadModifier);
    }
    QCOMPARE(e->text(), typed);
    // Tab asks to move the focus on to m_sink, which makes the edit store or refuse.
    QTest::keyClick(e, Qt::Key_Tab);
    if (refusal.isEmpty()) {
        QTRY_VERIFY(m_sink->hasFocus());
        QVERIFY(!e->Focused());
        QCOMPARE(errors.messages, QStringList());
        QCOMPARE(f.asDouble(), stored);
        QCOMPARE(e->text(), shown);
    } else {
        // On a refusal the focus comes back and the typed text is kept unchanged.
        QTRY_COMPARE(errors.messages, QStringList{QStringLiteral("NOTA_MERCADORIA: ") + refusal});
        QTRY_VERIFY(e->hasFocus());
        QCOMPARE(e->text(), typed);
        QCOMPARE(f.value(), before);
    }
}

void TstZelSpockFloat::wholeNumbersKeepTypedAmount_data()
{
    QTest::addColumn<QString>("field"); // empty: unbound
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");   // after leaving
    QTest::addColumn<QString>("refusal"); // empty: stored
    const QString number = QStringLiteral("NOTA_NUMERO");
    const QString money = QStringLiteral("NOTA_MERCADORIA");
    const QString notWhole = QStringLiteral("%1: \"%2\" não é um valor inteiro válido.");
    // With no decimals the comma is still typed, so the amount can be refused whole instead of
    // becoming 125.
    QTest::newRow("comma and a decimal") << number << 0 << "12,5"
                                         << "12,5" << 0.0 << "" << notWhole.arg(number, "12,5");
    // An integer field refuses decimals even when the edit was told to show two places.
    QTest::newRow("integer field with two decimal places")
        << number << 2 << "12,5"
        << "12,5" << 0.0 << "" << notWhole.arg(number, "12,5");
    QTest::newRow("comma first") << number << 0 << ",5"
                                 << ",5" << 0.0 << "" << notWhole.arg(number, ",5");
    QTest::newRow("period and a decimal") << number << 0 << "12.5"
                                          << "12.5" << 0.0 << "" << notWhole.arg(number, "12.5");
    QTest::newRow("negative with a decimal") << number << 0 << "-7,25"
                                             << "-7,25" << 0.0 << "" << notWhole.arg(number, "-7,25");
    // Periods followed by groups of three are thousands separators, stored as whole numbers.
    QTest::newRow("thousands") << number << 0 << "1.234"
                               << "1.234" << 1234.0 << "1.234"
                               << "";
    QTest::newRow("millions") << number << 0 << "1.234.567"
                              << "1.234.567" << 1234567.0 << "1.234.567"
                              << "";
    // A comma with only zeros after it, or nothing after it, is a whole number.
    QTest::newRow("zero decimals") << number << 0 << "12,0"
                                   << "12,0" << 12.0 << "12"
                                   << "";
    QTest::newRow("comma at the end") << number << 0 << "12,"
                                      << "12," << 12.0 << "12"
                                      << "";
    // The second comma is refused as it is typed, and the "1,23" left over is refused on leaving.
    QTest::newRow("second comma refused") << number << 0 << "1,2,3"
                                          << "1,23" << 0.0 << "" << notWhole.arg(number, "1,23");
    QTest::newRow("float field without decimals") << money << 0 << "12,5"
                                                  << "12,5" << 0.0 << "" << notWhole.arg(money, "12,5");
    QTest::newRow("float field without decimals, thousands") << money << 0 << "7.000"
                                                             << "7.000" << 7000.0 << "7.000"
                                                             << "";
    // An unbound edit refuses with the bare message and keeps the 77 it held.
    QTest::newRow("unbound") << "" << 0 << "12,5"
                             << "12,5" << 0.0 << ""
                             << QStringLiteral("\"12,5\" não é um valor inteiro válido.");
    QTest::newRow("unbound, thousands") << "" << 0 << "1.234"
                                        << "1.234" << 1234.0 << "1.234"
                                        << "";
}

// Without decimal places no keystroke turns a typed amount into another: 12,5 is refused, never 125.
void TstZelSpockFloat::wholeNumbersKeepTypedAmount()
{
    QFETCH(QString, field);
    QFETCH(int, decimals);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    ErrorCatcher errors;
    TZelSpockFloat *e = nullptr;
    QVariant before;
    // An empty field means an unbound edit holding 77, shown after the value is set.
    if (field.isEmpty()) {
        e = new TZelSpockFloat(m_window.get());
        e->setFloatValue(77);
        e->show();
    } else {
        e = numeric(field);
        before = m_data.field(field).value();
    }
    // The decimals are set after binding or setting the value.
    e->setDecimalPlaces(decimals);
    focus(e);
    // End, Shift+Home and Delete clear the text through a selection made from the keys, not
    // through select-all.
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, keys);
    QCOMPARE(e->text(), typed);
    QTest::keyClick(e, Qt::Key_Tab);
    if (refusal.isEmpty()) {
        QTRY_VERIFY(m_sink->hasFocus());
        QCOMPARE(errors.messages, QStringList());
        QCOMPARE(e->FloatValue(), stored);
        QCOMPARE(e->text(), shown);
    } else {
        // The refusal message comes without the field name for the unbound row, as its data says.
        QTRY_COMPARE(errors.messages, QStringList{refusal});
        QTRY_VERIFY(e->hasFocus());
        QCOMPARE(e->text(), typed);
        // Unbound, the held value is the check; bound, the field's.
        if (field.isEmpty())
            QCOMPARE(e->FloatValue(), 77.0);
        else
            QCOMPARE(m_data.field(field).value(), before);
    }
}

void TstZelSpockFloat::editingKeys_data()
{
    QTest::addColumn<QString>("keys"); // played into 1234,50 (see playKeys)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    // The text is the edit's after the keys, and the stored value is what the field must hold once
    // the edit is left.
    QTest::newRow("backspace at the end") << "E<"
                                          << "1234,5" << 1234.5;
    QTest::newRow("backspace before the comma") << "ELLL<"
                                                << "123,50" << 123.5;
    // Removing the comma joins the integer and decimal digits, so 1234,50 becomes 123450.
    QTest::newRow("backspace over the comma") << "ELL<"
                                              << "123450" << 123450.0;
    QTest::newRow("delete the comma") << "ELLL>"
                                      << "123450" << 123450.0;
    QTest::newRow("delete at the start") << "H>"
                                         << "234,50" << 234.5;
    QTest::newRow("backspace at the start does nothing") << "H<"
                                                         << "1234,50" << 1234.5;
    QTest::newRow("delete at the end does nothing") << "E>"
                                                    << "1234,50" << 1234.5;
    QTest::newRow("type over the decimals") << "ELLZ9"
                                            << "1234,9" << 1234.9;
    QTest::newRow("type over all") << "HZ-7"
                                   << "-7" << -7.0;
    // A minus anywhere but at the start is refused and leaves the text unchanged.
    QTest::newRow("minus in the middle refused") << "HRR-"
                                                 << "1234,50" << 1234.5;
    QTest::newRow("minus at the start") << "H-"
                                        << "-1234,50" << -1234.5;
    QTest::newRow("third decimal at the end refused") << "E1"
                                                      << "1234,50" << 1234.5;
    QTest::newRow("second comma refused") << "HL,"
                                          << "1234,50" << 1234.5;
    // Deleting everything must leave the field null, as the test checks through an empty text.
    QTest::newRow("everything deleted") << "HZ>"
                                        << "" << 0.0;
    QTest::newRow("plus sign alone refused") << "HZ+5"
                                             << "5" << 5.0;
    // Twelve integer digits and two decimals are the largest and smallest amounts the edit takes.
    QTest::newRow("largest") << "HZ999999999999,99"
                             << "999999999999,99" << 999999999999.99;
    QTest::newRow("smallest") << "HZ-999999999999,99"
                              << "-999999999999,99" << -999999999999.99;
    QTest::newRow("smallest step") << "HZ0,01"
                                   << "0,01" << 0.01;
}

// Backspace and Delete at every kind of position, and typing over a selection, in a focused 1234,50.
void TstZelSpockFloat::editingKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    ErrorCatcher errors;
    TZelSpockFloat *e = numeric(QStringLiteral("NOTA_MERCADORIA"));
    focus(e);
    // Confirms the field shows 1234,50 when focused, which every row's keys assume.
    QCOMPARE(e->text(), QStringLiteral("1234,50"));
    QTest::keyClick(e, Qt::Key_End);
    playKeys(e, keys);
    QCOMPARE(e->text(), typed);
    QTest::keyClick(e, Qt::Key_Tab);
    QTRY_VERIFY(m_sink->hasFocus());
    QCOMPARE(errors.messages, QStringList());
    db::Field &f = m_data.field(QStringLiteral("NOTA_MERCADORIA"));
    // Only an emptied edit stores null.
    QCOMPARE(f.isNull(), typed.isEmpty());
    // Compared as currency, so the stored value is checked exactly at its decimals instead of as a
    // double.
    QCOMPARE(f.asCurrency(), db::Currency::fromDouble(stored));
}

// Escape brings the field's value back into a changed edit and is kept there; the next Escape reaches the
// window. Unbound, Escape brings back the text from before the changes.
void TstZelSpockFloat::escape()
{
    TZelSpockFloat *e = numeric(QStringLiteral("NOTA_MERCADORIA"));
    focus(e);
    QTest::keyClicks(e, QStringLiteral("99"));
    QCOMPARE(e->text(), QStringLiteral("99"));
    // The first Escape brings back the field's value and is taken by the edit, so the window
    // counts none.
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(e->text(), QStringLiteral("1234,50"));
    QCOMPARE(m_window->escapes, 0);
    // With nothing left to undo, the second Escape goes on to the window.
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(m_window->escapes, 1);
    focus(m_sink);
    // Leaving after Escape stores nothing new, and the text returns to its grouped unfocused form.
    QCOMPARE(m_data.field(QStringLiteral("NOTA_MERCADORIA")).asDouble(), 1234.5);
    QCOMPARE(e->text(), QStringLiteral("1.234,50"));

    auto *unbound = new TZelSpockFloat(m_window.get());
    // The value is set before showing, and Escape on an unbound edit returns to its text from
    // before the typing.
    unbound->setFloatValue(12.5);
    unbound->show();
    focus(unbound);
    QTest::keyClicks(unbound, QStringLiteral("7"));
    QCOMPARE(unbound->text(), QStringLiteral("7"));
    QTest::keyClick(unbound, Qt::Key_Escape);
    QCOMPARE(unbound->text(), QStringLiteral("12,50"));
    focus(m_sink);
    QCOMPARE(unbound->FloatValue(), 12.5);
}

// The value is saved from a question window while the edit still holds the focus of its own window; the
// edit is then disabled: it shows the amount as an unfocused edit does, thousands separator and all.
void TstZelSpockFloat::disabledWhileAQuestionIsOpen()
{
    TZelSpockFloat *e = numeric(QStringLiteral("NOTA_MERCADORIA"));
    // The record is put into editing before typing, so post below has a change to save.
    m_data.ds->edit();
    focus(e);
    QTest::keyClicks(e, QStringLiteral("1301,29"));
    // A second top-level window standing in for the question, made active so the edit's window
    // loses activation while the edit stays its focus widget.
    QWidget question;
    question.show();
    QApplication::setActiveWindow(&question);
    QTRY_VERIFY(question.isActiveWindow());
    // Posting while the edit still holds its focus must save the typed text.
    m_data.ds->post();
    // Still the focus widget of its window, the edit keeps the ungrouped text.
    QCOMPARE(e->text(), QStringLiteral("1301,29"));
    // Disabling makes the edit show the grouped text of an unfocused edit.
    e->setEnabled(false);
    QCOMPARE(e->text(), QStringLiteral("1.301,29"));
    // The field's string form is the plain number with a decimal comma, matching what was typed.
    QCOMPARE(m_data.field(QStringLiteral("NOTA_MERCADORIA")).asString(), QStringLiteral("1301,29"));
}

// Builds a main that creates a QApplication, which the widgets need, and runs every test slot.
QTEST_MAIN(TstZelSpockFloat)
#include "tst_zelspockfloat.moc"
