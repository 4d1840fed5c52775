#!/usr/bin/env python3
"""Generates assets/level3.json, the art content of room 3 (the laboratory).

Placeholder art that a person can play by looking, drawn with the shared kit (artkit.py, which
also gives the stage layout): items are numbered pictures with a short name, every view says
which item it waits for, drop areas are dashed boxes, wheels show digits, order buttons are
numbered, and every clue names the lock it opens. With 41 items the panel numbers its pages.
Run this script after changing the tables below and check the generated file in.
"""
import os
import sys

from artkit import (SMALL, TEXT_MIN, alpha, build_level, build_scene, child, clamp01, ellipse, in_dark, item, own, rect,
                    room, symbol, text, write)
from levelfile import LevelFile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "level3.json")

# Items: number -> (short name, kind of picture, colour).
ITEMS = {
    1: ("small key", "key", "#c9ced6"),
    2: ("locked case", "box", "#a0704a"),
    3: ("handle", "lever", "#444c5c"),
    4: ("crank", "winder", "#c0a060"),
    5: ("case key", "key", "#d9a441"),
    6: ("fuse", "fuse", "#e06060"),
    7: ("brass key", "key", "#c8a050"),
    8: ("tin box", "tin", "#9fb7c9"),
    9: ("screwdriver", "screwdriver", "#e05a47"),
    10: ("opener", "opener", "#d04848"),
    11: ("folded note", "card", "#e8dcb0"),
    12: ("gear", "gear", "#b8b8b8"),
    13: ("winding key", "winder", "#8a7040"),
    14: ("lever", "lever", "#703030"),
    15: ("crowbar", "crowbar", "#c83c3c"),
    16: ("coin", "coin", "#e8c547"),
    17: ("knob", "knob", "#8a5a3c"),
    18: ("pliers", "pliers", "#7f8fa6"),
    19: ("bulb", "bulb", "#ffe066"),
    20: ("capsule", "capsule", "#5ab0e6"),
    21: ("knife", "knife", "#9aa4ad"),
    22: ("battery", "battery", "#5cc46a"),
    23: ("screwed box", "box", "#6a7a8a"),
    24: ("hour hand", "hand_short", "#303030"),
    25: ("puzzle box", "puzzlebox", "#b5835a"),
    26: ("minute hand", "hand_long", "#303030"),
    27: ("keycard", "card", "#3aa0a0"),
    28: ("red fuse", "fuse", "#c02020"),
    29: ("sealed tin", "tin", "#c0a0c0"),
    30: ("iron key", "key", "#707880"),
    31: ("can opener", "opener", "#3070c0"),
    32: ("gold key", "key", "#f2c230"),
    33: ("blue gear", "gear", "#5080d0"),
    34: ("battery pack", "battery", "#30a0a0"),
    35: ("hand crank", "winder", "#a05030"),
    36: ("music box", "box", "#c08040"),
    37: ("tuning key", "knob", "#d0b060"),
    38: ("leather pouch", "pouch", "#8c5a3e"),
    39: ("lens", "bulb", "#a0e0ff"),
    40: ("silver key", "key", "#e0e0e8"),
    41: ("sealed letter", "card", "#e0d0b0"),
}


def needs(i):
    """How a view names the item it waits for."""
    return "It needs the %s (item %d)." % (ITEMS[i][0], i)


# Spots stand on a grid of the scene: five columns, three rows.
COLS = [60, 175, 290, 405, 520]
ROWS = [62, 184, 306]
CELL_W, CELL_H = 104, 110


def at(col, row, h=CELL_H):
    return (COLS[col], ROWS[row], CELL_W, h)


# --- the spots of the level ---------------------------------------------------------------

# Zoom spots: n -> place, title, look, the art of the view clip's rows (levelfile.py: a caption a
# rest, a frame count a run; a caption may be a function of the row's step) and what the open view
# holds; the rest comes from the level file.


def needing(caption):
    """The caption of a rest that waits for an item: it goes on to name the item."""
    return lambda step: caption + needs(step[1])


def container(place, title, look, final, opening="It is open.", style="door", picture=None):
    """A spot that one item opens; a light one (`style`) shows `picture` in the dark."""
    return dict(at=place, title=title, look=look, style=style, picture=picture,
                chain=[needing("%s is locked. " % title), 10, opening], final=final)


