#pragma once

#include "clshintform.h"

#include "framework/validation/zelerror.h"

#include <QPointer>

#include <vector>

class QLabel;
class TZelButton;
class TZelErrorList;
class TZelEvaluate;
class TZelListBox;

/// "Consistências": the findings of a validation run, errors first, then warnings, then hints. With only
/// warnings and hints the user may save anyway ("&Sim"); Enter or a double click on a finding takes the
/// user to its control.
class TClsErrorsForm : public TClsHintForm
{
    Q_OBJECT
public:
    explicit TClsErrorsForm(QWidget *parent = nullptr);
    ~TClsErrorsForm() override;

    /// The one instance of the application, made at the first call as a child of the main window.
    static TClsErrorsForm *instance();

    void Reset();
    /// A finding of an unknown kind is not listed.
    void AddFinding(const TZelError &error);
    void LoadFromEvaluator(const TZelEvaluate &evaluator);
    void LoadFromErrorList(const TZelErrorList &list);
    /// Shows the window modally over the calling window; answers QDialog::Accepted only for "&Sim".
    int ShowFor(QWidget *form);

    /// What a data-entry window does before posting, after running its rules: without findings the post
    /// goes ahead; otherwise the shared list shows them over the window and the post goes ahead only on
    /// "&Sim" (never while a finding is an error).
    static bool ConfirmPost(const TZelEvaluate &evaluator, QWidget *form);

    TZelListBox *Errors() const { return m_errors; }
    QWidget *Command() const { return m_command; }
    QLabel *lblConfirm() const { return m_lblConfirm; }
    TZelButton *bbtYes() const { return m_bbtYes; }
    TZelButton *bbtNo() const { return m_bbtNo; }
    QWidget *CallingForm() const { return m_callingForm; }

    /// Goes to the control of the selected finding; answers whether it got there (the window then closes).
    bool GoToFinding();

protected:
    QAbstractButton *CancelButton() const override;
    bool FormKeyDown(QWidget *focused, QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillList();
    void placeOverCaller();
    void widenToLongestFinding();

    TZelListBox *m_errors;
    QWidget *m_command;
    QWidget *m_buttons;
    QLabel *m_lblConfirm;
    TZelButton *m_bbtYes;
    TZelButton *m_bbtNo;
    std::vector<TZelError> m_errorItems;
    std::vector<TZelError> m_warningItems;
    std::vector<TZelError> m_hintItems;
    /// The records behind the list's rows, in row order.
    std::vector<TZelError> m_rows;
    QPointer<QWidget> m_callingForm;
};
