// Statements kept prepared under their text: reused, rebound when their transaction or connection goes away,
// the oldest dropped past the capacity.

#include "testdatabase.h"

#include "platform/db/statement.h"
#include "platform/db/statementcache.h"

#include <QtTest>

using namespace db;

class TstStatementCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameTextIsPreparedOnce();
    void leastRecentlyUsedIsDropped();
    void reboundAfterItsTransactionIsGone();
    void preparedAgainAfterReconnect();
    void savepointsRunAgainAndAgain();

private:
    int count(Transaction &tr, StatementCache &cache, int number);
    std::unique_ptr<TestDatabase> m_db;
};

void TstStatementCache::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // NOTA holds 1, 2 and 2, so count gives 1 for 1, 2 for 2 and 0 for any other number.
    m_db->exec(QStringLiteral("create table NOTA (NUMERO integer)"));
    m_db->exec({QStringLiteral("insert into NOTA values (1)"), QStringLiteral("insert into NOTA values (2)"),
                QStringLiteral("insert into NOTA values (2)")});
}

// Runs the shared count query through the cache and returns its count, or -1 when next() finds no
// row. Every caller uses the same SQL text, so each call reuses one cache entry.
int TstStatementCache::count(Transaction &tr, StatementCache &cache, int number)
{
    Statement &st = cache.statement(&m_db->database(), &tr,
                                    QStringLiteral("select count(*) from NOTA where NUMERO = :NUMERO"));
    st.param(QStringLiteral("NUMERO")).setInteger(number);
    st.execute();
    const int n = st.next() ? st.field(0).asInteger() : -1;
    // Left open on purpose: the next use must close the cursor itself.
    return n;
}

void TstStatementCache::sameTextIsPreparedOnce()
{
    StatementCache cache;
    int allocations = 0;
    m_db->database().setTraceFlags(AllTraceFlags);
    // Counts statement allocations seen through the trace; three uses of one text must allocate
    // only once.
    m_db->database().setTraceHook([&](TraceFlag, const QString &text, const QDateTime &) {
        if (text.startsWith(QLatin1String("Allocate statement")))
            ++allocations;
    });
    QCOMPARE(count(m_db->transaction(), cache, 2), 2);
    QCOMPARE(count(m_db->transaction(), cache, 1), 1);
    QCOMPARE(count(m_db->transaction(), cache, 7), 0);
    // The hook is removed before the captured counter goes out of scope.
    m_db->database().setTraceHook({});
    QCOMPARE(allocations, 1);
    QCOMPARE(cache.size(), 1);
}

void TstStatementCache::leastRecentlyUsedIsDropped()
{
    // Capacity 2: a third text drops whichever entry was used least recently.
    StatementCache cache(2);
    const auto get = [&](const char *sql) -> Statement & {
        return cache.statement(&m_db->database(), &m_db->transaction(), QLatin1String(sql));
    };
    Statement *a = &get("select 1 from rdb$database");
    a->execute();
    Statement *b = &get("select 2 from rdb$database");
    QCOMPARE(&get("select 1 from rdb$database"), a); // now b is the oldest
    QVERIFY(a->isPrepared());
    get("select 3 from rdb$database");
    // Still two entries: adding select 3 dropped select 2, the oldest once select 1 had been
    // fetched again.
    QCOMPARE(cache.size(), 2);
    QCOMPARE(&get("select 1 from rdb$database"), a);
    // select 2 comes back as a new, unprepared entry under the same text.
    Statement &again = get("select 2 from rdb$database");
    QCOMPARE(again.sql(), QStringLiteral("select 2 from rdb$database"));
    QVERIFY(!again.isPrepared());
    Q_UNUSED(b);
}

void TstStatementCache::reboundAfterItsTransactionIsGone()
{
    StatementCache cache;
    // Each round's transaction is destroyed at the closing brace while the cached statement's
    // cursor is still open, so the next use must rebind to a new transaction.
    for (int round = 0; round < 3; ++round) {
        Transaction tr;
        tr.setDefaultDatabase(&m_db->database());
        tr.setParams(TestDatabase::transactionParams());
        tr.start();
        QCOMPARE(count(tr, cache, 2), 2);
    } // each transaction ends and is destroyed with a cursor of the cached statement open
    QCOMPARE(count(m_db->transaction(), cache, 1), 1);
    // Still one entry: rebinding reuses the entry rather than adding another.
    QCOMPARE(cache.size(), 1);
}

void TstStatementCache::preparedAgainAfterReconnect()
{
    StatementCache cache;
    QCOMPARE(count(m_db->transaction(), cache, 2), 2);
    // After the connection is closed and reopened, the cache must prepare the statement again, and
    // the shared transaction has to be started anew.
    m_db->database().close();
    m_db->database().open();
    m_db->transaction().start();
    QCOMPARE(count(m_db->transaction(), cache, 2), 2);
}

void TstStatementCache::savepointsRunAgainAndAgain()
{
    // A save that fails takes back what it wrote since its savepoint; one that works keeps it.
    StatementCache cache;
    Transaction tr;
    tr.setDefaultDatabase(&m_db->database());
    tr.setParams(TestDatabase::transactionParams());
    tr.start();
    // Each text gets its own cache entry, which is reused on every round.
    const auto run = [&](const QString &sql) { cache.statement(&m_db->database(), &tr, sql).execute(); };
    for (int i = 0; i < 4; ++i) {
        run(QStringLiteral("savepoint WORK"));
        Statement &insert =
            cache.statement(&m_db->database(), &tr, QStringLiteral("insert into NOTA values (:NUMERO)"));
        insert.param(QStringLiteral("NUMERO")).setInteger(100 + i);
        insert.execute();
        // Even rounds roll back to the savepoint (values 100 and 102); odd rounds release it (101
        // and 103).
        run(i % 2 == 0 ? QStringLiteral("rollback to savepoint WORK")
                       : QStringLiteral("release savepoint WORK only"));
    }
    QCOMPARE(count(tr, cache, 100), 0);
    QCOMPARE(count(tr, cache, 101), 1);
    QCOMPARE(count(tr, cache, 102), 0);
    QCOMPARE(count(tr, cache, 103), 1);
    // Five texts: savepoint, insert, rollback to savepoint, release, and the count query.
    QCOMPARE(cache.size(), 5);
    // Rolling back discards the inserted rows, so NOTA keeps only what initTestCase put there.
    tr.rollback();
}

QTEST_GUILESS_MAIN(TstStatementCache)
#include "tst_statementcache.moc"
