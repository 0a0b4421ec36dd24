#pragma once

#include "clsfindform.h"

class QLabel;
class TZelFindMessage;
class TZelInputGrid;

/// The look-up window: browses the target itself and finds its records by the texts typed under the
/// columns, forwards ("&Próximo >>", Enter) or backwards ("<< &Anterior"), marking the matches in bold.
/// The edit areas hand it to their look-up edits.
class TClsLocateForm : public TClsFindForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TClsLocateForm(QWidget *parent = nullptr);
    ~TClsLocateForm() override;

    QWidget *pnlTop() const { return m_pnlTop; }
    QLabel *Label1() const { return m_label1; }
    TZelInputGrid *grdInput() const { return m_grdInput; }
    TZelButton *btClear() const { return m_btClear; }
    TZelButton *ZelButton1() const { return m_btPrior; }
    TZelButton *btLocate() const { return m_btLocate; }
    TZelFindMessage *pnlMessage() const { return m_pnlMessage; }

    /// The fields of the grid's visible columns, in column order: input column i searches entry i.
    QStringList VisibleColumns() const { return m_visibleColumns; }

    /// Shows the columns the field list asks for and gives the input grid one column per visible column.
    void BuildInputColumns();

protected:
    void FormShow() override;
    virtual void btLocateClick();
    virtual void btPriorClick();
    virtual void btClearClick();
    QString SearchTextForColumn(int column) const override;
    bool FormKeyDown(QWidget *focused, QKeyEvent *event) override;

private:
    void search(bool backwards);
    bool inputKey(QKeyEvent *event);
    void inputCellSelected(int column);
    void ensureAllFieldColumns();

    QWidget *m_pnlTop;
    QLabel *m_label1;
    TZelInputGrid *m_grdInput;
    QWidget *m_pnlButtons;
    TZelButton *m_btClear;
    TZelButton *m_btPrior;
    TZelButton *m_btLocate;
    TZelFindMessage *m_pnlMessage;
    QStringList m_visibleColumns;
};
