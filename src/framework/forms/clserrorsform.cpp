/*
 * Shows the findings of a validation run in a modal list and lets the user save anyway, close, or
 * jump to the control a finding names. One application-wide instance lives behind instance().
 * ConfirmPost resets it, loads the evaluator's findings into three vectors by kind, and shows it
 * over the calling window. The list rows are rebuilt from those vectors on each non-spontaneous
 * show, with m_rows kept parallel to them so that a row index leads back to its finding. Any Error
 * finding hides the save choice and leaves only Fechar.
 */
#include "clserrorsform.h"

#include "framework/controls/areaenabling.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zellistbox.h"
#include "framework/validation/zelerrorlist.h"
#include "framework/validation/zelevaluate.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Item data role carrying a finding's kind, one above Qt::UserRole; the delegate reads it back to
// pick the icon.
constexpr int KindRole = Qt::UserRole + 1;

// Picks the style's standard message-box icon for each kind: 17-pixel squares for errors and
// warnings, 16 for hints. Any other kind yields a null pixmap, and the delegate then draws no
// icon.
QPixmap kindIcon(int kind)
{
    QStyle *style = QApplication::style();
    switch (kind) {
    case ZelErrorKind::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(17, 17);
    case ZelErrorKind::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(17, 17);
    case ZelErrorKind::Hint:
        return style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16);
    default:
        return {};
    }
}

/// Each finding: its kind's icon 2 pixels from the left, the text after it.
class FindingDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the background, the icon and single-line text by hand instead of using the default
    // item layout, and restores the painter state afterwards.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(opt.rect, selected ? opt.palette.highlight() : opt.palette.base());
        const QPixmap icon = kindIcon(index.data(KindRole).toInt());
        int textLeft = opt.rect.left() + 2;
        if (!icon.isNull()) {
            painter->drawPixmap(opt.rect.left() + 2, opt.rect.top(), icon);
            // The icon width is divided by its device pixel ratio to get logical pixels. A
            // 17-pixel icon at ratio 1 puts the text at left + 23: 2 pixels of margin, the icon,
            // then 4 more.
            textLeft = opt.rect.left() + int(icon.width() / icon.devicePixelRatio()) + 6;
        }
        painter->setPen(selected ? opt.palette.highlightedText().color() : opt.palette.text().color());
        // The text rectangle starts 2 pixels below the row's top and runs to the row's right edge;
        // TextSingleLine keeps a long message on one line.
        const QRect textRect(textLeft, opt.rect.top() + 2, opt.rect.right() - textLeft,
                             opt.rect.height() - 2);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, opt.text);
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(opt.widget);
            focus.rect = opt.rect;
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, opt.widget);
        }
        painter->restore();
    }

    // Width is the icon slot (17 + 6), plus the text's advance, plus 4: a 200-pixel message asks
    // for 227. Height 18 matches the list's item height. This width feeds sizeHintForColumn when
    // the window widens.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int width = 17 + 6 + opt.fontMetrics.horizontalAdvance(opt.text) + 4;
        return {width, 18};
    }
};

/// Depth first, in child order: the first focusable control of this name; containers are searched
/// through but never matched.
QWidget *findControl(QWidget *parent, const QString &name)
{
    // Only direct children are walked here; the recursion below reaches grandchildren. Top-level
    // windows parented to the form are skipped together with their whole subtree.
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        // A tab widget, or any widget that takes no focus, is searched through but never returned,
        // even when its name matches.
        const bool container = qobject_cast<QTabWidget *>(w) || w->focusPolicy() == Qt::NoFocus;
        if (!container && ZelAreaEnabling::isWindowedControl(w) &&
            w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
        if (QWidget *found = findControl(w, name))
            return found;
    }
    return nullptr;
}

// Function-local static guarded pointer. It turns null when the form is deleted, so the next
// instance() call builds a new one.
QPointer<TClsErrorsForm> &theInstance()
{
    static QPointer<TClsErrorsForm> form;
    return form;
}

} // namespace

