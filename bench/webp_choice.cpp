// How WebP's lossless and lossy files compare at the same look, for bench/webp_choice.sh:
//   webp_choice clip NAME WxH IN.rgb   raw RGB frames (15 fps), captioned, as an animation
//   webp_choice still NAME FILE        a picture file, captioned
//   webp_choice screenshot             a window of text, as a screenshot shows it
//   webp_choice cartoon                flat colours with dark outlines
// For the first frame (a still's only one) it prints the lossless bytes and, for each target
// PSNR, the lowest lossy quality (of all 101) that reaches it, its bytes, the ratio and SSIM;
// then what the program writes: the WebP writer of 另存为 (bytes, lossless or not, time) and, for
// stills, the sticker's encoder at its best quality.
#include "export/animation/WebpPlan.h"
#include "export/animation/WebpWriter.h"
#include "export/presets/StillEncoders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace mimora;

// 67 ms per frame is 1000 / 15 rounded, the 15 fps that clip input is described as.
constexpr int kDelayMs = 67;
// PSNR targets in dB. Report searches the lossy qualities once for each of them.
constexpr double kTargets[] = {40.0, 42.0, 45.0};

// The settings the animation writer uses, lossy or lossless.
WebPConfig Config(bool lossless, int quality)
{
    // WebPConfigInit fills in libwebp's defaults, and only the four fields below are changed.
    // Sharp YUV is turned on only for lossy, because lossless stores ARGB and never converts to
    // YUV.
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = lossless ? 1 : 0;
    config.quality = float(quality);
    config.method = 4;
    config.use_sharp_yuv = lossless ? 0 : 1;
    return config;
}

bool Import(const QImage &frame, WebPPicture &picture)
{
    // The frame is read as BGRX, which is how Format_RGB32 lies in memory on little-endian hosts.
    // Callers must pass 4-byte pixels. Callers free the picture even when the import fails, which
    // the Init call makes possible.
    WebPPictureInit(&picture);
    picture.width = frame.width();
    picture.height = frame.height();
    picture.use_argb = 1;
    return WebPPictureImportBGRX(&picture, frame.constBits(), int(frame.bytesPerLine())) != 0;
}

int Write(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    // This is libwebp's writer callback, which receives the output chunk by chunk. custom_ptr is
    // the QByteArray that Encode set up, and returning 1 lets encoding go on.
    static_cast<QByteArray *>(picture->custom_ptr)
        ->append(reinterpret_cast<const char *>(data), qsizetype(size));
    return 1;
}

QByteArray Encode(const QImage &frame, const WebPConfig &config)
{
    // An empty result means the import or the encode failed. The clear drops any partial output
    // the writer had already appended.
    WebPPicture picture;
    QByteArray bytes;
    if (Import(frame, picture)) {
        picture.writer = Write;
        picture.custom_ptr = &bytes;
        if (!WebPEncode(&config, &picture))
            bytes.clear();
    }
    WebPPictureFree(&picture);
    return bytes;
}

// A default Look, with both values at zero, is what Measure returns when the file does not decode.
struct Look
{
    double psnr = 0; // RGB
    double ssim = 0; // mean of R, G, B
};

// The decoded file against the frame: PSNR over R, G and B; SSIM as libwebp measures it.
Look Measure(const QImage &frame, const QByteArray &webp)
{
    Look look;
    int w = 0, h = 0;
    // The loop assumes the decoded size equals the frame's size. It skips every fourth byte, the X
    // or alpha channel, so only B, G and R count.
    uint8_t *bgra = WebPDecodeBGRA(reinterpret_cast<const uint8_t *>(webp.constData()),
                                   size_t(webp.size()), &w, &h);
    if (!bgra)
        return look;
    double sse = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t *want = frame.constScanLine(y);
        const uint8_t *got = bgra + size_t(y) * w * 4;
        for (int x = 0; x < w * 4; ++x)
            if (x % 4 != 3)
                sse += double(want[x] - got[x]) * (want[x] - got[x]);
    }
    // There are three channels per pixel, hence 255² · 3 · w · h. For example, a 100 × 100 frame
    // off by 1 in every channel gives sse 30000 and 10 log10(65025) ≈ 48.1 dB. The value 99 stands
    // in for an exact match, where sse is zero.
    look.psnr = sse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * 3.0 * w * h / sse);
    // This wraps bgra without copying, so it is imported into b here, before bgra is freed at the
    // end.
    const QImage decoded(bgra, w, h, w * 4, QImage::Format_RGB32);
    WebPPicture a, b;
    float result[5] = {};
    // Distortion type 1 asks for SSIM. result holds per-channel values in dB, which is why the
    // first four are sorted.
    if (Import(frame, a) && Import(decoded, b) && WebPPictureDistortion(&a, &b, 1, result)) {
        // In dB, -10 log10(1 - SSIM), per channel; alpha (equal) is the largest.
        std::sort(result, result + 4);
        double loss = 0;
        // Each dB value is turned back into 1 − SSIM, and the three colour channels are averaged.
        // For example, 20 dB gives 0.01, and three such channels give an SSIM of 0.99.
        for (int c = 0; c < 3; ++c)
            loss += std::pow(10.0, -result[c] / 10.0);
        look.ssim = 1.0 - loss / 3;
    }
    WebPPictureFree(&a);
    WebPPictureFree(&b);
    WebPFree(bgra);
    return look;
}

