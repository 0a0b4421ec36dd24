#pragma once

#include "clsspockdbformcontroller.h"
#include "clsspockform.h"

#include <QMessageBox>

/// The base of every data-entry window: it owns the data-entry logic and gives it a screen. Questions become
/// Yes/No boxes, findings of the rules the consistency list, and closing the window while editing asks
/// before the edit is thrown away.
class TClsSpockDBForm : public TClsSpockForm
{
    Q_OBJECT
public:
    explicit TClsSpockDBForm(QWidget *parent = nullptr);
    ~TClsSpockDBForm() override;

    /// The record operations and the state behind the window.
    TClsSpockDBFormController *Logic() const;

    db::DataSource *ActiveDataSource() const;
    virtual void SetActiveDataSource(db::DataSource *value);
    db::DataSet *ActiveDataSet() const override;
    db::Transaction *ActiveTransaction() const;
    void setActiveTransaction(db::Transaction *transaction);
    db::DataSetState State() const;
    bool AreaActive() const;
    void setAreaActive(bool value);

    void setDisableSpock(bool value) override;
    void SetCaptions(const QString &sing, const QString &plur, TGender gender) override;

    /// Shows the window, then opens its data sets.
    void ShowForm() override;
    /// Opens the data sets and shows the window modally; a failed opening does not show it.
    int ShowModal() override;

    /// The check when the focus leaves a data-aware edit control.
    virtual void ExitControl(QWidget *control, QWidget *nextControl, bool keyField);

    /// The icon of the next question; the delete question carries the stop sign.
    void setQuestionIcon(QMessageBox::Icon icon) { m_questionIcon = icon; }

protected:
    virtual void EnterEditState();
    virtual void LeaveEditState();
    virtual void UpdateNavigation() {}
    virtual void RecordChanged() {}
    virtual void AfterEvaluate() {}
    /// Runs when the data sets are about to be opened, before the first is.
    virtual void BeforeOpenDataSets() {}
    /// Runs once every data set of the window is open.
    virtual void AfterOpenDetailDataSets() {}
    /// Answers whether the window may close; asks while an edit is in progress.
    virtual bool CloseQuery();

    /// The window's shortcuts come before the keys an edit control would keep (Ctrl+A cancels, it does
    /// not select the text).
    bool eventFilter(QObject *watched, QEvent *event) override;

    /// Every way of closing (Sai&r, the title bar, Esc) passes here: a refused close keeps the window.
    void done(int result) override;

    /// Commits and hands the data sets back, once; a window that owns its transaction calls it before
    /// ending the transaction.
    void formClose();

    /// Enables a tool-bar or command button unless its owner commands keep the window from doing so.
    static void enableButton(TZelButton *button, bool on);

private:
    class FormLogic;
    friend class FormLogic;

    bool askQuestion(const QString &caption, const QString &text, bool defaultYes);
    void showMessage(const QString &caption, const QString &text);

    FormLogic *m_logic;
    QMessageBox::Icon m_questionIcon = QMessageBox::Question;
    bool m_opened = false;
};
