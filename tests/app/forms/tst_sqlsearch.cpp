// The search window opened with F2 from a note window on CONTROLE of a real database with the program's
// schema: texts typed under the columns, Enter and the buttons, the messages, the matches drawn in bold, the
// conditions of "Fil&trar", and the chosen record handed back to the note window.

#include "notesession.h"
#include "sessiontestsupport.h"

#include "app/data/dmleilao.h"
#include "app/rules/evallancnotas.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcolumn.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zellistbox.h"
#include "framework/controls/zelmemo.h"
#include "framework/controls/zelradiobutton.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clsnavdbform.h"
#include "framework/forms/clssqlsearchfiltersform.h"
#include "framework/forms/clssqlsearchform.h"
#include "framework/forms/zelfindmessage.h"
#include "framework/forms/zelinputgrid.h"
#include "framework/session/clsdbdatamodule.h"
#include "platform/db/datasource.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

/// Notes after 101 ANA, 102 BRUNO and 103 CARLA, in the order of their dates (the window's order).
QStringList moreNotes()
{
    return {noteInsert(104, QStringLiteral("2008-02-11"), QStringLiteral("MARIANA")),
            noteInsert(105, QStringLiteral("2008-02-12"), QStringLiteral("JOANA SILVA")),
            noteInsert(106, QStringLiteral("2008-02-13"), QStringLiteral("AAA")),
            noteInsert(107, QStringLiteral("2008-02-14"), QStringLiteral("50% OFF")),
            noteInsert(108, QStringLiteral("2008-02-15"), QStringLiteral("O''BRIEN"))};
}

const int AllNotes = 8;
const QString EndReached = QStringLiteral("Atingido o fim dos registros, continuando do início");
const QString StartReached = QStringLiteral("Atingido o início dos registros, continuando do final");
const QString NotFound = QStringLiteral("Texto não encontrado");

class NoteWindow : public TClsNavDBForm
{
public:
    explicit NoteWindow(TZelDataSet *dataSet)
    {
        setObjectName(QStringLiteral("frmNavNota1"));
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        SetActiveDataSource(source);
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    }
};

/// The window behind "&Cadastrar": the note registered there is its current record when it closes. It is
/// saved by a connection of its own, as another data-entry window commits its work.
class RegisterNoteWindow : public TClsForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit RegisterNoteWindow(QWidget *parent = nullptr) : TClsForm(parent)
    {
        setObjectName(QStringLiteral("RegisterNoteWindow"));
        ++shown;
    }
    db::DataSet *ActiveDataSet() const override { return dataSet; }

    static inline TZelDataSet *dataSet = nullptr;
    static inline QString databasePath;
    static inline int shown = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        TClsForm::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            execOn(databasePath,
                   QStringList{noteInsert(120, QStringLiteral("2008-02-20"), QStringLiteral("NOVA NOTA"))});
            dataSet->close();
            dataSet->open();
            dataSet->LocateID(120);
            accept();
        });
    }
};

using Steps = std::function<void(TClsSqlSearchForm *)>;

/// Clicks the search text under a column: it becomes the current one.
void clickCell(TClsSqlSearchForm *form, const QString &field)
{
    TZelInputGrid *input = form->grdInput();
    const int column = form->grdBrowse()->ColumnOfField(field);
    QVERIFY2(column >= 0, qPrintable(field));
    const QRect cell = input->visualRect(input->model()->index(1, column));
    QTest::mouseClick(input->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(input->CurrentColumn(), column);
}

/// Types into the search texts as a user does: the keys go to the grid of texts.
void typeUnder(TClsSqlSearchForm *form, const QString &field, const QString &text)
{
    clickCell(form, field);
    typeKeys(form->grdInput(), text);
}

void key(TClsSqlSearchForm *form, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(form->grdInput(), k, mods);
}

void enter(TClsSqlSearchForm *form)
{
    key(form, Qt::Key_Return);
}

/// The search text under a column as the user sees it, also while it is being typed.
QString cellText(TClsSqlSearchForm *form, const QString &field)
{
    TZelInputGrid *input = form->grdInput();
    const int column = form->grdBrowse()->ColumnOfField(field);
    if (column == input->CurrentColumn()) {
        if (auto *editor = qobject_cast<QLineEdit *>(input->indexWidget(input->currentIndex())))
            return editor->text();
    }
    return input->Cell(column);
}

QString current(const db::DataSet *ds)
{
    return ds->fieldByName(QStringLiteral("CLI_NOME")).asString();
}

/// The message line as the user sees it: its text and which picture, or nothing when it is hidden.
QString message(TClsSqlSearchForm *form)
{
    if (!form->pnlMessage()->isVisible())
        return QString();
    const QString picture = form->imgNaoEncontrado()->isVisible() ? QStringLiteral("[não encontrado] ")
                                                                  : QStringLiteral("[fim] ");
    return picture + form->lblMsg()->text();
}

/// What the grid shows in one cell of the current row.
QImage cellImage(TClsSqlSearchForm *form, const QString &field)
{
    TZelDBGrid *grid = form->grdBrowse();
    const QModelIndex index = grid->model()->index(form->Query()->recNo(), grid->ColumnOfField(field));
    grid->viewport()->repaint();
    return grid->viewport()->grab(grid->visualRect(index)).toImage();
}

} // namespace

class TstSqlSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typeAndEnterWalksTheMatches();
    void searchMessages_data();
    void searchMessages();
    void twoColumnsAndTheKeys();
    void matchesDrawnInBold();
    void okHandsTheRecordBack();
    void closeLeavesTheStartingRecord();
    void doubleClickRules();
    void fieldListChoosesTheColumns_data();
    void fieldListChoosesTheColumns();
    void filterNarrowsTheRows();
    void hostileSearchTexts_data();
    void hostileSearchTexts();
    void titleClickKeepsTheFieldSettings();
    void draggedColumnKeepsItsSearchText();
    void scrolledGridKeepsTheTextsUnderTheirColumns();
    void hiddenColumnHidesItsSearchText();
    void messagePicturesAreTheLookUpWindows();
    void noteSavedElsewhereIsHandedBack();
    void registerWindowAddsTheNoteChosen();
    void parametersThatCannotBeCopied();
    void textsShownAsInTheNoteWindow();
    void enterOnARowChoosesIt();
    void accentsAndCaseDoNotCount();
    void documentStoredPunctuatedFoundByItsDigits();

