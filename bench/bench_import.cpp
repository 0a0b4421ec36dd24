// Times the auction import against the same rows written directly on the Firebird C client, and against the
// same rows written through Qt's own Firebird driver (QIBASE, the peer: what a Qt developer reaches for
// first), in fresh embedded WIN1252 databases with the application's whole schema (CONTROLE with its trigger
// and foreign key), and prints one line:
//   bench import_<n> ours_ms=<n> raw_ms=<n> ratio=<ours/raw> peer_ms=<n> vs_peer=<ours/peer>
// ours: TdmImportaLeilao validating and importing a generated file of n notes (read, decode, parse and check
// the file, then read and parse it again while inserting every note with the prepared statement, commit and
// rename). raw: the same n rows, parsed and encoded beforehand, inserted with one prepared statement and an
// input XSQLDA in one transaction, then committed. peer: the same n rows, parsed beforehand, inserted with
// one prepared QSqlQuery, values bound by name, in one transaction, then committed. Each round gives every
// side a fresh copy of the same database, rotates which side goes first, and keeps the best time of each
// side; all sides must store the same rows, or the run fails. Options: --notes <n> (100000), --rounds <n>
// (3); --write-file <path> only writes the generated file of
// --notes notes there (for trying `quintaris-admin importar` by hand) and exits.

#include "benchsupport.h"
#include "leilaofilegen.h"

#include "app/import/dmimportaleilao.h"
#include "app/import/leilao.h"
#include "app/import/leilaofile.h"
#include "app/schema/dmversaoleilao.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/engine.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <ibase.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// USUARIOID of every row on all three sides: the import module is built with it, and RawNote and
// PeerNote default to it, so sum(USUARIOID) in the fingerprint agrees.
constexpr int kAdminUserId = 1;
// Number of ? markers in kRawInsert; insertRaw sizes its XSQLDA by it and throws if the engine
// describes any other count.
constexpr int kParamCount = 12;

// The column order fixes the XSQLVAR indexes insertRaw fills: 0 date, 1 person type, 2 document, 3
// name, 4 note number, 5 to 9 the amounts, 10 user id, 11 auction number.
const char kRawInsert[] =
    "insert into CONTROLE (LEILAO_DATA, CLI_TIPO_PESSOA, CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, "
    "NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID, "
    "LEILAO_NUMERO) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The same transaction parameters as the import's "read_committed", "rec_version", "nowait".
const char kTpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};

// ISC_DATE counts days from 1858-11-17, the day before Julian day 2400001.
constexpr qint64 kIscDateOffset = 2400001;

/// One note as the raw writer sends it: engine representations and Windows-1252 bytes.
struct RawNote
{
    // Days counted from the ISC_DATE start, worked out in rawNotes.
    ISC_DATE date = 0;
    ISC_LONG personType = 0;
    QByteArray document;
    QByteArray name;
    ISC_LONG noteNumber = 0;
    // Order is merchandise, commission rate, commission, admin fee, total, the order of the NOTA_
    // columns in kRawInsert.
    ISC_INT64 amounts[5] = {}; // currency ticks, sent with scale -4 as the import sends them
    ISC_LONG userId = kAdminUserId;
    // Auction number as decimal digits, sent as text.
    QByteArray auction;
};

// Parses the file with the same LeilaoFile and ParseLine the import uses and skips every record
// that is not a note. Each note is turned into engine values here, before any timer starts, so the
// raw time covers only the inserts and the commit.
std::vector<RawNote> rawNotes(const QByteArray &fileBytes)
{
    // Document and name go out as Windows-1252 bytes to match the lc_ctype=WIN1252 connection
    // opened in main.
    QStringEncoder encoder("windows-1252");
    std::vector<RawNote> notes;
    const LeilaoFile file = LeilaoFile::fromBytes(fileBytes);
    for (const QString &line : file.lines()) {
        const TLeilao r = ParseLine(line);
        if (r.recordType != TLeilao::RecordType::Note)
            continue;
        RawNote n;
        // Subtracting the offset gives days from the ISC_DATE start: a date whose Julian day is
        // 2400011 becomes 10.
        n.date = ISC_DATE(r.auctionDate.toJulianDay() - kIscDateOffset);
        n.personType = r.personType();
        n.document = encoder.encode(r.documentDigits());
        n.name = encoder.encode(r.name);
        n.noteNumber = r.noteNumber;
        // The parser's amounts are already in ticks, so they are copied unchanged and sent with
        // scale -4.
        const qint64 amounts[5] = {r.merchandise, r.commissionRate, r.commission, r.adminFee, r.noteTotal};
        std::copy(std::begin(amounts), std::end(amounts), n.amounts);
        n.auction = QByteArray::number(r.auctionNumber);
        notes.push_back(n);
    }
    return notes;
}

