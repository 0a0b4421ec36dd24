#pragma once

#include "framework/forms/clsreportselect.h"

class TZelLabel;
class TZelSpockDate;

/// Print dialog of the monthly list per auction: any day of the month to list.
class TfrmSelLeilao : public TClsReportSelect
{
    Q_OBJECT
public:
    explicit TfrmSelLeilao(QWidget *parent = nullptr);

    TZelLabel *lblMes() const { return m_lblMes; }
    TZelSpockDate *edtDataRef() const { return m_edtDataRef; }

protected:
    void PrepareMaster(TClsReportForm *form) override;
    /// A date left empty or half typed names no month: "Data inválida".
    bool SelectionValid() override;

private:
    void showMonth();

    TZelLabel *m_lblMes;
    TZelSpockDate *m_edtDataRef;
};
