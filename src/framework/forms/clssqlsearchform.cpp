#include "clssqlsearchform.h"

#include "clssqlsearchfiltersform.h"
#include "locate.h"
#include "zelfindmessage.h"
#include "zelinputgrid.h"

#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcolumn.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zelerrorhandler.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

const QString IdField = QStringLiteral("ID");

bool isFloat(const db::Field &field)
{
    return field.dataType() == db::FieldType::Float || field.dataType() == db::FieldType::Numeric;
}

TZelButton *stripButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new TZelButton(parent);
    button->setObjectName(name);
    button->setCaption(caption);
    // The search texts keep the focus while the buttons are pressed.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

TClsSqlSearchForm::TClsSqlSearchForm(QWidget *parent)
    : TClsFindForm(parent), m_query(new TZelDataSet(this)), m_btFilter(new TZelButton(pnlLeft())),
      m_pnlInput(new QWidget(pnlClient())), m_label1(new QLabel(m_pnlInput)),
      m_grdInput(new TZelInputGrid(m_pnlInput)), m_pnlButtons(new QWidget(pnlClient())),
      m_btClear(stripButton(m_pnlButtons, QStringLiteral("btClear"), QStringLiteral("&Limpar"))),
      m_btPrior(stripButton(m_pnlButtons, QStringLiteral("ZelButton2"), QStringLiteral("<< &Anterior"))),
      m_btLocate(stripButton(m_pnlButtons, QStringLiteral("btLocate"), QStringLiteral("&Próximo >>"))),
      m_pnlMessage(new TZelFindMessage(pnlClient()))
{
    setObjectName(QStringLiteral("ClsSqlSearchForm"));
    m_query->setObjectName(QStringLiteral("Query"));
    m_query->beforeOpen = [this](db::DataSet &query) { copyParams(query); };

    m_btFilter->setObjectName(QStringLiteral("ZelButton1"));
    m_btFilter->setCaption(QStringLiteral("Fil&trar"));
    m_btFilter->setGlyph(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_btFilter->setLayout(TZelButton::blGlyphTop);
    m_btFilter->setFixedSize(64, 40);
    ButtonColumn()->insertWidget(2, m_btFilter);

    m_pnlInput->setObjectName(QStringLiteral("pnlInput"));
    m_pnlInput->setFixedHeight(69);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setText(
        QStringLiteral("Digite os desejados nas respectivas colunas e clique em 'Próximo' ou 'Anterior'"));
    m_grdInput->setObjectName(QStringLiteral("grdInput"));
    auto *input = new QVBoxLayout(m_pnlInput);
    input->setContentsMargins(2, 2, 2, 2);
    input->setSpacing(4);
    input->addWidget(m_label1);
    input->addWidget(m_grdInput);
    input->addStretch(1);

    m_pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    m_pnlButtons->setFixedHeight(26);
    auto *strip = new QHBoxLayout(m_pnlButtons);
    strip->setContentsMargins(2, 1, 2, 1);
    strip->addWidget(m_btClear);
    strip->addStretch(1);
    strip->addWidget(m_btPrior);
    strip->addWidget(m_btLocate);

    ClientLayout()->insertWidget(0, m_pnlInput);
    ClientLayout()->insertWidget(1, m_pnlButtons);
    ClientLayout()->addWidget(m_pnlMessage);

    grdBrowse()->setFocusPolicy(Qt::ClickFocus);
    grdBrowse()->setTabKeyNavigation(false);
    grdBrowse()->OnAfterOrderBy = [this](TZelDBGrid *) { ApplyFieldSettings(); };
    m_grdInput->FollowScrolling(grdBrowse());
    // A column dragged to another place or widened in the grid: the search texts stay under their columns.
    connect(grdBrowse()->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        listVisibleColumns();
        if (m_inputVisible)
            buildInputColumns();
    });
    // A column hidden through the grid's menu hides its search text as well (no typing out of sight).
    connect(grdBrowse()->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (column >= m_grdInput->columnCount())
                    return;
                // The header narrows a section to nothing before it marks it hidden.
                const bool hidden = width == 0 || grdBrowse()->isColumnHidden(column);
                m_grdInput->setColumnHidden(column, hidden);
                if (!hidden)
                    m_grdInput->setColumnWidth(column, width);
            });

    connect(m_grdInput, &TZelInputGrid::cellSelected, this, [this](int column) {
        if (column >= 0 && column < grdBrowse()->ColumnCount())
            grdBrowse()->setSelectedIndex(column);
    });
    // The matches shown in bold follow the text as it is typed into a cell.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        auto *editor = qobject_cast<QLineEdit *>(now);
        if (!editor || editor == m_hookedEditor || !m_grdInput->isAncestorOf(editor))
            return;
        m_hookedEditor = editor;
        connect(editor, &QLineEdit::textChanged, grdBrowse()->viewport(), qOverload<>(&QWidget::update));
    });
    connect(m_grdInput, &QTableWidget::itemChanged, grdBrowse()->viewport(), qOverload<>(&QWidget::update));

    connect(m_btFilter, &QAbstractButton::clicked, this, [this] {
        try {
            filterClick();
        } catch (...) {
            ZelErrorHandler::handle(std::current_exception());
        }
    });
    connect(m_btClear, &QAbstractButton::clicked, this, [this] { clearClick(); });
    connect(m_btPrior, &QAbstractButton::clicked, this, [this] { Locate(true); });
    connect(m_btLocate, &QAbstractButton::clicked, this, [this] { Locate(false); });
}

