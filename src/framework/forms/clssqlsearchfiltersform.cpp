/*
 * Lets the user set search conditions on a dataset's visible fields, then reopens the dataset with
 * them. SetDataSet fills the field list and m_filters in the same order, so a row index is also an
 * entry index. Choosing a field loads its entry into the radios, bound edits and value memo
 * through SyncFilterControls with load true. Radio changes, focus leaving a value control, and Add
 * store the controls back with load false, while SyncGuard's m_syncing keeps a load from storing.
 * Add and Remove set an entry's Active flag, RefreshFilterList rebuilds the chosen list, and OK
 * builds the filtered select and reopens the dataset.
 */
#include "clssqlsearchfiltersform.h"

#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcolors.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zellabel.h"
#include "framework/controls/zellistbox.h"
#include "framework/controls/zelmemo.h"
#include "framework/controls/zelradiobutton.h"
#include "framework/controls/zelspockedit.h"
#include "framework/data/zeldataset.h"
#include "framework/data/zelmessage.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

/// The longest statement text the server accepts, in bytes.
constexpr qsizetype MaxStatementBytes = 65535;

// The one dialog that Instance hands out; it resets to null if the dialog is deleted, and Instance
// then makes a new one.
QPointer<TClsSqlSearchFiltersForm> sharedForm;

void deleteSharedForm()
{
    delete sharedForm.data();
}

/// Sets the flag for a scope: the controls are being filled from an entry, not changed by the user.
class SyncGuard
{
public:
    // The saved value is restored rather than false, so a guard nested inside another keeps the
    // flag on until the outer guard ends.
    explicit SyncGuard(bool &flag) : m_flag(flag), m_saved(flag) { flag = true; }
    ~SyncGuard() { m_flag = m_saved; }
    SyncGuard(const SyncGuard &) = delete;
    SyncGuard &operator=(const SyncGuard &) = delete;

private:
    bool &m_flag;
    bool m_saved;
};

/// Decimals a fractional field is shown with: those of its display format, two for money, else four.
int shownDecimals(const db::Field &field)
{
    const QString format = field.displayFormat();
    if (format.isEmpty())
        return field.isCurrency() ? 2 : 4;
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    int decimals = 0;
    for (qsizetype i = point + 1; point >= 0 && i < format.size(); ++i) {
        if (format.at(i) != QLatin1Char('0') && format.at(i) != QLatin1Char('#'))
            break;
        ++decimals;
    }
    return decimals;
}

/// The value lines of the memo; blank lines are no value.
QStringList memoValues(const TZelMemo *memo)
{
    QStringList values;
    for (const QString &line : memo->toPlainText().split(QLatin1Char('\n'))) {
        // Kept lines keep their own spaces; only blank or all-whitespace lines are dropped.
        if (!line.trimmed().isEmpty())
            values << line;
    }
    return values;
}

} // namespace

