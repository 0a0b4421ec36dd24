#pragma once

#include "framework/forms/clsreportselect.h"

class QLabel;
class QSpinBox;
class TZelCheckBox;

/// Print dialog of the yearly commission control: the year and the person types to list.
class TfrmSelControle : public TClsReportSelect
{
    Q_OBJECT
public:
    explicit TfrmSelControle(QWidget *parent = nullptr);

    QLabel *lblAno() const { return m_lblAno; }
    QSpinBox *edtAno() const { return m_edtAno; }
    TZelCheckBox *chbPF() const { return m_chbPF; }
    TZelCheckBox *chbPJ() const { return m_chbPJ; }

protected:
    void PrepareMaster(TClsReportForm *form) override;
    /// A year typed outside 1900 to 3000 (or left empty) is refused with a message, not replaced.
    bool SelectionValid() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_lblAno;
    QSpinBox *m_edtAno;
    TZelCheckBox *m_chbPF;
    TZelCheckBox *m_chbPJ;
    /// What the year held, naming no year of the range, when the spin box was about to put its last year
    /// back; null otherwise.
    QString m_refusedYear;
};
