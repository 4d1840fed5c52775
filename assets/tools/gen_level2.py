#!/usr/bin/env python3
"""Generates assets/level2.json, the art content of room 2 (the greenhouse).

Placeholder art a person can play by looking, laid out from the tables below with the shared kit
(artkit.py, which also gives the stage layout): items are numbered pictures with a short name,
drop areas are dashed boxes, wheels show digits, the turntable's buttons are numbered and every
clue view shows its clue. The clips that only this room has are drawn here: the exit door, the
statue, the colour wheel, the engraving under the magnifier, the bonsai that turns and the two
sockets of the lamp room. Run this script after changing the tables and check the file in.
"""
import math
import os
import sys

from artkit import (LOOKS, SMALL, TEXT_MIN, add_children, alpha, build_level, build_scene, build_spot, child, clamp01,
                    dashed_rect, ellipse, in_dark, item, line, own, poly, rect, room, symbol, text, write)
from levelfile import LevelFile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "level2.json")
DARK = "#222222"


# --- the room's own item pictures, inside the box (-24, -26)..(24, 10) -----------------------


def shovel(c):
    return [rect(-3, -26, 6, 22, fill="#8a5a3c", line=DARK), rect(-8, -28, 16, 4, fill="#8a5a3c", line=DARK),
            poly([(-12, -4), (12, -4), (10, 8), (0, 12), (-10, 8)], fill=c, line=DARK)]


def tap_handle(c):
    return [rect(-22, -12, 44, 8, fill=c, line=DARK, radius=3), rect(-4, -26, 8, 36, fill=c, line=DARK, radius=3),
            ellipse(-6, -14, 12, 12, fill="#d0d0d0", line=DARK)]


def watering_can(c):
    return [rect(-16, -18, 26, 26, fill=c, line=DARK, radius=4), poly([(10, -6), (24, -20), (26, -16), (10, 0)], fill=c, line=DARK),
            line([(-16, -14), (-24, -6), (-16, 4)], DARK, 3)]


def magnifier(c):
    return [ellipse(-20, -26, 28, 28, fill="#cfe8f4", line=c, lw=4), line([(4, -2), (20, 10)], "#6a4a2c", 6)]


def slide(c):
    return [rect(-20, -24, 40, 32, fill="#f0f0f0", line=DARK), rect(-13, -17, 26, 18, fill=c, line=DARK),
            line([(-9, -12), (9, -12)], "#ffffff80", 2), line([(-9, -8), (5, -8)], "#ffffff80", 2),
            line([(-9, -4), (7, -4)], "#ffffff80", 2)]


def hammer(c):
    return [rect(-3, -14, 6, 26, fill="#8a5a3c", line=DARK), rect(-18, -26, 36, 12, fill=c, line=DARK, radius=2)]


def shears(c):
    return [poly([(-2, -6), (22, -26), (24, -22), (2, -2)], fill="#d8dde2", line=DARK),
            poly([(2, -6), (-22, -26), (-24, -22), (-2, -2)], fill="#d8dde2", line=DARK),
            ellipse(-16, -2, 12, 12, line=c, lw=3), ellipse(4, -2, 12, 12, line=c, lw=3)]


def trowel(c):
    return [poly([(-6, -26), (6, -26), (10, -10), (0, -2), (-10, -10)], fill="#c0c8d0", line=DARK),
            rect(-3, -2, 6, 14, fill=c, line=DARK, radius=2)]


def weight(c):
    return [poly([(-14, -14), (14, -14), (20, 8), (-20, 8)], fill=c, line=DARK),
            ellipse(-7, -24, 14, 12, line=DARK, lw=3), line([(-16, 0), (16, 0)], DARK, 2)]


def crown(c):
    return [poly([(-20, 6), (-20, -16), (-10, -6), (0, -24), (10, -6), (20, -16), (20, 6)], fill=c, line=DARK),
            ellipse(-3, -6, 6, 6, fill="#d04040")]


def orb(c):
    return [ellipse(-16, -26, 32, 32, fill=c, line=DARK, lw=2), ellipse(-9, -20, 10, 8, fill="#ffffff90")]


def wrench(c):
    return [poly([(-20, 6), (8, -16), (12, -12), (-16, 10)], fill=c, line=DARK),
            ellipse(4, -26, 20, 20, fill=c, line=DARK), rect(11, -28, 6, 10, fill="#f4efe4")]


