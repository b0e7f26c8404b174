"""上方白边文字 and 下方白边文字: the canvas grows by a white band above or below the picture,
with the caption in it, black and bold. Saved, a still and every frame of a GIF hold the band
with the text's ink in it and the picture beside it pixel for pixel. Typing more grows the band
(the text wraps), undo takes the typing and then the band away, and a caption with no text
leaves no band. The kept work brings the band back after a restart."""

from PIL import Image

from harness import Mimora, wait_until
from pixels import dark, pattern_photo
from test_animation_export import COLOURS, make_animation, save_as_dialog
from test_session import FIELD, back_after_restart, kept_texts

CAPTION_EDIT = (491, 54)
PICTURE_POINT = (200, 120)  # on the picture, away from the caption
FIELD_FREE = (380, 395)  # the field beside the canvas: a click there leaves the edit box
PHOTO = (240, 180)


def menu_entry_from_the_end(mimora, ups):
    """The canvas menu's entry that many up from its end, past the greyed 重做: 撤销 (1),
    下方白边文字 (2), 上方白边文字 (3)."""
    mimora.right_click(*PICTURE_POINT)
    mimora.wait_until(mimora.other_windows, "the canvas menu")
    mimora.key(*["Up"] * ups, "Return")
    mimora.wait_until(lambda: not mimora.other_windows(), "the canvas menu closed")


def type_caption(mimora, text, replace=True):
    mimora.click(*CAPTION_EDIT)
    mimora.key("ctrl+a" if replace else "ctrl+End")
    mimora.type_text(text)


def grown(mimora, width, picture_height, beyond=0):
    """Waits until the canvas is width wide and higher than the picture by more than beyond;
    returns the band's height."""
    def band():
        w, h = mimora.canvas_size()
        return h - picture_height if w == width and h - picture_height > beyond else None
    return mimora.wait_until(band, f"a band of more than {beyond} px on the canvas")


def saved_as(mimora, name=None):
    """Saves through 另存为, under name or the proposed one, and returns the file once there."""
    desktop = mimora.home / "Desktop"
    save_as_dialog(mimora)
    if name:
        mimora.key("ctrl+a")
        mimora.type_text(name)
    mimora.key("Return")
    pattern = name or "*.gif"
    return wait_until(lambda: next(desktop.glob(pattern), None), f"the saved {pattern}",
                      timeout=30)


def check_band(image, band, picture, top):
    """The band is white where there is no text, holds the caption's black ink, and the
    picture lies beside it pixel for pixel."""
    width, height = image.size
    assert (width, height) == (picture.width, picture.height + band)
    band_box = (0, 0, width, band) if top else (0, picture.height, width, height)
    ink, where = dark(image, band_box)
    assert ink > 100, f"only {ink} dark pixels in the band"
    # Centred: as much room left and right of the text, within a few pixels.
    assert abs(where[0] - (width - where[2])) <= 6, f"the text is off centre: {where}"
    inside = image.crop(band_box).convert("RGB")
    assert inside.getpixel((0, 0)) == (255, 255, 255)
    assert inside.getpixel((width - 1, band - 1)) == (255, 255, 255)
    whites = sum(1 for p in inside.getdata() if p == (255, 255, 255))
    assert whites > 0.6 * width * band, "the band is not white"
    shown = image.crop((0, band, width, height) if top else (0, 0, width, picture.height))
    assert shown.convert("RGB").tobytes() == picture.convert("RGB").tobytes(), \
        "the picture changed"


def test_a_band_above_a_photo_saved_typed_undone_and_emptied(mimora, drag_source, folder):
    photo_path = folder / "photo.png"
    pattern_photo(photo_path, PHOTO)
    photo = Image.open(photo_path)
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [photo_path], 100, 100)
    mimora.wait_for_canvas(PHOTO)
    type_caption(mimora, "熊猫头说")

    menu_entry_from_the_end(mimora, 3)  # 上方白边文字
    band = grown(mimora, PHOTO[0], PHOTO[1])
    mimora.screenshot("band above")
    check_band(Image.open(saved_as(mimora, "band.png")), band, photo, top=True)

    # Typing on wraps the text: the band grows by lines.
    type_caption(mimora, "，这句话很长很长，长到白边里一行放不下，要折成好几行", replace=False)
    longer = grown(mimora, PHOTO[0], PHOTO[1], beyond=band + 20)
    mimora.screenshot("band wrapped")
    check_band(Image.open(saved_as(mimora, "wrapped.png")), longer, photo, top=True)

    # Undo: the typing, then the band.
    mimora.click(*FIELD_FREE)
    mimora.key("ctrl+z")
    mimora.wait_for_canvas((PHOTO[0], PHOTO[1] + band))
    mimora.key("ctrl+z")
    mimora.wait_for_canvas(PHOTO)
    mimora.key("ctrl+y", "ctrl+y")
    mimora.wait_for_canvas((PHOTO[0], PHOTO[1] + longer))

    # No text, no band: the canvas is the photo again.
    mimora.click(*CAPTION_EDIT)
    mimora.key("ctrl+a", "BackSpace")
    mimora.wait_for_canvas(PHOTO)


def test_a_band_below_every_frame_of_a_gif(mimora, drag_source, folder):
    picture = folder / "animated.gif"
    make_animation(picture, "gif")
    source = Image.open(picture)
    mimora.wait_for_canvas((234, 234))
    mimora.drop_files(drag_source, [picture], 100, 100)
    mimora.wait_for_canvas(source.size)
    type_caption(mimora, "下面白边")

    menu_entry_from_the_end(mimora, 2)  # 下方白边文字
    band = grown(mimora, source.width, source.height)
    mimora.screenshot("band below")
    written = Image.open(saved_as(mimora))
    assert written.n_frames == len(COLOURS)
    for i in range(written.n_frames):
        written.seek(i)
        source.seek(i)
        frame = written.convert("RGB")
        frame.save(folder / f"written-{i}.png")
        check_band(frame, band, source.convert("RGB"), top=False)


def test_the_band_comes_back_with_the_kept_work(x11, binary, drag_source, folder):
    photo_path = folder / "photo.png"
    pattern_photo(photo_path, PHOTO)
    first = Mimora(x11, binary, folder)
    try:
        first.wait_until(lambda: "session none" in first.told(), "nothing offered at first")
        first.wait_for_canvas((234, 234))
        first.drop_files(drag_source, [photo_path], 100, 100)
        first.wait_for_canvas(PHOTO)
        type_caption(first, "KEPT IN THE BAND")
        menu_entry_from_the_end(first, 2)  # 下方白边文字
        band = grown(first, PHOTO[0], PHOTO[1])
        first.wait_until(lambda: '"band"' in kept_texts(folder), "the band kept")
        made = first.settled_screenshot("made", box=FIELD).crop(FIELD)
        assert first.close() == 0
    finally:
        first.stop()

    second = back_after_restart(x11, binary, folder, made)
    try:
        assert second.canvas_size() == (PHOTO[0], PHOTO[1] + band)
    finally:
        second.stop()
