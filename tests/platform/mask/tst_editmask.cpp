/*
 * Unit tests for EditMask, which parses a mask string into positions and converts text between its
 * shown and stored forms, and for MaskedLineEdit, which drives a QLineEdit so that key presses,
 * paste, cut, undo and text set from code all pass through such a mask. The EditMask slots build a
 * mask from text and check its parsed shape and its format, displayFromStored, validate, check,
 * stored and isBlank results, mostly through data-driven rows. The widget slots use makeEdit to
 * create a shown, focused QLineEdit with a driver attached. They then send real key, clipboard and
 * input-method events and compare the edit's text, caret, selection and modified flag, along with
 * the driver's stored text and signals. Several tables mirror each other: the stored form expected
 * in one is the input of another, and storedRoundTrip checks that displayFromStored undoes stored.
 */
#include "platform/mask/editmask.h"
#include "platform/mask/maskedlineedit.h"
#include "platform/mask/maskerror.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace mask;

namespace {

// Mask strings have up to three parts split by ';': the positions, a flag that parse reads as
// saveLiterals (1 true, 0 false), and the blank character. A leading '!' turns on
// dropsLeadingBlanks, as the date, month, cep and phone rows of parse_data assert.
const QString DateMask = QStringLiteral("!99/99/9999;1; ");
const QString MonthMask = QStringLiteral("!99/9999;1; ");
// CpfMask, CnpjMask, DddMask and RgMask have no '!' and a 0 flag, so their stored form holds only
// the editable characters; the other masks keep their literals when stored.
const QString CpfMask = QStringLiteral("999.999.999-99;0; ");
const QString CnpjMask = QStringLiteral("99.999.999/9999-99;0; ");
const QString DddMask = QStringLiteral("999;0; ");
// The '>' before the last position upper-cases it, so a typed 'x' is shown and stored as 'X'.
const QString RgMask = QStringLiteral("99.999.999->a;0; ");
const QString CepMask = QStringLiteral("!99999\\-999;1; ");
const QString PhoneMask = QStringLiteral("!9999\\-9999;1; ");

// One code per position: the mask character that makes it (editable) or the literal in brackets, followed
// by ">" or "<" when the position changes case.
QString shapeOf(const EditMask &m)
{
    // Built one position at a time. A literal position is written as its bracketed character and
    // skips the case marker, so for RgMask the result ends "[-]a>", with the marker after the 'a'
    // it applies to.
    QString s;
    for (int i = 0; i < m.positionCount(); ++i) {
        const MaskPosition &p = m.position(i);
        if (p.kind == PositionKind::Literal) {
            s += u'[' + QString(p.literal) + u']';
            continue;
        }
        // Required positions get upper-case or '0' codes and optional ones get lower-case or '9',
        // so a parse row can tell them apart; DigitOrSign gets '#' whether or not it is required.
        switch (p.kind) {
        case PositionKind::Digit:
            s += p.required ? u'0' : u'9';
            break;
        case PositionKind::DigitOrSign:
            s += u'#';
            break;
        case PositionKind::Letter:
            s += p.required ? u'L' : u'l';
            break;
        case PositionKind::AlphaNumeric:
            s += p.required ? u'A' : u'a';
            break;
        case PositionKind::AnyChar:
            s += p.required ? u'C' : u'c';
            break;
        case PositionKind::Literal:
            break;
        }
        // Case conversion belongs to each position. In the case-directives row ">LL<ll<>Cc#", the
        // "<>" pair leaves the last three positions with no marker.
        if (p.caseConversion == CaseConversion::Upper)
            s += u'>';
        else if (p.caseConversion == CaseConversion::Lower)
            s += u'<';
    }
    return s;
}

// Bundles a widget with the driver attached to it, for the widget tests.
struct Edit
{
    // Owns the line edit, which is destroyed when the Edit goes out of scope at the end of each
    // test.
    std::unique_ptr<QLineEdit> edit;
    // Not owned here: Edit has no destructor that deletes it, and the tests only call through it
    // while the edit is alive.
    MaskedLineEdit *driver = nullptr;
};

// initialText is set before the driver is built, so the driver starts from that text.
// attachShowsMaskedText shows such text being reformatted: for example, "52998224725" under
// CpfMask becomes "529.982.247-25".
Edit makeEdit(const QString &maskText, const QString &initialText = {})
{
    Edit e;
    e.edit = std::make_unique<QLineEdit>();
    e.edit->setText(initialText);
    e.driver = new MaskedLineEdit(e.edit.get(), EditMask(maskText));
    // The edit is shown, activated and focused so that the key, shortcut and input-method events
    // sent by the tests reach a visible widget that has focus.
    e.edit->show();
    e.edit->activateWindow();
    e.edit->setFocus();
    // Returned by move, since the unique_ptr makes Edit move-only; the driver pointer stays valid
    // because the QLineEdit object itself never moves.
    return e;
}

} // namespace

// Each slot ending in _data fills a table, and QTest runs the slot of the same name once per row;
// that slot fetches the columns by name with QFETCH.
class TstEditMask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // EditMask
    void parse_data();
    void parse();
    void separators();
    void format_data();
    void format();
    void displayFromStored_data();
    void displayFromStored();
    void validate_data();
    void validate();
    void checkRaisesMaskError();
    void stored_data();
    void stored();
    void storedRoundTrip_data();
    void storedRoundTrip();
    void isBlank();

    // MaskedLineEdit
    void attachShowsMaskedText_data();
    void attachShowsMaskedText();
    void typing_data();
    void typing();
    void refusedCharacterChangesNothing();
    void backspaceOverLiteral();
    void deleteBlanksForward();
    void selectionIsBlanked();
    void selectAllAndTypeReplaces();
    void paste_data();
    void paste();
    void cutBlanksSelection();
    void contextMenuGoesThroughMask();
    void cursorSkipsLiterals();
    void shiftExtendsSelection();
    void textFromCodeIsShownThroughMask();
    void readOnlyAndModifyCheck();
    void undoRedo();
    void inputMethodCommit();
    void validateEditPlacesCursor();
    void changingMaskKeepsValue();
    void emptyMaskLeavesEditAlone();
};

// QTest calls this before every other slot, so a run on any platform other than offscreen stops
// here, before any window is shown or the clipboard is touched.
void TstEditMask::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

