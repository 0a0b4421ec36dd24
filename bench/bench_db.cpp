// Times the data layer against the same work written directly on the Firebird C client, and against the same
// work through Qt's own Firebird driver (QIBASE, the peer: what a Qt developer reaches for first), in one
// fresh embedded WIN1252 database with a table shaped like CONTROLE, and prints one line per case:
//   bench <name> ours_ms=<n> raw_ms=<n> ratio=<ours/raw> peer_ms=<n> vs_peer=<ours/peer>
// dataset_read: open a DataSet on every row, read every field with the accessor of its type, close; against
// prepare, execute, fetch and decode through an XSQLDA; against a forward-only QSqlQuery reading every value.
// insert: start a transaction, prepare an insert with ":NAME" parameters, run it once per row, commit;
// against the same with an input XSQLDA; against a prepared QSqlQuery with values bound by name. Each case
// runs several rounds (5 by default) whose order rotates among the three sides, and keeps the best time of
// each side, so that none profits from caches another warmed. Ours and raw work on the same attachment, the
// peer on one of its own; all must arrive at the same values, or the run fails. Options: --rows <n> (100000),
// --rounds <n>, --case read|insert|all (smaller runs suit valgrind).

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/engine.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include "benchsupport.h"

#include <ibase.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Generates a fixed set of notes and runs each case three ways: on the data layer (DataSet,
// Statement, Param), on raw isc_* calls with XSQLDA buffers laid out by allocateVars and text
// converted by Cp1252, and through a QSqlDatabase connection. Read results are compared through a
// Checksum built field by field. Insert results are compared by tableFingerprint, which reads
// every written table back through the data layer. benchRead and benchInsert share the rotation of
// sideAt and the minimum kept by Best. The database must be open before any case runs, and the
// read case needs CONTROLE filled first. kAmountCount is the number of double columns held in
// Note::amounts, in column order.
constexpr int kAmountCount = 5;

// Column order shared by insertSql and insertRaw: the raw writer fills parameters by position, so
// v[7] to v[11] are the five doubles and v[12] is USUARIOID only because of this order.
const char *const kColumns = "ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_DOCUMENTO, CLI_NOME, "
                             "NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, "
                             "NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID";

// The column types here are the only ones the readers' switches accept (integer, date, varchar,
// double precision); any other type makes them throw.
QString createTableSql(const QString &table)
{
    return QStringLiteral("create table %1 (ID integer not null primary key, LEILAO_DATA date, "
                          "LEILAO_NUMERO varchar(8), CLI_TIPO_PESSOA integer, CLI_DOCUMENTO varchar(14), "
                          "CLI_NOME varchar(50), NOTA_NUMERO integer, NOTA_MERCADORIA double precision, "
                          "NOTA_PER_COMISSAO double precision, NOTA_COMISSAO double precision, "
                          "NOTA_TAXA_ADMIN double precision, NOTA_TOTAL double precision, USUARIOID integer)")
        .arg(table);
}

// Builds the VALUES list from kColumns split on ", ". With named true it gives ":ID, :LEILAO_DATA,
// …" for the data layer and QSqlQuery; with false it gives thirteen "?" for the raw client, which
// binds by position.
QString insertSql(const QString &table, bool named)
{
    QString values;
    for (const QString &column : QString::fromLatin1(kColumns).split(QStringLiteral(", "))) {
        if (!values.isEmpty())
            values += QStringLiteral(", ");
        values += named ? QLatin1Char(':') + column : QStringLiteral("?");
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, QString::fromLatin1(kColumns), values);
}

// ----------------------------------------------------------------------------------------------- rows

/// One auction note as the program holds it before writing it.
struct Note
{
    int id = 0;
    QDate date;
    QString auctionNumber;
    int personType = 0;
    QString document;
    QString name;
    int noteNumber = 0;
    // In column order: merchandise, commission percentage, commission, admin fee, total; makeNotes
    // derives the commission and the total from the others.
    double amounts[kAmountCount] = {};
    // False stands for a NULL USUARIOID; userId is still filled but is then not written.
    bool hasUser = true;
    int userId = 0;
};

