/*
 * Shows a warning that the database must be upgraded and asks whether to back it up first. The
 * constructor lays out a title strip, a read-only warning memo and a backup checkbox inside the
 * base dialog's content area. It reuses the base dialog's OK button as "&Continuar" and hides
 * Cancel, so that button is the only one left. The caller reads skipBackup() once the dialog has
 * closed.
 */
#include "clsbackupauth.h"

#include "titlestrip.h"

#include "framework/controls/zelbutton.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

QString TClsBackupAuth::warningText()
{
    // The empty strings become blank lines, so the joined text has one blank line between the
    // three paragraphs.
    return QStringList{
        QStringLiteral(
            "Com o objetivo de obter o máximo proveito desta nova versão, será necessário atualizar "
            "sua \"Base de Dados\"."),
        QString(),
        QStringLiteral("Para prosseguirmos com esta atualização é de supra importância realizar um backup de "
                       "sua \"Base de Dados\"."),
        QString(),
        QStringLiteral(
            "Caso sua empresa mantém rotinas apropriadas para backup e tiver plena certeza que foram "
            "realizadas com êxito, você poderá seguir direto para a atualização da \"Base de "
            "Dados\" desautorizando o backup abaixo."),
    }
        .join(QLatin1Char('\n'));
}

TClsBackupAuth::TClsBackupAuth(QWidget *parent) : TClsCustomDialog(parent)
{
    setObjectName(QStringLiteral("ClsBackupAuth"));
    setWindowTitle(QStringLiteral("Controle de Versão Banco de Dados"));
    setBorderIcons(false);
    // The area takes its own palette's tooltip colours. Autofill makes that window colour actually
    // paint behind the child widgets.
    QPalette info = pnArea()->palette();
    info.setColor(QPalette::Window, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::WindowText, info.color(QPalette::ToolTipText));
    pnArea()->setPalette(info);
    pnArea()->setAutoFillBackground(true);

    QWidget *strip = CreateTitleStrip(pnArea(), QStringLiteral("Banco de Dados"));

    auto *attention = new QLabel(QStringLiteral("ATENÇÃO!"), pnArea());
    attention->setObjectName(QStringLiteral("lblAtencao"));
    QFont bold = attention->font();
    bold.setBold(true);
    attention->setFont(bold);

    memo = new QPlainTextEdit(pnArea());
    memo->setObjectName(QStringLiteral("Memo"));
    ShowWholeText(memo, warningText(), 510);

    chbMakeBackup =
        new QCheckBox(QStringLiteral("Sim, desejo realizar o backup da \"Base de Dados\"."), pnArea());
    chbMakeBackup->setObjectName(QStringLiteral("chbMakeBackup"));
    // Checked from the start, so skipBackup() is false unless the user clears the box.
    chbMakeBackup->setChecked(true);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 8, 16, 8);
    content->addWidget(attention);
    content->addWidget(memo);
    content->addWidget(chbMakeBackup);
    content->addStretch(1);
    auto *layout = new QVBoxLayout(pnArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addLayout(content, 1);

    // This is the base dialog's own OK button, renamed and relabelled, not a new widget.
    btnContinuar = btnOK();
    btnContinuar->setObjectName(QStringLiteral("btnContinuar"));
    btnContinuar->setText(QStringLiteral("&Continuar"));
    btnCancel()->hide();
    // Tab goes from the checkbox straight to the button.
    setTabOrder(chbMakeBackup, btnContinuar);
    FitSize(QSize(542, 281));
}

bool TClsBackupAuth::skipBackup() const
{
    return !chbMakeBackup->isChecked();
}

QAbstractButton *TClsBackupAuth::CancelButton() const
{
    return nullptr;
}

void TClsBackupAuth::showEvent(QShowEvent *event)
{
    // The focus is set again on every showing, after the base handler has run.
    TClsCustomDialog::showEvent(event);
    chbMakeBackup->setFocus();
}
