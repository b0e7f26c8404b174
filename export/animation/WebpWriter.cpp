/*
 * Streams frames into libwebp's animation encoder and hands the assembled file to the ByteSink.
 * The constructor checks the size and creates the encoder. The first add chooses lossless or lossy
 * once, through PlanWebp on that frame, and that config serves every later frame. Each add places
 * its frame at the running timestamp, and finish closes the last delay and assembles the file. Any
 * failure sets m_failed, after which add and finish return false; keepTransparency and preferSpeed
 * take effect only when called before the first add.
 */
#include "export/animation/WebpWriter.h"

#include "export/animation/WebpPlan.h"

#include <webp/mux.h>

namespace mimora {

namespace {

WebPConfig Config(const WebpPlan &plan, bool quick)
{
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = plan.lossless ? 1 : 0;
    // For lossless, libwebp reads quality as effort rather than looks.
    config.quality = plan.lossless ? 75 : float(plan.quality); // for lossless: effort
    // Method runs from 0 (fastest) to 6 (smallest); 4 is the setting when speed is not preferred.
    config.method = 4;
    // Sharp YUV affects only lossy encoding, the only kind that converts to YUV.
    config.use_sharp_yuv = plan.lossless ? 0 : 1;
    config.thread_level = 1;
    if (quick) {
        // Less search for a smaller file: a clip coming onto the canvas is waited for.
        config.method = plan.lossless ? 0 : 2;
        if (plan.lossless)
            config.quality = 25;
        config.use_sharp_yuv = 0;
    }
    return config;
}

} // namespace

// Holds libwebp's encoder and the chosen config behind the header's forward declaration, and
// deletes the encoder with the writer.
struct WebpWriter::Encoder
{
    WebPAnimEncoder *encoder = nullptr;
    WebPConfig config;
    ~Encoder()
    {
        if (encoder)
            WebPAnimEncoderDelete(encoder);
    }
};

WebpWriter::WebpWriter(QSize size, int loopCount, ByteSink sink)
    : m_encoder(std::make_unique<Encoder>()), m_sink(std::move(sink)), m_size(size)
{
    WebPAnimEncoderOptions options;
    if (size.isEmpty() || size.width() > WEBP_MAX_DIMENSION || size.height() > WEBP_MAX_DIMENSION ||
        !WebPAnimEncoderOptionsInit(&options)) {
        m_failed = true;
        return;
    }
    // WebP counts plays, 0 for ever; Qt counts repeats, -1 for ever.
    options.anim_params.loop_count = loopCount < 0 ? 0 : loopCount + 1;
    options.anim_params.bgcolor = 0xFFFFFFFF;
    m_encoder->encoder = WebPAnimEncoderNew(size.width(), size.height(), &options);
    m_failed = m_encoder->encoder == nullptr;
}

WebpWriter::~WebpWriter() = default;

bool WebpWriter::add(const QImage &input, int delayMs)
{
    if (m_failed)
        return false;
    // Opaque frames are read as such, whatever their alpha says, unless it is to be kept.
    const QImage frame =
        m_keepAlpha ? input.convertToFormat(QImage::Format_ARGB32)
        : input.format() == QImage::Format_RGB32 || input.format() == QImage::Format_ARGB32
            ? input
            : input.convertToFormat(QImage::Format_RGB32);
    // Every frame must have the constructor's size; one that differs fails the whole file.
    if (frame.size() != m_size) {
        m_failed = true;
        return false;
    }
    if (!m_decided) {
        m_decided = true;
        // quick is copied into the lambda, so the trials use the same setting as the final config.
        const bool quick = m_quick;
        const WebpPlan plan =
            PlanWebp(frame, m_keepAlpha, [quick](const WebpPlan &p) { return Config(p, quick); });
        m_lossless = plan.lossless;
        // The trials and the file both take their config from Config, so the plan measured is the
        // one written.
        m_encoder->config = Config(plan, quick);
    }
    WebPPicture picture;
    if (!ImportWebpPicture(frame, m_keepAlpha, picture)) {
        m_failed = true;
        return false;
    }
    // Timestamps are start times in ms: with delays 100 and 40, the frames start at 0 and 100, and
    // finish closes the animation at 140.
    const bool added = WebPAnimEncoderAdd(m_encoder->encoder, &picture, int(m_timestampMs),
                                          &m_encoder->config) != 0;
    WebPPictureFree(&picture);
    m_timestampMs += delayMs;
    m_failed = !added;
    return added;
}

bool WebpWriter::finish()
{
    // Without any add there is no frame and no decided config, so finish fails.
    if (m_failed || !m_decided)
        return false;
    // The last frame's delay is the time up to this empty frame.
    if (!WebPAnimEncoderAdd(m_encoder->encoder, nullptr, int(m_timestampMs), nullptr))
        return false;
    WebPData data;
    WebPDataInit(&data);
    // The sink gets the whole file in one call; if it returns false, finish fails.
    const bool ok = WebPAnimEncoderAssemble(m_encoder->encoder, &data) != 0 &&
                    m_sink(reinterpret_cast<const char *>(data.bytes), qsizetype(data.size));
    WebPDataClear(&data);
    return ok;
}

} // namespace mimora