TClsSqlSearchFiltersForm::TClsSqlSearchFiltersForm(QWidget *parent)
    : TClsForm(parent), m_lbFields(new TZelListBox(this)), m_rbRange(new TZelRadioButton(this)),
      m_rbEqual(new TZelRadioButton(this)), m_rbLike(new TZelRadioButton(this)),
      m_rbNotEqual(new TZelRadioButton(this)), m_radios(new QButtonGroup(this)),
      m_edtMin(new TZelSpockEdit(this)), m_edtMax(new TZelSpockEdit(this)),
      m_le(new QLabel(QStringLiteral("e"), this)), m_lMenorQue(new QLabel(QStringLiteral("Menor que"), this)),
      m_mmEqualVals(new TZelMemo(this)), m_btnAdd(new TZelButton(this)), m_btnRemove(new TZelButton(this)),
      m_lbFilters(new TZelListBox(this)), m_mmDescr(new TZelMemo(this)), m_btnOK(new TZelButton(this)),
      m_btnCancel(new TZelButton(this))
{
    setObjectName(QStringLiteral("ClsSqlSearchFiltersForm"));
    setWindowTitle(QStringLiteral("Condições de Procura"));
    // A dialog with a title, a system menu and a close button only, without minimize or maximize
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(660, 250);

    m_lbFields->setObjectName(QStringLiteral("lbFields"));
    m_rbRange->setObjectName(QStringLiteral("rbRange"));
    m_rbRange->setText(QStringLiteral("&Maior que"));
    m_rbEqual->setObjectName(QStringLiteral("rbEqual"));
    m_rbEqual->setText(QStringLiteral("&Igual a"));
    m_rbLike->setObjectName(QStringLiteral("rbLike"));
    m_rbLike->setText(QStringLiteral("Contém"));
    m_rbNotEqual->setObjectName(QStringLiteral("rbNotEqual"));
    m_rbNotEqual->setText(QStringLiteral("Diferente de"));
    for (TZelRadioButton *rb : {m_rbRange, m_rbEqual, m_rbLike, m_rbNotEqual})
        m_radios->addButton(rb);
    m_edtMin->setObjectName(QStringLiteral("edtMin"));
    m_edtMax->setObjectName(QStringLiteral("edtMax"));
    m_le->setObjectName(QStringLiteral("le"));
    m_lMenorQue->setObjectName(QStringLiteral("lMenorQue"));
    m_mmEqualVals->setObjectName(QStringLiteral("mmEqualVals"));
    m_btnAdd->setObjectName(QStringLiteral("ZelButton1"));
    m_btnAdd->setText(QStringLiteral("&Adicionar"));
    m_btnRemove->setObjectName(QStringLiteral("ZelButton2"));
    m_btnRemove->setText(QStringLiteral("&Remover"));
    m_lbFilters->setObjectName(QStringLiteral("lbFilters"));
    m_lbFilters->setFocusPolicy(Qt::ClickFocus);
    m_mmDescr->setObjectName(QStringLiteral("mmDescr"));
    m_mmDescr->setReadOnly(true);
    m_mmDescr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ZelColors::setColor(m_mmDescr, ZelColors::clBtnFace());
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setText(QStringLiteral("&OK"));
    m_btnOK->setFocusPolicy(Qt::ClickFocus);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setText(QStringLiteral("&Cancelar"));
    m_btnCancel->setFocusPolicy(Qt::ClickFocus);

    auto *fieldsBox = new QGroupBox(QStringLiteral("Lista de campos"), this);
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    fieldsLayout->addWidget(m_lbFields);

    auto *criteriaBox = new QGroupBox(QStringLiteral("Critérios do campo"), this);
    auto *criteria = new QGridLayout(criteriaBox);
    criteria->addWidget(m_rbRange, 0, 0);
    criteria->addWidget(m_edtMin, 0, 1);
    auto *between = new QHBoxLayout;
    between->addWidget(m_le);
    between->addStretch(1);
    between->addWidget(m_lMenorQue);
    criteria->addLayout(between, 1, 0);
    criteria->addWidget(m_edtMax, 1, 1);
    auto *radios = new QVBoxLayout;
    radios->addWidget(m_rbEqual);
    radios->addWidget(m_rbNotEqual);
    radios->addWidget(m_rbLike);
    auto *hint = new QLabel(
        QStringLiteral("Informe ao lado uma lista de valores para o critéirio de busca selecionado acima"),
        this);
    hint->setWordWrap(true);
    // A wrapped text asks its layout for no height of its own: it is given the lines it needs at the width
    // of the conditions beside it, so that none of it is cut off.
    const int hintWidth = std::max({m_rbNotEqual->sizeHint().width(), m_rbRange->sizeHint().width(),
                                    hint->fontMetrics().averageCharWidth() * 24});
    // Fixed at the widest of the two longest condition captions and 24 average characters.
    hint->setFixedWidth(hintWidth);
    hint->setMinimumHeight(hint->heightForWidth(hintWidth));
    radios->addWidget(hint);
    radios->addStretch(1);
    criteria->addLayout(radios, 2, 0);
    criteria->addWidget(m_mmEqualVals, 2, 1);
    auto *addRemove = new QHBoxLayout;
    addRemove->addStretch(1);
    addRemove->addWidget(m_btnAdd);
    addRemove->addWidget(m_btnRemove);
    criteria->addLayout(addRemove, 3, 0, 1, 2);

    auto *selectedBox = new QGroupBox(QStringLiteral("Critérios selecionados"), this);
    auto *selected = new QVBoxLayout(selectedBox);
    selected->addWidget(m_lbFilters, 2);
    selected->addWidget(m_mmDescr, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(fieldsBox, 2);
    top->addWidget(criteriaBox, 3);
    top->addWidget(selectedBox, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_btnOK);
    bottom->addWidget(m_btnCancel);
    auto *frame = new QVBoxLayout(this);
    frame->addLayout(top, 1);
    frame->addLayout(bottom);
    // The bounds have the window's own labels ("e", "Menor que"): not the captions the edits make for
    // themselves when they are placed, which would show their names.
    for (TZelSpockEdit *edit : {m_edtMin, m_edtMax}) {
        if (TZelLabel *own = edit->ZelLabel()) {
            // Detached from the edit before it is deleted.
            edit->setZelLabel(nullptr);
            delete own;
        }
    }

    connect(m_lbFields, &QListWidget::itemClicked, this, [this] { fieldClicked(); });
    // Clicks reload even the current field, and keyboard moves arrive through the row change; a
    // click that also changes the row runs the same load twice.
    connect(m_lbFields, &QListWidget::currentRowChanged, this, [this] { fieldClicked(); });
    connect(m_lbFilters, &QListWidget::itemClicked, this, [this] { filterClicked(); });
    for (TZelRadioButton *rb : {m_rbRange, m_rbEqual, m_rbLike, m_rbNotEqual}) {
        // Only the button being checked reacts; the one being unchecked emits false and is
        // ignored.
        connect(rb, &QAbstractButton::toggled, this, [this, rb](bool on) {
            if (on)
                radioClicked(rb);
        });
    }
    connect(m_btnAdd, &QAbstractButton::clicked, this, [this] { addClicked(); });
    connect(m_btnRemove, &QAbstractButton::clicked, this, [this] { removeClicked(); });
    connect(m_btnOK, &QAbstractButton::clicked, this, [this] { okClicked(); });
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // Through eventFilter, focus leaving the memo or either edit stores what was typed into the
    // selected entry.
    m_mmEqualVals->installEventFilter(this);
    m_edtMin->installEventFilter(this);
    m_edtMax->installEventFilter(this);

    // Starts with every criterion control disabled and nothing checked.
    ClearFilters();
}

TClsSqlSearchFiltersForm::~TClsSqlSearchFiltersForm() = default;

TClsSqlSearchFiltersForm *TClsSqlSearchFiltersForm::Instance()
{
    if (!sharedForm) {
        static bool routineAdded = false;
        sharedForm = new TClsSqlSearchFiltersForm;
        // The flag survives a recreated dialog, so the routine is registered once per run.
        if (!routineAdded) {
            // Lives for the rest of the run; gone before the application object that its widgets need.
            qAddPostRoutine(deleteSharedForm);
            routineAdded = true;
        }
    }
    return sharedForm;
}

TClsSqlSearchFiltersForm *TClsSqlSearchFiltersForm::ExistingInstance()
{
    return sharedForm;
}

void TClsSqlSearchFiltersForm::SetDataSet(TZelDataSet *dataSet)
{
    // Passing the same dataset again keeps its filters; a different one, or none, clears them all.
    if (dataSet == m_dataSet && dataSet)
        return;
    ClearFilters();
    // Set after ClearFilters, because ClearFilters resets it to null.
    m_dataSet = dataSet;
    if (!dataSet)
        return;
    m_baseSql = dataSet->selectSql();
    // Hidden fields get neither a row nor an entry, so row i of the field list matches entry i of
    // m_filters, not field i of the dataset.
    for (int i = 0; i < dataSet->fieldCount(); ++i) {
        const db::Field *field = dataSet->field(i);
        if (!field->isVisible())
            continue;
        auto entry = std::make_unique<TFieldFilter>();
        entry->FieldName = field->fieldName();
        entry->FieldType = field->dataType();
        entry->ShownOtherwise = field->isString() && field->onGetText;
        entry->Decimals = shownDecimals(*field);
        auto *item = new QListWidgetItem(field->displayLabel());
        m_lbFields->addItem(item);
        m_filters.push_back(std::move(entry));
    }
}

int TClsSqlSearchFiltersForm::ShowModal()
{
    // Each showing starts with the flag off, so what the user changes is stored into the entries.
    m_syncing = false;
    return TClsForm::ShowModal();
}

void TClsSqlSearchFiltersForm::ClearFilters()
{
    // Under the guard, clearing the controls and unchecking the radios store nothing into entries.
    const SyncGuard guard(m_syncing);
    m_lbFields->clear();
    // Emptied together with the field list so that their rows keep matching.
    m_filters.clear();
    m_lbFilters->clear();
    m_mmDescr->clear();
    m_edtMin->Clear();
    m_edtMax->Clear();
    m_mmEqualVals->clear();
    EnableByOperator(TFieldFilter::opNone);
    setCriteriaEnabled(false);
    uncheckRadios();
    m_dataSet = nullptr;
    m_baseSql.clear();
}

void TClsSqlSearchFiltersForm::uncheckRadios()
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off while
    // all four are cleared.
    m_radios->setExclusive(false);
    for (QAbstractButton *rb : m_radios->buttons())
        rb->setChecked(false);
    m_radios->setExclusive(true);
}

