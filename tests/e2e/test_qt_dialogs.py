"""Qt's own dialogs speak the interface's language: the font chooser that "字体修改" opens is
titled 选择字体 on the X server (its buttons read 确定 and 取消 in the saved screenshot)."""

from harness import Window, wait_until

FONT_BUTTON = (407 + 32, 92 + 14)  # centre of "字体修改"


def find_window(x11, title):
    found = x11.run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$", check=False)
    return found.split()[0].decode() if found.split() else None


def test_font_chooser_comes_up_in_chinese(mimora, folder):
    mimora.wait_for_canvas((234, 234))
    mimora.click(*FONT_BUTTON)
    found = mimora.wait_until(lambda: find_window(mimora.x11, "选择字体"),
                              "a window titled 选择字体 after clicking 字体修改")
    dialog = Window(mimora.x11, found)
    left, top = dialog.origin
    mimora.x11.grab((left, top, left + dialog.size[0], top + dialog.size[1])).save(
        folder / "font-chooser.png")

    mimora.x11.xdotool("windowfocus", "--sync", dialog.id, "key", "Escape")
    wait_until(lambda: find_window(mimora.x11, "选择字体") is None, "the font chooser closes")
    assert mimora.close() == 0