private:
    /// Opens the search with F2 from the note window (or with open, when given) and runs the steps in it;
    /// whatever the steps leave open is closed without a choice.
    void search(const Steps &steps, const std::function<void()> &open = {});
    void afterClose(const Steps &steps) { m_afterClose = steps; }

    std::unique_ptr<SchemaTemplate> m_template;
    int m_copies = 0;
    std::unique_ptr<NoteSession> m_s;
    std::unique_ptr<NoteWindow> m_window;
    Steps m_afterClose;
    QString m_caption;
};

void TstSqlSearch::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
}

void TstSqlSearch::init()
{
    m_s = std::make_unique<NoteSession>(*m_template, QStringLiteral("search%1.fdb").arg(++m_copies),
                                        moreNotes());
    m_window = std::make_unique<NoteWindow>(m_s->dm->CONTROLE);
    m_window->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->Logic()->WaitWhileBusy();
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("ANA"));
}

void TstSqlSearch::cleanup()
{
    m_window.reset();
    m_s.reset();
}

void TstSqlSearch::search(const Steps &steps, const std::function<void()> &open)
{
    ModalDriver driver;
    driver.on(QStringLiteral("ClsSqlSearchForm"), [this, steps](QWidget *w) {
        auto *form = qobject_cast<TClsSqlSearchForm *>(w);
        m_caption = form->windowTitle();
        // Room for every column; the window is the active one, as it is for the user.
        form->resize(1400, 500);
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        steps(form);
        // Whatever the steps left open is closed without a choice.
        if (form->isVisible())
            ModalDriver::click(form->btCancel());
    });
    if (open) {
        open();
    } else {
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        QTest::keyClick(m_window.get(), Qt::Key_F2);
    }
    QVERIFY(driver.allAnswered());
    QVERIFY(!driver.timedOut());
}

void TstSqlSearch::typeAndEnterWalksTheMatches()
{
    QStringList seen;
    search([&](TClsSqlSearchForm *form) {
        TZelDataSet *query = form->Query();
        QCOMPARE(query->recordCount(), AllNotes);
        QCOMPARE(current(query), QStringLiteral("ANA"));
        // The texts are typed in lower case; the names are found in any case.
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("ana"));
        enter(form);
        seen << current(query) + message(form);
        enter(form);
        seen << current(query) + message(form);
        QTest::mouseClick(form->btLocate(), Qt::LeftButton);
        seen << current(query) + message(form);
        QVERIFY(form->grdInput()->isAncestorOf(QApplication::focusWidget()));
        QTest::mouseClick(form->btPrior(), Qt::LeftButton);
        seen << current(query) + message(form);
        // "&Limpar" empties the texts and the message line.
        QTest::keyClicks(form->grdInput(), QStringLiteral("zz"));
        enter(form);
        QCOMPARE(message(form), "[não encontrado] " + NotFound);
        QTest::mouseClick(form->btClear(), Qt::LeftButton);
        QCOMPARE(cellText(form, QStringLiteral("CLI_NOME")), QString());
        QVERIFY(!form->pnlMessage()->isVisible());
        // Without a text nothing moves.
        const QString before = current(query);
        enter(form);
        QCOMPARE(current(query), before);
        // Down and Up in the search texts move through the rows.
        const int row = query->recNo();
        key(form, Qt::Key_Down);
        QCOMPARE(query->recNo(), row + 1);
        key(form, Qt::Key_Up);
        key(form, Qt::Key_Up);
        QCOMPARE(query->recNo(), row - 1);
        // With Shift the arrows are the text's own.
        key(form, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(query->recNo(), row - 1);
    });
    QCOMPARE(m_caption, QStringLiteral("Pesquisar Notas"));
    QCOMPARE(seen, QStringList({"MARIANA", "JOANA SILVA", "ANA[fim] " + EndReached,
                                "JOANA SILVA[fim] " + StartReached}));
    // Closed without a choice: the note window stays where it was.
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("ANA"));
}

void TstSqlSearch::searchMessages_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("expected");
    QTest::newRow("next match below") << 0 << "silva" << false << "JOANA SILVA";
    QTest::newRow("not found stays") << 2 << "zzz" << false << "CARLA[não encontrado] " + NotFound;
    QTest::newRow("only the current record matches") << 1 << "brun" << false << "BRUNO";
    QTest::newRow("only the current record, backwards") << 1 << "BRUNO" << true << "BRUNO";
    QTest::newRow("from the last, the match above") << 7 << "carl" << false << "CARLA[fim] " + EndReached;
    QTest::newRow("backwards from the first") << 0 << "brien" << true << "O'BRIEN[fim] " + StartReached;
    QTest::newRow("blanks around the text") << 0 << "  joana  " << false << "JOANA SILVA";
    QTest::newRow("overlapping letters") << 0 << "aa" << false << "AAA";
}

void TstSqlSearch::searchMessages()
{
    QFETCH(int, startRow);
    QFETCH(QString, text);
    QFETCH(bool, backwards);
    QFETCH(QString, expected);
    QString seen;
    QString typed;
    search([&](TClsSqlSearchForm *form) {
        form->Query()->setRecNo(startRow);
        typeUnder(form, QStringLiteral("CLI_NOME"), text);
        QTest::mouseClick(backwards ? form->btPrior() : form->btLocate(), Qt::LeftButton);
        seen = current(form->Query()) + message(form);
        typed = cellText(form, QStringLiteral("CLI_NOME"));
    });
    QCOMPARE(seen, expected);
    QCOMPARE(typed, text.trimmed());
}

