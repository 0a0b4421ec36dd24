/*
 * Picks an auction file through a file dialog and imports it with a TdmImportaLeilao module,
 * keeping the window open so that one file can follow another. importFile refuses to start inside
 * a running import (m_importing), checks the file, then imports it under a wait cursor. Between
 * the check and the import it asks whether to go on when notes of the file are stored already. For
 * files of ProgressFromLines lines or more, the module's progress callback goes to showProgress,
 * which turns "&Fechar" into "Cancelar" and lets events run. While an import runs, reject only
 * sets m_cancelRequested, and the callback hands that back to the module. A scope guard calls
 * hideProgress on every way out of the import, and failures go to reportError.
 */
#include "frmimportarleilao.h"

#include "app/import/dmimportaleilao.h"
#include "app/import/importerror.h"
#include "app/import/leilaofile.h"
#include "framework/controls/zelbutton.h"
#include "framework/session/guardedapplication.h"
#include "platform/db/dberror.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <limits>
#include <optional>

// Pairs of caption and pattern separated by "|"; QtFileFilter turns this one into "Arquivo
// Importação Resgate (*.txt)".
const QString TfrmImportarLeilao::FileFilter = QStringLiteral("Arquivo Importação Resgate|*.txt");

namespace {

/// Shows the hourglass for as long as it lives.
class WaitCursor
{
public:
    // Override cursors stack in Qt, so each set here is matched by exactly one restore in the
    // destructor.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

TfrmImportarLeilao::TfrmImportarLeilao(QWidget *parent) : TClsCustomDialog(parent)
{
    setObjectName(QStringLiteral("frmImportarLeilao"));
    setWindowTitle(QStringLiteral("Importar Leilão"));

    m_lblFileName = new QLabel(QStringLiteral("Nome arquivo importação"), pnArea());
    m_lblFileName->setObjectName(QStringLiteral("lblFileName"));

    m_edtFileNamePagadoria = new QLineEdit(pnArea());
    m_edtFileNamePagadoria->setObjectName(QStringLiteral("edtFileNamePagadoria"));
    m_edtFileNamePagadoria->setReadOnly(true);
    // Out of the Tab order but still clickable, so that a long path can be scrolled and copied.
    m_edtFileNamePagadoria->setFocusPolicy(Qt::ClickFocus);
    // The read-only edit takes the button face as its background, so it does not look like a field
    // to type in.
    QPalette face = m_edtFileNamePagadoria->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    m_edtFileNamePagadoria->setPalette(face);
    m_lblFileName->setBuddy(m_edtFileNamePagadoria);

    m_btnSelecionarPagadoria = new QPushButton(QStringLiteral("Procurar..."), pnArea());
    m_btnSelecionarPagadoria->setObjectName(QStringLiteral("btnSelecionarPagadoria"));
    QFont bold = m_btnSelecionarPagadoria->font();
    bold.setBold(true);
    m_btnSelecionarPagadoria->setFont(bold);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_edtFileNamePagadoria, 1);
    fileRow->addWidget(m_btnSelecionarPagadoria);
    auto *layout = new QVBoxLayout(pnArea());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_lblFileName);
    layout->addLayout(fileRow);
    layout->addStretch(1);

    // In the free room left of the buttons, so that the window keeps its size.
    m_pbImportacao = new QProgressBar(pnlBottom());
    m_pbImportacao->setObjectName(QStringLiteral("pbImportacao"));
    QFont normal = m_pbImportacao->font();
    normal.setBold(false);
    m_pbImportacao->setFont(normal);
    m_pbImportacao->hide();
    // Without a box layout in the bottom panel the bar is never placed in a layout. With one, the
    // order becomes spacing, bar, spacing, then the panel's own items.
    if (auto *bottom = qobject_cast<QBoxLayout *>(pnlBottom()->layout())) {
        bottom->insertSpacing(0, 8);
        bottom->insertWidget(1, m_pbImportacao);
        // The bar takes the room the stretch held.
        for (int i = 0; i < bottom->count(); ++i)
            bottom->setStretch(i, bottom->itemAt(i)->widget() == m_pbImportacao ? 1 : 0);
        bottom->insertSpacing(2, 8);
    }

