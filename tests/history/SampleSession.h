/*
 * Builds one SessionRecord that fills the field state, the picture source, the view scale and
 * scroll, and the save time, so the format and folder tests can encode it, write it and compare
 * it. The second caption is copied from the first and then given effects, caps, auto size, a
 * classic role, an escapement and shown frames. Both kinds of caption therefore pass through the
 * file together with the shared font fields.
 */
#pragma once

#include "history/session/SessionRecord.h"

namespace mimora {

/** A composition that uses every value the state file keeps, none of them at its default. */
inline SessionRecord SampleSession()
{
    SessionRecord r;
    FieldState &f = r.field;
    f.canvas.pictureSize = QSize(640, 480);
    f.canvas.rect = QRect(-20, 16, 700, 500);
    f.canvas.timeline = {{3, 50}, {1, 20}, {0, 1000}}; // an animation's time edits
    f.captionUnits = CaptionUnits::FromPixelsPerUnit(2.5);
    CaptionValue plain;
    plain.text = QStringLiteral("第一行\n second 😀");
    plain.font.height = -40;
    plain.font.weight = 700;
    plain.font.charSet = 134;
    plain.font.faceName = QByteArray("\xce\xa2\xc8\xed\xd1\xc5\xba\xda"); // 微软雅黑 in GBK
    plain.colour = 0x00ff8000;
    plain.box = QRect(10, -5, 192, 40);
    CaptionValue classic = plain;
    classic.text = QStringLiteral("BOTTOM");
    classic.effects.outline = true;
    classic.effects.shadow = true;
    classic.effects.outlineColour = 0x123456;
    classic.allCaps = true;
    classic.autoSize = true;
    classic.classicRole = ClassicRole::Bottom;
    classic.font.escapement = 900;
    classic.box = QRect(0, 400, 640, 80);
    classic.shownFrames = {1, 2};
    f.captions = {plain, classic};
    // Selects the second caption, index 1. It has to stay below the caption count of 2, because a
    // decoded selection past the captions is refused.
    f.selectedCaption = 1;
    f.templateSelection = -1;
    f.controls = {QStringLiteral("BOTTOM"),
                  QStringLiteral("256"),
                  QStringLiteral("32x"),
                  256,
                  32,
                  40,
                  true,
                  0x00ff8000};
    r.source.kind = PictureSource::Kind::Stored;
    r.source.size = 1234;
    // The digest is 32 bytes long, and the format tests refuse a digest of any other length.
    r.source.digest = QByteArray(32, '\x7f');
    r.viewScale = 0.5;
    r.scroll = QPoint(12, 34);
    r.savedAt = 1'765'000'000'000;
    return r;
}

} // namespace mimora
