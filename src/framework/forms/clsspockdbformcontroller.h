#pragma once

#include "framework/validation/zelevaluate.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/transaction.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;
namespace db {
class DatabaseError;
}

#include <exception>
#include <functional>
#include <optional>

/// The behaviour of a data-entry window without the window: the data sets it opens under its own
/// transaction, the record operations its buttons call, the checks and the activity-log row around every
/// post and delete, and the standard sequences of those buttons. The window wires its controls to it and
/// supplies the few things that need a screen (the consistency list, a question, a message).
class TClsSpockDBFormController : public QObject
{
    Q_OBJECT
public:
    /// The grammatical gender of what the window registers, for the texts that name it.
    enum TGender { gnMale, gnFemale };

    explicit TClsSpockDBFormController(QObject *parent = nullptr);
    ~TClsSpockDBFormController() override;

    // What the activity log records of the window: its component name and its caption.
    QString FormName() const { return objectName(); }
    void setFormName(const QString &name) { setObjectName(name); }
    QString CaptionPrefix() const { return m_captionPrefix; }
    void setCaptionPrefix(const QString &prefix) { m_captionPrefix = prefix; }
    QString CaptionSing() const { return m_captionSing; }
    void setCaptionSing(const QString &caption) { m_captionSing = caption; }
    QString CaptionPlur() const { return m_captionPlur; }
    void setCaptionPlur(const QString &caption) { m_captionPlur = caption; }
    TGender GenderCad() const { return m_genderCad; }
    void setGenderCad(TGender gender) { m_genderCad = gender; }

    /// The window an item window belongs to; an item window logs under its owner's name, caption and row,
    /// with texts of its own ("Item Inserido:", "Item Modificado:", "Item Excluído:").
    TClsSpockDBFormController *OwnerForm() const { return m_ownerForm; }
    void setOwnerForm(TClsSpockDBFormController *owner) { m_ownerForm = owner; }
    bool IsChildItem() const { return m_ownerForm != nullptr; }

    db::DataSource *ActiveDataSource() const { return m_activeDataSource; }
    /// Gives the previous data set back its handlers and hooks the new one's post and scroll events.
    virtual void SetActiveDataSource(db::DataSource *value);
    db::DataSet *ActiveDataSet() const { return GetActiveDataSet(); }
    db::Transaction *ActiveTransaction() const { return m_activeTransaction; }
    void setActiveTransaction(db::Transaction *transaction) { m_activeTransaction = transaction; }

    bool AllowCommit_RollBack() const { return m_allowCommitRollBack; }
    void setAllowCommit_RollBack(bool on) { m_allowCommitRollBack = on; }
    /// Runs the rules: true when the record may be posted.
    bool CanPost() { return GetCanPost(); }
    /// State of ActiveDataSet; Inactive without one.
    db::DataSetState State() const;
    bool AreaActive() const { return m_areaActive; }
    void setAreaActive(bool value);
    QString Fields() const { return m_fields; }
    void setFields(const QString &fields) { m_fields = fields; }
    int IntervalRecordChange() const { return m_recordChangeTimer.interval(); }
    void setIntervalRecordChange(int ms) { m_recordChangeTimer.setInterval(ms); }
    bool EnabledEvaluate() const { return m_enabledEvaluate; }
    /// Also sets EnabledPost to the same value.
    void setEnabledEvaluate(bool on);
    bool EnabledPost() const { return m_enabledPost; }
    void setEnabledPost(bool on) { m_enabledPost = on; }
    bool UseIDPrimaryKey() const { return m_useIdPrimaryKey; }
    void setUseIDPrimaryKey(bool on) { m_useIdPrimaryKey = on; }
    /// Orderings offered to the user, "TABLE.FIELD" items separated by ";".
    QString OrderFields() const { return m_orderFields; }
    void setOrderFields(const QString &fields) { m_orderFields = fields; }
    int OrderFieldsIndex() const { return m_orderFieldsIndex; }
    void setOrderFieldsIndex(int index) { m_orderFieldsIndex = index; }
    /// When false, NewRecord and RefreshDataSets do nothing.
    bool DisableSpock() const { return m_disableSpock; }
    void setDisableSpock(bool on) { m_disableSpock = on; }

    TZelEvaluate *ZELEVALUATE;

    bool Busy() const { return m_busy; }
    bool DataReady() const { return m_dataReady; }
    /// An item window clears it as it closes, so that nothing starts a new edit while it hands its data back.
    void setDataReady(bool on) { m_dataReady = on; }
    bool PostedEarly() const { return m_postedEarly; }

