#pragma once

#include "export/presets/ExportPreset.h"

#include <optional>
#include <vector>

namespace mimora {

/** One way of encoding a picture for a preset: the knobs the search turns. */
struct EncodeSetting
{
    double scale = 1.0;    // of the preset's size; below 1 only where the preset lets it shrink
    int frameStep = 1;     // one frame of every frameStep kept, showing as long as all of them
    int colours = 256;     // GIF palette entries
    bool dither = true;    // GIF ordered dithering of smooth areas
    int quality = 0;       // JPEG and lossy WebP quality; 0 where the format has none
    int lossiness = 0;     // GIF animations: how far LZW may take one colour for another (levels)
    int tolerance = 1;     // GIF animations: how near what is shown a pixel stays as shown (levels)
    bool lossless = false; // a still WebP kept exact, where the limit leaves room for it

    bool operator==(const EncodeSetting &) const = default;
};

/** What may be turned for one picture and format. */
struct SearchSpace
{
    PresetFormat format = PresetFormat::Gif;
    /** Frames in what is written (1 for a still or a first frame only). */
    int frames = 1;
    /** The frames' usual delay, in ms: how far the frame rate may drop. */
    int frameDelayMs = 100;
    /** Whether the picture may be made smaller than the preset's size. */
    bool mayShrink = false;
    /** The smallest scale the picture may go to, where it may shrink at all. */
    double minScale = 1.0;
    /**
     * How dear a smaller picture is guessed to look beside fewer frames or colours: above 1 it
     * is tried after them (a sticker shrunk inside its box leaves it emptier).
     */
    double shrinkCost = 1.0;
    /** Whether the frames are grainy (FrameGrain): then a wider frame difference is tried. */
    bool grainy = false;
};

/** Every setting the search may pick for space, each allowed one once. */
std::vector<EncodeSetting> Candidates(const SearchSpace &space);

/**
 * Pictures differ in what costs them most, so the search has four guesses of how a setting
 * looks: the usual one, one for a still backdrop (dropped frames cost little, colours more),
 * one for moving detail such as scrolling text or grain (each dropped frame costs much,
 * colours little) and one for grain and noise (GIF's lossy compressor and a pixel left as
 * shown where it changed little cost little, their error hidden in the noise; a smaller
 * picture loses the grain itself).
 */
enum class SearchRoute
{
    Usual,
    StillBackdrop,
    MovingDetail,
    Grain // a lossy GIF compressor or frame difference costs little, a smaller picture much
};

/**
 * How much worse a setting looks than the best the preset allows, in rough decibels of
 * PSNR, as route guesses: 0 for the best; a smaller picture, fewer frames a second, fewer
 * colours, no dithering, a lower quality and a lossier GIF compressor each cost some.
 */
double LookLoss(const EncodeSetting &setting, const SearchSpace &space,
                SearchRoute route = SearchRoute::Usual);

/**
 * The bytes a setting takes relative to the best one (1.0), as formats usually behave; the
 * search corrects it with the bytes it measures.
 */
double ModelBytes(const EncodeSetting &setting);

/**
 * Finds the best-looking setting whose file fits a byte limit in a few encodes: it tries the
 * best-looking setting first, then, guided by the bytes measured so far, the best-looking one
 * expected to fit, and after a fit the better-looking ones expected to fit too. Where the
 * files' quality is measured, it also tries the best setting expected to fit by each of the
 * other guesses of looks (SearchRoute), keeps the file measured best, and goes on by the guess
 * that proposed it. It never takes a setting whose file was over the limit, and gives up when
 * no setting is expected to fit and the smallest one does not.
 */
class SizeSearch
{
public:
    SizeSearch(SearchSpace space, qint64 byteLimit, int maxAttempts);

    /** The next setting to encode, or nullopt when the search is over. */
    std::optional<EncodeSetting> next() const;

    /**
     * What encoding setting gave: its bytes (an estimate when the encode stopped early, once
     * it was over the limit) and, for a file that fits, its measured quality (PSNR against the
     * best setting's picture, in dB; higher is better), where measured.
     */
    void record(const EncodeSetting &setting, qint64 bytes,
                std::optional<double> quality = std::nullopt);

    /** Whether a file of setting that fits would be worth measuring: there is a choice. */
    bool measures() const { return !m_tried.empty(); }

    /** The best-looking setting that fitted so far: measured best, else by the model. */
    std::optional<EncodeSetting> best() const { return m_best; }

    int attempts() const { return int(m_tried.size()); }
    qint64 byteLimit() const { return m_limit; }

private:
    struct Tried
    {
        EncodeSetting setting;
        qint64 bytes = 0;
        std::optional<double> quality;
        SearchRoute route = SearchRoute::Usual; // whose guess proposed it
    };
    struct Proposal
    {
        EncodeSetting setting;
        SearchRoute route = SearchRoute::Usual;
    };

    double predictedBytes(const EncodeSetting &setting) const;
    bool knownTooLarge(const EncodeSetting &setting) const;
    bool tried(const EncodeSetting &setting) const;
    bool better(const Tried &a, const Tried &b) const;
    std::optional<Proposal> propose() const;
    bool triedRoute(SearchRoute route) const;
    bool fittedRoute(SearchRoute route) const;
    std::optional<EncodeSetting> nextOnRoute(SearchRoute route, double aim) const;
    std::optional<EncodeSetting> smallest() const;

    SearchSpace m_space;
    qint64 m_limit;
    int m_maxAttempts;
    // Best-looking first, as each route guesses.
    std::vector<EncodeSetting> m_candidates[4];
    std::vector<Tried> m_tried;
    std::optional<EncodeSetting> m_best;
    std::optional<Tried> m_bestTried;
    bool m_measured = false;
};

} // namespace mimora
