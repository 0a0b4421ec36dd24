// Opens the SQL monitor over a fresh embedded database, sends it a few statements (one of them on several
// lines, chosen so that the memo shows it whole) and saves a picture of the monitor as the screen shows it
// (window frame included): run under a real display with a window manager.
// Usage: sqlmonitor_screenshot <file.png> [<question.png>]

#include "framework/controls/zellistview.h"
#include "framework/forms/clssqlmonitorform.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "screenshotsupport.h"

#include "testdatabase.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void run(TestDatabase &test, const QString &sql, const QList<std::pair<QString, QVariant>> &params = {})
{
    db::Statement st(&test.database(), &test.transaction());
    st.setSql(sql);
    for (const auto &[name, value] : params) {
        if (value.typeId() == QMetaType::Int)
            st.param(name).setInteger(value.toInt());
        else
            st.param(name).setString(value.toString());
    }
    st.execute();
    if (st.isOpen()) {
        while (st.next()) {
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    if (argc < 2) {
        std::fprintf(stderr, "usage: sqlmonitor_screenshot <file.png> [<question.png>]\n");
        return 2;
    }
    TestDatabase test;
    test.database().setTraceFlags(db::AllTraceFlags);
    test.exec(QStringLiteral("create table CLIENTE (ID integer not null primary key, NOME varchar(50), "
                             "DOCUMENTO varchar(14))"));

    TClsSQLMonitorForm *monitor = TClsSQLMonitorForm::Open();
    monitor->move(40, 40);
    screenshots::settle(300);
    const QString insert =
        QStringLiteral("insert into CLIENTE (ID, NOME, DOCUMENTO)\nvalues (:ID, :NOME, :DOC)");
    run(test, insert, {{"ID", 1}, {"NOME", QStringLiteral("JOSÉ DA CONCEIÇÃO")}, {"DOC", "52998224725"}});
    run(test, insert,
        {{"ID", 2}, {"NOME", QStringLiteral("LEILOEIRA D'OESTE LTDA")}, {"DOC", "11222333000181"}});
    test.transaction().commitRetaining();
    run(test, QStringLiteral("select ID, NOME\n  from CLIENTE\n where NOME like 'JOS%'\n order by NOME"));
    screenshots::settle(200);

    TZelListView *list = monitor->ZelListView1();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0).startsWith(QStringLiteral("Execute: insert"))) {
            list->setCurrentItem(list->topLevelItem(i));
            break;
        }
    }
    monitor->raise();
    monitor->activateWindow();
    screenshots::settle(700);
    const QRect frame = monitor->frameGeometry();
    QApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QString::fromLocal8Bit(argv[1]));
    std::printf("saved %s\n", argv[1]);

    if (argc > 2) {
        // A question asked by a window under the monitor while the monitor stays on top: the question shows
        // above the monitor.
        monitor->setStayOnTop(true);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Lançamento de Notas"));
        window.setGeometry(120, 160, 420, 300);
        window.show();
        screenshots::settle(500);
        QTimer::singleShot(800, [&] {
            screenshots::shootArea(QApplication::primaryScreen()->geometry(),
                                   QString::fromLocal8Bit(argv[2]));
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        QMessageBox::question(&window, QStringLiteral("Confirmar"),
                              QStringLiteral("Confirma a exclusão da nota?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    }
    monitor->close();
    screenshots::settle(100);
    return 0;
}