TClsSqlSearchForm::~TClsSqlSearchForm()
{
    grdBrowse()->OnAfterOrderBy = nullptr;
}

bool TClsSqlSearchForm::Search(db::DataSet *dataSet, const QString &fields, const QString &caption)
{
    return Execute(dataSet, fields, nullptr, &TClsSqlSearchForm::staticMetaObject, caption);
}

void TClsSqlSearchForm::setInputVisible(bool on)
{
    m_inputVisible = on;
    m_pnlInput->setVisible(on);
    m_pnlButtons->setVisible(on);
}

void TClsSqlSearchForm::FormShow()
{
    TClsFindForm::FormShow();
    TZelDataSet *source = TargetDataSet();
    if (!source)
        return;
    m_query->close();
    m_query->setDatabase(source->database());
    m_query->setTransaction(source->transaction());
    // The filter conditions are written into this text: one case throughout.
    m_query->setSelectSql(source->selectSql().toUpper());
    m_query->setOrderByFields(source->OrderByFields());
    m_query->open();
    Source()->setDataSet(m_query);
    ApplyFieldSettings();
    if (m_inputVisible) {
        buildInputColumns();
        m_btClear->click();
    }
}

void TClsSqlSearchForm::copyParams(db::DataSet &query)
{
    TZelDataSet *source = TargetDataSet();
    if (!source)
        return;
    try {
        db::Statement &from = source->selectStatement();
        db::Statement &to = query.selectStatement();
        for (int i = 0; i < from.paramCount(); ++i)
            to.param(i).setValue(from.param(i).value());
    } catch (...) {
        throw std::runtime_error("Erro interno - Favor entrar em contato com a Quorvan");
    }
}

void TClsSqlSearchForm::ApplyFieldSettings()
{
    TZelDataSet *source = TargetDataSet();
    for (int i = 0; i < m_query->fieldCount(); ++i) {
        db::Field *field = m_query->field(i);
        const db::Field *from = source ? source->findField(field->fieldName()) : nullptr;
        if (!from) {
            field->setVisible(false);
            continue;
        }
        field->setDisplayLabel(from->displayLabel());
        field->setVisible(from->isVisible());
        field->setEditMask(from->editMask());
        // The rows read as they do in the data-entry window (a CPF or CNPJ with its punctuation), whole in
        // their column; the texts typed under the columns are looked for in what is shown.
        field->onGetText = from->onGetText;
        field->setDisplayWidth(from->displayWidth());
        if (isFloat(*field) && isFloat(*from)) {
            field->setDisplayFormat(from->displayFormat());
            field->setCurrency(from->isCurrency());
        }
    }
    const QStringList names = FieldList();
    if (!names.isEmpty()) {
        for (int i = 0; i < m_query->fieldCount(); ++i) {
            db::Field *field = m_query->field(i);
            const bool listed = containsName(names, field->fieldName());
            field->setVisible(ExcludeFields() ? !listed : listed);
        }
    }
    // The grid shows the visible fields only: it takes the new labels and visibility now.
    if (m_query->isActive())
        m_query->notify(db::DataEvent::LayoutChange);
    listVisibleColumns();
    // The grid lays its columns out afresh when the rows are read again (in field order, whatever the user
    // dragged): the search texts follow whenever the columns are not those they were laid out for.
    if (m_inputVisible && gridFields() != m_inputFields)
        buildInputColumns();
}

