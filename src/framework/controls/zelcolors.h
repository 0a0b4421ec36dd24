#pragma once

#include <QColor>

class QWidget;

/// The colour names the controls use, resolved against the application palette where they are system colours.
namespace ZelColors {

QColor clWindow();
QColor clWindowText();
QColor clBtnFace();
QColor clGrayText();
QColor cl3DLight();
/// The edge colours of raised and sunken frames: shadow (dark grey), dark shadow (near black), highlight
/// (white), and the frame of windows.
QColor clBtnShadow();
QColor cl3DDkShadow();
QColor clBtnHighlight();
QColor clWindowFrame();
inline QColor clNavy()
{
    return QColor(0, 0, 128);
}
inline QColor clRed()
{
    return QColor(255, 0, 0);
}
inline QColor clBlack()
{
    return QColor(0, 0, 0);
}

/// The palette groups a colour is read from or written to: the enabled look (active and inactive groups),
/// the disabled look, or both. A control that keeps a look of its own for each state switches between them
/// without a palette change, which would re-resolve and repaint it and its children.
enum class Look { Both, Enabled, Disabled };

/// Background colour a control shows in its present state: the text area of edits and lists, the face of
/// anything else.
QColor color(const QWidget *w);
/// Background colour of the given look (Both reads the enabled one).
QColor color(const QWidget *w, Look look);
/// Sets the background colour of the given look.
void setColor(QWidget *w, const QColor &c, Look look);
/// Sets the background colour in every state (active, inactive, disabled).
void setColor(QWidget *w, const QColor &c);
/// Text colour a control shows in its present state.
QColor fontColor(const QWidget *w);
/// Text colour of the given look (Both reads the enabled one).
QColor fontColor(const QWidget *w, Look look);
/// Sets the text colour of the given look.
void setFontColor(QWidget *w, const QColor &c, Look look);
/// Sets the text colour in every state, so that a disabled control shows the colour it was given.
void setFontColor(QWidget *w, const QColor &c);

} // namespace ZelColors
