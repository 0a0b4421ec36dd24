#pragma once

#include "clscustomdialog.h"

class TZelDataSet;
class TZelDBCtrlGrid;
namespace db {
class DataSource;
class Field;
} // namespace db

/// "Histórico do Registro": the activity-log rows of one record of one window, newest first, each with its
/// date, time, user and the changed fields one per line.
class TClsLogHistory : public TClsCustomDialog
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TClsLogHistory(QWidget *parent = nullptr);
    ~TClsLogHistory() override;

    TZelDataSet *USUARIO_LOG() const { return m_log; }
    db::DataSource *dsUSUARIO_LOG() const { return m_source; }
    TZelDBCtrlGrid *DBCtrlGrid() const { return m_grid; }

    /// The window (its component name) whose rows are shown.
    QString FormName() const { return m_formName; }
    void setFormName(const QString &name) { m_formName = name; }
    /// The record whose rows are shown; 0 or less: every row of the window.
    int TableID() const { return m_tableId; }
    void setTableID(int id) { m_tableId = id; }

    /// The select the window opens for a form name and a table ID.
    static QString HistorySql(int tableId);
    /// The log text as the memo shows it: a leading "|" dropped, every other "|" a line break (lineBreak).
    static QString LogLines(const QString &log, const QString &lineBreak);

protected:
    /// Esc closes the window as "&OK" does: there is nothing to cancel.
    QAbstractButton *CancelButton() const override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void calcFields(db::DataSet &dataSet);

    TZelDataSet *m_log;
    db::DataSource *m_source;
    TZelDBCtrlGrid *m_grid;
    QString m_formName;
    int m_tableId = 0;
};

/// Shows the history of one record of a window modally; the window goes when it closes.
void ShowHistory(const QString &formName, int tableId);
