/*
 * Shows a data set as a fixed stack of panels, one record each, with the title fields in bold on a
 * grey bar and a read-only memo below. A data link calls Refresh on every activation, data or
 * scroll change, and Refresh chooses the first shown row (m_top) so the current record stays
 * visible, then fills every panel. The scroll bar, the keys, the wheel and clicks on a panel act
 * by moving the data set's current record or m_top. SetLayout builds the panels; until it is
 * called there are no rows to show.
 */
#include "zeldbctrlgrid.h"

#include "platform/db/datasource.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

// Forwards the data set's notifications to the grid; it holds the grid without owning it.
class TZelDBCtrlGrid::Link final : public db::DataLink
{
public:
    explicit Link(TZelDBCtrlGrid *grid) : m_grid(grid) {}

protected:
    void activeChanged() override { m_grid->Refresh(); }
    void dataSetChanged() override { m_grid->Refresh(); }
    void dataSetScrolled(int) override { m_grid->Refresh(); }

private:
    TZelDBCtrlGrid *m_grid;
};

TZelDBCtrlGrid::TZelDBCtrlGrid(QWidget *parent)
    : QFrame(parent), m_link(std::make_unique<Link>(this)), m_scroll(new QScrollBar(Qt::Vertical, this)),
      m_panelArea(new QWidget(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panelArea, 1);
    layout->addWidget(m_scroll);
    new QVBoxLayout(m_panelArea);
    m_panelArea->layout()->setContentsMargins(0, 0, 0, 0);
    m_panelArea->layout()->setSpacing(0);
    m_scroll->setRange(0, 0);
    // The keys move through the rows: the grid keeps the focus, its memos only show their text.
    setFocusPolicy(Qt::StrongFocus);
    // Only a move made by the user scrolls the data set: Refresh sets the bar's value itself and
    // raises m_refreshing so that setValue does not come back here.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_refreshing)
            scrollTo(value);
    });
}

TZelDBCtrlGrid::~TZelDBCtrlGrid()
{
    // The link points back at this grid, so it is detached while the panels it redraws still
    // exist.
    m_link->setDataSource(nullptr);
}

void TZelDBCtrlGrid::SetLayout(int rowCount, int panelHeight, const QStringList &titleFields,
                               const QString &memoField)
{
    m_titleFields = titleFields;
    m_memoField = memoField;
    m_panelHeight = panelHeight;
    auto *area = static_cast<QVBoxLayout *>(m_panelArea->layout());
    // Calling SetLayout again throws the old panels away and builds rowCount new ones.
    for (const Panel &p : std::as_const(m_panels))
        delete p.panel;
    m_panels.clear();
    for (int i = 0; i < rowCount; ++i) {
        Panel p{};
        p.panel = new QFrame(m_panelArea);
        p.panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        // The panels share the grid's height, as they do at design size: a taller window shows more of
        // every memo instead of empty space under the last panel.
        p.panel->setMinimumHeight(panelHeight);
        p.panel->setFrameShape(QFrame::Box);
        p.panel->setAutoFillBackground(true);
        p.panel->installEventFilter(this);
        auto *panelLayout = new QVBoxLayout(p.panel);
        panelLayout->setContentsMargins(2, 2, 2, 2);
        panelLayout->setSpacing(1);
        p.shape = new QFrame(p.panel);
        p.shape->setObjectName(QStringLiteral("Shape1"));
        p.shape->setAutoFillBackground(true);
        QPalette grey = p.shape->palette();
        grey.setColor(QPalette::Window, QColor(192, 192, 192));
        p.shape->setPalette(grey);
        p.shape->installEventFilter(this);
        auto *title = new QHBoxLayout(p.shape);
        title->setContentsMargins(4, 1, 4, 1);
        title->setSpacing(12);
        static const char *const textNames[] = {"DBText1", "DBText2", "DBText4"};
        for (int t = 0; t < titleFields.size(); ++t) {
            auto *text = new QLabel(p.shape);
            // The fourth title and those after it are named from DBText5 upward.
            text->setObjectName(t < 3 ? QLatin1String(textNames[t]) : QStringLiteral("DBText%1").arg(t + 2));
            QFont bold = text->font();
            bold.setBold(true);
            text->setFont(bold);
            title->addWidget(text);
            p.texts << text;
        }
        title->addStretch(1);
        p.memo = new QPlainTextEdit(p.panel);
        p.memo->setObjectName(QStringLiteral("DBMemo1"));
        p.memo->setReadOnly(true);
        p.memo->setFocusPolicy(Qt::NoFocus);
        p.memo->setFrameShape(QFrame::NoFrame);
        p.memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        p.memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // The filter sits on the viewport because it is the viewport that receives the memo's
        // wheel turns and clicks.
        p.memo->viewport()->installEventFilter(this);
        panelLayout->addWidget(p.shape);
        panelLayout->addWidget(p.memo, 1);
        area->addWidget(p.panel, 1);
        m_panels << p;
    }
    // With 3 panels of 80 and a frame 1 wide, the grid is at least 3 * 80 + 2 = 242 high.
    setMinimumHeight(rowCount * panelHeight + 2 * frameWidth());
    Refresh();
}

db::DataSource *TZelDBCtrlGrid::DataSource() const
{
    return m_link->dataSource();
}

