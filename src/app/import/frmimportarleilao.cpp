#include "frmimportarleilao.h"

#include "app/import/dmimportaleilao.h"
#include "app/import/importerror.h"
#include "framework/controls/zelbutton.h"
#include "framework/session/guardedapplication.h"
#include "platform/db/dberror.h"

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
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <limits>
#include <memory>

const QString TfrmImportarLeilao::FileFilter = QStringLiteral("Arquivo Importação Resgate|*.txt");

namespace {

/// Shows the hourglass for as long as it lives.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Shows how far the import has come in a window of its own, created at the first report, and lets the
// program's events run (a click on "Cancelar" among them). False once the user has cancelled.
bool showProgress(std::unique_ptr<QProgressDialog> &progress, QWidget *owner, TdmImportaLeilao::Step step,
                  qsizetype line, qsizetype lineCount)
{
    if (!progress) {
        progress = std::make_unique<QProgressDialog>(owner);
        progress->setObjectName(QStringLiteral("dlgProgresso"));
        progress->setWindowTitle(QStringLiteral("Importação"));
        progress->setCancelButtonText(QStringLiteral("Cancelar"));
        // Nothing else of the program may be used, or closed, while the file is imported.
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setAutoReset(false);
        progress->setAutoClose(false);
        progress->setMinimumDuration(0);
        progress->setMinimumWidth(360);
    }
    if (progress->wasCanceled())
        return false;
    progress->setLabelText(step == TdmImportaLeilao::Step::Checking
                               ? QStringLiteral("Verificando o arquivo...")
                               : QStringLiteral("Importando as notas..."));
    progress->setMaximum(int(qMin<qsizetype>(lineCount, std::numeric_limits<int>::max())));
    // A modal progress window runs the pending events as its value changes.
    progress->setValue(int(qMin<qsizetype>(line, progress->maximum())));
    return !progress->wasCanceled();
}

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

    btnOK()->setText(QStringLiteral("&Importar"));
    btnCancel()->setText(QStringLiteral("&Fechar"));
    FitSize(QSize(591, 129));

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
    if (!current.isEmpty())
        dialog.setDirectory(QFileInfo(current).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_edtFileNamePagadoria->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TfrmImportarLeilao::importFile()
{
    // The progress window lets events run: a second click must not start an import inside the first.
    if (m_importing)
        return;
    const QString path = m_edtFileNamePagadoria->text();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QScopedValueRollback<bool> importing(m_importing, true);
    try {
        const WaitCursor hourglass;
        // Outlives the module, whose handler shows it; both are gone before any message box.
        std::unique_ptr<QProgressDialog> progress;
        TdmImportaLeilao module;
        module.setFileName(path);
        module.setProgressHandler(
            [this, &progress](TdmImportaLeilao::Step step, qsizetype line, qsizetype lineCount) {
                return lineCount < ProgressFromLines || showProgress(progress, this, step, line, lineCount);
            });
        module.CheckFile(); // true, or it throws
        // False when the file is gone since it was checked (another user's import renamed it, say).
        if (!module.ImportFile())
            throw ImportError(QStringLiteral("Arquivo ") + path + QStringLiteral(" não existe."));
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

void TfrmImportarLeilao::reject()
{
    if (m_importing)
        return;
    TClsCustomDialog::reject();
}

void TfrmImportarLeilao::reportError(std::exception_ptr error)
{
    if (m_errorHandler) {
        m_errorHandler(error);
        return;
    }
    GuardedApplication::handleException(this, error);
}
