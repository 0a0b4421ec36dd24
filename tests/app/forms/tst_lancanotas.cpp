// The note entry window and the company data window, typed into key by key on a real database with the
// program's schema.

#include "notesession.h"
#include "sessiontestsupport.h"

#include "app/data/dmcommon.h"
#include "app/data/dmleilao.h"
#include "app/forms/appspockedit.h"
#include "app/forms/frmdadosempresa.h"
#include "app/forms/frmlancanotas.h"
#include "app/reports/frmrptleilao.h"
#include "framework/controls/zelarea.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zellabel.h"
#include "framework/controls/zellistbox.h"
#include "framework/controls/zelpanel.h"
#include "framework/controls/zelspockdate.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clserrorsform.h"
#include "framework/session/clsdbdatamodule.h"
#include "platform/db/field.h"
#include "platform/regional/formatsettings.h"
#include "platform/report/reportlayout.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace {

/// Answers the modal windows that come up, in order; a window nobody expected is closed and noted.
class Answerer
{
public:
    using Handler = std::function<void(QWidget *)>;

    // Polls rather than waits on a signal, because a modal box runs its own event loop and the
    // test code that opened it is blocked inside that loop; the timer keeps firing there and finds
    // the box as the active modal widget.
    explicit Answerer(QWidget *window) : m_window(window)
    {
        // Every ten milliseconds is often enough that the QTRY waits in the tests, which retry for
        // seconds, see a box answered long before they give up.
        m_timer.setInterval(10);
        // The lambda captures this; m_timer is the last member declared, so it is destroyed first
        // and cannot fire into a half-destroyed Answerer.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The window under test may itself be modal; it is skipped, and so are hidden boxes,
            // so only a box raised over it is answered.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == m_window) {
                // Forgetting the last box here means a later box is treated as new, even if Qt
                // gives it the address of one already deleted.
                m_handling = nullptr;
                return;
            }
            // The box stays the active modal while the click on its button is still being
            // processed; without this check one box would use up two handlers.
            if (modal == m_handling)
                return;
            m_handling = modal;
            // With nothing queued, the box's title is kept for the test to report and the box is
            // closed, so an unplanned question never blocks the test forever.
            if (m_handlers.empty()) {
                m_unexpected << modal->windowTitle();
                modal->close();
                return;
            }
            // The handler is taken off the queue before it runs, so allHandled() is already true
            // while the handler is still clicking.
            Handler handle = std::move(m_handlers.front());
            m_handlers.pop_front();
            handle(modal);
        });
        m_timer.start();
    }
    // Clearing m_handling lets the next tick give this handler even a box that is already showing
    // and was met before.
    void expect(Handler handler)
    {
        m_handling = nullptr;
        m_handlers.push_back(std::move(handler));
    }
    // True once every queued handler has been started; the tests wait on this to know the box they
    // expected has come and been answered.
    bool allHandled() const { return m_handlers.empty(); }
    // Titles of the boxes that came with no handler waiting, in the order they came.
    QStringList unexpected() const { return m_unexpected; }

private:
    // The window whose own modality is ignored; not owned.
    QWidget *m_window;
    // A QPointer, so it turns null by itself when the box it names is deleted.
    QPointer<QWidget> m_handling;
    // Handlers are used first in, first out: the first box to appear gets the first handler queued
    // by expect().
    std::deque<Handler> m_handlers;
    // Kept for the failure message; closing a box also counts as an unexpected answer.
    QStringList m_unexpected;
    // Started in the constructor and never stopped; it stops only when the Answerer is destroyed.
    QTimer m_timer;
};

/// Reads the consistency list's findings and presses "Sim" (accept) or "Não".
Answerer::Handler consistencies(QStringList &findings, bool accept)
{
    // findings is captured by reference, so the caller's list must live until the handler has run;
    // the callers keep it on their stack through the QTRY wait.
    return [&findings, accept](QWidget *modal) {
        // Any other kind of box is closed unread; findings then stays empty and the caller's
        // comparison of findings shows what went wrong.
        auto *list = qobject_cast<TClsErrorsForm *>(modal);
        if (!list) {
            modal->close();
            return;
        }
        // Each line of the list is copied as shown, with its "[Aviso] - " or "[Erro] - " prefix,
        // which the tests compare whole.
        for (int i = 0; i < list->Errors()->count(); ++i)
            findings << list->Errors()->item(i)->text();
        // The click closes the list; "Sim" lets the note be saved, "Não" leaves the window in
        // Insert, as duplicateNumber checks.
        QTest::mouseClick(accept ? list->bbtYes() : list->bbtNo(), Qt::LeftButton);
    };
}

/// The width a line edit shows its text in: its contents less the margins and Qt's own, and the cursor.
int textRoom(QLineEdit *edit)
{
    // The option is filled as a line edit fills its own, so the style returns the same contents
    // rectangle the edit draws in.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const QMargins margins = edit->textMargins();
    // Worked example: a contents rectangle 200 pixels wide with no text margins leaves 200 - 0 - 0
    // - 4 - 1 = 195 pixels for the text.
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

/// Whether the edit's whole text shows: it fits, and nothing has scrolled it.
bool showsWhole(QLineEdit *edit)
{
    // A text wider than this room makes the edit scroll, and then its start or its end is hidden;
    // the tests call that not showing whole.
    return edit->fontMetrics().horizontalAdvance(edit->text()) <= textRoom(edit);
}

// The rule's wording for a note number already in CONTROLE; the list shows it after the "[Aviso] -
// " prefix, which the tests add.
const QString kDuplicate = QStringLiteral("< NOTAS > - Já existe uma nota fiscal com esse número!");
// The rule's wording when the total differs from merchandise + commission + fee, as when a total
// is typed by hand.
const QString kTotal =
    QStringLiteral("< NOTAS > - A soma do valor mercadoria + comissão + taxa admin. não bate com o total!");

} // namespace

// Each test gets a fresh database copy from init() and tears it down in cleanup(), so no test sees
// the notes another test saved.
class TstLancaNotas : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test: the schema template is built a single time and copied for each
    // test.
    void initTestCase();
    void init();
    void cleanup();

    // Tests of the note entry window; each one that uses it calls openWindow() first.
    void layoutAndTabOrder();
    void workMonth();
    void typedNote_data();
    void typedNote();
    void commissionRounding_data();
    void commissionRounding();
    void duplicateNumber_data();
    void duplicateNumber();
    void handTypedTotal();
    void nameLookUp();
    void closeRefusedWhileEditing();
    void monthGrid();
    void emptyMonth();
    void typedAmounts_data();
    void typedAmounts();
    void pastedAmount_data();
    void pastedAmount();
    void noteNumberTooLarge();
    void noteNumberWholeOnly_data();
    void noteNumberWholeOnly();
    void documents_data();
    void documents();
    void clientNames_data();
    void clientNames();
    void escapeInEdit();
    void pastedText_data();
    void pastedText();
    void personType_data();
    void personType();
    void nameKeptPassingDocument_data();
    void nameKeptPassingDocument();
    void typedWorkMonth_data();
    void typedWorkMonth();
    void personTypeChangedAfterDocument_data();
    void personTypeChangedAfterDocument();
    void dateContextMenuPaste();
    void commissionKeptPassingThrough_data();
    void commissionKeptPassingThrough();
    void largestAmountsShowWhole();
    void longNameShowsItsStart();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();

    // Tests of the company data window; each creates its own window on the stack, so it is gone
    // before cleanup() runs.
    void companyFirstOkCreatesRow();
    void companyCancelKeepsParameters_data();
    void companyCancelKeepsParameters();
    void companyTabOrder();
    void companyShortFieldsShowWhole();
    void companyParameterRefused();
    void companyRefusedByTheDatabase();
    void companyEmptyMaskedFields();
    void companyTextOutsideTheDatabase_data();
    void companyTextOutsideTheDatabase();
    void companyHeadsTheNextReport();

private:
    // Opens the note window on 15/02/2008 and waits until it is active, loaded and in Browse; the
    // tests' expected rows and titles assume that date.
    void openWindow();
    void typeInto(QWidget *edit, const QString &text);
    void pasteInto(QWidget *edit, const QString &text);
    void typeNote(const QString &number, const QString &merchandise, const QString &percentage,
                  const QString &fee, const QString &document = QStringLiteral("11222333000181"),
                  const QString &personType = QStringLiteral("2"));
    /// Presses Gravar, answering the consistency list when it comes; findings receives what it listed.
    void save(QStringList &findings, bool accept = true);
    // Reads the current row of the window's data set, so it sees what the edits put there before
    // anything is saved; an unknown name is left to fieldByName.
    db::Field &field(const char *name) { return m_s->dm->CONTROLE->fieldByName(QLatin1String(name)); }
    // Queries the database file at the session's path, not the window's data set, so it shows only
    // what Gravar has written.
    QString scalar(const QString &sql) { return scalarOn(m_s->path, sql); }
    QString cents(const QString &column, const QString &number)
    {
        // Multiplying by 100 and casting to bigint compares amounts as whole cents in text, for
        // example 1.060,00 read back as "106000". Both arguments are put into the SQL as they are.
        return scalar(QStringLiteral("select cast(%1 * 100 as bigint) from CONTROLE where NOTA_NUMERO = %2")
                          .arg(column, number));
    }

    // Built once in initTestCase() and kept for the whole run; each test's database is a copy of
    // it.
    std::unique_ptr<SchemaTemplate> m_template;
    // Counts the copies, so every test gets its own file name: lanca1.fdb, lanca2.fdb and so on.
    int m_copies = 0;
    // The data module of this session is what dmLeilao points to while a test runs.
    std::unique_ptr<NoteSession> m_s;
    std::unique_ptr<TdmCommon> m_common;
    // Created by openWindow() or by the test itself; reset first in cleanup(), while the data
    // modules it uses still exist.
    std::unique_ptr<TfrmLancaNotas> m_w;
};

void TstLancaNotas::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
}

void TstLancaNotas::init()
{
    // A new file name each time, so a test never opens a copy a previous test may still hold.
    m_s = std::make_unique<NoteSession>(*m_template, QStringLiteral("lanca%1.fdb").arg(++m_copies));
    m_common.reset(TClsDataModule::create<TdmCommon>());
    // The forms find their data modules through these globals, so they must be set before any
    // window is created.
    dmCommon = m_common.get();
    dmLeilao = m_s->dm.get();
}

void TstLancaNotas::cleanup()
{
    // The exact reverse of init(): the window goes first, then the globals are cleared, and only
    // then are the modules they pointed to destroyed.
    m_w.reset();
    dmLeilao = nullptr;
    dmCommon = nullptr;
    m_common.reset();
    m_s.reset();
}

void TstLancaNotas::openWindow()
{
    // The date is set before ShowForm(), so the window opens on February 2008, with that date in
    // its title and the month's notes in its grid.
    m_w = std::make_unique<TfrmLancaNotas>();
    m_w->edtDataRef()->setData(QDate(2008, 2, 15));
    m_w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    // Loading may still run after the window is active; the checks that follow need it finished.
    m_w->Logic()->WaitWhileBusy();
    QCOMPARE(m_w->State(), db::DataSetState::Browse);
}

void TstLancaNotas::typeInto(QWidget *edit, const QString &text)
{
    // A closed box leaves the activation to the window manager: the user clicks back into the window.
    edit->window()->activateWindow();
    QTRY_VERIFY(edit->window()->isActiveWindow());
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Ctrl+A is the window's "C&ancelar": the text is selected with the keys a person would use.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(edit, text);
    // Tab leaves the edit; the tests read the field right after this call, so leaving is when the
    // edit's text reaches the field.
    QTest::keyClick(edit, Qt::Key_Tab);
}

void TstLancaNotas::pasteInto(QWidget *edit, const QString &text)
{
    edit->window()->activateWindow();
    QTRY_VERIFY(edit->window()->isActiveWindow());
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    // The clipboard is set after the text is selected, so Ctrl+V replaces the whole content just
    // as typing does in typeInto().
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void TstLancaNotas::save(QStringList &findings, bool accept)
{
    // Lives only for this call; one consistency list is allowed, and any other box is recorded and
    // closed.
    Answerer answerer(m_w.get());
    answerer.expect(consistencies(findings, accept));
    // The click returns before a list shows, since the list opens through the event loop where the
    // Answerer's timer runs.
    QTest::mouseClick(m_w->bbtOk(), Qt::LeftButton);
    // The list comes only when a rule found something; without it the note is saved at once.
    QTRY_VERIFY(answerer.allHandled() || m_w->State() == db::DataSetState::Browse);
    // Any box other than the consistency list fails the test here, with the titles of all such
    // boxes.
    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(u'\n')));
}

