#pragma once

#include "clsform.h"
#include "fieldfilter.h"

#include "framework/data/zeldataset.h"

#include <QPointer>

#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class TZelButton;
class TZelListBox;
class TZelMemo;
class TZelRadioButton;
class TZelSpockEdit;

/// "Condições de Procura": conditions on the fields of the search window's query (equal to one of several
/// values, different from all of them, between two bounds, containing one of several texts), which "&OK"
/// writes into the query's select text before reopening it. One window serves the whole program run.
///
/// Every "&OK" builds the statement afresh from the select text the query had when it was given to the
/// window, with the conditions listed under "Critérios selecionados": what the list shows is what filters,
/// also after "&Remover".
class TClsSqlSearchFiltersForm : public TClsForm
{
    Q_OBJECT
public:
    explicit TClsSqlSearchFiltersForm(QWidget *parent = nullptr);
    ~TClsSqlSearchFiltersForm() override;

    /// The window every search window shares, created on first use.
    static TClsSqlSearchFiltersForm *Instance();
    /// The shared window if it was created.
    static TClsSqlSearchFiltersForm *ExistingInstance();

    /// A new data set discards the entries and makes one per field visible now; the same one keeps them.
    void SetDataSet(TZelDataSet *dataSet);
    TZelDataSet *DataSet() const { return m_dataSet; }
    /// QDialog::Accepted after a successful "&OK", Rejected otherwise.
    int ShowModal() override;
    void ClearFilters();

    /// The entries in field order, one per item of the field list.
    int FilterCount() const { return int(m_filters.size()); }
    TFieldFilter *Filter(int index) const { return m_filters.at(size_t(index)).get(); }
    /// The select text the conditions are added to.
    QString BaseSql() const { return m_baseSql; }

    TZelListBox *lbFields() const { return m_lbFields; }
    TZelListBox *lbFilters() const { return m_lbFilters; }
    TZelRadioButton *rbRange() const { return m_rbRange; }
    TZelRadioButton *rbEqual() const { return m_rbEqual; }
    TZelRadioButton *rbLike() const { return m_rbLike; }
    TZelRadioButton *rbNotEqual() const { return m_rbNotEqual; }
    TZelSpockEdit *edtMin() const { return m_edtMin; }
    TZelSpockEdit *edtMax() const { return m_edtMax; }
    TZelMemo *mmEqualVals() const { return m_mmEqualVals; }
    TZelMemo *mmDescr() const { return m_mmDescr; }
    TZelButton *btnAdd() const { return m_btnAdd; }
    TZelButton *btnRemove() const { return m_btnRemove; }
    TZelButton *btnOK() const { return m_btnOK; }
    TZelButton *btnCancel() const { return m_btnCancel; }

    /// Loads an entry into the controls (load) or saves the controls into it.
    void SyncFilterControls(TFieldFilter *entry, bool load);
    /// Lists the descriptions of the active entries.
    void RefreshFilterList();
    void EnableByOperator(int op);

protected:
    QAbstractButton *CancelButton() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool FormKeyDown(QWidget *target, QKeyEvent *event) override;

private:
    TFieldFilter *selectedFilter() const;
    void fieldClicked();
    void filterClicked();
    void radioClicked(TZelRadioButton *button);
    void memoLeft();
    void addClicked();
    void removeClicked();
    void okClicked();
    void uncheckRadios();
    void setCriteriaEnabled(bool on);

    QPointer<TZelDataSet> m_dataSet;
    QString m_baseSql;
    std::vector<std::unique_ptr<TFieldFilter>> m_filters;
    bool m_syncing = false;

    TZelListBox *m_lbFields;
    TZelRadioButton *m_rbRange;
    TZelRadioButton *m_rbEqual;
    TZelRadioButton *m_rbLike;
    TZelRadioButton *m_rbNotEqual;
    QButtonGroup *m_radios;
    TZelSpockEdit *m_edtMin;
    TZelSpockEdit *m_edtMax;
    QLabel *m_le;
    QLabel *m_lMenorQue;
    TZelMemo *m_mmEqualVals;
    TZelButton *m_btnAdd;
    TZelButton *m_btnRemove;
    TZelListBox *m_lbFilters;
    TZelMemo *m_mmDescr;
    TZelButton *m_btnOK;
    TZelButton *m_btnCancel;
};
