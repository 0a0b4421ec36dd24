#include "frmlancanotas.h"

#include "appspockedit.h"

#include "app/data/dmcommon.h"
#include "app/data/dmleilao.h"
#include "app/rules/evallancnotas.h"
#include "framework/controls/zelarea.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zellabel.h"
#include "framework/controls/zelpanel.h"
#include "framework/controls/zelspeedbutton.h"
#include "framework/controls/zelspockdate.h"
#include "framework/controls/zelspocklist.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zeldataset.h"
#include "framework/data/zelibsql.h"
#include "framework/data/zelsqlglobals.h"
#include "framework/session/clsdbdatamodule.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/regional/formatsettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <tuple>

namespace {

/// The date that stands for "no date" in the work-month edit.
const QDate kNoDate(1900, 1, 1);

TZelSQLGlobals *globals()
{
    if (dmLeilao && dmLeilao->CONTROLE->SQLGlobals())
        return dmLeilao->CONTROLE->SQLGlobals();
    return ClsDBDataModule ? ClsDBDataModule->ZelSQLGlobals : nullptr;
}

/// Places an edit and gives its caption, after the field has set both from its definition.
template <class Edit> Edit *placed(Edit *edit, const QString &caption, int x, int y, int width)
{
    edit->setGeometry(x, y, width, 21);
    if (TZelLabel *label = edit->ZelLabel()) {
        label->setCaption(caption);
        label->move(x, y - label->height() - 2);
    }
    return edit;
}

/// The largest amount the note's numeric edits take (twelve integer digits), in cents.
constexpr qint64 kLargestCents = 99999999999999;

/// How much lower the second row of the note's amounts stands than the first.
constexpr int kNotaRowHeight = 42;

/// The widest text of a number with that many integer digits and decimals: negative, all digits shown.
QString widestAmount(int integerDigits, int decimals)
{
    const regional::FormatSettings &s = regional::settings();
    QString text = QStringLiteral("-");
    for (int i = integerDigits; i > 0; --i) {
        text += u'9';
        if (i > 1 && (i - 1) % 3 == 0)
            text += s.thousandSeparator;
    }
    if (decimals > 0)
        text += s.decimalSeparator + QString(decimals, u'9');
    return text;
}

/// n / d to a whole number, a half going away from zero (d > 0).
__int128 roundedQuotient(__int128 n, __int128 d)
{
    __int128 q = n / d;
    const __int128 rest = n % d;
    if (rest * 2 >= d)
        ++q;
    else if (rest * 2 <= -d)
        --q;
    return q;
}

} // namespace

// ---- TDataRefEdit ----

TDataRefEdit::TDataRefEdit(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(kNoDate);
    // The smallest date shows as a blank: the edit is empty.
    setSpecialValueText(QStringLiteral(" "));
}

QDate TDataRefEdit::Data() const
{
    return date() == minimumDate() ? QDate() : date();
}

void TDataRefEdit::setData(const QDate &date)
{
    setDate(date.isValid() && date > kNoDate ? date : minimumDate());
}

void TDataRefEdit::Clear()
{
    setDate(minimumDate());
}

void TDataRefEdit::keyPressEvent(QKeyEvent *event)
{
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erase && event->modifiers() == Qt::NoModifier && lineEdit()->hasSelectedText() &&
        lineEdit()->selectedText() == lineEdit()->text()) {
        Clear();
        event->accept();
        return;
    }
    // The blank of an emptied edit holds no sections to type into: a digit typed there starts a date in the
    // day, as over a date shown.
    const QString typed = event->text();
    if (!Data().isValid() && typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9' &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        setData(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateEdit::keyPressEvent(event);
}

// ---- TfrmLancaNotas ----

