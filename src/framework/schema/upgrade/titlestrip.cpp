/*
 * Two helpers for the version-control windows: one builds the white title strip with an icon and a
 * bold label, the other turns a plain-text edit into read-only wrapped text sized to show all of
 * it.
 */
#include "titlestrip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

QWidget *CreateTitleStrip(QWidget *parent, const QString &title)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("pnlTitulo"));
    // Needed for the Window colour below to be painted at all; the fixed colours ignore the
    // style's palette.
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    strip->setPalette(pal);
    strip->setMinimumHeight(48);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(8, 4, 8, 4);
    auto *icon = new QLabel(strip);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    auto *text = new QLabel(title, strip);
    text->setObjectName(QStringLiteral("lblTitulo"));
    QFont font = text->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    text->setFont(font);
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    return strip;
}

void ShowWholeText(QPlainTextEdit *memo, const QString &text, int width)
{
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WordWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text sits on the parent's background, as a label would.
    memo->viewport()->setAutoFillBackground(false);
    memo->setPlainText(text);
    // The height the wrapped text takes at this width in the memo's font, so that nothing needs scrolling.
    QTextDocument measure;
    measure.setDefaultFont(memo->font());
    // Same margin as the memo's own document, or the measured wrap would differ from the displayed
    // one.
    measure.setDocumentMargin(memo->document()->documentMargin());
    measure.setPlainText(text);
    measure.setTextWidth(width);
    memo->setMinimumWidth(width);
    // With NoFrame the frame width is 0; a measured 60 pixels with a 16-pixel line spacing gives
    // 60 + 0 + 8 + 4 = 72.
    memo->setMinimumHeight(int(measure.size().height()) + 2 * memo->frameWidth() +
                           memo->fontMetrics().lineSpacing() / 2 + 4);
}
