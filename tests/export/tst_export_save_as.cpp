// Writing the picture out as a file of the user's choice: the format from the name, a file
// replaced in one step, an animation with every frame captioned, and what a broken frame, a
// cancel and a full disk leave.
#include "../decode/DotAnimation.h"
#include "DecodedAnimation.h"
#include "Tmpfs.h"
#include "export/animation/AnimationFiles.h"
#include "export/files/FolderFile.h"
#include "export/still/SnapshotStripSource.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace mimora;

// Registered so an optional SaveFormat can be a QTest data column; an empty optional means the
// name gives no format.
Q_DECLARE_METATYPE(std::optional<SaveFormat>)

namespace {

// Reads a test file from the folder named in MIMORA_TESTDATA. If the file cannot be opened the
// result is empty, which callers check for.
QByteArray TestFile(const QString &name)
{
    QFile file(qEnvironmentVariable("MIMORA_TESTDATA") + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of a folder, hidden ones included but not . and .., sorted by name, so a leftover
// temporary file shows up.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The whole contents of a file, or an empty array if it cannot be opened.
QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// File content that is just "new".
std::optional<QString> WriteNew(int fd)
{
    // A short write returns a message. Returning nullopt means success, the convention the writer
    // callbacks given to WriteFolderFile follow here.
    if (::write(fd, "new", 3) != 3)
        return QStringLiteral("write");
    return std::nullopt;
}

// What the canvas of an animated picture shows at a size, with a white caption outlined in
// black across it.
AnimationSnapshot Animated(const QByteArray &picture, QSize canvas)
{
    // Only the first frame is decoded, to serve as the canvas image, converted to premultiplied
    // ARGB. The full byte array goes into animation, so exports can reach every frame.
    AnimationSnapshot snapshot;
    QImage first;
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader frames(&buffer);
    frames.read(&first);
    snapshot.shown.canvas = {first.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                             canvas,
                             true,
                             QColor(240, 240, 240),
                             {}};
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(24);
    font.setBold(true);
    CaptionEffects effects;
    effects.outline = true;
    // A white (0xFFFFFF), outlined caption in a 120×40 box, placed 10 pixels from the left and a
    // third of the way down. For a 150-high canvas that puts it at y 50.
    CaptionPicture caption{{QStringLiteral("动图"), DescribeFont(font), 0xFFFFFF, effects},
                           QSize(120, 40)};
    snapshot.shown.captions.append({caption, QPoint(10, canvas.height() / 3)});
    snapshot.animation = picture;
    // timedCaptions gets the same single caption that is shown on the canvas.
    snapshot.timedCaptions = snapshot.shown.captions;
    snapshot.frameCount = 2; // animated: the captions' frames are looked at
    return snapshot;
}

// Pixels of the caption's pure white fill that the file shows close to white.
double InkKept(const QImage &expected, const QImage &got, const QRect &box)
{
    int ink = 0, kept = 0;
    // Only pixels that are pure white in expected count as ink, whatever their alpha. Of those, a
    // pixel is kept when every channel of the written frame is above 230. The loops use QRect's
    // inclusive right and bottom, so a 120×40 box covers 4800 pixels.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if ((expected.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                continue;
            ++ink;
            const QRgb c = got.pixel(x, y);
            kept += qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230;
        }
    // A box with no ink gives 0, which fails the callers' > 0.95 check instead of dividing by
    // zero.
    return ink ? double(kept) / ink : 0;
}

} // namespace

class TestSaveAs : public QObject
{
    Q_OBJECT
private slots:
    void formatFromName_data();
    void formatFromName();
    void bareNameGetsAnExtension_data();
    void bareNameGetsAnExtension();
    void replacesInOneStep_data();
    void replacesInOneStep();
    void replacedFileKeepsItsModeAndOwner_data();
    void replacedFileKeepsItsModeAndOwner();
    void animationKeepsEveryFrameCaptioned_data();
    void animationKeepsEveryFrameCaptioned();
    void stillFormatsHoldThePictureShown();
    void brokenFrameKeepsTheFramesBefore();
    void cancelOrFullDiskLeavesTheOldFile_data();
    void cancelOrFullDiskLeavesTheOldFile();
};

// The rows expect the format from the last extension of the file name itself, in any case, from
// jpg, jpeg, png, webp and gif. There is no format for other words, a longer word, no extension, a
// dot only in the folder, a name that is just a dot and extension, or a trailing dot.
void TestSaveAs::formatFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<SaveFormat>>("format");
    QTest::newRow("jpg") << "a.jpg" << std::optional(SaveFormat::Jpeg);
    QTest::newRow("jpeg, capitals") << "/home/u/A.JPEG" << std::optional(SaveFormat::Jpeg);
    QTest::newRow("png") << "2018年8月16日.png" << std::optional(SaveFormat::Png);
    QTest::newRow("webp") << "x.WebP" << std::optional(SaveFormat::Webp);
    QTest::newRow("gif after other dots") << "my.meme.v2.gif" << std::optional(SaveFormat::Gif);
    QTest::newRow("unknown") << "a.bmp" << std::optional<SaveFormat>();
    QTest::newRow("a longer word") << "a.gifs" << std::optional<SaveFormat>();
    QTest::newRow("no extension") << "/tmp/gif" << std::optional<SaveFormat>();
    QTest::newRow("dot in the folder only") << "/tmp/x.gif/name" << std::optional<SaveFormat>();
    QTest::newRow("a hidden name alone") << "/tmp/.png" << std::optional<SaveFormat>();
    QTest::newRow("ends in a dot") << "a.gif." << std::optional<SaveFormat>();
}