// Prepares one statement and one input XSQLDA, sets each variable's type once, then only repoints
// sqldata and text lengths per note. The notes are taken non-const because sqldata points straight
// into their members and byte arrays. Any failing call ends in bench::rawFail. The statement is
// dropped before the single commit.
void insertRaw(db::Database &database, std::vector<RawNote> &notes)
{
    isc_db_handle *dbHandle = database.handle();
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle tr = 0;
    // The same isolation and lock options as the import (see kTpb), so the two sides differ in how
    // they send rows, not in transaction options.
    if (isc_start_transaction(status, &tr, 1, dbHandle, sizeof kTpb, kTpb))
        bench::rawFail(status, "isc_start_transaction");
    isc_stmt_handle st = 0;
    if (isc_dsql_allocate_statement(status, dbHandle, &st))
        bench::rawFail(status, "isc_dsql_allocate_statement");
    // Dialect 3; no output descriptor is given because an insert returns no columns.
    if (isc_dsql_prepare(status, &tr, &st, 0, kRawInsert, 3, nullptr))
        bench::rawFail(status, "isc_dsql_prepare");
    // XSQLDA_LENGTH gives the header plus kParamCount XSQLVARs; the zero-filled vector owns that
    // memory until the function returns.
    std::vector<char> daMemory(XSQLDA_LENGTH(kParamCount), 0);
    XSQLDA *da = reinterpret_cast<XSQLDA *>(daMemory.data());
    da->version = SQLDA_VERSION1;
    da->sqln = kParamCount;
    // Fills sqld with the parameter count; the described types are then overwritten by the types
    // set below, leaving the engine to convert.
    if (isc_dsql_describe_bind(status, &st, 1, da))
        bench::rawFail(status, "isc_dsql_describe_bind");
    // Every index from 0 to 11 is written below, so any other count is refused here.
    if (da->sqld != kParamCount)
        throw std::logic_error("unexpected parameter count");
    // One shared indicator for every variable; 0 means "value present". It is static so it stays
    // valid for every execute.
    static short notNull = 0;
    XSQLVAR *v = da->sqlvar;
    // Setting bit 1 in the type marks the variable nullable, which makes the client read sqlind.
    // Text variables get length 0 here and their real length per note.
    const auto fixed = [](XSQLVAR &var, short type, short length, short scale = 0) {
        var.sqltype = short(type | 1);
        var.sqllen = length;
        var.sqlscale = scale;
        var.sqlsubtype = 0;
        var.sqlind = &notNull;
    };
    fixed(v[0], SQL_TYPE_DATE, sizeof(ISC_DATE));
    fixed(v[1], SQL_LONG, sizeof(ISC_LONG));
    fixed(v[4], SQL_LONG, sizeof(ISC_LONG));
    for (int a = 0; a < 5; ++a)
        fixed(v[5 + a], SQL_INT64, sizeof(ISC_INT64), -4);
    fixed(v[10], SQL_LONG, sizeof(ISC_LONG));
    // Document, name and auction number are fixed-length text whose length follows each note's
    // bytes.
    for (int i : {2, 3, 11})
        fixed(v[i], SQL_TEXT, 0);
    // The note's storage must stay alive and unmoved until execute returns, because the XSQLDA
    // only holds pointers into it.
    for (RawNote &n : notes) {
        v[0].sqldata = reinterpret_cast<char *>(&n.date);
        v[1].sqldata = reinterpret_cast<char *>(&n.personType);
        v[2].sqldata = n.document.data();
        v[2].sqllen = short(n.document.size());
        v[3].sqldata = n.name.data();
        v[3].sqllen = short(n.name.size());
        v[4].sqldata = reinterpret_cast<char *>(&n.noteNumber);
        for (int a = 0; a < 5; ++a)
            v[5 + a].sqldata = reinterpret_cast<char *>(&n.amounts[a]);
        v[10].sqldata = reinterpret_cast<char *>(&n.userId);
        v[11].sqldata = n.auction.data();
        v[11].sqllen = short(n.auction.size());
        // Each execute inserts one CONTROLE row, so its trigger and foreign key run just as they
        // do for the import.
        if (isc_dsql_execute(status, &tr, &st, 1, da))
            bench::rawFail(status, "isc_dsql_execute");
    }
    // DSQL_drop frees the statement handle; the rows become visible only at the commit that
    // follows.
    if (isc_dsql_free_statement(status, &st, DSQL_drop))
        bench::rawFail(status, "isc_dsql_free_statement");
    if (isc_commit_transaction(status, &tr))
        bench::rawFail(status, "isc_commit_transaction");
}