// The seed is fixed, so every call and every run produce the same rows and each side writes
// identical data. Rows come in blocks of 400 per auction: i = 0..399 get the start date and
// auction "1", and i = 400 gets the next day and "2".
std::vector<Note> makeNotes(int count)
{
    static const char16_t *const first[] = {u"José",   u"João",   u"Antônio", u"Conceição", u"Luís",
                                            u"Maria",  u"Márcia", u"Inês",    u"Sebastião", u"Cecília",
                                            u"Ângela", u"Túlio",  u"Zoë",     u"Heitor",    u"Ana"};
    static const char16_t *const last[] = {u"da Silva",  u"Gonçalves", u"Araújo",  u"Simões",    u"Magalhães",
                                           u"Conceição", u"Brandão",   u"Peçanha", u"Guimarães", u"Lúcio",
                                           u"Müller",    u"Assunção",  u"Souza",   u"Falcão"};
    const int nFirst = int(std::size(first));
    const int nLast = int(std::size(last));
    std::vector<Note> notes(static_cast<size_t>(count));
    const QDate start(2008, 1, 2);
    quint32 seed = 12345;
    // Each call steps the seed and returns 24 bits of it (shift by 8, mask 0xFFFFFF), so results
    // stay below 16777216.
    const auto rnd = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    for (int i = 0; i < count; ++i) {
        Note &n = notes[size_t(i)];
        n.id = i + 1;
        n.date = start.addDays(i / 400);
        n.auctionNumber = QString::number(1 + i / 400);
        // Every seventh row, starting with row 0, is type 2 and gets a 14-character document: 7
        // zero-padded digits and a fixed suffix. The others get 8 + 3 = 11 digits, the last three
        // taken from i % 1000.
        n.personType = (i % 7 == 0) ? 2 : 1;
        const quint32 docDigits = rnd();
        n.document = n.personType == 2
                         ? QStringLiteral("%1000190").arg(docDigits % 10000000, 7, 10, QLatin1Char('0'))
                         : QStringLiteral("%1%2")
                               .arg(docDigits % 100000000, 8, 10, QLatin1Char('0'))
                               .arg(i % 1000, 3, 10, QLatin1Char('0'));
        // Three picks give a name of at most 9 + 1 + 9 + 1 + 9 = 29 characters, inside
        // varchar(50). The accented letters make every side convert non-ASCII text.
        n.name = QString::fromUtf16(first[rnd() % nFirst]) + QLatin1Char(' ') +
                 QString::fromUtf16(last[rnd() % nLast]) + QLatin1Char(' ') +
                 QString::fromUtf16(last[rnd() % nLast]);
        n.noteNumber = 100000 + i;
        // Up to 9999999 hundredths, so merchandise runs from 0.00 to 99999.99. The total then adds
        // 5 percent commission and a fee from 0.00 to 49.99.
        const double merchandise = double(rnd() % 10000000) / 100.0;
        n.amounts[0] = merchandise;
        n.amounts[1] = 5.0;
        n.amounts[2] = merchandise * 0.05;
        n.amounts[3] = double(rnd() % 5000) / 100.0;
        n.amounts[4] = n.amounts[0] + n.amounts[2] + n.amounts[3];
        // A few notes without a user, so that both readers meet NULLs.
        n.hasUser = i % 97 != 0;
        // Cycles 1..5. It is only written when hasUser is true, which fails for rows 0, 97, 194,
        // …, giving 1031 NULLs in 100000 rows.
        n.userId = 1 + i % 5;
    }
    return notes;
}

/// What a reader saw: both readers must arrive at the same sums, or they did not do the same work.
struct Checksum
{
    // Integer sums, day sums and text measures are exact, so any difference in decoding changes
    // the checksum.
    qint64 rows = 0;
    qint64 integers = 0;
    qint64 days = 0;
    qint64 characters = 0;
    // Sum of UTF-16 code units, so a reader that decodes an accented byte to a different character
    // changes this even when the lengths agree.
    quint64 codeUnits = 0;
    // Compared with exact ==, which holds only when every reader adds the same doubles in the same
    // order.
    double amounts = 0;

    void addText(const QString &s)
    {
        characters += s.size();
        for (QChar c : s)
            codeUnits += c.unicode();
    }
    bool operator==(const Checksum &o) const
    {
        return rows == o.rows && integers == o.integers && days == o.days && characters == o.characters &&
               codeUnits == o.codeUnits && amounts == o.amounts;
    }
};

// ------------------------------------------------------------------------------ raw client helpers

// The same transaction parameters as the data layer's "read_committed", "rec_version", "nowait".
const char kTpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};

