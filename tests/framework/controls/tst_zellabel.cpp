/*
 * Qt Test suite for the label that sits beside data-bound edits: its quick-search dialog, its zoom
 * window and the rules that enable either one. It also covers the panel and speed-button controls
 * that are placed next to those edits. Before each test, init builds fresh data and a 500x300 form
 * with a spare line edit. cleanup destroys the form before the data, so bound controls go away
 * while their source still exists. Tests that drive the modal search box call whenSearchOpens
 * before the click or the QuickSearch call, because the script can only run from inside the
 * dialog's own event loop.
 */
#include "controlstestsupport.h"

#include "framework/controls/zelcolors.h"
#include "framework/controls/zelfocuscontroller.h"
#include "framework/controls/zellabel.h"
#include "framework/controls/zelpanel.h"
#include "framework/controls/zelspeedbutton.h"
#include "framework/controls/zelspockdate.h"
#include "framework/controls/zelspockedit.h"
#include "framework/controls/zelspockfloat.h"
#include "framework/controls/zelstatusbar.h"

#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <functional>

class TstZelLabel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quickSearch_data();
    void quickSearch();
    void quickSearchNotFound();
    void quickSearchWholeNumber_data();
    void quickSearchWholeNumber();
    void quickSearchOnlyWhileBrowsing();
    void quickSearchStaysOnScreen();
    void zoomWindow();
    void zoomWithBadItemShowsNothing();
    void locateAndZoomExcludeEachOther();
    void labelAndPanelShowAField();
    void panelPictureAndMouse();
    void glyphs_data();
    void glyphs();
    void shortCutFocusesEdit();
    void companionsFollowMovesMadeBeforeShow();

private:
    // Rebuilt by init and reset by cleanup, so every test starts on the same records with the
    // cursor on the first one.
    ControleData m_data;
    std::unique_ptr<FormWindow> m_window;
    // A second focus target away from the edit placed at (40,60). Tests send shortcuts from it or
    // move focus onto it.
    QLineEdit *m_other = nullptr;
    /// A plain edit, or "TZelSpockFloat" or "TZelSpockDate".
    TZelSpockCustom *edit(const QString &field, const QString &kind = QString());
    void showWindow();
    /// Runs the script on the quick-search window once it is shown (from inside its modal loop).
    void whenSearchOpens(TZelLabel *label, std::function<void(QDialog *)> script);
};

void TstZelLabel::init()
{
    m_data.create();
    m_window = std::make_unique<FormWindow>();
    m_window->resize(500, 300);
    m_window->move(20, 20);
    m_other = new QLineEdit(m_window.get());
    m_other->setObjectName(QStringLiteral("other"));
    m_other->move(300, 250);
}

void TstZelLabel::cleanup()
{
    m_window.reset();
    m_data.reset();
}

// Any kind string other than the two named classes gives a TZelSpockEdit. The control belongs to
// the window, so cleanup deletes it. Its object name is "edt" plus the field name.
TZelSpockCustom *TstZelLabel::edit(const QString &field, const QString &kind)
{
    TZelSpockCustom *e = nullptr;
    if (kind == QStringLiteral("TZelSpockFloat"))
        e = new TZelSpockFloat(m_window.get());
    else if (kind == QStringLiteral("TZelSpockDate"))
        e = new TZelSpockDate(m_window.get());
    else
        e = new TZelSpockEdit(m_window.get());
    e->setObjectName(QStringLiteral("edt") + field);
    e->move(40, 60);
    e->setDataSource(m_data.source.get());
    e->setDataField(field);
    return e;
}

