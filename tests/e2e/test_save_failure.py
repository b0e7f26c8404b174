"""A save that cannot succeed says so on the button, with where and why in words a person
understands in a message beside the window, and on standard error; the desktop stays empty."""

from harness import Mimora
from pixels import dark


def test_saving_an_empty_canvas_fails_visibly_and_leaves_nothing(mimora):
    mimora.wait_for_canvas((234, 234))
    mimora.click(256 + 63, 408 + 20, repeat=40)  # 缩小- until the canvas is 0 x 0
    mimora.wait_for_canvas((0, 0))
    button = (515, 396, 515 + 106, 396 + 42)
    before = mimora.settled_screenshot("empty canvas", button)

    mimora.click(515 + 53, 396 + 21)  # 保存到桌面
    after = mimora.settled_screenshot("save failed", button, changed_from=before)
    assert dark(after, button)[0] > 0, "the button shows no text"
    desktop = mimora.home / "Desktop"
    line = mimora.wait_until(
        lambda: next((l for l in mimora.log().splitlines() if "保存失败" in l), None),
        "a line about the failed save on standard error")
    assert line == f"mimora: 保存失败: {desktop}: empty picture", line
    notice = f"notice 保存失败: 无法保存到“{desktop}”：画面是空的（0 × 0）。"
    mimora.wait_until(lambda: notice in mimora.told(), "a message saying why")
    assert list(desktop.iterdir()) == []


def test_a_save_past_the_file_size_limit_fails_and_the_program_lives_on(x11, binary, folder):
    # The template's JPEG needs some 20 KiB; the kernel stops the write at 8 KiB.
    app = Mimora(x11, binary, folder, file_size_limit=8192)
    try:
        app.wait_for_canvas((234, 234))
        app.click(515 + 53, 396 + 21)  # 保存到桌面
        desktop = app.home / "Desktop"
        line = app.wait_until(
            lambda: next((l for l in app.log().splitlines() if "保存失败" in l), None),
            "a line about the failed save on standard error")
        assert line.startswith(f"mimora: 保存失败: {desktop}/"), line
        [notice] = app.wait_until(
            lambda: [t for t in app.told() if t.startswith("notice 保存失败: ")], "a message")
        assert notice.startswith(f"notice 保存失败: 无法保存到“{desktop}/"), notice
        assert notice.endswith("”：文件超出了允许的大小。"), notice
        app.wait_until(app.other_windows, "the message on the screen")
        app.x11.grab((0, 0, 1280, 1024)).save(folder / "file-size-limit.png")
        assert app.running(), "the program died in the save"
        assert list(desktop.iterdir()) == []
        assert app.close() == 0
    finally:
        app.stop()
