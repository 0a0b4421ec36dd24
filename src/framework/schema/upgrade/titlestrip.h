#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

/// The white strip with an icon and a title across the top of the version-control windows, for the caller's
/// layout. `title` may be set later through the strip's label (its object name is "lblTitulo").
QWidget *CreateTitleStrip(QWidget *parent, const QString &title);

/// Makes a read-only memo show `text` whole at its width, wrapped at word boundaries, without a frame or
/// the focus (the text is read, not edited, and keys go to the window's controls).
void ShowWholeText(QPlainTextEdit *memo, const QString &text, int width);
