// A consistent copy of the five table files into a folder, while other copies of the program
// may write to them: SQLite's online backup of each file, all five read at one moment.
#pragma once

#include <QString>
#include <memory>

class RowLock;

namespace TableFiles {

// While it lives, no copy of the program writes to the folder's files, and it waits for the one
// that is writing: held around the whole of a backup, its opening of the files too.
class BackupHold {
public:
    explicit BackupHold(const QString &directory);
    ~BackupHold();
    BackupHold(const BackupHold &) = delete;
    BackupHold &operator=(const BackupHold &) = delete;
    // Whether this process holds one: its own backup is no other copy's to wait for.
    static bool heldHere();

private:
    std::unique_ptr<RowLock> m_lock;
    bool m_held = false;
};

// Refuses a destination that holds any of the five names; removes what it made when it fails.
// The folders it makes and the files take the bits and group of the source's.
void backUp(const QString &directory, const QString &destination);

} // namespace TableFiles
