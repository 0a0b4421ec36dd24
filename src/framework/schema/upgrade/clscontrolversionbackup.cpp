#include "clscontrolversionbackup.h"

#include "titlestrip.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TClsControlVersionBackup::TClsControlVersionBackup(QWidget *parent) : TClsCustomDialog(parent)
{
    setObjectName(QStringLiteral("ClsControlVersionBackup"));
    setWindowTitle(QStringLiteral("Controle de Versão Banco de Dados"));
    setBorderIcons(false);
    QWidget *strip = CreateTitleStrip(pnArea(), QStringLiteral("Aguarde enquanto o backup é realizado..."));
    auto *wait = strip->findChild<QLabel *>(QStringLiteral("lblTitulo"));
    wait->setFont(font());
    Memo = new QPlainTextEdit(pnArea());
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    auto *layout = new QVBoxLayout(pnArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(Memo, 1);
    pnlBottom()->hide();
    FitSize(QSize(542, 281));
}

QAbstractButton *TClsControlVersionBackup::CancelButton() const
{
    return nullptr;
}

void TClsControlVersionBackup::appendLine(const QString &line)
{
    Memo->appendPlainText(line);
    QCoreApplication::processEvents();
}
