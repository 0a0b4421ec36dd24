/*
 * Edits the single company row of DADOS_EMPRESA through edits bound to dmCommon->dsDADOS_EMPRESA,
 * plus five unbound edits whose values live in the parameter store. The constructor builds and
 * widens the edits. The first non-spontaneous show calls openRow, which reads the parameters,
 * starts the transaction if needed, opens the data set and appends or edits row 1. accept posts
 * and commits with retaining, and reject cancels. Both end in done, which calls finish to write
 * the parameters, log the change, close the row and commit. m_opened is set by openRow and cleared
 * by finish; done and the destructor check it.
 */
#include "frmdadosempresa.h"

#include "appspockedit.h"

#include "app/data/dmcommon.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zellabel.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clsspockdbformcontroller.h"
#include "framework/session/clsdbdatamodule.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"

#include <QShowEvent>

namespace {

/// Parameters of the whole company: no user, this application's module.
const QString kCompanyUser;
const QString kCompanyModule = QStringLiteral("1");

} // namespace

TfrmDadosEmpresa::TfrmDadosEmpresa(QWidget *parent) : TClsCustomDialog(parent)
{
    // Every bound edit takes its data source from dmCommon, so it must exist before any edit is
    // made.
    if (!dmCommon)
        throw db::ProgrammingError(QStringLiteral("TfrmDadosEmpresa: dmCommon not created"));
    setObjectName(QStringLiteral("frmDadosEmpresa"));
    setWindowTitle(QStringLiteral("Dados da Empresa"));
    pnArea()->setMinimumSize(462, 214);
    if (ClsDBDataModule && !ClsDBDataModule->PicClip.isNull()) {
        QPalette picture = pnArea()->palette();
        picture.setBrush(QPalette::Window, QBrush(ClsDBDataModule->PicClip));
        pnArea()->setPalette(picture);
        pnArea()->setAutoFillBackground(true);
    }

    // Edits given no field name (Email, Site, C.C.M., fax DDD, Fax) stay unbound and are filled
    // from the parameter store instead.
    m_edtRazaoSocial = addEdit("edtRazaoSocial", QStringLiteral("Nome"), 8, 22, 300, "RAZAO_SOCIAL");
    m_edtCNPJ = addEdit("edtCNPJ", QStringLiteral("CPF"), 316, 22, 138, "CNPJ");
    m_edtEnd = addEdit("edtEnd", QStringLiteral("Endereço"), 8, 64, 260, "ENDERECO");
    m_edtNum = addEdit("edtNum", QStringLiteral("Número"), 276, 64, 62, "NUMERO");
    m_edtCom = addEdit("edtCom", QStringLiteral("Complemento"), 346, 64, 108, "COMPLEMENTO");
    m_edtBairro = addEdit("edtBairro", QStringLiteral("Bairro"), 8, 106, 170, "BAIRRO");
    m_edtCidade = addEdit("edtCidade", QStringLiteral("Cidade"), 186, 106, 190, "CIDADE");
    m_edtUF = addEdit("edtUF", QStringLiteral("UF"), 384, 106, 30, "UF");
    m_edtCEP = addEdit("edtCEP", QStringLiteral("CEP"), 8, 148, 80, "CEP");
    m_edtEmail = addEdit("edtEmail", QStringLiteral("Email"), 96, 148, 358);
    m_edtSite = addEdit("edtSite", QStringLiteral("Site"), 8, 190, 200);
    m_edtCCM = addEdit("edtCCM", QStringLiteral("C.C.M."), 216, 190, 100);
    // The phone and fax edits share the row at y 190 with Site and C.C.M., which are hidden below,
    // so they do not overlap on screen.
    m_edtTelDDD = addEdit("edtTelDDD", QStringLiteral("DDD"), 8, 190, 32, "DDD");
    m_edtTelefone = addEdit("edtTelefone", QStringLiteral("Telefone"), 48, 190, 90, "TELEFONE");
    m_edtDDDFax = addEdit("edtDDDFax", QStringLiteral("DDD"), 156, 190, 32);
    m_edtFax = addEdit("edtFax", QStringLiteral("Fax"), 196, 190, 90);

    for (TAppSpockEdit *e : {m_edtRazaoSocial, m_edtEnd, m_edtCom, m_edtBairro, m_edtCidade, m_edtUF})
        e->setUpperCase(true);
    m_edtCEP->setEditMask(QStringLiteral("!99999\\-999;1; "));
    // Nine characters fit a CEP shown with its dash, as in "00000-000".
    m_edtCEP->setMaxLength(9);
    m_edtTelDDD->setMaxLength(2);
    m_edtTelefone->setEditMask(QStringLiteral("!9999\\-9999;1; "));
    m_edtTelefone->setMaxLength(9);
    m_edtDDDFax->setMaxLength(2);
    m_edtFax->setEditMask(QStringLiteral("!9999\\-9999;1; "));
    // The parameter store keeps 100 characters of a value.
    for (TAppSpockEdit *e : {m_edtEmail, m_edtSite, m_edtCCM})
        e->setMaxLength(100);
    for (TAppSpockEdit *hidden : {m_edtSite, m_edtCCM}) {
        hidden->hide();
        if (hidden->ZelLabel())
            hidden->ZelLabel()->hide();
    }

    // This runs before the tab order and the final resize, because the resize reads the panel
    // width that fitRows may raise.
    fitRows();

    const QList<QWidget *> order{m_edtRazaoSocial, m_edtCNPJ,   m_edtEnd,    m_edtNum,      m_edtCom,
                                 m_edtBairro,      m_edtCidade, m_edtUF,     m_edtCEP,      m_edtEmail,
                                 m_edtSite,        m_edtCCM,    m_edtTelDDD, m_edtTelefone, m_edtDDDFax,
                                 m_edtFax,         btnOK(),     btnCancel()};
    // Each pair links one widget to the next, so Tab walks the list from the name to Cancel.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The window keeps its designed 8 pixels beyond the panel: if fitRows raised the panel to 480,
    // the width becomes 470 + 18 = 488.
    resize(470 + pnArea()->minimumWidth() - 462, 290);
}

