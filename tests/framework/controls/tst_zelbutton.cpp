/*
 * Qt Test suite for TZelButton. Before each test, init builds a fresh window holding a line edit,
 * a default button (m_default) and a second button (m_other), and cleanup destroys it afterwards.
 * The tests drive keys and the mouse through QTest and count clicked signals with QSignalSpy or
 * lambdas. initTestCase sets a palette once, so pixels grabbed from a button can be matched
 * against the ZelColors roles or fixed colours. glyphLayout calls the static layoutGlyph directly,
 * with no widget at all. eventFilter swallows Escape only for the object stored in m_keepEscape,
 * and it is installed only by escapeClicksCancelButton.
 */
#include "controlstestsupport.h"

#include "framework/controls/commonproperties.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcolors.h"
#include "framework/controls/zelfocuscontroller.h"
#include "framework/controls/zelspeedbutton.h"

#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

/// Distinct colours for every role the buttons draw with, so that a pixel tells which one it is.
QPalette testPalette()
{
    // Starts from the application palette, so roles not set here keep their values. Each role is
    // set in all three groups, so a button draws the same colours when the window loses activation
    // or the button is disabled.
    QPalette p = QApplication::palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Button, QColor(200, 200, 200));   // clBtnFace
        p.setColor(group, QPalette::Dark, QColor(100, 100, 100));     // clBtnShadow
        p.setColor(group, QPalette::Light, QColor(255, 255, 255));    // clBtnHighlight
        p.setColor(group, QPalette::Midlight, QColor(230, 230, 230)); // cl3DLight
        p.setColor(group, QPalette::Shadow, QColor(10, 10, 10));      // cl3DDkShadow
        // Window differs from every button role, so a pixel of the form behind a button cannot
        // pass for one of them.
        p.setColor(group, QPalette::Window, QColor(190, 210, 190));
    }
    return p;
}

// A 16×16 pixmap of one colour. Used as a glyph, it lets pixelsOf find exactly where the glyph was
// drawn and at what size.
QPixmap solidGlyph(const QColor &c)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(c);
    return pixmap;
}

/// Pixels of a blue text on a light face: navy, or navy blended into the face.
int bluishPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 0 or 1. Navy (0,0,128) counts, since blue beats red and green by
            // 128. The test face (200,200,200) does not, since the differences are 0.
            n += c.blue() - c.red() > 50 && c.blue() - c.green() > 50;
        }
    return n;
}

/// The bounding box of the pixels of one colour.
QRect pixelsOf(const QImage &image, const QColor &c)
{
    // The box starts as an invalid QRect, and uniting it with the first match gives that 1×1 rect.
    // If no pixel matches exactly, the box stays invalid. Blended edge pixels never match.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == c)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TstZelButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void construction();
    void enterOnDefaultButton_data();
    void enterOnDefaultButton();
    void focusedButtonTakesEnterFirst();
    void enterLeftToControlsThatKeepIt();
    void escapeClicksCancelButton();
    void defaultButtonOfDialog_data();
    void defaultButtonOfDialog();
    void flatButtonHotWhileMouseOver();
    void mouseEnterFocus();
    void xpEffectHighlight();
    void glyphLayout_data();
    void glyphLayout();
    void glyphPressedAndDisabled();
    void keysOnAToolBar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Compared only as a pointer in eventFilter, and set only in escapeClicksCancelButton.
    QObject *m_keepEscape = nullptr;
    // Owns the window. The edit and the buttons are its Qt children, so the raw pointers below die
    // with it in cleanup.
    std::unique_ptr<FormWindow> m_window;
    QLineEdit *m_edit = nullptr;
    TZelButton *m_default = nullptr;
    TZelButton *m_other = nullptr;
    void showWindow();
};

void TstZelButton::initTestCase()
{
    // initTestCase runs once, before any widget exists, so every widget built later takes this
    // palette.
    QApplication::setPalette(testPalette());
}

