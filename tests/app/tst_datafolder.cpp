// The program's start folder: the folder given as its argument, else the one set in the
// settings file, else the working directory; wrong arguments refused with exit code 2.
#include "DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void folderArgumentWins();
    void settingOrWorkingDirectory();
    void wrongArguments_data();
    void wrongArguments();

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
    QCOMPARE(DataFolder::enter({"inventory", m_data.path()}), std::nullopt);
    QCOMPARE(QDir::currentPath(), QDir(m_data.path()).canonicalPath());
}

void TestDataFolder::settingOrWorkingDirectory()
{
    QCOMPARE(DataFolder::configured(), QString());
    QCOMPARE(DataFolder::enter({"inventory"}), std::nullopt);
    QCOMPARE(QDir::currentPath(), m_start);
    setSetting(m_data.path());
    QCOMPARE(DataFolder::configured(), m_data.path());
    QCOMPARE(DataFolder::enter({"inventory"}), std::nullopt);
    QCOMPARE(QDir::currentPath(), QDir(m_data.path()).canonicalPath());
    // A database instead of a folder leaves the working directory to the program.
    QCOMPARE(DataFolder::enter({"inventory", "--server", "dbname=x"}), std::nullopt);
    QCOMPARE(QDir::currentPath(), QDir(m_data.path()).canonicalPath());
    // A set folder that is gone ends the program as tables that cannot be opened do.
    setSetting(m_data.filePath("gone"));
    QCOMPARE(DataFolder::enter({"inventory"}), std::optional<int>(1));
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
    QCOMPARE(DataFolder::enter(arguments), std::optional<int>(2));
    QCOMPARE(QDir::currentPath(), m_start);
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