def clicked(place, title, look, tip):
    """A spot that opens with a tap."""
    return dict(at=place, title=title, look=look, chain=[("%s is closed." % title, tip), 8, "%s is open." % title],
                final="rewards")


def wheels(place, title, look, final):
    return dict(at=place, title=title, look=look,
                chain=[lambda step: ("%s with %d number wheels." % (title, step[1][1]), "look at the lock"),
                       lambda step: "Tap a wheel to turn it (1 to %d)." % (step[2] - 1), 10, "%s is open." % title],
                final=final)


def order(place, title, look, final):
    def how(step):
        return "each keeps its mark" if "mark" in step else "a press lights up"

    return dict(at=place, title=title, look=look,
                chain=[lambda step: ("%s with %d buttons under a cover." % (title, step[1][1]), "open the cover"),
                       lambda step: "Press them in order (%s); after a slip, step back." % how(step), 10,
                       "%s clicks open." % title],
                final=final)


def clue(code, lock):
    return ("clue", code, "the code of the %s" % lock)


SPOTS = {
    # scene 1, the laboratory
    1: wheels(at(0, 0), "Wall safe", "metal", "rewards"),
    2: dict(at=at(1, 0), title="Desk", look="wood",
            chain=[("A desk with a drawer.", "the drawer"), 8,
                   needing("In the drawer, a locked box. "), 10, "The box is open."],
            final="rewards"),
    3: container(at(2, 0), "Gear clock", "brass", "rewards", "The clock runs; its door swings open."),
    4: container(at(3, 0), "Tool box", "red", "rewards", "The wire is cut; the lid opens."),
    5: wheels(at(4, 0), "Small safe", "metal", "rewards"),
    6: container(at(0, 1), "Microscope", "green", clue("1 2 3", "seed vault"),
                 "Through the lens: a code on the slide.", style="light", picture=in_dark("microscope")),
    7: container(at(1, 1), "Stopped clock", "brass", "rewards", "The clock chimes and opens."),
    8: wheels(at(2, 1), "Chest", "wood", "rewards"),
    9: dict(at=at(3, 1), title="Shelf", look="wood",
            chain=["A shelf by the wall."], final="rewards"),
    # scene 2, the storeroom
    10: container(at(0, 0), "Display case", "metal", clue("1 3 6 8 7", "panel of 8"),
                  "A card in the case shows a code."),
    11: clicked(at(1, 0), "Cupboard", "wood", "the handle"),
    12: container(at(2, 0), "Wind-up box", "brass", "rewards", "The box plays and springs open."),
    13: dict(at=at(3, 0), title="Crate", look="wood",
             chain=["An open crate."], final="rewards"),
    14: dict(at=at(4, 0), title="Cabinet", look="green",
             chain=[("A cabinet with a latch.", "the latch"), 8,
                    needing("Behind it, a door without a handle. "), 10,
                    "The inner door is open."], final="rewards"),
    15: container(at(0, 1), "Clock face", "brass", "rewards", "The hands meet; a slot opens."),
    16: wheels(at(1, 1), "Switch box", "red", clue("4 3 6", "chest")),
    17: container(at(2, 1), "Power box", "metal", "rewards", "The fuse holds; the box opens."),
    18: clicked(at(3, 1), "Locker", "metal", "the door"),
    19: container(at(4, 1), "Lamp", "brass", "rewards", "The lamp lights a hidden drawer.",
                  style="light", picture=in_dark("lamp")),
    # scene 3, the greenhouse
    20: container(at(0, 0), "Planter", "green", "rewards", "The planter tilts; something was under it."),
    21: dict(at=at(1, 0), title="Potting cabinet", look="wood",
             chain=[needing("The cabinet has no knob. "), 8,
                    needing("The knob is on. The lock wants a coin. "), 10,
                    "The cabinet is open."], final="rewards"),
    22: container(at(2, 0), "Glass case", "metal", "rewards", "The glass case opens."),
    23: container(at(3, 0), "Lever panel", "red", clue("3 4 2 10 8 7", "wall safe"),
                  "The lever moves; a code lights up."),
    24: wheels(at(4, 0), "Seed vault", "green", "rewards"),
    25: container(at(0, 1), "Gear box", "metal", "rewards", "The gears turn; a drawer opens."),
    26: container(at(1, 1), "Card lock", "metal", "rewards", "Card accepted."),
    27: container(at(2, 1), "Winch", "wood", "rewards", "The winch lifts a basket."),
    28: container(at(3, 1), "Small chest", "wood", "rewards", "The chest is open."),
    # scene 4, the vault hall
    29: order(at(0, 0), "Panel of 4", "red", "rewards"),
    30: container(at(1, 0), "Battery slot", "metal", "rewards", "A hatch beside the slot opens."),
    31: order(at(2, 0), "Panel of 8", "red", "rewards"),
    32: container(at(3, 0), "Fuse socket", "metal", ("open", "POWER ON: listen..."), "The power is on.",
                  style="light", picture=in_dark("fuse")),
    33: dict(at=at(0, 1), title="Generator", look="green",
             chain=[needing("The generator has no battery. "), 8,
                    ("The battery is in.", "the switch"), 10, "A compartment opens."],
             final="rewards"),
    34: container(at(1, 1), "Nailed crate", "wood", "rewards", "The crate is open."),
    35: order(at(4, 0, 2 * CELL_H + 12), "Exit door", "metal", ("open", "The door unlocks!")),
    36: order(at(2, 1), "Panel of 14", "red", "rewards"),
}