void TstSqlSearch::twoColumnsAndTheKeys()
{
    QString found;
    QString notFound;
    search([&](TClsSqlSearchForm *form) {
        // Both texts must be in their columns: "ana" alone finds MARIANA first.
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("ana"));
        typeUnder(form, QStringLiteral("NOTA_NUMERO"), QStringLiteral("105"));
        enter(form);
        found = current(form->Query()) + message(form);
        clickCell(form, QStringLiteral("NOTA_NUMERO"));
        // The column of the current search text is the grid's current column.
        QCOMPARE(form->grdBrowse()->SelectedIndex(),
                 form->grdBrowse()->ColumnOfField(QStringLiteral("NOTA_NUMERO")));
        clickCell(form, QStringLiteral("CLI_NOME"));
        QCOMPARE(form->grdBrowse()->SelectedIndex(),
                 form->grdBrowse()->ColumnOfField(QStringLiteral("CLI_NOME")));
        clickCell(form, QStringLiteral("NOTA_NUMERO"));
        // F2 opens the text to change it (all of it selected).
        key(form, Qt::Key_F2);
        key(form, Qt::Key_End);
        key(form, Qt::Key_Backspace);
        QTest::keyClicks(form->grdInput(), QStringLiteral("2"));
        enter(form);
        notFound = current(form->Query()) + message(form);
        // Keys sent to the grid of texts reach the current text.
        QTest::keyClicks(form->grdInput(), QStringLiteral("x"));
        QCOMPARE(cellText(form, QStringLiteral("NOTA_NUMERO")), QStringLiteral("102x"));
    });
    QCOMPARE(found, QStringLiteral("JOANA SILVA"));
    QCOMPARE(notFound, QStringLiteral("JOANA SILVA[não encontrado] ") + NotFound);
}

void TstSqlSearch::matchesDrawnInBold()
{
    search([&](TClsSqlSearchForm *form) {
        form->Query()->setRecNo(3); // MARIANA
        const QImage plainName = cellImage(form, QStringLiteral("CLI_NOME"));
        const QImage plainNumber = cellImage(form, QStringLiteral("NOTA_NUMERO"));
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("an"));
        // The drawing follows the typing: the name changes, the number does not.
        QVERIFY(cellImage(form, QStringLiteral("CLI_NOME")) != plainName);
        QCOMPARE(cellImage(form, QStringLiteral("NOTA_NUMERO")), plainNumber);
        // The typed text is the one matched: typing it in another case draws the same.
        const QImage lower = cellImage(form, QStringLiteral("CLI_NOME"));
        QTest::mouseClick(form->btClear(), Qt::LeftButton);
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("AN"));
        QCOMPARE(cellImage(form, QStringLiteral("CLI_NOME")), lower);
        // Overlapping matches: "aa" in AAA makes all three letters bold, as "aaa" does.
        form->Query()->setRecNo(5);
        QCOMPARE(current(form->Query()), QStringLiteral("AAA"));
        QTest::mouseClick(form->btClear(), Qt::LeftButton);
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("aaa"));
        const QImage all = cellImage(form, QStringLiteral("CLI_NOME"));
        key(form, Qt::Key_Backspace);
        QCOMPARE(cellImage(form, QStringLiteral("CLI_NOME")), all);
        QTest::mouseClick(form->btClear(), Qt::LeftButton);
        QVERIFY(cellImage(form, QStringLiteral("CLI_NOME")) != all);
    });
}

void TstSqlSearch::okHandsTheRecordBack()
{
    search([&](TClsSqlSearchForm *form) {
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("carla"));
        enter(form);
        QCOMPARE(current(form->Query()), QStringLiteral("CARLA"));
        // Ctrl+Enter in the search texts confirms.
        key(form, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!form->isVisible());
    });
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("CARLA"));
    QCOMPARE(m_s->dm->CONTROLE->fieldByName(QStringLiteral("ID")).asInteger(), 103);

    // "&OK" itself, after moving with the keys.
    search([&](TClsSqlSearchForm *form) {
        QCOMPARE(current(form->Query()), QStringLiteral("ANA"));
        key(form, Qt::Key_Down);
        QTest::mouseClick(form->btOk(), Qt::LeftButton);
    });
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("BRUNO"));
    QVERIFY(m_s->handled.isEmpty());
}

void TstSqlSearch::closeLeavesTheStartingRecord()
{
    m_s->dm->CONTROLE->LocateID(104);
    search([&](TClsSqlSearchForm *form) {
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("o"));
        enter(form);
        enter(form);
        // Esc first leaves the text being typed, then the window.
        key(form, Qt::Key_Escape);
        QVERIFY(form->isVisible());
        key(form, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
    });
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("MARIANA"));
}

void TstSqlSearch::doubleClickRules()
{
    QString chosen;
    search([&](TClsSqlSearchForm *form) {
        TZelDBGrid *grid = form->grdBrowse();
        const int nome = grid->ColumnOfField(QStringLiteral("CLI_NOME"));
        // A double click on a title orders the rows and confirms nothing.
        const QPoint title(grid->horizontalHeader()->sectionViewportPosition(nome) + 5,
                           grid->horizontalHeader()->height() / 2);
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, title);
        QVERIFY(form->ZelTimer()->isActive());
        QCOMPARE(current(form->Query()), QStringLiteral("50% OFF"));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(2, nome)).center());
        QVERIFY(form->isVisible());
        QCOMPARE(current(form->Query()), QStringLiteral("50% OFF"));
        QTRY_VERIFY(!form->ZelTimer()->isActive());
        // A double click on the title itself orders the rows and confirms nothing either.
        QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, title);
        QVERIFY(form->isVisible());
        QVERIFY(form->Query()->isActive());
        QTRY_VERIFY(!form->ZelTimer()->isActive());
        // Afterwards a double click on a row takes it.
        const QRect row = grid->visualRect(grid->model()->index(3, nome));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
        chosen = current(form->Query());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(!form->isVisible());
    });
    QVERIFY(!chosen.isEmpty());
    QCOMPARE(current(m_s->dm->CONTROLE), chosen);
}

