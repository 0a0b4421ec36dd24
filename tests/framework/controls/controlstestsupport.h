/*
 * Shared fixtures for the control tests. It provides a form window that records what the controls
 * hand up to it, and a two-row notes table on a fresh embedded database with its data set and data
 * source. It also provides a catcher for the error handler, a closer for modal message boxes, a
 * builder for further editable tables and a key-script player. ControleData must exist before any
 * widget is linked to its source, and it must be reset only after those widgets are gone.
 * ErrorCatcher and MessageBoxCloser work by lifetime: build them before the code under test runs,
 * then read their lists.
 */
#pragma once

#include "testdatabase.h"

#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zelevents.h"
#include "framework/controls/zelformhandler.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

/// A window standing in for the base form: records the Escapes handed to it and the arrow-key messages.
class FormWindow : public QWidget, public ZelFormHandler
{
public:
    int escapes = 0;
    QList<int> arrowKeys;
    // Claims every key by returning true, so nothing handed here travels further; only Escapes are
    // counted, which lets a test expect exactly one per key press.
    bool dialogKey(int key) override
    {
        if (key == Qt::Key_Escape)
            ++escapes;
        return true;
    }

protected:
    bool event(QEvent *e) override
    {
        // Records the key of each arrow-key event in arrival order, then still passes every event
        // on to QWidget.
        if (e->type() == ZelEvents::ArrowKeyOnButton)
            arrowKeys << static_cast<ZelArrowKeyEvent *>(e)->key();
        return QWidget::event(e);
    }
};

/// The notes table of the office, enough of it for the controls, on a fresh embedded database.
struct ControleData
{
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<db::DataSet> ds;
    std::unique_ptr<db::DataSource> source;

    // Builds in order: database, then table and rows, then set and source, then open. A database
    // error while building aborts the whole test run through qFatal with its message.
    void create()
    {
        db = std::make_unique<TestDatabase>();
        try {
            exec();
        } catch (const ::db::DatabaseError &e) {
            qFatal("%s", qPrintable(e.message()));
        }
        setUp();
    }

    // Row 1 fills most columns, with goods 1234.5 and both text dates. Row 2 sets only its name
    // and goods 0 and leaves the rest null.
    void exec()
    {
        db->exec({QStringLiteral(
            "create table CONTROLE (ID integer not null primary key, LEILAO_DATA date, "
            "LEILAO_NUMERO varchar(10), CLI_TIPO_PESSOA integer, CLI_DOCUMENTO varchar(14), "
            "CLI_NOME varchar(20), NOTA_NUMERO integer, NOTA_MERCADORIA double precision, "
            "NOTA_TOTAL double precision, DATA_STR varchar(8), MES_STR varchar(6), OBS varchar(10), "
            "CODIGO char(3))")});
        db->exec(
            {QStringLiteral(
                 "insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_NOME, "
                 "NOTA_NUMERO, NOTA_MERCADORIA, DATA_STR, MES_STR) values (1, '2005-03-15', "
                 "'L1', 1, 'MARIA', 1234, 1234.5, '20050315', '200503')"),
             QStringLiteral("insert into CONTROLE (ID, CLI_NOME, NOTA_MERCADORIA) values (2, 'JOSE', 0)")});
    }

    void setUp()
    {
        ds = std::make_unique<db::DataSet>();
        ds->setObjectName(QStringLiteral("CONTROLE"));
        ds->setDatabase(&db->database());
        ds->setTransaction(&db->transaction());
        ds->setSelectSql(QStringLiteral("select * from CONTROLE order by ID"));
        ds->setInsertSql(QStringLiteral(
            "insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, CLI_DOCUMENTO, CLI_NOME, "
            "NOTA_NUMERO, NOTA_MERCADORIA, NOTA_TOTAL, DATA_STR, MES_STR, OBS, CODIGO) values (:ID, "
            ":LEILAO_DATA, "
            ":LEILAO_NUMERO, :CLI_TIPO_PESSOA, :CLI_DOCUMENTO, :CLI_NOME, :NOTA_NUMERO, :NOTA_MERCADORIA, "
            ":NOTA_TOTAL, :DATA_STR, :MES_STR, :OBS, :CODIGO)"));
        // ID is never in the set list; the row is found through :OLD_ID, so an edited record keeps
        // the key it was read with.
        ds->setModifySql(QStringLiteral(
            "update CONTROLE set LEILAO_DATA = :LEILAO_DATA, LEILAO_NUMERO = :LEILAO_NUMERO, CLI_TIPO_PESSOA "
            "= "
            ":CLI_TIPO_PESSOA, CLI_DOCUMENTO = :CLI_DOCUMENTO, CLI_NOME = :CLI_NOME, NOTA_NUMERO = "
            ":NOTA_NUMERO, "
            "NOTA_MERCADORIA = :NOTA_MERCADORIA, NOTA_TOTAL = :NOTA_TOTAL, DATA_STR = :DATA_STR, MES_STR = "
            ":MES_STR, OBS = :OBS, CODIGO = :CODIGO where ID = :OLD_ID"));
        source = std::make_unique<db::DataSource>();
        source->setDataSet(ds.get());
        open();
    }

