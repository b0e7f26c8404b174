// Peak memory of showing an animation through the real window: dropped, then every frame played
// and painted. Its own process, because the peak resident size only ever grows.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/CanvasHandlers.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/view/CanvasView.h"
#include "tests/app/StartedWindow.h"
#include "tests/decode/DotAnimation.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

using namespace mimora;

namespace {

qint64 PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // KiB on Linux
}

} // namespace

class AnimationMemoryTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playingCostsAboutTwoScreens_data();
    void playingCostsAboutTwoScreens();

private:
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
    qint64 m_idleMiB = 0;
};

void AnimationMemoryTest::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's own bookkeeping would be measured");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer's own bookkeeping would be measured");
#endif
#endif
    m_window = StartMainWindow(m_globals);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->grab();
    m_idleMiB = PeakResidentMiB();
}

void AnimationMemoryTest::playingCostsAboutTwoScreens_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("boundMiB");
    // Smallest first: each bound is checked against the same idle peak.
    QTest::newRow("300 dots on 1000x1000") << DotAnimation(1000, 1000, 300, 2) << 300 << 64;
    QTest::newRow("20 dots on 4000x4000") << DotAnimation(4000, 4000, 20, 2) << 20 << 3 * 64;
}

void AnimationMemoryTest::playingCostsAboutTwoScreens()
{
    QFETCH(QByteArray, gif);
    QFETCH(int, frames);
    QFETCH(int, boundMiB);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("dots.gif")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size());
    file.close();

    const Controls &c = m_window->controls();
    QElapsedTimer clock;
    clock.start();
    // Waits for the load and no longer, so that the animation's own timer plays no frame.
    QSignalSpy busy(c.pictureLoader, &PictureLoader::busyChanged);
    LoadDroppedPhoto(c, QStringList{file.fileName()});
    QVERIFY(busy.wait(60000));
    const qint64 dropMs = clock.elapsed();
    QVERIFY(c.canvas->hasDecodedPicture());
    QCOMPARE(c.canvas->frameCount(), frames);
    m_window->grab();
    for (int i = 1; i < frames; ++i) {
        c.canvas->showNextFrame();
        m_window->grab();
    }
    QCOMPARE(c.canvas->currentFrame(), frames - 1);
    const qint64 used = PeakResidentMiB() - m_idleMiB;
    qInfo("%s: %d frames, peak %lld MiB above idle (%lld MiB), the drop took %lld ms",
          QTest::currentDataTag(), frames, used, m_idleMiB, dropMs);
    QVERIFY2(used < boundMiB, qPrintable(QString::number(used)));
}

QTEST_MAIN(AnimationMemoryTest)
#include "tst_animation_memory.moc"
