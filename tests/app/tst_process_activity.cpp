/*
 * Checks two things: how a process's CPU ticks are read from a /proc stat line, and how
 * ProcessActivity sees live processes. A table of stat lines, including a name holding spaces and
 * parentheses and several malformed lines, goes through CpuTicksFromStat; -1 in the table means no
 * value may come back. ProcessActivity is then pointed at three processes: this test's own process
 * while it burns CPU, a sleep process that is stopped with SIGSTOP and later killed, and pid 0.
 * Each case checks watching() and workedSinceLastLook(). StateOf reads a process's state letter so
 * the test can wait until the stop has taken hold.
 */
#include "app/platform/ProcessActivity.h"

#include <QProcess>
#include <QtTest>

#include <chrono>
#include <cmath>

#include <csignal>

using namespace mimora;

namespace {

// Reads a process's one-letter state from its /proc stat line, two characters after the last ')'.
// In "77 (a) R 1" the ')' is at index 5 and the state at index 7. It gives '?' when the file can't
// be opened or the line ends too soon.
char StateOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray stat = file.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() ? stat[close + 2] : '?';
}

} // namespace

class TestProcessActivity : public QObject
{
    Q_OBJECT

private slots:
    void ticksFromStat_data()
    {
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<qint64>("ticks"); // -1: not a stat line
        const QByteArray tail = " 0 0 0 0 0 0 0 0 0 0 0 0\n";
        // 826 is 731 + 95: the fourteenth and fifteenth fields, the user and system ticks.
        QTest::newRow("plain") << QByteArray("1035 (xfce4-clipman) S 1 1035 1035 0 -1 4194304 "
                                             "9112 0 3 0 731 95 0 0 20 0 4 0")
                               << qint64(826);
        // A name may hold spaces and parentheses: the fields count from the last ')'.
        QTest::newRow("odd name") << QByteArray("77 (a) b (c) R 1 77 77 0 -1 0 0 0 0 0 12 30") +
                                         tail
                                  << qint64(42);
        // The line ends before the tick fields, so no value comes back.
        QTest::newRow("cut short") << QByteArray("77 (a) R 1 77 77 0 -1 0 0 0") << qint64(-1);
        QTest::newRow("no name") << QByteArray("77 a R 1 77 77 0 -1 0 0 0 0 0 12 30") + tail
                                 << qint64(-1);
        QTest::newRow("not numbers")
            << QByteArray("77 (a) R 1 77 77 0 -1 0 0 0 0 0 x 30") + tail << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
    }

    void ticksFromStat()
    {
        QFETCH(QByteArray, stat);
        QFETCH(qint64, ticks);
        const std::optional<std::uint64_t> read = CpuTicksFromStat(stat);
        if (ticks < 0)
            QVERIFY(!read);
        else
            QCOMPARE(qint64(read.value_or(0)), ticks);
    }

    // A process that works is seen working; a sleeping one, an unknown one and a gone one not.
    void activityOfRealProcesses()
    {
        ProcessActivity self(QCoreApplication::applicationPid());
        QVERIFY(self.watching());
        // volatile makes every sum a real store, so the loop keeps doing its work.
        volatile double sink = 0;
        bool worked = false;
        // Rounds of work go on until the process is seen to gain CPU time, with a bound so a
        // failing check still ends.
        for (int round = 0; round < 100000 && !worked; ++round) {
            for (int i = 0; i < 100000; ++i)
                sink = sink + std::sqrt(double(i));
            worked = self.workedSinceLastLook();
        }
        QVERIFY(worked);

        // Stopped, as a hung manager might be: it gains no CPU time however long one looks.
        QProcess stopped;
        stopped.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(stopped.waitForStarted());
        ::kill(pid_t(stopped.processId()), SIGSTOP);
        // The stop takes effect asynchronously, so the test waits until /proc reports state T.
        QTRY_COMPARE(StateOf(stopped.processId()), 'T');
        ProcessActivity still(stopped.processId());
        QVERIFY(still.watching());
        QTest::qWait(50);
        QVERIFY(!still.workedSinceLastLook());
        stopped.kill();
        stopped.waitForFinished();
        // Once the process is gone, looking reports no work and the watcher stops watching.
        QVERIFY(!still.workedSinceLastLook());
        QVERIFY(!still.watching());

        ProcessActivity unknown(0);
        QVERIFY(!unknown.watching());
        QVERIFY(!unknown.workedSinceLastLook());
    }
};

QTEST_GUILESS_MAIN(TestProcessActivity)
#include "tst_process_activity.moc"
