// The canvas's costs, each as a ratio against a baseline measured in the same run:
// choosing a template (decode + first paint) against the bare libjpeg decode, one paint
// of a huge photo's exposed region against a canvas of that region's size, and one
// caption drag step over a huge photo against the same over a small canvas, and the same
// step over the huge photo with the caption's outline and shadow on against both off, and
// one scroll step of the picture field over a huge photo against painting the same view,
// the fitted view of a huge photo against a small picture shown pixel for pixel, and one
// view zoom step of the largest canvas against painting the same field.
#include "BareJpeg.h"
#include "RatioTimer.h"

#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/widgets/ListBox.h"
#include "canvas/Geometry.h"
#include "canvas/loading/LoadedPicture.h"
#include "canvas/templates/TemplateCatalogue.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "canvas/view/ViewScale.h"
#include "caption/CaptionDragger.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionList.h"
#include "caption/CaptionStack.h"
#include "caption/font/Gbk.h"
#include "caption/font/LogFont.h"

#include <QApplication>
#include <QBuffer>
#include <QGroupBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWindow>

namespace {

QImage Photo(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(30, 90, 200));
    g.setColorAt(1, QColor(240, 200, 40));
    p.fillRect(photo.rect(), g);
    for (int i = 0; i < 200; ++i)
        p.fillRect((i * 97) % width, (i * 53) % height, 60, 40,
                   QColor::fromHsv(i * 7 % 360, 200, 220));
    return photo;
}

QByteArray Jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

void BM_TemplateChoice(benchmark::State &state)
{
    const QByteArray data = mimora::TemplatePicture(0);
    std::vector<JSAMPLE> pixels;
    QImage frame(234, 234, QImage::Format_ARGB32_Premultiplied);
    RatioTimer timer;
    for (auto _ : state) {
        timer.ours([&] {
            mimora::CanvasView canvas;
            canvas.setStretched(true);
            canvas.setPicture(mimora::TemplatePicture(0));
            canvas.setWidth(234);
            canvas.setHeight(234);
            canvas.render(&frame);
        });
        timer.baseline([&] { BareJpegDecode(data, pixels); });
    }
    timer.report(state, 2.0);
}
BENCHMARK(BM_TemplateChoice)->MinTime(2.0);

void BM_PaintExposedRegion(benchmark::State &state)
{
    const QByteArray big = Jpeg(Photo(4000, 3000));
    const QByteArray small = Jpeg(Photo(379, 384));
    mimora::CanvasView huge;
    huge.setStretched(true);
    huge.setPicture(big);
    huge.setWidth(4000);
    huge.setHeight(3000);
    mimora::CanvasView plain;
    plain.setStretched(true);
    plain.setPicture(small);
    plain.setWidth(379);
    plain.setHeight(384);
    QImage target(379, 384, QImage::Format_ARGB32_Premultiplied);
    RatioTimer timer;
    for (auto _ : state) {
        timer.ours([&] {
            QPainter p(&target);
            huge.render(&p, QPoint(), QRegion(1800, 1300, 379, 384));
        });
        timer.baseline([&] {
            QPainter p(&target);
            plain.render(&p);
        });
    }
    timer.report(state, 1.5);
}
BENCHMARK(BM_PaintExposedRegion)->MinTime(2.0);

// A main window with a photo of the given size dropped onto the canvas and a caption
// drag under way. The offscreen platform stops painting a window that another one
// covers, so only one scene is shown at a time.
struct DragScene
{
    DragScene(QSize photoSize, const QString &path)
    {
        mimora::CreateGlobals(globals);
        window = std::make_unique<mimora::MainWindow>(globals);
        window->InitMainWindow();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(Jpeg(Photo(photoSize.width(), photoSize.height())));
        file.close();
        const std::atomic_bool running{false};
        mimora::ShowLoadedPicture(window->controls(),
                                  *mimora::LoadFirstPicture({QFile::encodeName(path)}, running));
        dragger = std::make_unique<mimora::CaptionDragger>(
            globals.dragState, *window->controls().captions, window.get());
    }

    // A meme caption: two lines of large bold white text.
    void useMemeCaption(const mimora::CaptionEffects &effects)
    {
        window->controls().captions->editSelected([&](mimora::CaptionValue &caption) {
            caption.font = mimora::CaptionDesignedLogFont();
            caption.font.height = -40;
            caption.colour = 0xFFFFFF;
            caption.text = QStringLiteral("当我看到代码 WHEN\n我的表情 THEN");
            caption.box.setSize(QSize(320, 110));
            caption.effects = effects;
        });
    }

    void show()
    {
        window->show();
        while (!window->windowHandle() || !window->windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QCoreApplication::processEvents();
        dragger->begin(10, 10);
    }

    void hide()
    {
        dragger->end();
        window->hide();
        QCoreApplication::processEvents();
    }

    void step()
    {
        // Painted here and now: exactly the area the caption left and the area it covers,
        // as the field shows them.
        QWidget *caption = window->controls().captionViews->view(0);
        const QRect before = shown(caption);
        m_x = m_x == 120 ? 140 : 120;
        dragger->track(m_x, 150);
        window->repaint(QRegion(before) + shown(caption));
    }

    QRect shown(const QWidget *widget) const
    {
        const mimora::FieldView *field = window->controls().field;
        return QRect(field->toWindow(widget, QPoint()),
                     field->toWindow(widget, QPoint(widget->width(), widget->height())));
    }

    mimora::ProgramGlobals globals;
    std::unique_ptr<mimora::MainWindow> window;
    std::unique_ptr<mimora::CaptionDragger> dragger;
    int m_x = 120;
};

// Drag steps in one scene, then in the other, each shown alone while it is timed.
void TimeDragSteps(benchmark::State &state, DragScene &ours, DragScene &baseline, double bar)
{
    constexpr int kSteps = 200;
    RatioTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        ours.show();
        state.ResumeTiming();
        timer.ours([&] {
            for (int i = 0; i < kSteps; ++i)
                ours.step();
        });
        state.PauseTiming();
        ours.hide();
        baseline.show();
        state.ResumeTiming();
        timer.baseline([&] {
            for (int i = 0; i < kSteps; ++i)
                baseline.step();
        });
        state.PauseTiming();
        baseline.hide();
        state.ResumeTiming();
    }
    timer.report(state, bar);
}