// editable is the count of non-literal positions. blankText holds one character per position:
// literals as themselves and editable positions as the blank character. For example, CpfMask gives
// 14 characters, 11 of them editable.
void TstEditMask::parse_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("saveLiterals");
    QTest::addColumn<QChar>("blank");
    QTest::addColumn<bool>("leading");
    QTest::addColumn<QString>("blankText");
    QTest::addColumn<int>("editable");

    QTest::newRow("date") << DateMask << "99[/]99[/]9999" << true << QChar(u' ') << true << "  /  /    " << 8;
    QTest::newRow("month") << MonthMask << "99[/]9999" << true << QChar(u' ') << true << "  /    " << 6;
    QTest::newRow("cpf") << CpfMask << "999[.]999[.]999[-]99" << false << QChar(u' ') << false
                         << "   .   .   -  " << 11;
    QTest::newRow("cnpj") << CnpjMask << "99[.]999[.]999[/]9999[-]99" << false << QChar(u' ') << false
                          << "  .   .   /    -  " << 14;
    QTest::newRow("ddd") << DddMask << "999" << false << QChar(u' ') << false << "   " << 3;
    QTest::newRow("rg") << RgMask << "99[.]999[.]999[-]a>" << false << QChar(u' ') << false << "  .   .   - "
                        << 9;
    QTest::newRow("cep") << CepMask << "99999[-]999" << true << QChar(u' ') << true << "     -   " << 8;
    QTest::newRow("phone") << PhoneMask << "9999[-]9999" << true << QChar(u' ') << true << "    -    " << 8;
    // In "000;1;_", the '0' positions are required, the second part sets saveLiterals, and the
    // third sets '_' as the blank.
    QTest::newRow("required, underscore blank") << "000;1;_"
                                                << "000" << true << QChar(u'_') << false << "___" << 3;
    // With no ';' parts, saveLiterals defaults to true and the blank to '_'. A missing third part
    // likewise leaves '_', as the next row shows.
    QTest::newRow("defaults without parts") << "LLL"
                                            << "LLL" << true << QChar(u'_') << false << "___" << 3;
    QTest::newRow("save part without blank part") << "99;0"
                                                  << "99" << false << QChar(u'_') << false << "__" << 2;
    // An '_' inside the positions part becomes a space literal and ':' becomes a literal, while
    // the '*' after the last ';' is the blank. That gives blankText "**:** *" with five editable
    // positions.
    QTest::newRow("time separator and space literal")
        << "99:99_9;0;*"
        << "99[:]99[ ]9" << false << QChar(u'*') << false << "**:** *" << 5;
    // '>' and '<' set the case for the positions that follow until changed, and "<>" clears it, so
    // only the four letter positions carry a marker.
    QTest::newRow("case directives") << ">LL<ll<>Cc#;1;_"
                                     << "L>L>l<l<Cc#" << true << QChar(u'_') << false << "_______" << 7;
    // After C++ unescaping the mask reads \L\\9. A backslash makes the next character a literal,
    // so 'L' and a backslash are literals and only the 9 is editable.
    QTest::newRow("escaped mask characters") << "\\L\\\\9;1;_"
                                             << "[L][\\]9" << true << QChar(u'_') << false << "L\\_" << 1;
    // An escaped ';' stays in the positions part as a literal instead of starting the next part.
    QTest::newRow("escaped semicolon") << "A\\;a;0;_"
                                       << "A[;]a" << false << QChar(u'_') << false << "_;_" << 2;
    // An empty mask has no positions, so isEmpty is true and blankText is empty.
    QTest::newRow("empty") << ""
                           << "" << true << QChar(u'_') << false << "" << 0;
}

void TstEditMask::parse()
{
    QFETCH(QString, mask);
    // Every fetched column is checked against one parsed mask. positionCount must equal the length
    // of blankText, since blankText has one character per position, and text() must return the
    // mask string unchanged.
    const EditMask m(mask);
    QFETCH(QString, shape);
    QCOMPARE(shapeOf(m), shape);
    QFETCH(bool, saveLiterals);
    QCOMPARE(m.saveLiterals(), saveLiterals);
    QFETCH(QChar, blank);
    QCOMPARE(m.blank(), blank);
    QFETCH(bool, leading);
    QCOMPARE(m.dropsLeadingBlanks(), leading);
    QFETCH(QString, blankText);
    QCOMPARE(m.blankText(), blankText);
    QCOMPARE(m.positionCount(), int(blankText.size()));
    QFETCH(int, editable);
    QCOMPARE(m.editableCount(), editable);
    QCOMPARE(m.isEmpty(), blankText.isEmpty());
    QCOMPARE(m.text(), mask);
}

// The two extra constructor arguments replace the mask's '/' and ':' literals, here with '-' and
// '.'. format puts "1203" into the first four editable positions and leaves the space literal and
// the remaining positions blank. operator== then tells this mask apart from one built without the
// separators.
void TstEditMask::separators()
{
    const EditMask m(QStringLiteral("99/99 99:99;1; "), u'-', u'.');
    QCOMPARE(m.blankText(), QStringLiteral("  -     .  "));
    QCOMPARE(m.format(QStringLiteral("1203")), QStringLiteral("12-03   .  "));
    QVERIFY(!(m == EditMask(QStringLiteral("99/99 99:99;1; "))));
}

// format lays a value into the mask: digits fill editable positions left to right, a character in
// the value that matches the next mask literal ends the current part early, and characters past
// the last position are dropped. Unfilled positions become spaces even when the blank character is
// '_'.
void TstEditMask::format_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("cpf digits") << CpfMask << "52998224725"
                                << "529.982.247-25";
    QTest::newRow("cpf fewer digits") << CpfMask << "5299"
                                      << "529.9  .   -  ";
    QTest::newRow("cpf nothing") << CpfMask << ""
                                 << "   .   .   -  ";
    QTest::newRow("cpf excess dropped") << CpfMask << "529982247251234"
                                        << "529.982.247-25";
    QTest::newRow("cnpj digits") << CnpjMask << "11222333000181"
                                 << "11.222.333/0001-81";
    QTest::newRow("ddd short") << DddMask << "11"
                               << "11 ";
    // A space in the value fills a position as a blank, so " 11" keeps its leading gap.
    QTest::newRow("ddd leading blank") << DddMask << " 11"
                                       << " 11";
    QTest::newRow("rg upper-cases") << RgMask << "12345678x"
                                    << "12.345.678-X";
    QTest::newRow("cep stored") << CepMask << "01310-100"
                                << "01310-100";
    QTest::newRow("cep without hyphen") << CepMask << "01310100"
                                        << "01310-100";
    // With '!', a part cut short by a matching literal is right-aligned. Four digits before '-' in
    // a five-digit part give one leading space.
    QTest::newRow("cep short first part") << CepMask << "1310-100"
                                          << " 1310-100";
    QTest::newRow("date") << DateMask << "15/03/2005"
                          << "15/03/2005";
    QTest::newRow("date short parts") << DateMask << "1/3/2005"
                                      << " 1/ 3/2005";
    QTest::newRow("date nothing") << DateMask << ""
                                  << "  /  /    ";
    QTest::newRow("month") << MonthMask << "03/2005"
                           << "03/2005";
    QTest::newRow("phone short") << PhoneMask << "333-4444"
                                 << " 333-4444";
    QTest::newRow("leading blanks, entries only") << "!999;0; "
                                                  << "11"
                                                  << " 11";
    // With '!' and too many characters, the surplus is dropped from the start: "1234" in three
    // positions keeps "234".
    QTest::newRow("leading blanks, excess at start dropped") << "!999;0; "
                                                             << "1234"
                                                             << "234";
    // Without '!', a short part is left-aligned and padded, so "1/2" becomes "1 /2 ".
    QTest::newRow("trailing blanks per part") << "99/99;1;_"
                                              << "1/2"
                                              << "1 /2 ";
    QTest::newRow("blank character not used") << "000-000;0;_"
                                              << "12"
                                              << "12 -   ";
    // An empty mask returns the value unchanged.
    QTest::newRow("empty mask") << ""
                                << "abc"
                                << "abc";
}

