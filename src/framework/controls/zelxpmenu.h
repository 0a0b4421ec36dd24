#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QStyle;
class QWidget;

/// The framework's look for the menus of one window: every menu bar and pop-up menu the window owns is drawn
/// with a grey icon strip, flat colours and a rounded highlight, until Active is switched off.
class TZelXPMenu : public QObject
{
    Q_OBJECT
public:
    /// form: the window whose menus it draws (also its owner).
    explicit TZelXPMenu(QWidget *form);
    ~TZelXPMenu() override;

    QWidget *Form() const { return m_form; }

    bool Active() const { return m_active; }
    void setActive(bool on);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &c) { setColour(m_backColor, c); }
    QColor IconBackColor() const { return m_iconBackColor; }
    void setIconBackColor(const QColor &c) { setColour(m_iconBackColor, c); }
    QColor SelectedBackColor() const { return m_selectedBackColor; }
    void setSelectedBackColor(const QColor &c) { setColour(m_selectedBackColor, c); }
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor &c) { setColour(m_fontColor, c); }
    QColor SelectedFontColor() const { return m_selectedFontColor; }
    void setSelectedFontColor(const QColor &c) { setColour(m_selectedFontColor, c); }
    QColor DisabledFontColor() const { return m_disabledFontColor; }
    void setDisabledFontColor(const QColor &c) { setColour(m_disabledFontColor, c); }
    QColor SeparatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &c) { setColour(m_separatorColor, c); }
    QColor CheckedColor() const { return m_checkedColor; }
    void setCheckedColor(const QColor &c) { setColour(m_checkedColor, c); }
    QColor CheckedSignColor() const { return m_checkedSignColor; }
    void setCheckedSignColor(const QColor &c) { setColour(m_checkedSignColor, c); }

    /// The style that draws the menus while active (for checks; owned).
    QStyle *menuStyle() const;
    /// Whether a menu or menu bar belongs to the form.
    bool owns(const QWidget *menu) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setColour(QColor &member, const QColor &c);
    void applyAll();
    void apply(QWidget *menu);
    void restoreAll();

    QPointer<QWidget> m_form;
    bool m_active = false;
    QColor m_backColor{225, 225, 225};
    QColor m_iconBackColor{209, 209, 209};
    QColor m_selectedBackColor{199, 207, 220};
    QColor m_fontColor{0, 0, 0};
    QColor m_selectedFontColor{0, 0, 128};
    QColor m_disabledFontColor{128, 128, 128};
    QColor m_separatorColor{209, 209, 209};
    QColor m_checkedColor{128, 128, 128};
    QColor m_checkedSignColor{57, 109, 165};
    std::unique_ptr<QStyle> m_style;
    std::vector<QPointer<QWidget>> m_styled;
};
