// Every handled event of the main window, bound to its handler by name.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/HistoryWiring.h"
#include "app/handlers/KeyboardShortcuts.h"
#include "app/handlers/OwnTemplateHandlers.h"
#include "app/handlers/animation/PlayWiring.h"
#include "app/handlers/captions/BandCaptionHandlers.h"
#include "app/handlers/captions/CaptionHandlers.h"
#include "app/handlers/captions/SelectedCaptionControls.h"
#include "app/handlers/export/AnimationExportHandlers.h"
#include "app/handlers/export/ExportHandlers.h"
#include "app/handlers/menus/CanvasMenu.h"
#include "app/handlers/menus/CaptionEffectsMenu.h"
#include "canvas/DragOutGesture.h"
#include "canvas/loading/FileDropTarget.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "canvas/view/Zoom.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionList.h"
#include "caption/CaptionStack.h"
#include "caption/colour/ColourPicker.h"
#include "history/FieldHistory.h"
#include "history/StepName.h"

#include <QCheckBox>
#include <QPushButton>

namespace mimora {

void MainWindow::wireHandlers()
{
    // First: every handler below reaches the history through its copy of the controls.
    WireFieldHistory(m_controls, m_rules);
    const Controls &c = m_controls;
    EventRules &r = m_rules;

    // The drag works in the model's coordinates, wherever the field is scrolled to.
    r.bindPoint(this, &MainWindow::mouseMoved, [this, c](int x, int y) {
        const QPoint at = c.field->toModel(QPoint(x, y));
        m_dragger.track(at.x(), at.y());
    });
    r.bindPoint(this, &MainWindow::leftReleased, [this](int, int) { endCaptionDrag(); });
    // A press on a caption selects it and starts its drag, which is one step however long.
    const auto wireCaptionView = [this, c, &r](CaptionLabel *view) {
        r.bindPoint(view, &CaptionLabel::leftPressed, [this, c, view](int x, int y) {
            c.history->hold(&m_dragger, unsigned(ChangeAspect::Place));
            c.captions->select(c.captionViews->indexOf(view));
            m_dragger.begin(x, y);
        });
    };
    wireCaptionView(c.captionViews->view(0));
    QObject::connect(c.captionViews, &CaptionStack::viewAdded, this, wireCaptionView);
    FollowCaptionSelection(c, r);
    WireBandCaption(c);

    r.bindContentChanged(c.captionEdit, [c] { SetCaptionText(c); });
    OfferCaptionEffects(*c.captions, *c.captionViews, *c.field, c.captionEdit, c.canvas);
    WireAnimationPlay(c);
    r.bind(c.widthSlider, &TrackBar::positionChanged, [c, &r] { ApplyCaptionWidth(c, r); });
    r.bind(c.heightSlider, &TrackBar::positionChanged, [c, &r] { ApplyCaptionHeight(c, r); });
    r.bindContentChanged(c.widthEdit, [c, &r] { SyncWidthSlider(c, r); });
    r.bindContentChanged(c.heightEdit, [c, &r] { SyncHeightSlider(c, r); });

    r.bind(c.fontSizeSlider, &TrackBar::positionChanged, [c] { SetCaptionFontSize(c); });
    r.bind(c.boldBox, &QCheckBox::clicked, [c] { SetCaptionBold(c); });
    r.bind(c.colourPicker, &ColourPicker::colourChosen, [c] { SetCaptionColour(c); });
    r.bind(c.fontButton, &QPushButton::clicked,
           [c, this] { ChooseCaptionFont(c, *m_globals.chosenFont); });

    r.bind(c.templateList, &ListBox::itemChosen, [c] { ApplyTemplate(c); });
    WireOwnTemplates(c, r);
    QObject::connect(c.dropTarget, &FileDropTarget::filesDropped, this,
                     [c, this](const QStringList &paths) {
                         if (m_rules.isOpen())
                             LoadDroppedPhoto(c, paths);
                     });
    // While a picture is read the field shows it is busy, and stays usable.
    QObject::connect(c.pictureLoader, &PictureLoader::busyChanged, this, [c](bool busy) {
        if (busy)
            c.canvas->setCursor(Qt::BusyCursor);
        else
            c.canvas->unsetCursor();
    });
    r.bind(c.zoomInButton, &QPushButton::clicked, [c] { ZoomCanvas(c, kZoomInFactor); });
    r.bind(c.zoomOutButton, &QPushButton::clicked, [c] { ZoomCanvas(c, kZoomOutFactor); });
    r.bind(c.copyButton, &QPushButton::clicked,
           [c, this] { CopyPicture(c, m_exports, *m_globals.animationExports); });
    r.bind(c.saveButton, &QPushButton::clicked,
           [c, this] { SavePicture(c, m_exports, *m_globals.animationExports); });
    WireExportResults(c, m_exports, m_globals.lastSavedFile);
    WireKeyboardShortcuts(c, r, m_exports, *m_globals.animationExports);
    WireAnimationExports(c, r, *m_globals.animationExports, m_globals.lastSavedFile);

    auto *dragOut = new DragOutGesture(this);
    dragOut->bind(c.canvas);
    r.bind(dragOut, &DragOutGesture::dragStarted, [c, this] {
        // An animation goes out whole, as a GIF.
        if (!DragAnimationOut(c, *m_globals.animationExports))
            DragPictureOut(c, *m_globals.dragOut);
    });

    // Anywhere on the field but the caption, so the menu is there even for a 0 × 0 canvas.
    c.field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(c.field, &QWidget::customContextMenuRequested, this, [c, this](QPoint at) {
        if (m_rules.isOpen())
            PopUpCanvasMenu(c, m_globals, m_exports, c.field->mapToGlobal(at));
    });
}

} // namespace mimora
