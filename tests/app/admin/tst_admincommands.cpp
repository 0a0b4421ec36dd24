/*
 * Tests the admin command-line dispatcher by running argument lists against a fresh AdminCommands
 * that has the schema, session and import command groups registered, with output and error
 * captured into strings. It checks the help layout and that seven commands are registered. Each
 * renamed command must answer the same under today's Portuguese name and its older English alias.
 * A complete database setup is then driven under either set of names. initTestCase assigns the
 * VersionModuleClass factory before any test runs, and wholeSetUpUnderEitherName checks the result
 * through a separate connection opened by scalar().
 */
#include "app/admin/admincommands.h"
#include "app/schema/dmversaoleilao.h"
#include "framework/schema/version/clscustomversion.h"
#include "framework/session/connectionstep.h"
#include "framework/session/programdirectory.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

// The outcome of one command run: its return status and the text it wrote to each stream.
struct Run
{
    // Stays -1 only if the command never returned. The tests expect 0 for success and 2 for a
    // usage error.
    int status = -1;
    QString out;
    QString err;
};

// Builds a new AdminCommands on every call, so no registration or state carries from one run to
// the next. The QTextStreams buffer their text, so both must be flushed before the Run is
// returned, or part of the captured text would be missing.
Run run(const QStringList &args)
{
    AdminCommands commands;
    RegisterSchemaCommands(commands);
    RegisterSessionCommands(commands);
    RegisterImportCommands(commands);
    Run result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = commands.run(args, out, err);
    out.flush();
    err.flush();
    return result;
}

// Opens its own connection with the admin login parameters and a new transaction, then runs one
// query. It returns the first column of the first row as text, or an empty string when the query
// yields no row.
QString scalar(const QString &path, const QString &sql)
{
    db::Database database;
    database.setDatabaseName(path);
    database.setParams(AdminLoginParams());
    database.open();
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    db::Statement st(&database, &tr);
    st.setSql(sql);
    st.execute();
    return st.next() ? st.field(0).asString() : QString();
}

// Today's names and the names scripts written earlier use.
const QList<std::pair<QString, QString>> kRenamed = {
    {QStringLiteral("criar-banco"), QStringLiteral("create-database")},
    {QStringLiteral("atualizar"), QStringLiteral("upgrade")},
    {QStringLiteral("executar-script"), QStringLiteral("run-script")},
    {QStringLiteral("iniciar-local"), QStringLiteral("init-local")},
    {QStringLiteral("conceder-modulo"), QStringLiteral("grant-module")},
};

} // namespace

class TstAdminCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listOneCommandPerLine();
    void bothNamesRunTheCommand_data();
    void bothNamesRunTheCommand();
    void wholeSetUpUnderEitherName_data();
    void wholeSetUpUnderEitherName();
};

void TstAdminCommands::initTestCase()
{
    // Installs a factory that yields a TdmVersaoLeilao before any test function runs.
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };
}

// The list of commands: each usage on a line of its own, what it does indented below it, nothing wider than a
// terminal; the old names stay out of the list.
void TstAdminCommands::listOneCommandPerLine()
{
    const Run r = run({QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    // Splitting on '\n' gives an empty last element after the final newline, which passes the
    // width check trivially.
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 80, qPrintable(line));
    AdminCommands commands;
    RegisterSchemaCommands(commands);
    RegisterSessionCommands(commands);
    RegisterImportCommands(commands);
    // The three groups together register seven commands. Adding a command to any group must change
    // this count.
    QCOMPARE(commands.commands().size(), size_t(7));
    for (const AdminCommand &c : commands.commands()) {
        // Each usage must appear as a whole line indented by two spaces, with its summary on the
        // very next line indented by six. lines.value returns an empty string past the end, so a
        // usage on the last line fails the comparison instead of reading out of range.
        const qsizetype at = lines.indexOf(QStringLiteral("  ") + c.usage);
        QVERIFY2(at >= 0, qPrintable(c.usage));
        QCOMPARE(lines.value(at + 1), QStringLiteral("      ") + c.summary);
    }
    for (const auto &[name, old] : kRenamed) {
        // Today's name must be listed followed by a space, where its arguments begin, while the
        // old name must not appear anywhere in the listing.
        QVERIFY2(r.out.contains(QStringLiteral("  ") + name + QLatin1Char(' ')), qPrintable(name));
        QVERIFY2(!r.out.contains(old), qPrintable(old));
    }
    // Without a command: the same list, on the error output, as a usage error.
    const Run bare = run({});
    // Status 2 marks a usage error. The same listing moves to the error stream byte for byte.
    QCOMPARE(bare.status, 2);
    QCOMPARE(bare.err, r.out);
}

// Each row's badArgs are arguments that command rejects as a usage error. For example, atualizar
// is given two database paths, conceder-modulo gets one argument too many, and criar-banco gets
// none.
void TstAdminCommands::bothNamesRunTheCommand_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QStringList>("badArgs");
    QTest::newRow("criar-banco") << "criar-banco"
                                 << "create-database" << QStringList{};
    QTest::newRow("atualizar") << "atualizar"
                               << "upgrade" << QStringList{"a.fdb", "b.fdb"};
    QTest::newRow("executar-script") << "executar-script"
                                     << "run-script" << QStringList{"a.fdb"};
    QTest::newRow("iniciar-local") << "iniciar-local"
                                   << "init-local" << QStringList{"--desconhecido"};
    QTest::newRow("conceder-modulo") << "conceder-modulo"
                                     << "grant-module" << QStringList{"a.fdb", "ADMIN", "x"};
}

