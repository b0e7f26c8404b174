#include "history/session/SessionFormat.h"

#include "canvas/Geometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace mimora {

namespace {

// DecodeSession refuses any file whose "format" is not this text or whose "version" differs from
// kFormatVersion, and only the version mismatch is marked otherVersion.
const QString kFormatName = QStringLiteral("mimora-session");
constexpr int kFormatVersion = 1;
// Far beyond what a person adds, low enough that a forged file cannot make the field crawl.
constexpr int kCaptionLimit = 1000;
// Captions may reach past the canvas, but not absurdly far.
constexpr int kCaptionReach = 1 << 20;
// Upper bound for the "units" value (pixels per caption unit); the lower bound is 1.
constexpr double kUnitLimit = 1 << 16;
// An animation's frames and delays, within what a picture file can hold.
constexpr int kFrameLimit = 1 << 20;
constexpr int kDelayLimit = 1 << 24;

// Written in the order x, y, width, height, which Reader::rect reads back in the same order.
QJsonArray RectArray(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// faceName holds raw bytes rather than text, so it goes out as base64; ReadFont decodes it
// strictly and rejects a NUL byte or an over-long name.
QJsonObject FontObject(const LogFont &f)
{
    return {{"height", f.height},
            {"width", f.width},
            {"escapement", f.escapement},
            {"orientation", f.orientation},
            {"weight", f.weight},
            {"italic", f.italic},
            {"underline", f.underline},
            {"strikeOut", f.strikeOut},
            {"charSet", f.charSet},
            {"outPrecision", f.outPrecision},
            {"clipPrecision", f.clipPrecision},
            {"quality", f.quality},
            {"pitchAndFamily", f.pitchAndFamily},
            {"faceName", QString::fromLatin1(f.faceName.toBase64())}};
}

// The optional keys are written only when they differ from the default, and ReadCaption leaves the
// default when a key is absent; so a caption with no outline colour, role, band or frames
// round-trips unchanged.
QJsonObject CaptionObject(const CaptionValue &v)
{
    QJsonObject o{{"text", v.text},
                  {"font", FontObject(v.font)},
                  {"colour", qint64(v.colour)},
                  {"outline", v.effects.outline},
                  {"shadow", v.effects.shadow},
                  {"allCaps", v.allCaps},
                  {"autoSize", v.autoSize},
                  {"box", RectArray(v.box)}};
    if (v.effects.outlineColour)
        o.insert("outlineColour", qint64(*v.effects.outlineColour));
    if (v.classicRole != ClassicRole::None)
        o.insert("classicRole", int(v.classicRole));
    if (v.band != BandEdge::None)
        o.insert("band", int(v.band));
    // Written as a two-element array [first, last], which Reader::pair reads back.
    if (v.shownFrames != ShownFrames{})
        o.insert("frames", QJsonArray{v.shownFrames.first, v.shownFrames.last});
    return o;
}

// An animation's time edits: [file frame, delay] pairs in the order they play.
QJsonArray TimelineArray(const FrameTimeline &timeline)
{
    QJsonArray frames;
    // Each frame becomes [file frame, delay in ms], so {3, 100} is written as [3,100].
    for (const TimedFrame &frame : timeline)
        frames.append(QJsonArray{frame.source, frame.delayMs});
    return frames;
}

QJsonObject ControlsObject(const CaptionControls &c)
{
    return {{"text", c.text},
            {"widthText", c.widthText},
            {"heightText", c.heightText},
            {"widthPosition", c.widthPosition},
            {"heightPosition", c.heightPosition},
            {"fontSizePosition", c.fontSizePosition},
            {"bold", c.bold},
            {"colour", qint64(c.colour)}};
}

// Stored breaks out of the switch to the final return, which also catches any value outside the
// three named kinds.
QString KindName(PictureSource::Kind kind)
{
    switch (kind) {
    case PictureSource::Kind::Template:
        return QStringLiteral("template");
    case PictureSource::Kind::File:
        return QStringLiteral("file");
    case PictureSource::Kind::Stored:
        break;
    }
    return QStringLiteral("stored");
}

// Every field is written whatever the kind; the 32-byte digest becomes 64 hex characters, and
// ReadSource demands exactly 32 bytes back for any kind but Template.
QJsonObject SourceObject(const PictureSource &s)
{
    return {{"kind", KindName(s.kind)},
            {"template", s.templateIndex},
            {"path", QString::fromLatin1(s.path.toBase64())},
            {"size", s.size},
            {"modified", s.modified},
            {"digest", QString::fromLatin1(s.digest.toHex())}};
}

// Reading: every value is checked for its type and range; the first fault refuses the file.
class Reader
{
public:
    // The first fault's message; it stays empty while every value read is good.
    std::optional<QString> fault;

    qint64 integer(const QJsonObject &o, const char *key, qint64 low, qint64 high)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < double(low) ||
            d > double(high)) {
            fail(key);
            return low;
        }
        return qint64(d);
    }
    // Unlike integer(), fractions are accepted; a missing or non-numeric value becomes NaN and
    // fails, returning low.
    double real(const QJsonObject &o, const char *key, double low, double high)
    {
        const double d = o.value(QLatin1String(key)).toDouble(std::nan(""));
        if (!std::isfinite(d) || d < low || d > high) {
            fail(key);
            return low;
        }
        return d;
    }
    // A non-boolean records a fault, and toBool() then gives false.
    bool boolean(const QJsonObject &o, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isBool())
            fail(key);
        return v.toBool();
    }
    QString text(const QJsonObject &o, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString())
            fail(key);
        return v.toString();
    }
    // Base64 is decoded with abort-on-error, so malformed text records a fault; hex text is
    // decoded without a fault of its own, and ReadSource then checks the digest's length.
    QByteArray bytes(const QJsonObject &o, const char *key, bool hex)
    {
        const QByteArray encoded = text(o, key).toLatin1();
        if (hex)
            return QByteArray::fromHex(encoded);
        auto decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            fail(key);
        return decoded.decoded;
    }
    QJsonObject object(const QJsonObject &o, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isObject())
            fail(key);
        return v.toObject();
    }
    // The four elements are re-keyed as x, y, w, h so that integer() checks each one and names it
    // in the fault. Position must lie within ±reach and size within 0..extent; an array of any
    // other length returns an empty rect.
    QRect rect(const QJsonObject &o, const char *key, int reach, int extent)
    {
        const QJsonArray a = o.value(QLatin1String(key)).toArray();
        if (a.size() != 4) {
            fail(key);
            return {};
        }
        QJsonObject named{{"x", a[0]}, {"y", a[1]}, {"w", a[2]}, {"h", a[3]}};
        return QRect(int(integer(named, "x", -reach, reach)),
                     int(integer(named, "y", -reach, reach)), int(integer(named, "w", 0, extent)),
                     int(integer(named, "h", 0, extent)));
    }

    // Two whole numbers within their ranges, from a JSON array of two.
    std::pair<int, int> pair(const QJsonValue &v, const char *key, std::pair<int, int> low,
                             std::pair<int, int> high)
    {
        const QJsonArray a = v.toArray();
        if (a.size() != 2)
            fail(key);
        // A missing element reads as an undefined value and fails in integer() too, but the fault
        // already recorded under key is the one kept.
        const QJsonObject named{{"a", a.at(0)}, {"b", a.at(1)}};
        return {int(integer(named, "a", low.first, high.first)),
                int(integer(named, "b", low.second, high.second))};
    }

    // Only the first fault is kept, so the refusal names the earliest bad value.
    void fail(const char *what)
    {
        if (!fault)
            fault = QStringLiteral("bad value of \"%1\"").arg(QLatin1String(what));
    }
};

