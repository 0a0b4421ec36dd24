/*
 * Provides the admin tool's session commands: preparing a local database with its connection file,
 * and granting a program module to a user. AdminSession opens one administrator connection with
 * its own started transaction, and its scalar and exec helpers run parameterised statements on it.
 * Callers commit explicitly, so a thrown error leaves the work uncommitted. grant is the step both
 * commands share: it checks that the user and module exist and inserts the USUARIO_MODULO row only
 * when it is missing. initLocal creates or reuses the database file, creates the schema only for a
 * missing or empty database, grants module 1 to ADMIN, then saves and rereads the database name
 * for the program folder.
 */
#include "admincommands.h"

#include "framework/schema/version/clscustomversion.h"
#include "framework/session/connectionstep.h"
#include "framework/session/programdirectory.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/engine.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

/// A connection as the administrator with a transaction of its own; commits when asked.
struct AdminSession
{
    // Opens the connection and starts the transaction at once. Any failure throws out of the
    // constructor, before a caller can use the session.
    explicit AdminSession(const QString &databaseName)
    {
        database.setDatabaseName(databaseName);
        database.setParams(AdminLoginParams());
        database.open();
        transaction.setDefaultDatabase(&database);
        transaction.setParams(
            {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
        transaction.start();
    }
    // Returns the first column of the first row as text. It returns an empty string when there is
    // no row or the value is null, so callers test existence with isEmpty.
    QString scalar(const QString &sql, const QVariantList &values = {})
    {
        db::Statement st(&database, &transaction);
        st.setSql(sql);
        // Values bind to parameters by position: values[0] goes to the first parameter in the SQL,
        // whatever its name.
        for (int i = 0; i < values.size(); ++i)
            st.param(i).setValue(values.at(i));
        st.execute();
        if (!st.next() || st.field(0).isNull())
            return {};
        return st.field(0).asString();
    }
    // Uses the same positional binding as scalar. No row is read and nothing is committed here.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        db::Statement st(&database, &transaction);
        st.setSql(sql);
        for (int i = 0; i < values.size(); ++i)
            st.param(i).setValue(values.at(i));
        st.execute();
    }

    db::Database database;
    db::Transaction transaction;
};

/// Grants a module; answers false when the grant already existed. Unknown users and modules are errors.
bool grant(AdminSession &session, const QString &user, int module)
{
    // The user is looked up by login name, and the ID found is then used as an integer for the
    // link row.
    const QString userId =
        session.scalar(QStringLiteral("select ID from USUARIO where USUARIO = :USUARIO"), {user});
    if (userId.isEmpty())
        throw db::ValueError(QStringLiteral("Usuário %1 não existe.").arg(user));
    if (session.scalar(QStringLiteral("select ID from MODULO where ID = :ID"), {module}).isEmpty())
        throw db::ValueError(QStringLiteral("Módulo %1 não existe.").arg(module));
    // An existing link row ends the call with false, so granting the same module twice inserts it
    // only once.
    if (!session
             .scalar(QStringLiteral(
                         "select USUARIOID from USUARIO_MODULO where USUARIOID = :U and MODULOID = :M"),
                     {userId.toInt(), module})
             .isEmpty())
        return false;
    session.exec(QStringLiteral("insert into USUARIO_MODULO (USUARIOID, MODULOID) values (:U, :M)"),
                 {userId.toInt(), module});
    return true;
}

int grantModule(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool numeric = false;
    // The argument count is checked before args.at(2) is read. A module such as abc leaves numeric
    // false and ends with the usage text and status 2.
    const int module = args.size() == 3 ? args.at(2).toInt(&numeric) : 0;
    if (args.size() != 3 || !numeric) {
        err << QStringLiteral("uso: quintaris-admin conceder-modulo <banco> <usuário> <módulo>") << Qt::endl;
        return 2;
    }
    try {
        AdminSession session(args.at(0));
        const bool added = grant(session, args.at(1), module);
        // This commit runs only after grant returns. An unknown user or module throws before this
        // point, and nothing is committed.
        session.transaction.commit();
        out << (added ? QStringLiteral("Módulo %1 concedido a %2.")
                      : QStringLiteral("%2 já tinha o módulo %1."))
                   .arg(module)
                   .arg(args.at(1))
            << Qt::endl;
    } catch (const db::ValueError &e) {
        err << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

/// The folder of the program beside the tool (the build tree keeps the tool one folder below it).
QString defaultProgramFolder()
{
    const QDir here(QCoreApplication::applicationDirPath());
    // The tool's own folder is tried before its parent. The first one holding an executable named
    // quintaris wins; if neither does, the tool's folder is used.
    for (const QString &candidate : {here.path(), here.filePath(QStringLiteral(".."))})
        if (QFileInfo(QDir(candidate).filePath(QStringLiteral("quintaris"))).isExecutable())
            return QDir::cleanPath(candidate);
    return here.path();
}

bool hasTable(AdminSession &session, const QString &table)
{
    // Returns true when a relation with exactly this name is in the catalog. The name is compared
    // as given.
    return !session
                .scalar(QStringLiteral(
                            "select RDB$RELATION_NAME from RDB$RELATIONS where RDB$RELATION_NAME = :T"),
                        {table})
                .isEmpty();
}

int initLocal(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString folder = defaultProgramFolder();
    QString path = QDir(db::Engine::userDataDirectory()).filePath(QStringLiteral("quintaris.fdb"));
    // Each flag consumes the next argument. A flag with nothing after it, an unknown word or a
    // bare value prints the usage and returns 2. A repeated flag keeps its last value, so --banco
    // a --banco b gives b.
    for (int i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args.at(i) == QLatin1String("--pasta") && hasValue) {
            folder = args.at(++i);
        } else if (args.at(i) == QLatin1String("--banco") && hasValue) {
            path = args.at(++i);
        } else {
            err << QStringLiteral(
                       "uso: quintaris-admin iniciar-local [--pasta <pasta do programa>] [--banco <arquivo>]")
                << Qt::endl;
            return 2;
        }
    }
    try {
        // The path is made absolute first. The created file, both sessions and the saved name then
        // all use the same text that the read-back below compares against.
        path = QFileInfo(path).absoluteFilePath();
        // The parent folder is created so that createDatabase has a place to write the new file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        bool needsSchema = !QFileInfo::exists(path);
        if (needsSchema) {
            db::Database database;
            database.setDatabaseName(path);
            database.setParams(
                {QStringLiteral("USER 'SYSDBA'"),
                 QStringLiteral("PASSWORD '%1'").arg(AdminLoginParams().last().section('=', 1)),
                 QStringLiteral("PAGE_SIZE 4096")});
            database.createDatabase();
            database.close();
        } else {
            // An empty database left by an earlier build of the program gets the schema; one that has it is
            // left to the program's own upgrade at connection.
            AdminSession session(path);
            // The schema is needed only when there is no VERSAO table and no non-system relation
            // at all. The count comes back through scalar as the text 0.
            needsSchema =
                !hasTable(session, QStringLiteral("VERSAO")) &&
                session.scalar(QStringLiteral("select count(*) from RDB$RELATIONS where "
                                              "coalesce(RDB$SYSTEM_FLAG, 0) = 0")) == QLatin1String("0");
        }
        if (needsSchema) {
            auto module = VersionModuleClass();
            module->onVersionRun = [&](const TVersion &v) { out << v.displayText() << Qt::endl; };
            // Schema creation runs on the closed database by name, for both a new file and an
            // empty existing one.
            if (!module->CreateSchema(path)) {
                err << QStringLiteral("Não foi possível criar o banco de dados. Tente novamente.")
                    << Qt::endl;
                return 1;
            }
            out << QStringLiteral("Banco de Dados criado com sucesso: %1").arg(path) << Qt::endl;
        } else {
            out << QStringLiteral("Banco de dados local existente: %1").arg(path) << Qt::endl;
        }
        {
            // A fresh session is opened after the schema exists. If there is no ADMIN user, grant
            // throws and the command ends with status 1.
            AdminSession session(path);
            if (grant(session, QStringLiteral("ADMIN"), 1))
                out << QStringLiteral("Módulo 1 concedido a ADMIN.") << Qt::endl;
            session.transaction.commit();
        }
        // The folder is set before saving, so SaveDatabaseName and ConnectionIniPath refer to the
        // chosen program folder.
        ProgramDirectory::setPath(folder);
        QString saveError;
        // Success also requires the saved name to read back equal to path. A mismatch with no
        // error text gets the generic message naming the ini path.
        if (!SaveDatabaseName(path, &saveError) || ReadSavedDatabaseName() != path) {
            err << (saveError.isEmpty()
                        ? QStringLiteral("Não foi possível gravar %1.").arg(ConnectionIniPath())
                        : saveError)
                << Qt::endl;
            return 1;
        }
        out << QStringLiteral("%1 aponta para o banco local.").arg(ConnectionIniPath()) << Qt::endl;
    } catch (const db::ValueError &e) {
        err << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

void RegisterSessionCommands(AdminCommands &commands)
{
    commands.add(
        {QStringLiteral("iniciar-local"),
         QStringLiteral("iniciar-local [--pasta <pasta>] [--banco <arquivo>]"),
         QStringLiteral("prepara o banco local e o connection.ini do programa"),
         QStringLiteral("Cria (uma vez) o banco local com o esquema completo, concede o módulo 1 a ADMIN e "
                        "grava\nconnection.ini na pasta do programa apontando para ele. Sem --banco, o "
                        "banco fica na\npasta de dados do usuário; sem --pasta, o connection.ini vai para a "
                        "pasta do programa\nquintaris ao lado desta ferramenta."),
         initLocal,
         {QStringLiteral("init-local")}});
    commands.add(
        {QStringLiteral("conceder-modulo"),
         QStringLiteral("conceder-modulo <banco> <usuário> <módulo>"),
         QStringLiteral("concede um módulo a um usuário"),
         QStringLiteral("Insere a linha de USUARIO_MODULO que permite ao usuário entrar no módulo. O usuário "
                        "e o\nmódulo precisam existir; uma concessão que já existe não é repetida."),
         grantModule,
         {QStringLiteral("grant-module")}});
}