// Under either name the same command answers: the same help, and the same usage error naming today's name.
void TstAdminCommands::bothNamesRunTheCommand()
{
    QFETCH(QString, name);
    QFETCH(QString, old);
    QFETCH(QStringList, badArgs);

    const Run help = run({name, QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // Help starts with the usage line for today's name and still mentions the old name somewhere
    // in its text.
    QVERIFY2(help.out.startsWith(QStringLiteral("uso: quintaris-admin ") + name + QLatin1Char(' ')),
             qPrintable(help.out));
    QVERIFY2(help.out.contains(old), qPrintable(help.out));
    const Run oldHelp = run({old, QStringLiteral("--help")});
    QCOMPARE(oldHelp.status, 0);
    QCOMPARE(oldHelp.out, help.out);

    // A usage error goes only to err and names today's name, even when the command was called by
    // its old name, as the comparison below shows.
    const Run bad = run(QStringList{name} + badArgs);
    QCOMPARE(bad.status, 2);
    QVERIFY2(bad.err.startsWith(QStringLiteral("uso: quintaris-admin ") + name + QLatin1Char(' ')),
             qPrintable(bad.err));
    QCOMPARE(bad.out, QString());
    const Run oldBad = run(QStringList{old} + badArgs);
    QCOMPARE(oldBad.status, 2);
    QCOMPARE(oldBad.err, bad.err);

    // Appending "x" makes a name that no command has. The error's first line quotes it back.
    const Run unknown = run({name + QStringLiteral("x")});
    QCOMPARE(unknown.status, 2);
    QVERIFY(unknown.err.startsWith(QStringLiteral("Comando desconhecido: ") + name + QStringLiteral("x\n")));
}

void TstAdminCommands::wholeSetUpUnderEitherName_data()
{
    QTest::addColumn<bool>("oldNames");
    QTest::newRow("today's names") << false;
    QTest::newRow("old names") << true;
}

// A database created, scripted, upgraded, granted and made the local one, as the README tells, under either
// set of names.
void TstAdminCommands::wholeSetUpUnderEitherName()
{
    QFETCH(bool, oldNames);
    // Maps a name from kRenamed to its old form when oldNames is set. Names not in the table come
    // back unchanged.
    const auto named = [&](const QString &name) {
        for (const auto &[today, old] : kRenamed)
            if (today == name)
                return oldNames ? old : today;
        return name;
    };
    // The folder and the database inside it are removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("leilao.fdb"));

    Run r = run({named(QStringLiteral("criar-banco")), path});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.endsWith(QStringLiteral("Banco de Dados criado com sucesso.\n")));

    const QString script = dir.filePath(QStringLiteral("usuario.sql"));
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // User 77, MARIA, is inserted by the script so that conceder-modulo below has a user to
        // grant to.
        file.write("insert into USUARIO (ID, USUARIO, PRIMEIRO_NOME) values (77, 'MARIA', 'Maria');\n");
    }
    r = run({named(QStringLiteral("executar-script")), path, script});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(scalar(path, QStringLiteral("select USUARIO from USUARIO where ID = 77")).trimmed(),
             QStringLiteral("MARIA"));

    r = run({named(QStringLiteral("conceder-modulo")), path, QStringLiteral("MARIA"), QStringLiteral("1")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Módulo 1 concedido a MARIA.\n"));

    r = run({named(QStringLiteral("atualizar")), path, QStringLiteral("--sem-backup")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.endsWith(QStringLiteral("Banco de dados pronto: %1\n").arg(path)));

    r = run({named(QStringLiteral("iniciar-local")), QStringLiteral("--pasta"), dir.path(),
             QStringLiteral("--banco"), path});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // ReadSavedDatabaseName reads from the program directory, so the path is pointed at the folder
    // init-local wrote to. It is reset to empty afterwards so later code does not read this
    // folder.
    ProgramDirectory::setPath(dir.path());
    QCOMPARE(ReadSavedDatabaseName(), path);
    ProgramDirectory::setPath({});
    // Two rows for module 1: the grant to MARIA made above plus one more the set-up steps leave in
    // the database.
    QCOMPARE(scalar(path, QStringLiteral("select count(*) from USUARIO_MODULO where MODULOID = 1")),
             QStringLiteral("2"));
}

QTEST_GUILESS_MAIN(TstAdminCommands)
#include "tst_admincommands.moc"