void TstLancaNotas::typeNote(const QString &number, const QString &merchandise, const QString &percentage,
                             const QString &fee, const QString &document, const QString &personType)
{
    TfrmLancaNotas &w = *m_w;
    // Novo puts the window in Insert and gives focus to the auction date; each step below checks
    // focus so a changed tab order fails at the field it reaches.
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    // A new note starts with 5,00 in the percentage before anything is typed; typing replaces it.
    QCOMPARE(w.edtPerComissao()->text(), QStringLiteral("5,00"));
    QTRY_VERIFY(w.edtLeilaoData()->hasFocus());
    // The date edit has a mask: eight digits fill it as 20/02/2008, and Tab leaves it.
    QTest::keyClicks(w.edtLeilaoData(), QStringLiteral("20022008"));
    QTest::keyClick(w.edtLeilaoData(), Qt::Key_Tab);
    QTRY_VERIFY(w.edtLeilaoNumero()->hasFocus());
    // Typed in lower case; typedNote checks that the edit turns it into "L-9".
    QTest::keyClicks(w.edtLeilaoNumero(), QStringLiteral("l-9"));
    QTest::keyClick(w.edtLeilaoNumero(), Qt::Key_Tab);
    QTRY_VERIFY(w.edtTipoPessoa()->hasFocus());
    QTest::keyClicks(w.edtTipoPessoa(), personType);
    QTest::keyClick(w.edtTipoPessoa(), Qt::Key_Tab);
    QTRY_VERIFY(w.edtDocumento()->hasFocus());
    QTest::keyClicks(w.edtDocumento(), document);
    QTest::keyClick(w.edtDocumento(), Qt::Key_Tab);
    QTRY_VERIFY(w.edtNome()->hasFocus());
    QTest::keyClicks(w.edtNome(), QStringLiteral("diego"));
    QTest::keyClick(w.edtNome(), Qt::Key_Tab);
    QTRY_VERIFY(w.edtNotaNumero()->hasFocus());
    QTest::keyClicks(w.edtNotaNumero(), number);
    QTest::keyClick(w.edtNotaNumero(), Qt::Key_Tab);
    QTRY_VERIFY(w.edtMercadoria()->hasFocus());
    QTest::keyClicks(w.edtMercadoria(), merchandise);
    QTest::keyClick(w.edtMercadoria(), Qt::Key_Tab);
    QTRY_VERIFY(w.edtPerComissao()->hasFocus());
    QTest::keyClicks(w.edtPerComissao(), percentage);
    QTest::keyClick(w.edtPerComissao(), Qt::Key_Tab);
    QTRY_VERIFY(w.edtComissao()->hasFocus());
    // The commission is only passed through: its value comes from merchandise and percentage,
    // worked out when the percentage is left.
    QTest::keyClick(w.edtComissao(), Qt::Key_Tab);
    QTRY_VERIFY(w.edtTaxa()->hasFocus());
    QTest::keyClicks(w.edtTaxa(), fee);
    QTest::keyClick(w.edtTaxa(), Qt::Key_Tab);
    // The total is also passed through untyped, so it shows the sum of merchandise, commission and
    // fee.
    QTRY_VERIFY(w.edtTotal()->hasFocus());
    QTest::keyClick(w.edtTotal(), Qt::Key_Tab);
    // Waiting until the total has lost focus makes sure its Tab has been handled before the caller
    // reads any edit.
    QTRY_VERIFY(!w.edtTotal()->hasFocus());
}

void TstLancaNotas::layoutAndTabOrder()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    // The date given in openWindow() shows in the title as dd/MM/yyyy.
    QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro de Lançamento de Notas - (15/02/2008)"));
    QCOMPARE(w.objectName(), QStringLiteral("frmLancaNotas"));
    // Listed in tab order; the Tab walk further on relies on that order.
    const QList<QPair<TZelSpockCustom *, QString>> expected{
        {w.edtLeilaoData(), QStringLiteral("Data Leilão")},
        {w.edtLeilaoNumero(), QStringLiteral("Número Leilão")},
        {w.edtTipoPessoa(), QStringLiteral("Tipo Pessoa")},
        {w.edtDocumento(), QStringLiteral("Documento")},
        {w.edtNome(), QStringLiteral("Nome")},
        {w.edtNotaNumero(), QStringLiteral("Número")},
        {w.edtMercadoria(), QStringLiteral("Valor Mercadoria")},
        {w.edtPerComissao(), QStringLiteral("Perc.Com.")},
        {w.edtComissao(), QStringLiteral("Comissão")},
        {w.edtTaxa(), QStringLiteral("Taxa Admin.")},
        {w.edtTotal(), QStringLiteral("Total")}};
    for (const auto &[edit, caption] : expected) {
        QVERIFY(edit->ZelLabel());
        QCOMPARE(edit->ZelLabel()->text(), caption);
        // The whole caption shows, inside its container, above its edit.
        QVERIFY2(edit->ZelLabel()->width() >= edit->ZelLabel()->sizeHint().width(), qPrintable(caption));
        // The edit lies wholly inside its container, so no part of it is clipped.
        QVERIFY(edit->parentWidget()->rect().contains(edit->geometry()));
        QVERIFY2(edit->ZelLabel()->geometry().bottom() < edit->geometry().top(),
                 qPrintable(caption + QStringLiteral(" %1 %2")
                                          .arg(edit->ZelLabel()->geometry().bottom())
                                          .arg(edit->geometry().top())));
    }
    // A whole CNPJ, the largest amounts and percentages the edits take (negative too), the largest total of
    // such amounts and the smallest note number the field takes show without being cut.
    const QList<QPair<QLineEdit *, QString>> longest{
        {w.edtDocumento(), QStringLiteral("11.222.333/0001-81")},
        {w.edtMercadoria(), QStringLiteral("-999.999.999.999,99")},
        {w.edtComissao(), QStringLiteral("-999.999.999.999,99")},
        {w.edtTaxa(), QStringLiteral("-999.999.999.999,99")},
        {w.edtTotal(), QStringLiteral("2.999.999.999.999,97")},
        {w.edtTotal(), QStringLiteral("-999.999.999.999,99")},
        {w.edtPerComissao(), QStringLiteral("-999.999.999.999,99")},
        {w.edtNotaNumero(), QStringLiteral("-2.147.483.648")},
        {w.edtNotaNumero(), QStringLiteral("999999999999")}};
    // Each text must fit textRoom(), the width left once margins and cursor are taken away, not
    // the edit's full width.
    for (const auto &[edit, text] : longest)
        QVERIFY2(edit->fontMetrics().horizontalAdvance(text) <= textRoom(edit),
                 qPrintable(edit->objectName() + u' ' + text));
    // The amounts stand in two rows of three, in the order of the tab, each below its caption.
    const QList<TAppSpockFloat *> amounts{w.edtNotaNumero(), w.edtMercadoria(), w.edtPerComissao(),
                                          w.edtComissao(),   w.edtTaxa(),       w.edtTotal()};
    for (int i = 0; i < amounts.size(); ++i) {
        // i % 3 is the column, i / 3 the row. Example: edtTaxa (i = 4) must stand at
        // edtMercadoria's y (i = 1) plus the gap between rows, y(edtComissao) - y(edtNotaNumero).
        QCOMPARE(amounts.at(i)->y(),
                 amounts.at(i % 3)->y() + (i / 3) * (amounts.at(3)->y() - amounts.at(0)->y()));
        QCOMPARE(amounts.at(i)->x(), amounts.at(i % 3)->x());
        // In each row a later edit starts right of the one before it, so neighbours never overlap.
        if (i % 3)
            QVERIFY(amounts.at(i)->x() > amounts.at(i - 1)->geometry().right());
    }
    // The captions of the second row start below the edits of the first, so a caption never sits
    // on an edit.
    QVERIFY(amounts.at(3)->ZelLabel()->geometry().top() > amounts.at(0)->geometry().bottom());
    // The designed size holds all of that in the fonts the office uses.
    QCOMPARE(w.size(), QSize(587, 601));
    QVERIFY(w.grpCliente()->geometry().right() < w.Area()->width());
    QVERIFY(w.grpNota()->geometry().right() < w.Area()->width());
    QCOMPARE(w.grpCliente()->width(), w.grpNota()->width());

    // The auction number sits straight on the work area, the client fields in the "Cliente" group
    // and the amounts in the "Nota" group.
    QCOMPARE(w.edtLeilaoNumero()->parentWidget(), static_cast<QWidget *>(w.Area()));
    QCOMPARE(w.edtDocumento()->parentWidget(), static_cast<QWidget *>(w.grpCliente()));
    QCOMPARE(w.edtTotal()->parentWidget(), static_cast<QWidget *>(w.grpNota()));
    QCOMPARE(w.grpCliente()->title(), QStringLiteral("Cliente"));
    QCOMPARE(w.grpNota()->title(), QStringLiteral("Nota"));
    for (TAppSpockFloat *n : {w.edtNotaNumero(), w.edtMercadoria(), w.edtPerComissao(), w.edtComissao(),
                              w.edtTaxa(), w.edtTotal()}) {
        // Twelve integer places in each; no decimals for the note number, two for the amounts and
        // the percentage.
        QCOMPARE(n->IntegerPlaces(), 12);
        QCOMPARE(n->DecimalPlaces(), n == w.edtNotaNumero() ? 0 : 2);
        QCOMPARE(n->Alignment(), taRightJustify);
    }

    // Novo, then Tab walks the fields in the table's order.
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    QTRY_VERIFY(w.edtLeilaoData()->hasFocus());
    // Starts at one because focus is already on the first field after Novo.
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY2(expected.at(i).first->hasFocus(), qPrintable(expected.at(i).second));
        // The caption of the focused edit turns red.
        QCOMPARE(expected.at(i).first->ZelLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
    // Upper case where the table asks for it, digits only in the document.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_VERIFY(w.edtTaxa()->hasFocus());
    w.edtNome()->setFocus();
    QTRY_VERIFY(w.edtNome()->hasFocus());
    QTest::keyClicks(w.edtNome(), QStringLiteral("joao b."));
    // Each letter turns upper case as it is typed, not only when the edit is left.
    QCOMPARE(w.edtNome()->text(), QStringLiteral("JOAO B."));
    w.edtDocumento()->setFocus();
    QTRY_VERIFY(w.edtDocumento()->hasFocus());
    QTest::keyClicks(w.edtDocumento(), QStringLiteral("529.982-A7"));
    // Worked example: from "529.982-A7" only the digits 5299827 stay; the periods, the hyphen and
    // the letter are dropped.
    QCOMPARE(w.edtDocumento()->text(), QStringLiteral("5299827"));
}

void TstLancaNotas::workMonth()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    // The label shows the month name and year of the date given in openWindow().
    QCOMPARE(w.lblMes()->text(), QStringLiteral("Fevereiro de 2008"));
    // The template holds three notes in February 2008.
    QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), 3);
    QVERIFY(w.bbtNew()->isEnabled());

    // Another month: the grid shows its notes, the captions follow.
    w.edtDataRef()->setData(QDate(2008, 3, 3));
    QCOMPARE(w.lblMes()->text(), QStringLiteral("Março de 2008"));
    // The grid may reload after setData() returns, so its row count is waited for.
    QTRY_COMPARE(w.GridActiveDataSet()->model()->rowCount(), 0);
    QTRY_COMPARE(w.windowTitle(), QStringLiteral("Cadastro de Lançamento de Notas - (03/03/2008)"));
    // The program's current date follows the window's date, so other parts that read it see the
    // same month.
    QCOMPARE(m_s->module->ZelSQLGlobals->DataAtual().Data(), QDate(2008, 3, 3));
    QVERIFY(w.bbtNew()->isEnabled());

    // Emptying the date with the keyboard disables Novo.
    w.edtDataRef()->setFocus();
    QTRY_VERIFY(w.edtDataRef()->hasFocus());
    // Select all then Delete, as a user would, leaves the date empty and invalid.
    w.edtDataRef()->selectAll();
    QTest::keyClick(w.edtDataRef(), Qt::Key_Delete);
    QVERIFY(!w.edtDataRef()->Data().isValid());
    QVERIFY(!w.bbtNew()->isEnabled());

    w.edtDataRef()->setData(QDate(2008, 2, 1));
    QVERIFY(w.bbtNew()->isEnabled());
    QTRY_COMPARE(w.GridActiveDataSet()->model()->rowCount(), 3);
    // While a note is typed the month cannot change under it.
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    // Once Novo is pressed the date edit is disabled, so the month of the note being typed cannot
    // change.
    QVERIFY(!w.edtDataRef()->isEnabled());
}

void TstLancaNotas::typedNote_data()
{
    QTest::addColumn<QString>("merchandise");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("commission");
    QTest::addColumn<QString>("total");
    // 1.000,00 × 5 % = 50,00 commission; 1.000,00 + 50,00 + 10,00 = 1.060,00 total.
    QTest::newRow("1.000,00 at 5 %, fee 10,00")
        << QStringLiteral("1.000,00") << QStringLiteral("5,00") << QStringLiteral("10,00")
        << QStringLiteral("50,00") << QStringLiteral("1.060,00");
    // The same note typed with no grouping and no decimals must give the same commission and
    // total.
    QTest::newRow("typed without grouping")
        << QStringLiteral("1000") << QStringLiteral("5") << QStringLiteral("10") << QStringLiteral("50,00")
        << QStringLiteral("1.060,00");
}

