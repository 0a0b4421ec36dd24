// "Histórico do Registro" as a person uses it: panels picked with the mouse, the wheel and the scroll bar,
// a window with thousands of log rows, and log texts holding accents, quotes, line breaks and bars.
#include "sessiontestsupport.h"

#include "framework/controls/zelbutton.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clsloghistory.h"
#include "framework/forms/zeldbctrlgrid.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/programdirectory.h"
#include "platform/db/database.h"
#include "platform/db/field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

/// Runs the handler on the history window once it is up; a window still open after 30 s is closed, so that
/// no test hangs.
class HistoryDriver
{
public:
    explicit HistoryDriver(std::function<void(TClsLogHistory *)> handler) : m_handler(std::move(handler))
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *h = qobject_cast<TClsLogHistory *>(QApplication::activeModalWidget());
            if (!h || !h->isVisible())
                return;
            if (!m_ran) {
                m_ran = true;
                h->activateWindow();
                QTRY_VERIFY(h->isActiveWindow());
                m_handler(h);
            } else if (m_clock.elapsed() > 30000) {
                h->reject();
            }
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void(TClsLogHistory *)> m_handler;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_ran = false;
};

/// A turn of the mouse wheel over a widget (the one under the pointer).
void turnWheel(QWidget *widget, int notches)
{
    const QPoint local = widget->rect().center();
    QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

QString logOf(TClsLogHistory *h)
{
    return h->USUARIO_LOG()->fieldByName(QStringLiteral("LOG")).asString();
}

QStringList memos(TClsLogHistory *h)
{
    QStringList shown;
    for (int i = 0; i < h->DBCtrlGrid()->RowCount(); ++i) {
        const TZelDBCtrlGrid::Panel &p = h->DBCtrlGrid()->PanelAt(i);
        if (!p.memo->isHidden())
            shown << p.memo->toPlainText();
    }
    return shown;
}

} // namespace

class TstClsLogHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mouseAndWheel();
    void wheelOverALongMemo();
    void thousandsOfRows();
    void tallerWindowTallerPanels();
    void oddTexts_data();
    void oddTexts();

private:
    void insertLogs(int count, const QString &form, int tableId, int user = 1);

    std::unique_ptr<SchemaTemplate> m_template;
    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<TClsDBDataModule> m_module;
    QString m_path;
    int m_copies = 0;
};

void TstClsLogHistory::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
}

void TstClsLogHistory::init()
{
    m_programDir = std::make_unique<QTemporaryDir>();
    ProgramDirectory::setPath(m_programDir->path());
    m_path = m_template->copy(QStringLiteral("h%1.fdb").arg(++m_copies));
    m_module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    m_module->dbMain->setDatabaseName(m_path);
    m_module->dbMain->open();
    m_module->ZelSQLGlobals->setUsuarioID(1);
    m_module->ZelSQLGlobals->setModuloID(1);
}

void TstClsLogHistory::cleanup()
{
    m_module.reset();
    ProgramDirectory::setPath({});
}

void TstClsLogHistory::insertLogs(int count, const QString &form, int tableId, int user)
{
    // Through the program's own log call, as the data-entry windows write it.
    m_module->ZelSQLGlobals->setUsuarioID(user);
    db::Transaction tr;
    tr.setDefaultDatabase(m_module->dbMain);
    tr.start();
    for (int i = 1; i <= count; ++i)
        m_module->LogActivity(&tr, QStringLiteral("Notas"), form, QStringLiteral("Alteração %1.").arg(i),
                              tableId);
    tr.commit();
    m_module->ZelSQLGlobals->setUsuarioID(1);
}