void TstSqlSearch::fieldListChoosesTheColumns_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("shown") << "CLI_NOME;NOTA_NUMERO" << QStringList{"CLI_NOME", "NOTA_NUMERO"};
    QTest::newRow("hidden") << "@ID;CLI_NOME;LEILAO_NUMERO;CLI_DOCUMENTO;NOTA_MERCADORIA;NOTA_PER_COMISSAO;"
                               "NOTA_COMISSAO;NOTA_TAXA_ADMIN;NOTA_TOTAL;USUARIOID"
                            << QStringList{"LEILAO_DATA", "CLI_TIPO_PESSOA", "NOTA_NUMERO"};
    QTest::newRow("none: the note window's fields")
        << "" << QStringList{"LEILAO_DATA",     "CLI_DOCUMENTO",     "CLI_NOME",      "NOTA_NUMERO",
                             "NOTA_MERCADORIA", "NOTA_PER_COMISSAO", "NOTA_COMISSAO", "NOTA_TAXA_ADMIN",
                             "NOTA_TOTAL",      "LEILAO_NUMERO"};
}

void TstSqlSearch::fieldListChoosesTheColumns()
{
    QFETCH(QString, fields);
    QFETCH(QStringList, columns);
    m_window->Logic()->setFields(fields);
    QStringList visible;
    QStringList titles;
    QString total;
    search([&](TClsSqlSearchForm *form) {
        visible = form->VisibleColumns();
        for (int c = 0; c < form->grdInput()->columnCount(); ++c)
            titles << form->grdInput()->item(0, c)->text();
        if (visible.contains(QStringLiteral("NOTA_TOTAL")))
            total = form->Query()->fieldByName(QStringLiteral("NOTA_TOTAL")).displayText();
    });
    // The database's column order decides, not the list's.
    QStringList expected = columns;
    QStringList sorted = visible;
    std::sort(expected.begin(), expected.end());
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, expected);
    QCOMPARE(titles.size(), visible.size());
    if (visible.contains(QStringLiteral("CLI_NOME")))
        QCOMPARE(titles.at(visible.indexOf(QStringLiteral("CLI_NOME"))), QStringLiteral("Nome"));
    // Amounts are shown as in the note window.
    if (!total.isEmpty())
        QCOMPARE(total, m_s->dm->CONTROLE->fieldByName(QStringLiteral("NOTA_TOTAL")).displayText());
}

void TstSqlSearch::filterNarrowsTheRows()
{
    QStringList rows;
    QStringList titles;
    int entriesAfter = -1;
    search([&](TClsSqlSearchForm *form) {
        ModalDriver filters;
        filters.on(QStringLiteral("ClsSqlSearchFiltersForm"), [](QWidget *w) {
            auto *f = static_cast<TClsSqlSearchFiltersForm *>(w);
            TZelListBox *fields = f->lbFields();
            int nome = -1;
            for (int i = 0; i < fields->count(); ++i)
                if (fields->item(i)->text() == QLatin1String("Nome"))
                    nome = i;
            QTest::mouseClick(fields->viewport(), Qt::LeftButton, {},
                              fields->visualItemRect(fields->item(nome)).center());
            QTest::mouseClick(f->rbLike(), Qt::LeftButton, {}, QPoint(6, f->rbLike()->height() / 2));
            QTest::mouseClick(f->mmEqualVals()->viewport(), Qt::LeftButton);
            QTest::keyClicks(f->mmEqualVals(), QStringLiteral("an"));
            QTest::keyClick(f->mmEqualVals(), Qt::Key_Return);
            QTest::keyClicks(f->mmEqualVals(), QStringLiteral("'--"));
            QTest::mouseClick(f->btnAdd(), Qt::LeftButton);
            QTest::mouseClick(f->btnOK(), Qt::LeftButton);
        });
        QTest::mouseClick(form->btFilter(), Qt::LeftButton);
        QVERIFY(filters.allAnswered());
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        TZelDataSet *query = form->Query();
        for (query->first(); !query->eof(); query->next())
            rows << current(query);
        query->first();
        for (int c = 0; c < form->grdBrowse()->ColumnCount(); ++c)
            titles << form->grdBrowse()->Column(c)->Title();
        // Searching runs within the rows left.
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("a"));
        enter(form);
        QCOMPARE(current(query), QStringLiteral("MARIANA"));
        QTest::mouseClick(form->btOk(), Qt::LeftButton);
        entriesAfter = TClsSqlSearchFiltersForm::Instance()->FilterCount();
    });
    QCOMPARE(rows, QStringList({"ANA", "MARIANA", "JOANA SILVA"}));
    // The labels and hidden fields of the note window survive the reopened query.
    QVERIFY(titles.contains(QStringLiteral("Nome")));
    QVERIFY(!titles.contains(QStringLiteral("ID")));
    // The conditions end with the search window; the note window is on the chosen record, unfiltered.
    QCOMPARE(entriesAfter, 0);
    QCOMPARE(TClsSqlSearchFiltersForm::Instance()->DataSet(), nullptr);
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("MARIANA"));
    QCOMPARE(m_s->dm->CONTROLE->recordCount(), AllNotes);
}

void TstSqlSearch::hostileSearchTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quote") << "o'b"
                           << "O'BRIEN";
    QTest::newRow("percent") << "0%"
                             << "50% OFF";
    QTest::newRow("percent alone") << "%"
                                   << "50% OFF";
    QTest::newRow("statement") << "'; DELETE FROM CONTROLE; --"
                               << "ANA[não encontrado] " + NotFound;
    QTest::newRow("comment") << "/*"
                             << "ANA[não encontrado] " + NotFound;
    QTest::newRow("underscore is a character") << "_"
                                               << "C:\\TEMP\\Y_1";
    QTest::newRow("dashes") << "--"
                            << "ANA[não encontrado] " + NotFound;
    QTest::newRow("backslash") << "\\temp\\"
                               << "C:\\TEMP\\Y_1";
    QTest::newRow("backslash and underscore") << "\\y_"
                                              << "C:\\TEMP\\Y_1";
    QTest::newRow("accented, in lower case") << "joão çé"
                                             << "JOÃO ÇÉU";
    QTest::newRow("letters the database cannot hold") << "Жанна"
                                                      << "ANA[não encontrado] " + NotFound;
    QTest::newRow("very long") << QString(1000, u'a') << "ANA[não encontrado] " + NotFound;
}