/// An XSQLDA in a byte vector, sized for n variables.
struct RawDa
{
    // Raw storage for the XSQLDA header plus its XSQLVAR array; XSQLDA_LENGTH(n) gives the byte
    // count for n variables.
    std::vector<char> mem;
    explicit RawDa(int n) { resize(n); }
    // Clears everything. sqln tells the client how many variables fit; sqld is filled in by
    // prepare or describe and may exceed sqln, which is why callers then resize and describe
    // again.
    void resize(int n)
    {
        mem.assign(XSQLDA_LENGTH(n), 0);
        get()->version = SQLDA_VERSION1;
        get()->sqln = short(n);
    }
    XSQLDA *get() { return reinterpret_cast<XSQLDA *>(mem.data()); }
};

/// Points every variable of da at its own slot in buffer (8-aligned data, then the indicator).
void allocateVars(XSQLDA *da, std::vector<char> &buffer)
{
    // The first pass lays out the slots and the second points into the buffer. The buffer must
    // reach its final size before any pointer is taken, since assign may reallocate.
    std::vector<size_t> offsets;
    size_t size = 0;
    for (int i = 0; i < da->sqld; ++i) {
        const XSQLVAR &v = da->sqlvar[i];
        // A VARYING slot holds a 2-byte length before its sqllen bytes of text. The nullable bit
        // (sqltype & 1) is masked off so it does not affect the type test.
        const size_t data = (v.sqltype & ~1) == SQL_VARYING ? size_t(v.sqllen) + 2 : size_t(v.sqllen);
        offsets.push_back(size);
        // Each slot is data, then a short indicator, rounded up to 8 so the next slot is
        // 8-aligned. For a varchar(8) in WIN1252 (sqllen 8, data 10), a slot at 0 ends at (0 + 10
        // + 2 + 7) / 8 * 8 = 16.
        size = (size + data + sizeof(short) + 7) / 8 * 8;
    }
    buffer.assign(size, 0);
    for (int i = 0; i < da->sqld; ++i) {
        XSQLVAR &v = da->sqlvar[i];
        const size_t data = (v.sqltype & ~1) == SQL_VARYING ? size_t(v.sqllen) + 2 : size_t(v.sqllen);
        v.sqldata = buffer.data() + offsets[size_t(i)];
        // The indicator sits right after the data, one byte later when data is odd, so the short
        // is 2-aligned. The rounding above always leaves room for that byte: data 3 puts the
        // indicator at 4 and ends the slot at 8.
        v.sqlind = reinterpret_cast<short *>(buffer.data() + offsets[size_t(i)] + data + (data % 2));
    }
}

// Windows-1252 as a plain table, the way a hand-written client would convert.
struct Cp1252
{
    // Byte-to-UTF-16 map; only bytes 0x80..0x9F take their value from the table below, and every
    // other byte maps to the code point of the same number.
    char16_t toUnicode[256];
    Cp1252()
    {
        static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                          0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
        for (int b = 0; b < 256; ++b)
            toUnicode[b] = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : char16_t(b);
    }
    QString decode(const char *data, int length) const
    {
        // Allocated at full length, then each byte is written straight into the string's UTF-16
        // buffer; one byte always gives one code unit.
        QString s(length, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(s.data());
        for (int i = 0; i < length; ++i)
            out[i] = toUnicode[static_cast<unsigned char>(data[i])];
        return s;
    }
    /// Writes the bytes of s into out; false when a character has no Windows-1252 byte or out is too small.
    bool encode(const QString &s, char *out, int capacity, int &length) const
    {
        // Each character needs exactly one byte, so more characters than capacity can never fit.
        // This is checked before writing so that out is not overrun.
        if (s.size() > capacity)
            return false;
        const char16_t *in = reinterpret_cast<const char16_t *>(s.utf16());
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = in[i];
            // Code points below 0x80 and from 0xA0 to 0xFF are their own byte.
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
                out[i] = char(c);
                continue;
            }
            // For any other character, a linear scan over the 32 remapped bytes finds its byte. If
            // no byte matches, the whole call fails.
            int b = 0x80;
            while (b < 0xA0 && toUnicode[b] != c)
                ++b;
            if (b == 0xA0)
                return false;
            out[i] = char(b);
        }
        // length is written only on success; on failure out may already hold part of the text.
        length = int(s.size());
        return true;
    }
};

const Cp1252 &cp1252()
{
    // Built once on first use and shared by every raw reader and writer.
    static const Cp1252 table;
    return table;
}

