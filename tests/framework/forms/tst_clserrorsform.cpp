/*
 * Tests TClsErrorsForm, the consistency list shown before saving. It lists errors, then warnings,
 * then hints, each group in the order found, and drops unknown kinds. It shows the Yes button and
 * the confirm label only when no error is listed, and answers S, N, F and Escape. Enter or a
 * double click focuses the finding's control, turning tab sheets as needed, or the control bound
 * to its field. Each test runs against a fresh CallerForm made in init. whenShown runs the checks
 * inside the modal ShowFor and then closes the form so ShowFor returns.
 */
#include "../controls/controlstestsupport.h"

#include "framework/controls/zelbutton.h"
#include "framework/controls/zellistbox.h"
#include "framework/controls/zelspockedit.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zelsqlglobals.h"
#include "framework/forms/clserrorsform.h"
#include "framework/validation/evalobj.h"
#include "framework/validation/zelevaluate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

// The control and field default to empty, giving a finding that points at nothing.
TZelError finding(int kind, const QString &message, const QString &control = {}, const QString &field = {})
{
    TZelError e;
    e.Kind = kind;
    e.Message = message;
    e.ControlName = control;
    e.FieldName = field;
    return e;
}

/// The calling window: "edtNumero" on the first tab sheet, "edtValor" inside a group on the second.
struct CallerForm : TClsForm
{
    QTabWidget *pages;
    QLineEdit *numero, *valor;
    // edtValor sits inside the pnlValores group on the second sheet. Going to it must therefore
    // switch the tab widget to index 1, while edtNumero is on sheet 0.
    CallerForm()
    {
        setWindowTitle(QStringLiteral("Cadastro de Notas"));
        auto *layout = new QVBoxLayout(this);
        pages = new QTabWidget(this);
        auto *first = new QWidget;
        numero = new QLineEdit(first);
        numero->setObjectName(QStringLiteral("edtNumero"));
        new QVBoxLayout(first);
        first->layout()->addWidget(numero);
        auto *second = new QWidget;
        auto *group = new QWidget(second);
        group->setObjectName(QStringLiteral("pnlValores"));
        new QVBoxLayout(second);
        second->layout()->addWidget(group);
        valor = new QLineEdit(group);
        valor->setObjectName(QStringLiteral("edtValor"));
        new QVBoxLayout(group);
        group->layout()->addWidget(valor);
        pages->addTab(first, QStringLiteral("Nota"));
        pages->addTab(second, QStringLiteral("Valores"));
        layout->addWidget(pages);
        resize(600, 400);
    }
};

/// Runs `act` once the consistency list is shown and active; rejects it after a deadline so no test hangs.
void whenShown(TClsErrorsForm *form, std::function<void()> act)
{
    // A zero timer fires only once ShowFor's modal loop is running. If the form never becomes
    // active it is rejected, so ShowFor returns instead of waiting. After act, a two-second guard
    // rejects it if it is still visible.
    QTimer::singleShot(0, form, [form, act] {
        if (!QTest::qWaitForWindowActive(form)) {
            form->reject();
            return;
        }
        act();
        QTimer::singleShot(2000, form, [form] {
            if (form->isVisible())
                form->reject();
        });
    });
}

void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The key goes to the window handle, so it reaches whichever widget has focus there, normally
    // the list.
    QTest::keyClick(w->windowHandle(), key, mods);
}

