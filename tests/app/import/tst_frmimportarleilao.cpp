/*
 * Exercises the auction import window end to end, each test against its own copy of a template
 * database that is opened, published through MainConnection with a user's globals, and given a
 * freshly shown window. Windows opened with exec() are caught by ModalWatcher, which polls for the
 * active modal widget from inside that nested event loop and hands it to a handler such as
 * recordBox, which notes what a message box showed and accepts it. Long imports are watched
 * through watchProgress, a zero-interval timer that samples the progress bar whenever the import
 * lets events run. Tests then check the rows stored, the file's rename to "_IMPORTADO", the
 * override cursor and the messages given.
 */
#include "importfixture.h"

#include "app/import/dmimportaleilao.h"
#include "app/import/frmimportarleilao.h"
#include "app/import/importerror.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zelsqlglobals.h"
#include "framework/session/guardedapplication.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

#include "leilaofilegen.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

using namespace importtest;

namespace {

/// Hands the next modal window to a handler from inside the event loop of its exec(), which would otherwise
/// block the test. Armed before the call that blocks; gives up after a deadline.
class ModalWatcher
{
public:
    // Each watcher handles at most one window: on the first tick that finds a visible modal widget
    // it stops its timer and calls the handler once. If no window appears before deadlineMs, it
    // stops and seen() stays 0. The lambda captures this and the timer is a member, so the watcher
    // must outlive the call that blocks, and destroying it stops the polling.
    explicit ModalWatcher(std::function<void(QWidget *)> handle, int deadlineMs = 60000)
        : m_handle(std::move(handle))
    {
        m_clock.start();
        m_timer.setInterval(10);
        // The timer fires inside the nested event loop of the modal's exec(), which is how the
        // handler runs while the call under test is still blocked.
        QObject::connect(&m_timer, &QTimer::timeout, [this, deadlineMs] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                // Stopped before the handler runs, so a handler that runs events itself is never
                // called a second time for the same or a later window; a handler that wants the
                // next window arms a new watcher.
                m_timer.stop();
                ++m_seen;
                m_handle(modal);
            } else if (m_clock.elapsed() > deadlineMs) {
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    // Either 0 or 1, given the single-shot rule above.
    int seen() const { return m_seen; }

private:
    std::function<void(QWidget *)> m_handle;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_seen = 0;
};

/// What a message box showed before the watcher closed it.
struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Set from whether any override cursor was active when the box appeared, whatever its shape.
    bool hourglass = true;
};

// The handler keeps a reference to shown, so the caller's optional must outlive the watcher. A
// modal that is not a QMessageBox is closed unrecorded, leaving shown empty so that the test's
// has_value() check fails.
std::function<void(QWidget *)> recordBox(std::optional<ShownBox> &shown)
{
    return [&shown](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        shown = ShownBox{box->windowTitle(), box->text(), box->icon(),
                         QGuiApplication::overrideCursor() != nullptr};
        // Accepting ends the box's exec(), so the code that showed it carries on.
        box->accept();
    };
}

} // namespace

// Each private slot runs between init() and cleanup(), so every test gets a new database copy,
// connection, globals and window; rows with _data functions run once per row.
class TestFrmImportarLeilao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls();
    void tabSkipsTheFileEdit();
    void fileFilter_data();
    void fileFilter();
    void chooseFile();
    void cancelledChoiceKeepsPath();
    void noFileDoesNothing_data();
    void noFileDoesNothing();
    void importShowsSuccess();
    void storedNotesAskFirst_data();
    void storedNotesAskFirst();
    void failureGoesToHandler_data();
    void failureGoesToHandler();
    void failureWithoutHandlerShowsMessage();
    void failureReachesTheApplicationHandler();
    void databaseRefusalTold();
    void longImportShowsProgress();
    void longImportCancelled_data();
    void longImportCancelled();
    void fileGoneDuringCheck();
    void longImportFailureRestoresWindow();
    void dialogFrame();
    void closeButton();

private:
    /// A valid file of notes notes, chosen in the window; its path.
    QString chooseGeneratedFile(int notes);

    // Lives for the whole run and holds the template built in initTestCase; m_workDir is replaced
    // for each test.
    QTemporaryDir m_dir;
    QString m_template;
    std::unique_ptr<QTemporaryDir> m_workDir;
    QString m_dbPath;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<TZelSQLGlobals> m_globals;
    // Owned here so cleanup() can destroy it before the connection it was given is withdrawn.
    std::unique_ptr<TfrmImportarLeilao> m_form;
};

void TestFrmImportarLeilao::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The template is built once and copied for every test, so no test's imports can reach
    // another's.
    m_template = createTemplate(m_dir.path());
}