void TestSaveAs::formatFromName()
{
    QFETCH(QString, name);
    QFETCH(std::optional<SaveFormat>, format);
    QCOMPARE(SaveFormatOf(name), format);
}

void TestSaveAs::bareNameGetsAnExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<QString>("saved");
    // A name with no extension gets .png for a still or .gif for an animation. A trailing dot is
    // replaced, not doubled: meme. becomes meme.png. Any existing extension, known or unknown, is
    // kept whatever animated says.
    QTest::newRow("still") << "/d/meme" << false << "/d/meme.png";
    QTest::newRow("animation") << "/d/meme" << true << "/d/meme.gif";
    QTest::newRow("ends in a dot") << "/d/meme." << false << "/d/meme.png";
    QTest::newRow("dot in the folder only") << "/d/x.y/meme" << true << "/d/x.y/meme.gif";
    QTest::newRow("hidden name") << "/d/.meme" << false << "/d/.meme.png";
    QTest::newRow("known extension kept") << "/d/meme.JPG" << true << "/d/meme.JPG";
    QTest::newRow("unknown extension kept") << "/d/meme.bmp" << false << "/d/meme.bmp";
}

void TestSaveAs::bareNameGetsAnExtension()
{
    QFETCH(QString, path);
    QFETCH(bool, animated);
    const QString saved = WithExtension(path, BareNameFormat(animated));
    QTEST(saved, "saved");
    // The extension added is one the format is then read from.
    if (saved != path)
        QCOMPARE(SaveFormatOf(saved), BareNameFormat(animated));
}

void TestSaveAs::replacesInOneStep_data()
{
    QTest::addColumn<TemporaryFile>("method");
    QTest::newRow("unnamed") << TemporaryFile::Unnamed;
    QTest::newRow("named") << TemporaryFile::Named;
}

// A failed write must leave the old contents and no extra entry. Its error must end with the file
// name followed by the writer's message. After that, a good write replaces the contents while the
// folder still holds the one name.
void TestSaveAs::replacesInOneStep()
{
    QFETCH(TemporaryFile, method);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("猫.gif"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // A failed write leaves the file as it was, and nothing beside it.
    const SaveResult failed = WriteFolderFile(
        folder.path(), QStringLiteral("猫.gif"), {}, Naming::Replace,
        [](int fd) -> std::optional<QString> {
            // Both branches return a message, so this writer always fails, and it does so after
            // putting 4 bytes into the file.
            return ::write(fd, "half", 4) == 4 ? QStringLiteral("broke") : QStringLiteral("?");
        },
        method);
    QVERIFY(!failed.ok);
    QVERIFY2(failed.error.endsWith(QStringLiteral("猫.gif: broke")), qPrintable(failed.error));
    QCOMPARE(Read(path), QByteArray("old"));
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("猫.gif")});

    const SaveResult replaced = WriteFolderFile(folder.path(), QStringLiteral("猫.gif"), {},
                                                Naming::Replace, WriteNew, method);
    QVERIFY2(replaced.ok, qPrintable(replaced.error));
    QCOMPARE(replaced.filePath, path);
    QCOMPARE(Read(path), QByteArray("new"));
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("猫.gif")});
}

