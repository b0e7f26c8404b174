/*
 * Builds and drives a GStreamer pipeline that runs from a file through decodebin, an optional
 * videorate, videoscale and videoconvert into an appsink delivering BGRA frames, and turns samples
 * into QImages. open prerolls the pipeline in PAUSED and reads the negotiated caps for size and
 * rate. seek flushes to a time and prerolls again; prerolledFrame pulls that preroll buffer, and
 * nextFrame switches to PLAYING and pulls samples. Waits are polled in 100 ms slices, checking the
 * bus for errors against a 10 s silence limit. Any failure records m_problem and sets the pipeline
 * to NULL, after which every call returns at once.
 */
#include "canvas/clips/VideoPipeline.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QElapsedTimer>

#include <cstdio>

namespace mimora {

namespace {

// Waits are cut into slices, so a cancel or an error is seen soon.
constexpr GstClockTime kSliceNs = 100 * GST_MSECOND;
// Larger frames than the canvas takes are refused.
constexpr qint64 kMaxFramePixels = qint64(1) << 28;

bool GstReady()
{
    // GStreamer is initialised once per process on first use; a failed init is remembered, and
    // every later open fails.
    static const bool ready = [] {
        GError *error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        return ok;
    }();
    return ready;
}

QString Damaged()
{
    return QStringLiteral("文件已损坏，或用了不支持的编码");
}

// decodebin's first video stream is linked (an audio stream finds nothing to link to); frames
// are scaled before they are converted, and a frame rate, when asked for, is set before either,
// so dropped frames cost nothing more.
QByteArray Description(QSize size, int rate)
{
    // The appsink caps force BGRA at a 1:1 pixel aspect; width, height and framerate are added
    // only when given, so a size of 320x180 and a rate of 12 append
    // width=320,height=180,framerate=12/1.
    QString caps = QStringLiteral("video/x-raw,format=BGRA,pixel-aspect-ratio=1/1");
    if (!size.isEmpty())
        caps += QStringLiteral(",width=%1,height=%2").arg(size.width()).arg(size.height());
    if (rate > 0)
        caps += QStringLiteral(",framerate=%1/1").arg(rate);
    // sync=false hands frames out as fast as they decode rather than at playback speed, and
    // max-buffers=2 bounds how many decoded frames wait in the sink.
    return QStringLiteral("filesrc name=source ! decodebin ! %1videoscale ! videoconvert ! "
                          "appsink name=sink sync=false max-buffers=2 caps=\"%2\"")
        .arg(rate > 0 ? QStringLiteral("videorate ! ") : QString(), caps)
        .toUtf8();
}

QImage ToImage(GstSample *sample)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return {};
    // BGRA in memory is Qt's 32-bit ARGB; opaque, so premultiplied alike.
    const QImage view(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                      GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                      GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_ARGB32_Premultiplied);
    // The view points into mapped GStreamer memory, so it is copied before the unmap.
    QImage image = view.copy();
    gst_video_frame_unmap(&frame);
    return image;
}

// Takes ownership of the sample and unrefs it whether or not conversion succeeds.
std::optional<QImage> TakeSample(GstSample *sample)
{
    if (!sample)
        return std::nullopt;
    QImage image = ToImage(sample);
    gst_sample_unref(sample);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

// Holds one reference each to the pipeline, the sink and the bus.
struct VideoPipeline::Parts
{
    GstElement *pipeline = nullptr;
    GstElement *sink = nullptr;
    GstBus *bus = nullptr;

    // The pipeline is set to NULL before any reference is dropped, so it stops running before it
    // is released.
    ~Parts()
    {
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        if (bus)
            gst_object_unref(bus);
        if (sink)
            gst_object_unref(sink);
        if (pipeline)
            gst_object_unref(pipeline);
    }
};

VideoPipeline::VideoPipeline(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

VideoPipeline::~VideoPipeline() = default;

std::unique_ptr<VideoPipeline> VideoPipeline::open(const QByteArray &nativePath, QSize size,
                                                   int rate, QString *problem)
{
    // fail returns nullptr, which converts to an empty unique_ptr, after storing the reason when a
    // problem pointer was given.
    const auto fail = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return nullptr;
    };
    if (!GstReady())
        return fail(QStringLiteral("视频解码组件 (GStreamer) 无法启动"));
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(Description(size, rate).constData(), &error);
    // Any parse error is reported as missing plugins, with the detail written to stderr; a partly
    // built pipeline is released.
    if (error) {
        std::fprintf(stderr, "Mimora: %s\n", error->message);
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return fail(QStringLiteral("缺少视频解码组件 (GStreamer 插件)"));
    }
    // From here on Parts owns the pipeline, so every later return releases it.
    auto parts = std::make_unique<Parts>();
    parts->pipeline = pipeline;
    GstElement *source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    // The path is passed as raw bytes, as the file system names it.
    g_object_set(source, "location", nativePath.constData(), nullptr);
    gst_object_unref(source);
    parts->sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    parts->bus = gst_element_get_bus(pipeline);

    std::unique_ptr<VideoPipeline> clip(new VideoPipeline(std::move(parts)));
    // Going to PAUSED makes the pipeline preroll, so the sink holds a first frame before open
    // returns.
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    if (!clip->waitForPreroll())
        return fail(clip->m_problem);

    // The size and rate come from the caps the sink negotiated during preroll.
    GstPad *pad = gst_element_get_static_pad(clip->m_parts->sink, "sink");
    GstCaps *caps = gst_pad_get_current_caps(pad);
    gst_object_unref(pad);
    GstVideoInfo info;
    const bool known = caps && gst_video_info_from_caps(&info, caps);
    if (caps)
        gst_caps_unref(caps);
    // A frame above 2^28 pixels, or one with a side that is not positive, is refused as damaged.
    if (!known || qint64(info.width) * info.height > kMaxFramePixels || info.width <= 0 ||
        info.height <= 0)
        return fail(Damaged());
    clip->m_size = QSize(info.width, info.height);
    // An unknown rate, with a zero numerator or denominator, leaves m_sourceRate at 0.
    if (info.fps_n > 0 && info.fps_d > 0)
        clip->m_sourceRate = double(info.fps_n) / info.fps_d;
    return clip;
}

qint64 VideoPipeline::durationNs() const
{
    gint64 duration = -1;
    if (!gst_element_query_duration(m_parts->pipeline, GST_FORMAT_TIME, &duration))
        return -1;
    return duration;
}

bool VideoPipeline::seek(qint64 startNs, qint64 stopNs)
{
    if (!m_problem.isEmpty())
        return false;
    // The seek is made from PAUSED, so the pipeline prerolls on the target frame again.
    if (m_playing) {
        gst_element_set_state(m_parts->pipeline, GST_STATE_PAUSED);
        m_playing = false;
    }
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    // A negative stopNs leaves the stop unset, so playback runs to the end of the file.
    if (!gst_element_seek(m_parts->pipeline, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                          startNs, stopNs < 0 ? GST_SEEK_TYPE_NONE : GST_SEEK_TYPE_SET,
                          stopNs < 0 ? GST_CLOCK_TIME_NONE : GstClockTime(stopNs)))
        return failed(Damaged());
    return waitForPreroll();
}

std::optional<QImage> VideoPipeline::prerolledFrame()
{
    if (!m_problem.isEmpty())
        return std::nullopt;
    // Waits up to the full timeout for the preroll buffer; a missing frame counts as damage and
    // tears the pipeline down.
    std::optional<QImage> frame = TakeSample(gst_app_sink_try_pull_preroll(
        GST_APP_SINK(m_parts->sink), GstClockTime(kPipelineTimeoutMs) * GST_MSECOND));
    if (!frame)
        failed(Damaged());
    return frame;
}

std::optional<QImage> VideoPipeline::nextFrame(const std::atomic_bool &cancelled)
{
    if (!m_problem.isEmpty())
        return std::nullopt;
    // The first nextFrame after open or a seek starts playback, and later calls only pull.
    if (!m_playing) {
        if (gst_element_set_state(m_parts->pipeline, GST_STATE_PLAYING) ==
            GST_STATE_CHANGE_FAILURE) {
            failed(busError());
            return std::nullopt;
        }
        m_playing = true;
    }
    QElapsedTimer silent;
    silent.start();
    // Each pull waits at most 100 ms, so the cancel, end of stream, bus errors and the timeout are
    // checked between slices. The timer is never restarted, so it measures the time since this
    // call began.
    while (!cancelled) {
        GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_parts->sink), kSliceNs);
        if (sample)
            return TakeSample(sample);
        // End of stream gives nullopt without setting a problem, which tells a finished clip apart
        // from a failed one.
        if (gst_app_sink_is_eos(GST_APP_SINK(m_parts->sink)))
            return std::nullopt;
        if (const QString error = busError(); !error.isEmpty()) {
            failed(error);
            return std::nullopt;
        }
        if (silent.hasExpired(kPipelineTimeoutMs)) {
            failed(QStringLiteral("视频解码超过 10 秒没有响应"));
            return std::nullopt;
        }
    }
    // A cancel also leaves problem empty.
    return std::nullopt;
}