TClsErrorsForm::TClsErrorsForm(QWidget *parent)
    : TClsHintForm(parent), m_errors(new TZelListBox(ClientArea())), m_command(new QWidget(ClientArea())),
      m_buttons(new QWidget(m_command)), m_lblConfirm(new QLabel(m_buttons)),
      m_bbtYes(new TZelButton(m_buttons)), m_bbtNo(new TZelButton(m_buttons))
{
    setObjectName(QStringLiteral("ClsErrorsForm"));
    setWindowTitle(QStringLiteral("Consistências"));
    m_errors->setObjectName(QStringLiteral("Errors"));
    m_command->setObjectName(QStringLiteral("Command"));
    m_buttons->setObjectName(QStringLiteral("Buttons"));
    m_lblConfirm->setObjectName(QStringLiteral("lblConfirm"));
    m_bbtYes->setObjectName(QStringLiteral("bbtYes"));
    m_bbtNo->setObjectName(QStringLiteral("bbtNo"));

    // Fixed 18-pixel rows, the same height the delegate's sizeHint reports.
    m_errors->setItemHeight(18);
    m_errors->setItemDelegate(new FindingDelegate(m_errors));
    QFont bold = m_command->font();
    bold.setBold(true);
    m_command->setFont(bold);
    m_lblConfirm->setText(QStringLiteral("Avisos encontrados. Deseja gravar?"));
    m_bbtYes->setText(QStringLiteral("&Sim"));
    m_bbtNo->setText(QStringLiteral("&Não"));
    m_bbtYes->setMinimumWidth(86);
    m_bbtNo->setMinimumWidth(86);

    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 2, 2, 2);
    buttons->setSpacing(4);
    buttons->addWidget(m_lblConfirm);
    buttons->addSpacing(6);
    buttons->addWidget(m_bbtYes);
    buttons->addWidget(m_bbtNo);
    auto *command = new QHBoxLayout(m_command);
    command->setContentsMargins(0, 0, 0, 0);
    command->addStretch(1);
    command->addWidget(m_buttons);
    auto *client = new QVBoxLayout(ClientArea());
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(m_errors, 1);
    client->addWidget(m_command);
    ClientArea()->setMinimumSize(592, 155);

    connect(m_bbtYes, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_bbtNo, &QAbstractButton::clicked, this, &QDialog::reject);
    // A double click on a finding tries to go to its control; when it cannot, the window stays
    // open.
    connect(m_errors, &QListWidget::itemDoubleClicked, this, [this] { GoToFinding(); });
}

TClsErrorsForm::~TClsErrorsForm() = default;

TClsErrorsForm *TClsErrorsForm::instance()
{
    QPointer<TClsErrorsForm> &form = theInstance();
    // A null pointer means the form was never made or was already deleted; either way a new one is
    // made.
    if (!form) {
        QWidget *owner = ZelMainForm();
        form = new TClsErrorsForm(owner);
        // Without a main window to own it, it goes when the application ends.
        if (!owner)
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, &QObject::deleteLater);
    }
    return form;
}

// Answers true at once, without showing anything, when the evaluator's error list has no entries.
// Otherwise Sim is re-enabled, the old findings are cleared before the new ones are appended, and
// the answer is whether the modal run ended Accepted. Only Sim accepts; Não, Fechar, Esc and a
// successful jump to a control all reject.
bool TClsErrorsForm::ConfirmPost(const TZelEvaluate &evaluator, QWidget *form)
{
    if (evaluator.ErrorList().Count() == 0)
        return true;
    TClsErrorsForm *list = instance();
    list->bbtYes()->setEnabled(true);
    // Reset must come before loading, because loading only appends and can only ever hide Sim.
    list->Reset();
    list->LoadFromEvaluator(evaluator);
    return list->ShowFor(form) == QDialog::Accepted;
}

