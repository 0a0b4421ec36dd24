/*
 * Checks how the Zel controls paint by rendering each widget into an image with grab() and
 * comparing single pixels with the test palette's colours or the XP menu's expected colours.
 * initTestCase installs the palette once, so every later widget draws with known, distinct roles.
 * Bevel tests cover the single and double borders, the OnPaint handler and each shape and style
 * pair. Radio group tests cover border variants, choosing items by mouse, keyboard and code, and
 * layout. The XP menu tests use MenuForm's shared pop-up to check default colours, menu bar
 * painting, styling of later and foreign menus, and restoring the normal look.
 */
#include "controlstestsupport.h"

#include "framework/controls/commonproperties.h"
#include "framework/controls/zelbevel.h"
#include "framework/controls/zelcolors.h"
#include "framework/controls/zelimage.h"
#include "framework/controls/zelradiogroup.h"
#include "framework/controls/zelxpmenu.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

namespace {

/// Distinct colours for every role the controls draw with, so that a pixel tells which one it is.
QPalette testPalette()
{
    // Starting from the application palette keeps every role not set here. All three colour groups
    // get the same values, so an inactive or disabled widget still draws the colours the tests
    // expect.
    QPalette p = QApplication::palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Button, QColor(200, 200, 200));   // clBtnFace
        p.setColor(group, QPalette::Dark, QColor(100, 100, 100));     // clBtnShadow
        p.setColor(group, QPalette::Light, QColor(255, 255, 255));    // clBtnHighlight
        p.setColor(group, QPalette::Midlight, QColor(230, 230, 230)); // cl3DLight
        p.setColor(group, QPalette::Shadow, QColor(10, 10, 10));      // cl3DDkShadow
        p.setColor(group, QPalette::WindowText, QColor(0, 0, 60));    // clWindowFrame
        // Window is the background the controls fill with; its value 190,210,190 is the interior
        // or face colour checked throughout the tests below.
        p.setColor(group, QPalette::Window, QColor(190, 210, 190));
    }
    return p;
}

// Colours the XP menu is expected to use by default; xpMenuDefaults checks the getters against
// them and the pop-up tests read them back from pixels.
const QColor kIconBack(209, 209, 209);
const QColor kBack(225, 225, 225);
const QColor kSelectedBack(199, 207, 220);
const QColor kCheckedSign(57, 109, 165);

} // namespace

class TstZelDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bevelDoubleBorder();
    void bevelShapes_data();
    void bevelShapes();
    void radioGroupBorder_data();
    void radioGroupBorder();
    void radioGroupItems();
    void imageMouseEnterAndLeave();
    void xpMenuDefaults();
    void xpMenuPopupColours();
    void xpMenuBarAndLaterMenus();
    void xpMenuOffRestoresDrawing();
};

void TstZelDrawing::initTestCase()
{
    // Installed application-wide before any other slot runs, so every widget created later paints
    // with these roles.
    QApplication::setPalette(testPalette());
}

