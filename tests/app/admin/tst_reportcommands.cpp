// The reports from the command line: the PDF written for a year or a month, with the company heading read
// from the database, and the refusals (bad year, bad month, a file that cannot be written, a database that
// cannot be reached) with a Portuguese message and a non-zero status.
#include "sessiontestsupport.h"

#include "app/admin/admincommands.h"
#include "platform/db/database.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// The outcome of one command run: its return status and the text it wrote to each stream.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Registers only the report commands. Each call uses a new AdminCommands, and the streams are
// flushed so the buffered text reaches the strings before returning.
Run run(const QStringList &args)
{
    AdminCommands commands;
    RegisterReportCommands(commands);
    Run result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = commands.run(args, out, err);
    out.flush();
    err.flush();
    return result;
}

// Builds an insert for one note, with %1 used for both ID and NOTA_NUMERO. Commission, fee and
// total are computed in SQL from the merchandise value: for 1000, NOTA_COMISSAO is 50 and
// NOTA_TOTAL is 1000 * 1.05 + 10 = 1060. The multi-argument arg calls fill %2/%3, then %4, then %5
// to %7 in order.
QString noteSql(int id, const QString &date, const QString &leilao, int tipo, const QString &doc,
                const QString &nome, const QString &mercadoria)
{
    return QStringLiteral(
               "insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_DOCUMENTO, "
               "CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, "
               "NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID) values (%1, '%2', '%3', %4, '%5', '%6', %1, %7, "
               "5, %7 * 0.05, 10, %7 * 1.05 + 10, 1)")
        .arg(id)
        .arg(date, leilao)
        .arg(tipo)
        .arg(doc, nome, mercadoria);
}

/// The text of a PDF, as poppler's pdftotext reads it (a real reader: the text must be selectable).
QString pdfText(const QString &path)
{
    // pdftotext writes to standard output because of the "-" target, and -layout keeps the columns
    // on shared lines. On a 60 s timeout or a non-zero exit, a marker text carrying the tool's
    // error output is returned, so the caller's contains checks fail and print it.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void controleWritesThePdf();
    void leilaoWritesThePdf();
    void refusals_data();
    void refusals();
    void theProgramItselfWritesWithoutADisplay();

private:
    // Keeps the schema template alive for the whole fixture. m_path is a copy made from it and
    // receives the seeded rows.
    std::unique_ptr<SchemaTemplate> m_schema;
    QString m_path;
    QString m_bare; // a database without the application's tables
    // Holds the bare database and every PDF written. Everything is deleted when the fixture is
    // destroyed.
    QTemporaryDir m_out;
};

void TestReportCommands::initTestCase()
{
    m_schema = std::make_unique<SchemaTemplate>();
    m_path = m_schema->copy(QStringLiteral("relatorio.fdb"));
    m_bare = m_out.filePath(QStringLiteral("vazio.fdb"));
    {
        // Only the empty database file is needed, so it is created and closed at once. No tables
        // are made, which is what the "database without the notes" refusal relies on.
        db::Database bare;
        bare.setDatabaseName(m_bare);
        bare.setParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PASSWORD 'quillbrex'"),
                        QStringLiteral("PAGE_SIZE 4096")});
        bare.createDatabase();
        bare.close();
    }
    // Seeds the company heading and three notes: one in January 2008 for ANA SOUZA (type 1,
    // merchandise 1000), one in February for ZETA (type 2, 2500.5), and one in February for ANA
    // SOUZA (type 1, 300).
    execOn(
        m_path,
        {QStringLiteral(
             "insert into DADOS_EMPRESA (ID, RAZAO_SOCIAL, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, "
             "CIDADE, UF, CEP) values (1, 'LEILÕES ARAÚJO LTDA', 'RUA DAS PALMEIRAS', '45', 'SALA 2', "
             "'CENTRO', 'RIBEIRÃO PRETO', 'SP', '14010-000')"),
         noteSql(1, QStringLiteral("2008-01-10"), QStringLiteral("11"), 1, QStringLiteral("52998224725"),
                 QStringLiteral("ANA SOUZA"), QStringLiteral("1000")),
         noteSql(2, QStringLiteral("2008-02-10"), QStringLiteral("21"), 2, QStringLiteral("11222333000181"),
                 QStringLiteral("ZETA COMÉRCIO LTDA"), QStringLiteral("2500.5")),
         noteSql(3, QStringLiteral("2008-02-12"), QStringLiteral("22"), 1, QStringLiteral("52998224725"),
                 QStringLiteral("ANA SOUZA"), QStringLiteral("300"))});
}