void Caption(QImage &image)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // The font is a ninth of the height, with 12 px as the least. A 360 px frame gets 40 px text
    // with a 5 px pen.
    font.setPixelSize(std::max(12, image.height() / 9));
    font.setWeight(QFont::Bold);
    QPainterPath path;
    const QString text = QStringLiteral("当你终于导出了动图");
    const int width = QFontMetrics(font).horizontalAdvance(text);
    path.addText((image.width() - width) / 2.0, image.height() * 0.9, font, text);
    // The stroke is drawn before the fill, so the white covers the inner half of the pen and
    // leaves a black outline around each glyph.
    painter.strokePath(path, QPen(Qt::black, font.pixelSize() / 8.0));
    painter.fillPath(path, Qt::white);
}

QImage Screenshot()
{
    // The child widgets are owned by window through the layouts, so they go when it does. Showing
    // the window lets grab() render it. RGB32 is the format Import reads.
    QWidget window;
    window.resize(640, 400);
    auto *layout = new QVBoxLayout(&window);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("文件名："), new QLineEdit(QStringLiteral("2026-12-13 表情.webp")));
    form->addRow(QStringLiteral("文件夹："), new QLineEdit(QStringLiteral("/home/user/桌面")));
    layout->addLayout(form);
    auto *list = new QListWidget;
    for (int i = 1; i <= 6; ++i)
        list->addItem(QStringLiteral("第 %1 项：当你终于把动图压进了表情的大小 Mimora").arg(i));
    layout->addWidget(list);
    auto *text = new QTextEdit;
    text->setPlainText(QStringLiteral("Each platform has limits, and the user meets them by hand.\n"
                                      "一张 1080p 的三秒动图有 10–30 MB，远超聊天能收的大小。"));
    layout->addWidget(text);
    layout->addWidget(new QPushButton(QStringLiteral("保存")));
    window.show();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Cartoon()
{
    QImage image(480, 360, QImage::Format_RGB32);
    image.fill(QColor(135, 206, 235));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 4));
    p.setBrush(QColor(120, 200, 80));
    // The ground runs past both sides of the image, so its outline shows only along the top.
    p.drawRect(-10, 260, 500, 120);
    p.setBrush(QColor(255, 220, 60));
    p.drawEllipse(QPointF(400, 70), 40, 40);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QPointF(200, 200), 90, 80);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(170, 180), 10, 14);
    p.drawEllipse(QPointF(230, 180), 10, 14);
    p.setBrush(QColor(240, 120, 140));
    // Qt angles are in sixteenths of a degree. Starting at 180° and sweeping 180°
    // counter-clockwise draws the lower half, the mouth.
    p.drawChord(QRectF(165, 205, 70, 40), 180 * 16, 180 * 16);
    p.end();
    Caption(image);
    return image;
}

// The whole animation through libwebp's animation encoder, as the writer would with config.
qsizetype AnimationBytes(const QList<QImage> &frames, const WebPConfig &config)
{
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    const QSize size = frames.first().size();
    WebPAnimEncoder *encoder = WebPAnimEncoderNew(size.width(), size.height(), &options);
    // Each frame's timestamp is the sum of the delays before it. The closing Add with no picture,
    // at the end time, gives the last frame its length. Once anything fails, ok stays false and
    // the function returns 0 bytes.
    int ms = 0;
    bool ok = encoder != nullptr;
    for (const QImage &f : frames) {
        WebPPicture picture;
        ok = ok && Import(f, picture) && WebPAnimEncoderAdd(encoder, &picture, ms, &config);
        WebPPictureFree(&picture);
        ms += kDelayMs;
    }
    WebPData data;
    WebPDataInit(&data);
    ok = ok && WebPAnimEncoderAdd(encoder, nullptr, ms, nullptr) &&
         WebPAnimEncoderAssemble(encoder, &data);
    const qsizetype bytes = ok ? qsizetype(data.size) : 0;
    WebPDataClear(&data);
    if (encoder)
        WebPAnimEncoderDelete(encoder);
    return bytes;
}

// What 另存为 writes: every frame through the WebP writer.
void WriterRow(const QList<QImage> &frames)
{
    QElapsedTimer timer;
    timer.start();
    qsizetype bytes = 0;
    // The sink only counts bytes and always returns true, so nothing is written anywhere. The time
    // covers construction, every add and finish.
    WebpWriter writer(frames.first().size(), -1, [&bytes](const char *, qsizetype size) {
        bytes += size;
        return true;
    });
    for (const QImage &f : frames)
        writer.add(f, kDelayMs);
    const bool ok = writer.finish();
    std::printf("  writer: %s, %lld B, %lld ms\n",
                !ok                   ? "failed"
                : writer.isLossless() ? "lossless"
                                      : "lossy",
                qlonglong(bytes), qlonglong(timer.elapsed()));
}

