/*
 * Checks that each listed user folder a test might write to resolves inside the temporary home set
 * up by testhome. Each path is a data row, and every row also confirms that the home exists under
 * the temp folder and differs from the real home. Another test starts the engine and keeps its
 * root and database out of the real data folder. With --print-home the program reports its own
 * home, so a child copy of itself can be checked.
 */
#include "testdatabase.h"
#include "testhome.h"

#include "platform/db/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>

// Whatever a test writes under "the user's folders" must land in the test program's temporary home: the real
// home of whoever runs the tests is never touched.
class TstTestHome : public QObject
{
    Q_OBJECT

private slots:
    void foldersAreInTheTemporaryHome_data();
    void foldersAreInTheTemporaryHome();
    void engineStaysOutOfTheRealDataFolder();
    void eachProgramHasAHomeOfItsOwn();
};

namespace {

bool isInside(const QString &path, const QString &folder)
{
    const QString clean = QDir::cleanPath(path);
    const QString base = QDir::cleanPath(folder);
    // Comparing against base plus a slash keeps /tmp/ab from counting as inside /tmp/a; a path
    // equal to the folder counts as inside.
    return clean == base || clean.startsWith(base + QLatin1Char('/'));
}

} // namespace

void TstTestHome::foldersAreInTheTemporaryHome_data()
{
    QTest::addColumn<QString>("path");
    for (const char *variable :
         {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        QTest::newRow(variable) << qEnvironmentVariable(variable);
    QTest::newRow("program's data folder") << db::Engine::userDataDirectory();
    QTest::newRow("default local database")
        << QDir(db::Engine::userDataDirectory()).filePath(QStringLiteral("quintaris.fdb"));
    QTest::newRow("QDir::homePath") << QDir::homePath();
    const std::pair<const char *, QStandardPaths::StandardLocation> locations[] = {
        {"AppDataLocation", QStandardPaths::AppDataLocation},
        {"GenericDataLocation", QStandardPaths::GenericDataLocation},
        {"AppConfigLocation", QStandardPaths::AppConfigLocation},
        {"GenericConfigLocation", QStandardPaths::GenericConfigLocation},
        {"CacheLocation", QStandardPaths::CacheLocation},
        {"GenericCacheLocation", QStandardPaths::GenericCacheLocation},
    };
    for (const auto &[name, location] : locations)
        QTest::newRow(name) << QStandardPaths::writableLocation(location);
}

void TstTestHome::foldersAreInTheTemporaryHome()
{
    QFETCH(QString, path);
    const QString home = testhome::path();
    QVERIFY(!home.isEmpty());
    // The home must sit under Qt's temp folder, which follows TMPDIR just as the home's
    // constructor does.
    QVERIFY2(isInside(home, QDir::tempPath()), qPrintable(home));
    QVERIFY(QFileInfo(home).isDir());
    QVERIFY(QDir::cleanPath(home) != QDir::cleanPath(testhome::realHome()));
    QVERIFY2(isInside(path, home), qPrintable(path + QStringLiteral(" is outside ") + home));
}

void TstTestHome::engineStaysOutOfTheRealDataFolder()
{
    TestDatabase t; // starts the engine
    const QString root = db::Engine::root();
    QVERIFY(!root.isEmpty());
    QVERIFY(!testhome::realHome().isEmpty());
    // HOME now names the temporary home, so the real data folder is built from the saved real
    // home; the check above makes sure that folder is not just "/.local/share".
    QVERIFY2(!isInside(root, testhome::realHome() + QStringLiteral("/.local/share")), qPrintable(root));
    QVERIFY2(!isInside(t.path(), testhome::realHome() + QStringLiteral("/.local/share")),
             qPrintable(t.path()));
}

// A program the test starts (another test program here) gets a temporary home of its own, keeps the run's
// notion of the real home, and leaves nothing behind.
void TstTestHome::eachProgramHasAHomeOfItsOwn()
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    // The child handles --print-home before any QCoreApplication exists and prints its own home
    // and the real home it inherited.
    child.setArguments({QStringLiteral("--print-home")});
    child.start();
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The output ends with a newline, so split leaves a trailing empty entry; the first two
    // entries hold the home and the real home.
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(QLatin1Char('|'))));
    const QString childHome = lines.at(0);
    QVERIFY(!childHome.isEmpty());
    QVERIFY(childHome != testhome::path());
    QVERIFY2(isInside(childHome, QDir::tempPath()), qPrintable(childHome));
    QCOMPARE(lines.at(1), testhome::realHome());
    // The child has already exited, so its static home's destructor should have removed the
    // folder.
    QVERIFY2(!QFileInfo::exists(childHome), qPrintable(childHome + QStringLiteral(" was left behind")));
}

int main(int argc, char *argv[])
{
    if (argc == 2 && qstrcmp(argv[1], "--print-home") == 0) {
        std::printf("%s\n%s\n", qPrintable(testhome::path()), qPrintable(testhome::realHome()));
        // Exit code 1 tells the parent that the child's home folder does not exist.
        return QFileInfo(testhome::path()).isDir() ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TstTestHome test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_testhome.moc"
