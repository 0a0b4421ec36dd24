#include "appspockedit.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/textcodec.h"

void TAppSpockEdit::UpdateData()
{
    if (isBound() && Field() && Field()->dataSet())
        Field()->dataSet()->codec().encodeOrThrow(Text());
    TZelSpockEdit::UpdateData();
}
