/*
 * Drives the data grid in a real window over a fresh four-row CONTROLE table for each test,
 * sending clicks, keys, menu choices and dialog answers the way a person would. The checks read
 * the data set, the grid's model and pixels grabbed from the screen. init builds the database, the
 * data set and the data source; makeGrid puts the grid into the window with ID hidden and four
 * columns shown; cleanup destroys them in reverse, so the grid goes before what it reads from.
 * Helpers in the anonymous namespace answer modal dialogs on a timer, read exported files back
 * record by record, provide a data set that sorts itself and read the sort mark drawn on a title.
 */
#include "controlstestsupport.h"

#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zelgridexport.h"
#include "framework/controls/zelgridmodel.h"
#include "framework/controls/zelspeedbutton.h"
#include "framework/data/zeldataset.h"
#include "framework/session/programdirectory.h"
#include "platform/db/zelmemorydata.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtEndian>

namespace {

/// One text cell read back from an exported file.
struct ReadCell
{
    // Row and column are the first two words of the record body, as written; bytes is the raw
    // text, not decoded.
    int row;
    int column;
    QByteArray bytes;
};

/// Reads the exported file record by record, checking the record layout on the way.
bool readBiff(const QByteArray &file, std::vector<ReadCell> &cells, QString &problem)
{
    // Reads the 16-bit little-endian word starting at byte offset at; the header checks below rely
    // on the 16-byte minimum for their offsets.
    auto word = [&file](qsizetype at) { return int(qFromLittleEndian<quint16>(file.constData() + at)); };
    // 16 bytes is the smallest file accepted: the 12-byte start checked next, plus a 4-byte end
    // record with no body.
    if (file.size() < 16) {
        problem = QStringLiteral("file too short");
        return false;
    }
    // The six words the start of the file must hold, compared one by one; a mismatch reports the
    // word's index and the value found.
    const int bof[] = {0x0809, 8, 0x0000, 0x0010, 0x0000, 0x0000};
    for (int i = 0; i < 6; ++i)
        if (word(i * 2) != bof[i]) {
            problem = QStringLiteral("start of file word %1 is %2").arg(i).arg(word(i * 2));
            return false;
        }
    // Records follow the 12 bytes checked above; each is a type word, a length word and then
    // length bytes of body.
    qsizetype at = 12;
    while (at + 4 <= file.size()) {
        const int type = word(at);
        const int length = word(at + 2);
        // The end record must be empty and must end exactly at the end of the file, so trailing
        // bytes fail as well as a non-empty end record.
        if (type == 0x000A) {
            if (length != 0 || at + 4 != file.size()) {
                problem = QStringLiteral("end of file record is not last or not empty");
                return false;
            }
            return true;
        }
        // Any other record type is refused, as is a body that runs past the end of the file.
        if (type != 0x0204 || at + 4 + length > file.size()) {
            problem = QStringLiteral("unexpected record %1 at %2").arg(type).arg(at);
            return false;
        }
        // The body holds row, column, a word that must be zero and the text length n, then n text
        // bytes, so its length is 8 + n; for a three-letter text such as ANA the length is 11 and
        // the next record starts 15 bytes on.
        const int n = word(at + 10);
        if (length != 8 + n || word(at + 8) != 0) {
            problem = QStringLiteral("text cell length %1 for %2 bytes").arg(length).arg(n);
            return false;
        }
        // The text starts 12 bytes into the record: 4 bytes of record header and 8 of fixed body.
        cells.push_back({word(at + 4), word(at + 6), file.mid(at + 12, n)});
        at += 4 + length;
    }
    // Running out of bytes before an end record is a failure, which catches a truncated export.
    problem = QStringLiteral("no end of file record");
    return false;
}

/// Answers the dialogs a call opens: types a file name into the save dialog, answers the replace question.
class DialogAnswerer : public QObject
{
public:
    // fileName is the full path typed into each file dialog; answer is the button pressed in every
    // message box.
    QString fileName;
    QMessageBox::StandardButton answer = QMessageBox::No;
    // One entry per message box seen, in order: its text, title, icon and default button, so a
    // test can check both that a question was asked and how it was put.
    QStringList questions;
    QStringList captions;
    QList<QMessageBox::Icon> icons;
    QList<QMessageBox::StandardButton> defaults;
    // Counts distinct file dialogs; each is handled only once.
    int fileDialogs = 0;

    // Polls every 20 ms from construction, so it must be created before the call that opens a
    // dialog; the polling runs inside the event loop the modal dialog itself runs.
    DialogAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_clock.start();
        m_timer.start();
    }

private:
    void look()
    {
        // Only the topmost modal widget is handled; with nothing modal open, the tick does
        // nothing.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // After ten seconds whatever is modal is closed unanswered, so a dialog the test did not
        // expect cannot hang the run.
        if (m_clock.elapsed() > 10000) {
            modal->close();
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // A box not shown yet is left for a later tick, so its text and buttons are read once
            // it is up.
            if (!box->isVisible())
                return;
            questions << box->text();
            captions << box->windowTitle();
            icons << box->icon();
            defaults << box->standardButton(static_cast<QAbstractButton *>(box->defaultButton()));
            // Presses the configured button; the box then closes and a later tick finds whatever
            // modal comes next.
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
            return;
        }
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            // m_typed keeps a dialog from being answered twice while it is still closing after the
            // Return.
            if (!dialog->isVisible() || m_typed.contains(dialog))
                return;
            m_typed << dialog;
            ++fileDialogs;
            // Looks the edit up by its object name; if the dialog has no such child it is rejected
            // rather than left open until the time limit.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!edit) {
                dialog->reject();
                return;
            }
            // Set whole: typed letter by letter, the dialog's completion list would take the Return.
            edit->setFocus();
            edit->setText(fileName);
            QTest::keyClick(edit, Qt::Key_Return);
            return;
        }
    }

    // m_clock measures from construction for the ten-second limit; m_typed holds the file dialogs
    // already answered.
    QTimer m_timer;
    QElapsedTimer m_clock;
    QList<QObject *> m_typed;
};

/// A data set that keeps its rows in its own order: stands in for the in-memory data set.
class SelfSortingDataSet : public db::DataSet
{
public:
    // Each sort asked for, as the field name plus ASC or DESC, in call order.
    QStringList sorts;
    // Answering true makes the grid call sortOnField on a title click, as the sorts list checked
    // in selfSortingDataSetSortsItself shows.
    bool sortsItself() const override { return true; }
    void sortOnField(const QString &fieldName, bool ascending) override
    {
        sorts << fieldName + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        // Reorders by reopening with an order clause on the bare field name, then goes to the
        // first row, which the tests expect after each sort.
        close();
        setSelectSql(QStringLiteral("select * from CONTROLE order by %1 %2")
                         .arg(fieldName, ascending ? QStringLiteral("asc") : QStringLiteral("desc")));
        open();
        first();
    }
};

/// Answers the font or colour dialog a call opens: picks the font or colour it is given, then presses OK or,
/// as a person changing their mind, Cancel. Whatever is still open after ten seconds is closed, so no test
/// hangs.
class ChooserAnswerer : public QObject
{
public:
    // font and colour are what to put into the dialog; accept chooses OK or Cancel; the counters
    // tell which kind of dialog came up.
    QFont font;
    QColor colour;
    bool accept = true;
    int fontDialogs = 0;
    int colourDialogs = 0;
    /// What the font dialog held when its button was pressed.
    QFont pickedFont;

    // Like DialogAnswerer it starts polling at construction, so it must exist before the menu item
    // that opens the dialog is chosen.
    ChooserAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_clock.start();
        m_timer.start();
    }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A modal that is not yet visible is skipped for both dialog kinds, so the counters only
        // count dialogs on screen.
        if (!modal || !modal->isVisible())
            return;
        if (m_clock.elapsed() > 10000) {
            modal->close();
            return;
        }
        if (auto *dialog = qobject_cast<QFontDialog *>(modal)) {
            ++fontDialogs;
            // pickedFont is read back after setting, since the dialog may hold a font that differs
            // from the one asked for; the font test compares the column against this value.
            dialog->setCurrentFont(font);
            pickedFont = dialog->currentFont();
            press(dialog);
        } else if (auto *dialog = qobject_cast<QColorDialog *>(modal)) {
            ++colourDialogs;
            dialog->setCurrentColor(colour);
            press(dialog);
        }
    }

    void press(QDialog *dialog)
    {
        auto *box = dialog->findChild<QDialogButtonBox *>();
        // Presses the real OK or Cancel of the dialog's button box where there is one, so the
        // dialog goes the same way as after a mouse click.
        QAbstractButton *button =
            box ? box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        // Not the dialog's own accept(), which a dialog may refuse: the plain one always closes it.
        else if (accept)
            dialog->QDialog::accept();
        else
            dialog->QDialog::reject();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
};

/// The mark drawn at the right end of a title.
enum class TitleMark { None, Up, Down, Flat, OutOfView };

/// Reads the mark at the right end (5 to 13 pixels from the edge) of a title, scrolled into view: per pixel
/// row, how many pixels differ from the title's background a little further left; an arrow narrows towards
/// its point, a flat mark keeps its width.
TitleMark titleMark(TZelDBGrid *grid, int section)
{
    // Scrolls the column's first cell into view so its title is on screen before the header is
    // grabbed.
    grid->scrollTo(grid->model()->index(0, section));
    QHeaderView *header = grid->horizontalHeader();
    const QImage image = header->viewport()->grab().toImage();
    // right is the last pixel column of the section, in viewport coordinates.
    const int right = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
    // The background sample, 17 pixels left of right, must lie inside the image; otherwise the
    // mark cannot be read.
    if (right - 17 < 0 || right >= image.width())
        return TitleMark::OutOfView;
    QList<int> widths;
    // For each pixel row inside the header, compares the 13 pixels from right - 15 to right - 3
    // against the colour at right - 17 on that row; rows with no differing pixel are left out of
    // widths.
    for (int y = 1; y < header->height() - 1; ++y) {
        const QRgb background = image.pixel(right - 17, y);
        int width = 0;
        for (int x = right - 15; x <= right - 3; ++x)
            if (image.pixel(x, y) != background)
                ++width;
        if (width > 0)
            widths << width;
    }
    // No differing pixel on any row means no mark at all.
    if (widths.isEmpty())
        return TitleMark::None;
    // Compares the first inked row with the last: an upward arrow is narrow at the top and wide at
    // the bottom, so widths 1, 3, 5, 7 give Up, 7, 5, 3, 1 give Down, and equal widths, as a bar
    // gives, read as Flat.
    if (widths.constFirst() < widths.constLast())
        return TitleMark::Up;
    if (widths.constFirst() > widths.constLast())
        return TitleMark::Down;
    return TitleMark::Flat;
}

} // namespace

// Qt Test runs each private slot as a test, calling init before it and cleanup after it; a slot
// ending in _data supplies the rows for the test of the same name.
class TstZelDBGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsReadAsTheViewNeedsThem();
    void currentRowFollowsBothWays();
    void newAndSavedRowsKeepTheView();
    void rowAppendedBeforeAllAreReadStaysLast();
    void titleClicksSort_data();
    void titleClicksSort();
    void calculatedColumnChangesFlagsOnly();
    void sortingKeepsAnEditInProgress();
    void selfSortingDataSetSortsItself();
    void memoryDataSetSortsOnTitleClick_data();
    void memoryDataSetSortsOnTitleClick();
    void markedTitles();
    void exportWritesRecords();
    void exportReadBySpreadsheetReader();
    void exportWithSecondLines();
    void exportTextLimits_data();
    void exportTextLimits();
    void exportFailureRestores();
    void exportFromMenuAsksBeforeReplacing_data();
    void exportFromMenuAsksBeforeReplacing();
    void menuItems_data();
    void menuItems();
    void hidingColumnFromMenu();
    void windowMenuGetsExportItem();
    void layoutFileRoundTrip();
    void unreadableLayoutKeepsDesign();
    void enterActsAsTab();
    void editorEnterMovesAndAppends();
    void decimalKey_data();
    void decimalKey();
    void editButtonInCell();
    void columnMovingFollowsSetting();
    void sortTitleCut();
    void titleRowSizeFollowsTitlesAndFont();
    void rowColours_data();
    void rowColours();
    void columnFontFromMenu_data();
    void columnFontFromMenu();
    void columnColourFromMenu_data();
    void columnColourFromMenu();
    void focusRectangle_data();
    void focusRectangle();
    void refusedValueKeepsTheEditor_data();
    void refusedValueKeepsTheEditor();
    void widthDraggedIsKeptAndSaved();
    void keysMoveThroughManyRows();
    void keysOnAnEmptyDataSet();
    void arrowsInTheEditorSaveAndMove_data();
    void arrowsInTheEditorSaveAndMove();
    void doubleClickOnACell_data();
    void doubleClickOnACell();
    void titleDoubleClickSortsOnce();

