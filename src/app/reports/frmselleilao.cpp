/*
 * Builds the print dialog of the monthly auction list: a date edit with its month written out in a
 * caption above it, checked before printing and handed to the report form. The constructor swaps
 * the edit's own caption for lblMes, connects textChanged to showMonth and starts at today's date.
 * SelectionValid refuses an invalid or zero date, and PrepareMaster passes the date on to the
 * TfrmRptLeilao made by the factory given to setReportFormClass.
 */
#include "frmselleilao.h"

#include "frmrptleilao.h"

#include "framework/controls/zellabel.h"
#include "framework/controls/zelspockdate.h"
#include "framework/forms/clsreportform.h"
#include "platform/regional/formatsettings.h"

#include <QDate>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmSelLeilao::TfrmSelLeilao(QWidget *parent)
    : TClsReportSelect(parent), m_lblMes(nullptr), m_edtDataRef(nullptr)
{
    setObjectName(QStringLiteral("frmSelLeilao"));
    setWindowTitle(QStringLiteral("Relação Leilão"));
    auto *top = new QWidget(pnArea());
    top->setObjectName(QStringLiteral("pnlTop"));
    m_edtDataRef = new TZelSpockDate(top);
    m_edtDataRef->setObjectName(QStringLiteral("edtDataRef"));
    // The caption the edit makes for itself would follow the edit around; the month has a place of its own.
    if (TZelLabel *own = m_edtDataRef->ZelLabel()) {
        // The edit lets go of its caption before the caption is deleted, so it keeps no pointer to
        // a deleted label.
        m_edtDataRef->setZelLabel(nullptr);
        delete own;
    }
    m_lblMes = new TZelLabel(top);
    m_lblMes->setObjectName(QStringLiteral("lblMes"));
    m_lblMes->setBuddy(m_edtDataRef);
    auto *column = new QVBoxLayout(top);
    column->addWidget(m_lblMes);
    auto *row = new QHBoxLayout;
    row->addWidget(m_edtDataRef);
    row->addStretch(1);
    column->addLayout(row);
    static_cast<QVBoxLayout *>(pnArea()->layout())->insertWidget(0, top);

    connect(m_edtDataRef, &QLineEdit::textChanged, this, &TfrmSelLeilao::showMonth);
    m_edtDataRef->setDate(QDate::currentDate());
    // Called directly too, so the caption is filled even when setting the date changes no text and
    // textChanged does not fire.
    showMonth();
    setReportFormClass([](QObject *owner) { return new TfrmRptLeilao(owner); });
    resize(420, 200);
    m_edtDataRef->setFocus();
}

void TfrmSelLeilao::showMonth()
{
    // While a date is half typed (or the edit shows its editing text) the month shown stays the last one.
    const QDate date = m_edtDataRef->Date();
    if (!date.isValid() || date == TZelSpockDate::ZeroDate())
        return;
    // Month numbers run from 1 and the names from index 0: month 3 reads the third long name, then
    // " de " and the year's digits.
    m_lblMes->setCaption(regional::settings().longMonthNames[size_t(date.month() - 1)] +
                         QStringLiteral(" de ") + QString::number(date.year()));
}

bool TfrmSelLeilao::SelectionValid()
{
    const QDate date = m_edtDataRef->Date();
    // The zero date counts as an empty edit, not as a month.
    if (date.isValid() && date != TZelSpockDate::ZeroDate())
        return true;
    TClsReportForm::ShowMessage(QStringLiteral("Data inválida"));
    m_edtDataRef->setFocus();
    return false;
}

void TfrmSelLeilao::PrepareMaster(TClsReportForm *form)
{
    TClsReportSelect::PrepareMaster(form);
    // Any day of the month is passed; the report form works out the month's first and last day
    // itself.
    if (auto *report = qobject_cast<TfrmRptLeilao *>(form))
        report->setDataRef(m_edtDataRef->Date());
}
