// What a paste reads and tries, from the types a clipboard lists to the decoded picture.
#include "canvas/decode/DroppedFile.h"
#include "canvas/paste/MimeSnapshot.h"
#include "canvas/paste/PastedPicture.h"
#include "canvas/paste/WaylandClipboard.h"
#include "tests/PngBytes.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace mimora;

namespace {

// A PNG's signature and a 1 x 1 header, then a chunk that claims to be 2 GiB long: readers
// that trust the length allocate it before they find the file ends.
QByteArray HugeChunkPng(const char type[4])
{
    // The 8-byte PNG signature; the chunks that follow are read against it.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += QByteArray("\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 21);
    png += QByteArray("\x90\x77\x53\xde", 4); // the header's CRC
    // The length field is big-endian: 0x7ffffff0 is 2,147,483,632 bytes, just under 2 GiB.
    png += QByteArray("\x7f\xff\xff\xf0", 4) + QByteArray(type, 4);
    // Only 16 bytes of body follow and there is no CRC, so the data ends far short of the length
    // the chunk claims.
    png += QByteArray(16, 'x');
    return png;
}

// Handed to every PastedPicture call in this file; it is const and false, so no call here ever
// sees it set.
const std::atomic_bool kRunning{false};

} // namespace

class PastedPictureTest : public QObject
{
    Q_OBJECT
private slots:
    void uriListPaths_data();
    void uriListPaths();
    void offersPicture_data();
    void offersPicture();
    void pasted_data();
    void pasted();
    void filesNamedInAnyBytesArePasted();
    void tooLargeIsGivenUpWithAMessage();
    void aWaylandClipboardOutOfReachSaysSoAtOnce();
};

// Each row gives the raw bytes of a uri-list and the local paths that UriListPaths must return, as
// bytes and in the list's order.
void PastedPictureTest::uriListPaths_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QList<QByteArray>>("paths");
    using Bytes = QList<QByteArray>;
    QTest::newRow("one") << QByteArray("file:///p/a.png") << Bytes{"/p/a.png"};
    QTest::newRow("lines end in CRLF, in order")
        << QByteArray("file:///p/b.png\r\nfile:///p/a.png\r\n") << Bytes{"/p/b.png", "/p/a.png"};
    // Only file URIs become paths: the line starting with '#' and the https link are both dropped,
    // so a single path is left.
    QTest::newRow("comments and web links left out")
        << QByteArray("# copied\nhttps://example.org/a.png\nfile:///p/c.png\n")
        << Bytes{"/p/c.png"};
    // A localhost host is accepted like an empty one, and %20 comes back as a plain space.
    QTest::newRow("localhost") << QByteArray("file://localhost/p/a%20b.png") << Bytes{"/p/a b.png"};
    // Percent escapes turn into the bytes they encode, not into UTF-8 text, so the path holds the
    // two bytes C4 and E3 as they are.
    QTest::newRow("escapes are bytes")
        << QByteArray("file:///p/%C4%E3.png") << Bytes{"/p/\xc4\xe3.png"};
    // An empty list yields an empty path list rather than one empty path.
    QTest::newRow("empty") << QByteArray() << Bytes{};
}

void PastedPictureTest::uriListPaths()
{
    QFETCH(QByteArray, list);
    QFETCH(QList<QByteArray>, paths);
    QCOMPARE(UriListPaths(list), paths);
}

void PastedPictureTest::offersPicture_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<bool>("offers");
    QTest::newRow("nothing") << QStringList{} << false;
    QTest::newRow("text") << QStringList{"TARGETS", "UTF8_STRING", "text/plain"} << false;
    QTest::newRow("png") << QStringList{"TARGETS", "image/png"} << true;
    // A uri-list counts as offering a picture even with no image type listed, while the text types
    // in the row above do not.
    QTest::newRow("files") << QStringList{"text/uri-list", "x-special/gnome-copied-files"} << true;
}

void PastedPictureTest::offersPicture()
{
    QFETCH(QStringList, types);
    QFETCH(bool, offers);
    QCOMPARE(OffersPicture(types), offers);
}

void PastedPictureTest::pasted_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QList<QByteArray>>("data");
    // An empty size means no picture is expected, and then the result must also carry a problem
    // (see the last check in pasted()).
    QTest::addColumn<QSize>("shown"); // empty: nothing
    using Bytes = QList<QByteArray>;
    QTest::newRow("png") << QStringList{"image/png"} << Bytes{PngBytes({6, 4})} << QSize(6, 4);
    // The BMP type is listed first and its bytes are junk, yet the result is the PNG's 6 x 4, so
    // the junk never decides the outcome.
    QTest::newRow("png is the best type") << QStringList{"image/bmp", "image/png"}
                                          << Bytes{"BM junk", PngBytes({6, 4})} << QSize(6, 4);
    // The type claims JPEG, but the PNG bytes under it still decode to 3 x 2.
    QTest::newRow("bytes recognised by content, not type")
        << QStringList{"image/jpeg"} << Bytes{PngBytes({3, 2})} << QSize(3, 2);
    // Each huge-chunk row must end with no picture and a message, not with an allocation of the
    // claimed length; IDAT, zTXt, iCCP and an unknown chunk type are each tried.
    QTest::newRow("huge IDAT") << QStringList{"image/png"} << Bytes{HugeChunkPng("IDAT")}
                               << QSize();
    QTest::newRow("huge zTXt") << QStringList{"image/png"} << Bytes{HugeChunkPng("zTXt")}
                               << QSize();
    QTest::newRow("huge iCCP") << QStringList{"image/png"} << Bytes{HugeChunkPng("iCCP")}
                               << QSize();
    QTest::newRow("huge unknown chunk")
        << QStringList{"image/png"} << Bytes{HugeChunkPng("vpAg")} << QSize();
    // PNG bytes listed only as text/plain are not pasted.
    QTest::newRow("picture as text")
        << QStringList{"text/plain"} << Bytes{PngBytes({6, 4})} << QSize();
}

