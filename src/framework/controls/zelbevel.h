#pragma once

#include <QWidget>

#include <functional>

class QPainter;
class TCommonProperties;

/// A sunken or raised line or box that separates parts of a window, optionally with a second, inner border.
class TZelBevel : public QWidget
{
    Q_OBJECT
public:
    enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
    enum TBevelStyle { bsLowered, bsRaised };
    enum TCtl3DStyle { csSingleBorder, csDoubleBorder };
    /// Runs after the bevel has drawn itself, with the painter still open on it.
    using PaintEvent = std::function<void(TZelBevel *sender, QPainter &canvas)>;

    explicit TZelBevel(QWidget *parent = nullptr);
    ~TZelBevel() override;

    TCommonProperties *CommonProperties() const { return m_commonProperties; }

    TBevelShape Shape() const { return m_shape; }
    void setShape(TBevelShape shape);
    TBevelStyle Style() const { return m_style; }
    void setStyle(TBevelStyle style);
    TCtl3DStyle Ctl3DStyle() const { return m_ctl3DStyle; }
    void setCtl3DStyle(TCtl3DStyle style);

    PaintEvent OnPaint;

    QSize sizeHint() const override { return QSize(50, 50); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TCommonProperties *m_commonProperties;
    TBevelShape m_shape = bsBox;
    TBevelStyle m_style = bsLowered;
    TCtl3DStyle m_ctl3DStyle = csSingleBorder;
};
