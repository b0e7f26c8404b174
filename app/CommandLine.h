#pragma once

#include <QString>
#include <QStringList>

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
    /** Local paths of the pictures given, in their order (file: URLs become paths). */
    QStringList files;
};

/**
 * Reads the arguments (program name first), without any display: `--help`, `--version`
 * and `FILE...`. Web URLs among the files are left out: only local files are read.
 */
CommandLineRequest ParseCommandLine(const QStringList &arguments);

} // namespace mimora
