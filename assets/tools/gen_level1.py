#!/usr/bin/env python3
"""Generates assets/level1.json, the art content of room 1 (the study).

The content is placeholder art that a person can play by looking: items are numbered pictures
with a short name, drop areas are dashed boxes, wheels show digits, order buttons are numbered
and the clue views show their clue. Everything here is laid out from the tables below with the
shared kit (artkit.py, which also gives the stage layout); run this script after changing them
and check the generated file in.
"""
import math
import os
import sys

from artkit import (alpha, build_level, build_scene, child, clamp01, ellipse, in_dark, line, own, rect, room, symbol,
                    text, write)
from levelfile import LevelFile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "level1.json")

# Items: number -> (short name, kind of picture, colour).
ITEMS = {
    1: ("door key", "key", "#c9ced6"),
    2: ("bulb", "bulb", "#ffe066"),
    3: ("battery", "battery", "#5cc46a"),
    4: ("small key", "key", "#d9a441"),
    5: ("screwdriver", "screwdriver", "#e05a47"),
    6: ("pliers", "pliers", "#7f8fa6"),
    7: ("locked box", "box", "#a0704a"),
    8: ("gear", "gear", "#b8b8b8"),
    9: ("drawer knob", "knob", "#8a5a3c"),
    10: ("sealed tin", "tin", "#9fb7c9"),
    11: ("can opener", "opener", "#d04848"),
    12: ("gold key", "key", "#f2c230"),
    13: ("winding key", "winder", "#c0a060"),
    14: ("lever", "lever", "#444c5c"),
    15: ("crowbar", "crowbar", "#c83c3c"),
    16: ("pouch", "pouch", "#8c6a9e"),
    17: ("coin", "coin", "#e8c547"),
    18: ("capsule", "capsule", "#5ab0e6"),
    19: ("knife", "knife", "#9aa4ad"),
    20: ("fuse 1", "fuse", "#e06060"),
    21: ("puzzle box", "puzzlebox", "#b5835a"),
    22: ("fuse 2", "fuse", "#6080e0"),
    23: ("hour hand", "hand_short", "#303030"),
    24: ("minute hand", "hand_long", "#303030"),
    25: ("keycard", "card", "#3aa0a0"),
}



# --- the spots of the level ---------------------------------------------------------------