private:
    // Rebuilt by init for every test and torn down by cleanup, so each test starts from the same
    // four rows.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TZelDataSet> m_ds;
    std::unique_ptr<db::DataSource> m_source;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child and destroyed with it; cleanup only clears the pointer.
    TZelDBGrid *m_grid = nullptr;
    // One temporary folder for all export tests, made once and removed when the test object goes.
    QTemporaryDir m_files;

    void makeGrid(bool listColumns = true);
    void clickTitle(int column);
    void rightClick();
    /// A right click on a cell, which makes it the current one, as a person opens the menu for a column.
    void rightClickCell(int row, int column);
    /// Clicks an item of the pop-up menu that is open.
    void chooseMenuItem(const QString &text);
    /// Types as a person does: each key goes to whatever has the focus by then (the editor once it opened).
    void typeKeys(const QString &text);
    QStringList namesShown();
    /// Adds rows with IDs from 100 on, named "CLIENTE <id>", and reopens the data set.
    void addRows(int count);
    /// Whether the current cell lies wholly inside the viewport.
    bool currentCellInView() const;
    // Export paths inside that folder; each test uses a name of its own.
    QString exportPath(const QString &name) const { return QDir(m_files.path()).filePath(name); }
};

// Checks once, before any test, that the export folder could be made.
void TstZelDBGrid::initTestCase()
{
    QVERIFY(m_files.isValid());
}

void TstZelDBGrid::init()
{
    // A fresh database for each test; the name column takes 40 characters, and OBS is left null in
    // every row.
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(QStringLiteral("create table CONTROLE (ID integer not null primary key, LEILAO_DATA date, "
                              "NOTA_NUMERO integer, CLI_NOME varchar(40) character set WIN1252, "
                              "NOTA_TOTAL double precision, OBS varchar(300) character set WIN1252)"));
    // Numbers 30, 10, 20, 40 and totals 1234.5, 10, 0.5, 99, so each sortable column gives a
    // different order; JOSÉ ÇÃO carries the accented letters the export checks.
    m_db->exec({QStringLiteral("insert into CONTROLE values (1, '2005-03-15', 30, 'MARIA', 1234.5, null)"),
                QStringLiteral("insert into CONTROLE values (2, '2005-03-16', 10, 'JOSÉ ÇÃO', 10, null)"),
                QStringLiteral("insert into CONTROLE values (3, '2005-03-17', 20, 'ANA', 0.5, null)"),
                QStringLiteral("insert into CONTROLE values (4, '2005-03-18', 40, 'CARLOS', 99, null)")});
    m_ds = std::make_unique<TZelDataSet>();
    m_ds->setObjectName(QStringLiteral("CONTROLE"));
    m_ds->setDatabase(&m_db->database());
    m_ds->setTransaction(&m_db->transaction());
    // The alias C matters: titleClicksSort checks that the sort is written with it.
    m_ds->setSelectSql(QStringLiteral("select C.* from CONTROLE C order by ID"));
    // The update leaves OBS out and finds the row by its old ID.
    m_ds->setModifySql(
        QStringLiteral("update CONTROLE set LEILAO_DATA = :LEILAO_DATA, NOTA_NUMERO = "
                       ":NOTA_NUMERO, CLI_NOME = :CLI_NOME, NOTA_TOTAL = :NOTA_TOTAL where ID = :OLD_ID"));
    m_ds->setInsertSql(
        QStringLiteral("insert into CONTROLE (ID, LEILAO_DATA, NOTA_NUMERO, CLI_NOME, NOTA_TOTAL) "
                       "values (:ID, :LEILAO_DATA, :NOTA_NUMERO, :CLI_NOME, :NOTA_TOTAL)"));
    // Runs on every open, including the reopening a sort causes, so NOTA_TOTAL keeps its currency
    // format; tests that replace afterOpen set the format again where they need it.
    m_ds->afterOpen = [](db::DataSet &ds) { ds.fieldByName(QStringLiteral("NOTA_TOTAL")).setCurrency(true); };
    m_source = std::make_unique<db::DataSource>();
    m_source->setDataSet(m_ds.get());
    m_ds->open();
    // The window's object name becomes part of the layout file name.
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("frmNotas"));
    m_window->resize(600, 300);
}

void TstZelDBGrid::cleanup()
{
    // The window goes first, taking the grid with it, while the data source and the data set it is
    // attached to still exist; the database goes last.
    m_window.reset();
    m_grid = nullptr;
    m_source.reset();
    m_ds.reset();
    m_db.reset();
    // Clears the program directory the layout tests point at a temporary folder that is gone by
    // now.
    ProgramDirectory::setPath(QString());
}

void TstZelDBGrid::makeGrid(bool listColumns)
{
    // Creates the grid as a child of the window, sized to fill it, and binds it to the shared data
    // source.
    m_grid = new TZelDBGrid(m_window.get());
    m_grid->setObjectName(QStringLiteral("grdNotas"));
    m_grid->setGeometry(0, 0, 600, 300);
    m_grid->setDataSource(m_source.get());
    // With listColumns, ID is a hidden column 0 and the shown columns sit at 1 to 4: date, name,
    // number, total; the tests refer to columns by these indexes.
    if (listColumns) {
        m_grid->AddColumn(QStringLiteral("ID"))->setVisible(false);
        m_grid->AddColumn(QStringLiteral("LEILAO_DATA"), QStringLiteral("Data Leilão"));
        m_grid->AddColumn(QStringLiteral("CLI_NOME"), QStringLiteral("Nome"));
        m_grid->AddColumn(QStringLiteral("NOTA_NUMERO"), QStringLiteral("Número"));
        m_grid->AddColumn(QStringLiteral("NOTA_TOTAL"), QStringLiteral("Total"));
    }
    m_window->show();
    // Waits until the window is on screen, since clicks, grabs and visual rectangles need a
    // laid-out view.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TstZelDBGrid::clickTitle(int column)
{
    QHeaderView *header = m_grid->horizontalHeader();
    // Aims at the middle of the section, clear of the edges where a press would start a resize.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    // Sent to the header's viewport, which is where the header takes its mouse events.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void TstZelDBGrid::rightClick()
{
    // Delivered through the window, as the system would deliver it, so the grid also gets the
    // context menu event that follows a right press.
    QWindow *window = m_window->windowHandle();
    // A point inside the first rows and columns, over a cell rather than the header.
    const QPoint at = m_grid->viewport()->mapTo(m_window.get(), QPoint(50, 30));
    QTest::mouseClick(window, Qt::RightButton, {}, at);
}

void TstZelDBGrid::rightClickCell(int row, int column)
{
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
    const QPoint at = m_grid->viewport()->mapTo(m_window.get(), cell.center());
    QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, at);
}

void TstZelDBGrid::chooseMenuItem(const QString &text)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *item = nullptr;
    // If more than one action has the text, the last one wins.
    for (QAction *a : menu->actions())
        if (a->text() == text)
            item = a;
    QVERIFY2(item, qPrintable(text));
    // A click at the middle of the item's rectangle triggers it and closes the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

void TstZelDBGrid::typeKeys(const QString &text)
{
    // toLatin1 gives the key for each character, which covers the plain ASCII texts these tests
    // type.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

QStringList TstZelDBGrid::namesShown()
{
    // Reads the names from the model in view order, not from the data set, so it lists what the
    // grid shows.
    const int column = m_grid->ColumnOfField(QStringLiteral("CLI_NOME"));
    QStringList names;
    for (int row = 0; row < m_grid->model()->rowCount(); ++row)
        names << m_grid->model()->index(row, column).data().toString();
    return names;
}

void TstZelDBGrid::addRows(int count)
{
    // A server-side loop inserts IDs 100 to 99 + count, each named CLIENTE followed by its ID and
    // numbered the same; addRows(3000) gives IDs 100 to 3099 and 3004 rows in all.
    m_db->exec(
        QStringLiteral("execute block as declare i integer = 100; begin while (i < %1) do begin "
                       "insert into CONTROLE (ID, CLI_NOME, NOTA_NUMERO) values (:i, 'CLIENTE ' || :i, :i); "
                       "i = i + 1; end end")
            .arg(100 + count));
    // Reopened so the data set reads the new rows; it does not read them all at once, which the
    // fetch tests rely on.
    m_ds->close();
    m_ds->open();
}

bool TstZelDBGrid::currentCellInView() const
{
    // An invalid rectangle, for a current cell scrolled away or missing, counts as not in view.
    const QRect cell = m_grid->visualRect(m_grid->currentIndex());
    return cell.isValid() && m_grid->viewport()->rect().contains(cell);
}

void TstZelDBGrid::rowsReadAsTheViewNeedsThem()
{
    QStringList inserts;
    // 3000 more rows, so the data set starts with only part of the 3004.
    for (int id = 100; id < 3100; ++id)
        inserts << QStringLiteral("insert into CONTROLE (ID, CLI_NOME) values (%1, 'CLIENTE %1')").arg(id);
    m_db->exec(inserts);
    m_ds->close();
    m_ds->open();
    makeGrid();
    const int total = 3004;
    // The grid has exactly the rows the data set has read so far, and the data set sits on its
    // first row.
    QVERIFY(m_ds->fetchedCount() < total);
    QCOMPARE(m_grid->model()->rowCount(), m_ds->fetchedCount());
    QCOMPARE(m_ds->recNo(), 0);
    // Scrolling to the end reads the rest, without moving the data set.
    QScrollBar *bar = m_grid->verticalScrollBar();
    // Each step scrolls to the bottom and lets events run so the view can ask for more rows; the
    // bound of 1000 steps ends the loop if reading never finishes.
    for (int i = 0; i < 1000 && (bar->value() < bar->maximum() || !m_ds->allFetched()); ++i) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    QVERIFY(m_ds->allFetched());
    QCOMPARE(m_grid->model()->rowCount(), total);
    // Reading more rows for the view does not move the data set's current row.
    QCOMPARE(m_ds->recNo(), 0);
    // Column 2 is the name; the last of the 3004 rows has ID 3099.
    QCOMPARE(m_grid->model()->index(total - 1, 2).data().toString(), QStringLiteral("CLIENTE 3099"));
}

void TstZelDBGrid::currentRowFollowsBothWays()
{
    makeGrid();
    // Moving the data set moves the grid's current row.
    m_ds->setRecNo(2);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    // A click on a cell moves the data set.
    const QRect cell = m_grid->visualRect(m_grid->model()->index(1, 2));
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_ds->recNo(), 1);
    QCOMPARE(m_ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("JOSÉ ÇÃO"));
    // A key in the grid moves the data set as well.
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(m_ds->recNo(), 2);
    m_ds->last();
    QCOMPARE(m_grid->currentIndex().row(), 3);
}

void TstZelDBGrid::newAndSavedRowsKeepTheView()
{
    // A new row, its post and a cancelled one redisplay the rows the view has; only a reopening resets it.
    makeGrid(true);
    QAbstractItemModel *model = m_grid->model();
    // Counts full model resets; appending, posting, cancelling and editing must change rows
    // without one.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    m_ds->append();
    QCOMPARE(model->rowCount(), 5);
    // The appended row is the fifth, at index 4, and current.
    QCOMPARE(m_grid->currentIndex().row(), 4);
    m_ds->fieldByName(QStringLiteral("ID")).setAsInteger(5);
    m_ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("BEATRIZ"));
    m_ds->post();
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->index(4, 2).data().toString(), QStringLiteral("BEATRIZ"));
    QCOMPARE(m_grid->currentIndex().row(), 4);
    m_ds->append();
    // Cancelling a second new row removes it and leaves the posted row current.
    m_ds->cancel();
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(m_grid->currentIndex().row(), 4);
    QCOMPARE(resets.count(), 0);
    m_ds->first();
    m_ds->edit();
    m_ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("MARIANA"));
    m_ds->post();
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("MARIANA"));
    QCOMPARE(resets.count(), 0);
    // Only closing and opening resets the model; the posted row then comes back from the database.
    m_ds->close();
    m_ds->open();
    QVERIFY(resets.count() > 0);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->index(4, 2).data().toString(), QStringLiteral("BEATRIZ"));
}

