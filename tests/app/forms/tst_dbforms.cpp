// The data-entry windows driven by mouse and keyboard on CONTROLE of a real database with the program's
// schema, the note data module's stamping handler and the real note rules.

#include "notesession.h"
#include "sessiontestsupport.h"

#include "app/data/dmleilao.h"
#include "app/rules/evallancnotas.h"
#include "framework/controls/zelarea.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zellistbox.h"
#include "framework/controls/zelspockedit.h"
#include "framework/data/clsdatamodule.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clsareadbform.h"
#include "framework/forms/clscustomdbform.h"
#include "framework/forms/clserrorsform.h"
#include "framework/forms/clsnavchilddbform.h"
#include "framework/forms/clsnavdbform.h"
#include "framework/forms/clsspockdbformcontroller.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/guardedapplication.h"
#include "framework/session/programdirectory.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>

namespace {

/// Answers the modal windows that come up, in order, one handler each. It keeps polling while it lives, so
/// a dialog that comes late is still answered and never blocks the test.
class DialogAnswerer
{
public:
    using Handler = std::function<void(QWidget *)>;

    // Polls every 10 ms, so a dialog is answered within a few ticks of becoming the active modal
    // widget. The watched window itself is skipped even when it is the active modal widget, so
    // only dialogs raised above it reach the handlers.
    DialogAnswerer(QWidget *window) : m_window(window)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == m_window) {
                // The shared consistency list comes back as the same window: once gone, it is new again.
                m_handling = nullptr;
                return;
            }
            // While the same dialog stays up it is ignored, so one dialog uses up exactly one
            // handler however many timer ticks it stays visible.
            if (modal == m_handling)
                return;
            m_handling = modal;
            // A dialog with no handler queued is recorded by title and closed rather than left
            // blocking; tests check unexpected() is empty to catch these.
            if (m_handlers.empty()) {
                m_unexpected << modal->windowTitle();
                modal->close();
                return;
            }
            // The handler is moved out and popped before it runs, so a handler that clicks a
            // button, and by that opens the next dialog, finds the queue already advanced.
            Handler handle = std::move(m_handlers.front());
            m_handlers.pop_front();
            handle(modal);
        });
        m_timer.start();
    }
    void expect(Handler handler)
    {
        // Clearing the remembered dialog makes the next tick treat the visible modal as new, even
        // when it is the very widget the previous handler answered, so a reused window still gets
        // the new handler.
        m_handling = nullptr;
        m_handlers.push_back(std::move(handler));
    }
    // True once every queued handler has run; tests wait on it with QTRY_VERIFY because the
    // answers arrive from the timer, not from the call that raised the dialog.
    bool allHandled() const { return m_handlers.empty(); }
    QStringList unexpected() const { return m_unexpected; }

private:
    QWidget *m_window;
    // A guarded pointer: when the answered dialog is deleted it becomes null, so a later dialog
    // created at the same address is not mistaken for the old one.
    QPointer<QWidget> m_handling;
    std::deque<Handler> m_handlers;
    QStringList m_unexpected;
    // Declared last so it is destroyed first: the polling stops before the handlers and lists its
    // lambda reads are torn down.
    QTimer m_timer;
};

/// A question as the user saw it: caption, text, icon and default button; then the answer is clicked.
struct Question
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Holds only "Não" when No was the default button, and "Sim" in every other case.
    QString defaultButton;
};

// The returned handler writes into seen by reference, so the Question must outlive the dialog it
// answers; each test keeps it as a local that lives past its QTRY_VERIFY(allHandled()).
DialogAnswerer::Handler answer(Question &seen, QMessageBox::StandardButton button)
{
    return [&seen, button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // A modal that is not a message box is closed without touching seen, so its fields keep
        // their defaults and the later comparisons fail.
        if (!box) {
            modal->close();
            return;
        }
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // Any default other than No, including no default at all, is recorded as "Sim".
        seen.defaultButton = box->defaultButton() == box->button(QMessageBox::No) ? QStringLiteral("Não")
                                                                                  : QStringLiteral("Sim");
        // The answer is a real click on the box's own button, so the box closes by the same path
        // as for a user.
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    };
}

/// A note window with the command panel and one edit, the client's name.
class NoteWindow : public TClsCustomDBForm
{
public:
    // The transaction is handed in, so this window works in the session's transaction instead of
    // starting one of its own.
    explicit NoteWindow(TZelDataSet *dataSet, db::Transaction *transaction)
    {
        setObjectName(QStringLiteral("frmNotaJanela1"));
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        setActiveTransaction(transaction);
        SetActiveDataSource(source);
        // Every window in this file picks the note rules this way; without it, saving would run no
        // note consistency checks and the rule messages the tests expect would never appear.
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
        nome = new TZelSpockEdit(ClientArea());
        nome->setObjectName(QStringLiteral("edtNome"));
        nome->setDataSource(source);
        nome->setDataField(QStringLiteral("CLI_NOME"));
        // The layout puts the single edit in the client area, where the focus and typing tests
        // reach it.
        auto *layout = new QVBoxLayout(ClientArea());
        layout->addWidget(nome);
    }
    TZelSpockEdit *nome;
};

/// The names of a navigation window's buttons and menu items that are usable now, sorted.
QStringList enabledNamesOf(const TClsNavDBForm &w)
{
    // Nine buttons and four menu actions are checked; the ordering menu is included by its menu
    // action, which is never enabled while hidden.
    QStringList names;
    for (QWidget *b :
         std::initializer_list<QWidget *>{w.bbtNew(), w.bbtModify(), w.bbtDelete(), w.bbtFirst(),
                                          w.bbtPrior(), w.bbtNext(), w.bbtLast(), w.bbtOk(), w.bbtCancel()})
        if (b->isEnabled())
            names << b->objectName();
    for (QAction *a : {w.mnuSearch(), w.mnuUpdate(), w.mnuHistory(), w.mnuOrderBy()->menuAction()})
        if (a->isEnabled())
            names << a->objectName();
    // Sorted so callers can compare against a fixed expected list regardless of the order the
    // controls were read.
    names.sort();
    return names;
}

/// A complete note window: tool bar, command panel, its own transaction.
class NavNoteWindow : public TClsNavDBForm
{
public:
    // No transaction is set here, unlike NoteWindow; navEditAndDelete checks that the data set
    // ends up on the window's own.
    explicit NavNoteWindow(TZelDataSet *dataSet)
    {
        setObjectName(QStringLiteral("frmNavNota1"));
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        SetActiveDataSource(source);
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    }
    // Lets tests query what the user can press right now without reaching into the free helper.
    QStringList enabledNames() const { return enabledNamesOf(*this); }
};

/// An item window over notes, opened from a note window: the client's name in its content.
class ItemNoteWindow : public TClsNavChildDBForm
{
public:
    // The owner passed to the base decides the transaction and commit behaviour that
    // childWindowLayout checks; a null owner is accepted where only captions are read.
    ItemNoteWindow(TClsSpockDBForm *owner, TZelDataSet *dataSet, TGender gender = gnMale)
        : TClsNavChildDBForm(owner)
    {
        // The object name is what the record history hook receives, so childDeleteAndHistory
        // expects it to prefix the opened history entry.
        setObjectName(QStringLiteral("frmItemNota1"));
        SetCaptions(QStringLiteral("Item"), QStringLiteral("Itens"), gender);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        SetActiveDataSource(source);
        nome = new TZelSpockEdit(ClientArea());
        nome->setObjectName(QStringLiteral("edtNome"));
        nome->setDataSource(source);
        nome->setDataField(QStringLiteral("CLI_NOME"));
        auto *layout = new QVBoxLayout(ClientArea());
        layout->addWidget(nome);
        layout->addStretch(1);
    }
    TZelSpockEdit *nome;
};

/// The note window as the program builds it: the edit area above, the browse grid below.
class GridNoteWindow : public TClsAreaDBGridForm
{
public:
    // The edit sits in the area at a fixed spot with no layout; it is bound to the same data
    // source as the grid, so enabling one and disabling the other follows the data set state.
    explicit GridNoteWindow(TZelDataSet *dataSet)
    {
        setObjectName(QStringLiteral("frmGradeNota1"));
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        nome = new TZelSpockEdit(Area());
        nome->setObjectName(QStringLiteral("edtNome"));
        nome->setDataField(QStringLiteral("CLI_NOME"));
        nome->move(8, 8);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        nome->setDataSource(source);
        SetActiveDataSource(source);
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    }
    TZelSpockEdit *nome;
};

/// The test window: four fields of the note in two rows of the edit area above the browse grid, counting the
/// record changes it is told of.
class NoteTestWindow : public TClsAreaDBGridForm
{
public:
    // The name parameter lets two test windows exist at once with different form names, which then
    // show up in the log rows' FORMNAME column.
    explicit NoteTestWindow(TZelDataSet *dataSet, const QString &name = QStringLiteral("frmNotaTeste1"))
    {
        setObjectName(name);
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        // Two rows of fields: leilao at x 8 and nome at x 220 on y 8, documento at x 8 and nota at
        // x 236 on y 44, each 180 wide; these positions drive the Up and Down moves in
        // enterAndArrowsInTheArea.
        leilao = edit("edtLeilaoNumero", "LEILAO_NUMERO", source, 8, 8);
        nome = edit("edtNome", "CLI_NOME", source, 220, 8);
        documento = edit("edtDocumento", "CLI_DOCUMENTO", source, 8, 44);
        nota = edit("edtNotaNumero", "NOTA_NUMERO", source, 236, 44);
        // The second row ends at 44 + 22 = 66, so a minimum height of 80 keeps both rows visible
        // above the grid.
        Area()->setMinimumHeight(80);
        SetActiveDataSource(source);
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    }
    TZelSpockEdit *leilao;
    TZelSpockEdit *nome;
    TZelSpockEdit *documento;
    TZelSpockEdit *nota;
    // Reset by tests before they start counting, since opening the window already reports a record
    // change.
    int recordChanges = 0;

protected:
    // Counts each call the framework makes when the current record settles;
    // recordChangedOnceAfterTenQuickMoves reads it.
    void RecordChanged() override { ++recordChanges; }

private:
    // Each edit gets a fixed 180 x 22 geometry inside the area rather than a layout, so the
    // arrow-key navigation sees stable positions.
    TZelSpockEdit *edit(const char *name, const char *field, db::DataSource *source, int x, int y)
    {
        auto *e = new TZelSpockEdit(Area());
        e->setObjectName(QLatin1String(name));
        e->setDataField(QLatin1String(field));
        e->setDataSource(source);
        e->setGeometry(x, y, 180, 22);
        return e;
    }
};

/// What the consistency list showed; then the key is pressed on its list.
struct ListSeen
{
    // Each row is the text of one entry in the list, prefixed by its kind, such as "[Erro]" or
    // "[Aviso]", and the rule group.
    QStringList rows;
    // Shown only when nothing but warnings are listed, as the stateTableThroughTheKeyboard test
    // checks.
    bool yesShown = false;
    bool labelShown = false;
    // Reads "&Fechar" when the list has an error and "&Não" when it offers a choice.
    QString noCaption;
};

// As with answer(), seen is filled by reference; the key is sent to the list widget itself, where
// the letter of a button caption acts on that button.
DialogAnswerer::Handler pressOnList(ListSeen &seen, Qt::Key key)
{
    return [&seen, key](QWidget *modal) {
        auto *list = qobject_cast<TClsErrorsForm *>(modal);
        if (!list) {
            modal->close();
            return;
        }
        // Cleared first because refusedSaveKeepsFocus reuses one ListSeen for two lists.
        seen.rows.clear();
        for (int i = 0; i < list->Errors()->count(); ++i)
            seen.rows << list->Errors()->item(i)->text();
        seen.yesShown = list->bbtYes()->isVisible();
        seen.labelShown = list->lblConfirm()->isVisible();
        seen.noCaption = list->bbtNo()->text();
        QTest::keyClick(list->Errors(), key);
    };
}

} // namespace

