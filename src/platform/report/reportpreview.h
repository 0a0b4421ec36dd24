#pragma once

#include "reportlayout.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

/// The window that shows a laid-out report page by page ("Visualização de Impressão"): first, prior, next
/// and last page, the page counter ("Página 1 de 3"), zoom (in, out, fixed percentages, page width, whole
/// page) and printing through the print dialog. Child object names for tests: btnFirst, btnPrior, btnNext,
/// btnLast, lblPage, btnZoomIn, btnZoomOut, cbZoom, btnPrint, btnClose, pageView (the label showing the
/// page).
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(std::shared_ptr<const ReportLayout> layout, QWidget *parent = nullptr);
    ~ReportPreview() override;

    /// Shows the window maximised and waits until it is closed.
    static void preview(std::shared_ptr<const ReportLayout> layout, bool printDuplex,
                        QWidget *parent = nullptr);

    const ReportLayout &layout() const { return *m_layout; }
    /// Zero-based.
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    /// 1.0 shows the page at its real size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    /// Whether "Imprimir" asks for both sides (honoured when the printer can).
    bool printDuplex() const { return m_printDuplex; }
    void setPrintDuplex(bool on) { m_printDuplex = on; }

    static constexpr double MinZoom = 0.1;
    static constexpr double MaxZoom = 4.0;

signals:
    /// After "Imprimir" printed the report (not when the print dialog was cancelled).
    void printed();

private:
    void showPage();
    void zoomIn();
    void zoomOut();
    void zoomChosen(int index);
    void printClicked();
    void fitWidth();
    void fitPage();
    void updateZoomText();

    std::shared_ptr<const ReportLayout> m_layout;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_printDuplex = false;
    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QLabel *m_pageText = nullptr;
    QToolButton *m_zoomIn = nullptr;
    QToolButton *m_zoomOut = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
};

} // namespace report