void TstLancaNotas::typedNote()
{
    QFETCH(QString, merchandise);
    QFETCH(QString, percentage);
    QFETCH(QString, fee);
    QFETCH(QString, commission);
    QFETCH(QString, total);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    // No handler is queued: a consistency list or any other box would count as unexpected, since
    // this note breaks no rule.
    Answerer answerer(&w);
    typeNote(QStringLiteral("7001"), merchandise, percentage, fee);
    QCOMPARE(w.edtLeilaoNumero()->text(), QStringLiteral("L-9"));
    QCOMPARE(w.edtNome()->text(), QStringLiteral("DIEGO"));
    QCOMPARE(w.edtComissao()->text(), commission);
    QCOMPARE(w.edtTotal()->text(), total);

    // With no rule finding anything, Gravar saves at once and the window goes back to Browse.
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(u'\n')));
    // The session's handled list gathers the messages the tests expect the user to be told; empty
    // means none was shown.
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
    // The three notes of February plus the one just saved.
    QCOMPARE(w.GridActiveDataSet()->model()->rowCount(), 4);
    QCOMPARE(m_s->dm->CONTROLE->fieldByName(QStringLiteral("NOTA_NUMERO")).asInteger(), 7001);

    const QString row = QStringLiteral("7001");
    // Worked example: 1.000,00 is 100000 cents, 5,00 % is 500, commission 50,00 is 5000, fee 10,00
    // is 1000 and total 1.060,00 is 106000.
    QCOMPARE(cents(QStringLiteral("NOTA_MERCADORIA"), row), QStringLiteral("100000"));
    QCOMPARE(cents(QStringLiteral("NOTA_PER_COMISSAO"), row), QStringLiteral("500"));
    QCOMPARE(cents(QStringLiteral("NOTA_COMISSAO"), row), QStringLiteral("5000"));
    QCOMPARE(cents(QStringLiteral("NOTA_TAXA_ADMIN"), row), QStringLiteral("1000"));
    QCOMPARE(cents(QStringLiteral("NOTA_TOTAL"), row), QStringLiteral("106000"));
    QCOMPARE(
        scalar(QStringLiteral("select USUARIOID || '|' || LEILAO_NUMERO || '|' || CLI_TIPO_PESSOA || '|' || "
                              "CLI_DOCUMENTO || '|' || CLI_NOME || '|' || LEILAO_DATA from CONTROLE "
                              "where NOTA_NUMERO = 7001")),
        QStringLiteral("1|L-9|2|11222333000181|DIEGO|2008-02-20"));
    // The activity log: the window, its caption and the new note's ID.
    QCOMPARE(
        scalar(QStringLiteral("select LOG || '|' || FORMNAME || '|' || trim(iif(TABLEID = (select ID from "
                              "CONTROLE where NOTA_NUMERO = 7001), 'ID', 'outro')) from USUARIO_LOG")),
        QStringLiteral("Registro Inserido.|frmLancaNotas|ID"));
}

void TstLancaNotas::commissionRounding_data()
{
    QTest::addColumn<QString>("merchandise");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("commission");
    QTest::addColumn<QString>("commissionCents");
    // 100,10 × 5 % = 5,005, which rounds half up to 5,01.
    QTest::newRow("100,10 at 5 %: 5,005 up") << QStringLiteral("100,10") << QStringLiteral("5,00")
                                             << QStringLiteral("5,01") << QStringLiteral("501");
    // 20,10 × 5 % = 1,005 exactly; worked with doubles it falls just under and would round to
    // 1,00, so the exact half must round up.
    QTest::newRow("20,10 at 5 %: 1,005 up, not the 1,00 of doubles")
        << QStringLiteral("20,10") << QStringLiteral("5,00") << QStringLiteral("1,01")
        << QStringLiteral("101");
    // 0,10 × 5 % = 0,005, exactly half a cent, rounds up to 0,01.
    QTest::newRow("0,10 at 5 %: half a cent up")
        << QStringLiteral("0,10") << QStringLiteral("5,00") << QStringLiteral("0,01") << QStringLiteral("1");
    // 33,33 × 0,01 % = 0,003333, below half a cent, rounds down to 0,00.
    QTest::newRow("below half a cent down")
        << QStringLiteral("33,33") << QStringLiteral("0,01") << QStringLiteral("0,00") << QStringLiteral("0");
    QTest::newRow("large amount") << QStringLiteral("999.999.999.999,99") << QStringLiteral("2,50")
                                  << QStringLiteral("25.000.000.000,00") << QStringLiteral("2500000000000");
}

void TstLancaNotas::commissionRounding()
{
    QFETCH(QString, merchandise);
    QFETCH(QString, percentage);
    QFETCH(QString, commission);
    QFETCH(QString, commissionCents);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    Answerer answerer(&w);
    // The fee is 0, so the total must be merchandise + commission alone.
    typeNote(QStringLiteral("7002"), merchandise, percentage, QStringLiteral("0"));
    QCOMPARE(w.edtComissao()->text(), commission);
    QStringList findings;
    // The zero-commission row ends before Gravar, so its refusal by the rules is never met here.
    if (commissionCents == QStringLiteral("0"))
        return; // a commission of 0 is refused by the rules; the display is what counts here
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(u'\n')));
    QCOMPARE(cents(QStringLiteral("NOTA_COMISSAO"), QStringLiteral("7002")), commissionCents);
    // The total in cents must be the merchandise in cents plus the commission in cents; for 100,10
    // at 5 %, 10010 + 501 = 10511.
    QCOMPARE(cents(QStringLiteral("NOTA_TOTAL"), QStringLiteral("7002")),
             QString::number(cents(QStringLiteral("NOTA_MERCADORIA"), QStringLiteral("7002")).toLongLong() +
                             commissionCents.toLongLong()));
}

void TstLancaNotas::duplicateNumber_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("refused") << false;
}

void TstLancaNotas::duplicateNumber()
{
    QFETCH(bool, accept);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    Answerer answerer(&w);
    // 102 is the number of a note already in the template, so the duplicate rule must fire.
    typeNote(QStringLiteral("102"), QStringLiteral("1.000,00"), QStringLiteral("5,00"),
             QStringLiteral("10,00"));
    QStringList findings;
    answerer.expect(consistencies(findings, accept));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    // Exactly one finding: the duplicate warning and nothing else.
    QCOMPARE(findings, QStringList{QStringLiteral("[Aviso] - ") + kDuplicate});
    // "Sim" saves the note in spite of the warning; "Não" leaves it in Insert to be changed.
    QCOMPARE(w.State(), accept ? db::DataSetState::Browse : db::DataSetState::Insert);
    // After "Sim" two notes share the number 102; after "Não" only the template's note has it.
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 102")),
             accept ? QStringLiteral("2") : QStringLiteral("1"));
    QVERIFY(answerer.unexpected().isEmpty());

    if (accept) {
        // Changing the saved note without touching its number raises no warning.
        QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
        QCOMPARE(w.State(), db::DataSetState::Edit);
        w.edtTaxa()->setFocus();
        // Worked example: 1.000,00 + 50,00 + 20,00 = 1.070,00 total after the new fee.
        typeInto(w.edtTaxa(), QStringLiteral("20,00"));
        QCOMPARE(m_s->dm->CONTROLE->fieldByName(QStringLiteral("NOTA_TOTAL")).asCurrency(),
                 db::Currency::fromUnits(1070));
        // The Answerer has no handler left, so a warning list now would be recorded as unexpected
        // and fail the check below.
        QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
        QCOMPARE(w.State(), db::DataSetState::Browse);
        QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(u'\n')));
    }
}

void TstLancaNotas::handTypedTotal()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    Answerer answerer(&w);
    typeNote(QStringLiteral("7003"), QStringLiteral("1.000,00"), QStringLiteral("5,00"),
             QStringLiteral("10,00"));
    w.edtTotal()->setFocus();
    // One cent over the sum 1.000,00 + 50,00 + 10,00 = 1.060,00, so the total rule must warn.
    typeInto(w.edtTotal(), QStringLiteral("1.060,01"));
    QCOMPARE(w.edtTotal()->text(), QStringLiteral("1.060,01"));
    QStringList findings;
    answerer.expect(consistencies(findings, true));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QTRY_VERIFY(answerer.allHandled());
    QCOMPARE(findings, QStringList{QStringLiteral("[Aviso] - ") + kTotal});
    QCOMPARE(w.State(), db::DataSetState::Browse);
    // Accepted, the hand-typed total is stored as typed, not worked out again.
    QCOMPARE(cents(QStringLiteral("NOTA_TOTAL"), QStringLiteral("7003")), QStringLiteral("106001"));

    // The merchandise alone moves the total at once and leaves the commission as it was.
    QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
    w.edtMercadoria()->setFocus();
    // The total follows the merchandise at once, 2.000,00 + 50,00 + 10,00 = 2.060,00, while the
    // commission keeps its old 50,00.
    typeInto(w.edtMercadoria(), QStringLiteral("2.000,00"));
    QCOMPARE(w.edtComissao()->text(), QStringLiteral("50,00"));
    QCOMPARE(w.edtTotal()->text(), QStringLiteral("2.060,00"));
    // Leaving the percentage completes the commission.
    QTRY_VERIFY(w.edtPerComissao()->hasFocus());
    // Leaving the percentage works out 5 % of 2.000,00 = 100,00 and the total 2.000,00 + 100,00 +
    // 10,00 = 2.110,00.
    QTest::keyClick(w.edtPerComissao(), Qt::Key_Tab);
    QCOMPARE(w.edtComissao()->text(), QStringLiteral("100,00"));
    QCOMPARE(w.edtTotal()->text(), QStringLiteral("2.110,00"));
}

// The largest amounts typed with the keys show whole once the edits are left, and so do the commission and
// the total worked out from them.
void TstLancaNotas::largestAmountsShowWhole()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    Answerer answerer(&w);
    // 2147483647 is the largest 32-bit number; the merchandise and the negative fee use all twelve
    // integer places.
    typeNote(QStringLiteral("2147483647"), QStringLiteral("999999999999,99"), QStringLiteral("99,99"),
             QStringLiteral("-999999999999,99"));
    // Once left, the fee shows with grouping, and the negative sign still fits.
    QCOMPARE(w.edtTaxa()->text(), QStringLiteral("-999.999.999.999,99"));
    QVERIFY(showsWhole(w.edtTaxa()));
    // The smallest 32-bit number replaces the note number, and the fee turns to its largest
    // positive amount.
    typeInto(w.edtNotaNumero(), QStringLiteral("-2147483648"));
    typeInto(w.edtTaxa(), QStringLiteral("999999999999,99"));
    // Leaving the fee lands on the total; one Tab more leaves every amount edit unfocused, so each
    // shows its formatted text.
    QTRY_VERIFY(w.edtTotal()->hasFocus());
    QTest::keyClick(w.edtTotal(), Qt::Key_Tab);
    QCOMPARE(w.edtNotaNumero()->text(), QStringLiteral("-2.147.483.648"));
    QCOMPARE(w.edtMercadoria()->text(), QStringLiteral("999.999.999.999,99"));
    QCOMPARE(w.edtPerComissao()->text(), QStringLiteral("99,99"));
    QCOMPARE(w.edtComissao()->text(), QStringLiteral("999.899.999.999,99"));
    QCOMPARE(w.edtTaxa()->text(), QStringLiteral("999.999.999.999,99"));
    QCOMPARE(w.edtTotal()->text(), QStringLiteral("2.999.899.999.999,97"));
    for (TAppSpockFloat *edit : {w.edtNotaNumero(), w.edtMercadoria(), w.edtPerComissao(), w.edtComissao(),
                                 w.edtTaxa(), w.edtTotal()}) {
        QVERIFY(!edit->hasFocus());
        QVERIFY2(showsWhole(edit), qPrintable(edit->objectName() + u' ' + edit->text()));
    }
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
    // The percentage takes its largest too; the commission it would give is refused, not shown cut.
    typeInto(w.edtPerComissao(), QStringLiteral("-999999999999,99"));
    QCOMPARE(w.edtPerComissao()->text(), QStringLiteral("-999.999.999.999,99"));
    QVERIFY(showsWhole(w.edtPerComissao()));
    // Exactly one message tells of the refused commission, and the commission field is left empty
    // instead of holding a cut value.
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY(dmLeilao->CONTROLE->fieldByName(QStringLiteral("NOTA_COMISSAO")).isNull());
    QVERIFY(answerer.unexpected().isEmpty());
}

// A name longer than its edit shows its beginning once the note is saved and the edits are disabled, also
// after the grid has been scrolled away and back.
void TstLancaNotas::longNameShowsItsStart()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    // Cut to fifty characters; the check further on proves it is still wider than the edit.
    const QString name = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA DA SILVA").left(50);
    typeNote(QStringLiteral("7010"), QStringLiteral("1.000,00"), QStringLiteral("5,00"), QStringLiteral("0"));
    // Typed in lower case to check the edit turns it to upper case.
    typeInto(w.edtNome(), name.toLower());
    QStringList findings;
    save(findings);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(w.edtNome()->text(), name);
    QVERIFY(!w.edtNome()->isEnabled());
    // This proves the name overflows the edit, so the cursor position is what decides which part
    // is seen.
    QVERIFY(w.edtNome()->fontMetrics().horizontalAdvance(name) > textRoom(w.edtNome()));
    // Cursor at 0 means the start of the name is what is seen.
    QCOMPARE(w.edtNome()->cursorPosition(), 0);
    TZelDataSet *ds = dmLeilao->CONTROLE;
    // Moving to the first note changes the edits, proving the data set really left the saved note.
    ds->first();
    QVERIFY(w.edtNome()->text() != name);
    // Going back must show the start again, not where the edit was scrolled before.
    ds->locate(QStringLiteral("NOTA_NUMERO"), 7010);
    QCOMPARE(w.edtNome()->text(), name);
    QCOMPARE(w.edtNome()->cursorPosition(), 0);
}

