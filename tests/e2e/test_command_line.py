"""`mimora FILE` shows the file once started; a file that is no picture leaves template 0."""

from PIL import Image

from harness import Mimora


def test_the_file_on_the_command_line_is_shown(x11, binary, folder):
    photo = folder / "start.jpg"
    Image.new("RGB", (180, 120), (20, 40, 200)).save(photo, quality=95)
    app = Mimora(x11, binary, folder, args=[photo])
    try:
        shown = app.wait_for_canvas((180, 120))
        red, green, blue = shown.getpixel((5 + 90, 16 + 60))
        assert blue > 180 and red < 40 and green < 60
        assert app.close() == 0
    finally:
        app.stop()


def test_a_file_that_is_no_picture_leaves_the_template(x11, binary, folder):
    notes = folder / "notes.txt"
    notes.write_text("no picture here")
    app = Mimora(x11, binary, folder, args=[notes])
    try:
        app.wait_for_canvas((234, 234))
        assert "no readable picture" in app.log()
    finally:
        app.stop()
