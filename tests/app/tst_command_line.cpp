// What the command line asks for, read without a display.
#include "app/CommandLine.h"

#include <QDir>
#include <QtTest>

using namespace mimora;
using Kind = CommandLineRequest::Kind;

class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void helpNamesTheFileArgument();
};

void CommandLineTest::requests_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("files");
    const QString here = QDir::currentPath();
    QTest::newRow("nothing") << QStringList{} << Kind::Run << QStringList{};
    QTest::newRow("absolute") << QStringList{"/p/a.png"} << Kind::Run << QStringList{"/p/a.png"};
    QTest::newRow("relative") << QStringList{"猫.jpg"} << Kind::Run
                              << QStringList{here + "/猫.jpg"};
    QTest::newRow("hash in a name")
        << QStringList{"/p/a#1.png"} << Kind::Run << QStringList{"/p/a#1.png"};
    QTest::newRow("file url") << QStringList{"file:///p/a%20b.webp"} << Kind::Run
                              << QStringList{"/p/a b.webp"};
    QTest::newRow("web url left out") << QStringList{"https://example.com/a.png", "/p/b.png"}
                                      << Kind::Run << QStringList{"/p/b.png"};
    QTest::newRow("several in order")
        << QStringList{"/p/b.gif", "/p/a.gif"} << Kind::Run << QStringList{"/p/b.gif", "/p/a.gif"};
    QTest::newRow("after --") << QStringList{"--", "--help"} << Kind::Run
                              << QStringList{here + "/--help"};
    QTest::newRow("--help") << QStringList{"--help"} << Kind::Help << QStringList{};
    QTest::newRow("-h") << QStringList{"-h", "/p/a.png"} << Kind::Help << QStringList{};
    QTest::newRow("--help-all") << QStringList{"--help-all"} << Kind::Help << QStringList{};
    QTest::newRow("--version") << QStringList{"--version"} << Kind::Version << QStringList{};
    QTest::newRow("-v") << QStringList{"-v"} << Kind::Version << QStringList{};
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate", "/p/a.png"} << Kind::Error << QStringList{};
    QTest::newRow("unknown option, then help")
        << QStringList{"--frobnicate", "--help"} << Kind::Help << QStringList{};
}

void CommandLineTest::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(Kind, kind);
    QFETCH(QStringList, files);
    const CommandLineRequest request =
        ParseCommandLine(QStringList{QStringLiteral("mimora")} + arguments);
    QCOMPARE(request.kind, kind);
    QCOMPARE(request.files, files);
    if (kind == Kind::Version)
        QCOMPARE(request.text, QStringLiteral("Mimora %1\n").arg(MIMORA_VERSION));
    if (kind == Kind::Error)
        QVERIFY2(request.text.contains(QStringLiteral("frobnicate")), qPrintable(request.text));
}

void CommandLineTest::helpNamesTheFileArgument()
{
    const CommandLineRequest request = ParseCommandLine({"mimora", "--help"});
    QVERIFY2(request.text.contains(QStringLiteral(" [options] [FILE...]")),
             qPrintable(request.text));
    QVERIFY(request.text.contains(QStringLiteral("--version")));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
