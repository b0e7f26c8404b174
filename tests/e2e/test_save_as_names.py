"""另存为... with a name typed without an extension saves a PNG of a still picture; a link that
points to nothing is not replaced without asking."""

import os

from PIL import Image

from harness import wait_until


def windows(mimora, title):
    return [w.decode() for w in mimora.x11.run("xdotool", "search", "--onlyvisible", "--name",
                                               f"^{title}$", check=False).split()]


def save_as(mimora, name):
    """Types name into the save dialog over the proposed one and takes it; returns the dialog."""
    mimora.key("ctrl+shift+s")
    dialog = wait_until(lambda: windows(mimora, "另存为"), "the save dialog")[0]
    mimora.x11.xdotool("windowfocus", "--sync", dialog)
    mimora.key("ctrl+a")
    mimora.type_text(name)
    mimora.key("Return")
    return dialog


def test_a_bare_name_saves_a_png(mimora):
    mimora.wait_for_canvas((234, 234))
    desktop = mimora.home / "Desktop"
    save_as(mimora, "meme")
    saved = desktop / "meme.png"
    wait_until(lambda: saved.exists(), "meme.png on the desktop")
    assert sorted(p.name for p in desktop.iterdir()) == ["meme.png"]
    with Image.open(saved) as picture:
        assert picture.format == "PNG" and picture.size == (234, 234)


def test_a_link_to_nothing_is_replaced_only_when_the_person_agrees(mimora, folder):
    mimora.wait_for_canvas((234, 234))
    desktop = mimora.home / "Desktop"
    link = desktop / "meme.png"
    os.symlink(folder / "gone.png", link)

    dialog = save_as(mimora, "meme.png")
    [question] = wait_until(lambda: [w for w in windows(mimora, "另存为") if w != dialog],
                            "the question whether to replace the link")
    mimora.x11.grab((0, 0, 1280, 1024)).save(folder / "asks-to-replace-link.png")
    mimora.x11.xdotool("windowfocus", "--sync", question)
    mimora.key("alt+n")  # no: back in the dialog, nothing written
    def the_dialog_alone():
        shown = windows(mimora, "另存为")
        return shown if len(shown) == 1 and question not in shown else None

    [dialog] = wait_until(the_dialog_alone, "the question gone, the dialog open again")
    assert link.is_symlink() and not (folder / "gone.png").exists()

    mimora.x11.xdotool("windowfocus", "--sync", dialog)
    mimora.key("Return")
    [question] = wait_until(lambda: [w for w in windows(mimora, "另存为") if w != dialog],
                            "the question asked again")
    mimora.x11.xdotool("windowfocus", "--sync", question)
    mimora.key("alt+y")
    wait_until(lambda: not link.is_symlink() and link.exists(), "the link replaced by the file")
    with Image.open(link) as picture:
        assert picture.format == "PNG"
    assert not (folder / "gone.png").exists()