void TClsSqlSearchFiltersForm::setCriteriaEnabled(bool on)
{
    // Covers only the conditions and their labels; the value controls follow the chosen operator
    // in EnableByOperator.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_rbRange, m_rbEqual, m_rbLike, m_rbNotEqual, m_le, m_lMenorQue})
        w->setEnabled(on);
}

void TClsSqlSearchFiltersForm::EnableByOperator(int op)
{
    // All three start disabled and grey, so opNone or any other value leaves every one of them
    // off.
    for (QWidget *w : std::initializer_list<QWidget *>{m_mmEqualVals, m_edtMin, m_edtMax}) {
        w->setEnabled(false);
        ZelColors::setColor(w, ZelColors::clBtnFace());
    }
    QList<QWidget *> enabled;
    // A range enables both bound edits; equal, not-equal and contains share the value memo.
    if (op == TFieldFilter::opRange)
        enabled = {m_edtMin, m_edtMax};
    else if (op == TFieldFilter::opEqual || op == TFieldFilter::opNotEqual || op == TFieldFilter::opLike)
        enabled = {m_mmEqualVals};
    for (QWidget *w : enabled) {
        w->setEnabled(true);
        ZelColors::setColor(w, ZelColors::clWindow());
    }
}

TFieldFilter *TClsSqlSearchFiltersForm::selectedFilter() const
{
    const int row = m_lbFields->currentRow();
    // A current row without a selected item counts as no field, and callers that get null do
    // nothing.
    if (row < 0 || row >= FilterCount() || !m_lbFields->currentItem() ||
        !m_lbFields->currentItem()->isSelected())
        return nullptr;
    return Filter(row);
}

