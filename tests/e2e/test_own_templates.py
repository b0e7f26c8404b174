"""Own templates: kept from the canvas under any name, found again by typing after a restart,
renamed and deleted; a damaged one is skipped. Recent pictures: dropped files are listed and a
file that is gone is greyed."""

import json

from PIL import Image

from harness import Mimora, wait_until

CANVAS_POINT = (40, 40)
FIRST_ROW = (590, 155)


def focus_window(app, title):
    """Waits for the program's window titled title and gives it the keyboard."""
    found = wait_until(lambda: app.x11.run("xdotool", "search", "--onlyvisible", "--name",
                                           f"^{title}$", check=False).split(),
                       f"the window {title}")[0].decode()
    app.x11.xdotool("windowfocus", "--sync", found)
    return found


def open_menu(app, point, name):
    before = app.grab()
    app.right_click(*point)
    app.settled_screenshot(name, changed_from=before)


def type_filter(app, text, shown):
    app.type_text(text)
    app.wait_until(lambda: f"filter '{text}' shows {shown}" in app.told(),
                   f"the list filtered by {text!r} shows {shown}")


def name_in_dialog(app, title, name):
    focus_window(app, title)
    app.key("ctrl+a")
    app.paste_text(name)
    app.key("Return")
    back_to_main(app)


def back_to_main(app):
    """Gives the keyboard back to the main window once the program's other windows are gone."""
    app.wait_until(lambda: app.other_windows() == [], "the dialog is gone")
    app.x11.xdotool("windowfocus", "--sync", app.id)


def test_an_own_template_is_kept_found_renamed_and_deleted(x11, binary, folder):
    # An animation, slow enough for the screen to settle between frames, is kept whole.
    photo = folder / "myface.gif"
    frames = [Image.new("RGB", (123, 77), colour)
              for colour in ((200, 40, 90), (40, 200, 90), (40, 90, 200))]
    frames[0].save(photo, save_all=True, append_images=frames[1:], duration=2000, loop=0)
    name = '狗头/Doge "1"'
    app = Mimora(x11, binary, folder, args=[photo])
    try:
        app.wait_for_canvas((123, 77))
        open_menu(app, CANVAS_POINT, "canvas-menu")
        # 打开图片..., then 最近的图片 (paste is greyed: nothing on the clipboard), 添加为模板.
        app.key("Down", "Down", "Down", "Return")
        focus_window(app, "添加为模板")
        app.x11.grab((0, 0, 1280, 1024)).save(folder / "name-offered.png")
        name_in_dialog(app, "添加为模板", name)
        app.wait_until(lambda: f"template stored {name}" in app.told(), "the template is stored")
        assert app.close() == 0
    finally:
        app.stop()

    store = app.home / ".local/share/mimora/templates"
    index = json.loads((store / "index.json").read_text())["templates"]
    assert [entry["name"] for entry in index] == [name]
    assert (index[0]["width"], index[0]["height"]) == (123, 77)
    assert (store / index[0]["file"]).read_bytes() == photo.read_bytes()

    app = Mimora(x11, binary, folder)
    try:
        app.wait_for_canvas((234, 234))
        app.click(*FIRST_ROW)
        # 狗头 by its pinyin initials, then the first arrow key takes the match.
        type_filter(app, "gtd", 1)
        app.settled_screenshot("filtered")
        app.key("Down")
        app.wait_for_canvas((123, 77))
        # Esc clears the filter first, and only then closes the program.
        app.key("Escape")
        app.wait_until(lambda: "filter '' shows 39" in app.told(), "the filter is cleared")
        assert app.running()

        type_filter(app, "doge", 1)
        open_menu(app, FIRST_ROW, "list-menu")
        app.key("Down", "Return")
        name_in_dialog(app, "重命名模板", "pepe")
        app.wait_until(lambda: "template renamed" in app.told(), "the template is renamed")
        app.key("BackSpace", "BackSpace", "BackSpace", "BackSpace")
        type_filter(app, "pepe", 1)

        open_menu(app, FIRST_ROW, "list-menu-again")
        app.key("Down", "Down", "Return")
        focus_window(app, "删除模板")
        app.key("Return")
        app.wait_until(lambda: "template deleted" in app.told(), "the template is deleted")
        back_to_main(app)
        app.wait_until(lambda: [p.name for p in store.iterdir()] == ["index.json"],
                       "only the index is left")
        assert json.loads((store / "index.json").read_text())["templates"] == []
        # A built-in entry offers no menu: the zoom after the right click shows it was handled.
        app.key("Escape")
        app.wait_until(lambda: "filter '' shows 38" in app.told(), "the filter is cleared")
        app.right_click(*FIRST_ROW)
        app.click(122 + 63, 408 + 20)
        app.wait_for_canvas((135, 84))
        assert app.other_windows() == []
    finally:
        app.stop()


def test_a_damaged_template_is_skipped(x11, binary, folder):
    store = folder / "home/.local/share/mimora/templates"
    store.mkdir(parents=True)
    Image.new("RGB", (90, 60), (20, 90, 200)).save(store / "00000000000000aa.png")
    (store / "00000000000000bb.png").write_bytes(b"this is not a picture, only words")
    entries = [{"name": name, "file": file, "width": 90, "height": 60}
               for name, file in (("good", "00000000000000aa.png"),
                                  ("broken", "00000000000000bb.png"),
                                  ("gone", "00000000000000cc.png"))]
    (store / "index.json").write_text(json.dumps({"format": 1, "templates": entries}))
    app = Mimora(x11, binary, folder)
    try:
        app.wait_for_canvas((234, 234))
        skipped = [line for line in app.log().splitlines() if "skipped" in line]
        assert len(skipped) == 2 and '"broken"' in skipped[0] and '"gone"' in skipped[1]
        app.click(*FIRST_ROW)
        type_filter(app, "broken", 0)
        app.key(*["BackSpace"] * 6)
        type_filter(app, "good", 1)
        app.key("Return")
        app.wait_for_canvas((90, 60))
    finally:
        app.stop()


def test_recent_pictures_list_drops_and_grey_a_missing_file(x11, binary, folder, drag_source):
    first, second = folder / "first.png", folder / "second.png"
    Image.new("RGB", (111, 66), (10, 160, 60)).save(first)
    Image.new("RGB", (99, 88), (160, 10, 60)).save(second)
    app = Mimora(x11, binary, folder)
    try:
        app.wait_for_canvas((234, 234))
        for photo, size in ((first, (111, 66)), (second, (99, 88))):
            app.drop_files(drag_source, [photo], 100, 100)
            app.wait_for_canvas(size)
        assert app.close() == 0
    finally:
        app.stop()
    recent = json.loads((app.home / ".local/share/mimora/recent-pictures.json").read_text())
    assert recent["recent"] == [str(second), str(first)]

    second.unlink()
    app = Mimora(x11, binary, folder)
    try:
        app.wait_for_canvas((234, 234))
        open_menu(app, CANVAS_POINT, "canvas-menu")
        # 打开图片..., 最近的图片; Right opens it on its first entry that is not greyed.
        app.key("Down", "Down", "Right")
        app.settled_screenshot("recent-menu")
        app.key("Return")
        app.wait_for_canvas((111, 66))
    finally:
        app.stop()


def test_resting_on_an_entry_shows_its_picture(mimora):
    mimora.wait_for_canvas((234, 234))
    mimora.move_to(590, 155 + 19 * 3)
    mimora.wait_until(lambda: "thumbnail 3 shown" in mimora.told(), "the thumbnail of 熊猫2")
    mimora.x11.grab((0, 0, 1280, 1024)).save(mimora.folder / "thumbnail.png")
