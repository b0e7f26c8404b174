// The main window as laid out, and its state right after start-up.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/widgets/ControlPlacement.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/ListBox.h"
#include "app/widgets/StackedLabel.h"
#include "app/widgets/TrackBar.h"
#include "app/widgets/WindowLayout.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionStack.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOption>
#include <QtTest>

using namespace mimora;

class LayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        CreateGlobals(m_globals);
        m_window = std::make_unique<MainWindow>(m_globals);
    }
    void cleanup() { m_window.reset(); }

    void controlsAsLaidOut_data();
    void controlsAsLaidOut();
    void stackingOrder();
    void windowSettings();
    void stateAfterStartUp();
    void growsWithTheWindow();
    void escClosesFromAnyControl();
    void textsFitTheirControls_data();
    void textsFitTheirControls();

private:
    // The canvas and the caption live in the field's scene, the rest in the window.
    QObject *findObject(const char *name) const
    {
        const QString text = QString::fromUtf8(name);
        QObject *found = m_window->findChild<QObject *>(text);
        return found ? found : m_window->controls().field->scene()->findChild<QObject *>(text);
    }
    QWidget *find(const char *name) const { return qobject_cast<QWidget *>(findObject(name)); }
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

void LayoutTest::controlsAsLaidOut_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(kWindowLayout.size()); ++i)
        QTest::newRow(kWindowLayout[i].name) << i;
}

void LayoutTest::controlsAsLaidOut()
{
    QFETCH(int, index);
    const ControlLayout &layout = kWindowLayout[index];
    QObject *object = findObject(layout.name);
    QVERIFY(object);
    auto *widget = qobject_cast<QWidget *>(object);
    const bool hidden = layout.geometry.isNull();
    QCOMPARE(widget == nullptr, hidden); // the two components have no window
    if (hidden)
        return;

    // The canvas and the caption are seen through the picture field, which is not scrolled at
    // start: their places in its scene are the laid-out ones, and so are their places on screen.
    const bool inField = layout.kind == ControlKind::Canvas || layout.kind == ControlKind::Caption;
    QObject *expectedParent = layout.parent ? find(layout.parent)
                              : inField     ? m_window->controls().field->scene()
                                            : m_window.get();
    QVERIFY(expectedParent);
    QCOMPARE(widget->parent(), expectedParent);
    QCOMPARE(widget->geometry(), layout.geometry);
    if (inField)
        QCOMPARE(m_window->controls().field->toWindow(widget, QPoint(0, 0)),
                 layout.geometry.topLeft());
    QCOMPARE(widget->focusPolicy() == Qt::StrongFocus, layout.tabStop);
    QVERIFY(widget->isVisibleTo(m_window.get()));
    QVERIFY(widget->isEnabled());

    const QString text = layout.text ? QString::fromUtf8(layout.text) : QString();
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(group->title(), text);
    else if (auto *line = qobject_cast<LineEditBox *>(widget))
        QCOMPARE(line->content(), text);
    else if (auto *box = qobject_cast<TextEditBox *>(widget))
        QCOMPARE(box->content(), text);
    else if (auto *caption = qobject_cast<CaptionLabel *>(widget))
        QCOMPARE(caption->text(), text);
    else
        QVERIFY2(text.isEmpty(), layout.name);
}

void LayoutTest::stackingOrder()
{
    // Among siblings, a control listed earlier lies in front of those listed later.
    for (const ControlLayout &front : kWindowLayout) {
        for (const ControlLayout &back : kWindowLayout) {
            QWidget *f = find(front.name);
            QWidget *b = find(back.name);
            if (&front >= &back || !f || !b || f->parent() != b->parent())
                continue;
            const QObjectList &siblings = f->parent()->children();
            QVERIFY2(siblings.indexOf(f) > siblings.indexOf(b),
                     qPrintable(QString::fromUtf8(front.name) + " behind " +
                                QString::fromUtf8(back.name)));
        }
    }
    // The caption over the canvas over the grey field, which is light grey.
    auto *field = qobject_cast<QGroupBox *>(find("分组框3"));
    QCOMPARE(field->palette().color(QPalette::Window), QColor(192, 192, 192));
    QVERIFY(field->autoFillBackground());
}