void TstZelDBGrid::rowAppendedBeforeAllAreReadStaysLast()
{
    // 3004 rows, more than the first read takes.
    addRows(3000);
    makeGrid(true);
    auto *model = static_cast<ZelGridModel *>(m_grid->model());
    // Rows read before the append, to bound how many the append may read.
    const int read = m_ds->fetchedCount();
    QVERIFY(!m_ds->allFetched());

    // A new row does not wait for the whole select: it shows after the rows read so far (the view reads a
    // batch more to show it at the bottom), current and in sight.
    m_ds->append();
    QVERIFY(!m_ds->allFetched());
    QCOMPARE(m_ds->appendedCount(), 1);
    // At most one batch more than before plus the new row: the view does not read the whole select
    // to place the new row.
    QVERIFY(m_ds->fetchedCount() <= read + 1 + int(ZelGridModel::FetchBatch));
    QCOMPARE(model->rowCount(), m_ds->fetchedCount());
    // The new row is the last of the rows held.
    QCOMPARE(m_ds->recNo(), m_ds->fetchedCount() - 1);
    QCOMPARE(m_grid->currentIndex().row(), m_ds->recNo());
    QVERIFY(currentCellInView());
    m_ds->fieldByName(QStringLiteral("ID")).setAsInteger(9000);
    m_ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("NOVA"));
    m_ds->post();
    const db::Bookmark nova = m_ds->bookmark();

    // Down from the last row read goes to the next row of the select, not to the new row.
    m_ds->setRecNo(model->readRows() - 1);
    const int before = m_ds->fieldByName(QStringLiteral("ID")).asInteger();
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(m_ds->fieldByName(QStringLiteral("ID")).asInteger(), before + 1);
    QCOMPARE(m_grid->currentIndex().row(), m_ds->recNo());
    QCOMPARE(model->rowCount(), m_ds->fetchedCount());

    // Back on the new row; scrolling down to the end reads a batch more, in above it, and it stays in sight.
    m_ds->gotoBookmark(nova);
    QVERIFY(currentCellInView());
    const int held = m_ds->fetchedCount();
    QScrollBar *bar = m_grid->verticalScrollBar();
    bar->setValue(bar->maximum() - 3);
    bar->setValue(bar->maximum());
    // More rows were read, and they go in above the new row, which stays current and in sight.
    QVERIFY(m_ds->fetchedCount() > held);
    QVERIFY(!m_ds->allFetched());
    QCOMPARE(m_ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("NOVA"));
    QCOMPARE(m_grid->currentIndex().row(), m_ds->recNo());
    QVERIFY(currentCellInView());
    QCOMPARE(model->rowCount(), m_ds->fetchedCount());

    // Ctrl+End reads the rest: the new row is the last, once, after every row of the select.
    QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(m_ds->allFetched());
    // 3004 select rows plus the new one; the new row is last, at index 3004, with the select's
    // last row, CLIENTE 3099, just before it.
    QCOMPARE(model->rowCount(), 3005);
    QCOMPARE(m_ds->recNo(), 3004);
    QCOMPARE(m_ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("NOVA"));
    const QStringList names = namesShown();
    // The new row appears once, not both as the appended row and again as a row of the select
    // after its post.
    QCOMPARE(names.count(QStringLiteral("NOVA")), 1);
    QCOMPARE(names.at(3003), QStringLiteral("CLIENTE 3099"));
}

void TstZelDBGrid::titleClicksSort_data()
{
    // clicks lists the column indexes clicked in turn; orderBy is the order text the data set must
    // have after them.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("ascending");
    const int nome = 2;
    const int numero = 3;
    QTest::newRow("Nome ascending") << QList<int>{nome} << "CONTROLE.CLI_NOME ASC"
                                    << QStringList{"ANA", "CARLOS", "JOSÉ ÇÃO", "MARIA"} << true;
    QTest::newRow("Nome again: descending") << QList<int>{nome, nome} << "CONTROLE.CLI_NOME DESC"
                                            << QStringList{"MARIA", "JOSÉ ÇÃO", "CARLOS", "ANA"} << false;
    QTest::newRow("Nome three times: ascending") << QList<int>{nome, nome, nome} << "CONTROLE.CLI_NOME ASC"
                                                 << QStringList{"ANA", "CARLOS", "JOSÉ ÇÃO", "MARIA"} << true;
    // Numbers 10, 20, 30, 40 belong to JOSÉ ÇÃO, ANA, MARIA and CARLOS; a click on a different
    // column starts ascending again.
    QTest::newRow("then Número: ascending") << QList<int>{nome, nome, numero} << "CONTROLE.NOTA_NUMERO ASC"
                                            << QStringList{"JOSÉ ÇÃO", "ANA", "MARIA", "CARLOS"} << true;
}

void TstZelDBGrid::titleClicksSort()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, orderBy);
    QFETCH(QStringList, names);
    QFETCH(bool, ascending);
    makeGrid();
    // Title clicks sort only with this on.
    m_grid->setActiveOrderBy(true);
    int after = 0;
    m_grid->OnAfterOrderBy = [&after](TZelDBGrid *) { ++after; };
    int opens = 0;
    // Replaces init's afterOpen to count reopenings, keeping the currency setting init's version
    // made.
    m_ds->afterOpen = [&opens](db::DataSet &ds) {
        ++opens;
        ds.fieldByName(QStringLiteral("NOTA_TOTAL")).setCurrency(true);
    };
    for (int column : clicks)
        clickTitle(column);
    QCOMPARE(m_ds->OrderByFields(), orderBy);
    // Each click reopens the data set once and raises OnAfterOrderBy once.
    QCOMPARE(opens, clicks.size());
    QCOMPARE(after, clicks.size());
    QCOMPARE(m_grid->OrderByAsc(), ascending);
    QCOMPARE(namesShown(), names);
    QVERIFY(m_ds->isActive());
    QVERIFY(!m_ds->controlsDisabled());
    // After a sort the first row is current in both the data set and the grid.
    QCOMPARE(m_ds->recNo(), 0);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // The order is the alias the select gives the table.
    QVERIFY(m_ds->selectSql().contains(QStringLiteral("order by C.") + orderBy.mid(9)));
    // The hand cursor shows that the titles can be clicked to sort.
    QCOMPARE(m_grid->horizontalHeader()->cursor().shape(), Qt::PointingHandCursor);
    // The last column clicked carries the arrow, up for ascending.
    QCOMPARE(titleMark(m_grid, clicks.constLast()), ascending ? TitleMark::Up : TitleMark::Down);
}

void TstZelDBGrid::calculatedColumnChangesFlagsOnly()
{
    // Fields are added before opening so the data set can hold a calculated field besides the
    // table's six.
    m_ds->close();
    for (const char *name : {"ID", "LEILAO_DATA", "NOTA_NUMERO", "CLI_NOME", "NOTA_TOTAL", "OBS"})
        m_ds->addField(QLatin1String(name));
    m_ds->addCalculatedField(QStringLiteral("calcDOBRO"), db::FieldType::Integer);
    // Doubles NOTA_NUMERO for each row; the third row's 20 gives 40.
    m_ds->onCalcFields = [](db::DataSet &ds) {
        ds.fieldByName(QStringLiteral("calcDOBRO"))
            .setAsInteger(2 * ds.fieldByName(QStringLiteral("NOTA_NUMERO")).asInteger());
    };
    m_ds->open();
    makeGrid();
    // AddColumn returns the new column, whose index is then the last one, 5; a null return gives
    // -1.
    const int calc = m_grid->AddColumn(QStringLiteral("calcDOBRO"), QStringLiteral("Dobro"))
                         ? m_grid->ColumnCount() - 1
                         : -1;
    m_grid->setActiveOrderBy(true);
    int opens = 0;
    int after = 0;
    m_ds->afterOpen = [&opens](db::DataSet &) { ++opens; };
    m_grid->OnAfterOrderBy = [&after](TZelDBGrid *) { ++after; };
    m_ds->setRecNo(2);
    // Clicks on a calculated column change only the grid's sort field and direction.
    clickTitle(calc);
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("calcDOBRO"));
    QVERIFY(m_grid->OrderByAsc());
    clickTitle(calc);
    QVERIFY(!m_grid->OrderByAsc());
    // No reopening, no OnAfterOrderBy, no order text and no move, so row 2 stays current.
    QCOMPARE(opens, 0);
    QCOMPARE(after, 0);
    QCOMPARE(m_ds->OrderByFields(), QString());
    QCOMPARE(m_ds->recNo(), 2);
    QCOMPARE(m_grid->model()->index(2, calc).data().toString(), QStringLiteral("40"));
    // A calculated field cannot be sorted: a flat mark, not an arrow.
    QCOMPARE(titleMark(m_grid, calc), TitleMark::Flat);
}

void TstZelDBGrid::selfSortingDataSetSortsItself()
{
    // Opened on its own before the grid takes it, at the fourth row, to show that a sort moves it
    // to the first.
    SelfSortingDataSet memory;
    memory.setDatabase(&m_db->database());
    memory.setTransaction(&m_db->transaction());
    memory.setSelectSql(QStringLiteral("select * from CONTROLE order by ID"));
    memory.open();
    memory.setRecNo(3);
    m_source->setDataSet(&memory);
    makeGrid();
    m_grid->setActiveOrderBy(true);
    int after = 0;
    m_grid->OnAfterOrderBy = [&after](TZelDBGrid *) { ++after; };
    clickTitle(2);
    clickTitle(2);
    // Both clicks reached sortOnField, ascending and then descending.
    QCOMPARE(memory.sorts, (QStringList{"CLI_NOME ASC", "CLI_NOME DESC"}));
    QCOMPARE(after, 2);
    QCOMPARE(namesShown(), (QStringList{"MARIA", "JOSÉ ÇÃO", "CARLOS", "ANA"}));
    QCOMPARE(memory.recNo(), 0);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // Puts the shared data set back on the source before cleanup.
    m_source->setDataSet(m_ds.get());
}

void TstZelDBGrid::memoryDataSetSortsOnTitleClick_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("Nome") << "CLI_NOME" << QStringList{"ANA", "CARLOS", "JOSÉ ÇÃO", "MARIA"};
    QTest::newRow("Número") << "NOTA_NUMERO" << QStringList{"JOSÉ ÇÃO", "ANA", "MARIA", "CARLOS"};
    // As numbers the order is 0.5, 10, 99, 1234.5; as the texts 0,50, 1.234,50, 10,00 and 99,00
    // compared character by character it would be ANA, MARIA, JOSÉ ÇÃO, CARLOS.
    QTest::newRow("Total: by amount, not by its text")
        << "NOTA_TOTAL" << QStringList{"ANA", "JOSÉ ÇÃO", "CARLOS", "MARIA"};
    // Dates run with the IDs, 15 to 18 March, so the ascending order is the insert order.
    QTest::newRow("Data Leilão") << "LEILAO_DATA" << QStringList{"MARIA", "JOSÉ ÇÃO", "ANA", "CARLOS"};
}