# Zoom spots: n -> place (x, y, w, h) in the scene, title, look, reveal style, the art of the view
# clip's rows (levelfile.py: a caption a rest, a frame count a run) and what the open view holds;
# the rest comes from the level file.
SPOTS = {
    1: dict(at=(60, 170, 100, 90), title="Desk lamp", look="brass", style="light", picture=in_dark("lamp"),
            chain=["The lamp has no bulb.", 8, "A bulb is in. The lamp needs power.",
                   10, "The lamp lights up a note on the wall."],
            final=("clue", "1 1 2 3 3 3", "press the buttons")),
    2: dict(at=(545, 105, 90, 240), title="Side door", look="wood",
            chain=["The side door is locked.", 10, "The door is open."],
            final=("open", "the next room  >", "open")),
    3: dict(at=(60, 285, 110, 85), title="Desk drawer", look="wood",
            chain=["The drawer has no knob.", 8, "The knob is on. The drawer is locked.",
                   10, "The drawer is open."],
            final="rewards"),
    4: dict(at=(180, 60, 90, 90), title="Wall clock", look="brass",
            chain=["The clock has no hands.", 8, "One hand is on. The other is missing.",
                   10, "The clock face opens on a note."],
            final=("clue", "1 - 3", "small lock")),
    5: dict(at=(440, 70, 100, 70), title="Shelf", look="wood",
            chain=["A shelf by the door."], final="rewards"),
    6: dict(at=(455, 300, 80, 80), title="Flowerpot", look="green",
            chain=["A flowerpot of soft soil."], final="rewards"),
    7: dict(at=(185, 250, 80, 120), title="Toy machine", look="red",
            chain=["A toy machine. It takes coins.", 10, "A capsule drops into the tray."],
            final=("open", "a capsule drops out", "")),
    9: dict(at=(60, 70, 110, 150), title="Cupboard", look="wood",
            chain=[("A cupboard.", "the handle"), 8, "The cupboard is open."],
            final="rewards"),
    10: dict(at=(200, 280, 130, 95), title="Crate", look="wood",
             chain=[("A crate with a loose lid.", "the lid"),
                    "Under the lid, a wire holds a hatch shut.", 10, "The hatch is open."],
             final="rewards"),
    11: dict(at=(390, 70, 100, 130), title="Fuse box", look="metal",
             chain=[("A fuse box with a cover.", "the cover"), 8,
                    "Fuse socket 1 is empty.", 8, "Fuse socket 2 is empty.", 8,
                    "The main lever is missing.", 10, "A hatch in the fuse box springs open."],
             final="rewards"),
    12: dict(at=(490, 240, 130, 130), title="Safe", look="metal",
             chain=[("A safe with a three-number lock.", "look at the lock"),
                    "Tap a wheel to turn it.", 10, "The safe is open."],
             final="rewards"),
    13: dict(at=(90, 270, 110, 80), title="Music box", look="brass",
             chain=["The music box has no gear.", 8, "The gear is in. It needs winding.",
                    12, "The music box plays. Its lid shows a note."],
             final=("clue", "3 - 4 - 5", "safe"), style="lid"),
    14: dict(at=(230, 70, 110, 180), title="Cabinet", look="green",
             chain=[("A cabinet with a latch.", "the latch"), 8,
                    ("Behind it, a catch holds an inner door.", "the catch"), 10,
                    "A note is pinned inside."],
             final=("clue", "6 - 6 - 6", "lock box")),
    15: dict(at=(380, 280, 130, 90), title="Chest", look="wood", style="lid",
             chain=[("An old chest.", "the lid"), 10, "The chest is open."],
             final="rewards"),
    16: dict(at=(520, 70, 100, 80), title="Vent", look="metal",
             chain=["The vent cover is screwed on.", 10, "The vent is open."],
             final="rewards"),
    17: dict(at=(70, 70, 110, 100), title="Button panel", look="red",
             chain=[("A panel with a cover.", "open the cover"),
                    "Press the three in the right order; after a slip, step back and retry.", 10,
                    "A drawer slides out of the panel."],
             final="rewards"),
    18: dict(at=(70, 270, 120, 100), title="Lock box", look="metal",
             chain=[("A box with a three-number lock.", "look at the lock"),
                    "Tap a wheel to turn it.", 10, "The lock box is open."],
             final="rewards"),
    19: dict(at=(230, 280, 130, 95), title="Nailed crate", look="wood",
             chain=["The crate is nailed shut.", 10, "The crate is open."],
             final="rewards"),
    20: dict(at=(430, 110, 80, 100), title="Card reader", look="metal", style="light", picture=in_dark("reader"),
             chain=["A card reader: power for the exit.", 10, "Card accepted."],
             final=("open", "POWER ON", "ON")),
    21: dict(at=(500, 270, 120, 100), title="Small lock box", look="brass",
             chain=[("A small box with a two-number lock.", "look at the lock"),
                    "Tap a wheel to turn it.", 10, "The small box is open."],
             final="rewards"),
}

# Item close-ups: k -> title, look, the art of its rows, contents.
CLOSEUPS = {
    1: dict(title="Locked box", look="wood",
            chain=[("A box with a latch.", "the latch"), 8, "Under the latch, a small keyhole.",
                   10, "The box is open."], final="rewards"),
    2: dict(title="Sealed tin", look="metal", style="lid",
            chain=["The tin is sealed.", 10, "The tin is open."], final="rewards"),
    3: dict(title="Pouch", look="red", style="lid",
            chain=[("A pouch tied with a string.", "the string"), 8, "The pouch is open."],
            final="rewards"),
    4: dict(title="Capsule", look="metal",
            chain=["The capsule is taped shut.", 10, "The capsule is open."],
            final="rewards"),
    5: dict(title="Puzzle box", look="wood",
            chain=[("A puzzle box.", "panel one"), 8, ("One panel moved. Another one is loose.", "panel two"),
                   8, "The puzzle box is open."], final="rewards"),
}


# --- event clips ----------------------------------------------------------------------------


