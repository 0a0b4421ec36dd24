// Finding a running sibling program's window on a real X11 display. Offscreen (the suite's platform) there
// are no windows of other programs to find: the lookup answers false and the tests that need a display
// skip. Run by hand under Xvfb: QT_QPA_PLATFORM=xcb tst_runningprogram.

#include "framework/session/runningprogram.h"
#include "framework/session/siblingprograms.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class TstRunningProgram : public QObject
{
    Q_OBJECT

private slots:
    void offscreenFindsNothing();
    void findsAWindowByTitleOrClass_data();
    void findsAWindowByTitleOrClass();
};

void TstRunningProgram::offscreenFindsNothing()
{
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        QSKIP("only offscreen");
    QVERIFY(!RaiseRunningProgram({QStringLiteral("Usuários"), QStringLiteral("quintaris-usuarios")}));
}

void TstRunningProgram::findsAWindowByTitleOrClass_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("found");
    QTest::newRow("by title") << QStringLiteral("Usuários") << QStringLiteral("quintaris-usuarios") << true;
    QTest::newRow("by the program's name") << QStringLiteral("Outro") << QStringLiteral("xlogo") << true;
    QTest::newRow("neither") << QStringLiteral("Outro") << QStringLiteral("quintaris-usuarios") << false;
}

void TstRunningProgram::findsAWindowByTitleOrClass()
{
    QFETCH(QString, displayName);
    QFETCH(QString, executable);
    QFETCH(bool, found);
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X11 display");
    const QString xlogo = QStandardPaths::findExecutable(QStringLiteral("xlogo"));
    if (xlogo.isEmpty())
        QSKIP("xlogo is not installed");
    QProcess other;
    other.start(xlogo, {QStringLiteral("-title"), QStringLiteral("Usuários")});
    QVERIFY(other.waitForStarted());
    if (found)
        QTRY_VERIFY_WITH_TIMEOUT(RaiseRunningProgram({displayName, executable}), 10000);
    else {
        QTRY_VERIFY_WITH_TIMEOUT(RaiseRunningProgram({QStringLiteral("Usuários"), QString()}), 10000);
        QVERIFY(!RaiseRunningProgram({displayName, executable}));
    }
    other.terminate();
    QVERIFY(other.waitForFinished(5000));
}

QTEST_MAIN(TstRunningProgram)
#include "tst_runningprogram.moc"