void TstZelDrawing::bevelDoubleBorder()
{
    TZelBevel bevel;
    bevel.resize(60, 40);
    QCOMPARE(bevel.Ctl3DStyle(), TZelBevel::csSingleBorder);
    QVERIFY(TCommonProperties::of(&bevel));
    const int w = 60, h = 40;
    // grab() renders the widget without showing it, so no window or event loop is needed for the
    // bevel checks.
    QImage single = bevel.grab().toImage();
    // A lowered box: shadow on top and left, highlight on bottom and right; nothing inside.
    QCOMPARE(single.pixelColor(0, h / 2), ZelColors::clBtnShadow());
    QCOMPARE(single.pixelColor(w / 2, 0), ZelColors::clBtnShadow());
    QCOMPARE(single.pixelColor(w - 1, h / 2), ZelColors::clBtnHighlight());
    QCOMPARE(single.pixelColor(w / 2, h - 1), ZelColors::clBtnHighlight());
    // x = 1 is just inside the outer box and still shows the Window colour, so the single border
    // is one pixel deep and the inside is left unpainted.
    QCOMPARE(single.pixelColor(1, h / 2), QColor(190, 210, 190));

    int painted = 0;
    // The handler checks its sender, counts its calls and paints a red 4 x 4 square covering x
    // 20..23 and y 15..18; pixel (21,16) later shows that nothing drew over it.
    bevel.OnPaint = [&](TZelBevel *sender, QPainter &canvas) {
        QCOMPARE(sender, &bevel);
        ++painted;
        canvas.fillRect(QRect(20, 15, 4, 4), Qt::red);
    };
    // Changing the style after setting OnPaint means the next grab both draws the double border
    // and calls the handler.
    bevel.setCtl3DStyle(TZelBevel::csDoubleBorder);
    const QImage twice = bevel.grab().toImage();
    QVERIFY(painted > 0);
    // Inner border: dark shadow down the left and along the top, light along the bottom and up the right.
    QCOMPARE(twice.pixelColor(1, h / 2), ZelColors::cl3DDkShadow());
    QCOMPARE(twice.pixelColor(1, 2), ZelColors::cl3DDkShadow());
    QCOMPARE(twice.pixelColor(1, h - 3), ZelColors::cl3DDkShadow());
    QCOMPARE(twice.pixelColor(w / 2, 1), ZelColors::cl3DDkShadow());
    QCOMPARE(twice.pixelColor(w - 3, 1), ZelColors::cl3DDkShadow());
    QCOMPARE(twice.pixelColor(w / 2, h - 2), ZelColors::cl3DLight());
    QCOMPARE(twice.pixelColor(1, h - 2), ZelColors::cl3DLight());
    QCOMPARE(twice.pixelColor(w - 2, h / 2), ZelColors::cl3DLight());
    QCOMPARE(twice.pixelColor(w - 2, 1), ZelColors::cl3DLight());
    // The outer bottom-left corner is highlight, so the outer bottom line covers it rather than
    // the left shadow.
    QCOMPARE(twice.pixelColor(0, h - 1), ZelColors::clBtnHighlight());
    // The outer box is still there, and the handler drew last.
    QCOMPARE(twice.pixelColor(0, h / 2), ZelColors::clBtnShadow());
    QCOMPARE(twice.pixelColor(w - 1, h / 2), ZelColors::clBtnHighlight());
    // x = 2 is past both borders and shows the Window colour, so the double border is exactly two
    // pixels deep.
    QCOMPARE(twice.pixelColor(2, h / 2), QColor(190, 210, 190));
    QCOMPARE(twice.pixelColor(21, 16), QColor(Qt::red));
}

void TstZelDrawing::bevelShapes_data()
{
    // Shape and style travel as ints and are cast back in bevelShapes; first and second are the
    // two adjacent pixels of the drawn pair, and firstIsShadow says which one holds the shadow
    // colour.
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("style");
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<bool>("firstIsShadow");
    // 60 x 40
    QTest::newRow("top line, lowered")
        << int(TZelBevel::bsTopLine) << int(TZelBevel::bsLowered) << QPoint(30, 0) << QPoint(30, 1) << true;
    QTest::newRow("top line, raised")
        << int(TZelBevel::bsTopLine) << int(TZelBevel::bsRaised) << QPoint(30, 0) << QPoint(30, 1) << false;
    // In a 40-pixel-high bevel the bottom line uses rows 38 and 39, the shadow above the highlight
    // when lowered.
    QTest::newRow("bottom line") << int(TZelBevel::bsBottomLine) << int(TZelBevel::bsLowered)
                                 << QPoint(30, 38) << QPoint(30, 39) << true;
    QTest::newRow("left line") << int(TZelBevel::bsLeftLine) << int(TZelBevel::bsLowered) << QPoint(0, 20)
                               << QPoint(1, 20) << true;
    // Raised swaps the order: on the right line, column 58 is highlight and column 59 is shadow.
    QTest::newRow("right line, raised") << int(TZelBevel::bsRightLine) << int(TZelBevel::bsRaised)
                                        << QPoint(58, 20) << QPoint(59, 20) << false;
    QTest::newRow("frame, lowered") << int(TZelBevel::bsFrame) << int(TZelBevel::bsLowered) << QPoint(0, 20)
                                    << QPoint(1, 20) << true;
}