// Empties the list and every finding vector, then undoes what an Error finding did to the buttons:
// Sim and the question show again and the close button reads Não again. Sim's enabled state is
// left as it is.
void TClsErrorsForm::Reset()
{
    m_errors->clear();
    m_rows.clear();
    m_errorItems.clear();
    m_warningItems.clear();
    m_hintItems.clear();
    m_bbtYes->setVisible(true);
    m_bbtNo->setText(QStringLiteral("&Não"));
    m_lblConfirm->setVisible(true);
}

void TClsErrorsForm::AddFinding(const TZelError &error)
{
    // Findings are stored by kind; nothing reaches the visible list until the next show calls
    // fillList.
    switch (error.Kind) {
    case ZelErrorKind::Hint:
        m_hintItems.push_back(error);
        break;
    case ZelErrorKind::Warning:
        m_warningItems.push_back(error);
        break;
    case ZelErrorKind::Error:
        m_errorItems.push_back(error);
        // One error is enough to forbid saving: Sim and its question go, and the remaining button
        // only closes.
        m_bbtYes->setVisible(false);
        m_bbtNo->setText(QStringLiteral("&Fechar"));
        m_lblConfirm->setVisible(false);
        break;
    default:
        return;
    }
}

void TClsErrorsForm::LoadFromErrorList(const TZelErrorList &list)
{
    // Every finding of every entry is added in entry order, and within each kind that order is
    // kept in the list.
    for (int i = 0; i < list.Count(); ++i) {
        for (const TZelError &error : list.Item(i).Errors())
            AddFinding(error);
    }
}

void TClsErrorsForm::LoadFromEvaluator(const TZelEvaluate &evaluator)
{
    LoadFromErrorList(evaluator.ErrorList());
}

int TClsErrorsForm::ShowFor(QWidget *form)
{
    // Stored as a guarded pointer, so if the caller is destroyed while this form lives,
    // GoToFinding and placeOverCaller read it as null.
    m_callingForm = form;
    return ShowModal();
}

// Rebuilds the rows from the three vectors in the order errors, warnings, hints, and appends to
// m_rows in step so that list row i is m_rows[i]. Each row's text is the kind's label followed by
// the message. An error, a warning and a hint give rows 0, 1 and 2 whatever order they were added
// in.
void TClsErrorsForm::fillList()
{
    m_errors->clear();
    m_rows.clear();
    for (const std::vector<TZelError> *group : {&m_errorItems, &m_warningItems, &m_hintItems}) {
        for (const TZelError &error : *group) {
            auto *item = new QListWidgetItem(ZelErrorKind::Label(error.Kind) + error.Message, m_errors);
            item->setData(KindRole, error.Kind);
            m_rows.push_back(error);
        }
    }
}

// A finding is read in one line: the window grows until the longest one shows whole, as far as the screen
// allows; only then does the list scroll sideways.
void TClsErrorsForm::widenToLongestFinding()
{
    // Compares the widest row, plus both frame edges, plus 4 spare pixels, against the viewport's
    // current width. Example: a 706-pixel need in a 570-pixel viewport leaves 136 missing, so a
    // 600-pixel window asks for 736. That is capped at the screen's available width less the
    // frame's own width, and the window never shrinks here.
    const int needed = m_errors->sizeHintForColumn(0) + 2 * m_errors->frameWidth() + 4;
    const int missing = needed - m_errors->viewport()->width();
    if (missing <= 0)
        return;
    int width = this->width() + missing;
    if (const QScreen *screen = this->screen())
        width =
            std::min(width, screen->availableGeometry().width() - (frameGeometry().width() - this->width()));
    if (width > this->width())
        resize(width, height());
}

