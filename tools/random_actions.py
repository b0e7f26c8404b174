"""The random input run's actions: every control, shortcut and menu of the window, dialogs
opened and answered, the clipboard filled by another program, files dropped from another
program, text typed (Chinese too). Every random choice of an action is drawn when the action
is made, before it runs, so one seed always gives the same actions in the same order whatever
the program does meanwhile."""

import random

from harness import CLIENT_SIZE

# Client rectangles (left, top, width, height) of the window's controls.
CANVAS = (5, 16, 379, 384)
CAPTION = (32, 216, 168, 24)  # the first caption where it starts
TEXT_BOX = (406, 21, 170, 67)
SIZE_BOXES = [(457, 324, 32, 32), (457, 362, 32, 32)]
SLIDERS = [(482, 328, 143, 24), (482, 362, 143, 24), (603, 11, 24, 115)]
LIST = (404, 144, 220, 168)
FONT_BUTTON = (407, 92, 65, 29)
COLOUR_PICKER = (476, 92, 47, 28)
CONTROLS = {"bold": (528, 96, 48, 24), "zoom in": (122, 408, 127, 40),
            "zoom out": (256, 408, 127, 40), "save": (515, 396, 106, 43),
            "copy": (404, 396, 106, 43), "list": LIST, "text box": TEXT_BOX,
            "width box": SIZE_BOXES[0], "height box": SIZE_BOXES[1], "width slider": SLIDERS[0],
            "height slider": SLIDERS[1], "size slider": SLIDERS[2], "canvas": CANVAS,
            "caption": CAPTION}

SHORTCUTS = ["ctrl+s", "ctrl+shift+c", "ctrl+v", "ctrl+0", "ctrl+1", "ctrl+t", "ctrl+shift+t",
             "ctrl+Delete", "ctrl+z", "ctrl+y", "ctrl+shift+z", "space", "comma", "period",
             "bracketleft", "bracketright"]
EDIT_KEYS = ["ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z", "ctrl+shift+z", "ctrl+Delete"]
KEYS = ["Return", "BackSpace", "Delete", "Tab", "shift+Tab", "Up", "Down", "Left", "Right",
        "Home", "End", "Prior", "Next", "space", "ctrl+space", "shift+Return", "ctrl+Return",
        "shift+Insert", "ctrl+Insert", "shift+Delete", "ctrl+Home", "ctrl+End", "F1", "Menu",
        "plus", "minus", "ctrl+plus", "ctrl+minus"]
TEXTS = ["测试", "你好世界", "字体大小", "熊猫头", "表情包", "哈哈哈", "abc", "123", "Ω≈",
         "-5", "0", "99999", "500", "  ", "中文ABC混合", "😀", "\t", "1", "40", "800"]
NAMES = ["测试", "out", "a b", "表情包", "x"]
EXTENSIONS = [".png", ".jpg", ".gif", ".webp", ".jpeg", ".txt", ""]
CLIPBOARD_TYPES = {".png": "image/png", ".gif": "image/gif", ".jpeg": "image/jpeg",
                   ".jpg": "image/jpeg", ".webp": "image/webp", ".bmp": "image/bmp"}

# How often each kind comes, in parts of the sum.
WEIGHTS = {"click": 14, "click-other": 4, "double-click": 3, "right-click": 2, "drag-slider": 4,
           "drag-caption": 4, "drag": 3, "wheel": 5, "type": 6, "key": 8, "shortcut": 12,
           "paste": 5, "menu-canvas": 6, "menu-caption": 4, "menu-text-box": 3,
           "dialog-open": 3, "dialog-save-as": 2, "dialog-font": 2, "dialog-colour": 2,
           "drop": 4, "escape": 1, "clipboard-orphan": 1}