void TfrmDadosEmpresa::fitRows()
{
    // Each short field shows the longest text it takes; a name or an address beside it gives up the room
    // (down to 120 pixels), and what it cannot give widens the window.
    struct Cell
    {
        TAppSpockEdit *edit;
        QString widest; // empty: the edit keeps its width (and gives up room when it gives)
        bool gives = false;
    };
    const std::initializer_list<std::initializer_list<Cell>> rows{
        {{m_edtRazaoSocial, {}, true}, {m_edtCNPJ, QString(20, u'0')}},
        {{m_edtEnd, {}, true}, {m_edtNum, QString(10, u'0')}, {m_edtCom, {}}},
        {{m_edtCidade, {}, true}, {m_edtUF, QStringLiteral("WW")}},
        {{m_edtCEP, QStringLiteral("00000-000")}, {m_edtEmail, {}, true}},
        {{m_edtTelDDD, QStringLiteral("00")},
         {m_edtTelefone, QStringLiteral("0000-0000")},
         {m_edtDDDFax, QStringLiteral("00")},
         {m_edtFax, QStringLiteral("0000-0000")}},
    };
    // fittingWidth takes the current width as its least value, so needed is never below it and
    // each row's growth is zero or more.
    const auto needed = [](const Cell &cell) {
        return cell.widest.isEmpty() ? cell.edit->width()
                                     : fittingWidth(cell.edit, {cell.widest}, cell.edit->width());
    };
    constexpr int leastGiving = 120;
    int areaWidth = pnArea()->minimumWidth();
    for (const auto &row : rows) {
        int growth = 0;
        TAppSpockEdit *giving = nullptr;
        for (const Cell &cell : row) {
            if (cell.gives)
                giving = cell.edit;
            growth += needed(cell) - cell.edit->width();
        }
        // This is the room the giving edit hands over: no more than the row's growth and no more
        // than would take it below 120. In the first row, if the CNPJ edit needs 170 pixels,
        // growth is 32 and given is qBound(0, 300 - 120, 32) = 32.
        const int given = giving ? qBound(0, giving->width() - leastGiving, growth) : 0;
        int shift = 0;
        for (const Cell &cell : row) {
            const int width = needed(cell) - (cell.gives ? given : 0);
            const int wider = width - cell.edit->width();
            // Continuing the example, the name edit becomes 268 wide and shift turns -32, so the
            // CNPJ edit moves from x 316 to 284 with width 170.
            cell.edit->setGeometry(cell.edit->x() + shift, cell.edit->y(), width, cell.edit->height());
            shift += wider;
        }
        // The row ends where it was designed to, unless its fields need more.
        const TAppSpockEdit *last = (row.end() - 1)->edit;
        // right() is x + width - 1, so the example row ends at 453 and asks for 453 + 1 + 8 = 462,
        // keeping an 8 pixel margin.
        areaWidth = qMax(areaWidth, last->geometry().right() + 1 + 8);
    }
    pnArea()->setMinimumWidth(areaWidth);
}