template <typename T> T load(const char *p)
{
    T v;
    // memcpy makes reading a value from any offset in a char buffer well defined, whatever its
    // alignment.
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void store(char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// ISC_DATE counts days from 1858-11-17, the day before Julian day 2400001.
constexpr qint64 kIscDateOffset = 2400001;

// -------------------------------------------------------------------------------------------- reading

const QString kSelect = QStringLiteral("select * from CONTROLE");

// Only the DataSet work is timed: transaction start and commit lie outside the timer, and the
// inner block puts the data set's destruction inside it. NULL values go through the same
// accessors, so the checksum comparison passes only if those return what the raw reader adds for
// NULL.
Checksum readOurs(db::Database &database, qint64 &nanoseconds)
{
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    Checksum sum;
    QElapsedTimer timer;
    timer.start();
    {
        db::DataSet ds;
        ds.setDatabase(&database);
        ds.setTransaction(&tr);
        ds.setSelectSql(kSelect);
        ds.open();
        // Field pointers are collected once, so the row loop does no lookup by index.
        std::vector<db::Field *> fields;
        for (int i = 0; i < ds.fieldCount(); ++i)
            fields.push_back(ds.field(i));
        while (!ds.eof()) {
            ++sum.rows;
            for (const db::Field *f : fields) {
                switch (f->dataType()) {
                case db::FieldType::Integer:
                    sum.integers += f->asInteger();
                    break;
                case db::FieldType::Date:
                    sum.days += f->asDate().toJulianDay();
                    break;
                case db::FieldType::String:
                    sum.addText(f->asString());
                    break;
                case db::FieldType::Float:
                    sum.amounts += f->asDouble();
                    break;
                default:
                    // A type outside these four would leave the checksum incomplete, so the run
                    // stops instead.
                    throw std::logic_error("unexpected field type");
                }
            }
            ds.next();
        }
        ds.close();
    }
    nanoseconds = timer.nsecsElapsed();
    tr.commit();
    return sum;
}

// Same timing span as readOurs. The statement is allocated, prepared, described, executed, fetched
// and dropped inside the timer, on the attachment the data layer already holds.
Checksum readRaw(db::Database &database, qint64 &nanoseconds)
{
    isc_db_handle *dbHandle = database.handle();
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, dbHandle, sizeof kTpb, kTpb))
        bench::rawFail(status, "isc_start_transaction");
    Checksum sum;
    QElapsedTimer timer;
    timer.start();
    {
        isc_stmt_handle st = 0;
        if (isc_dsql_allocate_statement(status, dbHandle, &st))
            bench::rawFail(status, "isc_dsql_allocate_statement");
        // Room for 16 columns; CONTROLE has 13, so the second describe below runs only for a wider
        // result.
        RawDa out(16);
        const QByteArray sql = kSelect.toLatin1();
        // Prepares in dialect 3 and describes the output columns into out in the same call.
        if (isc_dsql_prepare(status, &tr, &st, 0, sql.constData(), 3, out.get()))
            bench::rawFail(status, "isc_dsql_prepare");
        if (out.get()->sqld > out.get()->sqln) {
            out.resize(out.get()->sqld);
            if (isc_dsql_describe(status, &st, 1, out.get()))
                bench::rawFail(status, "isc_dsql_describe");
        }
        XSQLDA *da = out.get();
        std::vector<char> row;
        allocateVars(da, row);
        // A select takes no input XSQLDA, hence nullptr.
        if (isc_dsql_execute(status, &tr, &st, 1, nullptr))
            bench::rawFail(status, "isc_dsql_execute");
        const Cp1252 &codec = cp1252();
        ISC_STATUS rc;
        // Each fetch overwrites the row buffer laid out by allocateVars. isc_dsql_fetch returns 0
        // per row and 100 at the end of the cursor; any other value leaves the loop and fails
        // below.
        while ((rc = isc_dsql_fetch(status, &st, 1, da)) == 0) {
            ++sum.rows;
            for (int i = 0; i < da->sqld; ++i) {
                const XSQLVAR &v = da->sqlvar[i];
                // Only nullable columns have their indicator consulted; for NOT NULL columns
                // sqlind points into the buffer but is ignored.
                const bool null = (v.sqltype & 1) && *v.sqlind == -1;
                switch (v.sqltype & ~1) {
                case SQL_LONG:
                    sum.integers += null ? 0 : load<qint32>(v.sqldata);
                    break;
                case SQL_TYPE_DATE: {
                    const QDate d =
                        null ? QDate()
                             : QDate::fromJulianDay(qint64(load<ISC_DATE>(v.sqldata)) + kIscDateOffset);
                    sum.days += d.toJulianDay();
                    break;
                }
                case SQL_VARYING: {
                    const QString s =
                        null ? QString() : codec.decode(v.sqldata + 2, load<quint16>(v.sqldata));
                    sum.addText(s);
                    break;
                }
                case SQL_DOUBLE:
                    sum.amounts += null ? 0.0 : load<double>(v.sqldata);
                    break;
                default:
                    throw std::logic_error("unexpected column type");
                }
            }
        }
        if (rc != 100)
            bench::rawFail(status, "isc_dsql_fetch");
        if (isc_dsql_free_statement(status, &st, DSQL_drop))
            bench::rawFail(status, "isc_dsql_free_statement");
    }
    nanoseconds = timer.nsecsElapsed();
    if (isc_commit_transaction(status, &tr))
        bench::rawFail(status, "isc_commit_transaction");
    return sum;
}