// Each test slot works on its own copy of the database: the schema template is built once, every
// init() makes a new numbered copy with a fresh session, and cleanup() destroys the window and
// session before the next slot.
class TstDbForms : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all slots; building the schema template once saves every test from creating
    // the database from scratch.
    void initTestCase();
    void init();
    void cleanup();

    void customFormStateSequence();
    void closingWhileEditing();
    void hints_data();
    void hints();
    void navEnabling_data();
    void navEnabling();
    void navEditAndDelete();
    void navHints_data();
    void navHints();
    void ordering_data();
    void ordering();
    void areaAndGridFollowTheEdit();
    void escapeCancelsThenCloses();
    void stateTableThroughTheKeyboard();
    void enterAndArrowsInTheArea();
    void recordChangedOnceAfterTenQuickMoves();
    void lockConflictWithAnotherProgram();
    void twoWindowsChangingTheSameNote();
    void saveRefusedByTheDatabase_data();
    void saveRefusedByTheDatabase();
    void deleteRefusedByTheDatabase();
    void deletingEveryRecord();
    void keysThatDoNothingWhileEditing();
    void lostConnection();
    void lostConnectionToldInPortuguese_data();
    void lostConnectionToldInPortuguese();
    void refusedSaveKeepsFocus();
    void toolBarCaptionsOrderAndMnemonics();
    void failedOpeningLeavesNothingToActOn();

    void childWindowLayout();
    void childHints_data();
    void childHints();
    void childWindowIsAlwaysEditing();
    void childDeleteAndHistory();

private:
    /// The owner's notes window open and browsing; the item window over a second copy of the notes.
    void openChild(std::unique_ptr<NavNoteWindow> &owner, std::unique_ptr<TdmLeilao> &items,
                   std::unique_ptr<ItemNoteWindow> &child);
    void openWindow();
    void focusName(NoteWindow &w);
    void fillRest(db::DataSet &ds);
    void showWindow(TClsSpockDBForm &w);
    /// The key as the user types it into the window's focused control, the window made active first.
    void press(QWidget &w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void focusOn(QWidget &w, QWidget *control);
    /// Committed USUARIO_LOG rows, oldest first: "TABLEID|FORMNAME|TELA|LOG".
    QStringList logRows();
    QString scalar(const QString &sql) { return scalarOn(m_s->path, sql); }

    std::unique_ptr<SchemaTemplate> m_template;
    // Numbering the copies gives each test a distinct database file, so rows one test writes never
    // reach another.
    int m_copies = 0;
    std::unique_ptr<NoteSession> m_s;
    // Held here, not on the stack, for tests that use openWindow(), so cleanup() can destroy the
    // window before the session it reads from.
    std::unique_ptr<NoteWindow> m_window;
};

void TstDbForms::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
}

void TstDbForms::init()
{
    // The file name carries the copy counter, e.g. the third test's database is "forms3.fdb".
    m_s = std::make_unique<NoteSession>(*m_template, QStringLiteral("forms%1.fdb").arg(++m_copies));
}

void TstDbForms::cleanup()
{
    // The window goes first: it holds a data source over the session's data set and must not
    // outlive it.
    m_window.reset();
    m_s.reset();
}

void TstDbForms::openChild(std::unique_ptr<NavNoteWindow> &owner, std::unique_ptr<TdmLeilao> &items,
                           std::unique_ptr<ItemNoteWindow> &child)
{
    // The owner browses the session's notes; it must be shown and idle before the child is built
    // on it, since the child takes the owner's transaction.
    owner = std::make_unique<NavNoteWindow>(m_s->dm->CONTROLE);
    owner->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    owner->Logic()->WaitWhileBusy();
    // A second data module gives the item window its own CONTROLE data set over the same table,
    // separate from the owner's.
    items.reset(TClsDataModule::create<TdmLeilao>());
    child = std::make_unique<ItemNoteWindow>(owner.get(), items->CONTROLE);
    child->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(child.get()));
    child->Logic()->WaitWhileBusy();
}

// Every caller expects the window to open browsing; the QCOMPARE fails the test early if opening
// left another state.
void TstDbForms::openWindow()
{
    m_window = std::make_unique<NoteWindow>(m_s->dm->CONTROLE, m_s->tr.get());
    m_window->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->Logic()->WaitWhileBusy();
    QCOMPARE(m_window->State(), db::DataSetState::Browse);
}

// A closed box leaves the activation to the window manager: the user clicks back into the window.
void TstDbForms::focusName(NoteWindow &w)
{
    // Activation first: focus set on an inactive window would not receive the typed keys.
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.nome->setFocus();
    QTRY_VERIFY(w.nome->hasFocus());
}

void TstDbForms::fillRest(db::DataSet &ds)
{
    // Fills every note field except the client's name, so a save after it is refused only for the
    // missing name. The amounts agree with each other: commission 10 is 5 % of 200, and the total
    // 212.5 is 200 + 10 + 2.5.
    ds.fieldByName(QStringLiteral("LEILAO_DATA")).setAsDate(QDate(2008, 2, 20));
    ds.fieldByName(QStringLiteral("LEILAO_NUMERO")).setAsString(QStringLiteral("L-9"));
    ds.fieldByName(QStringLiteral("CLI_TIPO_PESSOA")).setAsInteger(1);
    ds.fieldByName(QStringLiteral("CLI_DOCUMENTO")).setAsString(QStringLiteral("52998224725"));
    ds.fieldByName(QStringLiteral("NOTA_NUMERO")).setAsInteger(7001);
    ds.fieldByName(QStringLiteral("NOTA_MERCADORIA")).setAsDouble(200);
    ds.fieldByName(QStringLiteral("NOTA_PER_COMISSAO")).setAsDouble(5);
    ds.fieldByName(QStringLiteral("NOTA_COMISSAO")).setAsDouble(10);
    ds.fieldByName(QStringLiteral("NOTA_TAXA_ADMIN")).setAsDouble(2.5);
    ds.fieldByName(QStringLiteral("NOTA_TOTAL")).setAsDouble(212.5);
}

