#include "app/Application.h"

#include "app/ExitRoutines.h"
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/TestHooks.h"
#include "app/Version.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/platform/ClipboardHandover.h"
#include "app/platform/CommandLine.h"
#include "app/platform/DisplayCheck.h"
#include "app/platform/QtTranslations.h"
#include "app/session/SessionKeeper.h"
#include "app/widgets/Controls.h"
#include "app/widgets/ExitNotice.h"
#include "caption/font/LogFont.h"
#include "export/dragout/DragOutFile.h"
#include "history/session/SessionFolder.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <csignal>
#include <cstdio>

namespace mimora {

namespace {

// A receiver reads a dropped file at once; an hour leaves another running copy's drags alone.
constexpr qint64 kDragOutFileLifeSeconds = 60 * 60;

// As bytes: a file's name need not be text in any encoding (names from zip archives).
QList<QByteArray> ArgumentsOf(int argc, char **argv)
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}

// Whatever the command line holds, the window is up first: the files are read off the UI
// thread, and a line with nothing readable is told on standard error.
void LoadCommandLineFiles(const Controls &c, const CommandLineRequest &request)
{
    for (const QString &url : request.refusedUrls)
        std::fprintf(stderr, "Mimora: 只能打开本机文件: %s\n", qPrintable(url));
    if (request.files.isEmpty())
        return;
    QStringList names;
    for (const QByteArray &file : request.files)
        names.append(QFile::decodeName(file));
    LoadDroppedPhoto(c, request.files, [names] {
        std::fprintf(stderr, "Mimora: no readable picture in %s\n",
                     qPrintable(names.join(QStringLiteral(", "))));
    });
}

// --help and --version answer before a display is needed; anything else waits until
// QApplication has taken its own options (-platform, -display, ...) off the line.
bool AnsweredWithoutDisplay(const CommandLineRequest &request)
{
    using Kind = CommandLineRequest::Kind;
    if (request.kind != Kind::Help && request.kind != Kind::Version)
        return false;
    std::fputs(qPrintable(request.text), stdout);
    return true;
}

} // namespace

int RunApplication(int argc, char **argv)
{
    // Under a file-size limit the kernel would kill the program in the middle of a save;
    // ignored, the write fails with EFBIG and the save reports it like any other failure.
    std::signal(SIGXFSZ, SIG_IGN);
    if (AnsweredWithoutDisplay(ParseCommandLine(ArgumentsOf(argc, argv))))
        return 0;
    DisplayCheck display;
    const QString missing = display.missingDisplayReason();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return -1;
    }
    QApplication app(argc, argv);
    display.release();
    QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QApplication::setDesktopFileName(QStringLiteral("io.github.mimora.Mimora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/mimora.svg")));
    InstallFaceSubstitutions();
    if (!InstallQtTranslations())
        std::fprintf(stderr, "Mimora: Qt's Chinese texts (qt6-translations-l10n) are missing; "
                             "its dialogs stay in English\n");
    CleanDragOutFolder(DragOutFolderPath(), QDateTime::currentDateTime(), kDragOutFileLifeSeconds);
    // QApplication has taken its own options out of argv.
    const CommandLineRequest request = ParseCommandLine(ArgumentsOf(argc, argv));
    if (request.kind == CommandLineRequest::Kind::Error) {
        std::fputs(qPrintable(request.text), stderr);
        return 1;
    }

    ProgramGlobals globals;
    CreateGlobals(globals);
    ExitRoutines exitRoutines;
    ClipboardTransfers clipboardTransfers;
    exitRoutines.add("HandClipboardToManager", [&clipboardTransfers] {
        std::unique_ptr<QWidget> notice;
        HandClipboardToManager(clipboardTransfers, [&notice] {
            notice = ShowExitNotice(QStringLiteral("正在把复制的内容交给剪贴板管理器…"));
            TellTestHarness(QStringLiteral("handing the clipboard over"));
        });
    });
    exitRoutines.add("ReleaseGlobals", [&globals] { ReleaseGlobals(globals); });

    int code = 0;
    {
        MainWindow window(globals);
        window.InitMainWindow();
        // From template 0 on, so the start stays as it is, with the last work one undo away.
        SessionKeeper session(window.controls(), SessionFolderPath());
        session.offerLast();
        // After template 0, so the start-up order stays; a file that cannot be shown
        // leaves the template, as a drop would.
        LoadCommandLineFiles(window.controls(), request);
        window.show();
        TellTestHarness(QStringLiteral("shown"));
        code = QApplication::exec();
        session.keepNow();
    }
    exitRoutines.run();
    return code;
}

} // namespace mimora
