/*
 * Builds and drives the database-error window: a top part with an icon, the current error's
 * message and the Details and Ok buttons, above a details panel of read-only fields with previous
 * and next buttons. The constructor copies the list of errors and shows the entry at the given
 * position, but every show then jumps to the last entry and folds the details away. GoTo is the
 * one place that fills the fields and enables the navigation buttons. setDetailsVisible is the one
 * place that sizes the window, so it must stay in step with kPanelHeight.
 */
#include "clserrorhandler.h"

#include "platform/regional/datetimeformat.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Places a caption label at (x, y) and a read-only edit 16 pixels below it, both of the given
// width, on absolute coordinates inside the panel; the label is the edit's buddy, so its mnemonic
// focuses the edit. For example, edtDataHora at y 46 gets its edit at 62, 22 high, ending at 84,
// just above the message caption at 88.
QLineEdit *readOnlyField(QWidget *parent, const char *name, const QString &caption, int x, int y, int width)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(x, y, width, 16);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setGeometry(x, y + 16, width, 22);
    label->setBuddy(edit);
    return edit;
}

} // namespace

// The list is copied into m_errors, so entries the caller adds afterwards do not appear in this
// window.
TClsErrorHandler::TClsErrorHandler(const QList<TLogErrorDataBase> &errors, int position, QWidget *parent)
    : TClsForm(parent), m_top(new QWidget(this)), m_errors(errors), m_position(position)
{
    setObjectName(QStringLiteral("TClsErrorHandler"));
    setWindowTitle(QStringLiteral("Erro no Banco de Dados"));

    auto *icon = new QLabel(m_top);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon->setFixedWidth(40);

    memMensagem = new QPlainTextEdit(m_top);
    memMensagem->setObjectName(QStringLiteral("memMensagem"));
    memMensagem->setReadOnly(true);
    memMensagem->setFixedHeight(80);

    bbtDetails = new QPushButton(QStringLiteral("Detalhes >>"), m_top);
    bbtDetails->setObjectName(QStringLiteral("bbtDetails"));
    bbtOk = new QPushButton(QStringLiteral("&Ok"), m_top);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    for (QPushButton *button : {bbtDetails, bbtOk})
        button->setMinimumWidth(100);

    auto *message = new QHBoxLayout;
    message->addWidget(icon);
    message->addWidget(memMensagem, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addSpacing(48);
    buttons->addWidget(bbtDetails);
    buttons->addStretch(1);
    buttons->addWidget(bbtOk);
    auto *top = new QVBoxLayout(m_top);
    top->setContentsMargins(8, 8, 8, 8);
    top->addLayout(message);
    top->addLayout(buttons);

    pnlBckGround = new QWidget(this);
    pnlBckGround->setObjectName(QStringLiteral("pnlBckGround"));
    // The panel's height is fixed because setDetailsVisible adds exactly kPanelHeight to the
    // window height; the children inside are placed by absolute geometry, not by a layout.
    pnlBckGround->setFixedHeight(kPanelHeight);
    edtCodigo = readOnlyField(pnlBckGround, "edtCodigo", QStringLiteral("Código"), 8, 4, 80);
    edtComputerName =
        readOnlyField(pnlBckGround, "edtComputerName", QStringLiteral("Nome Computador"), 96, 4, 266);
    edtDataHora = readOnlyField(pnlBckGround, "edtDataHora", QStringLiteral("Data/Hora"), 8, 46, 130);
    edtServidor = readOnlyField(pnlBckGround, "edtServidor", QStringLiteral("Servidor"), 146, 46, 216);
    auto *messageLabel = new QLabel(QStringLiteral("Mensagem:"), pnlBckGround);
    messageLabel->setGeometry(8, 88, 200, 16);
    memMensagemLog = new QPlainTextEdit(pnlBckGround);
    memMensagemLog->setObjectName(QStringLiteral("memMensagemLog"));
    memMensagemLog->setReadOnly(true);
    // kClientWidth - 16 leaves an 8-pixel margin on each side: 370 - 16 = 354 wide.
    memMensagemLog->setGeometry(8, 104, kClientWidth - 16, 92);
    messageLabel->setBuddy(memMensagemLog);
    bbtAnterior = new QPushButton(QStringLiteral("&Anterior"), pnlBckGround);
    bbtAnterior->setObjectName(QStringLiteral("bbtAnterior"));
    // The two buttons sit flush right: Anterior spans 154 to 254 and Próximo spans 262 to 362,
    // with 8 pixels between them and 8 to the edge.
    bbtAnterior->setGeometry(kClientWidth - 216, 204, 100, 26);
    bbtProximo = new QPushButton(QStringLiteral("&Próximo"), pnlBckGround);
    bbtProximo->setObjectName(QStringLiteral("bbtProximo"));
    bbtProximo->setGeometry(kClientWidth - 108, 204, 100, 26);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_top);
    layout->addWidget(pnlBckGround);

    connect(bbtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtDetails, &QPushButton::clicked, this, &TClsErrorHandler::toggleDetails);
    // Navigation steps m_position by one through GoTo, which ignores a step past either end.
    connect(bbtAnterior, &QPushButton::clicked, this, [this] { GoTo(m_position - 1); });
    connect(bbtProximo, &QPushButton::clicked, this, [this] { GoTo(m_position + 1); });

    // The details start hidden so that the first fixed size is the compact one; GoTo then fills
    // every field for the starting entry.
    setDetailsVisible(false);
    GoTo(position);
    bbtOk->setFocus();
}

