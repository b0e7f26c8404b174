#include "export/animation/WebpWriter.h"

#include "export/animation/WebpChoice.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace mimora {

namespace {

constexpr float kLossyQuality = 90;

WebPConfig Config(bool lossless)
{
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = lossless ? 1 : 0;
    config.quality = lossless ? 75 : kLossyQuality; // for lossless: effort
    config.method = 4;
    config.use_sharp_yuv = lossless ? 0 : 1;
    config.thread_level = 1;
    return config;
}

// A picture that reads the frame's pixels; QImage's 32-bit RGB is BGRA in memory.
bool Import(const QImage &frame, WebPPicture &picture, bool alpha)
{
    WebPPictureInit(&picture);
    picture.width = frame.width();
    picture.height = frame.height();
    picture.use_argb = 1;
    return (alpha ? WebPPictureImportBGRA(&picture, frame.constBits(), int(frame.bytesPerLine()))
                  : WebPPictureImportBGRX(&picture, frame.constBits(),
                                          int(frame.bytesPerLine()))) != 0;
}

// The size of one frame encoded still, and its PSNR, to weigh lossless against lossy.
size_t StillSize(const QImage &frame, const WebPConfig &config, bool alpha, double *psnr = nullptr)
{
    WebPPicture picture;
    if (!Import(frame, picture, alpha))
        return 0;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    WebPAuxStats stats = {};
    picture.stats = &stats;
    const bool ok = WebPEncode(&config, &picture) != 0;
    const size_t size = ok ? writer.size : 0;
    if (psnr)
        *psnr = double(stats.PSNR[3]); // all channels
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return size;
}

} // namespace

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
    if (frame.size() != m_size) {
        m_failed = true;
        return false;
    }
    if (!m_decided) {
        m_decided = true;
        WebpTrial trial;
        trial.losslessBytes = StillSize(frame, Config(true), m_keepAlpha);
        trial.lossyBytes = StillSize(frame, Config(false), m_keepAlpha, &trial.lossyPsnr);
        m_lossless = PreferLossless(trial);
        m_encoder->config = Config(m_lossless);
        if (m_quick) {
            // Less search for a smaller file: a clip coming onto the canvas is waited for.
            m_encoder->config.method = m_lossless ? 0 : 2;
            m_encoder->config.quality = m_lossless ? 25 : kLossyQuality;
            m_encoder->config.use_sharp_yuv = 0;
        }
    }
    WebPPicture picture;
    if (!Import(frame, picture, m_keepAlpha)) {
        m_failed = true;
        return false;
    }
    const bool added = WebPAnimEncoderAdd(m_encoder->encoder, &picture, int(m_timestampMs),
                                          &m_encoder->config) != 0;
    WebPPictureFree(&picture);
    m_timestampMs += delayMs;
    m_failed = !added;
    return added;
}

bool WebpWriter::finish()
{
    if (m_failed || !m_decided)
        return false;
    // The last frame's delay is the time up to this empty frame.
    if (!WebPAnimEncoderAdd(m_encoder->encoder, nullptr, int(m_timestampMs), nullptr))
        return false;
    WebPData data;
    WebPDataInit(&data);
    const bool ok = WebPAnimEncoderAssemble(m_encoder->encoder, &data) != 0 &&
                    m_sink(reinterpret_cast<const char *>(data.bytes), qsizetype(data.size));
    WebPDataClear(&data);
    return ok;
}

} // namespace mimora
