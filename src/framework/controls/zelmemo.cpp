#include "zelmemo.h"

#include "commonproperties.h"

TZelMemo::TZelMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_commonProperties(new TCommonProperties(this, true))
{
    // Tab goes on to the next control: a tab character typed into a value or a list of values is never meant.
    setTabChangesFocus(true);
}