// Returns the item texts in list order, as the user sees them.
QStringList rows(const TZelListBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

/// Two fields, the first with a warning and a hint, the second with an error found later.
class TwoFieldRules : public TEvalObj
{
public:
    // The NUMERO rule adds a warning and then a hint; the VALOR rule adds an error. Loaded into
    // the form, the error is listed first even though it is found last.
    TwoFieldRules()
    {
        RegisterRule(QStringLiteral("NUMERO"), [](const TEvalInfo &, TZelErrors &errors) {
            TZelError w =
                finding(ZelErrorKind::Warning, QStringLiteral("Número repetido"), "edtNumero", "NUMERO");
            errors.Add(w);
            errors.Add(
                finding(ZelErrorKind::Hint, QStringLiteral("Confira o número"), "edtNumero", "NUMERO"));
        });
        RegisterRule(QStringLiteral("VALOR"), [](const TEvalInfo &, TZelErrors &errors) {
            errors.Add(finding(ZelErrorKind::Error, QStringLiteral("Falta o valor"), "edtValor", "VALOR"));
        });
    }
};

/// Rules that find only warnings and hints for NUMERO, or also an error for VALOR.
class WarningRules : public TEvalObj
{
public:
    // Registers only the NUMERO rule, which adds a single warning. In confirmPost this is the case
    // with findings but no error.
    WarningRules()
    {
        RegisterRule(QStringLiteral("NUMERO"), [](const TEvalInfo &, TZelErrors &errors) {
            errors.Add(
                finding(ZelErrorKind::Warning, QStringLiteral("Número repetido"), "edtNumero", "NUMERO"));
        });
    }
};

class NoFindingRules : public TEvalObj
{
public:
    NoFindingRules()
    {
        // The rule adds nothing, so ConfirmPost has no findings to show and posts at once.
        RegisterRule(QStringLiteral("NUMERO"), [](const TEvalInfo &, TZelErrors &) {});
    }
};

/// A data-entry window on CONTROLE: CLI_NOME is edited in a control whose name no rule knows.
struct DataEntryForm : CallerForm
{
    db::DataSet *dataSet = nullptr;
    TZelSpockEdit *nome;
    // The TZelSpockEdit is bound to CLI_NOME and gets a name no finding uses. A finding can then
    // reach it only through its field. ActiveDataSet returns the source's data set.
    DataEntryForm(db::DataSource *source)
    {
        dataSet = source->dataSet();
        nome = new TZelSpockEdit(pages->widget(0));
        nome->setObjectName(QStringLiteral("ZelSpockEdit1"));
        pages->widget(0)->layout()->addWidget(nome);
        nome->setDataSource(source);
        nome->setDataField(QStringLiteral("CLI_NOME"));
    }
    db::DataSet *ActiveDataSet() const override { return dataSet; }
};

} // namespace

class TstClsErrorsForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void orderAndState_data();
    void orderAndState();
    void loadsTheEvaluatorsFindings();
    void keys_data();
    void keys();
    void goesToTheControlOfAFinding_data();
    void goesToTheControlOfAFinding();
    void manyFindingsByKeysAndClicks();
    void goesToTheControlOfTheField_data();
    void goesToTheControlOfTheField();
    void confirmPost_data();
    void confirmPost();
    void placedOverTheCaller();
    void longFindingsShowWhole();
    void oneInstance();
    void screenshot();

private:
    // Published once in initTestCase and kept for the whole run, since each form test runs after
    // it.
    TZelSQLGlobals m_globals;
    CallerForm *m_caller = nullptr;
};

void TstClsErrorsForm::initTestCase()
{
    MainConnection::publish(nullptr, &m_globals);
}

void TstClsErrorsForm::init()
{
    // Deleting null on the first run does nothing. On later runs it removes the previous test's
    // caller so focus and page state start fresh.
    delete m_caller;
    m_caller = new CallerForm;
    m_caller->show();
    QApplication::setActiveWindow(m_caller);
    // On a bare X server (pictures) no window manager activates windows.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QVERIFY(QTest::qWaitForWindowExposed(m_caller));
    else
        QVERIFY(QTest::qWaitForWindowActive(m_caller));
    // Focus starts on edtNumero, so a test can tell whether going to a finding moved it.
    m_caller->numero->setFocus();
}