TfrmDadosEmpresa::~TfrmDadosEmpresa()
{
    // A window freed without being closed still hands its row back.
    if (m_opened) {
        // Errors are swallowed because a destructor must not throw.
        try {
            // dmCommon may already be gone when the window is freed late.
            TZelDataSet *ds = dmCommon ? dmCommon->DADOS_EMPRESA : nullptr;
            if (ds && ds->isActive())
                ds->close();
        } catch (...) {
        }
    }
}

QStringList TfrmDadosEmpresa::ParamNames()
{
    // Index i of this list pairs with index i of paramEdits, in both openRow and writeParams.
    return {QStringLiteral("DADOS_EMAIL"), QStringLiteral("DADOS_SITE"), QStringLiteral("DADOS_CCM"),
            QStringLiteral("DADOS_DDD_FAX"), QStringLiteral("DADOS_EMP_FAX")};
}

QList<TAppSpockEdit *> TfrmDadosEmpresa::paramEdits() const
{
    return {m_edtEmail, m_edtSite, m_edtCCM, m_edtDDDFax, m_edtFax};
}

TAppSpockEdit *TfrmDadosEmpresa::addEdit(const char *name, const QString &caption, int x, int y, int width,
                                         const char *field)
{
    auto *edit = new TAppSpockEdit(pnArea());
    edit->setObjectName(QLatin1String(name));
    if (field) {
        edit->setDataSource(dmCommon->dsDADOS_EMPRESA);
        edit->setDataField(QLatin1String(field));
    }
    edit->setGeometry(x, y, width, 21);
    if (TZelLabel *label = edit->ZelLabel()) {
        label->setCaption(caption);
        // This is a provisional place; placeLabels moves the label again once its size in the real
        // font is known.
        label->move(x, y - label->height() - 2);
    }
    return edit;
}

void TfrmDadosEmpresa::placeLabels()
{
    for (TAppSpockEdit *edit : pnArea()->findChildren<TAppSpockEdit *>(Qt::FindDirectChildrenOnly)) {
        TZelLabel *label = edit->ZelLabel();
        if (!label)
            continue;
        label->adjustSize();
        label->move(edit->x(), edit->y() - label->height() - 1);
        // A label's visibility follows its edit's, so the labels of the hidden Site and C.C.M.
        // edits stay hidden.
        label->setVisible(!edit->isHidden());
    }
}

void TfrmDadosEmpresa::showEvent(QShowEvent *event)
{
    TClsCustomDialog::showEvent(event);
    placeLabels();
    // Labels are placed on every show. The row is opened only once per opening, and never on a
    // show the system raises, such as a restore from minimized.
    if (m_opened || event->spontaneous())
        return;
    try {
        openRow();
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
    }
}

void TfrmDadosEmpresa::openRow()
{
    m_readValues.clear();
    m_unreadable.clear();
    const QStringList names = ParamNames();
    const QList<TAppSpockEdit *> edits = paramEdits();
    for (int i = 0; i < names.size(); ++i) {
        // With no session module, each value counts as unreadable and its edit starts empty.
        QString value = ClsDBDataModule ? ClsDBDataModule->GetParam(names.at(i), kCompanyUser, kCompanyModule)
                                        : TClsDBDataModule::unreadableParam();
        const bool unreadable = value == TClsDBDataModule::unreadableParam();
        if (unreadable)
            value.clear();
        edits.at(i)->setText(value);
        // The value is stored as the edit shows it (masked), so writeParams compares like with
        // like.
        m_readValues << edits.at(i)->Text();
        m_unreadable << unreadable;
    }

    TZelDataSet *ds = dmCommon->DADOS_EMPRESA;
    db::Transaction *tr = ds->transaction();
    // The transaction may be shared and already running; it is only started when idle.
    if (tr && !tr->isActive())
        tr->start();
    if (!ds->isActive())
        ds->open();
    // This is set once the data set is open, before append or edit, so a later failure still
    // leaves the row to be closed by done or the destructor.
    m_opened = true;
    if (ds->isEmpty())
        ds->append();
    else
        ds->edit();
    // ID is forced to 1 whether the row was appended or edited, keeping the single company row.
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(1);
    m_edtRazaoSocial->setFocus();
}