void TstZelLabel::showWindow()
{
    // Key clicks and focus checks only reach the form once it is the active window, so the wait
    // comes before any input is sent.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstZelLabel::whenSearchOpens(TZelLabel *label, std::function<void(QDialog *)> script)
{
    // The timer is parented to the label, so it cannot outlive it. It polls every 10 ms because
    // the dialog only exists after the click or the QuickSearch call has entered its modal loop.
    auto *poll = new QTimer(label);
    poll->setInterval(10);
    // script is captured by value because the std::function parameter is gone once whenSearchOpens
    // returns, long before the timer fires.
    connect(poll, &QTimer::timeout, label, [label, poll, script] {
        QDialog *form = label->quickSearchWindow();
        // Visible alone is not enough. The dialog must also be the active modal widget, or key
        // clicks sent to it could be lost.
        if (!form || !form->isVisible() || QApplication::activeModalWidget() != form)
            return;
        // The timer is stopped and deleted later, not deleted here, because this slot is running
        // on it; this makes the script run exactly once.
        poll->deleteLater();
        poll->stop();
        script(form);
    });
    poll->start();
}

void TstZelLabel::quickSearch_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("startText"); // what the search box shows before anything is typed
    QTest::addColumn<int>("foundId");
    // foundId is the ID the cursor must end on. With "jo" the search must reach ID 2, which shows
    // that matching ignores case and compares only the start of the name.
    QTest::newRow("start of a name, case ignored") << "CLI_NOME"
                                                   << "TZelSpockEdit"
                                                   << "jo"
                                                   << "" << 2;
    QTest::newRow("number") << "NOTA_NUMERO"
                            << "TZelSpockFloat"
                            << "1234"
                            << "" << 1;
    QTest::newRow("number with its thousands") << "NOTA_NUMERO"
                                               << "TZelSpockFloat"
                                               << "1.234"
                                               << "" << 1;
    // quickSearch sets base year 25 on date edits, so "150305" expands to 15/03/2005 just as
    // "15032005" does.
    QTest::newRow("date with a two-digit year") << "LEILAO_DATA"
                                                << "TZelSpockDate"
                                                << "150305"
                                                << "  /  /    " << 1;
    QTest::newRow("date in full") << "LEILAO_DATA"
                                  << "TZelSpockDate"
                                  << "15032005"
                                  << "  /  /    " << 1;
}

void TstZelLabel::quickSearch()
{
    QFETCH(QString, field);
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, startText);
    QFETCH(int, foundId);
    // As in the program: the status bars show the hint of the focused control.
    TZelFocusController::instance()->setActive(true);
    const auto inactive = qScopeGuard([] { TZelFocusController::instance()->setActive(false); });
    TZelSpockCustom *e = edit(field, kind);
    if (auto *date = qobject_cast<TZelSpockDate *>(e))
        date->setBaseYear(25);
    TZelLabel *label = e->ZelLabel();
    label->setCaption(QStringLiteral("Nome"));
    // When the expected record is the first one, the cursor is moved away first. Ending on ID 1
    // then proves the search moved it.
    if (foundId == 1)
        m_data.ds->last();
    showWindow();
    // The values are collected by reference inside the script and compared only after the modal
    // loop has returned and the click has finished.
    QString title;
    QString searchClass;
    QString shownFirst;
    QStringList panels;
    bool panelsVisible = false;
    whenSearchOpens(label, [&](QDialog *form) {
        title = form->windowTitle();
        auto *search = form->findChild<TZelSpockCustom *>(QStringLiteral("edtSearch"));
        searchClass = QString::fromLatin1(search->metaObject()->className());
        QTRY_VERIFY(search->hasFocus());
        shownFirst = search->text();
        auto *status = form->findChild<TZelStatusBar *>();
        panels << status->panelText(0) << status->panelText(1);
        panelsVisible = true;
        // Each direct QLabel child of the status bar must be visible, and its part inside the bar
        // must be at least as wide as its size hint. This way neither panel text is clipped.
        for (QLabel *panel : status->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            const QRect shown = panel->geometry().intersected(status->rect());
            panelsVisible = panelsVisible && panel->isVisible() && shown.width() >= panel->sizeHint().width();
        }
        QVERIFY(!form->findChild<TZelLabel *>()); // no stray caption on the search box
        QTest::keyClicks(search, typed);
        QTest::keyClick(search, Qt::Key_Return);
        // A search that finds nothing leaves the form open behind the message box. Rejecting it
        // lets the click return.
        if (form->isVisible())
            form->reject(); // not found: the message was closed
    });
    MessageBoxCloser boxes;
    // The click returns only after the search dialog has closed, because the dialog runs modally.
    QTest::mouseClick(label, Qt::LeftButton);
    // Any message box would mean the search failed, so the list of closed boxes must stay empty.
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(title, QStringLiteral("Procurar por <Nome>"));
    QCOMPARE(searchClass, kind);
    QCOMPARE(shownFirst, startText);
    QCOMPARE(panels, QStringList({QStringLiteral("<ENTER> - Procurar"), QStringLiteral("<ESC> - Sair")}));
    QVERIFY(panelsVisible);
    // The label drops its pointer to the search window once the dialog has closed.
    QCOMPARE(label->quickSearchWindow(), nullptr);
    QCOMPARE(m_data.field(QStringLiteral("ID")).asInteger(), foundId);
}