void TestReportCommands::controleWritesThePdf()
{
    const QString pdf = m_out.filePath(QStringLiteral("controle.pdf"));
    // --sem-pj leaves out the type 2 note, which is why ZETA must be absent below.
    const Run r =
        run({QStringLiteral("relatorio"), QStringLiteral("controle"), m_path, QStringLiteral("--ano"),
             QStringLiteral("2008"), QStringLiteral("--sem-pj"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(pdf));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("CONTROLE COMISSÕES - ANO:2008")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("LEILÕES ARAÚJO LTDA")));
    QVERIFY(text.contains(
        QStringLiteral("RUA DAS PALMEIRAS, 45 SALA 2 - CENTRO - RIBEIRÃO PRETO - SP - 14010-000")));
    // The stored digits 52998224725 are shown with the CPF mask.
    QVERIFY(text.contains(QStringLiteral("529.982.247-25")));
    QVERIFY(text.contains(QStringLiteral("ANA SOUZA")));
    QVERIFY(!text.contains(QStringLiteral("ZETA")));
    QVERIFY(text.contains(QStringLiteral("Fevereiro")));
    // 1.300,00 matches ANA SOUZA's two merchandise values, 1000 + 300, written with a dot for
    // thousands and a comma for decimals.
    QVERIFY(text.contains(QStringLiteral("1.300,00")));
}

