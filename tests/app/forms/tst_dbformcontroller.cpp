// The data-entry controller driven as the note window drives it: CONTROLE of a real database with the
// program's schema, the note data module's stamping handler and the real note rules.

#include "notesession.h"
#include "sessiontestsupport.h"

#include "app/data/dmleilao.h"
#include "app/rules/evallancnotas.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zelspockcustom.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clsspockdbformcontroller.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/programdirectory.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "testenv.h"

#include <QApplication>
#include <QDate>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <deque>
#include <memory>

namespace {

/// A note window's logic as the window would carry it, counting the hooks the window builds on.
class NoteForm : public TClsSpockDBFormController
{
public:
    // Sets the form name and the caption prefix and plural that every log row written by this
    // window carries, for example "frmLancaNotasTeste1|Cadastro de Notas". It plugs in the note
    // rules and replaces each dialog hook with a recorder, so tests can script the answers and
    // then read back exactly what the user would have been shown or asked.
    explicit NoteForm(QObject *parent = nullptr) : TClsSpockDBFormController(parent)
    {
        setFormName(QStringLiteral("frmLancaNotasTeste1"));
        setCaptionPrefix(QStringLiteral("Cadastro de "));
        setCaptionSing(QStringLiteral("Nota"));
        setCaptionPlur(QStringLiteral("Notas"));
        // Every evaluation this window runs uses the TEvalLancNotas rules; the lambda fills the
        // out parameter rather than returning the class.
        ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
        // Flattens each evaluation entry's errors into "kind:message" lines and stores one joined
        // string per save attempt, so the size of consistencies counts the saves that showed a
        // list. The returned flag is the user's answer to go on despite warnings; the tests show
        // errors of kind 2 block the save even when it is true.
        ShowConsistencies = [this](TZelEvaluate &evaluate) {
            QStringList shown;
            for (int i = 0; i < evaluate.ErrorList().Count(); ++i)
                for (const TZelError &e : evaluate.ErrorList().Item(i).Errors())
                    shown << QString::number(e.Kind) + u':' + e.Message;
            consistencies << shown.join(u'\n');
            return acceptWarnings;
        };
        // Records "caption|text|default" with "Sim" or "Não" as the default button, then consumes
        // scripted answers from the front of the queue. An empty queue answers no, so a test that
        // forgets to queue an answer gets the cautious choice.
        AskQuestion = [this](const QString &caption, const QString &text, bool defaultYes) {
            questions << caption + u'|' + text +
                             (defaultYes ? QStringLiteral("|Sim") : QStringLiteral("|Não"));
            if (answers.empty())
                return false;
            const bool a = answers.front();
            answers.pop_front();
            return a;
        };
        // Messages are only recorded; nothing blocks, so a test can check their text and their
        // count afterwards.
        ShowMessage = [this](const QString &caption, const QString &text) {
            messages << caption + u'|' + text;
        };
    }

    // The three counters are raised by the hook overrides below, letting tests see how often the
    // controller announced a record change, refreshed navigation or entered edit state.
    int recordChanges = 0;
    int navigations = 0;
    int enterEdits = 0;
    // Starts false, so a save that raises only warnings is refused unless a test sets it.
    bool acceptWarnings = false;
    QStringList consistencies;
    QStringList questions;
    QStringList messages;
    // A deque so each question takes the oldest answer; a test queues exactly as many answers as
    // questions it expects.
    std::deque<bool> answers;

protected:
    // Only counts; the timing of these calls is what recordChangedOnceAfterQuickScrolls and the
    // opening tests check.
    void RecordChanged() override { ++recordChanges; }
    void UpdateNavigation() override { ++navigations; }
    void EnterEditState() override { ++enterEdits; }
};

} // namespace

// Drives the data-entry controller through the same calls a note window makes, against a fresh
// database copy per test, and checks both the window state and what really reached the database
// through separate connections.
class TstDbFormController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingIsDeferredAndOperationsWait();
    void stateSequence();
    void consistencies_data();
    void consistencies();
    void logTexts_data();
    void logTexts();
    void postOutsideSaveIsRefused();
    void refreshShowsOthersWorkAndKeepsPlace();
    void detailDataSetsAndARefreshThatFailsForOne();
    void closeRules();
    void sharedDataSetHandedBackOnce();
    void recordChangedOnceAfterQuickScrolls();
    void writeConflictBetweenTwoPrograms();
    void deleteConflictLogsNothing();
    void refusedByADatabaseRule_data();
    void refusedByADatabaseRule();
    void connectionLostOnServerTold();
    void saveOverANoteChangedMeanwhile_data();
    void saveOverANoteChangedMeanwhile();
    void generatorKey();
    void itemWindowLogsUnderItsOwner();
    void notConnected();
    void exitControlQuestions_data();
    void exitControlQuestions();
    void exitControlPostsEarlyAndCancelTakesItBack();

private:
    // Shared set-up for most tests: binds a data set and transaction to a window, shows it and
    // waits until the deferred opening has finished, so each test starts in Browse with data
    // ready.
    void openForm(NoteForm &form, TZelDataSet *dataSet, db::Transaction *transaction);
    // The values add up: 5% of 200 is the commission 10, and 200 + 10 + 2.5 gives the total 212.5,
    // so only the CNPJ and name decide the consistency list unless a test changes a value
    // afterwards.
    void fillNote(db::DataSet &ds, int nota, const QString &nome, const QString &documento);
    // An empty where clause reads every log row; callers pass a FORMNAME filter to isolate one
    // window's rows.
    QStringList logRows(const QString &where = QString());
    // Goes through the database file path, not the window's transaction, so it sees committed data
    // only.
    QString scalar(const QString &sql) { return scalarOn(m_s->path, sql); }

    // Built once per run in initTestCase; each test's session copies it into a file of its own.
    std::unique_ptr<SchemaTemplate> m_template;
    // Incremented before use, so the files are form1.fdb, form2.fdb and so on, and no test reads
    // another test's leftovers.
    int m_copies = 0;
    std::unique_ptr<NoteSession> m_s;
    std::unique_ptr<db::DataSource> m_source;
    // Declared last but reset first in cleanup, because the window still refers to the session's
    // data set and transaction.
    std::unique_ptr<NoteForm> m_form;
};

// Creating the schema once and copying it per test keeps each test's database identical at the
// start.
void TstDbFormController::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
}

void TstDbFormController::init()
{
    // The tests expect CONTROLE to hold four rows while the window shows three, so this note dated
    // March 2008 is the one that stays outside the rows the window reads.
    m_s = std::make_unique<NoteSession>(
        *m_template, QStringLiteral("form%1.fdb").arg(++m_copies),
        QStringList{noteInsert(104, QStringLiteral("2008-03-10"), QStringLiteral("FORA DO MES"))});
    m_source = std::make_unique<db::DataSource>();
    m_form = std::make_unique<NoteForm>();
}

// Tears down in dependency order: the window first, then the stand-alone source, then the session
// that owns the database, data module and transaction.
void TstDbFormController::cleanup()
{
    m_form.reset();
    m_source.reset();
    m_s.reset();
}

void TstDbFormController::openForm(NoteForm &form, TZelDataSet *dataSet, db::Transaction *transaction)
{
    // Parented to the window so the source is destroyed together with it; no test deletes it by
    // hand.
    auto *source = new db::DataSource(&form);
    source->setDataSet(dataSet);
    form.setActiveTransaction(transaction);
    form.SetActiveDataSource(source);
    // Show only starts the opening; WaitWhileBusy lets the deferred part run so callers can act at
    // once.
    QVERIFY(form.Show());
    form.WaitWhileBusy();
}

void TstDbFormController::fillNote(db::DataSet &ds, int nota, const QString &nome, const QString &documento)
{
    // Fixed auction data that the delete log of itemWindowLogsUnderItsOwner expects verbatim, for
    // example Data Leilão 20/02/2008 and Número Leilão L-9.
    ds.fieldByName(QStringLiteral("LEILAO_DATA")).setAsDate(QDate(2008, 2, 20));
    ds.fieldByName(QStringLiteral("LEILAO_NUMERO")).setAsString(QStringLiteral("L-9"));
    // CLI_TIPO_PESSOA is a hidden field: logTexts shows changing it alone writes no log row.
    ds.fieldByName(QStringLiteral("CLI_TIPO_PESSOA")).setAsInteger(2);
    ds.fieldByName(QStringLiteral("CLI_DOCUMENTO")).setAsString(documento);
    ds.fieldByName(QStringLiteral("CLI_NOME")).setAsString(nome);
    ds.fieldByName(QStringLiteral("NOTA_NUMERO")).setAsInteger(nota);
    ds.fieldByName(QStringLiteral("NOTA_MERCADORIA")).setAsDouble(200);
    ds.fieldByName(QStringLiteral("NOTA_PER_COMISSAO")).setAsDouble(5);
    ds.fieldByName(QStringLiteral("NOTA_COMISSAO")).setAsDouble(10);
    ds.fieldByName(QStringLiteral("NOTA_TAXA_ADMIN")).setAsDouble(2.5);
    ds.fieldByName(QStringLiteral("NOTA_TOTAL")).setAsDouble(212.5);
}