void TstLancaNotas::windowFitsTheScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("place");
    // A window taller than any screen, placed near the top left.
    QTest::newRow("taller than the screen") << QSize(587, 3000) << QPoint(40, 40);
    QTest::newRow("wider and taller") << QSize(4000, 3000) << QPoint(0, 0);
    // A window of the designed size placed far below the screen, which must be moved back onto it.
    QTest::newRow("partly below the screen") << QSize(587, 601) << QPoint(100, 2000);
}

// Whatever its size, the note window shows whole on the screen: its title bar, its Gravar and Cancelar
// buttons and the status bar are never off the screen's free area, and the grid gives up the room.
void TstLancaNotas::windowFitsTheScreen()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, place);
    // Built here and not through openWindow(), so size and place can be set before the window is
    // shown.
    m_w = std::make_unique<TfrmLancaNotas>();
    m_w->edtDataRef()->setData(QDate(2008, 2, 15));
    TfrmLancaNotas &w = *m_w;
    w.resize(size);
    // The cast calls QWidget::move, not a move the form class may declare with the same name.
    static_cast<QWidget &>(w).move(place);
    w.ShowForm();
    // Exposed rather than active: a window placed off the screen may not be activated.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    const QRect free = w.screen()->availableGeometry();
    // The frame includes the title bar, so the title bar must also lie within the free area.
    QVERIFY2(
        free.top() <= w.frameGeometry().top() && w.frameGeometry().bottom() <= free.bottom(),
        qPrintable(QStringLiteral("%1 %2").arg(w.frameGeometry().top()).arg(w.frameGeometry().bottom())));
    QVERIFY(w.width() <= free.width());
    for (QWidget *part :
         std::initializer_list<QWidget *>{w.bbtOk(), w.bbtCancel(), w.edtTotal(), w.GridActiveDataSet()}) {
        // Each part's rectangle in screen coordinates, checked against the free area of the screen
        // the window is on.
        const QRect global(part->mapToGlobal(QPoint(0, 0)), part->size());
        QVERIFY2(free.contains(global), qPrintable(part->objectName()));
    }
    // The window may shrink to fit, but never below its minimum size hint.
    QVERIFY(w.height() >= w.minimumSizeHint().height());
}

void TstLancaNotas::nameLookUp()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    w.edtNome()->setFocus();
    QTRY_VERIFY(w.edtNome()->hasFocus());
    // A name typed first shows that the lookup replaces whatever the name held.
    QTest::keyClicks(w.edtNome(), QStringLiteral("QUALQUER"));
    // A document of earlier notes brings their client's name.
    w.edtDocumento()->setFocus();
    QTRY_VERIFY(w.edtDocumento()->hasFocus());
    // This document belongs to three notes of the template with different names, so any of them
    // may come.
    QTest::keyClicks(w.edtDocumento(), QStringLiteral("52998224725"));
    QTest::keyClick(w.edtDocumento(), Qt::Key_Tab);
    const QStringList names{QStringLiteral("ANA"), QStringLiteral("BRUNO"), QStringLiteral("CARLA")};
    QVERIFY2(names.contains(w.edtNome()->text()), qPrintable(w.edtNome()->text()));
    QVERIFY(names.contains(m_s->dm->CONTROLE->fieldByName(QStringLiteral("CLI_NOME")).asString()));
    // A document never used empties the name.
    w.edtDocumento()->setFocus();
    // An unknown document empties the name rather than keeping the previous client's name.
    typeInto(w.edtDocumento(), QStringLiteral("99999999999"));
    QCOMPARE(w.edtNome()->text(), QString());
    QVERIFY(m_s->handled.isEmpty());
}

void TstLancaNotas::closeRefusedWhileEditing()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    Answerer answerer(&w);
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    // The question is answered "Não", so the window must refuse to close.
    answerer.expect([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    // close() raises the question modally; the Answerer's timer answers it inside that box's loop,
    // and close() returns false.
    QVERIFY(!w.close());
    QTRY_VERIFY(answerer.allHandled());
    QVERIFY(w.isVisible());
    QCOMPARE(w.State(), db::DataSetState::Insert);
}

void TstLancaNotas::monthGrid()
{
    openWindow();
    TZelDBGrid *grid = m_w->GridActiveDataSet();
    // The visible fields of the note, captioned by their labels, as the grid shows the first note.
    const QList<QPair<QString, QString>> columns{
        {QStringLiteral("Data Leilão"), QStringLiteral("01/02/2008")},
        {QStringLiteral("Número Leilão"), QStringLiteral("L101")},
        {QStringLiteral("Documento"), QStringLiteral("529.982.247-25")},
        {QStringLiteral("Nome"), QStringLiteral("ANA")},
        {QStringLiteral("Número"), QStringLiteral("101")},
        {QStringLiteral("Valor Mercadoria"), QStringLiteral("1.000,00")},
        {QStringLiteral("Perc. Comissão"), QStringLiteral("5,00")},
        {QStringLiteral("Comissão"), QStringLiteral("50,00")},
        {QStringLiteral("Taxa Administrativa"), QStringLiteral("10,00")},
        {QStringLiteral("Total"), QStringLiteral("1.060,00")}};
    // One grid column for each visible field of the note, no more.
    QCOMPARE(grid->ColumnCount(), columns.size());
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < columns.size(); ++c) {
        const auto &[title, cell] = columns.at(c);
        QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), title);
        QCOMPARE(grid->model()->data(grid->model()->index(0, c)).toString(), cell);
        // Each column is at least as wide as its title in the grid's font.
        QVERIFY2(grid->columnWidth(c) >= metrics.horizontalAdvance(title), qPrintable(title));
    }
    // Amounts stand right-aligned, and the largest amount the edits take shows whole.
    for (int c = 5; c < columns.size(); ++c) {
        const int alignment = grid->model()->data(grid->model()->index(0, c), Qt::TextAlignmentRole).toInt();
        QVERIFY(alignment & Qt::AlignRight);
        // Index 6 is the percentage, which is exempt from the width check for the largest amount.
        if (c != 6)
            QVERIFY2(grid->columnWidth(c) > metrics.horizontalAdvance(QStringLiteral("999.999.999.999,99")),
                     qPrintable(columns.at(c).first));
    }
}

void TstLancaNotas::emptyMonth()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    w.edtDataRef()->setFocus();
    QTRY_VERIFY(w.edtDataRef()->hasFocus());
    w.edtDataRef()->selectAll();
    // Backspace must empty the date as Delete does in workMonth.
    QTest::keyClick(w.edtDataRef(), Qt::Key_Backspace);
    QVERIFY(!w.edtDataRef()->Data().isValid());
    QCOMPARE(w.lblMes()->text(), QString());
    // The program's current date is emptied as well.
    QVERIFY(!m_s->module->ZelSQLGlobals->DataAtual().Data().isValid());
    QTRY_COMPARE(w.GridActiveDataSet()->model()->rowCount(), 0);
    // With no month, none of Novo, Alterar and Excluir is enabled.
    for (QWidget *button : {static_cast<QWidget *>(w.bbtNew()), static_cast<QWidget *>(w.bbtModify()),
                            static_cast<QWidget *>(w.bbtDelete())})
        QVERIFY(!button->isEnabled());
    // Neither the shortcut of Novo nor a refresh starts a note without a month.
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_F5);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QVERIFY(!w.bbtNew()->isEnabled());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));

    // Typing a date back brings its month.
    w.edtDataRef()->setData(QDate(2008, 2, 10));
    QCOMPARE(w.lblMes()->text(), QStringLiteral("Fevereiro de 2008"));
    QTRY_COMPARE(w.GridActiveDataSet()->model()->rowCount(), 3);
    QVERIFY(w.bbtNew()->isEnabled());
}

void TstLancaNotas::typedAmounts_data()
{
    QTest::addColumn<QString>("merchandise");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("commission");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("findings");
    const QString percentageMissing =
        QStringLiteral("[Erro] - < NOTAS > - Falta informar o percentual da comissão!");
    const QString commissionMissing =
        QStringLiteral("[Erro] - < NOTAS > - Falta informar o valor da comissão!");
    QTest::newRow("largest amount") << QStringLiteral("999.999.999.999,99") << QStringLiteral("5") << "0"
                                    << QStringLiteral("50.000.000.000,00")
                                    << QStringLiteral("1.049.999.999.999,99") << QString() << QStringList();
    // A total beyond what a double holds to four decimals is still the exact sum the rule compares.
    QTest::newRow("largest amount, commission and fee")
        << QStringLiteral("999.999.999.999,99") << QStringLiteral("100")
        << QStringLiteral("999.999.999.999,99") << QStringLiteral("999.999.999.999,99")
        << QStringLiteral("2.999.999.999.999,97") << QString() << QStringList();
    // A percentage over 100 is worked out as given and breaks no rule: 150 % of 1.000,00 =
    // 1.500,00, total 2.500,00.
    QTest::newRow("percentage over 100")
        << QStringLiteral("1.000,00") << QStringLiteral("150") << "0" << QStringLiteral("1.500,00")
        << QStringLiteral("2.500,00") << QString() << QStringList();
    // A negative percentage gives -50,00 and 950,00 on screen, but the rules report both
    // percentage and commission as missing.
    QTest::newRow("negative percentage")
        << QStringLiteral("1.000,00") << QStringLiteral("-5") << "0" << QStringLiteral("-50,00")
        << QStringLiteral("950,00") << QString() << QStringList{percentageMissing, commissionMissing};
    // 100,01 % of the largest amount passes twelve integer places; the commission is refused and
    // left empty, so the total holds only the merchandise.
    QTest::newRow("commission beyond the largest amount")
        << QStringLiteral("999.999.999.999,99") << QStringLiteral("100,01") << "0" << QString()
        << QStringLiteral("999.999.999.999,99") << QStringLiteral("A comissão calculada passa do maior valor")
        << QStringList{commissionMissing};
    QTest::newRow("percentage far beyond")
        << QStringLiteral("999.999.999.999,99") << QStringLiteral("999.999.999.999,99") << "0" << QString()
        << QStringLiteral("999.999.999.999,99") << QStringLiteral("A comissão calculada passa do maior valor")
        << QStringList{commissionMissing};
}

void TstLancaNotas::typedAmounts()
{
    QFETCH(QString, merchandise);
    QFETCH(QString, percentage);
    QFETCH(QString, fee);
    QFETCH(QString, commission);
    QFETCH(QString, total);
    QFETCH(QString, message);
    QFETCH(QStringList, findings);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    typeNote(QStringLiteral("7004"), merchandise, percentage, fee);
    // A merchandise typed without decimals shows with ",00" added once left.
    QCOMPARE(w.edtMercadoria()->text(),
             merchandise.contains(u',') ? merchandise : merchandise + QStringLiteral(",00"));
    QCOMPARE(w.edtComissao()->text(), commission);
    QCOMPARE(w.edtTotal()->text(), total);
    // An empty message means no message is expected; otherwise exactly one, and the commission
    // must be empty.
    if (message.isEmpty()) {
        QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
    } else {
        QCOMPARE(m_s->handled.size(), 1);
        QVERIFY2(m_s->handled.first().startsWith(message), qPrintable(m_s->handled.first()));
        QVERIFY(field("NOTA_COMISSAO").isNull());
    }
    QStringList listed;
    // The list is answered "Não" when it reports errors, so the note stays in Insert and nothing
    // is saved.
    save(listed, findings.isEmpty());
    QCOMPARE(listed, findings);
    if (!findings.isEmpty()) {
        QCOMPARE(w.State(), db::DataSetState::Insert);
        return;
    }
    QCOMPARE(w.State(), db::DataSetState::Browse);
    // What the edits showed is what the table holds, to the cent.
    const auto centsOf = [](QString shown) { return shown.remove(u'.').remove(u','); };
    QCOMPARE(cents(QStringLiteral("NOTA_MERCADORIA"), QStringLiteral("7004")),
             centsOf(w.edtMercadoria()->text()));
    QCOMPARE(cents(QStringLiteral("NOTA_COMISSAO"), QStringLiteral("7004")), centsOf(commission));
    QCOMPARE(cents(QStringLiteral("NOTA_TOTAL"), QStringLiteral("7004")), centsOf(total));
}