Checksum readPeer(QSqlDatabase &peer, qint64 &nanoseconds)
{
    // The peer works on its own connection, in a transaction opened and committed outside the
    // timer.
    bench::peerCheck(peer.transaction(), peer.lastError(), "transaction");
    Checksum sum;
    QElapsedTimer timer;
    timer.start();
    {
        QSqlQuery query(peer);
        // Forward-only, so the driver need not keep fetched rows for moving back.
        query.setForwardOnly(true);
        bench::peerCheck(query.exec(kSelect), query.lastError(), "exec");
        const QSqlRecord record = query.record();
        std::vector<int> types;
        for (int i = 0; i < record.count(); ++i)
            types.push_back(record.field(i).metaType().id());
        while (query.next()) {
            ++sum.rows;
            for (int i = 0; i < int(types.size()); ++i) {
                switch (types[size_t(i)]) {
                case QMetaType::Int:
                    sum.integers += query.value(i).toInt();
                    break;
                case QMetaType::QDate:
                    sum.days += query.value(i).toDate().toJulianDay();
                    break;
                case QMetaType::QString:
                    sum.addText(query.value(i).toString());
                    break;
                case QMetaType::Double:
                    sum.amounts += query.value(i).toDouble();
                    break;
                default:
                    throw std::logic_error("unexpected column type from the peer");
                }
            }
        }
        // next() returns false both at the end and on an error, so the error state is checked
        // separately.
        bench::peerCheck(query.lastError().type() == QSqlError::NoError, query.lastError(), "next");
    }
    nanoseconds = timer.nsecsElapsed();
    bench::peerCheck(peer.commit(), peer.lastError(), "commit");
    return sum;
}

// ------------------------------------------------------------------------------------------ inserting

void insertOurs(db::Database &database, const QString &table, const std::vector<Note> &notes)
{
    // No timer here: benchInsert times the whole call, transaction start and commit included, as
    // it does for the other two writers.
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    {
        db::Statement st(&database, &tr);
        st.setSql(insertSql(table, true));
        st.prepare();
        // By name on every row, as the program's own import does.
        for (const Note &n : notes) {
            st.param(QStringLiteral("ID")).setInteger(n.id);
            st.param(QStringLiteral("LEILAO_DATA")).setDate(n.date);
            st.param(QStringLiteral("LEILAO_NUMERO")).setString(n.auctionNumber);
            st.param(QStringLiteral("CLI_TIPO_PESSOA")).setInteger(n.personType);
            st.param(QStringLiteral("CLI_DOCUMENTO")).setString(n.document);
            st.param(QStringLiteral("CLI_NOME")).setString(n.name);
            st.param(QStringLiteral("NOTA_NUMERO")).setInteger(n.noteNumber);
            st.param(QStringLiteral("NOTA_MERCADORIA")).setDouble(n.amounts[0]);
            st.param(QStringLiteral("NOTA_PER_COMISSAO")).setDouble(n.amounts[1]);
            st.param(QStringLiteral("NOTA_COMISSAO")).setDouble(n.amounts[2]);
            st.param(QStringLiteral("NOTA_TAXA_ADMIN")).setDouble(n.amounts[3]);
            st.param(QStringLiteral("NOTA_TOTAL")).setDouble(n.amounts[4]);
            // With no user, clear() makes USUARIOID NULL, so tableFingerprint's count(USUARIOID)
            // falls short of count(*) by one for each such note.
            db::Param &user = st.param(QStringLiteral("USUARIOID"));
            if (n.hasUser)
                user.setInteger(n.userId);
            else
                user.clear();
            st.execute();
        }
    }
    tr.commit();
}

