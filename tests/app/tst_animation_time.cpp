// Time edits and caption times through the window's own handlers: each is one undo step named
// after it, undone and redone exactly; the caption views show on their frames only.
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/animation/TimeEditHandlers.h"
#include "app/handlers/menus/AnimationMenu.h"
#include "canvas/loading/LoadedPicture.h"
#include "canvas/timing/TimeEdit.h"
#include "canvas/view/CanvasView.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionList.h"
#include "caption/CaptionStack.h"
#include "history/FieldHistory.h"
#include "tests/PngBytes.h"
#include "tests/app/StartedWindow.h"
#include "tests/decode/DotAnimation.h"

#include <QMenu>
#include <QtTest>

using namespace mimora;

class AnimationTimeTest : public QObject
{
    Q_OBJECT
private slots:
    // Closing the step keeps start-up's changes out of the first undo step a test makes.
    void init()
    {
        m_window = StartMainWindow(m_globals);
        c().history->closeStep();
    }
    void cleanup() { m_window.reset(); }

    void eachEditIsOneNamedStep();
    void captionFramesAreStepsAndHideTheView();
    void aStillPictureHasNoTime();
    void captionsFollowAnEditInItsStep();

private:
    const Controls &c() const { return m_window->controls(); }
    // The loaded animation goes through the window's own handler, and its step is closed so that
    // it stands alone as "更换图片".
    void showAnimation(int frames)
    {
        std::optional<LoadedPicture> loaded = LoadPicture(DotAnimation(16, 12, frames, 10));
        QVERIFY(loaded);
        ShowLoadedPicture(c(), std::move(*loaded));
        c().history->closeStep();
    }
    // Undoes everything there is and returns the step names newest first; afterwards the history
    // stands at its start, so a test can then check the state it began from.
    QStringList undoSteps()
    {
        c().history->closeStep();
        QStringList names;
        while (c().history->canUndo()) {
            names.append(c().history->undoText());
            c().history->undo();
        }
        return names;
    }
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

// Reversing four frames gives 3, 2, 1, 0, each at 100 ms. Boomerang then makes six frames, and the
// 2× speed halves 100 to 50. Undoing the speed keeps the six frames and restores 100 ms, and redo
// brings 50 back.
void AnimationTimeTest::eachEditIsOneNamedStep()
{
    showAnimation(4);
    const int steps = c().history->count();
    EditAnimationTime(c(), {TimeEdit::Kind::Reverse});
    c().history->closeStep();
    QCOMPARE(c().history->count(), steps + 1);
    QCOMPARE(c().history->undoText(), QStringLiteral("倒放"));
    QCOMPARE(c().canvas->timeline(), FrameTimeline({{3, 100}, {2, 100}, {1, 100}, {0, 100}}));

    EditAnimationTime(c(), {TimeEdit::Kind::Boomerang});
    EditAnimationTime(c(), kSpeeds[3]);
    QCOMPARE(c().canvas->frameCount(), 6);
    c().history->undo();
    QCOMPARE(c().canvas->frameCount(), 6);
    QCOMPARE(c().canvas->timeline().first(), TimedFrame({3, 100}));
    c().history->redo();
    QCOMPARE(c().canvas->timeline().first(), TimedFrame({3, 50}));
    // The fourth step back is the picture change that showAnimation made; after all steps are
    // undone the timeline is empty again.
    QCOMPARE(undoSteps().mid(0, 4),
             QStringList({QStringLiteral("速度 2×"), QStringLiteral("来回播放"),
                          QStringLiteral("倒放"), QStringLiteral("更换图片")}));
    QVERIFY(c().canvas->timeline().isEmpty());
}

// From frame 0, stepping 2 marks the first frame at 2 and stepping 2 more marks the last at 4,
// giving {2, 4}. Frame 5 hides the view and frame 2 shows it. A new subtitle starts at the current
// frame 2 and runs to the end, in white with an outline. Because the step was closed between the
// two marks, each mark is its own "显示时段" step.
void AnimationTimeTest::captionFramesAreStepsAndHideTheView()
{
    showAnimation(6);
    c().canvas->stepFrames(2);
    QVERIFY(c().canvas->isPaused());
    TimeSelectedCaptionHere(c(), CaptionEnd::First);
    c().history->closeStep(); // as between two key presses
    c().canvas->stepFrames(2);
    TimeSelectedCaptionHere(c(), CaptionEnd::Last);
    QCOMPARE(c().captions->selectedValue().shownFrames, ShownFrames({2, 4}));
    CaptionLabel *view = c().captionViews->selectedView();
    QVERIFY(view->showsNow());
    c().canvas->stepFrames(1);
    QVERIFY(!view->showsNow());
    c().canvas->stepFrames(-3);
    QVERIFY(view->showsNow());

    AddSubtitle(c());
    QCOMPARE(c().captions->selectedValue().shownFrames, ShownFrames({2, ShownFrames::kToTheEnd}));
    QCOMPARE(c().captions->selectedValue().colour, 0xFFFFFFu);
    QVERIFY(c().captions->selectedValue().effects.outline);
    QCOMPARE(undoSteps().mid(0, 3),
             QStringList({QStringLiteral("台词字幕"), QStringLiteral("显示时段"),
                          QStringLiteral("显示时段")}));
}

// The caption starts at frame 3, so it is hidden at frame 1. A still picture shows it while
// keeping the frame number 3. With no animation the menu is disabled, and both time edits leave
// the history count unchanged.
void AnimationTimeTest::aStillPictureHasNoTime()
{
    // Frames set on an animation do not hide the caption on a still picture.
    showAnimation(6);
    c().canvas->stepFrames(3);
    TimeSelectedCaptionHere(c(), CaptionEnd::First);
    c().canvas->stepFrames(-2);
    QVERIFY(!c().captionViews->selectedView()->showsNow());
    std::optional<LoadedPicture> loaded = LoadPicture(PngBytes(QSize(40, 30)));
    QVERIFY(loaded);
    ShowLoadedPicture(c(), std::move(*loaded));
    QVERIFY(c().captionViews->selectedView()->showsNow());
    QCOMPARE(c().captions->selectedValue().shownFrames.first, 3);

    c().history->closeStep();
    const int steps = c().history->count();
    const std::unique_ptr<QMenu> menu(BuildAnimationMenu(c(), nullptr));
    QVERIFY(!menu->isEnabled());
    EditAnimationTime(c(), {TimeEdit::Kind::Reverse});
    TimeSelectedCaptionHere(c(), CaptionEnd::Last);
    c().history->closeStep();
    QCOMPARE(c().history->count(), steps);
}

// Reversing six frames maps frame i to 5 − i, so {1, 2} becomes {3, 4}. That caption change is in
// the same single step as the edit, and one undo restores both the caption and the empty timeline.
void AnimationTimeTest::captionsFollowAnEditInItsStep()
{
    showAnimation(6);
    c().captions->editSelected([](CaptionValue &caption) { caption.shownFrames = {1, 2}; });
    c().history->closeStep();
    const int steps = c().history->count();
    EditAnimationTime(c(), {TimeEdit::Kind::Reverse});
    QCOMPARE(c().captions->selectedValue().shownFrames, ShownFrames({3, 4}));
    c().history->closeStep();
    QCOMPARE(c().history->count(), steps + 1);
    c().history->undo();
    QCOMPARE(c().captions->selectedValue().shownFrames, ShownFrames({1, 2}));
    QVERIFY(c().canvas->timeline().isEmpty());
}

QTEST_MAIN(AnimationTimeTest)
#include "tst_animation_time.moc"
