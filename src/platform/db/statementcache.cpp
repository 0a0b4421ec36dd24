/*
 * Keeps at most the capacity's number of Statement objects, one per SQL text, in a vector ordered
 * from least to most recently used. statement() finds or creates the entry, moves it to the back,
 * binds it to the given database and transaction and closes any open cursor before returning it.
 * The front entry is the one dropped when a new text arrives while the vector is full.
 */
#include "statementcache.h"

#include "statement.h"
#include "transaction.h"

#include <algorithm>

namespace db {

// A capacity of zero or below becomes 1, so statement() always has room for the entry it returns.
StatementCache::StatementCache(int capacity) : m_capacity(std::max(1, capacity)) {}

StatementCache::~StatementCache() = default;

Statement &StatementCache::statement(Database *database, Transaction *transaction, const QString &sql)
{
    // Without a database, the transaction's default one is used.
    if (!database && transaction)
        database = transaction->defaultDatabase();
    auto it = std::find_if(m_statements.begin(), m_statements.end(),
                           [&](const std::unique_ptr<Statement> &st) { return st->sql() == sql; });
    if (it == m_statements.end()) {
        if (int(m_statements.size()) >= m_capacity)
            m_statements.erase(m_statements.begin());
        m_statements.push_back(std::make_unique<Statement>(database, transaction));
        m_statements.back()->setSql(sql);
    } else if (it + 1 != m_statements.end()) {
        // Moves the hit to the back and keeps the others in order: with [A, B, C], a hit on A
        // gives [B, C, A].
        std::rotate(it, it + 1, m_statements.end());
    }
    Statement &st = *m_statements.back();
    // A change of database releases the prepared statement; a change of transaction only closes a cursor.
    st.setDatabase(database);
    st.setTransaction(transaction);
    st.close();
    return st;
}

void StatementCache::clear()
{
    m_statements.clear();
}

} // namespace db