void TstZelLabel::quickSearchNotFound()
{
    TZelSpockCustom *e = edit(QStringLiteral("CLI_NOME"));
    TZelLabel *label = e->ZelLabel();
    showWindow();
    MessageBoxCloser boxes;
    bool stayedOpen = false;
    whenSearchOpens(label, [&](QDialog *form) {
        auto *search = form->findChild<TZelSpockCustom *>(QStringLiteral("edtSearch"));
        QTest::keyClicks(search, QStringLiteral("xyz"));
        QTest::keyClick(search, Qt::Key_Return);
        // After the not-found message the dialog stays open so the user can type again; Escape
        // then closes it.
        stayedOpen = form->isVisible();
        QTest::keyClick(search, Qt::Key_Escape);
    });
    // QuickSearch returns false when the dialog is closed without a match, and the cursor stays on
    // the first record.
    QVERIFY(!label->QuickSearch());
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Não encontrado")});
    QVERIFY(stayedOpen);
    QCOMPARE(m_data.field(QStringLiteral("ID")).asInteger(), 1);
}

void TstZelLabel::quickSearchWholeNumber_data()
{
    QTest::addColumn<int>("decimals");
    QTest::newRow("two decimal places on an integer field") << 2;
    QTest::newRow("no decimal places") << 0;
}

// A note number is whole: 1234,4 typed in its search is no note 1234, and the search says so.
void TstZelLabel::quickSearchWholeNumber()
{
    QFETCH(int, decimals);
    auto *e =
        static_cast<TZelSpockFloat *>(edit(QStringLiteral("NOTA_NUMERO"), QStringLiteral("TZelSpockFloat")));
    e->setDecimalPlaces(decimals);
    TZelLabel *label = e->ZelLabel();
    m_data.ds->last();
    showWindow();
    MessageBoxCloser boxes;
    ErrorCatcher errors;
    whenSearchOpens(label, [&](QDialog *form) {
        auto *search = form->findChild<TZelSpockCustom *>(QStringLiteral("edtSearch"));
        QTest::keyClicks(search, QStringLiteral("1234,4"));
        QTest::keyClick(search, Qt::Key_Return);
        QTest::keyClick(search, Qt::Key_Escape);
    });
    QVERIFY(!label->QuickSearch());
    // The refusal may come as a message box or as a caught error, but exactly one report is
    // required in total.
    QCOMPARE(boxes.texts.size() + errors.messages.size(), 1);
    QCOMPARE(m_data.field(QStringLiteral("ID")).asInteger(), 2);
}

void TstZelLabel::quickSearchOnlyWhileBrowsing()
{
    TZelSpockCustom *e = edit(QStringLiteral("CLI_NOME"));
    TZelLabel *label = e->ZelLabel();
    showWindow();
    // The mouse is never really moved, so a synthetic enter event makes the label set its cursor.
    // The hand cursor signals that a click will search.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(label, &enter);
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);

    // An edit in progress disables the search. The cursor becomes an arrow, CanQuickSearch is
    // false, and a click opens nothing and leaves the dataset in Edit.
    m_data.ds->edit();
    QCoreApplication::sendEvent(label, &enter);
    QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!label->CanQuickSearch());
    MessageBoxCloser anything; // would close a window that should not open
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->quickSearchWindow(), nullptr);
    QCOMPARE(m_data.ds->state(), db::DataSetState::Edit);

    // Back in browse state the search would work again, so switching locate off is what disables
    // it here.
    m_data.ds->cancel();
    label->setLocateEnabled(false);
    QVERIFY(!label->CanQuickSearch());
    // An edit with no data source has nothing to search, so its label refuses too.
    auto *unbound = new TZelSpockEdit(m_window.get());
    QVERIFY(!unbound->ZelLabel()->CanQuickSearch());
}