void TstDbForms::customFormStateSequence()
{
    openWindow();
    NoteWindow &w = *m_window;
    TZelDataSet *ds = m_s->dm->CONTROLE;
    DialogAnswerer answerer(&w);
    // Before any edit the command panel is off, as there is nothing to save or cancel.
    QVERIFY(!w.bbtOk()->isEnabled());
    QVERIFY(!w.bbtCancel()->isEnabled());

    // Editing enables the command panel.
    w.Logic()->NewAction();
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.bbtOk()->isEnabled());
    QVERIFY(w.bbtCancel()->isEnabled());
    // The mnuAtivaEmpresa item is off while a note is being edited.
    QVERIFY(!w.mnuAtivaEmpresa()->isEnabled());

    // Gravar on an empty note: the consistency list shows the error and offers no "&Sim".
    QStringList findings;
    bool yesOffered = true;
    // The handler is written inline because it must read the list's rows and click "No", which
    // pressOnList does with a key instead.
    answerer.expect([&](QWidget *modal) {
        auto *list = qobject_cast<TClsErrorsForm *>(modal);
        if (!list) {
            modal->close();
            return;
        }
        yesOffered = list->bbtYes()->isVisible();
        for (int i = 0; i < list->Errors()->count(); ++i)
            findings << list->Errors()->item(i)->text();
        QTest::mouseClick(list->bbtNo(), Qt::LeftButton);
    });
    // Clicking Gravar with an empty name raises the consistency list; the answerer handles it from
    // its timer while the click's own call is still running.
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QVERIFY(!yesOffered);
    QVERIFY2(findings.join(u'\n').contains(QStringLiteral("Falta informar o nome do cliente!")),
             qPrintable(findings.join(u'\n')));
    // After the refusal the note stays in insert mode with the area active, so nothing typed so
    // far is lost.
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.AreaActive());
    QVERIFY(w.bbtOk()->isEnabled());

    // Type the name, fill the rest, Gravar: saved, committed, browsing with the panel off.
    fillRest(*ds);
    focusName(w);
    QTest::keyClicks(w.nome, QStringLiteral("DIEGO"));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    // The save completes within the click, so the state can be compared at once without waiting.
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(!w.AreaActive());
    QVERIFY(!w.bbtOk()->isEnabled());
    QVERIFY(!w.bbtCancel()->isEnabled());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'DIEGO'")),
             QStringLiteral("1"));
    // One row in the log table after the first save, with the insert text.
    QCOMPARE(scalar(QStringLiteral("select LOG from USUARIO_LOG")), QStringLiteral("Registro Inserido."));

    // Cancelar (Ctrl+A) during a change: No keeps the edit, Yes throws it away.
    w.Logic()->ModifyAction();
    focusName(w);
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("NAO GRAVAR"));
    Question asked;
    // No must keep the change: the state stays Edit and the area stays active.
    answerer.expect(answer(asked, QMessageBox::No));
    QTest::mouseClick(w.bbtCancel(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(asked.caption, QStringLiteral("Confirmar"));
    QCOMPARE(asked.text, QStringLiteral("Deseja realmente cancelar as alterações?"));
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.defaultButton, QStringLiteral("Não"));
    QCOMPARE(w.State(), db::DataSetState::Edit);
    QVERIFY(w.AreaActive());

    Question again;
    answerer.expect(answer(again, QMessageBox::Yes));
    // Ctrl+A in the edit is the window's "C&ancelar", not the edit's select-all.
    focusName(w);
    // Typed into the edit with the focus there, to show the window's shortcut wins over the edit's
    // own key.
    QTest::keyClick(w.nome, Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(again.text, QStringLiteral("Deseja realmente cancelar as alterações?"));
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(!w.AreaActive());
    QVERIFY(!w.bbtCancel()->isEnabled());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'NAO GRAVAR'")),
             QStringLiteral("0"));
    // The data set no longer carries the typed name, so the cancel also reverted the record's
    // field, not only the screen.
    QVERIFY(ds->fieldByName(QStringLiteral("CLI_NOME")).asString() != QStringLiteral("NAO GRAVAR"));
    QVERIFY(answerer.unexpected().isEmpty());
    // The session's list of handled messages must stay empty: no step here should have raised an
    // error.
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstDbForms::closingWhileEditing()
{
    openWindow();
    NoteWindow &w = *m_window;
    TZelDataSet *ds = m_s->dm->CONTROLE;
    db::Transaction *home = nullptr;
    DialogAnswerer answerer(&w);

    w.Logic()->ModifyAction();
    focusName(w);
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("NAO GRAVAR"));

    // Sai&r while editing asks; No keeps the window open and editing.
    Question refused;
    answerer.expect(answer(refused, QMessageBox::No));
    // Sair while editing raises the abandon question, a different text from Cancelar's.
    QTest::mouseClick(w.bbtClose(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(refused.caption, QStringLiteral("Confirmar"));
    QCOMPARE(refused.text, QStringLiteral("Deseja realmente abandonar as alterações?"));
    QCOMPARE(refused.defaultButton, QStringLiteral("Não"));
    QVERIFY(w.isVisible());
    QCOMPARE(w.State(), db::DataSetState::Edit);
    QVERIFY(w.AreaActive());

    // Yes: the edit is thrown away, the window closes and hands the data set back.
    Question accepted;
    answerer.expect(answer(accepted, QMessageBox::Yes));
    // close() returns only after the question is answered, since the answerer clicks Yes from its
    // timer while the box runs; the return value shows the close was allowed.
    QVERIFY(w.close());
    QTRY_VERIFY(answerer.allHandled());
    QTRY_VERIFY(!w.isVisible());
    // Closing deactivates the data set and the QVERIFY on the next line shows it no longer uses
    // the transaction the window was given.
    QVERIFY(!ds->isActive());
    QVERIFY(ds->transaction() != m_s->tr.get());
    Q_UNUSED(home);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'NAO GRAVAR'")),
             QStringLiteral("0"));
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstDbForms::hints_data()
{
    // The gender decides the article in the Gravar hint: "no" for masculine and "na" for feminine.
    QTest::addColumn<int>("gender");
    QTest::addColumn<QString>("ok");
    QTest::newRow("masculino") << int(gnMale)
                               << QStringLiteral("Gravar Registro|Grava os dados no Lote <Ctrl+G>");
    QTest::newRow("feminino") << int(gnFemale)
                              << QStringLiteral("Gravar Registro|Grava os dados na Lote <Ctrl+G>");
}

void TstDbForms::hints()
{
    QFETCH(int, gender);
    QFETCH(QString, ok);
    // Never shown; setting captions is enough for the hints to be built.
    NoteWindow w(m_s->dm->CONTROLE, m_s->tr.get());
    // Overrides the captions set in the constructor, so the hints name "Lote" rather than "Nota".
    w.SetCaptions(QStringLiteral("Lote"), QStringLiteral("Lotes"), TGender(gender));
    QCOMPARE(w.bbtOk()->toolTip(), ok);
    QCOMPARE(w.bbtCancel()->toolTip(), QStringLiteral("Cancelar|Cancela a operação <Ctrl+A>"));
}

void TstDbForms::navEnabling_data()
{
    QTest::addColumn<int>("rows");
    // Moves are separated by spaces: ">" is Ctrl+Right, "L" clicks Último and any other token
    // clicks Primeiro.
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QStringList>("enabled");
    // The object name of the widget expected to hold the focus after the moves.
    QTest::addColumn<QString>("focus");

    // No orderings offered: "Ordenar por" stays hidden, and a hidden item is never usable.
    const QStringList menu{QStringLiteral("mnuSearch"), QStringLiteral("mnuUpdate"),
                           QStringLiteral("mnuHistory")};
    const QStringList edit{QStringLiteral("bbtNew"), QStringLiteral("bbtModify"),
                           QStringLiteral("bbtDelete")};
    const QStringList back{QStringLiteral("bbtFirst"), QStringLiteral("bbtPrior")};
    const QStringList forward{QStringLiteral("bbtNext"), QStringLiteral("bbtLast")};
    // With no notes only Novo and Atualizar are usable.
    QTest::newRow("vazia") << 0 << QString()
                           << QStringList{QStringLiteral("bbtNew"), QStringLiteral("mnuUpdate")}
                           << QStringLiteral("bbtNew");
    // With one note Modify and Delete are usable, and forward buttons too because nothing has yet
    // set the end flag.
    QTest::newRow("um registro") << 1 << QString() << edit + forward + menu << QStringLiteral("bbtNew");
    QTest::newRow("primeiro") << 3 << QString() << edit + forward + menu << QStringLiteral("bbtNew");
    // Back to the first with the mouse: the focus leaves the button that just went off.
    QTest::newRow("de volta ao primeiro")
        << 3 << QStringLiteral("L F") << edit + forward + menu << QStringLiteral("bbtNext");
    // One step forward from the first of three notes: both directions are usable.
    QTest::newRow("meio") << 3 << QStringLiteral(">") << edit + back + forward + menu
                          << QStringLiteral("bbtNew");
    // Último clicked: forward moves go off, and the focus moves from the button that went off to
    // Anterior.
    QTest::newRow("último") << 3 << QStringLiteral("L") << edit + back + menu << QStringLiteral("bbtPrior");
    // Arriving at the last record does not set the end flag yet; trying to go past it does.
    QTest::newRow("no último pelo teclado")
        << 3 << QStringLiteral("> >") << edit + back + forward + menu << QStringLiteral("bbtNew");
    QTest::newRow("além do último pelo teclado")
        << 3 << QStringLiteral("> > >") << edit + back + menu << QStringLiteral("bbtNew");
}

void TstDbForms::navEnabling()
{
    QFETCH(int, rows);
    QFETCH(QString, moves);
    QFETCH(QStringList, enabled);
    QFETCH(QString, focus);
    // Keeps only notes whose ID is at most 100 + rows; rows 0 deletes every note above 100, rows 1
    // keeps only note 101.
    execOn(m_s->path, {QStringLiteral("delete from CONTROLE where ID > %1").arg(100 + rows)});
    NavNoteWindow w(m_s->dm->CONTROLE);
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    // The keys below go to the active window; without waiting, the first Ctrl+Right can be lost.
    QTRY_VERIFY(w.isActiveWindow());
    for (const QString &move : moves.split(u' ', Qt::SkipEmptyParts)) {
        if (move == QStringLiteral(">"))
            QTest::keyClick(&w, Qt::Key_Right, Qt::ControlModifier);
        else
            QTest::mouseClick(move == QStringLiteral("L") ? w.bbtLast() : w.bbtFirst(), Qt::LeftButton);
    }
    // Both lists are sorted so the comparison ignores the order rows were written in the table.
    QStringList sortedEnabled = enabled;
    sortedEnabled.sort();
    QStringList actual = w.enabledNames();
    actual.sort();
    QVERIFY2(actual == sortedEnabled, qPrintable(actual.join(u' ')));
    // No orderings were set on this window, so the ordering menu must be hidden in every row.
    QVERIFY(!w.mnuOrderBy()->menuAction()->isVisible());
    QVERIFY(w.focusWidget());
    QCOMPARE(w.focusWidget()->objectName(), focus);
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstDbForms::navEditAndDelete()
{
    NavNoteWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    // The window has started its own transaction and the data set works in it.
    QCOMPARE(ds->transaction(), w.Transaction());
    DialogAnswerer answerer(&w);

    // Novo: only the command panel is usable while editing.
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QStringList editing = w.enabledNames();
    editing.sort();
    // While inserting, everything but the command panel is off.
    QCOMPARE(editing, (QStringList{QStringLiteral("bbtCancel"), QStringLiteral("bbtOk")}));

    // Ctrl+Space with a valid note saves it and starts the next one at once.
    fillRest(*ds);
    // The name is set on the field directly; no edit is bound in this window.
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ELISA"));
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    // Ctrl+Space saves and at once starts another insert, which is why the state is Insert again
    // right after.
    QTest::keyClick(&w, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'ELISA'")),
             QStringLiteral("1"));
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.AreaActive());

    // Cancelar answered Yes: browsing again, focus on Novo, movement usable.
    Question cancelled;
    answerer.expect(answer(cancelled, QMessageBox::Yes));
    QTest::mouseClick(w.bbtCancel(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(!w.AreaActive());
    QVERIFY(w.bbtModify()->isEnabled());
    QVERIFY(!w.bbtOk()->isEnabled());
    // After cancel, focus goes to Novo so the user can start again.
    QCOMPARE(w.focusWidget(), w.bbtNew());

    // Ctrl+Space while browsing does nothing.
    QTest::keyClick(&w, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Browse);

    // Excluir asks with the stop sign and No as default; No keeps the record, Yes deletes and logs it.
    const int id = ds->fieldByName(QStringLiteral("ID")).asInteger();
    Question kept;
    answerer.expect(answer(kept, QMessageBox::No));
    QTest::mouseClick(w.bbtDelete(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(kept.caption, QStringLiteral("Confirmar"));
    QCOMPARE(kept.text, QStringLiteral("Deseja realmente excluir este registro?"));
    QCOMPARE(kept.icon, QMessageBox::Critical);
    QCOMPARE(kept.defaultButton, QStringLiteral("Não"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID = %1").arg(id)),
             QStringLiteral("1"));

    Question deleted;
    answerer.expect(answer(deleted, QMessageBox::Yes));
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    // Ctrl+E is Excluir by the keyboard; the window must be active for the shortcut to reach it.
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID = %1").arg(id)),
             QStringLiteral("0"));
    // The delete writes a log row for this ID whose text starts with "Excluído:".
    QCOMPARE(scalar(QStringLiteral("select count(*) from USUARIO_LOG where TABLEID = %1 and LOG starting "
                                   "with 'Excluído:'")
                        .arg(id)),
             QStringLiteral("1"));
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstDbForms::navHints_data()
{
    QTest::addColumn<int>("gender");
    QTest::addColumn<QStringList>("hints");
    // Each expected text is compared exactly, spaces and wording included, and the gender changes
    // articles and adjective endings.
    QTest::newRow("masculino")
        << int(gnMale)
        << QStringList{
               QStringLiteral("Incluir Registro|Inclui um novo Lote <Ctrl+N>"),
               QStringLiteral("Alterar Registro|Altera os dados do Lote <Ctrl+L>"),
               QStringLiteral("Excluir Registro|Exclui o Lote atual <Ctrl+E>"),
               QStringLiteral("Primeiro Registro|Vai para o primeiro Lote <Ctrl+\"seta p/ cima\">"),
               QStringLiteral("Registro Anterior|Vai para o Lote anterior <Ctrl+\"seta esquerda\">"),
               QStringLiteral("Próximo Registro|Vai para o próximo Lote <Ctrl+\"seta direita\">"),
               QStringLiteral("Último Registro|Vai para o último Lote <Ctrl+\"seta p/ abaixo\">"),
               QStringLiteral("Pesquisar Registros|Pesquisa no Cadastro de Lotes <Ctrl+P>"),
               QStringLiteral("Atualizar Registros|Atualiza todos os registros no Cadastro de Lotes <F5>")};
    QTest::newRow("feminino")
        << int(gnFemale)
        << QStringList{
               QStringLiteral("Incluir Registro|Inclui uma nova Lote <Ctrl+N>"),
               QStringLiteral("Alterar Registro|Altera os dados da Lote <Ctrl+L>"),
               QStringLiteral("Excluir Registro|Exclui a Lote atual <Ctrl+E>"),
               QStringLiteral("Primeiro Registro|Vai para a primeira Lote <Ctrl+ \"seta p/ cima\">"),
               QStringLiteral("Registro Anterior|Vai para a Lote anterior <Ctrl+\"seta esquerda\">"),
               QStringLiteral("Próximo Registro|Vai para a próxima Lote <Ctrl+\"seta direita\">"),
               QStringLiteral("Último Registro|Vai para a última Lote <Ctrl+\"seta p/ baixo\">"),
               QStringLiteral("Pesquisar Registros|Pesquisa no Cadastro de Lotes <Ctrl+P>"),
               QStringLiteral("Atualizar Registros|Atualiza todos os registros no Cadastro de Lotes <F5>")};
}

void TstDbForms::navHints()
{
    QFETCH(int, gender);
    QFETCH(QStringList, hints);
    NavNoteWindow w(m_s->dm->CONTROLE);
    w.SetCaptions(QStringLiteral("Lote"), QStringLiteral("Lotes"), TGender(gender));
    // Read in the same order as the expected list: the seven tool-bar buttons, then Pesquisar and
    // Atualizar.
    const QStringList actual{w.bbtNew()->toolTip(),   w.bbtModify()->toolTip(), w.bbtDelete()->toolTip(),
                             w.bbtFirst()->toolTip(), w.bbtPrior()->toolTip(),  w.bbtNext()->toolTip(),
                             w.bbtLast()->toolTip(),  w.mnuSearch()->toolTip(), w.mnuUpdate()->toolTip()};
    QCOMPARE(actual, hints);
}

void TstDbForms::ordering_data()
{
    // Semicolon-separated TABLE.FIELD names offered in the Ordenar por menu.
    QTest::addColumn<QString>("orderFields");
    // The stored menu index for this form and user, or empty to store nothing.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("items");
    // The object name of the checked menu item, "Order" followed by its index, or empty when none
    // is checked.
    QTest::addColumn<QString>("checked");
    // The name on the first record once the window opens, showing which ordering was applied.
    QTest::addColumn<QString>("firstName");

    const QString two = QStringLiteral("CONTROLE.CLI_NOME;CONTROLE.LEILAO_DATA");
    const QStringList labels{QStringLiteral("Nome       "), QStringLiteral("Data Leilão       ")};
    // Index 1 stored picks the second ordering; a note other than the inserted one comes first.
    QTest::newRow("escolha guardada")
        << two << QStringLiteral("1") << true << labels << QStringLiteral("Order1") << QStringLiteral("ANA");
    // Nothing stored: the first ordering, by name, applies, and the note inserted by the test,
    // whose name sorts first, comes first.
    QTest::newRow("nada guardado") << two << QString() << true << labels << QStringLiteral("Order0")
                                   << QStringLiteral("AAA ULTIMO");
    // An index past the two items checks nothing, and the window opens as with the stored index 1
    // case.
    QTest::newRow("índice além dos itens")
        << two << QStringLiteral("5") << true << labels << QString() << QStringLiteral("ANA");
    // A field given without its table still yields an item with the field's caption.
    QTest::newRow("sem tabela no item")
        << QStringLiteral("CLI_NOME") << QString() << true << QStringList{labels.first()}
        << QStringLiteral("Order0") << QStringLiteral("AAA ULTIMO");
    // No orderings: the stored index is ignored, no item exists and the menu stays hidden.
    QTest::newRow("sem ordenações") << QString() << QStringLiteral("1") << true << QStringList() << QString()
                                    << QStringLiteral("ANA");
    // An unknown field makes the opening fail: the data is not ready and the session records a
    // message, checked by comparing both to opens.
    QTest::newRow("campo inexistente") << QStringLiteral("CONTROLE.NAO_EXISTE") << QString() << false
                                       << QStringList() << QString() << QString();
}

void TstDbForms::ordering()
{
    QFETCH(QString, orderFields);
    QFETCH(QString, stored);
    QFETCH(bool, opens);
    QFETCH(QStringList, items);
    QFETCH(QString, checked);
    QFETCH(QString, firstName);
    // An extra note, ID 105, whose name sorts before every other; it is first only under the name
    // ordering.
    execOn(m_s->path, {noteInsert(105, QStringLiteral("2008-02-20"), QStringLiteral("AAA ULTIMO"))});
    const QString user = m_s->module->ZelSQLGlobals->Usuario();
    if (!stored.isEmpty())
        QVERIFY(m_s->module->SetParam(QStringLiteral("frmNavNota1OI"), stored, user, QStringLiteral("1")));
    NavNoteWindow w(m_s->dm->CONTROLE);
    // Set before ShowForm, since the ordering is applied when the window opens its data.
    w.Logic()->setOrderFields(orderFields);
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    QCOMPARE(w.Logic()->DataReady(), opens);
    // A window that opens records no message; one that fails records at least one.
    QCOMPARE(m_s->handled.isEmpty(), opens);
    if (!opens)
        return;

    QStringList shown;
    QString checkedName;
    for (QAction *item : w.mnuOrderBy()->actions()) {
        shown << item->text();
        if (item->isChecked())
            checkedName = item->objectName();
    }
    QCOMPARE(shown, items);
    QCOMPARE(w.mnuOrderBy()->menuAction()->isVisible(), !items.isEmpty());
    QCOMPARE(checkedName, checked);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), firstName);
    // Switching orderings needs two items; the single-item and empty cases end here.
    if (items.size() < 2)
        return;

    // Choosing the name ordering keeps the record and is remembered when the window closes.
    QTest::mouseClick(w.bbtLast(), Qt::LeftButton);
    const QString current = ds->fieldByName(QStringLiteral("CLI_NOME")).asString();
    w.mnuOrderBy()->actions().at(0)->trigger();
    QVERIFY(w.mnuOrderBy()->actions().at(0)->isChecked());
    QVERIFY(!w.mnuOrderBy()->actions().at(1)->isChecked());
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), current);
    // Under the name ordering the extra note comes first.
    ds->first();
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("AAA ULTIMO"));
    QVERIFY(w.close());
    // Closing stores the chosen index, 0 for the name ordering, under the same key and user.
    QCOMPARE(m_s->module->GetParam(QStringLiteral("frmNavNota1OI"), user, QStringLiteral("1")),
             QStringLiteral("0"));
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstDbForms::areaAndGridFollowTheEdit()
{
    GridNoteWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    // The wiring is checked before showing: the area and the grid both use the window's active
    // data source.
    QCOMPARE(w.Area()->DataSource(), w.ActiveDataSource());
    QCOMPARE(w.GridActiveDataSet()->DataSource(), w.ActiveDataSource());
    // The grid's tooltip is built from the singular caption.
    QCOMPARE(w.GridActiveDataSet()->toolTip(), QStringLiteral("Grade de visualização do Cadastro de Nota"));
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    DialogAnswerer answerer(&w);

    // Browsing: the grid is usable, the edit is not.
    QVERIFY(w.GridActiveDataSet()->isEnabled());
    QVERIFY(!w.nome->isEnabled());
    // Three notes in the test database copy at the start.
    QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), 3);

    // Novo: the edit is usable, the grid is not; the name typed is saved by Gravar.
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    QVERIFY(w.nome->isEnabled());
    QVERIFY(!w.GridActiveDataSet()->isEnabled());
    fillRest(*ds);
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.nome->setFocus();
    QTRY_VERIFY(w.nome->hasFocus());
    QTest::keyClicks(w.nome, QStringLiteral("FABIO"));
    // Ctrl+G typed into the edit saves, the shortcut working from inside the field.
    QTest::keyClick(w.nome, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'FABIO'")),
             QStringLiteral("1"));
    QVERIFY(w.GridActiveDataSet()->isEnabled());
    QVERIFY(!w.nome->isEnabled());
    // After the save the focus returns to Novo, as after cancel.
    QCOMPARE(w.focusWidget(), w.bbtNew());
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstDbForms::escapeCancelsThenCloses()
{
    openWindow();
    NoteWindow &w = *m_window;
    DialogAnswerer answerer(&w);
    w.Logic()->ModifyAction();
    focusName(w);
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("NAO GRAVAR"));

    // The first Esc takes back what was typed into the edit; the next one is "C&ancelar".
    QTest::keyClick(w.nome, Qt::Key_Escape);
    // The first Esc restores the field to the value stored in the record while the data set stays
    // in edit mode.
    QCOMPARE(w.nome->text(), QStringLiteral("ANA"));
    QCOMPARE(w.State(), db::DataSetState::Edit);
    Question asked;
    answerer.expect(answer(asked, QMessageBox::Yes));
    // The second Esc, with nothing left to undo in the edit, acts as Cancelar and asks.
    QTest::keyClick(w.nome, Qt::Key_Escape);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(asked.text, QStringLiteral("Deseja realmente cancelar as alterações?"));
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(w.isVisible());

    // Browsing, Esc leaves the window without a question.
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    // Sent to the focused control when there is one, as the user's key would be.
    QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape);
    QTRY_VERIFY(!w.isVisible());
    // The close also closed the data set.
    QVERIFY(!m_s->dm->CONTROLE->isActive());
    QVERIFY(answerer.unexpected().isEmpty());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'NAO GRAVAR'")),
             QStringLiteral("0"));
}

