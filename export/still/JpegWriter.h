#pragma once

#include "export/files/FileError.h"
#include "export/still/StripSource.h"

#include <QString>

namespace mimora {

/**
 * Encodes a picture as a baseline JPEG without chroma subsampling (4:4:4, so coloured
 * caption text stays crisp), strip by strip, so that memory stays bounded however large
 * the picture is.
 */
class JpegWriter
{
public:
    explicit JpegWriter(int quality = 95) : m_quality(quality) {}

    /**
     * Writes the whole file to fd from its current position. Returns false on any encoder
     * or write error (disk full, file too large, ...) and then errorString() says why. fd is
     * neither synced nor closed: that is the caller's, who must check those too.
     */
    bool write(StripSource &source, int fd);

    QString errorString() const { return m_error; }
    /** Why the last write failed, with words for a person when the file refused the bytes. */
    FileError error() const
    {
        return m_writeErrno != 0 ? FileError::fromErrno(m_writeErrno) : FileError(m_error);
    }

private:
    int m_quality;
    QString m_error;
    int m_writeErrno = 0;
};

} // namespace mimora