// Committed rows only: read through a connection of its own.
QStringList TstDbFormController::logRows(const QString &where)
{
    // Reads the count first, then fetches each row on its own with "rows n to n" ordered by ID, so
    // the list keeps insertion order; a missing TABLEID shows as -1.
    QStringList rows;
    const int count =
        scalarOn(m_s->path, QStringLiteral("select count(*) from USUARIO_LOG %1").arg(where)).toInt();
    for (int i = 0; i < count; ++i)
        rows << scalarOn(m_s->path,
                         QStringLiteral("select coalesce(TABLEID, -1) || '|' || FORMNAME || '|' || TELA "
                                        "|| '|' || LOG from USUARIO_LOG %1 order by ID rows %2 to %2")
                             .arg(where)
                             .arg(i + 1));
    return rows;
}

// Checks the split opening: Show opens the main data set at once under the window's transaction
// but leaves the controller busy, with controls disabled and no navigation refresh until the
// deferred step runs.
void TstDbFormController::openingIsDeferredAndOperationsWait()
{
    auto *source = new db::DataSource(m_form.get());
    source->setDataSet(m_s->dm->CONTROLE);
    m_form->setActiveTransaction(m_s->tr.get());
    m_form->SetActiveDataSource(source);
    // The evaluator is bound to the data set of the active source as soon as the source is set,
    // before Show.
    QCOMPARE(m_form->DataSetCount(), 1);
    QCOMPARE(m_form->ZELEVALUATE->DataSet(), m_s->dm->CONTROLE);

    QVERIFY(m_form->Show());
    // The first data set is open under the window's transaction; the rest waits for the event loop.
    QVERIFY(m_form->Busy());
    QVERIFY(m_form->DataReady());
    QCOMPARE(m_s->dm->CONTROLE->transaction(), m_s->tr.get());
    QVERIFY(m_s->dm->CONTROLE->isActive());
    QVERIFY(m_s->dm->CONTROLE->controlsDisabled());
    QCOMPARE(m_form->navigations, 0);

    // A record operation issued at once waits for the deferred step.
    m_form->NewAction();
    QVERIFY(!m_form->Busy());
    QCOMPARE(m_form->navigations, 1);
    QVERIFY(!m_s->dm->CONTROLE->controlsDisabled());
    QCOMPARE(m_form->State(), db::DataSetState::Insert);
    QVERIFY(m_form->AreaActive());
    // EnterEditState is called once for the insert, which is what the window builds its editing
    // area on.
    QCOMPARE(m_form->enterEdits, 1);

    // A window with nothing to open is not shown.
    NoteForm empty;
    empty.setActiveTransaction(m_s->tr.get());
    QVERIFY(!empty.Show());
    QVERIFY(!empty.DataReady());
    QCOMPARE(m_s->handled.size(), 1);

    // Without a transaction the window says so and the data layer refuses to open.
    TdmLeilao *other = TClsDataModule::create<TdmLeilao>();
    NoteForm noTransaction;
    auto *otherSource = new db::DataSource(&noTransaction);
    otherSource->setDataSet(other->CONTROLE);
    noTransaction.SetActiveDataSource(otherSource);
    QVERIFY(!noTransaction.Show());
    // The refusal is a plain warning message, not a handler entry.
    QCOMPARE(noTransaction.messages, QStringList{QStringLiteral("Aviso|Transação não definida.")});
    delete other;
}

// Walks one window through Novo, Gravar, Cancelar, Excluir and Atualizar, checking after each step
// the data set state, the editing area and what was committed and logged.
void TstDbFormController::stateSequence()
{
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    // Three rows: the seeded note dated March stays outside what the window reads.
    QCOMPARE(ds->recordCount(), 3);
    QCOMPARE(m_form->State(), db::DataSetState::Browse);
    QVERIFY(!m_form->AreaActive());

    // Novo, then Gravar on an empty note: errors block whatever the list answers.
    m_form->NewAction();
    QCOMPARE(m_form->State(), db::DataSetState::Insert);
    // Accepting warnings does not help here, because a missing name is an error of kind 2.
    m_form->acceptWarnings = true;
    QVERIFY(!m_form->SaveAction());
    QCOMPARE(m_form->consistencies.size(), 1);
    QVERIFY(m_form->consistencies.last().contains(
        QStringLiteral("2:< NOTAS > - Falta informar o nome do cliente!")));
    QCOMPARE(m_form->State(), db::DataSetState::Insert);
    QVERIFY(m_form->AreaActive());
    // Posting stays disabled after the refused save, so nothing can slip into the database.
    QVERIFY(!m_form->EnabledPost());
    // Still four rows, the seeded ones only, so the refused insert left nothing behind.
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE")), QStringLiteral("4"));
    QVERIFY(logRows().isEmpty());

    // A wrong CNPJ is a warning: refused, the note stays; accepted, it is saved and committed.
    fillNote(*ds, 7001, QStringLiteral("DIEGO"), QStringLiteral("11222333000100"));
    m_form->acceptWarnings = false;
    QVERIFY(!m_form->SaveAction());
    QCOMPARE(m_form->consistencies.last(),
             QStringLiteral("1:< NOTAS > - Digito verificador do CNPJ não confere!"));
    QCOMPARE(m_form->State(), db::DataSetState::Insert);
    QVERIFY(m_form->AreaActive());
    QVERIFY(logRows().isEmpty());
    m_form->acceptWarnings = true;
    // Accepted warnings let the save post and commit in one step; the key 501 comes from the
    // generator, as generatorKey shows.
    QVERIFY(m_form->SaveAction());
    QCOMPARE(m_form->State(), db::DataSetState::Browse);
    QVERIFY(!m_form->AreaActive());
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 501);
    // USUARIOID 1 is stamped by the data module's handler at save time; the form never sets it.
    QCOMPARE(scalar(QStringLiteral("select CLI_NOME || '|' || USUARIOID from CONTROLE where ID = 501")),
             QStringLiteral("DIEGO|1"));
    QCOMPARE(logRows(),
             QStringList{QStringLiteral("501|frmLancaNotasTeste1|Cadastro de Notas|Registro Inserido.")});

    // Save and new: the next note starts empty while the last one is kept.
    m_form->NewAction();
    QCOMPARE(m_form->State(), db::DataSetState::Insert);
    QVERIFY(ds->fieldByName(QStringLiteral("CLI_NOME")).isNull());
    fillNote(*ds, 7002, QStringLiteral("ELISA"), QStringLiteral("11222333000181"));
    QVERIFY(m_form->SaveAction());
    // The count stays at 3, the error save, the refused warning and the accepted warning each
    // adding one, because a clean note shows no list at all.
    QCOMPARE(m_form->consistencies.size(), 3);
    // The second note took the next key, 502, so both are now stored.
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID in (501, 502)")),
             QStringLiteral("2"));

    // Cancelar asks; No keeps the edit, Yes undoes it.
    m_form->ModifyAction();
    QCOMPARE(m_form->State(), db::DataSetState::Edit);
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("OUTRO NOME"));
    // Answering no leaves the data set in Edit with the typed name still present.
    m_form->answers = {false};
    QVERIFY(!m_form->CancelAction());
    QCOMPARE(m_form->questions.last(),
             QStringLiteral("Confirmar|Deseja realmente cancelar as alterações?|Não"));
    QCOMPARE(m_form->State(), db::DataSetState::Edit);
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("OUTRO NOME"));
    m_form->answers = {true};
    QVERIFY(m_form->CancelAction());
    QCOMPARE(m_form->State(), db::DataSetState::Browse);
    QVERIFY(!m_form->AreaActive());
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("ELISA"));
    // Still the two insert rows: an abandoned edit is never logged.
    QCOMPARE(logRows().size(), 2);

    // Excluir asks; No keeps the note, Yes deletes and commits it.
    m_form->answers = {false};
    QVERIFY(!m_form->DeleteAction());
    QCOMPARE(m_form->questions.last(),
             QStringLiteral("Confirmar|Deseja realmente excluir este registro?|Não"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID = 502")), QStringLiteral("1"));
    const int navigations = m_form->navigations;
    m_form->answers = {true};
    QVERIFY(m_form->DeleteAction());
    // A confirmed delete refreshes navigation once more, as the cursor moves to another record.
    QCOMPARE(m_form->navigations, navigations + 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID = 502")), QStringLiteral("0"));
    QCOMPARE(logRows().size(), 3);
    // The delete row starts with "Excluído:" and is filed under the deleted note's key 502.
    QVERIFY(
        logRows().last().startsWith(QStringLiteral("502|frmLancaNotasTeste1|Cadastro de Notas|Excluído:")));

    // Atualizar: the rows of the month, read again.
    m_form->RefreshAction();
    QCOMPARE(m_form->State(), db::DataSetState::Browse);
    // Four rows: 101, 102, 103 and the saved 501; 502 is gone and the March note is still left
    // out.
    QCOMPARE(ds->recordCount(), 4);
    // Nothing in the whole sequence reached the session's error handler.
    QVERIFY(m_s->handled.isEmpty());

    // With DisableSpock false Novo and Atualizar do nothing.
    m_form->setDisableSpock(false);
    m_form->NewRecord();
    QCOMPARE(m_form->State(), db::DataSetState::Browse);
}

// Each row gives the document typed, the total, the answer to the warning list, whether the save
// must succeed and the exact list shown, empty when none.
void TstDbFormController::consistencies_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("shown");

    QTest::newRow("clean note, no list") << "11222333000181" << 212.5 << false << true << QString();
    // A total of 300 against the 212.5 that the parts add up to adds the sum warning to the CNPJ
    // warning; both kind 1.
    QTest::newRow("two warnings refused")
        << "11222333000100" << 300.0 << false << false
        << "1:< NOTAS > - Digito verificador do CNPJ não confere!\n"
           "1:< NOTAS > - A soma do valor mercadoria + comissão + taxa admin. não bate com o total!";
    QTest::newRow("two warnings accepted")
        << "11222333000100" << 300.0 << true << true
        << "1:< NOTAS > - Digito verificador do CNPJ não confere!\n"
           "1:< NOTAS > - A soma do valor mercadoria + comissão + taxa admin. não bate com o total!";
    // An empty document is an error of kind 2, so the save fails even though the user accepts the
    // list.
    QTest::newRow("error with warning, accepted anyway")
        << "" << 300.0 << true << false
        << "2:< NOTAS > - Falta informar o documento!\n"
           "1:< NOTAS > - A soma do valor mercadoria + comissão + taxa admin. não bate com o total!";
}

void TstDbFormController::consistencies()
{
    QFETCH(QString, documento);
    QFETCH(double, total);
    QFETCH(bool, accept);
    QFETCH(bool, saved);
    QFETCH(QString, shown);

    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    m_form->NewAction();
    fillNote(*m_s->dm->CONTROLE, 8001, QStringLiteral("FABIO"), documento);
    // An empty document is cleared to null rather than stored as empty text, which is what
    // triggers the missing-document error.
    if (documento.isEmpty())
        m_s->dm->CONTROLE->fieldByName(QStringLiteral("CLI_DOCUMENTO")).clear();
    m_s->dm->CONTROLE->fieldByName(QStringLiteral("NOTA_TOTAL")).setAsDouble(total);
    m_form->acceptWarnings = accept;
    QCOMPARE(m_form->SaveAction(), saved);
    // One list per save attempt: the clean note shows none, every other row exactly one.
    QCOMPARE(m_form->consistencies, shown.isEmpty() ? QStringList() : QStringList{shown});
    QCOMPARE(m_form->State(), saved ? db::DataSetState::Browse : db::DataSetState::Insert);
    QCOMPARE(m_form->AreaActive(), !saved);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 8001")),
             saved ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(logRows().size(), saved ? 1 : 0);
    // A refused save leaves nothing pending in the window's transaction either.
    if (!saved) {
        // Committing the window's own transaction proves the refused save left neither the note
        // nor a log row pending in it.
        m_s->tr->commitRetaining();
        QVERIFY(logRows().isEmpty());
        QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 8001")),
                 QStringLiteral("0"));
    }
}

