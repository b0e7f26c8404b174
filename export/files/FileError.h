#pragma once

#include <QString>

namespace mimora {

/**
 * Words a person understands for why a file could not be written, from the system's error
 * number: "磁盘已满", "文件夹只读或无权写入", "文件名太长", ... The system's own text for a
 * number without words of ours.
 */
QString FileErrorWords(int errorNumber);

/** Why a file could not be written: the text for the log, and words for a person. */
struct FileError
{
    /** A reason the system did not number, e.g. "empty picture"; it has no words of its own. */
    FileError(QString text, QString words = {}) // NOLINT: a reason converts, as a string
        : log(std::move(text)), words(std::move(words))
    {}
    /** The reason behind the system's error number errorNumber. */
    static FileError fromErrno(int errorNumber);

    QString log;
    QString words; ///< empty when there are none better than "could not be written"
};

} // namespace mimora
