// The session folder on real files: what a program keeps, what the next one is offered, and
// what is passed over.
#include "SampleSession.h"
#include "history/session/SessionFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace mimora;

namespace {

// A built-in picture for each row below 3.
QByteArray Template(int row)
{
    return row >= 0 && row < 3 ? QByteArray(100 + row, char('t' + row)) : QByteArray();
}

// Each Folder owns a fresh temporary directory that is removed along with it. It also collects
// every complaint line that taking a session reports, so a test can count them and read them.
struct Folder
{
    QTemporaryDir dir;
    QStringList complaints;

    QString path() const { return dir.path(); }
    QString file(const QString &name) const { return dir.filePath(name); }
    // Passes own through to TakeLastSession, together with Template to turn a template row into
    // bytes. An empty optional means nothing was offered.
    std::optional<KeptSession> take(const QString &own = QStringLiteral("me"))
    {
        return TakeLastSession(path(), own, Template,
                               [this](const QString &line) { complaints.append(line); });
    }
    QStringList files() const { return QDir(path()).entryList(QDir::Files, QDir::Name); }
    // Picture files are the entries whose names contain .picture, taken from the name-sorted list
    // of plain files.
    QStringList pictures() const { return files().filter(QStringLiteral(".picture")); }
};

SessionRecord Sample(const QString &text)
{
    SessionRecord record = SampleSession();
    record.field.captions[0].text = text;
    return record;
}

QByteArray Photo(char fill)
{
    return QByteArray(5000, fill);
}

// Returns the file's inode number, or 0 when stat fails. Below it tells whether a picture file was
// written again.
ino_t Inode(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Truncates the file and overwrites it. A failing QVERIFY here returns only from this helper, not
// from the calling test.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class SessionFolderTest : public QObject
{
    Q_OBJECT
private slots:
    void folderFollowsTheStateHome();
    void keptUntilTheNextStart();
    void aRunningProgramsStateIsLeftAlone();
    void theNewestIsOfferedAndOlderRemoved();
    void pictureIsStoredOnce();
    void largePictureIsKeptByItsFile();
    void damagedStatesArePassedOver_data();
    void damagedStatesArePassedOver();
};

void SessionFolderTest::folderFollowsTheStateHome()
{
    // Saves the variable so the environment can be restored at the end. A null value means it was
    // unset, and then it stays unset.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    QCOMPARE(SessionFolderPath(), QStringLiteral("/somewhere/state/mimora"));
    // A relative XDG_STATE_HOME is handled as if it were unset, so the folder falls back to
    // .local/state under the home folder.
    qputenv("XDG_STATE_HOME", "relative/state");
    QCOMPARE(SessionFolderPath(), QDir::homePath() + QStringLiteral("/.local/state/mimora"));
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(SessionFolderPath(), QDir::homePath() + QStringLiteral("/.local/state/mimora"));
    if (!saved.isNull())
        qputenv("XDG_STATE_HOME", saved);
}

void SessionFolderTest::keptUntilTheNextStart()
{
    Folder folder;
    const SessionRecord record = Sample(QStringLiteral("kept"));
    {
        // The slot closes at the end of this block, before take runs, because the state of a slot
        // that is still open is not offered.
        SessionSlot slot(folder.path());
        QVERIFY(slot.write(record, Photo('p')));
    }
    const std::optional<KeptSession> kept = folder.take();
    QVERIFY(kept);
    QCOMPARE(kept->record.field.canvas.picture, Photo('p'));
    SessionRecord read = kept->record;
    // Clears the picture so that the checks after this compare only captions, controls and scale.
    read.field.canvas.picture = {};
    QCOMPARE(read.field.captions, record.field.captions);
    QCOMPARE(read.field.controls, record.field.controls);
    QCOMPARE(read.viewScale, record.viewScale);
    QVERIFY(folder.complaints.isEmpty());
    // Offered again to the next start, as long as nobody kept anything newer.
    QVERIFY(folder.take());

    // A template is kept by its row, without a picture file.
    Folder templates;
    SessionRecord shown = record;
    // Template row 2, which the Template helper turns into 102 bytes of 'v'.
    shown.source = {PictureSource::Kind::Template, 2};
    {
        SessionSlot slot(templates.path());
        QVERIFY(slot.write(shown, Template(2)));
    }
    QVERIFY(templates.pictures().isEmpty());
    QCOMPARE(templates.take()->record.field.canvas.picture, Template(2));
}

void SessionFolderTest::aRunningProgramsStateIsLeftAlone()
{
    Folder folder;
    // Held in a unique_ptr so that reset can end the slot in the middle of the test, the way a
    // program that exits would.
    auto running = std::make_unique<SessionSlot>(folder.path());
    QVERIFY(running->write(Sample(QStringLiteral("running")), Photo('r')));
    // The only state in the folder belongs to a slot that is still open, so nothing is taken and
    // its files stay in place.
    QVERIFY(!folder.take());
    const QStringList files = folder.files();
    QCOMPARE(files.size(), 3); // its state, its picture and its lock
    // Not even its own next write is disturbed, and once it ends, its state is offered.
    QVERIFY(running->write(Sample(QStringLiteral("running on")), Photo('r')));
    running.reset();
    QCOMPARE(folder.take()->record.field.captions[0].text, QStringLiteral("running on"));
}

void SessionFolderTest::theNewestIsOfferedAndOlderRemoved()
{
    Folder folder;
    // Two slots are open on the same folder at once, and each writes its own state and picture.
    std::optional<SessionSlot> older(std::in_place, folder.path());
    std::optional<SessionSlot> newer(std::in_place, folder.path());
    QVERIFY(older->write(Sample(QStringLiteral("older")), Photo('o')));
    QTest::qWait(20); // the files' times tell which is newer
    QVERIFY(newer->write(Sample(QStringLiteral("newer")), Photo('n')));
    // Both still running: neither is offered to a third, which leaves nothing behind.
    QVERIFY(!folder.take());
    {
        // A third slot that opens and closes without writing. Six files remain, which is a state,
        // a picture and a lock for each of the two open slots.
        SessionSlot third(folder.path());
    }
    QCOMPARE(folder.files().size(), 6);

    // Once only the older slot has ended, its state is the one offered, even though the other
    // state is newer.
    older.reset();
    QCOMPARE(folder.take()->record.field.captions[0].text, QStringLiteral("older"));
    newer.reset();
    QCOMPARE(folder.take()->record.field.captions[0].text, QStringLiteral("newer"));
    // The older state was removed on the way.
    QCOMPARE(folder.files().filter(QStringLiteral(".json")).size(), 1);
    QVERIFY(folder.complaints.isEmpty());
}

void SessionFolderTest::pictureIsStoredOnce()
{
    Folder folder;
    SessionSlot slot(folder.path());
    QVERIFY(slot.write(Sample(QStringLiteral("a")), Photo('p')));
    QCOMPARE(folder.pictures().size(), 1);
    // The path of the single picture file, whose inode is followed through the writes that come
    // next.
    const QString picture = folder.file(folder.pictures().first());
    const ino_t first = Inode(picture);
    QVERIFY(first != 0);
    // Another caption, the same picture (equal bytes in another buffer): not written again.
    QVERIFY(slot.write(Sample(QStringLiteral("b")), QByteArray(Photo('p').constData(), 5000)));
    QCOMPARE(Inode(picture), first);
    // Another picture replaces it: one picture file, whatever was kept before.
    QVERIFY(slot.write(Sample(QStringLiteral("c")), Photo('q')));
    QCOMPARE(folder.pictures().size(), 1);
    // The new picture is kept under a different file name from the old one.
    QVERIFY(folder.pictures().first() != QFileInfo(picture).fileName());
    // 5000 bytes, the full size of Photo('q').
    QCOMPARE(QFileInfo(folder.file(folder.pictures().first())).size(), 5000);
}

void SessionFolderTest::largePictureIsKeptByItsFile()
{
    Folder folder;
    const QString photo = folder.file(QStringLiteral("photo.png"));
    // A picture's first bytes, so that the file reads as one.
    const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200'000, 'x');
    // The file on disk holds 200008 bytes: 8 header bytes and then 200000 filler bytes.
    Write(photo, bytes);
    SessionRecord record = Sample(QStringLiteral("by reference"));
    record.field.canvas.sourceFile = QFile::encodeName(photo);
    {
        // The slot gets 1000 as its second argument. With the canvas's sourceFile holding exactly
        // these bytes, no picture file is written.
        SessionSlot slot(folder.path(), 1000);
        QVERIFY(slot.write(record, bytes));
        QVERIFY(folder.pictures().isEmpty());
    }
    std::optional<KeptSession> kept = folder.take();
    QVERIFY(kept);
    QCOMPARE(kept->record.field.canvas.picture, bytes);
    QCOMPARE(kept->record.field.canvas.sourceFile, QFile::encodeName(photo));

    // The file changed since: nothing is offered, and that is told.
    Write(photo, QByteArray(bytes).replace(100, 5, "yyyyy"));
    // Five bytes starting at index 100 now differ from what the state was kept with. The state is
    // not offered, and the single complaint names the photo's path.
    QVERIFY(!folder.take());
    QCOMPARE(folder.complaints.size(), 1);
    QVERIFY(folder.complaints[0].contains(photo));

    // A file that no longer holds what the canvas shows is no reference: the bytes are kept.
    record.field.canvas.sourceFile = QFile::encodeName(photo);
    {
        // Written while the file on disk no longer matches the canvas bytes, so the slot keeps its
        // own copy as a picture file.
        SessionSlot slot(folder.path(), 1000);
        QVERIFY(slot.write(record, bytes));
        QCOMPARE(folder.pictures().size(), 1);
    }
    // The copy that was kept returns the original bytes, not the content of the changed file.
    QCOMPARE(folder.take()->record.field.canvas.picture, bytes);
}

void SessionFolderTest::damagedStatesArePassedOver_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("removed");
    // damage names what is done to the files after writing, and removed says whether the state
    // file is gone after the failed take.
    QTest::newRow("cut short") << "cut" << true;
    QTest::newRow("noise") << "noise" << true;
    // A state that only claims a newer version stays on disk untouched.
    QTest::newRow("a newer version, left for its program") << "version" << false;
    QTest::newRow("its picture missing") << "picture gone" << true;
    QTest::newRow("its picture damaged") << "picture changed" << true;
    // Nothing on disk is damaged for this row. The record names template row 5, which the Template
    // helper maps to empty bytes.
    QTest::newRow("a template that does not exist") << "template" << true;
}

void SessionFolderTest::damagedStatesArePassedOver()
{
    QFETCH(QString, damage);
    QFETCH(bool, removed);
    Folder folder;
    QString name;
    {
        SessionSlot slot(folder.path());
        SessionRecord record = Sample(QStringLiteral("damaged"));
        if (damage == QLatin1String("template"))
            record.source = {PictureSource::Kind::Template, 5};
        QVERIFY(slot.write(record, Photo('d')));
        // The slot's name is the base name of its state file. It is read inside the block, while
        // the slot is still open.
        name = slot.name();
    }
    const QString state = folder.file(name + QStringLiteral(".json"));
    // value(0) gives an empty name instead of failing when there is no picture file.
    const QString picture = folder.file(folder.pictures().value(0));
    QFile file(state);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    if (damage == QLatin1String("cut"))
        Write(state, bytes.first(bytes.size() / 2));
    else if (damage == QLatin1String("noise"))
        Write(state, QByteArray(3000, '\xa5'));
    else if (damage == QLatin1String("version"))
        Write(state, QByteArray(bytes).replace("\"version\": 1", "\"version\": 9"));
    else if (damage == QLatin1String("picture gone"))
        QVERIFY(QFile::remove(picture));
    else if (damage == QLatin1String("picture changed"))
        Write(picture, Photo('e'));

    // Each kind of damage ends with nothing offered and exactly one complaint, whether or not the
    // file is removed.
    QVERIFY(!folder.take());
    QCOMPARE(folder.complaints.size(), 1);
    QVERIFY(folder.complaints[0].startsWith(QStringLiteral("Mimora: ignored the kept state")));
    QCOMPARE(!QFile::exists(state), removed);
}

QTEST_GUILESS_MAIN(SessionFolderTest)
#include "tst_session_folder.moc"