void TClsSqlSearchFiltersForm::SyncFilterControls(TFieldFilter *entry, bool load)
{
    if (!entry)
        return;
    const SyncGuard guard(m_syncing);
    // Loading runs under the guard: checking a radio here reaches radioClicked, which then only
    // enables controls and stores nothing.
    if (load) {
        switch (entry->Operator) {
        case TFieldFilter::opEqual:
            m_rbEqual->setChecked(true);
            break;
        case TFieldFilter::opNotEqual:
            m_rbNotEqual->setChecked(true);
            break;
        case TFieldFilter::opRange:
            m_rbRange->setChecked(true);
            break;
        case TFieldFilter::opLike:
            m_rbLike->setChecked(true);
            break;
        default:
            uncheckRadios();
            break;
        }
        m_mmEqualVals->clear();
        m_edtMin->Clear();
        m_edtMax->Clear();
        EnableByOperator(entry->Operator);
        if (entry->Operator == TFieldFilter::opRange) {
            // A missing value becomes an empty string, so a range stored with fewer than two
            // values loads blank bounds.
            m_edtMin->setText(entry->Values.value(0));
            m_edtMax->setText(entry->Values.value(1));
        } else if (entry->Operator != TFieldFilter::opNone) {
            m_mmEqualVals->setPlainText(entry->Values.join(QLatin1Char('\n')));
        }
    } else if (m_rbRange->isChecked()) {
        entry->Operator = TFieldFilter::opRange;
        // Storing follows whichever radio is checked; a range keeps both bounds in order, minimum
        // first, even when one is blank.
        entry->Values = {m_edtMin->Text(), m_edtMax->Text()};
    } else if (m_rbEqual->isChecked() || m_rbNotEqual->isChecked()) {
        entry->Operator = m_rbEqual->isChecked() ? TFieldFilter::opEqual : TFieldFilter::opNotEqual;
        // Equal and not-equal differ only in the operator, and both take the memo's non-blank
        // lines.
        entry->Values = memoValues(m_mmEqualVals);
    } else if (m_rbLike->isChecked()) {
        entry->Operator = TFieldFilter::opLike;
        entry->Values = memoValues(m_mmEqualVals);
    } else {
        // With no radio checked, the entry has no operator and no values.
        entry->Operator = TFieldFilter::opNone;
        entry->Values.clear();
    }
    entry->dropWhenEmpty();
}

