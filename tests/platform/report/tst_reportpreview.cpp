/*
 * Drives the ReportPreview window as a user would. It finds the tool buttons, page label, zoom box
 * and scroll area by object name, clicks and types, then checks the page counter, enabled states,
 * the rendered pixmap and the zoom factor. pages builds layouts with a chosen number of clients.
 * ModalAnswer handles the print dialog and a modally opened preview by polling on a timer, because
 * the click or call that opens them does not return until they close. It must therefore be
 * constructed before that call.
 */
#include "reportfixture.h"

#include "platform/report/reportpreview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace report;
using namespace reporttest;

namespace {

// Writes ten notes per client, so more clients mean more pages. The layout is shared and const,
// the form ReportPreview takes.
std::shared_ptr<const ReportLayout> pages(int clients)
{
    MemoryRowSource rows(Columns);
    for (int i = 0; i < clients * 10; ++i)
        addNote(rows, 1, QString::number(i / 10), QStringLiteral("Cliente %1").arg(i / 10), 1, i, 100 + i);
    return std::make_shared<const ReportLayout>(layoutReport(clientReport(), rows));
}

// Waits for a modal window of type W, hands it to the answer, and closes whatever is still open after the
// deadline so that a test never hangs.
template <class W> class ModalAnswer
{
public:
    // The timer starts at once, and the modal window's own event loop then runs poll every 20 ms
    // until the answer is given or the deadline passes.
    explicit ModalAnswer(std::function<void(W *)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
        m_deadline.start();
    }
    bool answered() const { return m_answered; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // Answers only a visible modal of type W, and only once: m_answered and the stopped timer
        // keep the callback from running again.
        if (auto *w = qobject_cast<W *>(modal); w && w->isVisible() && !m_answered) {
            m_answered = true;
            m_timer.stop();
            m_answer(w);
            return;
        }
        // After 10 s without a match, polling stops and the active modal is rejected if it is a
        // QDialog. The blocking call can then return, and the test fails on answered() instead of
        // waiting forever.
        if (m_deadline.elapsed() > 10000) {
            m_timer.stop();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    }

    std::function<void(W *)> m_answer;
    QTimer m_timer;
    QElapsedTimer m_deadline;
    bool m_answered = false;
};

} // namespace

// Each private slot is a Qt Test case, run in declaration order.
class TstReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void navigatesPageByPage();
    void zoomsInOutAndToFit();
    void printAsksThePrintDialog();
    void opensMaximisedAndCloses();
    void emptyReportHasNothingToPrint();
};

void TstReportPreview::navigatesPageByPage()
{
    // Twelve clients are only required to give at least three pages, so the expected counter text
    // is built from the real count.
    const auto layout = pages(12);
    QVERIFY(layout->pageCount() >= 3);
    const QString count = QString::number(layout->pageCount());
    ReportPreview preview(layout);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    auto *first = preview.findChild<QToolButton *>(QStringLiteral("btnFirst"));
    auto *prior = preview.findChild<QToolButton *>(QStringLiteral("btnPrior"));
    auto *next = preview.findChild<QToolButton *>(QStringLiteral("btnNext"));
    auto *last = preview.findChild<QToolButton *>(QStringLiteral("btnLast"));
    auto *counter = preview.findChild<QLabel *>(QStringLiteral("lblPage"));
    // The page is shown as the pixmap of this label, which the tests compare and measure.
    auto *view = preview.findChild<QLabel *>(QStringLiteral("pageView"));
    QVERIFY(first && prior && next && last && counter && view);

    QCOMPARE(counter->text(), QStringLiteral("Página 1 de %1").arg(count));
    QVERIFY(!first->isEnabled() && !prior->isEnabled() && next->isEnabled() && last->isEnabled());
    // Kept so that returning to the first page can be shown to redraw the same image.
    const QImage page1 = view->pixmap().toImage();

    QTest::mouseClick(next, Qt::LeftButton);
    // currentPage is 0-based, while the label counts from 1.
    QCOMPARE(preview.currentPage(), 1);
    QCOMPARE(counter->text(), QStringLiteral("Página 2 de %1").arg(count));
    QVERIFY(first->isEnabled() && prior->isEnabled());
    QVERIFY(view->pixmap().toImage() != page1);

    QTest::mouseClick(last, Qt::LeftButton);
    QCOMPARE(counter->text(), QStringLiteral("Página %1 de %1").arg(count));
    QVERIFY(!next->isEnabled() && !last->isEnabled());
    QTest::mouseClick(prior, Qt::LeftButton);
    // Stepping back from the last page lands on pageCount - 2.
    QCOMPARE(preview.currentPage(), layout->pageCount() - 2);
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(counter->text(), QStringLiteral("Página 1 de %1").arg(count));
    QCOMPARE(view->pixmap().toImage(), page1);

    // The keyboard pages too.
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QCOMPARE(preview.currentPage(), 1);
    QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(preview.currentPage(), layout->pageCount() - 1);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QCOMPARE(preview.currentPage(), layout->pageCount() - 1);
    QTest::keyClick(&preview, Qt::Key_PageUp);
    QCOMPARE(preview.currentPage(), layout->pageCount() - 2);
}

