#pragma once

#include "framework/forms/clscustomdialog.h"

#include <functional>

class QPlainTextEdit;

/// Lists the output of the backup service while it works (a backup, or the restore of one); it has no
/// buttons.
class TClsControlVersionBackup : public TClsCustomDialog
{
    Q_OBJECT
public:
    using LineHandler = std::function<void(const QString &)>;

    explicit TClsControlVersionBackup(QWidget *parent = nullptr);
    /// The window with `waitText` in its title strip in place of the backup's.
    explicit TClsControlVersionBackup(const QString &waitText, QWidget *parent = nullptr);
    QPlainTextEdit *Memo = nullptr;
    void appendLine(const QString &line);

    static QString backupWaitText();
    static QString restoreWaitText();

    /// Runs `work` with the window shown over `parent` and the wait cursor; `work` passes each line of output
    /// to the handler it is given, which lists it and lets the screen repaint. The other windows take no
    /// input meanwhile: a click there would start something else in the middle of the work.
    static void showWhile(QWidget *parent, const QString &waitText,
                          const std::function<void(const LineHandler &)> &work);

protected:
    /// None: the window closes when the work ends.
    QAbstractButton *CancelButton() const override;
    /// Refused while the work runs (the window manager's close, Alt+F4): the work would go on unseen and
    /// the other windows would take clicks in the middle of it.
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_working = false;
};