// The saved column is an SQL condition that proves the value reached the database; log is the full
// expected row, empty when the change must not be logged.
void TstDbFormController::logTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("log");

    // Note 103 starts as CARLA with mercadoria 1000, auction date 10/02/2008 and admin fee 10, as
    // the old values in these rows show.
    const QString head = QStringLiteral("103|frmLancaNotasTeste1|Cadastro de Notas|");
    QTest::newRow("name") << "CLI_NOME" << QVariant(QStringLiteral("ANA MARIA")) << "CLI_NOME = 'ANA MARIA'"
                          << head + "Modificado:|Nome:CARLA>>ANA MARIA.";
    // Amounts are logged in Brazilian format, whole numbers without decimals and the rest with a
    // comma, 1000>>1234,56.
    QTest::newRow("amount") << "NOTA_MERCADORIA" << QVariant(1234.56) << "NOTA_MERCADORIA = 1234.56"
                            << head + "Modificado:|Valor Mercadoria:1000>>1234,56.";
    QTest::newRow("date") << "LEILAO_DATA" << QVariant(QDate(2008, 2, 12)) << "LEILAO_DATA = '2008-02-12'"
                          << head + "Modificado:|Data Leilão:10/02/2008>>12/02/2008.";
    // A cleared field shows nothing after the arrow.
    QTest::newRow("emptied") << "NOTA_TAXA_ADMIN" << QVariant() << "NOTA_TAXA_ADMIN is null"
                             << head + "Modificado:|Taxa Administrativa:10>>.";
    // Typing the value the field already holds is no change, so the save writes no log row.
    QTest::newRow("same value typed again")
        << "CLI_NOME" << QVariant(QStringLiteral("CARLA")) << "CLI_NOME = 'CARLA'" << QString();
    // A change to a hidden field is saved but not logged.
    QTest::newRow("invisible field only")
        << "CLI_TIPO_PESSOA" << QVariant(2) << "CLI_TIPO_PESSOA = 2" << QString();
}

// Edits one field of note 103, saves, checks the database and the log, then deletes the same note
// to check the deletion text.
void TstDbFormController::logTexts()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, saved);
    QFETCH(QString, log);

    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    QVERIFY(ds->LocateID(103));
    m_form->ModifyAction();
    // A null value stands for clearing the field, as typing nothing would.
    if (value.isNull())
        ds->fieldByName(field).clear();
    else
        ds->fieldByName(field).setValue(value);
    m_form->acceptWarnings = true;
    QVERIFY(m_form->SaveAction());
    // The change is saved and committed whether or not it is logged.
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID = 103 and %1").arg(saved)),
             QStringLiteral("1"));
    QCOMPARE(logRows(), log.isEmpty() ? QStringList() : QStringList{log});

    // The delete of the same note lists every visible field that has a value, in field order.
    m_form->answers = {true};
    QVERIFY(m_form->DeleteAction());
    const QStringList rows = logRows();
    QVERIFY(!rows.isEmpty());
    // Only the unchanged-name row still has all of note 103's original values, so only there is
    // the full deletion text known; the other rows check the prefix alone.
    if (field == QLatin1String("CLI_NOME") && log.isEmpty())
        QCOMPARE(rows.last(),
                 QStringLiteral("103|frmLancaNotasTeste1|Cadastro de Notas|Excluído:|Data Leilão:"
                                "10/02/2008|Número Leilão:L103|Documento:52998224725|Nome:CARLA|"
                                "Número:103|Valor Mercadoria:1000|Perc. Comissão:5|Comissão:50|"
                                "Taxa Administrativa:10|Total:1060."));
    else
        QVERIFY2(rows.last().startsWith(QStringLiteral("103|frmLancaNotasTeste1|Cadastro de Notas|") +
                                        QStringLiteral("Excluído:|Data Leilão:")),
                 qPrintable(rows.last()));
}

// Checks that a post started outside SaveAction is stopped while the window is in insert, and that
// the window's own save still works afterwards.
void TstDbFormController::postOutsideSaveIsRefused()
{
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    m_form->NewAction();
    fillNote(*ds, 9001, QStringLiteral("GABRIEL"), QStringLiteral("11222333000181"));
    // A grid or a scroll that would post by itself, while the window edits: refused silently.
    QVERIFY_THROWS_EXCEPTION(db::SilentAbort, ds->post());
    // The failed post leaves the data set in Insert, so the typed note is kept.
    QCOMPARE(ds->state(), db::DataSetState::Insert);
    // Committing here proves the stopped post left nothing behind in the transaction.
    m_s->tr->commitRetaining();
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 9001")),
             QStringLiteral("0"));
    QVERIFY(logRows().isEmpty());
    // The normal save then succeeds and writes exactly one log row.
    QVERIFY(m_form->SaveAction());
    QCOMPARE(logRows().size(), 1);
}

// Another connection adds a February note and renames note 102; a refresh must show both while
// keeping the cursor on 102.
void TstDbFormController::refreshShowsOthersWorkAndKeepsPlace()
{
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    QVERIFY(ds->LocateID(102));
    execOn(m_s->path, {noteInsert(110, QStringLiteral("2008-02-03"), QStringLiteral("NOVA DE OUTRO")),
                       QStringLiteral("update CONTROLE set CLI_NOME = 'BRUNO ALTERADO' where ID = 102")});
    m_form->RefreshAction();
    // Four rows: the three shown before plus the new February note 110.
    QCOMPARE(ds->recordCount(), 4);
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 102);
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("BRUNO ALTERADO"));
    // The refresh re-enables the controls it disabled while reading.
    QVERIFY(!ds->controlsDisabled());
}