void TstZelDBGrid::memoryDataSetSortsOnTitleClick()
{
    QFETCH(QString, field);
    QFETCH(QStringList, ascending);
    // Fields of its own, with no table of origin; the rows come from the database.
    db::TZelMemoryData memory;
    memory.setObjectName(QStringLiteral("mdNotas"));
    memory.addField(QStringLiteral("ID"), db::FieldType::Integer);
    memory.addField(QStringLiteral("LEILAO_DATA"), db::FieldType::Date);
    memory.addField(QStringLiteral("NOTA_NUMERO"), db::FieldType::Integer);
    memory.addField(QStringLiteral("CLI_NOME"), db::FieldType::String, 40);
    memory.addField(QStringLiteral("NOTA_TOTAL"), db::FieldType::Float).setCurrency(true);
    // Copies the four rows of the database data set into the memory one and checks the count
    // returned.
    QCOMPARE(memory.copyRows(*m_ds), 4);
    // The guard puts the database data set back on the source even when a failed check returns
    // early.
    const auto restore = qScopeGuard([this] { m_source->setDataSet(m_ds.get()); });
    m_source->setDataSet(&memory);
    makeGrid();
    m_grid->setActiveOrderBy(true);
    int after = 0;
    m_grid->OnAfterOrderBy = [&after](TZelDBGrid *) { ++after; };
    const int column = m_grid->ColumnOfField(field);
    // All titles in view, the sorted one wide enough that its text stays clear of the mark.
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        m_grid->Column(i)->setWidth(i == column ? 160 : 120);
    // Before any click, no title has a mark.
    QCOMPARE(titleMark(m_grid, column), TitleMark::None);
    // The descending list is the ascending one reversed.
    const QStringList descending(ascending.crbegin(), ascending.crend());
    for (const bool asc : {true, false}) {
        // Each round starts on row 2 to show that the sort makes the first row current.
        memory.setRecNo(2);
        QCOMPARE(m_grid->currentIndex().row(), 2);
        clickTitle(column);
        // OnAfterOrderBy fires once per click: 1 after the first, 2 after the second.
        QCOMPARE(after, asc ? 1 : 2);
        QCOMPARE(m_grid->OrderByAsc(), asc);
        QCOMPARE(m_grid->SortFieldName(), field);
        QCOMPARE(memory.sortFieldName(), field);
        QCOMPARE(memory.sortAscending(), asc);
        const QStringList names = asc ? ascending : descending;
        QCOMPARE(namesShown(), names);
        QCOMPARE(memory.recNo(), 0);
        QCOMPARE(memory.fieldByName(QStringLiteral("CLI_NOME")).asString(), names.constFirst());
        QCOMPARE(m_grid->currentIndex().row(), 0);
        // The in-memory data set sorts on any field: an arrow, never the flat mark of an unsortable one.
        QCOMPARE(titleMark(m_grid, column), asc ? TitleMark::Up : TitleMark::Down);
    }
    // The database data set's order was not touched.
    QVERIFY(m_ds->OrderByFields().isEmpty());
}

void TstZelDBGrid::markedTitles()
{
    makeGrid();
    // Only columns 2 and 3 allow their title to be marked.
    m_grid->Column(2)->setCanSelectTitle(true);
    m_grid->Column(3)->setCanSelectTitle(true);
    clickTitle(2);
    QCOMPARE(m_grid->SelCols(), QStringList{"CLI_NOME"});
    // Marking another title replaces the mark, so one field at most is listed.
    clickTitle(3);
    QCOMPARE(m_grid->SelCols(), QStringList{"NOTA_NUMERO"});
    // A second click on the marked title clears it.
    clickTitle(3);
    QCOMPARE(m_grid->SelCols(), QStringList());
    // A click on a title that cannot be marked leaves the list empty.
    clickTitle(1);
    QCOMPARE(m_grid->SelCols(), QStringList());
}

void TstZelDBGrid::exportWritesRecords()
{
    // Columns listed by hand, without the number, so the export writes three shown columns.
    makeGrid(false);
    m_grid->AddColumn(QStringLiteral("ID"))->setVisible(false);
    m_grid->AddColumn(QStringLiteral("LEILAO_DATA"), QStringLiteral("Data Leilão"));
    m_grid->AddColumn(QStringLiteral("CLI_NOME"), QStringLiteral("Nome"));
    m_grid->AddColumn(QStringLiteral("NOTA_TOTAL"), QStringLiteral("Total"));
    // A current row other than the first, to check that the export puts it back.
    m_ds->setRecNo(2);
    const QString path = exportPath(QStringLiteral("records.xls"));
    QVERIFY(m_grid->ExportToFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    std::vector<ReadCell> cells;
    QString problem;
    QVERIFY2(readBiff(file.readAll(), cells, problem), qPrintable(problem));
    const db::TextCodec codec;
    QStringList got;
    for (const ReadCell &c : cells)
        got << QStringLiteral("%1,%2=%3").arg(c.row).arg(c.column).arg(codec.decode(c.bytes));
    // Row 0 holds the titles; file columns follow the grid's column indexes, so the hidden ID
    // leaves column 0 unwritten. Dates come out day/month/year and totals with a period for
    // thousands and a comma for decimals, as 1234.5 becomes 1.234,50.
    const QStringList expected{"0,1=Data Leilão", "0,2=Nome",       "0,3=Total",      "1,1=15/03/2005",
                               "1,2=MARIA",       "1,3=1.234,50",   "2,1=16/03/2005", "2,2=JOSÉ ÇÃO",
                               "2,3=10,00",       "3,1=17/03/2005", "3,2=ANA",        "3,3=0,50",
                               "4,1=18/03/2005",  "4,2=CARLOS",     "4,3=99,00"};
    // got is in file order; cells[7], the eighth cell, is row 2 column 2, after three titles,
    // three cells of row 1 and the date of row 2.
    QCOMPARE(got, expected);
    // The accented name is single bytes of Windows-1252.
    QCOMPARE(cells[7].bytes, QByteArray("JOS\xC9 \xC7\xC3O"));
    QCOMPARE(m_ds->recNo(), 2);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    // The export leaves the data set as it found it: same row, controls enabled.
    QVERIFY(!m_ds->controlsDisabled());
}

void TstZelDBGrid::exportReadBySpreadsheetReader()
{
    makeGrid();
    const QString path = exportPath(QStringLiteral("reader.xls"));
    QVERIFY(m_grid->ExportToFile(path));
    // Reads the file with an outside spreadsheet reader: /usr/bin/python3 with the xlrd module
    // must be installed, and the script prints a JSON array of rows of cell values.
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys, json, xlrd\n"
             "s = xlrd.open_workbook(sys.argv[1], encoding_override='cp1252').sheet_by_index(0)\n"
             "print(json.dumps([[s.cell_value(r, c) for c in range(s.ncols)] for r in range(s.nrows)]))\n"),
         path});
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // Five rows, titles and four records, and five columns, the first empty because ID is hidden.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].toArray().size(), 5);
    QCOMPARE(rows[0].toArray()[0].toString(), QString());
    QCOMPARE(rows[0].toArray()[1].toString(), QStringLiteral("Data Leilão"));
    QCOMPARE(rows[0].toArray()[2].toString(), QStringLiteral("Nome"));
    QCOMPARE(rows[0].toArray()[3].toString(), QStringLiteral("Número"));
    QCOMPARE(rows[2].toArray()[0].toString(), QString());
    QCOMPARE(rows[2].toArray()[2].toString(), QStringLiteral("JOSÉ ÇÃO"));
    // The total comes back as the formatted text, not as a number.
    QCOMPARE(rows[1].toArray()[4].toString(), QStringLiteral("1.234,50"));
    QCOMPARE(rows[4].toArray()[3].toString(), QStringLiteral("40"));
}

void TstZelDBGrid::exportWithSecondLines()
{
    makeGrid(false);
    m_grid->AddColumn(QStringLiteral("ID"))->setVisible(false);
    // A second line under the name, taken from NOTA_NUMERO.
    m_grid->AddColumn(QStringLiteral("CLI_NOME"), QStringLiteral("Nome"))
        ->setSecondLine(QStringLiteral("NOTA_NUMERO"));
    m_grid->AddColumn(QStringLiteral("LEILAO_DATA"), QStringLiteral("Data"));
    // A second line makes the grid multi-line and read-only, with rows twice the single row
    // height.
    QVERIFY(m_grid->MultiLine());
    QVERIFY(m_grid->ReadOnly());
    QCOMPARE(m_grid->verticalHeader()->defaultSectionSize(), 2 * m_grid->MyRowHeight());
    QStringList got;
    for (const auto &c : m_grid->SpreadsheetCells())
        if (c.row <= 1)
            got << QStringLiteral("%1,%2=%3").arg(c.row).arg(c.column).arg(c.text);
    // In the spreadsheet the second line becomes a column of its own after the name, titled with
    // its field name; the date moves to column 3 and column 4 comes out empty.
    QCOMPARE(got, (QStringList{"0,1=Nome", "0,2=NOTA_NUMERO", "0,3=Data", "0,4=", "1,1=MARIA", "1,2=30",
                               "1,3=15/03/2005", "1,4="}));
}

void TstZelDBGrid::exportFailureRestores()
{
    makeGrid();
    // Row 1 current, to check that it is still current after the failure.
    m_ds->setRecNo(1);
    // A folder stands where the file should go: it cannot be written.
    const QString path = exportPath(QStringLiteral("blocked.xls"));
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    // Answers Yes to any box the failed export opens, so the test does not wait on it.
    DialogAnswerer answerer;
    answerer.answer = QMessageBox::Yes;
    // A failed export returns false and puts back the data set's row, its controls and the grid's
    // current row.
    QVERIFY(!m_grid->ExportToFile(path));
    QCOMPARE(m_ds->recNo(), 1);
    QVERIFY(!m_ds->controlsDisabled());
    QCOMPARE(m_grid->currentIndex().row(), 1);
    // Still usable afterwards.
    m_ds->next();
    QCOMPARE(m_grid->currentIndex().row(), 2);
}

void TstZelDBGrid::exportFromMenuAsksBeforeReplacing_data()
{
    // typed goes into the file dialog, answer is the reply to a replace question, and replaced
    // tells whether the file on disk ends up rewritten.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    // A name without an extension is saved as notas.xls.
    QTest::newRow("new name gets .xls") << false << "notas" << int(QMessageBox::No) << true;
    QTest::newRow("upper-case extension kept") << false << "NOTAS.XLS" << int(QMessageBox::No) << true;
    QTest::newRow("existing, answer No") << true << "notas" << int(QMessageBox::No) << false;
    QTest::newRow("existing, answer Yes") << true << "notas.xls" << int(QMessageBox::Yes) << true;
}