void TstLancaNotas::pastedAmount_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("stored"); // the merchandise in cents, empty when the text is refused
    // 1.234,56 is 123456 cents.
    QTest::newRow("regional grouping") << QStringLiteral("1.234,56") << QStringLiteral("123456");
    // Grouped the other way round, the same amount must still give 123456 cents.
    QTest::newRow("other grouping") << QStringLiteral("1,234.56") << QStringLiteral("123456");
    // Worked example: 10.5 taken as ten and a half is 1050 cents.
    QTest::newRow("period as decimal point") << QStringLiteral("10.5") << QStringLiteral("1050");
    QTest::newRow("blanks around") << QStringLiteral(" 1.234,56 ") << QStringLiteral("123456");
    QTest::newRow("words") << QStringLiteral("mil reais") << QString();
    // Three decimals cannot be held in cents and are refused, not rounded.
    QTest::newRow("three decimals") << QStringLiteral("12,345") << QString();
    QTest::newRow("more integer digits than the edit takes")
        << QStringLiteral("12345678901234567") << QString();
    // Thirteen integer digits, one past what the edit takes, are refused.
    QTest::newRow("thirteen integer digits") << QStringLiteral("1.234.567.890.123,45") << QString();
}

void TstLancaNotas::pastedAmount()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, stored);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    pasteInto(w.edtMercadoria(), clipboard);
    if (!stored.isEmpty()) {
        // Accepted text moves focus on to the next field.
        QTRY_VERIFY(!w.edtMercadoria()->hasFocus());
        QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
        // The ticks are cents times a hundred here: 1.234,56 is 123456 cents and 12345600 ticks.
        QCOMPARE(field("NOTA_MERCADORIA").asCurrency(), db::Currency::fromTicks(stored.toLongLong() * 100));
        // With no commission and no fee, the total equals the merchandise.
        QCOMPARE(field("NOTA_TOTAL").asCurrency(), field("NOTA_MERCADORIA").asCurrency());
        return;
    }
    // Refused: the pasted text stays for the user to mend, with the reason, and nothing is stored.
    QCOMPARE(m_s->handled.size(), 1);
    // The message quotes the refused text.
    QVERIFY2(m_s->handled.first().contains(QStringLiteral("\"")), qPrintable(m_s->handled.first()));
    QTRY_VERIFY(w.edtMercadoria()->hasFocus());
    // The pasted text stays in the edit as pasted, so the user can mend it.
    QCOMPARE(w.edtMercadoria()->text(), clipboard);
    QVERIFY(field("NOTA_MERCADORIA").isNull());
    QCOMPARE(w.State(), db::DataSetState::Insert);
}

void TstLancaNotas::noteNumberTooLarge()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    // Twelve digits fit the edit, but 999999999999 is far above 2147483647, the largest 32-bit
    // number.
    typeInto(w.edtNotaNumero(), QStringLiteral("999999999999"));
    // The edit takes twelve digits, the column a 32-bit number: the user is told, the digits stay.
    QCOMPARE(m_s->handled.size(), 1);
    QTRY_VERIFY(w.edtNotaNumero()->hasFocus());
    QCOMPARE(w.edtNotaNumero()->text(), QStringLiteral("999999999999"));
    QVERIFY(field("NOTA_NUMERO").isNull());
    // Cleared so the next check sees only messages the next entry raises.
    m_s->handled.clear();
    typeInto(w.edtNotaNumero(), QStringLiteral("2147483647"));
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
    // 2147483647 itself is accepted and stored.
    QCOMPARE(field("NOTA_NUMERO").asInt64(), 2147483647);
}

void TstLancaNotas::noteNumberWholeOnly_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored"); // empty: refused
    // A decimal part is refused, never joined to the whole part as 125.
    QTest::newRow("comma and a decimal") << QStringLiteral("12,5") << QString();
    QTest::newRow("period and a decimal") << QStringLiteral("12.5") << QString();
    // A period followed by three digits is read as grouping: 1.234 is stored as 1234.
    QTest::newRow("thousands") << QStringLiteral("1.234") << QStringLiteral("1234");
    // A zero decimal part is dropped: 12,0 is stored as 12.
    QTest::newRow("zero decimals") << QStringLiteral("12,0") << QStringLiteral("12");
}

// A note number is whole: what a clerk types is stored as typed or refused, never 125 for 12,5.
void TstLancaNotas::noteNumberWholeOnly()
{
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    typeInto(w.edtNotaNumero(), keys);
    if (!stored.isEmpty()) {
        QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
        QCOMPARE(field("NOTA_NUMERO").asString(), stored);
        return;
    }
    // The message names the field caption and quotes the keys as typed.
    QCOMPARE(m_s->handled,
             QStringList{QStringLiteral("Número: \"%1\" não é um valor inteiro válido.").arg(keys)});
    QTRY_VERIFY(w.edtNotaNumero()->hasFocus());
    QCOMPARE(w.edtNotaNumero()->text(), keys);
    QVERIFY(field("NOTA_NUMERO").isNull());
}

void TstLancaNotas::documents_data()
{
    QTest::addColumn<QString>("personType");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown"); // in the grid once saved
    QTest::addColumn<QStringList>("findings");
    const QStringList cpf{QStringLiteral("[Aviso] - < NOTAS > - Digito verificador do CPF não confere!")};
    const QStringList cnpj{QStringLiteral("[Aviso] - < NOTAS > - Digito verificador do CNPJ não confere!")};
    // Typed with punctuation, the CPF is stored as eleven digits and shown formatted in the grid.
    QTest::newRow("CPF typed with punctuation") << "1"
                                                << "529.982.247-25" << false << "52998224725"
                                                << "529.982.247-25" << QStringList();
    QTest::newRow("CPF pasted with punctuation") << "1"
                                                 << "529.982.247-25" << true << "52998224725"
                                                 << "529.982.247-25" << QStringList();
    // The last digit changed from 5 to 4 breaks the check digit and raises the CPF warning, but
    // the document is still stored.
    QTest::newRow("CPF wrong digit") << "1"
                                     << "52998224724" << false << "52998224724"
                                     << "529.982.247-24" << cpf;
    QTest::newRow("CNPJ typed with punctuation") << "2"
                                                 << "11.222.333/0001-81" << false << "11222333000181"
                                                 << "11.222.333/0001-81" << QStringList();
    QTest::newRow("CNPJ pasted with punctuation") << "2"
                                                  << "11.222.333/0001-81" << true << "11222333000181"
                                                  << "11.222.333/0001-81" << QStringList();
    QTest::newRow("CNPJ wrong digit") << "2"
                                      << "11222333000180" << true << "11222333000180"
                                      << "11.222.333/0001-80" << cnpj;
    // Eleven digits under the company type are shown through the fourteen-place CNPJ pattern,
    // leaving the empty places as blanks at the end.
    QTest::newRow("CPF given as a company") << "2"
                                            << "52998224725" << false << "52998224725"
                                            << "52.998.224/725 -  " << cnpj;
}

void TstLancaNotas::documents()
{
    QFETCH(QString, personType);
    QFETCH(QString, keys);
    QFETCH(bool, pasted);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QStringList, findings);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    // "1" is only a placeholder; the document under test is typed or pasted right after.
    typeNote(QStringLiteral("7005"), QStringLiteral("100"), QStringLiteral("5"), QStringLiteral("0"),
             QStringLiteral("1"), personType);
    if (pasted)
        pasteInto(w.edtDocumento(), keys);
    else
        typeInto(w.edtDocumento(), keys);
    // Left, the edit shows the document by the display rule, whole, though longer than the field takes.
    QCOMPARE(w.edtDocumento()->text(), shown);
    QCOMPARE(field("CLI_DOCUMENTO").asString(), stored);
    // Typing the document may bring or empty the name, as nameLookUp shows, so a name is typed
    // again before saving.
    typeInto(w.edtNome(), QStringLiteral("Cliente"));
    QStringList listed;
    save(listed, true);
    QCOMPARE(listed, findings);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral("select CLI_DOCUMENTO from CONTROLE where NOTA_NUMERO = 7005")), stored);
    QCOMPARE(field("CLI_DOCUMENTO").displayText(), shown);
    QCOMPARE(w.edtDocumento()->text(), shown);
    // Edited again, the edit holds the digits, and typing stops at the field's size.
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
    w.edtDocumento()->setFocus();
    QTRY_VERIFY(w.edtDocumento()->hasFocus());
    // Focused for editing, the edit holds the bare digits, not the formatted text.
    QCOMPARE(w.edtDocumento()->text(), stored);
    QTest::keyClick(w.edtDocumento(), Qt::Key_End);
    QTest::keyClicks(w.edtDocumento(), QStringLiteral("9999999999999999"));
    // Typing stops at fourteen characters, whatever the document's first length.
    QCOMPARE(w.edtDocumento()->text().size(), 14);
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstLancaNotas::clientNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty when the database cannot hold the name
    // The first character the database cannot hold, as the refusal names it.
    QTest::addColumn<QString>("refused");
    // The apostrophe and accents are stored as typed, in upper case.
    QTest::newRow("apostrophe and accents")
        << QStringLiteral("joão d'ávila") << QStringLiteral("JOÃO D'ÁVILA") << QString();
    // Quotes and SQL words are stored as plain text, and the table still exists afterwards to be
    // queried.
    QTest::newRow("double quotes and SQL")
        << QStringLiteral("o \"rei\"'; drop table CONTROLE; --")
        << QStringLiteral("O \"REI\"'; DROP TABLE CONTROLE; --") << QString();
    QTest::newRow("cedilla and tilde")
        << QStringLiteral("conceição & irmãos") << QStringLiteral("CONCEIÇÃO & IRMÃOS") << QString();
    // Letters the database cannot store; the refusal names the first such character and its code
    // point.
    QTest::newRow("Cyrillic") << QStringLiteral("иван") << QString() << QStringLiteral("\"И\" (U+0418)");
    QTest::newRow("Chinese") << QStringLiteral("王芳") << QString() << QStringLiteral("\"王\" (U+738B)");
    QTest::newRow("emoji") << QStringLiteral("ana \U0001F600") << QString()
                           << QStringLiteral("\"\U0001F600\" (U+1F600)");
}