// Each field is range-checked; the eight flag and class fields must fit a byte, 0..255.
LogFont ReadFont(Reader &r, const QJsonObject &o)
{
    LogFont f;
    f.height = std::int32_t(r.integer(o, "height", -kMaxExtent, kMaxExtent));
    f.width = std::int32_t(r.integer(o, "width", 0, kMaxExtent));
    f.escapement = std::int32_t(r.integer(o, "escapement", 0, 3599));
    f.orientation = std::int32_t(r.integer(o, "orientation", 0, 3599));
    f.weight = std::int32_t(r.integer(o, "weight", 0, 1000));
    const auto byte = [&](const char *key) { return std::uint8_t(r.integer(o, key, 0, 255)); };
    f.italic = byte("italic");
    f.underline = byte("underline");
    f.strikeOut = byte("strikeOut");
    f.charSet = byte("charSet");
    f.outPrecision = byte("outPrecision");
    f.clipPrecision = byte("clipPrecision");
    f.quality = byte("quality");
    f.pitchAndFamily = byte("pitchAndFamily");
    f.faceName = r.bytes(o, "faceName", false);
    // The name must be at most kFaceNameCapacity - 1 bytes long and must hold no NUL.
    if (f.faceName.size() >= kFaceNameCapacity || f.faceName.contains('\0'))
        r.fail("faceName");
    return f;
}

