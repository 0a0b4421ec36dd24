/*
 * Blocks the program until the database is upgraded. The dialog shows a warning and, on its first
 * showing, runs a backup unless skipBackup was given. "Atualizar" checks that no other program is
 * upgrading and asks VersionBackup whether the user count and the backup allow going on; only then
 * does it accept. The base dialog's accept and reject handlers are cut from both buttons, so these
 * checks decide how the dialog closes. m_proceed records the answer: it is true only after an
 * accepted upgrade. The message box and the backup step are function members set in the
 * constructor, and atualizar and showEvent call them through those members.
 */
#include "clscontrolversion.h"

#include "clscontrolversionbackup.h"
#include "titlestrip.h"
#include "versionbackup.h"

#include "framework/controls/zelbutton.h"
#include "platform/db/database.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QString TClsControlVersion::messageText()
{
    return QStringLiteral(
        "Para continuar a executar o programa é necessário atualizar a base de dados, "
        "certifique-se que não tenha nenhum usuário utilizando o sistema ou conectado a base "
        "dados. Para atualizar clique no botão \"Atualizar\".");
}

TClsControlVersion::TClsControlVersion(db::Database &connection, const QString &databaseName, bool skipBackup,
                                       QWidget *parent)
    : TClsCustomDialog(parent), m_connection(connection), m_databaseName(databaseName),
      m_skipBackup(skipBackup)
{
    setObjectName(QStringLiteral("ClsControlVersion"));
    setWindowTitle(QStringLiteral("Controle de Versão Banco de Dados"));
    setBorderIcons(false);
    QWidget *strip = CreateTitleStrip(pnArea(), QStringLiteral("Banco de Dados"));

    auto *icon = new QLabel(pnArea());
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    memMensagem = new QPlainTextEdit(pnArea());
    memMensagem->setObjectName(QStringLiteral("memMensagem"));
    ShowWholeText(memMensagem, messageText(), 450);

    auto *content = new QHBoxLayout;
    content->setContentsMargins(16, 12, 16, 8);
    content->setSpacing(12);
    content->addWidget(icon);
    content->addWidget(memMensagem, 1);
    auto *layout = new QVBoxLayout(pnArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addLayout(content);
    layout->addStretch(1);

    btnOK = TClsCustomDialog::btnOK();
    btnCancel = TClsCustomDialog::btnCancel();
    btnOK->setText(QStringLiteral("&Atualizar"));
    btnCancel->setText(QStringLiteral("&Fechar"));
    FitSize(QSize(542, 281));

    // Without these calls, the base dialog's handlers would still close the dialog on a click,
    // whatever atualizar decides.
    disconnect(btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    disconnect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, &TClsControlVersion::atualizar);
    // Escape clicks "&Fechar".
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_proceed = false;
        reject();
    });

    // Reassigning showMessage or runBackup after construction changes what atualizar and showEvent
    // do.
    showMessage = [this](const QString &text) {
        QMessageBox::warning(this, QStringLiteral("Controle de Versão Banco de Dados"), text);
    };
    runBackup = [this] { return backupWithProgress(); };
}

void TClsControlVersion::showEvent(QShowEvent *event)
{
    TClsCustomDialog::showEvent(event);
    btnOK->setFocus();
    // The backup runs once per showing, not again on later clicks.
    if (!m_skipBackup && !m_backupDone) {
        // The flag is set before the backup starts. A failed or throwing backup is therefore not
        // retried on a later showing, and m_backupFile keeps the value it had.
        m_backupDone = true;
        m_backupFile = runBackup();
    }
}

QString TClsControlVersion::backupWithProgress()
{
    // The backup is the upgrade's first step: a program starting meanwhile is told to wait for it rather than
    // asked for a backup of its own (and then shown this one's connections as users at work).
    const auto mark = [this](bool on) {
        // Every exception is swallowed here. A flag that cannot be set or cleared neither stops
        // the backup nor aborts the upgrade.
        try {
            VersionBackup::MarkUpgrading(m_connection, on);
        } catch (...) {
        }
    };
    mark(true);
    QString file;
    // The lambda captures `file` by reference, so RunBackup's result reaches it through the
    // callback that showWhile is given.
    TClsControlVersionBackup::showWhile(this, TClsControlVersionBackup::backupWaitText(),
                                        [&](const TClsControlVersionBackup::LineHandler &onLine) {
                                            file = VersionBackup::RunBackup(m_databaseName, onLine);
                                        });
    mark(false);
    return file;
}

void TClsControlVersion::atualizar()
{
    int users = 0;
    try {
        // Its connections would be counted as users below, which would not tell what to wait for.
        if (VersionBackup::UpgradesElsewhere(m_connection) > 0) {
            showMessage(VersionBackup::UpgradeElsewhereMessage());
            return;
        }
        // This count is taken only after the check above has found no other upgrade running.
        users = int(m_connection.attachedUsers().size());
    } catch (const std::exception &e) {
        // Without the list nobody can tell whether others are working: do not upgrade blindly.
        showMessage(VersionBackup::UsersUnknownMessage(e));
        return;
    }
    // An empty refusal allows the upgrade. Any other text is shown, and the dialog stays open for
    // another try.
    const QString refusal = VersionBackup::ProceedRefusal(users, m_backupFile, m_skipBackup);
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        return;
    }
    m_proceed = true;
    accept();
}
