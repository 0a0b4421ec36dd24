#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace db {

class Database;
class Statement;
class Transaction;

/// Statements kept prepared under their text, for the small look-ups a program runs again and again (a
/// generator's next value, an existence count, a savepoint): the engine parses each text once instead of at
/// every use. A statement whose database or transaction went away is bound again at its next use.
class StatementCache
{
public:
    explicit StatementCache(int capacity = 8);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    /// The statement of this text, bound to database and transaction, prepared on its first execution. The
    /// least recently used one is dropped when a new text would exceed the capacity.
    Statement &statement(Database *database, Transaction *transaction, const QString &sql);
    void clear();
    int size() const { return int(m_statements.size()); }

private:
    std::vector<std::unique_ptr<Statement>> m_statements; // most recently used last
    int m_capacity;
};

} // namespace db
