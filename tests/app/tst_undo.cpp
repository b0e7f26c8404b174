// Every kind of edit, done through the window's own handlers, undone and redone: the field's
// pixels, the captions, the canvas, the readout and the controls come back exactly.
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/HistoryWiring.h"
#include "app/handlers/captions/BandCaptionHandlers.h"
#include "app/handlers/captions/CaptionHandlers.h"
#include "app/handlers/captions/CaptionListHandlers.h"
#include "app/handlers/menus/CaptionEffectsMenu.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/ListBox.h"
#include "app/widgets/TrackBar.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "canvas/view/Zoom.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionList.h"
#include "caption/CaptionStack.h"
#include "caption/colour/ColourPicker.h"
#include "caption/font/FontSpec.h"
#include "history/FieldHistory.h"
#include "tests/app/StartedWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace mimora;

namespace {

// What a person sees of the field and the controls that show the selected caption, read
// straight from the widgets.
struct Seen
{
    // The field widget as grabbed, compared pixel by pixel.
    QImage field;
    // The canvas picture's bytes, as the canvas returns them.
    QByteArray picture;
    QRect canvas;
    QList<CaptionValue> captions;
    int selected = 0;
    int templateRow = 0;
    QStringList texts;    // readout, 编辑框1, 2, 3
    QList<int> positions; // the three sliders
    bool bold = false;
    std::uint32_t colour = 0;