void TstZelLabel::quickSearchStaysOnScreen()
{
    TZelSpockCustom *e = edit(QStringLiteral("CLI_NOME"));
    const QRect screen = m_window->screen()->geometry();
    // The window is pushed near the bottom-right corner, where a dialog placed by the label would
    // overflow. The exact position checked below is measured back from the screen's far edges.
    m_window->move(screen.width() - 200, screen.height() - 120);
    showWindow();
    QPoint at;
    whenSearchOpens(e->ZelLabel(), [&](QDialog *form) {
        at = form->pos();
        form->reject();
    });
    QVERIFY(!e->ZelLabel()->QuickSearch());
    QCOMPARE(at.y(), screen.height() - 93);
    QCOMPARE(at.x(), screen.width() - 342);
}

void TstZelLabel::zoomWindow()
{
    auto *label = new TZelLabel(m_window.get());
    label->setCaption(QStringLiteral("Cliente"));
    label->move(10, 10);
    label->ZoomOptions().setDataSource(m_data.source.get());
    label->ZoomOptions().setEnabled(true);
    // The lower-case name still finds CLI_NOME, and its description comes from the field's display
    // label with a colon added.
    label->ZoomItems().Add(QStringLiteral("cli_nome"));
    label->ZoomItems().Add(QStringLiteral("NOTA_NUMERO"));
    m_data.field(QStringLiteral("CLI_NOME")).setDisplayLabel(QStringLiteral("Nome"));
    showWindow();
    QTest::mouseClick(label, Qt::LeftButton);
    QWidget *zoom = label->zoomWindow();
    QVERIFY(zoom && zoom->isVisible());
    QCOMPARE(zoom->windowTitle(), QStringLiteral("Cliente"));
    auto *descr = zoom->findChild<TZelPanel *>(QStringLiteral("pnlDescr0"));
    auto *value = zoom->findChild<TZelPanel *>(QStringLiteral("pnlValue0"));
    auto *value1 = zoom->findChild<TZelPanel *>(QStringLiteral("pnlValue1"));
    QVERIFY(descr && value && value1);
    QCOMPARE(descr->Caption(), QStringLiteral("Nome:"));
    QCOMPARE(value->Caption(), QStringLiteral("MARIA"));
    QCOMPARE(value1->y(), 21);
    // Value panels are sized for the widest item at 12 pixels per display-width unit. For display
    // widths of 30 and 10, widest is 360, so the value panel is 362 wide and the window is the
    // description width plus 365 wide.
    const int widest = qMax(12 * m_data.field(QStringLiteral("CLI_NOME")).displayWidth(),
                            12 * m_data.field(QStringLiteral("NOTA_NUMERO")).displayWidth());
    QCOMPARE(value->width(), widest + 2);
    QCOMPARE(value->x(), descr->width() + 2);
    QCOMPARE(zoom->size(), QSize(descr->width() + widest + 5, 41));
    // The zoom opens directly below the label, left-aligned with it, in global coordinates.
    QCOMPARE(zoom->pos(), label->mapToGlobal(QPoint(0, label->height())));
    // The value panels follow the dataset, so moving to the next record changes the caption
    // without reopening.
    m_data.ds->next();
    QCOMPARE(value->Caption(), QStringLiteral("JOSE"));

    // A second click on the label closes the open zoom, so clicks toggle it.
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->zoomWindow(), nullptr);
    // Hiding the window closes the zoom as well.
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(label->zoomWindow());
    label->zoomWindow()->hide();
    QCOMPARE(label->zoomWindow(), nullptr);
}

