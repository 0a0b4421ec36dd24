/*
 * Tests the session globals and their work date. A fresh TZelSQLGlobals has no user, no module, no
 * data sets and today's date with the mask "dd/mm/yyyy". A day, month or year write that would
 * make an invalid date leaves the whole date unchanged. The caption wraps the masked date as " -
 * (…)". Every date write posts a DataAtualChangedEvent to top-level windows except one tagged 1,
 * and CountingWindow counts those events.
 */
#include "framework/data/dataatual.h"
#include "framework/data/zelsqlglobals.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

/// A window that counts the work-date messages it receives.
class CountingWindow : public QWidget
{
public:
    explicit CountingWindow(QWidget *parent = nullptr) : QWidget(parent) {}
    int received = 0;

protected:
    bool event(QEvent *e) override
    {
        // Only the work-date event type is counted. Every event is still handed to QWidget::event,
        // so showing and painting work as usual.
        if (e->type() == DataAtualChangedEvent)
            ++received;
        return QWidget::event(e);
    }
};

// Chooses which part setter partWrites calls. It is declared as a metatype below so it can be a
// QTest data column.
enum class Part { Dia, Mes, Ano };

} // namespace

Q_DECLARE_METATYPE(Part)

class TstZelSQLGlobals : public QObject
{
    Q_OBJECT

private slots:
    void createdForNoSession();
    void partWrites_data();
    void partWrites();
    void dateCaption_data();
    void dateCaption();
    void refreshReachesWindowsNotTaggedOne();
    void everyWriteRefreshes();
};

void TstZelSQLGlobals::createdForNoSession()
{
    TZelSQLGlobals g;
    QCOMPARE(g.UsuarioID(), 0);
    QCOMPARE(g.ModuloID(), 0);
    QVERIFY(!g.IsSupervisor());
    QCOMPARE(g.DataSetCount(), 0);
    QVERIFY(g.ModuleList().isEmpty());
    QCOMPARE(g.DataAtual().Data(), QDate::currentDate());
    QCOMPARE(g.DataAtual().Mascara(), QStringLiteral("dd/mm/yyyy"));
    // The mask writes the month as "mm", but Qt's toString needs "MM" for the month, so the
    // expected text is built with "dd/MM/yyyy".
    QCOMPARE(g.DateCaption(),
             QStringLiteral(" - (%1)").arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

void TstZelSQLGlobals::partWrites_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<Part>("part");
    QTest::addColumn<int>("value");
    QTest::addColumn<QDate>("expected");
    // Month 2 on 31 January would give 31 February, which is not a date, so the whole date stays.
    // Month 3 gives 31 March, which is valid.
    QTest::newRow("31/01 then month 2") << QDate(2008, 1, 31) << Part::Mes << 2 << QDate(2008, 1, 31);
    QTest::newRow("31/01 then month 3") << QDate(2008, 1, 31) << Part::Mes << 3 << QDate(2008, 3, 31);
    QTest::newRow("15/02 then day 29 (leap)") << QDate(2008, 2, 15) << Part::Dia << 29 << QDate(2008, 2, 29);
    QTest::newRow("15/02 then day 30") << QDate(2008, 2, 15) << Part::Dia << 30 << QDate(2008, 2, 15);
    QTest::newRow("day 0") << QDate(2008, 2, 15) << Part::Dia << 0 << QDate(2008, 2, 15);
    QTest::newRow("month 13") << QDate(2008, 2, 15) << Part::Mes << 13 << QDate(2008, 2, 15);
    // 2009 is not a leap year, so 29 February 2009 is refused. 2012 is a leap year and is
    // accepted.
    QTest::newRow("29/02 then 2009") << QDate(2008, 2, 29) << Part::Ano << 2009 << QDate(2008, 2, 29);
    QTest::newRow("29/02 then 2012") << QDate(2008, 2, 29) << Part::Ano << 2012 << QDate(2012, 2, 29);
    // With no date set, a part write leaves the date null, and every part reads back as 0.
    QTest::newRow("no date, month 2") << QDate() << Part::Mes << 2 << QDate();
    // By these rows the setter accepts years 1 to 9999 only. 0, 10000 and 65535 all leave the date
    // unchanged. 65535 is the largest quint16, so the cast below keeps it intact.
    QTest::newRow("year 0") << QDate(2008, 2, 15) << Part::Ano << 0 << QDate(2008, 2, 15);
    QTest::newRow("year 9999") << QDate(2008, 2, 15) << Part::Ano << 9999 << QDate(9999, 2, 15);
    QTest::newRow("year 10000, beyond any date")
        << QDate(2008, 2, 15) << Part::Ano << 10000 << QDate(2008, 2, 15);
    QTest::newRow("year 65535") << QDate(2008, 2, 15) << Part::Ano << 65535 << QDate(2008, 2, 15);
}

void TstZelSQLGlobals::partWrites()
{
    QFETCH(QDate, start);
    QFETCH(Part, part);
    QFETCH(int, value);
    QFETCH(QDate, expected);
    TZelSQLGlobals g;
    TDataAtual &d = g.DataAtual();
    d.setData(start);
    switch (part) {
    case Part::Dia:
        d.setDia(quint16(value));
        break;
    case Part::Mes:
        d.setMes(quint16(value));
        break;
    case Part::Ano:
        d.setAno(quint16(value));
        break;
    }
    QCOMPARE(d.Data(), expected);
    QCOMPARE(d.Dia(), quint16(expected.isValid() ? expected.day() : 0));
    QCOMPARE(d.Mes(), quint16(expected.isValid() ? expected.month() : 0));
    QCOMPARE(d.Ano(), quint16(expected.isValid() ? expected.year() : 0));
}

void TstZelSQLGlobals::dateCaption_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("caption");
    QTest::newRow("default mask") << QDate(2008, 2, 15) << "dd/mm/yyyy"
                                  << " - (15/02/2008)";
    QTest::newRow("no date") << QDate() << "dd/mm/yyyy"
                             << "";
    QTest::newRow("month name") << QDate(2008, 3, 1) << "mmmm/yyyy"
                                << " - (Março/2008)";
    QTest::newRow("short day name") << QDate(2008, 3, 1) << "ddd dd"
                                    << " - (sáb 01)";
}

