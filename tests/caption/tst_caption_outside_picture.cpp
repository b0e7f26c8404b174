// The caption's text lying outside the picture is drawn dimmed; over the picture, and so in
// the export, it stays exactly as it was.
#include "StoredFont.h"
#include "caption/CaptionLabel.h"
#include "caption/font/LogFont.h"
#include "export/still/WidgetStripSource.h"

#include <QPainter>
#include <QtTest>

using namespace mimora;

namespace {

const QColor kField(192, 192, 192);

// A field holding a picture and, beside it as its sibling, a caption reaching beyond it.
struct Field
{
    QWidget window;
    QWidget *picture = new QWidget(&window);
    CaptionLabel *caption = new CaptionLabel(&window);

    Field()
    {
        window.resize(400, 300);
        picture->setGeometry(5, 16, 120, 70);
        picture->setAutoFillBackground(true);
        caption->setGeometry(40, 40, 168, 60);
        caption->setText(QStringLiteral("这里显示文字 Wg 😀 第二行文字"));
        caption->setLogFont(StoredFont("微软雅黑", -24, 700));
        caption->setColour(0x000000);
    }

    QImage paintedCaption() const
    {
        QImage image(caption->size(), QImage::Format_RGB32);
        image.fill(kField);
        QPainter painter(&image);
        caption->render(&painter, QPoint(), QRegion(caption->rect()), QWidget::DrawChildren);
        return image;
    }

    QRect pictureInCaption() const { return picture->geometry().translated(-caption->pos()); }
};

// What is wrong, if anything, with dimmed being full at a third of its opacity inside where:
// the caption's solid black is a third of black over the field, and all it darkens the field
// by (antialiased edges and emoji included) is a third of what full darkens it by.
QString NotAThird(const QImage &dimmed, const QImage &full, const QRegion &where)
{
    const int field = qGray(kField.rgb());
    const int blackAtAThird = field - field / 3;
    qint64 fullDarkening = 0;
    qint64 dimmedDarkening = 0;
    int solid = 0;
    for (const QRect &r : where) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb f = full.pixel(x, y);
                const QRgb d = dimmed.pixel(x, y);
                fullDarkening += std::abs(field - qGray(f));
                dimmedDarkening += std::abs(field - qGray(d));
                if (f != qRgb(0, 0, 0))
                    continue;
                ++solid;
                if (std::abs(qGray(d) - blackAtAThird) > 1)
                    return QStringLiteral("black at %1, %2 dimmed to %3")
                        .arg(x)
                        .arg(y)
                        .arg(qGray(d));
            }
        }
    }
    if (solid < 40)
        return QStringLiteral("only %1 black pixels: too little text to tell").arg(solid);
    const double ratio = double(dimmedDarkening) / double(fullDarkening);
    if (ratio < 0.3 || ratio > 0.38)
        return QStringLiteral("darkens the field by %1 of the full caption").arg(ratio);
    return {};
}

} // namespace

Q_DECLARE_METATYPE(mimora::CaptionEffects)

class CaptionOutsidePictureTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallFaceSubstitutions(); }
    void outsideIsAThirdInsideIsUnchanged_data();
    void outsideIsAThirdInsideIsUnchanged();
    void followsThePicture();
    void exportIsUnchanged();
};

void CaptionOutsidePictureTest::outsideIsAThirdInsideIsUnchanged_data()
{
    QTest::addColumn<CaptionEffects>("effects");
    QTest::newRow("plain") << CaptionEffects{};
    QTest::newRow("outline and shadow") << CaptionEffects{true, true, std::nullopt};
}

void CaptionOutsidePictureTest::outsideIsAThirdInsideIsUnchanged()
{
    QFETCH(CaptionEffects, effects);
    Field field;
    field.caption->setEffects(effects);
    const QImage before = field.paintedCaption();
    field.caption->setPicture(field.picture);
    const QImage after = field.paintedCaption();

    const QRect over = field.pictureInCaption();
    QVERIFY(over.intersects(after.rect()) && !over.contains(after.rect()));
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (over.contains(x, y) && after.pixel(x, y) != before.pixel(x, y))
                QFAIL(
                    qPrintable(QStringLiteral("changed over the picture at %1, %2").arg(x).arg(y)));
    const QString problem = NotAThird(after, before, QRegion(after.rect()).subtracted(over));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void CaptionOutsidePictureTest::followsThePicture()
{
    Field field;
    const QImage full = field.paintedCaption();
    field.caption->setPicture(field.picture);
    // Moved over the whole caption: nothing dimmed.
    field.picture->setGeometry(0, 0, 300, 200);
    QCOMPARE(field.paintedCaption(), full);
    // Moved away (or zoomed to nothing): all of it dimmed.
    for (const QRect &away : {QRect(250, 150, 50, 50), QRect(5, 16, 0, 0)}) {
        field.picture->setGeometry(away);
        const QString problem = NotAThird(field.paintedCaption(), full, QRegion(full.rect()));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // Under a parent of its own the picture is found all the same.
    auto *holder = new QWidget(&field.window);
    holder->setGeometry(20, 30, 100, 100);
    field.picture->setParent(holder);
    field.picture->setGeometry(-20, -30, 300, 200);
    QCOMPARE(field.paintedCaption(), full);
}

void CaptionOutsidePictureTest::exportIsUnchanged()
{
    Field field;
    field.caption->setEffects({true, true, std::nullopt});
    const QImage before = WidgetStripSource(field.picture, {field.caption}).renderStrip(0, 70);
    field.caption->setPicture(field.picture);
    const QImage after = WidgetStripSource(field.picture, {field.caption}).renderStrip(0, 70);
    QCOMPARE(after, before);
    field.caption->hide();
    QVERIFY(WidgetStripSource(field.picture, {field.caption}).renderStrip(0, 70) != before);
}

QTEST_MAIN(CaptionOutsidePictureTest)
#include "tst_caption_outside_picture.moc"