// Centres the window vertically on the calling window's frame and horizontally on the available
// area of the caller's screen; without a screen the current x is kept. A 300-pixel-high window
// over a caller at top 100 and 600 high lands at top 250. Nothing moves when the caller is gone.
void TClsErrorsForm::placeOverCaller()
{
    if (!m_callingForm)
        return;
    const QRect caller = m_callingForm->window()->frameGeometry();
    const QRect own = frameGeometry();
    const int top = caller.top() + (caller.height() - own.height()) / 2;
    const QScreen *screen = m_callingForm->window()->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int left = area.isValid() ? area.left() + (area.width() - own.width()) / 2 : pos().x();
    move(left, top);
}

void TClsErrorsForm::showEvent(QShowEvent *event)
{
    TClsHintForm::showEvent(event);
    // A spontaneous show, such as the system restoring the window, keeps the list, its selection
    // and the window's position as they were.
    if (event->spontaneous())
        return;
    fillList();
    widenToLongestFinding();
    placeOverCaller();
    // Focus goes to the list with the top row selected, so Enter at once acts on the first finding
    // shown.
    m_errors->setFocus(Qt::OtherFocusReason);
    if (m_errors->count() > 0)
        m_errors->setItemIndex(0);
}

bool TClsErrorsForm::GoToFinding()
{
    const int row = m_errors->ItemIndex();
    // The row is checked against m_rows, which fillList keeps aligned with the list. No selection
    // (-1) or a vanished caller answers false and leaves the window open.
    if (row < 0 || row >= int(m_rows.size()) || !m_callingForm)
        return false;
    const TZelError &error = m_rows.at(size_t(row));
    QWidget *caller = m_callingForm->window();
    // First choice: a focusable control on the caller's window whose name matches the finding's
    // control name, ignoring case. The window closes with reject, so a pending ConfirmPost answers
    // false.
    if (!error.ControlName.isEmpty()) {
        if (QWidget *control = findControl(caller, error.ControlName)) {
            ZelAreaEnabling::showTabSheetOf(control);
            control->setFocus(Qt::OtherFocusReason);
            reject();
            return true;
        }
    }
    // Second choice: the caller's active data set, used only when the caller is a TClsForm, the
    // set is open and the finding names a field the set has.
    auto *form = qobject_cast<TClsForm *>(caller);
    db::DataSet *dataSet = form ? form->ActiveDataSet() : nullptr;
    if (dataSet && dataSet->isActive() && !error.FieldName.isEmpty()) {
        if (db::Field *field = dataSet->findField(error.FieldName)) {
            try {
                field->focusControl();
            } catch (...) {
                // The window closes all the same; the user finds the field.
            }
            reject();
            return true;
        }
    }
    // Neither route found a target, so the window stays open.
    return false;
}

QAbstractButton *TClsErrorsForm::CancelButton() const
{
    // Não (or Fechar, after an error) is the button reported to the base class as Cancel.
    return m_bbtNo;
}

bool TClsErrorsForm::FormKeyDown(QWidget *focused, QKeyEvent *event)
{
    const int key = event->key();
    // The keypad bit is masked off so that keypad keys count as unmodified.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Enter in the list goes to the finding and is consumed even when GoToFinding fails; Enter
    // elsewhere falls through to the checks below and the base handler.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focused == m_errors) {
        GoToFinding();
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Accelerator letters without Ctrl or Alt. S clicks Sim, and N clicks Não, only while Sim is
    // shown. F clicks that same button only while Sim is hidden, when its caption reads Fechar.
    if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
        if (key == Qt::Key_S && m_bbtYes->isEnabled() && !m_bbtYes->isHidden()) {
            m_bbtYes->click();
            return true;
        }
        if (key == Qt::Key_N && m_bbtNo->isEnabled() && !m_bbtYes->isHidden()) {
            m_bbtNo->click();
            return true;
        }
        if (key == Qt::Key_F && m_bbtNo->isEnabled() && !!m_bbtYes->isHidden()) {
            m_bbtNo->click();
            return true;
        }
    }
    return TClsHintForm::FormKeyDown(focused, event);
}
