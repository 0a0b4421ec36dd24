/*
 * Builds the search windows' message line and switches it between two states. ShowResult picks
 * not-found, wrapped or hidden from a search's answer. ShowNotFound and ShowWrapped each hide one
 * picture and show the other before setting the text and showing the line. Text reads back what
 * the user sees.
 */
#include "zelfindmessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace {

// Each picture starts hidden and is a 16-pixel standard style icon in an 18-pixel label, so the
// layout gives it no room until it is shown.
QLabel *picture(QWidget *parent, const QString &name, QStyle::StandardPixmap icon)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(parent->style()->standardIcon(icon).pixmap(16, 16));
    label->setFixedSize(18, 18);
    label->hide();
    return label;
}

} // namespace

TZelFindMessage::TZelFindMessage(QWidget *parent)
    : QWidget(parent),
      m_imgFimRegistro(picture(this, QStringLiteral("imgFimRegistro"), QStyle::SP_MediaSkipForward)),
      m_imgNaoEncontrado(picture(this, QStringLiteral("imgNaoEncontrado"), QStyle::SP_MessageBoxWarning)),
      m_lblMsg(new QLabel(this))
{
    setObjectName(QStringLiteral("pnlMessage"));
    setFixedHeight(22);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    QFont bold = m_lblMsg->font();
    bold.setBold(true);
    m_lblMsg->setFont(bold);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    // Both pictures stand at the same place: only one shows at a time.
    layout->addWidget(m_imgFimRegistro);
    layout->addWidget(m_imgNaoEncontrado);
    layout->addWidget(m_lblMsg, 1);
    // The line starts hidden; only ShowNotFound or ShowWrapped make it visible.
    hide();
}

void TZelFindMessage::ShowResult(bool found, bool wrapped, bool backwards)
{
    if (!found)
        ShowNotFound();
    else if (wrapped)
        ShowWrapped(backwards);
    else
        hide();
}

void TZelFindMessage::ShowNotFound()
{
    m_imgFimRegistro->hide();
    m_imgNaoEncontrado->show();
    m_lblMsg->setText(QStringLiteral("Texto não encontrado"));
    show();
}

void TZelFindMessage::ShowWrapped(bool backwards)
{
    m_imgNaoEncontrado->hide();
    m_imgFimRegistro->show();
    m_lblMsg->setText(backwards ? QStringLiteral("Atingido o início dos registros, continuando do final")
                                : QStringLiteral("Atingido o fim dos registros, continuando do início"));
    show();
}

QString TZelFindMessage::Text() const
{
    // A hidden line reports nothing, so label text left over from an earlier search is never
    // returned.
    return isHidden() ? QString() : m_lblMsg->text();
}
