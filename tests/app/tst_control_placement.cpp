// Where the controls lie as the window grows: the field takes the room, the rest follow the edges.
#include "app/widgets/ControlPlacement.h"
#include "app/widgets/WindowLayout.h"

#include <QtTest>

using namespace mimora;

namespace {

const ControlLayout &Laid(const char *name)
{
    for (const ControlLayout &layout : kWindowLayout) {
        if (qstrcmp(layout.name, name) == 0)
            return layout;
    }
    qFatal("no control %s", name);
}

// A control of the window itself, not inside a group box nor in the field's scene.
bool OwnedByWindow(const ControlLayout &layout)
{
    return !layout.parent && !layout.geometry.isNull() && layout.kind != ControlKind::Canvas &&
           layout.kind != ControlKind::Caption;
}

const QSize kSpecified(636, 450);
const QSize kWider(836, 450);
const QSize kTaller(636, 650);
const QSize kMaximised(1280, 1024);

} // namespace

class ControlPlacementTest : public QObject
{
    Q_OBJECT
private slots:
    void anchorsFollowTheLayout();
    void placed_data();
    void placed();
    void fieldTakesTheRoom_data();
    void fieldTakesTheRoom();
};

void ControlPlacementTest::anchorsFollowTheLayout()
{
    // One anchor per control, in the layout's order, so a control added or renamed is noticed.
    for (size_t i = 0; i < kWindowLayout.size(); ++i)
        QCOMPARE(QByteArray(kWindowAnchors[i].name), QByteArray(kWindowLayout[i].name));
}

void ControlPlacementTest::placed_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("expected");
    const struct
    {
        const char *name;
        QRect specified, wider, taller, maximised;
    } rows[] = {
        {"分组框3", {0, 3, 392, 400}, {0, 3, 592, 400}, {0, 3, 392, 600}, {0, 3, 1036, 974}},
        {"列表框1",
         {404, 144, 220, 168},
         {604, 144, 220, 168},
         {404, 144, 220, 168},
         {1048, 144, 220, 168}},
        {"分组框2",
         {395, 128, 240, 319},
         {595, 128, 240, 319},
         {395, 128, 240, 319},
         {1039, 128, 240, 319}},
        {"按钮4",
         {122, 408, 127, 40},
         {122, 408, 127, 40},
         {122, 608, 127, 40},
         {122, 982, 127, 40}},
        {"按钮3",
         {515, 396, 106, 43},
         {715, 396, 106, 43},
         {515, 596, 106, 43},
         {1159, 970, 106, 43}},
        // Inside 分组框1, which carries it along.
        {"选择框1", {134, 93, 48, 24}, {134, 93, 48, 24}, {134, 93, 48, 24}, {134, 93, 48, 24}},
        // In the field's scene, whose coordinates do not change with the window.
        {"图片框1", {5, 16, 379, 384}, {5, 16, 379, 384}, {5, 16, 379, 384}, {5, 16, 379, 384}},
        {"拖放对象1", {}, {}, {}, {}},
    };
    for (const auto &row : rows) {
        const QByteArray name(row.name);
        QTest::newRow(name + " specified") << name << kSpecified << row.specified;
        QTest::newRow(name + " wider") << name << kWider << row.wider;
        QTest::newRow(name + " taller") << name << kTaller << row.taller;
        QTest::newRow(name + " maximised") << name << kMaximised << row.maximised;
        // A window held smaller than its minimum still shows the layout, cut off.
        QTest::newRow(name + " smaller") << name << QSize(400, 300) << row.specified;
    }
}

void ControlPlacementTest::placed()
{
    QFETCH(QByteArray, name);
    QFETCH(QSize, client);
    QFETCH(QRect, expected);
    QCOMPARE(PlacedControl(Laid(name.constData()), client), expected);
}

void ControlPlacementTest::fieldTakesTheRoom_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("specified") << kSpecified;
    QTest::newRow("wider") << kWider;
    QTest::newRow("taller") << kTaller;
    QTest::newRow("maximised") << kMaximised;
    QTest::newRow("wide and low") << QSize(1920, 450);
}

void ControlPlacementTest::fieldTakesTheRoom()
{
    // Every other control of the window keeps its size, stays inside the window if it was
    // (标签4 pokes out by a pixel), clear of the field if it was, and keeps its distance to one
    // edge along each axis: the near one, or the far one by as much as the field grew.
    QFETCH(QSize, client);
    const QRect window(QPoint(0, 0), client);
    const QRect laidField = Laid("分组框3").geometry;
    const QRect field = PlacedControl(Laid("分组框3"), client);
    QCOMPARE(field.topLeft(), laidField.topLeft());
    const QSize grown = client - kSpecified;
    QCOMPARE(field.size(), laidField.size() + grown);
    for (const ControlLayout &layout : kWindowLayout) {
        if (!OwnedByWindow(layout) || &layout == &Laid("分组框3"))
            continue;
        const QRect placed = PlacedControl(layout, client);
        QCOMPARE(window.contains(placed),
                 QRect(QPoint(0, 0), kSpecified).contains(layout.geometry));
        QCOMPARE(placed.size(), layout.geometry.size());
        QCOMPARE(placed.intersects(field), layout.geometry.intersects(laidField));
        const QPoint moved = placed.topLeft() - layout.geometry.topLeft();
        QVERIFY2(moved.x() == 0 || moved.x() == grown.width(), layout.name);
        QVERIFY2(moved.y() == 0 || moved.y() == grown.height(), layout.name);
    }
}

QTEST_APPLESS_MAIN(ControlPlacementTest)
#include "tst_control_placement.moc"
