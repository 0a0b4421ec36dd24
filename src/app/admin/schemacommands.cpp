/*
 * Provides the admin tool's three schema commands: create a database and run every schema version
 * on it, upgrade an existing database to this program's versions, and run a SQL script file. Each
 * handler receives the arguments after the command name and writes to the given out and err
 * streams. Each returns 2 for a wrong argument list, 1 for a failure and 0 for success. Creation
 * and upgrade both go through the module returned by VersionModuleClass, which prints each version
 * as it runs. Script runs go through TZelIBSQLObj over one connection and its default transaction.
 * RegisterSchemaCommands adds the handlers under Portuguese names with English aliases.
 */
#include "admincommands.h"
#include "consoleupgradedialogs.h"

#include "framework/schema/eisqlexception.h"
#include "framework/schema/version/clscustomversion.h"
#include "framework/schema/zelibsqlobj.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

int createDatabase(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Exactly one argument is accepted. It is passed unchanged to setDatabaseName, so either the
    // server:path form or a local path given in the help text works.
    if (args.size() != 1) {
        err << QStringLiteral("uso: quintaris-admin criar-banco <banco>") << Qt::endl;
        return 2;
    }
    const QString name = args.first();
    try {
        db::Database database;
        database.setDatabaseName(name);
        const QStringList login = AdminLoginParams();
        // The database is created as SYSDBA. The password is the text after the first '=' in the
        // last admin login parameter, so a last entry of x=y gives PASSWORD 'y'.
        database.setParams({QStringLiteral("USER 'SYSDBA'"),
                            QStringLiteral("PASSWORD '%1'").arg(login.last().section(QLatin1Char('='), 1)),
                            QStringLiteral("PAGE_SIZE 4096")});
        database.createDatabase();
        // The creating connection is closed before CreateSchema runs. CreateSchema receives only
        // the name and opens the database itself.
        database.close();
        auto module = VersionModuleClass();
        // The lambda holds out by reference. It is used only while module lives inside this try
        // block.
        module->onVersionRun = [&](const TVersion &v) { out << v.displayText() << Qt::endl; };
        // A false answer from CreateSchema, unlike an exception, is reported with the generic
        // retry message.
        if (!module->CreateSchema(name)) {
            err << QStringLiteral("Não foi possível criar o banco de dados. Tente novamente.") << Qt::endl;
            return 1;
        }
    } catch (const EISQLException &e) {
        // The SQL exception prints its message and data; its outcome follows only when it is
        // non-empty.
        err << e.message() << Qt::endl << e.data() << Qt::endl;
        if (!e.outcome().isEmpty())
            err << e.outcome() << Qt::endl;
        return 1;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Banco de Dados criado com sucesso.") << Qt::endl;
    return 0;
}

int upgrade(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    // The flag may appear anywhere, and removeAll drops every copy. For example, atualizar
    // --sem-backup db leaves rest as [db] with noBackup true.
    const bool noBackup = rest.removeAll(QStringLiteral("--sem-backup")) > 0;
    if (rest.size() != 1) {
        err << QStringLiteral("uso: quintaris-admin atualizar <banco> [--sem-backup]") << Qt::endl;
        return 2;
    }
    auto module = VersionModuleClass();
    module->onVersionRun = [&](const TVersion &v) { out << v.displayText() << Qt::endl; };
    // The dialogs object is told whether to back up first. A false result from UpdateDatabase, not
    // an exception, marks the database as not accepted.
    ConsoleUpgradeDialogs dialogs(!noBackup, out, err);
    if (!UpdateDatabase(*module, rest.first(), dialogs)) {
        err << QStringLiteral("O banco de dados não foi aceito: %1").arg(rest.first()) << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Banco de dados pronto: %1").arg(rest.first()) << Qt::endl;
    return 0;
}

QStringList readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::ValueError(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // The file is decoded as UTF-8 first. If any byte sequence is invalid, the whole file is
    // decoded again as Windows-1252, so a lone byte 0xE9 reads as é.
    if (utf8.hasError())
        text = QStringDecoder("windows-1252")(bytes);
    // CRLF becomes LF before the split, so lines carry no trailing carriage return. A final
    // newline yields a last empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

int runScript(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 2) {
        err << QStringLiteral("uso: quintaris-admin executar-script <banco> <arquivo>") << Qt::endl;
        return 2;
    }
    try {
        db::Database database;
        database.setDatabaseName(args.at(0));
        database.setParams(AdminLoginParams());
        database.open();
        db::Transaction defaultTrans;
        defaultTrans.setObjectName(QStringLiteral("DefaultTrans"));
        defaultTrans.setParams(
            {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
        defaultTrans.setDefaultAction(db::EndAction::Rollback);
        defaultTrans.setDefaultDatabase(&database);
        database.setDefaultTransaction(&defaultTrans);
        TZelIBSQLObj executor;
        executor.setDatabase(&database);
        // The default and the DDL transaction index both point at transaction 0, and AutoDDL is
        // on.
        executor.setDefaultTransIDX(0);
        executor.setDDLTransIDX(0);
        executor.setAutoDDL(true);
        // The executor gets the script file's absolute folder, not the working directory.
        executor.setScriptDirectory(QFileInfo(args.at(1)).absolutePath());
        executor.setQuery(readScript(args.at(1)));
        int statements = 0;
        // The count is the number of progress callbacks the executor makes. It is reported below
        // as the number of commands run.
        executor.setOnQueryProgress([&](TZelIBSQLObj *) { ++statements; });
        executor.ExecuteScript();
        // What the script left uncommitted is committed: the tool runs scripts to completion.
        for (int i = 0; i < database.transactionCount(); ++i)
            if (database.transaction(i)->isActive())
                database.transaction(i)->commit();
        out << QStringLiteral("%1 comando(s) executado(s).").arg(statements) << Qt::endl;
    } catch (const EISQLException &e) {
        // The category is printed as its integer value, followed by the error number and the
        // message.
        err << QStringLiteral("Erro na categoria %1 (erro %2): %3")
                   .arg(int(e.category()))
                   .arg(e.errorNumber())
                   .arg(e.message())
            << Qt::endl;
        if (!e.data().isEmpty())
            err << e.data() << Qt::endl;
        if (!e.outcome().isEmpty())
            err << e.outcome() << Qt::endl;
        return 1;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

void RegisterSchemaCommands(AdminCommands &commands)
{
    // Each entry gives the command name, its usage line, a one-line summary, the longer help, the
    // handler and an English alias.
    commands.add(
        {QStringLiteral("criar-banco"),
         QStringLiteral("criar-banco <banco>"),
         QStringLiteral("cria um banco novo com o esquema completo"),
         QStringLiteral("Cria o banco (\"servidor:caminho\" ou um caminho local) e executa todas as versões "
                        "dos scripts,\nna ordem. O banco não pode existir."),
         createDatabase,
         {QStringLiteral("create-database")}});
    commands.add(
        {QStringLiteral("atualizar"),
         QStringLiteral("atualizar <banco> [--sem-backup]"),
         QStringLiteral("atualiza o esquema do banco às versões deste programa"),
         QStringLiteral("Executa as versões que faltam ao banco, depois de um backup no servidor (a menos "
                        "que\n--sem-backup seja dado). Recusa enquanto houver outros usuários conectados.\n"
                        "Termina com status diferente de 0 quando o banco não é aceito."),
         upgrade,
         {QStringLiteral("upgrade")}});
    commands.add(
        {QStringLiteral("executar-script"),
         QStringLiteral("executar-script <banco> <arquivo>"),
         QStringLiteral("executa um arquivo de script SQL no banco"),
         QStringLiteral("Executa o script comando a comando (SET TERM, COMMIT, INPUT...). No primeiro erro,\n"
                        "mostra a categoria e a mensagem e termina com status diferente de 0."),
         runScript,
         {QStringLiteral("run-script")}});
}