void TstClsErrorsForm::orderAndState_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("canSave");
    // Kinds 0, 1 and 2 are hint, warning and error. For {1, 0, 2} the error m2 comes first, then
    // warning m0, then hint m1. Any error hides saving.
    QTest::newRow("error found last is listed first")
        << QList<int>{1, 0, 2} << QStringList{"[Erro] - m2", "[Aviso] - m0", "[Dica] - m1"} << false;
    QTest::newRow("warnings and hints")
        << QList<int>{0, 1, 1, 0} << QStringList{"[Aviso] - m1", "[Aviso] - m2", "[Dica] - m0", "[Dica] - m3"}
        << true;
    // Kinds 3 and -1 are dropped, leaving only the hint m2. With no error listed, saving is still
    // offered.
    QTest::newRow("unknown kinds are not listed")
        << QList<int>{3, -1, 0} << QStringList{"[Dica] - m2"} << true;
    // Two errors keep their found order, m0 before m2.
    QTest::newRow("two errors") << QList<int>{2, 1, 2}
                                << QStringList{"[Erro] - m0", "[Erro] - m2", "[Aviso] - m1"} << false;
}

void TstClsErrorsForm::orderAndState()
{
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, listed);
    QFETCH(bool, canSave);
    TClsErrorsForm form;
    form.Reset();
    for (int i = 0; i < kinds.size(); ++i)
        form.AddFinding(finding(kinds.at(i), QStringLiteral("m%1").arg(i)));
    QStringList shown;
    bool yesShown = false, labelShown = false, focusOnList = false;
    int selected = -2;
    QString noCaption;
    whenShown(&form, [&] {
        shown = rows(form.Errors());
        yesShown = form.bbtYes()->isVisible();
        labelShown = form.lblConfirm()->isVisible();
        noCaption = form.bbtNo()->text();
        focusOnList = QApplication::focusWidget() == form.Errors();
        selected = form.Errors()->ItemIndex();
        form.reject();
    });
    // reject makes ShowFor return QDialog::Rejected.
    QCOMPARE(form.ShowFor(m_caller), int(QDialog::Rejected));
    QCOMPARE(shown, listed);
    QCOMPARE(yesShown, canSave);
    QCOMPARE(labelShown, canSave);
    // When an error blocks saving, the No button becomes "&Fechar", a plain close.
    QCOMPARE(noCaption, canSave ? QStringLiteral("&Não") : QStringLiteral("&Fechar"));
    QCOMPARE(form.lblConfirm()->text(), QStringLiteral("Avisos encontrados. Deseja gravar?"));
    QVERIFY(focusOnList);
    QCOMPARE(selected, 0);
    QCOMPARE(form.windowTitle(), QStringLiteral("Consistências"));

    // Reset brings back the state of a fresh run.
    form.Reset();
    form.AddFinding(finding(ZelErrorKind::Warning, QStringLiteral("só aviso")));
    whenShown(&form, [&] {
        shown = rows(form.Errors());
        yesShown = form.bbtYes()->isVisible();
        noCaption = form.bbtNo()->text();
        form.reject();
    });
    form.ShowFor(m_caller);
    QCOMPARE(shown, QStringList{"[Aviso] - só aviso"});
    QVERIFY(yesShown);
    QCOMPARE(noCaption, QStringLiteral("&Não"));
}

void TstClsErrorsForm::loadsTheEvaluatorsFindings()
{
    TZelEvaluate evaluator;
    // GetEvalClass picks the rule class. Evaluate runs its rules, and LoadFromEvaluator then
    // copies the findings in.
    evaluator.GetEvalClass = [](TEvalClass &evalClass) { evalClass = EvalClassOf<TwoFieldRules>(); };
    evaluator.Evaluate();
    TClsErrorsForm form;
    form.Reset();
    form.LoadFromEvaluator(evaluator);
    QStringList shown;
    whenShown(&form, [&] {
        shown = rows(form.Errors());
        form.reject();
    });
    form.ShowFor(m_caller);
    QCOMPARE(shown, (QStringList{"[Erro] - Falta o valor", "[Aviso] - Número repetido",
                                 "[Dica] - Confira o número"}));
}