void TstZelDBGrid::exportFromMenuAsksBeforeReplacing()
{
    QFETCH(bool, exists);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    makeGrid();
    QTemporaryDir folder;
    // The file the export should write: the typed name when it ends in .XLS, otherwise notas.xls,
    // whether typed with or without the extension.
    const QString target =
        QDir(folder.path())
            .filePath(typed.endsWith(QStringLiteral(".XLS")) ? typed : QStringLiteral("notas.xls"));
    // An existing file holds text no export starts with, so a replacement shows as changed
    // contents.
    if (exists) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    DialogAnswerer answerer;
    // The full path is typed, so the dialog's starting folder does not matter.
    answerer.fileName = QDir(folder.path()).filePath(typed);
    answerer.answer = QMessageBox::StandardButton(answer);
    rightClick();
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *item = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Exportar Excel (*.xls)..."))
            item = a;
    QVERIFY(item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // Waits until the file dialog has come up and been answered; the export runs from the menu's
    // click.
    QTRY_COMPARE(answerer.fileDialogs, 1);
    // Only one file in the folder: the name is not saved both with and without the extension.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    QCOMPARE(contents != "old contents", replaced);
    if (exists) {
        // The replace question names the full path, is titled as a save confirmation, shows a
        // warning and has No as its default, so Enter alone does not replace.
        QCOMPARE(answerer.questions,
                 QStringList{target + QStringLiteral(" já existe.\nDeseja substituí-lo?")});
        QCOMPARE(answerer.captions, QStringList{QStringLiteral("Confirmar Salvar como")});
        QCOMPARE(answerer.icons.value(0), QMessageBox::Warning);
        QCOMPARE(answerer.defaults.value(0), QMessageBox::No);
    } else {
        QVERIFY(answerer.questions.isEmpty());
    }
    if (replaced)
        QVERIFY(contents.startsWith(QByteArray::fromHex("09080800")));
}

void TstZelDBGrid::menuItems_data()
{
    QTest::addColumn<bool>("canHide");
    QTest::addColumn<QStringList>("items");
    // With CanHideColumns on, the menu has one item per column by title, hidden ID included,
    // between separators, and the export item last.
    QTest::newRow("with CanHideColumns")
        << true << QStringList{"Alterar Fonte", "Alterar Cor", "-",     "ID", "Data Leilão",
                               "Nome",          "Número",      "Total", "-",  "Exportar Excel (*.xls)..."};
    // Without it, only the font and colour items.
    QTest::newRow("without CanHideColumns") << false << QStringList{"Alterar Fonte", "Alterar Cor"};
}

void TstZelDBGrid::menuItems()
{
    QFETCH(bool, canHide);
    QFETCH(QStringList, items);
    makeGrid();
    m_grid->setCanHideColumns(canHide);
    // Opened twice to show that a second opening builds the same list instead of adding to the
    // first.
    for (int round = 0; round < 2; ++round) {
        rightClick();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The name is built from the grid's object name.
        QCOMPARE(menu->objectName(), QStringLiteral("InternalPopUpgrdNotas"));
        QStringList got;
        for (const QAction *a : menu->actions())
            got << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(got, items);
        if (canHide) {
            // Item 3 is ID, hidden and so unchecked; item 4 is Data Leilão, shown and checked.
            QVERIFY(menu->actions().at(3)->isCheckable());
            QVERIFY(!menu->actions().at(3)->isChecked());
            QVERIFY(menu->actions().at(4)->isChecked());
        }
        // Escape closes the menu; the check waits until no popup is left before the next round.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
}

void TstZelDBGrid::hidingColumnFromMenu()
{
    makeGrid();
    rightClick();
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // Item 5 is the name column: font, colour, separator, ID and Data Leilão come before it.
    QAction *nome = menu->actions().at(5);
    QCOMPARE(nome->text(), QStringLiteral("Nome"));
    // Unchecking hides the column both in the grid's column list and in the view.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(nome).center());
    QVERIFY(!m_grid->Column(2)->Visible());
    QVERIFY(m_grid->isColumnHidden(2));
    rightClick();
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // The menu built again shows the column unchecked; clicking the item shows the column again.
    QVERIFY(!menu->actions().at(5)->isChecked());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(5)).center());
    QVERIFY(m_grid->Column(2)->Visible());
    QVERIFY(!m_grid->isColumnHidden(2));
}

void TstZelDBGrid::windowMenuGetsExportItem()
{
    // A menu of the window's own, given to the grid in place of its built-in one.
    auto *own = new QMenu(m_window.get());
    own->addAction(QStringLiteral("Imprimir"));
    m_grid = new TZelDBGrid(m_window.get());
    m_grid->setDataSource(m_source.get());
    m_grid->setPopupMenu(own);
    // Loaded is called twice, and the separator and export item must still appear only once.
    m_grid->Loaded();
    m_grid->Loaded();
    QStringList got;
    for (const QAction *a : own->actions())
        got << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(got, (QStringList{"Imprimir", "-", "Exportar Excel (*.xls)..."}));
}

void TstZelDBGrid::layoutFileRoundTrip()
{
    // The layout file goes under this folder, its name built from the display name, the window
    // name and the grid name.
    QTemporaryDir program;
    ProgramDirectory::setPath(program.path());
    QApplication::setApplicationDisplayName(QStringLiteral("Leilao"));
    makeGrid();
    // Saving on, so deleting the grid writes the layout file.
    m_grid->setSaveColumnSettings(true);
    m_grid->Column(1)->setWidth(133);
    // A quote, a backslash and a line break in a title must come back unchanged from the file.
    m_grid->Column(2)->setTitle(QStringLiteral("Nome do \"cliente\"\\ com\nlinha"));
    m_grid->Column(2)->setCanSelectTitle(true);
    m_grid->Column(2)->setHasEditButton(true);
    m_grid->Column(3)->setVisible(false);
    m_grid->Column(3)->setAlignment(Qt::AlignHCenter);
    m_grid->Column(4)->setColor(QColor(10, 20, 30));
    QFont font(QStringLiteral("DejaVu Sans"), 13);
    font.setBold(true);
    m_grid->Column(4)->setFont(font);
    m_grid->Column(4)->setPickList({QStringLiteral("A"), QStringLiteral("B=C")});
    m_grid->Column(1)->setSecondLine(QStringLiteral("OBS"));
    m_grid->Column(1)->setSecondLineColor(QColor(1, 2, 3));
    // The focus colour is not kept: the title colour goes back to its first one before saving.
    m_grid->setSelectedIndex(2);
    QCOMPARE(m_grid->Column(2)->TitleFontColor(), QColor(255, 0, 0));
    const QString path = m_grid->LayoutFilePath();
    // Config under the program folder, then Leilao, frmNotas and grdNotas run together, with .grd
    // at the end.
    QCOMPARE(path, QDir(program.path()).filePath(QStringLiteral("Config/LeilaofrmNotasgrdNotas.grd")));
    // Deleting the grid writes its layout, so the file exists afterwards.
    delete m_grid;
    QVERIFY(QFile::exists(path));

    // A grid designed with CLI_NOME alone; loading the saved layout replaces that with the five
    // saved columns.
    auto *again = new TZelDBGrid(m_window.get());
    again->setObjectName(QStringLiteral("grdNotas"));
    again->setDataSource(m_source.get());
    again->AddColumn(QStringLiteral("CLI_NOME"));
    again->setSaveColumnSettings(true);
    again->Loaded();
    QCOMPARE(again->ColumnCount(), 5);
    QCOMPARE(again->Column(0)->FieldName(), QStringLiteral("ID"));
    QVERIFY(!again->Column(0)->Visible());
    QCOMPARE(again->Column(1)->Width(), 133);
    // The saved width reaches the header as well as the column.
    QCOMPARE(again->horizontalHeader()->sectionSize(1), 133);
    QCOMPARE(again->Column(1)->SecondLine(), QStringLiteral("OBS"));
    QCOMPARE(again->Column(1)->SecondLineColor(), QColor(1, 2, 3));
    QVERIFY(again->MultiLine());
    QCOMPARE(again->Column(2)->Title(), QStringLiteral("Nome do \"cliente\"\\ com\nlinha"));
    QVERIFY(again->Column(2)->CanSelectTitle());
    QVERIFY(again->Column(2)->HasEditButton());
    // The title colour read back is the palette's button text, not the red the title had while
    // focused.
    QCOMPARE(again->Column(2)->TitleFontColor(), again->palette().color(QPalette::ButtonText));
    QVERIFY(!again->Column(3)->Visible());
    QVERIFY(again->isColumnHidden(3));
    QCOMPARE(again->Column(3)->Alignment(), Qt::AlignHCenter);
    QCOMPARE(again->Column(4)->Color(), QColor(10, 20, 30));
    QCOMPARE(again->Column(4)->Font(), font);
    QCOMPARE(again->Column(4)->PickList(), (QStringList{"A", "B=C"}));
    QCOMPARE(again->Column(4)->Title(), QStringLiteral("Total"));
    QVERIFY(!again->Column(4)->HasEditButton());
    // Loaded columns are bound to the data set's own fields.
    QCOMPARE(again->Column(2)->Field(), m_ds->findField(QStringLiteral("CLI_NOME")));
    // Written again unchanged.
    QFile first(path);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray before = first.readAll();
    first.close();
    // Deleting the second grid writes the layout again; the bytes must match the first save.
    delete again;
    QFile second(path);
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(second.readAll(), before);
}

void TstZelDBGrid::unreadableLayoutKeepsDesign()
{
    QTemporaryDir program;
    ProgramDirectory::setPath(program.path());
    QApplication::setApplicationDisplayName(QStringLiteral("Leilao"));
    makeGrid();
    const QString path = m_grid->LayoutFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Three unreadable files: a first line that is not the layout header; a width that is not a
    // number; a setting outside any [Column] section.
    for (const QByteArray &bad :
         {QByteArray("garbage\n"), QByteArray("Quintaris grid layout 1\n[Column]\nWidth=wide\n"),
          QByteArray("Quintaris grid layout 1\nWidth=1\n")}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bad);
        file.close();
        // Each one is refused and leaves the five designed columns and their titles as they were.
        QVERIFY(!m_grid->LoadLayout());
        QCOMPARE(m_grid->ColumnCount(), 5);
        QCOMPARE(m_grid->Column(2)->Title(), QStringLiteral("Nome"));
    }
    // A layout file that cannot be written is passed over.
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    m_grid->setSaveColumnSettings(true);
    QVERIFY(!m_grid->SaveLayout());
}

void TstZelDBGrid::enterActsAsTab()
{
    makeGrid();
    // Read-only, so Return moves like Tab instead of opening an editor.
    m_grid->setReadOnly(true);
    m_grid->setFocus();
    // Column 3 current, so Return goes to column 4.
    m_grid->setSelectedIndex(3);
    QCOMPARE(m_grid->currentIndex().column(), 3);
    QTest::keyClick(m_grid, Qt::Key_Return);
    QCOMPARE(m_grid->currentIndex().column(), 4);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // From the last column to the first visible one of the next row (ID is hidden).
    QTest::keyClick(m_grid, Qt::Key_Return);
    QCOMPARE(m_grid->currentIndex().column(), 1);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    // Moving to the next row moves the data set too.
    QCOMPARE(m_ds->recNo(), 1);
    // The focused column's title is red; the one left gets its own colour back.
    QCOMPARE(m_grid->Column(1)->TitleFontColor(), QColor(255, 0, 0));
    QCOMPARE(m_grid->Column(4)->TitleFontColor(), m_grid->Column(4)->InitialTitleFontColor());
}

void TstZelDBGrid::editorEnterMovesAndAppends()
{
    makeGrid();
    m_grid->setFocus();
    // Starts on the last row, column 3, so Return later walks past the last cell.
    m_ds->last();
    m_grid->setSelectedIndex(3);
    // The first key opens the editor and goes into it; the second goes into the editor.
    typeKeys(QStringLiteral("77"));
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit *>(editor));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(m_grid->currentIndex().column(), 4);
    // Return writes the editor's value into the field and moves on.
    QCOMPARE(m_ds->fieldByName(QStringLiteral("NOTA_NUMERO")).asInteger(), 77);
    // The editor stays open in the next column.
    editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit *>(editor));
    // From the last column of the last row: a new row, editor open in its first column.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(m_ds->state(), db::DataSetState::Insert);
    // The new row is index 4, after the four existing ones.
    QCOMPARE(m_ds->recNo(), 4);
    QCOMPARE(m_grid->currentIndex().row(), 4);
    QCOMPARE(m_grid->currentIndex().column(), 1);
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // Escape closes the editor; Escape again throws the new row away, so that leaving it saves no blank row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(m_grid->hasFocus());
    QCOMPARE(m_ds->state(), db::DataSetState::Insert);
    QTest::keyClick(m_grid, Qt::Key_Escape);
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    QCOMPARE(m_grid->model()->rowCount(), 4);
    // The cancelled row is gone and the last real row is current again.
    QCOMPARE(m_grid->currentIndex().row(), 3);
    QTest::keyClick(m_grid, Qt::Key_Up);
    // Up from row 3 works in browse state.
    QCOMPARE(m_ds->recNo(), 2);
    m_ds->close();
    m_ds->open();
    QCOMPARE(m_grid->model()->rowCount(), 4);
    // The change saved before the new row was made stays.
    QCOMPARE(m_grid->model()->index(3, 3).data().toString(), QStringLiteral("77"));
}

void TstZelDBGrid::decimalKey_data()
{
    // typed goes into the Total column; stored is the amount the field must hold once the row is
    // saved.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::newRow("period as decimal key") << "12.5" << 12.5;
    QTest::newRow("comma") << "12,5" << 12.5;
    QTest::newRow("thousands then decimals") << "1.234,56" << 1234.56;
    QTest::newRow("second decimal key ignored") << "3,2.5" << 3.25;
    QTest::newRow("millions with thousands separators") << "1.234.567,89" << 1234567.89;
    QTest::newRow("the largest amount") << "999.999.999.999,99" << 999999999999.99;
    QTest::newRow("the largest amount without separators") << "999999999999,99" << 999999999999.99;
    // A period followed by three digits and then a comma is read as thousands, while 0.500 further
    // down, with no comma, gives a half.
    QTest::newRow("period then three digits and comma") << "12.345,6" << 12345.6;
    QTest::newRow("negative") << "-1.234,5" << -1234.5;
    // Two decimals at most: 12,345 stores 12.34, the last 5 dropped rather than rounded.
    QTest::newRow("a third decimal is not taken") << "12,345" << 12.34;
    QTest::newRow("half, not five hundred") << "0.500" << 0.5;
    QTest::newRow("letters are not taken") << "1a2" << 12.0;
}

