#include "export/animation/gif/LzwEncoder.h"

#include <algorithm>
#include <array>

#include <QtGlobal>

namespace mimora {

namespace {

constexpr int kMaxCodes = 4096;

// Codes go out least significant bit first, packed across bytes.
class BitWriter
{
public:
    void put(int code, int width)
    {
        m_bits |= std::uint32_t(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_out.push_back(std::uint8_t(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    std::vector<std::uint8_t> finish()
    {
        if (m_count > 0)
            m_out.push_back(std::uint8_t(m_bits));
        return std::move(m_out);
    }

private:
    std::vector<std::uint8_t> m_out;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

// The strings seen so far: each code is a shorter code (its prefix) plus one index. Found by
// hash for an exact match, and through each code's list of children for a close one.
class Dictionary
{
public:
    explicit Dictionary(int minCodeSize) : m_clear(1 << minCodeSize) { reset(); }

    void reset()
    {
        m_hash.fill(kEmpty);
        std::fill(m_firstChild.begin(), m_firstChild.end(), -1);
        m_next = m_clear + 2;
    }
    bool full() const { return m_next == kMaxCodes; }
    int nextCode() const { return m_next; }

    int find(int prefix, int index) const
    {
        const std::uint32_t key = Key(prefix, index);
        for (std::uint32_t slot = Slot(key);; slot = (slot + 1) & (kSlots - 1)) {
            if (m_hash[slot] == kEmpty)
                return -1;
            if (m_hash[slot] >> 12 == key)
                return int(m_hash[slot] & 0xFFF);
        }
    }
    void add(int prefix, int index)
    {
        const std::uint32_t key = Key(prefix, index);
        std::uint32_t slot = Slot(key);
        while (m_hash[slot] != kEmpty)
            slot = (slot + 1) & (kSlots - 1);
        m_hash[slot] = (key << 12) | std::uint32_t(m_next);
        m_suffix[size_t(m_next)] = std::uint8_t(index);
        m_sibling[size_t(m_next)] = std::int16_t(m_firstChild[size_t(prefix)]);
        m_firstChild[size_t(prefix)] = std::int16_t(m_next);
        ++m_next;
    }
    int firstChild(int code) const { return m_firstChild[size_t(code)]; }
    int sibling(int code) const { return m_sibling[size_t(code)]; }
    int suffix(int code) const { return m_suffix[size_t(code)]; }

private:
    static constexpr std::uint32_t kSlots = 8192; // twice the codes: short probes
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    static std::uint32_t Key(int prefix, int index) { return std::uint32_t(prefix) << 8 | index; }
    static std::uint32_t Slot(std::uint32_t key) { return (key * 2654435761u) >> 19; }

    int m_clear;
    int m_next = 0;
    std::array<std::uint32_t, kSlots> m_hash{};
    std::array<std::int16_t, kMaxCodes> m_firstChild{};
    std::array<std::int16_t, kMaxCodes> m_sibling{};
    std::array<std::uint8_t, kMaxCodes> m_suffix{};
};

int Distance2(int r, int g, int b, QRgb c)
{
    const int dr = r - qRed(c), dg = g - qGreen(c), db = b - qBlue(c);
    return dr * dr + dg * dg + db * db;
}

// The longer string for a pixel written exactly: as its index, or else as its alternative.
int ExactMatch(const Dictionary &dictionary, int prefix, int index, int alternative)
{
    const int code = dictionary.find(prefix, index);
    return code >= 0 || alternative < 0 ? code : dictionary.find(prefix, alternative);
}

// Picks, among the children of a string, the one whose colour is nearest the pixel's colour
// plus the error carried so far, within the tolerance of the pixel's own colour.
class CloseMatch
{
public:
    explicit CloseMatch(const LossyLzw &lossy)
        : m_palette(lossy.palette), m_transparent(lossy.transparentIndex),
          m_tolerance(lossy.tolerance), m_limit(lossy.tolerance * lossy.tolerance)
    {}
    bool active() const { return m_palette && m_limit > 0; }
    void restart() { m_carry = {0, 0, 0}; }

    int find(const Dictionary &dictionary, int prefix, int index, int alternative)
    {
        // A see-through pixel keeps the screen exactly: the screen may already carry an error
        // from an earlier frame, and a second one would add to it.
        if (index == m_transparent || size_t(index) >= m_palette->size())
            return ExactMatch(dictionary, prefix, index, alternative);
        const QRgb own = (*m_palette)[size_t(index)];
        const int want[3] = {qRed(own) + m_carry[0], qGreen(own) + m_carry[1],
                             qBlue(own) + m_carry[2]};
        int best = -1, bestDistance = 0;
        QRgb bestColour = own;
        for (int child = dictionary.firstChild(prefix); child >= 0;
             child = dictionary.sibling(child)) {
            const int s = dictionary.suffix(child);
            QRgb colour = own;
            if (s == m_transparent) {
                if (index != m_transparent && alternative != m_transparent)
                    continue;
            } else if (size_t(s) < m_palette->size()) {
                colour = (*m_palette)[size_t(s)];
                if (Distance2(qRed(own), qGreen(own), qBlue(own), colour) > m_limit)
                    continue;
            } else {
                continue;
            }
            const int d = Distance2(want[0], want[1], want[2], colour);
            if (best < 0 || d < bestDistance || (d == bestDistance && s == index)) {
                best = child;
                bestDistance = d;
                bestColour = colour;
            }
        }
        if (best < 0)
            return -1;
        // Three quarters of the error goes on, never more than the tolerance, so it fades.
        const int got[3] = {qRed(bestColour), qGreen(bestColour), qBlue(bestColour)};
        for (int i = 0; i < 3; ++i)
            m_carry[size_t(i)] = std::clamp((want[i] - got[i]) * 3 / 4, -m_tolerance, m_tolerance);
        return best;
    }

private:
    const std::vector<QRgb> *m_palette;
    int m_transparent;
    int m_tolerance;
    int m_limit;
    std::array<int, 3> m_carry{};
};

// Once the dictionary is full the encoder may go on with the strings it has, adding none,
// rather than start over: on a picture that repeats itself (text, flat colours) the full
// dictionary packs far better than a fresh one. It starts over once a stretch packs worse
// than the last stretch before the dictionary filled (at once, where told to).
class WhenToClear
{
public:
    void pixel() { ++m_pixels; }
    void code(int width) { m_bits += width; }
    explicit WhenToClear(FullDictionary rule) : m_rule(rule) {}
    void restart() { *this = WhenToClear(m_rule); }

    /** After each code sent: whether to clear the dictionary now. */
    bool startOver(bool full)
    {
        if (full && m_rule == FullDictionary::StartOver)
            return true;
        if (full && !m_frozen) {
            m_frozen = true;
            if (m_before == 0) // filled within the first stretch
                m_before = double(m_bits) / double(std::max<qint64>(1, m_pixels));
            m_bits = m_pixels = 0;
            return false;
        }
        if (m_pixels < kStretch)
            return false;
        const double packed = double(m_bits) / double(m_pixels);
        m_bits = m_pixels = 0;
        if (!m_frozen) {
            m_before = packed;
            return false;
        }
        return packed > m_before;
    }

private:
    static constexpr qint64 kStretch = 2048; // pixels
    FullDictionary m_rule;
    bool m_frozen = false;
    double m_before = 0; // bits a pixel
    qint64 m_bits = 0, m_pixels = 0;
};

} // namespace

std::vector<std::uint8_t> LzwEncode(std::uint8_t *indices, int width, int height, int stride,
                                    int minCodeSize, const LossyLzw &lossy,
                                    const std::int16_t *alternatives, FullDictionary whenFull)
{
    minCodeSize = std::clamp(minCodeSize, 2, 8);
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    BitWriter out;
    Dictionary dictionary(minCodeSize);
    CloseMatch close(lossy);
    int codeWidth = minCodeSize + 1;
    out.put(clear, codeWidth);

    WhenToClear full(whenFull);
    int current = -1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t *row = indices + std::ptrdiff_t(y) * stride;
        const std::int16_t *alternative =
            alternatives ? alternatives + std::ptrdiff_t(y) * stride : nullptr;
        for (int x = 0; x < width; ++x) {
            const int index = row[x];
            full.pixel();
            if (current < 0) {
                current = index;
                close.restart();
                continue;
            }
            const int other = alternative ? alternative[x] : -1;
            const int longer = close.active() ? close.find(dictionary, current, index, other)
                                              : ExactMatch(dictionary, current, index, other);
            if (longer >= 0) {
                current = longer;
                row[x] = std::uint8_t(dictionary.suffix(longer));
                continue;
            }
            out.put(current, codeWidth);
            full.code(codeWidth);
            if (full.startOver(dictionary.full())) {
                out.put(clear, codeWidth);
                dictionary.reset();
                codeWidth = minCodeSize + 1;
                full.restart();
            } else if (!dictionary.full()) {
                dictionary.add(current, index);
                // The decoder learns each string one code later, so it widens one code later.
                if (dictionary.nextCode() > (1 << codeWidth) && codeWidth < 12)
                    ++codeWidth;
            }
            current = index;
            close.restart();
        }
    }
    if (current >= 0) {
        out.put(current, codeWidth);
        // The decoder learns a string from this last code too, and may widen for the end.
        if (dictionary.nextCode() >= (1 << codeWidth) && codeWidth < 12)
            ++codeWidth;
    }
    out.put(end, codeWidth);
    return out.finish();
}

} // namespace mimora