void LayoutTest::windowSettings()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Mimora"));
    QCOMPARE(m_window->size(), QSize(636, 450));
    QCOMPARE(m_window->minimumSize(), QSize(636, 450));
    QCOMPARE(m_window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(m_window->geometry().center().x() - screen.center().x(), 0);
    QVERIFY(qAbs(m_window->geometry().center().y() - screen.center().y()) <= 1);

    auto *sizeSlider = qobject_cast<TrackBar *>(find("滑块条3"));
    QCOMPARE(sizeSlider->orientation(), Qt::Vertical);
    QCOMPARE(sizeSlider->minimum(), 5);
    QCOMPARE(sizeSlider->maximum(), 100);
    QCOMPARE(sizeSlider->position(), 100);
    QVERIFY(sizeSlider->invertedAppearance()); // minimum at the top
    auto *caption = qobject_cast<CaptionLabel *>(find("透明标签1"));
    QCOMPARE(caption->logFont().height, -16);
    QCOMPARE(caption->logFont().weight, 700);
    QCOMPARE(find("按钮4")->font().pixelSize(), 16);
}

void LayoutTest::stateAfterStartUp()
{
    m_window->InitMainWindow();
    const Controls &c = m_window->controls();
    QCOMPARE(c.widthEdit->content(), QStringLiteral("192"));
    QCOMPARE(c.widthSlider->position(), 192);
    QCOMPARE(c.heightEdit->content(), QStringLiteral("40"));
    QCOMPARE(c.heightSlider->position(), 40);
    // No slider event ran, so the caption keeps its laid-out box and text.
    QCOMPARE(c.captionViews->view(0)->geometry(), QRect(32, 216, 168, 24));
    QCOMPARE(c.captionViews->view(0)->text(), QStringLiteral("这里显示文字,可拖动"));
    QCOMPARE(c.captionEdit->content(), QStringLiteral("这里修改文字,可拖动"));
    QVERIFY(c.boldBox->isChecked());
    QCOMPARE(c.templateList->selection(), 0);
    QCOMPARE(c.canvas->geometry(), QRect(5, 16, 234, 234));
    QVERIFY(c.canvas->isStretched());
    QVERIFY(c.canvas->hasDecodedPicture());
    QCOMPARE(c.widthReadout->text(), QStringLiteral("图片宽度：234"));
    QCOMPARE(c.heightReadout->text(), QStringLiteral("图片高度：234"));
    QCOMPARE(c.copyButton->text(), QStringLiteral("复制图片"));
    QCOMPARE(c.saveButton->text(), QStringLiteral("保存到桌面"));
}

void LayoutTest::growsWithTheWindow()
{
    m_window->InitMainWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const Controls &c = m_window->controls();
    const QRect canvas = c.canvas->geometry();
    const QRect caption = c.captionViews->view(0)->geometry();
    auto placedAt = [this](QSize client) {
        for (const ControlLayout &layout : kWindowLayout) {
            QWidget *widget = find(layout.name);
            if (widget && widget->parent() == m_window.get() &&
                widget->geometry() != PlacedControl(layout, client))
                return false;
        }
        return true;
    };

    // Grown, and back at its start size, where the table lays everything out.
    for (const QSize client : {QSize(1000, 800), QSize(636, 450)}) {
        m_window->resize(client);
        QTRY_COMPARE(m_window->size(), client);
        QVERIFY(placedAt(client));
        // Only the field's view grows; the canvas and the caption keep their places in the
        // model, which are still their places in the window.
        QCOMPARE(c.field->geometry(), c.canvasGroup->rect());
        QCOMPARE(c.field->size(), QSize(392, 400) + (client - QSize(636, 450)));
        QCOMPARE(c.canvas->geometry(), canvas);
        QCOMPARE(c.captionViews->view(0)->geometry(), caption);
        QCOMPARE(c.field->toWindow(c.canvas, QPoint(0, 0)), canvas.topLeft());
        QCOMPARE(c.field->toModel(QPoint(100, 100)), QPoint(100, 100));
    }
}