void TstZelButton::init()
{
    // init runs before each test function and each data row. Every case therefore starts with new
    // widgets in a window that is not yet shown.
    m_window = std::make_unique<FormWindow>();
    m_window->resize(400, 200);
    m_edit = new QLineEdit(m_window.get());
    m_edit->setGeometry(10, 10, 150, 24);
    m_default = new TZelButton(m_window.get());
    m_default->setObjectName(QStringLiteral("btnGravar"));
    m_default->setCaption(QStringLiteral("&Gravar"));
    m_default->move(10, 60);
    // Only m_default is the window's default button. The Enter tests rely on m_other not being
    // one.
    m_default->setDefault(true);
    m_other = new TZelButton(m_window.get());
    m_other->setObjectName(QStringLiteral("btnOutro"));
    m_other->setCaption(QStringLiteral("Outro"));
    m_other->move(150, 60);
}

void TstZelButton::cleanup()
{
    // Destroys the window and every widget parented to it, including widgets a test added.
    m_window.reset();
}

void TstZelButton::showWindow()
{
    m_window->show();
    // A QVERIFY failure here returns only from this helper. The failure is still recorded, but the
    // calling test goes on.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstZelButton::construction()
{
    TZelButton b;
    // Checked on a button with no parent.
    QCOMPARE(b.width(), 100);
    QVERIFY(!b.Flat());
    QVERIFY(!b.XPEffect());
    QVERIFY(!b.MouseEnterFocus());
    QVERIFY(!b.CtrlEnterToClick());
    QVERIFY(!b.isHot());
    QVERIFY(b.CommonProperties());
    QCOMPARE(TCommonProperties::of(&b), b.CommonProperties());
    // The default command set compares equal to one holding only ocDoControl.
    QCOMPARE(b.CommonProperties()->OwnerCommands(), TOwnerCommands(ocDoControl));
}

void TstZelButton::enterOnDefaultButton_data()
{
    // The key and modifiers are stored as ints and cast back to Qt::Key and Qt::KeyboardModifiers
    // in the test.
    QTest::addColumn<bool>("ctrlEnterToClick");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("clicks");

    const int ctrl = int(Qt::ControlModifier);
    const int keypad = int(Qt::KeypadModifier);
    // Without the option, Enter with no modifier or with Ctrl clicks, and Shift or Alt blocks it.
    // With the option only the Ctrl forms click. Keypad Enter carries KeypadModifier, and Ctrl
    // plus the keypad flag still counts as Ctrl.
    QTest::newRow("Enter") << false << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("Ctrl+Enter") << false << int(Qt::Key_Return) << ctrl << true;
    QTest::newRow("keypad Enter") << false << int(Qt::Key_Enter) << keypad << true;
    QTest::newRow("Shift+Enter") << false << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Shift+Enter")
        << false << int(Qt::Key_Return) << (ctrl | int(Qt::ShiftModifier)) << false;
    QTest::newRow("Alt+Enter") << false << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
    QTest::newRow("Ctrl only: Enter") << true << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("Ctrl only: keypad Enter") << true << int(Qt::Key_Enter) << keypad << false;
    QTest::newRow("Ctrl only: Ctrl+Enter") << true << int(Qt::Key_Return) << ctrl << true;
    QTest::newRow("Ctrl only: Ctrl+keypad Enter") << true << int(Qt::Key_Enter) << (ctrl | keypad) << true;
    QTest::newRow("Ctrl only: Shift+Enter") << true << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
}

void TstZelButton::enterOnDefaultButton()
{
    QFETCH(bool, ctrlEnterToClick);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, clicks);

    m_default->setCtrlEnterToClick(ctrlEnterToClick);
    QSignalSpy defaultClicked(m_default, &QPushButton::clicked);
    QSignalSpy otherClicked(m_other, &QPushButton::clicked);
    showWindow();
    m_edit->setFocus();
    // The key goes to the edit, not to the button, so a click can only come from the window
    // passing the key on to its default button.
    QTest::keyClick(m_edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(defaultClicked.count(), clicks ? 1 : 0);
    QCOMPARE(otherClicked.count(), 0);

    // The same key on the focused default button itself.
    m_default->setFocus();
    QTest::keyClick(m_default, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The spy counts are cumulative: 2 after both presses in the rows that click.
    QCOMPARE(defaultClicked.count(), clicks ? 2 : 0);
    QCOMPARE(otherClicked.count(), 0);

    // A disabled or hidden default button is never clicked.
    m_edit->setFocus();
    // The key is sent once while the button is disabled and once while it is hidden. The count
    // must stay at its earlier value. The button stays hidden, which is harmless because init
    // rebuilds everything.
    m_default->setEnabled(false);
    QTest::keyClick(m_edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    m_default->setEnabled(true);
    m_default->hide();
    QTest::keyClick(m_edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(defaultClicked.count(), clicks ? 2 : 0);
}

void TstZelButton::focusedButtonTakesEnterFirst()
{
    QSignalSpy defaultClicked(m_default, &QPushButton::clicked);
    QSignalSpy otherClicked(m_other, &QPushButton::clicked);
    showWindow();
    m_other->setFocus();
    // A focused button that is not the default takes Enter itself, and the default button is not
    // clicked.
    QTest::keyClick(m_other, Qt::Key_Return);
    QCOMPARE(otherClicked.count(), 1);
    QCOMPARE(defaultClicked.count(), 0);

    // The focused button wants Ctrl+Enter only: plain Enter goes on to the window's default button.
    m_other->setCtrlEnterToClick(true);
    // With Ctrl+Enter required on m_other, plain Enter clicks the default instead. Ctrl+Enter
    // clicks m_other, and Shift+Enter clicks neither, so the counts step 1/1, 2/1, 2/1.
    QTest::keyClick(m_other, Qt::Key_Return);
    QCOMPARE(otherClicked.count(), 1);
    QCOMPARE(defaultClicked.count(), 1);
    QTest::keyClick(m_other, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(otherClicked.count(), 2);
    QCOMPARE(defaultClicked.count(), 1);
    QTest::keyClick(m_other, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(otherClicked.count(), 2);
    QCOMPARE(defaultClicked.count(), 1);

    // Space still clicks the focused button, as on any push button.
    QTest::keyClick(m_other, Qt::Key_Space);
    QCOMPARE(otherClicked.count(), 3);
}

void TstZelButton::enterLeftToControlsThatKeepIt()
{
    // The plain text edit keeps Enter. It inserts a line break, so its single empty block becomes
    // 2 blocks, and the default button is not clicked.
    auto *memo = new QPlainTextEdit(m_window.get());
    memo->setGeometry(10, 100, 150, 60);
    QSignalSpy defaultClicked(m_default, &QPushButton::clicked);
    showWindow();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(defaultClicked.count(), 0);
    QCOMPARE(memo->blockCount(), 2);

    // A button of another window is not this window's default.
    FormWindow other;
    auto *edit = new QLineEdit(&other);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(defaultClicked.count(), 0);

    // Moved into that window, it is.
    m_default->setParent(&other);
    // setParent leaves a widget hidden, so it must be shown again before it counts as a visible
    // default button.
    m_default->show();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(defaultClicked.count(), 1);
}

void TstZelButton::escapeClicksCancelButton()
{
    m_other->setCancel(true);
    QSignalSpy cancelClicked(m_other, &QPushButton::clicked);
    QSignalSpy defaultClicked(m_default, &QPushButton::clicked);
    showWindow();
    m_edit->setFocus();
    // Escape with Shift does not click the cancel button. Plain Escape below does.
    QTest::keyClick(m_edit, Qt::Key_Escape, Qt::ShiftModifier);
    QCOMPARE(cancelClicked.count(), 0);
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QCOMPARE(cancelClicked.count(), 1);
    QCOMPARE(defaultClicked.count(), 0);
    // Escape that the focused control keeps does not reach the button.
    auto *keeper = new QLineEdit(m_window.get());
    // The filter runs before the line edit sees the key. It consumes Escape there, so the window
    // never gets to pass it on to the cancel button.
    keeper->installEventFilter(this);
    m_keepEscape = keeper;
    // Added after the window was shown, so the child must be shown explicitly.
    keeper->show();
    keeper->setFocus();
    QTest::keyClick(keeper, Qt::Key_Escape);
    QCOMPARE(cancelClicked.count(), 1);
}

void TstZelButton::defaultButtonOfDialog_data()
{
    QTest::addColumn<bool>("ctrlEnterToClick");
    QTest::newRow("Enter or Ctrl+Enter") << false;
    QTest::newRow("Ctrl+Enter only") << true;
}

void TstZelButton::defaultButtonOfDialog()
{
    QFETCH(bool, ctrlEnterToClick);
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    // QPushButtons in a QDialog are auto-default. The test checks that the TZelButton default
    // still takes Enter and that this button is never clicked.
    auto *plain = new QPushButton(QStringLiteral("Outro"), &dialog); // a dialog's own button, auto-default
    plain->move(0, 40);
    auto *ok = new TZelButton(&dialog);
    ok->move(0, 80);
    ok->setDefault(true);
    ok->setCtrlEnterToClick(ctrlEnterToClick);
    QVERIFY(ok->isDefault());
    QSignalSpy clicked(ok, &QPushButton::clicked);
    QSignalSpy plainClicked(plain, &QPushButton::clicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    // Plain Enter clicks only without the option, Ctrl+Enter clicks in both rows, and Shift+Enter
    // in neither. The dialog must still be open afterwards.
    QCOMPARE(clicked.count(), ctrlEnterToClick ? 0 : 1);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicked.count(), ctrlEnterToClick ? 1 : 2);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(clicked.count(), ctrlEnterToClick ? 1 : 2);
    QCOMPARE(plainClicked.count(), 0);
    QVERIFY(dialog.isVisible());
}

bool TstZelButton::eventFilter(QObject *watched, QEvent *event)
{
    // Only Escape key presses on that one object are caught. Key releases and every other object
    // go to the base class.
    if (watched == m_keepEscape && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting and returning true ends delivery, so no parent or shortcut handling sees this
        // Escape.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TstZelButton::flatButtonHotWhileMouseOver()
{
    m_default->setFlat(true);
    m_other->setFlat(false);
    showWindow();
    m_edit->setFocus();
    const QPoint centre = m_default->rect().center();
    const int w = m_default->width();
    const int h = m_default->height();
    // Each call grabs the button again, so it reads the current painting. It samples the middle
    // row of the outermost right or left column, where the frame is drawn.
    auto rightEdge = [&] { return m_default->grab().toImage().pixelColor(w - 1, h / 2); };
    auto leftEdge = [&] { return m_default->grab().toImage().pixelColor(0, h / 2); };
    // A flat button that is not hot shows plain face at its edge: no frame.
    QCOMPARE(rightEdge(), ZelColors::clBtnFace());

    QTest::mouseMove(m_default, centre);
    // Hover state arrives through enter events in the event loop, so the check polls until it
    // holds.
    QTRY_VERIFY(m_default->isHot());
    QCOMPARE(rightEdge(), ZelColors::clBtnShadow()); // raised frame
    QCOMPARE(leftEdge(), ZelColors::clBtnHighlight());
    QVERIFY(m_edit->hasFocus()); // the focus stays where it was

    QTest::mouseMove(m_edit, m_edit->rect().center());
    QTRY_VERIFY(!m_default->isHot());
    QCOMPARE(rightEdge(), ZelColors::clBtnFace());

    // Hot again, then the focus passes through the button and on: the highlight goes with it.
    QTest::mouseMove(m_default, centre);
    QTRY_VERIFY(m_default->isHot());
    // Focus passing in and out of the button clears the hot state, even with the mouse still over
    // it.
    m_default->setFocus();
    m_edit->setFocus();
    QVERIFY(!m_default->isHot());
    QCOMPARE(rightEdge(), ZelColors::clBtnFace());

    // Pressed, the frame is sunken.
    QTest::mousePress(m_default, Qt::LeftButton, {}, centre);
    // Pressed reverses the raised frame: highlight on the right, shadow on the left.
    QCOMPARE(rightEdge(), ZelColors::clBtnHighlight());
    QCOMPARE(leftEdge(), ZelColors::clBtnShadow());
    QTest::mouseRelease(m_default, Qt::LeftButton, {}, centre);

    // A button that is not flat, or a disabled one, never gets hot.
    QTest::mouseMove(m_other, m_other->rect().center());
    // A fixed wait gives the event loop time to deliver enter events before checking something
    // that must not happen, which QTRY cannot wait for.
    QTest::qWait(20);
    QVERIFY(!m_other->isHot());
    m_default->setEnabled(false);
    // The mouse leaves and comes back, so the disabled button gets a fresh enter.
    QTest::mouseMove(m_edit, m_edit->rect().center());
    QTest::mouseMove(m_default, centre);
    QTest::qWait(20);
    QVERIFY(!m_default->isHot());
}

void TstZelButton::mouseEnterFocus()
{
    // Only m_other and noFocus have the option, and noFocus's NoFocus policy must win over it.
    m_other->setMouseEnterFocus(true);
    auto *noFocus = new TZelButton(m_window.get());
    noFocus->move(10, 120);
    noFocus->setFocusPolicy(Qt::NoFocus);
    noFocus->setMouseEnterFocus(true);
    showWindow();
    m_edit->setFocus();

    QTest::mouseMove(m_default, m_default->rect().center()); // without the option: no focus
    QTest::qWait(20);
    QVERIFY(m_edit->hasFocus());
    QTest::mouseMove(m_other, m_other->rect().center());
    QTRY_VERIFY(m_other->hasFocus());
    QTest::mouseMove(noFocus, noFocus->rect().center());
    QTest::qWait(20);
    QVERIFY(m_other->hasFocus());

    m_edit->setFocus();
    m_other->setEnabled(false);
    // The mouse first leaves for the edit, so that moving onto the disabled button is a new enter.
    QTest::mouseMove(m_edit, m_edit->rect().center());
    QTest::mouseMove(m_other, m_other->rect().center());
    QTest::qWait(20);
    QVERIFY(m_edit->hasFocus());
}

void TstZelButton::xpEffectHighlight()
{
    m_default->setFlat(true);
    // Flat with the XP effect: not lit, the inside is cl3DLight inside a grey outline at x=2 and
    // the caption has no blue. Focus or hover lights the inside to (199,207,220) within a navy
    // outline, with a navy caption.
    m_default->setXPEffect(true);
    showWindow();
    m_edit->setFocus();
    const int h = m_default->height();
    // Inside the rounded rectangle, clear of the caption.
    auto inside = [&] { return m_default->grab().toImage().pixelColor(5, h / 2); };
    QCOMPARE(inside(), ZelColors::cl3DLight());
    const QImage unlit = m_default->grab().toImage();
    QCOMPARE(unlit.pixelColor(2, h / 2), QColor(128, 128, 128)); // grey outline
    // The copy drops 6 pixels on every side, keeping the outline out of the count. A
    // 100-pixel-wide button leaves 88 columns.
    QCOMPARE(bluishPixels(unlit.copy(6, 6, unlit.width() - 12, unlit.height() - 12)), 0);

    m_default->setFocus();
    QCOMPARE(inside(), QColor(199, 207, 220));
    const QImage lit = m_default->grab().toImage();
    QCOMPARE(lit.pixelColor(2, h / 2), QColor(0, 0, 128)); // navy outline
    // The caption turns navy too: blue pixels well inside the outline.
    QVERIFY(bluishPixels(lit.copy(6, 6, lit.width() - 12, lit.height() - 12)) > 0);

    m_edit->setFocus();
    QCOMPARE(inside(), ZelColors::cl3DLight());
    QTest::mouseMove(m_default, m_default->rect().center());
    // Hovering alone lights it as well. The check polls for the enter event.
    QTRY_COMPARE(inside(), QColor(199, 207, 220));
}

void TstZelButton::glyphLayout_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("spacing");
    // A margin of -1 means no fixed margin, so the glyph and text pair is centred. A spacing of -1
    // means the free room is shared out. The rows cover each direction and each mix of the two.
    QTest::newRow("left, centred") << int(TZelButton::blGlyphLeft) << -1 << 4;
    QTest::newRow("right, centred") << int(TZelButton::blGlyphRight) << -1 << 4;
    QTest::newRow("top, centred") << int(TZelButton::blGlyphTop) << -1 << 4;
    QTest::newRow("bottom, centred") << int(TZelButton::blGlyphBottom) << -1 << 4;
    QTest::newRow("left, margin 3") << int(TZelButton::blGlyphLeft) << 3 << 4;
    QTest::newRow("left, spread") << int(TZelButton::blGlyphLeft) << -1 << -1;
    QTest::newRow("right, margin 5, spread") << int(TZelButton::blGlyphRight) << 5 << -1;
}

void TstZelButton::glyphLayout()
{
    QFETCH(int, layout);
    QFETCH(int, margin);
    QFETCH(int, spacing);
    const auto kind = TZelButton::TButtonLayout(layout);
    // The client rect spans x 1..98 and y 1..60, so its centre is (49, 30). With glyph left,
    // spacing 4 and no margin, 16+4+40 = 60 of the 98 columns are used. The other 38 split about
    // 19 before and 19 after.
    const QRect client(1, 1, 98, 60);
    const QSize glyph(16, 16);
    const QSize text(40, 14);
    const auto placed = TZelButton::layoutGlyph(client, glyph, text, kind, margin, spacing);
    const QRect g(placed.glyphPos, glyph);
    const QRect t = placed.textRect;
    QCOMPARE(t.size(), text);
    QVERIFY(client.contains(g));
    QVERIFY(client.contains(t));
    const bool horizontal = kind == TZelButton::blGlyphLeft || kind == TZelButton::blGlyphRight;
    // Across the direction of the layout both are centred.
    if (horizontal) {
        QVERIFY(qAbs(g.center().y() - client.center().y()) <= 1);
        QVERIFY(qAbs(t.center().y() - client.center().y()) <= 1);
    } else {
        QVERIFY(qAbs(g.center().x() - client.center().x()) <= 1);
        QVERIFY(qAbs(t.center().x() - client.center().x()) <= 1);
    }
    // Along it: glyph, gap, text (or the reverse), then the edges.
    int before = 0, gap = 0, after = 0;
    switch (kind) {
    case TZelButton::blGlyphLeft:
        // QRect::right() is left+width-1, hence the -1. A glyph at x=20 ends at 35, so text
        // starting at 40 leaves a gap of 4.
        before = g.left() - client.left(), gap = t.left() - g.right() - 1, after = client.right() - t.right();
        break;
    case TZelButton::blGlyphRight:
        before = client.right() - g.right(), gap = g.left() - t.right() - 1, after = t.left() - client.left();
        break;
    case TZelButton::blGlyphTop:
        before = g.top() - client.top(), gap = t.top() - g.bottom() - 1, after = client.bottom() - t.bottom();
        break;
    case TZelButton::blGlyphBottom:
        before = client.bottom() - g.bottom(), gap = g.top() - t.bottom() - 1, after = t.top() - client.top();
        break;
    }
    if (margin >= 0)
        QCOMPARE(before, margin);
    if (spacing >= 0)
        QCOMPARE(gap, spacing);
    if (margin < 0 && spacing >= 0)
        QVERIFY(qAbs(before - after) <= 1); // the pair is centred
    if (margin < 0 && spacing < 0) {
        // Shared out, 98-16-40 = 42 columns split into about 14 each for before, gap and after.
        // The after part may absorb one more rounding pixel.
        QVERIFY(qAbs(before - gap) <= 1); // margin, spacing and the rest share the room
        QVERIFY(qAbs(after - gap) <= 2);
    }
    if (margin >= 0 && spacing < 0)
        QVERIFY(qAbs(gap - after) <= 1); // the text is centred in what the glyph leaves
}

void TstZelButton::glyphPressedAndDisabled()
{
    const QColor red(255, 0, 0);
    m_default->setGlyph(QIcon(solidGlyph(red)));
    m_default->resize(120, 40);
    showWindow();
    m_default->setFocus(); // a click focuses it: compare with the focused look
    const QRect up = pixelsOf(m_default->grab().toImage(), red);
    // Exactly 16×16 red pixels means the glyph is drawn unscaled.
    QCOMPARE(up.size(), QSize(16, 16));
    QVERIFY(up.left() < m_default->width() / 2); // glyph left of the caption
    QVERIFY(qAbs(up.center().y() - m_default->height() / 2) <= 1);

    QTest::mousePress(m_default, Qt::LeftButton, {}, m_default->rect().center());
    // Pressed, the glyph moves one pixel right and one down.
    QCOMPARE(pixelsOf(m_default->grab().toImage(), red), up.translated(1, 1));
    QTest::mouseRelease(m_default, Qt::LeftButton, {}, m_default->rect().center());

    m_default->setEnabled(false);
    QVERIFY(!pixelsOf(m_default->grab().toImage(), red).isValid()); // the disabled glyph is greyed

    // The framework's own glyphs draw on the button as well.
    m_default->setEnabled(true);
    m_default->setGlyph(TZelSpeedButton::Glyph(bcBlue));
    // The glyph from TZelSpeedButton must leave at least one pure blue pixel.
    QVERIFY(pixelsOf(m_default->grab().toImage(), QColor(0, 0, 255)).isValid());
}

// A tool bar as the data-entry windows have one: Space and Enter press the focused button, accelerators work
// from anywhere in the window, the arrow keys go round the tool bar's buttons, passing over disabled ones.
void TstZelButton::keysOnAToolBar()
{
    // The return value is discarded. The call is made so that the instance exists before the tool
    // bar's buttons are built and shown.
    TZelFocusController::instance();
    auto *bar = new QWidget(m_window.get());
    bar->setGeometry(0, 100, 400, 30);
    QList<TZelButton *> buttons;
    QList<int> clicks(3, 0);
    const QStringList captions{QStringLiteral("&Novo"), QStringLiteral("A&lterar"), QStringLiteral("Sai&r")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new TZelButton(bar);
        b->setCaption(captions.at(i));
        b->move(i * 110, 0);
        // Each lambda captures its own index by value and the shared counters by reference.
        // clicks[i] counts the button with captions[i].
        connect(b, &QPushButton::clicked, this, [&clicks, i] { ++clicks[i]; });
        buttons << b;
    }
    // Alterar, disabled, must be skipped by the arrow keys, and its Alt+L must do nothing.
    buttons[1]->setEnabled(false);
    int defaultClicks = 0;
    connect(m_default, &QPushButton::clicked, this, [&defaultClicks] { ++defaultClicks; });
    showWindow();

    buttons[0]->setFocus();
    QTRY_VERIFY(buttons[0]->hasFocus());
    QTest::keyClick(buttons[0], Qt::Key_Space);
    QCOMPARE(clicks, (QList<int>{1, 0, 0}));
    // Enter on a focused tool-bar button clicks that button, not the window's default m_default.
    QTest::keyClick(buttons[0], Qt::Key_Return);
    QCOMPARE(clicks, (QList<int>{2, 0, 0}));
    QCOMPARE(defaultClicks, 0);

    // Round the bar: Alterar is disabled.
    const struct
    {
        Qt::Key key;
        int from;
        int to;
    } moves[] = {{Qt::Key_Right, 0, 2}, {Qt::Key_Right, 2, 0}, {Qt::Key_Left, 0, 2},
                 {Qt::Key_Left, 2, 0},  {Qt::Key_Down, 0, 2},  {Qt::Key_Up, 2, 0}};
    for (const auto &m : moves) {
        buttons[m.from]->setFocus();
        QTRY_VERIFY(buttons[m.from]->hasFocus());
        QTest::keyClick(buttons[m.from], m.key);
        QVERIFY2(buttons[m.to]->hasFocus(),
                 qPrintable(QStringLiteral("key %1 from %2: focus on %3")
                                .arg(m.key)
                                .arg(m.from)
                                .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                 : QString())));
    }
    QCOMPARE(clicks, (QList<int>{2, 0, 0}));

    // Accelerators from an edit; a disabled button's does nothing.
    m_edit->setFocus();
    QTRY_VERIFY(m_edit->hasFocus());
    // Alt+R matches the accelerator of "Sai&r", button 2.
    QTest::keyClick(m_edit, Qt::Key_R, Qt::AltModifier);
    // An accelerator shows the button pressed for a moment before it clicks.
    QTRY_COMPARE(clicks, (QList<int>{2, 0, 1}));
    QTest::keyClick(m_edit, Qt::Key_L, Qt::AltModifier);
    // A fixed wait long enough for a delayed click to land if one were coming.
    QTest::qWait(300);
    QCOMPARE(clicks, (QList<int>{2, 0, 1}));
    // Nor does a letter no accelerator answers; typed alone, the letter is typed.
    QTest::keyClick(m_edit, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(m_edit->text(), QString());
    QTest::keyClick(m_edit, Qt::Key_Q);
    QCOMPARE(m_edit->text(), QStringLiteral("q"));
}

QTEST_MAIN(TstZelButton)
#include "tst_zelbutton.moc"
