/*
 * Builds a complete data-entry window on TClsCustomDBForm. The constructor appends seven buttons
 * to the tool bar: new, modify, delete and four movement buttons. It adds search, refresh, history
 * and an ordering submenu to the options menu, and registers window-wide shortcuts as actions on
 * POPUP_SHORTCUT. It also creates the window's own transaction and makes it the active one.
 * EnterEditState, LeaveEditState and UpdateNavigation switch buttons and menu items by state,
 * emptiness and position in the data set. BeforeOpenDataSets rebuilds the ordering submenu from
 * the controller's OrderFields, and orderItemClick reopens the set in the chosen order.
 */
#include "clsnavdbform.h"

#include "clsloghistory.h"

#include "framework/controls/zelbutton.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zeldataset.h"

#include "platform/db/field.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>

// The default hook ignores the parent and passes the form name and ID to ShowHistory; assigning
// another function replaces it for every window.
std::function<void(QWidget *parent, const QString &formName, int id)> TClsNavDBForm::RecordHistoryHook =
    [](QWidget *, const QString &formName, int id) { ShowHistory(formName, id); };

TClsNavDBForm::TClsNavDBForm(QWidget *parent)
    : TClsCustomDBForm(parent), m_mnuOrderBy(new QMenu(QStringLiteral("Ordenar por"), this)),
      m_transaction(new db::Transaction(this))
{
    // Text buttons are 76 pixels wide, glyph-only movement buttons 28.
    m_bbtNew = addToolButton(QStringLiteral("bbtNew"), QStringLiteral("&Novo"), 76);
    m_bbtModify = addToolButton(QStringLiteral("bbtModify"), QStringLiteral("A&lterar"), 76);
    m_bbtDelete = addToolButton(QStringLiteral("bbtDelete"), QStringLiteral("&Excluir"), 76);
    m_bbtFirst = addToolButton(QStringLiteral("bbtFirst"), QString(), 28);
    m_bbtPrior = addToolButton(QStringLiteral("bbtPrior"), QString(), 28);
    m_bbtNext = addToolButton(QStringLiteral("bbtNext"), QString(), 28);
    m_bbtLast = addToolButton(QStringLiteral("bbtLast"), QString(), 28);
    m_bbtFirst->setGlyph(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    m_bbtPrior->setGlyph(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    m_bbtNext->setGlyph(style()->standardIcon(QStyle::SP_MediaSeekForward));
    m_bbtLast->setGlyph(style()->standardIcon(QStyle::SP_MediaSkipForward));
    // The "&Opções"/"Sai&r" panel comes last in tab order. A widget joins the tab order at its end when it
    // gets its parent, so the panel is put back after the buttons; so the fields that derived windows add
    // come next, and from the last field the tab order wraps round to "&Gravar".
    pnlButtons()->setParent(nullptr);
    pnlButtons()->setParent(Tool());
    Tool()->layout()->addWidget(pnlButtons());
    pnlButtons()->show();

    m_mnuSearch = new QAction(QStringLiteral("&Pesquisar...") + QString(23, u' '), mnuOptions());
    m_mnuSearch->setObjectName(QStringLiteral("mnuSearch"));
    m_mnuSearch->setShortcut(QKeySequence(Qt::Key_F2));
    m_mnuUpdate = new QAction(QStringLiteral("&Atualizar"), mnuOptions());
    m_mnuUpdate->setObjectName(QStringLiteral("mnuUpdate"));
    m_mnuUpdate->setShortcut(QKeySequence(Qt::Key_F5));
    m_mnuHistory = new QAction(QStringLiteral("&Histórico do registro..."), mnuOptions());
    m_mnuHistory->setObjectName(QStringLiteral("mnuHistory"));
    m_mnuHistory->setShortcut(QKeySequence(Qt::Key_F6));
    // The menu's own items only show their keys; the window's invisible items carry them.
    for (QAction *item : {m_mnuSearch, m_mnuUpdate, m_mnuHistory}) {
        item->setShortcutContext(Qt::WidgetShortcut);
        mnuOptions()->addAction(item);
    }
    mnuOptions()->addSeparator();
    m_mnuOrderBy->setObjectName(QStringLiteral("mnuOrderBy"));
    mnuOptions()->addMenu(m_mnuOrderBy);
    m_mnuOrderBy->menuAction()->setObjectName(QStringLiteral("mnuOrderBy"));
    // The submenu stays hidden until BeforeOpenDataSets finds at least one order field.
    m_mnuOrderBy->menuAction()->setVisible(false);

    connect(m_bbtNew, &QAbstractButton::clicked, this, [this] { bbtNewClick(); });
    connect(m_bbtModify, &QAbstractButton::clicked, this, [this] { bbtModifyClick(); });
    connect(m_bbtDelete, &QAbstractButton::clicked, this, [this] { bbtDeleteClick(); });
    connect(m_bbtFirst, &QAbstractButton::clicked, this, [this] { move(&db::DataSet::first); });
    connect(m_bbtPrior, &QAbstractButton::clicked, this, [this] { move(&db::DataSet::prior); });
    connect(m_bbtNext, &QAbstractButton::clicked, this, [this] { move(&db::DataSet::next); });
    connect(m_bbtLast, &QAbstractButton::clicked, this, [this] { move(&db::DataSet::last); });
    connect(m_mnuSearch, &QAction::triggered, this, [this] { Logic()->SearchAction(); });
    connect(m_mnuUpdate, &QAction::triggered, this, [this] { Logic()->RefreshAction(); });
    connect(m_mnuHistory, &QAction::triggered, this, [this] { mnuHistoryClick(); });

    AddShortcut(QStringLiteral("bbtNew1"), QKeySequence(Qt::CTRL | Qt::Key_N), m_bbtNew);
    AddShortcut(QStringLiteral("bbtModify1"), QKeySequence(Qt::CTRL | Qt::Key_L), m_bbtModify);
    AddShortcut(QStringLiteral("bbtDelete1"), QKeySequence(Qt::CTRL | Qt::Key_E), m_bbtDelete);
    // Ctrl+P and F5 fire only when their menu item is both enabled and visible.
    addMenuShortcut(QStringLiteral("bbtSearch1"), QKeySequence(Qt::CTRL | Qt::Key_P),
                    [this] { clickIfUsable(m_mnuSearch); });
    AddShortcut(QStringLiteral("bbtFirst1"), QKeySequence(Qt::CTRL | Qt::Key_Up), m_bbtFirst);
    AddShortcut(QStringLiteral("bbtPrior1"), QKeySequence(Qt::CTRL | Qt::Key_Left), m_bbtPrior);
    AddShortcut(QStringLiteral("bbtNext1"), QKeySequence(Qt::CTRL | Qt::Key_Right), m_bbtNext);
    AddShortcut(QStringLiteral("bbtLast1"), QKeySequence(Qt::CTRL | Qt::Key_Down), m_bbtLast);
    addMenuShortcut(QStringLiteral("bbtUpdate1"), QKeySequence(Qt::Key_F5),
                    [this] { clickIfUsable(m_mnuUpdate); });
    addMenuShortcut(QStringLiteral("GravarNovo1"), QKeySequence(Qt::CTRL | Qt::Key_Space),
                    [this] { GravarNovo(); });
    // A disabled menu item ignores the click.
    addMenuShortcut(QStringLiteral("Pesquisar1"), QKeySequence(Qt::Key_F2), [this] {
        if (m_mnuSearch->isEnabled())
            m_mnuSearch->trigger();
    });
    addMenuShortcut(QStringLiteral("HistorioRegistro1"), QKeySequence(Qt::Key_F6), [this] {
        if (m_mnuHistory->isEnabled())
            m_mnuHistory->trigger();
    });

    m_transaction->setObjectName(QStringLiteral("Transaction"));
    m_transaction->setDefaultDatabase(MainConnection::database());
    // Ending without an explicit commit rolls back while keeping the transaction open;
    // read_committed with no waiting on locks.
    m_transaction->setDefaultAction(db::EndAction::RollbackRetaining);
    m_transaction->setParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    // Derived item windows replace this with their owner's transaction.
    setActiveTransaction(m_transaction);
}

TClsNavDBForm::~TClsNavDBForm()
{
    // formClose runs first, then an open transaction is rolled back.
    formClose();
    // A connection that is gone cannot end the transaction; the window still goes.
    try {
        if (m_transaction->isActive())
            m_transaction->rollback();
    } catch (...) {
    }
}

TZelButton *TClsNavDBForm::addToolButton(const QString &name, const QString &caption, int width)
{
    auto *button = new TZelButton(Tool());
    button->setObjectName(name);
    button->setText(caption);
    button->setFlat(true);
    button->setFixedWidth(width);
    // m_toolIndex counts up, so the buttons land in creation order at the left: new at 0, modify
    // at 1, and so on to last at 6. Anything the base class put in the tool bar is pushed after
    // them.
    static_cast<QHBoxLayout *>(Tool()->layout())->insertWidget(m_toolIndex++, button);
    return button;
}

QAction *TClsNavDBForm::addMenuShortcut(const QString &name, const QKeySequence &keys,
                                        std::function<void()> action)
{
    // The item sits in POPUP_SHORTCUT and is added to the window itself with window context, so
    // its keys work from any widget in the window.
    QAction *item = POPUP_SHORTCUT()->addAction(name);
    item->setObjectName(name);
    item->setShortcut(keys);
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);
    connect(item, &QAction::triggered, this, std::move(action));
    return item;
}

void TClsNavDBForm::clickIfUsable(QAction *item)
{
    // Hidden or disabled items are never triggered.
    if (item->isEnabled() && item->isVisible())
        item->trigger();
}

void TClsNavDBForm::focusIfPossible(QWidget *widget)
{
    // Focus moves only to an enabled, visible widget that accepts focus.
    if (widget->isEnabled() && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus)
        widget->setFocus();
}

void TClsNavDBForm::SetCaptions(const QString &sing, const QString &plur, TGender gender)
{
    TClsCustomDBForm::SetCaptions(sing, plur, gender);
    const bool female = gender == gnFemale;
    // pick returns the masculine or the feminine text, by the gender.
    const auto pick = [female](const char *male, const char *fem) {
        return QString::fromUtf8(female ? fem : male);
    };
    // CaptionPrefix comes before the plural name.
    m_mnuSearch->setToolTip(QStringLiteral("Pesquisar Registros|Pesquisa no ") + CaptionPrefix() + plur +
                            QStringLiteral(" <Ctrl+P>"));
    m_mnuUpdate->setToolTip(QStringLiteral("Atualizar Registros|Atualiza todos os registros no ") +
                            CaptionPrefix() + plur + QStringLiteral(" <F5>"));
    m_bbtNew->setToolTip(pick("Incluir Registro|Inclui um novo ", "Incluir Registro|Inclui uma nova ") +
                         sing + QStringLiteral(" <Ctrl+N>"));
    m_bbtModify->setToolTip(
        pick("Alterar Registro|Altera os dados do ", "Alterar Registro|Altera os dados da ") + sing +
        QStringLiteral(" <Ctrl+L>"));
    m_bbtDelete->setToolTip(pick("Excluir Registro|Exclui o ", "Excluir Registro|Exclui a ") + sing +
                            QStringLiteral(" atual <Ctrl+E>"));
    m_bbtFirst->setToolTip(
        pick("Primeiro Registro|Vai para o primeiro ", "Primeiro Registro|Vai para a primeira ") + sing +
        pick(" <Ctrl+\"seta p/ cima\">", " <Ctrl+ \"seta p/ cima\">"));
    m_bbtPrior->setToolTip(pick("Registro Anterior|Vai para o ", "Registro Anterior|Vai para a ") + sing +
                           QStringLiteral(" anterior <Ctrl+\"seta esquerda\">"));
    m_bbtNext->setToolTip(
        pick("Próximo Registro|Vai para o próximo ", "Próximo Registro|Vai para a próxima ") + sing +
        QStringLiteral(" <Ctrl+\"seta direita\">"));
    m_bbtLast->setToolTip(pick("Último Registro|Vai para o último ", "Último Registro|Vai para a última ") +
                          sing + pick(" <Ctrl+\"seta p/ abaixo\">", " <Ctrl+\"seta p/ baixo\">"));
}

void TClsNavDBForm::CompanyActivated()
{
    // Navigation is refreshed before the base class handles the company change.
    UpdateNavigation();
    TClsCustomDBForm::CompanyActivated();
}

void TClsNavDBForm::setMenuEnabled(bool on)
{
    m_mnuSearch->setEnabled(on);
    m_mnuHistory->setEnabled(on);
    m_mnuOrderBy->menuAction()->setEnabled(on);
}

void TClsNavDBForm::EnterEditState()
{
    TClsCustomDBForm::EnterEditState();
    // While editing, every tool button, the menu items and refresh are off.
    for (TZelButton *b : {m_bbtNew, m_bbtModify, m_bbtDelete, m_bbtFirst, m_bbtPrior, m_bbtNext, m_bbtLast})
        enableButton(b, false);
    setMenuEnabled(false);
    m_mnuUpdate->setEnabled(false);
}

void TClsNavDBForm::LeaveEditState()
{
    TClsCustomDBForm::LeaveEditState();
    db::DataSet *ds = ActiveDataSet();
    // "&Novo" and refresh need only a data set, even an empty one; the rest also need a record.
    const bool hasRecords = ds && !ds->isEmpty();
    enableButton(m_bbtNew, ds != nullptr);
    for (TZelButton *b : {m_bbtModify, m_bbtDelete, m_bbtFirst, m_bbtPrior, m_bbtNext, m_bbtLast})
        enableButton(b, hasRecords);
    setMenuEnabled(hasRecords);
    m_mnuUpdate->setEnabled(ds != nullptr);
}

void TClsNavDBForm::UpdateNavigation()
{
    db::DataSet *ds = ActiveDataSet();
    if (!ds)
        return;
    // had tells whether focus sat on one of the given buttons, so it can be moved off buttons
    // about to be disabled.
    QWidget *focused = focusWidget();
    const auto had = [focused](std::initializer_list<QWidget *> widgets) {
        return focused && std::find(widgets.begin(), widgets.end(), focused) != widgets.end();
    };
    // In an empty set only "&Novo" keeps its state here; focus on a disabled button moves to it.
    if (ds->isEmpty()) {
        for (TZelButton *b : {m_bbtFirst, m_bbtPrior, m_bbtNext, m_bbtLast, m_bbtModify, m_bbtDelete})
            enableButton(b, false);
        setMenuEnabled(false);
        if (had({m_bbtFirst, m_bbtPrior, m_bbtNext, m_bbtLast, m_bbtDelete}))
            focusIfPossible(m_bbtNew);
        return;
    }
    // The begin test comes first: a single record shows Next and Last enabled.
    const bool atFirst = ds->bof();
    // At the start, First and Prior are disabled and atLast is forced false, leaving Next and Last
    // enabled.
    const bool atLast = !atFirst && ds->eof();
    enableButton(m_bbtFirst, !atFirst);
    enableButton(m_bbtPrior, !atFirst);
    enableButton(m_bbtNext, !atLast);
    enableButton(m_bbtLast, !atLast);
    enableButton(m_bbtModify, true);
    enableButton(m_bbtDelete, true);
    setMenuEnabled(true);
    // Focus on a button just disabled moves to the nearest enabled movement button.
    if (atFirst && had({m_bbtFirst, m_bbtPrior}))
        focusIfPossible(m_bbtNext);
    else if (atLast && had({m_bbtNext, m_bbtLast}))
        focusIfPossible(m_bbtPrior);
}

void TClsNavDBForm::AfterOpenDetailDataSets()
{
    TClsCustomDBForm::AfterOpenDetailDataSets();
    // After opening, focus goes to "&Novo" when usable, otherwise to "&Opções".
    if (m_bbtNew->isEnabled() && m_bbtNew->isVisible())
        m_bbtNew->setFocus();
    else
        focusIfPossible(bbtOptions());
}

void TClsNavDBForm::move(void (db::DataSet::*step)())
{
    db::DataSet *ds = ActiveDataSet();
    if (!ds)
        return;
    try {
        (ds->*step)();
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
    }
    UpdateNavigation();
}

void TClsNavDBForm::bbtNewClick()
{
    Logic()->NewAction();
}

void TClsNavDBForm::bbtModifyClick()
{
    Logic()->ModifyAction();
}

void TClsNavDBForm::bbtDeleteClick()
{
    setQuestionIcon(QMessageBox::Critical);
    Logic()->DeleteAction();
    setQuestionIcon(QMessageBox::Question);
}

void TClsNavDBForm::bbtOkClick()
{
    TClsCustomDBForm::bbtOkClick();
    // When the save or cancel left the area inactive, focus returns to "&Novo".
    if (!AreaActive())
        focusIfPossible(m_bbtNew);
}

void TClsNavDBForm::bbtCancelClick()
{
    TClsCustomDBForm::bbtCancelClick();
    if (!AreaActive())
        focusIfPossible(m_bbtNew);
}

void TClsNavDBForm::GravarNovo()
{
    // Does nothing when "&Gravar" cannot be clicked.
    if (!bbtOk()->isEnabled() || !bbtOk()->isVisible())
        return;
    bbtOk()->click();
    // An area still active means the save did not go through, so no new record is started.
    if (!AreaActive() && m_bbtNew->isEnabled() && m_bbtNew->isVisible())
        m_bbtNew->click();
}

void TClsNavDBForm::mnuHistoryClick()
{
    // The F6 path checks only enabled, so visibility is checked here.
    if (!m_mnuHistory->isEnabled() || !m_mnuHistory->isVisible())
        return;
    ShowRecordHistory(this, ActiveDataSet());
}

void TClsNavDBForm::ShowRecordHistory(QWidget *window, const db::DataSet *ds)
{
    if (!ds || !ds->isActive())
        return;
    const db::Field *id = ds->findField(QStringLiteral("ID"));
    // Needs a field ID above zero and a hook; otherwise nothing is shown.
    if (id && id->asInteger() > 0 && RecordHistoryHook)
        RecordHistoryHook(window, window->objectName(), id->asInteger());
}

void TClsNavDBForm::BeforeOpenDataSets()
{
    TClsCustomDBForm::BeforeOpenDataSets();
    TClsSpockDBFormController *logic = Logic();
    // The saved choice is read; when none was saved but fields exist, the first ordering is
    // chosen.
    logic->ReadOrderFieldsIndex();
    if (logic->OrderFieldsIndex() == -1 && !logic->OrderFields().isEmpty())
        logic->setOrderFieldsIndex(0);
    db::DataSet *ds = ActiveDataSet();
    if (!ds)
        return;
    // OrderFields is a semicolon-separated list whose items may be qualified; the part after the
    // first dot names the field. "C.NOME;C.ID" gives items Order0 and Order1 with data 0 and 1,
    // labelled from the fields NOME and ID.
    const QStringList items = logic->OrderFields().split(u';', Qt::SkipEmptyParts);
    m_mnuOrderBy->clear();
    // Clearing the menu and replacing the group rebuild the choices on every opening.
    delete m_orderGroup;
    m_orderGroup = new QActionGroup(this);
    m_mnuOrderBy->menuAction()->setVisible(!items.isEmpty());
    for (int i = 0; i < items.size(); ++i) {
        const QString &item = items.at(i);
        const qsizetype dot = item.indexOf(u'.');
        const QString fieldName = dot < 0 ? item : item.mid(dot + 1);
        // A field the data set does not have makes the opening fail.
        const QString label = ds->fieldByName(fieldName).displayLabel();
        QAction *order = m_mnuOrderBy->addAction(label + QString(7, u' '));
        order->setObjectName(QStringLiteral("Order") + QString::number(i));
        order->setData(i);
        order->setCheckable(true);
        m_orderGroup->addAction(order);
        // orderItemClick rethrows after restoring the controls, so errors from a click are
        // reported here.
        connect(order, &QAction::triggered, this, [this, order] {
            try {
                orderItemClick(order);
            } catch (...) {
                ZelErrorHandler::handle(std::current_exception());
            }
        });
    }
    // The saved index is found by object name; an index of -1 matches nothing and applies no
    // ordering.
    if (QAction *chosen = m_mnuOrderBy->findChild<QAction *>(QStringLiteral("Order") +
                                                             QString::number(logic->OrderFieldsIndex())))
        orderItemClick(chosen);
}

void TClsNavDBForm::orderItemClick(QAction *item)
{
    QAction *menu = m_mnuOrderBy->menuAction();
    // Ignored while the submenu is disabled or hidden.
    if (!menu->isEnabled() || !menu->isVisible())
        return;
    item->setChecked(true);
    TClsSpockDBFormController *logic = Logic();
    const int index = item->data().toInt();
    // The chosen index is stored in the controller even when there is no TZelDataSet to reorder.
    logic->setOrderFieldsIndex(index);
    auto *ds = dynamic_cast<TZelDataSet *>(ActiveDataSet());
    if (!ds)
        return;
    // value gives an empty string for an index past the list's end.
    ds->setOrderByFields(logic->OrderFields().split(u';', Qt::SkipEmptyParts).value(index));
    if (!ds->isActive())
        return;
    // Controls stay disabled during the reopen and are enabled again on both paths.
    ds->disableControls();
    try {
        ds->close();
        ds->open();
        // Reopening loses the position, so the set relocates to the record LastID names.
        ds->LocateID(ds->LastID());
        UpdateNavigation();
    } catch (...) {
        ds->enableControls();
        throw;
    }
    ds->enableControls();
}
