#pragma once

#include "framework/forms/clscustomdialog.h"

class QPlainTextEdit;

/// Lists the backup service's output while the backup runs; it has no buttons.
class TClsControlVersionBackup : public TClsCustomDialog
{
    Q_OBJECT
public:
    explicit TClsControlVersionBackup(QWidget *parent = nullptr);
    QPlainTextEdit *Memo = nullptr;
    void appendLine(const QString &line);

protected:
    /// None: the window closes when the backup ends.
    QAbstractButton *CancelButton() const override;
};
