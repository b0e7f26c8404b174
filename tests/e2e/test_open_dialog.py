"""Ctrl+O opens a file dialog; a path typed into it and Enter shows that picture."""

from PIL import Image

from harness import wait_until


def test_a_picture_chosen_in_the_open_dialog_is_shown(mimora, folder):
    photo = folder / "opened.png"
    Image.new("RGB", (150, 100), (240, 200, 20)).save(photo)
    mimora.wait_for_canvas((234, 234))

    mimora.key("ctrl+o")
    dialog = wait_until(lambda: mimora.x11.run("xdotool", "search", "--onlyvisible", "--name",
                                               "^打开图片$", check=False).split(),
                        "the open dialog")[0].decode()
    mimora.x11.xdotool("windowfocus", "--sync", dialog)
    mimora.type_text(str(photo))
    mimora.x11.grab((0, 0, 1280, 1024)).save(folder / "dialog.png")
    mimora.key("Return")
    shown = mimora.wait_for_canvas((150, 100))
    assert shown.getpixel((5 + 75, 16 + 50)) == (240, 200, 20)
