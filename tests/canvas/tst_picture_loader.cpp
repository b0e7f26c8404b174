// Loads run off the UI thread; the newest wins and an older result is never shown.
#include "canvas/loading/PictureLoader.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace mimora;

class PictureLoaderTest : public QObject
{
    Q_OBJECT
private slots:
    void runsOffTheCallersThreadAndReportsOnIt();
    void aNewerLoadDropsTheOlderResult();
    void cancelDropsTheResultAndAsksTheJobToStop();
};

void PictureLoaderTest::runsOffTheCallersThreadAndReportsOnIt()
{
    PictureLoader loader;
    // busyChanged is recorded so the two changes can be counted and their order checked.
    QSignalSpy busy(&loader, &PictureLoader::busyChanged);
    QThread *worker = nullptr;
    QThread *reported = nullptr;
    loader.start(
        [&worker](const std::atomic_bool &) {
            worker = QThread::currentThread();
            return LoadResult{std::nullopt, QStringLiteral("nothing")};
        },
        [&reported](LoadResult result) {
            QCOMPARE(result.problem, QStringLiteral("nothing"));
            reported = QThread::currentThread();
        });
    // Busy is set inside start() itself, before any event is processed.
    QVERIFY(loader.isBusy());
    // Spins the event loop until the result handler has run.
    QTRY_VERIFY(reported);
    QVERIFY(worker && worker != QThread::currentThread());
    QCOMPARE(reported, QThread::currentThread());
    QVERIFY(!loader.isBusy());
    // Exactly two changes, true and then false, for a single load.
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.at(0).at(0).toBool(), true);
    QCOMPARE(busy.at(1).at(0).toBool(), false);
}

void PictureLoaderTest::aNewerLoadDropsTheOlderResult()
{
    PictureLoader loader;
    QSignalSpy busy(&loader, &PictureLoader::busyChanged);
    QSemaphore older;
    QStringList shown;
    loader.start(
        [&older](const std::atomic_bool &) {
            // The semaphore starts at 0, so the older job blocks here and cannot finish before the
            // newer one.
            older.acquire(); // held until the newer load has been shown
            return LoadResult{std::nullopt, QStringLiteral("older")};
        },
        [&shown](LoadResult result) { shown.append(result.problem); });
    loader.start(
        [](const std::atomic_bool &) {
            return LoadResult{std::nullopt, "newer"};
        },
        [&shown](LoadResult result) { shown.append(result.problem); });
    QTRY_COMPARE(shown, QStringList{"newer"});
    // The older job is let go only after the newer result is shown; waiting on the global pool and
    // processing events then delivers anything it queued.
    older.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(shown, QStringList{"newer"});
    // The second start leaves busy set, so there is one rise and one fall across both loads.
    QCOMPARE(busy.count(), 2); // busy once, across both loads
}

void PictureLoaderTest::cancelDropsTheResultAndAsksTheJobToStop()
{
    PictureLoader loader;
    std::atomic_bool sawCancel{false};
    bool done = false;
    loader.start(
        [&sawCancel](const std::atomic_bool &cancelled) {
            // The job ends only when the flag passed to it turns true; if cancel() never reached
            // it, waitForDone below would never return.
            while (!cancelled)
                QThread::msleep(1);
            sawCancel = true;
            return LoadResult{};
        },
        [&done](LoadResult) { done = true; });
    loader.cancel();
    // cancel() clears busy at once, without waiting for the job to stop.
    QVERIFY(!loader.isBusy());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(sawCancel);
    // The handler never runs for a cancelled load, even though the job returned.
    QVERIFY(!done);
}

QTEST_GUILESS_MAIN(PictureLoaderTest)
#include "tst_picture_loader.moc"
