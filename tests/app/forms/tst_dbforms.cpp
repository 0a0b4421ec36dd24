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
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/programdirectory.h"
#include "platform/db/field.h"

#include <QApplication>
#include <QDate>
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
            if (modal == m_handling)
                return;
            m_handling = modal;
            if (m_handlers.empty()) {
                m_unexpected << modal->windowTitle();
                modal->close();
                return;
            }
            Handler handle = std::move(m_handlers.front());
            m_handlers.pop_front();
            handle(modal);
        });
        m_timer.start();
    }
    void expect(Handler handler)
    {
        m_handling = nullptr;
        m_handlers.push_back(std::move(handler));
    }
    bool allHandled() const { return m_handlers.empty(); }
    QStringList unexpected() const { return m_unexpected; }

private:
    QWidget *m_window;
    QPointer<QWidget> m_handling;
    std::deque<Handler> m_handlers;
    QStringList m_unexpected;
    QTimer m_timer;
};

/// A question as the user saw it: caption, text, icon and default button; then the answer is clicked.
struct Question
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
};

DialogAnswerer::Handler answer(Question &seen, QMessageBox::StandardButton button)
{
    return [&seen, button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.defaultButton = box->defaultButton() == box->button(QMessageBox::No) ? QStringLiteral("Não")
                                                                                  : QStringLiteral("Sim");
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    };
}

/// A note window with the command panel and one edit, the client's name.
class NoteWindow : public TClsCustomDBForm
{
public:
    explicit NoteWindow(TZelDataSet *dataSet, db::Transaction *transaction)
    {
        setObjectName(QStringLiteral("frmNotaJanela1"));
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        setActiveTransaction(transaction);
        SetActiveDataSource(source);
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
        nome = new TZelSpockEdit(ClientArea());
        nome->setObjectName(QStringLiteral("edtNome"));
        nome->setDataSource(source);
        nome->setDataField(QStringLiteral("CLI_NOME"));
        auto *layout = new QVBoxLayout(ClientArea());
        layout->addWidget(nome);
    }
    TZelSpockEdit *nome;
};

/// A complete note window: tool bar, command panel, its own transaction.
class NavNoteWindow : public TClsNavDBForm
{
public:
    explicit NavNoteWindow(TZelDataSet *dataSet)
    {
        setObjectName(QStringLiteral("frmNavNota1"));
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        SetActiveDataSource(source);
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    }
    QList<QObject *> enabledControls() const
    {
        QList<QObject *> on;
        for (QObject *o :
             std::initializer_list<QObject *>{bbtNew(), bbtModify(), bbtDelete(), bbtFirst(), bbtPrior(),
                                              bbtNext(), bbtLast(), bbtOk(), bbtCancel()})
            if (static_cast<QWidget *>(o)->isEnabled())
                on << o;
        for (QAction *a : {mnuSearch(), mnuUpdate(), mnuHistory(), mnuOrderBy()->menuAction()})
            if (a->isEnabled())
                on << a;
        return on;
    }
    QStringList enabledNames() const
    {
        QStringList names;
        for (QObject *o : enabledControls())
            names << o->objectName();
        return names;
    }
};

/// An item window over notes, opened from a note window: the client's name in its content.
class ItemNoteWindow : public TClsNavChildDBForm
{
public:
    ItemNoteWindow(TClsSpockDBForm *owner, TZelDataSet *dataSet, TGender gender = gnMale)
        : TClsNavChildDBForm(owner)
    {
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

} // namespace

class TstDbForms : public QObject
{
    Q_OBJECT

private slots:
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
    QString scalar(const QString &sql) { return scalarOn(m_s->path, sql); }

    std::unique_ptr<SchemaTemplate> m_template;
    int m_copies = 0;
    std::unique_ptr<NoteSession> m_s;
    std::unique_ptr<NoteWindow> m_window;
};

void TstDbForms::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
}

void TstDbForms::init()
{
    m_s = std::make_unique<NoteSession>(*m_template, QStringLiteral("forms%1.fdb").arg(++m_copies));
}

void TstDbForms::cleanup()
{
    m_window.reset();
    m_s.reset();
}

void TstDbForms::openChild(std::unique_ptr<NavNoteWindow> &owner, std::unique_ptr<TdmLeilao> &items,
                           std::unique_ptr<ItemNoteWindow> &child)
{
    owner = std::make_unique<NavNoteWindow>(m_s->dm->CONTROLE);
    owner->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    owner->Logic()->WaitWhileBusy();
    items.reset(TClsDataModule::create<TdmLeilao>());
    child = std::make_unique<ItemNoteWindow>(owner.get(), items->CONTROLE);
    child->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(child.get()));
    child->Logic()->WaitWhileBusy();
}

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
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.nome->setFocus();
    QTRY_VERIFY(w.nome->hasFocus());
}