void TstEditMask::format()
{
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(EditMask(mask).format(value), expected);
}

// displayFromStored turns a stored value back into shown text, padding with the mask's blank
// character rather than with spaces. It accepts both the digits-only and the punctuated form:
// "529.982.247-25" and "52998224725" give the same display under CpfMask.
void TstEditMask::displayFromStored_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("display");

    QTest::newRow("entries only") << "000-000;0;_"
                                  << "12"
                                  << "12_-___";
    // With saved literals, the stored '-' splits the value into parts: "12-3" fills "12" and then
    // "3", and each part is padded with '_'.
    QTest::newRow("literals saved, short part") << "000-000;1;_"
                                                << "12-3"
                                                << "12_-3__";
    // Adding '!' right-aligns each part instead, giving "_12-__3".
    QTest::newRow("literals saved, leading blanks") << "!000-000;1;_"
                                                    << "12-3"
                                                    << "_12-__3";
    QTest::newRow("date") << DateMask << "15/03/2005"
                          << "15/03/2005";
    QTest::newRow("date short parts") << DateMask << "1/3/2005"
                                      << " 1/ 3/2005";
    // A missing literal is not required: once the current part is full, the stored digits carry on
    // into the next part.
    QTest::newRow("date missing separator") << DateMask << "15/032005"
                                            << "15/03/2005";
    QTest::newRow("date empty") << DateMask << ""
                                << "  /  /    ";
    QTest::newRow("cep digits") << CepMask << "01310100"
                                << "01310-100";
    QTest::newRow("cpf display text kept") << CpfMask << "529.982.247-25"
                                           << "529.982.247-25";
    QTest::newRow("cpf digits") << CpfMask << "52998224725"
                                << "529.982.247-25";
    // CpfMask's blank is a space, so the space in "529 82" keeps its position and the rest is
    // padded with spaces.
    QTest::newRow("cpf digits with blank") << CpfMask << "529 82"
                                           << "529. 82.   -  ";
    QTest::newRow("rg") << RgMask << "12345678x"
                        << "12.345.678-X";
    QTest::newRow("ddd stored right-aligned") << DddMask << " 11"
                                              << " 11";
    QTest::newRow("leading blanks") << "!999;0;_"
                                    << "11"
                                    << "_11";
    // Whether a space survives depends on the position: an any-character position keeps it, while
    // a digit position turns it into the blank '_'.
    QTest::newRow("space kept where any character goes") << "cccc;0;_"
                                                         << "a b"
                                                         << "a b_";
    QTest::newRow("space is a blank where digits go") << "9999;0;_"
                                                      << "1 2"
                                                      << "1_2_";
    // '<' lower-cases each letter as it is placed.
    QTest::newRow("lower case") << "<llll;0;_"
                                << "AbC"
                                << "abc_";
}

void TstEditMask::displayFromStored()
{
    QFETCH(QString, mask);
    QFETCH(QString, stored);
    QFETCH(QString, display);
    QCOMPARE(EditMask(mask).displayFromStored(stored), display);
}

// errorPos is the index that validate reports through its out-parameter. It is -1 when the text is
// valid and otherwise the first position that fails: the text's length when the text is too short,
// or the first extra index when it is too long.
void TstEditMask::validate_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("errorPos");

    QTest::newRow("date complete") << DateMask << "15/03/2005" << true << -1;
    // Every position of DateMask is optional, so an all-blank display passes.
    QTest::newRow("date blank: optional positions") << DateMask << "  /  /    " << true << -1;
    QTest::newRow("date letter") << DateMask << "1a/03/2005" << false << 1;
    QTest::newRow("date separator missing") << DateMask << "15-03/2005" << false << 2;
    QTest::newRow("cep complete") << CepMask << "01310-100" << true << -1;
    QTest::newRow("cep partly blank") << CepMask << "0131 -1  " << true << -1;
    // Required '0' positions reject the blank character, and the next row shows they reject a
    // space as well.
    QTest::newRow("required blank") << "000-000;0;_"
                                    << "12_-___" << false << 2;
    QTest::newRow("required space") << "000-000;0;_"
                                    << "12 -345" << false << 2;
    QTest::newRow("required complete") << "000-000;0;_"
                                       << "123-456" << true << -1;
    // Empty text passes even though the mask has required positions.
    QTest::newRow("empty text") << "000-000;0;_"
                                << "" << true << -1;
    // "123-4" has five characters, so index 5, the first missing required position, is reported.
    QTest::newRow("short text lacks required") << "000-000;0;_"
                                               << "123-4" << false << 5;
    QTest::newRow("letter in letter-only") << "LL;0;_"
                                           << "A1" << false << 1;
    // Letter positions accept accented letters as well as ASCII ones.
    QTest::newRow("accented letters") << "LL;0;_"
                                      << "çÃ" << true << -1;
    // A space fills a required any-character position when the blank is '_'. When the blank is
    // itself a space, the space counts as blank and fails at index 0.
    QTest::newRow("space where any character goes") << "C;0;_"
                                                    << " " << true << -1;
    QTest::newRow("space is the blank") << "C;0; "
                                        << " " << false << 0;
    QTest::newRow("too long") << DddMask << "1234" << false << 3;
    // '#' accepts a sign or a digit. A following '9' accepts a space but not a sign, so "1-2"
    // fails at index 1.
    QTest::newRow("sign") << "#99;0; "
                          << "-12" << true << -1;
    QTest::newRow("plus and blanks") << "#99;0; "
                                     << "+1 " << true << -1;
    QTest::newRow("sign only first") << "#99;0; "
                                     << "1-2" << false << 1;
    QTest::newRow("rg complete") << RgMask << "12.345.678-X" << true << -1;
    // The upper-casing position still needs an alphanumeric character, so '!' fails at index 11.
    QTest::newRow("rg punctuation at end") << RgMask << "12.345.678-!" << false << 11;
    // Validation works on display text, so digits without punctuation fail at index 3, where the
    // first '.' literal is expected.
    QTest::newRow("cpf digits only") << CpfMask << "52998224725" << false << 3;
    // An empty mask accepts any text.
    QTest::newRow("empty mask") << ""
                                << "anything" << true << -1;
}