// A click on a panel (its title or its memo) makes its row the current one; the wheel over the panels and a
// click on the scroll bar's arrow move the panels, the current row staying among those shown.
void TstClsLogHistory::mouseAndWheel()
{
    insertLogs(12, QStringLiteral("frmNotas"), 9);
    QStringList seen;
    HistoryDriver driver([&](TClsLogHistory *h) {
        TZelDBCtrlGrid *grid = h->DBCtrlGrid();
        const auto state = [&] { return logOf(h) + u'|' + grid->PanelAt(0).memo->toPlainText(); };
        seen << state();
        QTest::mouseClick(grid->PanelAt(2).shape, Qt::LeftButton);
        seen << state();
        QTest::mouseClick(grid->PanelAt(4).memo->viewport(), Qt::LeftButton);
        seen << state();
        // Two notches down over a memo whose text fits: the panels move two rows.
        turnWheel(grid->PanelAt(1).memo->viewport(), -2);
        seen << state();
        QScrollBar *bar = grid->findChild<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(bar);
        // The down arrow at the bottom of the bar.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
        seen << state();
        QTest::mouseClick(h->btnOK(), Qt::LeftButton);
    });
    ShowHistory(QStringLiteral("frmNotas"), 9);
    QVERIFY(driver.ran());
    QCOMPARE(seen, (QStringList{
                       QStringLiteral("Alteração 12.|Alteração 12."),
                       QStringLiteral("Alteração 10.|Alteração 12."),
                       QStringLiteral("Alteração 8.|Alteração 12."),
                       QStringLiteral("Alteração 8.|Alteração 10."),
                       QStringLiteral("Alteração 8.|Alteração 9."),
                   }));
}

// Over a memo with more lines than it shows, the wheel scrolls its text first, then the panels.
void TstClsLogHistory::wheelOverALongMemo()
{
    insertLogs(7, QStringLiteral("frmNotas"), 3);
    QString log = QStringLiteral("Modificado:");
    for (int i = 1; i <= 12; ++i)
        log += QStringLiteral("|Campo %1:a>>b").arg(i);
    m_module->LogActivity(nullptr, QStringLiteral("Notas"), QStringLiteral("frmNotas"), log + u'.', 3);
    QList<int> memoValues;
    QList<int> tops;
    HistoryDriver driver([&](TClsLogHistory *h) {
        TZelDBCtrlGrid *grid = h->DBCtrlGrid();
        QPlainTextEdit *memo = grid->PanelAt(0).memo;
        QVERIFY(memo->verticalScrollBar()->maximum() > 0);
        for (int turn = 0; turn < 2; ++turn) {
            turnWheel(memo->viewport(), -1);
            memoValues << memo->verticalScrollBar()->value();
            tops << grid->TopRow();
        }
        for (int turn = 0; turn < 20 && grid->TopRow() == 0; ++turn)
            turnWheel(memo->viewport(), -1);
        tops << grid->TopRow();
        memoValues << memo->verticalScrollBar()->maximum();
        QTest::keyClick(h, Qt::Key_Escape);
    });
    ShowHistory(QStringLiteral("frmNotas"), 3);
    QVERIFY(driver.ran());
    QVERIFY2(memoValues.value(0) > 0 && memoValues.value(1) > memoValues.value(0),
             qPrintable(QString::number(memoValues.value(0))));
    QCOMPARE(tops.mid(0, 2), (QList<int>{0, 0}));
    QCOMPARE(tops.value(2), 1);
}

