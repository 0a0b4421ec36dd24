/*
 * Dispatches the administration tool's command line to the registered commands. run matches the
 * first word against each command's name and aliases in registration order. It answers per-command
 * help itself; otherwise it hands the remaining words to the command's function and returns that
 * function's exit status. The file also supplies the administrator login the commands use to open
 * databases.
 */
#include "admincommands.h"

#include "framework/schema/administrator.h"

int AdminCommands::run(const QStringList &args, QTextStream &out, QTextStream &err) const
{
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? err : out);
        // No arguments is a usage error: status 2, usage printed on err. An explicit help request
        // succeeds with status 0, usage printed on out.
        return args.isEmpty() ? 2 : 0;
    }
    for (const AdminCommand &c : m_commands) {
        if (!c.answersTo(args.first()))
            continue;
        const QStringList rest = args.mid(1);
        // A help flag anywhere after the command word prints that command's help instead of
        // running it.
        if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
            out << QStringLiteral("uso: quintaris-admin ") << c.usage << Qt::endl << c.help << Qt::endl;
            if (!c.aliases.isEmpty())
                out << QStringLiteral("Também aceito com o nome antigo: %1")
                           .arg(c.aliases.join(QStringLiteral(", ")))
                    << Qt::endl;
            return 0;
        }
        return c.run(rest, out, err);
    }
    err << QStringLiteral("Comando desconhecido: %1").arg(args.first()) << Qt::endl;
    printUsage(err);
    return 2;
}

void AdminCommands::printUsage(QTextStream &out) const
{
    out << QStringLiteral("uso: quintaris-admin <comando> [argumentos]") << Qt::endl
        << Qt::endl
        << QStringLiteral("Comandos:") << Qt::endl;
    // The usage on a line of its own and what the command does below it: the longest usages would leave no
    // room for a second column in a terminal's 80 columns.
    for (const AdminCommand &c : m_commands)
        out << QStringLiteral("  ") << c.usage << Qt::endl
            << QStringLiteral("      ") << c.summary << Qt::endl;
    out << Qt::endl
        << QStringLiteral("\"quintaris-admin <comando> --help\" explica cada comando.") << Qt::endl;
}

QStringList AdminLoginParams()
{
    // QUINTARIS_ADMIN_PASSWORD, when set, takes precedence over the administrator's stored
    // password.
    const QString password = qEnvironmentVariable("QUINTARIS_ADMIN_PASSWORD", Administrator::password());
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password};
}