void TstReportPreview::zoomsInOutAndToFit()
{
    ReportPreview preview(pages(2));
    // A fixed window size gives the fit modes a known viewport.
    preview.resize(800, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto *zoomIn = preview.findChild<QToolButton *>(QStringLiteral("btnZoomIn"));
    auto *zoomOut = preview.findChild<QToolButton *>(QStringLiteral("btnZoomOut"));
    auto *box = preview.findChild<QComboBox *>(QStringLiteral("cbZoom"));
    auto *view = preview.findChild<QLabel *>(QStringLiteral("pageView"));
    auto *scroll = preview.findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    QVERIFY(zoomIn && zoomOut && box && view && scroll);

    QCOMPARE(box->currentText(), QStringLiteral("100%"));
    const int width100 = view->pixmap().width();
    // At 100% the page is A4's 210 mm at the widget's logical dpi; at 96 dpi that is 793.7,
    // rounded to 794 pixels.
    QCOMPARE(width100, qRound(210 * preview.logicalDpiX() / 25.4));

    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QCOMPARE(preview.zoom(), 1.25);
    QCOMPARE(box->currentText(), QStringLiteral("125%"));
    QCOMPARE(view->pixmap().width(), qRound(210 * preview.logicalDpiX() * 1.25 / 25.4));
    QTest::mouseClick(zoomOut, Qt::LeftButton);
    QTest::mouseClick(zoomOut, Qt::LeftButton);
    // One step in and two out move 1.0 to 1.25 and then to 0.75, which fits fixed steps of 0.25.
    QCOMPARE(preview.zoom(), 0.75);
    QCOMPARE(box->currentText(), QStringLiteral("75%"));
    QVERIFY(view->pixmap().width() < width100);

    // Picking from the list with the mouse.
    const auto choose = [&](const QString &text) {
        // Opens the popup, waits out the double-click time, clicks the centre of the wanted row
        // and waits for the popup to close.
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView *list = box->view();
        QTRY_VERIFY(list->isVisible());
        // A fresh list ignores a release within the double-click time (the release of the opening click).
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const int row = box->findText(text);
        // findText returns -1 for text not in the box, which fails here.
        QVERIFY(row >= 0);
        const QRect item = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!list->isVisible());
    };
    choose(QStringLiteral("200%"));
    QCOMPARE(preview.zoom(), 2.0);
    QCOMPARE(view->pixmap().width(), qRound(210 * preview.logicalDpiX() * 2.0 / 25.4));

    choose(QStringLiteral("Largura da página"));
    const int viewport = scroll->viewport()->width();
    // Page width must fit inside the viewport and leave less than 40 pixels unused.
    QVERIFY2(view->pixmap().width() <= viewport && view->pixmap().width() > viewport - 40,
             qPrintable(QStringLiteral("%1 in %2").arg(view->pixmap().width()).arg(viewport)));

    choose(QStringLiteral("Página inteira"));
    // Whole page fits the height the same way, with less than 40 pixels to spare.
    QVERIFY(view->pixmap().height() <= scroll->viewport()->height());
    QVERIFY(view->pixmap().height() > scroll->viewport()->height() - 40);

    // Zooming has limits; the buttons say so.
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(zoomIn, Qt::LeftButton);
    // Twenty clicks are meant to push past the limit: the zoom must stop at MaxZoom, and the
    // zoom-in button turns off.
    QCOMPARE(preview.zoom(), ReportPreview::MaxZoom);
    QVERIFY(!zoomIn->isEnabled());
}

void TstReportPreview::printAsksThePrintDialog()
{
    ReportPreview preview(pages(2));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Counts the printed signal, which a cancelled dialog must not emit.
    QSignalSpy printed(&preview, &ReportPreview::printed);
    QString title;
    int maxPage = 0;
    // Armed before the click, since the dialog is open inside mouseClick; the answer records the
    // title and the page limit, then cancels.
    ModalAnswer<QPrintDialog> cancel([&](QPrintDialog *dialog) {
        title = dialog->windowTitle();
        maxPage = dialog->maxPage();
        dialog->reject();
    });
    QTest::mouseClick(preview.findChild<QToolButton *>(QStringLiteral("btnPrint")), Qt::LeftButton);
    QVERIFY(cancel.answered());
    QCOMPARE(title, QStringLiteral("Imprimir"));
    // The dialog's page limit must match the layout, so any page can be chosen.
    QCOMPARE(maxPage, preview.layout().pageCount());
    QCOMPARE(printed.count(), 0);
    // Cancelling printing leaves the preview open.
    QVERIFY(preview.isVisible());
}

void TstReportPreview::opensMaximisedAndCloses()
{
    bool maximised = false;
    QString caption;
    // Here the preview itself is the modal window, and pressing its close button lets
    // ReportPreview::preview return.
    ModalAnswer<ReportPreview> close([&](ReportPreview *preview) {
        maximised = preview->isMaximized();
        caption = preview->windowTitle();
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    ReportPreview::preview(pages(1), true);
    QVERIFY(close.answered());
    QVERIFY(maximised);
    QCOMPARE(caption, QStringLiteral("Visualização de Impressão"));
}

void TstReportPreview::emptyReportHasNothingToPrint()
{
    // A default layout has no pages: the counter reads 0 of 0, printing and paging are off, and
    // pressing Last leaves the page at 0.
    ReportPreview preview(std::make_shared<const ReportLayout>());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("lblPage"))->text(), QStringLiteral("Página 0 de 0"));
    QVERIFY(!preview.findChild<QToolButton *>(QStringLiteral("btnPrint"))->isEnabled());
    QVERIFY(!preview.findChild<QToolButton *>(QStringLiteral("btnNext"))->isEnabled());
    QTest::mouseClick(preview.findChild<QToolButton *>(QStringLiteral("btnLast")), Qt::LeftButton);
    QCOMPARE(preview.currentPage(), 0);
}

QTEST_MAIN(TstReportPreview)
#include "tst_reportpreview.moc"