    btnOK()->setText(QStringLiteral("&Importar"));
    btnCancel()->setText(QStringLiteral("&Fechar"));
    FitSize(QSize(591, 129));

    // The file name edit takes click focus only, so Tab runs from "Procurar..." to "&Importar" to
    // "&Fechar".
    setTabOrder(m_btnSelecionarPagadoria, btnOK());
    setTabOrder(btnOK(), btnCancel());
    m_btnSelecionarPagadoria->setFocus();

    connect(m_btnSelecionarPagadoria, &QPushButton::clicked, this, &TfrmImportarLeilao::selectFile);
    // "&Importar" keeps the window open: several files can be imported one after the other.
    disconnect(btnOK(), &QAbstractButton::clicked, this, &QDialog::accept);
    connect(btnOK(), &QPushButton::clicked, this, &TfrmImportarLeilao::importFile);
}

QPushButton *TfrmImportarLeilao::btnOK() const
{
    return TClsCustomDialog::btnOK();
}

QPushButton *TfrmImportarLeilao::btnCancel() const
{
    return TClsCustomDialog::btnCancel();
}

QString TfrmImportarLeilao::QtFileFilter(const QString &filter)
{
    // Pairs are read two parts at a time, and a trailing caption with no pattern is dropped. For
    // example, "Texto|*.txt;*.csv" gives "Texto (*.txt *.csv)", and an empty filter gives an empty
    // string.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString TfrmImportarLeilao::ErrorMessage(std::exception_ptr error)
{
    // The program's own types are tried before std::exception, so their message() is used even if
    // one of them also derives from it.
    try {
        std::rethrow_exception(error);
    } catch (const db::DatabaseError &e) {
        return e.message();
    } catch (const db::ValueError &e) {
        return e.message();
    } catch (const db::ProgrammingError &e) {
        return e.message();
    } catch (const ImportError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void TfrmImportarLeilao::selectFile()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgSelecionarPagadoria"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QtFileFilter(FileFilter));
    const QString current = m_edtFileNamePagadoria->text();
    // With a path already chosen, the dialog opens in that file's folder.
    if (!current.isEmpty())
        dialog.setDirectory(QFileInfo(current).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // On Windows the path is shown with backslashes, for example "C:\dados\leilao.txt".
    m_edtFileNamePagadoria->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TfrmImportarLeilao::importFile()
{
    // A long import lets events run: a second click must not start an import inside the first.
    if (m_importing)
        return;
    const QString path = m_edtFileNamePagadoria->text();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // Restores m_importing to false on every way out, the early return after a No and thrown
    // exceptions included.
    const QScopedValueRollback<bool> importing(m_importing, true);
    // A cancel left over from an earlier import must not stop this one.
    m_cancelRequested = false;
    try {
        // Held in an optional so that the question box can be shown with the normal cursor.
        std::optional<WaitCursor> hourglass(std::in_place);
        // Declared after the cursor, so it is destroyed first: the buttons are back before the
        // cursor returns, and before either message box below opens.
        const auto progressOff = qScopeGuard([this] { hideProgress(); });
        TdmImportaLeilao module;
        module.setFileName(path);
        // Files under ProgressFromLines lines always answer true, with no bar and no way to
        // cancel. A file of 999 lines never calls showProgress; one of 1000 does.
        module.setProgressHandler([this](TdmImportaLeilao::Step step, qsizetype line, qsizetype lineCount) {
            return lineCount < ProgressFromLines ||
                   showProgress(step == TdmImportaLeilao::Step::Checking, line, lineCount);
        });
        module.CheckFile(); // true, or it throws
        // The new name is all that keeps a file from being imported twice; a file given its old name back,
        // or a copy of it, would store every note a second time unasked.
        if (const int stored = module.StoredNotes(); stored > 0) {
            // Drops the hourglass while the user answers, and emplace brings it back for the
            // import pass.
            hourglass.reset();
            if (!confirmStoredNotes(path, stored, module.CheckedTotals().noteCount))
                return;
            hourglass.emplace();
        }
        // False when the file is gone since it was checked (another user's import renamed it, say).
        if (!module.ImportFile())
            throw LeilaoFile::missingFile(path);
    } catch (const db::SilentAbort &) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Importação"),
                        QStringLiteral("Importação cancelada. Nenhuma nota foi importada."), QMessageBox::Ok,
                        this);
        box.exec();
        return;
    } catch (...) {
        reportError(std::current_exception());
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Importação"),
                    QStringLiteral("Importação de leilão concluída."), QMessageBox::Ok, this);
    box.exec();
}

bool TfrmImportarLeilao::confirmStoredNotes(const QString &path, int stored, int noteCount)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmar"),
                    TdmImportaLeilao::StoredNotesText(path, stored, noteCount) +
                        QStringLiteral("\n\nDeseja importar o arquivo assim mesmo?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    // No is the default, so Enter alone never imports the notes a second time.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Shows how far the import has come and lets the program's events run, a click on "Cancelar" among them.
// False once the user has cancelled.
bool TfrmImportarLeilao::showProgress(bool checking, qsizetype line, qsizetype lineCount)
{
    // Only the first call of an import sets up the window; later calls only move the bar.
    if (m_pbImportacao->isHidden()) {
        // Keys pressed while waiting must not reach "Cancelar" (Enter moves on to the next control): it
        // takes clicks and Escape only.
        m_edtFileNamePagadoria->setFocus();
        btnOK()->setEnabled(false);
        m_btnSelecionarPagadoria->setEnabled(false);
        // Kept so that hideProgress can give "&Fechar" back the focus policy it had.
        m_cancelFocusPolicy = btnCancel()->focusPolicy();
        btnCancel()->setFocusPolicy(Qt::NoFocus);
        btnCancel()->setText(QStringLiteral("Cancelar"));
        m_pbImportacao->show();
    }
    m_pbImportacao->setFormat(checking ? QStringLiteral("Verificando o arquivo... %p%")
                                       : QStringLiteral("Importando as notas... %p%"));
    // QProgressBar takes int, so counts beyond INT_MAX are capped. A file of 3,000,000,000 lines
    // gets a maximum of 2147483647, and the line value is capped to that maximum too.
    m_pbImportacao->setRange(0, int(qMin<qsizetype>(lineCount, std::numeric_limits<int>::max())));
    m_pbImportacao->setValue(int(qMin<qsizetype>(line, m_pbImportacao->maximum())));
    // A click on "Cancelar" handled here runs reject, which sets m_cancelRequested, so this same
    // call already returns false.
    QCoreApplication::processEvents();
    return !m_cancelRequested;
}

void TfrmImportarLeilao::hideProgress()
{
    // The guard in importFile also calls this for short files that never showed the bar; returning
    // leaves the buttons and focus as they were.
    if (m_pbImportacao->isHidden())
        return;
    m_pbImportacao->hide();
    btnCancel()->setText(QStringLiteral("&Fechar"));
    btnCancel()->setFocusPolicy(m_cancelFocusPolicy);
    m_btnSelecionarPagadoria->setEnabled(true);
    btnOK()->setEnabled(true);
    // Focus goes back to "&Importar", ready for the next file.
    btnOK()->setFocus();
}

void TfrmImportarLeilao::reject()
{
    // While an import runs, Escape and "Cancelar" only flag the cancel, and the window stays open
    // until the import unwinds.
    if (m_importing) {
        m_cancelRequested = true;
        return;
    }
    TClsCustomDialog::reject();
}

void TfrmImportarLeilao::closeEvent(QCloseEvent *event)
{
    if (m_importing) {
        // Ignoring the event keeps the window open, because the import is still running inside
        // importFile.
        event->ignore();
        return;
    }
    TClsCustomDialog::closeEvent(event);
}

void TfrmImportarLeilao::reportError(std::exception_ptr error)
{
    // A handler given through setErrorHandler replaces the application's handler entirely.
    if (m_errorHandler) {
        m_errorHandler(error);
        return;
    }
    GuardedApplication::handleException(this, error);
}