// The box may lie up to kCaptionReach outside the canvas and be up to kCaptionReach wide or tall.
CaptionValue ReadCaption(Reader &r, const QJsonObject &o)
{
    CaptionValue v;
    v.text = r.text(o, "text");
    v.font = ReadFont(r, r.object(o, "font"));
    v.colour = std::uint32_t(r.integer(o, "colour", 0, 0xFFFFFF));
    v.effects.outline = r.boolean(o, "outline");
    v.effects.shadow = r.boolean(o, "shadow");
    if (o.contains(QLatin1String("outlineColour")))
        v.effects.outlineColour = std::uint32_t(r.integer(o, "outlineColour", 0, 0xFFFFFF));
    v.allCaps = r.boolean(o, "allCaps");
    v.autoSize = r.boolean(o, "autoSize");
    v.box = r.rect(o, "box", kCaptionReach, kCaptionReach);
    // Which part of the classic layout it is, so that the layout applied again re-lays it.
    if (o.contains(QLatin1String("classicRole")))
        v.classicRole = ClassicRole(
            r.integer(o, "classicRole", int(ClassicRole::None), int(ClassicRole::Bottom)));
    // The caption of the white band; states kept before there was one have neither key.
    if (o.contains(QLatin1String("band")))
        v.band = BandEdge(r.integer(o, "band", int(BandEdge::None), int(BandEdge::Bottom)));
    // first may run 0..kFrameLimit and last -1..kFrameLimit; -1 is the only negative value
    // accepted.
    if (o.contains(QLatin1String("frames"))) {
        const auto [first, last] =
            r.pair(o.value(QLatin1String("frames")), "frames", {0, -1}, {kFrameLimit, kFrameLimit});
        v.shownFrames = {first, last};
    }
    return v;
}

// A value that is not an array, or one longer than kFrameLimit, is a fault. The loop stops at the
// first fault, so one bad pair adds nothing after it. Each pair is [frame 0..kFrameLimit, delay
// 0..kDelayLimit].
FrameTimeline ReadTimeline(Reader &r, const QJsonValue &value)
{
    FrameTimeline timeline;
    const QJsonArray frames = value.toArray();
    if (!value.isArray() || frames.size() > kFrameLimit)
        r.fail("timeline");
    for (qsizetype i = 0; i < frames.size() && i < kFrameLimit && !r.fault; ++i) {
        const auto [source, delay] =
            r.pair(frames.at(i), "timeline", {0, 0}, {kFrameLimit, kDelayLimit});
        timeline.append({source, delay});
    }
    return timeline;
}