    // The defaulted equality compares every member, so COMPARE_SEEN fails on any one of them, and
    // Differences then names which.
    bool operator==(const Seen &) const = default;
};

// Which parts differ, for the failure message.
QByteArray Differences(const Seen &a, const Seen &b)
{
    // Each part that differs adds its name, so two equal views give an empty message.
    QStringList parts;
    const auto note = [&parts](bool same, const char *what) {
        if (!same)
            parts.append(QLatin1String(what));
    };
    note(a.field == b.field, "field pixels");
    note(a.picture == b.picture, "picture");
    note(a.canvas == b.canvas, "canvas");
    note(a.captions == b.captions, "captions");
    note(a.selected == b.selected, "selection");
    note(a.templateRow == b.templateRow, "template row");
    note(a.texts == b.texts, "texts");
    note(a.positions == b.positions, "sliders");
    note(a.bold == b.bold, "bold box");
    note(a.colour == b.colour, "colour");
    return parts.join(QStringLiteral(", ")).toUtf8();
}

// On failure it reports the names of the differing parts, not only that the two views differ.
#define COMPARE_SEEN(actual, expected)                                                             \
    QVERIFY2((actual) == (expected), Differences(actual, expected).constData())

Seen Look(const Controls &c)
{
    // The field as it settles: a large photo's reduced copies for the view have been made (the
    // halved one, then the one of the shown size).
    for (int i = 0; i < 2; ++i) {
        c.field->grab();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    // The braces must follow the member order of Seen: five texts from the width and height
    // readouts, the caption box and the width and height boxes, then the three slider positions.
    return {c.field->grab().toImage(),
            c.canvas->picture(),
            c.canvas->geometry(),
            c.captions->values(),
            c.captions->selected(),
            c.templateList->selection(),
            {c.widthReadout->text(), c.heightReadout->text(), c.captionEdit->content(),
             c.widthEdit->content(), c.heightEdit->content()},
            {c.widthSlider->position(), c.heightSlider->position(), c.fontSizeSlider->position()},
            c.boldBox->isChecked(),
            c.colourPicker->colour()};
}

bool LoadsSettle(const Controls &c)
{
    // Polls for up to 20 seconds, running events between checks, until no picture load is pending;
    // it returns false if the time runs out.
    return QTest::qWaitFor([&c] { return !c.pictureLoader->isBusy(); }, 20'000);
}

// The caption menu's entry, triggered as a click would.
void TriggerCaptionEntry(const Controls &c, const QString &text)
{
    // A fresh menu is filled with the caption effect actions bound to the window's captions. Every
    // action whose text matches is triggered, and none is if nothing matches.
    QMenu menu;
    AddCaptionEffectActions(&menu, *c.captions);
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            action->trigger();
    }
}

// A slider's thumb dragged through several positions.
void DragSlider(TrackBar *slider, std::initializer_list<int> positions)
{
    // The slider's signals are emitted by hand in the order a drag gives: pressed, each position,
    // released. Events run after each move, so the handlers act on every position before the next.
    emit slider->sliderPressed();
    for (const int p : positions) {
        slider->setPosition(p);
        emit slider->positionChanged();
        QCoreApplication::processEvents();
    }
    emit slider->sliderReleased();
}

using Edit = std::function<void(MainWindow &)>;

QString WriteLargePhoto(const QString &folder)
{
    // The size is large enough for the photo to be decoded off the UI thread. The pattern gives
    // each pixel of a 256 × 256 tile its own colour, so a wrong reduced copy shows in the
    // comparison.
    QImage photo(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
    const QString path = folder + QStringLiteral("/large.png");
    photo.save(path);
    return path;
}

} // namespace

class UndoTest : public QObject
{
    Q_OBJECT
private slots:
    // A face's first use in the process draws its outlined edges a shade differently from
    // every later use; the classic look is drawn once here so that the comparisons below see
    // the steady drawing.
    void initTestCase()
    {
        ProgramGlobals globals;
        const auto window = StartMainWindow(globals);
        window->show();
        ApplyClassicLayout(window->controls());
        window->controls().field->grab();
    }
    void init()
    {
        // Each test starts from a new window that is shown and active, so key and focus events
        // reach it.
        m_window = StartMainWindow(m_globals);
        QVERIFY(ShowActive(*m_window));
    }
    void cleanup() { m_window.reset(); }

    void eachEditUndoneAndRedone_data();
    void eachEditUndoneAndRedone();
    void typingSinceTheFocusIsOneStep();
    void keysOutsideTheEditBoxesOnly();

private:
    const Controls &c() const { return m_window->controls(); }
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
    // The folder lives as long as the test object, so the large photo written by the data function
    // still exists when its row runs.
    QTemporaryDir m_folder;
};

void UndoTest::eachEditUndoneAndRedone_data()
{
    QTest::addColumn<Edit>("prepare");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("name");
    // Most rows need no preparation before history starts.
    const Edit nothing = [](MainWindow &) {};
    const auto row = [&](const char *tag, Edit prepare, Edit edit, const char16_t *name) {
        QTest::newRow(tag) << prepare << edit << QString::fromUtf16(name);
    };
    const auto c = [](MainWindow &w) -> const Controls & { return w.controls(); };
    row(
        "template", nothing,
        [c](MainWindow &w) {
            // Template row 7 replaces the picture, which is what the step is named after.
            w.rules().writeSelection(c(w).templateList, 7);
            ApplyTemplate(c(w));
        },
        u"更换图片");
    // The large one is decoded back off the UI thread.
    const QString small = QFINDTESTDATA("../data/images/jpeg/pillow-hopper.jpg");
    const QString large = WriteLargePhoto(m_folder.path());
    // Both photos go through the same drop path, and each edit waits for the load to settle so the
    // view is read after it.
    for (const auto &[tag, path] :
         {std::pair{"small photo dropped", small}, std::pair{"large photo dropped", large}}) {
        row(
            tag, nothing,
            [c, file = path](MainWindow &w) {
                LoadDroppedPhoto(c(w), QStringList{file});
                QVERIFY(LoadsSettle(c(w)));
            },
            u"更换图片");
    }
    row(
        "zoomed", nothing, [c](MainWindow &w) { ZoomCanvas(c(w), kZoomInFactor); }, u"缩放图片");
    row(
        "own size again", [c](MainWindow &w) { ZoomCanvas(c(w), kZoomOutFactor); },
        [c](MainWindow &w) { RestorePictureSize(c(w)); }, u"缩放图片");
    row(
        "dragged", nothing,
        [c](MainWindow &w) {
            // The press lands on the first caption's view. The moves and the release go to the
            // window with the left button held, as in a drag that leaves the caption.
            QTest::mousePress(c(w).captionViews->view(0), Qt::LeftButton, {}, QPoint(20, 10));
            for (const QPoint p : {QPoint(100, 100), QPoint(150, 120), QPoint(160, 200)}) {
                QMouseEvent move(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&w, &move);
                QCoreApplication::processEvents();
            }
            QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(160, 200));
        },
        u"拖动文字");
    row(
        "box width dragged", nothing,
        [c](MainWindow &w) {
            DragSlider(c(w).widthSlider, {100, 150, 260});
        },
        u"文字框大小");
    row(
        "font size dragged", nothing,
        [c](MainWindow &w) {
            DragSlider(c(w).fontSizeSlider, {80, 70, 60});
        },
        u"字号");
    row(
        "bold", nothing, [c](MainWindow &w) { c(w).boldBox->click(); }, u"粗体");
    row(
        "colour", nothing,
        [c](MainWindow &w) {
            // The colour is set first, then colourChosen is emitted so the handlers act on it.
            c(w).colourPicker->setColour(0x0000FF);
            emit c(w).colourPicker->colourChosen();
        },
        u"文字颜色");
    row(
        "font", nothing,
        [c](MainWindow &w) {
            FontSpec spec;
            spec.size = 30;
            spec.faceName = QStringLiteral("DejaVu Serif");
            ApplyFontSpec(c(w), spec);
        },
        u"字体");
    // For these menu entries, the step's name is the entry's own text.
    for (const auto &[entry, name] : {std::pair{u"文字描边", u"文字描边"},
                                      {u"文字阴影", u"文字阴影"},
                                      {u"全部大写", u"全部大写"},
                                      {u"自动字号", u"自动字号"}}) {
        const QString text = QString::fromUtf16(entry);
        row(
            qPrintable(text), nothing,
            [c, text](MainWindow &w) { TriggerCaptionEntry(c(w), text); }, name);
    }
    row(
        "caption added", nothing, [c](MainWindow &w) { AddCaption(c(w)); }, u"添加文字");
    // The prepared second caption lets the band edit be seen moving another caption along with the
    // picture.
    row(
        "caption band, another caption moved with the picture",
        [c](MainWindow &w) { AddCaption(c(w)); },
        [c](MainWindow &w) { ApplyBandCaption(c(w), BandEdge::Top); }, u"白边文字");
    // The window's first caption goes.
    row(
        "caption deleted",
        [c](MainWindow &w) {
            // A second caption is added, then the first one is selected so that it is the one
            // deleted.
            AddCaption(c(w));
            c(w).captions->select(0);
        },
        [c](MainWindow &w) { DeleteSelectedCaption(c(w)); }, u"删除文字");
    row(
        "classic layout", nothing, [c](MainWindow &w) { ApplyClassicLayout(c(w)); },
        u"经典上下文字");
}

void UndoTest::eachEditUndoneAndRedone()
{
    QFETCH(Edit, prepare);
    QFETCH(Edit, edit);
    QFETCH(QString, name);
    // Something to type into, so the outline and capitals show.
    m_window->rules().writeContent(c().captionEdit, QStringLiteral("Undo me"));
    prepare(*m_window);
    // History starts after the preparation, so the preparation is not a step and the edit must add
    // exactly one.
    StartFieldHistory(c());
    const Seen before = Look(c());

    edit(*m_window);
    const Seen after = Look(c());
    // Nothing the edit left queued takes it back.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    COMPARE_SEEN(Look(c()), after);
    // The edit must change something visible, or the undo check would prove nothing.
    QVERIFY(!(after == before));
    QCOMPARE(c().history->count(), 1);
    QCOMPARE(c().history->undoText(), name);

    UndoFieldStep(c());
    // Undoing a photo change may load a picture again, so the loader is allowed to settle before
    // the view is read.
    QVERIFY(LoadsSettle(c()));
    COMPARE_SEEN(Look(c()), before);

    RedoFieldStep(c());
    QVERIFY(LoadsSettle(c()));
    COMPARE_SEEN(Look(c()), after);
    // Going back and forth made no steps of its own.
    QCOMPARE(c().history->count(), 1);
}

void UndoTest::typingSinceTheFocusIsOneStep()
{
    const Seen before = Look(c());
    c().captionEdit->setFocus();
    QVERIFY(QTest::qWaitFor([this] { return c().captionEdit->hasFocus(); }));
    QTest::keyClicks(c().captionEdit, QStringLiteral("one two"));
    // Keys typed in the caption box make no step while the box keeps focus.
    QCOMPARE(c().history->count(), 0);
    // Leaving the box ends the step.
    c().boldBox->setFocus();
    QVERIFY(QTest::qWaitFor([this] { return c().boldBox->hasFocus(); }));
    // Moving focus out of the box turns all of the typing into a single step.
    QCOMPARE(c().history->count(), 1);
    QCOMPARE(c().history->undoText(), QStringLiteral("输入文字"));
    const Seen typed = Look(c());

    // Ctrl+Z and Ctrl+Y go to the window, whose focus is off the edit box, and they undo and redo
    // the typing as one step.
    QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
    COMPARE_SEEN(Look(c()), before);
    QTest::keyClick(m_window.get(), Qt::Key_Y, Qt::ControlModifier);
    COMPARE_SEEN(Look(c()), typed);
}

void UndoTest::keysOutsideTheEditBoxesOnly()
{
    // The click clears the bold box, so the window starts with bold on, and the click makes the
    // one step that is undone below.
    c().boldBox->click();
    QCoreApplication::processEvents();
    QCOMPARE(c().history->count(), 1);
    // In the box, Ctrl+Z is the box's own and the field stays.
    c().captionEdit->setFocus();
    QVERIFY(QTest::qWaitFor([this] { return c().captionEdit->hasFocus(); }));
    QTest::keyClick(c().captionEdit, Qt::Key_Z, Qt::ControlModifier);
    // The history still has its step because the box's own undo took the key.
    QVERIFY(c().history->canUndo());
    QVERIFY(!c().boldBox->isChecked());

    c().boldBox->setFocus();
    QVERIFY(QTest::qWaitFor([this] { return c().boldBox->hasFocus(); }));
    QTest::keyClick(c().boldBox, Qt::Key_Z, Qt::ControlModifier);
    // Outside the box, Ctrl+Z undoes the step and the box is checked again.
    QVERIFY(!c().history->canUndo());
    QVERIFY(c().boldBox->isChecked());
    // Ctrl+Shift+Z redoes the step, clearing the box, and leaves nothing to redo.
    QTest::keyClick(c().boldBox, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!c().history->canRedo());
    QVERIFY(!c().boldBox->isChecked());
}

QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
