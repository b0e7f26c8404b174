"""Typing line breaks into the caption box and pasting into the text fields, from the keyboard
and from their menus, with an X clipboard that nobody owns."""

from pixels import dark

CAPTION_EDIT = (406, 21, 406 + 170, 21 + 67)
WIDTH_EDIT = (457 + 16, 324 + 16)


def caption_text(mimora):
    """The caption box's text as the program itself copies it to the clipboard."""
    mimora.click(491, 54)
    mimora.key("ctrl+a", "ctrl+c")
    mimora.wait_until(lambda: "UTF8_STRING" in mimora.x11.clipboard_targets(),
                      "the clipboard holds the copied text")
    return mimora.x11.clipboard_bytes("UTF8_STRING").decode()


def paste_from_menu(mimora, x, y, name):
    """Opens the field's context menu and picks Paste with its key (it may be disabled)."""
    before = mimora.grab()
    mimora.right_click(x, y)
    mimora.settled_screenshot(f"menu-{name}", changed_from=before)
    mimora.key("p", "Escape")


def test_pasting_nothing_changes_nothing(mimora):
    mimora.wait_for_canvas((234, 234))
    assert mimora.x11.clipboard_targets() == [], "the clipboard has an owner already"
    mimora.click(560, 54)
    mimora.key("ctrl+v")
    paste_from_menu(mimora, 491, 54, "caption")
    mimora.click(*WIDTH_EDIT)
    mimora.key("End", "ctrl+v")
    paste_from_menu(mimora, *WIDTH_EDIT, "width")
    assert caption_text(mimora) == "这里修改文字,可拖动"


def test_enter_breaks_lines_and_a_paste_inserts_text(mimora):
    mimora.wait_for_canvas((234, 234))
    mimora.click(491, 54)
    mimora.key("ctrl+a", "Delete", "Return")
    mimora.type_text("a")
    mimora.key("Return", "Return")
    mimora.type_text("b")
    mimora.key("Tab")  # the box's blinking cursor leaves with the focus

    def two_lines():
        image = mimora.grab()
        rows = [y for y in range(CAPTION_EDIT[1], CAPTION_EDIT[3])
                if dark(image, (CAPTION_EDIT[0], y, CAPTION_EDIT[2], y + 1))[0]]
        gaps = [(b, a) for a, b in zip(rows, rows[1:]) if b - a > 3]  # not inside a letter
        return (image, rows, gaps[0]) if len(gaps) == 1 else None
    # 'a' and 'b' with an empty line between them: the gap is taller than the letter 'a'.
    image, rows, (b_top, a_bottom) = mimora.wait_until(two_lines, "two lines of text")
    mimora.screenshot("lines")
    assert b_top - a_bottom > a_bottom - rows[0] + 1, f"no empty line between a and b ({rows})"
    count, box = dark(image, CAPTION_EDIT)
    assert abs((box[0] + box[2]) / 2 - 85) < 6, f"the text is not centred ({box})"
    assert caption_text(mimora) == "\na\n\nb"

    mimora.key("ctrl+End", "ctrl+v")
    assert caption_text(mimora) == "\na\n\nb\na\n\nb"
