/*
 * Builds a dialog frame inside the hint form's client area: a content panel that takes all spare
 * height, above a bottom strip whose buttons sit at the right. OK accepts the dialog, Cancelar
 * rejects it, and CancelButton() reports the Cancelar button to the base class.
 */
#include "clscustomdialog.h"

#include "framework/controls/zelbutton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TClsCustomDialog::TClsCustomDialog(QWidget *parent)
    : TClsHintForm(parent), m_pnArea(new QWidget(ClientArea())), m_pnlBottom(new QWidget(ClientArea())),
      m_pnlButtons(new QWidget(m_pnlBottom)), m_btnOK(new TZelButton(m_pnlButtons)),
      m_btnCancel(new TZelButton(m_pnlButtons))
{
    m_pnArea->setObjectName(QStringLiteral("pnArea"));
    m_pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    m_pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The bold font is set on the bottom panel, so the buttons inside it inherit it unless they
    // set their own.
    QFont bold = m_pnlBottom->font();
    bold.setBold(true);
    m_pnlBottom->setFont(bold);
    m_btnOK->setText(QStringLiteral("&OK"));
    m_btnCancel->setText(QStringLiteral("&Cancelar"));
    // The designed widths are minimums: a wider font still shows the whole caption.
    m_btnOK->setMinimumWidth(86);
    m_btnCancel->setMinimumWidth(86);
    m_pnlBottom->setMinimumHeight(26);

    auto *buttons = new QHBoxLayout(m_pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto *bottom = new QHBoxLayout(m_pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the button panel against the right edge however wide the window grows.
    bottom->addStretch(1);
    bottom->addWidget(m_pnlButtons);
    auto *client = new QVBoxLayout(ClientArea());
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    // Stretch factor 1 gives pnArea all the height that the bottom strip, held at 26 pixels or
    // more, does not take.
    client->addWidget(m_pnArea, 1);
    client->addWidget(m_pnlBottom);

    connect(m_btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

// Hands the base class the Cancelar button, the one whose click rejects the dialog.
QAbstractButton *TClsCustomDialog::CancelButton() const
{
    return m_btnCancel;
}