void LayoutTest::escClosesFromAnyControl()
{
    m_window->InitMainWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const Controls &c = m_window->controls();

    // Shift+Esc is not a close request; Enter in the caption box is a line break.
    c.captionEdit->setFocus();
    QTest::keyClick(c.captionEdit, Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(m_window->isVisible());
    QTest::keyClick(c.captionEdit, Qt::Key_Return);
    QVERIFY(c.captionEdit->content().contains(QLatin1Char('\n')));

    QTest::keyClick(c.captionEdit, Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
}

void LayoutTest::textsFitTheirControls_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text");
    for (const ControlLayout &layout : kWindowLayout) {
        const bool textual =
            layout.kind == ControlKind::Label || layout.kind == ControlKind::Button ||
            layout.kind == ControlKind::CheckBox || layout.kind == ControlKind::GroupBox;
        if (textual && layout.text)
            QTest::newRow(layout.name) << QByteArray(layout.name) << QString::fromUtf8(layout.text);
    }
    // The readouts' longest texts: the largest side a canvas can have.
    QTest::newRow("标签1 at most") << QByteArray("标签1") << QStringLiteral("图片宽度：32767");
    QTest::newRow("标签4 at most") << QByteArray("标签4") << QStringLiteral("图片高度：32767");
    QTest::newRow("按钮1 failed") << QByteArray("按钮1") << QStringLiteral("复制失败!!");
    QTest::newRow("按钮3 failed") << QByteArray("按钮3") << QStringLiteral("保存失败!!");
}

void LayoutTest::textsFitTheirControls()
{
    // The room each kind of control gives its text, as its style lays it out, against the
    // room the text's lines and their ink take in the control's own font.
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    QWidget *widget = find(name.constData());
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStyle *style = widget->style();
    QFontMetrics metrics = widget->fontMetrics();
    QRect room;
    int pitch = metrics.lineSpacing();
    int lineHeight = metrics.height();
    if (auto *stacked = qobject_cast<StackedLabel *>(widget)) {
        room = stacked->contentsRect();
        pitch = lineHeight = stacked->linePitch();
        metrics = QFontMetrics(stacked->lineFont());
    } else if (qobject_cast<QLabel *>(widget)) {
        room = widget->contentsRect();
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const bool check = qobject_cast<QCheckBox *>(widget);
        room = style->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = text;
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // The title's ink, from its baseline, must stay inside the box and above whatever
        // lies in front of it there: the canvas starts just below the field's title.
        room = group->rect();
        if (name == "分组框3")
            room.setBottom(find("图片框1")->y() - group->y() - 1);
        const QRect ink = metrics.tightBoundingRect(text).translated(
            label.left(), label.top() + (label.height() - metrics.height()) / 2 + metrics.ascent());
        QVERIFY2(room.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4 in %5x%6")
                                                    .arg(ink.x())
                                                    .arg(ink.y())
                                                    .arg(ink.width())
                                                    .arg(ink.height())
                                                    .arg(room.width())
                                                    .arg(room.height())));
        return;
    }
    int width = 0;
    for (const QString &line : lines) {
        width = qMax(width, metrics.horizontalAdvance(line));
        // Stacked lines may stand closer than the font's spacing, never closer than their ink.
        QVERIFY2(metrics.tightBoundingRect(line).height() <= lineHeight, qPrintable(line));
    }
    const int height = int(lines.size() - 1) * pitch + lineHeight;
    QVERIFY2(width <= room.width(),
             qPrintable(QStringLiteral("%1 wide, room for %2").arg(width).arg(room.width())));
    QVERIFY2(height <= room.height(),
             qPrintable(QStringLiteral("%1 high, room for %2").arg(height).arg(room.height())));
}

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