// Checks closing: the abandon question while editing, handing the data set back, storing the
// chosen ordering per user, and closing without a question when browsing.
void TstDbFormController::closeRules()
{
    m_form->setFormName(QStringLiteral("frmLancaNotasTeste1")); // 19 characters
    m_form->setOrderFields(QStringLiteral("CONTROLE.LEILAO_DATA;CONTROLE.CLI_NOME"));
    TZelDataSet *ds = m_s->dm->CONTROLE;
    // Remembered before the window takes the data set, to check that closing restores it.
    db::Transaction *home = ds->transaction();
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    QCOMPARE(ds->transaction(), m_s->tr.get());

    m_form->ModifyAction();
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("NAO GRAVAR"));
    m_form->answers = {false};
    // Closing with unsaved edits asks to abandon them; no keeps the window open and still editing.
    QVERIFY(!m_form->CloseQuery());
    QCOMPARE(m_form->questions.last(),
             QStringLiteral("Confirmar|Deseja realmente abandonar as alterações?|Não"));
    QCOMPARE(m_form->State(), db::DataSetState::Edit);
    QVERIFY(m_form->AreaActive());

    m_form->answers = {true};
    // Yes cancels the edit before the window may close.
    QVERIFY(m_form->CloseQuery());
    QCOMPARE(m_form->State(), db::DataSetState::Browse);
    QVERIFY(!m_form->AreaActive());
    // The chosen ordering is stored when the window closes.
    m_form->setOrderFieldsIndex(1);
    m_form->FormClose();
    // The abandoned name is neither saved nor reported through the handler.
    QVERIFY(m_s->handled.isEmpty());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'NAO GRAVAR'")),
             QStringLiteral("0"));
    // The data set is handed back to the data module's transaction, closed (nobody else uses it).
    QVERIFY(!ds->isActive());
    QCOMPARE(ds->transaction(), home);
    // The stored ordering is read back as 1 for user operador under the parameter name this form
    // name yields.
    QCOMPARE(m_s->module->GetParam(QStringLiteral("frmLancaNotasTesOI"), QStringLiteral("operador"),
                                   QStringLiteral("1")),
             QStringLiteral("1"));

    // Browsing, the window closes without asking; the next window of this user finds the ordering.
    const int asked = m_form->questions.size();
    // In Browse state nothing is pending, so no question is added.
    QVERIFY(m_form->CloseQuery());
    QCOMPARE(m_form->questions.size(), asked);
    NoteForm next;
    // A new window with the same form name computes the same parameter name, so it finds the
    // stored ordering.
    QCOMPARE(next.OrderParamName(), QStringLiteral("frmLancaNotasTesOI"));
    next.ReadOrderFieldsIndex();
    QCOMPARE(next.OrderFieldsIndex(), 1);
    m_s->module->ZelSQLGlobals->setUsuario(QStringLiteral("OUTRO"));
    // The ordering is stored per user: another user finds none, which reads as -1.
    next.ReadOrderFieldsIndex();
    QCOMPARE(next.OrderFieldsIndex(), -1);
}

// Checks that record-change announcements are grouped by a timer: a burst of cursor moves yields
// one RecordChanged, not one per move.
void TstDbFormController::recordChangedOnceAfterQuickScrolls()
{
    QStringList notes;
    for (int i = 0; i < 12; ++i)
        notes << noteInsert(200 + i, QStringLiteral("2008-02-2%1").arg(i % 9), QStringLiteral("ROLAGEM"));
    execOn(m_s->path, notes);
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    // Lets any announcement left from opening run out before the counter is reset.
    QTest::qWait(400);
    m_form->recordChanges = 0;

    // Ten moves in one go: however busy the machine, no timer runs between them.
    for (int i = 0; i < 10; ++i)
        ds->next();
    // No announcement yet, because the ten moves ran without returning to the event loop.
    QCOMPARE(m_form->recordChanges, 0);
    // Exactly one announcement once the timer fires; the wait after it proves no second one
    // follows.
    QTRY_COMPARE_WITH_TIMEOUT(m_form->recordChanges, 1, 2000);
    QTest::qWait(400);
    QCOMPARE(m_form->recordChanges, 1);

    // A second burst is announced once more.
    ds->prior();
    ds->prior();
    // Two more moves form a new burst and raise the count to 2, not 3.
    QTRY_COMPARE_WITH_TIMEOUT(m_form->recordChanges, 2, 2000);
}

// Two programs edit note 101 at the same time: A posts without committing, so B's save meets A's
// pending change and must fail without losing B's edit or writing B's log row.
void TstDbFormController::writeConflictBetweenTwoPrograms()
{
    // Program A: this session's window, which posts and commits later (as an item window does).
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    // With commit and rollback disabled, A's save only posts, and the row stays changed but
    // uncommitted until CommitWork.
    m_form->setAllowCommit_RollBack(false);
    TZelDataSet *a = m_s->dm->CONTROLE;

    // Program B: a connection of its own, its own note data set and window.
    db::Database dbB;
    dbB.setDatabaseName(m_s->path);
    dbB.setParams(m_s->module->dbMain->params());
    dbB.open();
    db::Transaction trB;
    trB.setParams(m_s->tr->params());
    trB.setDefaultDatabase(&dbB);
    // B needs its own data module so its CONTROLE is not the one A's window holds.
    std::unique_ptr<TdmLeilao> dmB(TClsDataModule::create<TdmLeilao>());
    dmB->CONTROLE->setDatabase(&dbB);
    NoteForm formB;
    formB.setFormName(QStringLiteral("frmLancaNotasB"));
    openForm(formB, dmB->CONTROLE, &trB);
    TZelDataSet *b = dmB->CONTROLE;
    formB.acceptWarnings = m_form->acceptWarnings = true;

    QVERIFY(a->LocateID(101));
    QVERIFY(b->LocateID(101));
    m_form->ModifyAction();
    a->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("NOME DE A"));
    QVERIFY(m_form->SaveAction());

    formB.ModifyAction();
    b->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("NOME DE B"));
    QVERIFY(!formB.SaveAction());
    // The conflict reaches the error handler as the controller's write-conflict text, once.
    QCOMPARE(m_s->handled, QStringList{TClsSpockDBFormController::WriteConflictMessage()});
    // B's edit is all still there, and it wrote nothing, not even its log row.
    QCOMPARE(b->state(), db::DataSetState::Edit);
    QVERIFY(formB.AreaActive());
    QCOMPARE(b->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("NOME DE B"));
    // Committing B's transaction proves the failed save left no log row pending in it.
    trB.commitRetaining();
    QVERIFY(logRows(QStringLiteral("where FORMNAME = 'frmLancaNotasB'")).isEmpty());

    // A commits; B gives up its edit and refreshes: A's values.
    m_form->CommitWork();
    QCOMPARE(scalar(QStringLiteral("select CLI_NOME from CONTROLE where ID = 101")),
             QStringLiteral("NOME DE A"));
    formB.answers = {true};
    // B first gives up its edit (answering yes) before refreshing, or the refresh would find an
    // edit in progress.
    QVERIFY(formB.CancelAction());
    formB.RefreshAction();
    QCOMPARE(b->fieldByName(QStringLiteral("ID")).asInteger(), 101);
    QCOMPARE(b->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("NOME DE A"));

    // Tried again once A has committed, B's save goes through with a single log row.
    formB.ModifyAction();
    b->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("NOME DE B"));
    // With A committed, B's retry succeeds, and the log shows A's value as the old one.
    QVERIFY(formB.SaveAction());
    QCOMPARE(scalar(QStringLiteral("select CLI_NOME from CONTROLE where ID = 101")),
             QStringLiteral("NOME DE B"));
    QCOMPARE(logRows(QStringLiteral("where FORMNAME = 'frmLancaNotasB'")),
             QStringList{QStringLiteral(
                 "101|frmLancaNotasB|Cadastro de Notas|Modificado:|Nome:NOME DE A>>NOME DE B.")});
    // Still one handler entry: the successful retry reported nothing new.
    QCOMPARE(m_s->handled.size(), 1);

    // Closed before its data module is freed, and B's transaction rolled back if still open, so
    // the temporary connection ends without pending work.
    formB.FormClose();
    dmB.reset();
    if (trB.isActive())
        trB.rollback();
}

// A holds a posted but uncommitted change to note 102, so B's delete of the same note must fail
// and log nothing, not even after B commits.
void TstDbFormController::deleteConflictLogsNothing()
{
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    m_form->setAllowCommit_RollBack(false);
    TZelDataSet *a = m_s->dm->CONTROLE;
    QVERIFY(a->LocateID(102));
    m_form->ModifyAction();
    a->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("PRESO POR A"));
    m_form->acceptWarnings = true;
    QVERIFY(m_form->SaveAction());

    db::Database dbB;
    dbB.setDatabaseName(m_s->path);
    dbB.setParams(m_s->module->dbMain->params());
    dbB.open();
    db::Transaction trB;
    trB.setParams(m_s->tr->params());
    trB.setDefaultDatabase(&dbB);
    std::unique_ptr<TdmLeilao> dmB(TClsDataModule::create<TdmLeilao>());
    dmB->CONTROLE->setDatabase(&dbB);
    auto formB = std::make_unique<NoteForm>();
    formB->setFormName(QStringLiteral("frmLancaNotasB"));
    openForm(*formB, dmB->CONTROLE, &trB);
    QVERIFY(dmB->CONTROLE->LocateID(102));
    formB->answers = {true};
    QVERIFY(!formB->DeleteAction());
    // The delete conflict has its own text, and it tells the user the record could not be deleted.
    QCOMPARE(m_s->handled, QStringList{TClsSpockDBFormController::DeleteConflictMessage()});
    QVERIFY(m_s->handled.first().contains(QStringLiteral("não pôde ser excluído")));
    // The note is still there for B, and B's commit brings no log row of a deletion that did not happen.
    QCOMPARE(dmB->CONTROLE->fieldByName(QStringLiteral("ID")).asInteger(), 102);
    formB->CommitWork();
    QVERIFY(logRows(QStringLiteral("where FORMNAME = 'frmLancaNotasB'")).isEmpty());
    // The note is still stored once; A's change is never committed here.
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID = 102")), QStringLiteral("1"));

    formB.reset();
    dmB.reset();
    if (trB.isActive())
        trB.rollback();
}

