#!/usr/bin/env python3
"""Writes the shell's content, assets/shell.json, and its click sound, assets/sounds/button.wav.

The screens of the root timeline, the loader, the level buttons, the dialogs, the loading
curtain and the level-complete banner are placeholder art: labelled
shapes a person can read. Animated parts (the loader bar, the curtain, the banner) are one drawing
per frame. Run it from anywhere; the files it writes are checked in.

There is a level button and a level clip for each room: one for each level file
levels/level<n>/level<n>.json, n = 1, 2, ... With --rooms N --out DIR it writes DIR/shell.json
holding only the symbols that depend on the number of rooms, for N rooms (content loaded over
the game's with --content DIR).
"""

import argparse
import json
import math
import os
import random
import struct
import wave

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
LEVELS = os.path.normpath(os.path.join(ASSETS, "..", "levels"))
W, H = 800, 480

BG = "#16222e"
PANEL = "#22344a"
ACCENT = "#f2b134"
WHITE = "#ffffff"
SOFT = "#c9d4df"
BLUE = "#3a7bd5"
GREEN = "#2e9e5b"
RED = "#c0443c"
GREY = "#4a5058"
DIM = "#000000b4"


def frames_of(frames):
    return {} if frames is None else {"frames": frames}


def rect(x, y, w, h, fill=None, frames=None, radius=0, line=None, width=1):
    s = {"shape": "rect", "x": x, "y": y, "w": w, "h": h}
    if fill:
        s["fill"] = fill
    if line:
        s["line"] = line
        s["lineWidth"] = width
    if radius:
        s["radius"] = radius
    s.update(frames_of(frames))
    return s


def ellipse(x, y, w, h, fill, frames=None):
    return {"shape": "ellipse", "x": x, "y": y, "w": w, "h": h, "fill": fill, **frames_of(frames)}


def polygon(points, fill, frames=None):
    return {"shape": "polygon", "points": points, "fill": fill, **frames_of(frames)}


def line(points, color, width=2, frames=None):
    return {"shape": "line", "points": points, "line": color, "lineWidth": width, **frames_of(frames)}


def text(x, y, w, h, value, size, color=WHITE, align="center", frames=None):
    return {"shape": "text", "x": x, "y": y, "w": w, "h": h, "text": value, "size": size,
            "color": color, "align": align, **frames_of(frames)}


def child(name, symbol, x=0, y=0, frames=None):
    return {"name": name, "symbol": symbol, "x": x, "y": y, **frames_of(frames)}


def button(w, h, label, fill, size, icon=None):
    """A rounded, labelled button; `icon` is extra drawings on top of it."""
    return {"draw": [rect(0, 0, w, h, fill, radius=12, line="#ffffff60", width=2),
                     text(0, 0, w, h, label, size)] + (icon or [])}


def star(cx, cy, r, fill, frames=None):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append([round(cx + rr * math.cos(a), 1), round(cy + rr * math.sin(a), 1)])
    return polygon(pts, fill, frames)


# --- the root: five screens ---

INSTRUCTIONS = [
    "Walk between the scenes of a room with the arrows at the sides.",
    "Tap a spot to look closer; the down arrow steps back out.",
    "Tap an item to pick it up: it flies into the inventory panel.",
    "Drag an item from the panel onto the place where it belongs.",
    "Some items open when tapped and hold other things.",
    "Number locks and click-order puzzles guard the way out.",
    "Look around: every clue you need is in the room.",
    "Home saves the room; Continue on its start page brings you back.",
]


def room_count():
    """The rooms: level files levels/level1/level1.json, level2/level2.json, ... without a gap."""
    n = 0
    while os.path.isfile(os.path.join(LEVELS, f"level{n + 1}", f"level{n + 1}.json")):
        n += 1
    return n


