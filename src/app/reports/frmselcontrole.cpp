#include "frmselcontrole.h"

#include "frmrptcontrole.h"

#include "framework/controls/zelcheckbox.h"
#include "framework/controls/zelradiogroup.h"
#include "framework/forms/clsreportform.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmSelControle::TfrmSelControle(QWidget *parent)
    : TClsReportSelect(parent), m_lblAno(new QLabel(QStringLiteral("Escolha o ano"))), m_edtAno(new QSpinBox),
      m_chbPF(new TZelCheckBox), m_chbPJ(new TZelCheckBox)
{
    setObjectName(QStringLiteral("frmSelControle"));
    setWindowTitle(QStringLiteral("Quintaris"));
    m_lblAno->setObjectName(QStringLiteral("lblAno"));
    m_edtAno->setObjectName(QStringLiteral("edtAno"));
    m_edtAno->setRange(1900, 3000);
    m_edtAno->setValue(QDate::currentDate().year());
    m_lblAno->setBuddy(m_edtAno);
    // A year typed outside the range stays as typed (the spin box would put its last year back unseen) and
    // is refused when the report is asked for.
    m_edtAno->installEventFilter(this);
    connect(m_edtAno, &QAbstractSpinBox::editingFinished, this, [this] {
        if (m_refusedYear.isNull())
            return;
        if (QLineEdit *text = m_edtAno->findChild<QLineEdit *>())
            text->setText(m_refusedYear);
        m_refusedYear = QString();
    });
    m_chbPF->setObjectName(QStringLiteral("chbPF"));
    m_chbPF->setText(QStringLiteral("Pessoa Física"));
    m_chbPF->setChecked(true);
    m_chbPJ->setObjectName(QStringLiteral("chbPJ"));
    m_chbPJ->setText(QStringLiteral("Pessoa Jurídica"));
    m_chbPJ->setChecked(true);

    auto *top = new QWidget(pnArea());
    top->setObjectName(QStringLiteral("pnlTop"));
    auto *row = new QHBoxLayout(top);
    row->addWidget(m_lblAno);
    row->addWidget(m_edtAno);
    row->addSpacing(16);
    row->addWidget(m_chbPF);
    row->addWidget(m_chbPJ);
    row->addStretch(1);
    static_cast<QVBoxLayout *>(pnArea()->layout())->insertWidget(0, top);
    setTabOrder(m_edtAno, m_chbPF);
    setTabOrder(m_chbPF, m_chbPJ);

    // Only the graphic report exists; a remembered text mode still shows why it cannot print.
    rgModoImpressao()->button(TClsReportForm::Text)->setEnabled(false);
    rgModoImpressao()->setItemIndex(TClsReportForm::Graphic);
    setReportFormClass([](QObject *owner) { return new TfrmRptControle(owner); });
    resize(420, 200);
    m_edtAno->setFocus();
}

bool TfrmSelControle::eventFilter(QObject *watched, QEvent *event)
{
    // Seen before the spin box puts its last year back over a text that names none (as the focus leaves,
    // or on Enter); the text goes back in once the spin box is done, see the constructor.
    const auto isEnter = [event] {
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    };
    if (watched == m_edtAno &&
        (event->type() == QEvent::FocusOut || (event->type() == QEvent::KeyPress && isEnter())))
        m_refusedYear = m_edtAno->hasAcceptableInput() ? QString() : m_edtAno->text();
    return TClsReportSelect::eventFilter(watched, event);
}

bool TfrmSelControle::SelectionValid()
{
    if (m_edtAno->hasAcceptableInput())
        return true;
    TClsReportForm::ShowMessage(
        QStringLiteral("Ano inválido: \"%1\". Informe o ano com quatro algarismos, de %2 a %3.")
            .arg(m_edtAno->text().trimmed())
            .arg(m_edtAno->minimum())
            .arg(m_edtAno->maximum()));
    m_edtAno->setFocus();
    m_edtAno->selectAll();
    return false;
}

void TfrmSelControle::PrepareMaster(TClsReportForm *form)
{
    TClsReportSelect::PrepareMaster(form);
    if (auto *report = qobject_cast<TfrmRptControle *>(form)) {
        report->setAno(m_edtAno->value());
        report->setPessoaFisica(m_chbPF->isChecked());
        report->setPessoaJuridica(m_chbPJ->isChecked());
    }
}