    // Tests that close the set reopen it through here rather than through ds->open() alone, so the
    // two money columns are marked currency on every open.
    void open()
    {
        ds->open();
        ds->fieldByName(QStringLiteral("NOTA_MERCADORIA")).setCurrency(true);
        ds->fieldByName(QStringLiteral("NOTA_TOTAL")).setCurrency(true);
    }

    // Destroys in reverse order of creation. The source holds a pointer to the set, and the set
    // holds pointers to the database's connection and transaction, so none may outlive what it
    // points to.
    void reset()
    {
        source.reset();
        ds.reset();
        db.reset();
    }

    db::Field &field(const QString &name) { return ds->fieldByName(name); }
};

/// Collects what the controls hand to the application's error handler.
class ErrorCatcher
{
public:
    // Installs its own handler and keeps the one it replaced; each exception handed over becomes
    // text through messageOf and is appended to messages.
    ErrorCatcher()
    {
        m_previous = ZelErrorHandler::install(
            [this](std::exception_ptr e) { messages << ZelErrorHandler::messageOf(e); });
    }
    // Puts the replaced handler back, so nested catchers unwind in reverse order.
    ~ErrorCatcher() { ZelErrorHandler::install(m_previous); }
    QStringList messages;

private:
    ZelErrorHandler::Handler m_previous;
};

/// Closes the message boxes a call opens, recording their texts; armed before the call that blocks.
class MessageBoxCloser : public QObject
{
public:
    QStringList texts;
    // Polls every 10 ms because the blocking call runs the box's own event loop, where timers
    // still fire; that is why the closer must exist before the call.
    MessageBoxCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                texts << box->text();
                box->accept();
            } else if (modal && m_clock.elapsed() > 5000) {
                modal->close();
            }
        });
        m_clock.start();
        m_timer.start();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

/// A data set over one more table of the test database, editable through its ID.
inline std::unique_ptr<db::DataSet> openTable(TestDatabase &database, const QString &table,
                                              const QStringList &columns)
{
    auto ds = std::make_unique<db::DataSet>();
    ds->setObjectName(table);
    ds->setDatabase(&database.database());
    ds->setTransaction(&database.transaction());
    ds->setSelectSql(QStringLiteral("select * from %1 order by ID").arg(table));
    // With table T and columns A, B: update T set A = :A,B = :B where ID = :OLD_ID, and insert
    // into T (ID, A,B) values (:ID, :A, :B). ID must not be among the columns, since both
    // statements already name it.
    QStringList sets;
    for (const QString &c : columns)
        sets << QStringLiteral("%1 = :%1").arg(c);
    ds->setModifySql(QStringLiteral("update %1 set %2 where ID = :OLD_ID").arg(table, sets.join(u',')));
    ds->setInsertSql(QStringLiteral("insert into %1 (ID, %2) values (:ID, :%3)")
                         .arg(table, columns.join(u','), columns.join(QStringLiteral(", :"))));
    ds->open();
    return ds;
}

/// Plays a key script into the widget: "<" Backspace, ">" Delete, "H" Home, "E" End, "L" Left, "R" Right,
/// "S" Shift+Right, "Z" Shift+End, "A" the whole text selected (Home, Shift+End); any other character is
/// typed.
inline void playKeys(QWidget *w, const QString &script)
{
    // Each character is one step. Upper-case letters listed above, < and > are commands and cannot
    // be typed; lower-case letters and digits are typed. Example: "abcLLS<" types abc, steps back
    // before b, selects b and erases it, leaving ac.
    for (QChar c : script) {
        switch (c.unicode()) {
        case u'<':
            QTest::keyClick(w, Qt::Key_Backspace);
            break;
        case u'>':
            QTest::keyClick(w, Qt::Key_Delete);
            break;
        case u'H':
            QTest::keyClick(w, Qt::Key_Home);
            break;
        case u'E':
            QTest::keyClick(w, Qt::Key_End);
            break;
        case u'L':
            QTest::keyClick(w, Qt::Key_Left);
            break;
        case u'R':
            QTest::keyClick(w, Qt::Key_Right);
            break;
        case u'S':
            QTest::keyClick(w, Qt::Key_Right, Qt::ShiftModifier);
            break;
        case u'Z':
            QTest::keyClick(w, Qt::Key_End, Qt::ShiftModifier);
            break;
        case u'A':
            QTest::keyClick(w, Qt::Key_Home);
            QTest::keyClick(w, Qt::Key_End, Qt::ShiftModifier);
            break;
        default:
            QTest::keyClicks(w, QString(c));
        }
    }
}