// Each row builds a database rule, performs one operation that breaks it, and gives the Portuguese
// text the user must read and a piece of the engine's own message.
void TstDbFormController::refusedByADatabaseRule_data()
{
    QTest::addColumn<QStringList>("schema"); // "commit" between statements that need the earlier ones
    QTest::addColumn<QString>("operation");  // "new" note 8001, "edit" note 103 or "delete" note 102
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value"); // null clears the field
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("engineSaid"); // part of the engine's own text, kept for the log

    // Appended to every refused save that the user can correct; exception texts and refused
    // deletes carry no such suffix.
    const QString kept =
        QStringLiteral(". Suas alterações foram mantidas: corrija o valor e grave novamente.");
    QTest::newRow("regra CHECK")
        << QStringList{"alter table CONTROLE add constraint CK_CONTROLE_NOME check (CLI_NOME not starting "
                       "with 'PROIBIDO')"}
        << "new"
        << "CLI_NOME" << QVariant("PROIBIDO")
        << "Este registro não foi gravado: os valores não atendem à regra CK_CONTROLE_NOME da tabela "
           "CONTROLE" +
               kept
        << "Operation violates CHECK constraint CK_CONTROLE_NOME on view or table CONTROLE";
    QTest::newRow("coluna obrigatória vazia")
        << QStringList{"alter table CONTROLE alter column NOTA_TAXA_ADMIN set not null"} << "new"
        << "NOTA_TAXA_ADMIN" << QVariant()
        << "Este registro não foi gravado: o campo Taxa Administrativa deve ser preenchido" + kept
        << "validation error for column \"CONTROLE\".\"NOTA_TAXA_ADMIN\", value \"*** null ***\"";
    // The trigger stores null when the name is SEM, so the refusal comes from the not-null column
    // of RESUMO, not of CONTROLE.
    QTest::newRow("coluna obrigatória de outra tabela")
        << QStringList{"create table RESUMO (NOME varchar(60) not null)", "commit",
                       "create trigger TG_CONTROLE_RESUMO for CONTROLE after update as begin "
                       "insert into RESUMO values (nullif(new.CLI_NOME, 'SEM')); end"}
        << "edit"
        << "CLI_NOME" << QVariant("SEM")
        << "Este registro não foi gravado: o campo NOME da tabela RESUMO deve ser preenchido" + kept
        << "\"RESUMO\".\"NOME\"";
    // -5 fails the domain's value > 0 check, and the message quotes the refused value.
    QTest::newRow("valor recusado pelo domínio")
        << QStringList{"create domain D_POSITIVO integer check (value > 0)",
                       "alter table CONTROLE alter column NOTA_NUMERO type D_POSITIVO"}
        << "edit"
        << "NOTA_NUMERO" << QVariant(-5)
        << "Este registro não foi gravado: o valor \"-5\" não é aceito no campo Número" + kept
        << "validation error for column \"CONTROLE\".\"NOTA_NUMERO\", value \"-5\"";
    QTest::newRow("exceção ao gravar")
        << QStringList{"create exception E_NOTA_CONFERIDA 'Nota já conferida: não pode ser alterada.'",
                       "create trigger TG_CONTROLE_CONFERIDA for CONTROLE before update as begin "
                       "exception E_NOTA_CONFERIDA; end"}
        << "edit"
        << "CLI_NOME" << QVariant("OUTRO") << "Nota já conferida: não pode ser alterada."
        << "E_NOTA_CONFERIDA";
    // 250000 exceeds 100000, so the trigger raises the exception with its own text, built from the
    // note number 8001 and a line break, which the user must see exactly as written.
    QTest::newRow("exceção com texto do gatilho")
        << QStringList{"create exception E_NOTA_LIMITE 'Limite'",
                       "create trigger TG_CONTROLE_LIMITE for CONTROLE before insert as begin "
                       "if (new.NOTA_MERCADORIA > 100000) then exception E_NOTA_LIMITE 'Valor acima do "
                       "limite na nota ' || new.NOTA_NUMERO || ascii_char(10) || '(máx. \"100.000,00\")'; "
                       "end"}
        << "new"
        << "NOTA_MERCADORIA" << QVariant(250000.0)
        << "Valor acima do limite na nota 8001\n(máx. \"100.000,00\")"
        << "E_NOTA_LIMITE";
    QTest::newRow("exceção ao excluir")
        << QStringList{"create exception E_NOTA_PRESA 'Nota presa: já faturada.'",
                       "create trigger TG_CONTROLE_PRESA for CONTROLE before delete as begin "
                       "exception E_NOTA_PRESA; end"}
        << "delete"
        << "" << QVariant() << "Nota presa: já faturada."
        << "At trigger 'TG_CONTROLE_PRESA'";
    // The existing notes' numbers are inserted into TALAO so the foreign key can be added, while
    // the new note number 8001 has no match.
    QTest::newRow("referência inexistente")
        << QStringList{"create table TALAO (NUMERO integer not null primary key)",
                       "commit",
                       "insert into TALAO values (101)",
                       "insert into TALAO values (102)",
                       "insert into TALAO values (103)",
                       "insert into TALAO values (104)",
                       "alter table CONTROLE add constraint FK_CONTROLE_TALAO foreign key (NOTA_NUMERO) "
                       "references TALAO (NUMERO)"}
        << "new"
        << "" << QVariant()
        << "Este registro não foi gravado: Número \"8001\" não corresponde a nenhum registro cadastrado "
           "(regra FK_CONTROLE_TALAO da tabela CONTROLE)" +
               kept
        << "Foreign key reference target does not exist";
    // A PARCELA row points at note 102, so its delete is refused by the foreign key.
    QTest::newRow("registros dependentes")
        << QStringList{"create table PARCELA (ID integer not null primary key, CONTROLE_ID integer, "
                       "constraint FK_PARCELA_CONTROLE foreign key (CONTROLE_ID) references CONTROLE (ID))",
                       "commit", "insert into PARCELA values (1, 102)"}
        << "delete"
        << "" << QVariant()
        << "Este registro não foi excluído: há registros na tabela PARCELA que dependem dele (regra "
           "FK_PARCELA_CONTROLE)."
        << "Foreign key references are present for the record";
    // The name FERNANDES has nine characters, more than RESUMO's five, and the message names the
    // limit of 5.
    QTest::newRow("texto longo para outra tabela")
        << QStringList{"create table RESUMO (NOME varchar(5))", "commit",
                       "create trigger TG_CONTROLE_RESUMO for CONTROLE after insert as begin "
                       "insert into RESUMO values (new.CLI_NOME); end"}
        << "new"
        << "" << QVariant()
        << "Este registro não foi gravado: o texto de Nome é mais longo do que o banco de dados aceita (até "
           "5 "
           "caracteres)" +
               kept
        << "string right truncation";
    // 50,000,000 times 100 gives 5,000,000,000, which does not fit the note number the trigger
    // assigns to.
    QTest::newRow("número fora dos limites")
        << QStringList{"create trigger TG_CONTROLE_CENTAVOS for CONTROLE before insert as begin "
                       "new.NOTA_NUMERO = new.NOTA_MERCADORIA * 100; end"}
        << "new"
        << "NOTA_MERCADORIA" << QVariant(50000000.0)
        << "Este registro não foi gravado: um número está fora dos limites que o banco de dados aceita" + kept
        << "numeric value is out of range";
    // 8001 minus 9000 is -999, which fails the D_POSITIVO check inside the procedure; the user
    // sees the value, but no field name.
    QTest::newRow("variável de procedimento")
        << QStringList{"create domain D_POSITIVO integer check (value > 0)", "commit",
                       "create procedure P_CONFERE (N integer) as declare variable V D_POSITIVO; begin "
                       "V = N; end",
                       "commit",
                       "create trigger TG_CONTROLE_CONFERE for CONTROLE before insert as begin "
                       "execute procedure P_CONFERE(new.NOTA_NUMERO - 9000); end"}
        << "new"
        << "" << QVariant()
        << "Este registro não foi gravado: o valor \"-999\" não é aceito por uma regra do banco de dados" +
               kept
        << "validation error for variable V";
    // The fee is cleared, so the procedure's not-null variable receives null.
    QTest::newRow("variável de procedimento vazia")
        << QStringList{"create procedure P_EXIGE (N integer) as declare variable V integer not null; begin "
                       "V = N; end",
                       "commit",
                       "create trigger TG_CONTROLE_EXIGE for CONTROLE before insert as begin "
                       "execute procedure P_EXIGE(new.NOTA_TAXA_ADMIN); end"}
        << "new"
        << "NOTA_TAXA_ADMIN" << QVariant()
        << "Este registro não foi gravado: uma regra do banco de dados exige um valor que não foi informado" +
               kept
        << "validation error for variable V";
    // The note number 8001 makes the divisor 8001 - 8001 = 0.
    QTest::newRow("divisão por zero")
        << QStringList{"create trigger TG_CONTROLE_DIVIDE for CONTROLE before insert as begin "
                       "new.NOTA_NUMERO = 100 / (new.NOTA_NUMERO - 8001); end"}
        << "new"
        << "" << QVariant()
        << "Este registro não foi gravado: um cálculo do banco de dados com esses valores dividiu por zero" +
               kept
        << "divide by zero";
    // 8001 times the largest bigint overflows.
    QTest::newRow("estouro de inteiro")
        << QStringList{"create trigger TG_CONTROLE_ESTOURO for CONTROLE before insert as begin "
                       "new.NOTA_NUMERO = cast(new.NOTA_NUMERO as bigint) * 9223372036854775807; end"}
        << "new"
        << "" << QVariant()
        << "Este registro não foi gravado: um número está fora dos limites que o banco de dados aceita" + kept
        << "Integer overflow";
    // MARIANA has seven characters, more than the procedure's varchar(3).
    QTest::newRow("texto longo num procedimento")
        << QStringList{"create procedure P_SIGLA (T varchar(50)) as declare variable V varchar(3); begin "
                       "V = T; end",
                       "commit",
                       "create trigger TG_CONTROLE_SIGLA for CONTROLE before update as begin "
                       "execute procedure P_SIGLA(new.CLI_NOME); end"}
        << "edit"
        << "CLI_NOME" << QVariant("MARIANA")
        << "Este registro não foi gravado: o texto de Nome é mais longo do que o banco de dados aceita (até "
           "3 caracteres)" +
               kept
        << "string right truncation";
    // The trigger tries to deactivate the primary-key index during the insert, which the engine
    // refuses.
    QTest::newRow("ação cancelada por gatilho")
        << QStringList{"create trigger TG_CONTROLE_INDICE for CONTROLE before insert as begin "
                       "execute statement 'alter index PK_CONTROLE inactive'; end"}
        << "new"
        << "" << QVariant()
        << "Este registro não foi gravado: o banco de dados recusou a operação para preservar a integridade "
           "dos dados" +
               kept
        << "action cancelled by trigger";
}

