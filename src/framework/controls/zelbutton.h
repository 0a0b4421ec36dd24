#pragma once

#include <QIcon>
#include <QPointer>
#include <QPushButton>

class TCommonProperties;

/// The framework's push button: a glyph beside the caption, a flat and an "XP" look with hot tracking, the
/// focus taken on mouse entry when wanted, and Enter rules of its own: the window's default button (or the
/// focused one) is clicked by Enter and by Ctrl+Enter, or by Ctrl+Enter only.
class TZelButton : public QPushButton
{
    Q_OBJECT
public:
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

    explicit TZelButton(QWidget *parent = nullptr);
    ~TZelButton() override;

    TCommonProperties *CommonProperties() const { return m_commonProperties; }

    bool Flat() const { return m_flat; }
    void setFlat(bool on);
    bool XPEffect() const { return m_xpEffect; }
    void setXPEffect(bool on);
    bool MouseEnterFocus() const { return m_mouseEnterFocus; }
    void setMouseEnterFocus(bool on) { m_mouseEnterFocus = on; }
    bool CtrlEnterToClick() const { return m_ctrlEnterToClick; }
    void setCtrlEnterToClick(bool on) { m_ctrlEnterToClick = on; }
    /// The mouse is over the flat button.
    bool isHot() const { return m_hot; }

    /// Enter (or Ctrl+Enter) anywhere in the window clicks it, unless the focused control keeps the key.
    bool Default() const { return m_default; }
    void setDefault(bool on);
    /// Escape anywhere in the window clicks it, unless the focused control keeps the key.
    bool Cancel() const { return m_cancel; }
    void setCancel(bool on);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    /// The picture beside the caption; its disabled look is the toolkit's embossed one.
    QIcon Glyph() const { return icon(); }
    void setGlyph(const QIcon &glyph) { setIcon(glyph); }
    TButtonLayout Layout() const { return m_layout; }
    void setLayout(TButtonLayout layout);
    /// Pixels between the edge and the glyph; -1 centres glyph and caption together.
    int Margin() const { return m_margin; }
    void setMargin(int margin);
    /// Pixels between glyph and caption; -1 spreads them evenly (with Margin -1) or centres the caption in
    /// the room the glyph leaves.
    int Spacing() const { return m_spacing; }
    void setSpacing(int spacing);

    /// Where the glyph and the caption go inside the content rectangle, after the bitmap button's rules.
    struct GlyphLayout
    {
        QPoint glyphPos;
        QRect textRect;
    };
    static GlyphLayout layoutGlyph(const QRect &client, const QSize &glyph, const QSize &text,
                                   TButtonLayout layout, int margin, int spacing);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool enterClicks(const QKeyEvent *event) const;
    bool canClick() const;
    void selectNextInParent(bool forward);
    void watchWindow();

    TCommonProperties *m_commonProperties;
    bool m_flat = false;
    bool m_xpEffect = false;
    bool m_mouseEnterFocus = false;
    bool m_ctrlEnterToClick = false;
    bool m_hot = false;
    bool m_default = false;
    bool m_cancel = false;
    TButtonLayout m_layout = blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    QPointer<QWidget> m_window;
};