// Prepares once and executes once per note with a single input XSQLDA whose buffer is refilled in
// place. The statement is dropped and the transaction committed before returning, so benchInsert's
// timer covers the same span as for the other writers.
void insertRaw(db::Database &database, const QString &table, const std::vector<Note> &notes)
{
    isc_db_handle *dbHandle = database.handle();
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, dbHandle, sizeof kTpb, kTpb))
        bench::rawFail(status, "isc_start_transaction");
    isc_stmt_handle st = 0;
    if (isc_dsql_allocate_statement(status, dbHandle, &st))
        bench::rawFail(status, "isc_dsql_allocate_statement");
    const QByteArray sql = insertSql(table, false).toLatin1();
    // No output descriptor is needed: an insert returns no columns.
    if (isc_dsql_prepare(status, &tr, &st, 0, sql.constData(), 3, nullptr))
        bench::rawFail(status, "isc_dsql_prepare");
    RawDa in(16);
    // Asks the server for the parameter types and lengths, which decide the buffer layout and the
    // sqllen that setText measures text against.
    if (isc_dsql_describe_bind(status, &st, 1, in.get()))
        bench::rawFail(status, "isc_dsql_describe_bind");
    if (in.get()->sqld > in.get()->sqln) {
        in.resize(in.get()->sqld);
        if (isc_dsql_describe_bind(status, &st, 1, in.get()))
            bench::rawFail(status, "isc_dsql_describe_bind");
    }
    XSQLDA *da = in.get();
    // Guards the positional indexing below, which assumes the thirteen columns of kColumns.
    if (da->sqld != 13)
        throw std::logic_error("unexpected parameter count");
    for (int i = 0; i < da->sqld; ++i)
        da->sqlvar[i].sqltype |= 1; // every parameter carries an indicator
    std::vector<char> buffer;
    allocateVars(da, buffer);
    XSQLVAR *v = da->sqlvar;
    const Cp1252 &codec = cp1252();
    // Encodes into the bytes after the 2-byte length prefix, then writes the length. sqllen is the
    // varchar's size, so a 15-character document throws instead of being cut.
    const auto setText = [&codec](XSQLVAR &var, const QString &s) {
        int length = 0;
        if (!codec.encode(s, var.sqldata + 2, var.sqllen, length))
            throw std::runtime_error("text cannot be stored: " + s.toStdString());
        store<quint16>(var.sqldata, quint16(length));
        *var.sqlind = 0;
    };
    const auto setInt = [](XSQLVAR &var, int value) {
        store<qint32>(var.sqldata, value);
        *var.sqlind = 0;
    };
    for (const Note &n : notes) {
        setInt(v[0], n.id);
        // Julian day minus kIscDateOffset gives the ISC_DATE: 2008-01-02 is Julian day 2454468 and
        // is stored as 54467.
        store<ISC_DATE>(v[1].sqldata, ISC_DATE(n.date.toJulianDay() - kIscDateOffset));
        *v[1].sqlind = 0;
        setText(v[2], n.auctionNumber);
        setInt(v[3], n.personType);
        setText(v[4], n.document);
        setText(v[5], n.name);
        setInt(v[6], n.noteNumber);
        for (int a = 0; a < kAmountCount; ++a) {
            store<double>(v[7 + a].sqldata, n.amounts[a]);
            *v[7 + a].sqlind = 0;
        }
        // An indicator of -1 sends NULL; the data bytes of v[12] keep the previous note's value
        // and are not read.
        if (n.hasUser)
            setInt(v[12], n.userId);
        else
            *v[12].sqlind = -1;
        // The same descriptor goes with every execute; only the values in its buffer change.
        if (isc_dsql_execute(status, &tr, &st, 1, da))
            bench::rawFail(status, "isc_dsql_execute");
    }
    if (isc_dsql_free_statement(status, &st, DSQL_drop))
        bench::rawFail(status, "isc_dsql_free_statement");
    if (isc_commit_transaction(status, &tr))
        bench::rawFail(status, "isc_commit_transaction");
}