void TstZelDBGrid::decimalKey()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    makeGrid();
    // Nothing typed is refused with a message: a box would be answered and recorded here.
    DialogAnswerer answerer;
    answerer.answer = QMessageBox::Ok;
    m_grid->setFocus();
    // Column 4, Total, the last shown column.
    m_grid->setSelectedIndex(4);
    typeKeys(typed);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit *>(editor));
    // Return from the last column goes to the next row, which saves the row typed into.
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter in the last column went on to the next row, which saved the first.
    QCOMPARE(m_ds->recNo(), 1);
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    // Back on the first row to read what was stored.
    m_ds->first();
    QCOMPARE(m_ds->fieldByName(QStringLiteral("NOTA_TOTAL")).asDouble(), stored);
    QCOMPARE(answerer.questions, QStringList());
}

void TstZelDBGrid::editButtonInCell()
{
    makeGrid();
    m_grid->Column(2)->setHasEditButton(true);
    m_grid->EditButtonProps()->setButtonKind(bkRed);
    int clicks = 0;
    m_grid->OnEditButtonClick = [&clicks](TZelDBGrid *) { ++clicks; };
    m_grid->setFocus();
    m_grid->setSelectedIndex(2);
    // Ctrl+Return on the grid fires OnEditButtonClick without opening an editor.
    QTest::keyClick(m_grid, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicks, 1);
    // F2 opens the editor, which shows the button beside it.
    QTest::keyClick(m_grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    TZelSpeedButton *button = m_grid->EditButtonProps()->button();
    QVERIFY(button->isVisible());
    const QRect cell = m_grid->visualRect(m_grid->currentIndex());
    // The editor gives up ButtonWidth pixels at the right of the cell, and the button starts at
    // the next pixel.
    QCOMPARE(editor->width(), cell.width() - TGridEditButton::ButtonWidth);
    QCOMPARE(button->geometry().left(), editor->geometry().right() + 1);
    QCOMPARE(button->width(), 20);
    QCOMPARE(button->height(), m_grid->MyRowHeight());
    // Ctrl+Return in the editor and a mouse click on the button fire the same handler, bringing
    // the count to 2 and then 3.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicks, 2);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 3);
    // Escape closes the editor and hides the button.
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!button->isVisible());
    m_ds->cancel();
}

void TstZelDBGrid::columnMovingFollowsSetting()
{
    makeGrid();
    QHeaderView *header = m_grid->horizontalHeader();
    QVERIFY(header->sectionsMovable());
    // Moving the title at 2 to 4 reorders the grid's columns: the name becomes column 4 and the
    // ones after it shift left, the number to 2.
    header->moveSection(2, 4);
    QCOMPARE(m_grid->Column(4)->FieldName(), QStringLiteral("CLI_NOME"));
    QCOMPARE(m_grid->Column(2)->FieldName(), QStringLiteral("NOTA_NUMERO"));
    // The header keeps visual and logical order the same, so column indexes still match positions
    // on screen.
    QCOMPARE(header->visualIndex(4), 4);
    QCOMPARE(m_grid->model()->index(0, 4).data().toString(), QStringLiteral("MARIA"));
    // With the setting off, the titles can no longer be moved.
    m_grid->setCanMoveColumns(false);
    QVERIFY(!header->sectionsMovable());
}

void TstZelDBGrid::sortingKeepsAnEditInProgress()
{
    makeGrid();
    m_grid->setActiveOrderBy(true);
    // Row 0 is being edited, with a new name, when the title is clicked.
    m_ds->edit();
    m_ds->fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ZULMIRA"));
    clickTitle(2);
    QCOMPARE(m_ds->OrderByFields(), QStringLiteral("CONTROLE.CLI_NOME ASC"));
    // The sorted rows include ZULMIRA, last, in place of MARIA: the change was saved before the
    // reopening.
    QCOMPARE(namesShown(), (QStringList{"ANA", "CARLOS", "JOSÉ ÇÃO", "ZULMIRA"}));
}

void TstZelDBGrid::exportTextLimits_data()
{
    // text is one cell's text; bytes is what the file must hold for it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Windows-1252 letters and signs")
        << QStringLiteral("AÇÃO € “x”") << QByteArray("A\xC7\xC3O \x80 \x93x\x94");
    // Each character outside Windows-1252 becomes a single '?', the emoji included, while ó keeps
    // its one byte.
    QTest::newRow("characters it lacks") << QStringLiteral("Łódź 😀")
                                         << QByteArray("?\xF3"
                                                       "d? ?");
    // 300 characters come out as the first 255.
    QTest::newRow("long text cut") << QString(300, u'A') << QByteArray(255, 'A');
}

void TstZelDBGrid::exportTextLimits()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    std::vector<ReadCell> cells;
    QString problem;
    // Writes straight through biffFile with two cells; the second sits at row 70000, more than a
    // 16-bit row word holds, and only the first cell may be written.
    QVERIFY2(readBiff(ZelGridExport::biffFile({{0, 0, text}, {70000, 1, QStringLiteral("beyond")}}), cells,
                      problem),
             qPrintable(problem));
    QCOMPARE(cells.size(), size_t(1));
    QCOMPARE(cells[0].bytes, bytes);
}

void TstZelDBGrid::sortTitleCut()
{
    const QFontMetrics fm(QApplication::font());
    const QString title = QStringLiteral("Valor da Mercadoria Vendida no Leilão");
    const int width = 80;
    // CutTitle shortens a title to fit a width, keeping its start and adding three periods.
    const QString cut = TZelDBGrid::CutTitle(title, fm, width);
    QVERIFY(cut.endsWith(QStringLiteral("...")));
    QVERIFY(title.startsWith(cut.chopped(3)));
    // The kept start fits the width less the periods and 14 more pixels.
    QVERIFY(fm.horizontalAdvance(cut.chopped(3)) <= width - fm.horizontalAdvance(QStringLiteral("...")) - 14);
    // One character more would not have fitted.
    QVERIFY(fm.horizontalAdvance(title.left(cut.size() - 2)) >
            width - fm.horizontalAdvance(QStringLiteral("...")) - 14);
    // A title that fits comes back unchanged.
    QCOMPARE(TZelDBGrid::CutTitle(QStringLiteral("Nome"), fm, 200), QStringLiteral("Nome"));
}

// The title row keeps its measured size between changes of rows, but a new title or font is measured again.
void TstZelDBGrid::titleRowSizeFollowsTitlesAndFont()
{
    makeGrid(true);
    QHeaderView *header = m_grid->horizontalHeader();
    // Measured once with the designed titles.
    const QSize first = header->sizeHint();
    // Adding and dropping a row does not change the measured size.
    m_ds->append();
    m_ds->cancel();
    QCOMPARE(header->sizeHint(), first);

    m_grid->Column(2)->setTitle(QStringLiteral("Nome completo do cliente como consta na nota fiscal"));
    // A much longer title widens the header's size hint.
    QVERIFY(header->sizeHint().width() > first.width() + 100);
    m_grid->Column(2)->setTitle(QStringLiteral("Nome"));
    // Going back to the old title gives the old size back, so no stale measurement is kept.
    QCOMPARE(header->sizeHint(), first);

    QFont big = header->font();
    // Three times the point size must more than double the title row's height, and the cells must
    // start below it.
    big.setPointSize(big.pointSize() * 3);
    header->setFont(big);
    QVERIFY(header->sizeHint().height() > first.height() * 2);
    QVERIFY(m_grid->viewport()->geometry().top() >= header->sizeHint().height());
}

void TstZelDBGrid::rowColours_data()
{
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<bool>("selectRow");
    QTest::newRow("alternate rows, whole row selected") << true << true;
    QTest::newRow("plain rows, current cell only") << false << false;
}

void TstZelDBGrid::rowColours()
{
    QFETCH(bool, alternate);
    QFETCH(bool, selectRow);
    makeGrid();
    m_grid->setRowAlternate(alternate);
    m_grid->setRowAlternateColor(QColor(234, 234, 234));
    m_grid->setEditingSelectRow(selectRow);
    m_ds->setRecNo(2);
    // Row 2 current with column 2 selected.
    m_grid->setSelectedIndex(2);
    const QImage image = m_grid->viewport()->grab().toImage();
    auto colourAt = [&](int row, int column) {
        // The right end of the cell holds no text of these left-aligned columns.
        const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
        return QColor(image.pixel(cell.right() - 3, cell.top() + 3));
    };
    const QColor base = m_grid->palette().color(QPalette::Base);
    const QColor highlight = m_grid->palette().color(QPalette::Active, QPalette::Highlight);
    // Row 0 gets the alternate colour when alternating is on; rows 1 and 3 keep the base colour.
    QCOMPARE(colourAt(0, 1), alternate ? QColor(234, 234, 234) : base);
    QCOMPARE(colourAt(1, 1), base);
    QCOMPARE(colourAt(3, 1), base);
    // The current cell is highlighted in both cases.
    QCOMPARE(colourAt(2, 2), highlight);
    // Column 1 of the current row is highlighted only when whole rows are selected; otherwise it
    // has the row's own colour, row 2 being an alternate row.
    QCOMPARE(colourAt(2, 1), selectRow ? highlight : (alternate ? QColor(234, 234, 234) : base));
}

/// Rows of a cell with anything drawn on the cell's background (its colour at the left margin).
static int inkHeight(const QImage &image, const QRect &cell)
{
    // The colour one pixel in from the top-left corner is taken as the background, so that pixel
    // must be free of text; a pixel row counts once however many of its pixels differ.
    const QRgb background = image.pixel(cell.left() + 1, cell.top() + 1);
    int rows = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixel(x, y) != background) {
                ++rows;
                break;
            }
    return rows;
}