void TstDbForms::fillRest(db::DataSet &ds)
{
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
    QVERIFY(!w.bbtOk()->isEnabled());
    QVERIFY(!w.bbtCancel()->isEnabled());

    // Editing enables the command panel.
    w.Logic()->NewAction();
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.bbtOk()->isEnabled());
    QVERIFY(w.bbtCancel()->isEnabled());
    QVERIFY(!w.mnuAtivaEmpresa()->isEnabled());

    // Gravar on an empty note: the consistency list shows the error and offers no "&Sim".
    QStringList findings;
    bool yesOffered = true;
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
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QVERIFY(!yesOffered);
    QVERIFY2(findings.join(u'\n').contains(QStringLiteral("Falta informar o nome do cliente!")),
             qPrintable(findings.join(u'\n')));
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.AreaActive());
    QVERIFY(w.bbtOk()->isEnabled());

    // Type the name, fill the rest, Gravar: saved, committed, browsing with the panel off.
    fillRest(*ds);
    focusName(w);
    QTest::keyClicks(w.nome, QStringLiteral("DIEGO"));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(!w.AreaActive());
    QVERIFY(!w.bbtOk()->isEnabled());
    QVERIFY(!w.bbtCancel()->isEnabled());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'DIEGO'")),
             QStringLiteral("1"));
    QCOMPARE(scalar(QStringLiteral("select LOG from USUARIO_LOG")), QStringLiteral("Registro Inserido."));

    // Cancelar (Ctrl+A) during a change: No keeps the edit, Yes throws it away.
    w.Logic()->ModifyAction();
    focusName(w);
    w.nome->selectAll();
    QTest::keyClicks(w.nome, QStringLiteral("NAO GRAVAR"));
    Question asked;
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
    QTest::keyClick(w.nome, Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(again.text, QStringLiteral("Deseja realmente cancelar as alterações?"));
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(!w.AreaActive());
    QVERIFY(!w.bbtCancel()->isEnabled());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'NAO GRAVAR'")),
             QStringLiteral("0"));
    QVERIFY(ds->fieldByName(QStringLiteral("CLI_NOME")).asString() != QStringLiteral("NAO GRAVAR"));
    QVERIFY(answerer.unexpected().isEmpty());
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
    QVERIFY(w.close());
    QTRY_VERIFY(answerer.allHandled());
    QTRY_VERIFY(!w.isVisible());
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
    NoteWindow w(m_s->dm->CONTROLE, m_s->tr.get());
    w.SetCaptions(QStringLiteral("Lote"), QStringLiteral("Lotes"), TGender(gender));
    QCOMPARE(w.bbtOk()->toolTip(), ok);
    QCOMPARE(w.bbtCancel()->toolTip(), QStringLiteral("Cancelar|Cancela a operação <Ctrl+A>"));
}

void TstDbForms::navEnabling_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("focus");

    // No orderings offered: "Ordenar por" stays hidden, and a hidden item is never usable.
    const QStringList menu{QStringLiteral("mnuSearch"), QStringLiteral("mnuUpdate"),
                           QStringLiteral("mnuHistory")};
    const QStringList edit{QStringLiteral("bbtNew"), QStringLiteral("bbtModify"),
                           QStringLiteral("bbtDelete")};
    const QStringList back{QStringLiteral("bbtFirst"), QStringLiteral("bbtPrior")};
    const QStringList forward{QStringLiteral("bbtNext"), QStringLiteral("bbtLast")};
    QTest::newRow("vazia") << 0 << QString()
                           << QStringList{QStringLiteral("bbtNew"), QStringLiteral("mnuUpdate")}
                           << QStringLiteral("bbtNew");
    QTest::newRow("um registro") << 1 << QString() << edit + forward + menu << QStringLiteral("bbtNew");
    QTest::newRow("primeiro") << 3 << QString() << edit + forward + menu << QStringLiteral("bbtNew");
    // Back to the first with the mouse: the focus leaves the button that just went off.
    QTest::newRow("de volta ao primeiro")
        << 3 << QStringLiteral("L F") << edit + forward + menu << QStringLiteral("bbtNext");
    QTest::newRow("meio") << 3 << QStringLiteral(">") << edit + back + forward + menu
                          << QStringLiteral("bbtNew");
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
    execOn(m_s->path, {QStringLiteral("delete from CONTROLE where ID > %1").arg(100 + rows)});
    NavNoteWindow w(m_s->dm->CONTROLE);
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    QTRY_VERIFY(w.isActiveWindow());
    for (const QString &move : moves.split(u' ', Qt::SkipEmptyParts)) {
        if (move == QStringLiteral(">"))
            QTest::keyClick(&w, Qt::Key_Right, Qt::ControlModifier);
        else
            QTest::mouseClick(move == QStringLiteral("L") ? w.bbtLast() : w.bbtFirst(), Qt::LeftButton);
    }
    QStringList sortedEnabled = enabled;
    sortedEnabled.sort();
    QStringList actual = w.enabledNames();
    actual.sort();
    QVERIFY2(actual == sortedEnabled, qPrintable(actual.join(u' ')));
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
    QCOMPARE(ds->transaction(), w.Transaction());
    DialogAnswerer answerer(&w);

    // Novo: only the command panel is usable while editing.
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QStringList editing = w.enabledNames();
    editing.sort();
    QCOMPARE(editing, (QStringList{QStringLiteral("bbtCancel"), QStringLiteral("bbtOk")}));

    // Ctrl+Space with a valid note saves it and starts the next one at once.
    fillRest(*ds);
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ELISA"));
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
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
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where ID = %1").arg(id)),
             QStringLiteral("0"));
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
    const QStringList actual{w.bbtNew()->toolTip(),   w.bbtModify()->toolTip(), w.bbtDelete()->toolTip(),
                             w.bbtFirst()->toolTip(), w.bbtPrior()->toolTip(),  w.bbtNext()->toolTip(),
                             w.bbtLast()->toolTip(),  w.mnuSearch()->toolTip(), w.mnuUpdate()->toolTip()};
    QCOMPARE(actual, hints);
}

