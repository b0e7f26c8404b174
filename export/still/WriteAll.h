#pragma once

#include <QtGlobal>

#include <cerrno>
#include <unistd.h>

namespace mimora {

/** Writes all size bytes of data into fd, going on after interruptions; false with errno. */
inline bool WriteAll(int fd, const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC; // write promises progress; nothing written is a full device
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace mimora