void TstLancaNotas::clientNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, refused);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    typeNote(QStringLiteral("7006"), QStringLiteral("100"), QStringLiteral("5"), QStringLiteral("0"));
    w.edtNome()->setFocus();
    QTRY_VERIFY(w.edtNome()->hasFocus());
    // End then Shift+Home selects the name typeNote() left, so the keys replace it.
    QTest::keyClick(w.edtNome(), Qt::Key_End);
    QTest::keyClick(w.edtNome(), Qt::Key_Home, Qt::ShiftModifier);
    // Typed as a keyboard sends it: letters outside ASCII come as text with no key code.
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        // ASCII characters go through keyClick with a key code; any other character is sent as
        // text with Key_unknown.
        if (c.unicode() < 128)
            QTest::keyClick(w.edtNome(), c.toLatin1());
        else if (c.isHighSurrogate()) // one key, one character beyond the sixteen-bit range
            QTest::sendKeyEvent(QTest::Click, w.edtNome(), Qt::Key_unknown, typed.mid(i++, 2),
                                Qt::NoModifier);
        else
            QTest::sendKeyEvent(QTest::Click, w.edtNome(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(w.edtNome(), Qt::Key_Tab);
    // toUpper leaves characters with no upper case, such as the emoji, as they are.
    const QString upper = typed.toUpper();
    QCOMPARE(w.edtNome()->text(), upper);
    if (!stored.isEmpty()) {
        QStringList listed;
        save(listed, true);
        QCOMPARE(listed, QStringList());
        QCOMPARE(w.State(), db::DataSetState::Browse);
        QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
        QCOMPARE(scalar(QStringLiteral("select CLI_NOME from CONTROLE where NOTA_NUMERO = 7006")), stored);
        return;
    }
    // A name the database cannot hold is refused with the reason as the edit is left; the name stays for
    // the user to mend, and Gravar stores nothing else in its place.
    QCOMPARE(m_s->handled.size(), 1);
    QCOMPARE(
        m_s->handled.first(),
        QStringLiteral("O texto contém o caractere %1, que o banco de dados não pode gravar.").arg(refused));
    QTRY_VERIFY(w.edtNome()->hasFocus());
    // Gravar is refused while the name holds the character: focus goes back to the name and the
    // note stays in Insert.
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QTRY_VERIFY(w.edtNome()->hasFocus());
    // Every message is the same refusal; Gravar adds no message of another kind.
    for (const QString &message : std::as_const(m_s->handled))
        QVERIFY2(message.contains(QStringLiteral("não pode gravar")), qPrintable(message));
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QCOMPARE(w.edtNome()->text(), upper);
    // The other fields keep their values while the name waits to be mended.
    QCOMPARE(w.edtMercadoria()->text(), QStringLiteral("100,00"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 7006")),
             QStringLiteral("0"));
}

void TstLancaNotas::escapeInEdit()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    Answerer answerer(&w);
    typeNote(QStringLiteral("7007"), QStringLiteral("1.000,00"), QStringLiteral("5"), QStringLiteral("10"));
    // Half a new amount typed, then Esc: the amount the field holds comes back, the note stays.
    w.edtMercadoria()->setFocus();
    QTRY_VERIFY(w.edtMercadoria()->hasFocus());
    QTest::keyClicks(w.edtMercadoria(), QStringLiteral("77"));
    // What is typed replaces the field's text in the edit.
    QCOMPARE(w.edtMercadoria()->text(), QStringLiteral("77"));
    QTest::keyClick(w.edtMercadoria(), Qt::Key_Escape);
    // Esc brings back the field's value, shown without grouping while the edit has focus.
    QCOMPARE(w.edtMercadoria()->text(), QStringLiteral("1000,00"));
    QCOMPARE(w.State(), db::DataSetState::Insert);
    QVERIFY(answerer.allHandled());
    QVERIFY(answerer.unexpected().isEmpty());

    // Esc again asks before throwing the note away; "Não" keeps every field as typed.
    bool asked = false;
    // Builds a handler that presses the given button and records whether the box was the
    // "Confirmar" question.
    const auto answer = [&asked](QMessageBox::StandardButton button) {
        return [&asked, button](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            asked = box->windowTitle() == QStringLiteral("Confirmar");
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        };
    };
    answerer.expect(answer(QMessageBox::No));
    // The second Esc, with nothing left to undo in the edit, asks to drop the note.
    QTest::keyClick(w.edtMercadoria(), Qt::Key_Escape);
    QTRY_VERIFY(answerer.allHandled());
    QVERIFY(asked);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    // Every field keeps its value after "Não": merchandise 1.000,00 and total 1.060,00.
    QCOMPARE(field("NOTA_MERCADORIA").asCurrency(), db::Currency::fromUnits(1000));
    QCOMPARE(field("NOTA_TOTAL").asCurrency(), db::Currency::fromUnits(1060));
    QCOMPARE(w.edtNome()->text(), QStringLiteral("DIEGO"));

    // Esc in the middle of typing the fee, then "Sim": nothing is saved. (The closed box leaves the
    // activation to the window manager: the user clicks back into the window.)
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.edtTaxa()->setFocus();
    QTRY_VERIFY(w.edtTaxa()->hasFocus());
    // A digit typed into the fee is undone by the first Esc, as in the merchandise.
    QTest::keyClicks(w.edtTaxa(), QStringLiteral("3"));
    QTest::keyClick(w.edtTaxa(), Qt::Key_Escape);
    QCOMPARE(w.edtTaxa()->text(), QStringLiteral("10,00"));
    asked = false;
    // "Sim" drops the note: the window goes back to Browse and nothing reaches the table.
    answerer.expect(answer(QMessageBox::Yes));
    QTest::keyClick(w.edtTaxa(), Qt::Key_Escape);
    QTRY_VERIFY(answerer.allHandled());
    QVERIFY(asked);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral("select count(*) from CONTROLE where NOTA_NUMERO = 7007")),
             QStringLiteral("0"));
    // Out of Insert, the date edit is enabled again.
    QVERIFY(w.edtDataRef()->isEnabled());
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstLancaNotas::pastedText_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("stored");  // the field's text once the edit is left
    QTest::addColumn<QString>("message"); // the start of the message that refuses the paste, if any
    // The start of the message for a pasted text longer than the field.
    const QString tooLong = QStringLiteral("O texto colado tem ");
    // Lines copied on this system end with a line feed alone: only the first line is pasted.
    QTest::newRow("note number, two lines") << "edtNotaNumero"
                                            << "7\n8"
                                            << "7" << QString();
    QTest::newRow("name, two lines") << "edtNome"
                                     << "maria\nsilva"
                                     << "MARIA" << QString();
    QTest::newRow("document, two lines") << "edtDocumento"
                                         << "529.982.247-25\n111.444.777-35"
                                         << "52998224725" << QString();
    QTest::newRow("amount, two lines") << "edtMercadoria"
                                       << "1.234,56\n99"
                                       << "1234,56" << QString();
    // Dates come in the forms people copy them in, and are never read as another date.
    QTest::newRow("date as yyyy-mm-dd") << "edtLeilaoData"
                                        << "2008-02-20"
                                        << "20/02/2008" << QString();
    // A two-digit year 08 is read as 2008.
    QTest::newRow("date with blanks and a two-digit year") << "edtLeilaoData"
                                                           << " 20/02/08 "
                                                           << "20/02/2008" << QString();
    QTest::newRow("date with periods") << "edtLeilaoData"
                                       << "20.02.2008"
                                       << "20/02/2008" << QString();
    // Day first: 5-3-2008 is the 5th of March, never the 3rd of May.
    QTest::newRow("date with hyphens") << "edtLeilaoData"
                                       << "5-3-2008"
                                       << "05/03/2008" << QString();
    QTest::newRow("date, two lines") << "edtLeilaoData"
                                     << "20/02/2008\n21/02/2008"
                                     << "20/02/2008" << QString();
    // Text that is no date is refused with a message that quotes it.
    QTest::newRow("date in words") << "edtLeilaoData"
                                   << "vinte de fevereiro" << QString()
                                   << QStringLiteral("\"vinte de fevereiro\" não é uma data válida.");
    // A document copied with blanks around it keeps all its digits.
    QTest::newRow("document with blanks around") << "edtDocumento"
                                                 << " 529 982 247 25 "
                                                 << "529 982 247 25" << QString();
    QTest::newRow("document after a word") << "edtDocumento"
                                           << "CPF: 529.982.247-25"
                                           << "52998224725" << QString();
    // More than the field holds is refused whole, never cut without a word.
    QTest::newRow("name of 61 letters") << "edtNome" << QString(61, u'a') << QString() << tooLong;
    QTest::newRow("document of 15 digits") << "edtDocumento"
                                           << "112223330001811" << QString() << tooLong;
    // Nine characters, one more than the auction number field takes.
    QTest::newRow("auction number of 9") << "edtLeilaoNumero"
                                         << "L-1234567" << QString() << tooLong;
}

void TstLancaNotas::pastedText()
{
    QFETCH(QString, edit);
    QFETCH(QString, clipboard);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    QCOMPARE(w.State(), db::DataSetState::Insert);
    // Person type 1 is set first, so pasted documents are taken as a CPF.
    typeInto(w.edtTipoPessoa(), QStringLiteral("1"));
    // The edit is found by the object name in the data row.
    auto *target = w.findChild<TZelSpockCustom *>(edit);
    QVERIFY(target);
    // The field the edit is bound to, read after the paste.
    db::Field &f = m_s->dm->CONTROLE->fieldByName(target->DataField());
    pasteInto(target, clipboard);
    if (message.isEmpty()) {
        QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
        // An accepted paste leaves the edit, just as typing does.
        QTRY_VERIFY(!target->hasFocus());
        QCOMPARE(f.asString(), stored);
        return;
    }
    // Refused: the user is told why, and the edit and its field are as they were.
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY2(m_s->handled.first().startsWith(message), qPrintable(m_s->handled.first()));
    QCOMPARE(f.asString(), QString());
    // Once blanks and slashes are removed the edit is empty, which also covers the slashes a date
    // mask keeps.
    QCOMPARE(target->text().trimmed().remove(u'/'), QString());
    QCOMPARE(w.State(), db::DataSetState::Insert);
}

void TstLancaNotas::personType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("stored"); // empty when refused
    QTest::addColumn<QString>("description");
    QTest::newRow("code typed") << "2" << false << "2" << QStringLiteral("Jurídica");
    // A whole item copied from the list gives its code, 2.
    QTest::newRow("whole item pasted")
        << QStringLiteral("2 - Jurídica") << true << "2" << QStringLiteral("Jurídica");
    QTest::newRow("item pasted with blanks")
        << QStringLiteral(" 1 - Física ") << true << "1" << QStringLiteral("Física");
    // A sign after the code makes it no whole number, so it is refused.
    QTest::newRow("sign typed after the code") << "1-" << false << QString() << QString();
    // The description alone gives no code and is refused.
    QTest::newRow("description pasted") << QStringLiteral("Física") << true << QString() << QString();
    // A comma typed in the code is no part of a whole number: never the code 15 for 1,5.
    QTest::newRow("comma typed in the code") << "1,5" << false << QString() << QString();
    QTest::newRow("period typed in the code") << "1.5" << false << QString() << QString();
}

void TstLancaNotas::personType()
{
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, stored);
    QFETCH(QString, description);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    if (pasted)
        pasteInto(w.edtTipoPessoa(), text);
    else
        typeInto(w.edtTipoPessoa(), text);
    if (!stored.isEmpty()) {
        QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
        QCOMPARE(field("CLI_TIPO_PESSOA").asString(), stored);
        QCOMPARE(w.edtTipoPessoa()->text(), stored);
        // The panel next to the edit shows the description of the code.
        QCOMPARE(w.edtTipoPessoa()->ZelPanel()->Caption(), description);
        return;
    }
    // What the field cannot take stays in the edit with the reason; it is never emptied without a word.
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY2(m_s->handled.first().contains(QStringLiteral("não é um valor inteiro válido")),
             qPrintable(m_s->handled.first()));
    QTRY_VERIFY(w.edtTipoPessoa()->hasFocus());
    // The refused text stays in the edit, with only the blanks at its ends dropped.
    QCOMPARE(w.edtTipoPessoa()->text(), text.trimmed());
    QVERIFY(field("CLI_TIPO_PESSOA").isNull());
}

void TstLancaNotas::nameKeptPassingDocument_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("keys"); // 0 Tab through, 1 Shift+Tab back through, 2 click away
    QTest::newRow("editing, Tab through") << false << 0;
    QTest::newRow("editing, Shift+Tab back through") << false << 1;
    QTest::newRow("editing, clicked away") << false << 2;
    QTest::newRow("new note, Tab through the empty document") << true << 0;
}

