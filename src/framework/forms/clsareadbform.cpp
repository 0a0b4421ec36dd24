/*
 * Builds two navigation windows. The first fills its client area with one TZelArea that follows
 * the active data source. The second reuses that same client-area layout to stack the area, a
 * separator line and a read-only grid, so the base constructor must run first. The grid form
 * passes each data-source change and edit-state change to its base first, and then binds or
 * disables its grid.
 */
#include "clsareadbform.h"

#include "clslocateform.h"

#include "framework/controls/commonproperties.h"
#include "framework/controls/zelarea.h"
#include "framework/controls/zeldbgrid.h"

#include <QFrame>
#include <QVBoxLayout>

TClsAreaDBForm::TClsAreaDBForm(QWidget *parent) : TClsNavDBForm(parent), m_area(new TZelArea(ClientArea()))
{
    m_area->setObjectName(QStringLiteral("Area"));
    m_area->setFrameShape(QFrame::StyledPanel);
    m_area->setFrameShadow(QFrame::Sunken);
    m_area->setBackgroundRole(QPalette::Base);
    m_area->setAutoFillBackground(true);
    // The grid form later gets this layout back through a static_cast, so it must stay a
    // QVBoxLayout set on ClientArea.
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_area, 1);
    // The look-up edits of the area pick their records in the locate window.
    m_area->LookUpFormClass = &TClsLocateForm::staticMetaObject;
    m_area->LookUpFunction = &TClsFindForm::Execute;
}

void TClsAreaDBForm::SetActiveDataSource(db::DataSource *value)
{
    TClsNavDBForm::SetActiveDataSource(value);
    m_area->setDataSource(value);
}

TClsAreaDBGridForm::TClsAreaDBGridForm(QWidget *parent)
    : TClsAreaDBForm(parent), m_bvlSepGrid(new QFrame(ClientArea())), m_pnlGrid(new QWidget(ClientArea())),
      m_grid(new TZelDBGrid(m_pnlGrid))
{
    m_bvlSepGrid->setObjectName(QStringLiteral("bvlSepGrid"));
    m_pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    m_grid->setObjectName(QStringLiteral("GridActiveDataSet"));
    m_bvlSepGrid->setFrameShape(QFrame::HLine);
    m_bvlSepGrid->setFrameShadow(QFrame::Sunken);
    m_bvlSepGrid->setFixedHeight(2);
    auto *grid = new QVBoxLayout(m_pnlGrid);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(m_grid);
    auto *layout = static_cast<QVBoxLayout *>(ClientArea()->layout());
    // The area gets stretch 0 and a minimum height of 85 pixels, so the grid panel, added with
    // stretch 1, takes all the extra height.
    layout->setStretchFactor(Area(), 0);
    Area()->setMinimumHeight(85);
    layout->addWidget(m_bvlSepGrid);
    layout->addWidget(m_pnlGrid, 1);

    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setRowAlternate(false);
    m_grid->setMyRowHeight(17);
    m_grid->setActiveOrderBy(true);
    m_grid->CommonProperties()->setOwnerCommands(ocDoControl | ocInverseBehave);
}

void TClsAreaDBGridForm::SetActiveDataSource(db::DataSource *value)
{
    TClsAreaDBForm::SetActiveDataSource(value);
    // The grid is bound only while it has no source, so a grid already pointed at another source
    // keeps it.
    if (!m_grid->DataSource())
        m_grid->setDataSource(value);
}

void TClsAreaDBGridForm::SetCaptions(const QString &sing, const QString &plur, TGender gender)
{
    TClsAreaDBForm::SetCaptions(sing, plur, gender);
    // The tooltip is built from the base form's caption prefix followed by the singular caption.
    m_grid->setToolTip(QStringLiteral("Grade de visualização do ") + CaptionPrefix() + sing);
}

void TClsAreaDBGridForm::EnterEditState()
{
    TClsAreaDBForm::EnterEditState();
    // Disabled only after the base has entered editing, so no grid row can be picked while a
    // record is being edited.
    m_grid->setEnabled(false);
}

void TClsAreaDBGridForm::LeaveEditState()
{
    TClsAreaDBForm::LeaveEditState();
    // Re-enabled after the base has left editing.
    m_grid->setEnabled(true);
}
