#pragma once

#include "framework/forms/clsreportform.h"

#include <QDate>

class TZelQuery;
namespace db {
class Transaction;
}

/// The monthly list per auction ("RELAÇÃO LEILÃO"): one group per auction number, one line per note,
/// sub-totals per auction and, at the end, totals per person type.
class TfrmRptLeilao : public TClsReportForm
{
    Q_OBJECT
public:
    explicit TfrmRptLeilao(QObject *parent = nullptr, db::Database *database = nullptr);
    ~TfrmRptLeilao() override;

    static const QString SelectSql;

    /// Any day of the month the report lists.
    QDate DataRef() const { return m_dataRef; }
    void setDataRef(const QDate &date) { m_dataRef = date; }

    TZelQuery *Query() const { return m_query; }
    db::Transaction *Transaction() const { return m_transaction; }

    /// Sets the month's first and last day and opens the query.
    void PrepareReport() override;

protected:
    void DefineReport(report::ReportDefinition &definition) const override;
    std::unique_ptr<report::RowSource> ReportRows() override;

private:
    TZelQuery *m_query;
    db::Transaction *m_transaction;
    QDate m_dataRef;
};
