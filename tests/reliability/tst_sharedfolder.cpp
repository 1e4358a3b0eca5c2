// A folder of tables shared by several Unix users, and names that must not be followed: lock
// side files take their table's permission bits and group, so a second user can post; a side
// file that cannot be written while its table can, or that is a link, a directory or a pipe, is
// named at open; creating tables never creates a link's target nor writes over a file; a path
// whose bytes have no exact text is refused. Where permissions matter the tool runs as the
// unprivileged user "nobody" (the tests run as root); elsewhere those cases are skipped.
#include "CliRun.h"
#include "ForeignWrites.h"
#include "InventoryStore.h"
#include "StoreError.h"
#include "StoreSchema.h"
#include "TableFiles.h"
#include "UserIdentity.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

gid_t groupOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

QString openFailure(const QString &dir)
{
    try {
        InventoryStore store(dir);
        store.open();
    } catch (const StoreError &e) {
        return e.message();
    }
    return QString();
}

// A folder anyone may enter (QTemporaryDir makes it 0700), its tables writable by all: the
// shared folder of the steps that found the faults.
void createShared(const QTemporaryDir &top, const QString &dir)
{
    QVERIFY(QFile::setPermissions(top.path(), QFileDevice::Permissions(0x7755)));
    TableFiles::createAll(dir);
    QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
    for (const QString &table : StoreSchema::tableNames())
        QVERIFY(::chmod(QFile::encodeName(QDir(dir).filePath(TableFiles::fileName(table))).constData(), 0666) == 0);
}

} // namespace

class TestSharedFolder : public QObject {
    Q_OBJECT

private slots:
    // Made by one user under umask 022, the side files still carry the table's bits and group.
    void sideFilesTakeTheTablesBitsAndGroup()
    {
        QTemporaryDir top;
        const QString dir = top.filePath(QStringLiteral("t"));
        TableFiles::createAll(dir);
        const QString table = QDir(dir).filePath(QStringLiteral("tbpersediaan.db"));
        QVERIFY(::chmod(QFile::encodeName(table).constData(), 0660) == 0);
        const group *other = getgrnam("nogroup");
        if (UserIdentity::isSuperuser() && other)
            QVERIFY(::chown(QFile::encodeName(table).constData(), uid_t(-1), other->gr_gid) == 0);
        const mode_t oldMask = ::umask(022);
        const QString failure = openFailure(dir);
        ::umask(oldMask);
        QCOMPARE(failure, QString());
        const QString side = QDir(dir).filePath(QStringLiteral("tbpersediaan.lck"));
        QCOMPARE(modeOf(side) & 0777, mode_t(0660));
        QCOMPARE(groupOf(side), groupOf(table));
    }