void TstLancaNotas::nameKeptPassingDocument()
{
    QFETCH(bool, insert);
    QFETCH(int, keys);
    // Three notes share one document: passing through it must not put another client's name on this note.
    openWindow();
    TfrmLancaNotas &w = *m_w;
    Answerer answerer(&w);
    // Note 102 shares its document with other notes in the template, each under another client's
    // name.
    QVERIFY(m_s->dm->CONTROLE->LocateID(102));
    // Novo gives an empty note, so its document is empty too; Alterar keeps note 102's document.
    QTest::mouseClick(insert ? w.bbtNew() : w.bbtModify(), Qt::LeftButton);
    typeInto(w.edtNome(), QStringLiteral("bruno souza"));
    // The document is read after the name has been typed, to compare with after focus leaves the
    // document.
    const QString document = field("CLI_DOCUMENTO").asString();
    w.edtDocumento()->setFocus();
    QTRY_VERIFY(w.edtDocumento()->hasFocus());
    if (keys == 0)
        QTest::keyClick(w.edtDocumento(), Qt::Key_Tab);
    else if (keys == 1)
        QTest::keyClick(w.edtDocumento(), Qt::Key_Tab, Qt::ShiftModifier);
    else
        QTest::mouseClick(w.edtTaxa(), Qt::LeftButton);
    QTRY_VERIFY(!w.edtDocumento()->hasFocus());
    // The typed name stays in both the edit and the field, and the document is unchanged.
    QCOMPARE(w.edtNome()->text(), QStringLiteral("BRUNO SOUZA"));
    QCOMPARE(field("CLI_NOME").asString(), QStringLiteral("BRUNO SOUZA"));
    QCOMPARE(field("CLI_DOCUMENTO").asString(), document);
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstLancaNotas::typedWorkMonth_data()
{
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("rows");
    // Typed over a full date: March has no notes in the template, so the grid is empty.
    QTest::newRow("typed over the date") << false << "15032008" << QDate(2008, 3, 15) << 0;
    QTest::newRow("typed into the emptied date") << true << "10022008" << QDate(2008, 2, 10) << 3;
    // Another year must load its own notes; January 2009 has none.
    QTest::newRow("another year typed into the emptied date") << true << "01012009" << QDate(2009, 1, 1) << 0;
}

void TstLancaNotas::typedWorkMonth()
{
    QFETCH(bool, emptied);
    QFETCH(QString, keys);
    QFETCH(QDate, date);
    QFETCH(int, rows);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    TDataRefEdit *d = w.edtDataRef();
    if (emptied) {
        // Focus given as by Tab, so the keys go in as they would after a Tab; in the first row
        // they replace the date shown.
        d->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(d->hasFocus());
        d->selectAll();
        QTest::keyClick(d, Qt::Key_Delete);
        QVERIFY(!d->Data().isValid());
        QVERIFY(!w.bbtNew()->isEnabled());
        // The clerk clicks elsewhere and comes back with Tab, as one does.
        w.bbtClose()->setFocus();
    }
    d->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(d->hasFocus());
    QTest::keyClicks(d, keys);
    QTest::keyClick(d, Qt::Key_Tab);
    QCOMPARE(d->Data(), date);
    QCOMPARE(m_s->module->ZelSQLGlobals->DataAtual().Data(), date);
    // The label is built from the regional month name and the year, e.g. "Março de 2008".
    QCOMPARE(w.lblMes()->text(),
             regional::longMonthName(date.month()) + QStringLiteral(" de ") + QString::number(date.year()));
    QTRY_COMPARE(w.GridActiveDataSet()->model()->rowCount(), rows);
    QVERIFY(w.bbtNew()->isEnabled());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstLancaNotas::personTypeChangedAfterDocument_data()
{
    QTest::addColumn<QString>("firstType");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("secondType");
    QTest::addColumn<QString>("shown"); // in the edit once left, and in the grid once saved
    QTest::addColumn<QStringList>("findings");
    const QStringList cpf{QStringLiteral("[Aviso] - < NOTAS > - Digito verificador do CPF não confere!")};
    const QStringList cnpj{QStringLiteral("[Aviso] - < NOTAS > - Digito verificador do CNPJ não confere!")};
    // A CNPJ has more digits than a CPF shows: it shows as the CPF of its first eleven digits, and is stored
    // whole.
    QTest::newRow("CNPJ, then a person") << "2"
                                         << "11222333000181"
                                         << "1"
                                         << "112.223.330-00" << cpf;
    QTest::newRow("CPF, then a company") << "1"
                                         << "52998224725"
                                         << "2"
                                         << "52.998.224/725 -  " << cnpj;
    // A CPF first given as a company, then as a person again, shows as a normal CPF and raises no
    // warning.
    QTest::newRow("CPF, then a person again") << "2"
                                              << "52998224725"
                                              << "1"
                                              << "529.982.247-25" << QStringList();
}

void TstLancaNotas::personTypeChangedAfterDocument()
{
    QFETCH(QString, firstType);
    QFETCH(QString, document);
    QFETCH(QString, secondType);
    QFETCH(QString, shown);
    QFETCH(QStringList, findings);
    openWindow();
    TfrmLancaNotas &w = *m_w;
    typeNote(QStringLiteral("7008"), QStringLiteral("100"), QStringLiteral("5"), QStringLiteral("0"),
             document, firstType);
    // Back to the person type, changed, and on through the document.
    typeInto(w.edtTipoPessoa(), secondType);
    QTRY_VERIFY(w.edtDocumento()->hasFocus());
    QCOMPARE(w.edtDocumento()->text(), document); // every digit, to edit
    // Leaving the document formats it by the new person type.
    QTest::keyClick(w.edtDocumento(), Qt::Key_Tab);
    QCOMPARE(w.edtDocumento()->text(), shown);
    // The field keeps every digit whatever the pattern shows.
    QCOMPARE(field("CLI_DOCUMENTO").asString(), document);
    QStringList listed;
    save(listed, true);
    QCOMPARE(listed, findings);
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral("select CLI_TIPO_PESSOA || '|' || CLI_DOCUMENTO from CONTROLE where "
                                   "NOTA_NUMERO = 7008")),
             secondType + u'|' + document);
    TZelDBGrid *grid = w.GridActiveDataSet();
    // The header checks make sure columns 2 and 4 are the document and the note number the search
    // below uses.
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Documento"));
    QCOMPARE(grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Número"));
    // Looks for the row of note 7008; if it is not found, row equals the row count and the index
    // is invalid, so the compare fails.
    int row = 0;
    while (row < grid->model()->rowCount() &&
           grid->model()->data(grid->model()->index(row, 4)).toString() != QStringLiteral("7008"))
        ++row;
    QCOMPARE(grid->model()->data(grid->model()->index(row, 2)).toString(), shown);
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstLancaNotas::dateContextMenuPaste()
{
    openWindow();
    TfrmLancaNotas &w = *m_w;
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    TZelSpockDate *date = w.edtLeilaoData();
    QTRY_VERIFY(date->hasFocus());
    // Two lines in the clipboard: only the first date must be read.
    QGuiApplication::clipboard()->setText(QStringLiteral("2008-02-20\n2008-02-21"));
    // "Colar" of the edit's own menu, picked with the mouse, reads the date as Ctrl+V does.
    bool picked = false;
    // The menu opens through its own event loop when right-clicked, so the click on "Colar" is
    // scheduled ahead of time, with the date edit as context.
    QTimer::singleShot(50, date, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
            paste && paste->isEnabled()) {
            // Clicked with the mouse at the centre of the action, as a user would pick it.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
            picked = true;
            return;
        }
        // A menu without an enabled "Colar" is closed, and picked stays false, so the wait below
        // fails.
        menu->close();
    });
    // The right click goes to the window at a point five pixels inside the date edit, mapped from
    // the edit to the window.
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, date->mapTo(&w, QPoint(5, 5)));
    QTRY_VERIFY(picked);
    // The date from the first line shows in the edit, as with Ctrl+V.
    QTRY_COMPARE(date->text(), QStringLiteral("20/02/2008"));
    QTest::keyClick(date, Qt::Key_Tab);
    QCOMPARE(field("LEILAO_DATA").asDate(), QDate(2008, 2, 20));
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

void TstLancaNotas::commissionKeptPassingThrough_data()
{
    QTest::addColumn<int>("key");
    // Tab and Enter must both move focus to the next field.
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void TstLancaNotas::commissionKeptPassingThrough()
{
    QFETCH(int, key);
    // A note whose commission is not 5 % of its merchandise (as an imported file or a clerk may give it).
    execOn(m_s->path, {QStringLiteral("update CONTROLE set NOTA_COMISSAO = 49.99, NOTA_TOTAL = 1059.99 where "
                                      "ID = 102")});
    openWindow();
    TfrmLancaNotas &w = *m_w;
    Answerer answerer(&w);
    QVERIFY(m_s->dm->CONTROLE->LocateID(102));
    QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
    QTRY_VERIFY(w.edtLeilaoData()->hasFocus());
    // The clerk mends the name and walks on through every field to the end.
    while (!w.edtTotal()->hasFocus()) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (focused == w.edtNome()) {
            QTest::keyClick(focused, Qt::Key_End);
            // " souza" is added to the name shown, which the final query expects as BRUNO SOUZA.
            QTest::keyClicks(focused, QStringLiteral(" souza"));
        }
        QTest::keyClick(focused, Qt::Key(key));
        QTRY_VERIFY(QApplication::focusWidget() != focused);
    }
    // Passing through the percentage and commission leaves the stored 49,99 alone instead of
    // working out 50,00.
    QCOMPARE(w.edtComissao()->text(), QStringLiteral("49,99"));
    QCOMPARE(w.edtTotal()->text(), QStringLiteral("1059,99")); // focused: without grouping
    QStringList listed;
    save(listed, true);
    // The sum still matches the total, so no rule finds anything.
    QCOMPARE(listed, QStringList());
    QCOMPARE(w.State(), db::DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral("select CLI_NOME || '|' || cast(NOTA_COMISSAO * 100 as bigint) || '|' || "
                                   "cast(NOTA_TOTAL * 100 as bigint) from CONTROLE where ID = 102")),
             QStringLiteral("BRUNO SOUZA|4999|105999"));
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
}

// ---- Company data ----

void TstLancaNotas::companyFirstOkCreatesRow()
{
    // The copy starts with no company row.
    QCOMPARE(scalar(QStringLiteral("select count(*) from DADOS_EMPRESA")), QStringLiteral("0"));
    TfrmDadosEmpresa d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    QTest::keyClicks(d.edtRazaoSocial(), QStringLiteral("leiloes & cia"));
    QTest::keyClick(d.edtRazaoSocial(), Qt::Key_Tab);
    // Tab from the name goes to the CNPJ field.
    QTRY_VERIFY(d.edtCNPJ()->hasFocus());
    d.edtCEP()->setFocus();
    QTRY_VERIFY(d.edtCEP()->hasFocus());
    // Home puts the cursor at the start of the mask, so the eight digits fill it from the first
    // place.
    QTest::keyClick(d.edtCEP(), Qt::Key_Home);
    QTest::keyClicks(d.edtCEP(), QStringLiteral("01310100"));
    d.edtEmail()->setFocus();
    QTRY_VERIFY(d.edtEmail()->hasFocus());
    QTest::keyClicks(d.edtEmail(), QStringLiteral("contato@leiloes.com.br"));
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!d.isVisible());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
    // The row gets ID 1, the name in upper case, and the CEP with the mask's hyphen stored.
    QCOMPARE(scalar(QStringLiteral("select ID || '|' || RAZAO_SOCIAL || '|' || CEP from DADOS_EMPRESA")),
             QStringLiteral("1|LEILOES & CIA|01310-100"));
    // The email goes to the parameter store, not to DADOS_EMPRESA.
    QCOMPARE(m_s->module->GetParam(QStringLiteral("DADOS_EMAIL"), QString(), QStringLiteral("1")),
             QStringLiteral("contato@leiloes.com.br"));
    // OK writes five parameters whose names start with DADOS_.
    QCOMPARE(scalar(QStringLiteral("select count(*) from PARAMETROS where PARAMETRO starting with 'DADOS_'")),
             QStringLiteral("5"));
    // One log row, with no table ID, which coalesce turns into 0.
    QCOMPARE(scalar(QStringLiteral(
                 "select LOG || '|' || FORMNAME || '|' || TELA || '|' || coalesce(TABLEID, 0) from "
                 "USUARIO_LOG")),
             QStringLiteral("Modificação Banco de Dados|frmDadosEmpresa|Dados da Empresa|0"));
}

void TstLancaNotas::companyCancelKeepsParameters_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancelar") << false;
    QTest::newRow("close box") << true;
}

void TstLancaNotas::companyCancelKeepsParameters()
{
    QFETCH(bool, closeBox);
    // A company row is already there, so the window opens with its data.
    execOn(m_s->path, {QStringLiteral("insert into DADOS_EMPRESA (ID, RAZAO_SOCIAL, CIDADE) values (1, "
                                      "'ANTIGA', 'SANTOS')")});
    m_s->module->SetParam(QStringLiteral("DADOS_EMAIL"), QStringLiteral("velho@x.com"), QString(),
                          QStringLiteral("1"));
    TfrmDadosEmpresa d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.edtRazaoSocial()->text(), QStringLiteral("ANTIGA"));
    QCOMPARE(d.edtEmail()->text(), QStringLiteral("velho@x.com"));
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    QTest::keyClick(d.edtRazaoSocial(), Qt::Key_End);
    QTest::keyClicks(d.edtRazaoSocial(), QStringLiteral(" nova"));
    d.edtEmail()->setFocus();
    QTRY_VERIFY(d.edtEmail()->hasFocus());
    d.edtEmail()->selectAll();
    QTest::keyClicks(d.edtEmail(), QStringLiteral("novo@x.com"));
    // Both ways of leaving without OK are checked: the Cancelar button and the window's close box.
    if (closeBox)
        QVERIFY(d.close());
    else
        QTest::mouseClick(d.btnCancel(), Qt::LeftButton);
    QTRY_VERIFY(!d.isVisible());
    // The table row keeps its old name.
    QCOMPARE(scalar(QStringLiteral("select RAZAO_SOCIAL from DADOS_EMPRESA")), QStringLiteral("ANTIGA"));
    // The email parameter holds the new text, even though the window was left without OK.
    QCOMPARE(m_s->module->GetParam(QStringLiteral("DADOS_EMAIL"), QString(), QStringLiteral("1")),
             QStringLiteral("novo@x.com"));
    // One log row for the window.
    QCOMPARE(scalar(QStringLiteral("select count(*) from USUARIO_LOG where FORMNAME = 'frmDadosEmpresa'")),
             QStringLiteral("1"));
    // The company data set is closed once the window has gone.
    QVERIFY(!m_common->DADOS_EMPRESA->isActive());
}

void TstLancaNotas::companyTabOrder()
{
    TfrmDadosEmpresa d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    // The expected tab order and the caption of each field; the CNPJ edit is captioned "CPF".
    const QList<QPair<QWidget *, QString>> order{
        {d.edtRazaoSocial(), QStringLiteral("Nome")}, {d.edtCNPJ(), QStringLiteral("CPF")},
        {d.edtEnd(), QStringLiteral("Endereço")},     {d.edtNum(), QStringLiteral("Número")},
        {d.edtCom(), QStringLiteral("Complemento")},  {d.edtBairro(), QStringLiteral("Bairro")},
        {d.edtCidade(), QStringLiteral("Cidade")},    {d.edtUF(), QStringLiteral("UF")},
        {d.edtCEP(), QStringLiteral("CEP")},          {d.edtEmail(), QStringLiteral("Email")},
        {d.edtTelDDD(), QStringLiteral("DDD")},       {d.edtTelefone(), QStringLiteral("Telefone")},
        {d.edtDDDFax(), QStringLiteral("DDD")},       {d.edtFax(), QStringLiteral("Fax")}};
    for (int i = 0; i < order.size(); ++i) {
        QTRY_VERIFY2(order.at(i).first->hasFocus(), qPrintable(order.at(i).second));
        QCOMPARE(static_cast<TZelSpockCustom *>(order.at(i).first)->ZelLabel()->text(), order.at(i).second);
        // Tab is sent to the field expected to have focus; the next round checks where it went.
        QTest::keyClick(order.at(i).first, Qt::Key_Tab);
    }
    // The site and CCM edits and the site's caption are not shown.
    QVERIFY(!d.edtSite()->isVisible());
    QVERIFY(!d.edtCCM()->isVisible());
    QVERIFY(!d.edtSite()->ZelLabel()->isVisible());
    // Masks for the CEP and the two phone numbers, with the literal hyphen kept in the text.
    QCOMPARE(d.edtCEP()->EditMask(), QStringLiteral("!99999\\-999;1; "));
    QCOMPARE(d.edtTelefone()->EditMask(), QStringLiteral("!9999\\-9999;1; "));
    QCOMPARE(d.edtFax()->EditMask(), QStringLiteral("!9999\\-9999;1; "));
    QCOMPARE(d.edtTelDDD()->MaxLength(), 2);
    // reject() closes the dialog without saving anything.
    d.reject();
}