void TstEditMask::validate()
{
    QFETCH(QString, mask);
    QFETCH(QString, display);
    QFETCH(int, errorPos);
    // pos starts at -1, so a valid row passes whether validate writes -1 or leaves pos untouched.
    int pos = -1;
    QFETCH(bool, valid);
    QCOMPARE(EditMask(mask).validate(display, &pos), valid);
    QCOMPARE(pos, errorPos);
}

// check is the throwing form of validate. A complete entry returns normally, while "123-4__"
// throws a MaskError whose position is 5, the first '_', and whose message is compared verbatim;
// what() returns that same message as UTF-8.
void TstEditMask::checkRaisesMaskError()
{
    const EditMask m(QStringLiteral("000-000;0;_"));
    // If this call threw, the exception would escape before the try block and fail the test.
    m.check(QStringLiteral("123-456"));
    try {
        m.check(QStringLiteral("123-4__"));
        QFAIL("an incomplete entry passed");
    } catch (const MaskError &e) {
        QCOMPARE(e.position(), 5);
        QCOMPARE(e.message(),
                 QStringLiteral("Valor de entrada inválido. Use a tecla Esc para cancelar as alterações"));
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
}

// stored converts shown text into the value to save. Blanks become spaces, literals are kept only
// when the mask saves them, and an all-blank display stores an empty string. Without '!' and
// without saved literals, trailing blanks are dropped while leading ones are kept.
void TstEditMask::stored_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("stored");

    QTest::newRow("cpf") << CpfMask << "529.982.247-25"
                         << "52998224725";
    QTest::newRow("cpf partial") << CpfMask << "529.982.24 -  "
                                 << "52998224";
    // A blank in the middle survives as a space, so the positions after it keep their place.
    QTest::newRow("cpf blank inside") << CpfMask << "529. 82.247-25"
                                      << "529 8224725";
    QTest::newRow("cpf nothing") << CpfMask << "   .   .   -  "
                                 << "";
    QTest::newRow("cnpj") << CnpjMask << "11.222.333/0001-81"
                          << "11222333000181";
    QTest::newRow("ddd trailing blank dropped") << DddMask << "11 "
                                                << "11";
    QTest::newRow("ddd leading blank kept") << DddMask << " 11"
                                            << " 11";
    QTest::newRow("cep") << CepMask << "01310-100"
                         << "01310-100";
    QTest::newRow("cep partial") << CepMask << "0131 -1  "
                                 << "0131 -1  ";
    QTest::newRow("cep nothing") << CepMask << "     -   "
                                 << "";
    QTest::newRow("phone") << PhoneMask << "3333-4444"
                           << "3333-4444";
    QTest::newRow("date") << DateMask << "15/03/2005"
                          << "15/03/2005";
    QTest::newRow("date short parts") << DateMask << " 1/ 3/2005"
                                      << " 1/ 3/2005";
    QTest::newRow("date nothing") << DateMask << "  /  /    "
                                  << "";
    QTest::newRow("rg lower case") << RgMask << "12.345.678-x"
                                   << "12345678X";
    QTest::newRow("blanks become spaces, literals saved") << "000-000;1;_"
                                                          << "12_-___"
                                                          << "12 -   ";
    QTest::newRow("trailing blanks dropped") << "000-000;0;_"
                                             << "12_-3__"
                                             << "12 3";
    // With '!' the roles swap: leading blanks are dropped, and trailing ones are kept as spaces,
    // as the next row shows.
    QTest::newRow("leading blanks dropped") << "!999;0;_"
                                            << "__1"
                                            << "1";
    QTest::newRow("leading only") << "!999;0;_"
                                  << "1__"
                                  << "1  ";
    // Without a mask the text is stored exactly, spaces included.
    QTest::newRow("empty mask") << ""
                                << " as typed "
                                << " as typed ";
}

void TstEditMask::stored()
{
    QFETCH(QString, mask);
    QFETCH(QString, display);
    QFETCH(QString, stored);
    QCOMPARE(EditMask(mask).stored(display), stored);
}

// For each display here, calling stored and then displayFromStored must give back exactly the same
// text, including partly filled and fully blank fields.
void TstEditMask::storedRoundTrip_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("display");

    QTest::newRow("cpf") << CpfMask << "529.982.247-25";
    QTest::newRow("cpf partial") << CpfMask << "529.98 .   -  ";
    QTest::newRow("cnpj") << CnpjMask << "11.222.333/0001-81";
    QTest::newRow("ddd") << DddMask << " 11";
    QTest::newRow("rg") << RgMask << "12.345.678-X";
    QTest::newRow("cep") << CepMask << "01310-100";
    QTest::newRow("cep partial") << CepMask << "0131 -1  ";
    QTest::newRow("cep blank") << CepMask << "     -   ";
    QTest::newRow("date") << DateMask << "15/03/2005";
    // Typing leaves short parts left-aligned. The round trip must keep that layout rather than
    // right-align it as format does under '!'.
    QTest::newRow("date typed short") << DateMask << "1 /3 /2005";
    QTest::newRow("date blank") << DateMask << "  /  /    ";
    QTest::newRow("month") << MonthMask << "03/2005";
    QTest::newRow("underscore blank") << "!000-000;1;_"
                                      << "_12-__3";
    QTest::newRow("underscore blank, entries") << "000-000;0;_"
                                               << "12_-___";
}

void TstEditMask::storedRoundTrip()
{
    QFETCH(QString, mask);
    QFETCH(QString, display);
    const EditMask m(mask);
    // A fully blank display stores as an empty string, so for the blank rows displayFromStored("")
    // must rebuild the blank text.
    QCOMPARE(m.displayFromStored(m.stored(display)), display);
}