void TestSaveAs::replacedFileKeepsItsModeAndOwner_data()
{
    QTest::addColumn<TemporaryFile>("method");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("private, unnamed") << TemporaryFile::Unnamed << 0600 << false;
    QTest::newRow("private, named") << TemporaryFile::Named << 0600 << false;
    QTest::newRow("group-readable") << TemporaryFile::Unnamed << 0640 << false;
    QTest::newRow("executable") << TemporaryFile::Named << 0755 << false;
    QTest::newRow("a link's target's mode") << TemporaryFile::Unnamed << 0600 << true;
}

// The file is created as old.png with the row's mode, and under root with uid and gid 65534. It is
// then either renamed to 猫.png, or 猫.png is made a symlink to it. After the replace, 猫.png must be
// a regular file holding "new" with that mode and owner. In the link row, this means the link
// itself is replaced by a file carrying its target's mode and owner.
void TestSaveAs::replacedFileKeepsItsModeAndOwner()
{
    QFETCH(TemporaryFile, method);
    QFETCH(int, mode);
    QFETCH(bool, throughLink);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray old = QFile::encodeName(folder.filePath(QStringLiteral("old.png")));
    const QByteArray name = QFile::encodeName(folder.filePath(QStringLiteral("猫.png")));
    QFile file(QFile::decodeName(old));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(::chmod(old.constData(), mode_t(mode)), 0);
    // Only root may give a file to someone else; for others the owner is theirs anyway.
    const bool root = ::geteuid() == 0;
    // Under root the expected owner is uid 65534; otherwise it is the user running the test.
    const uid_t owner = root ? 65534 : ::geteuid();
    if (root)
        QCOMPARE(::chown(old.constData(), owner, 65534), 0);
    if (throughLink)
        QCOMPARE(::symlink(old.constData(), name.constData()), 0);
    else
        QCOMPARE(::rename(old.constData(), name.constData()), 0);

    const SaveResult replaced = WriteFolderFile(folder.path(), QStringLiteral("猫.png"), {},
                                                Naming::Replace, WriteNew, method);
    QVERIFY2(replaced.ok, qPrintable(replaced.error));
    struct stat now = {};
    // lstat, not stat, so a symlink still left in place would fail the S_ISREG check.
    QCOMPARE(::lstat(name.constData(), &now), 0);
    QVERIFY(S_ISREG(now.st_mode));
    QCOMPARE(int(now.st_mode & 07777), mode);
    QCOMPARE(now.st_uid, owner);
    QCOMPARE(Read(QFile::decodeName(name)), QByteArray("new"));
}

void TestSaveAs::animationKeepsEveryFrameCaptioned_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("canvas");
    // Zoomed, each axis on its own as the canvas stretches it.
    QTest::newRow("GIF as GIF") << "gif/wuffs-muybridge.gif"
                                << "out.gif" << QSize(240, 150);
    QTest::newRow("GIF as WebP") << "gif/wuffs-muybridge.gif"
                                 << "out.webp" << QSize(150, 100);
    QTest::newRow("WebP as GIF") << "webp/gen-rgb-animated.webp"
                                 << "out.gif" << QSize(200, 150);
}

// Decodes the source to learn its frame count, delays and loop count, then saves the snapshot in
// the format read from the row's name. The export must be full, not partial, with every frame
// written. The file read back must match the source's frame and loop counts, have each frame at
// canvas size with its delay within 10 of the source's, and keep over 95% of the caption's white
// ink.
void TestSaveAs::animationKeepsEveryFrameCaptioned()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QSize, canvas);
    const QByteArray picture = TestFile(file);
    QVERIFY(!picture.isEmpty());
    const Decoded source = DecodeAnimation(picture);
    QVERIFY(source.frames.size() > 1);
    const AnimationSnapshot snapshot = Animated(picture, canvas);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    AnimationExportControl control;
    const FileExportResult result =
        SaveAs(snapshot, folder.filePath(name), *SaveFormatOf(name), control);
    QVERIFY2(result.saved.ok, qPrintable(result.saved.error));
    QVERIFY(!result.partial);
    QCOMPARE(result.framesWritten, source.frames.size());

    const Decoded written = DecodeAnimation(Read(result.saved.filePath));
    QCOMPARE(written.frames.size(), source.frames.size());
    QCOMPARE(written.loopCount, source.loopCount);
    // The frames as the canvas would show them, to find the caption's ink in.
    std::unique_ptr<AnimationSource> expected = SnapshotFrames(snapshot);
    const QRect box(snapshot.shown.captions.first().at, QSize(120, 40));
    for (int i = 0; i < written.frames.size(); ++i) {
        QCOMPARE(written.frames[i].size(), canvas);
        QVERIFY2(std::abs(written.delays[i] - source.delays[i]) <= 10, qPrintable(name));
        const QImage want = expected->next()->image;
        const double kept = InkKept(want, written.frames[i], box);
        QVERIFY2(kept > 0.95, qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(kept)));
    }
}