void TstZelDBGrid::columnFontFromMenu_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TstZelDBGrid::columnFontFromMenu()
{
    QFETCH(bool, accept);
    makeGrid();
    const int nome = 2;
    const int numero = 3;
    auto cell = [this](int row, int column) {
        return m_grid->visualRect(m_grid->model()->index(row, column));
    };
    // A click on the first name cell gives the grid the focus and makes column 2 current before
    // anything is measured.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(0, nome).center());
    const QImage before = m_grid->viewport()->grab().toImage();
    // Row 3's height and the ink heights of row 3 in both columns, to compare after the font
    // change.
    const int rowHeight = m_grid->verticalHeader()->sectionSize(3);
    const int nomeInk = inkHeight(before, cell(3, nome));
    const int numeroInk = inkHeight(before, cell(3, numero));
    QVERIFY(nomeInk > 0);

    ChooserAnswerer answerer;
    answerer.accept = accept;
    // Far larger than the grid's font and bold, so a change shows plainly in the pixels.
    answerer.font = QFont(QStringLiteral("DejaVu Serif"), 22, QFont::Bold);
    rightClickCell(0, nome);
    // The right click made the name column the selected one, so the menu works on it.
    QCOMPARE(m_grid->SelectedIndex(), nome);
    chooseMenuItem(QStringLiteral("Alterar Fonte"));
    // Waits for the font dialog to come, and then for it to close.
    QTRY_COMPARE(answerer.fontDialogs, 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // A window manager activates the window again when the dialog closes; the offscreen platform does not.
    m_window->activateWindow();
    QTRY_VERIFY(m_grid->hasFocus());
    QCOMPARE(answerer.colourDialogs, 0);
    const TZelColumn *column = m_grid->Column(nome);
    if (!accept) {
        // Cancel leaves the column without a font of its own, the row height as it was and the
        // screen unchanged, pixel for pixel.
        QVERIFY(!column->hasOwnFont());
        QCOMPARE(column->Font(), m_grid->font());
        QCOMPARE(m_grid->verticalHeader()->sectionSize(3), rowHeight);
        QCOMPARE(m_grid->viewport()->grab().toImage(), before);
        return;
    }
    // The column holds what the dialog held, which may differ in details from the font asked for.
    QCOMPARE(column->Font(), answerer.pickedFont);
    QCOMPARE(column->Font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(column->Font().pointSize(), 22);
    QVERIFY(column->Font().bold());
    QVERIFY(!m_grid->Column(numero)->hasOwnFont());
    // The rows grow to hold the larger font; the cells draw with it, the other columns as before.
    const QFontMetrics metrics(column->Font());
    // The rows grow to at least the font's height plus 4.
    QVERIFY(m_grid->MyRowHeight() >= metrics.height() + 4);
    QCOMPARE(m_grid->verticalHeader()->sectionSize(3), m_grid->MyRowHeight());
    const QImage after = m_grid->viewport()->grab().toImage();
    // Capital letters of the new font are drawn at their full height, less one pixel of allowance.
    QVERIFY2(inkHeight(after, cell(3, nome)) >= metrics.capHeight() - 1,
             qPrintable(QStringLiteral("%1 rows drawn for a capital height of %2")
                            .arg(inkHeight(after, cell(3, nome)))
                            .arg(metrics.capHeight())));
    QVERIFY(inkHeight(after, cell(3, nome)) > nomeInk);
    // The number column draws as before.
    QCOMPARE(inkHeight(after, cell(3, numero)), numeroInk);
}

void TstZelDBGrid::columnColourFromMenu_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TstZelDBGrid::columnColourFromMenu()
{
    QFETCH(bool, accept);
    makeGrid();
    const int nome = 2;
    const QColor chosen(250, 200, 40);
    // A colour chosen earlier, which Cancel keeps.
    const QColor earlier(200, 230, 255);
    // Column 2 already has its own colour before the menu is used.
    m_grid->Column(nome)->setColor(earlier);
    const QColor base = m_grid->palette().color(QPalette::Base);
    const QColor highlight = m_grid->palette().color(QPalette::Active, QPalette::Highlight);
    auto colourAt = [this](const QImage &image, int row, int column) {
        // The right end of the cell holds no text of these left-aligned columns.
        const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
        return QColor(image.pixel(cell.right() - 3, cell.top() + 3));
    };
    // Clicks row 0 of the name column to focus the grid; row 0 is then current and highlighted.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {},
                      m_grid->visualRect(m_grid->model()->index(0, nome)).center());
    const QImage before = m_grid->viewport()->grab().toImage();
    // Row 2 of the name column shows the earlier colour.
    QCOMPARE(colourAt(before, 2, nome), earlier);

    ChooserAnswerer answerer;
    answerer.accept = accept;
    answerer.colour = chosen;
    rightClickCell(0, nome);
    QCOMPARE(m_grid->SelectedIndex(), nome);
    chooseMenuItem(QStringLiteral("Alterar Cor"));
    QTRY_COMPARE(answerer.colourDialogs, 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // A window manager activates the window again when the dialog closes; the offscreen platform does not.
    m_window->activateWindow();
    QTRY_VERIFY(m_grid->hasFocus());
    QCOMPARE(answerer.fontDialogs, 0);
    // OK stores the chosen colour; Cancel keeps the earlier one and leaves the pixels unchanged.
    QCOMPARE(m_grid->Column(nome)->Color(), accept ? chosen : earlier);
    const QImage after = m_grid->viewport()->grab().toImage();
    if (!accept)
        QCOMPARE(after, before);
    for (int row = 1; row < 4; ++row)
        QCOMPARE(colourAt(after, row, nome), accept ? chosen : earlier);
    // The current row stays highlighted; the other columns keep their colour.
    QCOMPARE(colourAt(after, 0, nome), highlight);
    QCOMPARE(colourAt(after, 2, nome - 1), base);
    QCOMPARE(colourAt(after, 2, nome + 1), base);
    // The next column has no colour of its own.
    QVERIFY(!m_grid->Column(nome + 1)->Color().isValid());
}

void TstZelDBGrid::focusRectangle_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("rowSelect");
    QTest::addColumn<bool>("rectangle");
    QTest::newRow("grid has the focus") << true << false << true;
    QTest::newRow("focus in another control") << false << false << false;
    QTest::newRow("row selection") << true << true << false;
}

void TstZelDBGrid::focusRectangle()
{
    QFETCH(bool, focused);
    QFETCH(bool, rowSelect);
    QFETCH(bool, rectangle);
    // A taller window leaves room below the grid for a line edit that can take the focus.
    m_window->resize(600, 340);
    auto *other = new QLineEdit(m_window.get());
    other->setGeometry(0, 310, 200, 24);
    makeGrid();
    m_grid->setRowSelect(rowSelect);
    // The window must be active so the grid's focus is real focus and is drawn as such.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // A row without accents: nothing of the text reaches the cell's edge.
    const QModelIndex index = m_grid->model()->index(2, 2);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(index).center());
    QCOMPARE(m_grid->currentIndex(), index);
    QTRY_VERIFY(m_grid->hasFocus());
    if (!focused) {
        QTest::mouseClick(other, Qt::LeftButton);
        // Waits until the line edit holds the focus before grabbing.
        QTRY_VERIFY(other->hasFocus());
    }
    QCOMPARE(m_grid->hasFocus(), focused);
    const QImage image = m_grid->viewport()->grab().toImage();
    const QRect cell = m_grid->visualRect(index);
    // Pixels of the highlight colour are the cell's fill; anything else on its edge counts as a
    // mark.
    const QRgb highlight = m_grid->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    // Counts the pixels around the edge of r that are not the highlight: top and bottom rows full
    // width, the sides without their end pixels, so each corner is counted once.
    auto marksAlongEdge = [&](const QRect &r) {
        int marks = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            marks += int(image.pixel(x, r.top()) != highlight) + int(image.pixel(x, r.bottom()) != highlight);
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            marks += int(image.pixel(r.left(), y) != highlight) + int(image.pixel(r.right(), y) != highlight);
        return marks;
    };
    // The number of edge pixels: for a 100 by 30 cell, 2 × 130 − 4 = 256.
    const int edge = 2 * (cell.width() + cell.height()) - 4;
    const int marks = marksAlongEdge(cell);
    if (rectangle)
        // A dotted line: about every other pixel of the edge.
        QVERIFY2(marks >= edge / 3 && marks < edge,
                 qPrintable(QStringLiteral("%1 of %2").arg(marks).arg(edge)));
    else
        QCOMPARE(marks, 0);
    // The other cells of the highlighted row never get it.
    if (!rowSelect)
        QCOMPARE(marksAlongEdge(m_grid->visualRect(m_grid->model()->index(2, 3))), 0);
}

void TstZelDBGrid::refusedValueKeepsTheEditor_data()
{
    // column is where the value is typed; every typed text in this table must be refused.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a day February lacks") << 1 << "31/02/2005";
    QTest::newRow("a separator alone as an amount") << 4 << ",";
    QTest::newRow("a minus sign alone as an amount") << 4 << "-";
    QTest::newRow("letters as a number") << 3 << "dez";
}

void TstZelDBGrid::refusedValueKeepsTheEditor()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    makeGrid();
    DialogAnswerer answerer;
    answerer.answer = QMessageBox::Ok;
    m_grid->setFocus();
    m_grid->setSelectedIndex(column);
    // The text shown before typing, to check at the end that nothing changed.
    const QString before = m_grid->model()->index(0, column).data().toString();
    typeKeys(typed);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // What the editor shows after typing, which the editor may have filtered from the keys sent.
    const QString shown = editor->text();
    QTest::keyClick(editor, Qt::Key_Return);
    // A message says why; the editor stays on the cell with what was typed, nothing else changed.
    QTRY_COMPARE(answerer.questions.size(), 1);
    // The message must say something.
    QVERIFY2(!answerer.questions.constFirst().isEmpty(), "an empty message");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // A window manager activates the window again when the box closes; the offscreen platform does not.
    m_window->activateWindow();
    QTRY_COMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), editor);
    QCOMPARE(editor->text(), shown);
    QCOMPARE(m_grid->currentIndex().column(), column);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // Escape drops the editor, and cancel leaves the data set in browse state.
    QTest::keyClick(editor, Qt::Key_Escape);
    m_ds->cancel();
    QCOMPARE(m_grid->model()->index(0, column).data().toString(), before);
}

// A person widens a column by dragging its title's right edge: the width stays through a sort, a reopening
// and hiding and showing the column, and comes back in the next window.
void TstZelDBGrid::widthDraggedIsKeptAndSaved()
{
    QTemporaryDir program;
    ProgramDirectory::setPath(program.path());
    QApplication::setApplicationDisplayName(QStringLiteral("Leilao"));
    makeGrid();
    m_grid->setSaveColumnSettings(true);
    m_grid->setActiveOrderBy(true);
    const int nome = 2;
    QHeaderView *header = m_grid->horizontalHeader();
    const int before = header->sectionSize(nome);
    const int edge = header->sectionViewportPosition(nome) + before - 1;
    const int y = header->height() / 2;
    // Builds mouse events and sends them straight to the header's viewport, so the drag follows
    // exactly the given points; moves carry no button of their own, only the buttons held.
    auto mouse = [header](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, header->viewport()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &event);
    };
    // Press on the section's last pixel, where the header starts a resize.
    mouse(QEvent::MouseButtonPress, QPoint(edge, y), Qt::LeftButton);
    // Six moves of 10 pixels, 60 in all, then the release.
    for (int dx = 10; dx <= 60; dx += 10)
        mouse(QEvent::MouseMove, QPoint(edge + dx, y), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(edge + 60, y), Qt::NoButton);
    const int wider = header->sectionSize(nome);
    // The check allows a few pixels less than the 60 dragged.
    QVERIFY2(wider >= before + 50, qPrintable(QStringLiteral("%1 after %2").arg(wider).arg(before)));
    QCOMPARE(m_grid->Column(nome)->Width(), wider);
    // Sorting reopens the data set; so does a change of month.
    clickTitle(nome);
    QCOMPARE(m_ds->OrderByFields(), QStringLiteral("CONTROLE.CLI_NOME ASC"));
    QCOMPARE(header->sectionSize(nome), wider);
    m_ds->close();
    m_ds->open();
    QCOMPARE(header->sectionSize(nome), wider);
    // Hiding and showing again does not fall back to the designed width.
    m_grid->Column(nome)->setVisible(false);
    m_grid->Column(nome)->setVisible(true);
    QCOMPARE(header->sectionSize(nome), wider);
    QCOMPARE(m_grid->Column(nome)->Width(), wider);
    // Deleting the grid saves the layout with the new width.
    delete m_grid;

    // A new grid with no columns of its own; once shown it has the five saved columns and the
    // dragged width.
    m_grid = new TZelDBGrid(m_window.get());
    m_grid->setObjectName(QStringLiteral("grdNotas"));
    m_grid->setDataSource(m_source.get());
    m_grid->setSaveColumnSettings(true);
    m_grid->show();
    QCOMPARE(m_grid->ColumnCount(), 5);
    QCOMPARE(m_grid->Column(nome)->FieldName(), QStringLiteral("CLI_NOME"));
    QCOMPARE(m_grid->horizontalHeader()->sectionSize(nome), wider);
}