def crank(c):
    return [line([(-18, 6), (-18, -18), (14, -18), (14, -6)], c, 5), ellipse(8, -8, 12, 18, fill="#8a5a3c", line=DARK)]


KINDS = {"shovel": shovel, "taphandle": tap_handle, "can": watering_can, "magnifier": magnifier, "slide": slide,
         "hammer": hammer, "shears": shears, "trowel": trowel, "weight": weight, "crown": crown, "orb": orb,
         "wrench": wrench, "crank": crank}

# Items: number -> (short name, kind of picture, colour).
ITEMS = {
    1: ("jewel box", "box", "#b04a8a"),
    2: ("shovel", "shovel", "#9aa4ad"),
    3: ("small key", "key", "#c9ced6"),
    4: ("tap handle", "taphandle", "#d03a3a"),
    5: ("watering can", "can", "#3a9a5a"),
    6: ("magnifier", "magnifier", "#8a6a2a"),
    7: ("wire cutters", "pliers", "#d06a30"),
    8: ("tied pouch", "pouch", "#8c6a9e"),
    9: ("photo slide", "slide", "#3a6ab0"),
    10: ("hammer", "hammer", "#707880"),
    11: ("small gear", "gear", "#d0a040"),
    12: ("middle gear", "gear", "#a0a8b0"),
    13: ("big gear", "gear", "#b07040"),
    14: ("shears", "shears", "#d03a3a"),
    15: ("trowel", "trowel", "#3a8a3a"),
    16: ("bronze weight", "weight", "#b0703a"),
    17: ("silver weight", "weight", "#c8ccd4"),
    18: ("stone crown", "crown", "#a8a090"),
    19: ("red orb", "orb", "#e03030"),
    20: ("blue orb", "orb", "#3060e0"),
    21: ("wrench", "wrench", "#7f8fa6"),
    22: ("green bulb", "bulb", "#50d050"),
    23: ("yellow bulb", "bulb", "#f0d020"),
    24: ("tiny key", "key", "#f2c230"),
    25: ("screwdriver", "screwdriver", "#e05a47"),
    26: ("locked tin", "tin", "#9fb7c9"),
    27: ("crank handle", "crank", "#606870"),
    28: ("brass key", "key", "#d9a441"),
    29: ("lever", "lever", "#444c5c"),
    30: ("exit card", "card", "#3aa0a0"),
}

LOOKS["stone"] = {"bg": "#24262a", "body": "#8a8a84", "inside": "#2a2a28", "door": "#a8a8a0"}
LOOKS["leaf"] = {"bg": "#16241a", "body": "#4a7a3a", "inside": "#1a2a14", "door": "#6a9a50"}