TfrmLancaNotas::TfrmLancaNotas(QWidget *parent)
    : TClsAreaDBGridForm(parent), m_pnlTop(new QWidget(this)), m_lblMes(new QLabel(m_pnlTop)),
      m_edtDataRef(new TDataRefEdit(m_pnlTop)), m_dsCONTROLE(new db::DataSource(this))
{
    if (!dmLeilao)
        throw db::ProgrammingError(QStringLiteral("TfrmLancaNotas: dmLeilao not created"));
    setObjectName(QStringLiteral("frmLancaNotas"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    m_dsCONTROLE->setObjectName(QStringLiteral("dsCONTROLE"));
    m_dsCONTROLE->setDataSet(dmLeilao->CONTROLE);
    // A document shows with its punctuation: a CNPJ needs 18 characters, not the 14 it is stored in. The
    // amounts show whole up to the largest the edits take, 999.999.999.999,99, and the total up to the sum of
    // such amounts.
    TZelDataSet *controle = dmLeilao->CONTROLE;
    controle->fieldByName(QStringLiteral("CLI_DOCUMENTO")).setDisplayWidth(18);
    for (const char *amount : {"NOTA_MERCADORIA", "NOTA_COMISSAO", "NOTA_TAXA_ADMIN"})
        controle->fieldByName(QLatin1String(amount)).setDisplayWidth(18);
    controle->fieldByName(QStringLiteral("NOTA_TOTAL")).setDisplayWidth(20);
    m_sql = std::make_unique<TZelIBSQL>(MainConnection::database(), Transaction());

    buildTopPanel();
    buildArea();

    SetCaptions(QStringLiteral("Lançamento de Nota"), QStringLiteral("Lançamento de Notas"), gnFemale);
    SetActiveDataSource(m_dsCONTROLE);
    Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    connect(m_dsCONTROLE, &db::DataSource::dataChanged, this, &TfrmLancaNotas::fieldChanged);

    // The designed size, wider only when the groups are (the designed groups leave 17 pixels beside them).
    resize(qMax(587, Area()->minimumWidth() + 17), 601);

    connect(m_edtDataRef, &QDateEdit::dateChanged, this, [this] {
        try {
            edtDataRefChange();
        } catch (...) {
            ZelErrorHandler::handle(std::current_exception());
        }
    });
    const QDate today = QDate::currentDate();
    if (m_edtDataRef->Data() == today)
        edtDataRefChange();
    else
        m_edtDataRef->setData(today);
}

TfrmLancaNotas::~TfrmLancaNotas()
{
    // The statement belongs to the window's transaction, which the base ends.
    m_sql.reset();
}

void TfrmLancaNotas::buildTopPanel()
{
    m_pnlTop->setObjectName(QStringLiteral("pnlTop"));
    m_lblMes->setObjectName(QStringLiteral("lblMes"));
    m_edtDataRef->setObjectName(QStringLiteral("edtDataRef"));
    QFont bold = m_lblMes->font();
    bold.setBold(true);
    m_lblMes->setFont(bold);
    m_lblMes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblMes->setText(QStringLiteral("Janeiro de 2005"));
    QPalette yellow = m_edtDataRef->palette();
    yellow.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    m_edtDataRef->setPalette(yellow);
    m_edtDataRef->setMinimumWidth(110);
    auto *layout = new QHBoxLayout(m_pnlTop);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_lblMes, 1);
    layout->addWidget(m_edtDataRef);
    FrameLayout()->insertWidget(0, m_pnlTop);
}

void TfrmLancaNotas::buildArea()
{
    TZelArea *area = Area();
    area->setMinimumHeight(196);

    m_edtLeilaoData = new TZelSpockDate(area);
    m_edtLeilaoData->setObjectName(QStringLiteral("edtLeilaoData"));
    m_edtLeilaoNumero = new TAppSpockEdit(area);
    m_edtLeilaoNumero->setObjectName(QStringLiteral("edtLeilaoNumero"));
    m_edtLeilaoNumero->setUpperCase(true);

    m_grpCliente = new QGroupBox(QStringLiteral("Cliente"), area);
    m_grpCliente->setObjectName(QStringLiteral("grpCliente"));
    m_grpCliente->setGeometry(8, 50, 562, 66);
    m_edtTipoPessoa = new TAppSpockEdit(m_grpCliente);
    m_edtTipoPessoa->setObjectName(QStringLiteral("edtTipoPessoa"));
    m_edtTipoPessoa->setEditKind(ekList);
    m_edtTipoPessoa->SpockList()->setItems({QStringLiteral("1 - Física"), QStringLiteral("2 - Jurídica")});
    m_edtTipoPessoa->SpockList()->setValues({QStringLiteral("1"), QStringLiteral("2")});
    m_edtTipoPessoa->SpockList()->setSeparator(QStringLiteral(" - "));
    m_edtTipoPessoa->SpockList()->setListDataType(stInteger);
    m_edtDocumento = new TAppSpockEdit(m_grpCliente);
    m_edtDocumento->setObjectName(QStringLiteral("edtDocumento"));
    m_edtNome = new TAppSpockEdit(m_grpCliente);
    m_edtNome->setObjectName(QStringLiteral("edtNome"));
    m_edtNome->setUpperCase(true);

    m_grpNota = new QGroupBox(QStringLiteral("Nota"), area);
    m_grpNota->setObjectName(QStringLiteral("grpNota"));
    m_grpNota->setGeometry(8, 122, 562, 66);
    const auto numeric = [this](const char *name, int decimals) {
        auto *edit = new TAppSpockFloat(m_grpNota);
        edit->setObjectName(QLatin1String(name));
        edit->setIntegerPlaces(12);
        edit->setDecimalPlaces(decimals);
        edit->setAlignment(taRightJustify);
        return edit;
    };
    m_edtNotaNumero = numeric("edtNotaNumero", 0);
    m_edtMercadoria = numeric("edtMercadoria", 2);
    m_edtPerComissao = numeric("edtPerComissao", 2);
    m_edtComissao = numeric("edtComissao", 2);
    m_edtTaxa = numeric("edtTaxa", 2);
    m_edtTotal = numeric("edtTotal", 2);

    const struct
    {
        TZelSpockCustom *edit;
        const char *field;
    } bindings[] = {
        {m_edtLeilaoData, "LEILAO_DATA"},
        {m_edtLeilaoNumero, "LEILAO_NUMERO"},
        {m_edtTipoPessoa, "CLI_TIPO_PESSOA"},
        {m_edtDocumento, "CLI_DOCUMENTO"},
        {m_edtNome, "CLI_NOME"},
        {m_edtNotaNumero, "NOTA_NUMERO"},
        {m_edtMercadoria, "NOTA_MERCADORIA"},
        {m_edtPerComissao, "NOTA_PER_COMISSAO"},
        {m_edtComissao, "NOTA_COMISSAO"},
        {m_edtTaxa, "NOTA_TAXA_ADMIN"},
        {m_edtTotal, "NOTA_TOTAL"},
    };
    for (const auto &b : bindings) {
        b.edit->setDataSource(m_dsCONTROLE);
        b.edit->setDataField(QLatin1String(b.field));
    }

    placed(m_edtLeilaoData, QStringLiteral("Data Leilão"), 8, 22, 90);
    placed(m_edtLeilaoNumero, QStringLiteral("Número Leilão"), 106, 22, 90);
    placed(m_edtTipoPessoa, QStringLiteral("Tipo Pessoa"), 32, 34, 30);
    auto *button = new TZelSpeedButton(m_grpCliente);
    button->setObjectName(QStringLiteral("btnTipoPessoa"));
    m_edtTipoPessoa->setZelSpeedButton(button);
    auto *panel = new TZelPanel(m_grpCliente);
    panel->setObjectName(QStringLiteral("pnlTipoPessoa"));
    panel->resize(78, 21);
    m_edtTipoPessoa->setZelPanel(panel);
    if (TZelLabel *label = m_edtTipoPessoa->ZelLabel())
        label->move(button->x(), label->y());
    // Each edit holds the widest text it can show: a whole CNPJ, a note number down to the smallest the field
    // takes, amounts and percentages of twelve integer digits with their sign, and a total of three such
    // amounts. A font that needs more widens the edits, and then the groups and the window with them.
    const auto fitting = [this](std::initializer_list<QString> samples, int least) {
        return fittingWidth(m_edtDocumento, samples, least);
    };
    constexpr int gap = 8;
    // Places the edits of a row from x on, each one at least as far from the next as its caption is wide.
    const auto placeRow = [gap](int x, int y,
                                std::initializer_list<std::tuple<TZelSpockCustom *, QString, int>> row) {
        for (const auto &[edit, caption, width] : row) {
            placed(edit, caption, x, y, width);
            const int captionWidth = edit->ZelLabel() ? edit->ZelLabel()->sizeHint().width() + 2 : 0;
            x += qMax(width, captionWidth) + gap;
        }
        return x;
    };
    const int clienteEnd = placeRow(
        154, 34,
        {{m_edtDocumento, QStringLiteral("Documento"), fitting({QStringLiteral("00.000.000/0000-00")}, 122)},
         {m_edtNome, QStringLiteral("Nome"), 200}});
    // Six amounts that wide take two rows of three, in the order of the tab: the note's number, value and
    // percentage above, what is worked out from them below.
    const QString amount = widestAmount(12, 2);
    const int first = fitting({widestAmount(10, 0), QString(12, u'9'), amount}, 94);
    const int second = fitting({amount}, 94);
    const int third = fitting({amount, widestAmount(13, 2)}, 94);
    placeRow(gap, 34,
             {{m_edtNotaNumero, QStringLiteral("Número"), first},
              {m_edtMercadoria, QStringLiteral("Valor Mercadoria"), second},
              {m_edtPerComissao, QStringLiteral("Perc.Com."), third}});
    const int notaEnd = placeRow(gap, 34 + kNotaRowHeight,
                                 {{m_edtComissao, QStringLiteral("Comissão"), first},
                                  {m_edtTaxa, QStringLiteral("Taxa Admin."), second},
                                  {m_edtTotal, QStringLiteral("Total"), third}});
    m_grpNota->resize(m_grpNota->width(), m_grpNota->height() + kNotaRowHeight);
    area->setMinimumHeight(area->minimumHeight() + kNotaRowHeight);
    const int groupWidth = std::max({562, notaEnd, clienteEnd});
    // The name takes the rest of its row.
    m_edtNome->resize(groupWidth - gap - m_edtNome->x(), m_edtNome->height());
    m_grpCliente->resize(groupWidth, m_grpCliente->height());
    m_grpNota->resize(groupWidth, m_grpNota->height());
    area->setMinimumWidth(m_grpNota->x() + groupWidth);

    // The fields' own order, whatever the order the companions were made in.
    setTabOrder(m_edtLeilaoData, m_edtLeilaoNumero);
    setTabOrder(m_edtLeilaoNumero, m_edtTipoPessoa);
    setTabOrder(m_edtTipoPessoa, m_edtDocumento);
    setTabOrder(m_edtDocumento, m_edtNome);
    setTabOrder(m_edtNome, m_edtNotaNumero);
    setTabOrder(m_edtNotaNumero, m_edtMercadoria);
    setTabOrder(m_edtMercadoria, m_edtPerComissao);
    setTabOrder(m_edtPerComissao, m_edtComissao);
    setTabOrder(m_edtComissao, m_edtTaxa);
    setTabOrder(m_edtTaxa, m_edtTotal);
    button->setFocusPolicy(Qt::NoFocus);

    placeLabels();

    m_edtDocumento->OnKeyPress = [](TAppSpockEdit *, QChar &key) { TdmCommon::DigitKeyFilter(key, false); };
    m_edtDocumento->OnEnter = [this](TZelSpockCustom *) {
        m_documentoOnEnter = dmLeilao->CONTROLE->fieldByName(QStringLiteral("CLI_DOCUMENTO")).asString();
    };
    m_edtDocumento->OnExit = [this](TZelSpockCustom *) { edtDocumentoExit(); };
    m_edtPerComissao->OnExit = [this](TZelSpockCustom *) {
        // Leaving the percentage completes the commission of amounts changed here; a note only passed
        // through keeps the commission it was saved with (an imported one need not be the exact percentage).
        TZelDataSet *ds = dmLeilao->CONTROLE;
        const auto changed = [ds](const char *name) {
            const db::Field &f = ds->fieldByName(QLatin1String(name));
            return f.oldValue() != f.newValue();
        };
        if (ds->state() != db::DataSetState::Edit || changed("NOTA_MERCADORIA") ||
            changed("NOTA_PER_COMISSAO"))
            ValorComissao();
    };
}

bool TfrmLancaNotas::editing() const
{
    return dmLeilao->CONTROLE->isEditing();
}

void TfrmLancaNotas::fieldChanged(db::Field *field)
{
    if (!field || !editing())
        return;
    const QString name = field->fieldName();
    if (name == QLatin1String("NOTA_PER_COMISSAO"))
        ValorComissao();
    else if (name == QLatin1String("NOTA_MERCADORIA") || name == QLatin1String("NOTA_COMISSAO") ||
             name == QLatin1String("NOTA_TAXA_ADMIN"))
        ValorTotal();
}

db::Currency TfrmLancaNotas::Commission(db::Currency value, db::Currency percentage)
{
    // value and percentage in 1/10000; the exact commission in 1/10000 of a cent is their product / 100,
    // so the product over 10^8 is the commission in cents.
    const __int128 cents = roundedQuotient(__int128(value.ticks()) * percentage.ticks(), 100000000);
    // Beyond the largest amount the edits take no money value holds it to the cent: never store another.
    if (cents > kLargestCents || cents < -kLargestCents)
        throw db::ValueError(QStringLiteral("A comissão calculada passa do maior valor aceito "
                                            "(999.999.999.999,99). Confira o valor da mercadoria e o "
                                            "percentual da comissão."));
    return db::Currency::fromTicks(qint64(cents) * 100);
}

void TfrmLancaNotas::ValorComissao()
{
    if (!editing())
        return;
    TZelDataSet *ds = dmLeilao->CONTROLE;
    const db::Currency value = ds->fieldByName(QStringLiteral("NOTA_MERCADORIA")).asCurrency();
    const db::Currency percentage = ds->fieldByName(QStringLiteral("NOTA_PER_COMISSAO")).asCurrency();
    db::Field &field = ds->fieldByName(QStringLiteral("NOTA_COMISSAO"));
    db::Currency commission;
    try {
        commission = Commission(value, percentage);
    } catch (const db::ValueError &) {
        // No commission rather than a wrong one: the rules then refuse the note until it is mended. The
        // change and the exit of the percentage both get here; the user is told once.
        const std::pair<qint64, qint64> inputs{value.ticks(), percentage.ticks()};
        const bool told = m_refusedCommission == inputs;
        m_refusedCommission = inputs;
        if (!field.isNull())
            field.clear();
        if (!told)
            ZelErrorHandler::handle(std::current_exception());
        return;
    }
    m_refusedCommission.reset();
    if (field.isNull() || field.asCurrency() != commission)
        field.setAsCurrency(commission);
}

db::Currency TfrmLancaNotas::Total(db::Currency merchandise, db::Currency commission, db::Currency fee)
{
    // The sum to the cent, as the total edit shows and stores it.
    const __int128 cents =
        roundedQuotient(__int128(merchandise.ticks()) + commission.ticks() + fee.ticks(), 100);
    return db::Currency::fromTicks(qint64(cents * 100));
}

void TfrmLancaNotas::ValorTotal()
{
    if (!editing())
        return;
    TZelDataSet *ds = dmLeilao->CONTROLE;
    const auto amount = [ds](const char *name) { return ds->fieldByName(QLatin1String(name)).asCurrency(); };
    const db::Currency total =
        Total(amount("NOTA_MERCADORIA"), amount("NOTA_COMISSAO"), amount("NOTA_TAXA_ADMIN"));
    db::Field &field = ds->fieldByName(QStringLiteral("NOTA_TOTAL"));
    if (field.isNull() || field.asCurrency() != total)
        field.setAsCurrency(total);
}

void TfrmLancaNotas::NewRecord()
{
    Logic()->NewAction();
    if (dmLeilao->CONTROLE->state() == db::DataSetState::Insert)
        m_edtPerComissao->setFloatValue(5);
}

void TfrmLancaNotas::bbtNewClick()
{
    NewRecord();
}

void TfrmLancaNotas::edtDataRefChange()
{
    const QDate date = m_edtDataRef->Data();
    if (TZelSQLGlobals *g = globals())
        g->DataAtual().setData(date);
    enableNew();
    TZelDataSet *ds = dmLeilao->CONTROLE;
    if (ds->isActive() && ActiveDataSet() == ds && Logic()->DataReady()) {
        Logic()->RefreshDataSets();
        UpdateNavigation();
    }
    m_lblMes->setText(date.isValid() ? regional::longMonthName(date.month()) + QStringLiteral(" de ") +
                                           QString::number(date.year())
                                     : QString());
}

void TfrmLancaNotas::enableNew()
{
    if (!AreaActive())
        enableButton(bbtNew(), m_edtDataRef->Data().isValid() && ActiveDataSet());
}

void TfrmLancaNotas::edtDocumentoExit()
{
    if (!editing())
        return;
    // Passing through the document, as Tab and clicks do, leaves the name alone: the first note of the same
    // document may name another client, and a name typed before would be lost.
    const db::Field &field = dmLeilao->CONTROLE->fieldByName(QStringLiteral("CLI_DOCUMENTO"));
    if (field.asString() == m_documentoOnEnter)
        return;
    const QString documento = field.text();
    m_sql->close();
    m_sql->setTransaction(Transaction());
    if (!Transaction()->isActive())
        Transaction()->start();
    QString nome;
    try {
        m_sql->setSql(QStringLiteral("select CLI_NOME from CONTROLE where CLI_DOCUMENTO = :DOCUMENTO"));
        m_sql->param(QStringLiteral("DOCUMENTO")).setString(documento);
        m_sql->execute();
        if (m_sql->next())
            nome = m_sql->field(0).asString();
    } catch (...) {
        m_sql->close();
        throw;
    }
    m_sql->close();
    m_edtNome->setText(nome);
}

void TfrmLancaNotas::EnterEditState()
{
    TClsAreaDBGridForm::EnterEditState();
    // Another month while a note is being typed would throw the note away with the reopening.
    m_edtDataRef->setEnabled(false);
}

void TfrmLancaNotas::LeaveEditState()
{
    TClsAreaDBGridForm::LeaveEditState();
    m_refusedCommission.reset();
    m_edtDataRef->setEnabled(true);
    enableNew();
}

void TfrmLancaNotas::UpdateNavigation()
{
    TClsAreaDBGridForm::UpdateNavigation();
    enableNew();
}

void TfrmLancaNotas::placeLabels()
{
    for (TZelSpockCustom *edit : std::initializer_list<TZelSpockCustom *>{
             m_edtLeilaoData, m_edtLeilaoNumero, m_edtTipoPessoa, m_edtDocumento, m_edtNome, m_edtNotaNumero,
             m_edtMercadoria, m_edtPerComissao, m_edtComissao, m_edtTaxa, m_edtTotal}) {
        TZelLabel *label = edit->ZelLabel();
        if (!label)
            continue;
        label->adjustSize();
        const int x =
            edit == m_edtTipoPessoa && edit->ZelSpeedButton() ? edit->ZelSpeedButton()->x() : edit->x();
        label->move(x, edit->y() - label->height() - 1);
    }
}

void TfrmLancaNotas::showEvent(QShowEvent *event)
{
    TClsAreaDBGridForm::showEvent(event);
    placeLabels();
}
