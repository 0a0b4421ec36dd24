/*
 * Builds the connection dialog: the saved database name as a caption, an edit for server and path,
 * and buttons to connect, cancel or create a database. showEvent fills both from the saved name
 * and notes whether the main module was connected, and to which database. Conectar goes through
 * ConnectTo and accepts on success, or asks whether to try again. done reopens the previous
 * database when the session was connected at show time but is no longer connected on closing.
 */
#include "clsloginserver.h"

#include "clscreatedatabase.h"
#include "clsdbdatamodule.h"
#include "connectionstep.h"
#include "guardedapplication.h"
#include "sessionprompts.h"

#include "framework/schema/version/clscustomversion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TClsLoginServer::TClsLoginServer(QWidget *parent) : TClsHintForm(parent)
{
    setObjectName(QStringLiteral("TClsLoginServer"));
    setWindowTitle(QStringLiteral("Login"));
    setBorderIcons(false);

    lblServerCaption = new QLabel(QStringLiteral("Servidor:"), ClientArea());
    lblServerCaption->setObjectName(QStringLiteral("lblServerCaption"));
    lblServerName = new QLabel(ClientArea());
    lblServerName->setObjectName(QStringLiteral("lblServerName"));
    // A long path must not widen the window: the edit below holds the same text, scrollable.
    lblServerName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    lblServidor = new QLabel(QStringLiteral("Servidor"), ClientArea());
    lblServidor->setObjectName(QStringLiteral("lblServidor"));
    edtServidor = new QLineEdit(ClientArea());
    edtServidor->setObjectName(QStringLiteral("edtServidor"));
    edtServidor->setMinimumWidth(373);
    edtServidor->setToolTip(QStringLiteral("<nome servidor>:<caminho do bando de dados>"));
    lblServidor->setBuddy(edtServidor);

    btConectar = new QPushButton(QStringLiteral("C&onectar"), ClientArea());
    btConectar->setObjectName(QStringLiteral("btConectar"));
    btConectar->setToolTip(QStringLiteral("Conectar-se ao banco de dados"));
    btCancelar = new QPushButton(QStringLiteral("&Cancelar"), ClientArea());
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->setToolTip(QStringLiteral("Cancelar Conexão"));
    btCreateDB = new QPushButton(QStringLiteral("Criar Banco de Dados..."), ClientArea());
    btCreateDB->setObjectName(QStringLiteral("btCreateDB"));
    for (QPushButton *button : {btConectar, btCancelar})
        button->setMinimumWidth(85);

    auto *top = new QHBoxLayout;
    top->addWidget(lblServerCaption);
    top->addWidget(lblServerName, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btCreateDB);
    buttons->addStretch(1);
    buttons->addWidget(btConectar);
    buttons->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addWidget(lblServidor);
    layout->addWidget(edtServidor);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setTabOrder(edtServidor, btConectar);
    setTabOrder(btConectar, btCancelar);
    setTabOrder(btCancelar, btCreateDB);
    FitSize(QSize(388, 119));

    connect(btConectar, &QPushButton::clicked, this, &TClsLoginServer::connectClicked);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btCreateDB, &QPushButton::clicked, this, &TClsLoginServer::createClicked);
}

// Static so that OpenConnection can ask the same question without showing this dialog.
QString TClsLoginServer::retryQuestion()
{
    return QStringLiteral("Não foi possível conectar o banco de dados, deseja tentar novamente?");
}

QAbstractButton *TClsLoginServer::CancelButton() const
{
    return btCancelar;
}

void TClsLoginServer::showEvent(QShowEvent *event)
{
    const QString saved = ReadSavedDatabaseName();
    lblServerName->setText(saved);
    lblServerName->setToolTip(saved);
    edtServidor->setText(saved);
    // The connection state is taken once, at show time; done compares it with the state on
    // closing.
    if (ClsDBDataModule) {
        m_wasConnected = ClsDBDataModule->dbMain->isConnected();
        m_previousName = ClsDBDataModule->dbMain->databaseName();
    }
    // Creating a database is offered only when VersionModuleClass is set.
    btCreateDB->setVisible(bool(VersionModuleClass));
    edtServidor->setFocus();
    TClsHintForm::showEvent(event);
}

void TClsLoginServer::connectClicked()
{
    if (ConnectTo(edtServidor->text())) {
        accept();
        return;
    }
    // Answering yes keeps the dialog open with the typed text kept and focus back in the edit;
    // answering no rejects.
    if (SessionPrompts::AskYesNo(retryQuestion(), this))
        edtServidor->setFocus();
    else
        reject();
}

void TClsLoginServer::createClicked()
{
    TClsCreateDataBase dialog(this);
    dialog.exec();
    // A created database's name only fills the edit; connecting still takes a press of Conectar.
    if (dialog.created())
        edtServidor->setText(dialog.databaseName());
}

void TClsLoginServer::done(int result)
{
    // This runs only when the session was connected at show time and is disconnected now. The
    // previous database is closed, renamed back and reopened, and errors go to the application's
    // handler.
    if (ClsDBDataModule && m_wasConnected && !ClsDBDataModule->dbMain->isConnected()) {
        db::Database &database = *ClsDBDataModule->dbMain;
        try {
            database.close();
            database.setDatabaseName(m_previousName);
            database.open();
        } catch (...) {
            GuardedApplication::handleException(this, std::current_exception());
        }
    }
    TClsHintForm::done(result);
}