# --- the spots the kit draws from their chains -------------------------------------------------
# n -> place (x, y, w, h) in the scene, title, look, reveal style, the art of the view clip's rows
# (levelfile.py: a caption a rest, a frame count a run) and what the open view holds; the rest
# comes from the level file.
LOCK = "look at the lock"
SPOTS = {
    1: dict(at=(80, 80, 120, 130), title="Well winch", look="wood",
            chain=["The winch has lost its handle.", 12,
                   "The bucket comes up. Something lies in it."],
            final=("open", "the bucket comes up", "")),
    2: dict(at=(280, 70, 130, 100), title="Projector", look="metal", style="light", picture=in_dark("projector"),
            chain=["An old slide projector. It is empty.", 10,
                   "The slide shows numbers on the wall."],
            final=("clue", "5 6 1", "the safe in the hall")),
    3: dict(at=(450, 250, 130, 110), title="Wired crate", look="wood",
            chain=["Wire is wound tight round the crate.", 10, "The crate is open."],
            final="rewards"),
    4: dict(at=(70, 80, 110, 140), title="Cabinet", look="wood",
            chain=["The cabinet is locked.", 10, "The cabinet is open."],
            final="rewards"),
    5: dict(at=(240, 70, 110, 80), title="Vent", look="metal",
            chain=["The vent cover is screwed on.", 10, "The vent is open."],
            final="rewards"),
    6: dict(at=(400, 90, 100, 110), title="Water tap", look="metal",
            chain=["The tap has no handle.", 10, "Water! The can under it is full."],
            final="rewards"),
    7: dict(at=(470, 260, 140, 110), title="Bolted hatch", look="metal",
            chain=["A hatch held by a big bolt.", 10, "The hatch is open."],
            final="rewards"),
    8: dict(at=(80, 250, 100, 110), title="Clay vase", look="red",
            chain=["Something rattles in the sealed vase.", 10, "The vase breaks."],
            final="rewards"),
    9: dict(at=(270, 60, 130, 290), title="Exit door", look="metal", style="light", picture=lambda box: exit_door_drawing(box),
            chain=["The exit door has a card reader.", 12, "Card accepted. The door opens!"],
            final=("open", "OPEN")),
    10: dict(at=(450, 80, 130, 120), title="Safe", look="metal",
             chain=[("A safe with a three-number lock.", LOCK), "Tap a wheel to turn it.",
                    10, "The safe is open."],
             final="rewards"),
    11: dict(at=(450, 250, 130, 110), title="Glass case", look="metal",
             chain=["A locked glass case.", 10, "The glass breaks."],
             final="rewards"),
    12: dict(at=(70, 60, 120, 110), title="Gear machine", look="brass",
             chain=["The machine needs a small gear.", 8,
                    "Now a middle gear.", 8, "Now a big gear.", 10,
                    "The gears turn. A drawer opens."],
             final="rewards"),
    13: dict(at=(210, 60, 90, 90), title="Green lamp", look="green", style="light", picture=in_dark("lamp"),
             chain=["A green lamp without a bulb.", 10, "The green lamp is lit."],
             final=("open", "GREEN", "lit")),
    14: dict(at=(70, 240, 120, 110), title="Control box", look="metal",
             chain=["A control box. The lever is missing.", 10, "The box is open."],
             final="rewards"),
    16: dict(at=(480, 60, 90, 90), title="Yellow lamp", look="brass", style="light", picture=in_dark("lamp"),
             chain=["A yellow lamp without a bulb.", 10, "The yellow lamp is lit."],
             final=("open", "YELLOW", "lit")),
    17: dict(at=(210, 190, 110, 100), title="Plaster wall", look="stone",
             chain=["The plaster here sounds hollow.", 10, "The plaster crumbles."],
             final="rewards"),
    21: dict(at=(80, 200, 140, 130), title="Balance scale", look="brass",
             chain=["A balance scale. The empty left pan has a bronze rim.", 8,
                    "The empty right pan has a silver rim.", 10, "Balanced! A drawer opens."],
             final="rewards"),
    22: dict(at=(290, 60, 130, 290), title="Statue", look="stone", style="light", picture=lambda box: statue_in_view(box),
             chain=["A stone king. His head is bare.", 12, "The crown fits. The statue moves!"],
             final=("open", "the statue moves")),
    23: dict(at=(470, 200, 130, 120), title="Number chest", look="wood",
             chain=[("A chest with a three-number lock.", LOCK), "Tap a wheel to turn it.",
                    10, "The chest is open."],
             final="rewards"),
    24: dict(at=(80, 290, 120, 90), title="Soil patch", look="leaf",
             chain=["Hard soil. Something is buried here.", 12, "Dug up!"],
             final=("open", "something is dug up", "")),
    25: dict(at=(240, 250, 150, 120), title="Planter", look="leaf",
             chain=["A planter of hard dry earth.", 8, "The hole is dug.",
                    "The seeds are dry. They need water.", 12, "A flower opens."],
             final="rewards"),
    26: dict(at=(430, 70, 150, 150), title="Hedge", look="leaf",
             chain=["A thick hedge. Something shines inside.", 12, "The hedge is trimmed."],
             final=("open", "the hedge is trimmed", "")),
    27: dict(at=(80, 70, 140, 150), title="Bonsai", look="wood",
             chain=[("A bonsai on a turntable with two buttons.", "look at the buttons"),
                    "1 turns the tree left, 2 right. After a wrong turn, step back and retry.", 12,
                    "A tiny drawer opens under the tree."],
             final="rewards"),
}

# Item close-ups: k -> title, look, the art of its rows, contents.
CLOSEUPS = {
    1: dict(title="Jewel box", look="red",
            chain=["The jewel box is locked.", 10, "The jewel box is open."],
            final="rewards"),
    2: dict(title="Tied pouch", look="red", style="lid",
            chain=[("A pouch tied with a string.", "the string"), 8, "The pouch is open."],
            final="rewards"),
    3: dict(title="Locked tin", look="metal", style="lid",
            chain=["The tin has a tiny keyhole.", 10, "The tin is open."],
            final="rewards"),
}

