#include "FuzzSupport.h"
#include "export/animation/AnimationExport.h"
#include "export/animation/PictureFrameSource.h"

#include <algorithm>

namespace {

// Ends the animation after a few frames, so that every input stays within the time limit.
class FirstFrames final : public mimora::AnimationSource
{
public:
    FirstFrames(mimora::AnimationSource &source, int frames) : m_source(source), m_left(frames) {}
    QSize size() const override { return m_source.size(); }
    int frameCount() override { return std::min(m_source.frameCount(), m_left); }
    int loopCount() override { return m_source.loopCount(); }
    bool failed() const override { return m_source.failed(); }
    std::optional<mimora::PictureFrame> next() override
    {
        return m_left-- > 0 ? m_source.next() : std::nullopt;
    }

private:
    mimora::AnimationSource &m_source;
    int m_left;
};

} // namespace

// A fuzzed GIF decoded and written again, as exporting a captioned animation does: at a canvas
// size of its own (the first two bytes), so that scaling, differencing, quantising and the
// GIF writer all see what hostile frames give.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QSize canvas(1 + data[0] % 97, 1 + data[1] % 61);
    mimora::PictureFrameSource frames(mimora::FuzzInput(data + 2, size - 2),
                                      {canvas, true, Qt::darkGray}, {}, mimora::FuzzLimits());
    FirstFrames source(frames, 8);
    qsizetype written = 0;
    mimora::ExportGif(source,
                      [&written](const char *, qsizetype bytes) {
                          written += bytes;
                          return true;
                      },
                      {});
    return 0;
}