// isBlank is true only when every editable position holds the blank character, so for "cc;0;_" a
// space counts as content. With an empty mask, only the empty string counts as blank.
void TstEditMask::isBlank()
{
    const EditMask date(DateMask);
    QVERIFY(date.isBlank(date.blankText()));
    QVERIFY(!date.isBlank(QStringLiteral("  /  /   5")));
    const EditMask any(QStringLiteral("cc;0;_"));
    QVERIFY(any.isBlank(QStringLiteral("__")));
    QVERIFY(!any.isBlank(QStringLiteral(" _")));
    QVERIFY(EditMask().isBlank(QString()));
    QVERIFY(!EditMask().isBlank(QStringLiteral(" ")));
}

// cursor is where the driver puts the caret on attach: the first editable position, which is 1
// when the mask opens with a literal.
void TstEditMask::attachShowsMaskedText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("cursor");

    QTest::newRow("date blank") << DateMask << ""
                                << "  /  /    " << 0;
    QTest::newRow("cpf stored digits") << CpfMask << "52998224725"
                                       << "529.982.247-25" << 0;
    QTest::newRow("cep stored") << CepMask << "01310-100"
                                << "01310-100" << 0;
    QTest::newRow("leading literal") << "(99)9;0;_"
                                     << ""
                                     << "(__)_" << 1;
}

void TstEditMask::attachShowsMaskedText()
{
    QFETCH(QString, mask);
    QFETCH(QString, initial);
    QFETCH(QString, display);
    // Text set before attaching is treated as a stored value and shown through the mask, without
    // marking the edit modified or creating an undo step.
    QLineEdit edit;
    edit.setText(initial);
    MaskedLineEdit driver(&edit, EditMask(mask));
    QCOMPARE(edit.text(), display);
    QCOMPARE(driver.displayText(), display);
    QFETCH(int, cursor);
    QCOMPARE(edit.cursorPosition(), cursor);
    QVERIFY(!edit.isModified());
    QVERIFY(!driver.isUndoAvailable());

    // A field-sized maximum length or a Qt input mask would cut or reshape the display.
    QLineEdit limited;
    limited.setMaxLength(3);
    MaskedLineEdit limitedDriver(&limited, EditMask(mask));
    // The expected length is max(3, display length). For every row here that is the display
    // length, so the preset limit of 3 is raised.
    QCOMPARE(limited.maxLength(), qMax(3, int(display.size())));
    limitedDriver.setDisplayText(initial);
    QCOMPARE(limited.text(), display);

    QLineEdit qtMasked;
    qtMasked.setInputMask(QStringLiteral("999"));
    MaskedLineEdit qtMaskedDriver(&qtMasked, EditMask(mask));
    // Attaching removes the Qt input mask, so QLineEdit's own masking cannot reshape the text.
    QVERIFY(qtMasked.inputMask().isEmpty());
    qtMaskedDriver.setDisplayText(initial);
    QCOMPARE(qtMasked.text(), display);
}

// Keys are typed one at a time. cursor is the caret after the last key, which moves past a literal
// that follows a filled position: for example, it is 3 after "15" under DateMask.
void TstEditMask::typing_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("cursor");

    QTest::newRow("date digits") << DateMask << "15032005"
                                 << "15/03/2005"
                                 << "15/03/2005" << 10;
    QTest::newRow("date with separators") << DateMask << "15/03/2005"
                                          << "15/03/2005"
                                          << "15/03/2005" << 10;
    // Typing a literal early moves to the next part and leaves the rest of the current part blank,
    // so the parts stay left-aligned as "1 /3 /2005", unlike format's right-aligned " 1/ 3/2005".
    QTest::newRow("date short parts") << DateMask << "1/3/2005"
                                      << "1 /3 /2005"
                                      << "1 /3 /2005" << 10;
    QTest::newRow("date letter refused") << DateMask << "1a5"
                                         << "15/  /    "
                                         << "15/  /    " << 3;
    QTest::newRow("month") << MonthMask << "032005"
                           << "03/2005"
                           << "03/2005" << 7;
    QTest::newRow("cep digits") << CepMask << "01310100"
                                << "01310-100"
                                << "01310-100" << 9;
    QTest::newRow("cep with hyphen") << CepMask << "01310-100"
                                     << "01310-100"
                                     << "01310-100" << 9;
    QTest::newRow("cep partial") << CepMask << "0131"
                                 << "0131 -   "
                                 << "0131 -   " << 4;
    QTest::newRow("phone") << PhoneMask << "33334444"
                           << "3333-4444"
                           << "3333-4444" << 9;
    QTest::newRow("cpf digits") << CpfMask << "52998224725"
                                << "529.982.247-25"
                                << "52998224725" << 14;
    QTest::newRow("cpf punctuated") << CpfMask << "529.982.247-25"
                                    << "529.982.247-25"
                                    << "52998224725" << 14;
    // A refused letter is dropped without moving the caret, and stored omits CpfMask's literals.
    QTest::newRow("cpf letter refused") << CpfMask << "529x982"
                                        << "529.982.   -  "
                                        << "529982" << 8;
    // '-' is not the next literal ('.' is), so it is ignored instead of jumping ahead.
    QTest::newRow("cpf far literal ignored") << CpfMask << "52-9"
                                             << "529.   .   -  "
                                             << "529" << 4;
    QTest::newRow("cnpj") << CnpjMask << "11222333000181"
                          << "11.222.333/0001-81"
                          << "11222333000181" << 18;
    // A typed space fills an optional digit position as a blank.
    QTest::newRow("ddd leading blank") << DddMask << " 11"
                                       << " 11"
                                       << " 11" << 3;
    QTest::newRow("ddd short") << DddMask << "11"
                               << "11 "
                               << "11" << 2;
    // Keys beyond the last position are ignored.
    QTest::newRow("ddd typing past the end") << DddMask << "1234"
                                             << "123"
                                             << "123" << 3;
    QTest::newRow("rg upper-cased") << RgMask << "12345678x"
                                    << "12.345.678-X"
                                    << "12345678X" << 12;
    QTest::newRow("letters only") << "LL;0;_"
                                  << "a1b"
                                  << "ab"
                                  << "ab" << 2;
    // A required position refuses a space, so only the '1' goes in.
    QTest::newRow("space refused where required") << "000;0;_"
                                                  << " 1"
                                                  << "1__"
                                                  << "1" << 1;
    // Case conversion is applied as each key lands: 'a' becomes 'A' under '>', 'D' becomes 'd'
    // under '<', and the unconverted positions keep what was typed.
    QTest::newRow("case directives") << ">LL<ll<>Cc;1;_"
                                     << "aBcDeF"
                                     << "ABcdeF"
                                     << "ABcdeF" << 6;
}

