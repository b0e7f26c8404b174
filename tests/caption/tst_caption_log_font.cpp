// The stored-font rules: MulDiv, a whole FontSpec as a stored font, one field at a time.
#include "caption/font/Gbk.h"
#include "caption/font/LogFont.h"

#include <QtTest>

#include <climits>

using namespace mimora;

// Declared so that these types, and the optional face name, can be QTest data columns.
Q_DECLARE_METATYPE(mimora::FontSpec)
Q_DECLARE_METATYPE(mimora::LogFont)
Q_DECLARE_METATYPE(mimora::FontField)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QByteArray kSongTi("\xCB\xCE\xCC\xE5"); // 宋体 in GBK

// The face is optional so a row can tell a face that is absent apart from one that is present but
// empty.
FontSpec Spec(std::int32_t size, std::optional<QString> face, bool bold = false)
{
    FontSpec spec;
    spec.size = size;
    spec.faceName = std::move(face);
    spec.bold = bold;
    return spec;
}

// All fields but these three keep their defaults, and the fromSpec rows rely on them being zero.
LogFont Font(std::int32_t height, std::int32_t weight, QByteArray face)
{
    LogFont font;
    font.height = height;
    font.weight = weight;
    font.faceName = std::move(face);
    return font;
}

} // namespace

class LogFontTest : public QObject
{
    Q_OBJECT
private slots:
    void mulDiv_data();
    void mulDiv();
    void fromSpec_data();
    void fromSpec();
    void withField_data();
    void withField();
    void withFaceName_data();
    void withFaceName();
};

// MulDiv multiplies in 64 bits, rounds halves away from zero and returns -1 for a zero denominator
// or a result beyond int. For example, 95 × 96 / 72 = 9120 / 72 = 126.67 gives 127, and 14 × 72 /
// 96 = 10.5 gives 11.
void LogFontTest::mulDiv_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("result");
    QTest::newRow("9 pt at 96") << 9 << 96 << 72 << 12;
    QTest::newRow("95 pt at 96 rounds up") << 95 << 96 << 72 << 127;
    QTest::newRow("14 px back, half rounds up") << 14 << 72 << 96 << 11;
    QTest::newRow("below half rounds down") << 1 << 1 << 3 << 0;
    QTest::newRow("above half rounds up") << 2 << 1 << 3 << 1;
    QTest::newRow("negative half away from zero") << -14 << 72 << 96 << -11;
    QTest::newRow("negative numerator") << 14 << -72 << 96 << -11;
    QTest::newRow("negative denominator") << 14 << 72 << -96 << -11;
    QTest::newRow("all negative") << -14 << -72 << -96 << -11;
    // 65536 × 65536 overflows 32 bits, but the wide product divided by 65536 gives 65536 back.
    QTest::newRow("64-bit intermediate") << 65536 << 65536 << 65536 << 65536;
    QTest::newRow("zero denominator") << 5 << 5 << 0 << -1;
    QTest::newRow("result too large") << INT_MAX << 2 << 1 << -1;
    // (-2^31)² = 2^62 fits in 64 bits, and dividing it by -2^31 gives exactly INT_MIN, so no
    // overflow is reported.
    QTest::newRow("product of extremes") << INT_MIN << INT_MIN << INT_MIN << INT_MIN;
}

void LogFontTest::mulDiv()
{
    QFETCH(int, number);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, result);
    QCOMPARE(MulDiv(number, numerator, denominator), result);
}

// The height is -MulDiv(size, dpiY, 72), so 10 pt at 120 dpi is 16.67, rounded to 17 and stored as
// -17. Bold stores 700 and otherwise 0. A face is stored as GBK and replaced by kSongTi when
// absent or 32 bytes or longer, but a present empty face stays empty.
void LogFontTest::fromSpec_data()
{
    QTest::addColumn<FontSpec>("spec");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<LogFont>("expected");

    QTest::newRow("initial chosenFont") << InitialChosenFont() << 96 << Font(-12, 0, kSongTi);
    QTest::newRow("bold is 700") << Spec(95, QStringLiteral("Noto Sans CJK SC"), true) << 96
                                 << Font(-127, 700, "Noto Sans CJK SC");
    QTest::newRow("size at 120 dpi") << Spec(10, QStringLiteral("A")) << 120 << Font(-17, 0, "A");
    QTest::newRow("size 0 is height 0") << Spec(0, QStringLiteral("A")) << 96 << Font(0, 0, "A");
    QTest::newRow("negative size as 0") << Spec(-5, QStringLiteral("A")) << 96 << Font(0, 0, "A");
    QTest::newRow("absent face") << Spec(9, std::nullopt) << 96 << Font(-12, 0, kSongTi);
    QTest::newRow("present empty face kept empty")
        << Spec(9, QString()) << 96 << Font(-12, 0, QByteArray());
    QTest::newRow("31 bytes copied")
        << Spec(9, QString(31, QLatin1Char('x'))) << 96 << Font(-12, 0, QByteArray(31, 'x'));
    QTest::newRow("32 bytes replaced")
        << Spec(9, QString(32, QLatin1Char('x'))) << 96 << Font(-12, 0, kSongTi);
    // The limit counts GBK bytes, not characters: 16 Chinese characters are 32 bytes.
    QTest::newRow("15 CJK characters copied") << Spec(9, QString(15, QChar(0x4E2D))) << 96
                                              << Font(-12, 0, ToGbk(QString(15, QChar(0x4E2D))));
    QTest::newRow("16 CJK characters replaced")
        << Spec(9, QString(16, QChar(0x4E2D))) << 96 << Font(-12, 0, kSongTi);

    FontSpec styled = Spec(9, QStringLiteral("A"));
    styled.angle = -4500; // the whole-spec rule stores the angle as it is
    styled.italic = styled.strikeout = styled.underline = true;
    LogFont styledFont = Font(-12, 0, "A");
    styledFont.escapement = styledFont.orientation = -4500;
    styledFont.italic = styledFont.strikeOut = styledFont.underline = 1;
    // The angle goes to both escapement and orientation, and each style that is on is stored as 1.
    QTest::newRow("angle and styles") << styled << 96 << styledFont;
}