void TstZelDrawing::bevelShapes()
{
    QFETCH(int, shape);
    QFETCH(int, style);
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(bool, firstIsShadow);
    TZelBevel bevel;
    bevel.resize(60, 40);
    bevel.setShape(TZelBevel::TBevelShape(shape));
    bevel.setStyle(TZelBevel::TBevelStyle(style));
    const QImage image = bevel.grab().toImage();
    const QColor shadow = ZelColors::clBtnShadow();
    const QColor light = ZelColors::clBtnHighlight();
    QCOMPARE(image.pixelColor(first), firstIsShadow ? shadow : light);
    QCOMPARE(image.pixelColor(second), firstIsShadow ? light : shadow);
    // The centre keeps the Window colour in every row, so no shape fills the interior.
    QCOMPARE(image.pixelColor(30, 20), QColor(190, 210, 190));
}

void TstZelDrawing::radioGroupBorder_data()
{
    QTest::addColumn<bool>("drawBorder");
    QTest::addColumn<bool>("ctl3D");
    QTest::newRow("3D border") << true << true;
    QTest::newRow("flat border") << true << false;
    QTest::newRow("no border") << false << true;
    QTest::newRow("no border, flat") << false << false;
}

void TstZelDrawing::radioGroupBorder()
{
    QFETCH(bool, drawBorder);
    QFETCH(bool, ctl3D);
    TZelRadioGroup group;
    QVERIFY(group.DrawBorder());
    QVERIFY(TCommonProperties::of(&group));
    group.resize(160, 90);
    group.setCaption(QStringLiteral("Tipo de Pessoa"));
    group.setItems({QStringLiteral("Física"), QStringLiteral("Jurídica")});
    group.setDrawBorder(drawBorder);
    group.setCtl3D(ctl3D);
    const QImage image = group.grab().toImage();
    const QColor face(190, 210, 190);
    const int w = 160, h = 90, mid = 60;
    // The frame's top edge runs through the middle of the caption; with a font height of 16, top
    // is 7. The x = w - 20 checks stay to the right of the caption text, and mid = 60 lies between
    // the caption and the bottom.
    const int top = group.fontMetrics().height() / 2 - 1;
    // Without a border, all eight places where frame lines would be drawn keep the face colour.
    if (!drawBorder) {
        for (const QPoint &p :
             {QPoint(0, mid), QPoint(1, mid), QPoint(w - 1, mid), QPoint(w - 2, mid), QPoint(w - 20, h - 1),
              QPoint(w - 20, h - 2), QPoint(w - 20, top), QPoint(w - 20, top + 1)})
            QCOMPARE(image.pixelColor(p), face);
    } else if (ctl3D) {
        // The 3D frame is a shadow line with a highlight line beside it: columns 0 and 1 on the
        // left, w-2 and w-1 on the right, shadow on the top row and highlight on the bottom row.
        QCOMPARE(image.pixelColor(0, mid), ZelColors::clBtnShadow());
        QCOMPARE(image.pixelColor(1, mid), ZelColors::clBtnHighlight());
        QCOMPARE(image.pixelColor(w - 2, mid), ZelColors::clBtnShadow());
        QCOMPARE(image.pixelColor(w - 1, mid), ZelColors::clBtnHighlight());
        QCOMPARE(image.pixelColor(w - 20, top), ZelColors::clBtnShadow());
        QCOMPARE(image.pixelColor(w - 20, h - 1), ZelColors::clBtnHighlight());
    } else {
        // The flat frame is a single line in the WindowText role; x = 1 keeps the face colour, so
        // it is one pixel wide.
        QCOMPARE(image.pixelColor(0, mid), ZelColors::clWindowFrame());
        QCOMPARE(image.pixelColor(w - 1, mid), ZelColors::clWindowFrame());
        QCOMPARE(image.pixelColor(w - 20, top), ZelColors::clWindowFrame());
        QCOMPARE(image.pixelColor(1, mid), face);
    }
}