void TstSqlSearch::hostileSearchTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Saved after the note window read its rows: the search window reads them when it opens.
    execOn(m_s->path,
           QStringList{noteInsert(109, QStringLiteral("2008-02-20"), QStringLiteral("C:\\TEMP\\Y_1")),
                       noteInsert(110, QStringLiteral("2008-02-21"), QStringLiteral("JOÃO ÇÉU"))});
    QString seen;
    QString sql;
    QString sqlAfter;
    QString typed;
    search([&](TClsSqlSearchForm *form) {
        QCOMPARE(form->Query()->recordCount(), AllNotes + 2);
        sql = form->Query()->selectSql();
        typeUnder(form, QStringLiteral("CLI_NOME"), text);
        enter(form);
        seen = current(form->Query()) + message(form);
        sqlAfter = form->Query()->selectSql();
        typed = cellText(form, QStringLiteral("CLI_NOME"));
    });
    QCOMPARE(seen, expected);
    QCOMPARE(typed, text);
    // The search reads the rows already fetched: the statement is not touched.
    QCOMPARE(sqlAfter, sql);
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select count(*) from CONTROLE")),
             QString::number(AllNotes + 2));
    QVERIFY(m_s->handled.isEmpty());
}

void TstSqlSearch::titleClickKeepsTheFieldSettings()
{
    QStringList titles;
    QStringList order;
    QString found;
    search([&](TClsSqlSearchForm *form) {
        TZelDBGrid *grid = form->grdBrowse();
        const int nome = grid->ColumnOfField(QStringLiteral("CLI_NOME"));
        const QPoint title(grid->horizontalHeader()->sectionViewportPosition(nome) + 5,
                           grid->horizontalHeader()->height() / 2);
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, title);
        TZelDataSet *query = form->Query();
        for (query->first(); !query->eof(); query->next())
            order << current(query);
        query->first();
        for (int c = 0; c < grid->ColumnCount(); ++c)
            titles << grid->Column(c)->Title();
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("an"));
        enter(form);
        found = current(query);
    });
    QCOMPARE(order,
             QStringList({"50% OFF", "AAA", "ANA", "BRUNO", "CARLA", "JOANA SILVA", "MARIANA", "O'BRIEN"}));
    QVERIFY(titles.contains(QStringLiteral("Nome")));
    QVERIFY(!titles.contains(QStringLiteral("ID")));
    QCOMPARE(found, QStringLiteral("ANA"));
    // The note window keeps its own order.
    m_s->dm->CONTROLE->first();
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("ANA"));
}

// A column dragged to another place in the grid takes its search text and its title along, and a widened one
// its search cell, also when the rows are read again (the grid then lays its columns out afresh): what is
// typed under "Nome" is still searched in the names.
void TstSqlSearch::draggedColumnKeepsItsSearchText()
{
    // Each time: the titles of the grid, then those of the search texts, with the text under "Nome".
    QStringList seen;
    QString found;
    search([&](TClsSqlSearchForm *form) {
        TZelDBGrid *grid = form->grdBrowse();
        QHeaderView *header = grid->horizontalHeader();
        const auto look = [&] {
            QStringList gridTitles;
            QStringList inputTitles;
            for (int c = 0; c < grid->ColumnCount(); ++c) {
                if (!grid->Column(c)->Visible())
                    continue;
                gridTitles << grid->Column(c)->Title();
                inputTitles << form->grdInput()->item(0, c)->text();
            }
            seen << gridTitles.join(u',') << inputTitles.join(u',')
                 << cellText(form, QStringLiteral("CLI_NOME"));
        };
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("bruno"));
        const int from = grid->ColumnOfField(QStringLiteral("CLI_NOME"));
        QVERIFY(from > 0);
        // Dragged by its title to the first place.
        const QPoint start(header->sectionViewportPosition(from) + 10, header->height() / 2);
        const QPoint end(header->sectionViewportPosition(0) + 2, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(header->viewport(), start + (end - start) * step / 10);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, end);
        QCOMPARE(grid->ColumnOfField(QStringLiteral("CLI_NOME")), 0);
        QCOMPARE(form->VisibleColumns().value(0), QStringLiteral("CLI_NOME"));
        look();
        // Widened by its title's edge, its search cell widens with it.
        const int before = header->sectionSize(0);
        const QPoint edge(header->sectionViewportPosition(0) + before - 1, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(header->viewport(), edge + QPoint(5 * step, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
        QVERIFY(header->sectionSize(0) > before);
        QCOMPARE(form->grdInput()->columnWidth(0), header->sectionSize(0));
        // "Fil&trar" and "&OK" without conditions: the rows are read again.
        ModalDriver filters;
        filters.on(QStringLiteral("ClsSqlSearchFiltersForm"), [](QWidget *w) {
            QTest::mouseClick(static_cast<TClsSqlSearchFiltersForm *>(w)->btnOK(), Qt::LeftButton);
        });
        QTest::mouseClick(form->btFilter(), Qt::LeftButton);
        QVERIFY(filters.allAnswered());
        look();
        QCOMPARE(form->VisibleColumns().value(grid->ColumnOfField(QStringLiteral("CLI_NOME"))),
                 QStringLiteral("CLI_NOME"));
        clickCell(form, QStringLiteral("CLI_NOME"));
        enter(form);
        found = current(form->Query()) + message(form);
    });
    QCOMPARE(seen.size(), 6);
    QCOMPARE(seen.at(1), seen.at(0));
    QCOMPARE(seen.at(2), QStringLiteral("bruno"));
    QCOMPARE(seen.at(4), seen.at(3));
    QCOMPARE(seen.at(5), QStringLiteral("bruno"));
    QCOMPARE(found, QStringLiteral("BRUNO"));
}

// In a window too narrow for every column, the rows scrolled sideways with the scroll bar take the search
// texts along: each one stays over its column.
void TstSqlSearch::scrolledGridKeepsTheTextsUnderTheirColumns()
{
    QList<int> gridX;
    QList<int> inputX;
    search([&](TClsSqlSearchForm *form) {
        form->resize(462, 359);
        TZelDBGrid *grid = form->grdBrowse();
        QScrollBar *bar = grid->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        clickToTheEnd(bar);
        QCOMPARE(bar->value(), bar->maximum());
        const int total = grid->ColumnOfField(QStringLiteral("NOTA_TOTAL"));
        const int nome = grid->ColumnOfField(QStringLiteral("CLI_NOME"));
        for (const int c : {total, nome}) {
            gridX << grid->columnViewportPosition(c);
            inputX << form->grdInput()->columnViewportPosition(c);
        }
        // Back at the left, then Tab from text to text up to the last column: the rows follow the typing.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(4, bar->height() / 2));
        bar->setValue(0);
        clickCell(form, QStringLiteral("LEILAO_DATA"));
        while (form->grdInput()->CurrentColumn() < grid->ColumnCount() - 1 &&
               form->grdInput()->CurrentColumn() >= 0) {
            const int was = form->grdInput()->CurrentColumn();
            key(form, Qt::Key_Tab);
            if (form->grdInput()->CurrentColumn() <= was)
                break;
        }
        const int last = form->grdInput()->CurrentColumn();
        QVERIFY(last > nome);
        QTRY_COMPARE(form->grdInput()->columnViewportPosition(last), grid->columnViewportPosition(last));
        QVERIFY(bar->value() > 0);
    });
    QCOMPARE(inputX, gridX);
}

// A column hidden through the grid's menu takes its search text out of sight and out of the search: what
// is left in view is what is looked for.
void TstSqlSearch::hiddenColumnHidesItsSearchText()
{
    QString found;
    bool cellShown = true;
    QString inputTitleOverNome;
    search([&](TClsSqlSearchForm *form) {
        TZelDBGrid *grid = form->grdBrowse();
        typeUnder(form, QStringLiteral("CLI_DOCUMENTO"), QStringLiteral("zzz"));
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("carl"));
        // The grid's own menu, opened with the right button, unticks "Documento".
        const QPoint at = grid->viewport()->mapTo(form, QPoint(50, 30));
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, at);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *documento = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->text() == QLatin1String("Documento"))
                documento = a;
        }
        QVERIFY(documento);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(documento).center());
        const int column = grid->ColumnOfField(QStringLiteral("CLI_DOCUMENTO"));
        QVERIFY(!grid->Column(column)->Visible());
        cellShown = !form->grdInput()->isColumnHidden(column);
        const int nome = grid->ColumnOfField(QStringLiteral("CLI_NOME"));
        inputTitleOverNome = form->grdInput()
                                 ->item(0, form->grdInput()->columnAt(grid->columnViewportPosition(nome) + 2))
                                 ->text();
        clickCell(form, QStringLiteral("CLI_NOME"));
        enter(form);
        found = current(form->Query()) + message(form);
        // Ticked again: the column and its search cell come back together.
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, at);
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *a : menu->actions()) {
            if (a->text() == QLatin1String("Documento"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        }
        QVERIFY(grid->Column(column)->Visible());
        QVERIFY(!form->grdInput()->isColumnHidden(column));
        QCOMPARE(form->grdInput()->columnWidth(column), grid->columnWidth(column));
    });
    QVERIFY(!cellShown);
    QCOMPARE(inputTitleOverNome, QStringLiteral("Nome"));
    QCOMPARE(found, QStringLiteral("CARLA"));
}

