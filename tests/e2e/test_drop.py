"""Photos dropped onto the canvas from another program, as a file manager drops them."""

from PIL import Image


def test_a_dropped_photo_replaces_the_picture_and_is_copied(mimora, drag_source, folder):
    photo = folder / "photo.png"
    Image.new("RGB", (200, 150), (200, 30, 30)).save(photo)
    mimora.wait_for_canvas((234, 234))
    answered, result = mimora.drop_files(drag_source, [photo], 100, 100)
    shown = mimora.wait_for_canvas((200, 150))
    assert shown.getpixel((100, 100)) == (200, 30, 30)
    assert set(answered) == {"copy"} and result == "copy"