void TstEditMask::typing()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    Edit e = makeEdit(mask);
    QTest::keyClicks(e.edit.get(), keys);
    QFETCH(QString, display);
    QCOMPARE(e.edit->text(), display);
    QFETCH(QString, stored);
    QCOMPARE(e.driver->storedText(), stored);
    QFETCH(int, cursor);
    QCOMPARE(e.edit->cursorPosition(), cursor);
    // Any accepted key marks the edit modified.
    QVERIFY(e.edit->isModified());
}

// A refused key must leave no trace: no text change, no caret move, no edited or textChanged
// signal and no modified flag. Each accepted key then emits edited once, with the new display text
// as its first argument.
void TstEditMask::refusedCharacterChangesNothing()
{
    Edit e = makeEdit(DateMask);
    QSignalSpy edited(e.driver, &MaskedLineEdit::edited);
    QSignalSpy changed(e.edit.get(), &QLineEdit::textChanged);
    QTest::keyClick(e.edit.get(), Qt::Key_A);
    QTest::keyClick(e.edit.get(), Qt::Key_Minus);
    QCOMPARE(e.edit->text(), QStringLiteral("  /  /    "));
    QCOMPARE(e.edit->cursorPosition(), 0);
    QCOMPARE(edited.count(), 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!e.edit->isModified());

    QTest::keyClicks(e.edit.get(), QStringLiteral("123"));
    QCOMPARE(edited.count(), 3);
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("12/3 /    "));
}

// Backspace just after a literal steps over it and blanks the editable position before it, moving
// the caret there: from 6 it clears index 4.
void TstEditMask::backspaceOverLiteral()
{
    Edit e = makeEdit(CepMask);
    QTest::keyClicks(e.edit.get(), QStringLiteral("013101"));
    QCOMPARE(e.edit->text(), QStringLiteral("01310-1  "));
    QCOMPARE(e.edit->cursorPosition(), 7);

    QTest::keyClick(e.edit.get(), Qt::Key_Backspace);
    QCOMPARE(e.edit->text(), QStringLiteral("01310-   "));
    QCOMPARE(e.edit->cursorPosition(), 6);

    QTest::keyClick(e.edit.get(), Qt::Key_Backspace);
    QCOMPARE(e.edit->text(), QStringLiteral("0131 -   "));
    QCOMPARE(e.edit->cursorPosition(), 4);

    // Four of these backspaces clear the remaining digits, and the extra two at position 0 change
    // nothing. A fully blank field then stores an empty string.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(e.edit.get(), Qt::Key_Backspace);
    QCOMPARE(e.edit->text(), QStringLiteral("     -   "));
    QCOMPARE(e.edit->cursorPosition(), 0);
    QCOMPARE(e.driver->storedText(), QString());
}

// Delete blanks the position under the caret and moves the caret one place right, so repeated
// presses clear forward without shifting later characters.
void TstEditMask::deleteBlanksForward()
{
    Edit e = makeEdit(CepMask, QStringLiteral("01310-100"));
    e.edit->setCursorPosition(0);
    QTest::keyClick(e.edit.get(), Qt::Key_Delete);
    QCOMPARE(e.edit->text(), QStringLiteral(" 1310-100"));
    QCOMPARE(e.edit->cursorPosition(), 1);
    QTest::keyClick(e.edit.get(), Qt::Key_Delete);
    QCOMPARE(e.edit->text(), QStringLiteral("  310-100"));

    e.edit->setCursorPosition(5); // on the hyphen: the next position is cleared
    QTest::keyClick(e.edit.get(), Qt::Key_Delete);
    QCOMPARE(e.edit->text(), QStringLiteral("  310- 00"));
    QCOMPARE(e.edit->cursorPosition(), 7);

    // At the end of the text, Delete has nothing to clear.
    e.edit->setCursorPosition(9);
    QTest::keyClick(e.edit.get(), Qt::Key_Delete);
    QCOMPARE(e.edit->text(), QStringLiteral("  310- 00"));
}

// Backspace or Delete over a selection blanks its editable positions, keeps its literals, and
// leaves the caret at the selection start with nothing selected. Selecting 7 characters from index
// 2 blanks "9", "982" and "2".
void TstEditMask::selectionIsBlanked()
{
    Edit e = makeEdit(CpfMask, QStringLiteral("52998224725"));
    e.edit->setSelection(2, 7);
    QTest::keyClick(e.edit.get(), Qt::Key_Backspace);
    QCOMPARE(e.edit->text(), QStringLiteral("52 .   . 47-25"));
    QCOMPARE(e.edit->cursorPosition(), 2);
    QVERIFY(!e.edit->hasSelectedText());

    e.edit->setSelection(11, 3);
    QTest::keyClick(e.edit.get(), Qt::Key_Delete);
    QCOMPARE(e.edit->text(), QStringLiteral("52 .   . 47-  "));

    // Typing over a selection blanks it first and starts at its beginning.
    e.edit->setSelection(8, 3);
    QTest::keyClicks(e.edit.get(), QStringLiteral("7"));
    QCOMPARE(e.edit->text(), QStringLiteral("52 .   .7  -  "));
    QCOMPARE(e.edit->cursorPosition(), 9);
}

// Ctrl+A selects the whole field. The first typed digit blanks it and starts at the first
// position, and later keys carry on from there.
void TstEditMask::selectAllAndTypeReplaces()
{
    Edit e = makeEdit(DateMask, QStringLiteral("15/03/2005"));
    QTest::keyClick(e.edit.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(e.edit->selectedText(), QStringLiteral("15/03/2005"));
    QTest::keyClicks(e.edit.get(), QStringLiteral("0101"));
    QCOMPARE(e.edit->text(), QStringLiteral("01/01/    "));
    QTest::keyClicks(e.edit.get(), QStringLiteral("2000"));
    QCOMPARE(e.edit->text(), QStringLiteral("01/01/2000"));
}

// edits counts edited signals: a paste that puts in at least one character emits once, and a paste
// that fits nothing emits none.
void TstEditMask::paste_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("edits");

    QTest::newRow("cpf punctuated") << CpfMask << "" << false << "529.982.247-25"
                                    << "529.982.247-25" << 1;
    QTest::newRow("cpf digits") << CpfMask << "" << false << "52998224725"
                                << "529.982.247-25" << 1;
    // Only the clipboard text before the first line break is used, whether the break is a CR LF
    // pair or a lone LF.
    QTest::newRow("cep up to the line break") << CepMask << "" << false << "01310-100\r\nxyz"
                                              << "01310-100" << 1;
    QTest::newRow("up to a line feed alone") << CepMask << "" << false << "0131\n0100"
                                             << "0131 -   " << 1;
    QTest::newRow("nothing fits") << DateMask << "" << false << "abc"
                                  << "  /  /    " << 0;
    QTest::newRow("over a selection") << DateMask << "15/03/2005" << true << "01/02/2003"
                                      << "01/02/2003" << 1;
    // With the whole field selected, the paste first blanks it, so a one-character paste leaves
    // the rest blank.
    QTest::newRow("partial over a selection") << DateMask << "15/03/2005" << true << "7"
                                              << "7 /  /    " << 1;
}