void Report(const char *name, const QList<QImage> &frames)
{
    const QImage &first = frames.first();
    std::printf("%s (%dx%d, %lld frames)\n", name, first.width(), first.height(),
                qlonglong(frames.size()));
    // All the still figures use only the first frame.
    const qsizetype lossless = Encode(first, Config(true, 75)).size();
    std::printf("  lossless: %lld B\n", qlonglong(lossless));
    QList<QByteArray> files;
    QList<Look> looks;
    // Index q of files and looks is lossy quality q, from 0 to 100.
    for (int q = 0; q <= 100; ++q) {
        files.append(Encode(first, Config(false, q)));
        looks.append(Measure(first, files.last()));
    }
    std::printf("  lossy q90: %lld B, %.2f dB, SSIM %.4f\n", qlonglong(files[90].size()),
                looks[90].psnr, looks[90].ssim);
    for (double target : kTargets) {
        int q = 0;
        // This takes the lowest quality, scanning up, whose PSNR reaches the target. q reaching
        // 101 means no quality reached it.
        while (q <= 100 && looks[q].psnr < target)
            ++q;
        if (q > 100) {
            std::printf("  %.0f dB: never (q100 %.2f dB, %lld B)\n", target, looks[100].psnr,
                        qlonglong(files[100].size()));
            continue;
        }
        std::printf("  %.0f dB: q%d, %lld B, ratio %.2f, SSIM %.4f\n", target, q,
                    qlonglong(files[q].size()), double(lossless) / double(files[q].size()),
                    looks[q].ssim);
        // Whole-animation sizes are worked out only for clips, and only at the 42 dB target,
        // reusing the q found for the first frame.
        if (frames.size() > 1 && target == 42.0) {
            const qsizetype all = AnimationBytes(frames, Config(true, 75));
            const qsizetype lossy = AnimationBytes(frames, Config(false, q));
            std::printf("  whole animation: lossless %lld B, lossy q%d %lld B, ratio %.2f\n",
                        qlonglong(all), q, qlonglong(lossy), double(all) / double(lossy));
        }
    }
    QElapsedTimer timer;
    timer.start();
    const WebpPlan plan = PlanWebp(first, false, [](const WebpPlan &p) {
        return Config(p.lossless, p.lossless ? 75 : p.quality);
    });
    // restart() returns the plan's time and starts the clock again for the two plain encodes
    // below.
    const qint64 planMs = timer.restart();
    // The choice before: one encode each way, lossy at 90.
    Encode(first, Config(true, 75));
    Encode(first, Config(false, 90));
    std::printf("  plan: %s q%d, %lld ms (two encodes: %lld ms)\n",
                plan.lossless ? "lossless" : "lossy", plan.quality, qlonglong(planMs),
                qlonglong(timer.elapsed()));
    WriterRow(frames);
    if (frames.size() == 1) {
        // Offset 12 of a RIFF WebP file is the first chunk's tag. Only "VP8L" is printed as
        // lossless, and any other tag as lossy.
        const QByteArray sticker = EncodeStill(first, PresetFormat::Webp, 90);
        std::printf("  sticker at 90: %s, %lld B\n",
                    sticker.mid(12, 4) == "VP8L" ? "lossless" : "lossy", qlonglong(sticker.size()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication rather than QGuiApplication is needed because Screenshot builds widgets.
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (mode == "clip" && argc == 5) {
        const QStringList wh = QString::fromLatin1(argv[3]).split(u'x');
        // A size that is not of the form WxH becomes an empty QSize, and the program exits with 2.
        const QSize size = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
        QFile in(QString::fromLocal8Bit(argv[4]));
        if (size.isEmpty() || !in.open(QIODevice::ReadOnly))
            return 2;
        QList<QImage> frames;
        const qint64 bytes = qint64(size.width()) * size.height() * 3;
        // Reading stops at the first short read, so a partial frame at the end of the file is
        // dropped.
        for (QByteArray data = in.read(bytes); data.size() == bytes; data = in.read(bytes)) {
            QImage frame = QImage(reinterpret_cast<const uchar *>(data.constData()), size.width(),
                                  size.height(), size.width() * 3, QImage::Format_RGB888)
                               .convertToFormat(QImage::Format_RGB32);
            Caption(frame);
            frames.append(frame);
        }
        if (frames.isEmpty())
            return 2;
        Report(argv[2], frames);
        return 0;
    }
    if (mode == "still" && argc == 4) {
        QImage image(QString::fromLocal8Bit(argv[3]));
        if (image.isNull())
            return 2;
        // This conversion is required because Import and Measure read each pixel as 4 bytes of
        // BGRX.
        image = image.convertToFormat(QImage::Format_RGB32);
        Caption(image);
        Report(argv[2], {image});
        return 0;
    }
    if (mode == "screenshot") {
        Report("screenshot", {Screenshot()});
        return 0;
    }
    if (mode == "cartoon") {
        Report("cartoon still", {Cartoon()});
        return 0;
    }
    std::fprintf(stderr, "usage: see the top of bench/webp_choice.cpp\n");
    return 2;
}
