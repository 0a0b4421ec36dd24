#pragma once

#include "framework/forms/clsreportform.h"

class TZelQuery;
namespace db {
class Transaction;
}

/// The yearly commission control ("CONTROLE COMISSÕES"): one group per client document, one line per month
/// and auction, totals per client and, at the end, per person type.
class TfrmRptControle : public TClsReportForm
{
    Q_OBJECT
public:
    explicit TfrmRptControle(QObject *parent = nullptr, db::Database *database = nullptr);
    ~TfrmRptControle() override;

    static const QString SelectSql;

    int Ano() const { return m_ano; }
    void setAno(int ano) { m_ano = ano; }
    /// Which person types the report lists ("Pessoa Física", "Pessoa Jurídica").
    bool PessoaFisica() const { return m_pf; }
    void setPessoaFisica(bool on) { m_pf = on; }
    bool PessoaJuridica() const { return m_pj; }
    void setPessoaJuridica(bool on) { m_pj = on; }

    TZelQuery *Query() const { return m_query; }
    db::Transaction *Transaction() const { return m_transaction; }

    /// Sets the title and the parameters of the chosen year and types, and opens the query.
    void PrepareReport() override;

protected:
    void DefineReport(report::ReportDefinition &definition) const override;
    std::unique_ptr<report::RowSource> ReportRows() override;

private:
    TZelQuery *m_query;
    db::Transaction *m_transaction;
    int m_ano;
    bool m_pf = true;
    bool m_pj = true;
};