void TstClsErrorsForm::keys_data()
{
    QTest::addColumn<bool>("withError");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result"); // -1: the window stays open
    QTest::newRow("warnings: S saves") << false << int(Qt::Key_S) << int(QDialog::Accepted);
    QTest::newRow("warnings: N edits") << false << int(Qt::Key_N) << int(QDialog::Rejected);
    QTest::newRow("warnings: Escape edits") << false << int(Qt::Key_Escape) << int(QDialog::Rejected);
    // With only warnings, F has no meaning and the window stays open. With an error, only F or
    // Escape closes it.
    QTest::newRow("warnings: F does nothing") << false << int(Qt::Key_F) << -1;
    QTest::newRow("error: S does nothing") << true << int(Qt::Key_S) << -1;
    QTest::newRow("error: N does nothing") << true << int(Qt::Key_N) << -1;
    QTest::newRow("error: F closes") << true << int(Qt::Key_F) << int(QDialog::Rejected);
    QTest::newRow("error: Escape closes") << true << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TstClsErrorsForm::keys()
{
    QFETCH(bool, withError);
    QFETCH(int, key);
    QFETCH(int, result);
    TClsErrorsForm form;
    form.Reset();
    form.AddFinding(finding(ZelErrorKind::Warning, QStringLiteral("aviso")));
    form.AddFinding(finding(ZelErrorKind::Hint, QStringLiteral("dica")));
    if (withError)
        form.AddFinding(finding(ZelErrorKind::Error, QStringLiteral("erro")));
    bool stillOpen = false;
    whenShown(&form, [&] {
        press(&form, Qt::Key(key));
        QApplication::processEvents();
        stillOpen = form.isVisible();
        // done(99) ends the modal loop when the key did nothing; stillOpen was read first, so the
        // 99 result is ignored.
        if (stillOpen)
            form.done(99);
    });
    const int got = form.ShowFor(m_caller);
    QCOMPARE(stillOpen ? -1 : got, result);
}

void TstClsErrorsForm::goesToTheControlOfAFinding_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("focused"); // empty: the window stays open
    QTest::addColumn<int>("page");
    QTest::newRow("hidden sheet, Enter") << "edtValor" << false << "edtValor" << 1;
    // The control name is matched ignoring case: "EDTVALOR" reaches edtValor.
    QTest::newRow("other case, double click") << "EDTVALOR" << true << "edtValor" << 1;
    QTest::newRow("first sheet") << "edtNumero" << false << "edtNumero" << 0;
    // pnlValores is a plain group widget, and the test expects it never to be chosen as a target.
    QTest::newRow("a container is never matched") << "pnlValores" << false << "" << 0;
    QTest::newRow("nothing of that name") << "edtNada" << false << "" << 0;
}

void TstClsErrorsForm::goesToTheControlOfAFinding()
{
    QFETCH(QString, control);
    QFETCH(bool, doubleClick);
    QFETCH(QString, focused);
    QFETCH(int, page);
    TClsErrorsForm form;
    form.Reset();
    // The hint naming edtNumero is added first. The error is still listed at row 0, so Enter acts
    // on the error's control.
    form.AddFinding(finding(ZelErrorKind::Hint, QStringLiteral("outra"), QStringLiteral("edtNumero")));
    form.AddFinding(
        finding(ZelErrorKind::Error, QStringLiteral("a que conta"), control, QStringLiteral("SEM_CAMPO")));
    bool stillOpen = false;
    whenShown(&form, [&] {
        QCOMPARE(form.Errors()->ItemIndex(), 0); // the error is listed first
        if (doubleClick) {
            QWidget *viewport = form.Errors()->viewport();
            const QRect rect = form.Errors()->visualItemRect(form.Errors()->item(0));
            // A real double click: press and release, then the double-click press and release.
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, rect.center());
            QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, rect.center());
        } else {
            press(&form, Qt::Key_Return);
        }
        QApplication::processEvents();
        stillOpen = form.isVisible();
        if (stillOpen)
            form.done(99);
    });
    const int result = form.ShowFor(m_caller);
    QCOMPARE(stillOpen, focused.isEmpty());
    // Reaching edtValor turns the tab widget to sheet 1. With no match it stays on sheet 0.
    QCOMPARE(m_caller->pages->currentIndex(), page);
    if (!focused.isEmpty()) {
        QCOMPARE(result, int(QDialog::Rejected));
        // The focus the calling window gets back when it is active again.
        QVERIFY(m_caller->focusWidget());
        QCOMPARE(m_caller->focusWidget()->objectName(), focused);
    }
}

