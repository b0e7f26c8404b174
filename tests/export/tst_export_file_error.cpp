// Why a save failed, in words a person understands, and the message that says where.
#include "export/files/FileError.h"
#include "export/files/FolderFile.h"

#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace mimora;

// Each test pairs a `_data` slot, which fills the rows, with a slot of the same name that QtTest
// runs once per row.
class FileErrorTest : public QObject
{
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void message_data();
    void message();
};

// Each row pairs an errno value with the exact text expected for it; EROFS and EACCES are both
// listed so that both are checked to give the same words.
void FileErrorTest::words_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("words");
    QTest::newRow("disk full") << ENOSPC << "磁盘已满";
    QTest::newRow("quota") << EDQUOT << "磁盘配额已用完";
    QTest::newRow("read-only file system") << EROFS << "文件夹只读或无权写入";
    QTest::newRow("no permission") << EACCES << "文件夹只读或无权写入";
    QTest::newRow("name too long") << ENAMETOOLONG << "文件名太长";
    QTest::newRow("folder gone") << ENOENT << "文件夹不存在";
    QTest::newRow("file size limit") << EFBIG << "文件超出了允许的大小";
    // Numbers without words of ours keep the system's text rather than saying nothing.
    QTest::newRow("other") << EXDEV << QString::fromLocal8Bit(std::strerror(EXDEV));
}

void FileErrorTest::words()
{
    QFETCH(int, number);
    // The same number goes through FileErrorWords and through FileError::fromErrno, so the two
    // must give the same words; only the log field holds the system's strerror text, decoded from
    // the local 8-bit encoding.
    QTEST(FileErrorWords(number), "words");
    const FileError error = FileError::fromErrno(number);
    QCOMPARE(error.log,
             QString::fromLocal8Bit(std::strerror(number))); // the log keeps the system's
    QTEST(error.words, "words");
}

void FileErrorTest::message_data()
{
    QTest::addColumn<QString>("failedPath");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    // The three rows are a path with a reason, a path with an empty reason (a general reason is
    // written instead), and an empty path (the quoted location is dropped entirely).
    QTest::newRow("where and why") << "/home/u/桌面"
                                   << "磁盘已满"
                                   << "无法保存到“/home/u/桌面”：磁盘已满。";
    QTest::newRow("why unknown") << "/d/a.gif"
                                 << ""
                                 << "无法保存到“/d/a.gif”：文件无法写入。";
    QTest::newRow("nowhere") << ""
                             << "磁盘已满"
                             << "无法保存：磁盘已满。";
}

void FileErrorTest::message()
{
    SaveResult failed;
    QFETCH(QString, failedPath);
    QFETCH(QString, reason);
    // Only failedPath and reason are set, so the message must depend on these two fields alone.
    failed.failedPath = failedPath;
    failed.reason = reason;
    QTEST(SaveFailureText(failed), "message");
}

QTEST_APPLESS_MAIN(FileErrorTest)
#include "tst_export_file_error.moc"
