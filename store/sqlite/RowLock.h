// Locks on rows of one table against other copies of the program: one byte per rowid of a
// side file "<table>.lck", held with a lock the operating system frees the moment its holder
// ends, however it ends. One descriptor is kept open per table.
// One more byte, beyond every row's, tells the other copies that a Save is writing the table;
// another, on the stock table's side file, keeps the folder's writers and its backups apart.
#pragma once

#include "EngineConnection.h"
#include "LockFile.h"

#include <QString>
#include <optional>
#include <vector>

// The SQLite engine's row locks.
class RowLock : public EngineRowLocks {
public:
    RowLock() = default;
    ~RowLock() override;
    RowLock(const RowLock &) = delete;
    RowLock &operator=(const RowLock &) = delete;

    // Opens the side file `path` of the table file `tableFile`, creating it with the table's
    // permission bits and group so that whoever may write the table may lock its rows. A link,
    // a directory or anything but a plain file in its place, or a file that cannot be opened
    // for writing, throws StoreError "cannot lock rows of <table file>: <reason>".
    void open(const QString &path, const QString &tableFile);
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    bool tryLock(qint64 rowid) override; // false when another copy holds the row
    void unlock(qint64 rowid) override;
    bool isFree(qint64 rowid) const override;
    std::vector<qint64> heldByOthers() const override;
    bool holdPosting() override;
    void releasePosting() override;
    bool postingByOthers() const override;

    // The folder's writes against a backup of it, on the stock table's side file: a writer holds
    // one more byte alone for the length of its transaction, a backup shares it for the length
    // of its copy, so that neither ever meets the other's file locks and neither gives up on
    // the other.
    bool tryHoldForWriting();
    bool tryHoldForBackup();
    bool holdByOthers() const; // true while a backup shares the byte, or a writer holds it
    bool backupByOthers() const; // true while a backup shares the byte
    void releaseHold();
    // As open(), false in place of the failure.
    bool openForBackup(const QString &path, const QString &tableFile);

private:
    LockFile m_file;
    // While this copy holds the posting byte: the rows other copies held when it took it, in
    // byte order. Any other row an edit locks from then on it lets go again on seeing the byte
    // (see TTable::holdForSave), so isFree asks the system only about these: a Save tested each
    // of its rows with a system call, two a row.
    std::optional<std::vector<quint64>> m_heldAtPosting;
};