void TstZelLabel::zoomWithBadItemShowsNothing()
{
    auto *label = new TZelLabel(m_window.get());
    label->ZoomOptions().setDataSource(m_data.source.get());
    label->ZoomOptions().setEnabled(true);
    // A field name missing from the dataset makes the label build no zoom at all. No window is
    // left behind, not even a hidden ZoomForm child.
    label->ZoomItems().Add(QStringLiteral("NAO_EXISTE"));
    showWindow();
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->zoomWindow(), nullptr);
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("ZoomForm")));
}

void TstZelLabel::locateAndZoomExcludeEachOther()
{
    TZelLabel label;
    // By default locate is on and zoom is off. Turning either one on switches the other off.
    QVERIFY(label.LocateEnabled());
    QVERIFY(!label.ZoomOptions().Enabled());
    label.ZoomOptions().setEnabled(true);
    QVERIFY(!label.LocateEnabled());
    label.setLocateEnabled(true);
    QVERIFY(!label.ZoomOptions().Enabled());
    QCOMPARE(label.FocusFontColor(), ZelColors::clRed());
}

void TstZelLabel::labelAndPanelShowAField()
{
    auto *label = new TZelLabel(m_window.get());
    label->setDataSource(m_data.source.get());
    label->setDataField(QStringLiteral("cli_nome"));
    auto *panel = new TZelPanel(m_window.get());
    panel->setDataSource(m_data.source.get());
    panel->setDataField(QStringLiteral("LEILAO_NUMERO"));
    // The data field name is stored in upper case whatever case it was given in.
    QCOMPARE(label->DataField(), QStringLiteral("CLI_NOME"));
    QCOMPARE(label->Caption(), QStringLiteral("MARIA"));
    QCOMPARE(panel->Caption(), QStringLiteral("L1"));
    // While the label is bound, the field's value wins over any caption that is set.
    label->setCaption(QStringLiteral("ignorado"));
    QCOMPARE(label->Caption(), QStringLiteral("MARIA"));
    m_data.ds->next();
    QCOMPARE(label->Caption(), QStringLiteral("JOSE"));
    // On the second record the panel shows an empty caption, and closing the dataset empties the
    // label as well.
    QCOMPARE(panel->Caption(), QString());
    m_data.ds->close();
    QCOMPARE(label->Caption(), QString());
}

void TstZelLabel::panelPictureAndMouse()
{
    auto *panel = new TZelPanel(m_window.get());
    panel->setGeometry(10, 10, 60, 40);
    panel->setBevelOuter(TZelPanel::bvNone);
    QPixmap picture(20, 20);
    picture.fill(QColor(255, 0, 0));
    panel->setPicture(picture);
    int entered = 0, left = 0;
    panel->OnMouseEnter = [&](TZelPanel *) { ++entered; };
    panel->OnMouseLeave = [&](TZelPanel *) { ++left; };
    showWindow();
    const QImage image = panel->grab().toImage();
    const QColor frame(199, 207, 220);
    // The panel has no outer bevel, but pixels on its top and right edges still carry this frame
    // colour.
    QCOMPARE(image.pixelColor(30, 0), frame);
    QCOMPARE(image.pixelColor(59, 20), frame);
    QCOMPARE(image.pixelColor(8, 8), QColor(255, 0, 0));
    // The 20x20 picture is drawn at its own size, so a point at (40,20) inside the 60x40 panel is
    // not red.
    QVERIFY(image.pixelColor(40, 20) != QColor(255, 0, 0)); // unscaled
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(15, 15));
    QCoreApplication::sendEvent(panel, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel, &leave);
    // One enter event and one leave event each call their handler once.
    QCOMPARE(entered, 1);
    QCOMPARE(left, 1);
}

void TstZelLabel::glyphs_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << int(bcRed) << QColor(255, 0, 0);
    QTest::newRow("yellow") << int(bcYellow) << QColor(255, 255, 0);
    QTest::newRow("blue") << int(bcBlue) << QColor(0, 0, 255);
    QTest::newRow("black") << int(bcBlack) << QColor(0, 0, 0);
    QTest::newRow("green") << int(bcGreen) << QColor(0, 255, 0);
}

