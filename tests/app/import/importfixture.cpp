/*
 * Builds the inputs and inspects the outputs of the auction-import tests. Note and totals lines
 * are assembled column by column into 168-character records, then encoded as Windows-1252 bytes
 * and written to disk. createTemplate makes one database with the full schema and two extra users,
 * and copyDatabase gives each test its own copy of it. storedNotes, storedCount and execOn each
 * open a connection of their own, so they see only committed rows and never share a transaction
 * with the code under test.
 */
#include "importfixture.h"

#include "app/schema/dmversaoleilao.h"
#include "platform/db/currency.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QStringEncoder>

#include <stdexcept>

namespace importtest {

QString notANumberError(int line, const QString &caption, int position, int length, const QString &text)
{
    // The end position is position + length - 1. For example, position 94 with length 15 gives
    // "posições 94 a 108".
    return QStringLiteral("Linha %1: o campo \"%2\" (posições %3 a %4) não é um número: \"%5\".")
        .arg(line)
        .arg(caption)
        .arg(position)
        .arg(position + length - 1)
        .arg(text);
}

QString zeros(qint64 value, int width)
{
    // Right-aligned and padded with '0' up to width; a wider number is not cut. For example,
    // zeros(42, 5) gives "00042".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString noteLine(qint64 totalCents, int noteNumber, const NoteFields &f)
{
    // Each leftJustified call pads with blanks and truncates to the column width, so an overlong
    // field is cut rather than shifting the next columns. The widths 1 + 8 + 10 + 14 + 50 + 10 + 5
    // × 15 add up to 168.
    QString line = QStringLiteral("1") + f.date.leftJustified(8, u' ', true);
    line += f.auction.leftJustified(10, u' ', true);
    line += f.document.leftJustified(14, u' ', true);
    line += f.name.leftJustified(50, u' ', true);
    // An empty override falls back to the computed number. A non-empty one is written as given,
    // which is how tests put letters or blanks into numeric columns.
    line += f.noteNumber.isEmpty() ? zeros(noteNumber, 10) : f.noteNumber.leftJustified(10, u' ', true);
    line += f.merchandise.isEmpty() ? zeros(100000, 15) : f.merchandise.leftJustified(15, u' ', true);
    line += zeros(500, 15);  // 5,00 %
    line += zeros(5000, 15); // 50,00
    line += zeros(1000, 15); // 10,00
    line += f.total.isEmpty() ? zeros(totalCents, 15) : f.total.leftJustified(15, u' ', true);
    return line;
}

QString totalsLine(qint64 count, qint64 totalCents)
{
    // 1 + 10 + 15 + 142 gives 168 characters, the same length as a note line.
    return QStringLiteral("2") + zeros(count, 10) + zeros(totalCents, 15) + QString(142, u' ');
}

QStringList threeNoteFile()
{
    // In cents, 10000 + 25050 + 4950 = 40000, so the check record agrees with the three notes.
    return {noteLine(10000, 1), noteLine(25050, 2), noteLine(4950, 3), totalsLine(3, 40000)};
}

QByteArray fileBytes(const QStringList &lines, const QString &lineEnd)
{
    QString text;
    for (const QString &line : lines)
        text += line + lineEnd;
    // A character Windows-1252 cannot encode sets the encoder's error flag, and the throw stops
    // the test instead of writing bytes that differ from the text.
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw std::logic_error("test text outside Windows-1252");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate keeps a shorter file from keeping the tail of a longer earlier one, and a short
    // write counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file " + path.toStdString());
}

void writeFile(const QString &path, const QStringList &lines)
{
    writeFile(path, fileBytes(lines));
}

QString createTemplate(const QString &folder)
{
    const QString path = folder + QStringLiteral("/template.fdb");
    {
        // The block scope destroys this Database object before CreateSchema works on the same
        // file.
        db::Database database;
        database.setDatabaseName(path);
        database.setParams({QStringLiteral("USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 4096")});
        database.createDatabase();
        database.close();
    }
    if (!TdmVersaoLeilao().CreateSchema(path))
        throw std::runtime_error("the schema scripts failed");
    // Both users name ID 1 as supervisor. Only JOAO is inserted with DESATIVADO set to 'T'.
    execOn(path, {QStringLiteral("insert into USUARIO (ID, USUARIO, PRIMEIRO_NOME, SUPERVISORID) "
                                 "values (2, 'MARIA', 'Maria', 1)"),
                  QStringLiteral("insert into USUARIO (ID, USUARIO, PRIMEIRO_NOME, SUPERVISORID, DESATIVADO) "
                                 "values (3, 'JOAO', 'João', 1, 'T')")});
    return path;
}

QString copyDatabase(const QString &templatePath, const QString &path)
{
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::copy(templatePath, path))
        throw std::runtime_error("cannot copy the template database");
    // Owner read and write are set on the copy, so a test can open it for writing whatever
    // permissions it came out with.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

namespace {

template <typename Work> void onOwnConnection(const QString &path, Work work)
{
    db::Database database;
    database.setDatabaseName(path);
    database.open();
    // Declared after database, so it is destroyed before the connection it uses.
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    tr.start();
    work(database, tr);
    // The work may end the transaction itself; otherwise it is committed here.
    if (tr.isActive())
        tr.commit();
}

} // namespace

std::vector<StoredNote> storedNotes(const QString &databasePath)
{
    std::vector<StoredNote> notes;
    onOwnConnection(databasePath, [&notes](db::Database &database, db::Transaction &tr) {
        db::Statement st(&database, &tr);
        st.setSql(QStringLiteral("select LEILAO_DATA, CLI_TIPO_PESSOA, CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, "
                                 "NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, NOTA_TAXA_ADMIN, "
                                 "NOTA_TOTAL, USUARIOID, LEILAO_NUMERO from CONTROLE order by ID"));
        st.execute();
        while (st.next()) {
            StoredNote n;
            n.date = st.field(0).asDate();
            n.personType = st.field(1).asInteger();
            n.document = st.field(2).asString();
            n.name = st.field(3).asString();
            n.noteNumber = st.field(4).asInteger();
            // Currency columns are kept as ticks: 100 per cent, 10000 per real.
            n.merchandise = st.field(5).asCurrency().ticks();
            n.commissionRate = st.field(6).asCurrency().ticks();
            n.commission = st.field(7).asCurrency().ticks();
            n.adminFee = st.field(8).asCurrency().ticks();
            n.total = st.field(9).asCurrency().ticks();
            n.userId = st.field(10).asInteger();
            n.auction = st.field(11).asString();
            notes.push_back(n);
        }
    });
    return notes;
}

int storedCount(const QString &databasePath)
{
    int count = -1;
    onOwnConnection(databasePath, [&count](db::Database &database, db::Transaction &tr) {
        db::Statement st(&database, &tr);
        st.setSql(QStringLiteral("select count(*) from CONTROLE"));
        st.execute();
        st.next();
        count = st.field(0).asInteger();
    });
    return count;
}

void execOn(const QString &databasePath, const QStringList &statements)
{
    db::Database database;
    database.setDatabaseName(databasePath);
    database.open();
    // Each statement gets its own transaction, committed before the next starts, so DDL takes
    // effect before the statements after it run.
    for (const QString &sql : statements) {
        db::Transaction tr;
        tr.setDefaultDatabase(&database);
        tr.start();
        db::Statement st(&database, &tr);
        st.setParamCheck(false);
        st.setSql(sql);
        st.execute();
        tr.commit();
    }
}

} // namespace importtest
