/*
 * Holds the working date, today at first, and publishes it as a caption " - (date)" on the owning
 * TZelSQLGlobals. It then posts DataAtualChangedEvent to the top-level windows. Every setter ends
 * in refresh, even one whose date is refused.
 */
#include "dataatual.h"

#include "zelsqlglobals.h"

#include "platform/regional/datetimeformat.h"

#include <QApplication>
#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

TDataAtual::TDataAtual(TZelSQLGlobals &owner) : m_owner(owner), m_data(QDate::currentDate()) {}

void TDataAtual::setDia(quint16 dia)
{
    setParts(Ano(), Mes(), dia);
}

void TDataAtual::setMes(quint16 mes)
{
    setParts(Ano(), mes, Dia());
}

void TDataAtual::setAno(quint16 ano)
{
    setParts(ano, Mes(), Dia());
}

void TDataAtual::setParts(int year, int month, int day)
{
    // Dates run from year 1 to 9999; a later year, which QDate would take, is no date the database stores.
    const QDate date(year, month, day);
    // An impossible combination, e.g. day 31 while the month is 2, leaves the date as it was, but
    // the caption and windows are still refreshed.
    if (date.isValid() && year >= 1 && year <= 9999)
        m_data = date;
    refresh();
}

void TDataAtual::setData(const QDate &data)
{
    m_data = data;
    refresh();
}

QString TDataAtual::caption() const
{
    // A null date gives an empty caption.
    if (!m_data.isValid())
        return {};
    return QStringLiteral(" - (") + regional::formatDateTime(m_mascara, m_data) + QLatin1Char(')');
}

void TDataAtual::refresh()
{
    m_owner.setDateCaption(caption());
    // Without a QApplication, e.g. in a console run, only the caption is set.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return; // no windows to tell
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // Pop-ups, tooltips and windows whose tag property is 1 are not told of the change.
        if (type == Qt::Popup || type == Qt::ToolTip)
            continue;
        const QVariant tag = w->property(WindowTagProperty);
        if (tag.isValid() && tag.toInt() == 1)
            continue;
        QCoreApplication::postEvent(w, new QEvent(DataAtualChangedEvent));
    }
}