void TstZelDrawing::radioGroupItems()
{
    FormWindow window;
    auto *group = new TZelRadioGroup(&window);
    group->setGeometry(10, 10, 200, 100);
    group->setItems({QStringLiteral("Física"), QStringLiteral("Jurídica"), QStringLiteral("Estrangeira")});
    // A new group has no chosen item, reported as -1.
    QCOMPARE(group->ItemIndex(), -1);
    QList<int> chosen;
    // Records every emitted index; the exact list compared below shows one emission per change,
    // including the change made through setItemIndex.
    connect(group, &TZelRadioGroup::itemIndexChanged, this, [&](int i) { chosen << i; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(group->button(1), Qt::LeftButton);
    QCOMPARE(group->ItemIndex(), 1);
    // The Down arrow on the chosen button moves the choice to the next item, and ItemIndex follows
    // it.
    QTest::keyClick(group->button(1), Qt::Key_Down);
    QCOMPARE(group->ItemIndex(), 2);
    group->setItemIndex(-1);
    QCOMPARE(group->ItemIndex(), -1);
    QCOMPARE(chosen, (QList<int>{1, 2, -1}));
    // Items stay inside the frame, one under the other.
    QVERIFY(group->button(0)->geometry().bottom() < group->button(1)->geometry().top());
    QVERIFY(group->rect().contains(group->button(2)->geometry()));
}

void TstZelDrawing::imageMouseEnterAndLeave()
{
    FormWindow window;
    window.resize(200, 100);
    auto *image = new TZelImage(&window);
    image->setGeometry(10, 10, 50, 50);
    auto *other = new QWidget(&window);
    other->setGeometry(100, 10, 50, 50);
    QStringList events;
    // A wrong sender records "?", which makes the list comparison fail.
    image->OnMouseEnter = [&](TZelImage *sender) { events << (sender == image ? "enter" : "?"); };
    image->OnMouseLeave = [&](TZelImage *sender) { events << (sender == image ? "leave" : "?"); };
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseMove(image, QPoint(25, 25));
    // QTRY_COMPARE polls, because enter and leave events arrive through the event loop after the
    // simulated move.
    QTRY_COMPARE(events, QStringList{QStringLiteral("enter")});
    // Moving into a sibling widget is what makes the image get its leave event.
    QTest::mouseMove(other, QPoint(25, 25));
    QTRY_COMPARE(events, (QStringList{QStringLiteral("enter"), QStringLiteral("leave")}));
}

void TstZelDrawing::xpMenuDefaults()
{
    QWidget form;
    TZelXPMenu xp(&form);
    QCOMPARE(xp.Form(), &form);
    QVERIFY(xp.Active());
    QCOMPARE(xp.BackColor(), kBack);
    QCOMPARE(xp.IconBackColor(), kIconBack);
    QCOMPARE(xp.SelectedBackColor(), kSelectedBack);
    QCOMPARE(xp.FontColor(), QColor(0, 0, 0));
    QCOMPARE(xp.SelectedFontColor(), QColor(0, 0, 128));
    QCOMPARE(xp.DisabledFontColor(), QColor(128, 128, 128));
    QCOMPARE(xp.SeparatorColor(), QColor(209, 209, 209));
    QCOMPARE(xp.CheckedColor(), QColor(128, 128, 128));
    QCOMPARE(xp.CheckedSignColor(), kCheckedSign);
}

namespace {

struct MenuForm
{
    FormWindow form;
    QMenu *popup;
    QAction *abrir, *salvar, *marcado, *separator, *sair;

    MenuForm()
    {
        form.resize(300, 200);
        popup = new QMenu(&form);
        abrir = popup->addAction(QStringLiteral("&Abrir"));
        salvar = popup->addAction(QStringLiteral("&Salvar"));
        marcado = popup->addAction(QStringLiteral("Mostrar coluna"));
        marcado->setCheckable(true);
        marcado->setChecked(true);
        separator = popup->addSeparator();
        sair = popup->addAction(QStringLiteral("Sair"));
    }

    /// The pop-up shown, with the second item chosen by the arrow keys.
    QImage shown()
    {
        popup->popup(form.mapToGlobal(QPoint(10, 10)));
        // QVERIFY cannot be used in a function that returns a value, so failure returns a null
        // image for the caller to check.
        if (!QTest::qWaitForWindowExposed(popup))
            return {};
        // Without a preselected item, this Down lands on abrir and the last Down moves on to
        // salvar, the item xpMenuPopupColours expects to be active.
        QTest::keyClick(popup, Qt::Key_Down);
        if (popup->activeAction() != abrir)
            QTest::keyClick(popup, Qt::Key_Down); // some styles select the first item on opening
        QTest::keyClick(popup, Qt::Key_Down);
        return popup->grab().toImage();
    }

    QPoint inStrip(QAction *a) const
    {
        // inStrip takes a point 3 pixels right of and 2 pixels below the item's top-left corner,
        // inside the icon strip; inTextArea takes a point 8 pixels left of the right edge, past
        // the text.
        const QRect r = popup->actionGeometry(a);
        return QPoint(r.left() + 3, r.top() + 2);
    }
    QPoint inTextArea(QAction *a) const
    {
        const QRect r = popup->actionGeometry(a);
        return QPoint(r.right() - 8, r.center().y());
    }
};

} // namespace

void TstZelDrawing::xpMenuPopupColours()
{
    MenuForm m;
    // Created after the pop-up already exists, so the menu style must also reach menus made before
    // it; the style comparison below checks this.
    TZelXPMenu xp(&m.form);
    m.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&m.form));
    const QImage image = m.shown();
    QVERIFY(!image.isNull());
    QCOMPARE(m.popup->activeAction(), m.salvar);
    QCOMPARE(m.popup->style(), xp.menuStyle());

    QCOMPARE(image.pixelColor(m.inStrip(m.abrir)), kIconBack);
    QCOMPARE(image.pixelColor(m.inTextArea(m.abrir)), kBack);
    QCOMPARE(image.pixelColor(m.inStrip(m.salvar)), kIconBack);
    QCOMPARE(image.pixelColor(m.inTextArea(m.salvar)), kSelectedBack);
    // The selected item's outline is the selected font colour.
    const QRect selected = m.popup->actionGeometry(m.salvar);
    // The top edge of the selected item's rectangle is its outline.
    QCOMPARE(image.pixelColor(selected.right() - 8, selected.top()), QColor(0, 0, 128));
    // A checked item without an image: a square of the sign colour in the strip.
    const QRect checked = m.popup->actionGeometry(m.marcado);
    // Ten pixels in from the left at mid-height lands inside the check square drawn for the
    // checked item, which has no image.
    QCOMPARE(image.pixelColor(checked.left() + 10, checked.center().y()), kCheckedSign);
    // The separator's line, from 10 pixels in.
    const QRect sep = m.popup->actionGeometry(m.separator);
    QCOMPARE(image.pixelColor(sep.left() + 40, sep.top() + sep.height() / 2), xp.SeparatorColor());

    // New colours are used at once.
    xp.setSelectedBackColor(QColor(250, 200, 0));
    // Only a new grab, without reopening the menu, so the new colour must take effect without the
    // pop-up being rebuilt.
    QCOMPARE(m.popup->grab().toImage().pixelColor(m.inTextArea(m.salvar)), QColor(250, 200, 0));
    m.popup->close();
}

