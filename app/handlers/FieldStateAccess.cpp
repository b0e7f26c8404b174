/*
 * Captures and restores the picture field for the undo history. capture reads the canvas, the
 * captions, the template row and the caption controls; apply writes them back with the canvas
 * first. A picture that differs from the one shown is set at once when it is small, and is
 * otherwise decoded through pictureLoader while m_pending holds the target canvas state and the
 * bytes shown when the decode began. m_pending is cleared when the loader goes idle, when the
 * decode lands, or when a later apply replaces it, and while it is set capture reports where the
 * canvas is heading.
 */
#include "app/handlers/FieldStateAccess.h"

#include "app/EventRules.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/ListBox.h"
#include "app/widgets/TrackBar.h"
#include "canvas/loading/LoadedPicture.h"
#include "canvas/loading/PictureLoader.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionList.h"
#include "caption/colour/ColourPicker.h"

#include <QCheckBox>

namespace mimora {

namespace {

// Pictures up to this many pixels decode quicker than a frame (the templates among them).
constexpr qint64 kDecodeAtOnceLimit = qint64(1) << 21;

// Sets the band first, then the position and the size, and finally rewrites the readout from the
// new size.
void PlaceCanvas(const Controls &c, const QRect &rect, const PictureBand &band)
{
    c.canvas->setBand(band);
    c.canvas->setLeft(rect.left());
    c.canvas->setTop(rect.top());
    c.canvas->setWidth(rect.width());
    c.canvas->setHeight(rect.height());
    RefreshDimensionReadout(c);
}

} // namespace

FieldStateAccess::FieldStateAccess(const Controls &c, EventRules &rules, QObject *parent)
    : QObject(parent), m_c(c), m_rules(rules)
{
    // A load that replaced the decoding (or found nothing) leaves the canvas as it is.
    connect(c.pictureLoader, &PictureLoader::busyChanged, this, [this](bool busy) {
        // Dropping m_pending whenever the loader goes idle covers loads that end without the
        // decode callback below showing anything.
        if (!busy)
            m_pending.reset();
    });
}

FieldState FieldStateAccess::capture() const
{
    FieldState state;
    state.canvas = {m_c.canvas->picture(), m_c.canvas->pictureSize(), m_c.canvas->geometry(),
                    m_c.canvas->band(),    m_c.canvas->sourceFile(),  m_c.canvas->timeline()};
    // The pending state counts only while the canvas still shows the bytes it showed when the
    // decode began. The data pointers are compared, so once a drop has shown other bytes, capture
    // reports the real canvas.
    if (m_pending && m_c.canvas->picture().constData() == m_pending->shownBefore)
        state.canvas = m_pending->canvas;
    state.captions = m_c.captions->values();
    state.captionUnits = m_c.captions->units();
    state.selectedCaption = m_c.captions->selected();
    state.templateSelection = m_c.templateList->selection();
    state.controls = {m_c.captionEdit->content(),   m_c.widthEdit->content(),
                      m_c.heightEdit->content(),    m_c.widthSlider->position(),
                      m_c.heightSlider->position(), m_c.fontSizeSlider->position(),
                      m_c.boldBox->isChecked(),     m_c.colourPicker->colour()};
    return state;
}

void FieldStateAccess::apply(const FieldState &state)
{
    // The canvas goes first; after it come the template row, the caption units, the captions and
    // then the controls.
    applyCanvas(state.canvas);
    m_rules.writeSelection(m_c.templateList, state.templateSelection);
    m_c.captions->setUnits(state.captionUnits);
    m_c.captions->assign(state.captions, state.selectedCaption);
    // The controls as they showed then, put back without running their handlers: those would
    // write the boxes' words into the caption.
    const CaptionControls &shown = state.controls;
    m_c.captionEdit->setContent(shown.text);
    m_c.widthEdit->setContent(shown.widthText);
    m_c.heightEdit->setContent(shown.heightText);
    m_rules.writePosition(m_c.widthSlider, shown.widthPosition);
    m_rules.writePosition(m_c.heightSlider, shown.heightPosition);
    m_rules.writePosition(m_c.fontSizeSlider, shown.fontSizePosition);
    m_rules.writeChecked(m_c.boldBox, shown.bold);
    m_c.colourPicker->setColour(shown.colour);
}

void FieldStateAccess::applyCanvas(const CanvasState &canvas)
{
    // The target picture is already being decoded, for example after two quick undos, so only the
    // stored state is replaced; the decode callback reads its geometry, band, source file and
    // timeline from m_pending when it lands.
    const bool samePicture = SamePicture(m_c.canvas->picture(), canvas.picture);
    if (m_pending && !samePicture && m_c.canvas->picture().constData() == m_pending->shownBefore &&
        SamePicture(m_pending->canvas.picture, canvas.picture)) {
        m_pending->canvas = canvas; // already on its way
        return;
    }
    // Abandons any other decode: if one still lands while m_pending is empty, its callback returns
    // without touching the canvas.
    m_pending.reset();
    // The bytes are the same, so nothing is decoded and only the source file, the timeline and the
    // geometry change.
    if (samePicture) {
        m_c.canvas->setSourceFile(canvas.sourceFile);
        m_c.canvas->setTimeline(canvas.timeline);
        PlaceCanvas(m_c, canvas.rect, canvas.band);
        return;
    }
    // Going back wins over a picture still being read, like any other choice of picture.
    m_c.pictureLoader->cancel();
    // The product is taken in qint64 so that it cannot overflow. Example: 1920 × 1080 = 2,073,600
    // ≤ 2,097,152 (2^21), so it is set here; 2048 × 1025 = 2,099,200 goes to the loader.
    if (qint64(canvas.pictureSize.width()) * canvas.pictureSize.height() <= kDecodeAtOnceLimit) {
        m_c.canvas->setPicture(canvas.picture);
        m_c.canvas->setSourceFile(canvas.sourceFile);
        m_c.canvas->setTimeline(canvas.timeline);
        PlaceCanvas(m_c, canvas.rect, canvas.band);
        m_c.field->showNewPicture();
        return;
    }
    // shownBefore records the bytes on the canvas right now; capture and a later applyCanvas
    // compare the canvas against it.
    m_pending = Pending{canvas, m_c.canvas->picture().constData()};
    m_c.pictureLoader->start(
        [bytes = canvas.picture](const std::atomic_bool &) {
            return LoadResult{LoadPicture(bytes), {}};
        },
        [this](LoadResult result) {
            // An empty m_pending means a later apply, or the loader going idle, has given up on
            // this decode.
            if (!m_pending)
                return;
            // These values are copied out first, because reset destroys the CanvasState they live
            // in.
            const QRect rect = m_pending->canvas.rect;
            const PictureBand band = m_pending->canvas.band;
            const QByteArray sourceFile = m_pending->canvas.sourceFile;
            const FrameTimeline timeline = m_pending->canvas.timeline;
            m_pending.reset();
            // A failed decode leaves the old picture and its geometry in place.
            if (result.picture) {
                m_c.canvas->setPicture(result.picture->bytes, std::move(result.picture->decoded));
                m_c.canvas->setSourceFile(sourceFile);
                m_c.canvas->setTimeline(timeline);
                PlaceCanvas(m_c, rect, band);
                m_c.field->showNewPicture();
            }
        });
}

} // namespace mimora