void BM_DragStep(benchmark::State &state)
{
    QTemporaryDir dir;
    DragScene huge(QSize(4000, 3000), dir.filePath("huge.jpg"));
    DragScene plain(QSize(379, 384), dir.filePath("plain.jpg"));
    TimeDragSteps(state, huge, plain, 1.5);
}
BENCHMARK(BM_DragStep)->MinTime(2.0);

// The caption's picture is made once; a drag step only moves it.
void BM_DragStepWithEffects(benchmark::State &state)
{
    QTemporaryDir dir;
    DragScene effects(QSize(4000, 3000), dir.filePath("effects.jpg"));
    effects.useMemeCaption({true, true, std::nullopt});
    DragScene plain(QSize(4000, 3000), dir.filePath("plain.jpg"));
    plain.useMemeCaption({});
    TimeDragSteps(state, effects, plain, 1.3);
}
BENCHMARK(BM_DragStepWithEffects)->MinTime(2.0);

// A wheel notch scrolls the field: the view moves and the field is painted anew, as the
// screen would. The baseline paints the same field without moving it.
void BM_ScrollStep(benchmark::State &state)
{
    QTemporaryDir dir;
    DragScene scene(QSize(4000, 3000), dir.filePath("huge.jpg"));
    const mimora::Controls &c = scene.window->controls();
    c.field->showActualPixels();
    c.field->scrollTo(QPoint(1800, 1300));
    QImage target(c.canvasGroup->size(), QImage::Format_ARGB32_Premultiplied);
    constexpr int kSteps = 50;
    RatioTimer timer;
    for (auto _ : state) {
        timer.ours([&] {
            for (int i = 0; i < kSteps; ++i) {
                c.field->scrollTo(c.field->scrollOffset() + QPoint(0, i % 2 ? 60 : -60));
                c.canvasGroup->render(&target);
            }
        });
        timer.baseline([&] {
            for (int i = 0; i < kSteps; ++i)
                c.canvasGroup->render(&target);
        });
    }
    timer.report(state, 1.1);
}
BENCHMARK(BM_ScrollStep)->MinTime(2.0);

// Paints the picture field until every reduced copy it asks for is made (the halved copy,
// then the one of the shown size), and once more.
QImage RenderField(const mimora::Controls &c)
{
    QImage target(c.canvasGroup->size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 3; ++i) {
        c.canvasGroup->render(&target);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    c.canvasGroup->render(&target);
    return target;
}

// A 4000 × 3000 photo opens fitted: painting that view against a picture of the view's size
// shown pixel for pixel.
void BM_FittedView(benchmark::State &state)
{
    QTemporaryDir dir;
    DragScene huge(QSize(4000, 3000), dir.filePath("huge.jpg"));
    DragScene small(QSize(390, 293), dir.filePath("small.jpg"));
    const mimora::Controls &h = huge.window->controls();
    const mimora::Controls &s = small.window->controls();
    QImage target = RenderField(h);
    RenderField(s);
    constexpr int kPaints = 20;
    RatioTimer timer;
    for (auto _ : state) {
        timer.ours([&] {
            for (int i = 0; i < kPaints; ++i)
                h.canvasGroup->render(&target);
        });
        timer.baseline([&] {
            for (int i = 0; i < kPaints; ++i)
                s.canvasGroup->render(&target);
        });
    }
    timer.report(state, 1.2);
}
BENCHMARK(BM_FittedView)->MinTime(2.0);

// One Ctrl+wheel notch over the largest canvas, in and out in turn, and the field painted
// anew; the baseline paints the same field without zooming. ours_us is the step's answer time.
void BM_ViewZoomStep(benchmark::State &state)
{
    QTemporaryDir dir;
    DragScene scene(QSize(390, 293), dir.filePath("small.jpg"));
    const mimora::Controls &c = scene.window->controls();
    c.canvas->setWidth(mimora::kMaxExtent);
    c.canvas->setHeight(mimora::kMaxExtent);
    c.field->fitView();
    QImage target = RenderField(c);
    constexpr int kSteps = 20;
    const QPoint pointer(150, 150);
    RatioTimer timer;
    for (auto _ : state) {
        timer.ours([&] {
            for (int i = 0; i < kSteps; ++i) {
                const double factor = i % 2 ? 1 / mimora::kViewZoomStep : mimora::kViewZoomStep;
                c.field->setViewScale(c.field->viewScale() * factor, pointer);
                c.canvasGroup->render(&target);
            }
        });
        timer.baseline([&] {
            for (int i = 0; i < kSteps; ++i)
                c.canvasGroup->render(&target);
        });
    }
    timer.report(state, 1.5);
    state.counters["step_ms"] = state.counters["ours_us"] / kSteps / 1000;
}
BENCHMARK(BM_ViewZoomStep)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
