/*
 * A progress window that lists the backup service's output line by line under a wait title strip,
 * with no buttons. showWhile builds one on the stack, shows it application-modal under the wait
 * cursor, and hands the work a handler that appends each line and processes events so the window
 * repaints. m_working is true for the whole run, which makes closeEvent ignore every close. The
 * cursor is restored and m_working cleared whether the work returns or throws, and a throw goes on
 * to the caller.
 */
#include "clscontrolversionbackup.h"

#include "titlestrip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TClsControlVersionBackup::TClsControlVersionBackup(QWidget *parent)
    : TClsControlVersionBackup(backupWaitText(), parent)
{}

TClsControlVersionBackup::TClsControlVersionBackup(const QString &waitText, QWidget *parent)
    : TClsCustomDialog(parent)
{
    setObjectName(QStringLiteral("ClsControlVersionBackup"));
    setWindowTitle(QStringLiteral("Controle de Versão Banco de Dados"));
    setBorderIcons(false);
    QWidget *strip = CreateTitleStrip(pnArea(), waitText);
    auto *wait = strip->findChild<QLabel *>(QStringLiteral("lblTitulo"));
    // Drops the bold, enlarged font the strip gives its title, so the wait text shows in the
    // dialog's own font.
    wait->setFont(font());
    Memo = new QPlainTextEdit(pnArea());
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    auto *layout = new QVBoxLayout(pnArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(Memo, 1);
    // No buttons here: the window goes away when showWhile returns and destroys it.
    pnlBottom()->hide();
    FitSize(QSize(542, 281));
}

QString TClsControlVersionBackup::backupWaitText()
{
    return QStringLiteral("Aguarde enquanto o backup é realizado...");
}

QString TClsControlVersionBackup::restoreWaitText()
{
    return QStringLiteral("Aguarde enquanto o banco de dados é restaurado do backup...");
}

QAbstractButton *TClsControlVersionBackup::CancelButton() const
{
    return nullptr;
}

void TClsControlVersionBackup::appendLine(const QString &line)
{
    Memo->appendPlainText(line);
    // The work blocks the event loop, so without this each line would stay unpainted until the
    // work ended.
    QCoreApplication::processEvents();
}

void TClsControlVersionBackup::closeEvent(QCloseEvent *event)
{
    if (m_working) {
        event->ignore();
        return;
    }
    TClsCustomDialog::closeEvent(event);
}

void TClsControlVersionBackup::showWhile(QWidget *parent, const QString &waitText,
                                         const std::function<void(const LineHandler &)> &work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TClsControlVersionBackup progress(waitText, parent);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.m_working = true;
    progress.show();
    // Paints the window once before the work takes over the thread.
    QCoreApplication::processEvents();
    try {
        work([&progress](const QString &line) { progress.appendLine(line); });
    } catch (...) {
        progress.m_working = false;
        QApplication::restoreOverrideCursor();
        throw;
    }
    progress.m_working = false;
    QApplication::restoreOverrideCursor();
}
