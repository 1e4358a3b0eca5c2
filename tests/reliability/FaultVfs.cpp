// The wrapper forwards every call to the system's own VFS ("unix", or "win32" on Windows) and
// its files; only the write steps pass through step(), which counts them and fires the armed
// fault. Written by hand because SQLite ships no such shim as a library (its test harness has
// one, not installed with the package).
#include "FaultVfs.h"

#include <atomic>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace FaultVfs {

namespace {

sqlite3_vfs *real = nullptr;
sqlite3_vfs shim;
std::atomic<int> counted{0};
std::atomic<int> armedAt{0}; // 0: disarmed
std::atomic<Fault> armedFault{Fault::IoError};
std::atomic<bool> hasFired{false};

// Power loss.
std::atomic<int> syncs{0};
std::atomic<int> powerLossAt{0}; // 0: never
std::atomic<bool> tearFirstLost{false};
std::atomic<bool> powerGone{false};

// The first write after the power went, cut in the middle of its last 512-byte sector.
int tornLength(int amount)
{
    return amount > 512 ? (amount - 1) / 512 * 512 + 256 : amount / 2;
}

// Counts one write step; returns the code it must fail with, or SQLITE_OK to go on.
int step(int ioErrorCode, bool isWrite)
{
    const int n = ++counted;
    const int at = armedAt.load();
    if (at == 0 || n != at)
        return SQLITE_OK;
    hasFired = true;
    armedAt = 0;
    switch (armedFault.load()) {
    case Fault::Exit:
        _exit(exitCode);
    case Fault::DiskFull:
        return isWrite ? SQLITE_FULL : ioErrorCode;
    case Fault::IoError:
        break;
    }
    return ioErrorCode;
}

struct ShimFile {
    sqlite3_file base;
    sqlite3_file *real; // follows this struct in the same allocation
};

sqlite3_file *inner(sqlite3_file *f)
{
    return reinterpret_cast<ShimFile *>(f)->real;
}

int xClose(sqlite3_file *f)
{
    return inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : SQLITE_OK;
}
int xRead(sqlite3_file *f, void *buf, int amount, sqlite3_int64 offset)
{
    return inner(f)->pMethods->xRead(inner(f), buf, amount, offset);
}
int xWrite(sqlite3_file *f, const void *buf, int amount, sqlite3_int64 offset)
{
    if (powerGone) {
        if (tearFirstLost.exchange(false))
            inner(f)->pMethods->xWrite(inner(f), buf, tornLength(amount), offset);
        return SQLITE_OK;
    }
    if (const int rc = step(SQLITE_IOERR_WRITE, true))
        return rc;
    return inner(f)->pMethods->xWrite(inner(f), buf, amount, offset);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (powerGone)
        return SQLITE_OK;
    if (const int rc = step(SQLITE_IOERR_TRUNCATE, false))
        return rc;
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int xSync(sqlite3_file *f, int flags)
{
    if (powerGone)
        _exit(exitCode);
    if (const int rc = step(SQLITE_IOERR_FSYNC, false))
        return rc;
    const int rc = inner(f)->pMethods->xSync(inner(f), flags);
    if (++syncs == powerLossAt.load())
        powerGone = true;
    return rc;
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int xLock(sqlite3_file *f, int level)
{
    // Shared locks are taken by every read; only the steps towards writing count.
    if (level > SQLITE_LOCK_SHARED) {
        if (const int rc = step(SQLITE_IOERR_LOCK, false))
            return rc;
    }
    return inner(f)->pMethods->xLock(inner(f), level);
}
int xUnlock(sqlite3_file *f, int level)
{
    return inner(f)->pMethods->xUnlock(inner(f), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
int xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file *f)
{
    inner(f)->pMethods->xShmBarrier(inner(f));
}
int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
// Memory-mapped reads would bypass xRead only, never a write, but are turned off so that every
// page goes through the same path whatever the engine's mmap setting.
int xFetch(sqlite3_file *, sqlite3_int64, int, void **out)
{
    *out = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file *, sqlite3_int64, void *)
{
    return SQLITE_OK;
}

const sqlite3_io_methods ioMethods = {
    3,           xClose,     xRead,    xWrite,     xTruncate,  xSync,       xFileSize,
    xLock,       xUnlock,    xCheckReservedLock,   xFileControl,           xSectorSize,
    xDeviceCharacteristics,  xShmMap,  xShmLock,   xShmBarrier, xShmUnmap,  xFetch,
    xUnfetch,
};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *shimFile = reinterpret_cast<ShimFile *>(file);
    shimFile->real = reinterpret_cast<sqlite3_file *>(shimFile + 1);
    std::memset(shimFile->real, 0, size_t(real->szOsFile));
    const int rc = real->xOpen(real, name, shimFile->real, flags, outFlags);
    // SQLite calls xClose on a failed open only when pMethods is set, so it is set only on success.
    file->pMethods = rc == SQLITE_OK && shimFile->real->pMethods ? &ioMethods : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    if (powerGone)
        return SQLITE_OK;
    if (const int rc = step(SQLITE_IOERR_DELETE, false))
        return rc;
    return real->xDelete(real, name, syncDir);
}
int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return real->xAccess(real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return real->xFullPathname(real, name, size, out);
}
void *vfsDlOpen(sqlite3_vfs *, const char *name)
{
    return real->xDlOpen(real, name);
}
void vfsDlError(sqlite3_vfs *, int size, char *out)
{
    real->xDlError(real, size, out);
}
void (*vfsDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return real->xDlSym(real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs *, void *handle)
{
    real->xDlClose(real, handle);
}
int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return real->xRandomness(real, size, out);
}
int vfsSleep(sqlite3_vfs *, int microseconds)
{
    return real->xSleep(real, microseconds);
}
int vfsCurrentTime(sqlite3_vfs *, double *out)
{
    return real->xCurrentTime(real, out);
}
int vfsGetLastError(sqlite3_vfs *, int size, char *out)
{
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return real->xCurrentTimeInt64(real, out);
}

} // namespace

void install()
{
    if (real)
        return;
    real = sqlite3_vfs_find(nullptr); // the default, before the shim takes its place
    shim = sqlite3_vfs{};
    shim.iVersion = 2;
    shim.szOsFile = int(sizeof(ShimFile)) + real->szOsFile;
    shim.mxPathname = real->mxPathname;
    shim.zName = "faultvfs";
    shim.xOpen = vfsOpen;
    shim.xDelete = vfsDelete;
    shim.xAccess = vfsAccess;
    shim.xFullPathname = vfsFullPathname;
    shim.xDlOpen = vfsDlOpen;
    shim.xDlError = vfsDlError;
    shim.xDlSym = vfsDlSym;
    shim.xDlClose = vfsDlClose;
    shim.xRandomness = vfsRandomness;
    shim.xSleep = vfsSleep;
    shim.xCurrentTime = vfsCurrentTime;
    shim.xGetLastError = vfsGetLastError;
    shim.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    sqlite3_vfs_register(&shim, 1);
}

void arm(int n, Fault fault)
{
    armedFault = fault;
    hasFired = false;
    counted = 0;
    armedAt = n;
}

void disarm()
{
    armedAt = 0;
}

int count()
{
    return counted;
}

void resetCount()
{
    counted = 0;
}

bool fired()
{
    return hasFired;
}

void armPowerLoss(int syncPoint, bool tearLastSector)
{
    syncs = 0;
    powerGone = false;
    tearFirstLost = tearLastSector;
    powerLossAt = syncPoint;
}

int syncCount()
{
    return syncs;
}

} // namespace FaultVfs
