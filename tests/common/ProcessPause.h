// A process of this machine stopped in the middle of its work and let go on again, as a busy
// disk or a stalled network would hold it: SIGSTOP and SIGCONT on Linux; on Windows, which has
// no such signal, each of its threads suspended and resumed.
#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>

#include <tlhelp32.h> // after windows.h, which it needs
#else
#include <csignal>
#endif

namespace ProcessPause {

#ifdef Q_OS_WIN
// `step` (SuspendThread or ResumeThread) on every thread of the process; false when one fails.
inline bool eachThread(qint64 pid, DWORD (*step)(HANDLE))
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    bool all = true, any = false;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != DWORD(pid))
            continue;
        const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
        all = all && thread && step(thread) != DWORD(-1);
        any = true;
        if (thread)
            CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return all && any;
}
inline bool stop(qint64 pid)
{
    return eachThread(pid, SuspendThread);
}
inline bool resume(qint64 pid)
{
    return eachThread(pid, ResumeThread);
}
#else
inline bool stop(qint64 pid)
{
    return ::kill(pid_t(pid), SIGSTOP) == 0;
}
inline bool resume(qint64 pid)
{
    return ::kill(pid_t(pid), SIGCONT) == 0;
}
#endif

} // namespace ProcessPause