QStringList TClsSqlSearchForm::gridFields() const
{
    QStringList fields;
    for (int c = 0; c < grdBrowse()->ColumnCount(); ++c)
        fields << grdBrowse()->Column(c)->FieldName();
    return fields;
}

void TClsSqlSearchForm::listVisibleColumns()
{
    m_visibleColumns.clear();
    for (int c = 0; c < grdBrowse()->ColumnCount(); ++c) {
        const TZelColumn *column = grdBrowse()->Column(c);
        if (column->Visible())
            m_visibleColumns << column->FieldName();
    }
}

void TClsSqlSearchForm::buildInputColumns()
{
    // What was typed belongs to its field: it follows the column wherever the grid now shows it.
    m_grdInput->CommitEditor();
    QHash<QString, QString> typed;
    for (int c = 0; c < m_inputFields.size() && c < m_grdInput->columnCount(); ++c)
        typed.insert(m_inputFields.at(c), m_grdInput->Cell(c));
    QStringList titles;
    QList<int> widths;
    m_inputFields = gridFields();
    for (int c = 0; c < grdBrowse()->ColumnCount(); ++c) {
        titles << grdBrowse()->Column(c)->Title();
        widths << grdBrowse()->columnWidth(c);
    }
    m_grdInput->SetColumns(titles, widths);
    if (!typed.isEmpty()) {
        for (int c = 0; c < m_inputFields.size(); ++c)
            m_grdInput->SetCell(c, typed.value(m_inputFields.at(c)));
    }
    // A column the user hid in the grid has no search text either: the texts stay under their columns.
    for (int c = 0; c < grdBrowse()->ColumnCount(); ++c)
        m_grdInput->setColumnHidden(c, !grdBrowse()->Column(c)->Visible());
}

void TClsSqlSearchForm::clearClick()
{
    m_grdInput->ClearCells();
    m_grdInput->setFocus(Qt::OtherFocusReason);
    hideMessage();
}

QLineEdit *TClsSqlSearchForm::openCellEditor() const
{
    return qobject_cast<QLineEdit *>(m_grdInput->indexWidget(m_grdInput->currentIndex()));
}

void TClsSqlSearchForm::Locate(bool backwards)
{
    hideMessage();
    const bool typing = openCellEditor() != nullptr;
    try {
        m_grdInput->CommitEditor();
        QStringList fields;
        QStringList texts;
        for (int c = 0; c < m_grdInput->columnCount(); ++c) {
            const QString text = m_grdInput->Cell(c).trimmed();
            if (text != m_grdInput->Cell(c))
                m_grdInput->SetCell(c, text);
            if (text.isEmpty())
                continue;
            if (c >= grdBrowse()->ColumnCount())
                throw db::ProgrammingError(QStringLiteral("No grid column for search text %1").arg(c));
            // The text of a column the user hid is out of sight: it is not looked for.
            if (!grdBrowse()->Column(c)->Visible())
                continue;
            fields << grdBrowse()->Column(c)->FieldName();
            texts << text;
        }
        if (fields.isEmpty())
            return;
        const QVariant values = texts.size() == 1 ? QVariant(texts.first()) : QVariant(texts);
        const db::LocateOptions options = db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey;
        bool wrapped = false;
        const QString keys = fields.join(QLatin1Char(';'));
        const bool found = backwards ? LocatePrior(*m_query, keys, values, options, wrapped)
                                     : LocateNext(*m_query, keys, values, options, wrapped);
        m_pnlMessage->ShowResult(found, wrapped, backwards);
    } catch (...) {
        // A search that cannot run finds nothing; the user goes on typing.
    }
    // The grid redisplays its rows after a search: its current column is again the one typed under.
    const int column = m_grdInput->CurrentColumn();
    if (column >= 0 && column < grdBrowse()->ColumnCount())
        grdBrowse()->setSelectedIndex(column);
    m_grdInput->setFocus(Qt::OtherFocusReason);
    // Typing goes on where it stopped: the next letter adds to the text, it does not replace it.
    if (typing && m_grdInput->currentIndex().isValid()) {
        static_cast<QAbstractItemView *>(m_grdInput)->edit(m_grdInput->currentIndex());
        if (QLineEdit *editor = openCellEditor()) {
            editor->deselect();
            editor->end(false);
        }
    }
}

void TClsSqlSearchForm::hideMessage()
{
    m_pnlMessage->hide();
}

QLabel *TClsSqlSearchForm::imgFimRegistro() const
{
    return m_pnlMessage->imgFimRegistro();
}

