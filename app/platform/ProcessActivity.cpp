#include "app/platform/ProcessActivity.h"

#include <QFile>

namespace mimora {

std::optional<std::uint64_t> CpuTicksFromStat(QByteArrayView stat)
{
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses, so the fields
    // count from the last ')'. utime and stime are the 14th and 15th fields of the line.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.sliced(close + 1).toByteArray().simplified().split(' ');
    // fields[0] is the state (the 3rd field), so utime is fields[11] and stime fields[12].
    if (fields.size() < 13)
        return std::nullopt;
    bool userOk = false;
    bool systemOk = false;
    const qulonglong user = fields[11].toULongLong(&userOk);
    const qulonglong system = fields[12].toULongLong(&systemOk);
    if (!userOk || !systemOk)
        return std::nullopt;
    return std::uint64_t(user) + system;
}

ProcessActivity::ProcessActivity(std::int64_t pid) : m_pid(pid), m_last(read()) {}

bool ProcessActivity::workedSinceLastLook()
{
    const std::optional<std::uint64_t> now = read();
    const bool worked = now && m_last && *now > *m_last;
    m_last = now;
    return worked;
}

std::optional<std::uint64_t> ProcessActivity::read() const
{
    if (m_pid <= 0)
        return std::nullopt;
    QFile file(QStringLiteral("/proc/%1/stat").arg(m_pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One short line; a read of a few hundred bytes takes it whole.
    return CpuTicksFromStat(file.read(4096));
}

} // namespace mimora