void TstZelSQLGlobals::dateCaption()
{
    QFETCH(QDate, date);
    QFETCH(QString, mask);
    TZelSQLGlobals g;
    // The mask is set before the date. everyWriteRefreshes shows the caption only picks up the
    // mask at a date write.
    g.DataAtual().setMascara(mask);
    g.DataAtual().setData(date);
    QTEST(g.DateCaption(), "caption");
}

void TstZelSQLGlobals::refreshReachesWindowsNotTaggedOne()
{
    CountingWindow plain;
    plain.show();
    CountingWindow taggedOne;
    taggedOne.setProperty(WindowTagProperty, 1);
    taggedOne.show();
    CountingWindow taggedTwo;
    taggedTwo.setProperty(WindowTagProperty, 2);
    taggedTwo.show();
    // A window that is created but not yet shown still gets the event; only the window tagged 1
    // and child widgets are skipped.
    CountingWindow hidden; // created but not shown yet: its caption must be right when it is
    auto *child = new CountingWindow(&plain);
    child->show();

    TZelSQLGlobals g;
    g.DataAtual().setData(QDate(2008, 2, 15));
    // The event is posted, not sent, so nothing arrives until the posted events are delivered.
    QCOMPARE(plain.received, 0); // posted, not sent
    QCoreApplication::sendPostedEvents();
    QCOMPARE(plain.received, 1);
    QCOMPARE(taggedOne.received, 0);
    QCOMPARE(taggedTwo.received, 1);
    QCOMPARE(hidden.received, 1);
    // The child widget gets nothing: only top-level windows are reached.
    QCOMPARE(child->received, 0);
}

void TstZelSQLGlobals::everyWriteRefreshes()
{
    CountingWindow w;
    w.show();
    TZelSQLGlobals g;
    TDataAtual &d = g.DataAtual();
    d.setData(QDate(2008, 1, 31));
    d.setMes(2);  // refused, still refreshed
    d.setDia(31); // same value
    d.setAno(2008);
    d.setData(QDate(2008, 1, 31));
    d.setMascara(QStringLiteral("yyyy")); // only stored
    QCoreApplication::sendPostedEvents();
    // Five date writes give five events: two setData, setMes, setDia and setAno. This counts the
    // refused month and the unchanged day. setMascara adds none.
    QCOMPARE(w.received, 5);
    // The "yyyy" mask was stored after the last date write, so the caption still shows the old
    // format.
    QCOMPARE(g.DateCaption(), QStringLiteral(" - (31/01/2008)"));
    d.setData(QDate());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w.received, 6);
    // A null date yields an empty caption, not " - ()".
    QCOMPARE(g.DateCaption(), QString());
}

QTEST_MAIN(TstZelSQLGlobals)
#include "tst_zelsqlglobals.moc"
