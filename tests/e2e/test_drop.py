"""Photos dropped onto the canvas from another program, as a file manager drops them."""

import pytest
from PIL import Image


@pytest.mark.parametrize("keys", [(), ("shift",), ("ctrl",)], ids=["plain", "shift", "ctrl"])
def test_a_dropped_photo_replaces_the_picture_and_is_copied(mimora, drag_source, folder, keys):
    # The source offers copy, move and link like a file manager; Shift asks for a move, which
    # would let the source delete the photo: the program answers copy all the same.
    photo = folder / "photo.png"
    Image.new("RGB", (200, 150), (200, 30, 30)).save(photo)
    mimora.wait_for_canvas((234, 234))
    answered, result = mimora.drop_files(drag_source, [photo], 100, 100, modifiers=keys)
    shown = mimora.wait_for_canvas((200, 150))
    assert shown.getpixel((100, 100)) == (200, 30, 30)
    assert set(answered) == {"copy"} and result == "copy"
