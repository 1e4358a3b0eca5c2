// The program's start folder: the folder given as its argument, else the one set in the
// settings file, else the working directory; wrong arguments refused with exit code 2, and Qt's
// own options told from the program's before there is an application object.
#include "DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void folderArgumentWins();
    void settingOrWorkingDirectory();
    void wrongArguments_data();
    void wrongArguments();
    void qtOptionsTakenOut_data();
    void qtOptionsTakenOut();

private:
    QTemporaryDir m_config;
    QTemporaryDir m_data;
    QString m_start = QDir::currentPath();
    void setSetting(const QString &folder);
};

void TestDataFolder::initTestCase()
{
    // Before the first settings object reads where the user's settings live; the program's
    // settings are of the native format on Linux and ini files on Windows.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestDataFolder::cleanup()
{
    QDir::setCurrent(m_start);
    QFile::remove(DataFolder::settingsFile());
}

void TestDataFolder::setSetting(const QString &folder)
{
    QVERIFY(QDir().mkpath(m_config.filePath("sarvanta")));
    QCOMPARE(QFileInfo(DataFolder::settingsFile()).absoluteDir(), QDir(m_config.filePath("sarvanta")));
    QFile file(DataFolder::settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nDataFolder=" + folder.toUtf8() + "\n");
}

void TestDataFolder::folderArgumentWins()
{
    QTemporaryDir other;
    setSetting(other.path());
    DataFolder::Request request;
    QCOMPARE(DataFolder::enterGiven({"inventory", "--choose-folder", m_data.path()}, request), std::nullopt);
    QVERIFY(request.folderGiven && request.chooseFolder && !request.server);
    QCOMPARE(QDir::currentPath(), QDir(m_data.path()).canonicalPath());
}

void TestDataFolder::settingOrWorkingDirectory()
{
    DataFolder::Request request;
    QCOMPARE(DataFolder::configured(), QString());
    QCOMPARE(DataFolder::enterGiven({"inventory"}, request), std::nullopt);
    QVERIFY(!request.folderGiven && !request.server);
    QCOMPARE(DataFolder::enterConfigured(), QString());
    QCOMPARE(QDir::currentPath(), m_start);
    setSetting(m_data.path());
    QCOMPARE(DataFolder::configured(), m_data.path());
    QCOMPARE(DataFolder::enterConfigured(), QString());
    QCOMPARE(QDir::currentPath(), QDir(m_data.path()).canonicalPath());
    // A database instead of a folder leaves the working directory to the program.
    DataFolder::Request server;
    QCOMPARE(DataFolder::enterGiven({"inventory", "--server", "dbname=x"}, server), std::nullopt);
    QVERIFY(server.server);
    QCOMPARE(QDir::currentPath(), QDir(m_data.path()).canonicalPath());
    // A set folder that is gone is a start-up failure: its text names the folder and the file.
    setSetting(m_data.filePath("gone"));
    const QString refusal = DataFolder::enterConfigured();
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(m_data.filePath("gone"))), qPrintable(refusal));
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(DataFolder::settingsFile())), qPrintable(refusal));
    QCOMPARE(QDir::currentPath(), QDir(m_data.path()).canonicalPath());
    // Remembering a folder sets it for the next start.
    DataFolder::remember(m_data.path());
    QCOMPARE(DataFolder::configured(), m_data.path());
}

void TestDataFolder::wrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("two folders") << QStringList{"inventory", "a", "b"};
    QTest::newRow("unknown option") << QStringList{"inventory", "--demo"};
    QTest::newRow("no such folder") << QStringList{"inventory", "/nonexistent/folder"};
    QTest::newRow("folder and server") << QStringList{"inventory", "a", "--server", "dbname=x"};
    QTest::newRow("server without its value") << QStringList{"inventory", "--server"};
}

void TestDataFolder::wrongArguments()
{
    QFETCH(QStringList, arguments);
    DataFolder::Request request;
    QCOMPARE(DataFolder::enterGiven(arguments, request), std::optional<int>(2));
    QCOMPARE(QDir::currentPath(), m_start);
}

void TestDataFolder::qtOptionsTakenOut_data()
{
    QTest::addColumn<QStringList>("raw");
    QTest::addColumn<QStringList>("own");
    QTest::newRow("none") << QStringList{"inventory", "--server", "x"} << QStringList{"inventory", "--server", "x"};
    QTest::newRow("value apart") << QStringList{"inventory", "-style", "Fusion", "/d"}
                                 << QStringList{"inventory", "/d"};
    QTest::newRow("two dashes, value joined")
        << QStringList{"inventory", "--platform=offscreen", "/d"} << QStringList{"inventory", "/d"};
    QTest::newRow("flag") << QStringList{"inventory", "-reverse", "/d"} << QStringList{"inventory", "/d"};
    QTest::newRow("not Qt's") << QStringList{"inventory", "--bogus"} << QStringList{"inventory", "--bogus"};
}

void TestDataFolder::qtOptionsTakenOut()
{
    QFETCH(QStringList, raw);
    QFETCH(QStringList, own);
    std::vector<QByteArray> bytes;
    std::vector<char *> argv;
    for (const QString &argument : raw)
        bytes.push_back(argument.toLocal8Bit());
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    QCOMPARE(DataFolder::ownArguments(int(argv.size()), argv.data()), own);
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