QAbstractButton *TClsErrorHandler::CancelButton() const
{
    return bbtOk;
}

void TClsErrorHandler::showEvent(QShowEvent *event)
{
    // Each show moves to the newest entry, the last in the list, whatever position the constructor
    // got. For an empty list the index is -1, which GoTo ignores.
    GoTo(int(m_errors.size()) - 1);
    setDetailsVisible(false);
    bbtOk->setFocus();
    TClsForm::showEvent(event);
}

bool TClsErrorHandler::detailsVisible() const
{
    // isHidden reports an explicit hide, so the answer is right even before the window itself is
    // shown.
    return !pnlBckGround->isHidden();
}

void TClsErrorHandler::setDetailsVisible(bool on)
{
    pnlBckGround->setVisible(on);
    bbtDetails->setText(on ? QStringLiteral("<< Detalhes") : QStringLiteral("Detalhes >>"));
    // The window grows and shrinks by the panel's height; its width fits the widest text.
    const int width = std::max({kClientWidth, m_top->sizeHint().width(), CaptionWidth()});
    // The height is the top part's size hint plus 239 when the details show. The width is the
    // largest of 370, the top part's hint and the caption width.
    setFixedSize(width, m_top->sizeHint().height() + (on ? kPanelHeight : 0));
}

void TClsErrorHandler::toggleDetails()
{
    setDetailsVisible(!detailsVisible());
}

void TClsErrorHandler::GoTo(int position)
{
    if (position < 0 || position >= m_errors.size())
        return;
    m_position = position;
    const TLogErrorDataBase &e = m_errors.at(position);
    memMensagem->setPlainText(e.message);
    // The details keep what the engine said under the program's own text.
    memMensagemLog->setPlainText(
        e.engineMessage.isEmpty() ? e.message : e.message + QStringLiteral("\n\n") + e.engineMessage);
    edtCodigo->setText(QString::number(e.sqlCode));
    edtComputerName->setText(e.computerName);
    edtDataHora->setText(regional::dateTimeToText(e.dateTime));
    edtServidor->setText(e.server);

    // With three entries, position 0 disables Anterior and position 2 disables Próximo; a single
    // entry disables both.
    const bool single = m_errors.size() == 1;
    const bool first = position == 0;
    const bool last = position == m_errors.size() - 1;
    // Focus is read before setEnabled because disabling the focused button can move focus away.
    // Pressing Próximo onto the last entry therefore hands focus to Anterior.
    const bool previousHadFocus = bbtAnterior->hasFocus();
    const bool nextHadFocus = bbtProximo->hasFocus();
    bbtAnterior->setEnabled(!single && !first);
    bbtProximo->setEnabled(!single && !last);
    if (previousHadFocus && !bbtAnterior->isEnabled())
        bbtProximo->setFocus();
    else if (nextHadFocus && !bbtProximo->isEnabled())
        bbtAnterior->setFocus();
}
