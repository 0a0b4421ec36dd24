#include "frmselcontrole.h"

#include "frmrptcontrole.h"

#include "framework/controls/zelcheckbox.h"
#include "framework/controls/zelradiogroup.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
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

void TfrmSelControle::PrepareMaster(TClsReportForm *form)
{
    TClsReportSelect::PrepareMaster(form);
    if (auto *report = qobject_cast<TfrmRptControle *>(form)) {
        report->setAno(m_edtAno->value());
        report->setPessoaFisica(m_chbPF->isChecked());
        report->setPessoaJuridica(m_chbPJ->isChecked());
    }
}