// Every window shown this way must end up browsing; a failed opening stops the test here.
void TstDbForms::showWindow(TClsSpockDBForm &w)
{
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    QCOMPARE(w.State(), db::DataSetState::Browse);
}

void TstDbForms::press(QWidget &w, Qt::Key key, Qt::KeyboardModifiers mods)
{
    // Activation only when needed, since re-activating an active window can move the focus away
    // from the control the test placed it on.
    if (!w.isActiveWindow()) {
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
    }
    // Goes to the focused control when there is one, so shortcuts are tested as they arrive from
    // inside a field.
    QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, key, mods);
}

// Unlike press, always activates, then waits for the control to really hold the focus before the
// caller types.
void TstDbForms::focusOn(QWidget &w, QWidget *control)
{
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
}

QStringList TstDbForms::logRows()
{
    QStringList rows;
    // One query per row: "rows i to i" returns only the i-th row by ID, so N rows cost N + 1
    // queries; a null TABLEID shows as -1.
    const int count = scalar(QStringLiteral("select count(*) from USUARIO_LOG")).toInt();
    for (int i = 1; i <= count; ++i)
        rows << scalar(
            QStringLiteral("select coalesce(TABLEID, -1) || '|' || FORMNAME || '|' || TELA || '|' || "
                           "LOG from USUARIO_LOG order by ID rows %1 to %1")
                .arg(i));
    return rows;
}

// Every record operation of the test window as the user reaches it, by its keyboard shortcut.
void TstDbForms::stateTableThroughTheKeyboard()
{
    NoteTestWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(w);
    // The window title is "Cadastro de" plus the plural caption, with a suffix in parentheses.
    QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro de Notas - (15/02/2008)"));
    QCOMPARE(w.focusWidget(), w.bbtNew());
    DialogAnswerer answerer(&w);
    // The middle of every log row this window writes: form name and screen title between the ID
    // and the log text.
    const QString head = QStringLiteral("|frmNotaTeste1|Cadastro de Notas|");

    // Ctrl+N: a new note; the command panel and the fields are usable, the rest of the window is not.
    press(w, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.AreaActive());
    QCOMPARE(enabledNamesOf(w), (QStringList{QStringLiteral("bbtCancel"), QStringLiteral("bbtOk")}));
    QVERIFY(w.nome->isEnabled());
    QVERIFY(!w.GridActiveDataSet()->isEnabled());

    // Ctrl+G with an error and a warning: the error comes first although its rule runs later, only
    // "&Fechar" is offered, and F goes back to the note; nothing is written.
    fillRest(*ds);
    // The document with its last digit changed, so the rules add a check-digit warning next to the
    // missing-name error.
    ds->fieldByName(QStringLiteral("CLI_DOCUMENTO")).setAsString(QStringLiteral("52998224724"));
    const QString cpfWarning = QStringLiteral("[Aviso] - < NOTAS > - Digito verificador do CPF não confere!");
    ListSeen withError;
    // F is the list's "&Fechar", which returns to the note without saving.
    answerer.expect(pressOnList(withError, Qt::Key_F));
    press(w, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(
        withError.rows,
        (QStringList{QStringLiteral("[Erro] - < NOTAS > - Falta informar o nome do cliente!"), cpfWarning}));
    QVERIFY(!withError.yesShown);
    QVERIFY(!withError.labelShown);
    QCOMPARE(withError.noCaption, QStringLiteral("&Fechar"));
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.AreaActive());

    // Only the warning left: "&Sim" and "&Não"; N goes back to the note, S saves it.
    focusOn(w, w.nome);
    QTest::keyClicks(w.nome, QStringLiteral("DIEGO"));
    ListSeen refused;
    // N is "&Não": the note stays unsaved and in insert mode.
    answerer.expect(pressOnList(refused, Qt::Key_N));
    press(w, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(refused.rows, QStringList{cpfWarning});
    QVERIFY(refused.yesShown);
    QVERIFY(refused.labelShown);
    QCOMPARE(refused.noCaption, QStringLiteral("&Não"));
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'DIEGO'")),
             QStringLiteral("0"));
    // A refused save writes no log row.
    QVERIFY(logRows().isEmpty());

    ListSeen accepted;
    // S is "&Sim": the note is saved with its warning still standing.
    answerer.expect(pressOnList(accepted, Qt::Key_S));
    press(w, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(!w.AreaActive());
    QCOMPARE(w.focusWidget(), w.bbtNew());
    QCOMPARE(scalar(QStringLiteral("select ID from CONTROLE where CLI_NOME = 'DIEGO'")),
             QStringLiteral("501"));
    // Exactly one log row so far: the insert of note 501.
    QCOMPARE(logRows(), QStringList{QStringLiteral("501") + head + QStringLiteral("Registro Inserido.")});
    // Three notes at the start plus the one just saved.
    QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), 4);

    // Ctrl+L and three fields changed: one row naming each, in field order, old value >> new value.
    press(w, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Edit);
    focusOn(w, w.leilao);
    w.leilao->selectAll();
    QTest::keyClicks(w.leilao, QStringLiteral("L-10"));
    focusOn(w, w.nome);
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("DIEGO ALVES"));
    // The document is corrected through the field directly; it is the third field changed in this
    // edit.
    ds->fieldByName(QStringLiteral("CLI_DOCUMENTO")).setAsString(QStringLiteral("52998224725"));
    press(w, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(logRows().size(), 2);
    // The fields appear in the data set's field order, not the order they were changed: Número
    // Leilão, Documento and Nome. The old document is the one with the changed digit, saved above
    // by "&Sim".
    QCOMPARE(logRows().last(),
             QStringLiteral("501") + head +
                 QStringLiteral("Modificado:|Número Leilão:L-9>>L-10|Documento:52998224724>>"
                                "52998224725|Nome:DIEGO>>DIEGO ALVES."));

    // Ctrl+L and Ctrl+G without a change: saved, no row.
    press(w, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Edit);
    press(w, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    // A save with no field changed leaves the log at two rows.
    QCOMPARE(logRows().size(), 2);

    // Ctrl+Space saves and starts the next note at once.
    press(w, Qt::Key_N, Qt::ControlModifier);
    fillRest(*ds);
    // A new note number; it appears as Número:7002 in the deletion log below.
    ds->fieldByName(QStringLiteral("NOTA_NUMERO")).setAsInteger(7002);
    focusOn(w, w.nome);
    QTest::keyClicks(w.nome, QStringLiteral("ELISA"));
    press(w, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(scalar(QStringLiteral("select ID from CONTROLE where CLI_NOME = 'ELISA'")),
             QStringLiteral("502"));
    QCOMPARE(logRows().last(), QStringLiteral("502") + head + QStringLiteral("Registro Inserido."));
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.AreaActive());

    // Ctrl+A asks; No keeps the new note, Yes throws it away.
    Question stay;
    answerer.expect(answer(stay, QMessageBox::No));
    press(w, Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(stay.caption, QStringLiteral("Confirmar"));
    QCOMPARE(stay.text, QStringLiteral("Deseja realmente cancelar as alterações?"));
    QCOMPARE(stay.icon, QMessageBox::Question);
    QCOMPARE(stay.defaultButton, QStringLiteral("Não"));
    QCOMPARE(w.State(), db::DataSetState::Insert);
    Question drop;
    answerer.expect(answer(drop, QMessageBox::Yes));
    press(w, Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(!w.AreaActive());
    QCOMPARE(w.focusWidget(), w.bbtNew());
    // Five notes: three at the start and the two saved; the insert thrown away by Yes is not in
    // the table.
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE")), QStringLiteral("5"));

    // F5 brings in what another program saved meanwhile.
    execOn(m_s->path, {noteInsert(120, QStringLiteral("2008-02-21"), QStringLiteral("DE OUTRO PROGRAMA"))});
    press(w, Qt::Key_F5);
    // Five notes plus the one from the other connection.
    QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), 6);

    // Ctrl+E asks with the stop sign and No as default; Yes deletes the note and logs every visible value.
    QVERIFY(ds->LocateID(502));
    Question deleted;
    answerer.expect(answer(deleted, QMessageBox::Yes));
    press(w, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(deleted.caption, QStringLiteral("Confirmar"));
    QCOMPARE(deleted.text, QStringLiteral("Deseja realmente excluir este registro?"));
    QCOMPARE(deleted.icon, QMessageBox::Critical);
    QCOMPARE(deleted.defaultButton, QStringLiteral("Não"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID = 502")), QStringLiteral("0"));
    // The deletion log lists every field shown on the note with its display format; decimals use a
    // comma, as in 2,5 and 212,5.
    QCOMPARE(logRows().last(),
             QStringLiteral("502") + head +
                 QStringLiteral("Excluído:|Data Leilão:20/02/2008|Número Leilão:L-9|Documento:52998224725|"
                                "Nome:ELISA|Número:7002|Valor Mercadoria:200|Perc. Comissão:5|Comissão:10|"
                                "Taxa Administrativa:2,5|Total:212,5."));
    // Back to five rows after the delete.
    QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), 5);

    // Closing while editing: Ctrl+R asks; No keeps the window editing, Yes drops the edit and closes.
    press(w, Qt::Key_L, Qt::ControlModifier);
    focusOn(w, w.nome);
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("NAO GRAVAR"));
    Question keepOpen;
    answerer.expect(answer(keepOpen, QMessageBox::No));
    press(w, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(keepOpen.caption, QStringLiteral("Confirmar"));
    QCOMPARE(keepOpen.text, QStringLiteral("Deseja realmente abandonar as alterações?"));
    QCOMPARE(keepOpen.defaultButton, QStringLiteral("Não"));
    QVERIFY(w.isVisible());
    QCOMPARE(w.State(), db::DataSetState::Edit);
    // No leaves the typed text in place.
    QCOMPARE(w.nome->text(), QStringLiteral("NAO GRAVAR"));
    Question leave;
    answerer.expect(answer(leave, QMessageBox::Yes));
    press(w, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!ds->isActive());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'NAO GRAVAR'")),
             QStringLiteral("0"));
    // Four rows: the insert and change of 501 and the insert and delete of 502; the dropped edit
    // adds none.
    QCOMPARE(logRows().size(), 4);
    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(u'\n')));
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