void TZelDBCtrlGrid::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
    Refresh();
}

void TZelDBCtrlGrid::Refresh()
{
    db::DataSet *ds = m_link->dataSet();
    const bool active = ds && ds->isActive() && !ds->isEmpty();
    // The history of one record is short: every row is fetched to know how far the panels scroll.
    const int count = active ? ds->recordCount() : 0;
    const int current = active ? ds->recNo() : -1;
    const int rows = int(m_panels.size());
    // With 10 records, 3 panels, m_top 0 and the current record 5, m_top becomes 5 - 3 + 1 = 3, so
    // the panels show rows 3, 4 and 5.
    if (current >= 0 && current < m_top)
        m_top = current;
    else if (current >= m_top + rows)
        m_top = current - rows + 1;
    // The last page is kept full: m_top never goes past count - rows, and is 0 when there are
    // fewer records than panels.
    m_top = qBound(0, m_top, qMax(0, count - rows));
    m_refreshing = true;
    m_scroll->setRange(0, qMax(0, count - rows));
    m_scroll->setPageStep(rows);
    m_scroll->setValue(m_top);
    m_refreshing = false;
    for (int i = 0; i < rows; ++i) {
        const Panel &p = m_panels.at(i);
        const int row = m_top + i;
        const bool shown = row < count;
        QStringList texts;
        QString memo;
        if (shown) {
            db::DataSet::RowScope scope(*ds, row);
            for (const QString &name : std::as_const(m_titleFields)) {
                const db::Field *f = ds->findField(name);
                texts << (f ? f->displayText() : QString());
            }
            if (const db::Field *f = ds->findField(m_memoField))
                memo = f->asString();
        }
        for (int t = 0; t < p.texts.size(); ++t)
            p.texts.at(t)->setText(t < texts.size() ? texts.at(t) : QString());
        // The memo breaks lines at CR LF as well as at a lone LF.
        memo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        memo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Setting the same text again would reset a memo the user has scrolled.
        if (p.memo->toPlainText() != memo)
            p.memo->setPlainText(memo);
        p.shape->setVisible(shown);
        p.memo->setVisible(shown);
        // Only the current record's panel is boxed; panels past the last record are left empty.
        p.panel->setFrameShape(shown && row == current ? QFrame::Box : QFrame::NoFrame);
    }
}

void TZelDBCtrlGrid::scrollTo(int top)
{
    db::DataSet *ds = m_link->dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    const int rows = int(m_panels.size());
    const int current = ds->recNo();
    // The current record stays among the panels shown, as the user scrolls past it.
    int target = current;
    if (current < top)
        target = top;
    else if (current >= top + rows)
        target = top + rows - 1;
    m_top = top;
    if (target != current)
        ds->setRecNo(target);
    else
        Refresh();
}

void TZelDBCtrlGrid::keyPressEvent(QKeyEvent *event)
{
    db::DataSet *ds = m_link->dataSet();
    const int page = qMax(1, int(m_panels.size()));
    int distance = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        distance = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        distance = 1;
        break;
    case Qt::Key_PageUp:
        distance = -page;
        break;
    case Qt::Key_PageDown:
        distance = page;
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        break;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    // Navigation keys are taken even without data, so they do not reach the parent; Home and End
    // keep a distance of 0 and are handled on their own below.
    event->accept();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    if (event->key() == Qt::Key_Home)
        ds->first();
    else if (event->key() == Qt::Key_End)
        ds->last();
    else
        ds->moveBy(distance);
}

void TZelDBCtrlGrid::wheelEvent(QWheelEvent *event)
{
    // One notch is 120: a turn of 240 moves two rows, and a smaller delta moves none. A change of
    // the bar reaches scrollTo through its valueChanged connection.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        m_scroll->setValue(m_scroll->value() - steps);
    event->accept();
}

bool TZelDBCtrlGrid::memoScrolls(QObject *viewport, int delta) const
{
    for (const Panel &p : m_panels) {
        if (p.memo->viewport() != viewport)
            continue;
        const QScrollBar *bar = p.memo->verticalScrollBar();
        // A positive delta is a turn upwards, which the memo takes while it is below its top; a
        // turn downwards while it is above its bottom. An object that is not a memo viewport gives
        // false, so the rows scroll.
        return delta > 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
    }
    return false;
}

bool TZelDBCtrlGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        // The wheel anywhere over the panels moves through the rows; over a memo whose text is longer than
        // it, the memo's own text scrolls first, and the rows once its end is reached.
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!memoScrolls(watched, wheel->angleDelta().y())) {
            wheelEvent(wheel);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < m_panels.size(); ++i) {
            const Panel &p = m_panels.at(i);
            if (watched != p.panel && watched != p.memo->viewport())
                continue;
            db::DataSet *ds = m_link->dataSet();
            const int row = m_top + i;
            // A panel beyond the fetched rows shows no record and a click on it changes nothing; a
            // click on the current row does not move the data set.
            if (ds && ds->isActive() && row < ds->fetchedCount() && row != ds->recNo())
                ds->setRecNo(row);
            break;
        }
    }
    // Events the filter acts on still go on to the base filter, and the return value of that
    // filter decides whether they reach the watched widget.
    return QFrame::eventFilter(watched, event);
}