    /// Appends data sets with the transactions they have now, which they get back at close.
    void AddDataSets(const QList<db::DataSet *> &dataSets);
    int DataSetCount() const { return int(m_dataSets.size()); }
    db::DataSet *DataSetAt(int index) const { return m_dataSets.at(index); }

    /// The parameter name the chosen ordering is stored under for this window.
    QString OrderParamName() const;
    /// Reads the stored ordering of the current user and module; -1 when none is stored.
    void ReadOrderFieldsIndex();

    // What the window supplies.
    /// Shows the consistency list of the last evaluation; answers whether the user accepted it (only
    /// possible without errors). Without it nothing is shown and only warnings and hints are accepted.
    std::function<bool(TZelEvaluate &evaluate)> ShowConsistencies;
    /// A Yes/No question; answers Yes. Without it every question is answered No.
    std::function<bool(const QString &caption, const QString &text, bool defaultYes)> AskQuestion;
    /// A plain message box. Without it the text goes to the debug output.
    std::function<void(const QString &caption, const QString &text)> ShowMessage;
    /// Runs the search window over the data set with the field list and the caption.
    std::function<void(db::DataSet &dataSet, const QString &fields, const QString &caption)> SearchHandler;
    /// Whether the main connection is up; the main connection's state without it.
    std::function<bool()> IsConnected;

    // Record operations.
    virtual void OpenDataSets();
    virtual void CloseDataSets();
    virtual void NewRecord();
    virtual void ModifyRecord();
    virtual void PostRecord();
    virtual void CancelRecord();
    virtual void RefreshDataSets();
    virtual void DeleteRecord();
    virtual void SearchRecords();
    virtual void CommitWork();
    virtual void RollbackWork();
    virtual void BuildPostLog(QString &text);
    virtual void BuildDeleteLog(QString &text);
    /// The check when the focus leaves a data-aware edit control: an emptied key field or a duplicate asks
    /// whether to try again (No cancels the edit); a changed key field posts the record at once, which
    /// Cancel later takes back.
    virtual void ExitControl(QWidget *control, QWidget *nextControl, bool keyField);
    /// The next value of the table's generator in ActiveTransaction; 0 when it cannot be read.
    int NextGeneratorID();
    /// Lets pending events run until the deferred opening has run.
    void WaitWhileBusy();

    // The standard sequences of the window's buttons. Errors go to the error handler, refusals end quietly.
    /// Opens the data sets and ends browsing; false when the opening failed (the window is not shown).
    bool Show();
    void NewAction();
    void ModifyAction();
    /// Saves; true when the record was posted and the window browses again.
    bool SaveAction();
    /// Asks "Deseja realmente cancelar as alterações?"; true when the edit was cancelled.
    bool CancelAction();
    /// Asks "Deseja realmente excluir este registro?"; true when the record was deleted.
    bool DeleteAction();
    void RefreshAction();
    void SearchAction();
    /// Asks "Deseja realmente abandonar as alterações?" while editing; false keeps the window open.
    bool CloseQuery();
    /// The window is really closing: commit and hand the data sets back.
    void FormClose();

