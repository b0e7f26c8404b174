#include "export/presets/PresetExport.h"

#include "export/files/DateTimeText.h"
#include "export/files/FileError.h"
#include "export/presets/FileQuality.h"
#include "export/presets/FittedFrames.h"
#include "export/presets/SizeSearch.h"
#include "export/presets/StillEncoders.h"
#include "export/still/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

namespace mimora {

namespace {

// Encodes an animation takes at most; a still is quick, so it may take more.
constexpr int kAnimationAttempts = 12;
constexpr int kStillAttempts = 12;
// The search shrinks a picture no further than this long side, and a box's picture no further
// than to this share of the box.
constexpr int kSmallestSide = 48;
constexpr double kSmallestInBox = 0.5;
// In a box, shrinking is guessed to cost twice what it does elsewhere: the search turns to it
// after frames and colours, and keeps it only where its file measures better.
constexpr double kBoxShrinkCost = 2.0;
// A GIF frame shorter than this is shown for 100 ms by browsers and chat programs.
constexpr int kShortestDelayMs = 20;

// One encode of the search.
struct Pass
{
    QByteArray bytes;
    qint64 size = 0; // the file's bytes, or their estimate when it stopped once over the limit
    bool overLimit = false;
    bool cancelled = false;
    bool failed = false; // written incompletely for another reason (no frames, no memory)
    bool sourceFailed = false;
    int frames = 0;
    QSize fileSize;
    QSize fitted;
    int meanDelayMs = 0;
    bool grainy = false;
};

// Progress over the whole search: each encode takes an equal share.
struct SearchProgress
{
    AnimationExportControl &control;
    int attempt = 0;
    int attempts = 1;
    int frames = 1;