SCENES = {
    1: dict(title="Potting shed", wall="#4a5a3c", floor="#33301f", loose={25: (250, 385)}),
    2: dict(title="Workshop", wall="#4a5058", floor="#2c3036", loose={}),
    3: dict(title="Hall", wall="#4a3a4a", floor="#2e2230", loose={20: (200, 390)}),
    4: dict(title="Lamp room", wall="#3a3a52", floor="#22222e", loose={}),
    5: dict(title="Statue court", wall="#5a5a50", floor="#3a3a32", loose={1: (560, 390)}),
    6: dict(title="Garden", wall="#3c5a44", floor="#2e3a1e", loose={2: (530, 385)}),
}


# --- the clips of this room alone ---------------------------------------------------------------


def scene_view_box(name, w, h, title, look, labels):
    """A scene-view clip whose label k shows the shapes labels[k - 1] over the spot's frame."""
    d = [rect(0, 0, w, h, fill=look["body"], line="#1a1a1a", lw=2, radius=5), text(0, 2, w, 16, title, size=TEXT_MIN)]
    for f, shapes in enumerate(labels, start=1):
        d += [dict(s, frames=[f, f]) for s in shapes]
    return symbol(name, frames=len(labels), labels={"a%d" % k: k for k in range(1, len(labels) + 1)}, draw=d)


def door_clip(w, h):
    """The exit door inside spot 9's scene view: closed, opening (the escape), open."""
    run = 24
    labels = {"a1": 1, "a2": 2, "a3": 2 + run, "a4": 3 + run}
    d = [rect(0, 0, w, h, fill="#fff8d0")]
    for f in range(1, labels["a4"] + 1):
        o = clamp01((f - 1) / run)
        dw = w * (1 - o)
        if dw > 1:
            d.append(rect(0, 0, dw, h, fill="#5a6470", line="#222222", lw=2, frames=[f, f]))
            if dw > 24:
                d.append(rect(dw - 16, h / 2 - 18, 8, 36, fill="#c0c0c0", frames=[f, f]))
    d.append(text(0, h / 2 - 20, w, 40, "EXIT", size=22, color="#3a3010", frames=[labels["a3"], labels["a4"]]))
    return symbol(own("Door"), frames=labels["a4"], labels=labels, draw=d)


def spot9_scene_view(w, h):
    box = (6, 20, w - 12, h - 34)
    closed = [rect(*box, fill="#5a6470", line="#222222", lw=2), rect(box[0] + box[2] - 22, h / 2 - 18, 8, 36, fill="#c0c0c0"),
              rect(box[0] + 20, box[1] + 30, box[2] - 40, 30, fill="#101820", radius=4),
              text(box[0] + 20, box[1] + 30, box[2] - 40, 30, "card", size=12, color="#40e0e0")]
    name = scene_view_box(own("m9_2"), w, h, "Exit door", LOOKS["metal"], [closed, [rect(*box, fill="#101010")]])
    add_children(name, [child("door", door_clip(box[2], box[3]), box[0], box[1], frames=2)])
    return name


def statue_drawing(cx, base, arm_up, crowned):
    """A stone king standing on `base`; his right arm goes from down (0) to up (1)."""
    s = "#a8a8a0"
    d = [rect(cx - 40, base - 24, 80, 24, fill="#7a7a72", line=DARK), rect(cx - 22, base - 130, 44, 106, fill=s, line=DARK, radius=6),
         ellipse(cx - 16, base - 166, 32, 36, fill=s, line=DARK), line([(cx - 22, base - 120), (cx - 40, base - 70)], s, 10)]
    a = math.pi * (0.65 - 0.55 * arm_up)
    hx, hy = cx + 22 + 46 * math.cos(a), base - 120 + 46 * math.sin(a)
    d.append(line([(cx + 22, base - 120), (hx, hy)], s, 10))
    if crowned:
        d += [poly([(cx - 16, base - 164), (cx - 16, base - 180), (cx - 8, base - 170), (cx, base - 186), (cx + 8, base - 170),
                    (cx + 16, base - 180), (cx + 16, base - 164)], fill="#a8a090", line=DARK)]
    return d, (hx, hy)


def statue_in_view(box):
    """The statue in its zoom view's dark: the bare-headed king, waiting for his crown."""
    ix, iy, iw, ih = box
    return statue_drawing(ix + iw / 2, iy + ih - 10, 0.0, False)[0]


