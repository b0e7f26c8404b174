"""A caption typed, dragged over the picture, zoomed, then saved and copied: the saved JPEG and
the clipboard's image hold what the screen shows."""

from datetime import datetime, timedelta

from PIL import JpegImagePlugin

from pixels import dark, jpeg_quality_matches, open_image, psnr

PICTURE_BOX = (0, 3, 392, 403)  # the picture's group box, away from the edit box's cursor
CAPTION = (32, 216)  # the caption's laid-out corner; it is 168 x 24, its text centred
TEXT_BOX = (48, 72, 24)  # x offset, width and height of the box's middle, which holds 测试ABC
MOVE = (-27, -196)  # to 5, 20: the sky in the top left corner of template 11, free of dark


def file_name(when):
    """The saved file's name for a local time: the time ends at its last field that is not 0."""
    fields = [(when.hour, "时"), (when.minute, "分"), (when.second, "秒")]
    while fields and fields[-1][0] == 0:
        fields.pop()
    time = "".join(f"{value}{unit}" for value, unit in fields)
    return f"{when.year}年{when.month}月{when.day}日{time}.jpg"


def text_box(corner):
    x, w, h = TEXT_BOX
    return (corner[0] + x, corner[1], corner[0] + x + w, corner[1] + h)


def caption_moved(image, corner, before):
    """None when the text is at corner + MOVE, centred in its box, as wide as 测试ABC and gone
    from corner; else what is wrong."""
    to = (corner[0] + MOVE[0], corner[1] + MOVE[1])
    count, box = dark(image, text_box(to))
    left = dark(image, text_box(corner))[0]
    if count - before["there"] <= 150:
        return f"no caption text where it was dragged ({count} dark pixels)"
    width = box[2] - 1 - box[0]
    if not 40 <= width <= 68:
        return f"the text is {width} px wide, not as wide as 测试ABC"
    if abs(box[0] + box[2] - 1 - 2 * (84 - TEXT_BOX[0])) > 5:
        return f"the text is off its box's centre ({box})"
    if before["here"] - left <= 150:
        return f"the caption's text is still where it started ({left} of {before['here']})"
    return None


def test_caption_typed_dragged_zoomed_saved_and_copied(mimora):
    start = mimora.wait_for_canvas((234, 234))
    mimora.click(460, 154)
    mimora.key(*["Down"] * 11)
    mimora.wait_for_canvas((347, 231))
    chosen = mimora.settled_screenshot("template", PICTURE_BOX, changed_from=start)

    mimora.click(491, 54)
    mimora.key("ctrl+a")
    mimora.type_text("测试ABC")
    # The program's copy of the box's text shows that it has handled every key typed.
    mimora.key("ctrl+a", "ctrl+c")
    mimora.wait_until(lambda: "UTF8_STRING" in mimora.x11.clipboard_targets() and
                      mimora.x11.clipboard_bytes("UTF8_STRING").decode() == "测试ABC",
                      "the caption box holds 测试ABC")
    caption_box = (CAPTION[0], CAPTION[1], CAPTION[0] + 168, CAPTION[1] + 24)
    typed = mimora.settled_screenshot("caption", caption_box, changed_from=chosen)
    to = (CAPTION[0] + MOVE[0], CAPTION[1] + MOVE[1])
    before = {"here": dark(typed, text_box(CAPTION))[0], "there": dark(typed, text_box(to))[0]}
    assert before["there"] < 20, "the caption's destination is already dark"

    grip = (CAPTION[0] + 84, CAPTION[1] + 12)
    mimora.drag(grip, (grip[0] + MOVE[0], grip[1] + MOVE[1]))
    dragged = mimora.wait_for_screen("dragged",
                                     lambda image: caption_moved(image, CAPTION, before))

    mimora.click(122 + 63, 408 + 20)  # 放大+
    mimora.wait_for_canvas((381, 254))
    zoomed = mimora.settled_screenshot("zoomed", PICTURE_BOX, changed_from=dragged)
    canvas = zoomed.crop((5, 16, 5 + 381, 16 + 254))

    desktop = mimora.home / "Desktop"
    t0 = datetime.now().replace(microsecond=0)
    mimora.click(515 + 53, 396 + 21)  # 保存到桌面
    jpeg = mimora.wait_until(lambda: next(desktop.glob("*.jpg"), None), "a JPEG on the desktop")
    t1 = datetime.now()
    assert [p.name for p in desktop.iterdir()] == [jpeg.name], "more than the JPEG appeared"
    seconds = range(int((t1 - t0).total_seconds()) + 1)
    names = [file_name(t0 + timedelta(seconds=s)) for s in seconds]
    assert jpeg.name in names, f"{jpeg.name} is not the local time of the save: {names}"
    with JpegImagePlugin.JpegImageFile(jpeg) as image:
        assert image.size == (381, 254)
        assert JpegImagePlugin.get_sampling(image) == 0, "chroma is subsampled"
        assert jpeg_quality_matches(image, 95)
        image.load()
        saved = image.convert("RGB")
    assert psnr(saved, canvas) > 30, "the saved JPEG differs from the screen"
    x, w, h = TEXT_BOX
    region = (to[0] + x - 5, to[1] - 16, to[0] + x - 5 + w, to[1] - 16 + h)
    assert psnr(saved.crop(region), canvas.crop(region)) > 30, "the caption differs in the file"
    assert caption_moved(saved, (CAPTION[0] - 5, CAPTION[1] - 16), before) is None

    mimora.click(404 + 53, 396 + 21)  # 复制图片
    mimora.wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(),
                      "the clipboard offers image/png")
    copied = open_image(mimora.x11.clipboard_bytes("image/png")).convert("RGB")
    assert copied.size == (381, 254)
    assert psnr(copied, canvas) == float("inf"), "the clipboard's image differs from the screen"

    assert mimora.close() == 0