void TstClsErrorsForm::manyFindingsByKeysAndClicks()
{
    // Ninety findings found in mixed order; each names the control of the field it is about.
    TClsErrorsForm form;
    form.Reset();
    for (int i = 0; i < 90; ++i) {
        // Since 7 mod 3 is 1, kind is i mod 3. That gives 30 errors (i = 2, 5, …, 89), 30 warnings
        // (i = 1, 4, …) and 30 hints (i = 0, 3, …, 87). Odd i names edtValor.
        const int kind = (i * 7) % 3;
        form.AddFinding(finding(kind, QStringLiteral("achado %1").arg(i, 2, 10, QLatin1Char('0')),
                                i % 2 ? QStringLiteral("edtValor") : QStringLiteral("edtNumero")));
    }
    QStringList shown;
    int afterDowns = -1, afterEnd = -1, afterHome = -1, clicked = -1;
    bool savedByS = false;
    QString chosen;
    whenShown(&form, [&] {
        shown = rows(form.Errors());
        for (int i = 0; i < 35; ++i)
            press(&form, Qt::Key_Down);
        afterDowns = form.Errors()->ItemIndex();
        press(&form, Qt::Key_End);
        afterEnd = form.Errors()->ItemIndex();
        press(&form, Qt::Key_Home);
        afterHome = form.Errors()->ItemIndex();
        press(&form, Qt::Key_S); // an error is listed: S saves nothing
        savedByS = !form.isVisible();
        // A click on the fourth finding, then Enter takes the user to its control.
        QListWidgetItem *fourth = form.Errors()->item(3);
        // Scrolling first keeps the fourth row inside the viewport, so the click lands on it.
        form.Errors()->scrollToItem(fourth);
        QTest::mouseClick(form.Errors()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form.Errors()->visualItemRect(fourth).center());
        clicked = form.Errors()->ItemIndex();
        chosen = fourth->text();
        press(&form, Qt::Key_Return);
    });
    const int result = form.ShowFor(m_caller);
    QCOMPARE(shown.size(), 90);
    // Errors, then warnings, then hints, each group in the order found.
    QCOMPARE(shown.first(), QStringLiteral("[Erro] - achado 02"));
    QCOMPARE(shown.at(30), QStringLiteral("[Aviso] - achado 01"));
    QCOMPARE(shown.last(), QStringLiteral("[Dica] - achado 87"));
    QCOMPARE(afterDowns, 35);
    QCOMPARE(afterEnd, 89);
    QCOMPARE(afterHome, 0);
    QVERIFY(!savedByS);
    QCOMPARE(clicked, 3);
    // The fourth error is i = 11 (2, 5, 8, 11), which is odd. Enter therefore takes focus to
    // edtValor on sheet 1.
    QCOMPARE(chosen, QStringLiteral("[Erro] - achado 11"));
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(m_caller->focusWidget());
    QCOMPARE(m_caller->focusWidget()->objectName(), QStringLiteral("edtValor"));
    QCOMPARE(m_caller->pages->currentIndex(), 1);
}

