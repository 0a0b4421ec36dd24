/*
 * Keeps a caption label above a TZelSpockCustom editor. When the label is shown, it becomes a
 * child of the editor and lies across the editor's top at full content width, and the editor grows
 * by the label's height. When hidden, the label is detached and the editor shrinks back. The
 * colour and alignment accessors pass straight through to the label.
 */
#include "zelstaticfield.h"

#include "zelcolors.h"
#include "zellabel.h"
#include "zelspockcustom.h"

#include <QRegularExpression>

// The label starts hidden, without a parent and one font line tall; that height is what setVisible
// adds to or takes from the editor.
TZelStaticField::TZelStaticField(TZelSpockCustom *edit) : m_edit(edit), m_label(new TZelLabel)
{
    m_label->setAutoSize(false);
    m_label->setAutoFillBackground(true);
    m_label->resize(m_label->width(), m_label->fontMetrics().height());
    m_label->hide();
}

TZelStaticField::~TZelStaticField()
{
    // While hidden the label has no parent to delete it, so it is deleted here.
    delete m_label.data();
}

void TZelStaticField::setVisible(bool on)
{
    // Returning on an unchanged state keeps the editor from being grown or shrunk twice by the
    // same label.
    if (on == m_visible)
        return;
    m_visible = on;
    // While the editor is loading its height is left as it is; otherwise it changes by one label
    // height, e.g. a 21-pixel editor with a 13-pixel label becomes 34 when shown.
    if (m_label && !m_edit->isLoading())
        m_edit->resize(m_edit->width(), m_edit->height() + (on ? m_label->height() : -m_label->height()));
    Arrange();
}

void TZelStaticField::Arrange()
{
    if (!m_label || !m_edit->parentWidget())
        return;
    // The caption is the editor's object name without its digits plus "Title", e.g. "Edit12" gives
    // "EditTitle".
    QString caption = m_edit->objectName();
    caption.remove(QRegularExpression(QStringLiteral("[0-9]")));
    m_label->setCaption(caption + QStringLiteral("Title"));
    m_label->setAutoSize(false);
    if (m_visible) {
        m_label->setParent(m_edit);
        m_label->setGeometry(0, 0, m_edit->contentsRect().width(), m_label->height());
        m_label->show();
    } else {
        m_label->hide();
        // Hidden, the label is detached from the editor and moved back to the origin for the next
        // time it is shown.
        m_label->setParent(nullptr);
        m_label->move(0, 0);
    }
    // Runs after either branch, so the editor relays itself out whether or not the label now takes
    // room.
    m_edit->SetEditRect();
}

Qt::Alignment TZelStaticField::Alignment() const
{
    return m_label->alignment();
}

void TZelStaticField::setAlignment(Qt::Alignment alignment)
{
    m_label->setAlignment(alignment);
}

QColor TZelStaticField::NormalColor() const
{
    return ZelColors::color(m_label, ZelColors::Look::Enabled);
}

void TZelStaticField::setNormalColor(const QColor &c)
{
    ZelColors::setColor(m_label, c);
}

QColor TZelStaticField::NormalFontColor() const
{
    return ZelColors::fontColor(m_label, ZelColors::Look::Enabled);
}

void TZelStaticField::setNormalFontColor(const QColor &c)
{
    ZelColors::setFontColor(m_label, c);
}

QColor TZelStaticField::FocusColor() const
{
    return m_label->FocusColor();
}

void TZelStaticField::setFocusColor(const QColor &c)
{
    m_label->setFocusColor(c);
}

QColor TZelStaticField::FocusFontColor() const
{
    return m_label->FocusFontColor();
}

void TZelStaticField::setFocusFontColor(const QColor &c)
{
    m_label->setFocusFontColor(c);
}