// Enter and Shift+Enter follow the tab order; Up and Down go to the nearest field of the row above or below.
void TstDbForms::enterAndArrowsInTheArea()
{
    NoteTestWindow w(m_s->dm->CONTROLE);
    showWindow(w);
    press(w, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Edit);
    focusOn(w, w.leilao);

    // Worked from the geometry in NoteTestWindow: from nome, at x 220, Down picks nota, at x 236,
    // 16 away, over documento, at x 8, 212 away; from leilao, at x 8, Down picks documento, at the
    // same x.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QWidget *expected;
    } steps[] = {
        {Qt::Key_Return, Qt::NoModifier, w.nome},
        {Qt::Key_Enter, Qt::KeypadModifier, w.documento},
        {Qt::Key_Return, Qt::ShiftModifier, w.nome},
        {Qt::Key_Down, Qt::NoModifier, w.nota}, // below it, the nearer of the two fields
        {Qt::Key_Down, Qt::NoModifier, w.nota}, // the last row: the grid is off, buttons never count
        {Qt::Key_Up, Qt::NoModifier, w.nome},
        {Qt::Key_Up, Qt::NoModifier, w.nome}, // the top row: the key stays with the field
        {Qt::Key_Return, Qt::ShiftModifier, w.leilao},
        {Qt::Key_Down, Qt::NoModifier, w.documento},
    };
    // Each key goes to the focused field, and the focus after it must be the expected field by
    // object name.
    for (const auto &step : steps) {
        press(w, step.key, step.mods);
        QVERIFY(w.focusWidget());
        QCOMPARE(w.focusWidget()->objectName(), step.expected->objectName());
    }
    // Nothing typed went anywhere: the fields still hold the note.
    QCOMPARE(w.nome->text(), QStringLiteral("ANA"));
}

// Ten records passed by Ctrl+Right in a row announce one change, once the user has stopped.
void TstDbForms::recordChangedOnceAfterTenQuickMoves()
{
    QStringList notes;
    // Twelve extra notes, IDs 200 to 211, making fifteen, enough for ten moves forward from the
    // current record.
    for (int i = 0; i < 12; ++i)
        notes << noteInsert(200 + i, QStringLiteral("2008-02-2%1").arg(i % 9), QStringLiteral("ROLAGEM"));
    execOn(m_s->path, notes);
    NoteTestWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(w);
    // The quiet interval is 280 ms; the waits of 400 ms below are longer, so each wait lets any
    // pending change be reported.
    QCOMPARE(w.Logic()->IntervalRecordChange(), 280);
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    // Lets the change reported by the opening pass before the counter is zeroed.
    QTest::qWait(400);
    w.recordChanges = 0;

    const int start = ds->recNo();
    // The keys come faster than the quiet interval: no event runs between them.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Right, Qt::ControlModifier);
    // Ten moves were made; the record moved by ten.
    QCOMPARE(ds->recNo(), start + 10);
    // The keys came faster than the interval, so nothing has been reported yet.
    QCOMPARE(w.recordChanges, 0);
    // Once the keys stop, one report comes for all ten moves.
    QTRY_COMPARE(w.recordChanges, 1);
    QTest::qWait(400);
    // Waiting past the interval again brings no second report.
    QCOMPARE(w.recordChanges, 1);
}

// Another program of the family holds note 101 in a transaction it has not committed: the window's save
// of the same note is told of it in Portuguese through the error handler, keeps everything typed, and once
// the other program has committed, Atualizar shows the other program's values.
void TstDbForms::lockConflictWithAnotherProgram()
{
    NoteTestWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(w);
    DialogAnswerer answerer(&w);

    // A second connection to the same file plays the other program.
    db::Database other;
    other.setDatabaseName(m_s->path);
    other.setParams(m_s->module->dbMain->params());
    other.open();
    db::Transaction otherTr;
    // The same transaction parameters as the session's, so the two transactions meet on the row as
    // two copies of the program would.
    otherTr.setParams(m_s->tr->params());
    otherTr.setDefaultDatabase(&other);
    otherTr.start();
    {
        db::Statement st(&other, &otherTr);
        st.setSql(QStringLiteral("update CONTROLE set CLI_NOME = 'NOME DE A', NOTA_MERCADORIA = 1500, "
                                 "NOTA_TOTAL = 1560 where ID = 101"));
        // The update is left uncommitted, so row 101 stays locked by the other transaction.
        st.execute();
    }

    QVERIFY(ds->LocateID(101));
    press(w, Qt::Key_L, Qt::ControlModifier);
    focusOn(w, w.nome);
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("NOME DE B"));
    press(w, Qt::Key_G, Qt::ControlModifier);
    // The save meets the lock and reports exactly the write-conflict message once.
    QCOMPARE(m_s->handled, QStringList{TClsSpockDBFormController::WriteConflictMessage()});
    QVERIFY(m_s->handled.first().startsWith(
        QStringLiteral("Este registro está sendo alterado por outro usuário")));
    QCOMPARE(w.State(), db::DataSetState::Edit);
    QVERIFY(w.AreaActive());
    QVERIFY(w.bbtOk()->isEnabled());
    QCOMPARE(w.nome->text(), QStringLiteral("NOME DE B"));
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("NOME DE B"));
    // Commits the window's transaction so a log row, if one had been written, would be visible to
    // the query below on another connection.
    w.Logic()->CommitWork();
    QVERIFY(logRows().isEmpty());

    // The other program commits; the user gives up the edit and refreshes: the other program's values.
    otherTr.commit();
    Question drop;
    answerer.expect(answer(drop, QMessageBox::Yes));
    press(w, Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    // F5 reloads and stays on note 101, now showing the other program's name.
    press(w, Qt::Key_F5);
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 101);
    QCOMPARE(w.nome->text(), QStringLiteral("NOME DE A"));

    // Saved again now, the change goes through on top of the other program's and is logged against it.
    press(w, Qt::Key_L, Qt::ControlModifier);
    focusOn(w, w.nome);
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("NOME DE B"));
    press(w, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral(
                 "select CLI_NOME || '|' || cast(NOTA_MERCADORIA as integer) from CONTROLE where ID = 101")),
             QStringLiteral("NOME DE B|1500"));
    QCOMPARE(logRows(), QStringList{QStringLiteral(
                            "101|frmNotaTeste1|Cadastro de Notas|Modificado:|Nome:NOME DE A>>NOME DE B.")});
    // Still only the one message from the conflict.
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
}

