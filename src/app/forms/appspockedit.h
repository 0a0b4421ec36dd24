#pragma once

#include "framework/controls/zelspockedit.h"
#include "framework/controls/zelspockfloat.h"

#include <QString>

#include <functional>
#include <initializer_list>

/// The text edit of the application's windows: it can turn what is typed or pasted into upper case and
/// lets the window filter the keys before the edit sees them.
class TAppSpockEdit : public TZelSpockEdit
{
    Q_OBJECT
public:
    using KeyPressEvent = std::function<void(TAppSpockEdit *sender, QChar &key)>;
    using ExitEvent = std::function<void(TZelSpockCustom *sender)>;
    using EnterEvent = ExitEvent;

    explicit TAppSpockEdit(QWidget *parent = nullptr) : TZelSpockEdit(parent) {}

    bool UpperCase() const { return m_upperCase; }
    void setUpperCase(bool on) { m_upperCase = on; }

    /// Runs before the edit's own key handling; a key set to a null character is swallowed.
    KeyPressEvent OnKeyPress;
    /// Runs as the focus comes in, once the edit shows the field for editing.
    EnterEvent OnEnter;
    /// Runs once the text has reached the field as the focus leaves.
    ExitEvent OnExit;

    void DoExit() override
    {
        TZelSpockEdit::DoExit();
        if (OnExit)
            OnExit(this);
    }

protected:
    void DoEnter() override
    {
        TZelSpockEdit::DoEnter();
        if (OnEnter)
            OnEnter(this);
    }
    /// A text the field cannot hold (letters outside the database's character set, words in a number field)
    /// stays in the edit and raises the reason, instead of the edit and the field being emptied without a
    /// word. A whole item of a value list stands for its code.
    void UpdateData() override;
    void KeyPress(QChar &key) override
    {
        if (OnKeyPress && !key.isNull())
            OnKeyPress(this, key);
        if (m_upperCase && !key.isNull())
            key = key.toUpper();
        TZelSpockEdit::KeyPress(key);
    }
    QString pasteText(const QString &text) override
    {
        QString pasted = TZelSpockEdit::pasteText(text);
        if (OnKeyPress) {
            QString kept;
            for (QChar c : pasted) {
                OnKeyPress(this, c);
                if (!c.isNull())
                    kept += c;
            }
            // What the filter left of the words and marks around a document copied from a text ("CPF:
            // 529...") is no part of it: blanks at its ends would only take the room of its last digits.
            pasted = kept.trimmed();
        }
        return m_upperCase ? pasted.toUpper() : pasted;
    }

private:
    bool m_upperCase = false;
};

/// The numeric edit of the application's windows, telling the window when its value has reached the field
/// as the focus leaves.
class TAppSpockFloat : public TZelSpockFloat
{
    Q_OBJECT
public:
    explicit TAppSpockFloat(QWidget *parent = nullptr) : TZelSpockFloat(parent) {}

    std::function<void(TZelSpockCustom *sender)> OnExit;

    void DoExit() override
    {
        TZelSpockFloat::DoExit();
        if (OnExit)
            OnExit(this);
    }
};

/// The width an edit needs to show each of the texts whole in its font (frame, margins and cursor
/// included), at least `least`.
int fittingWidth(const QWidget *edit, std::initializer_list<QString> texts, int least);