void TestFrmImportarLeilao::init()
{
    m_workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_workDir->isValid());
    // Each test starts with nothing stored; several tests compare storedCount() with 0 before or
    // without importing.
    m_dbPath = copyDatabase(m_template, m_workDir->filePath(QStringLiteral("leilao.fdb")));
    m_db = std::make_unique<db::Database>();
    m_db->setDatabaseName(m_dbPath);
    m_db->open();
    m_globals = std::make_unique<TZelSQLGlobals>();
    m_globals->setUsuarioID(MariaId);
    // Published before the window is built; cleanup() withdraws it only after the window is
    // destroyed.
    MainConnection::publish(m_db.get(), m_globals.get());
    m_form = std::make_unique<TfrmImportarLeilao>();
    m_form->show();
    // Waiting for activation lets the focus and key tests find the window's widgets focused.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestFrmImportarLeilao::cleanup()
{
    // Torn down in reverse: window, then connection, globals and database, and the work folder
    // holding the database file last.
    m_form.reset();
    MainConnection::withdraw();
    m_globals.reset();
    m_db.reset();
    m_workDir.reset();
}

void TestFrmImportarLeilao::controls()
{
    TfrmImportarLeilao &form = *m_form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Importar Leilão"));
    QVERIFY(form.width() >= 591 && form.height() >= 129);
    QCOMPARE(form.lblFileName()->text(), QStringLiteral("Nome arquivo importação"));
    QCOMPARE(form.lblFileName()->buddy(), form.edtFileNamePagadoria());
    QVERIFY(form.edtFileNamePagadoria()->isReadOnly());
    // The read-only edit's base is painted with the button colour, so it does not look editable.
    QCOMPARE(form.edtFileNamePagadoria()->palette().color(QPalette::Base),
             form.edtFileNamePagadoria()->palette().color(QPalette::Button));
    QCOMPARE(form.btnSelecionarPagadoria()->text(), QStringLiteral("Procurar..."));
    QVERIFY(form.btnSelecionarPagadoria()->font().bold());
    QCOMPARE(form.btnOK()->text(), QStringLiteral("&Importar"));
    QCOMPARE(form.btnCancel()->text(), QStringLiteral("&Fechar"));
    QCOMPARE(form.edtFileNamePagadoria()->objectName(), QStringLiteral("edtFileNamePagadoria"));
    // The filter is kept as "caption|pattern" text; QtFileFilter turns it into Qt's form, checked
    // in fileFilter().
    QCOMPARE(TfrmImportarLeilao::FileFilter, QStringLiteral("Arquivo Importação Resgate|*.txt"));
}

void TestFrmImportarLeilao::tabSkipsTheFileEdit()
{
    TfrmImportarLeilao &form = *m_form;
    form.btnSelecionarPagadoria()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form.btnSelecionarPagadoria());
    QList<QWidget *> visited;
    // Six presses make two full laps of the three-control cycle, proving the read-only edit is
    // never a tab stop.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    const QList<QWidget *> cycle{form.btnOK(), form.btnCancel(), form.btnSelecionarPagadoria()};
    QCOMPARE(visited, cycle + cycle);
    // A click still reaches it, so that a long path can be scrolled.
    QTest::mouseClick(form.edtFileNamePagadoria(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form.edtFileNamePagadoria());
}

void TestFrmImportarLeilao::fileFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("import files") << "Arquivo Importação Resgate|*.txt"
                                  << "Arquivo Importação Resgate (*.txt)";
    QTest::newRow("two filters") << "Texto|*.txt|Todos|*.*"
                                 << "Texto (*.txt);;Todos (*.*)";
    QTest::newRow("two patterns") << "Planilhas|*.xls;*.csv"
                                  << "Planilhas (*.xls *.csv)";
    QTest::newRow("caption without pattern") << "Texto"
                                             << "";
}

void TestFrmImportarLeilao::fileFilter()
{
    QFETCH(QString, filter);
    // QTEST compares the result with this row's "qt" column.
    QTEST(TfrmImportarLeilao::QtFileFilter(filter), "qt");
}

void TestFrmImportarLeilao::chooseFile()
{
    // A real three-note file, so the dialog accepts an existing name.
    const QString file = m_workDir->filePath(QStringLiteral("pagadoria.txt"));
    writeFile(file, threeNoteFile());
    QStringList filters;
    ModalWatcher watcher([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // Any other modal window is closed so the test cannot hang on it.
        if (!dialog) {
            modal->close();
            return;
        }
        filters = dialog->nameFilters();
        // The name goes straight into the dialog's name box: selectFile() leaves that box alone once it has
        // the focus, and QFileDialog's own accept waits for its file-system model, filled in another thread,
        // so either could leave the dialog open or the choice empty.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            // Without its name box the dialog is rejected, which makes the later comparisons fail
            // instead of blocking.
            dialog->reject();
            return;
        }
        name->setText(file);
        dialog->QDialog::accept();
    });
    QTest::mouseClick(m_form->btnSelecionarPagadoria(), Qt::LeftButton);
    // Exactly one window, the file dialog, opened from the button.
    QCOMPARE(watcher.seen(), 1);
    // The pipe-form filter reaches the dialog converted, as fileFilter() checks.
    QCOMPARE(filters, QStringList{QStringLiteral("Arquivo Importação Resgate (*.txt)")});
    QCOMPARE(m_form->edtFileNamePagadoria()->text(), file);
    QCOMPARE(storedCount(m_dbPath), 0); // choosing imports nothing
}

