"""`mimora FILE` shows the file once started; a file that is no picture leaves template 0. Names
are bytes (not necessarily UTF-8), file URLs of this machine open, other URLs are refused, and
options are long only."""

import os
import subprocess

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
        app.wait_until(lambda: "no readable picture" in app.log(), "the program's complaint")
    finally:
        app.stop()


def test_a_name_that_is_no_utf8_opens(x11, binary, folder):
    # "你好" in GBK, as zip archives made on Chinese Windows name their files.
    name = os.fsencode(folder) + b"/\xc4\xe3\xba\xc3.png"
    Image.new("RGB", (150, 100), (200, 30, 30)).save(open(name, "wb"), "PNG")
    app = Mimora(x11, binary, folder, args=[name])
    try:
        shown = app.wait_for_canvas((150, 100))
        assert shown.getpixel((5 + 75, 16 + 50)) == (200, 30, 30)
    finally:
        app.stop()


def test_file_urls_of_this_machine_open_and_web_urls_are_refused(x11, binary, folder):
    photo = folder / "url photo.png"
    Image.new("RGB", (140, 110), (30, 200, 30)).save(photo)
    web = "https://example.org/a.png"
    url = "file://localhost" + str(photo).replace(" ", "%20")
    app = Mimora(x11, binary, folder, args=[web, url])
    try:
        shown = app.wait_for_canvas((140, 110))
        assert shown.getpixel((5 + 70, 16 + 55)) == (30, 200, 30)
        assert f"只能打开本机文件: {web}" in app.log()
    finally:
        app.stop()


def test_options_are_long_only(x11, binary, folder):
    dash = folder / "-dash.png"
    Image.new("RGB", (130, 90), (30, 30, 200)).save(dash)
    done = subprocess.run([str(binary), "-dash.png"], cwd=folder, env=x11.env,
                          capture_output=True, timeout=20)
    assert done.returncode == 1
    error = done.stderr.decode()
    assert "-dash.png" in error and "mimora -- -dash.png" in error, error
    assert not done.stdout

    app = Mimora(x11, binary, folder, args=["--", dash])
    try:
        app.wait_for_canvas((130, 90))
    finally:
        app.stop()


def test_the_window_comes_up_whatever_the_command_line_holds(x11, binary, folder):
    # 500 names of a 255 MB file that is no picture (sparse: it costs no disk). Read whole one
    # after another on the UI thread, they kept the window away for over a minute.
    big = folder / "big.bin"
    with open(big, "wb") as file:
        file.write(b"no picture at all")
        file.truncate(255 << 20)
    photo = folder / "last.png"
    Image.new("RGB", (120, 80), (200, 200, 30)).save(photo)
    app = Mimora(x11, binary, folder, args=[big] * 500 + [photo])
    try:
        app.wait_for_canvas((120, 80))
    finally:
        app.stop()
