// Through the service control manager, waiting for the service to reach each state.
#include "StoppedSpooler.h"

#include <windows.h>

namespace {

class Spooler {
public:
    // The service is opened only if the manager was, which relies on m_manager being declared
    // before m_service. If either fails, m_service is null and the methods below report failure.
    Spooler()
        : m_manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)),
          m_service(m_manager ? OpenServiceW(m_manager, L"Spooler", SERVICE_QUERY_STATUS | SERVICE_STOP | SERVICE_START)
                              : nullptr)
    {
    }
    ~Spooler()
    {
        if (m_service)
            CloseServiceHandle(m_service);
        if (m_manager)
            CloseServiceHandle(m_manager);
    }
    // A copy would close the same handles twice.
    Spooler(const Spooler &) = delete;
    Spooler &operator=(const Spooler &) = delete;

    // The service's state, 0 when it cannot be asked.
    DWORD state() const
    {
        SERVICE_STATUS status{};
        return m_service && QueryServiceStatus(m_service, &status) ? status.dwCurrentState : 0;
    }
    // True means only that the stop request was accepted; the service may still be stopping, so
    // follow it with reaches().
    bool stop() const
    {
        SERVICE_STATUS status{};
        return m_service && ControlService(m_service, SERVICE_CONTROL_STOP, &status);
    }
    bool start() const { return m_service && StartServiceW(m_service, 0, nullptr); }
    // Waits up to ten seconds for `wanted`.
    bool reaches(DWORD wanted) const
    {
        // Asks before the first sleep, so a state already reached returns at once. A failed query
        // gives 0, which matches no service state, and is tried again.
        for (int i = 0; i < 100; ++i, Sleep(100))
            if (state() == wanted)
                return true;
        return false;
    }

private:
    SC_HANDLE m_manager;
    SC_HANDLE m_service;
};

} // namespace

StoppedSpooler::StoppedSpooler()
{
    const Spooler spooler;
    if (spooler.state() == SERVICE_STOPPED)
        m_down = true;
    else if (spooler.stop()) {
        // Set before the wait, so that a service slow to stop is still started again by the
        // destructor. One found already stopped is left stopped.
        m_restart = true;
        m_down = spooler.reaches(SERVICE_STOPPED);
    }
}

StoppedSpooler::~StoppedSpooler()
{
    if (!m_restart)
        return;
    const Spooler spooler;
    if (spooler.start())
        spooler.reaches(SERVICE_RUNNING);
}