void TestFrmImportarLeilao::cancelledChoiceKeepsPath()
{
    const QString file = m_workDir->filePath(QStringLiteral("pagadoria.txt"));
    m_form->edtFileNamePagadoria()->setText(file);
    QString startFolder;
    ModalWatcher watcher([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal))
            startFolder = dialog->directory().absolutePath();
        // Closing the dialog is a cancel, whatever kind of window it was.
        modal->close();
    });
    QTest::mouseClick(m_form->btnSelecionarPagadoria(), Qt::LeftButton);
    QCOMPARE(watcher.seen(), 1);
    // The dialog opens in the folder of the path already in the edit.
    QCOMPARE(startFolder, QFileInfo(file).absolutePath());
    // A cancel leaves the previous path untouched.
    QCOMPARE(m_form->edtFileNamePagadoria()->text(), file);
}

void TestFrmImportarLeilao::noFileDoesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no file chosen") << QString();
    QTest::newRow("file gone") << QStringLiteral("sumiu.txt");
}

void TestFrmImportarLeilao::noFileDoesNothing()
{
    QFETCH(QString, name);
    m_form->edtFileNamePagadoria()->setText(name.isEmpty() ? QString() : m_workDir->filePath(name));
    int errors = 0;
    m_form->setErrorHandler([&errors](std::exception_ptr) { ++errors; });
    std::optional<ShownBox> shown;
    // The 300 ms deadline is shorter than the 400 ms wait below, so by the time seen() is read the
    // watcher has given up and a 0 means no window opened.
    ModalWatcher watcher(recordBox(shown), 300);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QTest::qWait(400);
    // With no usable file the click opens no window, calls no handler, stores nothing and leaves
    // the window open.
    QCOMPARE(watcher.seen(), 0);
    QCOMPARE(errors, 0);
    QVERIFY(m_form->isVisible());
    QCOMPARE(storedCount(m_dbPath), 0);
}

