#pragma once

#include "clsform.h"

class QFrame;
class QVBoxLayout;
class TZelStatusBar;

/// A framework window with the bottom status bar `Info`: today's date, and the long hint of the focused
/// control.
class TClsHintForm : public TClsForm
{
    Q_OBJECT
public:
    explicit TClsHintForm(QWidget *parent = nullptr);
    ~TClsHintForm() override;

    TZelStatusBar *Info() const { return m_info; }
    QFrame *bvlSepBottom() const { return m_bvlSepBottom; }
    /// Where derived windows put their content, between the bars.
    QWidget *ClientArea() const { return m_clientArea; }

protected:
    void showEvent(QShowEvent *event) override;
    /// The window's outer layout: bars go above (index 0) or below the client area.
    QVBoxLayout *FrameLayout() const { return m_frame; }

private:
    QVBoxLayout *m_frame;
    QWidget *m_clientArea;
    QFrame *m_bvlSepBottom;
    TZelStatusBar *m_info;
};

/// "Hoje: " and today's date written with the work date's mask.
QString zelTodayText();