// The database refuses a save or a delete by a rule of its own: the user reads in Portuguese what was
// refused (an exception's text as its author wrote it), the engine's own text stays for the log, the edit
// stays on the screen and nothing of the refused work is written.
void TstDbFormController::refusedByADatabaseRule()
{
    QFETCH(QStringList, schema);
    QFETCH(QString, operation);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, told);
    QFETCH(QString, engineSaid);
    // Splits the schema at "commit" markers and runs each part as one batch, so later statements
    // see earlier ones; the appended "commit" flushes the last batch, and an empty batch is
    // skipped.
    QStringList batch;
    for (const QString &sql : schema + QStringList{QStringLiteral("commit")}) {
        if (sql != QLatin1String("commit")) {
            batch << sql;
        } else if (!batch.isEmpty()) {
            execOn(m_s->path, batch);
            batch.clear();
        }
    }
    QStringList engineTexts;
    // Replaces the error handler for this test: the user text goes into handled and, for database
    // errors, the engine text into engineTexts.
    const auto previous = ZelErrorHandler::install([&](std::exception_ptr e) {
        m_s->handled << ZelErrorHandler::messageOf(e);
        try {
            std::rethrow_exception(e);
        } catch (const db::DatabaseError &d) {
            engineTexts << d.engineMessage();
        } catch (...) {
        }
    });
    // Restores the previous handler on every exit, including a failed check that returns early.
    const auto restore = qScopeGuard([previous] { ZelErrorHandler::install(previous); });
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    m_form->acceptWarnings = true;
    const QString rows = QStringLiteral("select count(*) from CONTROLE");
    // A refused delete leaves the window in Browse, still on note 102.
    if (operation == QLatin1String("delete")) {
        QVERIFY(ds->LocateID(102));
        m_form->answers = {true};
        QVERIFY(!m_form->DeleteAction());
        QCOMPARE(m_form->State(), db::DataSetState::Browse);
        QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 102);
    } else {
        // A new note is filled with number 8001; an edit starts on note 103.
        if (operation == QLatin1String("new")) {
            m_form->NewAction();
            fillNote(*ds, 8001, QStringLiteral("FERNANDES"), QStringLiteral("11222333000181"));
        } else {
            QVERIFY(ds->LocateID(103));
            m_form->ModifyAction();
        }
        // An empty field name means fillNote's values alone break the rule.
        if (!field.isEmpty()) {
            if (value.isNull())
                ds->fieldByName(field).clear();
            else
                ds->fieldByName(field).setValue(value);
        }
        QVERIFY(!m_form->SaveAction());
        QCOMPARE(m_form->State(),
                 operation == QLatin1String("new") ? db::DataSetState::Insert : db::DataSetState::Edit);
        QVERIFY(m_form->AreaActive());
        // The refused value is still in the field, so the user can correct it.
        if (!field.isEmpty())
            QCOMPARE(ds->fieldByName(field).value(), value.isNull() ? QVariant() : value);
    }
    QCOMPARE(m_s->handled, QStringList{told});
    // Exactly one database error was reported, and it keeps the engine's own wording for the log.
    QCOMPARE(engineTexts.size(), 1);
    QVERIFY2(engineTexts.first().contains(engineSaid), qPrintable(engineTexts.first()));
    // Committing after the refusal proves nothing refused was written: no log row, still four rows
    // and no note 8001.
    m_form->CommitWork();
    QVERIFY(logRows().isEmpty());
    QCOMPARE(scalar(rows), QStringLiteral("4"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 8001")),
             QStringLiteral("0"));
}

// The server drops the program's attachment while a window is open (shut down, restarted, the attachment
// ended by the administrator): the next read or write fails with the engine's English text, which the user
// reads in Portuguese, for a record's save and for any other work alike.
void TstDbFormController::connectionLostOnServerTold()
{
    // Needs a real server, because only a server can end an attachment; without one the test is
    // skipped.
    const QString host = testenv::serverHost();
    if (host.isEmpty())
        QSKIP("No Firebird server configured (QUINTARIS_TEST_SERVER)");
    // The file name ends in twelve characters of a fresh UUID, so runs sharing the server do not
    // collide.
    const QString name =
        host + u':' + testenv::serverDirectory() +
        QStringLiteral("/perdida-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QStringList login{QStringLiteral("user_name=SYSDBA"),
                            QStringLiteral("password=") + testenv::serverPassword()};
    db::Database database;
    database.setDatabaseName(name);
    database.setParams(login);
    database.createDatabase();
    // Dropped through a connection of its own, since the test's connection will be dead; any
    // failure is swallowed so clean-up cannot fail the test.
    const auto drop = qScopeGuard([&] {
        db::Database dropper;
        dropper.setDatabaseName(name);
        dropper.setParams(login);
        try {
            dropper.open();
            dropper.dropDatabase();
        } catch (...) {
        }
    });
    // Opened only if creating the database left no connection.
    if (!database.isConnected())
        database.open();
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    db::Statement mine(&database, &tr);
    // current_connection gives this attachment's ID, used to end this attachment alone.
    mine.setSql(QStringLiteral("select current_connection from rdb$database"));
    mine.execute();
    QVERIFY(mine.next());
    const qint64 attachment = mine.field(0).asInt64();
    mine.close();

    // Only this test's own attachment: other programs use the same server.
    {
        db::Database admin;
        admin.setDatabaseName(name);
        admin.setParams(login);
        admin.open();
        db::Transaction adminTr;
        adminTr.setDefaultDatabase(&admin);
        adminTr.start();
        db::Statement end(&admin, &adminTr);
        // Deleting a row of the monitoring table mon$attachments ends that attachment on the
        // server.
        end.setSql(
            QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(attachment));
        end.execute();
        adminTr.commit();
    }
    // The next statement on the ended attachment must fail; the exception is kept for wording.
    std::exception_ptr failure;
    try {
        db::Statement after(&database, &tr);
        after.setSql(QStringLiteral("select count(*) from rdb$relations"));
        after.execute();
        after.next();
    } catch (...) {
        failure = std::current_exception();
    }
    QVERIFY(failure);
    // Returns the user text and the engine text of a database error, or nothing for any other
    // exception.
    const auto told = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const db::DatabaseError &e) {
            return QStringList{e.message(), e.engineMessage()};
        } catch (...) {
        }
        return QStringList{};
    };
    const QStringList engine = told(failure);
    QCOMPARE(engine.size(), 2);
    QVERIFY2(!engine.first().isEmpty(), "no message");
    // Both rewordings, for a record's save and for other work, must give the connection-lost text
    // to the user and keep the original message as the engine text.
    for (const std::exception_ptr &wording : {TClsSpockDBFormController::ToldFailure(failure, nullptr),
                                              TClsSpockDBFormController::ToldOperationFailure(failure)}) {
        const QStringList pair = told(wording);
        QCOMPARE(pair.value(0), TClsSpockDBFormController::ConnectionLostMessage());
        QCOMPARE(pair.value(1), engine.first());
    }
    // The rollback on the ended attachment may throw; that is ignored.
    try {
        tr.rollback();
    } catch (...) {
    }
}

void TstDbFormController::saveOverANoteChangedMeanwhile_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QString>("after");

    QTest::newRow("outra coluna alterada")
        << "update CONTROLE set NOTA_MERCADORIA = 1500 where ID = 103" << false << "CARLA|1500";
    // Even a change to a hidden column the window never shows blocks the save.
    QTest::newRow("coluna oculta alterada")
        << "update CONTROLE set CLI_TIPO_PESSOA = 2 where ID = 103" << false << "CARLA|1000";
    QTest::newRow("o mesmo campo alterado")
        << "update CONTROLE set CLI_NOME = 'CARLA SILVA' where ID = 103" << false << "CARLA SILVA|1000";
    QTest::newRow("excluída") << "delete from CONTROLE where ID = 103" << false << "<none>";
    // Rewritten with the values the window read, the note counts as unchanged and the save goes
    // through.
    QTest::newRow("regravada com os mesmos valores")
        << "update CONTROLE set CLI_NOME = 'CARLA', NOTA_MERCADORIA = 1000 where ID = 103" << true
        << "CARLA MENDES|1000";
    // A change to another note does not matter.
    QTest::newRow("outra nota alterada")
        << "update CONTROLE set NOTA_MERCADORIA = 1500 where ID = 102" << true << "CARLA MENDES|1000";
}

