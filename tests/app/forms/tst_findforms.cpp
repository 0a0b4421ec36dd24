// The look-up window and the record history driven as a user does, with keys and mouse clicks, over the notes
// of a real database: typing under the columns, stepping through the matches, the messages, the columns the
// field list asks for, ordering and position given back, "&Cadastrar", the double-click guard; and the
// history of a note saved, changed twice and shown newest first.

#include "notesession.h"
#include "sessiontestsupport.h"

#include "app/data/dmleilao.h"
#include "app/rules/evallancnotas.h"
#include "framework/controls/zelarea.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcolumn.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zelspockedit.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clsareadbform.h"
#include "framework/forms/clslocateform.h"
#include "framework/forms/clsloghistory.h"
#include "framework/forms/clsnavdbform.h"
#include "framework/forms/zeldbctrlgrid.h"
#include "framework/forms/zelfindmessage.h"
#include "framework/forms/zelinputgrid.h"
#include "framework/session/clsdbdatamodule.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

/// Hands the next modal window that comes up to the handler, once. A window still open after the deadline is
/// rejected, so that no test hangs.
class WindowDriver
{
public:
    using Handler = std::function<void(QDialog *)>;

    // Polls every 10 ms for the active modal window. The first visible modal dialog goes to the
    // handler once, and later ticks only watch the deadline. The driver must be built before the
    // call that opens the window, because that call blocks in the window's own event loop, and
    // only that loop runs these ticks.
    explicit WindowDriver(Handler handler) : m_handler(std::move(handler))
    {
        // The 30000 ms deadline counts from construction, not from the handler's start, so time
        // spent before the window appears counts against it.
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A modal widget that is not a QDialog casts to null, and the tick is skipped just as
            // when no window is up.
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible())
                return;
            // The flag is set before the handler runs because the handler runs inside this slot
            // and may spin nested event loops (QTRY_VERIFY, clicks that open windows). A
            // re-entrant tick then finds the flag set and never calls the handler a second time.
            if (!m_ran) {
                m_ran = true;
                m_handler(modal);
                // A handler that failed half-way leaves its window to the deadline below.
            } else if (m_clock.elapsed() > 30000) {
                // Rejecting ends the window's exec with a negative result, so the blocked call
                // returns and the test goes on to report its failures.
                modal->reject();
            }
        });
        m_timer.start();
    }
    // Tests check this after the blocking call to prove that a window came up and was handed over;
    // a call that never opened one leaves it false.
    bool ran() const { return m_ran; }

private:
    Handler m_handler;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_ran = false;
};

/// A data-entry window that registers a record: it shows, leaves its data set on a chosen record and closes.
class RegisterWindow : public TClsForm
{
    Q_OBJECT
public:
    // The constructor is Q_INVOKABLE so that Qt can build the window from
    // RegisterWindow::staticMetaObject, which is how the locate window receives it. Each
    // construction adds one to shown, so a test can count the windows opened.
    Q_INVOKABLE explicit RegisterWindow(QWidget *parent = nullptr) : TClsForm(parent)
    {
        setWindowTitle(QStringLiteral("Cadastro de Notas"));
        ++shown;
    }
    // Whatever the test put in the static dataSet, null by default, is what the locate window
    // reads the registered record from.
    db::DataSet *ActiveDataSet() const override { return dataSet; }

    // Both members are static because the instance is created inside the locate window, out of the
    // test's reach. The test sets them before the run and resets dataSet to null afterwards, so it
    // never outlives the local data set it points to.
    static inline TZelDataSet *dataSet = nullptr;
    static inline int shown = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        TClsForm::showEvent(event);
        // The zero-delay shot accepts on the next turn of the event loop, after the show has
        // finished. The window therefore closes by itself with an accepted result and no input.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

/// A complete note window as the history needs it: saving writes the activity log.
class HistoryNoteWindow : public TClsNavDBForm
{
public:
    // The object name is what the activity log rows carry in FORMNAME; historyNewestFirst counts
    // them by it. The data source is parented to the window, so it is deleted with the window, and
    // the evaluation class is set through GetEvalClass.
    explicit HistoryNoteWindow(TZelDataSet *dataSet)
    {
        setObjectName(QStringLiteral("frmHistNota1"));
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        SetActiveDataSource(source);
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    }
};

/// A note window whose name is picked from a list of names through the area's look-up window.
class LookUpNoteWindow : public TClsAreaDBForm
{
public:
    // The key, result and show fields are all CLI_NOME, so the list shows only names and the
    // chosen name is written unchanged into the note's CLI_NOME. The caption becomes the title of
    // the look-up window, which the tests check as "Clientes".
    LookUpNoteWindow(TZelDataSet *dataSet, TZelDataSet *names)
    {
        setObjectName(QStringLiteral("frmLookUpNota1"));
        SetCaptions(QStringLiteral("Nota"), QStringLiteral("Notas"), gnFemale);
        auto *source = new db::DataSource(this);
        source->setDataSet(dataSet);
        nome = new TZelSpockEdit(Area());
        nome->setObjectName(QStringLiteral("edtNome"));
        nome->move(8, 8);
        nome->setEditKind(ekLookup);
        nome->setDataSource(source);
        nome->setDataField(QStringLiteral("CLI_NOME"));
        nome->setLookUpDataSet(names);
        nome->setLookUpKeyField(QStringLiteral("CLI_NOME"));
        nome->setLookUpResultField(QStringLiteral("CLI_NOME"));
        nome->setLookUpShowFields(QStringLiteral("CLI_NOME"));
        nome->setLookUpCaption(QStringLiteral("Clientes"));
        // The source becomes the window's active one only after the edit is wired to it.
        SetActiveDataSource(source);
        Logic()->ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    }
    // Public so that the tests can focus the edit, send it Ctrl+Enter and read its text.
    TZelSpockEdit *nome;
};

// Replaces the fragment ", 1000, 5," of noteInsert's statement with the given value. For example,
// "77" gives ", 77, 5,". QString::replace works in place on the returned temporary, and a
// statement without that fragment comes back unchanged.
QString noteWithValue(int id, const QString &date, const QString &nome, const QString &mercadoria)
{
    return noteInsert(id, date, nome)
        .replace(QStringLiteral(", 1000, 5,"), QStringLiteral(", %1, 5,").arg(mercadoria));
}

// Row 0 of the input grid holds the column titles, which typingFindsAndSteps reads as "Nome", so
// row 1 is the cell where texts are typed.
QPoint inputCellCenter(TZelInputGrid *grid, int column)
{
    return grid->visualRect(grid->model()->index(1, column)).center();
}

// Clicks the middle of the column's title section, measured in the header viewport's own
// coordinates: x is the section's left edge plus half its width, y is half the header's height.
void clickTitle(TZelDBGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Uses the first column that is not hidden, because a hidden column has an empty visual rectangle.
// Returns the point (0, 0) when every column is hidden.
QPoint rowCenter(TZelDBGrid *grid, int row)
{
    for (int c = 0; c < grid->ColumnCount(); ++c) {
        if (!grid->isColumnHidden(c))
            return grid->visualRect(grid->model()->index(row, c)).center();
    }
    return {};
}

} // namespace

class TstFindForms : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, then init before and cleanup after every test function, and
    // it runs each one once per row of its _data function.
    void initTestCase();
    void init();
    void cleanup();