/// One note as the peer binds it: Qt's own values.
struct PeerNote
{
    // Qt values handed to bindValue; turning QDate, QString and double into engine types is left
    // to the QIBASE driver.
    QDate date;
    int personType = 0;
    QString document;
    QString name;
    int noteNumber = 0;
    // Amounts as decimals: ticks divided by 10000.
    double amounts[5] = {};
    int userId = kAdminUserId;
    QString auction;
};

// Same parse and note filter as rawNotes, also done before any timing.
std::vector<PeerNote> peerNotes(const QByteArray &fileBytes)
{
    std::vector<PeerNote> notes;
    const LeilaoFile file = LeilaoFile::fromBytes(fileBytes);
    for (const QString &line : file.lines()) {
        const TLeilao r = ParseLine(line);
        if (r.recordType != TLeilao::RecordType::Note)
            continue;
        PeerNote n;
        n.date = r.auctionDate;
        n.personType = r.personType();
        n.document = r.documentDigits();
        n.name = r.name;
        n.noteNumber = r.noteNumber;
        // Currency ticks are ten-thousandths.
        const qint64 amounts[5] = {r.merchandise, r.commissionRate, r.commission, r.adminFee, r.noteTotal};
        for (int a = 0; a < 5; ++a)
            n.amounts[a] = double(amounts[a]) / 10000.0;
        n.auction = QString::number(r.auctionNumber);
        notes.push_back(n);
    }
    return notes;
}

// All rows go into one explicit transaction with one commit. Each call that returns false is
// passed to bench::peerCheck together with the matching lastError.
void insertPeer(QSqlDatabase &peer, const std::vector<PeerNote> &notes)
{
    bench::peerCheck(peer.transaction(), peer.lastError(), "transaction");
    {
        // The query lives in its own block, so it is destroyed before the commit.
        QSqlQuery query(peer);
        bench::peerCheck(
            query.prepare(QStringLiteral(
                "insert into CONTROLE (LEILAO_DATA, CLI_TIPO_PESSOA, CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, "
                "NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID, "
                "LEILAO_NUMERO) values (:LEILAO_DATA, :CLI_TIPO_PESSOA, :CLI_DOCUMENTO, :CLI_NOME, "
                ":NOTA_NUMERO, :NOTA_MERCADORIA, :NOTA_PER_COMISSAO, :NOTA_COMISSAO, :NOTA_TAXA_ADMIN, "
                ":NOTA_TOTAL, :USUARIOID, :LEILAO_NUMERO)")),
            query.lastError(), "prepare");
        // Prepared once; per row only the values bound to the named placeholders change.
        for (const PeerNote &n : notes) {
            query.bindValue(QStringLiteral(":LEILAO_DATA"), n.date);
            query.bindValue(QStringLiteral(":CLI_TIPO_PESSOA"), n.personType);
            query.bindValue(QStringLiteral(":CLI_DOCUMENTO"), n.document);
            query.bindValue(QStringLiteral(":CLI_NOME"), n.name);
            query.bindValue(QStringLiteral(":NOTA_NUMERO"), n.noteNumber);
            query.bindValue(QStringLiteral(":NOTA_MERCADORIA"), n.amounts[0]);
            query.bindValue(QStringLiteral(":NOTA_PER_COMISSAO"), n.amounts[1]);
            query.bindValue(QStringLiteral(":NOTA_COMISSAO"), n.amounts[2]);
            query.bindValue(QStringLiteral(":NOTA_TAXA_ADMIN"), n.amounts[3]);
            query.bindValue(QStringLiteral(":NOTA_TOTAL"), n.amounts[4]);
            query.bindValue(QStringLiteral(":USUARIOID"), n.userId);
            query.bindValue(QStringLiteral(":LEILAO_NUMERO"), n.auction);
            bench::peerCheck(query.exec(), query.lastError(), "exec");
        }
    }
    bench::peerCheck(peer.commit(), peer.lastError(), "commit");
}

