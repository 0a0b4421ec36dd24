#pragma once

#include <QPointer>
#include <QString>

class QWidget;

/// Remembers where the user left a window and how big it was, per window, in the per-user settings
/// (~/.config/Quorvan/Forms.conf). The section is the window's caption at the moment it is shown.
class TZelFormStorage
{
public:
    explicit TZelFormStorage(QWidget *form) : m_form(form) {}

    /// Off: nothing is read or written.
    bool Active() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    QString IniSection() const { return m_section; }
    void setIniSection(const QString &section) { m_section = section; }

    /// Puts the window where it was left last time (nothing when nothing was stored for the section).
    /// Answers whether a placement was applied.
    bool RestoreFormPlacement();
    void SaveFormPlacement();

private:
    QPointer<QWidget> m_form;
    bool m_active = false;
    QString m_section;
};
