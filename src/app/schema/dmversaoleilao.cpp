/*
 * Registers LEILAO.SQL scripts 1.00 to 1.03 in this order, each read from the resource named after
 * its version.
 */
#include "dmversaoleilao.h"

TdmVersaoLeilao::TdmVersaoLeilao(QObject *parent) : TClsCustomVersion(parent)
{
    for (const char *version : {"1.00", "1.01", "1.02", "1.03"}) {
        const QString v = QString::fromLatin1(version);
        Scripts->addFromFile(QStringLiteral("LEILAO.SQL"), v,
                             QStringLiteral(":/schema/leilao/LEILAO_%1.SQL").arg(v));
    }
}