# Item close-ups: k -> title, look, the art of its rows, contents.
CLOSEUPS = {
    1: dict(title="Locked case", look="wood",
            chain=[needing("The case is locked. "), 10, "A note lies in the case."],
            final=("clue", "11111 222 33 444", "the order of the panel of 4")),
    2: dict(title="Tin box", look="metal",
            chain=[needing("A tin box with a keyhole. "), 8,
                   needing("Unlocked, but the lid is stuck. "), 10, "The tin is open."],
            final="rewards"),
    3: dict(title="Folded note", look="brass", chain=["The note reads:"],
            final=clue("6 5", "small safe")),
    # its opening replays each time it is shown after the drop
    4: dict(title="Capsule", look="metal",
            chain=[needing("The capsule is taped shut. "), 6, 8, 8,
                   "A note was in the capsule."], final=clue("2 1 2 2 1 1", "switch box")),
    5: dict(title="Screwed box", look="metal",
            chain=[needing("The lid is screwed on. "), 10, "The box is open."],
            final="rewards"),
    6: dict(title="Puzzle box", look="wood",
            chain=[("A puzzle box with a sliding panel.", "the panel"), 10, "The box is open."],
            final="rewards"),
    7: dict(title="Sealed tin", look="red", style="lid",
            chain=[("A paper seal holds the lid.", "the seal"), 8,
                   needing("The lid is crimped on. "), 10, "The tin is open."],
            final="rewards"),
    8: dict(title="Music box", look="brass", style="lid",
            chain=[needing("The music box has no key. "), 12,
                   "It plays; the lid shows a tune."], final=("clue", "1 9 3 4 12 13",
                                                                     "the order of the panel of 14")),
    9: dict(title="Leather pouch", look="red", style="lid",
            chain=[("A pouch with a buckle.", "the buckle"), 8, "The pouch is open."],
            final="rewards"),
    10: dict(title="Sealed letter", look="brass", style="lid",
             chain=[("A letter with a wax seal.", "the seal"), 10, "The letter reads:"],
             final=("clue", "9 7 3 5", "the order of the exit door")),
}


# --- the clips of scene 4 -----------------------------------------------------------------