// Two windows of the program edit note 101 from the same reading. The first saves; the second save would
// write the old name back over the first user's work: it stops with a message and keeps its edit, and after
// Atualizar the second user sees the first user's values and can change them.
void TstDbForms::twoWindowsChangingTheSameNote()
{
    // A second data module gives window b its own copy of the notes; it is declared outside the
    // block so it outlives both windows.
    std::unique_ptr<TdmLeilao> dmB(TClsDataModule::create<TdmLeilao>());
    {
        NoteTestWindow a(m_s->dm->CONTROLE, QStringLiteral("frmNotaTeste1"));
        NoteTestWindow b(dmB->CONTROLE, QStringLiteral("frmNotaTeste2"));
        showWindow(a);
        showWindow(b);
        QVERIFY(m_s->dm->CONTROLE->LocateID(101));
        QVERIFY(dmB->CONTROLE->LocateID(101));
        // Watches b only, since b's cancel is the one that asks.
        DialogAnswerer answerer(&b);

        // Both windows enter edit mode on note 101 from the same reading before either saves.
        press(a, Qt::Key_L, Qt::ControlModifier);
        press(b, Qt::Key_L, Qt::ControlModifier);
        focusOn(a, a.nome);
        a.nome->selectAll();
        QTest::keyClicks(a.nome, QStringLiteral("NOME DE A"));
        focusOn(b, b.nome);
        b.nome->selectAll();
        QTest::keyClicks(b.nome, QStringLiteral("NOME DE B"));

        press(a, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(a.State(), db::DataSetState::Browse);
        press(b, Qt::Key_G, Qt::ControlModifier);
        // b's save finds the row changed since its reading and reports exactly that message,
        // without writing.
        QCOMPARE(m_s->handled, QStringList{TClsSpockDBFormController::ChangedMeanwhileMessage()});
        QCOMPARE(b.State(), db::DataSetState::Edit);
        QVERIFY(b.AreaActive());
        QCOMPARE(b.nome->text(), QStringLiteral("NOME DE B"));
        // The database still holds a's name.
        QCOMPARE(scalar(QStringLiteral("select CLI_NOME from CONTROLE where ID = 101")),
                 QStringLiteral("NOME DE A"));

        Question drop;
        answerer.expect(answer(drop, QMessageBox::Yes));
        press(b, Qt::Key_A, Qt::ControlModifier);
        QTRY_VERIFY(answerer.allHandled());
        press(b, Qt::Key_F5);
        QCOMPARE(dmB->CONTROLE->fieldByName(QStringLiteral("ID")).asInteger(), 101);
        QCOMPARE(b.nome->text(), QStringLiteral("NOME DE A"));

        press(b, Qt::Key_L, Qt::ControlModifier);
        focusOn(b, b.nome);
        b.nome->selectAll();
        QTest::keyClicks(b.nome, QStringLiteral("NOME DE B"));
        press(b, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(b.State(), db::DataSetState::Browse);
        QCOMPARE(scalar(QStringLiteral("select CLI_NOME from CONTROLE where ID = 101")),
                 QStringLiteral("NOME DE B"));
        // The second row's old value is a's name: b's change was logged against what a had saved.
        QCOMPARE(logRows(),
                 (QStringList{
                     QStringLiteral("101|frmNotaTeste1|Cadastro de Notas|Modificado:|Nome:ANA>>NOME DE A."),
                     QStringLiteral("101|frmNotaTeste2|Cadastro de Notas|Modificado:|Nome:NOME DE A>>NOME "
                                    "DE B.")}));
        QCOMPARE(m_s->handled.size(), 1);
        QVERIFY(answerer.unexpected().isEmpty());
    }
}

// The database refuses the row the rules let through: the user reads why, everything typed stays, nothing is
// logged, and once the value is mended the same note saves. A value stored already is no collision with
// another user: waiting would not help, so the user is asked to mend it.
void TstDbForms::saveRefusedByTheDatabase_data()
{
    QTest::addColumn<QString>("constraint");
    QTest::addColumn<bool>("newNote");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("told");
    // The save key is Ctrl+G or Ctrl+Space; the enum value is stored as int because the data table
    // needs a registered type.
    QTest::addColumn<int>("saveKey"); // Ctrl+G, or Ctrl+Space which starts no new note after a refusal
    const QString unique =
        QStringLiteral("alter table CONTROLE add constraint UQ_CONTROLE_NOME unique (CLI_NOME)");
    const QString index = QStringLiteral("create unique index IX_CONTROLE_NOME on CONTROLE (CLI_NOME)");
    const QString twoColumns = QStringLiteral(
        "alter table CONTROLE add constraint UQ_CONTROLE_NOME_DOC unique (CLI_NOME, CLI_DOCUMENTO)");
    const QString check = QStringLiteral(
        "alter table CONTROLE add constraint CK_CONTROLE_NOME check (CLI_NOME not starting with 'PROIBIDO')");
    // The expected message lists each refused column as its caption and the quoted value.
    const QString named = TClsSpockDBFormController::DuplicateKeyMessage({QStringLiteral("Nome \"BRUNO\"")});
    QTest::newRow("nota nova com nome repetido")
        << unique << true << QStringLiteral("BRUNO") << named << int(Qt::Key_G);
    QTest::newRow("nota alterada para nome repetido")
        << unique << false << QStringLiteral("BRUNO") << named << int(Qt::Key_G);
    QTest::newRow("gravar e nova com nome repetido")
        << unique << true << QStringLiteral("BRUNO") << named << int(Qt::Key_Space);
    QTest::newRow("índice único") << index << true << QStringLiteral("BRUNO") << named << int(Qt::Key_G);
    QTest::newRow("aspas no valor repetido")
        << unique << true << QStringLiteral("D'ÁVILA, \"X\")")
        << TClsSpockDBFormController::DuplicateKeyMessage({QStringLiteral("Nome \"D'ÁVILA, \"X\")\"")})
        << int(Qt::Key_G);
    // The document is shown in the field's display format, with its separators, not as stored.
    QTest::newRow("duas colunas") << twoColumns << true << QStringLiteral("BRUNO")
                                  << TClsSpockDBFormController::DuplicateKeyMessage(
                                         {QStringLiteral("Nome \"BRUNO\""),
                                          QStringLiteral("Documento \"529.982.247-25\"")})
                                  << int(Qt::Key_G);
    // A check rule's refusal names the rule and the table instead of the values.
    QTest::newRow("regra do banco")
        << check << true << QStringLiteral("PROIBIDO")
        << QStringLiteral(
               "Este registro não foi gravado: os valores não atendem à regra CK_CONTROLE_NOME da tabela "
               "CONTROLE. Suas alterações foram mantidas: corrija o valor e grave novamente.")
        << int(Qt::Key_G);
}

void TstDbForms::saveRefusedByTheDatabase()
{
    QFETCH(QString, constraint);
    QFETCH(bool, newNote);
    QFETCH(QString, refused);
    QFETCH(QString, told);
    QFETCH(int, saveKey);
    // For the quoting case, note 102 first gets the quoted name so the typed value duplicates it.
    if (refused.startsWith(QStringLiteral("D'")))
        execOn(m_s->path,
               {QStringLiteral("update CONTROLE set CLI_NOME = 'D''ÁVILA, \"X\")' where ID = 102")});
    // The constraint is added before the window opens.
    execOn(m_s->path, {constraint});
    NoteTestWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(w);
    DialogAnswerer answerer(&w);
    if (newNote) {
        press(w, Qt::Key_N, Qt::ControlModifier);
        fillRest(*ds);
    } else {
        QVERIFY(ds->LocateID(103));
        press(w, Qt::Key_L, Qt::ControlModifier);
    }
    focusOn(w, w.nome);
    w.nome->selectAll();
    // typeKeys is used instead of QTest::keyClicks to type the value, which for one row carries
    // quotes and an accented letter.
    typeKeys(w.nome, refused);
    press(w, Qt::Key(saveKey), Qt::ControlModifier);
    // Exactly one message, and it starts with the expected text; anything after it is not checked.
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY2(m_s->handled.first().startsWith(told), qPrintable(m_s->handled.first()));
    // The refusal leaves the note in the mode it was in; after Ctrl+Space no new note has been
    // started.
    QCOMPARE(w.State(), newNote ? db::DataSetState::Insert : db::DataSetState::Edit);
    QVERIFY(w.AreaActive());
    QVERIFY(w.bbtOk()->isEnabled());
    QCOMPARE(w.nome->text(), refused);
    // The focus stays in the name field where the user was typing.
    QCOMPARE(w.focusWidget(), w.nome);
    // Committing makes any log row written by the refused save visible to the query below; none
    // may exist.
    w.Logic()->CommitWork();
    QVERIFY(logRows().isEmpty());

    focusOn(w, w.nome);
    w.nome->selectAll();
    // A name no constraint refuses; the same note then saves.
    QTest::keyClicks(w.nome, QStringLiteral("ACEITA"));
    press(w, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'ACEITA'")),
             QStringLiteral("1"));
    // The one successful save writes the one log row.
    QCOMPARE(logRows().size(), 1);
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
}

void TstDbForms::deleteRefusedByTheDatabase()
{
    // A trigger refuses deleting note 102 with a named exception; its text is what the user must
    // be told.
    execOn(m_s->path,
           {QStringLiteral("create exception E_NOTA_PRESA 'Nota presa'"),
            QStringLiteral("create trigger TG_CONTROLE_PRESA for CONTROLE before delete as begin if "
                           "(old.ID = 102) then exception E_NOTA_PRESA; end")});
    NoteTestWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(w);
    DialogAnswerer answerer(&w);
    QVERIFY(ds->LocateID(102));
    Question asked;
    answerer.expect(answer(asked, QMessageBox::Yes));
    press(w, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    // The message is exactly the exception's text.
    QCOMPARE(m_s->handled, QStringList{QStringLiteral("Nota presa")});
    QCOMPARE(w.State(), db::DataSetState::Browse);
    // The refused delete keeps the current record on 102 and all three rows in the grid.
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 102);
    QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), 3);
    w.Logic()->CommitWork();
    QVERIFY(logRows().isEmpty());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE")), QStringLiteral("3"));
    // The next delete goes through and logs only itself.
    QVERIFY(ds->LocateID(103));
    // The same Question is reused; only the answer matters here.
    answerer.expect(answer(asked, QMessageBox::Yes));
    press(w, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE")), QStringLiteral("2"));
    // The refused delete left no log row behind; only this delete wrote one.
    QCOMPARE(logRows().size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
}

// Excluir on every note in turn, by the keyboard, until the month is empty.
void TstDbForms::deletingEveryRecord()
{
    NoteTestWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(w);
    DialogAnswerer answerer(&w);
    // Starting at the last note, each delete lands on another note until none remain.
    QTest::mouseClick(w.bbtLast(), Qt::LeftButton);
    for (int left = 2; left >= 0; --left) {
        Question asked;
        answerer.expect(answer(asked, QMessageBox::Yes));
        press(w, Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(answerer.allHandled());
        // Both the data set and the grid lose one row per delete: two, one, then none.
        QCOMPARE(ds->recordCount(), left);
        QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), left);
    }
    QCOMPARE(enabledNamesOf(w), (QStringList{QStringLiteral("bbtNew"), QStringLiteral("mnuUpdate")}));
    QCOMPARE(w.focusWidget(), w.bbtNew());
    // Ctrl with each of these keys must do nothing in an empty list.
    for (Qt::Key key : {Qt::Key_E, Qt::Key_L, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                        Qt::Key_G, Qt::Key_A, Qt::Key_Space, Qt::Key_P})
        press(w, key, Qt::ControlModifier);
    // History and search must open nothing on an empty list; any dialog would show up in
    // unexpected().
    press(w, Qt::Key_F6);
    press(w, Qt::Key_F2);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    // A new note in the empty month.
    press(w, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    fillRest(*ds);
    focusOn(w, w.nome);
    QTest::keyClicks(w.nome, QStringLiteral("PRIMEIRA"));
    press(w, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    // One row again, and Alterar and Excluir usable once there is a note.
    QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), 1);
    QVERIFY(w.bbtModify()->isEnabled());
    QVERIFY(w.bbtDelete()->isEnabled());
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

// While editing, the keys of the browsing buttons and menu items do nothing: no move, no question.
void TstDbForms::keysThatDoNothingWhileEditing()
{
    NoteTestWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(w);
    DialogAnswerer answerer(&w);
    QStringList opened;
    // The record history hook is replaced to record what would open; the scope guard puts the old
    // one back even when a check returns early.
    const auto previousHook = TClsNavDBForm::RecordHistoryHook;
    TClsNavDBForm::RecordHistoryHook = [&opened](QWidget *, const QString &form, int id) {
        opened << form + u'|' + QString::number(id);
    };
    const auto restore = qScopeGuard([previousHook] { TClsNavDBForm::RecordHistoryHook = previousHook; });
    QVERIFY(ds->LocateID(102));
    press(w, Qt::Key_L, Qt::ControlModifier);
    focusOn(w, w.nome);
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("MEIO"));
    // Each of these Ctrl keys would move, start, modify, delete or search when browsing; while
    // editing none may act.
    for (Qt::Key key :
         {Qt::Key_N, Qt::Key_L, Qt::Key_E, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_P})
        press(w, key, Qt::ControlModifier);
    // F2, F5 and F6 must not search, refresh or open the history while editing.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F5, Qt::Key_F6})
        press(w, key);
    QCOMPARE(w.State(), db::DataSetState::Edit);
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 102);
    QCOMPARE(w.nome->text(), QStringLiteral("MEIO"));
    QVERIFY(opened.isEmpty());
    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(u'\n')));
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

