#include "export/presets/SizeSearch.h"

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

// Each step of scale is 10 % less on each side: a change one hardly notices.
constexpr double kScaleStep = 0.9;
// Below five frames a second motion stutters: frames are dropped only down to that.
constexpr int kSlowestDelayMs = 200;
constexpr int kMaxFrameStep = 6;
constexpr int kColours[] = {256, 128, 64, 32};
constexpr int kJpegQualities[] = {92, 85, 78, 70, 60, 50, 40};
constexpr int kWebpQualities[] = {90, 80, 70, 60, 50, 40};
// Aim a little under the limit: the bytes are predicted, not known.
constexpr double kAim = 0.96;

std::vector<int> Qualities(PresetFormat format, bool animated)
{
    if (format == PresetFormat::Jpeg)
        return {std::begin(kJpegQualities), std::end(kJpegQualities)};
    // An animated WebP chooses lossless or lossy by itself.
    if (format == PresetFormat::Webp && !animated)
        return {std::begin(kWebpQualities), std::end(kWebpQualities)};
    return {0};
}

// The byte share of a palette size or a quality, as such files usually come out.
double ColourBytes(int colours)
{
    switch (colours) {
    case 128:
        return 0.86;
    case 64:
        return 0.72;
    case 32:
        return 0.6;
    default:
        return 1.0;
    }
}

double QualityBytes(int quality)
{
    if (quality <= 0)
        return 1.0;
    // From about 1 at 92 down to a quarter at 40.
    return std::pow(0.973, 92 - quality);
}

} // namespace

std::vector<EncodeSetting> Candidates(const SearchSpace &space)
{
    std::vector<double> scales = {1.0};
    if (space.mayShrink)
        for (double s = kScaleStep; s >= space.minScale - 1e-9; s *= kScaleStep)
            scales.push_back(s);
    std::vector<int> steps = {1};
    if (space.frames > 1)
        for (int k = 2; k <= kMaxFrameStep && k <= space.frames &&
                        std::max(space.frameDelayMs, 1) * k <= kSlowestDelayMs;
             ++k)
            steps.push_back(k);
    const bool gif = space.format == PresetFormat::Gif;
    const std::vector<int> colours =
        gif ? std::vector<int>(std::begin(kColours), std::end(kColours)) : std::vector<int>{256};
    const std::vector<bool> dithers =
        gif ? std::vector<bool>{true, false} : std::vector<bool>{false};
    const std::vector<int> qualities = Qualities(space.format, space.frames > 1);

    std::vector<EncodeSetting> all;
    for (double scale : scales)
        for (int step : steps)
            for (int c : colours)
                for (bool dither : dithers)
                    for (int quality : qualities)
                        all.push_back({scale, step, c, dither, quality});
    return all;
}

double LookLoss(const EncodeSetting &setting, const SearchSpace &space)
{
    double loss = 20.0 * std::log10(1.0 / setting.scale);
    // Dropped frames show as stutter, and on grain or film every kept frame stands where a
    // different one was: measured, a halved frame rate costs more than a halved palette.
    loss += 5.0 * std::log2(double(setting.frameStep));
    switch (setting.colours) {
    case 128:
        loss += 1.0;
        break;
    case 64:
        loss += 2.5;
        break;
    case 32:
        loss += 4.5;
        break;
    default:
        break;
    }
    if (space.format == PresetFormat::Gif && !setting.dither)
        loss += 0.3;
    if (setting.quality > 0)
        loss += 0.1 * (Qualities(space.format, space.frames > 1).front() - setting.quality);
    return loss;
}

double ModelBytes(const EncodeSetting &setting)
{
    // Small pictures compress a little worse for each pixel than large ones; more frames
    // dropped leave larger changes between those kept.
    return std::pow(setting.scale, 1.8) * std::pow(double(setting.frameStep), -0.85) *
           ColourBytes(setting.colours) * (setting.dither ? 1.0 : 0.88) *
           QualityBytes(setting.quality);
}

SizeSearch::SizeSearch(SearchSpace space, qint64 byteLimit, int maxAttempts)
    : m_space(space), m_limit(byteLimit), m_maxAttempts(maxAttempts),
      m_candidates(Candidates(space))
{
    // Best-looking first; of equal looks the smaller file.
    std::stable_sort(m_candidates.begin(), m_candidates.end(),
                     [this](const EncodeSetting &a, const EncodeSetting &b) {
                         const double la = LookLoss(a, m_space), lb = LookLoss(b, m_space);
                         if (la != lb)
                             return la < lb;
                         return ModelBytes(a) < ModelBytes(b);
                     });
}

double SizeSearch::predictedBytes(const EncodeSetting &setting) const
{
    // From the measured setting whose model bytes are nearest: the model errs least over a
    // short way.
    const double model = ModelBytes(setting);
    const Tried *anchor = nullptr;
    double nearest = 0;
    for (const Tried &t : m_tried) {
        const double distance = std::abs(std::log(ModelBytes(t.setting) / model));
        if (!anchor || distance < nearest) {
            anchor = &t;
            nearest = distance;
        }
    }
    return anchor ? double(anchor->bytes) * model / ModelBytes(anchor->setting) : 0.0;
}

bool SizeSearch::knownTooLarge(const EncodeSetting &s) const
{
    // A setting that keeps at least as much as one already over the limit is over it too.
    for (const Tried &t : m_tried) {
        const EncodeSetting &o = t.setting;
        if (t.bytes > m_limit && s.scale >= o.scale - 1e-9 && s.frameStep <= o.frameStep &&
            s.colours >= o.colours && s.dither >= o.dither && s.quality >= o.quality)
            return true;
    }
    return false;
}

bool SizeSearch::tried(const EncodeSetting &setting) const
{
    return std::any_of(m_tried.begin(), m_tried.end(),
                       [&](const Tried &t) { return t.setting == setting; });
}

std::optional<EncodeSetting> SizeSearch::next() const
{
    if (m_candidates.empty() || attempts() >= m_maxAttempts)
        return std::nullopt;
    if (m_tried.empty())
        return m_candidates.front();
    const double bestLoss = m_best ? LookLoss(*m_best, m_space) : HUGE_VAL;
    for (const EncodeSetting &c : m_candidates) {
        if (LookLoss(c, m_space) >= bestLoss)
            break; // the rest look no better than what fits
        if (!tried(c) && !knownTooLarge(c) && predictedBytes(c) <= kAim * double(m_limit))
            return c;
    }
    if (m_best)
        return std::nullopt;
    // Nothing is expected to fit: the smallest setting of all settles it.
    const auto smallest = std::min_element(m_candidates.begin(), m_candidates.end(),
                                           [](const EncodeSetting &a, const EncodeSetting &b) {
                                               return ModelBytes(a) < ModelBytes(b);
                                           });
    if (tried(*smallest) || knownTooLarge(*smallest))
        return std::nullopt;
    return *smallest;
}

void SizeSearch::record(const EncodeSetting &setting, qint64 bytes)
{
    m_tried.push_back({setting, std::max<qint64>(bytes, 1)});
    if (bytes <= m_limit && (!m_best || LookLoss(setting, m_space) < LookLoss(*m_best, m_space)))
        m_best = setting;
}

} // namespace mimora