    void searchRuns_data();
    void searchRuns();
    void boldRunsAreDrawn();
    void notAZelDataSet();
    void typingFindsAndSteps();
    void hostileTextsTyped_data();
    void hostileTextsTyped();
    void searchButtons();
    void fieldList_data();
    void fieldList();
    void closingPutsTargetBack_data();
    void closingPutsTargetBack();
    void titleClickGuardAndOrdering();
    void widenedColumnWidensItsSearchCell();
    void scrolledGridKeepsTheTextsUnderTheirColumns();
    void registerWindow();
    void emptyTarget();
    void areasHandTheLocateWindowToLookUps();
    void lookUpEditPicksInLocateWindow();
    void okOnAnEmptyListKeepsTheValue_data();
    void okOnAnEmptyListKeepsTheValue();
    void historyNewestFirst();
    void historyOfOtherWindowsAndNames();
    void historyOfAFullLog();
    void historyByKeyboard();
    void userDeletedMeanwhileKeepsTheTypedWork();

private:
    // Reads the ID of the current record of m_ds, so it follows every move that the windows make
    // on the shared data set.
    int currentId() const { return m_ds->fieldByName(QStringLiteral("ID")).asInteger(); }
    // Opens the locate window over m_ds with the given field list and optional register class, and
    // lets the handler drive it. Returns whether the window was confirmed.
    bool runLocate(const QString &fields, WindowDriver::Handler handler, TFormClass registerClass = nullptr);
    void fillRest(db::DataSet &ds);

    // Built once for the whole run; each init copies it into a new database file, so no test sees
    // another's writes.
    std::unique_ptr<SchemaTemplate> m_template;
    // Numbers the copies, so that test n gets its own file, for example find1.fdb for the first
    // and find2.fdb for the second.
    int m_copies = 0;
    std::unique_ptr<NoteSession> m_s;
    // Points into the data module owned by m_s, so it must be cleared before m_s is reset.
    TZelDataSet *m_ds = nullptr;
};

void TstFindForms::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
}

void TstFindForms::init()
{
    // In date order: 101 ANA, 102 BRUNO, 103 CARLA, 104 MARIANA, 105 ana paula; user 2 has no names.
    m_s = std::make_unique<NoteSession>(
        *m_template, QStringLiteral("find%1.fdb").arg(++m_copies),
        QStringList{
            noteWithValue(104, QStringLiteral("2008-02-12"), QStringLiteral("MARIANA"),
                          QStringLiteral("1234.5")),
            noteWithValue(105, QStringLiteral("2008-02-14"), QStringLiteral("ana paula"),
                          QStringLiteral("77")),
            QStringLiteral("insert into USUARIO (ID, USUARIO, SUPERVISOR, SUPERVISORID) values (2, 'VAZIO', "
                           "'F', 1)")});
    // The data set is given the session's transaction before it opens, so its reads see the rows
    // that the session writes.
    m_ds = m_s->dm->CONTROLE;
    m_ds->setTransaction(m_s->tr.get());
    m_ds->open();
}

void TstFindForms::cleanup()
{
    // A data set left in edit, for example by a failed test, is not closed here; destroying the
    // session after that ends it.
    if (m_ds && m_ds->isActive() && !m_ds->isEditing())
        m_ds->close();
    m_ds = nullptr;
    m_s.reset();
}

bool TstFindForms::runLocate(const QString &fields, WindowDriver::Handler handler, TFormClass registerClass)
{
    // The wrapper first makes the modal window active and waits until it is, so that the handler's
    // key clicks reach it. If that wait fails, QTRY_VERIFY returns from the lambda and the window
    // is left to the driver's deadline.
    WindowDriver driver([handler](QDialog *modal) {
        modal->activateWindow();
        QTRY_VERIFY(modal->isActiveWindow());
        handler(modal);
    });
    // The arguments are the data set, the field list, the register class, the locate window's
    // meta-object and the title that the window shows. Execute blocks until the window closes.
    const bool confirmed = TClsFindForm::Execute(
        m_ds, fields, registerClass, &TClsLocateForm::staticMetaObject, QStringLiteral("Localizar Notas"));
    // QVERIFY expands to a bare return, which does not compile in a function returning bool. The
    // immediately called lambda records the failure and still lets runLocate return the result.
    [&] { QVERIFY(driver.ran()); }();
    return confirmed;
}

// Sets every field a new note needs except ID and CLI_NOME; the tests set the name themselves. The
// figures agree with one another: 5 per cent of 200 is 10, and 200 + 10 + 2.5 is 212.5.
void TstFindForms::fillRest(db::DataSet &ds)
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

void TstFindForms::searchRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    // The expected marks must have exactly as many characters as the text, since SearchRuns gives
    // one flag per text character.
    QTest::addColumn<QString>("bold"); // one character per text character: '#' bold, '.' normal

    // "aa" matches "AAA" at positions 0 and 1; the two matches overlap and together cover all
    // three characters.
    QTest::newRow("overlapping") << QStringLiteral("AAA") << QStringLiteral("aa") << QStringLiteral("###");
    QTest::newRow("inside") << QStringLiteral("MARIANA") << QStringLiteral("ana")
                            << QStringLiteral("....###");
    QTest::newRow("every occurrence")
        << QStringLiteral("ana paula") << QStringLiteral("A") << QStringLiteral("#.#..#..#");
    // The accented letters are compared without regard to case: "SÃO" marks the first three
    // characters of "São".
    QTest::newRow("accents in any case")
        << QStringLiteral("São João") << QStringLiteral("SÃO") << QStringLiteral("###.....");
    QTest::newRow("accents left out of the search")
        << QStringLiteral("São João") << QStringLiteral("joao") << QStringLiteral("....####");
    QTest::newRow("accents typed where the text has none")
        << QStringLiteral("CONCEICAO") << QStringLiteral("ção") << QStringLiteral("......###");
    // The syllable's canonical decomposition begins with that same leading jamo, yet nothing is
    // marked: only accents are set aside, so a syllable is never reduced to its first letter.
    QTest::newRow("a syllable made of letters is no accented letter")
        << QStringLiteral("한") << QStringLiteral("ᄒ") << QStringLiteral(".");
    // An empty search marks nothing, and neither does a search longer than the text, as the next
    // row shows.
    QTest::newRow("no search") << QStringLiteral("ANA") << QString() << QStringLiteral("...");
    QTest::newRow("longer than the text")
        << QStringLiteral("AN") << QStringLiteral("ANA") << QStringLiteral("..");
    QTest::newRow("absent") << QStringLiteral("BRUNO") << QStringLiteral("x") << QStringLiteral(".....");
}

void TstFindForms::searchRuns()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, bold);
    QString marks;
    // Each flag becomes '#' or '.', so that a failure prints the runs as readable marks.
    for (const bool b : TClsFindForm::SearchRuns(text, search))
        marks += b ? u'#' : u'.';
    QCOMPARE(marks, bold);
}

// Draws "MARIANA" into a white image: once with no search, once with a search that matches and
// once with a search that matches nothing, and compares the pixels.
void TstFindForms::boldRunsAreDrawn()
{
    const auto draw = [](const QString &search) {
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        TClsFindForm::DrawSearchText(&painter, QRect(0, 0, 200, 17), QStringLiteral("MARIANA"), search);
        return image;
    };
    const QImage plain = draw(QString());
    QVERIFY(plain != draw(QStringLiteral("ana")));
    // A search that matches nothing must draw exactly what no search draws, pixel for pixel.
    QCOMPARE(draw(QStringLiteral("zzz")), plain);
    // The text starts 2 pixels in: the first two columns stay blank.
    for (int y = 0; y < plain.height(); ++y) {
        QCOMPARE(plain.pixelColor(0, y), QColor(Qt::white));
        QCOMPARE(plain.pixelColor(1, y), QColor(Qt::white));
    }
}