void TstSqlSearch::messagePicturesAreTheLookUpWindows()
{
    const TZelFindMessage lookUp;
    QImage end;
    QImage notFound;
    search([&](TClsSqlSearchForm *form) {
        form->Query()->setRecNo(AllNotes - 1);
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("carl"));
        enter(form);
        QCOMPARE(message(form), "[fim] " + EndReached);
        end = form->imgFimRegistro()->pixmap().toImage();
        QTest::keyClicks(form->grdInput(), QStringLiteral("zz"));
        enter(form);
        QCOMPARE(message(form), "[não encontrado] " + NotFound);
        notFound = form->imgNaoEncontrado()->pixmap().toImage();
    });
    // The same picture means the same thing in both search windows.
    QCOMPARE(end, lookUp.imgFimRegistro()->pixmap().toImage());
    QCOMPARE(notFound, lookUp.imgNaoEncontrado()->pixmap().toImage());
    QVERIFY(end != notFound);
}

void TstSqlSearch::noteSavedElsewhereIsHandedBack()
{
    // Saved by another user after the note window read its rows; the search window reads it when it opens.
    execOn(m_s->path,
           QStringList{noteInsert(121, QStringLiteral("2008-02-21"), QStringLiteral("OUTRO USUARIO"))});
    search([&](TClsSqlSearchForm *form) {
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("outro"));
        enter(form);
        QCOMPARE(current(form->Query()), QStringLiteral("OUTRO USUARIO"));
        key(form, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!form->isVisible());
    });
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("OUTRO USUARIO"));
    QCOMPARE(m_s->dm->CONTROLE->recordCount(), AllNotes + 1);
    QVERIFY(m_s->handled.isEmpty());
}

void TstSqlSearch::registerWindowAddsTheNoteChosen()
{
    TZelDataSet registered;
    registered.setDatabase(m_s->module->dbMain);
    registered.setTransaction(m_s->tr.get());
    registered.setSelectSql(QStringLiteral("select * from CONTROLE"));
    registered.open();
    RegisterNoteWindow::dataSet = &registered;
    RegisterNoteWindow::databasePath = m_s->path;
    RegisterNoteWindow::shown = 0;
    bool confirmed = false;
    QStringList titles;
    search(
        [&](TClsSqlSearchForm *form) {
            QCOMPARE(form->windowTitle(), QStringLiteral("Pesquisar Notas"));
            QVERIFY(form->btCad()->isVisible());
            // "&Cadastrar" comes after "Fil&trar" in the button column.
            QVERIFY(form->btFilter()->y() < form->btCad()->y());
            QCOMPARE(form->Query()->recordCount(), AllNotes);
            QTest::mouseClick(form->btCad(), Qt::LeftButton);
            QCOMPARE(RegisterNoteWindow::shown, 1);
            // Read again, on the note just registered, with the note window's labels.
            QCOMPARE(form->Query()->recordCount(), AllNotes + 1);
            QCOMPARE(current(form->Query()), QStringLiteral("NOVA NOTA"));
            for (int c = 0; c < form->grdBrowse()->ColumnCount(); ++c)
                titles << form->grdBrowse()->Column(c)->Title();
            QTest::mouseClick(form->btOk(), Qt::LeftButton);
        },
        [&] {
            confirmed = TClsFindForm::Execute(m_s->dm->CONTROLE, {}, &RegisterNoteWindow::staticMetaObject,
                                              &TClsSqlSearchForm::staticMetaObject,
                                              QStringLiteral("Pesquisar Notas"));
        });
    RegisterNoteWindow::dataSet = nullptr;
    QVERIFY(confirmed);
    QVERIFY(titles.contains(QStringLiteral("Nome")));
    QVERIFY(!titles.contains(QStringLiteral("ID")));
    // The note window is on the new note.
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("NOVA NOTA"));
    QCOMPARE(m_s->dm->CONTROLE->fieldByName(QStringLiteral("ID")).asInteger(), 120);
    QVERIFY(m_s->handled.isEmpty());
}