def exit_door_drawing(box):
    """The exit door in its zoom view's dark, with its card reader beside the handle."""
    ix, iy, iw, ih = box
    x, w = ix + iw / 2 - 80, 160
    return [rect(x, iy + 8, w, ih - 8, fill="#3a424c", line="#8a929c", lw=3),
            rect(x + w - 24, iy + ih / 2 - 20, 10, 40, fill="#8a929c"),
            rect(x + w + 14, iy + ih / 2 - 50, 44, 70, fill="#101820", line="#8a929c", lw=2, radius=4),
            line([(x + w + 22, iy + ih / 2 - 30), (x + w + 50, iy + ih / 2 - 30)], "#40e0e0", 4),
            ellipse(x + w + 30, iy + ih / 2, 12, 12, fill="#d03030")]


def statue_clip(w, h):
    """The statue of spot 22's scene view: crowned, it raises its hand and holds out the red orb."""
    run = 16
    labels = {"a1": 1, "a2": 2, "a3": 2 + run}
    d = []
    for f in range(1, labels["a3"] + 1):
        shapes, _ = statue_drawing(w / 2, h - 6, clamp01((f - 1) / run), True)
        d += [dict(s, frames=[f, f]) for s in shapes]
    _, (hx, hy) = statue_drawing(w / 2, h - 6, 1.0, True)
    kids = [child("obj19_0", item(19, SMALL), hx, hy - 16, frames=labels["a3"])]
    return symbol(own("Statue"), frames=labels["a3"], labels=labels, draw=d, children=kids)


def spot22_scene_view(w, h):
    box = (6, 20, w - 12, h - 34)
    bare, _ = statue_drawing(box[0] + box[2] / 2, box[1] + box[3] - 6, 0.0, False)
    name = scene_view_box(own("m22_2"), w, h, "Statue", LOOKS["stone"], [bare, []])
    add_children(name, [child("statue", statue_clip(box[2], box[3]), box[0], box[1], frames=2)])
    return name


def spot25_scene_view():
    """The planter: an item lies in the dug hole (label a2) before the flower opens (a3)."""
    add_children(own("m25_2"), [child("obj3_0", item(3, SMALL), 75, 62, frames=2)])


COLOURS = [("#50d050", "green"), ("#f0d020", "yellow"), ("#e03030", "red"), ("#3060e0", "blue")]


def wheel_shapes(cx, cy, r, lit, turn=0.0):
    """The colour wheel: four quarters, dark until the four colours of the lamp room are lit."""
    d = [ellipse(cx - r - 4, cy - r - 4, 2 * r + 8, 2 * r + 8, fill="#202020")]
    for q, (col, _) in enumerate(COLOURS):
        pts = [(cx, cy)]
        for j in range(9):
            a = turn + math.pi / 2 * (q + j / 8)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        d.append(poly(pts, fill=col if lit else alpha(col, 0.25), line="#000000"))
    return d


def spot15_view():
    """The colour wheel's zoom view: on every opening it spins and shows the turntable's order."""
    run = 14
    labels = {"a1": 1, "a2": 2, "a3": 2 + run}
    nf = labels["a3"]
    look = LOOKS["metal"]
    d = [rect(0, 0, 800, 480, fill=look["bg"]), rect(30, 42, 640, 370, fill="#00000040", radius=10),
         text(30, 42, 640, 30, "Colour wheel", size=20), rect(50, 76, 600, 300, fill=look["body"], line="#1a1a1a", lw=3, radius=6)]
    for f in range(1, nf + 1):
        t = clamp01((f - 1) / run)
        d += [dict(s, frames=[f, f]) for s in wheel_shapes(200, 226, 110, True, turn=t * 2 * math.pi)]
        if t > 0.3:
            a = clamp01((t - 0.3) / 0.5)
            d += [rect(360, 140, 260, 170, fill=alpha("#fdf8e4", a), line=alpha("#8a7a50", a), lw=2, frames=[f, f]),
                  text(360, 150, 260, 22, "the bonsai buttons", size=14, color=alpha("#5a4a2a", a), frames=[f, f]),
                  text(360, 185, 260, 70, "2 1 2 1", size=44, color=alpha("#1a1a1a", a), frames=[f, f])]
    d.append(text(30, 384, 640, 28, "The lamps are lit. The wheel spins and stops.", size=14, color="#fff6d0"))
    return symbol(own("m15_1"), frames=nf, labels=labels, draw=d)


