#pragma once

#include "app/widgets/Controls.h"
#include "history/FieldState.h"

#include <QObject>

#include <optional>

namespace mimora {

class EventRules;

/**
 * Reads the picture field's state from the window and puts a state back: the canvas's picture
 * and geometry, the captions and their selection, the template list's row, and with them the
 * readout and the controls that show the selected caption.
 */
class FieldStateAccess : public QObject
{
public:
    FieldStateAccess(const Controls &c, EventRules &rules, QObject *parent = nullptr);

    /** The state now; while a large picture is being decoded back, the state it leads to. */
    FieldState capture() const;

    /**
     * Shows state. A picture other than the one shown is decoded again from its bytes: at
     * once when small, else off the UI thread, the canvas keeping its old picture and
     * geometry until the new one is ready.
     */
    void apply(const FieldState &state);

private:
    void applyCanvas(const CanvasState &canvas);

    // A picture being decoded back, and the bytes the canvas showed when that began: a
    // picture shown since (a drop) wins over it.
    struct Pending
    {
        CanvasState canvas;
        const char *shownBefore = nullptr;
    };

    Controls m_c;
    EventRules &m_rules;
    std::optional<Pending> m_pending;
};

} // namespace mimora