    // Root checks the folder (making the side files), then another user posts a receipt.
    void secondUserPosts()
    {
        if (!canRunAs(QStringLiteral("nobody")))
            QSKIP("needs root, runuser and a user 'nobody' who can run the tool");
        QTemporaryDir top;
        const QString dir = top.filePath(QStringLiteral("t"));
        createShared(top, dir);
        QCOMPARE(cli({QStringLiteral("check"), dir}).exitCode, 0);
        ForeignWrites::exec(
            QDir(dir).filePath(QStringLiteral("tbpenerimaan_.db")),
            QStringLiteral(
                "INSERT INTO tbpenerimaan_ VALUES ('K002', 'Kain', 'F-1', 'CV', '2026-12-01', 5, 2, 10, NULL)"));
        const CliRun posted =
            cliAs(QStringLiteral("nobody"), {QStringLiteral("post"), QStringLiteral("receipts"), dir});
        QVERIFY2(posted.exitCode == 0, qPrintable(posted.err));
        const CliRun checked = cliAs(QStringLiteral("nobody"), {QStringLiteral("check"), dir});
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.err));
    }

    // A side file the second user cannot write, while the table is writable: named at open and
    // by check, never a silent read-only table.
    void unwritableSideFileNamed()
    {
        if (!canRunAs(QStringLiteral("nobody")))
            QSKIP("needs root, runuser and a user 'nobody' who can run the tool");
        QTemporaryDir top;
        const QString dir = top.filePath(QStringLiteral("t"));
        createShared(top, dir);
        QCOMPARE(cli({QStringLiteral("check"), dir}).exitCode, 0);
        QVERIFY(::chmod(QFile::encodeName(QDir(dir).filePath(QStringLiteral("tbpersediaan.lck"))).constData(), 0644)
                == 0);
        for (const QStringList &arguments : {QStringList{QStringLiteral("check"), dir},
                                             QStringList{QStringLiteral("post"), QStringLiteral("receipts"), dir}}) {
            const CliRun run = cliAs(QStringLiteral("nobody"), arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral("cannot lock rows of tbpersediaan.db: Permission denied")),
                     qPrintable(run.err));
        }
    }

    // Whatever stands in the side file's place is named, and nothing it points to is made.
    void sideFileOfTheWrongKindNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("link to a missing file")
            << "link"
            << "cannot lock rows of tbpersediaan.db: tbpersediaan.lck is a symbolic link";
        QTest::newRow("directory") << "directory" << "cannot lock rows of tbpersediaan.db: Is a directory";
        QTest::newRow("pipe") << "pipe" << "cannot lock rows of tbpersediaan.db: tbpersediaan.lck is not a plain file";
    }
    void sideFileOfTheWrongKindNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir top;
        const QString dir = top.filePath(QStringLiteral("t"));
        TableFiles::createAll(dir);
        const QByteArray side = QFile::encodeName(QDir(dir).filePath(QStringLiteral("tbpersediaan.lck")));
        const QString target = top.filePath(QStringLiteral("elsewhere"));
        if (kind == u"link")
            QVERIFY(::symlink(QFile::encodeName(target).constData(), side.constData()) == 0);
        else if (kind == u"directory")
            QVERIFY(::mkdir(side.constData(), 0755) == 0);
        else
            QVERIFY(::mkfifo(side.constData(), 0666) == 0);
        QCOMPARE(openFailure(dir), message);
        QVERIFY(!QFileInfo::exists(target));
    }

    // A table name taken by a link, dangling or not, is refused: no target is created, no file
    // written over, nothing else of the set left behind.
    void createFollowsNoLink_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("dangling link") << false;
        QTest::newRow("link to a file") << true;
    }
    void createFollowsNoLink()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir top;
        const QString dir = top.filePath(QStringLiteral("t"));
        QVERIFY(QDir().mkpath(dir));
        const QString target = top.filePath(QStringLiteral("target"));
        if (targetExists) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        const QString link = QDir(dir).filePath(QStringLiteral("tbpengeluaran_.db"));
        QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0);
        const CliRun run = cli({QStringLiteral("create"), dir});
        QCOMPARE(run.err, QStringLiteral("Refused to write through a symbolic link: %1.\n").arg(link));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QFileInfo::exists(target), targetExists);
        if (targetExists) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("precious"));
        }
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{QStringLiteral("tbpengeluaran_.db")});
    }

    // Links among the folders of the path are followed, as every program follows them.
    void createFollowsLinksAbove_data()
    {
        QTest::addColumn<QString>("path"); // under the test's folder, where "link" leads to "real"
        QTest::addColumn<QString>("landing");
        QTest::newRow("the folder itself a link") << "link" << "real";
        QTest::newRow("a link higher up, folders to make below it") << "link/new/tables" << "real/new/tables";
    }
    void createFollowsLinksAbove()
    {
        QFETCH(QString, path);
        QFETCH(QString, landing);
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkdir(QStringLiteral("real")));
        QVERIFY(QFile::link(QStringLiteral("real"), top.filePath(QStringLiteral("link"))));
        const CliRun run = cli({QStringLiteral("create"), top.filePath(path), QStringLiteral("--demo")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(cli({QStringLiteral("check"), top.filePath(landing)}).exitCode, 0);
    }

    // A copy of a folder only its group may read is no wider: made by root or by a user of that
    // group, under umask 022, the folder and its files keep the source's bits and group.
    void backupNoWiderThanItsSource_data()
    {
        QTest::addColumn<QString>("user"); // who makes the copy; empty for whoever runs the test
        QTest::newRow("the tables' owner") << QString();
        QTest::newRow("another user of the group") << QStringLiteral("nobody");
    }
    void backupNoWiderThanItsSource()
    {
        QFETCH(QString, user);
        const group *nogroup = getgrnam("nogroup");
        const passwd *nobody = getpwnam("nobody");
        if (!user.isEmpty() && !(canRunAs(user) && nogroup && nobody && nobody->pw_gid == nogroup->gr_gid))
            QSKIP("needs root, runuser and a user 'nobody' of the group 'nogroup' who can run the tool");
        QTemporaryDir top;
        QVERIFY(QFile::setPermissions(top.path(), QFileDevice::Permissions(0x7777)));
        const QString dir = top.filePath(QStringLiteral("t")), copy = top.filePath(QStringLiteral("copies/2026-12-21"));
        TableFiles::createAll(dir);
        const gid_t group = user.isEmpty() ? ::getegid() : nogroup->gr_gid;
        QVERIFY(::chown(QFile::encodeName(dir).constData(), uid_t(-1), group) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 02750) == 0);
        for (const QString &table : StoreSchema::tableNames()) {
            const QByteArray file = QFile::encodeName(QDir(dir).filePath(TableFiles::fileName(table)));
            QVERIFY(::chown(file.constData(), uid_t(-1), group) == 0);
            QVERIFY(::chmod(file.constData(), 0640) == 0);
        }
        const mode_t oldMask = ::umask(022);
        const CliRun run = user.isEmpty() ? cli({QStringLiteral("backup"), dir, copy})
                                          : cliAs(user, {QStringLiteral("backup"), dir, copy});
        ::umask(oldMask);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        for (const QString &folder : {copy, top.filePath(QStringLiteral("copies"))}) {
            QCOMPARE(modeOf(folder) & 07777, mode_t(02750));
            QCOMPARE(groupOf(folder), group);
        }
        for (const QString &table : StoreSchema::tableNames()) {
            const QString file = QDir(copy).filePath(TableFiles::fileName(table));
            QCOMPARE(modeOf(file) & 07777, mode_t(0640));
            QCOMPARE(groupOf(file), group);
        }
    }

    // Bytes with no text in the locale's encoding: refused with a message, nothing created under
    // that name or under the name the text would have made of it.
    void inexactPathRefused()
    {
        QTemporaryDir top;
        QProcess p;
        p.setWorkingDirectory(top.path());
        // QProcess takes arguments as text, so the raw bytes go through a shell.
        p.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" create \"$(printf 'bad\\377\\376name')\""),
                 QStringLiteral(INVENTORY_CLI)});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(QString::fromUtf8(p.readAllStandardError())
                     .contains(QStringLiteral(
                         "the path 'bad\\xFF\\xFEname' cannot be represented exactly in this locale's encoding")),
                 "the refusal names the bytes");
        QCOMPARE(QDir(top.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSharedFolder)
#include "tst_sharedfolder.moc"
