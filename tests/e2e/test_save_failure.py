"""A save that cannot succeed says so on the button and, with where and why, on standard error;
the desktop stays empty."""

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
    assert list(desktop.iterdir()) == []