QLabel *TClsSqlSearchForm::imgNaoEncontrado() const
{
    return m_pnlMessage->imgNaoEncontrado();
}

QLabel *TClsSqlSearchForm::lblMsg() const
{
    return m_pnlMessage->lblMsg();
}

void TClsSqlSearchForm::filterClick()
{
    TClsSqlSearchFiltersForm *filters = TClsSqlSearchFiltersForm::Instance();
    filters->SetDataSet(m_query);
    if (filters->ShowModal() != QDialog::Rejected)
        ApplyFieldSettings();
}

void TClsSqlSearchForm::positionSource()
{
    TZelDataSet *source = TargetDataSet();
    if (!source || !source->isActive() || !m_query->isActive())
        return;
    const db::Field *id = m_query->findField(IdField);
    if (!id || !source->findField(IdField) || id->isNull())
        return;
    const int chosen = id->asInteger();
    if (source->LocateID(chosen) || source->isEditing())
        return;
    // The query was read after the source: a record saved since (through "&Cadastrar" or by another user) is
    // not among the source's rows until it reads them again.
    source->close();
    source->open();
    source->LocateID(chosen);
}

void TClsSqlSearchForm::btOkClick()
{
    TClsFindForm::btOkClick();
    positionSource();
}

void TClsSqlSearchForm::done(int result)
{
    if (TClsSqlSearchFiltersForm *filters = TClsSqlSearchFiltersForm::ExistingInstance()) {
        filters->ClearFilters();
        filters->SetDataSet(nullptr);
    }
    if (result == QDialog::Accepted) {
        try {
            positionSource();
        } catch (...) {
            ZelErrorHandler::handle(std::current_exception());
        }
    }
    TClsFindForm::done(result);
}

void TClsSqlSearchForm::btCadClick()
{
    if (!RegisterFormClass())
        return;
    QObject *made = RegisterFormClass()->newInstance(Q_ARG(QWidget *, this));
    std::unique_ptr<TClsForm> window(qobject_cast<TClsForm *>(made));
    if (!window) {
        delete made;
        throw db::ProgrammingError(QStringLiteral("%1 is not a window of the framework")
                                       .arg(QString::fromLatin1(RegisterFormClass()->className())));
    }
    window->ShowModal();
    int registeredId = -1;
    bool registeredHasId = false;
    if (db::DataSet *registered = window->ActiveDataSet(); registered && registered->findField(IdField)) {
        registeredHasId = true;
        registeredId = ZelDataSet::GetRecordID(registered);
    }
    window.reset();
    m_query->close();
    m_query->open();
    ApplyFieldSettings();
    if (registeredHasId && m_query->findField(IdField))
        m_query->LocateID(registeredId);
}

QString TClsSqlSearchForm::SearchTextForColumn(int column) const
{
    if (column == m_grdInput->CurrentColumn()) {
        if (const QLineEdit *editor = openCellEditor())
            return editor->text();
    }
    return m_grdInput->Cell(column);
}

bool TClsSqlSearchForm::FormKeyDown(QWidget *focused, QKeyEvent *event)
{
    if (focused && (focused == m_grdInput || m_grdInput->isAncestorOf(focused)))
        return inputKey(event);
    // This window leaves Enter and the arrows to its controls; only Ctrl+Enter confirms from anywhere.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((enter && (event->modifiers() & Qt::ControlModifier)) || event->text() == QLatin1String("\n"))
        return TClsFindForm::FormKeyDown(focused, event);
    // Enter on a row of the grid chooses it, as a double click does; an empty list offers nothing to choose.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (enter && mods == Qt::NoModifier && focused &&
        (focused == grdBrowse() || grdBrowse()->isAncestorOf(focused))) {
        if (m_query->isActive() && !m_query->isEmpty() && btOk()->isEnabled() && btOk()->isVisible())
            btOk()->click();
        return true;
    }
    return false;
}

bool TClsSqlSearchForm::inputKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    try {
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && mods == Qt::NoModifier) {
            if (m_query->isActive())
                key == Qt::Key_Down ? m_query->next() : m_query->prior();
            return true;
        }
        if ((enter && (mods & Qt::ControlModifier)) || event->text() == QLatin1String("\n")) {
            if (btOk()->isEnabled() && btOk()->isVisible())
                btOk()->click();
            return true;
        }
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
        return true;
    }
    if (enter && mods == Qt::NoModifier) {
        Locate(false);
        return true;
    }
    return false;
}
