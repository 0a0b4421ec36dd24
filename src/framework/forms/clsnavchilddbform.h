#pragma once

#include "clsspockdbform.h"

#include <functional>

class QFrame;
class QIcon;
class QSpacerItem;

/// An item editor working inside its owner's transaction: always editing, a new item when there is none,
/// the current one otherwise, with "&Adicionar", "&Cancelar", "&Excluir" and "Sai&r" in a column at its
/// right. The owner commits; the activity log records the items under the owner's name and record.
class TClsNavChildDBForm : public TClsSpockDBForm
{
    Q_OBJECT
public:
    /// `owner`, when it is a data-entry window, lends its transaction.
    explicit TClsNavChildDBForm(QWidget *owner = nullptr);
    ~TClsNavChildDBForm() override;

    QFrame *bvlVertButtons() const { return m_bvlVertButtons; }
    TZelButton *bbtOk() const { return m_bbtOk; }
    TZelButton *bbtCancel() const { return m_bbtCancel; }
    QWidget *pnlDelete() const { return m_pnlDelete; }
    TZelButton *bbtDelete() const { return m_bbtDelete; }
    /// F6: the record history of the current item.
    QAction *HistricodoRegistro1() const { return m_historico; }

    void SetActiveDataSource(db::DataSource *value) override;
    /// Also moves "Sai&r": up into the place of the hidden "&Opções" when on, one button lower when off.
    void setDisableSpock(bool value) override;
    void SetCaptions(const QString &sing, const QString &plur, TGender gender) override;
    void ExitControl(QWidget *control, QWidget *nextControl, bool keyField) override;

    /// Starts a new item when the data set browses (the current item re-read first).
    virtual void AutoInsert();
    /// Edits the current item when the data set browses (re-read first).
    virtual void AutoEdit();

protected:
    virtual void bbtOkClick();
    virtual void bbtCancelClick();
    virtual void bbtDeleteClick();
    virtual void HistoryClick();
    /// Once every data set is open the window starts editing.
    void AfterOpenDetailDataSets() override;
    /// An item window never asks before closing: what is being typed belongs to the owner's record.
    bool CloseQuery() override;
    void done(int result) override;

private:
    class ChildDataLink;

    TZelButton *addColumnButton(QWidget *panel, const QString &name, const QString &caption,
                                const QIcon &glyph);
    void scheduleAutoState();
    void autoState();
    void reenter(void (TClsSpockDBFormController::*operation)());
    bool editing() const;

    QFrame *m_bvlVertButtons;
    TZelButton *m_bbtOk;
    TZelButton *m_bbtCancel;
    QWidget *m_pnlDelete;
    TZelButton *m_bbtDelete;
    QSpacerItem *m_closeGap;
    QAction *m_historico;
    ChildDataLink *m_childLink;
    bool m_refreshing = false;
    bool m_autoStatePending = false;
};
