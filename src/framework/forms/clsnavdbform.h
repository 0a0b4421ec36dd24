#pragma once

#include "clscustomdbform.h"

#include <functional>

/// A complete data-entry window: the tool bar with "&Novo", "A&lterar", "&Excluir" and the four
/// record-movement buttons, the options to search, refresh and see a record's history, the keyboard
/// shortcuts of all of them, and a transaction of its own.
class TClsNavDBForm : public TClsCustomDBForm
{
    Q_OBJECT
public:
    explicit TClsNavDBForm(QWidget *parent = nullptr);
    ~TClsNavDBForm() override;

    TZelButton *bbtNew() const { return m_bbtNew; }
    TZelButton *bbtModify() const { return m_bbtModify; }
    TZelButton *bbtDelete() const { return m_bbtDelete; }
    TZelButton *bbtFirst() const { return m_bbtFirst; }
    TZelButton *bbtPrior() const { return m_bbtPrior; }
    TZelButton *bbtNext() const { return m_bbtNext; }
    TZelButton *bbtLast() const { return m_bbtLast; }
    QAction *mnuSearch() const { return m_mnuSearch; }
    QAction *mnuUpdate() const { return m_mnuUpdate; }
    QAction *mnuHistory() const { return m_mnuHistory; }
    QMenu *mnuOrderBy() const { return m_mnuOrderBy; }
    /// The window's own transaction: committed reads, no waiting on a lock.
    db::Transaction *Transaction() const { return m_transaction; }

    /// Opens the record history of a window's record (the window's component name and the record's ID).
    static std::function<void(QWidget *parent, const QString &formName, int id)> RecordHistoryHook;
    /// Shows, through the hook, the history of the current record of ds under window's name; nothing when
    /// the record has no stored ID yet.
    static void ShowRecordHistory(QWidget *window, const db::DataSet *ds);

    void SetCaptions(const QString &sing, const QString &plur, TGender gender) override;
    void CompanyActivated() override;

protected:
    void EnterEditState() override;
    void LeaveEditState() override;
    void UpdateNavigation() override;
    void AfterOpenDetailDataSets() override;
    /// Builds "Ordenar por" from OrderFields and applies the ordering the user chose last time.
    void BeforeOpenDataSets() override;
    void bbtOkClick() override;
    void bbtCancelClick() override;

    virtual void bbtNewClick();
    virtual void bbtModifyClick();
    virtual void bbtDeleteClick();
    virtual void mnuHistoryClick();
    /// Saves and, when the save went through, starts the next record.
    void GravarNovo();

private:
    TZelButton *addToolButton(const QString &name, const QString &caption, int width);
    QAction *addMenuShortcut(const QString &name, const QKeySequence &keys, std::function<void()> action);
    void move(void (db::DataSet::*step)());
    void orderItemClick(QAction *item);
    void setMenuEnabled(bool on);
    static void focusIfPossible(QWidget *widget);
    static void clickIfUsable(QAction *item);

    TZelButton *m_bbtNew;
    TZelButton *m_bbtModify;
    TZelButton *m_bbtDelete;
    TZelButton *m_bbtFirst;
    TZelButton *m_bbtPrior;
    TZelButton *m_bbtNext;
    TZelButton *m_bbtLast;
    QAction *m_mnuSearch;
    QAction *m_mnuUpdate;
    QAction *m_mnuHistory;
    QMenu *m_mnuOrderBy;
    QActionGroup *m_orderGroup = nullptr;
    db::Transaction *m_transaction;
    int m_toolIndex = 0;
};
