// Windows' print service, the spooler, stopped for a scope and started again after, to show what
// a clerk is told while it is down. Stopping it takes an administrator's rights.
#pragma once

class StoppedSpooler {
public:
    StoppedSpooler();
    ~StoppedSpooler();
    StoppedSpooler(const StoppedSpooler &) = delete;
    StoppedSpooler &operator=(const StoppedSpooler &) = delete;

    // Whether the spooler is down: stopped here, or not running to begin with.
    bool isDown() const { return m_down; }

private:
    bool m_down = false;
    bool m_restart = false;
};