// The whole log of a busy window (every record, table ID 0) opens and is read to its oldest row with End.
void TstClsLogHistory::thousandsOfRows()
{
    insertLogs(3000, QStringLiteral("frmNotas"), 0);
    insertLogs(500, QStringLiteral("frmOutra"), 0);
    int rows = 0;
    QStringList seen;
    HistoryDriver driver([&](TClsLogHistory *h) {
        rows = h->USUARIO_LOG()->recordCount();
        seen << logOf(h);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        seen << logOf(h) << memos(h).value(4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        seen << logOf(h);
        QTest::keyClick(h, Qt::Key_Escape);
    });
    ShowHistory(QStringLiteral("frmNotas"), 0);
    QVERIFY(driver.ran());
    QCOMPARE(rows, 3000);
    QCOMPARE(seen, (QStringList{QStringLiteral("Alteração 3000."), QStringLiteral("Alteração 1."),
                                QStringLiteral("Alteração 1."), QStringLiteral("Alteração 6.")}));
}

// A tool window made taller by its user gives the room to its five panels: every memo shows more lines, and
// no empty space is left under the last panel.
void TstClsLogHistory::tallerWindowTallerPanels()
{
    insertLogs(6, QStringLiteral("frmNotas"), 3);
    QList<int> before;
    QList<int> after;
    int gridHeight = 0;
    int bottom = 0;
    Qt::WindowFlags flags;
    HistoryDriver driver([&](TClsLogHistory *h) {
        flags = h->windowFlags();
        TZelDBCtrlGrid *grid = h->DBCtrlGrid();
        for (int i = 0; i < grid->RowCount(); ++i)
            before << grid->PanelAt(i).memo->height();
        h->resize(h->width(), h->height() + 250);
        QTRY_VERIFY(grid->PanelAt(0).memo->height() > before.value(0));
        for (int i = 0; i < grid->RowCount(); ++i)
            after << grid->PanelAt(i).memo->height();
        gridHeight = grid->height();
        const QWidget *last = grid->PanelAt(grid->RowCount() - 1).panel;
        bottom = last->mapTo(grid, QPoint(0, last->height())).y();
        QTest::keyClick(h, Qt::Key_Escape);
    });
    ShowHistory(QStringLiteral("frmNotas"), 3);
    QVERIFY(driver.ran());
    // A tool window that sizes, with a close button and nothing else on its title bar.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(after.size(), 5);
    for (int i = 0; i < after.size(); ++i) {
        QVERIFY2(after.at(i) >= before.at(i) + 40,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before.at(i)).arg(after.at(i))));
        QVERIFY(qAbs(after.at(i) - after.at(0)) <= 2); // the current panel's frame takes its share
    }
    QVERIFY2(gridHeight - bottom < 10, qPrintable(QStringLiteral("%1 of %2").arg(bottom).arg(gridHeight)));
}

void TstClsLogHistory::oddTexts_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("memo");
    QTest::newRow("accents and quotes")
        << QStringLiteral("Modificado:|Nome:D'Ávila \"Leilões\">>João Conceição.")
        << QStringLiteral("Modificado:\nNome:D'Ávila \"Leilões\">>João Conceição.");
    QTest::newRow("line break inside a value") << QStringLiteral("Modificado:|Obs:linha 1\r\nlinha 2>>nada.")
                                               << QStringLiteral("Modificado:\nObs:linha 1\nlinha 2>>nada.");
    QTest::newRow("bar first and last")
        << QStringLiteral("|Excluído:|Valor:10,00|") << QStringLiteral("Excluído:\nValor:10,00\n");
    QTest::newRow("only bars") << QStringLiteral("|||") << QStringLiteral("\n\n");
}

void TstClsLogHistory::oddTexts()
{
    QFETCH(QString, log);
    QFETCH(QString, memo);
    m_module->LogActivity(nullptr, QStringLiteral("Notas"), QStringLiteral("frm'Aspas"), log, 4);
    QStringList shown;
    QString name;
    HistoryDriver driver([&](TClsLogHistory *h) {
        shown = memos(h);
        name = h->DBCtrlGrid()->PanelAt(0).texts.value(2)->text();
        QTest::mouseClick(h->btnOK(), Qt::LeftButton);
    });
    ShowHistory(QStringLiteral("frm'Aspas"), 4);
    QVERIFY(driver.ran());
    QCOMPARE(shown, QStringList{memo});
    QCOMPARE(name, QStringLiteral("Administrador Sistema"));
}

QTEST_MAIN(TstClsLogHistory)
#include "tst_clsloghistory.moc"