void TestReportCommands::leilaoWritesThePdf()
{
    const QString pdf = m_out.filePath(QStringLiteral("leilao.pdf"));
    // February 2008 holds ZETA's 2500.5 note and ANA SOUZA's 300 note. The January value 1.000,00
    // must therefore not appear.
    const Run r = run({QStringLiteral("relatorio"), QStringLiteral("leilao"), m_path, QStringLiteral("--mes"),
                       QStringLiteral("02/2008"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO LEILÃO")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("11.222.333/0001-81")));
    QVERIFY(text.contains(QStringLiteral("2.500,50")));
    QVERIFY(text.contains(QStringLiteral("ZETA COMÉRCIO LTDA")));
    QVERIFY(!text.contains(QStringLiteral("1.000,00")));

    // A month without notes still gives a report: headers and zero totals.
    const QString empty = m_out.filePath(QStringLiteral("vazio.pdf"));
    // The month is written without a leading zero, so both "7/2009" and "02/2008" forms must be
    // accepted.
    const Run e = run({QStringLiteral("relatorio"), QStringLiteral("leilao"), m_path, QStringLiteral("--mes"),
                       QStringLiteral("7/2009"), QStringLiteral("--pdf"), empty});
    QVERIFY2(e.status == 0, qPrintable(e.err));
    const QString emptyText = pdfText(empty);
    QVERIFY(emptyText.contains(QStringLiteral("RELAÇÃO LEILÃO")));
    QVERIFY(emptyText.contains(QStringLiteral("Totais Jurídica:")));
    QVERIFY(emptyText.contains(QStringLiteral("0,00")));
}

void TestReportCommands::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // These are placeholders that refusals() swaps for paths known only once the fixture exists.
    // Status 2 marks an argument error; status 1 marks a failure while running (database, table or
    // file).
    const QString db = QStringLiteral("<db>");
    const QString pdf = QStringLiteral("<pdf>");
    const QString c = QStringLiteral("controle");
    const QString l = QStringLiteral("leilao");
    QTest::newRow("year in letters") << QStringList{c, db, "--ano", "dois mil", "--pdf", pdf} << 2
                                     << "Ano inválido: \"dois mil\"";
    QTest::newRow("two-digit year") << QStringList{c, db, "--ano", "08", "--pdf", pdf} << 2 << "Ano inválido";
    QTest::newRow("year out of range")
        << QStringList{c, db, "--ano", "1899", "--pdf", pdf} << 2 << "Ano inválido";
    QTest::newRow("month 13") << QStringList{l, db, "--mes", "13/2008", "--pdf", pdf} << 2
                              << "Mês inválido: \"13/2008\"";
    QTest::newRow("month without year")
        << QStringList{l, db, "--mes", "02", "--pdf", pdf} << 2 << "Mês inválido";
    QTest::newRow("month as a date") << QStringList{l, db, "--mes", "2008-02", "--pdf", pdf} << 2
                                     << "Mês inválido";
    QTest::newRow("no pdf") << QStringList{c, db, "--ano", "2008"} << 2
                            << "uso: quintaris-admin relatorio controle";
    QTest::newRow("nothing but the command") << QStringList{} << 2 << "Informe o relatório";
    QTest::newRow("no database") << QStringList{c, "--ano", "2008", "--pdf", pdf} << 2
                                 << "Falta o banco de dados.";
    QTest::newRow("no year") << QStringList{c, db, "--pdf", pdf} << 2 << "Falta o ano (--ano).";
    QTest::newRow("no month") << QStringList{l, db, "--pdf", pdf} << 2 << "Falta o mês (--mes).";
    QTest::newRow("no pdf for the month")
        << QStringList{l, db, "--mes", "02/2008"} << 2 << "Falta o arquivo PDF (--pdf).";
    QTest::newRow("a word too many") << QStringList{l, db, "extra", "--mes", "02/2008", "--pdf", pdf} << 2
                                     << "Argumento a mais: \"extra\".";
    QTest::newRow("year without its value")
        << QStringList{c, db, "--pdf", pdf, "--ano"} << 2 << "Falta o valor de --ano.";
    // The bare database opens but has no report tables, so the failure comes while reading, not
    // while connecting.
    QTest::newRow("database without the notes") << QStringList{c, "<bare>", "--ano", "2008", "--pdf", pdf}
                                                << 1 << "Não foi possível ler os dados do relatório no banco";
    QTest::newRow("unknown option") << QStringList{c, db, "--ano", "2008", "--sem-pq", "--pdf", pdf} << 2
                                    << "Opção desconhecida: --sem-pq";
    QTest::newRow("unknown report") << QStringList{"anual", db} << 2 << "Relatório desconhecido";
    QTest::newRow("folder missing") << QStringList{c, db, "--ano", "2008", "--pdf", "/nao/existe/x.pdf"} << 1
                                    << "Não é possível gravar o arquivo PDF";
    QTest::newRow("pdf is a folder") << QStringList{l, db, "--mes", "02/2008", "--pdf", "<dir>"} << 1
                                     << "Não é possível gravar o arquivo PDF";
    QTest::newRow("database missing") << QStringList{c, "<out>/nenhum.fdb", "--ano", "2008", "--pdf", pdf}
                                      << 1 << "Não foi possível abrir o banco";
    // A remote connection string pointing at port 1 on the local host, where the open is expected
    // to fail.
    QTest::newRow("server unreachable")
        << QStringList{l, "127.0.0.1/1:/x/nenhum.fdb", "--mes", "02/2008", "--pdf", pdf} << 1
        << "Não foi possível abrir o banco";
}

void TestReportCommands::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Every row writes to this same path, so the existence check below also catches a file left
    // behind by any earlier row.
    const QString pdf = m_out.filePath(QStringLiteral("recusado.pdf"));
    // Placeholders are replaced inside each argument, which lets "<out>/nenhum.fdb" become a path
    // in the temporary folder.
    for (QString &a : args) {
        a.replace(QStringLiteral("<db>"), m_path);
        a.replace(QStringLiteral("<pdf>"), pdf);
        a.replace(QStringLiteral("<dir>"), m_out.path());
        a.replace(QStringLiteral("<out>"), m_out.path());
        a.replace(QStringLiteral("<bare>"), m_bare);
    }
    const Run r = run(QStringList{QStringLiteral("relatorio")} + args);
    // QTEST compares against the row's "status" column.
    QTEST(r.status, "status");
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A refusal writes nothing to standard output.
    QCOMPARE(r.out, QString());
    // Nothing is left behind for a refused report.
    QVERIFY(!QFileInfo::exists(pdf));
}

// Runs the built binary, whose path comes from the QUINTARIS_ADMIN_PATH macro. Removing the
// platform, display and runtime-dir variables means the PDF must be produced with no display
// available.
void TestReportCommands::theProgramItselfWritesWithoutADisplay()
{
    const QString pdf = m_out.filePath(QStringLiteral("programa.pdf"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUINTARIS_ADMIN_PATH),
            {QStringLiteral("relatorio"), QStringLiteral("controle"), m_path, QStringLiteral("--ano"),
             QStringLiteral("2008"), QStringLiteral("--pdf"), pdf});
    // Allows up to 120 s for process start-up and writing the report.
    QVERIFY(p.waitForFinished(120000));
    const QByteArray errors = p.readAllStandardError();
    QVERIFY2(p.exitCode() == 0, errors.constData());
    // A successful run says nothing on the error output, which scripts read for real errors.
    QVERIFY2(errors.isEmpty(), errors.constData());
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).startsWith(QStringLiteral("Relatório gravado em ")));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("ZETA COMÉRCIO LTDA")));

    // The same QProcess is reused once the first run has finished. "fevereiro" is a month name
    // rather than MM/yyyy, so it is refused with status 2.
    p.start(QStringLiteral(QUINTARIS_ADMIN_PATH),
            {QStringLiteral("relatorio"), QStringLiteral("leilao"), m_path, QStringLiteral("--mes"),
             QStringLiteral("fevereiro"), QStringLiteral("--pdf"), pdf});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Mês inválido")));
}

QTEST_MAIN(TestReportCommands)
#include "tst_reportcommands.moc"