// Another program changed or deleted the note after the window read it: the save does not write the old
// values back over that work; it stops with a message, keeping the edit, and writes no log row.
void TstDbFormController::saveOverANoteChangedMeanwhile()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, saves);
    QFETCH(QString, after);
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    QVERIFY(ds->LocateID(103));
    m_form->ModifyAction();
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("CARLA MENDES"));
    // Runs on another connection after the edit has started, so the window still holds the values
    // it read before.
    execOn(m_s->path, {meanwhile});
    m_form->acceptWarnings = true;

    // The save must not write the window's old values over the other program's work.
    QCOMPARE(m_form->SaveAction(), saves);
    const QString row = QStringLiteral(
        "select CLI_NOME || '|' || cast(NOTA_MERCADORIA as integer) from CONTROLE where ID = 103");
    QCOMPARE(scalar(row), after);
    if (saves) {
        QVERIFY(m_s->handled.isEmpty());
        QCOMPARE(logRows(),
                 QStringList{QStringLiteral("103|frmLancaNotasTeste1|Cadastro de Notas|Modificado:|"
                                            "Nome:CARLA>>CARLA MENDES.")});
        return;
    }
    QCOMPARE(m_s->handled, QStringList{TClsSpockDBFormController::ChangedMeanwhileMessage()});
    QCOMPARE(ds->state(), db::DataSetState::Edit);
    QVERIFY(m_form->AreaActive());
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("CARLA MENDES"));
    // The commit proves the refused save left no log row pending.
    m_form->CommitWork();
    QVERIFY(logRows().isEmpty());

    // Given up and refreshed, the window shows what is saved; a change made now goes on top of it.
    m_form->answers = {true};
    QVERIFY(m_form->CancelAction());
    // After giving up the edit, the refresh reads the stored note; a deleted note can no longer be
    // found.
    m_form->RefreshAction();
    if (after == QLatin1String("<none>")) {
        QVERIFY(!ds->LocateID(103));
        return;
    }
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 103);
    m_form->ModifyAction();
    // The new change goes on top of the other program's values and keeps them, as the repeated
    // check of the row shows.
    ds->fieldByName(QStringLiteral("NOTA_TAXA_ADMIN")).setAsDouble(12);
    QVERIFY(m_form->SaveAction());
    QCOMPARE(scalar(row), after);
    QCOMPARE(scalar(QStringLiteral("select cast(NOTA_TAXA_ADMIN as integer) from CONTROLE where ID = 103")),
             QStringLiteral("12"));
    // Still only the one handler entry from the refused save.
    QCOMPARE(m_s->handled.size(), 1);
}

// With UseIDPrimaryKey on, NewAction takes the key from the generator at once, and the save must
// reuse it rather than draw a second number.
void TstDbFormController::generatorKey()
{
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    m_form->setUseIDPrimaryKey(true);
    m_form->NewAction();
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 501);
    fillNote(*ds, 7101, QStringLiteral("HELENA"), QStringLiteral("11222333000181"));
    QVERIFY(m_form->SaveAction());
    // The number taken for the new note is the one it is saved and logged under: no second number.
    QCOMPARE(scalar(QStringLiteral("select ID from CONTROLE where NOTA_NUMERO = 7101")),
             QStringLiteral("501"));
    // gen_id with increment 0 reads the generator without advancing it, so 501 proves a single
    // number was drawn.
    QCOMPARE(scalar(QStringLiteral("select gen_id(GEN_CONTROLE_ID, 0) from RDB$DATABASE")),
             QStringLiteral("501"));
    QCOMPARE(logRows(),
             QStringList{QStringLiteral("501|frmLancaNotasTeste1|Cadastro de Notas|Registro Inserido.")});

    // A table without a generator gives the key 0, without a message.
    ds->setTableName(QStringLiteral("SEM_GERADOR"));
    QCOMPARE(m_form->NextGeneratorID(), 0);
    m_form->NewAction();
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 0);
    QVERIFY(m_form->messages.isEmpty());
    QVERIFY(m_s->handled.isEmpty());
    // Restored so the data set matches its real table again.
    ds->setTableName(QStringLiteral("CONTROLE"));
}

// A child window edits notes in its own data set but in the owner's transaction with commits
// disabled; its work is logged only when the owner commits, and filed under the owner.
void TstDbFormController::itemWindowLogsUnderItsOwner()
{
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    QVERIFY(m_s->dm->CONTROLE->LocateID(101));

    // The item window works in its owner's transaction and leaves the commit to it.
    std::unique_ptr<TdmLeilao> items(TClsDataModule::create<TdmLeilao>());
    NoteForm child;
    child.setFormName(QStringLiteral("frmItens"));
    child.setCaptionPrefix(QStringLiteral("Itens de "));
    // Logging goes through the owner: the rows carry the owner's form name, caption and current
    // record 101, not the child's note.
    child.setOwnerForm(m_form.get());
    child.setAllowCommit_RollBack(false);
    child.acceptWarnings = true;
    // The child's data set is opened under the owner's transaction, so the owner's commit commits
    // it too.
    openForm(child, items->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = items->CONTROLE;
    QVERIFY(ds->LocateID(102));
    child.ModifyAction();
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ITEM NOVO"));
    QVERIFY(child.SaveAction());
    child.NewAction();
    fillNote(*ds, 7201, QStringLiteral("ITEM"), QStringLiteral("11222333000181"));
    QVERIFY(child.SaveAction());
    child.answers = {true};
    QVERIFY(child.DeleteAction());
    // Nothing is committed yet, so no log row is visible.
    QVERIFY(logRows().isEmpty());

    m_form->CommitWork();
    const QString head = QStringLiteral("101|frmLancaNotasTeste1|Cadastro de Notas|");
    // Each verb gains the prefix "Item", and the insert row carries no field list; the delete
    // lists the deleted note's fields with comma decimals such as 2,5 and 212,5.
    QCOMPARE(logRows(),
             (QStringList{head + QStringLiteral("Item Modificado:|Nome:BRUNO>>ITEM NOVO."),
                          head + QStringLiteral("Item Inserido:."),
                          head + QStringLiteral("Item Excluído:|Data Leilão:20/02/2008|Número "
                                                "Leilão:L-9|Documento:11222333000181|Nome:ITEM|"
                                                "Número:7201|Valor Mercadoria:200|Perc. Comissão:5|"
                                                "Comissão:10|Taxa Administrativa:2,5|Total:212,5.")}));
    child.FormClose();
}

// With the connection check answering false, Show still returns true but warns and opens nothing,
// and record operations leave the data set inactive.
void TstDbFormController::notConnected()
{
    auto *source = new db::DataSource(m_form.get());
    source->setDataSet(m_s->dm->CONTROLE);
    m_form->setActiveTransaction(m_s->tr.get());
    m_form->SetActiveDataSource(source);
    m_form->IsConnected = [] { return false; };
    QVERIFY(m_form->Show());
    QCOMPARE(m_form->messages,
             QStringList{QStringLiteral(
                 "Aviso|Você não está conectado ao servidor! Saia e entre no sistema novamente!")});
    QVERIFY(!m_form->DataReady());
    QVERIFY(!m_s->dm->CONTROLE->isActive());
    // Nothing to work on: the record operations leave the data set alone.
    m_form->NewAction();
    QCOMPARE(m_form->State(), db::DataSetState::Inactive);
}

// Each row edits one field of note 103, leaves the edit control and gives the scripted answer, the
// expected question and whether editing goes on.
void TstDbFormController::exitControlQuestions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("keyField");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("stillEditing");

    const QString empty =
        QStringLiteral("Confirmar|O campo: Número não foi preenchido.\nDeseja tentar novamente?|Não");
    // Worded for a feminine register, which the test sets with gnFemale, and asked with "Sim" as
    // default.
    const QString dup =
        QStringLiteral("Confirmar|Já existe  essa Nota cadastrada.\nDeseja tentar novamente ?|Sim");
    QTest::newRow("empty key, try again") << "NOTA_NUMERO" << QVariant() << true << true << empty << true;
    QTest::newRow("empty key, give up") << "NOTA_NUMERO" << QVariant() << true << false << empty << false;
    // 102 is already another note's number, so NOTA_NUMERO as unique key makes it a duplicate.
    QTest::newRow("duplicate, try again") << "NOTA_NUMERO" << QVariant(102) << false << true << dup << true;
    QTest::newRow("duplicate, give up") << "NOTA_NUMERO" << QVariant(102) << false << false << dup << false;
    // An empty field that is not marked as key is left alone without a question.
    QTest::newRow("empty field that is no key")
        << "NOTA_NUMERO" << QVariant() << false << true << QString() << true;
}

