#pragma once

#include "clsnavdbform.h"

class QFrame;
class TZelArea;
class TZelDBGrid;

/// A navigation window whose edit controls sit in one area bound to the window's data source: they are
/// enabled while the user edits and disabled while browsing.
class TClsAreaDBForm : public TClsNavDBForm
{
    Q_OBJECT
public:
    explicit TClsAreaDBForm(QWidget *parent = nullptr);

    TZelArea *Area() const { return m_area; }
    void SetActiveDataSource(db::DataSource *value) override;

private:
    TZelArea *m_area;
};

/// The edit area at the top and a read-only browse grid below it; the grid cannot be used while editing.
class TClsAreaDBGridForm : public TClsAreaDBForm
{
    Q_OBJECT
public:
    explicit TClsAreaDBGridForm(QWidget *parent = nullptr);

    QFrame *bvlSepGrid() const { return m_bvlSepGrid; }
    QWidget *pnlGrid() const { return m_pnlGrid; }
    TZelDBGrid *GridActiveDataSet() const { return m_grid; }

    void SetActiveDataSource(db::DataSource *value) override;
    void SetCaptions(const QString &sing, const QString &plur, TGender gender) override;

protected:
    void EnterEditState() override;
    void LeaveEditState() override;

private:
    QFrame *m_bvlSepGrid;
    QWidget *m_pnlGrid;
    TZelDBGrid *m_grid;
};