void insertPeer(QSqlDatabase &peer, const QString &table, const std::vector<Note> &notes)
{
    bench::peerCheck(peer.transaction(), peer.lastError(), "transaction");
    {
        // Prepared once; the bound values are replaced for each note before exec.
        QSqlQuery query(peer);
        bench::peerCheck(query.prepare(insertSql(table, true)), query.lastError(), "prepare");
        // A null QVariant typed as int, so USUARIOID is bound as a typed NULL rather than an
        // invalid variant.
        const QVariant noUser{QMetaType::fromType<int>()};
        for (const Note &n : notes) {
            query.bindValue(QStringLiteral(":ID"), n.id);
            query.bindValue(QStringLiteral(":LEILAO_DATA"), n.date);
            query.bindValue(QStringLiteral(":LEILAO_NUMERO"), n.auctionNumber);
            query.bindValue(QStringLiteral(":CLI_TIPO_PESSOA"), n.personType);
            query.bindValue(QStringLiteral(":CLI_DOCUMENTO"), n.document);
            query.bindValue(QStringLiteral(":CLI_NOME"), n.name);
            query.bindValue(QStringLiteral(":NOTA_NUMERO"), n.noteNumber);
            query.bindValue(QStringLiteral(":NOTA_MERCADORIA"), n.amounts[0]);
            query.bindValue(QStringLiteral(":NOTA_PER_COMISSAO"), n.amounts[1]);
            query.bindValue(QStringLiteral(":NOTA_COMISSAO"), n.amounts[2]);
            query.bindValue(QStringLiteral(":NOTA_TAXA_ADMIN"), n.amounts[3]);
            query.bindValue(QStringLiteral(":NOTA_TOTAL"), n.amounts[4]);
            query.bindValue(QStringLiteral(":USUARIOID"), n.hasUser ? QVariant(n.userId) : noUser);
            bench::peerCheck(query.exec(), query.lastError(), "exec");
        }
    }
    bench::peerCheck(peer.commit(), peer.lastError(), "commit");
}

// ------------------------------------------------------------------------------------------- harness

/// A fingerprint of a table's content, to prove that both writers stored the same rows.
QString tableFingerprint(db::Database &database, const QString &table)
{
    // Whichever side wrote the table, it is read back through the data layer, so every writer is
    // judged by the same reader. The aggregates cover integer, date, text and double columns, and
    // the NULLs through count(USUARIOID).
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    db::Statement st(&database, &tr);
    st.setSql(QStringLiteral("select count(*), sum(ID), sum(extract(day from LEILAO_DATA)), "
                             "sum(char_length(CLI_NOME)), sum(NOTA_TOTAL), sum(USUARIOID), count(USUARIOID), "
                             "max(CLI_NOME), min(CLI_DOCUMENTO), max(LEILAO_NUMERO) from %1")
                  .arg(table));
    st.execute();
    st.next();
    QStringList parts;
    for (int i = 0; i < st.columnCount(); ++i)
        parts << st.field(i).asString();
    st.close();
    tr.commit();
    // Ten values joined with '|' always contain nine separators, so the result is never empty;
    // benchInsert relies on that to spot its first table.
    return parts.join(QLatin1Char('|'));
}

// Indexes Best::time and drives the rotation; SideCount is 3.
enum Side { Ours, Raw, Peer, SideCount };

struct Best
{
    // Each side starts at the largest qint64, so its first kept time always replaces it.
    qint64 time[SideCount] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
                              std::numeric_limits<qint64>::max()};
    void keep(Side side, qint64 ns) { time[side] = std::min(time[side], ns); }
};

void report(const QString &name, const Best &best)
{
    bench::reportNanoseconds(name, best.time[Ours], best.time[Raw], best.time[Peer]);
}

/// The side that runs in the given place of a round: the order rotates from round to round.
Side sideAt(int round, int place)
{
    // Round 0 runs Ours, Raw, Peer; round 1 runs Raw, Peer, Ours; round 2 runs Peer, Ours, Raw.
    // Every side runs once per round, so with rounds ≥ 1 each side gets a real time.
    return Side((round + place) % SideCount);
}

Best benchRead(db::Database &database, QSqlDatabase &peer, int rounds)
{
    Best best;
    // Shared output slot; each read overwrites it before best.keep uses it.
    qint64 ns = 0;
    const Checksum expected = readRaw(database, ns); // warms the file cache for every side
    if (!(readPeer(peer, ns) == expected))           // and the peer's own attachment's
        throw std::runtime_error("the peer saw other values than the raw reader");
    for (int round = 0; round < rounds; ++round) {
        for (int place = 0; place < SideCount; ++place) {
            const Side side = sideAt(round, place);
            const Checksum got = side == Ours  ? readOurs(database, ns)
                                 : side == Raw ? readRaw(database, ns)
                                               : readPeer(peer, ns);
            if (!(got == expected))
                throw std::runtime_error("the readers saw different values");
            best.keep(side, ns);
        }
    }
    return best;
}

