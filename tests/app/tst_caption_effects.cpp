// The caption's effects through the real window: its two menus, the outline colour dialog,
// and the exported picture.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/captions/CaptionHandlers.h"
#include "app/widgets/EditBoxes.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionStack.h"
#include "caption/colour/ColourPicker.h"
#include "export/still/CaptureCanvas.h"
#include "tests/WhenOpens.h"
#include "tests/app/StartedWindow.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

using namespace mimora;

namespace {

const QStringList kEffectEntries{QStringLiteral("文字描边"),    QStringLiteral("文字阴影"),
                                 QStringLiteral("描边颜色..."), QStringLiteral("全部大写"),
                                 QStringLiteral("删除文字"),    QStringLiteral("自动字号"),
                                 QStringLiteral("显示时段...")};

// A right click as the toolkit reports it: the widget's context-menu event.
bool RightClick(QWidget *widget, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// Without the shortcut after a tab: the toolkit shows it only while no window shortcut has the
// same keys, which depends on which window is active at the moment.
QStringList Texts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("|")
                                           : action->text().section(u'\t', 0, 0));
    return texts;
}

} // namespace

class CaptionEffectsTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_window = StartMainWindow(m_globals);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void captionMenuSwitchesEffects();
    void editBoxMenuKeepsItsEntriesAndAddsOurs();
    void outlineColourDialogStartsAtTheColourInForce();
    void exportShowsWhatTheScreenShows();

private:
    const Controls &c() const { return m_window->controls(); }
    ProgramGlobals m_globals;
    std::unique_ptr<MainWindow> m_window;
};

void CaptionEffectsTest::captionMenuSwitchesEffects()
{
    CaptionLabel *caption = c().captionViews->view(0);
    QStringList offered;
    QList<bool> checked;
    const auto pick = [&](const QString &entry) {
        WhenMenuOpens([&, entry](QMenu *menu) {
            offered = Texts(menu->actions());
            checked.clear();
            for (const QAction *action : menu->actions())
                checked.append(action->isChecked());
            MenuEntry(menu, entry)->trigger();
            menu->close();
        });
        // Accepted by the caption: the canvas beneath never sees this right click.
        QVERIFY(RightClick(caption, QPoint(20, 10)));
    };

    pick(QStringLiteral("文字描边"));
    QCOMPARE(offered, kEffectEntries);
    QCOMPARE(checked, (QList<bool>{false, false, false, false, false, false, false}));
    QCOMPARE(caption->effects(), (CaptionEffects{true, false, std::nullopt}));

    pick(QStringLiteral("文字阴影"));
    QCOMPARE(checked, (QList<bool>{true, false, false, false, false, false, false}));
    QCOMPARE(caption->effects(), (CaptionEffects{true, true, std::nullopt}));

    pick(QStringLiteral("文字描边"));
    QCOMPARE(checked, (QList<bool>{true, true, false, false, false, false, false}));
    QCOMPARE(caption->effects(), (CaptionEffects{false, true, std::nullopt}));
}

void CaptionEffectsTest::editBoxMenuKeepsItsEntriesAndAddsOurs()
{
    TextEditBox *box = c().captionEdit;
    QStringList offered;
    WhenMenuOpens([&offered](QMenu *menu) {
        offered = Texts(menu->actions());
        MenuEntry(menu, QStringLiteral("文字阴影"))->trigger();
        menu->close();
    });
    RightClick(box->viewport(), QPoint(10, 10));

    // The box's own entries first, exactly as its standard menu has them.
    const std::unique_ptr<QMenu> standard(box->createStandardContextMenu());
    const QStringList own = Texts(standard->actions());
    QVERIFY(own.size() > 3);
    QCOMPARE(offered, own + QStringList{QStringLiteral("|")} + kEffectEntries);
    QCOMPARE(c().captionViews->view(0)->effects(), (CaptionEffects{false, true, std::nullopt}));
}

void CaptionEffectsTest::outlineColourDialogStartsAtTheColourInForce()
{
    CaptionLabel *caption = c().captionViews->view(0);
    const auto chooseThroughMenu = [&](const QColor &pick) {
        QColor offered;
        WhenMenuOpens([&](QMenu *menu) {
            WhenModalOpens<QColorDialog>([&](QColorDialog *dialog) {
                offered = dialog->currentColor();
                if (pick.isValid()) {
                    dialog->setCurrentColor(pick);
                    dialog->accept();
                } else {
                    dialog->reject();
                }
            });
            MenuEntry(menu, QStringLiteral("描边颜色..."))->trigger();
        });
        RightClick(caption, QPoint(20, 10));
        return offered;
    };

    // Black text: the outline in force is white, though the outline is off.
    QCOMPARE(chooseThroughMenu(QColor()), QColor(Qt::white));
    QCOMPARE(caption->effects(), CaptionEffects{});

    c().colourPicker->setColour(0xFFFFFF);
    SetCaptionColour(c());
    QCOMPARE(chooseThroughMenu(QColor(Qt::blue)), QColor(Qt::black));
    QCOMPARE(caption->effects(), (CaptionEffects{true, false, 0xFF0000}));

    c().colourPicker->setColour(0x000000); // a picked colour no longer follows the text
    SetCaptionColour(c());
    QCOMPARE(chooseThroughMenu(QColor()), QColor(Qt::blue));
    QCOMPARE(caption->effects().outlineColour, 0xFF0000u);
}

void CaptionEffectsTest::exportShowsWhatTheScreenShows()
{
    CaptionLabel *caption = c().captionViews->view(0);
    CanvasView *canvas = c().canvas;
    caption->setText(QStringLiteral("描边阴影 Wg\n第二行"));
    caption->setColour(0xFFFFFF);
    caption->setEffects({true, true, std::nullopt});
    caption->resize(200, 80);
    // Half over the canvas's right edge: the capture cuts it where the canvas ends.
    caption->move(canvas->geometry().right() - 100, canvas->geometry().top() + 60);
    QCoreApplication::processEvents();

    const QRect shown(m_window->controls().field->toWindow(canvas, QPoint()), canvas->size());
    const QImage screen = m_window->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
    const QByteArray bmp = CaptureCanvas(canvas, {caption}, canvas->width(), canvas->height());
    const QImage exported = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(exported.size(), canvas->size());
    QCOMPARE(exported, screen);

    // And the effects are really in it: the same capture without them differs.
    caption->setEffects({});
    const QImage plain =
        QImage::fromData(CaptureCanvas(canvas, {caption}, canvas->width(), canvas->height()), "BMP")
            .convertToFormat(QImage::Format_RGB32);
    QVERIFY(plain != exported);
}

QTEST_MAIN(CaptionEffectsTest)
#include "tst_caption_effects.moc"