void TstClsErrorsForm::goesToTheControlOfTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("closes");
    // The finding names the control edtNada, which does not exist, so only the field can lead
    // anywhere. Lowercase "cli_nome" still reaches the edit bound to CLI_NOME.
    QTest::newRow("field of the data set") << "cli_nome" << true;
    QTest::newRow("no such field") << "SEM_CAMPO" << false;
}

void TstClsErrorsForm::goesToTheControlOfTheField()
{
    QFETCH(QString, field);
    QFETCH(bool, closes);
    ControleData data;
    data.create();
    DataEntryForm caller(data.source.get());
    caller.show();
    QApplication::setActiveWindow(&caller);
    QVERIFY(QTest::qWaitForWindowActive(&caller));
    caller.numero->setFocus();
    TClsErrorsForm form;
    form.Reset();
    form.AddFinding(
        finding(ZelErrorKind::Warning, QStringLiteral("aviso"), QStringLiteral("edtNada"), field));
    bool stillOpen = false;
    whenShown(&form, [&] {
        press(&form, Qt::Key_Return);
        QApplication::processEvents();
        stillOpen = form.isVisible();
        if (stillOpen)
            form.done(99);
    });
    const int result = form.ShowFor(&caller);
    QCOMPARE(stillOpen, !closes);
    // With no matching field, focus stays on edtNumero where the test put it.
    QCOMPARE(caller.focusWidget(), closes ? static_cast<QWidget *>(caller.nome) : caller.numero);
    if (closes)
        QCOMPARE(result, int(QDialog::Rejected));
}

void TstClsErrorsForm::confirmPost_data()
{
    QTest::addColumn<int>("rules"); // 0 none found, 1 warnings, 2 with an error
    QTest::addColumn<int>("key");   // 0: nothing pressed
    QTest::addColumn<bool>("posts");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no findings") << 0 << 0 << true << false;
    QTest::newRow("warnings, S") << 1 << int(Qt::Key_S) << true << true;
    QTest::newRow("warnings, N") << 1 << int(Qt::Key_N) << false << true;
    // With an error listed, S does nothing; the fallback F below closes the form, and nothing is
    // posted.
    QTest::newRow("error, S then F") << 2 << int(Qt::Key_S) << false << true;
}

void TstClsErrorsForm::confirmPost()
{
    QFETCH(int, rules);
    QFETCH(int, key);
    QFETCH(bool, posts);
    QFETCH(bool, shown);
    TZelEvaluate evaluator;
    evaluator.GetEvalClass = [rules](TEvalClass &evalClass) {
        evalClass = rules == 0   ? EvalClassOf<NoFindingRules>()
                    : rules == 1 ? EvalClassOf<WarningRules>()
                                 : EvalClassOf<TwoFieldRules>();
    };
    evaluator.Evaluate();
    TClsErrorsForm *form = TClsErrorsForm::instance();
    form->bbtYes()->setEnabled(false); // left so by an earlier run: the next run enables it
    bool wasShown = false;
    whenShown(form, [&] {
        wasShown = true;
        press(form, Qt::Key(key));
        QApplication::processEvents();
        // After N or S with warnings the form has already closed. Otherwise F closes it, so
        // ConfirmPost always returns.
        if (form->isVisible())
            press(form, Qt::Key_F);
    });
    QCOMPARE(TClsErrorsForm::ConfirmPost(evaluator, m_caller), posts);
    if (!shown)
        form->close(); // the armed helper never ran
    QCOMPARE(wasShown, shown);
    // The calling form is recorded only when the list is actually shown.
    QCOMPARE(form->CallingForm() == m_caller, shown);
    // Deleting the shared instance lets a later test get a new one, as oneInstance shows
    // instance() does after a delete.
    delete form;
}