void TfrmDadosEmpresa::accept()
{
    TZelDataSet *ds = dmCommon->DADOS_EMPRESA;
    try {
        if (ds->isActive() && ds->isEditing())
            ds->post();
        // commitRetaining keeps the shared transaction active for the session's other data sets.
        if (db::Transaction *tr = ds->transaction(); tr && tr->isActive())
            tr->commitRetaining();
    } catch (...) {
        // A refusal of the database (a rule of its own, another user on the row) is told in Portuguese.
        ZelErrorHandler::handle(TClsSpockDBFormController::ToldFailure(std::current_exception(), ds));
        // The dialog stays open and done is not reached, so nothing is written or closed.
        return;
    }
    TClsCustomDialog::accept();
}

void TfrmDadosEmpresa::reject()
{
    TZelDataSet *ds = dmCommon->DADOS_EMPRESA;
    try {
        if (ds->isActive())
            ds->cancel();
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
    }
    // This reaches done and finish, so the parameters are still written after the row's changes
    // are cancelled.
    TClsCustomDialog::reject();
}

void TfrmDadosEmpresa::done(int result)
{
    if (m_opened) {
        try {
            // A refusal in writeParams leaves m_opened set, keeping the window open. A failure in
            // logging has already cleared it and closed the row, so the dialog still closes.
            finish();
        } catch (...) {
            ZelErrorHandler::handle(std::current_exception());
            // A parameter the store refused: the window stays open with what was typed in it.
            if (m_opened)
                return;
        }
    }
    TClsCustomDialog::done(result);
}

void TfrmDadosEmpresa::writeParams()
{
    const QStringList names = ParamNames();
    const QList<TAppSpockEdit *> edits = paramEdits();
    for (int i = 0; i < names.size(); ++i) {
        const QString value = edits.at(i)->Text();
        // QList::value gives false past the end. An unread value the user left unchanged is
        // skipped, so a stored value is not overwritten with an empty one.
        if (m_unreadable.value(i) && value == m_readValues.value(i))
            continue;
        // With no session module nothing is written and no error is raised.
        if (ClsDBDataModule && !ClsDBDataModule->SetParam(names.at(i), value, kCompanyUser, kCompanyModule)) {
            const QString caption = edits.at(i)->ZelLabel() ? edits.at(i)->ZelLabel()->text() : names.at(i);
            throw db::ValueError(
                QStringLiteral("Não foi possível gravar \"%1\" (%2). Confira o texto digitado e "
                               "tente de novo.")
                    .arg(caption, names.at(i)));
        }
    }
}

void TfrmDadosEmpresa::finish()
{
    // The parameters are written first, while m_opened is still set, so a refusal leaves the row
    // open and editing.
    writeParams();
    m_opened = false;
    TZelDataSet *ds = dmCommon->DADOS_EMPRESA;
    db::Transaction *tr = ds->transaction();
    // cancel discards anything not posted. After accept nothing is pending, and after reject the
    // changes are already gone.
    const auto closeRow = [ds] {
        if (ds->isActive()) {
            ds->cancel();
            ds->close();
        }
    };
    try {
        if (ClsDBDataModule)
            ClsDBDataModule->LogActivity(tr, windowTitle(), objectName(),
                                         QStringLiteral("Modificação Banco de Dados"), 0);
    } catch (...) {
        // The row is closed even when logging fails, and the error is rethrown for done to report.
        closeRow();
        throw;
    }
    closeRow();
    // The log row is part of the row's transaction, which the session shares: it is committed, keeping
    // the other data sets of the session open.
    if (tr && tr->isActive())
        tr->commitRetaining();
}