NUMBER_WORDS = ["No", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"]


def unlock_note(rooms):
    if rooms == 1:
        return "Room 1 is open."
    if rooms == 2:
        return "Room 1 is open. Room 2 opens when you watch a short video."
    others = "2 and 3" if rooms == 3 else f"2 to {rooms}"
    return f"Room 1 is open. Rooms {others} open when you watch a short video."


def level_buttons(rooms):
    """The level buttons side by side and centred, scaled down when they would not fit."""
    gap = 25 if rooms <= 3 else 10
    scale = min(1, (W - 20 - (rooms - 1) * gap) / (rooms * 200))
    x0 = (W - rooms * 200 * scale - (rooms - 1) * gap) / 2
    out = []
    for n in range(1, rooms + 1):
        x = round(x0 + (n - 1) * (200 * scale + gap), 1)
        c = child(f"L{n}", f"LevelButton{n}", int(x) if x == int(x) else x, 100, frames=4)
        if scale < 1:
            c["scaleX"] = c["scaleY"] = round(scale, 4)
        out.append(c)
    return out


def root(rooms):
    draw = [rect(0, 0, W, H, "#101a24", frames=1)]
    # title page: a door beside the title
    draw += [rect(0, 0, W, H, BG, frames=2),
             text(0, 60, W, 80, "Escape Rooms", 60, ACCENT, frames=2),
             text(0, 145, W, 36, f"{NUMBER_WORDS[rooms]} locked rooms. Can you find the way out?",
                  22, SOFT, frames=2),
             rect(90, 220, 120, 200, "#6b4a2f", frames=2, line="#3b2817", width=4),
             rect(105, 235, 90, 75, "#7d5a3b", frames=2),
             rect(105, 325, 90, 80, "#7d5a3b", frames=2),
             ellipse(185, 315, 14, 14, ACCENT, frames=2)]
    # instructions page
    draw += [rect(0, 0, W, H, BG, frames=3),
             text(0, 25, W, 56, "How to play", 40, ACCENT, frames=3)]
    for i, t in enumerate(INSTRUCTIONS):
        draw.append(text(70, 95 + i * 34, 660, 30, "\u2022  " + t, 19, WHITE, "left", frames=3))
    # level select page
    draw += [rect(0, 0, W, H, BG, frames=4),
             text(0, 25, W, 56, "Choose a room", 40, ACCENT, frames=4),
             text(0, 362, W, 28, unlock_note(rooms), 17, SOFT, frames=4)]
    # game screen
    draw += [rect(0, 0, W, H, "#000000", frames=5)]
    children = [
        child("mainloadmc", "LoaderAnim", frames=1),
        child("play_btn", "PlayButton", 300, 290, frames=2),
        child("rateBtn", "RateButton", 640, 20, frames=[2, 3]),
        child("PrivacyClip", "PrivacyLink", 40, 384, frames=3),
        child("next_btns", "NextButton", 590, 370, frames=3),
        *level_buttons(rooms),
        child("level_ad", "UnlockDialog", 0, -800, frames=4),
        child("StartGameMc", "LevelHolder", frames=5),
        child("Loadpan_mc", "Curtain", frames=5),
        child("nMc", "LevelComplete", frames=5),
        # one placement over every screen, so a dialog left open survives a change of screen
        child("ext_level", "ExitDialog", 0, -800, frames=[1, 5]),
    ]
    return {"frames": 5, "labels": {f"a{i}": i for i in range(1, 6)}, "draw": draw,
            "children": children}


# --- loader: about three seconds at 24 frames a second ---

LOADER_FRAMES = 72
LOADER_LABELS = {"a1": 1, "a2": 2, "a3": 24, "a4": 40, "a5": LOADER_FRAMES}


def loader():
    bx, by, bw, bh = 200, 262, 400, 26
    draw = [text(0, 130, W, 70, "Escape Rooms", 52, ACCENT),
            text(0, 212, W, 34, "Loading\u2026", 24, SOFT),
            rect(bx, by, bw, bh, "#0b1118", radius=8, line=WHITE, width=2)]
    for f in range(1, LOADER_FRAMES + 1):
        share = f / LOADER_FRAMES
        draw.append(rect(bx + 3, by + 3, round((bw - 6) * share, 1), bh - 6, ACCENT, frames=f,
                         radius=5))
        draw.append(text(0, by + 34, W, 26, f"{round(share * 100)}%", 18, SOFT, frames=f))
    return {"frames": LOADER_FRAMES, "labels": LOADER_LABELS, "draw": draw}


# --- level buttons: frame 1 open, frame 2 locked ---

def level_button(n):
    open_ = [rect(0, 0, 200, 240, BLUE, frames=1, radius=16, line="#9cc3ff", width=3),
             text(0, 14, 200, 30, "Room", 22, WHITE, frames=1),
             text(0, 48, 200, 120, str(n), 100, WHITE, frames=1),
             text(0, 188, 200, 28, "Tap to play", 18, "#e4efff", frames=1)]
    cx, cy, r = 100, 142, 22
    shackle = [[round(cx + r * math.cos(a), 1), round(cy - r * math.sin(a), 1)]
               for a in [math.pi * k / 12 for k in range(13)]]
    locked = [rect(0, 0, 200, 240, GREY, frames=2, radius=16, line="#2c3036", width=3),
              text(0, 14, 200, 30, "Room", 22, "#b8bec6", frames=2),
              text(0, 42, 200, 70, str(n), 60, "#8d949c", frames=2),
              line(shackle, "#d9dde2", 7, frames=2),
              rect(70, 140, 60, 46, "#d9dde2", frames=2, radius=6),
              ellipse(94, 152, 12, 12, GREY, frames=2),
              rect(98, 160, 4, 14, GREY, frames=2),
              text(0, 190, 200, 26, "Locked", 21, "#ffcf66", frames=2),
              text(0, 214, 200, 20, "Tap to unlock", 14, "#b8bec6", frames=2)]
    return {"frames": 2, "draw": open_ + locked}


# --- dialogs, shown at (0, 0) and hidden at (0, -800) ---

def dialog(title, lines, yes, no):
    draw = [rect(0, 0, W, H, DIM), rect(170, 100, 460, 280, PANEL, radius=18, line=ACCENT, width=3),
            text(170, 120, 460, 50, title, 32, ACCENT)]
    for i, t in enumerate(lines):
        draw.append(text(170, 182 + i * 30, 460, 28, t, 20, WHITE))
    return {"draw": draw, "children": [child(yes[0], yes[1], 200, 290), child(no[0], no[1], 410, 290)]}


# --- loading curtain: closed over the stage from "a2", opening from "a3", gone well before "a4" ---

CURTAIN_FRAMES = 76
CURTAIN_LABELS = {"a1": 1, "a2": 2, "a3": 20, "a4": CURTAIN_FRAMES}
CURTAIN_OPEN_FRAMES = 24


def curtain_half(x, frames):
    shapes = [rect(x, 0, 400, H, "#5b1f2b", frames=frames)]
    for k in range(1, 4):
        fx = x + k * 100
        shapes.append(line([[fx, 0], [fx, H]], "#3e121c", 6, frames=frames))
    return shapes


def curtain():
    closed = [2, CURTAIN_LABELS["a3"] - 1]
    draw = curtain_half(0, closed) + curtain_half(400, closed)
    draw += [rect(0, 0, W, 14, "#a0783c", frames=closed),
             text(0, 205, W, 60, "Entering the room\u2026", 30, ACCENT, frames=closed)]
    start = CURTAIN_LABELS["a3"]
    for k in range(CURTAIN_OPEN_FRAMES):
        f = start + k
        t = (k + 1) / CURTAIN_OPEN_FRAMES
        offset = round(400 * (1 - math.cos(t * math.pi / 2)) ** 0.8, 1)
        draw += curtain_half(-offset, f) + curtain_half(400 + offset, f)
        draw.append(rect(0, 0, W, 14, "#a0783c", frames=f))
    # The input lock guards the closed part; while it opens, taps reach the room beneath.
    return {"frames": CURTAIN_FRAMES, "labels": CURTAIN_LABELS, "pointer": False, "draw": draw}


# --- level clips: room n lives in level<n>.json, its level clip is the symbol Level<n> ---

def level_holder(rooms):
    return {"frames": rooms, "labels": {f"a{n}": n for n in range(1, rooms + 1)},
            "children": [child(f"MainGameMc{n}", f"Level{n}", frames=n)
                         for n in range(1, rooms + 1)]}


# --- level-complete sequence: `nMc` rests on "a1" and runs `ins` on "a2" (about two seconds) ---

BANNER_FRAMES = 50
BANNER_LABELS = {"a1": 1, "a2": 2, "a3": 14, "a4": BANNER_FRAMES}


def banner():
    grow = range(2, BANNER_LABELS["a3"])
    steady = [BANNER_LABELS["a3"], BANNER_FRAMES]
    draw = [rect(0, 0, W, H, "#000000a0", frames=[2, BANNER_FRAMES])]
    for f in grow:
        t = (f - 1) / (BANNER_LABELS["a3"] - 1)
        w, h = round(520 * t), round(200 * t)
        draw.append(rect(400 - w / 2, 240 - h / 2, w, h, ACCENT, frames=f, radius=20))
    draw += [rect(140, 140, 520, 200, ACCENT, frames=steady, radius=20, line=WHITE, width=4),
             text(140, 165, 520, 70, "Room escaped!", 50, "#1d2b3a", frames=steady),
             text(140, 245, 520, 34, "Well done! Your score is coming up\u2026", 22, "#1d2b3a",
                  frames=steady)]
    for i, (cx, cy) in enumerate([(190, 180), (610, 180), (400, 312)]):
        draw.append(star(cx, cy, 22, WHITE, frames=[18 + 6 * i, BANNER_FRAMES]))
    return {"frames": BANNER_FRAMES, "labels": BANNER_LABELS, "draw": draw}


def room_symbols(rooms):
    """The symbols that depend on the number of rooms."""
    s = {"MainClass": root(rooms), "LevelHolder": level_holder(rooms)}
    for n in range(1, rooms + 1):
        s[f"LevelButton{n}"] = level_button(n)
    return s


def symbols(rooms):
    arrow = [polygon([[140, 18], [160, 28], [140, 38]], WHITE)]
    play_icon = [polygon([[34, 18], [60, 32], [34, 46]], WHITE)]
    privacy = {"draw": [rect(0, 0, 170, 44),  # a fingertip high
                        text(0, 7, 170, 26, "Privacy policy", 18, "#7fb8ff", "left"),
                        line([[0, 33], [128, 33]], "#7fb8ff", 2)]}
    rest = room_symbols(rooms)
    s = {
        "MainClass": rest.pop("MainClass"),
        "LoaderAnim": loader(),
        "PlayButton": button(200, 64, "Play", GREEN, 32, play_icon),
        "RateButton": button(140, 44, "Rate us", "#8a5cc2", 20),
        "PrivacyLink": privacy,
        "NextButton": button(180, 56, "Next", BLUE, 26, arrow),
        "UnlockDialog": dialog("Room locked", ["Watch a short video to open this room",
                                               "for the rest of this session?"],
                               ("levelYes", "WatchVideoButton"), ("levelNo", "NotNowButton")),
        "WatchVideoButton": button(190, 60, "Watch video", GREEN, 24),
        "NotNowButton": button(190, 60, "Not now", RED, 24),
        "ExitDialog": dialog("Quit the game?", ["Your room is saved when you quit."],
                             ("exYes", "QuitYesButton"), ("exNo", "QuitNoButton")),
        "QuitYesButton": button(190, 60, "Yes, quit", RED, 24),
        "QuitNoButton": button(190, 60, "No, stay", GREEN, 24),
        "Curtain": curtain(),
        "LevelHolder": rest.pop("LevelHolder"),
        "LevelComplete": {"frames": 2, "labels": {"a1": 1, "a2": 2},
                          "children": [child("ins", "LevelCompleteBanner", frames=2)]},
        "LevelCompleteBanner": banner(),
    }
    return {**s, **rest}  # the level buttons


def dump(doc):
    """JSON with one drawing or child a line, so the file reads and diffs well."""
    out = ["{"]
    head = [f'  "{k}": {json.dumps(v, ensure_ascii=False)},' for k, v in doc.items() if k != "symbols"]
    out += head
    out.append('  "symbols": {')
    names = list(doc["symbols"])
    for i, name in enumerate(names):
        sym = doc["symbols"][name]
        out.append(f'    "{name}": {{')
        parts = []
        for key, value in sym.items():
            if isinstance(value, list):
                rows = ",\n".join("        " + json.dumps(v, ensure_ascii=False) for v in value)
                parts.append(f'      "{key}": [\n{rows}\n      ]')
            else:
                parts.append(f'      "{key}": {json.dumps(value, ensure_ascii=False)}')
        out.append(",\n".join(parts))
        out.append("    }" + ("," if i + 1 < len(names) else ""))
    out.append("  }")
    out.append("}")
    return "\n".join(out) + "\n"


def click_wav(path):
    """A short, soft click: a decaying noise burst over a falling tone, 16-bit mono."""
    rate, ms = 22050, 45
    rnd = random.Random(7)
    n = rate * ms // 1000
    frames = bytearray()
    for i in range(n):
        t = i / rate
        env = math.exp(-t * 140)
        tone = math.sin(2 * math.pi * (1800 - 9000 * t) * t)
        v = env * (0.55 * tone + 0.25 * (rnd.random() * 2 - 1))
        frames += struct.pack("<h", int(max(-1, min(1, v)) * 20000))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rooms", type=int, help="the number of rooms (default: the level files)")
    parser.add_argument("--out", help="write only the symbols of the rooms to OUT/shell.json")
    args = parser.parse_args()
    rooms = args.rooms or room_count()
    if args.out:
        os.makedirs(args.out, exist_ok=True)
        with open(os.path.join(args.out, "shell.json"), "w", encoding="utf-8") as f:
            f.write(dump({"symbols": room_symbols(rooms)}))
        return
    doc = {"frameRate": 24, "stage": {"width": W, "height": H}, "root": "MainClass",
           "font": "fonts/DejaVuSans.ttf", "sounds": {"Button": "sounds/button.wav"},
           "symbols": symbols(rooms)}
    os.makedirs(os.path.join(ASSETS, "sounds"), exist_ok=True)
    click_wav(os.path.join(ASSETS, "sounds", "button.wav"))
    with open(os.path.join(ASSETS, "shell.json"), "w", encoding="utf-8") as f:
        f.write(dump(doc))


if __name__ == "__main__":
    main()