// Runs the whole import path: CheckFile validates the file, then ImportFile reads it again and
// inserts. The run fails unless every note that rawNotes found was imported, so a partial import
// cannot be reported as a time.
void importOurs(db::Database &database, const QString &file, int expectedNotes)
{
    TdmImportaLeilao module(&database, kAdminUserId);
    module.setFileName(file);
    if (!module.CheckFile() || !module.ImportFile() || module.ImportedCount() != expectedNotes)
        throw std::runtime_error("the import did not take every note");
}

/// A fingerprint of CONTROLE, to prove that both writers stored the same rows.
QString fingerprint(db::Database &database)
{
    // A transaction of its own, started after the writer has committed, so it reads the stored
    // rows.
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    db::Statement st(&database, &tr);
    // Aggregates over every column the writers fill (row count, sums of numbers and amounts, name
    // lengths, extreme texts and dates), so a lost or extra row, or a differently scaled amount,
    // shows up as a different string.
    st.setSql(QStringLiteral(
        "select count(*), sum(NOTA_NUMERO), sum(NOTA_MERCADORIA), sum(NOTA_PER_COMISSAO), "
        "sum(NOTA_COMISSAO), "
        "sum(NOTA_TAXA_ADMIN), sum(NOTA_TOTAL), sum(CLI_TIPO_PESSOA), sum(char_length(CLI_NOME)), "
        "min(CLI_NOME), max(CLI_NOME), min(CLI_DOCUMENTO), max(CLI_DOCUMENTO), min(LEILAO_DATA), "
        "max(LEILAO_NUMERO), sum(USUARIOID) from CONTROLE"));
    st.execute();
    // Aggregates without group by give exactly one row.
    st.next();
    QStringList parts;
    for (int i = 0; i < st.columnCount(); ++i)
        parts << st.field(i).asString();
    st.close();
    tr.commit();
    return parts.join(QLatin1Char('|'));
}

