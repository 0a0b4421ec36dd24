/*
 * Provides the shared ground of the data-entry tests: SQL for one note, two helpers that drive
 * widgets with synthetic mouse and key events, and NoteSession, which builds and tears down what
 * the tests run on. The constructor works in a fixed order: it copies the schema, fills it with
 * notes, opens the main module with a user and work date, then creates the note data module and
 * the transaction on that connection, and last installs an error handler that collects messages.
 * The destructor undoes this, restoring the handler first and closing the modules in reverse
 * order.
 */
#include "notesession.h"

#include "sessiontestsupport.h"

#include "app/data/dmleilao.h"
#include "framework/data/clsdatamodule.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/programdirectory.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QScrollBar>
#include <QTest>

QString noteInsert(int id, const QString &date, const QString &nome)
{
    // The ID appears three times: as ID, after "L" in the auction number, and as the note number.
    // The amounts are fixed and consistent with each other: 1000 of goods at 5% gives the
    // commission of 50, and 1000 + 50 + 10 of fee gives the total of 1060.
    return QStringLiteral("insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_DOCUMENTO, "
                          "CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, "
                          "NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID) values (%1, '%2', 'L%1', 1, '52998224725', '%3', "
                          "%1, 1000, 5, 50, 10, 1060, 1)")
        .arg(id)
        .arg(date, nome);
}

void clickToTheEnd(QScrollBar *bar)
{
    // The click lands 4 pixels in from the right end at half the height, where the forward arrow
    // of a horizontal bar sits. The loop stops after 60 clicks, so a bar whose value never reaches
    // its maximum cannot loop forever.
    const QPoint arrow(bar->width() - 4, bar->height() / 2);
    for (int i = 0; i < 60 && bar->value() < bar->maximum(); ++i)
        QTest::mouseClick(bar, Qt::LeftButton, {}, arrow);
}

void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Printable ASCII, 0x20 to 0x7e, goes through keyClick as a plain char. Everything else,
        // control characters included, is sent as Key_unknown with the character as the event's
        // text.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

NoteSession::NoteSession(SchemaTemplate &schema, const QString &fileName, const QStringList &moreSql)
{
    // The program directory points at a temporary folder that the session owns; the destructor
    // sets the path back to empty before that folder is deleted.
    ProgramDirectory::setPath(m_programDir.path());
    path = schema.copy(fileName);
    execOn(path, QStringList{noteInsert(101, QStringLiteral("2008-02-01"), QStringLiteral("ANA")),
                             noteInsert(102, QStringLiteral("2008-02-05"), QStringLiteral("BRUNO")),
                             noteInsert(103, QStringLiteral("2008-02-10"), QStringLiteral("CARLA"))} +
                     moreSql + QStringList{QStringLiteral("set generator GEN_CONTROLE_ID to 500")});
    module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    module->dbMain->setDatabaseName(path);
    module->dbMain->open();
    module->ZelSQLGlobals->setUsuarioID(1);
    module->ZelSQLGlobals->setUsuario(QStringLiteral("OPERADOR"));
    module->ZelSQLGlobals->setModuloID(1);
    module->ZelSQLGlobals->DataAtual().setData(QDate(2008, 2, 15));
    dm.reset(TClsDataModule::create<TdmLeilao>());
    tr = std::make_unique<db::Transaction>();
    // With nowait, a lock conflict fails at once instead of waiting. With read_committed and
    // rec_version, reads see the latest committed version of each record.
    tr->setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    tr->setDefaultAction(db::EndAction::RollbackRetaining);
    tr->setDefaultDatabase(module->dbMain);
    // Each exception that reaches the handler only appends its message to handled; nothing is
    // shown.
    m_previousHandler =
        ZelErrorHandler::install([this](std::exception_ptr e) { handled << ZelErrorHandler::messageOf(e); });
}

NoteSession::~NoteSession()
{
    // The previous handler goes back first, so no later error reaches the lambda that captures
    // this. The note data module is then freed before the transaction and the main module it
    // depends on, and an open transaction is rolled back rather than left to its default.
    ZelErrorHandler::install(m_previousHandler);
    dm.reset();
    if (tr->isActive())
        tr->rollback();
    tr.reset();
    module.reset();
    ProgramDirectory::setPath({});
}