// The connection drops while a note is being typed (the server restarted, the network failed): the save
// tells the user, the typing stays on the screen, and the window still closes and goes away.
void TstDbForms::lostConnection()
{
    // Held by pointer so it can be destroyed mid-test, before checking that the data set was
    // closed.
    auto w = std::make_unique<NoteTestWindow>(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(*w);
    DialogAnswerer answerer(w.get());
    press(*w, Qt::Key_N, Qt::ControlModifier);
    fillRest(*ds);
    focusOn(*w, w->nome);
    QTest::keyClicks(w->nome, QStringLiteral("SEM REDE"));
    {
        db::Database other;
        other.setDatabaseName(m_s->path);
        other.setParams(m_s->module->dbMain->params());
        other.open();
        db::Transaction otherTr;
        otherTr.setDefaultDatabase(&other);
        otherTr.start();
        db::Statement st(&other, &otherTr);
        // Deleting every other attachment from the monitoring table disconnects them, including
        // the window's, while this connection stays to commit.
        st.setSql(
            QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
        st.execute();
        otherTr.commit();
    }
    press(*w, Qt::Key_G, Qt::ControlModifier);
    // The save reports exactly the lost-connection message.
    QCOMPARE(m_s->handled, QStringList{TClsSpockDBFormController::ConnectionLostMessage()});
    QCOMPARE(w->State(), db::DataSetState::Insert);
    QVERIFY(w->AreaActive());
    QCOMPARE(w->nome->text(), QStringLiteral("SEM REDE"));

    Question asked;
    answerer.expect(answer(asked, QMessageBox::Yes));
    press(*w, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(asked.text, QStringLiteral("Deseja realmente abandonar as alterações?"));
    QTRY_VERIFY(!w->isVisible());
    // Destroying the window must leave its data set inactive.
    w.reset();
    QVERIFY(!ds->isActive());
    // Told once: cancelling and closing after it say nothing more.
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
}

void TstDbForms::lostConnectionToldInPortuguese_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Pesquisar (F2)") << int(Qt::Key_F2) << 0;
    QTest::newRow("Pesquisar (Ctrl+P)") << int(Qt::Key_P) << int(Qt::ControlModifier);
    QTest::newRow("Histórico (F6)") << int(Qt::Key_F6) << 0;
    QTest::newRow("Atualizar (F5)") << int(Qt::Key_F5) << 0;
    QTest::newRow("Excluir (Ctrl+E)") << int(Qt::Key_E) << int(Qt::ControlModifier);
}

// The server went away while the window was open: whatever the user does next (a search, the record
// history, a refresh, a delete) is told in Portuguese through the application's handler, as the program
// wires it; the engine's text stays under it for the details and the log.
void TstDbForms::lostConnectionToldInPortuguese()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QStringList told;
    QStringList engineTexts;
    // The handler records the text the application would show and, for database errors, the
    // engine's own text; it returns the previous handler for restoring.
    const auto previousApp = GuardedApplication::setHandler([&](QObject *, std::exception_ptr e) {
        told << GuardedApplication::messageOf(e);
        try {
            std::rethrow_exception(e);
        } catch (const db::DatabaseError &d) {
            engineTexts << d.engineMessage();
        } catch (...) {
        }
    });
    // Installs the Portuguese wording of the controller's failure messages.
    TClsSpockDBFormController::InstallFailureWording();
    // Errors from the framework controls are forwarded to the application handler, the path the
    // program uses.
    const auto previousZel = ZelErrorHandler::install(
        [](std::exception_ptr e) { GuardedApplication::handleException(nullptr, e); });
    // The scope guard restores both handlers, the controls' first, whatever way the test ends.
    const auto restore = qScopeGuard([&] {
        ZelErrorHandler::install(previousZel);
        GuardedApplication::setHandler(previousApp);
    });
    auto w = std::make_unique<NoteTestWindow>(m_s->dm->CONTROLE);
    showWindow(*w);
    DialogAnswerer answerer(w.get());
    {
        db::Database other;
        other.setDatabaseName(m_s->path);
        other.setParams(m_s->module->dbMain->params());
        other.open();
        db::Transaction otherTr;
        otherTr.setDefaultDatabase(&other);
        otherTr.start();
        db::Statement st(&other, &otherTr);
        st.setSql(
            QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
        st.execute();
        otherTr.commit();
    }
    Question asked;
    // Only Excluir asks a question before acting; the other keys fail without one.
    if (key == Qt::Key_E)
        answerer.expect(answer(asked, QMessageBox::Yes));
    press(*w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The close after a failure must still work; the window is then destroyed.
    w->close();
    QTRY_VERIFY(!w->isVisible());
    w.reset();
    QVERIFY(!told.isEmpty());
    // Every message shown is the lost-connection message, whichever action raised it.
    for (const QString &text : std::as_const(told))
        QCOMPARE(text, TClsSpockDBFormController::ConnectionLostMessage());
    // Each message came from a database error carrying the engine text.
    QCOMPARE(engineTexts.size(), told.size());
    // The engine text mentions "shutdown", the cause of the lost connection.
    QVERIFY2(engineTexts.first().contains(QStringLiteral("shutdown")), qPrintable(engineTexts.first()));
    // Nothing went to the session's own handler: the application handler took every error.
    QVERIFY(m_s->handled.isEmpty());
    // The search and history windows open before their query fails; the answerer closes them.
    if (key == Qt::Key_E)
        QCOMPARE(asked.text, QStringLiteral("Deseja realmente excluir este registro?"));
}

// A save the rules refuse, by Ctrl+G or by Ctrl+Space, leaves the user typing where the focus was; Esc then
// asks and cancels, and the focus goes to Novo.
void TstDbForms::refusedSaveKeepsFocus()
{
    NoteTestWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(w);
    DialogAnswerer answerer(&w);
    press(w, Qt::Key_N, Qt::ControlModifier);
    fillRest(*ds);
    // The focus is placed in the document field; with no name, every save is refused.
    focusOn(w, w.documento);
    ListSeen seen;
    answerer.expect(pressOnList(seen, Qt::Key_F));
    press(w, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QTRY_VERIFY(w.isActiveWindow());
    // Checked on the application, since the refusal list took the focus while it was open.
    QTRY_COMPARE(QApplication::focusWidget(), w.documento);
    answerer.expect(pressOnList(seen, Qt::Key_F));
    press(w, Qt::Key_Space, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QTRY_COMPARE(QApplication::focusWidget(), w.documento);
    // Still three notes: both refused saves wrote nothing.
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE")), QStringLiteral("3"));
    Question q;
    answerer.expect(answer(q, QMessageBox::Yes));
    // Esc in the field, with nothing to undo, asks to cancel.
    press(w, Qt::Key_Escape);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(q.text, QStringLiteral("Deseja realmente cancelar as alterações?"));
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(w.focusWidget(), w.bbtNew());
    QVERIFY(answerer.unexpected().isEmpty());
}

// The tool bar as the clerk reads it, Tab walks it left to right, and Alt with the underlined letter presses
// the button whose caption shows it.
void TstDbForms::toolBarCaptionsOrderAndMnemonics()
{
    NoteTestWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    showWindow(w);
    DialogAnswerer answerer(&w);
    // The expected caption and the least width for each tool-bar button.
    const struct
    {
        TZelButton *button;
        const char *caption;
        int width;
    } tools[] = {
        {w.bbtNew(), "&Novo", 76},       {w.bbtModify(), "A&lterar", 76}, {w.bbtDelete(), "&Excluir", 76},
        {w.bbtFirst(), "", 28},          {w.bbtPrior(), "", 28},          {w.bbtNext(), "", 28},
        {w.bbtLast(), "", 28},           {w.bbtOk(), "&Gravar", 86},      {w.bbtCancel(), "C&ancelar", 86},
        {w.bbtOptions(), "&Opções", 86}, {w.bbtClose(), "Sai&r", 86}};
    for (const auto &t : tools) {
        QCOMPARE(t.button->text(), QString::fromUtf8(t.caption));
        QVERIFY2(t.button->width() >= t.width, qPrintable(t.button->objectName()));
    }
    // Only visible items are listed; a separator appears as "-".
    QStringList menu;
    for (QAction *item : w.mnuOptions()->actions())
        if (item->isVisible())
            menu << (item->isSeparator() ? QStringLiteral("-")
                                         : item->text() + u'\t' + item->shortcut().toString());
    // The first item text ends in 23 spaces before the tab; the comparison is exact.
    QCOMPARE(menu, (QStringList{QStringLiteral("&Pesquisar...") + QString(23, u' ') + QStringLiteral("\tF2"),
                                QStringLiteral("&Atualizar\tF5"),
                                QStringLiteral("&Histórico do registro...\tF6"), QStringLiteral("-")}));

    // Tab from Novo: the tool bar left to right past the buttons that are off, then Opções and Sair.
    focusOn(w, w.bbtNew());
    // From Novo on the first note, Tab skips Primeiro and Anterior, which are off.
    QStringList walked{w.focusWidget()->objectName()};
    for (int i = 0; i < 3; ++i) {
        press(w, Qt::Key_Tab);
        walked << w.focusWidget()->objectName();
    }
    QCOMPARE(walked, (QStringList{QStringLiteral("bbtNew"), QStringLiteral("bbtModify"),
                                  QStringLiteral("bbtDelete"), QStringLiteral("bbtNext")}));
    // At the last note Próximo, Último, Gravar and Cancelar are off, so Tab from Anterior goes to
    // Opções.
    QTest::mouseClick(w.bbtLast(), Qt::LeftButton);
    focusOn(w, w.bbtPrior());
    press(w, Qt::Key_Tab);
    QCOMPARE(w.focusWidget(), w.bbtOptions());
    press(w, Qt::Key_Tab);
    QCOMPARE(w.focusWidget(), w.bbtClose());

    // Editing, Enter from field to field and then from the last one reaches Gravar, and Enter there saves.
    press(w, Qt::Key_L, Qt::ControlModifier);
    focusOn(w, w.nota);
    // Enter from nota, the last field, goes to Gravar.
    press(w, Qt::Key_Return);
    QCOMPARE(w.focusWidget(), w.bbtOk());
    press(w, Qt::Key_Tab);
    QCOMPARE(w.focusWidget(), w.bbtCancel());
    press(w, Qt::Key_Tab);
    QCOMPARE(w.focusWidget(), w.bbtOptions());
    press(w, Qt::Key_Tab);
    QCOMPARE(w.focusWidget(), w.bbtClose());
    press(w, Qt::Key_Tab);
    // Tab from Sair wraps back to the first field.
    QCOMPARE(w.focusWidget(), w.leilao);
    focusOn(w, w.nota);
    press(w, Qt::Key_Return);
    // The first Enter moves to Gravar, the second presses it and saves.
    press(w, Qt::Key_Return);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(w.focusWidget(), w.bbtNew());

    // Alt+L alters, Alt+A cancels (asked), Alt+N starts a note, Alt+G saves it, Alt+E deletes it (asked); a
    // button pressed by its letter shows itself pressed a moment before it acts.
    press(w, Qt::Key_L, Qt::AltModifier);
    // Waited for, since a button pressed by its letter acts only after showing itself pressed.
    QTRY_COMPARE(w.State(), db::DataSetState::Edit);
    Question cancelled;
    answerer.expect(answer(cancelled, QMessageBox::Yes));
    press(w, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(answerer.allHandled());
    QTRY_COMPARE(w.State(), db::DataSetState::Browse);
    press(w, Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(w.State(), db::DataSetState::Insert);
    fillRest(*ds);
    focusOn(w, w.nome);
    QTest::keyClicks(w.nome, QStringLiteral("ALT"));
    press(w, Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'ALT'")),
             QStringLiteral("1"));
    Question deleted;
    answerer.expect(answer(deleted, QMessageBox::Yes));
    press(w, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(deleted.text, QStringLiteral("Deseja realmente excluir este registro?"));
    // Waited for as well, for the same delay.
    QTRY_COMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'ALT'")),
                 QStringLiteral("0"));
    // Alt+O opens the options menu.
    press(w, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(w.mnuOptions()->isVisible());
    // The menu is closed so it does not stay open after the test.
    w.mnuOptions()->close();
    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(u'\n')));
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

// A window shown while its notes cannot be read (a view gone, a right revoked): after the message, nothing on
// it pretends to act on a note; Excluir does not ask to delete a note that is not there.
void TstDbForms::failedOpeningLeavesNothingToActOn()
{
    execOn(m_s->path, {QStringLiteral("create view V_NOTAS as select * from CONTROLE")});
    std::unique_ptr<TdmLeilao> dm(TClsDataModule::create<TdmLeilao>());
    // The data set reads from a view that is dropped at once, so opening the window fails.
    dm->CONTROLE->setSelectSql(QStringLiteral("select * from V_NOTAS"));
    execOn(m_s->path, {QStringLiteral("drop view V_NOTAS")});
    NoteTestWindow w(dm->CONTROLE);
    DialogAnswerer answerer(&w);
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    // One message, naming the missing view.
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY2(m_s->handled.first().contains(QStringLiteral("V_NOTAS")), qPrintable(m_s->handled.first()));
    QCOMPARE(enabledNamesOf(w), (QStringList{QStringLiteral("bbtNew"), QStringLiteral("mnuUpdate")}));
    // None of these keys may act on the missing data; the data set stays inactive.
    for (Qt::Key key : {Qt::Key_E, Qt::Key_L, Qt::Key_G, Qt::Key_A, Qt::Key_Right, Qt::Key_Down, Qt::Key_P})
        press(w, key, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Inactive);
    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(u'\n')));
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(answerer.unexpected().isEmpty());
    // Closing adds no message.
    QCOMPARE(m_s->handled.size(), 1);
}

void TstDbForms::childWindowLayout()
{
    // The owner is never shown; the checks here need only its wiring.
    NavNoteWindow owner(m_s->dm->CONTROLE);
    std::unique_ptr<TdmLeilao> items(TClsDataModule::create<TdmLeilao>());
    ItemNoteWindow w(&owner, items->CONTROLE);
    // The owner lends its transaction and commits; the item window is always a Spock window.
    QCOMPARE(w.ActiveTransaction(), owner.ActiveTransaction());
    QVERIFY(!w.Logic()->AllowCommit_RollBack());
    // The item window starts with DisableSpock set.
    QVERIFY(w.DisableSpock());
    QCOMPARE(w.Logic()->OwnerForm(), owner.Logic());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.bbtOk()->text(), QStringLiteral("&Adicionar"));
    QCOMPARE(w.bbtCancel()->text(), QStringLiteral("&Cancelar"));
    QCOMPARE(w.bbtDelete()->text(), QStringLiteral("&Excluir"));
    QCOMPARE(w.bbtClose()->text(), QStringLiteral("Sai&r"));
    QVERIFY(!w.bbtOptions()->isVisible());
    // The history item keeps F6 and is on the shortcut menu, so F6 works with no Opções button.
    QCOMPARE(w.HistricodoRegistro1()->shortcut(), QKeySequence(Qt::Key_F6));
    QVERIFY(w.POPUP_SHORTCUT()->actions().contains(w.HistricodoRegistro1()));
    QCOMPARE(w.HistricodoRegistro1()->text(), QStringLiteral("Histórico do Registro..."));
    // A column at the right of the content, pictures above the captions, every caption whole.
    for (TZelButton *b : {w.bbtOk(), w.bbtCancel(), w.bbtClose(), w.bbtDelete()}) {
        QCOMPARE(b->Layout(), TZelButton::blGlyphTop);
        QVERIFY(b->width() >= 64 && b->height() >= 40);
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        QVERIFY(b->mapTo(&w, QPoint(0, 0)).x() > w.nome->mapTo(&w, QPoint(w.nome->width(), 0)).x());
    }
    // Excluir sits in its own panel; its position is its y plus the panel's y, below Sair.
    QVERIFY(w.bbtDelete()->y() + w.pnlDelete()->y() > w.bbtClose()->y());
    QVERIFY(w.bvlVertButtons()->isVisible());
    // "Sai&r" sits right under "&Cancelar" while DisableSpock holds, one button lower without it.
    const int step = w.bbtCancel()->y() - w.bbtOk()->y();
    const int spock = w.bbtClose()->y();
    QCOMPARE(spock, w.bbtCancel()->y() + step);
    // The layout is activated at once so the new position can be read without an event loop.
    w.setDisableSpock(false);
    w.pnlButtons()->layout()->activate();
    QCOMPARE(w.bbtClose()->y(), spock + step);
    w.setDisableSpock(true);
    w.pnlButtons()->layout()->activate();
    QCOMPARE(w.bbtClose()->y(), spock);
}

void TstDbForms::childHints_data()
{
    QTest::addColumn<int>("gender");
    QTest::addColumn<QStringList>("hints");
    QTest::newRow("masculino") << int(gnMale)
                               << QStringList{
                                      QStringLiteral("Abandonar|Sai do cadastro de Itens"),
                                      QStringLiteral("Cancelar|Cancela a operação"),
                                      QStringLiteral("Gravar Registro|Grava os dados no Item"),
                                      QStringLiteral("Excluir Registro|Exclui o Item atual <Ctrl+E>")};
    QTest::newRow("feminino") << int(gnFemale)
                              << QStringList{QStringLiteral("Abandonar|Sai do cadastro de Itens"),
                                             QStringLiteral("Cancelar|Cancela a operação"),
                                             QStringLiteral("Gravar Registro|Grava os dados na Item"),
                                             QStringLiteral("Excluir Registro|Exclui a Item atual <Ctrl+E>")};
}

void TstDbForms::childHints()
{
    QFETCH(int, gender);
    std::unique_ptr<TdmLeilao> items(TClsDataModule::create<TdmLeilao>());
    // No owner here; the hints need only the captions.
    ItemNoteWindow w(nullptr, items->CONTROLE, TGender(gender));
    // QTEST compares against the "hints" column of the current data row.
    QTEST((QStringList{w.bbtClose()->toolTip(), w.bbtCancel()->toolTip(), w.bbtOk()->toolTip(),
                       w.bbtDelete()->toolTip()}),
          "hints");
    QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro de Itens - (15/02/2008)"));
}

// Shown, the item window edits the current item (a new one when there is none) and comes back to editing
// after every save and cancel; what it saves stays in the owner's transaction until the owner commits, and
// is logged under the owner's name and record.
void TstDbForms::childWindowIsAlwaysEditing()
{
    std::unique_ptr<NavNoteWindow> owner;
    std::unique_ptr<TdmLeilao> items;
    std::unique_ptr<ItemNoteWindow> child;
    openChild(owner, items, child);
    ItemNoteWindow &w = *child;
    TZelDataSet *ds = items->CONTROLE;
    // Waited for, since the item window enters edit mode after it is shown.
    QTRY_COMPARE(w.State(), db::DataSetState::Edit);
    QCOMPARE(ds->transaction(), owner->Transaction());
    // The owner's current note ID; the log row below is written under it.
    const int ownerId = m_s->dm->CONTROLE->fieldByName(QStringLiteral("ID")).asInteger();
    const int itemId = ds->fieldByName(QStringLiteral("ID")).asInteger();
    DialogAnswerer answerer(&w);

    // Nothing acts until the window built on it activates its area.
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Edit);
    w.setAreaActive(true);

    // Cancelar answered No keeps the typing; Yes drops it and edits the item again.
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.nome->setFocus();
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("OUTRO"));
    Question kept;
    answerer.expect(answer(kept, QMessageBox::No));
    QTest::mouseClick(w.bbtCancel(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(kept.text, QStringLiteral("Deseja realmente cancelar as alterações?"));
    QCOMPARE(kept.defaultButton, QStringLiteral("Não"));
    QCOMPARE(w.State(), db::DataSetState::Edit);
    QCOMPARE(w.nome->text(), QStringLiteral("OUTRO"));
    Question dropped;
    answerer.expect(answer(dropped, QMessageBox::Yes));
    QTest::mouseClick(w.bbtCancel(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    // The cancel drops the typing and puts the item back in edit mode, its field again the stored
    // value.
    QTRY_COMPARE(w.State(), db::DataSetState::Edit);
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(),
             scalar(QStringLiteral("select CLI_NOME from CONTROLE where ID = %1").arg(itemId)));

    // Adicionar saves the item and starts a new one at once.
    const QString oldName = ds->fieldByName(QStringLiteral("CLI_NOME")).asString();
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ITEM NOVO"));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    // Adicionar saves the item and at once starts a new one in insert mode.
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.AreaActive());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'ITEM NOVO'")),
             QStringLiteral("0")); // the owner has not committed yet
    // Only the owner's commit makes the item visible to other connections.
    owner->Logic()->CommitWork();
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'ITEM NOVO'")),
             QStringLiteral("1"));
    // The log row carries the owner's ID and form name, and "Item Modificado:" with the changed
    // field.
    QCOMPARE(scalar(QStringLiteral("select TABLEID || '|' || FORMNAME || '|' || TELA || '|' || LOG from "
                                   "USUARIO_LOG")),
             QStringLiteral("%1|frmNavNota1|Cadastro de Notas|Item Modificado:|Nome:%2>>ITEM NOVO.")
                 .arg(ownerId)
                 .arg(oldName));
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));

    // Closing asks nothing and hands the data back.
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY(!ds->isActive());
    // After the child closes, the owner is browsing.
    QCOMPARE(owner->State(), db::DataSetState::Browse);
}

