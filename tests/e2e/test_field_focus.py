"""A click on the picture or on a caption takes the keyboard out of the caption's edit box, so
the window's keys act on the picture: Ctrl+Z undoes the typing as the menu's 撤销 would,
Ctrl+V pastes a copied picture, Ctrl+Delete deletes the caption clicked."""

from PIL import Image

from harness import same_pixels

FIELD = (0, 3, 392, 403)
PICTURE_CORNER = (30, 40)  # on template 0, clear of its caption
NEW_CAPTION = (122, 133)  # Ctrl+T puts a caption in the middle of the picture


def field(image):
    return image.crop(FIELD)


def add_caption_and_type(mimora):
    """Ctrl+T, then typing over its selected text; returns the field before and after each."""
    start = mimora.settled_screenshot("start", FIELD)
    mimora.key("ctrl+t")
    added = field(mimora.settled_screenshot("added", FIELD, changed_from=start))
    before = mimora.grab()
    mimora.type_text("abc")
    typed = field(mimora.settled_screenshot("typed", FIELD, changed_from=before))
    return field(start), added, typed


def shows(mimora, expected, what):
    mimora.wait_for_screen(what, lambda image: None if same_pixels(field(image), expected)
                           else "another picture")


def test_a_click_on_the_picture_lets_ctrl_z_undo_the_typing(mimora):
    mimora.wait_for_canvas((234, 234))
    start, added, _ = add_caption_and_type(mimora)
    mimora.click(*PICTURE_CORNER)
    mimora.key("ctrl+z")
    shows(mimora, added, "the typing undone on the picture")
    mimora.key("ctrl+z")
    shows(mimora, start, "the added caption undone")
    mimora.key("ctrl+y")
    shows(mimora, added, "the caption redone")


def test_a_click_on_a_caption_lets_ctrl_delete_delete_it(mimora):
    mimora.wait_for_canvas((234, 234))
    start, _, typed = add_caption_and_type(mimora)
    mimora.click(*NEW_CAPTION)
    mimora.key("ctrl+Delete")
    shows(mimora, start, "the clicked caption deleted")


def test_a_copied_picture_is_pasted_after_ctrl_t_and_a_click_on_the_picture(mimora, folder):
    photo = folder / "clip.png"
    Image.new("RGB", (120, 90), (30, 160, 60)).save(photo)
    mimora.wait_for_canvas((234, 234))
    mimora.x11.offer_clipboard(photo, "image/png")
    before = mimora.grab()
    mimora.key("ctrl+t")
    mimora.settled_screenshot("added", FIELD, changed_from=before)
    mimora.click(*PICTURE_CORNER)
    mimora.key("ctrl+v")
    shown = mimora.wait_for_canvas((120, 90))
    assert shown.getpixel((5 + 60, 16 + 45)) == (30, 160, 60)