void TstEditMask::paste()
{
    QFETCH(QString, mask);
    QFETCH(QString, initial);
    Edit e = makeEdit(mask, initial);
    // The caret is put at 0 so the paste starts at the first position, wherever attaching left it.
    e.edit->setCursorPosition(0);
    QFETCH(bool, selectAll);
    if (selectAll)
        e.edit->selectAll();
    QFETCH(QString, clipboard);
    QGuiApplication::clipboard()->setText(clipboard);
    QSignalSpy edited(e.driver, &MaskedLineEdit::edited);
    // The platform paste shortcut is sent as a key sequence, so the paste goes through the edit's
    // key handling.
    QTest::keySequence(e.edit.get(), QKeySequence(QKeySequence::Paste));
    QFETCH(QString, display);
    QCOMPARE(e.edit->text(), display);
    QFETCH(int, edits);
    QCOMPARE(edited.count(), edits);
}

// Cut copies the selected display text, literal included, to the clipboard and then blanks the
// editable positions in the selection. Indices 3 to 6 give "10-1".
void TstEditMask::cutBlanksSelection()
{
    Edit e = makeEdit(CepMask, QStringLiteral("01310-100"));
    e.edit->setSelection(3, 4);
    QTest::keySequence(e.edit.get(), QKeySequence(QKeySequence::Cut));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("10-1"));
    QCOMPARE(e.edit->text(), QStringLiteral("013  - 00"));
}

// The test takes ownership of the menu through a unique_ptr. The menu's actions are found by
// object name, and it is rebuilt after the paste before undo is checked.
void TstEditMask::contextMenuGoesThroughMask()
{
    Edit e = makeEdit(CpfMask);
    QGuiApplication::clipboard()->setText(QStringLiteral("529.982.247-25"));
    std::unique_ptr<QMenu> menu(e.driver->createContextMenu());
    auto action = [&menu](const char *name) {
        // findChild returns nullptr for a missing name; the QVERIFY on the paste action checks for
        // that before its members are used.
        QAction *a = menu->findChild<QAction *>(QString::fromLatin1(name));
        return a;
    };
    QVERIFY(action("edit-paste"));
    // Only the start of the label is compared, verbatim.
    QVERIFY(action("edit-paste")->text().startsWith(QStringLiteral("C&olar")));
    QVERIFY(action("edit-paste")->isEnabled());
    QVERIFY(!action("edit-cut")->isEnabled());
    QVERIFY(!action("edit-undo")->isEnabled());
    // Triggering the menu's paste runs through the mask just like a pasted shortcut.
    action("edit-paste")->trigger();
    QCOMPARE(e.edit->text(), QStringLiteral("529.982.247-25"));

    e.edit->setSelection(0, 4);
    menu.reset(e.driver->createContextMenu());
    QVERIFY(action("edit-undo")->isEnabled());
    // Delete blanks the selected "529" and keeps the '.' literal.
    action("edit-delete")->trigger();
    QCOMPARE(e.edit->text(), QStringLiteral("   .982.247-25"));
}

// Left and Right never stop on a literal: from 4, Left skips the '.' at 3 to land on 2, and Right
// from 2 skips it back to 4. Home, End and moves past either end keep the caret between 0 and the
// text length.
void TstEditMask::cursorSkipsLiterals()
{
    Edit e = makeEdit(CpfMask, QStringLiteral("52998224725"));
    e.edit->setCursorPosition(4);
    QTest::keyClick(e.edit.get(), Qt::Key_Left);
    QCOMPARE(e.edit->cursorPosition(), 2);
    QTest::keyClick(e.edit.get(), Qt::Key_Right);
    QCOMPARE(e.edit->cursorPosition(), 4);
    QTest::keyClick(e.edit.get(), Qt::Key_End);
    QCOMPARE(e.edit->cursorPosition(), 14);
    QTest::keyClick(e.edit.get(), Qt::Key_Right);
    QCOMPARE(e.edit->cursorPosition(), 14);
    QTest::keyClick(e.edit.get(), Qt::Key_Home);
    QCOMPARE(e.edit->cursorPosition(), 0);
    QTest::keyClick(e.edit.get(), Qt::Key_Left);
    QCOMPARE(e.edit->cursorPosition(), 0);

    // A click may leave the cursor on a literal; typing goes on at the next position.
    e.edit->setCursorPosition(7);
    QTest::keyClick(e.edit.get(), Qt::Key_1);
    QCOMPARE(e.edit->text(), QStringLiteral("529.982.147-25"));
    // After writing index 8, the caret moves to 9.
    QCOMPARE(e.edit->cursorPosition(), 9);

    // Home goes to the first editable position, 1, not to the opening literal at 0.
    Edit bracketed = makeEdit(QStringLiteral("(99)9;0;_"));
    QTest::keyClick(bracketed.edit.get(), Qt::Key_End);
    QTest::keyClick(bracketed.edit.get(), Qt::Key_Home);
    QCOMPARE(bracketed.edit->cursorPosition(), 1);
}

