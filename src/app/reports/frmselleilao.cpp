#include "frmselleilao.h"

#include "frmrptleilao.h"

#include "framework/controls/zelspockdate.h"
#include "platform/regional/formatsettings.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmSelLeilao::TfrmSelLeilao(QWidget *parent)
    : TClsReportSelect(parent), m_lblMes(new QLabel), m_edtDataRef(new TZelSpockDate)
{
    setObjectName(QStringLiteral("frmSelLeilao"));
    setWindowTitle(QStringLiteral("Relação Leilão"));
    m_lblMes->setObjectName(QStringLiteral("lblMes"));
    m_edtDataRef->setObjectName(QStringLiteral("edtDataRef"));
    m_lblMes->setBuddy(m_edtDataRef);

    auto *top = new QWidget(pnArea());
    top->setObjectName(QStringLiteral("pnlTop"));
    auto *row = new QHBoxLayout(top);
    row->addWidget(m_edtDataRef);
    row->addWidget(m_lblMes, 1);
    static_cast<QVBoxLayout *>(pnArea()->layout())->insertWidget(0, top);

    connect(m_edtDataRef, &QLineEdit::textChanged, this, &TfrmSelLeilao::showMonth);
    m_edtDataRef->setDate(QDate::currentDate());
    showMonth();
    setReportFormClass([](QObject *owner) { return new TfrmRptLeilao(owner); });
    resize(420, 200);
    m_edtDataRef->setFocus();
}

void TfrmSelLeilao::showMonth()
{
    const QDate date = m_edtDataRef->Date();
    if (!date.isValid() || date == TZelSpockDate::ZeroDate()) {
        m_lblMes->clear();
        return;
    }
    m_lblMes->setText(regional::settings().longMonthNames[size_t(date.month() - 1)] + QStringLiteral(" de ") +
                      QString::number(date.year()));
}

void TfrmSelLeilao::PrepareMaster(TClsReportForm *form)
{
    TClsReportSelect::PrepareMaster(form);
    if (auto *report = qobject_cast<TfrmRptLeilao *>(form))
        report->setDataRef(m_edtDataRef->Date());
}
