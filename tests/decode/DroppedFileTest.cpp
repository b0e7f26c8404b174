#include "DroppedFileTest.h"

#include "canvas/decode/DroppedFile.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

namespace mimora {

namespace {

bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// What this process has read so far through read() and its like, as the kernel counts it.
qint64 BytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

void DroppedFileTest::regularFileReadWhole()
{
    // A picture's signature, then anything: whether it decodes is not asked here.
    QByteArray content(200000, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    content.replace(0, 4, "\x89PNG");
    const QString path = m_dir.filePath(QStringLiteral("photo 照片.jpg"));
    QVERIFY(WriteFile(path, content));
    QCOMPARE(ReadDroppedFile(path), std::optional<QByteArray>(content));

    const QString tiny = m_dir.filePath(QStringLiteral("tiny"));
    QVERIFY(WriteFile(tiny, QByteArray("BM\0\0\0\0", 6)));
    QCOMPARE(ReadDroppedFile(tiny), std::optional<QByteArray>(QByteArray("BM\0\0\0\0", 6)));
}

void DroppedFileTest::noPictureIsLeftAfterItsFirstBytes()
{
    // Sparse: 200 MiB of nothing after a text's first bytes.
    const QString path = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("just some notes") == 15 &&
            file.resize(qint64(200) << 20));
    file.close();
    const qint64 before = BytesReadSoFar();
    QCOMPARE(ReadDroppedFile(path), std::nullopt);
    const qint64 read = BytesReadSoFar() - before;
    QVERIFY2(read < 4096, qPrintable(QString::number(read)));
}

void DroppedFileTest::refused_data()
{
    QTest::addColumn<QString>("path");
    QVERIFY(m_dir.isValid());

    // A FIFO with no writer: a blocking open or read would hang the drop forever.
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Sparse, so the test costs no disk: one byte past the limit.
    const QString big = m_dir.filePath(QStringLiteral("big"));
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kMaxDroppedFileBytes + 1));
    file.close();

    QTest::newRow("directory") << m_dir.path();
    QTest::newRow("fifo") << fifo;
    QTest::newRow("endless device") << QStringLiteral("/dev/zero");
    QTest::newRow("terminal-like device") << QStringLiteral("/dev/null");
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    QVERIFY(WriteFile(empty, {}));
    const QString text = m_dir.filePath(QStringLiteral("text"));
    QVERIFY(WriteFile(text, "GIF88a is no GIF"));

    QTest::newRow("empty file") << empty;
    QTest::newRow("no picture's signature") << text;
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("no such file"));
    QTest::newRow("empty path") << QString();
    QTest::newRow("over 256 MiB") << big;
}

void DroppedFileTest::refused()
{
    QFETCH(QString, path);
    QCOMPARE(ReadDroppedFile(path), std::nullopt);
}

void DroppedFileTest::sizeLimit()
{
    const QString path = m_dir.filePath(QStringLiteral("ten"));
    QVERIFY(WriteFile(path, QByteArray("GIF89a") + QByteArray(4, 'x')));
    QVERIFY(ReadDroppedFile(path, 10));
    QCOMPARE(ReadDroppedFile(path, 9), std::nullopt);
}

} // namespace mimora