// Saved as PNG, the animation must read back, converted to RGB32, exactly equal to all 130 rows
// rendered from the shown canvas in one strip. Cleared of its animation bytes, the snapshot is a
// still, and saved as GIF it must decode to one 200×130 frame.
void TestSaveAs::stillFormatsHoldThePictureShown()
{
    // An animation as PNG is the frame on screen, the very pixels copy delivers.
    const QByteArray picture = TestFile(QStringLiteral("gif/wuffs-muybridge.gif"));
    const AnimationSnapshot snapshot = Animated(picture, QSize(200, 130));
    SnapshotStripSource shown(snapshot.shown);
    const QImage copied = shown.renderStrip(0, 130);

    QTemporaryDir folder;
    AnimationExportControl control;
    const FileExportResult png =
        SaveAs(snapshot, folder.filePath(QStringLiteral("a.png")), SaveFormat::Png, control);
    QVERIFY2(png.saved.ok, qPrintable(png.saved.error));
    QCOMPARE(QImage(png.saved.filePath).convertToFormat(QImage::Format_RGB32), copied);

    // A still picture as GIF is one frame.
    AnimationSnapshot still = snapshot;
    still.animation.clear();
    const FileExportResult gif =
        SaveAs(still, folder.filePath(QStringLiteral("a.gif")), SaveFormat::Gif, control);
    QVERIFY2(gif.saved.ok, qPrintable(gif.saved.error));
    const Decoded decoded = DecodeAnimation(Read(gif.saved.filePath));
    QCOMPARE(decoded.frames.size(), 1);
    QCOMPARE(decoded.frames.first().size(), QSize(200, 130));
}

void TestSaveAs::brokenFrameKeepsTheFramesBefore()
{
    // Six one-pixel frames; the fourth's codes are ones no decoder can resolve.
    const QByteArray gif = BrokenDotAnimation(16, 12, 6, 3);
    AnimationSnapshot snapshot;
    snapshot.shown.canvas = {QImage(), QSize(16, 12), false, Qt::black, {}};
    snapshot.animation = gif;

    QTemporaryDir folder;
    AnimationExportControl control;
    // The save through SaveGifToFolder is still reported ok, but marked partial with only the 3
    // frames before the broken one. It is named from the date and time in the same text as the
    // JPEG quick save.
    const FileExportResult result = SaveGifToFolder(
        snapshot, folder.path(), QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)), control);
    QVERIFY2(result.saved.ok, qPrintable(result.saved.error));
    QVERIFY(result.partial);
    QCOMPARE(result.framesWritten, 3);
    QCOMPARE(result.saved.filePath, folder.filePath(QStringLiteral("2024年2月3日4时5分6秒.gif")));
    QCOMPARE(DecodeAnimation(Read(result.saved.filePath)).frames.size(), 3);
}

void TestSaveAs::cancelOrFullDiskLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("cancelled") << false;
    QTest::newRow("full disk") << true;
}

void TestSaveAs::cancelOrFullDiskLeavesTheOldFile()
{
    QFETCH(bool, full);
    QTemporaryDir base;
    std::unique_ptr<Tmpfs> mount;
    if (full) {
        // 16 KiB hold the start of the GIF, not all of it.
        mount = std::make_unique<Tmpfs>(base.path(), "size=16k", 0);
        if (!mount->mounted())
            QSKIP("cannot mount a tmpfs here; a full folder cannot be made for root");
    }
    const QString path = base.filePath(QStringLiteral("meme.gif"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    const AnimationSnapshot snapshot =
        Animated(TestFile(QStringLiteral("gif/wuffs-muybridge.gif")), QSize(400, 300));
    AnimationExportControl control;
    if (!full)
        control.progress = [&control](int done, int) {
            if (done == 2)
                control.cancel();
        };
    const FileExportResult result = SaveAs(snapshot, path, SaveFormat::Gif, control);
    QVERIFY(!result.saved.ok);
    QCOMPARE(result.cancelled, !full);
    if (full)
        QVERIFY2(result.saved.error.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(result.saved.error));
    QCOMPARE(Read(path), QByteArray("old"));
    QCOMPARE(Entries(base.path()), QStringList{QStringLiteral("meme.gif")});
}

QTEST_MAIN(TestSaveAs)
#include "tst_export_save_as.moc"
