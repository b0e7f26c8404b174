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
// A GIF animation's compressor may take one colour for a near one: many more pixels for the
// bytes on grain and detail, where the error hides among what changes anyway.
constexpr int kLossiness[] = {0, 12, 24, 40, 64};
// On grain every pixel changes a little from frame to frame: leaving those near what is shown
// as shown saves about half the bytes at 16 levels for a quarter of a decibel, where a smaller
// picture to the same bytes costs two. Wider, slow changes freeze into blotches.
constexpr int kTolerances[] = {1, 8, 16};
// A lossless still WebP, as photos usually come out beside the best lossy one; on flat
// pictures it is smaller, which the measured bytes correct.
constexpr double kLosslessWebpBytes = 4.0;
// What the best lossy WebP gives up against the picture itself, in rough decibels.
constexpr double kLossyWebpLoss = 1.0;
// Aim a little under the limit: the bytes are predicted, not known.
constexpr double kAim = 0.96;
// With encodes to spare, one predicted a little over may still fit.
constexpr double kMayJustFit = 1.05;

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

double LossyBytes(int lossiness)
{
    // Measured on grain and text at sticker sizes: 40 levels save about a quarter.
    return 1.0 / (1.0 + 0.01 * lossiness);
}

double ToleranceBytes(int tolerance)
{
    // Measured on grainy film at 280 to 390 px: 16 levels halve the bytes.
    return 1.0 / (1.0 + 0.06 * (tolerance - 1));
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
    const bool gifAnimation = gif && space.frames > 1;
    const std::vector<int> lossiness =
        gifAnimation ? std::vector<int>(std::begin(kLossiness), std::end(kLossiness))
                     : std::vector<int>{0};
    const std::vector<int> tolerances =
        gifAnimation && space.grainy
            ? std::vector<int>(std::begin(kTolerances), std::end(kTolerances))
            : std::vector<int>{1};

    std::vector<EncodeSetting> all;
    // Under a limit a still WebP is as good as it can be: exact where it fits.
    const bool stillWebp = space.format == PresetFormat::Webp && space.frames <= 1;
    if (stillWebp)
        for (double scale : scales)
            all.push_back({.scale = scale, .dither = false, .lossless = true});
    for (double scale : scales)
        for (int step : steps)
            for (int c : colours)
                for (bool dither : dithers)
                    for (int quality : qualities)
                        for (int lossy : lossiness)
                            for (int tolerance : tolerances) {
                                // Together they save little more than either, and
                                // measure worse.
                                if (lossy > 0 && tolerance > 1)
                                    continue;
                                all.push_back({.scale = scale,
                                               .frameStep = step,
                                               .colours = c,
                                               .dither = dither,
                                               .quality = quality,
                                               .lossiness = lossy,
                                               .tolerance = tolerance});
                            }
    return all;
}

double LookLoss(const EncodeSetting &setting, const SearchSpace &space, SearchRoute route)
{
    double loss = space.shrinkCost * 20.0 * std::log10(1.0 / setting.scale);
    // Dropped frames show as stutter, and on grain or film every kept frame stands where a
    // different one was: measured, a halved frame rate usually costs more than a halved
    // palette.
    double perHalvedRate = 5.0;
    double colourWeight = 1.0;
    if (route == SearchRoute::StillBackdrop) {
        perHalvedRate = 1.0;
        colourWeight = 2.0;
    } else if (route == SearchRoute::MovingDetail) {
        perHalvedRate = 12.0;
        colourWeight = 0.3;
    } else if (route == SearchRoute::Grain && space.grainy) {
        // Measured on grainy film: 64 colours cost a quarter of a decibel, not two; the
        // grain hides the steps between them.
        colourWeight = 0.3;
    }
    loss += perHalvedRate * std::log2(double(setting.frameStep));
    switch (setting.colours) {
    case 128:
        loss += 1.0 * colourWeight;
        break;
    case 64:
        loss += 2.5 * colourWeight;
        break;
    case 32:
        loss += 4.5 * colourWeight;
        break;
    default:
        break;
    }
    if (space.format == PresetFormat::Gif && !setting.dither)
        loss += 0.3;
    if (setting.quality > 0)
        loss += 0.1 * (Qualities(space.format, space.frames > 1).front() - setting.quality);
    if (space.format == PresetFormat::Webp && space.frames <= 1 && !setting.lossless)
        loss += kLossyWebpLoss;
    // Measured on cartoon and sky clips: about a decibel for each ten levels; on grain the
    // error hides among what changes anyway. A wider frame difference freezes a drifting sky
    // in steps (12 dB lost at 8 levels), while grain hides it.
    const bool grain = route == SearchRoute::Grain;
    loss += (grain ? 0.05 : 0.11) * setting.lossiness;
    loss += (grain ? 0.016 : 1.0) * (setting.tolerance - 1);
    return loss;
}

