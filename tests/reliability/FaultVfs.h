// An SQLite VFS that wraps the platform's own and, when armed, fails or ends the process at
// the Nth step of a write: a file write, sync or truncate, a lock taken for writing, or a file
// deleted (the journal's removal is a commit's last step). Installed as the default VFS of the
// test process, so the store's engine goes through it without knowing.
#pragma once

namespace FaultVfs {

enum class Fault {
    IoError,  // the step fails with the I/O error code of its kind (SQLITE_IOERR_WRITE, ...)
    DiskFull, // writes fail with SQLITE_FULL; other steps as IoError
    Exit,     // the process ends at once with _exit(Exit code), as if killed, before the step
};

constexpr int exitCode = 86;

// Registers the wrapper as the default VFS; safe to call more than once.
void install();
// Arms the Nth write step from now (1 = the next one); a failing fault fires once and disarms.
void arm(int n, Fault fault);
void disarm();
// Write steps counted since the last arm() or resetCount().
int count();
void resetCount();
// Whether the armed fault has fired since it was armed.
bool fired();

// Power loss: once the `syncPoint`th sync from now (1 = the next) has reached the disk, nothing
// more does. Every later write, truncation and deletion is dropped and reported as done, the
// first of those writes reaching the disk only to the middle of its last sector when
// `tearLastSector`; the process ends with _exit(exitCode) at its next sync. 0 never cuts the
// power and only counts the syncs.
void armPowerLoss(int syncPoint, bool tearLastSector);
// Syncs since armPowerLoss().
int syncCount();

} // namespace FaultVfs
