#include "appspockedit.h"

#include "framework/controls/zelspocklist.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/textcodec.h"

#include <QFontMetrics>

namespace {

/// Room an edit needs around its text: the frame, the text margins and the cursor.
constexpr int kEditTextPadding = 14;

} // namespace

int fittingWidth(const QWidget *edit, std::initializer_list<QString> texts, int least)
{
    const QFontMetrics metrics(edit->font());
    int width = least;
    for (const QString &text : texts)
        width = qMax(width, metrics.horizontalAdvance(text) + kEditTextPadding);
    return width;
}

void TAppSpockEdit::UpdateData()
{
    db::Field *field = isBound() ? Field() : nullptr;
    if (field && field->dataSet()) {
        field->dataSet()->codec().encodeOrThrow(Text());
        const bool list = EditKind() == ekList;
        if (list && !SpockList()->MapValues()) {
            // A whole item of the list typed or pasted ("2 - Jurídica") stands for its code.
            const QString typed = Text().trimmed();
            const QString separator = SpockList()->Separator();
            for (const QString &item : SpockList()->Items()) {
                if (!separator.trimmed().isEmpty() && item.contains(separator) &&
                    item.compare(typed, Qt::CaseInsensitive) == 0) {
                    setText(item.section(separator, 0, 0).trimmed());
                    break;
                }
            }
        }
        // A text a number field cannot take stays in the edit with the field's reason, instead of the edit
        // and the field being emptied without a word.
        if (!field->isString() && !(list && SpockList()->MapValues()))
            field->setEditText(Text());
    }
    TZelSpockEdit::UpdateData();
}