// The three texts need only be strings; the colour must fit 24 bits.
CaptionControls ReadControls(Reader &r, const QJsonObject &o)
{
    CaptionControls c;
    c.text = r.text(o, "text");
    c.widthText = r.text(o, "widthText");
    c.heightText = r.text(o, "heightText");
    // The sliders clamp whatever they are given.
    c.widthPosition = int(r.integer(o, "widthPosition", INT32_MIN, INT32_MAX));
    c.heightPosition = int(r.integer(o, "heightPosition", INT32_MIN, INT32_MAX));
    c.fontSizePosition = int(r.integer(o, "fontSizePosition", INT32_MIN, INT32_MAX));
    c.bold = r.boolean(o, "bold");
    c.colour = std::uint32_t(r.integer(o, "colour", 0, 0xFFFFFF));
    return c;
}

// An unknown kind records a fault and leaves the default, Stored.
PictureSource ReadSource(Reader &r, const QJsonObject &o)
{
    PictureSource s;
    const QString kind = r.text(o, "kind");
    if (kind == QLatin1String("template"))
        s.kind = PictureSource::Kind::Template;
    else if (kind == QLatin1String("file"))
        s.kind = PictureSource::Kind::File;
    else if (kind == QLatin1String("stored"))
        s.kind = PictureSource::Kind::Stored;
    else
        r.fail("kind");
    s.templateIndex = int(r.integer(o, "template", -1, 10000));
    s.path = r.bytes(o, "path", false);
    s.size = r.integer(o, "size", 0, qint64(1) << 40);
    s.modified = r.integer(o, "modified", INT64_MIN / 2, INT64_MAX / 2);
    s.digest = r.bytes(o, "digest", true);
    // A File source must name a path with no NUL byte; Template and Stored sources may leave it
    // empty.
    if (s.kind == PictureSource::Kind::File && (s.path.isEmpty() || s.path.contains('\0')))
        r.fail("path");
    // 32 bytes is the length of a SHA-256 digest, which every kind but Template must carry.
    if (s.kind != PictureSource::Kind::Template && s.digest.size() != 32)
        r.fail("digest");
    return s;
}

} // namespace