void TstDbForms::ordering_data()
{
    QTest::addColumn<QString>("orderFields");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("firstName");

    const QString two = QStringLiteral("CONTROLE.CLI_NOME;CONTROLE.LEILAO_DATA");
    const QStringList labels{QStringLiteral("Nome       "), QStringLiteral("Data Leilão       ")};
    QTest::newRow("escolha guardada")
        << two << QStringLiteral("1") << true << labels << QStringLiteral("Order1") << QStringLiteral("ANA");
    QTest::newRow("nada guardado") << two << QString() << true << labels << QStringLiteral("Order0")
                                   << QStringLiteral("AAA ULTIMO");
    QTest::newRow("índice além dos itens")
        << two << QStringLiteral("5") << true << labels << QString() << QStringLiteral("ANA");
    QTest::newRow("sem tabela no item")
        << QStringLiteral("CLI_NOME") << QString() << true << QStringList{labels.first()}
        << QStringLiteral("Order0") << QStringLiteral("AAA ULTIMO");
    QTest::newRow("sem ordenações") << QString() << QStringLiteral("1") << true << QStringList() << QString()
                                    << QStringLiteral("ANA");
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
    execOn(m_s->path, {noteInsert(105, QStringLiteral("2008-02-20"), QStringLiteral("AAA ULTIMO"))});
    const QString user = m_s->module->ZelSQLGlobals->Usuario();
    if (!stored.isEmpty())
        QVERIFY(m_s->module->SetParam(QStringLiteral("frmNavNota1OI"), stored, user, QStringLiteral("1")));
    NavNoteWindow w(m_s->dm->CONTROLE);
    w.Logic()->setOrderFields(orderFields);
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    QCOMPARE(w.Logic()->DataReady(), opens);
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
    if (items.size() < 2)
        return;

    // Choosing the name ordering keeps the record and is remembered when the window closes.
    QTest::mouseClick(w.bbtLast(), Qt::LeftButton);
    const QString current = ds->fieldByName(QStringLiteral("CLI_NOME")).asString();
    w.mnuOrderBy()->actions().at(0)->trigger();
    QVERIFY(w.mnuOrderBy()->actions().at(0)->isChecked());
    QVERIFY(!w.mnuOrderBy()->actions().at(1)->isChecked());
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), current);
    ds->first();
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("AAA ULTIMO"));
    QVERIFY(w.close());
    QCOMPARE(m_s->module->GetParam(QStringLiteral("frmNavNota1OI"), user, QStringLiteral("1")),
             QStringLiteral("0"));
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstDbForms::areaAndGridFollowTheEdit()
{
    GridNoteWindow w(m_s->dm->CONTROLE);
    TZelDataSet *ds = m_s->dm->CONTROLE;
    QCOMPARE(w.Area()->DataSource(), w.ActiveDataSource());
    QCOMPARE(w.GridActiveDataSet()->DataSource(), w.ActiveDataSource());
    QCOMPARE(w.GridActiveDataSet()->toolTip(), QStringLiteral("Grade de visualização do Cadastro de Nota"));
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    DialogAnswerer answerer(&w);

    // Browsing: the grid is usable, the edit is not.
    QVERIFY(w.GridActiveDataSet()->isEnabled());
    QVERIFY(!w.nome->isEnabled());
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
    QTest::keyClick(w.nome, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'FABIO'")),
             QStringLiteral("1"));
    QVERIFY(w.GridActiveDataSet()->isEnabled());
    QVERIFY(!w.nome->isEnabled());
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
    QCOMPARE(w.nome->text(), QStringLiteral("ANA"));
    QCOMPARE(w.State(), db::DataSetState::Edit);
    Question asked;
    answerer.expect(answer(asked, QMessageBox::Yes));
    QTest::keyClick(w.nome, Qt::Key_Escape);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(asked.text, QStringLiteral("Deseja realmente cancelar as alterações?"));
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(w.isVisible());

    // Browsing, Esc leaves the window without a question.
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!m_s->dm->CONTROLE->isActive());
    QVERIFY(answerer.unexpected().isEmpty());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'NAO GRAVAR'")),
             QStringLiteral("0"));
}