double ModelBytes(const EncodeSetting &setting)
{
    // Small pictures compress a little worse for each pixel than large ones; more frames
    // dropped leave larger changes between those kept.
    return std::pow(setting.scale, 1.8) * std::pow(double(setting.frameStep), -0.85) *
           ColourBytes(setting.colours) * (setting.dither ? 1.0 : 0.88) *
           QualityBytes(setting.quality) * LossyBytes(setting.lossiness) *
           ToleranceBytes(setting.tolerance) * (setting.lossless ? kLosslessWebpBytes : 1.0);
}

SizeSearch::SizeSearch(SearchSpace space, qint64 byteLimit, int maxAttempts)
    : m_space(space), m_limit(byteLimit), m_maxAttempts(maxAttempts)
{
    for (SearchRoute route : {SearchRoute::Usual, SearchRoute::StillBackdrop,
                              SearchRoute::MovingDetail, SearchRoute::Grain}) {
        std::vector<EncodeSetting> &order = m_candidates[int(route)];
        order = Candidates(space);
        // A lossy compressor and a wider frame difference are the grain guess's own knobs:
        // the other guesses keep every colour as the quantiser chose it.
        if (route != SearchRoute::Grain)
            order.erase(std::remove_if(order.begin(), order.end(),
                                       [](const EncodeSetting &c) {
                                           return c.lossiness > 0 || c.tolerance > 1;
                                       }),
                        order.end());
        // Best-looking first; of equal looks the smaller file.
        std::stable_sort(order.begin(), order.end(),
                         [this, route](const EncodeSetting &a, const EncodeSetting &b) {
                             const double la = LookLoss(a, m_space, route);
                             const double lb = LookLoss(b, m_space, route);
                             if (la != lb)
                                 return la < lb;
                             return ModelBytes(a) < ModelBytes(b);
                         });
    }
}

double SizeSearch::predictedBytes(const EncodeSetting &setting) const
{
    // From the measured setting whose model bytes are nearest: the model errs least over a
    // short way. What the compressor and the frame difference save depends most on the
    // picture, so a setting with the same of those is nearer than any without.
    const double model = ModelBytes(setting);
    const Tried *anchor = nullptr;
    double nearest = 0;
    for (const Tried &t : m_tried) {
        const bool sameLeeway =
            t.setting.lossiness == setting.lossiness && t.setting.tolerance == setting.tolerance;
        const double distance =
            std::abs(std::log(ModelBytes(t.setting) / model)) + (sameLeeway ? 0.0 : 1.0);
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
            s.colours >= o.colours && s.dither >= o.dither && s.quality >= o.quality &&
            s.lossiness <= o.lossiness && s.tolerance <= o.tolerance && s.lossless >= o.lossless)
            return true;
    }
    return false;
}

bool SizeSearch::tried(const EncodeSetting &setting) const
{
    return std::any_of(m_tried.begin(), m_tried.end(),
                       [&](const Tried &t) { return t.setting == setting; });
}

bool SizeSearch::better(const Tried &a, const Tried &b) const
{
    if (a.quality && b.quality)
        return *a.quality > *b.quality;
    return LookLoss(a.setting, m_space) < LookLoss(b.setting, m_space);
}

std::optional<EncodeSetting> SizeSearch::nextOnRoute(SearchRoute route, double aim) const
{
    // Only what looks better, by this guess, than every file that fits.
    double lossBelow = HUGE_VAL;
    for (const Tried &t : m_tried)
        if (t.bytes <= m_limit)
            lossBelow = std::min(lossBelow, LookLoss(t.setting, m_space, route));
    for (const EncodeSetting &c : m_candidates[int(route)]) {
        if (LookLoss(c, m_space, route) >= lossBelow)
            break; // the rest look no better than what fits
        if (!tried(c) && !knownTooLarge(c) && predictedBytes(c) <= aim * double(m_limit))
            return c;
    }
    return std::nullopt;
}

bool SizeSearch::triedRoute(SearchRoute route) const
{
    return std::any_of(m_tried.begin(), m_tried.end(),
                       [route](const Tried &t) { return t.route == route; });
}

