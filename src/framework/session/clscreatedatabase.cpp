/*
 * Creates a database on a server from a dialog and then builds its schema through the program's
 * version module. The dialog reads a server name and a file path, and joins them into one database
 * name. The "&Criar" button runs createClicked, which checks both fields, calls CreateDataBase and
 * closes the dialog only on success. CreateDataBase first creates the empty database and then runs
 * the schema on it. If the schema fails or throws, the half-made database is dropped, so the same
 * name can be tried again.
 */
#include "clscreatedatabase.h"

#include "guardedapplication.h"
#include "sessionprompts.h"

#include "framework/controls/zelbutton.h"
#include "framework/schema/administrator.h"
#include "framework/schema/version/clscustomversion.h"
#include "platform/db/database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TClsCreateDataBase::TClsCreateDataBase(QWidget *parent) : TClsCustomDialog(parent)
{
    setObjectName(QStringLiteral("TClsCreateDataBase"));
    setWindowTitle(QStringLiteral("Criar Banco de Dados"));

    auto *serverLabel = new QLabel(QStringLiteral("Nome Servidor"), pnArea());
    edtServerName = new QLineEdit(pnArea());
    edtServerName->setObjectName(QStringLiteral("edtServerName"));
    serverLabel->setBuddy(edtServerName);
    auto *fileLabel = new QLabel(QStringLiteral("Arquivo Base de Dados Firebird ( *.gdb )"), pnArea());
    edtFile = new QLineEdit(pnArea());
    edtFile->setObjectName(QStringLiteral("edtFile"));
    fileLabel->setBuddy(edtFile);

    auto *layout = new QVBoxLayout(pnArea());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);
    layout->addWidget(serverLabel);
    layout->addWidget(edtServerName);
    layout->addSpacing(12);
    layout->addWidget(fileLabel);
    layout->addWidget(edtFile);
    layout->addStretch(1);

    btnOK = TClsCustomDialog::btnOK();
    btnCancel = TClsCustomDialog::btnCancel();
    btnOK->setText(QStringLiteral("&Criar"));
    btnCancel->setText(QStringLiteral("&Fechar"));
    FitSize(QSize(324, 177));

    // "&Criar" closes the dialog only once the database exists.
    disconnect(btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(btnOK, &QPushButton::clicked, this, &TClsCreateDataBase::createClicked);
}

void TClsCreateDataBase::showEvent(QShowEvent *event)
{
    TClsCustomDialog::showEvent(event);
    // The server name is the first field createClicked checks, so each showing puts the cursor
    // there.
    edtServerName->setFocus();
}

// For example, " srv " and " C:\db\a.gdb" give "srv:C:\db\a.gdb".
QString TClsCreateDataBase::databaseName() const
{
    // Blanks around what was typed or pasted are no part of a host name or a path.
    return edtServerName->text().trimmed() + QLatin1Char(':') + edtFile->text().trimmed();
}

QString TClsCreateDataBase::failureMessage()
{
    return QStringLiteral("Não foi possível criar o banco de dados. Tente novamente.\n"
                          "Caso o problema persistir contate o fabricante do software.");
}

namespace {

// A database whose schema stopped half-way can be neither used nor created again under its name: it goes,
// and the user can try again once the cause is mended.
void dropHalfMadeDatabase(const QString &databaseName)
{
    // This is a fresh attachment of its own, with the administrator's login in "user_name=" form,
    // so it does not depend on any connection left open by the failed schema.
    try {
        db::Database connection;
        connection.setDatabaseName(databaseName);
        connection.setParams({QStringLiteral("user_name=") + Administrator::user(),
                              QStringLiteral("password=") + Administrator::password()});
        connection.open();
        connection.dropDatabase();
    } catch (...) {
        // The error that stopped the schema is the one the user must see.
    }
}

} // namespace

bool TClsCreateDataBase::CreateDataBase(const QString &databaseName)
{
    WaitCursor wait;
    // A program that sets the VersionModuleClass factory gets its own version module; otherwise
    // the base TClsCustomVersion is used.
    std::unique_ptr<TClsCustomVersion> module =
        VersionModuleClass ? VersionModuleClass() : std::make_unique<TClsCustomVersion>();
    {
        db::Database connection;
        connection.setDatabaseName(databaseName);
        connection.setSqlDialect(3);
        // Creation takes the login as USER and PASSWORD clauses, together with the page size,
        // instead of the key=value form used for opening.
        connection.setParams({QStringLiteral("USER \"%1\"").arg(Administrator::user()),
                              QStringLiteral("PASSWORD \"%1\"").arg(Administrator::password()),
                              QStringLiteral("PAGE_SIZE 4096")});
        connection.createDatabase();
        // The creating attachment closes before the schema runs, because CreateSchema gets only
        // the database name and reaches the database through that.
        connection.close();
    }
    try {
        if (module->CreateSchema(databaseName))
            return true;
    } catch (...) {
        // The drop happens before rethrowing, so the caller sees the schema's own error and no
        // database is left behind under that name.
        dropHalfMadeDatabase(databaseName);
        throw;
    }
    dropHalfMadeDatabase(databaseName);
    return false;
}

void TClsCreateDataBase::createClicked()
{
    if (edtServerName->text().trimmed().isEmpty()) {
        SessionPrompts::ShowMessage(QStringLiteral("Digite o nome do servidor."), this);
        return;
    }
    if (edtFile->text().trimmed().isEmpty()) {
        SessionPrompts::ShowMessage(QStringLiteral("Digite o nome do arquivo (*.gdb)"), this);
        return;
    }
    bool ok = false;
    try {
        // Errors from creating the database itself (for example, an unreachable server or an
        // existing file) arrive here with nothing to drop.
        ok = CreateDataBase(databaseName());
    } catch (...) {
        // Errors go to the application's handler and the dialog stays open for another try.
        GuardedApplication::handleException(this, std::current_exception());
        return;
    }
    if (!ok) {
        SessionPrompts::ShowMessage(failureMessage(), this);
        return;
    }
    SessionPrompts::ShowMessage(QStringLiteral("Banco de Dados criado com sucesso."), this);
    // The flag is set only after a successful creation, just before accept closes the dialog.
    m_created = true;
    accept();
}