class Actions:
    """The random actions, drawn from one seeded generator."""

    def __init__(self, seed, images):
        self.random = random.Random(seed)
        self.images = images  # good, damaged and animated pictures to open, paste and drop
        self.gifs = [p for p in images if p.suffix == ".gif" and "bad" not in p.parts]

    def inside(self, box, margin=0):
        left, top, width, height = box
        return (left + margin + self.random.randrange(max(1, width - 2 * margin)),
                top + margin + self.random.randrange(max(1, height - 2 * margin)))

    def anywhere(self):
        return self.random.randrange(CLIENT_SIZE[0]), self.random.randrange(CLIENT_SIZE[1])

    def picture(self):
        """Mostly an animation: those have the most to go wrong."""
        return self.random.choice(self.gifs if self.random.random() < 0.4 else self.images)

    def next(self):
        """One action as (kind, description, function of the run)."""
        kind = self.random.choices(list(WEIGHTS), weights=list(WEIGHTS.values()))[0]
        description, act = getattr(self, "_" + kind.replace("-", "_"))()
        return kind, description, act

    # --- the mouse ----------------------------------------------------------------------------
    def _click(self):
        name = self.random.choice(list(CONTROLS))
        x, y = self.inside(CONTROLS[name])
        keys = self.random.choice([(), (), (), ("ctrl",), ("shift",)])
        return (f"click {name} {x},{y} {'+'.join(keys)}".rstrip(),
                lambda run: run.app.click(x, y, modifiers=keys))

    def _click_other(self):
        x, y = self.anywhere()
        button = self.random.choice([1, 1, 2, 8, 9])
        return f"click button {button} {x},{y}", lambda run: run.app.click(x, y, button=button)

    def _double_click(self):
        name = self.random.choice(list(CONTROLS))
        x, y = self.inside(CONTROLS[name])
        return f"double-click {name} {x},{y}", lambda run: run.app.double_click(x, y)

    def _right_click(self):
        x, y = self.anywhere()
        return f"right-click {x},{y}", lambda run: run.app.right_click(x, y)

    def _drag_slider(self):
        box = self.random.choice(SLIDERS)
        start, end = self.inside(box), self.inside(box)
        if self.random.random() < 0.3:  # beyond the ends
            end = (end[0] + self.random.choice([-200, 200]), end[1])
        steps = self.random.randint(1, 8)
        return f"drag slider {start} -> {end}", lambda run: run.app.drag(start, end, steps=steps)

    def _drag_caption(self):
        start = self.inside(CAPTION, 2)
        end = self.inside(CANVAS) if self.random.random() < 0.8 else self.anywhere()
        steps = self.random.randint(2, 12)
        return f"drag caption {start} -> {end}", lambda run: run.app.drag(start, end,
                                                                           steps=steps)

    def _drag(self):
        start, end = self.anywhere(), self.anywhere()
        button = self.random.choice([1, 1, 1, 3])
        steps = self.random.randint(1, 10)
        return (f"drag button {button} {start} -> {end}",
                lambda run: run.app.drag(start, end, button=button, steps=steps))

    def _wheel(self):
        x, y = self.inside(self.random.choice([CANVAS, CANVAS, LIST] + SLIDERS))
        keys = self.random.choice([(), ("ctrl",), ("ctrl",), ("shift",)])
        if self.random.random() < 0.15:  # the horizontal wheel
            button = self.random.choice([6, 7])
            return (f"wheel {x},{y} button {button}",
                    lambda run: run.app.click(x, y, button=button, modifiers=keys))
        clicks = self.random.choice([-5, -3, -1, 1, 3, 5])
        return (f"wheel {x},{y} {clicks:+d} {'+'.join(keys)}".rstrip(),
                lambda run: run.app._with_keys(keys, lambda: run.app.wheel(x, y, clicks)))

    # --- the keyboard -------------------------------------------------------------------------
    def _type(self):
        target = self.random.choice(["text box", "width box", "height box", "as is"])
        point = None if target == "as is" else self.inside(CONTROLS[target], 3)
        select_all = self.random.random() < 0.4
        text = "".join(self.random.choice(TEXTS) for _ in range(self.random.randint(1, 3)))

        def act(run):
            if point:
                run.app.click(*point)
            if select_all:
                run.app.key("ctrl+a")
            run.type_text(text)
        return f"type {text!r} into {target}{' over all' if select_all else ''}", act

    def _key(self):
        keys = [self.random.choice(EDIT_KEYS if self.random.random() < 0.3 else KEYS)
                for _ in range(self.random.randint(1, 3))]
        return f"key {' '.join(keys)}", lambda run: run.app.key(*keys)

    def _shortcut(self):
        key = self.random.choice(SHORTCUTS)
        # The window's shortcuts with the field's focus, and as an edit box has them.
        focus = self.random.choice(["canvas", "text box", "list", "as is"])
        point = None if focus == "as is" else self.inside(CONTROLS[focus], 3)

        def act(run):
            if point:
                run.app.click(*point)
            run.app.key(key)
        return f"shortcut {key} ({focus})", act

    def _escape(self):
        return "key Escape", lambda run: run.app.key("Escape")

    # --- another program ----------------------------------------------------------------------
    def _clipboard_content(self):
        """What another program puts on the clipboard: (description, function of the run)."""
        what = self.random.choice(["picture", "picture", "files", "text"])
        if what == "picture":
            path = self.picture()
            target = CLIPBOARD_TYPES.get(path.suffix, "image/png")
            return f"{target} {path.name}", lambda run: run.x11.offer_clipboard(path, target)
        if what == "files":
            paths = [self.picture() for _ in range(self.random.randint(1, 3))]
            uris = "".join(f"file://{p}\r\n" for p in paths)
            return (f"files {' '.join(p.name for p in paths)}",
                    lambda run: run.offer_text(uris, "text/uri-list"))
        text = self.random.choice(TEXTS)
        return f"text {text!r}", lambda run: run.offer_text(text, "UTF8_STRING")

    def _paste(self):
        description, offer = self._clipboard_content()
        focus = self.random.choice(["canvas", "canvas", "list", "text box"])
        point = self.inside(CONTROLS[focus], 3)

        def act(run):
            offer(run)
            run.app.click(*point)
            run.app.key("ctrl+v")
        return f"paste {description} ({focus})", act

    def _clipboard_orphan(self):
        text = self.random.choice(TEXTS)
        return f"clipboard {text!r} from a program that exits", lambda run: run.orphan(text)

    def _drop(self):
        files = [self.picture() for _ in range(self.random.choice([1, 1, 1, 2, 3]))]
        on_canvas = self.random.random() < 0.8
        x, y = self.inside(CANVAS) if on_canvas else self.anywhere()
        keys = self.random.choice([(), (), ("shift",), ("ctrl",)])
        return (f"drop {' '.join(f.name for f in files)} at {x},{y} {'+'.join(keys)}".rstrip(),
                lambda run: run.drop(files, x, y, keys, on_canvas))

    # --- menus --------------------------------------------------------------------------------
    def _menu(self, where, point):
        """A right click that opens a menu, then an entry picked by keys or a click, or Esc."""
        how = self.random.choices(["keys", "click", "escape"], weights=[60, 25, 15])[0]
        downs = self.random.randint(1, 16)
        fraction = self.random.random()

        def act(run):
            run.app.right_click(*point)
            menu = run.wait_for_window(lambda w: w.is_menu(), timeout=5)
            if menu is None:
                return
            run.note_menu(where, menu)
            if how == "keys":
                run.app.key(*(["Down"] * downs), "Return")
            elif how == "click":
                x, y, width, height = menu.geometry
                run.x11.xdotool("mousemove", x + width // 2, y + 3 + int(fraction * (height - 6)),
                                "click", 1)
            else:
                run.app.key("Escape")
        detail = {"keys": f"Down×{downs} Return", "click": f"click at {fraction:.0%} down",
                  "escape": "Escape"}[how]
        return f"menu {where} at {point}: {detail}", act

    def _menu_canvas(self):
        # Beside the caption where it starts; a caption moved there opens its own menu.
        left, top, width, height = CANVAS
        x, y = self.inside(CANVAS)
        while CAPTION[1] - 4 <= y <= CAPTION[1] + CAPTION[3] + 4:
            y = top + self.random.randrange(height)
        return self._menu("canvas", (x, y))

    def _menu_caption(self):
        return self._menu("caption", self.inside(CAPTION, 2))

    def _menu_text_box(self):
        return self._menu("text box", self.inside(TEXT_BOX, 3))

    # --- dialogs ------------------------------------------------------------------------------
    def _dialog(self, name, opening, answers):
        """Opens a modal dialog and answers it: answers maps a choice's description to what
        it does to the dialog (function of the run and the dialog's window)."""
        choice = self.random.choice(list(answers))

        def act(run):
            opening(run)
            dialog = run.wait_for_window(lambda w: not w.popup, timeout=10)
            if dialog is None:
                return
            run.x11.xdotool("windowfocus", "--sync", dialog.id)
            answers[choice](run)
        return f"{name}: {choice}", act

    def _dialog_open(self):
        path = self.picture()
        tabs = self.random.randint(1, 4)
        return self._dialog("dialog open (ctrl+o)", lambda run: run.app.key("ctrl+o"), {
            "Escape": lambda run: run.app.key("Escape"),
            f"pick {path.name}": lambda run: (run.type_text(str(path)),
                                              run.app.key("Return")),
            f"Tab×{tabs} Down Return": lambda run: run.app.key(*(["Tab"] * tabs), "Down",
                                                                "Return"),
        })

    def _dialog_save_as(self):
        name = self.random.choice(NAMES) + self.random.choice(EXTENSIONS)
        return self._dialog("dialog save as (ctrl+shift+s)",
                            lambda run: run.app.key("ctrl+shift+s"), {
            "Escape": lambda run: run.app.key("Escape"),
            "Return": lambda run: run.app.key("Return"),
            f"name {name!r}": lambda run: (run.app.key("ctrl+a"), run.type_text(name),
                                           run.app.key("Return")),
        })

    def _dialog_font(self):
        point = self.inside(FONT_BUTTON, 2)
        downs = [self.random.randint(0, 12) for _ in range(2)]
        return self._dialog("dialog font (字体修改)", lambda run: run.app.click(*point), {
            "Escape": lambda run: run.app.key("Escape"),
            "Return": lambda run: run.app.key("Return"),
            f"Down×{downs[0]} Tab Down×{downs[1]} Return": lambda run: run.app.key(
                *(["Down"] * downs[0]), "Tab", *(["Down"] * downs[1]), "Return"),
        })

    def _dialog_colour(self):
        """The picker's palette, then a swatch, the way to other colours, or Esc; a colour
        dialog that comes is answered too."""
        point = self.inside(COLOUR_PICKER, 2)
        fraction = (self.random.random(), self.random.random())
        tabs = self.random.randint(1, 12)
        moves = self.random.choices(["Down", "Up", "Right", "Left"], k=self.random.randint(1, 5))
        answers = {"Escape": ("Escape",), "Return": ("Return",),
                   f"Tab×{tabs} {' '.join(moves)} Return": ("Tab",) * tabs + (*moves, "Return")}
        choice = self.random.choice(["escape", "click", "click"])
        answer = self.random.choice(list(answers))

        def act(run):
            run.app.click(*point)
            palette = run.wait_for_window(lambda w: w.popup, timeout=10)
            if palette is None:
                return
            if choice == "escape":
                run.app.key("Escape")
                return
            x, y, width, height = palette.geometry
            run.x11.xdotool("mousemove", x + int(fraction[0] * width),
                            y + int(fraction[1] * height), "click", 1)
            dialog = run.wait_for_window(lambda w: not w.popup, timeout=3)
            if dialog is not None:
                run.x11.xdotool("windowfocus", "--sync", dialog.id)
                run.app.key(*answers[answer])
        detail = "Escape" if choice == "escape" else (
            f"click at {fraction[0]:.0%},{fraction[1]:.0%}, a dialog: {answer}")
        return f"colour picker: {detail}", act