void TstZelLabel::glyphs()
{
    QFETCH(int, icon);
    QFETCH(QColor, colour);
    TZelSpeedButton button;
    // A new button has no glyph. Each coloured icon gives it a glyph and a matching font colour.
    QVERIFY(!button.hasGlyph());
    button.setZelIcon(TZelIcon(icon));
    QVERIFY(button.hasGlyph());
    QCOMPARE(ZelColors::fontColor(&button), colour);
    const QImage normal = button.icon().pixmap(12, 12).toImage();
    QCOMPARE(normal.pixelColor(2, 6), colour);
    // The glyph leaves its corner transparent. In the disabled mode the same pixel turns grey,
    // with equal red and blue.
    QCOMPARE(normal.pixelColor(0, 0).alpha(), 0);
    const QImage disabled = button.icon().pixmap(QSize(12, 12), QIcon::Disabled).toImage();
    const QColor grey = disabled.pixelColor(2, 6);
    QCOMPARE(grey.red(), grey.blue());
    // bcCustom keeps the glyph and the colour there are.
    const qint64 key = button.icon().cacheKey();
    button.setZelIcon(bcCustom);
    QCOMPARE(button.icon().cacheKey(), key);
    QCOMPARE(ZelColors::fontColor(&button), colour);
    QCOMPARE(button.ZelIcon(), bcCustom);
}

void TstZelLabel::shortCutFocusesEdit()
{
    TZelSpockCustom *e = edit(QStringLiteral("CLI_NOME"));
    auto *button = new TZelSpeedButton(m_window.get());
    button->setCaption(QStringLiteral("N"));
    // The shortcut is set before the button is linked to the edit, and Ctrl+F must still focus the
    // edit afterwards.
    button->setShortCut(QKeySequence(Qt::CTRL | Qt::Key_F)); // before it knows its edit
    e->setZelSpeedButton(button);
    QCOMPARE(button->toolTip(), QStringLiteral("Ctrl+F"));
    QCOMPARE(button->Caption(), QStringLiteral("N"));
    showWindow();
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    QTest::keyClick(m_other, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(e->hasFocus());

    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    // A disabled edit cannot take focus, so the shortcut leaves focus where it was.
    e->setEnabled(false);
    QTest::keyClick(m_other, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m_other->hasFocus());
    e->setEnabled(true);

    // Clearing the shortcut also clears the caption, and Ctrl+F then does nothing.
    button->setShortCut(QKeySequence());
    QCOMPARE(button->Caption(), QString());
    QTest::keyClick(m_other, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m_other->hasFocus());
}

void TstZelLabel::companionsFollowMovesMadeBeforeShow()
{
    auto *e = new TZelSpockEdit(m_window.get());
    auto *panel = new TZelPanel(m_window.get());
    auto *button = new TZelSpeedButton(m_window.get());
    e->setZelPanel(panel);
    e->setZelSpeedButton(button);
    // The starting positions are taken with the edit still at (0,0), right after the panel and
    // button are linked.
    const QPoint label = e->ZelLabel()->pos();
    const QPoint panelAt = panel->pos();
    const QPoint buttonAt = button->pos();
    // A hidden edit reports these moves only when it is shown, as one move from where it then is.
    e->move(100, 80);
    e->move(120, 90);
    showWindow();
    // The two moves are applied once, as the net shift to (120,90), not summed to (220,170).
    QCOMPARE(e->ZelLabel()->pos(), label + QPoint(120, 90));
    QCOMPARE(panel->pos(), panelAt + QPoint(120, 90));
    QCOMPARE(button->pos(), buttonAt + QPoint(120, 90));
    e->move(130, 100);
    // Once the edit is shown, each move is passed on at once: (130,100) adds a further (10,10).
    QCOMPARE(e->ZelLabel()->pos(), label + QPoint(130, 100));
}

QTEST_MAIN(TstZelLabel)
#include "tst_zellabel.moc"