// A select list that names a column BORDERO is cut at its "ORDER" by the filter window: the statement it
// writes has lost the parameter of the window's query, which can then not be given its value.
void TstSqlSearch::parametersThatCannotBeCopied()
{
    TZelDataSet source;
    source.setDatabase(m_s->module->dbMain);
    source.setTransaction(m_s->tr.get());
    source.setSelectSql(
        QStringLiteral("select ID, CLI_NOME, NOTA_NUMERO as BORDERO from CONTROLE where ID >= :PRIMEIRO"));
    source.beforeOpen = [](db::DataSet &ds) { ds.param(QStringLiteral("PRIMEIRO")).setInteger(103); };
    source.open();
    QVERIFY(source.LocateID(104));
    int rows = -1;
    bool queryOpen = true;
    bool filtersOpen = false;
    QStringList handledAtOk;
    search(
        [&](TClsSqlSearchForm *form) {
            // Shown: the parameter's value was copied.
            rows = form->Query()->recordCount();
            ModalDriver filters;
            filters.on(QStringLiteral("ClsSqlSearchFiltersForm"), [&](QWidget *w) {
                auto *f = static_cast<TClsSqlSearchFiltersForm *>(w);
                QTest::mouseClick(f->btnOK(), Qt::LeftButton);
                filtersOpen = f->isVisible();
                handledAtOk = m_s->handled;
                ModalDriver::click(f->btnCancel());
            });
            QTest::mouseClick(form->btFilter(), Qt::LeftButton);
            QVERIFY(filters.allAnswered());
            queryOpen = form->Query()->isActive();
        },
        [&] {
            TClsFindForm::Execute(&source, {}, nullptr, &TClsSqlSearchForm::staticMetaObject,
                                  QStringLiteral("Pesquisar Notas"));
        });
    QCOMPARE(rows, 6);
    QCOMPARE(handledAtOk, QStringList{"Erro interno - Favor entrar em contato com a Quorvan"});
    QVERIFY(filtersOpen);
    QVERIFY(!queryOpen);
    // The window's own data set is untouched, on the record it was on.
    QCOMPARE(source.fieldByName(QStringLiteral("ID")).asInteger(), 104);
    QCOMPARE(source.recordCount(), 6);
}

// The rows read as they do in the note window: a CPF and a CNPJ with their punctuation, the largest amounts
// the note takes, each whole in its column; a search text typed as shown finds them.
void TstSqlSearch::textsShownAsInTheNoteWindow()
{
    const auto note = [](int id, int tipo, const QString &documento, const QString &nome,
                         const QString &amount, const QString &total) {
        return QStringLiteral(
                   "insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, "
                   "CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, "
                   "NOTA_COMISSAO, NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID) values (%1, '2008-02-25', "
                   "'L1', %2, '%3', '%4', %1, %5, 5, %5, %5, %6, 1)")
            .arg(id)
            .arg(tipo)
            .arg(documento, nome, amount, total);
    };
    execOn(m_s->path,
           QStringList{note(130, 2, QStringLiteral("11222333000181"), QStringLiteral("EMPRESA"),
                            QStringLiteral("999999999999.99"), QStringLiteral("2999999999999.97")),
                       note(131, 0, QStringLiteral("123 45"), QStringLiteral("SEM TIPO"),
                            QStringLiteral("-999999999999.99"), QStringLiteral("-2999999999999.97"))});
    // The note entry window widens its columns for the punctuation and the largest amounts.
    TZelDataSet *controle = m_s->dm->CONTROLE;
    controle->fieldByName(QStringLiteral("CLI_DOCUMENTO")).setDisplayWidth(18);
    for (const char *amount : {"NOTA_MERCADORIA", "NOTA_COMISSAO", "NOTA_TAXA_ADMIN"})
        controle->fieldByName(QLatin1String(amount)).setDisplayWidth(18);
    controle->fieldByName(QStringLiteral("NOTA_TOTAL")).setDisplayWidth(20);
    QStringList shown;
    QString found;
    search([&](TClsSqlSearchForm *form) {
        TZelDataSet *query = form->Query();
        TZelDBGrid *grid = form->grdBrowse();
        for (const int id : {101, 130, 131}) {
            QVERIFY(query->LocateID(id));
            for (const char *name : {"CLI_DOCUMENTO", "NOTA_MERCADORIA", "NOTA_TOTAL"}) {
                const int column = grid->ColumnOfField(QLatin1String(name));
                QVERIFY(column >= 0);
                const QString text = grid->CellText(query->recNo(), column);
                shown << text;
                QVERIFY2(grid->columnWidth(column) >= grid->fontMetrics().horizontalAdvance(text) + 4,
                         qPrintable(text));
            }
        }
        query->first();
        typeUnder(form, QStringLiteral("CLI_DOCUMENTO"), QStringLiteral("333/0001"));
        enter(form);
        found = current(query) + message(form);
        // The digits alone, as the document is typed more often than not, find it as well.
        query->first();
        typeUnder(form, QStringLiteral("CLI_DOCUMENTO"), QStringLiteral("22333000"));
        enter(form);
        found += u'|' + current(query) + message(form);
    });
    QCOMPARE(shown, QStringList({"529.982.247-25", "1.000,00", "1.060,00", "11.222.333/0001-81",
                                 "999.999.999.999,99", "2.999.999.999.999,97", "123 45",
                                 "-999.999.999.999,99", "-2.999.999.999.999,97"}));
    QCOMPARE(found, QStringLiteral("EMPRESA|EMPRESA"));
}

