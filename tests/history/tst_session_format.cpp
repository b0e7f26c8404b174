// The state file's format: what goes in comes out, and nothing else is taken.
#include "SampleSession.h"
#include "history/session/SessionFormat.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace mimora;

// Registers SessionRecord so it can serve as a QTest data column.
Q_DECLARE_METATYPE(mimora::SessionRecord)

namespace {

// Returns the decoded record. On a refusal it logs the reason, and std::get then throws
// std::bad_variant_access, so the test cannot pass.
SessionRecord Decoded(const QByteArray &bytes)
{
    auto result = DecodeSession(bytes);
    if (auto *refusal = std::get_if<SessionRefusal>(&result))
        qWarning("refused: %s", qPrintable(refusal->reason));
    return std::get<SessionRecord>(result);
}

// Yields the refusal when decoding fails and nullopt when it produces a record, so
// QVERIFY(Refusal(...)) checks that the bytes are refused.
std::optional<SessionRefusal> Refusal(const QByteArray &bytes)
{
    auto result = DecodeSession(bytes);
    if (auto *refusal = std::get_if<SessionRefusal>(&result))
        return *refusal;
    return std::nullopt;
}

// The sample's file with one value replaced.
QByteArray Edited(const QByteArray &from, const QByteArray &to)
{
    // Q_ASSERT stops a debug build when the sample file lacks the text being replaced. A release
    // build returns the sample unchanged.
    QByteArray bytes = EncodeSession(SampleSession());
    Q_ASSERT(bytes.contains(from));
    return bytes.replace(from, to);
}

} // namespace

class SessionFormatTest : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void cutShortIsRefused();
    void noiseIsRefused();
    void refused_data();
    void refused();
};

void SessionFormatTest::roundTrip_data()
{
    QTest::addColumn<SessionRecord>("record");
    QTest::newRow("stored picture, two captions") << SampleSession();
    SessionRecord file = SampleSession();
    file.source.kind = PictureSource::Kind::File;
    // 0xff and 0xfe never occur in UTF-8, so the path has to come back as the same bytes rather
    // than as text.
    file.source.path = QByteArray("/home/a/\xff\xfe not text.jpg");
    file.source.modified = 1'700'000'000'123;
    QTest::newRow("picture by its file, a name that is no text") << file;
    SessionRecord shown = SampleSession();
    // Clears the stored picture's size and digest before the source is switched to template 7.
    shown.source = {};
    shown.source.kind = PictureSource::Kind::Template;
    shown.source.templateIndex = 7;
    shown.field.templateSelection = 7;
    shown.field.captions.resize(1);
    shown.field.selectedCaption = 0;
    shown.field.captionUnits = {};
    QTest::newRow("template, one caption") << shown;
    SessionRecord banded = SampleSession();
    banded.field.captions[0].band = BandEdge::Bottom;
    banded.field.canvas.band = {BandEdge::Bottom, 60};
    QTest::newRow("a caption in a band below the picture") << banded;
}

void SessionFormatTest::roundTrip()
{
    QFETCH(SessionRecord, record);
    // Compares whole records with operator==, so every field must come back exactly as it went in.
    QVERIFY(Decoded(EncodeSession(record)) == record);
}

void SessionFormatTest::cutShortIsRefused()
{
    // trimmed removes the trailing whitespace, so every shorter prefix really loses content.
    // Length 0 also covers empty input.
    const QByteArray whole = EncodeSession(SampleSession()).trimmed();
    for (qsizetype length = 0; length < whole.size(); ++length)
        QVERIFY2(Refusal(whole.first(length)), qPrintable(QString::number(length)));
}