    void tell(int done) const
    {
        if (control.progress)
            control.progress(attempt * frames + std::min(done, frames), attempts * frames);
    }
};

SearchSpace SpaceFor(const ExportPreset &preset, PresetFormat format, QSize picture, int frames,
                     int delayMs, bool grainy = false)
{
    SearchSpace space;
    space.format = format;
    space.frames = frames;
    space.frameDelayMs = std::max(delayMs, kShortestDelayMs);
    space.mayShrink = MayShrink(preset);
    space.grainy = grainy;
    const QSize full = FittedSize(preset, picture);
    const int longSide = std::max(full.width(), full.height());
    space.minScale = longSide > kSmallestSide ? double(kSmallestSide) / longSide : 1.0;
    if (preset.fit == PresetFit::Box) {
        space.minScale = std::max(space.minScale, kSmallestInBox);
        space.shrinkCost = kBoxShrinkCost;
    }
    return space;
}

// Empty bars are see-through where the format can show it.
QColor BarFill(PresetFormat format)
{
    return format == PresetFormat::Jpeg ? QColor(Qt::white) : QColor(Qt::transparent);
}

// The animation's frames fitted and encoded as GIF or WebP; stops once over limit.
Pass EncodeFrames(const PresetFrames &input, const ExportPreset &preset, PresetFormat format,
                  const EncodeSetting &setting, qint64 limit, const SearchProgress &progress)
{
    Pass pass;
    auto frames = input.make();
    const QSize picture = frames->size();
    pass.fitted = FittedSize(preset, picture, setting.scale);
    pass.fileSize = FileSize(preset, picture, setting.scale);
    FittedFrames source(std::move(frames), pass.fitted, pass.fileSize, setting.frameStep,
                        preset.firstFrameOnly ? 1 : INT_MAX, BarFill(format));

    int done = 0;
    AnimationExportControl own;
    own.progress = [&](int d, int) {
        done = d;
        progress.tell(d);
        if (progress.control.cancelled())
            own.cancel();
    };
    const ByteSink sink = [&](const char *data, qsizetype size) {
        pass.bytes.append(data, size);
        if (pass.bytes.size() <= limit)
            return true;
        pass.overLimit = true;
        return false;
    };
    const int total = std::max(source.frameCount(), 1);
    AnimationExportResult result;
    if (format == PresetFormat::Webp) {
        result = ExportWebp(source, sink, &own);
    } else {
        GifQuantiseOptions options;
        options.reserved = input.reserved;
        options.dither = setting.dither ? options.dither : 0.0;
        options.colours = setting.colours;
        options.lossiness = setting.lossiness;
        options.tolerance = setting.tolerance;
        result = ExportGif(source, sink, options, &own);
    }
    pass.cancelled = progress.control.cancelled();
    pass.sourceFailed = result.sourceFailed;
    pass.frames = result.framesRead;
    pass.meanDelayMs = source.meanSourceDelayMs();
    pass.grainy = source.grainy();
    if (pass.overLimit) {
        // What the rest would have added, at the rate the frames so far took.
        pass.size = pass.bytes.size() * total / std::max(done, 1);
        pass.size = std::max<qint64>(pass.size, limit + 1);
        pass.bytes.clear();
    } else {
        pass.failed = !result.complete && !pass.cancelled;
        pass.size = pass.bytes.size();
    }
    return pass;
}

// A still picture, or an animation's first frame, fitted and encoded.
Pass EncodeShown(const QImage &shown, const ExportPreset &preset, PresetFormat format,
                 const EncodeSetting &setting)
{
    Pass pass;
    pass.fitted = FittedSize(preset, shown.size(), setting.scale);
    pass.fileSize = FileSize(preset, shown.size(), setting.scale);
    pass.bytes = EncodeStill(FitInto(shown, pass.fitted, pass.fileSize, BarFill(format)), format,
                             setting.quality);
    pass.failed = pass.bytes.isEmpty();
    pass.size = pass.bytes.size();
    pass.frames = 1;
    return pass;
}

QByteArray ReaderFormat(PresetFormat format)
{
    switch (format) {
    case PresetFormat::Gif:
        return "gif";
    case PresetFormat::Jpeg:
        return "jpeg";
    case PresetFormat::Webp:
        return "webp";
    case PresetFormat::Png:
        break;
    }
    return "png";
}

// How close a fitting file comes to the picture at the preset's full size with every frame.
// Each file is decoded and the reference made anew: memory stays a few frames.
double MeasureQuality(const PresetFrames &input, const QImage &shown, QSize picture,
                      const ExportPreset &preset, PresetFormat format, const EncodeSetting &setting,
                      const Pass &pass, AnimationExportControl &control)
{
    const QSize full = FittedSize(preset, picture);
    const QSize fitted = FittedSize(preset, picture, setting.scale);
    if (!shown.isNull()) {
        bool given = false;
        return FilePsnr(pass.bytes, ReaderFormat(format), fitted,
                        [&]() -> std::optional<PictureFrame> {
                            if (std::exchange(given, true))
                                return std::nullopt;
                            return PictureFrame{FitInto(shown, full, full, Qt::white), 0};
                        });
    }
    FittedFrames reference(input.make(), full, full, 1, preset.firstFrameOnly ? 1 : INT_MAX);
    return FilePsnr(pass.bytes, ReaderFormat(format), fitted, [&]() -> std::optional<PictureFrame> {
        if (control.cancelled())
            return std::nullopt;
        return reference.next();
    });
}

bool EncodesFrames(const ExportPreset &preset, PresetFormat format, bool animated)
{
    if (format == PresetFormat::Gif)
        return true;
    return format == PresetFormat::Webp && animated && !preset.firstFrameOnly;
}

} // namespace

PresetExportResult EncodeForPreset(const AnimationSnapshot &snapshot, const ExportPreset &preset,
                                   AnimationExportControl &control)
{
    // A sticker keeps what the picture leaves see-through, where its format can.
    const bool seeThrough =
        preset.sticker && FormatFor(preset, snapshot.isAnimated()) != PresetFormat::Jpeg;
    return EncodeForPreset({[snapshot, seeThrough] { return SnapshotFrames(snapshot, seeThrough); },
                            snapshot.isAnimated(), CaptionColours(snapshot.shown)},
                           preset, control);
}

PresetExportResult EncodeForPreset(const PresetFrames &input, const ExportPreset &preset,
                                   AnimationExportControl &control)
{
    PresetExportResult result;
    const bool animated = input.animated;
    result.format = FormatFor(preset, animated);
    const bool frames = EncodesFrames(preset, result.format, animated);
    result.firstFrameOnly = animated && (!frames || preset.firstFrameOnly);

    // A still, or the first frame, is rendered once at full size; frames are rendered anew
    // for each encode, one at a time.
    QImage shown;
    int frameCount = 1;
    QSize picture;
    {
        auto source = input.make();
        picture = source->size();
        if (frames) {
            frameCount = result.firstFrameOnly ? 1 : std::max(source->frameCount(), 1);
        } else if (std::optional<PictureFrame> first = source->next()) {
            shown = std::move(first->image);
        }
    }
    if (picture.isEmpty() || (!frames && shown.isNull())) {
        result.saved.error = QStringLiteral("nothing to export");
        return result;
    }

    SearchProgress progress{control, 0, frames ? kAnimationAttempts : kStillAttempts,
                            frames ? frameCount : 1};
    // The frame rate is known once the first encode has read the frames; until then only
    // the best setting is asked for, which keeps every frame.
    SizeSearch search(SpaceFor(preset, result.format, picture, frameCount, 100), preset.byteLimit,
                      progress.attempts);
    Pass kept;
    while (std::optional<EncodeSetting> setting = search.next()) {
        if (control.cancelled())
            break;
        Pass pass = frames ? EncodeFrames(input, preset, result.format, *setting, preset.byteLimit,
                                          progress)
                           : EncodeShown(shown, preset, result.format, *setting);
        if (pass.cancelled || control.cancelled())
            break;
        if (pass.failed) {
            result.saved.error = QStringLiteral("the picture could not be encoded");
            return result;
        }
        if (search.attempts() == 0 && frames && frameCount > 1) {
            search = SizeSearch(
                SpaceFor(preset, result.format, picture, frameCount, pass.meanDelayMs, pass.grainy),
                preset.byteLimit, progress.attempts);
        }
        std::optional<double> quality;
        if (!pass.overLimit && search.measures())
            quality = MeasureQuality(input, shown, picture, preset, result.format, *setting, pass,
                                     control);
        search.record(*setting, pass.size, quality);
        if (search.best() == *setting)
            kept = std::move(pass);
        ++progress.attempt;
        progress.tell(0);
    }
    result.attempts = search.attempts();
    if (control.cancelled()) {
        result.cancelled = true;
        return result;
    }
    if (!search.best()) {
        result.nothingFits = true;
        result.saved.error = QStringLiteral("no setting fits %1 bytes").arg(preset.byteLimit);
        return result;
    }
    result.bytes = std::move(kept.bytes);
    result.size = kept.fileSize;
    result.pictureSize = kept.fitted;
    result.frames = kept.frames;
    result.partial = kept.sourceFailed;
    result.saved.ok = true;
    return result;
}

PresetExportResult ExportForPreset(const AnimationSnapshot &snapshot, const ExportPreset &preset,
                                   const QString &folder, const QDateTime &when,
                                   AnimationExportControl &control)
{
    PresetExportResult result = EncodeForPreset(snapshot, preset, control);
    if (!result.saved.ok)
        return result;
    result.saved = WriteFolderFile(
        folder, DateTimeText(when) + u'-' + preset.tag, ExtensionOf(result.format),
        Naming::NeverReplace,
        [&](int fd) -> std::optional<FileError> {
            if (WriteAll(fd, result.bytes.constData(), result.bytes.size()))
                return std::nullopt;
            return FileError::fromErrno(errno);
        },
        TemporaryFile::Unnamed, [&control] { return control.commit(); });
    // A cancel that came before the file was named leaves nothing.
    result.cancelled = control.cancelled();
    return result;
}

} // namespace mimora
