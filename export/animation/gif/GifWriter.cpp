#include "export/animation/gif/GifWriter.h"

#include <cgif.h>

#include <algorithm>
#include <climits>

namespace mimora {

namespace {

// A GIF's colour table holds a power of two entries, at least two.
int TableSize(int colours)
{
    int size = 2;
    while (size < colours)
        size *= 2;
    return size;
}

int WriteToSink(void *context, const uint8_t *data, const size_t size)
{
    const auto &sink = *static_cast<const ByteSink *>(context);
    return sink(reinterpret_cast<const char *>(data), qsizetype(size)) ? 0 : -1;
}

// Viewers show a frame of 0 or 1 hundredths for a tenth of a second: never write those.
constexpr int kShortestDelayCs = 2;

} // namespace

GifWriter::GifWriter(QSize size, int loopCount, ByteSink sink)
    : m_sink(std::move(sink)), m_size(size)
{
    if (size.isEmpty() || size.width() > 65535 || size.height() > 65535) {
        m_failed = true;
        return;
    }
    CGIF_Config config = {};
    config.attrFlags = CGIF_ATTR_IS_ANIMATED | CGIF_ATTR_NO_GLOBAL_TABLE;
    if (loopCount == 0)
        config.attrFlags |= CGIF_ATTR_NO_LOOP;
    config.width = uint16_t(size.width());
    config.height = uint16_t(size.height());
    config.numLoops = loopCount < 0 ? CGIF_INFINITE_LOOP : uint16_t(std::min(loopCount, 65535));
    config.pWriteFn = WriteToSink;
    config.pContext = &m_sink;
    m_gif = cgif_newgif(&config);
    m_failed = m_gif == nullptr;
}

GifWriter::~GifWriter()
{
    if (m_gif)
        cgif_close(m_gif);
}

bool GifWriter::add(IndexedFrame frame)
{
    if (m_failed)
        return false;
    if (m_hasPending && frame.changed.isEmpty()) {
        m_pending.delayMs += frame.delayMs;
        return true;
    }
    if (m_hasPending && !flush())
        return false;
    m_pending = std::move(frame);
    m_hasPending = true;
    return true;
}

bool GifWriter::flush()
{
    IndexedFrame &f = m_pending;
    m_hasPending = false;
    if (f.size != m_size || f.indices.size() != size_t(f.size.width()) * size_t(f.size.height()) ||
        f.palette.empty() || f.palette.size() > 256) {
        m_failed = true;
        return false;
    }
    // Rounded on the running time, so that many short delays add up to the right length.
    const qint64 start = (m_elapsedMs + 5) / 10;
    m_elapsedMs += f.delayMs;
    const int delayCs =
        int(std::clamp<qint64>((m_elapsedMs + 5) / 10 - start, kShortestDelayCs, 65535));

    std::vector<uint8_t> table(size_t(TableSize(int(f.palette.size()))) * 3, 0);
    for (std::size_t i = 0; i < f.palette.size() && i < 256; ++i) {
        table[3 * i] = uint8_t(qRed(f.palette[i]));
        table[3 * i + 1] = uint8_t(qGreen(f.palette[i]));
        table[3 * i + 2] = uint8_t(qBlue(f.palette[i]));
    }
    CGIF_FrameConfig config = {};
    config.attrFlags = CGIF_FRAME_ATTR_USE_LOCAL_TABLE;
    config.pLocalPalette = table.data();
    config.numLocalPaletteEntries = uint16_t(table.size() / 3);
    config.pImageData = f.indices.data();
    config.delay = uint16_t(delayCs);
    if (f.transparentIndex >= 0) {
        // Transparent pixels keep the frames before; only the rectangle around the rest is
        // encoded.
        config.attrFlags |= CGIF_FRAME_ATTR_HAS_SET_TRANS;
        config.transIndex = uint8_t(f.transparentIndex);
        config.genFlags = CGIF_FRAME_GEN_USE_DIFF_WINDOW;
    }
    if (cgif_addframe(m_gif, &config) != CGIF_OK) {
        m_failed = true;
        return false;
    }
    ++m_written;
    return true;
}

bool GifWriter::finish()
{
    if (m_hasPending && !m_failed)
        flush();
    if (!m_gif)
        return false;
    const int closed = cgif_close(m_gif);
    m_gif = nullptr;
    return !m_failed && closed == CGIF_OK;
}

} // namespace mimora
