#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mimora {

/** What the command line asks for. */
struct CommandLineRequest
{
    enum class Kind
    {
        Run,     // start the window, then load files
        Help,    // print text on standard output and exit 0
        Version, // the same
        Error    // print text on standard error and exit 1
    };
    Kind kind = Kind::Run;
    QString text;
    /** The files given, in their order, as the file system names them (bytes, not text). */
    QList<QByteArray> files;
    /** URLs given that name no local file, each to be told that only local files open. */
    QStringList refusedUrls;
};

/**
 * Reads the arguments (program name first) as the bytes the program was given, without any
 * display. Options are long only (`--help`, `--version`): any other argument that starts with
 * `-` is an unknown option, named in the error with a hint to put such a file after `--`.
 * Each other argument names a file: a path of any bytes, or a `file:` URL of this machine
 * (`file:///p`, `file://localhost/p`); other URLs are refused.
 */
CommandLineRequest ParseCommandLine(const QList<QByteArray> &arguments);

/**
 * The local path an argument names, absolute against currentFolder; nullopt for a URL that
 * names no file of this machine. Percent escapes of a file URL are bytes of the name.
 */
std::optional<QByteArray> LocalPathOfArgument(const QByteArray &argument,
                                              const QByteArray &currentFolder);

} // namespace mimora