// QFile::copy does not overwrite, so the old target is removed first. The copy is then given owner
// read and write, whatever permissions the source had.
void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString());
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Auction import against the raw Firebird client"));
    parser.addHelpOption();
    const QCommandLineOption notesOption(QStringLiteral("notes"),
                                         QStringLiteral("Notes in the file (100000)."), QStringLiteral("n"),
                                         QStringLiteral("100000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds; the best of each side is kept (3)."),
                                          QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption writeOption(QStringLiteral("write-file"),
                                         QStringLiteral("Only write the generated import file to path."),
                                         QStringLiteral("path"));
    parser.addOptions({notesOption, roundsOption, writeOption});
    parser.process(app);
    // toInt gives 0 for text that is not a number, which the check below rejects.
    const int notes = parser.value(notesOption).toInt();
    const int rounds = parser.value(roundsOption).toInt();
    if (notes <= 0 || rounds <= 0) {
        std::fprintf(stderr, "bench_import: --notes and --rounds must be positive\n");
        return 2;
    }

    // Write-only mode: no engine or database is touched.
    if (parser.isSet(writeOption)) {
        if (!bench::writeLeilaoFile(parser.value(writeOption), notes)) {
            std::fprintf(stderr, "bench_import: cannot write %s\n", qPrintable(parser.value(writeOption)));
            return 1;
        }
        return 0;
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_import: cannot create a temporary folder\n");
        return 1;
    }
    try {
        // qEnvironmentVariableIsEmpty is true when the variable is unset or empty; only then is
        // the engine configured under the temporary folder.
        if (qEnvironmentVariableIsEmpty("QUINTARIS_FIREBIRD_ROOT"))
            db::Engine::configure(dir.filePath(QStringLiteral("engine")));

        // The template is built once. Each side gets a byte copy of it, so schema creation is
        // never timed and every side starts from the same empty database.
        const QString templatePath = dir.filePath(QStringLiteral("template.fdb"));
        {
            db::Database database;
            database.setDatabaseName(templatePath);
            database.setParams({QStringLiteral("USER 'SYSDBA' PASSWORD 'masterkey' PAGE_SIZE 4096")});
            database.createDatabase();
            database.close();
        }
        // The setting lives in the database file, so the copies made from the template carry it
        // too.
        bench::disableForcedWrites(templatePath);
        if (!TdmVersaoLeilao().CreateSchema(templatePath))
            throw std::runtime_error("the schema scripts failed");

        // source stays untouched; file is the one the import reads and renames, and it is copied
        // afresh from source before every side.
        const QByteArray fileBytes = bench::generateLeilaoFile(notes);
        const QString source = dir.filePath(QStringLiteral("source.txt"));
        const QString file = dir.filePath(QStringLiteral("leilao.txt"));
        {
            QFile out(source);
            if (!out.open(QIODevice::WriteOnly) || out.write(fileBytes) != fileBytes.size())
                throw std::runtime_error("cannot write the import file");
        }
        // Not const, because insertRaw writes pointers into these notes.
        std::vector<RawNote> raw = rawNotes(fileBytes);

        const std::vector<PeerNote> peer = peerNotes(fileBytes);

        // SideCount sizes the best-time array and is the modulus of the rotation.
        enum Side { Ours, Raw, Peer, SideCount };
        // Starting at the maximum makes the first std::min take the first timing.
        qint64 best[SideCount] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
                                  std::numeric_limits<qint64>::max()};
        QString expected;
        const QString databasePath = dir.filePath(QStringLiteral("round.fdb"));
        const QString peerName = QStringLiteral("peer");
        for (int round = 0; round < rounds; ++round) {
            for (int place = 0; place < SideCount; ++place) {
                // The start rotates: round 0 runs Ours, Raw, Peer; round 1 runs Raw, Peer, Ours;
                // round 2 runs Peer, Ours, Raw.
                const Side side = Side((round + place) % SideCount);
                copyFile(templatePath, databasePath);
                copyFile(source, file);
                // Removes the file that the previous import renamed its input to, so every side
                // starts with only the fresh copy.
                QFile::remove(TdmImportaLeilao::ImportedFileName(file));
                db::Database database;
                database.setDatabaseName(databasePath);
                database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
                                    QStringLiteral("lc_ctype=WIN1252")});
                // This connection is opened for every side, Peer included, because the fingerprint
                // is read through it.
                database.open();
                if (side == Peer) {
                    // The peer connection is opened before the timer starts, so connecting is not
                    // timed.
                    QSqlDatabase connection = bench::openPeer(peerName, databasePath);
                    QElapsedTimer timer;
                    timer.start();
                    insertPeer(connection, peer);
                    best[side] = std::min(best[side], timer.nsecsElapsed());
                } else {
                    QElapsedTimer timer;
                    timer.start();
                    if (side == Ours)
                        importOurs(database, file, int(raw.size()));
                    else
                        insertRaw(database, raw);
                    best[side] = std::min(best[side], timer.nsecsElapsed());
                }
                // Called after every side, including sides that never opened the peer connection.
                bench::closePeer(peerName);
                const QString got = fingerprint(database);
                // The first side of the first round sets the reference; every later side must
                // match it.
                if (expected.isEmpty())
                    expected = got;
                else if (got != expected)
                    throw std::runtime_error("the writers stored different rows");
                database.close();
            }
        }
        // 100000 notes give "100k"; 2500 gives "2500".
        const QString suffix =
            notes % 1000 == 0 ? QString::number(notes / 1000) + QLatin1Char('k') : QString::number(notes);
        bench::reportNanoseconds(QStringLiteral("import_") + suffix, best[Ours], best[Raw], best[Peer]);
    } catch (const db::DatabaseError &e) {
        std::fprintf(stderr, "bench_import: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_import: %s\n", e.what());
        return 1;
    }
    return 0;
}