// A plain db::DataSet is refused with a ProgrammingError before any window opens; QFAIL catches
// the case where Execute returns instead of throwing.
void TstFindForms::notAZelDataSet()
{
    db::DataSet plain;
    try {
        TClsFindForm::Execute(&plain, {}, nullptr, &TClsLocateForm::staticMetaObject, QStringLiteral("x"));
        QFAIL("no error");
    } catch (const db::ProgrammingError &e) {
        QCOMPARE(e.message(), QStringLiteral("LocateForm needs ZelDataSet"));
    }
    // No modal window may be left over after the throw.
    QVERIFY(!QApplication::activeModalWidget());
}

void TstFindForms::typingFindsAndSteps()
{
    // Starting on 101 (ANA), a forward search for "ana" skips the current note even though it
    // matches. It passes BRUNO and CARLA and lands on 104, MARIANA.
    QVERIFY(m_ds->LocateID(101));
    // The ordering and the row count are kept, to prove afterwards that the window gave both back
    // untouched.
    const QString orderBefore = m_ds->OrderByFields();
    const int rowsBefore = m_ds->recordCount();
    // An empty field list shows the data set's visible fields; fieldList checks the same rule row
    // by row.
    const bool confirmed = runLocate({}, [&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Localizar Notas"));
        // The "&Cadastrar" button stays hidden when no register class is given.
        QVERIFY(!f->btCad()->isVisible());
        QCOMPARE(f->ZelStatusBar1()->panelText(0), QStringLiteral("Tecle Ctrl+Enter para confirmar"));
        QVERIFY(!f->pnlMessage()->isVisible());
        // The visible fields, each with an input column titled like its grid column.
        QVERIFY(!f->VisibleColumns().contains(QStringLiteral("ID")));
        // A field's index in VisibleColumns is also its column number in the input grid.
        const int nome = int(f->VisibleColumns().indexOf(QStringLiteral("CLI_NOME")));
        const int numero = int(f->VisibleColumns().indexOf(QStringLiteral("LEILAO_NUMERO")));
        QVERIFY(nome >= 0 && numero >= 0);
        TZelInputGrid *input = f->grdInput();
        QCOMPARE(input->columnCount(), f->VisibleColumns().size());
        QCOMPARE(input->item(0, nome)->text(), QStringLiteral("Nome"));

        // A cell chosen under "Nome" selects that column of the grid.
        QTest::mouseClick(input->viewport(), Qt::LeftButton, {}, inputCellCenter(input, nome));
        QCOMPARE(input->CurrentColumn(), nome);
        QVERIFY(f->grdBrowse()->SelectedColumn());
        QCOMPARE(f->grdBrowse()->SelectedColumn()->FieldName(), QStringLiteral("CLI_NOME"));

        // Typed in lower case, Enter: the next name containing it in any case.
        QTest::keyClicks(input, QStringLiteral("ana"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(currentId(), 104);
        QCOMPARE(input->Cell(nome), QStringLiteral("ana"));
        QVERIFY(f->pnlMessage()->isHidden());

        // The names show the typed text in bold: the grid looks different once the text is gone.
        const QImage marked = f->grdBrowse()->viewport()->grab().toImage();
        const QString typed = input->Cell(nome);
        // Clearing the cell must change the drawing. Then "zzz", which matches no name, must draw
        // the same as an empty cell.
        input->SetCell(nome, QString());
        QVERIFY(f->grdBrowse()->viewport()->grab().toImage() != marked);
        input->SetCell(nome, QStringLiteral("zzz"));
        const QImage unmarked = f->grdBrowse()->viewport()->grab().toImage();
        input->SetCell(nome, QString());
        QCOMPARE(f->grdBrowse()->viewport()->grab().toImage(), unmarked);
        input->SetCell(nome, typed);
        QTest::keyClick(input, Qt::Key_Return);
        // From 104 the next match is 105, "ana paula"; the next Enter passes the last note and
        // wraps to 101.
        QCOMPARE(currentId(), 105);
        QVERIFY(f->pnlMessage()->isHidden());

        // Past the end: back at the first match, with the end-of-records picture.
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(currentId(), 101);
        QVERIFY(!f->pnlMessage()->isHidden());
        QCOMPARE(f->pnlMessage()->lblMsg()->text(),
                 QStringLiteral("Atingido o fim dos registros, continuando do início"));
        QVERIFY(!f->pnlMessage()->imgFimRegistro()->isHidden());
        QVERIFY(f->pnlMessage()->imgNaoEncontrado()->isHidden());

        // "<< &Anterior" from the first: past the beginning.
        QTest::mouseClick(f->ZelButton1(), Qt::LeftButton);
        // Searching backwards from 101 passes the first note and wraps to the last match, 105,
        // with the matching message.
        QCOMPARE(currentId(), 105);
        QCOMPARE(f->pnlMessage()->lblMsg()->text(),
                 QStringLiteral("Atingido o início dos registros, continuando do final"));
        // The focus goes back to the input grid, or to the editor inside it, so that the user can
        // keep typing.
        QVERIFY(QApplication::focusWidget() == input || input->isAncestorOf(QApplication::focusWidget()));

        // "&Limpar" empties the texts and the message.
        QTest::mouseClick(f->btClear(), Qt::LeftButton);
        QCOMPARE(input->Cell(nome), QString());
        QVERIFY(f->pnlMessage()->isHidden());

        // Blanks around the text are dropped; a text nobody has: "Texto não encontrado", no move.
        QTest::mouseClick(input->viewport(), Qt::LeftButton, {}, inputCellCenter(input, nome));
        QTest::keyClicks(input, QStringLiteral("  zzz  "));
        QTest::keyClick(input, Qt::Key_Return);
        // The blanks are stripped from the cell itself, not only from the search, and the failed
        // search leaves the current note at 105.
        QCOMPARE(input->Cell(nome), QStringLiteral("zzz"));
        QCOMPARE(currentId(), 105);
        QCOMPARE(f->pnlMessage()->lblMsg()->text(), QStringLiteral("Texto não encontrado"));
        QVERIFY(!f->pnlMessage()->imgNaoEncontrado()->isHidden());
        QVERIFY(f->pnlMessage()->imgFimRegistro()->isHidden());

        // A text written to break a statement is only a text.
        QTest::mouseClick(f->btClear(), Qt::LeftButton);
        QTest::mouseClick(input->viewport(), Qt::LeftButton, {}, inputCellCenter(input, nome));
        // If the text were spliced into a statement this would delete rows; the count of five at
        // the end shows that the table is untouched.
        QTest::keyClicks(input, QStringLiteral("%'; delete from CONTROLE; --"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(f->pnlMessage()->lblMsg()->text(), QStringLiteral("Texto não encontrado"));
        QCOMPARE(currentId(), 105);

        // Two columns: both texts must be found in the same note.
        QTest::mouseClick(f->btClear(), Qt::LeftButton);
        QTest::mouseClick(input->viewport(), Qt::LeftButton, {}, inputCellCenter(input, nome));
        QTest::keyClicks(input, QStringLiteral("ana"));
        QTest::mouseClick(input->viewport(), Qt::LeftButton, {}, inputCellCenter(input, numero));
        // Only note 104 matches both cells. From 105 the search wraps to it and shows the end
        // message; a second Enter finds only the current note and moves nowhere.
        QTest::keyClicks(input, QStringLiteral("l104"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(currentId(), 104);
        QCOMPARE(f->pnlMessage()->lblMsg()->text(),
                 QStringLiteral("Atingido o fim dos registros, continuando do início"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(currentId(), 104); // the only match is the current note: no move, no message
        QVERIFY(f->pnlMessage()->isHidden());

        // Up and Down in the input grid move through the notes.
        QTest::keyClick(input, Qt::Key_Down);
        QCOMPARE(currentId(), 105);
        QTest::keyClick(input, Qt::Key_Up);
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(currentId(), 103);

        // Ctrl+Enter confirms the note on show.
        QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
    });
    // After confirming, the data set stays on 103, with the same ordering and row count as before,
    // and the table still holds five rows.
    QVERIFY(confirmed);
    QCOMPARE(currentId(), 103);
    QCOMPARE(m_ds->OrderByFields(), orderBefore);
    QCOMPARE(m_ds->recordCount(), rowsBefore);
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select count(*) from CONTROLE")), QStringLiteral("5"));
}

void TstFindForms::hostileTextsTyped_data()
{
    QTest::addColumn<QString>("text");
    // A foundId of 0 means the search finds nothing and the note stays on 101, where the test
    // starts.
    QTest::addColumn<int>("foundId"); // 0: "Texto não encontrado", no move

    // The insert writes the doubled quote of "D''ÁVILA" as a single quote, so "d'á" matches note
    // 106 regardless of case.
    QTest::newRow("quote") << "d'á" << 106;
    QTest::newRow("accented, in lower case") << "joão" << 106;
    QTest::newRow("percent") << "50%" << 107;
    QTest::newRow("percent alone") << "%" << 107;
    QTest::newRow("underscore") << "x_y" << 107;
    QTest::newRow("semicolon") << "y;" << 107;
    QTest::newRow("comment marks") << "-- /*" << 107;
    QTest::newRow("backslash") << "c:\\" << 107;
    QTest::newRow("statement") << "'; delete from CONTROLE; --" << 0;
    // Neither these letters nor a 1000-character text match any note: each shows "Texto não
    // encontrado" and raises no error.
    QTest::newRow("letters the database cannot hold") << "Жанна" << 0;
    QTest::newRow("very long") << QString(1000, u'a') << 0;
}

void TstFindForms::hostileTextsTyped()
{
    QFETCH(QString, text);
    QFETCH(int, foundId);
    // The data set is closed around the two direct inserts, so that reopening reads notes 106 and
    // 107.
    m_ds->close();
    execOn(
        m_s->path,
        QStringList{noteInsert(106, QStringLiteral("2008-02-15"), QStringLiteral("JOÃO D''ÁVILA")),
                    noteInsert(107, QStringLiteral("2008-02-16"), QStringLiteral("50% -- /* C:\\X_Y; */"))});
    m_ds->open();
    QVERIFY(m_ds->LocateID(101));
    QString typed;
    QString shown;
    runLocate(QStringLiteral("CLI_NOME"), [&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        typeKeys(f->grdInput(), text);
        QTest::keyClick(f->grdInput(), Qt::Key_Return);
        // With the field list "CLI_NOME" the input grid has a single column, column 0. The cell
        // must keep the text exactly as typed.
        typed = f->grdInput()->Cell(0);
        shown = f->pnlMessage()->Text();
        // Ctrl+Enter confirms in every row, so the current note afterwards tells where the search
        // left it.
        QTest::keyClick(f->grdInput(), Qt::Key_Return, Qt::ControlModifier);
    });
    QCOMPARE(typed, text);
    QCOMPARE(currentId(), foundId ? foundId : 101);
    QCOMPARE(shown, foundId ? QString() : QStringLiteral("Texto não encontrado"));
    // Seven rows: the five of init plus the two inserted, none deleted by any typed text.
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select count(*) from CONTROLE")), QStringLiteral("7"));
    // The session's handled list stays empty here: no error was raised. In
    // userDeletedMeanwhileKeepsTheTypedWork the refused save adds exactly one entry.
    QVERIFY(m_s->handled.isEmpty());
}

void TstFindForms::searchButtons()
{
    QVERIFY(m_ds->LocateID(101));
    runLocate({}, [&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        // Both search buttons are default buttons and tab stops; "&Limpar" is neither.
        QVERIFY(f->ZelButton1()->Default());
        QVERIFY(f->btLocate()->Default());
        QVERIFY(!f->btClear()->Default());
        QVERIFY(f->ZelButton1()->focusPolicy() & Qt::TabFocus);
        QVERIFY(f->btLocate()->focusPolicy() & Qt::TabFocus);
        // "&Limpar" takes no focus at all, so clicking it cannot pull the focus away from the
        // texts.
        QCOMPARE(f->btClear()->focusPolicy(), Qt::NoFocus);
        // A click leaves the focus where the texts are typed.
        const int nome = int(f->VisibleColumns().indexOf(QStringLiteral("CLI_NOME")));
        QTest::mouseClick(f->grdInput()->viewport(), Qt::LeftButton, {},
                          inputCellCenter(f->grdInput(), nome));
        QTest::keyClicks(f->grdInput(), QStringLiteral("ana"));
        QTest::mouseClick(f->btLocate(), Qt::LeftButton);
        QCOMPARE(currentId(), 104);
        // The button click leaves the focus in the input grid or its editor.
        QVERIFY(f->grdInput()->hasFocus() || f->grdInput()->isAncestorOf(QApplication::focusWidget()));
        // Enter in the texts still searches forwards, not backwards.
        QTest::keyClick(f->grdInput(), Qt::Key_Return);
        QCOMPARE(currentId(), 105);
        QTest::mouseClick(f->btCancel(), Qt::LeftButton);
    });
    // Closing with the cancel button puts the data set back on 101, where it was before the window
    // opened.
    QCOMPARE(currentId(), 101);
}

void TstFindForms::fieldList_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("shown");

    // The fields in the data set's own order; every expected list keeps this order.
    const QStringList all{QStringLiteral("ID"),
                          QStringLiteral("LEILAO_DATA"),
                          QStringLiteral("LEILAO_NUMERO"),
                          QStringLiteral("CLI_TIPO_PESSOA"),
                          QStringLiteral("CLI_DOCUMENTO"),
                          QStringLiteral("CLI_NOME"),
                          QStringLiteral("NOTA_NUMERO"),
                          QStringLiteral("NOTA_MERCADORIA"),
                          QStringLiteral("NOTA_PER_COMISSAO"),
                          QStringLiteral("NOTA_COMISSAO"),
                          QStringLiteral("NOTA_TAXA_ADMIN"),
                          QStringLiteral("NOTA_TOTAL"),
                          QStringLiteral("USUARIOID")};
    // ID, CLI_TIPO_PESSOA and USUARIOID are removed to give the data set's visible fields;
    // fieldList checks that ID really is hidden.
    QStringList visible = all;
    visible.removeAll(QStringLiteral("ID"));
    visible.removeAll(QStringLiteral("CLI_TIPO_PESSOA"));
    visible.removeAll(QStringLiteral("USUARIOID"));
    QStringList allBut = all;
    allBut.removeAll(QStringLiteral("ID"));
    allBut.removeAll(QStringLiteral("CLI_TIPO_PESSOA"));

    QTest::newRow("none: the visible fields") << QString() << visible;
    QTest::newRow("blank: the visible fields") << QStringLiteral("  ") << visible;
    // Names are given in reverse, but they come out in the data set's field order.
    QTest::newRow("only these, in field order")
        << QStringLiteral("CLI_TIPO_PESSOA;ID")
        << QStringList{QStringLiteral("ID"), QStringLiteral("CLI_TIPO_PESSOA")};
    // A leading '@' shows every field except those listed, hidden ones included, so USUARIOID
    // appears here.
    QTest::newRow("all but these") << QStringLiteral("@ID;CLI_TIPO_PESSOA") << allBut;
    // " CLI_NOME" with its leading blank names no field and is dropped without an error.
    QTest::newRow("names are not trimmed")
        << QStringLiteral("ID; CLI_NOME") << QStringList{QStringLiteral("ID")};
}

void TstFindForms::fieldList()
{
    QFETCH(QString, fields);
    QFETCH(QStringList, shown);
    runLocate(fields, [&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        // The same list must hold in three places: the window's VisibleColumns, the grid columns
        // that are not hidden, and the number of input columns.
        QCOMPARE(f->VisibleColumns(), shown);
        QStringList gridShown;
        for (int c = 0; c < f->grdBrowse()->ColumnCount(); ++c)
            if (!f->grdBrowse()->isColumnHidden(c))
                gridShown << f->grdBrowse()->Column(c)->FieldName();
        QCOMPARE(gridShown, shown);
        QCOMPARE(f->grdInput()->columnCount(), shown.size());
        QTest::mouseClick(f->btCancel(), Qt::LeftButton);
    });
    // The data set's own fields are as they were.
    QVERIFY(!m_ds->fieldByName(QStringLiteral("ID")).isVisible());
    QVERIFY(m_ds->fieldByName(QStringLiteral("CLI_NOME")).isVisible());
}

void TstFindForms::closingPutsTargetBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Fechar") << QStringLiteral("Fechar");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("close box") << QStringLiteral("close");
}

void TstFindForms::closingPutsTargetBack()
{
    QFETCH(QString, how);
    QVERIFY(m_ds->LocateID(102));
    const bool confirmed = runLocate({}, [&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        // Two Downs from 102 move the data set to 104 while the window is open.
        QTest::keyClick(f->grdInput(), Qt::Key_Down);
        QTest::keyClick(f->grdInput(), Qt::Key_Down);
        QCOMPARE(currentId(), 104);
        if (how == QLatin1String("Fechar")) {
            QTest::mouseClick(f->btCancel(), Qt::LeftButton);
        } else if (how == QLatin1String("Esc")) {
            // The grid is given focus so that Esc goes through the grid and not through the input
            // cell.
            f->grdBrowse()->setFocus();
            QTest::keyClick(f->grdBrowse(), Qt::Key_Escape);
        } else {
            f->close();
        }
    });
    // All three ways of closing count as no choice, and the note goes back to 102.
    QVERIFY(!confirmed);
    QCOMPARE(currentId(), 102);
}

void TstFindForms::titleClickGuardAndOrdering()
{
    QVERIFY(m_ds->LocateID(103));
    const QString selectBefore = m_ds->selectSql();
    const bool confirmed = runLocate({}, [&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        TZelDBGrid *grid = f->grdBrowse();
        const int nome = grid->ColumnOfField(QStringLiteral("CLI_NOME"));
        QVERIFY(nome >= 0);
        const int nomeInput = int(f->VisibleColumns().indexOf(QStringLiteral("CLI_NOME")));
        QTest::mouseClick(f->grdInput()->viewport(), Qt::LeftButton, {},
                          inputCellCenter(f->grdInput(), nomeInput));
        QTest::keyClicks(f->grdInput(), QStringLiteral("ana"));
        clickTitle(grid, nome);
        // A title click orders the data set by that field and starts the window's timer.
        QCOMPARE(m_ds->OrderByFields(), QStringLiteral("CONTROLE.CLI_NOME ASC"));
        QVERIFY(f->ZelTimer()->isActive());
        // Reordering keeps the input columns of the visible fields, and what was typed in them.
        QCOMPARE(f->grdInput()->columnCount(), f->VisibleColumns().size());
        QCOMPARE(f->grdInput()->Cell(nomeInput), QStringLiteral("ana"));
        m_ds->first();
        // In name order ANA, note 101, comes first, even though the search started the window on
        // 103.
        QCOMPARE(currentId(), 101); // ANA
        // Within the 500 ms after the title click a double click does not choose.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rowCenter(grid, 1));
        QVERIFY(modal->isVisible());
        // Waits for the timer to stop before the next double click. Row 1 is then BRUNO, 102, as
        // the data set moves confirm, and the double click chooses it.
        QTRY_VERIFY(!f->ZelTimer()->isActive());
        m_ds->first();
        m_ds->next();
        QCOMPARE(currentId(), 102); // BRUNO, second by name
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rowCenter(grid, 1));
    });
    QVERIFY(confirmed);
    // The chosen note, in the order the notes had before.
    QCOMPARE(currentId(), 102);
    // After the choice the ordering and the select statement are given back. In date order 101 is
    // again first and 105 last, while the chosen note 102 stays current.
    QCOMPARE(m_ds->OrderByFields(), QString());
    QCOMPARE(m_ds->selectSql(), selectBefore);
    m_ds->first();
    QCOMPARE(currentId(), 101);
    m_ds->last();
    QCOMPARE(currentId(), 105);
}

void TstFindForms::registerWindow()
{
    QVERIFY(m_ds->LocateID(101));
    // Note 107 is inserted directly into the database after m_ds opened, so m_ds does not hold it
    // yet.
    execOn(m_s->path, QStringList{noteInsert(107, QStringLiteral("2008-02-20"), QStringLiteral("NOVA"))});
    TZelDataSet registered;
    registered.setDatabase(m_s->module->dbMain);
    registered.setTransaction(m_s->tr.get());
    registered.setSelectSql(QStringLiteral("select * from CONTROLE"));
    registered.open();
    // A second data set, opened on note 107, plays the part of the register window's own data.
    QVERIFY(registered.LocateID(107));
    RegisterWindow::dataSet = &registered;
    RegisterWindow::shown = 0;
    const bool confirmed = runLocate(
        {},
        [&](QDialog *modal) {
            auto *f = qobject_cast<TClsLocateForm *>(modal);
            QVERIFY(f);
            // Given a register class, "&Cadastrar" is visible. The click builds one
            // RegisterWindow, which accepts at once; the locate window then reads again and makes
            // the register window's current note, 107, current in m_ds.
            QVERIFY(f->btCad()->isVisible());
            QTest::mouseClick(f->btCad(), Qt::LeftButton);
            QCOMPARE(RegisterWindow::shown, 1);
            // Read again: the note registered there is here, and current.
            QCOMPARE(currentId(), 107);
            QTest::mouseClick(f->btOk(), Qt::LeftButton);
        },
        &RegisterWindow::staticMetaObject);
    // Reset before the local data set goes out of scope.
    RegisterWindow::dataSet = nullptr;
    QVERIFY(confirmed);
    QCOMPARE(currentId(), 107);
}

void TstFindForms::emptyTarget()
{
    m_ds->close();
    // The data set's rows follow this date: with a date in a month without notes, the reopened
    // data set is empty.
    m_s->module->ZelSQLGlobals->DataAtual().setData(QDate(2009, 7, 15)); // a month without notes
    m_ds->open();
    QVERIFY(m_ds->isEmpty());
    const bool confirmed = runLocate({}, [&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        TZelInputGrid *input = f->grdInput();
        // With no cell clicked, the typed text goes to the current input cell; on an empty data
        // set the search reports "Texto não encontrado".
        QTest::keyClicks(input, QStringLiteral("a"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(f->pnlMessage()->lblMsg()->text(), QStringLiteral("Texto não encontrado"));
        QVERIFY(!f->pnlMessage()->isHidden());
        // Double click on an empty grid closes without a choice.
        QTest::mouseDClick(f->grdBrowse()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    // The double click on the empty grid closes the window without a choice.
    QVERIFY(!confirmed);
}

void TstFindForms::areasHandTheLocateWindowToLookUps()
{
    TClsAreaDBForm window;
    // A plain area window gives its area the locate window as its look-up class, together with a
    // look-up function.
    QCOMPARE(window.Area()->LookUpFormClass, &TClsLocateForm::staticMetaObject);
    QVERIFY(window.Area()->LookUpFunction);
    QVERIFY(m_ds->LocateID(101));
    WindowDriver driver([](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Clientes"));
        QCOMPARE(f->VisibleColumns(), (QStringList{QStringLiteral("CLI_NOME")}));
        // Down moves from 101 to 102; that move, confirmed with Ctrl+Enter from the rows, is the
        // note the function returns on.
        QTest::keyClick(f->grdInput(), Qt::Key_Down);
        // Ctrl+Enter on the rows confirms as well.
        f->activateWindow();
        QTRY_VERIFY(f->isActiveWindow());
        f->grdBrowse()->setFocus();
        QTRY_VERIFY(f->grdBrowse()->hasFocus());
        QTest::keyClick(f->grdBrowse(), Qt::Key_Return, Qt::ControlModifier);
    });
    // Called with the field list "CLI_NOME", no register class and the title "Clientes"; both the
    // window's title and its single column follow these arguments.
    QVERIFY(window.Area()->LookUpFunction(m_ds, QStringLiteral("CLI_NOME"), nullptr,
                                          window.Area()->LookUpFormClass, QStringLiteral("Clientes")));
    QVERIFY(driver.ran());
    QCOMPARE(currentId(), 102);
}

void TstFindForms::lookUpEditPicksInLocateWindow()
{
    // The window is given the data set closed; after ShowForm and WaitWhileBusy it is open, as the
    // LocateID below needs.
    m_ds->close();
    TZelDataSet names;
    names.setDatabase(m_s->module->dbMain);
    names.setTransaction(m_s->tr.get());
    // The names come from the same table in ID order, so CARLA is among them.
    names.setSelectSql(QStringLiteral("select ID, CLI_NOME from CONTROLE order by ID"));
    names.open();
    LookUpNoteWindow w(m_ds, &names);
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    QVERIFY(m_ds->LocateID(101));
    QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
    // Modify puts the record in edit; the look-up can only write a name into a record in edit.
    QCOMPARE(m_ds->state(), db::DataSetState::Edit);
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.nome->setFocus();
    QTRY_VERIFY(w.nome->hasFocus());

    QStringList columns;
    WindowDriver driver([&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Clientes"));
        columns = f->VisibleColumns();
        QTest::keyClicks(f->grdInput(), QStringLiteral("carl"));
        QTest::keyClick(f->grdInput(), Qt::Key_Return);
        QTest::keyClick(f->grdInput(), Qt::Key_Return, Qt::ControlModifier);
    });
    // Ctrl+Enter in the look-up edit opens the locate window. There "carl" plus Enter finds CARLA
    // and Ctrl+Enter confirms, writing CARLA into CLI_NOME.
    QTest::keyClick(w.nome, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(driver.ran());
    QCOMPARE(columns, QStringList{QStringLiteral("CLI_NOME")});
    QCOMPARE(m_ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("CARLA"));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    // OK saves the record, back in browse, and the database now holds CARLA for note 101.
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select CLI_NOME from CONTROLE where ID = 101")),
             QStringLiteral("CARLA"));
    w.close();
}

// Nothing to choose from (no names yet, or none in the month): OK, by the mouse or by Ctrl+Enter, is no
// choice, and the value the note had stays instead of being emptied.
void TstFindForms::okOnAnEmptyListKeepsTheValue_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("Ctrl+Enter") << true;
    QTest::newRow("OK clicado") << false;
}

void TstFindForms::okOnAnEmptyListKeepsTheValue()
{
    QFETCH(bool, byKeyboard);
    m_ds->close();
    TZelDataSet names;
    names.setDatabase(m_s->module->dbMain);
    names.setTransaction(m_s->tr.get());
    // "ID < 0" selects no rows, so the look-up list opens empty.
    names.setSelectSql(QStringLiteral("select ID, CLI_NOME from CONTROLE where ID < 0"));
    names.open();
    QVERIFY(names.isEmpty());
    LookUpNoteWindow w(m_ds, &names);
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    QVERIFY(m_ds->LocateID(101));
    QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.nome->setFocus();
    QTRY_VERIFY(w.nome->hasFocus());

    WindowDriver driver([&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        if (byKeyboard)
            QTest::keyClick(f->grdInput(), Qt::Key_Return, Qt::ControlModifier);
        else
            QTest::mouseClick(f->btOk(), Qt::LeftButton);
    });
    // Whichever way the list is confirmed, CLI_NOME and the edit's text both keep ANA, and no
    // error is raised.
    QTest::keyClick(w.nome, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(driver.ran());
    QCOMPARE(m_ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("ANA"));
    QCOMPARE(w.nome->text(), QStringLiteral("ANA"));
    QVERIFY(m_s->handled.isEmpty());
    // The record is still in edit, so it is cancelled and the area turned off before the window
    // closes.
    w.Logic()->CancelRecord();
    w.Logic()->setAreaActive(false);
    w.close();
}

void TstFindForms::historyNewestFirst()
{
    m_ds->close();
    HistoryNoteWindow w(m_ds);
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    db::Field &nome = m_ds->fieldByName(QStringLiteral("CLI_NOME"));

    // Saved new, then changed twice (the second time two fields), and another note changed in between.
    QTest::mouseClick(w.bbtNew(), Qt::LeftButton);
    fillRest(*m_ds);
    nome.setAsString(QStringLiteral("ELISA"));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    const int id = currentId();
    QVERIFY(id > 0);
    QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
    nome.setAsString(QStringLiteral("ELISA B"));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    // Note 101 is changed between the two changes of the new note; its log row belongs to another
    // record and must not appear in this history.
    QVERIFY(m_ds->LocateID(101));
    QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
    nome.setAsString(QStringLiteral("ANA B"));
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QVERIFY(m_ds->LocateID(id));
    QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
    nome.setAsString(QStringLiteral("ELISA C"));
    m_ds->fieldByName(QStringLiteral("NOTA_NUMERO")).setAsInteger(7002);
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    // Four log rows for this window: the insert, the two changes of the new note, and the change
    // of 101.
    QCOMPARE(scalarOn(m_s->path,
                      QStringLiteral("select count(*) from USUARIO_LOG where FORMNAME = 'frmHistNota1'")),
             QStringLiteral("4"));

    // F6 in the note window.
    QStringList memos;
    QStringList names;
    QStringList dates;
    QString logDisplay;
    int rows = -1;
    int panelsShown = 0;
    WindowDriver driver([&](QDialog *modal) {
        auto *h = qobject_cast<TClsLogHistory *>(modal);
        QVERIFY(h);
        QCOMPARE(h->windowTitle(), QStringLiteral("Histórico do Registro"));
        // The history window hides its cancel button.
        QVERIFY(!h->btnCancel()->isVisible());
        rows = h->USUARIO_LOG()->recordCount();
        TZelDBCtrlGrid *grid = h->DBCtrlGrid();
        // The grid always has five panels; panels without a log row have their memo hidden and are
        // skipped.
        QCOMPARE(grid->RowCount(), 5);
        for (int i = 0; i < grid->RowCount(); ++i) {
            const TZelDBCtrlGrid::Panel &p = grid->PanelAt(i);
            if (p.memo->isHidden())
                continue;
            ++panelsShown;
            memos << p.memo->toPlainText();
            // On each panel, text 0 holds the date and text 2 the user's name.
            dates << p.texts.at(0)->text();
            names << p.texts.at(2)->text();
        }
        h->USUARIO_LOG()->first();
        logDisplay = h->USUARIO_LOG()->fieldByName(QStringLiteral("LOG")).displayText();
        QTest::mouseClick(h->btnOK(), Qt::LeftButton);
    });
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    QTest::keyClick(&w, Qt::Key_F6);
    QVERIFY(driver.ran());
    // Three log rows belong to the new note, all three in panels, the newest first.
    QCOMPARE(rows, 3);
    QCOMPARE(panelsShown, 3);
    // The newest memo has exactly three lines: the header, the name change "ELISA B>>ELISA C", and
    // a line for the number whose value is not compared.
    const QStringList newest = memos.value(0).split(u'\n');
    QCOMPARE(newest.value(0), QStringLiteral("Modificado:"));
    QCOMPARE(newest.value(1), QStringLiteral("Nome:ELISA B>>ELISA C"));
    QVERIFY2(newest.value(2).startsWith(QStringLiteral("Número:")), qPrintable(memos.value(0)));
    QVERIFY(newest.last().endsWith(u'.'));
    QCOMPARE(newest.size(), 3);
    QCOMPARE(memos.value(1), QStringLiteral("Modificado:\nNome:ELISA>>ELISA B."));
    // The oldest entry, the insert, is shown last.
    QCOMPARE(memos.value(2), QStringLiteral("Registro Inserido."));
    QCOMPARE(names, QStringList(3, QStringLiteral("Administrador Sistema")));
    QCOMPARE(dates.value(0), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The LOG field's display text separates the same parts with '\r' where the memo uses line
    // breaks.
    QVERIFY2(logDisplay.startsWith(QStringLiteral("Modificado:\rNome:ELISA B>>ELISA C\r")),
             qPrintable(logDisplay));
    w.close();
}

void TstFindForms::historyOfOtherWindowsAndNames()
{
    // Two log rows for another window, one on record 5 by user 2, who has no names, and one on
    // record 6 by user 1; the stored parts are separated by '|'.
    execOn(
        m_s->path,
        QStringList{QStringLiteral(
                        "insert into USUARIO_LOG (USUARIOID, MODULOID, TABLEID, FORMNAME, TELA, LOG) values "
                        "(2, 1, 5, 'frmOutro', 'Outro', '|A:1>>2|B:3>>4.')"),
                    QStringLiteral(
                        "insert into USUARIO_LOG (USUARIOID, MODULOID, TABLEID, FORMNAME, TELA, LOG) values "
                        "(1, 1, 6, 'frmOutro', 'Outro', 'Registro Inserido.')")});
    // Opens the history for a window name and record ID, and collects from each shown panel the
    // user's name and the memo, joined by '|'. Esc must close the window.
    const auto shown = [](const QString &form, int id) {
        QStringList seen;
        WindowDriver driver([&](QDialog *modal) {
            auto *h = qobject_cast<TClsLogHistory *>(modal);
            QVERIFY(h);
            for (int i = 0; i < h->DBCtrlGrid()->RowCount(); ++i) {
                const TZelDBCtrlGrid::Panel &p = h->DBCtrlGrid()->PanelAt(i);
                if (!p.memo->isHidden())
                    seen << p.texts.at(2)->text() + u'|' + p.memo->toPlainText();
            }
            QTest::keyClick(h, Qt::Key_Escape);
            QVERIFY(!h->isVisible());
        });
        ShowHistory(form, id);
        return seen;
    };
    // A user without names shows a single space; a leading bar is dropped.
    QCOMPARE(shown(QStringLiteral("frmOutro"), 5), QStringList{QStringLiteral(" |A:1>>2\nB:3>>4.")});
    // Without a record, every row of the window, newest first.
    QCOMPARE(shown(QStringLiteral("frmOutro"), 0),
             (QStringList{QStringLiteral("Administrador Sistema|Registro Inserido."),
                          QStringLiteral(" |A:1>>2\nB:3>>4.")}));
    // A window name with no log rows shows no panel at all.
    QCOMPARE(shown(QStringLiteral("frmNenhum"), 0), QStringList());
}

// A change of many fields fills LOG to its 255 characters: every field still shows on a line of its own.
void TstFindForms::historyOfAFullLog()
{
    // Starts with "Modificado:" and adds pieces such as "|Campo 1:11>>13" for i = 1, then "|Campo
    // 2:22>>26", until the text reaches 255 characters; the last piece is then cut off mid-way.
    QString log = QStringLiteral("Modificado:");
    for (int i = 1; log.size() < 255; ++i)
        log += QStringLiteral("|Campo %1:%2>>%3").arg(i).arg(i * 11).arg(i * 13);
    log.truncate(255);
    // More than ten bars, that is, more than ten fields, all in one LOG value.
    QVERIFY(log.count(u'|') > 10);
    // The log contains no quote, so inserting it with arg keeps the statement valid.
    execOn(m_s->path,
           QStringList{QStringLiteral("insert into USUARIO_LOG (USUARIOID, MODULOID, TABLEID, "
                                      "FORMNAME, TELA, LOG) values (1, 1, 7, 'frmCheio', 'Cheio', '%1')")
                           .arg(log)});
    QStringList memos;
    QString logDisplay;
    WindowDriver driver([&](QDialog *modal) {
        auto *h = qobject_cast<TClsLogHistory *>(modal);
        QVERIFY(h);
        QVERIFY(h->USUARIO_LOG()->isActive());
        for (int i = 0; i < h->DBCtrlGrid()->RowCount(); ++i) {
            const TZelDBCtrlGrid::Panel &p = h->DBCtrlGrid()->PanelAt(i);
            if (!p.memo->isHidden())
                memos << p.memo->toPlainText();
        }
        logDisplay = h->USUARIO_LOG()->fieldByName(QStringLiteral("LOG")).displayText();
        QTest::mouseClick(h->btnOK(), Qt::LeftButton);
    });
    ShowHistory(QStringLiteral("frmCheio"), 7);
    QVERIFY(driver.ran());
    // Every bar becomes a line break in the memo, and '\r' in the display text; nothing is lost at
    // the full length.
    QCOMPARE(memos, QStringList{QString(log).replace(u'|', u'\n')});
    QCOMPARE(logDisplay, QString(log).replace(u'|', u'\r'));
    QVERIFY(m_s->handled.isEmpty());
}

// A grid column widened by dragging its title's edge widens the search cell of its field: the texts stay
// under their columns.
void TstFindForms::widenedColumnWidensItsSearchCell()
{
    int gridWidth = -1;
    int cellWidth = -1;
    int before = -1;
    runLocate({}, [&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        TZelDBGrid *grid = f->grdBrowse();
        QHeaderView *header = grid->horizontalHeader();
        const int column = grid->ColumnOfField(QStringLiteral("CLI_NOME"));
        const int entry = int(f->VisibleColumns().indexOf(QStringLiteral("CLI_NOME")));
        QVERIFY(column >= 0 && entry >= 0);
        before = header->sectionSize(column);
        // Presses on the last pixel of the section, its right edge, where dragging resizes the
        // column.
        const QPoint edge(header->sectionViewportPosition(column) + header->sectionSize(column) - 1,
                          header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        // Eight moves of 5 pixels, then the release at 40 pixels, so that the header sees a drag
        // and not a jump.
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(header->viewport(), edge + QPoint(5 * step, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
        gridWidth = header->sectionSize(column);
        cellWidth = f->grdInput()->columnWidth(entry);
        QTest::mouseClick(f->btCancel(), Qt::LeftButton);
    });
    QVERIFY2(gridWidth > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(gridWidth)));
    // The input cell of the same field ends up exactly as wide as the grid column.
    QCOMPARE(cellWidth, gridWidth);
}

// The rows scrolled sideways with the scroll bar take the search cells along, each over its column.
void TstFindForms::scrolledGridKeepsTheTextsUnderTheirColumns()
{
    QList<int> gridX;
    QList<int> inputX;
    runLocate({}, [&](QDialog *modal) {
        auto *f = qobject_cast<TClsLocateForm *>(modal);
        QVERIFY(f);
        // Made small enough that the grid needs a horizontal scroll bar; QTRY_VERIFY waits until
        // the new size has been laid out.
        f->resize(462, 359);
        TZelDBGrid *grid = f->grdBrowse();
        QScrollBar *bar = grid->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        clickToTheEnd(bar);
        QCOMPARE(bar->value(), bar->maximum());
        // Takes the x position of every visible field, once in the grid and once in the input
        // grid, after scrolling all the way to the right; the two lists must be equal.
        for (const QString &field : f->VisibleColumns()) {
            gridX << grid->columnViewportPosition(grid->ColumnOfField(field));
            inputX << f->grdInput()->columnViewportPosition(int(f->VisibleColumns().indexOf(field)));
        }
        QTest::mouseClick(f->btCancel(), Qt::LeftButton);
    });
    QVERIFY(!gridX.isEmpty());
    QCOMPARE(inputX, gridX);
}

// A history longer than the five panels is read with the keyboard as well: the panels follow the record the
// keys move to, from the newest to the oldest change and back.
void TstFindForms::historyByKeyboard()
{
    QStringList inserts;
    // Twelve log rows on record 9 of 'frmMuitos', inserted in order 1 to 12, so the newest is
    // "Alteração 12.".
    for (int i = 1; i <= 12; ++i) {
        inserts << QStringLiteral(
                       "insert into USUARIO_LOG (USUARIOID, MODULOID, TABLEID, FORMNAME, TELA, LOG) "
                       "values (1, 1, 9, 'frmMuitos', 'Muitos', 'Alteração %1.')")
                       .arg(i);
    }
    execOn(m_s->path, inserts);
    // After each key: the log of the current row, the first and the last panel shown.
    QStringList seen;
    WindowDriver driver([&](QDialog *modal) {
        auto *h = qobject_cast<TClsLogHistory *>(modal);
        QVERIFY(h);
        TZelDBCtrlGrid *grid = h->DBCtrlGrid();
        QCOMPARE(h->USUARIO_LOG()->recordCount(), 12);
        QTRY_VERIFY(h->isActiveWindow());
        // Joins three things with '|': the current row's log, the memo of the first panel and the
        // memo of the fifth.
        const auto state = [&] {
            return h->USUARIO_LOG()->fieldByName(QStringLiteral("LOG")).asString() + u'|' +
                   grid->PanelAt(0).memo->toPlainText() + u'|' + grid->PanelAt(4).memo->toPlainText();
        };
        seen << state();
        for (const Qt::Key k :
             {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home}) {
            // The keys go where the window puts them, as a user's do.
            QVERIFY(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), k);
            seen << state();
        }
        QTest::keyClick(h, Qt::Key_Escape);
    });
    ShowHistory(QStringLiteral("frmMuitos"), 9);
    QVERIFY(driver.ran());
    // Down goes from 12 to 11 with panels 12 to 8. PageDown moves five rows to 6 and scrolls until
    // 6 is the last panel, showing 10 to 6. End goes to 1, showing 5 to 1. Up goes to 2 with the
    // panels still. PageUp moves five rows to 7, now the first panel, showing 7 to 3. Home returns
    // to 12.
    QCOMPARE(seen, (QStringList{
                       QStringLiteral("Alteração 12.|Alteração 12.|Alteração 8."),
                       QStringLiteral("Alteração 11.|Alteração 12.|Alteração 8."),
                       QStringLiteral("Alteração 6.|Alteração 10.|Alteração 6."),
                       QStringLiteral("Alteração 1.|Alteração 5.|Alteração 1."),
                       QStringLiteral("Alteração 2.|Alteração 5.|Alteração 1."),
                       QStringLiteral("Alteração 7.|Alteração 7.|Alteração 3."),
                       QStringLiteral("Alteração 12.|Alteração 12.|Alteração 8."),
                   }));
    QVERIFY(m_s->handled.isEmpty());
}

// The user's row is deleted on another machine while the user works: the activity log can no longer name the
// user, the save is refused with the database's message, and what was typed stays in the window, nothing
// half-written in the database.
void TstFindForms::userDeletedMeanwhileKeepsTheTypedWork()
{
    execOn(m_s->path,
           QStringList{QStringLiteral(
               "insert into USUARIO (ID, USUARIO, SUPERVISOR, SUPERVISORID) values (5, 'CAIO', 'F', 1)")});
    // The session now works as user 5, so the save below must write a log row naming user 5.
    m_s->module->ZelSQLGlobals->setUsuarioID(5);
    m_ds->close();
    HistoryNoteWindow w(m_ds);
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Logic()->WaitWhileBusy();
    QVERIFY(m_ds->LocateID(101));
    const QString before =
        scalarOn(m_s->path, QStringLiteral("select CLI_NOME from CONTROLE where ID = 101"));
    QTest::mouseClick(w.bbtModify(), Qt::LeftButton);
    m_ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ANA DIGITADA"));
    // User 5's row is deleted directly in the database while the record is in edit, so the log row
    // the save writes can no longer name its user.
    execOn(m_s->path, QStringList{QStringLiteral("delete from USUARIO where ID = 5")});
    QTest::mouseClick(w.bbtOk(), Qt::LeftButton);
    // The refused save adds one entry to the session's handled list, keeps the record in edit with
    // the typed name, and leaves the stored name as it was.
    QCOMPARE(m_s->handled.size(), 1);
    QVERIFY(m_ds->isEditing());
    QCOMPARE(m_ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("ANA DIGITADA"));
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select CLI_NOME from CONTROLE where ID = 101")), before);
    // Zero log rows in the whole table: each test works on a new copy of the database, and the
    // refused save left no row behind.
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select count(*) from USUARIO_LOG")), QStringLiteral("0"));
    m_ds->cancel();
    w.close();
}

// Creates the widget application and runs every private slot of the class as a test.
QTEST_MAIN(TstFindForms)
#include "tst_findforms.moc"