void TstDbForms::childWindowLayout()
{
    NavNoteWindow owner(m_s->dm->CONTROLE);
    std::unique_ptr<TdmLeilao> items(TClsDataModule::create<TdmLeilao>());
    ItemNoteWindow w(&owner, items->CONTROLE);
    // The owner lends its transaction and commits; the item window is always a Spock window.
    QCOMPARE(w.ActiveTransaction(), owner.ActiveTransaction());
    QVERIFY(!w.Logic()->AllowCommit_RollBack());
    QVERIFY(w.DisableSpock());
    QCOMPARE(w.Logic()->OwnerForm(), owner.Logic());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.bbtOk()->text(), QStringLiteral("&Adicionar"));
    QCOMPARE(w.bbtCancel()->text(), QStringLiteral("&Cancelar"));
    QCOMPARE(w.bbtDelete()->text(), QStringLiteral("&Excluir"));
    QCOMPARE(w.bbtClose()->text(), QStringLiteral("Sai&r"));
    QVERIFY(!w.bbtOptions()->isVisible());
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
    QVERIFY(w.bbtDelete()->y() + w.pnlDelete()->y() > w.bbtClose()->y());
    QVERIFY(w.bvlVertButtons()->isVisible());
    // "Sai&r" sits right under "&Cancelar" while DisableSpock holds, one button lower without it.
    const int step = w.bbtCancel()->y() - w.bbtOk()->y();
    const int spock = w.bbtClose()->y();
    QCOMPARE(spock, w.bbtCancel()->y() + step);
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
    ItemNoteWindow w(nullptr, items->CONTROLE, TGender(gender));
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
    QTRY_COMPARE(w.State(), db::DataSetState::Edit);
    QCOMPARE(ds->transaction(), owner->Transaction());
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
    QTRY_COMPARE(w.State(), db::DataSetState::Edit);
    QCOMPARE(ds->fieldByName(QStringLiteral("CLI_NOME")).asString(),
             scalar(QStringLiteral("select CLI_NOME from CONTROLE where ID = %1").arg(itemId)));

    // Adicionar saves the item and starts a new one at once.
    const QString oldName = ds->fieldByName(QStringLiteral("CLI_NOME")).asString();
    ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ITEM NOVO"));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(w.AreaActive());
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'ITEM NOVO'")),
             QStringLiteral("0")); // the owner has not committed yet
    owner->Logic()->CommitWork();
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where CLI_NOME = 'ITEM NOVO'")),
             QStringLiteral("1"));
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
    QCOMPARE(opened, QStringList{QStringLiteral("frmItemNota1|%1").arg(id)});

    // Excluir: the stop sign, No as default; Yes deletes and the next item is edited.
    Question deleted;
    answerer.expect(answer(deleted, QMessageBox::Yes));
    QTest::mouseClick(w.bbtDelete(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(deleted.icon, QMessageBox::Critical);
    QCOMPARE(deleted.defaultButton, QStringLiteral("Não"));
    QTRY_COMPARE(w.State(), db::DataSetState::Edit);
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
    QTRY_COMPARE(w.State(), db::DataSetState::Insert);
    owner->Logic()->CommitWork();
    const QString logged = scalar(QStringLiteral("select count(*) from USUARIO_LOG"));
    answerer.expect(answer(deleted, QMessageBox::Yes));
    QTest::mouseClick(w.bbtDelete(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QTRY_COMPARE(w.State(), db::DataSetState::Insert);
    owner->Logic()->CommitWork();
    QCOMPARE(scalar(QStringLiteral("select count(*) from USUARIO_LOG")), logged);

    // F6 on a new item (no ID yet) opens nothing.
    opened.clear();
    QTest::keyClick(&w, Qt::Key_F6);
    QVERIFY(opened.isEmpty());
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

QTEST_MAIN(TstDbForms)
#include "tst_dbforms.moc"