// Shift+arrow extends the selection by editable positions: the third Shift+Left jumps over the '-'
// at 11 and takes in index 10. Left without Shift collapses the selection and leaves the caret at
// its start, 12.
void TstEditMask::shiftExtendsSelection()
{
    Edit e = makeEdit(CpfMask, QStringLiteral("52998224725"));
    QTest::keyClick(e.edit.get(), Qt::Key_End);
    QTest::keyClick(e.edit.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(e.edit.get(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(e.edit->selectedText(), QStringLiteral("25"));
    QTest::keyClick(e.edit.get(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(e.edit->selectedText(), QStringLiteral("7-25"));
    QTest::keyClick(e.edit.get(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(e.edit->selectedText(), QStringLiteral("25"));
    QTest::keyClick(e.edit.get(), Qt::Key_Left);
    QVERIFY(!e.edit->hasSelectedText());
    QCOMPARE(e.edit->cursorPosition(), 12);
}

// QLineEdit::setText from code is shown through the mask as a stored value, and clear() shows the
// blank text, even though neither call goes through the driver. The driver's setDisplayText
// likewise formats a value without marking the edit modified, and its clear() leaves an empty
// stored value.
void TstEditMask::textFromCodeIsShownThroughMask()
{
    Edit e = makeEdit(CpfMask);
    e.edit->setText(QStringLiteral("52998224725"));
    QCOMPARE(e.edit->text(), QStringLiteral("529.982.247-25"));
    QCOMPARE(e.driver->storedText(), QStringLiteral("52998224725"));
    e.edit->clear();
    QCOMPARE(e.edit->text(), QStringLiteral("   .   .   -  "));
    QVERIFY(e.driver->isBlank());

    Edit cep = makeEdit(CepMask);
    cep.driver->setDisplayText(QStringLiteral("01310100"));
    QCOMPARE(cep.edit->text(), QStringLiteral("01310-100"));
    QCOMPARE(cep.driver->storedText(), QStringLiteral("01310-100"));
    QVERIFY(!cep.edit->isModified());
    cep.driver->clear();
    QCOMPARE(cep.edit->text(), QStringLiteral("     -   "));
    QCOMPARE(cep.driver->storedText(), QString());
}

void TstEditMask::readOnlyAndModifyCheck()
{
    // A read-only edit takes no key input through the driver.
    Edit e = makeEdit(DddMask);
    e.edit->setReadOnly(true);
    QTest::keyClicks(e.edit.get(), QStringLiteral("11"));
    QCOMPARE(e.edit->text(), QStringLiteral("   "));

    // The data link's way: asked before the change, it makes the edit writable.
    int asked = 0;
    // The check is called once for each key that would change the text, before the change. When it
    // makes the edit writable and returns true, the key is applied.
    e.driver->setModifyCheck([&] {
        ++asked;
        e.edit->setReadOnly(false);
        return true;
    });
    QTest::keyClicks(e.edit.get(), QStringLiteral("11"));
    QCOMPARE(e.edit->text(), QStringLiteral("11 "));
    QCOMPARE(asked, 2);

    // A check that returns false refuses the edit, so neither Backspace nor the '9' changes the
    // text.
    e.driver->setModifyCheck([] { return false; });
    QTest::keyClick(e.edit.get(), Qt::Key_Backspace);
    QTest::keyClicks(e.edit.get(), QStringLiteral("9"));
    QCOMPARE(e.edit->text(), QStringLiteral("11 "));
}

// Each accepted key is its own undo step, and undo also restores the caret. Redo replays a step,
// typing after a redo leaves nothing to redo, and setDisplayText from code clears the undo
// history.
void TstEditMask::undoRedo()
{
    Edit e = makeEdit(DddMask);
    QTest::keyClicks(e.edit.get(), QStringLiteral("12"));
    QCOMPARE(e.edit->text(), QStringLiteral("12 "));
    QTest::keySequence(e.edit.get(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(e.edit->text(), QStringLiteral("1  "));
    QCOMPARE(e.edit->cursorPosition(), 1);
    QTest::keySequence(e.edit.get(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(e.edit->text(), QStringLiteral("   "));
    QVERIFY(!e.driver->isUndoAvailable());
    QTest::keySequence(e.edit.get(), QKeySequence(QKeySequence::Redo));
    QCOMPARE(e.edit->text(), QStringLiteral("1  "));
    QTest::keyClicks(e.edit.get(), QStringLiteral("5"));
    QCOMPARE(e.edit->text(), QStringLiteral("15 "));
    QVERIFY(!e.driver->isRedoAvailable());

    e.driver->setDisplayText(QStringLiteral("99"));
    QVERIFY(!e.driver->isUndoAvailable());
}

// A committed input-method string is filtered through the mask like typed keys, so the 'x' is
// dropped.
void TstEditMask::inputMethodCommit()
{
    Edit e = makeEdit(DateMask);
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("1x5"));
    QApplication::sendEvent(e.edit.get(), &event);
    QCOMPARE(e.edit->text(), QStringLiteral("15/  /    "));
}

// validate() reports the incomplete field as false. validateEdit throws MaskError at the first
// failing position and moves the caret there, here to index 6 although the caret was at 0, so
// typing carries on from the gap. Once the field is complete, validateEdit returns normally.
void TstEditMask::validateEditPlacesCursor()
{
    Edit e = makeEdit(QStringLiteral("000-000;0;_"));
    QTest::keyClicks(e.edit.get(), QStringLiteral("12345"));
    QCOMPARE(e.edit->text(), QStringLiteral("123-45_"));
    QVERIFY(!e.driver->validate());
    e.edit->setCursorPosition(0);
    try {
        e.driver->validateEdit();
        QFAIL("an incomplete entry passed");
    } catch (const MaskError &error) {
        QCOMPARE(error.position(), 6);
    }
    QCOMPARE(e.edit->cursorPosition(), 6);
    QTest::keyClicks(e.edit.get(), QStringLiteral("6"));
    e.driver->validateEdit();
    QCOMPARE(e.driver->storedText(), QStringLiteral("123456"));
}

// setEditMask keeps the stored value and redisplays it. With an empty mask, CpfMask's stored
// digits are shown raw; under CnpjMask, the 11 digits fill the first 11 of 14 editable positions
// and the rest stay blank.
void TstEditMask::changingMaskKeepsValue()
{
    Edit e = makeEdit(CpfMask, QStringLiteral("52998224725"));
    e.driver->setEditMask(EditMask());
    QCOMPARE(e.edit->text(), QStringLiteral("52998224725"));
    e.driver->setEditMask(EditMask(CpfMask));
    QCOMPARE(e.edit->text(), QStringLiteral("529.982.247-25"));
    e.driver->setEditMask(EditMask(CnpjMask));
    QCOMPARE(e.edit->text(), QStringLiteral("52.998.224/725 -  "));
}

// With an empty mask the edit behaves as a plain QLineEdit: any character is accepted, Backspace
// removes rather than blanks, and the stored text equals the display.
void TstEditMask::emptyMaskLeavesEditAlone()
{
    Edit e = makeEdit(QString(), QStringLiteral("ab"));
    QTest::keyClick(e.edit.get(), Qt::Key_End);
    QTest::keyClicks(e.edit.get(), QStringLiteral("c-1"));
    QCOMPARE(e.edit->text(), QStringLiteral("abc-1"));
    QTest::keyClick(e.edit.get(), Qt::Key_Backspace);
    QCOMPARE(e.edit->text(), QStringLiteral("abc-"));
    QCOMPARE(e.driver->storedText(), QStringLiteral("abc-"));
}

// QTEST_MAIN supplies main() with a QApplication, which the widgets and the clipboard need; the
// moc include that follows is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstEditMask)
#include "tst_editmask.moc"