    /// The text a user reads for a failed save or delete; a collision with another user's write is told as
    /// such, with the reassurance that the edit is kept.
    /// The field labels of dataSet name the columns of a refused duplicate value.
    static QString FailureMessage(std::exception_ptr error, const db::DataSet *dataSet = nullptr,
                                  bool deleting = false);
    static QString WriteConflictMessage();
    /// The text for a delete of a record that another user holds.
    static QString DeleteConflictMessage();
    /// The text for a value the database holds once only; values name it ("Nome \"ANA\""), when known.
    static QString DuplicateKeyMessage(const QStringList &values);
    /// What repeats, after "já existe um registro com ": the values and that they cannot repeat.
    static QString RepeatedValuesText(const QStringList &values);
    static QString ConnectionLostMessage();
    /// How a caller without a data set names a column the engine names: empty leaves the engine's name.
    using ColumnLabel = std::function<QString(const QString &table, const QString &column)>;
    /// The refused values of the engine's duplicate-key message, labelled after the data set's fields (or by
    /// label, for a column the data set does not hold).
    static QStringList DuplicateValues(const QString &engineMessage, const db::DataSet *dataSet,
                                       const ColumnLabel &label = {});
    /// The text for a save over a row that another user changed or deleted since the window read it.
    static QString ChangedMeanwhileMessage();
    /// The text for a save or delete the database refused by a rule of its own (a CHECK, a required or
    /// refused column value, a foreign key, a text or number too large for its column, an exception raised
    /// by a trigger), naming what the engine names; empty for any other failure. An exception's own text is
    /// told as its author wrote it.
    static QString EngineRefusalMessage(const db::DatabaseError &error, const db::DataSet *dataSet,
                                        bool deleting);
    /// Why the database refused the work by a rule of its own or could not do it (a read-only database, a
    /// failed write to its disk, a division by zero in a trigger), as a clause that follows "não foi gravado:
    /// "; empty for any other failure and for an exception raised with a text (see AuthoredText). Columns
    /// are named after dataSet's fields, or by label when the data set does not hold them.
    static QString EngineRefusalReason(const db::DatabaseError &error, const db::DataSet *dataSet,
                                       const ColumnLabel &label = {});
    /// The text the author of an exception raised by a trigger or procedure gave it, when it has one.
    static std::optional<QString> AuthoredText(const db::DatabaseError &error);
    /// "Este registro não foi gravado: " + reason, and that the edit is kept; or, deleting, not deleted.
    static QString RefusedRecordMessage(const QString &reason, bool deleting);
    /// The failure as the user reads it: a database error carrying the text of FailureMessage (the engine's
    /// own kept beside it); any other error unchanged. For windows that save a record without this logic.
    static std::exception_ptr ToldFailure(std::exception_ptr error, const db::DataSet *dataSet,
                                          bool deleting = false);
    /// Any other failure that reaches the application's handler (a search, a move through the records, the
    /// record history, a report) as the user reads it: a lost connection, another user's lock and a refusal
    /// of the database told in Portuguese, in words that claim no record; an error told already (its text is
    /// not the engine's), or of another kind, unchanged.
    static std::exception_ptr ToldOperationFailure(std::exception_ptr error);
    /// Makes the application's handler, once installed, tell what it gets through ToldOperationFailure.
    static void InstallFailureWording();
    /// Tells the user of a failed record operation; a refused post (the silent abort) says nothing more.
    void reportFailure(std::exception_ptr error, bool deleting = false);

protected:
    virtual void DataSetBeforePost(db::DataSet &dataSet);
    virtual void DataSetAfterPost(db::DataSet &dataSet);
    virtual void DataSetAfterScroll(db::DataSet &dataSet);
    virtual void OpenDetailDataSets();
    virtual db::DataSet *GetActiveDataSet() const;
    virtual bool GetCanPost();
    virtual void EnterEditState() {}
    virtual void LeaveEditState() {}
    virtual void AfterEvaluate() {}
    virtual void UpdateNavigation() {}
    virtual void RecordChanged() {}
    virtual void AfterOpenDataSets();

private:
    void message(const QString &caption, const QString &text);
    bool ask(const QString &caption, const QString &text, bool defaultYes);
    /// Asks the question (default No) and, on Yes, cancels the edit and leaves the edit area.
    bool discardEdit(const QString &question);
    void writeLog(const QString &text);
    /// Runs work so that a failure takes back whatever it wrote in ActiveTransaction (the log row too).
    void underSavepoint(const std::function<void()> &work);
    void runDeferredOpening();
    void recordChangeTick();
    /// Posts ActiveDataSet so that a failure takes back the log row, numbering a new row before it is logged.
    void postActiveDataSet(db::DataSet *ds);
    /// Locks the row of a modification and makes sure it still holds what the window read; throws otherwise.
    void lockRowAsRead(db::DataSet &ds);
    void abandonEdit(QWidget *nextControl);

    QString m_captionPrefix;
    QString m_captionSing;
    QString m_captionPlur;
    TGender m_genderCad = gnMale;
    QPointer<TClsSpockDBFormController> m_ownerForm;
    QPointer<db::DataSource> m_activeDataSource;
    QPointer<db::Transaction> m_activeTransaction;
    bool m_allowCommitRollBack = true;
    bool m_areaActive = false;
    QString m_fields;
    bool m_enabledEvaluate = false;
    bool m_enabledPost = false;
    bool m_useIdPrimaryKey = false;
    QString m_orderFields;
    int m_orderFieldsIndex = 0;
    bool m_disableSpock = true;

    QList<QPointer<db::DataSet>> m_dataSets;
    QList<QPointer<db::Transaction>> m_homeTransactions;
    /// Which data sets this window holds a shared opening of, so that it never hands back one it does not
    /// hold.
    QList<bool> m_holdsOpening;
    db::DataSet::Handler m_savedBeforePost;
    db::DataSet::Handler m_savedAfterPost;
    db::DataSet::Handler m_savedAfterScroll;
    QPointer<db::DataSet> m_hookedDataSet;
    QTimer m_recordChangeTimer;
    bool m_busy = false;
    bool m_dataReady = false;
    bool m_postedEarly = false;
    /// The user was told that the connection is gone; cancelling and closing need not say it again.
    bool m_connectionLostTold = false;
    /// Inside a cancel or a close, whose failures only end work the user gave up.
    bool m_endingWork = false;
};
