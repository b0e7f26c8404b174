/*
 * Turns the raw argument bytes into a CommandLineRequest. One pass sorts arguments into options
 * and names; help, version and an unknown option are then answered in that order, before any name
 * is looked at. Names become absolute paths against the current folder, while URLs go to
 * LocalPathOfFileUrl, and any URL it rejects lands in refusedUrls.
 */
#include "app/platform/CommandLine.h"

#include "app/Version.h"
#include "canvas/loading/DropRules.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <climits>
#include <unistd.h>

namespace mimora {

namespace {

const char kDescription[] = "Mimora: put a caption on a picture, then copy or save it.";

QString HelpText(const QByteArray &program)
{
    // Only the program's file name is shown, so "/usr/bin/mimora" prints as "mimora".
    return QStringLiteral("Usage: %1 [options] [FILE...]\n"
                          "%2\n"
                          "\n"
                          "Options:\n"
                          "  --help     Displays help on commandline options.\n"
                          "  --version  Displays version information.\n"
                          "\n"
                          "Arguments:\n"
                          "  FILE...    Pictures to show on the canvas at start (the first "
                          "readable one);\n"
                          "             a file: URL names a file too. Put names that start "
                          "with - after --.\n")
        .arg(QFileInfo(QFile::decodeName(program)).fileName(), QLatin1String(kDescription));
}

QString UnknownOptionText(const QByteArray &option)
{
    // The hint repeats the option itself after --, so the line it suggests reopens the same name
    // as a file.
    return QStringLiteral("未知选项: %1\n"
                          "以 - 开头的文件名请写在 -- 之后, 例如: mimora -- %1\n"
                          "用法见 mimora --help\n")
        .arg(QFile::decodeName(option));
}

QByteArray CurrentFolder()
{
    // The bytes themselves: a folder's name need not be text in any encoding.
    char folder[PATH_MAX];
    // When getcwd fails, for example because the folder was removed or its path is longer than
    // PATH_MAX, relative names resolve against ".".
    return ::getcwd(folder, sizeof folder) ? QByteArray(folder) : QByteArray(".");
}

// A URL, not a name: a scheme and "//", or "file:" alone (file:/p is a URL too).
bool IsUrl(const QByteArray &argument)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(QString::fromLatin1(argument)).hasMatch() ||
           argument.toLower().startsWith("file:");
}

} // namespace

std::optional<QByteArray> LocalPathOfArgument(const QByteArray &argument,
                                              const QByteArray &currentFolder)
{
    if (IsUrl(argument))
        return LocalPathOfFileUrl(argument);
    // Absolute names pass through as their bytes, unchanged.
    if (argument.startsWith('/'))
        return argument;
    // For example, folder "/home" and "a.png" give "/home/a.png", and folder "/" gives "/a.png"
    // with no doubled slash.
    return currentFolder + (currentFolder.endsWith('/') ? "" : "/") + argument;
}

CommandLineRequest ParseCommandLine(const QList<QByteArray> &arguments)
{
    CommandLineRequest request;
    QByteArray unknown;
    bool help = false;
    bool version = false;
    QList<QByteArray> names;
    bool onlyNames = false;
    // mid(1) skips the program's name.
    for (const QByteArray &argument : arguments.mid(1)) {
        // A lone "-", anything shorter than two bytes and everything after the first "--" (a
        // second "--" included) is a name. Of several unknown options, only the first is kept for
        // the error.
        if (onlyNames || argument.size() < 2 || !argument.startsWith('-'))
            names.append(argument);
        else if (argument == "--")
            onlyNames = true;
        else if (argument == "--help")
            help = true;
        else if (argument == "--version")
            version = true;
        else if (unknown.isEmpty())
            unknown = argument;
    }
    // --help and --version win over a mistake elsewhere on the line.
    if (help) {
        request.kind = CommandLineRequest::Kind::Help;
        // With an empty argument list, the help names the program "mimora".
        request.text = HelpText(arguments.value(0, "mimora"));
        return request;
    }
    if (version) {
        request.kind = CommandLineRequest::Kind::Version;
        request.text = QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kApplicationName),
                                                     QString::fromLatin1(kApplicationVersion));
        return request;
    }
    if (!unknown.isEmpty()) {
        request.kind = CommandLineRequest::Kind::Error;
        request.text = UnknownOptionText(unknown);
        return request;
    }
    // Read only when the line asks to run, once for all the names.
    const QByteArray here = CurrentFolder();
    for (const QByteArray &name : names) {
        if (const std::optional<QByteArray> path = LocalPathOfArgument(name, here))
            request.files.append(*path);
        else
            request.refusedUrls.append(QString::fromUtf8(name));
    }
    return request;
}

} // namespace mimora