def spot15_scene_view(w, h):
    cx, cy, r = w / 2, 20 + (h - 34) / 2, (h - 40) / 2
    return scene_view_box(own("m15_2"), w, h, "Colour wheel", LOOKS["metal"],
                          [wheel_shapes(cx, cy, r, False), wheel_shapes(cx, cy, r, True)])


def engraving(x, y, w, h, readable):
    d = [rect(x, y, w, h, fill="#c8b890", line="#6a5a3a", lw=3, radius=6)]
    if readable:
        return d + [text(x, y + 10, w, 22, "the chest in the court", size=14, color="#3a2a10"),
                    text(x, y + 40, w, h - 50, "5 6 9", size=46, color="#1a1a1a")]
    for j in range(4):
        d.append(line([(x + 30, y + 30 + 22 * j), (x + w - 30, y + 30 + 22 * j)], "#8a7a5a", 2))
    return d


def spot18_view():
    """The engraving: the writing is too small to read until the magnifier is held over it. Every
    opening after that plays the magnifier's slide (a3 to a5) again."""
    labels = {"a1": 1, "a2": 2, "a3": 7, "a4": 12, "a5": 17}
    nf = labels["a5"]
    look = LOOKS["stone"]
    px, py, pw, ph = 160, 110, 360, 220
    d = [rect(0, 0, 800, 480, fill=look["bg"]), rect(30, 42, 640, 370, fill="#00000040", radius=10),
         text(30, 42, 640, 30, "Engraving", size=20), rect(50, 76, 600, 300, fill=look["body"], line="#1a1a1a", lw=3, radius=6)]
    d += engraving(px, py, pw, ph, False)
    d.append(text(30, 384, 640, 28, "The writing is far too small to read.", size=14, color="#fff6d0", frames=[1, 1]))
    for f in range(2, nf + 1):
        t = clamp01((f - 2) / (nf - 2))
        a = clamp01((f - labels["a3"]) / (nf - labels["a3"]))
        if a > 0:
            d += [dict(s, frames=[f, f]) for s in engraving(px, py, pw, ph, True)]
            d.append(rect(px, py, pw, ph, fill=alpha("#c8b890", 1 - a), frames=[f, f]))
        lx = 580 - (580 - (px + pw / 2)) * t
        d += [ellipse(lx - 70, py + ph / 2 - 70, 140, 140, line="#8a6a2a", lw=8, frames=[f, f]),
              line([(lx + 50, py + ph / 2 + 50), (lx + 90, py + ph / 2 + 90)], "#6a4a2c", 12, frames=[f, f])]
    d.append(text(30, 384, 640, 28, "Under the magnifier the writing is clear.", size=14, color="#fff6d0", frames=[2, nf]))
    kids = [child("hitMc", own("DropBox"), 580, 220, frames=1)]
    return symbol(own("m18_1"), frames=nf, labels=labels, draw=d, children=kids)


def spot18_plain(w, h):
    return [rect(0, 0, w, h, fill="#c8b890", line="#6a5a3a", lw=2, radius=5, frames=1),
            text(0, 2, w, 16, "Engraving", size=TEXT_MIN, color="#3a2a10", frames=1)] + \
           [line([(14, 28 + 12 * j), (w - 14, 28 + 12 * j)], "#8a7a5a", 1, frames=1) for j in range(4)]


def tree_clip():
    """The bonsai the turntable turns, drawn about its pot's centre (it turns about its origin)."""
    d = [rect(-40, 20, 80, 34, fill="#a0522d", line=DARK, radius=4), line([(0, 20), (0, -20), (-18, -40)], "#6a4a2c", 8),
         line([(0, -10), (22, -34)], "#6a4a2c", 6), ellipse(-56, -80, 60, 50, fill="#3a8a3a", line=DARK),
         ellipse(-6, -72, 56, 46, fill="#4a9a40", line=DARK), ellipse(-30, -104, 56, 40, fill="#2f7a30", line=DARK),
         ellipse(20, -44, 10, 10, fill="#e03030")]
    return symbol(own("Tree"), draw=d)


def spot27_tree():
    """The turning tree on the turntable's view, left of the drawer that holds the reward."""
    add_children(own("m27_1"), [child("Tree", tree_clip(), 160, 190)])


