/*
 * Turns the argument list into a CommandLineRequest using QCommandLineParser and no application
 * object, so it can run before any display exists. Help and version are checked before a parse
 * error is reported. Positional arguments are then resolved against the current directory, and
 * only the ones that name local files are kept.
 */
#include "app/CommandLine.h"

#include "app/Version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace mimora {

CommandLineRequest ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Mimora: put a caption on a picture, then copy or save it."));
    // addHelpOption also registers --help-all, which is checked by name below.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A picture to show on the canvas at start."),
                                 QStringLiteral("[FILE...]"));

    CommandLineRequest request;
    // The result is kept but only acted on after help and version, so "--help --bogus" still
    // prints help.
    const bool parsed = parser.parse(arguments);
    // --help and --version win over a mistake elsewhere on the line.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        request.kind = CommandLineRequest::Kind::Help;
        // Without an application object the parser cannot name the program itself.
        request.text = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                 QFileInfo(arguments.value(0)).fileName());
        return request;
    }
    if (parser.isSet(version)) {
        request.kind = CommandLineRequest::Kind::Version;
        request.text = QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kApplicationName),
                                                     QString::fromLatin1(kApplicationVersion));
        return request;
    }
    if (!parsed) {
        request.kind = CommandLineRequest::Kind::Error;
        // A newline is added so the text printed with fputs ends its line.
        request.text = parser.errorText() + QLatin1Char('\n');
        return request;
    }
    for (const QString &argument : parser.positionalArguments()) {
        // With AssumeLocalFile, "cat.jpg" resolves to a file in the current directory, while an
        // https URL stays remote and is dropped.
        const QUrl url = QUrl::fromUserInput(argument, QDir::currentPath(), QUrl::AssumeLocalFile);
        if (url.isLocalFile())
            request.files.append(url.toLocalFile());
    }
    return request;
}

} // namespace mimora