void TestFrmImportarLeilao::importShowsSuccess()
{
    const QString file = m_workDir->filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    m_form->edtFileNamePagadoria()->setText(file);
    int errors = 0;
    m_form->setErrorHandler([&errors](std::exception_ptr) { ++errors; });
    // The engine is asked to run each insert while the hourglass shows.
    QList<bool> hourglassAtInsert;
    m_db->setTraceFlags(db::TraceFlag::Execute);
    m_db->setTraceHook([&hourglassAtInsert](db::TraceFlag, const QString &text, const QDateTime &) {
        if (text.contains(QStringLiteral("insert into CONTROLE")))
            hourglassAtInsert << (QGuiApplication::overrideCursor() &&
                                  QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    std::optional<ShownBox> shown;
    ModalWatcher watcher(recordBox(shown));
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    // Cleared once the first import is done, so the two later imports in this test add nothing to
    // hourglassAtInsert.
    m_db->setTraceHook({});

    QCOMPARE(errors, 0);
    QVERIFY(shown.has_value());
    QCOMPARE(shown->title, QStringLiteral("Importação"));
    QCOMPARE(shown->text, QStringLiteral("Importação de leilão concluída."));
    QCOMPARE(shown->icon, QMessageBox::Information);
    QVERIFY(!shown->hourglass); // restored before the box
    // Every one of the three inserts ran under the wait cursor.
    QCOMPARE(hourglassAtInsert, (QList<bool>{true, true, true}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(storedCount(m_dbPath), 3);
    // Success renames the file by appending "_IMPORTADO", which is what keeps it from being
    // imported again.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(QFileInfo::exists(file + QStringLiteral("_IMPORTADO")));

    // A second import from the same window: the path now names nothing, so nothing happens.
    std::optional<ShownBox> second;
    // Same short-deadline pattern as noFileDoesNothing: the old path is gone, so nothing may open
    // or be stored.
    ModalWatcher again(recordBox(second), 300);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QTest::qWait(400);
    QVERIFY(!second.has_value());
    QCOMPARE(storedCount(m_dbPath), 3);

    // And another file imports on top of the first.
    const QString other = m_workDir->filePath(QStringLiteral("outro.txt"));
    // A file of another auction: its amounts 10000 + 25050 + 4950 add up to the 40000 its totals
    // line states, with a count of 3.
    NoteFields otherAuction;
    otherAuction.auction = QStringLiteral("0000000043");
    writeFile(other, {noteLine(10000, 1, otherAuction), noteLine(25050, 2, otherAuction),
                      noteLine(4950, 3, otherAuction), totalsLine(3, 40000)});
    m_form->edtFileNamePagadoria()->setText(other);
    std::optional<ShownBox> third;
    ModalWatcher once_more(recordBox(third));
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QVERIFY(third.has_value());
    // Three stored before plus three from this file gives 6.
    QCOMPARE(storedCount(m_dbPath), 6);
}

void TestFrmImportarLeilao::storedNotesAskFirst_data()
{
    QTest::addColumn<QString>("name"); // the second file's
    QTest::addColumn<int>("answer");   // QMessageBox::NoButton: Enter
    QTest::addColumn<int>("stored");
    QTest::newRow("renamed back, No") << "leilao.txt" << int(QMessageBox::No) << 3;
    QTest::newRow("renamed back, Enter") << "leilao.txt" << int(QMessageBox::NoButton) << 3;
    QTest::newRow("renamed back, Yes") << "leilao.txt" << int(QMessageBox::Yes) << 6;
    QTest::newRow("copy, No") << "copia.txt" << int(QMessageBox::No) << 3;
}

// The new name is all that marks a file imported: given its old name back, or copied, it would be imported
// again unasked, every note stored twice.
void TestFrmImportarLeilao::storedNotesAskFirst()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(int, stored);
    const QString file = m_workDir->filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    m_form->edtFileNamePagadoria()->setText(file);
    int errors = 0;
    m_form->setErrorHandler([&errors](std::exception_ptr) { ++errors; });
    std::optional<ShownBox> first;
    {
        ModalWatcher watcher(recordBox(first));
        QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    }
    QVERIFY(first.has_value());
    QCOMPARE(storedCount(m_dbPath), 3);

    const QString second = m_workDir->filePath(name);
    if (name == QLatin1String("leilao.txt"))
        QVERIFY(QFile::rename(TdmImportaLeilao::ImportedFileName(file), second));
    else
        writeFile(second, threeNoteFile());
    m_form->edtFileNamePagadoria()->setText(second);
    QList<ShownBox> boxes;
    // A second watcher is needed because each one handles a single window; it is created from
    // inside the handler when the question appears.
    std::optional<ModalWatcher> next;
    // The lambda captures handle itself by reference, which holds because handle lives until the
    // end of the test.
    std::function<void(QWidget *)> handle = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        const QCursor *cursor = QGuiApplication::overrideCursor();
        boxes << ShownBox{box->windowTitle(), box->text(), box->icon(),
                          cursor && cursor->shape() == Qt::WaitCursor};
        if (boxes.size() == 1) {
            // No is the default, so Enter declines.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            // Armed before answering: once the answer ends the question's exec(), the import may
            // open the success box straight away.
            next.emplace(handle); // the success box, when the answer imports
            if (answer == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Return);
            else
                QTest::mouseClick(box->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);
        } else {
            box->accept();
        }
    };
    ModalWatcher watcher(handle);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!boxes.isEmpty());
    QCOMPARE(boxes.first().title, QStringLiteral("Confirmar"));
    QCOMPARE(boxes.first().icon, QMessageBox::Question);
    // The question is the StoredNotesText for the second file, called here with 3 and 3, followed
    // by the prompt on a new paragraph.
    QCOMPARE(boxes.first().text, TdmImportaLeilao::StoredNotesText(second, 3, 3) +
                                     QStringLiteral("\n\nDeseja importar o arquivo assim mesmo?"));
    // The hourglass is taken down before the question is asked.
    QVERIFY(!boxes.first().hourglass);
    QCOMPARE(errors, 0);
    QCOMPARE(storedCount(m_dbPath), stored);
    if (stored == 3) {
        QCOMPARE(boxes.size(), 1); // a No is an answer, not a failure
        QVERIFY(QFileInfo::exists(second));
        QVERIFY(!QFileInfo::exists(TdmImportaLeilao::ImportedFileName(second)));
    } else {
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.last().text, QStringLiteral("Importação de leilão concluída."));
        // A Yes imports and renames the second file like the first.
        QVERIFY(!QFileInfo::exists(second));
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // Whatever the answer, the window ends ready for another import.
    QVERIFY(m_form->btnOK()->isEnabled());
}

void TestFrmImportarLeilao::failureGoesToHandler_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // %1 and %2 are filled in by the test: the file's path and its folder in native separators.
    QTest::addColumn<QString>("message"); // %1 is the file's path, %2 its folder
    QTest::addColumn<bool>("renameBlocked");

    QStringList fourCounted = threeNoteFile();
    // The totals line counts 4 notes while the file holds 3.
    fourCounted.last() = totalsLine(4, 40000);
    QTest::newRow("count 4") << "leilao.txt" << fileBytes(fourCounted) << CountError << false;
    QStringList shortNote = threeNoteFile();
    // Dropping the last character of the first note leaves it 167 characters long, so a full note
    // line is one character longer.
    shortNote[0].chop(1);
    QTest::newRow("167 characters") << "leilao.txt" << fileBytes(shortNote) << LengthError1 << false;
    // Let through by the validation pass, refused by the import pass.
    QTest::newRow("empty line after check record")
        << "leilao.txt" << (fileBytes(threeNoteFile()) + "\r\n") << CheckRecordError << false;
    NoteFields letter;
    letter.merchandise = QStringLiteral("0000000001000OO");
    QTest::newRow("letters in an amount")
        << "leilao.txt" << fileBytes({noteLine(10000, 1, letter), totalsLine(1, 10000)})
        << notANumberError(1, QStringLiteral("valor da mercadoria"), 94, 15, letter.merchandise) << false;
    // An earlier file took the name the import would give this one: nothing is kept, so that trying again
    // after moving it away cannot import the notes twice.
    QTest::newRow("rename refused")
        << "leilao.txt" << fileBytes(threeNoteFile())
        << QStringLiteral("Um arquivo com o nome leilao.txt já foi importado: a pasta %2 já tem o arquivo "
                          "leilao.txt_IMPORTADO. Nenhuma nota foi importada. Se este arquivo é outro leilão, "
                          "dê a ele outro nome e importe-o de novo.")
        << true;
    QTest::newRow("already imported")
        << "leilao.txt_IMPORTADO" << fileBytes(threeNoteFile())
        << QStringLiteral(
               "O arquivo %1 já foi importado. Para importá-lo de novo, retire \"_IMPORTADO\" do nome.")
        << false;
}

void TestFrmImportarLeilao::failureGoesToHandler()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(bool, renameBlocked);
    const QString file = m_workDir->filePath(name);
    writeFile(file, bytes);
    // A file already at the name the import would give blocks the rename, so the import must keep
    // nothing.
    if (renameBlocked)
        writeFile(TdmImportaLeilao::ImportedFileName(file), QByteArray("antes"));
    m_form->edtFileNamePagadoria()->setText(file);
    QStringList messages;
    bool hourglassAtError = true;
    m_form->setErrorHandler([&](std::exception_ptr error) {
        messages << TfrmImportarLeilao::ErrorMessage(error);
        // Records whether any override cursor was still active when the handler was called.
        hourglassAtError = QGuiApplication::overrideCursor() != nullptr;
    });
    std::optional<ShownBox> shown;
    ModalWatcher watcher(recordBox(shown), 300);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QTest::qWait(400);
    QVERIFY(!shown.has_value()); // no success box after a failure
    QString expected = message;
    expected.replace(QStringLiteral("%1"), file);
    // The folder appears in native separators in the message; the path in %1 is used as given.
    expected.replace(QStringLiteral("%2"), QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    QCOMPARE(messages, QStringList{expected});
    // The hourglass is gone before the failure is handed on.
    QVERIFY(!hourglassAtError);
    // On every failure the file keeps its name and nothing is stored.
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(storedCount(m_dbPath), 0);
}

void TestFrmImportarLeilao::failureWithoutHandlerShowsMessage()
{
    const QString file = m_workDir->filePath(QStringLiteral("leilao.txt"));
    QStringList fourCounted = threeNoteFile();
    fourCounted.last() = totalsLine(4, 40000);
    writeFile(file, fourCounted);
    m_form->edtFileNamePagadoria()->setText(file);
    std::optional<ShownBox> shown;
    ModalWatcher watcher(recordBox(shown));
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QVERIFY(shown.has_value());
    QCOMPARE(shown->text, CountError);
    QCOMPARE(shown->icon, QMessageBox::Critical);
    QVERIFY(!shown->hourglass);
    QCOMPARE(storedCount(m_dbPath), 0);
}

// Without a handler of its own the window hands its failures to the application's handler (which logs them
// in the program), never a message box of its own.
void TestFrmImportarLeilao::failureReachesTheApplicationHandler()
{
    const QString file = m_workDir->filePath(QStringLiteral("leilao.txt"));
    QStringList fourCounted = threeNoteFile();
    fourCounted.last() = totalsLine(4, 40000);
    writeFile(file, fourCounted);
    m_form->edtFileNamePagadoria()->setText(file);
    QStringList handled;
    QObject *sender = nullptr;
    // setHandler returns the handler it replaces, which is put back once the click has finished.
    const GuardedApplication::Handler previous =
        GuardedApplication::setHandler([&](QObject *from, std::exception_ptr error) {
            sender = from;
            handled << GuardedApplication::messageOf(error);
        });
    std::optional<ShownBox> shown;
    ModalWatcher watcher(recordBox(shown), 300);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QTest::qWait(400);
    // Restored before any check, since a failing QCOMPARE returns at once and would otherwise
    // leave this handler in place for the tests that follow.
    GuardedApplication::setHandler(previous);
    QCOMPARE(handled, QStringList{CountError});
    // The application's handler is told the failure came from the import window itself.
    QCOMPARE(sender, static_cast<QObject *>(m_form.get()));
    QVERIFY(!shown.has_value());
    QVERIFY(m_form->isVisible());
    QCOMPARE(storedCount(m_dbPath), 0);
}

// A rule of the database refuses a note: the application's handler gets the Portuguese text naming the line,
// with the engine's own text kept under it for the details and the log; nothing is stored.
void TestFrmImportarLeilao::databaseRefusalTold()
{
    // The window's connection is withdrawn and closed while the constraint is added through execOn
    // on the same file, then reopened and published again.
    MainConnection::withdraw();
    m_db->close();
    execOn(m_dbPath,
           {QStringLiteral("alter table CONTROLE add constraint CK_NOTA_3 check (NOTA_NUMERO <> 3)")});
    m_db->open();
    MainConnection::publish(m_db.get(), m_globals.get());
    const QString file = m_workDir->filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    m_form->edtFileNamePagadoria()->setText(file);
    QStringList handled;
    QStringList engineTexts;
    const GuardedApplication::Handler previous =
        GuardedApplication::setHandler([&](QObject *, std::exception_ptr error) {
            handled << GuardedApplication::messageOf(error);
            // Rethrown only to reach the database error's engine text; exceptions of any other
            // type add nothing, so a count of 1 proves the failure was a DatabaseError.
            try {
                std::rethrow_exception(error);
            } catch (const db::DatabaseError &e) {
                engineTexts << e.engineMessage();
            } catch (...) {
            }
        });
    std::optional<ShownBox> shown;
    ModalWatcher watcher(recordBox(shown), 300);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QTest::qWait(400);
    GuardedApplication::setHandler(previous);
    // The message names the line, the note, the rule and its table, and states that none were
    // imported.
    QCOMPARE(handled,
             QStringList{QStringLiteral("Linha 3: a nota 3 não foi gravada: os valores não atendem à "
                                        "regra CK_NOTA_3 da tabela CONTROLE. Nenhuma nota foi "
                                        "importada.")});
    QCOMPARE(engineTexts.size(), 1);
    QVERIFY2(engineTexts.first().contains(QStringLiteral("Operation violates CHECK constraint CK_NOTA_3")),
             qPrintable(engineTexts.first()));
    QVERIFY(!shown.has_value());
    // Notes 1 and 2 were not kept either, so the count stays 0.
    QCOMPARE(storedCount(m_dbPath), 0);
    QVERIFY(QFileInfo::exists(file));
    // A refused import leaves the file under its old name.
    QVERIFY(!QFileInfo::exists(TdmImportaLeilao::ImportedFileName(file)));
}

namespace {

/// What a long import showed while it ran, seen from a timer that only fires when the import lets the
/// program's events run.
struct LongImport
{
    QStringList steps; // the progress bar's texts, in the order shown
    QList<int> values; // its values, each time it was seen
    int maximum = 0;
    QString cancelCaption;      // of "&Fechar" meanwhile
    // ANDed over every sample, so it ends false if either button was seen disabled even once.
    bool buttonsEnabled = true; // "Procurar..." or "&Importar" while the import ran
};

/// Calls onProgress every time the events run while the window's progress bar shows.
std::unique_ptr<QTimer> watchProgress(TfrmImportarLeilao &form, LongImport &seen,
                                      std::function<void(QProgressBar *)> onProgress = {})
{
    // With a zero interval the timer fires whenever the event loop is free, so samples are taken
    // only while the import runs events. The caller owns the timer; resetting it stops sampling,
    // and form and seen must outlive it.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(0);
    QObject::connect(timer.get(), &QTimer::timeout, [&form, &seen, onProgress] {
        QProgressBar *bar = form.pbImportacao();
        // Samples are taken only while the bar is visible, that is, while an import runs.
        if (!bar->isVisible())
            return;
        // Consecutive samples with the same format are kept once, so steps lists each pass a
        // single time, in order.
        if (seen.steps.isEmpty() || seen.steps.last() != bar->format())
            seen.steps << bar->format();
        seen.values << bar->value();
        seen.maximum = bar->maximum();
        seen.cancelCaption = form.btnCancel()->text();
        seen.buttonsEnabled =
            seen.buttonsEnabled && form.btnOK()->isEnabled() && form.btnSelecionarPagadoria()->isEnabled();
        if (onProgress)
            onProgress(bar);
    });
    timer->start();
    return timer;
}

} // namespace

QString TestFrmImportarLeilao::chooseGeneratedFile(int notes)
{
    const QString file = m_workDir->filePath(QStringLiteral("grande.txt"));
    // qFatal ends the whole run if the generated file cannot be written.
    if (!bench::writeLeilaoFile(file, notes))
        qFatal("cannot write %s", qPrintable(file));
    m_form->edtFileNamePagadoria()->setText(file);
    return file;
}

// 3,000 notes: a bar beside the buttons shows each pass over the file while the program keeps handling its
// events, no other window opens before the success box, and the import window can neither close nor start a
// second import meanwhile.
void TestFrmImportarLeilao::longImportShowsProgress()
{
    const int notes = 3000;
    const QString file = chooseGeneratedFile(notes);
    int errors = 0;
    m_form->setErrorHandler([&errors](std::exception_ptr) { ++errors; });
    const QSize size = m_form->size();

    LongImport seen;
    bool closed = false;
    const auto poll = watchProgress(*m_form, seen, [&](QProgressBar *) {
        // Only on the first sample: the close, the second click and the keys below are tried once,
        // while the import runs.
        if (seen.values.size() != 1)
            return;
        // What an impatient user tries: close the window, press "&Importar" again.
        m_form->close();
        closed = !m_form->isVisible();
        QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
        // Three rounds of Return, Space and Tab, sent to whatever control has the focus at that
        // moment.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    });
    std::optional<ShownBox> shown;
    ModalWatcher watcher(recordBox(shown));
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);

    QCOMPARE(errors, 0);
    QVERIFY(shown.has_value()); // the first window to open
    QCOMPARE(shown->text, QStringLiteral("Importação de leilão concluída."));
    // Two passes over the file: a check, then the import.
    QCOMPARE(seen.steps, (QStringList{QStringLiteral("Verificando o arquivo... %p%"),
                                      QStringLiteral("Importando as notas... %p%")}));
    // 3000 note lines plus the totals line gives a maximum of 3001.
    QCOMPARE(seen.maximum, notes + 1); // the lines of the file
    // More than four samples show that events ran many times during the import.
    QVERIFY(seen.values.size() > 4);
    QCOMPARE(seen.cancelCaption, QStringLiteral("Cancelar"));
    QVERIFY(!seen.buttonsEnabled);
    // The close during the import was refused.
    QVERIFY(!closed);
    QVERIFY(m_form->isVisible());
    // Showing the bar beside the buttons does not resize the window.
    QCOMPARE(m_form->size(), size);
    QVERIFY(!m_form->pbImportacao()->isVisible());
    QCOMPARE(m_form->btnCancel()->text(), QStringLiteral("&Fechar"));
    QVERIFY(m_form->btnOK()->isEnabled());
    QCOMPARE(storedCount(m_dbPath), notes);
    QVERIFY(QFileInfo::exists(TdmImportaLeilao::ImportedFileName(file)));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestFrmImportarLeilao::longImportCancelled_data()
{
    QTest::addColumn<QString>("step");
    // step picks the pass during which to cancel; byEscape chooses the Escape key over the
    // "Cancelar" button.
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("while checking, button") << "Verificando o arquivo... %p%" << false;
    QTest::newRow("while importing, button") << "Importando as notas... %p%" << false;
    QTest::newRow("while importing, Escape") << "Importando as notas... %p%" << true;
}

// Cancelled, the import stores nothing, the file keeps its name and the user is told; the same file then
// imports whole.
void TestFrmImportarLeilao::longImportCancelled()
{
    QFETCH(QString, step);
    QFETCH(bool, byEscape);
    const int notes = 3000;
    const QString file = chooseGeneratedFile(notes);
    int errors = 0;
    m_form->setErrorHandler([&errors](std::exception_ptr) { ++errors; });

    LongImport seen;
    bool cancelled = false;
    auto poll = watchProgress(*m_form, seen, [&](QProgressBar *bar) {
        // Cancels once only, during the chosen pass, after the bar reaches 1000 of its 3001.
        if (cancelled || bar->format() != step || bar->value() < 1000)
            return;
        cancelled = true;
        if (byEscape)
            QTest::keyClick(m_form.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(m_form->btnCancel(), Qt::LeftButton);
    });
    std::optional<ShownBox> shown;
    ModalWatcher watcher(recordBox(shown));
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);

    QVERIFY(cancelled);
    QCOMPARE(errors, 0);
    QVERIFY(shown.has_value());
    QCOMPARE(shown->title, QStringLiteral("Importação"));
    // A cancel is told as information, not handed on as a failure.
    QCOMPARE(shown->text, QStringLiteral("Importação cancelada. Nenhuma nota foi importada."));
    QCOMPARE(shown->icon, QMessageBox::Information);
    QVERIFY(!shown->hourglass);
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->btnCancel()->text(), QStringLiteral("&Fechar"));
    QCOMPARE(storedCount(m_dbPath), 0);
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(TdmImportaLeilao::ImportedFileName(file)));

    // With polling stopped, the same file imports all 3000 notes, showing the cancel kept nothing.
    poll.reset();
    std::optional<ShownBox> again;
    ModalWatcher second(recordBox(again));
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QVERIFY(again.has_value());
    QCOMPARE(again->text, QStringLiteral("Importação de leilão concluída."));
    QCOMPARE(storedCount(m_dbPath), notes);
}

// Another user's import renamed the file while this one was still checking it: the user is told that the file
// is gone, never left without a word.
void TestFrmImportarLeilao::fileGoneDuringCheck()
{
    // Same 3000-note file as the long import tests.
    const QString file = chooseGeneratedFile(3000);
    QStringList messages;
    m_form->setErrorHandler(
        [&messages](std::exception_ptr error) { messages << TfrmImportarLeilao::ErrorMessage(error); });
    LongImport seen;
    const auto poll = watchProgress(*m_form, seen, [&](QProgressBar *bar) {
        // Once the bar reaches 1000 the file is renamed to its imported name, as another user's
        // import would do; the exists check means it is renamed only once.
        if (bar->value() >= 1000 && QFileInfo::exists(file))
            QVERIFY(QFile::rename(file, TdmImportaLeilao::ImportedFileName(file)));
    });
    std::optional<ShownBox> shown;
    ModalWatcher watcher(recordBox(shown), 300);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QTest::qWait(400);
    QVERIFY(!shown.has_value());
    // Reported as the missing file, through the handler, with no success box.
    QCOMPARE(messages, QStringList{QStringLiteral("Arquivo %1 não existe.").arg(file)});
    QCOMPARE(storedCount(m_dbPath), 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A long file refused at its last line: the message comes with the window as it was before the import.
void TestFrmImportarLeilao::longImportFailureRestoresWindow()
{
    const int notes = 3000;
    QByteArray bytes = bench::generateLeilaoFile(notes);
    // Removes the two bytes of the final line break, so the last line is the totals record and
    // lastLine below is its first byte.
    bytes.chop(2); // the last line break
    const qsizetype lastLine = bytes.lastIndexOf('\n') + 1;
    // Replaces 10 characters starting one byte into that line with 3001, one more than the 3000
    // notes written.
    bytes.replace(lastLine + 1, 10, QByteArray("0000003001")); // the totals record counts one note more
    const QString file = m_workDir->filePath(QStringLiteral("grande.txt"));
    writeFile(file, bytes);
    m_form->edtFileNamePagadoria()->setText(file);
    LongImport seen;
    // Sampling only proves events ran; no action is taken.
    const auto poll = watchProgress(*m_form, seen);
    QStringList messages;
    bool restored = false;
    m_form->setErrorHandler([&](std::exception_ptr error) {
        messages << TfrmImportarLeilao::ErrorMessage(error);
        // Checked at the moment the handler runs: bar hidden, both buttons enabled and the cancel
        // button's caption back to "&Fechar".
        restored = !m_form->pbImportacao()->isVisible() && m_form->btnOK()->isEnabled() &&
                   m_form->btnSelecionarPagadoria()->isEnabled() &&
                   m_form->btnCancel()->text() == QStringLiteral("&Fechar");
    });
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QVERIFY(!seen.values.isEmpty());
    QCOMPARE(messages, QStringList{CountError});
    QVERIFY(restored);
    QCOMPARE(storedCount(m_dbPath), 0);
    QVERIFY(QFileInfo::exists(file));
    // Escape closes the window again.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
}

// The framework's dialog frame: "&Importar" and "&Fechar" at the bottom, today's date in the status bar,
// Escape closes it, no minimise or maximise button.
void TestFrmImportarLeilao::dialogFrame()
{
    TfrmImportarLeilao &form = *m_form;
    QCOMPARE(form.btnOK()->text(), QStringLiteral("&Importar"));
    QCOMPARE(form.btnCancel()->text(), QStringLiteral("&Fechar"));
    // The button is at least as wide as its size hint, so its caption is not cut.
    QVERIFY(form.btnOK()->width() >= form.btnOK()->sizeHint().width());
    QVERIFY(form.Info()->isVisible());
    // Panel 0 of the status bar shows the text zelTodayText() gives.
    QCOMPARE(form.Info()->panelText(0), zelTodayText());
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    // Escape closes the dialog with Rejected.
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

void TestFrmImportarLeilao::closeButton()
{
    // "&Fechar" closes the window as a rejection, the same as Escape.
    QTest::mouseClick(m_form->btnCancel(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Rejected));
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestFrmImportarLeilao)
#include "tst_frmimportarleilao.moc"