// The picture's bytes are never written, only its source and size; the "band" key is added only
// when there is a band, and DecodeSession leaves it at None otherwise.
QByteArray EncodeSession(const SessionRecord &record)
{
    const FieldState &f = record.field;
    QJsonArray captions;
    for (const CaptionValue &caption : f.captions)
        captions.append(CaptionObject(caption));
    QJsonObject root{
        {"format", kFormatName},
        {"version", kFormatVersion},
        {"savedAt", record.savedAt},
        {"picture", SourceObject(record.source)},
        {"pictureSize", QJsonArray{f.canvas.pictureSize.width(), f.canvas.pictureSize.height()}},
        {"canvas", RectArray(f.canvas.rect)},
        {"timeline", TimelineArray(f.canvas.timeline)},
        {"units", f.captionUnits.pixelsPerUnit()},
        {"captions", captions},
        {"selected", f.selectedCaption},
        {"template", f.templateSelection},
        {"controls", ControlsObject(f.controls)},
        {"viewScale", record.viewScale},
        {"scroll", QJsonArray{record.scroll.x(), record.scroll.y()}},
    };
    if (f.canvas.band.edge != BandEdge::None)
        root.insert("band", QJsonObject{{"edge", int(f.canvas.band.edge)},
                                        {"height", f.canvas.band.height}});
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Cheap checks come first: size, then syntax, then format name, then version. Only a file that
// passes all of them has its values read.
std::variant<SessionRecord, SessionRefusal> DecodeSession(const QByteArray &bytes)
{
    // Checked before parsing, so an oversized file is never handed to the JSON parser.
    if (bytes.size() > kSessionFileLimit)
        return SessionRefusal{QStringLiteral("too large")};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return SessionRefusal{QStringLiteral("not a state file (%1)").arg(error.errorString())};
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("format")).toString() != kFormatName)
        return SessionRefusal{QStringLiteral("not a state file of this program")};
    // toInt(-1) turns a missing or non-integer version into -1, which is refused as another
    // version too. For example, "version": 2 gives "version 2, not 1" with otherVersion set.
    if (root.value(QLatin1String("version")).toInt(-1) != kFormatVersion)
        return SessionRefusal{QStringLiteral("version %1, not %2")
                                  .arg(root.value(QLatin1String("version")).toVariant().toString())
                                  .arg(kFormatVersion),
                              true};

    Reader r;
    SessionRecord record;
    FieldState &f = record.field;
    record.savedAt = r.integer(root, "savedAt", 0, INT64_MAX / 2);
    record.source = ReadSource(r, r.object(root, "picture"));
    // Missing elements read as undefined and fail in integer(). The size check then catches extra
    // elements, and the area check caps width × height at 2^28; 20000×20000 = 400,000,000 exceeds
    // 268,435,456 and fails.
    const QJsonArray size = root.value(QLatin1String("pictureSize")).toArray();
    const QJsonObject sizeNamed{{"w", size.at(0)}, {"h", size.at(1)}};
    f.canvas.pictureSize = QSize(int(r.integer(sizeNamed, "w", 1, 1 << 28)),
                                 int(r.integer(sizeNamed, "h", 1, 1 << 28)));
    if (size.size() != 2 ||
        qint64(f.canvas.pictureSize.width()) * f.canvas.pictureSize.height() > (qint64(1) << 28))
        r.fail("pictureSize");
    f.canvas.rect = r.rect(root, "canvas", kMaxExtent, kMaxExtent);
    // The canvas rect is read just before, because the band's height must lie within 0..canvas
    // height.
    if (root.contains(QLatin1String("band"))) {
        const QJsonObject band = r.object(root, "band");
        f.canvas.band.edge =
            BandEdge(r.integer(band, "edge", int(BandEdge::None), int(BandEdge::Bottom)));
        f.canvas.band.height = int(r.integer(band, "height", 0, f.canvas.rect.height()));
    }
    // Older files have none: the picture plays as its file says.
    if (root.contains(QLatin1String("timeline")))
        f.canvas.timeline = ReadTimeline(r, root.value(QLatin1String("timeline")));
    // pixels per unit must lie between 1 and kUnitLimit.
    f.captionUnits = CaptionUnits::FromPixelsPerUnit(r.real(root, "units", 1, kUnitLimit));
    const QJsonArray captions = root.value(QLatin1String("captions")).toArray();
    // At least one caption is required; an entry that is not an object reads as an empty object,
    // and its missing "text" becomes the fault.
    if (captions.isEmpty() || captions.size() > kCaptionLimit)
        r.fail("captions");
    for (qsizetype i = 0; i < captions.size() && i < kCaptionLimit && !r.fault; ++i)
        f.captions.append(ReadCaption(r, captions.at(i).toObject()));
    // Bounded by the array's length, not by how many captions were read: with three captions
    // "selected" must be 0..2, and with one it must be 0.
    f.selectedCaption =
        int(r.integer(root, "selected", 0, std::max<qsizetype>(captions.size() - 1, 0)));
    f.templateSelection = int(r.integer(root, "template", -1, 10000));
    f.controls = ReadControls(r, r.object(root, "controls"));
    // The scale must lie between 1/1024 and 1024.
    record.viewScale = r.real(root, "viewScale", 1.0 / 1024, 1024);
    const QJsonArray scroll = root.value(QLatin1String("scroll")).toArray();
    const QJsonObject scrollNamed{{"x", scroll.at(0)}, {"y", scroll.at(1)}};
    record.scroll = QPoint(int(r.integer(scrollNamed, "x", -kCaptionReach, kCaptionReach)),
                           int(r.integer(scrollNamed, "y", -kCaptionReach, kCaptionReach)));
    // All values are read even after a fault, but none of them leave this function unless the
    // Reader stayed clean.
    if (r.fault)
        return SessionRefusal{*r.fault};
    return record;
}

} // namespace mimora
