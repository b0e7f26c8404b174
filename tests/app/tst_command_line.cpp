// What the command line asks for, read without a display.
#include "app/platform/CommandLine.h"

#include <QtTest>

#include <unistd.h>

using namespace mimora;
using Kind = CommandLineRequest::Kind;

// The parser is tested on byte arguments without a display, so no window is built.
class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void namesAndUrls_data();
    void namesAndUrls();
    void helpNamesTheFileArgument();
    void unknownOptionHintsAtTheSeparator();
};

namespace {

QByteArray Here()
{
    char folder[4096];
    // The current directory, against which relative names are expected; if getcwd fails, for
    // instance on a path over 4096 bytes, it gives an empty array.
    return ::getcwd(folder, sizeof folder) ? QByteArray(folder) : QByteArray();
}

} // namespace

void CommandLineTest::requests_data()
{
    // Each row gives the arguments after the program name, the expected kind of request, the local
    // files it keeps, and the web URLs it turns away.
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QStringList>("refused");
    using Bytes = QList<QByteArray>;
    const QByteArray here = Here();
    QTest::newRow("nothing") << Bytes{} << Kind::Run << Bytes{} << QStringList{};
    QTest::newRow("absolute") << Bytes{"/p/a.png"} << Kind::Run << Bytes{"/p/a.png"}
                              << QStringList{};
    // A relative name is joined to the current directory.
    QTest::newRow("relative") << Bytes{"猫.jpg"} << Kind::Run << Bytes{here + "/猫.jpg"}
                              << QStringList{};
    // GBK bytes, as zip archives made on Chinese Windows name their files: no UTF-8 text.
    QTest::newRow("name that is no UTF-8") << Bytes{"/p/\xc4\xe3\xba\xc3.png"} << Kind::Run
                                           << Bytes{"/p/\xc4\xe3\xba\xc3.png"} << QStringList{};
    // Files keep the order they were given in.
    QTest::newRow("several in order") << Bytes{"/p/b.gif", "/p/a.gif"} << Kind::Run
                                      << Bytes{"/p/b.gif", "/p/a.gif"} << QStringList{};
    // A web URL is set aside in refusedUrls while the run goes on with the other files.
    QTest::newRow("web url refused, the rest kept")
        << Bytes{"https://example.com/a.png", "/p/b.png"} << Kind::Run << Bytes{"/p/b.png"}
        << QStringList{"https://example.com/a.png"};
    // After -- every argument is a name, even --help or one starting with a dash.
    QTest::newRow("after --") << Bytes{"--", "--help", "-dash.png"} << Kind::Run
                              << Bytes{here + "/--help", here + "/-dash.png"} << QStringList{};
    // A single dash is taken as a file name, not as an option.
    QTest::newRow("a lone dash is a name")
        << Bytes{"-"} << Kind::Run << Bytes{here + "/-"} << QStringList{};
    QTest::newRow("--help") << Bytes{"--help"} << Kind::Help << Bytes{} << QStringList{};
    QTest::newRow("--version") << Bytes{"--version"} << Kind::Version << Bytes{} << QStringList{};
    // --help wins even after an unknown option, while an unknown option with only files is an
    // error.
    QTest::newRow("unknown option, then help")
        << Bytes{"--frobnicate", "--help"} << Kind::Help << Bytes{} << QStringList{};
    // Options are long only: short letters run together would read -dash.png as -d -a -s -h.
    QTest::newRow("-dash.png") << Bytes{"-dash.png"} << Kind::Error << Bytes{} << QStringList{};
    // Neither -h nor -v is a short form, and --help-all is not taken for --help.
    QTest::newRow("-h") << Bytes{"-h"} << Kind::Error << Bytes{} << QStringList{};
    QTest::newRow("-v") << Bytes{"-v"} << Kind::Error << Bytes{} << QStringList{};
    QTest::newRow("--help-all") << Bytes{"--help-all"} << Kind::Error << Bytes{} << QStringList{};
    QTest::newRow("unknown long option")
        << Bytes{"--frobnicate", "/p/a.png"} << Kind::Error << Bytes{} << QStringList{};
}