def build_m37():
    """The power drawer: shut without power, slides open when the fuse socket has power, and
    holds the brass key. Labels: a1 (waiting), a2 (opening), a3 (open)."""
    x, y = COLS[3], ROWS[1]
    w, h, run = CELL_W, CELL_H, 16
    labels = {"a1": 1, "a2": 2, "a3": 2 + run}
    nf = labels["a3"]
    d = [rect(0, 0, w, h, fill="#4a4a5a", line="#111111", lw=2, radius=5), text(0, 2, w, 16, "Power drawer", size=TEXT_MIN),
         rect(6, 22, w - 12, h - 30, fill="#1a1a22")]
    for f in range(1, nf + 1):
        o = clamp01((f - 1) / run)
        d.append(rect(6, 22 + (h - 30) * o, w - 12, (h - 30) * (1 - o), fill="#7a7a8a", line="#00000066", lw=1,
                      frames=f) if o < 1 else text(6, h - 22, w - 12, 14, "open", size=TEXT_MIN, color="#a0ffa0", frames=f))
        lamp = "#30d040" if f > 1 else "#d03030"
        d.append(ellipse(w - 16, h - 12, 8, 8, fill=lamp, line="#000000", frames=f))
    d.append(text(6, 50, w - 12, 18, "no power", size=12, color="#ff9090", frames=1))
    kids = [child("obj7_0", item(7, SMALL), w / 2, 56, frames=nf)]
    return child("m37", symbol(own("m37"), frames=nf, labels=labels, draw=d, children=kids), x, y)


def build_exit_view():
    """The exit door as the scene shows it: locked ("a1"), then unlocked with the `door` that
    opens by itself ("a2"). The door's labels: a1 (waiting), a2 (opening: the escape), a3 (the
    level-complete sequence runs), a4 (final page)."""
    _, _, w, h = SPOTS[35]["at"]
    look = "#5a6470"
    frame = [rect(0, 0, w, h, fill="#2a2e34", line="#111111", lw=2, radius=5), text(0, 2, w, 16, "Exit door", size=TEXT_MIN)]
    run = 24
    labels = {"a1": 1, "a2": 2, "a3": 2 + run, "a4": 3 + run}
    nf = labels["a4"]
    dd = [rect(6, 20, w - 12, h - 26, fill="#fff8d0")]
    for f in range(1, nf + 1):
        o = clamp01((f - 2) / run)
        dw = (w - 12) * (1 - o)
        if dw > 1:
            dd.append(rect(6, 20, dw, h - 26, fill=look, line="#222222", lw=2, frames=f))
        if o > 0.5:  # across the whole scene, on a band that keeps it clear of the spots below
            a = 2 * o - 1
            dd.append(rect(-COLS[4], h / 2 - 32, 685, 64, fill=alpha("#000000", 0.75 * a), frames=f))
            dd.append(text(-COLS[4], h / 2 - 20, 685, 40, "You escaped!", size=30, color=alpha("#ffe080", a), frames=f))
    door = symbol(own("door"), frames=nf, labels=labels, draw=dd)
    locked = [rect(6, 20, w - 12, h - 26, fill=look, line="#222222", lw=2, frames=1),
              ellipse(w - 30, h / 2, 12, 12, fill="#d8c040", frames=1),
              rect(w / 2 - 44, 40, 88, 44, fill="#202020", radius=4, frames=1),
              text(w / 2 - 44, 40, 88, 44, "12 buttons", size=12, color="#ff8080", frames=1),
              text(0, h - 30, w, 20, "locked", size=12, color="#ff8080", frames=1)]
    return symbol(own("m35_2"), frames=2, labels={"a1": 1, "a2": 2}, draw=frame + locked,
                  children=[child("door", door, 0, 0, frames=2)])


# --- scenes ---------------------------------------------------------------------------------

SCENES = {
    1: dict(title="Laboratory", wall="#3e4a5a", floor="#28303a", loose={37: (560, 360)}),
    2: dict(title="Storeroom", wall="#5a4a3c", floor="#3a2c20", loose={}),
    3: dict(title="Greenhouse", wall="#3a5a40", floor="#2a3a24", loose={}),
    # the exit door's "You escaped!" runs across its neighbours: it stands on top of them
    4: dict(title="Vault hall", wall="#4a4450", floor="#2c2830", loose={}, top=[35]),
}


def main():
    room("L3_", ITEMS)
    SPOTS[35]["sceneView"] = build_exit_view()
    level = LevelFile(3)
    spots = level.spots(SPOTS)
    scenes = [build_scene(k, len(SCENES), SCENES[k], spots, [build_m37()] if k == 4 else (), level.loose(k))
              for k in SCENES]
    build_level("Level3", "Room 3", "The Laboratory", "You escaped from the laboratory!", scenes,
                level.closeups(CLOSEUPS), page_marks=True)
    write(sys.argv[1] if len(sys.argv) > 1 else OUT)


if __name__ == "__main__":
    main()