void LogFontTest::fromSpec()
{
    QFETCH(FontSpec, spec);
    QFETCH(int, dpiY);
    QFETCH(LogFont, expected);
    const LogFont font = LogFontFromSpec(spec, dpiY);
    QCOMPARE(font.height, expected.height);
    QCOMPARE(font.weight, expected.weight);
    QCOMPARE(font.faceName, expected.faceName);
    QVERIFY(font == expected); // and every other field zero, character set included
}

// Unlike the whole-spec rule, a single-field change keeps the designed font's other fields and
// normalises the angle into 0..3599.
void LogFontTest::withField_data()
{
    QTest::addColumn<FontField>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<LogFont>("expected");

    // The caption's designed font has non-zero precisions and pitch, which must stay.
    const LogFont designed = CaptionDesignedLogFont();
    // Copies the designed font and applies one change, so each expected value differs from it in a
    // single field.
    auto with = [&designed](auto change) {
        LogFont f = designed;
        change(f);
        return f;
    };
    auto angle = [&with](int a) {
        return with([a](LogFont &f) { f.escapement = f.orientation = a; });
    };
    // Angles are taken modulo 3600, so 3601 gives 1 and -1 gives 3599. INT_MIN is -2147483648,
    // 2147483648 mod 3600 = 848, and 3600 - 848 = 2752.
    QTest::newRow("angle 3600 is 0") << FontField::Angle << 3600 << angle(0);
    QTest::newRow("angle 3601") << FontField::Angle << 3601 << angle(1);
    QTest::newRow("angle -1") << FontField::Angle << -1 << angle(3599);
    QTest::newRow("angle -3600") << FontField::Angle << -3600 << angle(0);
    QTest::newRow("angle INT_MIN") << FontField::Angle << INT_MIN << angle(2752);
    // Bold stores only 0 or 700, so any non-zero value, -7 included, gives 700.
    QTest::newRow("bold off is 0, not 400")
        << FontField::Bold << 0 << with([](LogFont &f) { f.weight = 0; });
    QTest::newRow("bold any non-zero")
        << FontField::Bold << -7 << with([](LogFont &f) { f.weight = 700; });
    // Italic, strikeout and underline store 1 for any non-zero value, as 2 shows.
    QTest::newRow("italic") << FontField::Italic << 2 << with([](LogFont &f) { f.italic = 1; });
    QTest::newRow("strikeout") << FontField::Strikeout << 1
                               << with([](LogFont &f) { f.strikeOut = 1; });
    QTest::newRow("underline") << FontField::Underline << 1
                               << with([](LogFont &f) { f.underline = 1; });
    // The size uses the same MulDiv at 96 dpi, so 95 gives -127 and 9 gives -12, while sizes of 0
    // or below give 0.
    QTest::newRow("size 95") << FontField::Size << 95 << with([](LogFont &f) { f.height = -127; });
    QTest::newRow("size 9") << FontField::Size << 9 << with([](LogFont &f) { f.height = -12; });
    QTest::newRow("size 0") << FontField::Size << 0 << with([](LogFont &f) { f.height = 0; });
    QTest::newRow("negative size")
        << FontField::Size << -3 << with([](LogFont &f) { f.height = 0; });
}

void LogFontTest::withField()
{
    QFETCH(FontField, field);
    QFETCH(int, value);
    QFETCH(LogFont, expected);
    QVERIFY(LogFontWithField(CaptionDesignedLogFont(), field, value, 96) == expected);
}

// Here an empty face is replaced by kSongTi like an absent one, unlike in the whole-spec rule; a
// face of 32 bytes or more is replaced too.
void LogFontTest::withFaceName_data()
{
    QTest::addColumn<std::optional<QString>>("face");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("absent") << std::optional<QString>() << kSongTi;
    QTest::newRow("empty") << std::optional<QString>(QString()) << kSongTi;
    QTest::newRow("one byte") << std::optional<QString>(QStringLiteral("A")) << QByteArray("A");
    QTest::newRow("31 bytes") << std::optional<QString>(QString(31, QLatin1Char('x')))
                              << QByteArray(31, 'x');
    QTest::newRow("32 bytes") << std::optional<QString>(QString(32, QLatin1Char('x'))) << kSongTi;
    QTest::newRow("Chinese") << std::optional<QString>(QStringLiteral("微软雅黑"))
                             << QByteArray("\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA");
}

// Only the face name may differ from the designed font.
void LogFontTest::withFaceName()
{
    QFETCH(std::optional<QString>, face);
    QFETCH(QByteArray, stored);
    LogFont expected = CaptionDesignedLogFont();
    expected.faceName = stored;
    QVERIFY(LogFontWithFaceName(CaptionDesignedLogFont(), face) == expected);
}

// No application object is created, since these tests paint nothing.
QTEST_APPLESS_MAIN(LogFontTest)
#include "tst_caption_log_font.moc"
