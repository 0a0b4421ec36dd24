#pragma once

#include "clsfindform.h"

#include "framework/data/zeldataset.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

class QLabel;
class QLineEdit;
class TZelButton;
class TZelFindMessage;
class TZelInputGrid;

/// "Pesquisar ...": the search window of every data-entry window. It browses its own copy of the window's
/// query (`Query`, the select text in upper case, the same parameters and ordering), finds the next or
/// previous record whose shown texts contain the texts typed under the columns, narrows the rows with the
/// conditions of "Condições de Procura", and hands the chosen record back to the data-entry window by its ID.
class TClsSqlSearchForm : public TClsFindForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TClsSqlSearchForm(QWidget *parent = nullptr);
    ~TClsSqlSearchForm() override;

    /// Opens the search window on the data-entry window's data set; true when a record was chosen (the data
    /// set is then on it).
    static bool Search(db::DataSet *dataSet, const QString &fields, const QString &caption);

    TZelDataSet *Query() const { return m_query; }
    /// The field names of the grid's visible columns, in column order.
    QStringList VisibleColumns() const { return m_visibleColumns; }
    bool InputVisible() const { return m_inputVisible; }
    void setInputVisible(bool on);

    QWidget *pnlInput() const { return m_pnlInput; }
    QLabel *Label1() const { return m_label1; }
    TZelInputGrid *grdInput() const { return m_grdInput; }
    TZelButton *btFilter() const { return m_btFilter; }
    TZelButton *btClear() const { return m_btClear; }
    TZelButton *btPrior() const { return m_btPrior; }
    TZelButton *btLocate() const { return m_btLocate; }
    TZelFindMessage *pnlMessage() const { return m_pnlMessage; }
    QLabel *imgFimRegistro() const;
    QLabel *imgNaoEncontrado() const;
    QLabel *lblMsg() const;

    /// Gives the query's fields the labels, visibility, masks and formats of the source's, then applies the
    /// field list, and lists the visible columns.
    void ApplyFieldSettings();
    /// Searches forwards (or backwards) for the texts typed under the columns.
    void Locate(bool backwards);

protected:
    void FormShow() override;
    void btOkClick() override;
    void btCadClick() override;
    QString SearchTextForColumn(int column) const override;
    bool FormKeyDown(QWidget *focused, QKeyEvent *event) override;

public slots:
    void done(int result) override;

private:
    void copyParams(db::DataSet &query);
    void listVisibleColumns();
    /// The field of each grid column, in column order.
    QStringList gridFields() const;
    void buildInputColumns();
    void clearClick();
    void filterClick();
    void hideMessage();
    /// Puts the data-entry window's data set on the record current in the query.
    void positionSource();
    bool inputKey(QKeyEvent *event);
    /// The editor of the search text being typed, if a cell is open.
    QLineEdit *openCellEditor() const;

    TZelDataSet *m_query;
    QStringList m_visibleColumns;
    /// The field of each search text column, as the columns were laid out last.
    QStringList m_inputFields;
    bool m_inputVisible = true;
    QPointer<QLineEdit> m_hookedEditor;

    TZelButton *m_btFilter;
    QWidget *m_pnlInput;
    QLabel *m_label1;
    TZelInputGrid *m_grdInput;
    QWidget *m_pnlButtons;
    TZelButton *m_btClear;
    TZelButton *m_btPrior;
    TZelButton *m_btLocate;
    TZelFindMessage *m_pnlMessage;
};