bool SizeSearch::fittedRoute(SearchRoute route) const
{
    return std::any_of(m_tried.begin(), m_tried.end(), [this, route](const Tried &t) {
        return t.route == route && t.bytes <= m_limit;
    });
}

std::optional<SizeSearch::Proposal> SizeSearch::propose() const
{
    const std::vector<EncodeSetting> &usual = m_candidates[int(SearchRoute::Usual)];
    if (usual.empty() || attempts() >= m_maxAttempts)
        return std::nullopt;
    if (m_tried.empty())
        return Proposal{usual.front()};
    if (!m_bestTried) {
        if (std::optional<EncodeSetting> c = nextOnRoute(SearchRoute::Usual, kAim))
            return Proposal{*c};
        if (std::optional<EncodeSetting> c = smallest())
            return Proposal{*c};
        return std::nullopt;
    }
    if (m_measured) {
        // Each other guess gets its best setting expected to fit, until one of its own fits;
        // expected to come close to the limit is enough for a first look. Grainy frames give
        // the grain guess its look here too.
        for (SearchRoute route :
             {SearchRoute::StillBackdrop, SearchRoute::MovingDetail, SearchRoute::Grain}) {
            if (route == SearchRoute::Grain && !m_space.grainy)
                continue;
            if (!fittedRoute(route))
                if (std::optional<EncodeSetting> c = nextOnRoute(route, 1.0))
                    return Proposal{*c, route};
        }
    }
    // The last encode goes to the grain guess, once the others have found their way (or
    // earlier, where they have nothing left): a lossier compressor on a larger picture, kept
    // where it measures better.
    const auto grain = [this]() -> std::optional<Proposal> {
        if (m_measured && !fittedRoute(SearchRoute::Grain))
            if (std::optional<EncodeSetting> c = nextOnRoute(SearchRoute::Grain, kAim))
                return Proposal{*c, SearchRoute::Grain};
        return std::nullopt;
    };
    if (attempts() + 1 == m_maxAttempts && !triedRoute(SearchRoute::Grain))
        if (std::optional<Proposal> p = grain())
            return p;
    // Then better-looking settings by the guess that proposed the best file; where it has
    // none left, by the guess with the next best file.
    std::vector<const Tried *> fits;
    for (const Tried &t : m_tried)
        if (t.bytes <= m_limit)
            fits.push_back(&t);
    std::stable_sort(fits.begin(), fits.end(),
                     [this](const Tried *a, const Tried *b) { return better(*a, *b); });
    for (const Tried *fit : fits)
        if (std::optional<EncodeSetting> c = nextOnRoute(fit->route, kAim))
            return Proposal{*c, fit->route};
    if (std::optional<Proposal> p = grain())
        return p;
    // With encodes to spare, a better one the bytes so far put just over the limit: the
    // prediction errs by a few per cent either way.
    if (!fits.empty())
        if (std::optional<EncodeSetting> c = nextOnRoute(fits.front()->route, kMayJustFit))
            return Proposal{*c, fits.front()->route};
    return std::nullopt;
}

std::optional<EncodeSetting> SizeSearch::next() const
{
    const std::optional<Proposal> p = propose();
    if (!p)
        return std::nullopt;
    return p->setting;
}

std::optional<EncodeSetting> SizeSearch::smallest() const
{
    // Nothing is expected to fit: the smallest setting of all settles it.
    const std::vector<EncodeSetting> &all = m_candidates[int(SearchRoute::Usual)];
    const auto smallest = std::min_element(all.begin(), all.end(),
                                           [](const EncodeSetting &a, const EncodeSetting &b) {
                                               return ModelBytes(a) < ModelBytes(b);
                                           });
    if (tried(*smallest) || knownTooLarge(*smallest))
        return std::nullopt;
    return *smallest;
}

void SizeSearch::record(const EncodeSetting &setting, qint64 bytes, std::optional<double> quality)
{
    // The route whose guess proposed it, as next() would have.
    const std::optional<Proposal> p = propose();
    const SearchRoute route = p && p->setting == setting ? p->route : SearchRoute::Usual;
    const Tried t{setting, std::max<qint64>(bytes, 1), bytes <= m_limit ? quality : std::nullopt,
                  route};
    m_tried.push_back(t);
    if (bytes > m_limit)
        return;
    m_measured = m_measured || quality.has_value();
    if (!m_bestTried || better(t, *m_bestTried)) {
        m_bestTried = t;
        m_best = setting;
    }
}

} // namespace mimora
