#include "zelibsql.h"

#include "zeldataset.h"

#include "platform/db/currency.h"
#include "platform/db/dberror.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

// A time to the millisecond the server keeps; the fraction only when there is one.
QString timeText(const QTime &time)
{
    return time.toString(time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// The server converts these texts back into numbers and dates whatever the regional settings say.
QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == qMetaTypeId<db::Currency>()) {
        // Written from its ticks: through a double, an amount of more than 15 digits changes its last ones.
        const qint64 ticks = v.value<db::Currency>().ticks();
        const quint64 magnitude = ticks < 0 ? quint64(0) - quint64(ticks) : quint64(ticks);
        const quint64 scale = quint64(db::Currency::Scale);
        return (ticks < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / scale) +
               QLatin1Char('.') + QString::number(magnitude % scale).rightJustified(4, QLatin1Char('0'));
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return timeText(v.toTime());
    case QMetaType::QDateTime:
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd ")) +
               timeText(v.toDateTime().time());
    default:
        return v.toString();
    }
}

} // namespace

TZelIBSQL::TZelIBSQL(db::Database *database, db::Transaction *transaction)
    : db::Statement(database, transaction)
{}

void TZelIBSQL::ExecSQLText(const QString &text)
{
    close();
    if (database() && !database()->isConnected())
        database()->open();
    if (transaction() && !transaction()->isActive())
        transaction()->start();
    setSql(text);
    prepare();
    execute();
}

void TZelIBSQL::ExecProc(const QString &procedureName, const QVariantList &values)
{
    ExecSQLText(procedureCall(procedureName, values));
}

QString TZelIBSQL::procedureCall(const QString &procedureName, const QVariantList &values)
{
    if (values.isEmpty())
        throw db::ProgrammingError(QStringLiteral("ExecProc %1: no values given").arg(procedureName));
    QStringList literals;
    for (const QVariant &v : values)
        literals << ZelDataSet::QuotedSql(valueText(v));
    // The name and the values are parted by a carriage return, as the parameter procedures have always been
    // called (and as the statement monitor shows them).
    return QStringLiteral("Execute Procedure ") + procedureName + QStringLiteral("\r (") +
           literals.join(QStringLiteral(", ")) + QLatin1Char(')');
}