void TstDbFormController::exitControlQuestions()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(bool, keyField);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(bool, stillEditing);

    // Set before the window opens.
    m_form->setGenderCad(TClsSpockDBFormController::gnFemale);
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    ds->setUniqueKeys({QStringLiteral("NOTA_NUMERO")});
    // Real data-aware controls: the edit bound to the field under test, and next as the control
    // focus would move to.
    QWidget window;
    auto *edit = new TZelSpockCustom(&window);
    edit->setDataSource(m_form->ActiveDataSource());
    edit->setDataField(field);
    auto *next = new TZelSpockCustom(&window);
    window.show();

    QVERIFY(ds->LocateID(103));
    m_form->ModifyAction();
    if (value.isNull())
        ds->fieldByName(field).clear();
    else
        ds->fieldByName(field).setValue(value);
    m_form->answers = {answer};
    // Leaving the control runs the empty-key and duplicate checks; giving up cancels the edit, so
    // the field shows 103 again.
    m_form->ExitControl(edit, next, keyField);
    QCOMPARE(m_form->questions, question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(m_form->State(), stillEditing ? db::DataSetState::Edit : db::DataSetState::Browse);
    QCOMPARE(m_form->AreaActive(), stillEditing);
    if (!stillEditing)
        QCOMPARE(ds->fieldByName(field).asInteger(), 103);
    // In no row is the record posted early.
    QVERIFY(!m_form->PostedEarly());
    QVERIFY(m_s->handled.isEmpty());

    // Misuse: a control that is no data-aware edit.
    QLineEdit plain(&window);
    m_form->ExitControl(&plain, next, true);
    QCOMPARE(m_form->messages.size(), 1);
    QVERIFY(m_form->messages.last().endsWith(QStringLiteral(
        "Propriedade ActiveDataSet não foi determinada, ou Controle Ativo não é ZelSpockCustom")));
}

// Leaving the key field of a new record posts it at once inside the window's transaction; a later
// cancel must remove it, and a later save must log both the insert and the change.
void TstDbFormController::exitControlPostsEarlyAndCancelTakesItBack()
{
    openForm(*m_form, m_s->dm->CONTROLE, m_s->tr.get());
    TZelDataSet *ds = m_s->dm->CONTROLE;
    ds->setUniqueKeys({QStringLiteral("NOTA_NUMERO")});
    QWidget window;
    auto *edit = new TZelSpockCustom(&window);
    edit->setDataSource(m_form->ActiveDataSource());
    edit->setDataField(QStringLiteral("NOTA_NUMERO"));

    m_form->NewAction();
    fillNote(*ds, 7301, QStringLiteral("IVO"), QStringLiteral("11222333000181"));
    // The key field exit posts the new note so its key is taken, then returns to editing.
    m_form->ExitControl(edit, nullptr, true);
    // Posted in the window's transaction, not committed, and back in edit on the new row.
    QVERIFY(m_form->PostedEarly());
    QCOMPARE(ds->state(), db::DataSetState::Edit);
    // Posting stays disabled after the early post.
    QVERIFY(!m_form->EnabledPost());
    // The data set holds the new row, 4 rows, while the database shows no note 7301, since nothing
    // is committed.
    QCOMPARE(ds->recordCount(), 4);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 7301")),
             QStringLiteral("0"));

    m_form->answers = {true};
    // Cancelling takes back the early post: three rows again, and the commit below proves nothing
    // was kept.
    QVERIFY(m_form->CancelAction());
    QVERIFY(!m_form->PostedEarly());
    QCOMPARE(m_form->State(), db::DataSetState::Browse);
    QCOMPARE(ds->recordCount(), 3);
    m_s->tr->commitRetaining();
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 7301")),
             QStringLiteral("0"));
    QVERIFY(logRows().isEmpty());

    // Posted early and then saved: one insert row and the later change, both committed.
    m_form->NewAction();
    fillNote(*ds, 7302, QStringLiteral("JOANA"), QStringLiteral("11222333000181"));
    m_form->ExitControl(edit, nullptr, true);
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("JOANA D"));
    m_form->acceptWarnings = true;
    QVERIFY(m_form->SaveAction());
    // The key is read from the database, because the log rows are filed under it.
    const QString id = scalar(QStringLiteral("select ID from CONTROLE where NOTA_NUMERO = 7302"));
    QCOMPARE(logRows(),
             (QStringList{id + QStringLiteral("|frmLancaNotasTeste1|Cadastro de Notas|Registro Inserido."),
                          id + QStringLiteral("|frmLancaNotasTeste1|Cadastro de Notas|Modificado:|Nome:"
                                              "JOANA>>JOANA D.")}));
}

// Two windows share one data set: it is opened twice under the second window's transaction, and
// each window hands back only its own share, once.
void TstDbFormController::sharedDataSetHandedBackOnce()
{
    TZelDataSet *ds = m_s->dm->CONTROLE;
    db::Transaction *home = ds->transaction();
    openForm(*m_form, ds, m_s->tr.get());
    db::Transaction trSecond;
    trSecond.setParams(m_s->tr->params());
    trSecond.setDefaultDatabase(m_s->module->dbMain);
    NoteForm second;
    second.setFormName(QStringLiteral("frmSegunda"));
    openForm(second, ds, &trSecond);
    // The open count tells the windows apart; the data set follows the transaction of the window
    // that opened it last.
    QCOMPARE(ds->OpenCount(), 2);
    QCOMPARE(ds->transaction(), &trSecond);

    // The second window closes (twice, as a window may): the first one keeps its data open, under the
    // transaction it had when the second one took it.
    second.FormClose();
    // The second close of the same window must not release the first window's share.
    second.FormClose();
    QVERIFY(ds->isActive());
    QCOMPARE(ds->OpenCount(), 1);
    // The data set returns to the transaction it had when the second window took it, still open
    // with its three rows.
    QCOMPARE(ds->transaction(), m_s->tr.get());
    QCOMPARE(ds->recordCount(), 3);

    m_form->FormClose();
    QVERIFY(!ds->isActive());
    // The last close closes the data set and restores the data module's own transaction.
    QCOMPARE(ds->transaction(), home);
    QVERIFY(m_s->handled.isEmpty());
}

// Two detail data sets on the module's main transaction are added to the window; they open after
// the main one and switch transactions, and a refresh that fails for one must leave the others
// refreshed.
void TstDbFormController::detailDataSetsAndARefreshThatFailsForOne()
{
    TZelDataSet users;
    users.setObjectName(QStringLiteral("USUARIOS"));
    users.setTableName(QStringLiteral("USUARIO"));
    users.setDatabase(m_s->module->dbMain);
    users.setTransaction(m_s->module->trMain);
    users.setSelectSql(QStringLiteral("select ID, USUARIO from USUARIO order by ID"));
    TZelDataSet failing;
    failing.setObjectName(QStringLiteral("FALHA"));
    failing.setDatabase(m_s->module->dbMain);
    failing.setTransaction(m_s->module->trMain);
    failing.setSelectSql(QStringLiteral("select ID from CONTROLE"));
    bool fail = false;
    // Throws only once fail is set, so the first opening succeeds and only the refresh fails.
    failing.beforeOpen = [&fail](db::DataSet &) {
        if (fail)
            throw db::ValueError(QStringLiteral("falha de teste"));
    };

    auto *source = new db::DataSource(m_form.get());
    source->setDataSet(m_s->dm->CONTROLE);
    m_form->setActiveTransaction(m_s->tr.get());
    m_form->SetActiveDataSource(source);
    // Added before Show, so they are opened by the deferred step.
    m_form->AddDataSets({&users, &failing});
    QVERIFY(m_form->Show());
    // The details open after the current event, under the window's transaction.
    QVERIFY(!users.isActive());
    QCOMPARE(m_form->navigations, 0);
    // QTRY lets the event loop run the deferred opening.
    QTRY_VERIFY(!m_form->Busy());
    QVERIFY(users.isActive());
    QCOMPARE(users.transaction(), m_s->tr.get());
    QCOMPARE(failing.transaction(), m_s->tr.get());
    QCOMPARE(m_form->navigations, 1);
    // Every data set of the window, details included, has its controls enabled again.
    for (int i = 0; i < m_form->DataSetCount(); ++i)
        QVERIFY(!m_form->DataSetAt(i)->controlsDisabled());

    execOn(m_s->path,
           {QStringLiteral("insert into USUARIO (ID, USUARIO, PRIMEIRO_NOME) values (77, 'NOVO', 'Novo')"),
            noteInsert(120, QStringLiteral("2008-02-28"), QStringLiteral("OUTRA"))});
    // The failing detail now throws during the refresh, while users and CONTROLE pick up the new
    // user 77 and note 120.
    fail = true;
    m_form->RefreshAction();
    // The failing detail ends closed with its controls enabled, and nothing reaches the error
    // handler.
    QVERIFY(!failing.isActive());
    QVERIFY(!failing.controlsDisabled());
    QVERIFY(users.locate(QStringLiteral("ID"), 77));
    QCOMPARE(m_s->dm->CONTROLE->recordCount(), 4);
    QVERIFY(m_s->handled.isEmpty());

    m_form->FormClose();
    // Closing returns both details to the module's main transaction.
    QCOMPARE(users.transaction(), m_s->module->trMain);
    QCOMPARE(failing.transaction(), m_s->module->trMain);
    QVERIFY(!users.isActive());
}

// Provides the application object that the widget-based tests need, and runs every private slot.
QTEST_MAIN(TstDbFormController)
#include "tst_dbformcontroller.moc"
