#pragma once

#include "platform/db/datasource.h"

#include <QPointer>
#include <QWidget>

/// The link through which an area (panel or page area) follows the state of its data set.
class TAreaDataLink final : public db::DataLink
{
public:
    explicit TAreaDataLink(QWidget *area) : m_area(area) {}

    QWidget *Area() const { return m_area; }
    /// The data set state the enabling uses: edit state when there is no data set.
    db::DataSetState state() const;

protected:
    void editingChanged() override;
    void dataSetChanged() override;
    void activeChanged() override;
    void focusControl(db::Field *field) override;
    void recordChanged(db::Field *field) override;
    void updateData() override;
    void dataSetScrolled(int distance) override;
    void layoutChanged() override;

private:
    bool listening() const;
    void follow(bool active);
    /// Whether following a data-set change now would run again, to the same end, the enabling that the start
    /// of the edit has just run: a new record announces its state and then the change of the data set, and
    /// enabling every control of the area twice is a cost each new record paid for nothing.
    bool repeatsActivation() const;
    void forgetActivation();

    QPointer<QWidget> m_area;
    // What the enabling at the start of an edit left, until the link hears anything else.
    bool m_activated = false;
    db::DataSetState m_activatedState = db::DataSetState::Inactive;
    QPointer<QWidget> m_activatedFocus;
    bool m_activatedWithFocus = false;
};