void TstZelDrawing::xpMenuBarAndLaterMenus()
{
    MenuForm m;
    auto *bar = new QMenuBar(&m.form);
    QMenu *arquivo = bar->addMenu(QStringLiteral("&Arquivo"));
    arquivo->addAction(QStringLiteral("Novo"));
    // A geometry is given before the form is shown so that actionGeometry returns a valid
    // rectangle for the bar item.
    bar->setGeometry(0, 0, 300, bar->sizeHint().height());
    TZelXPMenu xp(&m.form);
    // The bar and its menu existed before xp was made, and both already carry its style.
    QCOMPARE(bar->style(), xp.menuStyle());
    QCOMPARE(arquivo->style(), xp.menuStyle());
    m.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&m.form));
    const QRect item = bar->actionGeometry(arquivo->menuAction());
    QVERIFY(item.isValid());
    const QImage image = bar->grab().toImage();
    // Opposite corners inside the bar item show the icon-strip colour, so the whole item is filled
    // with it.
    QCOMPARE(image.pixelColor(item.left() + 1, item.top() + 1), kIconBack);
    QCOMPARE(image.pixelColor(item.right() - 1, item.bottom() - 1), kIconBack);

    // A menu made after the look was switched on, by a control inside the form, takes it when shown.
    auto *inner = new QWidget(&m.form);
    // Its parent is an inner widget, not the form, so the style can only be applied when the menu
    // is shown.
    auto *later = new QMenu(inner);
    QAction *only = later->addAction(QStringLiteral("Exportar"));
    later->popup(m.form.mapToGlobal(QPoint(50, 50)));
    QVERIFY(QTest::qWaitForWindowExposed(later));
    QCOMPARE(later->style(), xp.menuStyle());
    QCOMPARE(later->grab().toImage().pixelColor(later->actionGeometry(only).left() + 3,
                                                later->actionGeometry(only).top() + 2),
             kIconBack);
    later->close();

    // A menu of another window is left alone.
    QWidget stranger;
    // This menu belongs to a separate top-level widget, not to the form.
    QMenu foreign(&stranger);
    foreign.addAction(QStringLiteral("x"));
    foreign.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&foreign));
    QVERIFY(foreign.style() != xp.menuStyle());
    foreign.close();
}