bool VideoPipeline::waitForPreroll()
{
    QElapsedTimer silent;
    silent.start();
    for (;;) {
        const GstStateChangeReturn state =
            gst_element_get_state(m_parts->pipeline, nullptr, nullptr, kSliceNs);
        if (state == GST_STATE_CHANGE_SUCCESS || state == GST_STATE_CHANGE_NO_PREROLL)
            return true;
        const QString error = busError();
        // A failed state change with no bus message is still reported as damage.
        if (state == GST_STATE_CHANGE_FAILURE || !error.isEmpty())
            return failed(error.isEmpty() ? Damaged() : error);
        if (silent.hasExpired(kPipelineTimeoutMs))
            return failed(QStringLiteral("视频解码超过 10 秒没有响应"));
    }
}

bool VideoPipeline::failed(const QString &problem)
{
    // m_problem is never cleared, so every later seek or read on this object returns at once.
    m_problem = problem;
    // Torn down at once: a pipeline that failed or stopped answering is never waited on again.
    gst_element_set_state(m_parts->pipeline, GST_STATE_NULL);
    m_playing = false;
    return false;
}

QString VideoPipeline::busError() const
{
    // Pops the first error message, if there is one; its detail goes to stderr, and the caller
    // gets the same damage message for every error.
    GstMessage *message = gst_bus_pop_filtered(m_parts->bus, GST_MESSAGE_ERROR);
    if (!message)
        return {};
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    std::fprintf(stderr, "Mimora: video: %s\n", error ? error->message : "error");
    if (error)
        g_error_free(error);
    g_free(debug);
    gst_message_unref(message);
    return Damaged();
}

} // namespace mimora