def build_m8():
    """The exit of the study: the intro on its first labels, then the door that opens at the
    escape. Labels: a1 (intro lead-in), a2 (intro), a3 (waiting), a4 (escape), a5, a6."""
    x, y, w, h = 290, 80, 130, 250
    intro, escape = 47, 24
    labels = {"a1": 1, "a2": 2, "a3": 2 + intro, "a4": 3 + intro, "a5": 3 + intro + escape, "a6": 4 + intro + escape}
    nf = labels["a6"]
    d = [rect(-6, -6, w + 12, h + 12, fill="#3a3030", line="#111111", lw=3), rect(0, 0, w, h, fill="#101010"),
         rect(w / 2 - 30, -34, 60, 22, fill="#202020", radius=4), text(w / 2 - 30, -34, 60, 22, "EXIT", size=14)]
    for f in range(1, nf + 1):
        o = clamp01((f - labels["a4"]) / escape) if f >= labels["a4"] else 0.0
        lamp = "#30d040" if f >= labels["a4"] else "#d03030"
        d.append(ellipse(w / 2 + 34, -32, 18, 18, fill=lamp, line="#000000", frames=f))
        if o > 0:
            d.append(rect(0, 0, w, h, fill=alpha("#fff8d0", o), frames=f))
        dw = w * (1 - o)
        if dw > 1:
            d.append(rect(0, 0, dw, h, fill="#5a6470", line="#222222", lw=2, frames=f))
            if dw > 30:
                d.append(rect(dw - 20, h / 2 - 20, 10, 40, fill="#c0c0c0", frames=f))
    d.append(text(-20, h + 8, w + 40, 20, "no power", size=12, color="#ff8080", frames=[1, labels["a4"] - 1]))
    # the intro: a card over the whole scene that fades in and out. It starts on "a2", where
    # input is locked: frame 1 is also what a re-entered scene shows before the guard moves on,
    # so it must not cover the scene.
    for f in range(labels["a2"], labels["a3"]):
        a = min(1.0, f / 8, (labels["a3"] - f) / 8)
        d.append(rect(-x, 36 - y, 685, 444, fill=alpha("#000000", 0.8 * a), frames=f))
        d.append(text(-x, 170 - y, 685, 40, "You wake up locked in a study.", size=26, color=alpha("#ffffff", a), frames=f))
        d.append(text(-x, 215 - y, 685, 30, "Find a way out!", size=20, color=alpha("#ffe080", a), frames=f))
    for f in range(labels["a4"] + escape // 2, nf + 1):
        d.append(rect(-x, 180 - y, 685, 70, fill="#000000a0", frames=f))
        d.append(text(-x, 190 - y, 685, 50, "You escaped!", size=34, color="#ffe080", frames=f))
    return symbol(own("m8"), frames=nf, labels=labels, draw=d), (x, y)


def build_m22():
    """The generator of the exit hall: off, starting up, on."""
    w, h, run = 160, 150, 16
    labels = {"a1": 1, "a2": 2, "a3": 2 + run}
    nf = labels["a3"]
    d = [rect(0, 0, w, h, fill="#4a5a4a", line="#111111", lw=3, radius=6), text(0, 4, w, 18, "Generator", size=13),
         ellipse(w / 2 - 40, 28, 80, 80, fill="#f0f0e0", line="#222222", lw=2)]
    for f in range(1, nf + 1):
        t = clamp01((f - 1) / run)
        a = math.pi * (1.0 - t * 0.9)
        cx, cy = w / 2, 68
        d.append(line([(cx, cy), (cx + 34 * math.cos(a), cy - 34 * math.sin(a))], "#c02020", 3, frames=f))
        on = f == nf
        d.append(text(0, h - 32, w, 24, "POWER ON" if on else ("starting..." if f > 1 else "POWER OFF"), size=14,
                      color="#80ff80" if on else "#ffb0b0", frames=f))
    return symbol(own("m22"), frames=nf, labels=labels, draw=d), (230, 60)


# --- scenes ---------------------------------------------------------------------------------

SCENES = {
    1: dict(title="Study", wall="#5a4a3c", floor="#3a2c20", loose={}),
    2: dict(title="Workshop", wall="#4a5058", floor="#2c3036", loose={24: (110, 330)}),
    3: dict(title="Library", wall="#4a3a4a", floor="#2e2230", loose={11: (580, 320), 21: (130, 150)}),
    4: dict(title="Exit hall", wall="#3c4a44", floor="#242e2a", loose={5: (580, 150)}),
}




def scene_extras(k):
    """The event clips of scene k."""
    if k == 1:
        sym, (x, y) = build_m8()
        return [child("m8", sym, x, y)]
    if k == 4:
        sym, (x, y) = build_m22()
        return [child("m22", sym, x, y)]
    return []


def main():
    room("L1_", ITEMS)
    level = LevelFile(1)
    spots = level.spots(SPOTS)
    scenes = [build_scene(k, len(SCENES), SCENES[k], spots, scene_extras(k), level.loose(k)) for k in SCENES]
    build_level("Level1", "Room 1", "The Study", "You escaped from the study!", scenes, level.closeups(CLOSEUPS))
    write(sys.argv[1] if len(sys.argv) > 1 else OUT)


if __name__ == "__main__":
    main()