// tableNo counts from 1 to 3 × rounds, in the order the tables were created. With 2 rounds, the
// runs fill CONTROLE_1 to CONTROLE_6 as Ours, Raw, Peer, Raw, Peer, Ours.
Best benchInsert(db::Database &database, QSqlDatabase &peer, const std::vector<Note> &notes, int rounds)
{
    // Every run writes into a table of its own, so none pays for another's pages or garbage.
    for (int i = 0; i < SideCount * rounds; ++i)
        bench::execDdl(database, createTableSql(QStringLiteral("CONTROLE_%1").arg(i + 1)));
    Best best;
    QString fingerprint;
    int tableNo = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int place = 0; place < SideCount; ++place) {
            const Side side = sideAt(round, place);
            const QString table = QStringLiteral("CONTROLE_%1").arg(++tableNo);
            QElapsedTimer timer;
            // The timer covers only the writer; the fingerprint is read afterwards, outside it.
            timer.start();
            if (side == Ours)
                insertOurs(database, table, notes);
            else if (side == Raw)
                insertRaw(database, table, notes);
            else
                insertPeer(peer, table, notes);
            best.keep(side, timer.nsecsElapsed());
            const QString f = tableFingerprint(database, table);
            // The first table written becomes the reference that every later one must equal,
            // whichever side wrote it.
            if (fingerprint.isEmpty())
                fingerprint = f;
            else if (f != fingerprint)
                throw std::runtime_error("the writers stored different rows");
        }
    }
    return best;
}

} // namespace

// Validates the options, sets up a private engine and database in a temporary folder, runs the
// chosen cases, and returns 2 for bad options and 1 for any failure.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Data layer against the raw Firebird client"));
    parser.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows per case (100000)."),
                                        QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds per case; the best is kept (5)."),
                                          QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption caseOption(QStringLiteral("case"), QStringLiteral("read, insert or all (all)."),
                                        QStringLiteral("name"), QStringLiteral("all"));
    parser.addOptions({rowsOption, roundsOption, caseOption});
    parser.process(app);
    // toInt gives 0 for text that is not a number, so such values fail the positive check below.
    const int rows = parser.value(rowsOption).toInt();
    const int rounds = parser.value(roundsOption).toInt();
    const QString which = parser.value(caseOption);
    if (rows <= 0 || rounds <= 0 || !QStringList{"read", "insert", "all"}.contains(which)) {
        std::fprintf(stderr, "bench_db: --rows and --rounds must be positive, --case read|insert|all\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_db: cannot create a temporary folder\n");
        return 1;
    }
    try {
        // A private engine root keeps the run away from the user's own database folder.
        if (qEnvironmentVariableIsEmpty("QUINTARIS_FIREBIRD_ROOT"))
            db::Engine::configure(dir.filePath(QStringLiteral("engine")));
        const std::vector<Note> notes = makeNotes(rows);
        // 100000 rows give the suffix "100k"; 12345 rows stay "12345".
        const QString suffix =
            rows % 1000 == 0 ? QString::number(rows / 1000) + QLatin1Char('k') : QString::number(rows);

        db::Database database;
        database.setDatabaseName(dir.filePath(QStringLiteral("bench.fdb")));
        database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
                            QStringLiteral("lc_ctype=WIN1252")});
        database.createDatabase();
        // Closed around disableForcedWrites, so that call runs between creation and the attachment
        // the cases use.
        database.close();
        bench::disableForcedWrites(database.databaseName());
        database.open();
        const QString peerName = QStringLiteral("peer");
        {
            QSqlDatabase peer = bench::openPeer(peerName, database.databaseName());
            if (which != QLatin1String("insert")) {
                // Only the read case needs CONTROLE; insertOurs fills it here, before and outside
                // any timing.
                bench::execDdl(database, createTableSql(QStringLiteral("CONTROLE")));
                insertOurs(database, QStringLiteral("CONTROLE"), notes);
                report(QStringLiteral("dataset_read_") + suffix, benchRead(database, peer, rounds));
            }
            if (which != QLatin1String("read"))
                report(QStringLiteral("insert_") + suffix, benchInsert(database, peer, notes, rounds));
        }
        bench::closePeer(peerName);
        database.close();
    } catch (const db::DatabaseError &e) {
        std::fprintf(stderr, "bench_db: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_db: %s\n", e.what());
        return 1;
    }
    return 0;
}
