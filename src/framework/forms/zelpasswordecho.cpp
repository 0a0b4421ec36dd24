#include "zelpasswordecho.h"

#include <QLineEdit>

void ZelPasswordEcho(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // Styles differ ("*" in some); the style sheet property is the one setting every style obeys.
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(int(ZelPasswordMask)));
}