def socket_clip(n, col, name):
    """Scene target m<n>: an empty socket that takes an orb dropped in the scene."""
    w, h, run = 90, 102, 8
    labels = {"a1": 1, "a2": 2, "a3": 2 + run}
    nf = labels["a3"]
    d = [rect(0, 0, w, h, fill="#2a2a32", line=col, lw=3, radius=8), text(0, 2, w, 16, name, size=TEXT_MIN, color=col),
         ellipse(w / 2 - 24, 26, 48, 48, fill="#101014", line=col, lw=2)]
    d += [dict(s, frames=[1, 1]) for s in dashed_rect(w / 2 - 28, 22, 56, 56, "#fff6b0")]  # the drop area, while empty
    d.append(text(0, h - 18, w, 14, "drop the orb", size=TEXT_MIN, color="#fff6b0", frames=[1, 1]))
    for f in range(2, nf + 1):
        t = clamp01((f - 1) / run)
        d.append(ellipse(w / 2 - 20, 30 - 40 * (1 - t), 40, 40, fill=alpha(col, 0.4 + 0.6 * t), line=DARK, frames=[f, f]))
    d.append(text(0, h - 18, w, 14, "lit", size=TEXT_MIN, color=col, frames=[nf, nf]))
    kids = [child("hitMc", own("SocketArea"), w / 2, 50, frames=1)]
    return symbol(own("m%d" % n), frames=nf, labels=labels, draw=d, children=kids)


def lamp_scene_view(n, col, title):
    """A lamp of the lamp room: dark and empty until its bulb is in, then lit in its colour."""
    w, h = SPOTS[n]["at"][2:]
    cx, cy = w / 2, 20 + (h - 34) / 2
    dark = [ellipse(cx - 22, cy - 24, 44, 44, fill="#303036", line=DARK, lw=2), rect(cx - 10, cy + 18, 20, 10, fill="#707070"),
            text(0, h - 16, w, 14, "no bulb", size=TEXT_MIN, color="#d0d0d0")]
    lit = [ellipse(cx - 32, cy - 34, 64, 64, fill=alpha(col, 0.35)), ellipse(cx - 22, cy - 24, 44, 44, fill=col, line=DARK, lw=2),
           rect(cx - 10, cy + 18, 20, 10, fill="#707070"), text(0, h - 16, w, 14, "lit", size=TEXT_MIN, color=col)]
    return scene_view_box(own("m%d_2" % n), w, h, title, LOOKS[SPOTS[n]["look"]], [dark, lit])


def scene_extras(k):
    """The clips of scene k that the kit's tables do not draw."""
    if k != 4:
        return []
    symbol(own("SocketArea"), draw=[rect(-30, -30, 60, 60, fill="#ffffff10")])
    spot15 = dict(at=(320, 55, 140, 120), look="metal", title="Colour wheel", view=spot15_view(),
                  sceneView=spot15_scene_view(140, 120))
    spot18 = dict(at=(480, 180, 130, 80), look="stone", title="Engraving", view=spot18_view(), plain=spot18_plain(130, 80))
    return [child("m15", build_spot(15, spot15), 320, 55), child("m18", build_spot(18, spot18), 480, 180),
            child("m19", socket_clip(19, "#3060e0", "blue socket"), 350, 320),
            child("m20", socket_clip(20, "#e03030", "red socket"), 470, 320)]


def main():
    room("L2_", ITEMS, KINDS)
    SPOTS[9]["sceneView"] = spot9_scene_view(130, 290)
    SPOTS[22]["sceneView"] = spot22_scene_view(130, 290)
    SPOTS[13]["sceneView"] = lamp_scene_view(13, "#50d050", "Green lamp")
    SPOTS[16]["sceneView"] = lamp_scene_view(16, "#f0d020", "Yellow lamp")
    level = LevelFile(2)
    spots = level.spots(SPOTS)
    scenes = [build_scene(k, len(SCENES), SCENES[k], spots, scene_extras(k), level.loose(k)) for k in SCENES]
    spot25_scene_view()
    spot27_tree()
    build_level("Level2", "Room 2", "The Greenhouse", "You escaped from the greenhouse!", scenes,
                level.closeups(CLOSEUPS))
    write(sys.argv[1] if len(sys.argv) > 1 else OUT)


if __name__ == "__main__":
    main()