void TstDbForms::childDeleteAndHistory()
{
    std::unique_ptr<NavNoteWindow> owner;
    std::unique_ptr<TdmLeilao> items;
    std::unique_ptr<ItemNoteWindow> child;
    openChild(owner, items, child);
    ItemNoteWindow &w = *child;
    TZelDataSet *ds = items->CONTROLE;
    QTRY_COMPARE(w.State(), db::DataSetState::Edit);
    w.setAreaActive(true);
    DialogAnswerer answerer(&w);
    QStringList opened;
    const auto previousHook = TClsNavDBForm::RecordHistoryHook;
    TClsNavDBForm::RecordHistoryHook = [&opened](QWidget *, const QString &form, int id) {
        opened << form + u'|' + QString::number(id);
    };
    const auto restore = qScopeGuard([previousHook] { TClsNavDBForm::RecordHistoryHook = previousHook; });

    // F6: the history of the item under the item window's own name.
    const int id = ds->fieldByName(QStringLiteral("ID")).asInteger();
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    QTest::keyClick(&w, Qt::Key_F6);
    // The hook receives the item window's own name and the item ID.
    QCOMPARE(opened, QStringList{QStringLiteral("frmItemNota1|%1").arg(id)});

    // Excluir: the stop sign, No as default; Yes deletes and the next item is edited.
    Question deleted;
    answerer.expect(answer(deleted, QMessageBox::Yes));
    QTest::mouseClick(w.bbtDelete(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(deleted.icon, QMessageBox::Critical);
    QCOMPARE(deleted.defaultButton, QStringLiteral("Não"));
    QTRY_COMPARE(w.State(), db::DataSetState::Edit);
    // After the delete, another item is being edited.
    QVERIFY(ds->fieldByName(QStringLiteral("ID")).asInteger() != id);
    owner->Logic()->CommitWork();
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID = %1").arg(id)),
             QStringLiteral("0"));

    // Deleting every item leaves a new one to fill in; deleting the new one logs nothing.
    while (!ds->isEmpty() && w.State() == db::DataSetState::Edit) {
        answerer.expect(answer(deleted, QMessageBox::Yes));
        QTest::mouseClick(w.bbtDelete(), Qt::LeftButton);
        QTRY_VERIFY(answerer.allHandled());
        QTRY_VERIFY(w.State() != db::DataSetState::Browse);
    }
    // With no items left, the window starts a new one in insert mode.
    QTRY_COMPARE(w.State(), db::DataSetState::Insert);
    owner->Logic()->CommitWork();
    // The log count before deleting the unsaved item.
    const QString logged = scalar(QStringLiteral("select count(*) from USUARIO_LOG"));
    answerer.expect(answer(deleted, QMessageBox::Yes));
    QTest::mouseClick(w.bbtDelete(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QTRY_COMPARE(w.State(), db::DataSetState::Insert);
    owner->Logic()->CommitWork();
    // Deleting an item never saved leaves the log count unchanged.
    QCOMPARE(scalar(QStringLiteral("select count(*) from USUARIO_LOG")), logged);

    // F6 on a new item (no ID yet) opens nothing.
    opened.clear();
    // F6 on an item with no ID does not call the hook.
    QTest::keyClick(&w, Qt::Key_F6);
    QVERIFY(opened.isEmpty());
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

// QTEST_MAIN creates the application and runs each slot between init() and cleanup().
QTEST_MAIN(TstDbForms)
#include "tst_dbforms.moc"