// The keys of a browse grid over a month of many notes, as the note list has them (read-only, whole rows).
void TstZelDBGrid::keysMoveThroughManyRows()
{
    // 20000 more rows, IDs 100 to 20099, so the grid starts with only part of them read.
    addRows(20000);
    const int total = 20004;
    makeGrid();
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setFocus();
    QVERIFY(!m_ds->allFetched());
    const int nome = 2;
    // Name on the current row, or empty when there is no current cell.
    auto nameAt = [this, nome] {
        return m_grid->currentIndex().data().isValid()
                   ? m_grid->model()->index(m_grid->currentIndex().row(), nome).data().toString()
                   : QString();
    };

    // Down and Page Down from the last row the grid has read go on into those it has not.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown}) {
        QVERIFY(!m_ds->allFetched());
        // Current on the last row read, the edge of what the grid holds.
        m_ds->setRecNo(m_ds->fetchedCount() - 1);
        const int edge = m_ds->recNo();
        QTest::keyClick(m_grid, key);
        // The key went past that edge, which meant reading more rows.
        QVERIFY2(m_ds->recNo() > edge, qPrintable(QStringLiteral("%1 at %2").arg(m_ds->recNo()).arg(edge)));
        QCOMPARE(m_grid->currentIndex().row(), m_ds->recNo());
        QVERIFY(currentCellInView());
    }
    // Tab from the last column of the last row read goes on to the next row, as Enter does.
    m_grid->setRowSelect(false);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        QVERIFY(!m_ds->allFetched());
        m_ds->setRecNo(m_ds->fetchedCount() - 1);
        const int edge = m_ds->recNo();
        // The last shown column, so Tab and Return wrap to column 1 of the next row.
        m_grid->setSelectedIndex(4);
        QTest::keyClick(m_grid, key);
        QCOMPARE(m_ds->recNo(), edge + 1);
        QCOMPARE(m_grid->currentIndex().row(), edge + 1);
        QCOMPARE(m_grid->currentIndex().column(), 1);
    }
    m_grid->setRowSelect(true);
    QVERIFY(!m_ds->allFetched());
    const int column = m_grid->currentIndex().column();
    const int scrolled = m_grid->horizontalScrollBar()->value();
    // Ctrl+End reads every row and goes to the last, index 20003, ID 20099.
    QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(m_ds->recNo(), total - 1);
    // The column and the view's left edge stay.
    QCOMPARE(m_grid->currentIndex().column(), column);
    QCOMPARE(m_grid->horizontalScrollBar()->value(), scrolled);
    QCOMPARE(m_grid->currentIndex().row(), total - 1);
    QCOMPARE(nameAt(), QStringLiteral("CLIENTE 20099"));
    QCOMPARE(m_ds->fieldByName(QStringLiteral("CLI_NOME")).asString(), QStringLiteral("CLIENTE 20099"));
    QVERIFY(currentCellInView());
    // Down on the last row stays there: a browse grid adds no row.
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(m_ds->recNo(), total - 1);
    QCOMPARE(m_grid->model()->rowCount(), total);
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    QTest::keyClick(m_grid, Qt::Key_Up);
    QCOMPARE(m_ds->recNo(), total - 2);
    // Nor do Tab and Enter from the last cell of the last row.
    m_grid->setRowSelect(false);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        m_ds->last();
        m_grid->setSelectedIndex(4);
        QTest::keyClick(m_grid, key);
        QCOMPARE(m_ds->recNo(), total - 1);
        QCOMPARE(m_grid->model()->rowCount(), total);
    }
    m_grid->setRowSelect(true);

    QTest::keyClick(m_grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(m_ds->recNo(), 0);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // Back at the top, scrolled to the start.
    QCOMPARE(m_grid->verticalScrollBar()->value(), 0);
    QVERIFY(currentCellInView());
    // Selecting whole rows, End and Home alone go to the last and the first row, the view not moving
    // sideways.
    const int columnNow = m_grid->currentIndex().column();
    const int scrolledNow = m_grid->horizontalScrollBar()->value();
    QTest::keyClick(m_grid, Qt::Key_End);
    QCOMPARE(m_ds->recNo(), total - 1);
    QCOMPARE(m_grid->currentIndex().column(), columnNow);
    QCOMPARE(m_grid->horizontalScrollBar()->value(), scrolledNow);
    QVERIFY(currentCellInView());
    QTest::keyClick(m_grid, Qt::Key_Home);
    QCOMPARE(m_ds->recNo(), 0);
    QVERIFY(currentCellInView());

    // Page by page: each one a screenful further, the data set following, until the last row.
    int before = 0;
    // Each Page Down must move more than five rows.
    for (int page = 0; page < 3; ++page) {
        QTest::keyClick(m_grid, Qt::Key_PageDown);
        const int now = m_grid->currentIndex().row();
        QVERIFY2(now > before + 5, qPrintable(QStringLiteral("%1 after %2").arg(now).arg(before)));
        QCOMPARE(m_ds->recNo(), now);
        QVERIFY(currentCellInView());
        before = now;
    }
    QTest::keyClick(m_grid, Qt::Key_PageUp);
    QVERIFY(m_grid->currentIndex().row() < before);
    QCOMPARE(m_ds->recNo(), m_grid->currentIndex().row());

    // Home and End go to the first and the last column shown (ID is hidden), on the same row.
    m_grid->setRowSelect(false);
    const int row = m_grid->currentIndex().row();
    QTest::keyClick(m_grid, Qt::Key_End);
    QCOMPARE(m_grid->currentIndex().column(), 4);
    QCOMPARE(m_grid->currentIndex().row(), row);
    QTest::keyClick(m_grid, Qt::Key_Home);
    QCOMPARE(m_grid->currentIndex().column(), 1);
    QCOMPARE(m_grid->currentIndex().row(), row);
    QTest::keyClick(m_grid, Qt::Key_Right);
    QCOMPARE(m_grid->currentIndex().column(), 2);
    QTest::keyClick(m_grid, Qt::Key_Left);
    QTest::keyClick(m_grid, Qt::Key_Left);
    QCOMPARE(m_grid->currentIndex().column(), 1);
    // The column arrived at has the red title.
    QCOMPARE(m_grid->Column(1)->TitleFontColor(), QColor(255, 0, 0));
}

void TstZelDBGrid::keysOnAnEmptyDataSet()
{
    // Every row deleted and the data set reopened empty.
    m_db->exec(QStringLiteral("delete from CONTROLE"));
    m_ds->close();
    m_ds->open();
    makeGrid();
    m_grid->setActiveOrderBy(true);
    m_grid->setFocus();
    QCOMPARE(m_grid->model()->rowCount(), 0);
    // Each key, alone or with Ctrl, must neither start an edit nor add a row on an empty grid;
    // Key_A stands for typing into a cell.
    for (const auto &[key, modifiers] : std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Down, {}},
             {Qt::Key_Up, {}},
             {Qt::Key_PageDown, {}},
             {Qt::Key_PageUp, {}},
             {Qt::Key_End, Qt::ControlModifier},
             {Qt::Key_Home, Qt::ControlModifier},
             {Qt::Key_End, {}},
             {Qt::Key_Home, {}},
             {Qt::Key_Return, {}},
             {Qt::Key_Return, Qt::ControlModifier},
             {Qt::Key_Tab, {}},
             {Qt::Key_F2, {}},
             {Qt::Key_A, {}}}) {
        QTest::keyClick(m_grid, key, modifiers);
        QCOMPARE(m_ds->state(), db::DataSetState::Browse);
        QCOMPARE(m_grid->model()->rowCount(), 0);
    }
    // Sorting an empty data set reopens it without error.
    clickTitle(2);
    QCOMPARE(m_ds->OrderByFields(), QStringLiteral("CONTROLE.CLI_NOME ASC"));
    QVERIFY(m_ds->isActive());
    QCOMPARE(m_grid->model()->rowCount(), 0);
    // A double click where the first cells would be starts no edit.
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    // The titles alone are exported.
    QStringList got;
    for (const auto &c : m_grid->SpreadsheetCells())
        got << QStringLiteral("%1,%2=%3").arg(c.row).arg(c.column).arg(c.text);
    QCOMPARE(got, (QStringList{"0,1=Data Leilão", "0,2=Nome", "0,3=Número", "0,4=Total"}));
    // Rows arriving later are shown and reached by the keys.
    m_db->exec(QStringLiteral("insert into CONTROLE (ID, CLI_NOME) values (1, 'MARIA')"));
    m_ds->close();
    m_ds->open();
    QCOMPARE(m_grid->model()->rowCount(), 1);
    QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_grid->model()->index(0, 2).data().toString(), QStringLiteral("MARIA"));
}

void TstZelDBGrid::arrowsInTheEditorSaveAndMove_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    // From row 1: Down goes to 2, Up to 0 and Page Down to the last of the four rows, 3.
    QTest::newRow("Down") << int(Qt::Key_Down) << 2;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 3;
}

// Typing into a cell and leaving the row with the keys saves what was typed, as moving to another row does.
void TstZelDBGrid::arrowsInTheEditorSaveAndMove()
{
    QFETCH(int, key);
    QFETCH(int, row);
    makeGrid();
    m_grid->setFocus();
    m_ds->setRecNo(1);
    m_grid->setSelectedIndex(2);
    // Row 1, the name column; the typed name replaces JOSÉ ÇÃO.
    typeKeys(QStringLiteral("MARIANA"));
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit *>(editor));
    QTest::keyClick(editor, Qt::Key(key));
    // The data set ends on the row the key went to and in browse state: the typed row was posted
    // on the way.
    QTRY_COMPARE(m_ds->recNo(), row);
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    QCOMPARE(m_grid->currentIndex().row(), row);
    QCOMPARE(m_grid->currentIndex().column(), 2);
    QCOMPARE(m_grid->model()->index(1, 2).data().toString(), QStringLiteral("MARIANA"));
    // Reopening reads row 1 back from the database.
    m_ds->close();
    m_ds->open();
    QCOMPARE(m_grid->model()->index(1, 2).data().toString(), QStringLiteral("MARIANA"));
}

void TstZelDBGrid::doubleClickOnACell_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable grid: the cell's editor") << false;
    QTest::newRow("browse grid: no editor") << true;
}

void TstZelDBGrid::doubleClickOnACell()
{
    QFETCH(bool, readOnly);
    makeGrid();
    m_grid->setReadOnly(readOnly);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QModelIndex cell = m_grid->model()->index(1, 2);
    const QPoint at = m_grid->viewport()->mapTo(m_window.get(), m_grid->visualRect(cell).center());
    // A double click delivered through the window, as the system delivers it.
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(m_ds->recNo(), 1);
    QCOMPARE(m_grid->currentIndex(), cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QCOMPARE(editor != nullptr, !readOnly);
    // Opening the editor does not by itself put the data set into edit.
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    if (!editor)
        return;
    QCOMPARE(editor->text(), QStringLiteral("JOSÉ ÇÃO"));
    // The editor's limit follows the 40-character column.
    QCOMPARE(editor->maxLength(), 40);
    // Escape throws the editor away and leaves the row as it was.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(m_ds->state(), db::DataSetState::Browse);
    QCOMPARE(m_grid->model()->index(1, 2).data().toString(), QStringLiteral("JOSÉ ÇÃO"));
}

// A double click on a title is one click on it to the sorting (then a double click): the rows are sorted
// once, not sorted and sorted back.
void TstZelDBGrid::titleDoubleClickSortsOnce()
{
    makeGrid();
    m_grid->setActiveOrderBy(true);
    int after = 0;
    m_grid->OnAfterOrderBy = [&after](TZelDBGrid *) { ++after; };
    int titleClicks = 0;
    // Counts the title clicks the grid reports.
    m_grid->OnTitleClick = [&titleClicks](TZelColumn *) { ++titleClicks; };
    QHeaderView *header = m_grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    // Through the window, as the system delivers it: press, release, press (a double click), release.
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {},
                       header->viewport()->mapTo(m_window.get(), at));
    // The second press of the double click counts as no new click: one title click and one sort.
    QCOMPARE(titleClicks, 1);
    QCOMPARE(after, 1);
    QCOMPARE(m_ds->OrderByFields(), QStringLiteral("CONTROLE.CLI_NOME ASC"));
    QCOMPARE(namesShown(), (QStringList{"ANA", "CARLOS", "JOSÉ ÇÃO", "MARIA"}));
    // And back: a later single click turns the order round.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    clickTitle(2);
    QCOMPARE(m_ds->OrderByFields(), QStringLiteral("CONTROLE.CLI_NOME DESC"));
    QCOMPARE(namesShown(), (QStringList{"MARIA", "JOSÉ ÇÃO", "CARLOS", "ANA"}));
}

// Creates the application object and runs the slots of the test class in the order they are
// declared.
QTEST_MAIN(TstZelDBGrid)
#include "tst_zeldbgrid.moc"