// The short fields of the company show the longest text they take, typed with the keys, once left; no
// field covers another.
void TstLancaNotas::companyShortFieldsShowWhole()
{
    TfrmDadosEmpresa d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    // The longest texts each short field takes, typed with the keys.
    const QList<QPair<TAppSpockEdit *, QString>> typed{
        {d.edtCNPJ(), QString(20, u'8')},      {d.edtNum(), QString(10, u'8')},
        {d.edtUF(), QStringLiteral("ww")},     {d.edtCEP(), QStringLiteral("88888888")},
        {d.edtTelDDD(), QStringLiteral("88")}, {d.edtTelefone(), QStringLiteral("88888888")},
        {d.edtDDDFax(), QStringLiteral("88")}, {d.edtFax(), QStringLiteral("88888888")}};
    for (const auto &[edit, text] : typed) {
        typeInto(edit, text);
        QVERIFY(!edit->hasFocus());
        QVERIFY2(showsWhole(edit), qPrintable(edit->objectName() + u' ' + edit->text()));
    }
    // The state is turned to upper case.
    QCOMPARE(d.edtUF()->text(), QStringLiteral("WW"));
    // The fax mask adds its hyphen to the eight digits.
    QCOMPARE(d.edtFax()->text(), QStringLiteral("8888-8888"));
    const QList<TAppSpockEdit *> edits = d.findChildren<TAppSpockEdit *>();
    // Every pair of visible edits is compared, so no edit overlaps another or leaves its
    // container.
    for (TAppSpockEdit *a : edits) {
        if (!a->isVisible())
            continue;
        QVERIFY(a->parentWidget()->rect().contains(a->geometry()));
        for (TAppSpockEdit *b : edits)
            QVERIFY2(a == b || !b->isVisible() || !a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + u' ' + b->objectName()));
    }
    d.reject();
}

void TstLancaNotas::companyParameterRefused()
{
    TfrmDadosEmpresa d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    QTest::keyClicks(d.edtRazaoSocial(), QStringLiteral("leiloes"));
    // The parameter store keeps 100 characters: the edit takes no more.
    d.edtSite()->setFocus();
    d.edtEmail()->setFocus();
    QTRY_VERIFY(d.edtEmail()->hasFocus());
    // 120 letters typed, of which only the first 100 are kept.
    QTest::keyClicks(d.edtEmail(), QString(120, u'a'));
    QCOMPARE(d.edtEmail()->text(), QString(100, u'a'));
    // A text the store cannot hold is not lost unnoticed: the user is told, the window stays with it.
    d.edtEmail()->selectAll();
    // Cyrillic letters are sent as text with no key code, as a keyboard sends them.
    for (QChar c : QStringLiteral("почта@x.com")) {
        if (c.unicode() < 128)
            QTest::keyClick(d.edtEmail(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, d.edtEmail(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    // OK raises exactly one message, and it names the Email field.
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY2(m_s->handled.first().contains(QStringLiteral("Email")), qPrintable(m_s->handled.first()));
    QVERIFY(d.isVisible());
    QCOMPARE(d.edtEmail()->text(), QStringLiteral("почта@x.com"));
    // The window stays open with the email as typed, while the table already holds the name.
    QCOMPARE(scalar(QStringLiteral("select RAZAO_SOCIAL from DADOS_EMPRESA")), QStringLiteral("LEILOES"));
    // Mended, the window closes with everything written.
    d.edtEmail()->setFocus();
    QTRY_VERIFY(d.edtEmail()->hasFocus());
    d.edtEmail()->selectAll();
    QTest::keyClicks(d.edtEmail(), QStringLiteral("posta@x.com"));
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!d.isVisible());
    // The mended email raises no new message, and the window closes.
    QCOMPARE(m_s->handled.size(), 1);
    QCOMPARE(m_s->module->GetParam(QStringLiteral("DADOS_EMAIL"), QString(), QStringLiteral("1")),
             QStringLiteral("posta@x.com"));
    // One log row for both presses of OK together.
    QCOMPARE(scalar(QStringLiteral("select count(*) from USUARIO_LOG where FORMNAME = 'frmDadosEmpresa'")),
             QStringLiteral("1"));
    QVERIFY(!m_common->DADOS_EMPRESA->isActive());
}

// The database refuses the company's data by a rule of its own: the user reads why in Portuguese, the window
// stays with what was typed, and once mended the data is saved.
void TstLancaNotas::companyRefusedByTheDatabase()
{
    // A check rule added to the copy makes the database refuse the name PROIBIDA.
    execOn(m_s->path, {QStringLiteral("alter table DADOS_EMPRESA add constraint CK_EMPRESA_RAZAO check "
                                      "(RAZAO_SOCIAL <> 'PROIBIDA')")});
    TfrmDadosEmpresa d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    QTest::keyClicks(d.edtRazaoSocial(), QStringLiteral("proibida"));
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    // The database's refusal reaches the user as this Portuguese message, naming the rule and the
    // table.
    QCOMPARE(m_s->handled,
             QStringList{QStringLiteral("Este registro não foi gravado: os valores não atendem à regra "
                                        "CK_EMPRESA_RAZAO da tabela DADOS_EMPRESA. Suas alterações foram "
                                        "mantidas: corrija o valor e grave novamente.")});
    QVERIFY(d.isVisible());
    QCOMPARE(d.edtRazaoSocial()->text(), QStringLiteral("PROIBIDA"));
    // Nothing is written to the table while the rule refuses.
    QCOMPARE(scalar(QStringLiteral("select count(*) from DADOS_EMPRESA")), QStringLiteral("0"));
    d.edtRazaoSocial()->setFocus();
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    d.edtRazaoSocial()->selectAll();
    QTest::keyClicks(d.edtRazaoSocial(), QStringLiteral("permitida"));
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!d.isVisible());
    // No further message: the mended name is saved.
    QCOMPARE(m_s->handled.size(), 1);
    QCOMPARE(scalar(QStringLiteral("select RAZAO_SOCIAL from DADOS_EMPRESA")), QStringLiteral("PERMITIDA"));
}

void TstLancaNotas::companyEmptyMaskedFields()
{
    TfrmDadosEmpresa d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    QTest::keyClicks(d.edtRazaoSocial(), QStringLiteral("leiloes"));
    // Walk through every field without typing: the masks leave nothing behind.
    for (int i = 0; i < 14; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!d.isVisible());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));
    // An untouched masked field is stored as nothing, not as the mask's blanks and hyphen.
    QCOMPARE(scalar(QStringLiteral("select coalesce(CEP, '') || '|' || coalesce(TELEFONE, '') from "
                                   "DADOS_EMPRESA")),
             QStringLiteral("|"));
    // The fax parameter is empty, not the mask's leftovers.
    QCOMPARE(m_s->module->GetParam(QStringLiteral("DADOS_EMP_FAX"), QString(), QStringLiteral("1")),
             QString());
}

void TstLancaNotas::companyTextOutsideTheDatabase_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("code");
    // The emoji and the musical symbol lie outside sixteen bits and take a surrogate pair each;
    // the Cyrillic letter takes one code unit.
    QTest::newRow("emoji") << QStringLiteral("😀") << "1F600";
    QTest::newRow("musical symbol") << QStringLiteral("𝄞") << "1D11E";
    QTest::newRow("Cyrillic") << QStringLiteral("Ж") << "0416";
}

void TstLancaNotas::companyTextOutsideTheDatabase()
{
    // A character the database cannot store is named whole in the message (not half of it), the window
    // keeps what was typed and saves nothing until it is mended.
    QFETCH(QString, character);
    QFETCH(QString, code);
    // toUcs4 gives one value per character, so a surrogate pair is sent as a single key event with
    // the whole character.
    const auto type = [](QWidget *edit, const QString &text) {
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        for (char32_t u : text.toUcs4()) {
            if (u < 128)
                QTest::keyClick(edit, char(u));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&u, 1),
                                    Qt::NoModifier);
        }
    };
    TfrmDadosEmpresa d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    const QString name = QStringLiteral("leilões \"o'brien\" & irmãos comércio de máquinas ltda");
    type(d.edtRazaoSocial(), name.left(50));
    // The character is put in front of the city, so the refusal is raised as the city edit is
    // left.
    type(d.edtCidade(), character + QStringLiteral("santos"));
    QTest::keyClick(d.edtCidade(), Qt::Key_Tab);
    // The code is written with at least four hex digits, hence 0416 for the Cyrillic letter.
    const QString message =
        QStringLiteral("O texto contém o caractere \"%1\" (U+%2), que o banco de dados não pode "
                       "gravar.")
            .arg(character, code);
    QCOMPARE(m_s->handled, QStringList{message});
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    // OK repeats the same message and keeps the window open.
    QCOMPARE(m_s->handled, (QStringList{message, message}));
    QVERIFY(d.isVisible());
    QCOMPARE(d.edtCidade()->text(), character + QStringLiteral("SANTOS"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from DADOS_EMPRESA")), QStringLiteral("0"));

    d.edtCidade()->setFocus();
    QTRY_VERIFY(d.edtCidade()->hasFocus());
    QTest::keyClick(d.edtCidade(), Qt::Key_Home);
    // Home then one Delete removes the leading character whole, surrogate pair included, as the
    // saved SANTOS shows.
    QTest::keyClick(d.edtCidade(), Qt::Key_Delete);
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!d.isVisible());
    QCOMPARE(m_s->handled.size(), 2);
    // The name typed earlier is saved in upper case along with the mended city.
    QCOMPARE(scalar(QStringLiteral("select RAZAO_SOCIAL || '|' || CIDADE from DADOS_EMPRESA where ID = 1")),
             name.left(50).toUpper() + QStringLiteral("|SANTOS"));
}

void TstLancaNotas::companyHeadsTheNextReport()
{
    // What the company window saves, quotes, accents and full-length texts, heads the next report whole.
    execOn(m_s->path,
           {QStringLiteral("insert into DADOS_EMPRESA (ID, RAZAO_SOCIAL, ENDERECO, NUMERO, CIDADE, "
                           "UF, CEP) values (1, 'ANTIGA', 'RUA VELHA', '1', 'SANTOS', 'SP', "
                           "'11010-000')")});
    // Selects the whole text before typing, so each field's old content from the insert above is
    // replaced.
    const auto type = [](QWidget *edit, const QString &text) {
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
        for (QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    };
    TfrmDadosEmpresa d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.edtRazaoSocial()->hasFocus());
    const QString name = QStringLiteral("leilões \"o'brien\" & irmãos comércio de máquinas lt");
    const QString street = QStringLiteral("avenida brigadeiro faria lima, conj. 15");
    // The lengths are checked so the report is seen to hold the full-length texts.
    QCOMPARE(name.size(), 50);
    QCOMPARE(street.size(), 39);
    type(d.edtRazaoSocial(), name);
    type(d.edtEnd(), street);
    type(d.edtNum(), QStringLiteral("1.234-A"));
    type(d.edtCom(), QStringLiteral("sala 1501 'b'"));
    type(d.edtBairro(), QStringLiteral("jardim paulistano"));
    type(d.edtCidade(), QStringLiteral("são paulo"));
    type(d.edtUF(), QStringLiteral("sp"));
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!d.isVisible());
    QVERIFY2(m_s->handled.isEmpty(), qPrintable(m_s->handled.join(u'\n')));

    // A report built after OK reads the company data just saved.
    TfrmRptLeilao report;
    QCOMPARE(report.CompanyName(), name.toUpper());
    // The address joins street, number and complement, then district, city, state and the CEP kept
    // from the insert, separated by " - ".
    QCOMPARE(report.CompanyAddress(),
             street.toUpper() + QStringLiteral(", 1.234-A SALA 1501 'B' - JARDIM "
                                               "PAULISTANO - SÃO PAULO - SP - 11010-000"));
    report.setDataRef(QDate(2008, 2, 1));
    // The layout is only read after PrepareReport().
    report.PrepareReport();
    const report::ReportLayout layout = report.Layout();
    QStringList heading;
    // Header texts first, then footer texts, in the order the layout gives its bands.
    for (const report::ReportLayout::BandRef &ref : layout.bandsOfKind(report::BandKind::PageHeader))
        heading << layout.textsOf(ref);
    for (const report::ReportLayout::BandRef &ref : layout.bandsOfKind(report::BandKind::PageFooter))
        heading << layout.textsOf(ref);
    // The heading holds the report's title, the company name and the address, and no other text.
    QCOMPARE(heading,
             (QStringList{QStringLiteral("RELAÇÃO LEILÃO"), report.CompanyName(), report.CompanyAddress()}));
}

// Creates the QApplication the windows need and runs every private slot in order.
QTEST_MAIN(TstLancaNotas)
#include "tst_lancanotas.moc"
