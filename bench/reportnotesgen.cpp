/*
 * Fills the CONTROLE table with reproducible test notes for the report benchmarks. One seeded
 * random generator drives every choice, so the same seed, count and year give the same rows.
 * Amounts are kept as integer ticks of 1/10000 (100 ticks per cent) and are turned into doubles
 * only when bound, so commission and total add up exactly in cents. All rows go through one insert
 * statement whose parameters are rebound per row, inside a single read-committed transaction
 * committed at the end.
 */
#include "reportnotesgen.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QRandomGenerator>

namespace bench {

namespace {

/// Digits of a made-up document: 11 for a person, 14 for a company.
QString documentOf(int client, int tipo)
{
    // Example: client 3 gives 3*7919+10000000 = 10023757. For a person (tipo 1) it is padded with
    // zeros to 11 digits, 00010023757; for a company it is padded to 14.
    return QString::number(client * 7919 + 10000000).rightJustified(tipo == 1 ? 11 : 14, QLatin1Char('0'));
}

qint64 roundedPercent(qint64 ticks, int percent)
{
    // ticks * percent / 100, in whole cents (100 ticks), half away from zero.
    const qint64 scaled = ticks * percent;
    // Adding half of 10000 before the integer division rounds half away from zero. For 1,234,500
    // ticks at 5 %, scaled is 6,172,500; plus 5000 is 6,177,500; divided by 10000 is 617 cents,
    // returned as 61,700 ticks.
    const qint64 cents = (scaled + (scaled >= 0 ? 5000 : -5000)) / 10000;
    return cents * 100;
}

} // namespace

void generateReportNotes(db::Database &database, int count, int year, quint32 seed)
{
    QRandomGenerator random(seed);
    // At least 8 clients, otherwise one per 40 notes; 4000 notes give 100 clients.
    const int clients = qMax(8, count / 40);
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    tr.start();
    db::Statement st(&database, &tr);
    st.setSql(QStringLiteral(
        "insert into CONTROLE (LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_DOCUMENTO, CLI_NOME, "
        "NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, NOTA_TAXA_ADMIN, NOTA_TOTAL, "
        "USUARIOID) "
        "values (:LEILAO_DATA, :LEILAO_NUMERO, :CLI_TIPO_PESSOA, :CLI_DOCUMENTO, :CLI_NOME, :NOTA_NUMERO, "
        ":NOTA_MERCADORIA, 5, :NOTA_COMISSAO, :NOTA_TAXA_ADMIN, :NOTA_TOTAL, 1)"));
    for (int i = 0; i < count; ++i) {
        const int month = int(random.bounded(12)) + 1;
        const int auction = int(random.bounded(4));
        // Auction 0 to 3 falls on day 1, 8, 15 or 22, days every month has, so the date is always
        // valid.
        const QDate date(year, month, 1 + auction * 7);
        const int client = int(random.bounded(clients));
        // Every third client (0, 3, 6, ...) is a company (tipo 2); the rest are persons (tipo 1).
        const int tipo = client % 3 == 0 ? 2 : 1;
        // The upper bound of bounded is exclusive: 100 to 4,999,999 cents, multiplied by 100 to
        // get ticks.
        const qint64 mercadoria = qint64(random.bounded(100, 5000000)) * 100; // 1,00 to 50.000,00
        const qint64 comissao = roundedPercent(mercadoria, 5);
        const qint64 taxa = qint64(random.bounded(0, 2000)) * 100;
        st.param(QStringLiteral("LEILAO_DATA")).setDate(date);
        // Example: month 3 and auction 2 give 3*10+2+100 = 132.
        st.param(QStringLiteral("LEILAO_NUMERO")).setString(QString::number(month * 10 + auction + 100));
        st.param(QStringLiteral("CLI_TIPO_PESSOA")).setInteger(tipo);
        st.param(QStringLiteral("CLI_DOCUMENTO")).setString(documentOf(client, tipo));
        st.param(QStringLiteral("CLI_NOME"))
            .setString((tipo == 1 ? QStringLiteral("CLIENTE %1") : QStringLiteral("EMPRESA %1 LTDA"))
                           .arg(client, 5, 10, QLatin1Char('0')));
        st.param(QStringLiteral("NOTA_NUMERO")).setInteger(i + 1);
        // Dividing by 10000 turns ticks into currency units; 61,700 ticks bind as 6.17.
        st.param(QStringLiteral("NOTA_MERCADORIA")).setDouble(double(mercadoria) / 10000.0);
        st.param(QStringLiteral("NOTA_COMISSAO")).setDouble(double(comissao) / 10000.0);
        st.param(QStringLiteral("NOTA_TAXA_ADMIN")).setDouble(double(taxa) / 10000.0);
        st.param(QStringLiteral("NOTA_TOTAL")).setDouble(double(mercadoria + comissao + taxa) / 10000.0);
        st.execute();
    }
    tr.commit();
}

} // namespace bench