void TstClsErrorsForm::placedOverTheCaller()
{
    m_caller->setGeometry(100, 120, 600, 400);
    TClsErrorsForm form;
    form.Reset();
    form.AddFinding(finding(ZelErrorKind::Warning, QStringLiteral("aviso")));
    QRect caller, own, screen;
    whenShown(&form, [&] {
        caller = m_caller->frameGeometry();
        own = form.frameGeometry();
        screen = form.screen()->availableGeometry();
        form.reject();
    });
    form.ShowFor(m_caller);
    // The form is centred vertically on the caller's frame and horizontally on the screen's
    // available area. For example, a caller frame at top 100 and height 430 with a form 300 high
    // puts the form's top at 100 + 65 = 165.
    QCOMPARE(own.top(), caller.top() + (caller.height() - own.height()) / 2);
    QCOMPARE(own.left(), screen.left() + (screen.width() - own.width()) / 2);
    QVERIFY(own.width() >= 592);
}

void TstClsErrorsForm::longFindingsShowWhole()
{
    const QString longest = QStringLiteral("A soma do valor mercadoria + comissão + taxa admin. não bate com o "
                                           "valor total da nota informado pelo usuário");
    // Four hundred W characters are wider than a screen. For that text the test requires only that
    // the window stays within the available width, not that the text fits.
    const QString endless = QString(400, QLatin1Char('W'));
    for (const QString &text : {longest, endless}) {
        TClsErrorsForm form;
        form.Reset();
        form.AddFinding(finding(ZelErrorKind::Warning, QStringLiteral("curto")));
        form.AddFinding(finding(ZelErrorKind::Warning, text));
        int needed = 0, shown = 0, frame = 0, available = 0;
        whenShown(&form, [&] {
            auto *list = form.findChild<QListWidget *>();
            needed = list->sizeHintForColumn(0);
            shown = list->viewport()->width();
            frame = form.frameGeometry().width();
            available = form.screen()->availableGeometry().width();
            form.reject();
        });
        form.ShowFor(m_caller);
        if (text == longest)
            QVERIFY2(shown >= needed, qPrintable(QStringLiteral("%1 < %2").arg(shown).arg(needed)));
        else
            QVERIFY(frame <= available);
    }
}

void TstClsErrorsForm::oneInstance()
{
    TClsErrorsForm *form = TClsErrorsForm::instance();
    QVERIFY(form);
    // instance() hands back the same form on every call until it is deleted, and then creates a
    // new one.
    QCOMPARE(TClsErrorsForm::instance(), form);
    delete form;
    QVERIFY(TClsErrorsForm::instance() != nullptr);
    delete TClsErrorsForm::instance();
}

/// With QUINTARIS_SCREENSHOT_DIR set, saves the list with an error, a warning and a hint.
void TstClsErrorsForm::screenshot()
{
    const QString dir = qEnvironmentVariable("QUINTARIS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("QUINTARIS_SCREENSHOT_DIR not set");
    TClsErrorsForm form;
    form.Reset();
    // Added as hint, warning, error, so the picture shows them in the reverse order.
    form.AddFinding(finding(ZelErrorKind::Hint, QStringLiteral("< NOTAS > - Confira a data de vencimento.")));
    form.AddFinding(
        finding(ZelErrorKind::Warning, QStringLiteral("< NOTAS > - Já existe uma nota com esse número!")));
    form.AddFinding(finding(ZelErrorKind::Error, QStringLiteral("< NOTAS > - Falta informar o documento!")));
    bool saved = false;
    // Without a window manager the window is never active: exposed is enough for a picture.
    QTimer::singleShot(0, &form, [&] {
        if (QTest::qWaitForWindowExposed(&form)) {
            QTest::qWait(300);
            saved = form.grab().save(dir + QStringLiteral("/consistency-list.png"));
        }
        form.reject();
    });
    form.ShowFor(m_caller);
    QVERIFY(saved);
}

QTEST_MAIN(TstClsErrorsForm)
#include "tst_clserrorsform.moc"