void SessionFormatTest::noiseIsRefused()
{
    // The fixed seed 27 gives the same 200 buffers on each run, with sizes from 1 to 4095.
    QRandomGenerator random(27);
    for (int i = 0; i < 200; ++i) {
        QByteArray noise(random.bounded(1, 4096), Qt::Uninitialized);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        QVERIFY(Refusal(noise));
    }
    // Noise inside a well-formed file: a byte flipped anywhere is refused or read as values
    // that are in range, never anything else.
    const QByteArray whole = EncodeSession(SampleSession());
    for (qsizetype at = 0; at < whole.size(); ++at) {
        QByteArray flipped = whole;
        // XOR with 0x11 flips bits 0 and 4 of a single byte, once at every position in the file.
        flipped[at] = char(flipped[at] ^ 0x11);
        auto result = DecodeSession(flipped);
        if (auto *record = std::get_if<SessionRecord>(&result))
            QVERIFY(record->field.selectedCaption < record->field.captions.size());
    }
}

void SessionFormatTest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("otherVersion");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("a JSON array") << QByteArray("[1, 2]") << false;
    QTest::newRow("another program's JSON") << QByteArray(R"({"version": 1})") << false;
    // This is the only row that expects otherVersion to be set.
    QTest::newRow("a newer version") << Edited("\"version\": 1", "\"version\": 2") << true;
    QTest::newRow("no captions") << Edited("\"captions\": [", "\"captions\": [], \"x\": [")
                                 << false;
    QTest::newRow("selected past the captions")
        << Edited("\"selected\": 1", "\"selected\": 2") << false;
    QTest::newRow("a fraction where a count belongs")
        << Edited("\"selected\": 1", "\"selected\": 0.5") << false;
    QTest::newRow("a canvas wider than the toolkit allows")
        << Edited("\"canvas\": [\n        -20,\n        16,\n        700",
                  "\"canvas\": [\n        -20,\n        16,\n        32628")
        << false;
    // 65536 by 65536 comes to 2^32 pixels, sixteen times the limit of 2^28.
    QTest::newRow("a picture of more than 2^28 pixels")
        << Edited("\"pictureSize\": [\n        640,\n        480",
                  "\"pictureSize\": [\n        65536,\n        65536")
        << false;
    QTest::newRow("units that are text") << Edited("\"units\": 2.5", "\"units\": \"2.5\"") << false;
    QTest::newRow("an unknown picture kind") << Edited("\"stored\"", "\"elsewhere\"") << false;
    QTest::newRow("a digest of the wrong length")
        << Edited(QByteArray(32, '\x7f').toHex(), "7f7f") << false;
    QTest::newRow("a face name of 32 bytes")
        << Edited(QByteArray("\xce\xa2\xc8\xed\xd1\xc5\xba\xda").toBase64(),
                  QByteArray(32, 'a').toBase64())
        << false;
    // Height 501 is one more than the sample canvas height of 500.
    QTest::newRow("a band taller than the canvas")
        << Edited("\"canvas\": [", "\"band\": {\"edge\": 1, \"height\": 501}, \"canvas\": [")
        << false;
    QTest::newRow("a band on no side")
        << Edited("\"canvas\": [", "\"band\": {\"edge\": 3, \"height\": 20}, \"canvas\": [")
        << false;
    QTest::newRow("a negative delay in the timeline")
        << Edited("\"timeline\": [\n        [\n            3,\n            50",
                  "\"timeline\": [\n        [\n            3,\n            -50")
        << false;
    QTest::newRow("a caption's frames that are no pair")
        << Edited("\"frames\": [\n                1,", "\"frames\": [\n                \"1\",")
        << false;
    // One byte over kSessionFileLimit, and every byte is a space.
    QTest::newRow("larger than any state") << QByteArray(kSessionFileLimit + 1, ' ') << false;
}

void SessionFormatTest::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, otherVersion);
    const std::optional<SessionRefusal> refusal = Refusal(bytes);
    QVERIFY(refusal);
    // Every refusal carries a reason, which the complaint line can include.
    QVERIFY(!refusal->reason.isEmpty());
    QCOMPARE(refusal->otherVersion, otherVersion);
}

QTEST_GUILESS_MAIN(SessionFormatTest)
#include "tst_session_format.moc"
