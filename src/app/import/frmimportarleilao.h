#pragma once

#include "framework/forms/clscustomdialog.h"

#include <QString>

#include <exception>
#include <functional>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

/// The window that picks an auction file and imports it into the main connection's database.
class TfrmImportarLeilao : public TClsCustomDialog
{
    Q_OBJECT
public:
    /// Receives every failure of an import; the window shows nothing of its own for it.
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    /// The file dialog's filter, caption and pattern separated by "|".
    static const QString FileFilter;
    /// Files of at least this many lines show the progress of their import, which the user may cancel.
    static constexpr qsizetype ProgressFromLines = 1000;

    explicit TfrmImportarLeilao(QWidget *parent = nullptr);

    /// Without a handler of its own the window hands its failures to the application's error handler, which
    /// logs them and shows their message.
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

    QLabel *lblFileName() const { return m_lblFileName; }
    QLineEdit *edtFileNamePagadoria() const { return m_edtFileNamePagadoria; }
    QPushButton *btnSelecionarPagadoria() const { return m_btnSelecionarPagadoria; }
    /// Beside the buttons while a long import runs, hidden otherwise.
    QProgressBar *pbImportacao() const { return m_pbImportacao; }
    /// The dialog frame's buttons, "&Importar" and "&Fechar".
    QPushButton *btnOK() const;
    QPushButton *btnCancel() const;

    /// A filter of "caption|pattern" pairs ("Texto|*.txt|Todos|*.*") written the way Qt's file dialogs
    /// take it ("Texto (*.txt);;Todos (*.*)"); patterns separated by ";" become blank-separated.
    static QString QtFileFilter(const QString &filter);
    /// The text a user should see for an error: the message of the program's own exception types, what()
    /// of any other.
    static QString ErrorMessage(std::exception_ptr error);

public slots:
    /// "Procurar...": a file dialog; the chosen path becomes the edit's text, a cancelled one changes
    /// nothing.
    void selectFile();
    /// "&Importar": nothing when no file exists at the edit's path; otherwise the validation and import
    /// passes under the hourglass, then the success box. When notes of the file are stored already, a
    /// question (No by default) comes between the passes; No imports nothing and leaves the file's name.
    /// Failures go to the error handler, a file gone since its check among them ("Arquivo <path> não
    /// existe."). A long import shows its progress and keeps the program's events running; "&Fechar" becomes
    /// "Cancelar" meanwhile.
    void importFile();
    /// "&Fechar" and Escape; while an import runs they cancel it instead.
    void reject() override;

protected:
    /// Refused while an import runs: the window that owns it stays open.
    void closeEvent(QCloseEvent *event) override;

private:
    /// Asks, defaulting to No, whether a file whose notes are stored already is imported all the same.
    bool confirmStoredNotes(const QString &path, int stored, int noteCount);
    bool showProgress(bool checking, qsizetype line, qsizetype lineCount);
    void hideProgress();
    void reportError(std::exception_ptr error);

    QLabel *m_lblFileName = nullptr;
    QLineEdit *m_edtFileNamePagadoria = nullptr;
    QPushButton *m_btnSelecionarPagadoria = nullptr;
    QProgressBar *m_pbImportacao = nullptr;
    ErrorHandler m_errorHandler;
    bool m_importing = false;
    bool m_cancelRequested = false;
    Qt::FocusPolicy m_cancelFocusPolicy = Qt::StrongFocus;
};