void TClsSqlSearchFiltersForm::RefreshFilterList()
{
    m_lbFilters->clear();
    for (int i = 0; i < FilterCount(); ++i) {
        const QListWidgetItem *field = m_lbFields->item(i);
        // The caption comes from row i of the field list, which matches entry i.
        const QString text =
            SqlSearchFilter::FilterDescription(*Filter(i), field ? field->text() : QString());
        // An entry whose description comes back empty gets no line.
        if (text.isEmpty())
            continue;
        auto *item = new QListWidgetItem(text);
        // The entry's index is stored on the item, so a chosen line leads back to its field.
        item->setData(Qt::UserRole, i);
        m_lbFilters->addItem(item);
    }
    m_mmDescr->clear();
}

void TClsSqlSearchFiltersForm::fieldClicked()
{
    TFieldFilter *entry = selectedFilter();
    if (!entry)
        return;
    // The entry is loaded before the radios are enabled.
    SyncFilterControls(entry, true);
    setCriteriaEnabled(true);
}

void TClsSqlSearchFiltersForm::filterClicked()
{
    const QListWidgetItem *item = m_lbFilters->currentItem();
    if (!item)
        return;
    m_mmDescr->setPlainText(item->text());
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= FilterCount())
        return;
    // Changing the row fires currentRowChanged, which loads the field; when the row is already
    // current no signal comes, so fieldClicked is called here as well.
    m_lbFields->setCurrentRow(index);
    fieldClicked();
}

void TClsSqlSearchFiltersForm::radioClicked(TZelRadioButton *button)
{
    // Every button except the range passes opEqual, which enables the value memo that not-equal
    // and contains also use.
    EnableByOperator(button == m_rbRange ? TFieldFilter::opRange : TFieldFilter::opEqual);
    // While syncing, the controls are only enabled and nothing is written to the entry.
    if (m_syncing)
        return;
    TFieldFilter *entry = selectedFilter();
    // Switching to contains keeps the memo's values, so a list typed for equal carries over; any
    // other switch empties them.
    if (button != m_rbLike) {
        // Another kind of condition: values typed for the previous kind do not carry over.
        m_edtMin->Clear();
        m_edtMax->Clear();
        m_mmEqualVals->clear();
        if (entry) {
            // The entry leaves the chosen list until Add is pressed again.
            entry->Active = false;
            entry->Operator = TFieldFilter::opNone;
            entry->Values.clear();
            RefreshFilterList();
        }
    }
    // The controls, possibly just emptied, are then stored into the entry; with no field selected,
    // this does nothing.
    SyncFilterControls(entry, false);
}