void PastedPictureTest::pasted()
{
    QFETCH(QStringList, types);
    QFETCH(QList<QByteArray>, data);
    QFETCH(QSize, shown);
    QMimeData offer;
    // Each row holds as many byte arrays as types, and types[i] is paired with data[i].
    for (int i = 0; i < types.size(); ++i)
        offer.setData(types[i], data[i]);
    // PastedPicture reads the snapshot, not the QMimeData itself.
    MimeSnapshot snapshot(&offer);
    const LoadResult result = PastedPicture(snapshot, kRunning);
    // A failed paste compares as an empty size, which is what the failing rows expect.
    QCOMPARE(result.picture ? result.picture->decoded.size : QSize(), shown);
    // The problem text is empty exactly when a picture is expected.
    QCOMPARE(result.problem.isEmpty(), !shown.isEmpty());
}

void PastedPictureTest::filesNamedInAnyBytesArePasted()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The file name is raw GBK bytes that are not valid UTF-8, so it is created with ::open
    // instead of through a QString path.
    const QByteArray gbk = folder + "/\xc4\xe3\xba\xc3.png"; // no UTF-8
    const QByteArray png = PngBytes({9, 7});
    // O_EXCL makes the call fail if the name already exists, and 0600 gives the file to its owner
    // only.
    const int fd = ::open(gbk.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, png.constData(), png.size()), ssize_t(png.size()));
    ::close(fd);
    QMimeData offer;
    // notes.txt comes first and does not exist; the second URI is the GBK name percent-escaped,
    // and toPercentEncoding("/") keeps the folder's slashes as they are.
    offer.setData(kUriListType, "file://" + folder + "/notes.txt\r\nfile://" +
                                    folder.toPercentEncoding("/") + "/%C4%E3%BA%C3.png\r\n");
    // A 1 x 1 PNG is offered as well, so the 9 x 7 result shows that the named file is chosen over
    // the inline image.
    offer.setData(QStringLiteral("image/png"), PngBytes({1, 1}));
    MimeSnapshot snapshot(&offer);
    const LoadResult result = PastedPicture(snapshot, kRunning);
    QVERIFY(result.picture);
    QCOMPARE(result.picture->decoded.size, QSize(9, 7));
}

void PastedPictureTest::tooLargeIsGivenUpWithAMessage()
{
    QMimeData offer;
    QByteArray big = PngBytes({2, 2});
    // One byte past kMaxDroppedFileBytes; the bytes added after the PNG are zeros.
    big.resize(kMaxDroppedFileBytes + 1);
    offer.setData(QStringLiteral("image/png"), big);
    MimeSnapshot snapshot(&offer);
    // The test's copy is dropped once the snapshot exists, so the result rests only on what the
    // snapshot holds.
    big.clear();
    const LoadResult result = PastedPicture(snapshot, kRunning);
    QVERIFY(!result.picture);
    // The message is compared exactly, character for character.
    QCOMPARE(result.problem, QStringLiteral("粘贴已放弃: 剪贴板的内容太大"));
}

void PastedPictureTest::aWaylandClipboardOutOfReachSaysSoAtOnce()
{
    // No compositor by that name in the test's runtime folder: what a desktop without the
    // clipboard control interface also comes to, a message instead of a wait.
    QElapsedTimer clock;
    clock.start();
    // The 2000 ms deadline is what a clipboard owner that never answers would be given.
    WaylandClipboard clipboard("mimora-no-such-compositor", QDeadlineTimer(2000));
    // The problem is already known when the constructor returns, before any paste is tried.
    QCOMPARE(clipboard.problem(), ClipboardProblem::Unavailable);
    const LoadResult result = PastedPicture(clipboard, kRunning);
    QVERIFY(!result.picture);
    QVERIFY(result.problem.startsWith(QStringLiteral("无法粘贴")));
    // Under 1000 ms, half the deadline, so the unreachable compositor did not cost a wait.
    QCOMPARE_LT(clock.elapsed(), 1000); // not the 2 s a silent owner is given
}

QTEST_MAIN(PastedPictureTest)
#include "tst_pasted_picture.moc"