void CommandLineTest::requests()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(Kind, kind);
    QFETCH(QList<QByteArray>, files);
    QFETCH(QStringList, refused);
    // The program name goes first, as argv[0] would.
    const CommandLineRequest request = ParseCommandLine(QList<QByteArray>{"mimora"} + arguments);
    QCOMPARE(request.kind, kind);
    QCOMPARE(request.files, files);
    QCOMPARE(request.refusedUrls, refused);
    if (kind == Kind::Version)
        QCOMPARE(request.text, QStringLiteral("Mimora %1\n").arg(MIMORA_VERSION));
    if (kind == Kind::Error)
        QVERIFY2(request.text.contains(QString::fromUtf8(arguments.first())),
                 qPrintable(request.text));
}

void CommandLineTest::namesAndUrls_data()
{
    // Each argument is turned into a local path, with /here standing for the current directory.
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("path"); // empty: no local file
    QTest::newRow("absolute name") << QByteArray("/p/a.png") << QByteArray("/p/a.png");
    QTest::newRow("relative name") << QByteArray("b/a.png") << QByteArray("/here/b/a.png");
    // Hash and colon in a plain name are part of it, not a fragment or a scheme.
    QTest::newRow("hash in a name") << QByteArray("/p/a#1.png") << QByteArray("/p/a#1.png");
    QTest::newRow("colon in a name") << QByteArray("a:b.png") << QByteArray("/here/a:b.png");
    QTest::newRow("file:///") << QByteArray("file:///p/a%20b.webp") << QByteArray("/p/a b.webp");
    // file URLs count with an empty host, with localhost in any letter case, or with a single
    // slash.
    QTest::newRow("file://localhost/")
        << QByteArray("file://localhost/p/a.png") << QByteArray("/p/a.png");
    QTest::newRow("FILE://LOCALHOST/")
        << QByteArray("FILE://LOCALHOST/p/a.png") << QByteArray("/p/a.png");
    QTest::newRow("file:/ alone") << QByteArray("file:/p/a.png") << QByteArray("/p/a.png");
    // Percent escapes decode to raw bytes, so GBK names survive.
    QTest::newRow("escapes are bytes")
        << QByteArray("file:///p/%C4%E3%BA%C3.png") << QByteArray("/p/\xc4\xe3\xba\xc3.png");
    QTest::newRow("escaped hash") << QByteArray("file:///p/a%231.png") << QByteArray("/p/a#1.png");
    // A fragment is dropped, while an escaped hash stays part of the name.
    QTest::newRow("fragment left out") << QByteArray("file:///p/a.png#x") << QByteArray("/p/a.png");
    // Other hosts, no path, relative file URLs, an escaped NUL and other schemes give no local
    // file.
    QTest::newRow("another host") << QByteArray("file://server/p/a.png") << QByteArray();
    QTest::newRow("no path") << QByteArray("file://localhost") << QByteArray();
    QTest::newRow("relative file url") << QByteArray("file:a.png") << QByteArray();
    QTest::newRow("escaped nul") << QByteArray("file:///p/a%00.png") << QByteArray();
    QTest::newRow("http") << QByteArray("http://example.com/a.png") << QByteArray();
    QTest::newRow("sftp") << QByteArray("sftp://host/p/a.png") << QByteArray();
}

void CommandLineTest::namesAndUrls()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, path);
    // value_or maps no local file to the empty expected path.
    QCOMPARE(LocalPathOfArgument(argument, "/here").value_or(QByteArray()), path);
}

void CommandLineTest::helpNamesTheFileArgument()
{
    // The full program path becomes plain mimora in the usage line, which names FILE... as the
    // arguments.
    const CommandLineRequest request = ParseCommandLine({"/usr/bin/mimora", "--help"});
    QVERIFY2(request.text.startsWith(QStringLiteral("Usage: mimora [options] [FILE...]\n")),
             qPrintable(request.text));
    QVERIFY(request.text.contains(QStringLiteral("--version")));
}

void CommandLineTest::unknownOptionHintsAtTheSeparator()
{
    // The error hints that -- makes -dash.png a file name.
    const CommandLineRequest request = ParseCommandLine({"mimora", "-dash.png"});
    QVERIFY2(request.text.contains(QStringLiteral("mimora -- -dash.png")),
             qPrintable(request.text));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
