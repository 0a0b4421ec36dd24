/*
 * Reads and writes one window's geometry in the native per-user settings, under a group named
 * after the section. Saving writes position and size as one rect and syncs. Restoring reads the
 * rect back and drops it when no screen shows any part of it. Otherwise it clamps the size to the
 * window's limits, then resizes and moves the window.
 */
#include "zelformstorage.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

QSettings formSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvan"),
                     QStringLiteral("Forms"));
}

/// Settings keys treat "/" and "\" as separators; a caption may hold either.
QString sectionKey(const QString &section)
{
    QString key = section;
    key.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return key;
}

} // namespace

bool TZelFormStorage::RestoreFormPlacement()
{
    if (!m_active || !m_form || m_section.isEmpty())
        return false;
    QSettings settings = formSettings();
    settings.beginGroup(sectionKey(m_section));
    const QRect stored = settings.value(QStringLiteral("Geometry")).toRect();
    settings.endGroup();
    // A missing key yields an empty QRect, which is invalid, so a section with nothing stored
    // answers false.
    if (!stored.isValid())
        return false;
    // A placement left on a screen that is gone would hide the window: keep only one that shows.
    bool onScreen = false;
    for (const QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(stored);
    if (!onScreen)
        return false;
    // Example: a stored 200x100 with a minimum size of 300x150 and no smaller maximum gives
    // 300x150.
    const QSize size = stored.size().expandedTo(m_form->minimumSize()).boundedTo(m_form->maximumSize());
    m_form->resize(size);
    m_form->move(stored.topLeft());
    return true;
}

void TZelFormStorage::SaveFormPlacement()
{
    if (!m_active || !m_form || m_section.isEmpty())
        return;
    QSettings settings = formSettings();
    settings.beginGroup(sectionKey(m_section));
    settings.setValue(QStringLiteral("Geometry"), QRect(m_form->pos(), m_form->size()));
    settings.endGroup();
    settings.sync();
}
