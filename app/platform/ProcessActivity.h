#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace mimora {

/** The CPU time a process has used, in clock ticks, read from the text of its /proc/PID/stat
 *  (user and system time); nullopt for text that is not such a line. */
std::optional<std::uint64_t> CpuTicksFromStat(QByteArrayView stat);

/**
 * Tells whether another local process is working: its CPU time has grown since the last look.
 * A clipboard manager that has fetched a large picture decodes it for seconds without a word
 * to us; its CPU time is the only sign that it is still busy, and it stops growing the moment
 * the manager is done, stopped or hung.
 */
class ProcessActivity
{
public:
    /** Watches the process; a pid of 0 (unknown) watches nothing. */
    explicit ProcessActivity(std::int64_t pid = 0);

    /** Whether the process has used CPU time since the last call (or since made). False when
     *  it cannot be read: gone, unknown, or not ours to read. */
    bool workedSinceLastLook();

    bool watching() const { return m_last.has_value(); }

private:
    std::optional<std::uint64_t> read() const;

    std::int64_t m_pid;
    std::optional<std::uint64_t> m_last;
};

} // namespace mimora