void TstZelDrawing::xpMenuOffRestoresDrawing()
{
    MenuForm m;
    // Made on the heap so it can be deleted during the test.
    auto *xp = new TZelXPMenu(&m.form);
    m.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&m.form));
    QImage image = m.shown();
    QCOMPARE(image.pixelColor(m.inStrip(m.abrir)), kIconBack);
    m.popup->close();

    xp->setActive(false);
    // Switching off puts the application style back on the form's menus at once.
    QCOMPARE(m.popup->style(), QApplication::style());
    image = m.shown();
    QVERIFY(!image.isNull());
    // Platform colours vary between styles, so these checks only require that the XP colours are
    // gone.
    QVERIFY(image.pixelColor(m.inStrip(m.abrir)) != kIconBack);
    QVERIFY(image.pixelColor(m.inTextArea(m.salvar)) != kSelectedBack);
    m.popup->close();

    xp->setActive(true);
    image = m.shown();
    QCOMPARE(image.pixelColor(m.inTextArea(m.salvar)), kSelectedBack);
    m.popup->close();

    // Destroying it switches the look off.
    delete xp;
    // Deleting it has the same effect as switching it off.
    QCOMPARE(m.popup->style(), QApplication::style());
    image = m.shown();
    QVERIFY(image.pixelColor(m.inStrip(m.abrir)) != kIconBack);
    m.popup->close();
}

// QTEST_MAIN creates the application and runs the private slots in declaration order, initTestCase
// first; the moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstZelDrawing)
#include "tst_zeldrawing.moc"
