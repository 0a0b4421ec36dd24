/*
 * Shows a laid-out report in a dialog, one page at a time, as an image rendered at the screen's
 * resolution times the zoom. Every change of page or zoom goes through setCurrentPage() or
 * setZoom(). Each clamps its value and calls showPage() only when something changed. showPage()
 * then refreshes the page counter, the enabled buttons, the zoom box and the picture. The zoom box
 * holds two fitting entries, the fixed percentages and at most one extra entry for a zoom between
 * them.
 */
#include "reportpreview.h"

#include "reportprinter.h"
#include "reportrenderer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace report {

namespace {

// Steps for the zoom buttons, in increasing order. zoomIn() takes the first step above the current
// zoom and zoomOut() the last one below it, so a zoom of 1.1 left by fitting the width goes to
// 1.25 or to 1.0.
constexpr std::array<double, 10> ZoomSteps{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};

// Entries of the zoom box after the two fitting ones.
constexpr std::array<int, 6> ZoomPercents{50, 75, 100, 150, 200, 300};

// Text-only, flat tool buttons. The object name lets tests find each button, and a '&' in the text
// gives the button an Alt shortcut.
QToolButton *makeButton(QWidget *parent, const char *objectName, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(text);
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ReportPreview::ReportPreview(std::shared_ptr<const ReportLayout> layout, QWidget *parent)
    : QDialog(parent), m_layout(std::move(layout))
{
    setWindowTitle(QStringLiteral("Visualização de Impressão"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    m_first = makeButton(this, "btnFirst", QStringLiteral("|<"), QStringLiteral("Primeira página"));
    m_prior = makeButton(this, "btnPrior", QStringLiteral("<"), QStringLiteral("Página anterior"));
    m_pageText = new QLabel(this);
    m_pageText->setObjectName(QStringLiteral("lblPage"));
    m_pageText->setAlignment(Qt::AlignCenter);
    m_pageText->setMinimumWidth(110);
    m_next = makeButton(this, "btnNext", QStringLiteral(">"), QStringLiteral("Próxima página"));
    m_last = makeButton(this, "btnLast", QStringLiteral(">|"), QStringLiteral("Última página"));
    m_zoomOut = makeButton(this, "btnZoomOut", QStringLiteral("-"), QStringLiteral("Reduzir"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    m_zoomBox->setToolTip(QStringLiteral("Zoom"));
    m_zoomBox->addItem(QStringLiteral("Página inteira"));
    m_zoomBox->addItem(QStringLiteral("Largura da página"));
    // Each percentage is stored as item data, which updateZoomText() and zoomChosen() look up. The
    // two fitting entries have no data, so findData() never matches them.
    for (int percent : ZoomPercents)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_zoomIn = makeButton(this, "btnZoomIn", QStringLiteral("+"), QStringLiteral("Ampliar"));
    m_print =
        makeButton(this, "btnPrint", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir o relatório"));
    m_close =
        makeButton(this, "btnClose", QStringLiteral("&Fechar"), QStringLiteral("Fechar a visualização"));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_prior, m_pageText, m_next, m_last})
        bar->addWidget(w);
    bar->addSpacing(16);
    for (QWidget *w : std::initializer_list<QWidget *>{m_zoomOut, m_zoomBox, m_zoomIn})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(m_print);
    bar->addStretch();
    bar->addWidget(m_close);

    // The label gets no parent here; setWidget() below makes the scroll area its owner.
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("pageView"));
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    // The label keeps the size of the page image, which showPage() sets, so a page larger than the
    // viewport scrolls instead of being squeezed.
    m_scroll->setWidgetResizable(false);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addLayout(bar);
    main->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { setCurrentPage(0); });
    connect(m_prior, &QToolButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setCurrentPage(m_layout->pageCount() - 1); });
    connect(m_zoomIn, &QToolButton::clicked, this, &ReportPreview::zoomIn);
    connect(m_zoomOut, &QToolButton::clicked, this, &ReportPreview::zoomOut);
    // activated fires only on a choice by the user. When updateZoomText() selects an entry, it
    // does not come back here as a new zoom.
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    connect(m_print, &QToolButton::clicked, this, &ReportPreview::printClicked);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);

    // Each shortcut belongs to the dialog, so Ctrl+P works even while the print button is
    // disabled.
    const auto shortcut = [this](const QKeySequence &keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_PageDown), [this] { setCurrentPage(m_page + 1); });
    shortcut(QKeySequence(Qt::Key_PageUp), [this] { setCurrentPage(m_page - 1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setCurrentPage(0); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { setCurrentPage(m_layout->pageCount() - 1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomIn(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomOut(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printClicked(); });

    resize(900, 700);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(100));
    showPage();
}

ReportPreview::~ReportPreview() = default;

// exec() runs the dialog modally and returns once it is closed; the window is destroyed on return.
void ReportPreview::preview(std::shared_ptr<const ReportLayout> layout, bool printDuplex, QWidget *parent)
{
    ReportPreview window(std::move(layout), parent);
    window.setPrintDuplex(printDuplex);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

void ReportPreview::setCurrentPage(int page)
{
    const int count = m_layout->pageCount();
    // Any page is pulled into 0..count-1, or to 0 when there are no pages, so the buttons and
    // shortcuts can ask for m_page ± 1 without checks. The same page is drawn again only while no
    // image is shown.
    page = std::clamp(page, 0, std::max(0, count - 1));
    if (page == m_page && !m_view->pixmap().isNull())
        return;
    m_page = page;
    showPage();
}

void ReportPreview::setZoom(double zoom)
{
    // A zoom fuzzily equal to the current one does nothing, so fitting twice or clicking at a
    // limit does not repaint.
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    showPage();
}

void ReportPreview::showPage()
{
    const int count = m_layout->pageCount();
    m_pageText->setText(QStringLiteral("Página %1 de %2").arg(count == 0 ? 0 : m_page + 1).arg(count));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < count - 1);
    m_last->setEnabled(m_page < count - 1);
    m_print->setEnabled(count > 0);
    // The buttons are disabled within 1e-9 of a limit, so a zoom that arithmetic leaves a hair
    // below 4.0 still disables zoom in.
    m_zoomIn->setEnabled(m_zoom < MaxZoom - 1e-9);
    m_zoomOut->setEnabled(m_zoom > MinZoom + 1e-9);
    updateZoomText();
    if (count == 0) {
        m_view->setPixmap(QPixmap());
        m_view->resize(0, 0);
        return;
    }
    // At 96 dpi and 150% the page renders at 144 dpi, so a 210 mm wide page becomes 210 × 144 /
    // 25.4 ≈ 1191 pixels wide.
    const double dpi = double(logicalDpiX()) * m_zoom;
    QPixmap pixmap = QPixmap::fromImage(renderPage(*m_layout, m_page, dpi));
    m_view->setPixmap(pixmap);
    m_view->resize(pixmap.size());
}

void ReportPreview::updateZoomText()
{
    // The zoom is rounded to a whole percent first, so 1.004 selects the 100% entry.
    const int percent = qRound(m_zoom * 100);
    const int index = m_zoomBox->findData(percent);
    if (index >= 0) {
        m_zoomBox->setCurrentIndex(index);
        return;
    }
    // A zoom between the listed ones shows as an extra entry at the end.
    const int extra = int(ZoomPercents.size()) + 2;
    if (m_zoomBox->count() > extra)
        m_zoomBox->removeItem(extra);
    m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_zoomBox->setCurrentIndex(extra);
}

void ReportPreview::zoomIn()
{
    for (double step : ZoomSteps)
        if (step > m_zoom + 1e-9) {
            setZoom(step);
            return;
        }
    // From 4.0 no step is larger, and setZoom(MaxZoom) then changes nothing.
    setZoom(MaxZoom);
}

void ReportPreview::zoomOut()
{
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it)
        if (*it < m_zoom - 1e-9) {
            setZoom(*it);
            return;
        }
    // From 0.25 no step is smaller, so the zoom drops to MinZoom.
    setZoom(MinZoom);
}

void ReportPreview::zoomChosen(int index)
{
    if (index == 0)
        fitPage();
    else if (index == 1)
        fitWidth();
    else
        setZoom(m_zoomBox->itemData(index).toInt() / 100.0);
}

void ReportPreview::fitWidth()
{
    // The page's width in pixels at zoom 1 is its millimetres times the dpi over 25.4. The room
    // left after a vertical scroll bar and 8 pixels is divided by that width, and the room never
    // counts as less than 50 pixels. Take a 210 mm page at 96 dpi, which is about 794 pixels. With
    // a 900 pixel viewport and a 17 pixel scroll bar, 875 / 794 gives a zoom of about 1.10.
    const double pagePixels = m_layout->pageSize.width() * double(logicalDpiX()) / 25.4;
    const int available =
        m_scroll->viewport()->width() - m_scroll->verticalScrollBar()->sizeHint().width() - 8;
    if (pagePixels > 0)
        setZoom(double(std::max(available, 50)) / pagePixels);
}

void ReportPreview::fitPage()
{
    const double w = m_layout->pageSize.width() * double(logicalDpiX()) / 25.4;
    const double h = m_layout->pageSize.height() * double(logicalDpiY()) / 25.4;
    const QSize available = m_scroll->viewport()->size() - QSize(8, 8);
    // The smaller of the two ratios wins, so the whole page fits both across and down, with 8
    // pixels kept free each way.
    if (w > 0 && h > 0)
        setZoom(std::min(double(std::max(available.width(), 50)) / w,
                         double(std::max(available.height(), 50)) / h));
}

void ReportPreview::printClicked()
{
    // This return covers Ctrl+P, whose shortcut stays active while the button is disabled. Only a
    // finished print emits printed(); a failed start shows printFailureMessage(), and a cancelled
    // dialog shows nothing.
    if (m_layout->pageCount() == 0)
        return;
    switch (printWithDialog(*m_layout, this, m_printDuplex)) {
    case PrintOutcome::Printed:
        emit printed();
        break;
    case PrintOutcome::Failed:
        QMessageBox::warning(this, windowTitle(), printFailureMessage());
        break;
    case PrintOutcome::Cancelled:
        break;
    }
}

} // namespace report