void TClsSqlSearchFiltersForm::memoLeft()
{
    QStringList lines;
    for (const QString &line : m_mmEqualVals->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    const QString cleaned = lines.join(QLatin1Char('\n'));
    // Rewritten only when a blank line was dropped: "a\n\n b\n" becomes "a\n b", while a memo that
    // is already clean is left as typed.
    if (cleaned != m_mmEqualVals->toPlainText())
        m_mmEqualVals->setPlainText(cleaned);
    if (!m_syncing)
        SyncFilterControls(selectedFilter(), false);
}

void TClsSqlSearchFiltersForm::addClicked()
{
    TFieldFilter *entry = selectedFilter();
    if (!entry)
        return;
    // What is on screen is stored first, so Add takes the values as typed even if focus never left
    // the memo.
    SyncFilterControls(entry, false);
    entry->Active = true;
    RefreshFilterList();
}

void TClsSqlSearchFiltersForm::removeClicked()
{
    TFieldFilter *entry = selectedFilter();
    if (!entry)
        return;
    // Remove keeps the entry's operator and values; only its place in the chosen list goes.
    entry->Active = false;
    RefreshFilterList();
    if (m_lbFilters->count() == 0)
        m_mmDescr->clear();
}

void TClsSqlSearchFiltersForm::okClicked()
{
    // Without a dataset there is nothing to reopen, and the dialog stays open.
    if (!m_dataSet)
        return;
    QString sql;
    try {
        QList<const TFieldFilter *> entries;
        for (const auto &entry : m_filters)
            entries << entry.get();
        // Every entry is handed over; BuildFilterText decides which of them count.
        const QString filter = SqlSearchFilter::BuildFilterText(entries, m_baseSql);
        // The size limit below is measured in bytes after the database's codec encodes the
        // statement, so a text whose letters take two bytes each reaches it at half as many
        // characters.
        sql = SqlSearchFilter::FilteredSelect(m_baseSql, filter);
        // A value with a letter the database's character set lacks is refused like one that does not
        // convert: before the query is closed, so that the search window keeps its rows.
        if (const db::Database *database = m_dataSet->database()) {
            // Nor can the server take a statement past its 64 KiB (a pasted text of that size): refused the
            // same way, rather than with the server's own message after the query is closed.
            if (database->codec().encodeOrThrow(sql).size() > MaxStatementBytes)
                ZelMessage::ErrorAbort(QStringLiteral("Valor inválido"));
        }
    } catch (const db::SilentAbort &) {
        return; // a value that does not convert: its message has been shown, the query is untouched
    } catch (...) {
        // Any other failure is reported, and the dialog stays open with the query untouched.
        ZelErrorHandler::handle(std::current_exception());
        return;
    }
    try {
        // A failure in closing, setting or opening is reported, and the dialog stays open.
        m_dataSet->close();
        m_dataSet->setSelectSql(sql);
        m_dataSet->open();
    } catch (const db::SilentAbort &) {
        return;
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
        return;
    }
    // Accepted only after the dataset has reopened with the new statement.
    accept();
}

QAbstractButton *TClsSqlSearchFiltersForm::CancelButton() const
{
    return m_btnCancel;
}

bool TClsSqlSearchFiltersForm::FormKeyDown(QWidget *target, QKeyEvent *event)
{
    // The value list takes one value per line: Enter starts the next one there.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Plain Enter in the value memo is left to the memo, where it starts a new line; Ctrl+Enter,
    // and Enter anywhere else, go to the base class.
    if (enter && target == m_mmEqualVals && !(event->modifiers() & Qt::ControlModifier))
        return false;
    return TClsForm::FormKeyDown(target, event);
}

bool TClsSqlSearchFiltersForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus loss is acted on, and every event still goes on to the base class.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_mmEqualVals)
            memoLeft();
        else if (watched == m_edtMin || watched == m_edtMax)
            SyncFilterControls(selectedFilter(), false);
    }
    return TClsForm::eventFilter(watched, event);
}