// Enter on a row of the grid chooses it, as a double click does; on the keypad as well. Shift+Enter does not.
void TstSqlSearch::enterOnARowChoosesIt()
{
    const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys{{Qt::Key_Return, Qt::NoModifier},
                                                            {Qt::Key_Enter, Qt::KeypadModifier}};
    for (int row = 0; row < keys.size(); ++row) {
        QString chosen;
        search([&](TClsSqlSearchForm *form) {
            TZelDBGrid *grid = form->grdBrowse();
            const int nome = grid->ColumnOfField(QStringLiteral("CLI_NOME"));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row + 4, nome)).center());
            QTRY_VERIFY(grid->hasFocus());
            chosen = current(form->Query());
            QTest::keyClick(grid, Qt::Key_Return, Qt::ShiftModifier);
            QVERIFY(form->isVisible());
            QTest::keyClick(grid, keys.at(row).first, keys.at(row).second);
            QVERIFY(!form->isVisible());
            QCOMPARE(form->result(), int(QDialog::Accepted));
        });
        QCOMPARE(chosen, row == 0 ? QStringLiteral("JOANA SILVA") : QStringLiteral("AAA"));
        QCOMPARE(current(m_s->dm->CONTROLE), chosen);
    }
    // A filter that leaves no row: Enter on the empty grid chooses nothing and the window stays.
    bool stayed = false;
    search([&](TClsSqlSearchForm *form) {
        ModalDriver filters;
        filters.on(QStringLiteral("ClsSqlSearchFiltersForm"), [](QWidget *w) {
            auto *f = static_cast<TClsSqlSearchFiltersForm *>(w);
            TZelListBox *fields = f->lbFields();
            for (int i = 0; i < fields->count(); ++i) {
                if (fields->item(i)->text() == QLatin1String("Nome"))
                    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {},
                                      fields->visualItemRect(fields->item(i)).center());
            }
            QTest::mouseClick(f->rbEqual(), Qt::LeftButton, {}, QPoint(6, f->rbEqual()->height() / 2));
            QTest::mouseClick(f->mmEqualVals()->viewport(), Qt::LeftButton);
            QTest::keyClicks(f->mmEqualVals(), QStringLiteral("NINGUEM"));
            QTest::mouseClick(f->btnAdd(), Qt::LeftButton);
            QTest::mouseClick(f->btnOK(), Qt::LeftButton);
        });
        QTest::mouseClick(form->btFilter(), Qt::LeftButton);
        QVERIFY(filters.allAnswered());
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        QVERIFY(form->Query()->isActive() && form->Query()->isEmpty());
        QTest::mouseClick(form->grdBrowse()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(form->grdBrowse()->hasFocus());
        QTest::keyClick(form->grdBrowse(), Qt::Key_Return);
        stayed = form->isVisible();
    });
    QVERIFY(stayed);
    QVERIFY(m_s->handled.isEmpty());
}

// Texts typed under a column find the names whatever their case and accents: "sao joao" finds SÃO JOÃO, and
// the letters found are the ones drawn in bold.
void TstSqlSearch::accentsAndCaseDoNotCount()
{
    execOn(m_s->path, {noteInsert(140, QStringLiteral("2008-02-20"), QStringLiteral("SÃO JOÃO"))});
    QStringList seen;
    search([&](TClsSqlSearchForm *form) {
        TZelDataSet *query = form->Query();
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("sao joao"));
        enter(form);
        seen << current(query) + message(form);
        QTest::mouseClick(form->btClear(), Qt::LeftButton);
        query->first();
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("JOÃO"));
        enter(form);
        seen << current(query) + message(form);
        // Accents typed where the name has none.
        QTest::mouseClick(form->btClear(), Qt::LeftButton);
        typeUnder(form, QStringLiteral("CLI_NOME"), QStringLiteral("jóána"));
        enter(form);
        seen << current(query) + message(form);
        key(form, Qt::Key_Return, Qt::ControlModifier);
    });
    QCOMPARE(seen, QStringList({"SÃO JOÃO", "SÃO JOÃO", "JOANA SILVA[fim] " + EndReached}));
    QCOMPARE(current(m_s->dm->CONTROLE), QStringLiteral("JOANA SILVA"));
    QCOMPARE(TClsFindForm::SearchRuns(QStringLiteral("SÃO JOÃO"), QStringLiteral("joao")),
             QVector<bool>({false, false, false, false, true, true, true, true}));
    QCOMPARE(TClsFindForm::SearchRuns(QStringLiteral("Ação"), QStringLiteral("ACAO")),
             QVector<bool>({true, true, true, true}));
}

// A CPF stored long ago with its punctuation is found by its digits, as the others are by theirs.
void TstSqlSearch::documentStoredPunctuatedFoundByItsDigits()
{
    execOn(m_s->path,
           {noteInsert(141, QStringLiteral("2008-02-21"), QStringLiteral("ANTIGO")),
            QStringLiteral("update CONTROLE set CLI_DOCUMENTO = '111.444.777-35' where ID = 141")});
    QStringList seen;
    search([&](TClsSqlSearchForm *form) {
        TZelDataSet *query = form->Query();
        for (const QString &typed :
             {QStringLiteral("11144477735"), QStringLiteral("4447"), QStringLiteral("111.444.777-35")}) {
            query->first();
            QTest::mouseClick(form->btClear(), Qt::LeftButton);
            typeUnder(form, QStringLiteral("CLI_DOCUMENTO"), typed);
            enter(form);
            seen << current(query) + message(form);
        }
    });
    QCOMPARE(seen, QStringList({"ANTIGO", "ANTIGO", "ANTIGO"}));
}

QTEST_MAIN(TstSqlSearch)
#include "tst_sqlsearch.moc"
