"""Drawing kit shared by the generators of every room's content (and the engine's test room).

A room's generator holds only its own tables (items, scenes, spots, close-ups) and the clips
that belong to it alone; everything a room has in common with the others is here:

- primitives: `rect`, `ellipse`, `poly`, `line`, `text`, `dashed_rect`, `moved`, `child`,
  `text_field`, `symbol`, `button`, and `write` for the content file;
- items: `item_picture`, `item_symbols`, `item` (the picture kinds of `item_drawing`; one symbol
  for each size an item is drawn at, placed by reference), `socket_picture`;
- views: `Rest`/`Run` chains built by `build_view` (zoom views and close-ups, with drop boxes,
  latches, lock panels, number wheels and order buttons; `in_dark` for what a light view shows),
  `build_scene_view`, `build_spot`;
- scenes: `build_scene`;
- the play interface: the inventory panel with its page arrows, the flying item, the close-up
  window, the scene arrows and the zoom view's down arrow, the top bar (Home, Hint, score, time,
  video hint), the home and no-network dialogs, the start and final pages: `build_level`.

Call `room(prefix, items)` first: every symbol a room draws is named with its prefix, so the
content files of all rooms load side by side. Items are {number: (name, kind, colour)}.

Stage layout (800 x 480): the top bar takes y 0..36 left of the panel (its buttons reach y 46);
the inventory panel takes the right edge (x 685..800) and scrolls 399 a page; scenes and zoom
views fill x 0..685. Nothing
a player taps may reach into the bottom band y 430..480, where the Android banner sits
(`BANNER_TOP`; `escape check` enforces it): the panel's window ends there and the zoom view's down
arrow sits at the bottom left, above it. What a player taps is at least 44 x 44 and every text at
least 12 px (`TEXT_MIN`), at the scale it is drawn at.
"""
import json
import math
import os

SYMBOLS = {}
PREFIX = ""
ITEMS = {}
KINDS = {}  # the room's own picture kinds: kind -> drawing function of the colour
BANNER_TOP = 430  # the banner band y 430..480 takes no controls


def room(prefix, items, kinds=None):
    """Starts a room: the prefix of its symbols, its items and the picture kinds of its own
    ({kind: function of the colour giving the shapes}, drawn like those of `item_drawing`)."""
    global PREFIX, ITEMS, KINDS
    PREFIX = prefix
    ITEMS = items
    KINDS = kinds or {}


def own(name):
    """The name of one of the room's own symbols."""
    return PREFIX + name


def have(name):
    return name in SYMBOLS


def add_children(name, kids):
    """Puts further children on a symbol drawn already (a room's own part of a kit-built clip)."""
    SYMBOLS[name].setdefault("children", []).extend(kids)


def dump(value):
    return json.dumps(value, separators=(",", ":"))


def write(path):
    """Writes the symbols drawn so far: a symbol's head on a line, then each of its shapes and
    children on a line of its own, so a diff of the checked-in file reads as what was changed."""
    lines = ["{\"symbols\":{"]
    for j, (name, s) in enumerate(SYMBOLS.items()):
        head = {k: v for k, v in s.items() if k not in ("draw", "children")}
        lines.append(dump(name) + ":" + dump(head)[:-1])
        for part in ("draw", "children"):
            if part in s:
                lines.append("," + dump(part) + ":[")
                lines += [dump(e) + ("," if k < len(s[part]) - 1 else "") for k, e in enumerate(s[part])]
                lines.append("]")
        lines.append("}" + ("," if j < len(SYMBOLS) - 1 else ""))
    lines.append("}}")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# --- drawing primitives -------------------------------------------------------------------


def span(frames):
    if frames is None:
        return {}
    if isinstance(frames, int):
        return {"frames": [frames, frames]}
    return {"frames": list(frames)}


def paint(s, fill, line, lw):
    """Adds the colours that are given to a shape, leaving the rest to the format's defaults."""
    if fill:
        s["fill"] = fill
    if line:
        s["line"] = line
    if lw:
        s["lineWidth"] = lw


def rect(x, y, w, h, fill=None, line=None, lw=None, radius=None, frames=None):
    s = {"shape": "rect", "x": r2(x), "y": r2(y), "w": r2(max(w, 0)), "h": r2(max(h, 0))}
    paint(s, fill, line, lw)
    if radius:
        s["radius"] = radius
    s.update(span(frames))
    return s


def ellipse(x, y, w, h, fill=None, line=None, lw=None, frames=None):
    s = {"shape": "ellipse", "x": r2(x), "y": r2(y), "w": r2(max(w, 0)), "h": r2(max(h, 0))}
    paint(s, fill, line, lw)
    s.update(span(frames))
    return s


def poly(points, fill=None, line=None, lw=None, frames=None):
    s = {"shape": "polygon", "points": [[r2(x), r2(y)] for x, y in points]}
    paint(s, fill, line, lw)
    s.update(span(frames))
    return s


def line(points, color, lw=2, frames=None):
    s = {"shape": "line", "points": [[r2(x), r2(y)] for x, y in points], "line": color, "lineWidth": lw}
    s.update(span(frames))
    return s


def text(x, y, w, h, value, size=14, color="#ffffff", align="center", frames=None):
    s = {"shape": "text", "x": r2(x), "y": r2(y), "w": r2(w), "h": r2(h), "text": value,
         "size": r2(size), "color": color, "align": align}
    s.update(span(frames))
    return s


def dashed_rect(x, y, w, h, color, dash=8, gap=5, lw=2):
    out = []

    def edge(x0, y0, x1, y1):
        length = abs(x1 - x0) + abs(y1 - y0)
        pos = 0.0
        while pos < length:
            end = min(pos + dash, length)
            f0, f1 = pos / length, end / length
            out.append(line([(x0 + (x1 - x0) * f0, y0 + (y1 - y0) * f0),
                             (x0 + (x1 - x0) * f1, y0 + (y1 - y0) * f1)], color, lw))
            pos += dash + gap

    edge(x, y, x + w, y)
    edge(x + w, y, x + w, y + h)
    edge(x + w, y + h, x, y + h)
    edge(x, y + h, x, y)
    return out


def r2(v):
    v = round(v, 2)
    return int(v) if v == int(v) else v


def child(name, symbol, x=0, y=0, frames=None, visible=True, scale=None):
    c = {"name": name, "symbol": symbol, "x": r2(x), "y": r2(y)}
    c.update(span(frames))
    if not visible:
        c["visible"] = False
    if scale is not None:
        c["scaleX"] = scale
        c["scaleY"] = scale
    return c


def text_field(name, x, y, w, h, value, size=16, color=None, align=None, frames=None):
    """A text field; colour and alignment left out take the format's defaults."""
    t = {"w": w, "h": h, "value": value, "size": size}
    if color:
        t["color"] = color
    if align:
        t["align"] = align
    c = {"name": name, "text": t, "x": x, "y": y}
    c.update(span(frames))
    return c


def overlaps(shape, frames):
    """Whether a shape is drawn on any of the frames [first, last]."""
    own_frames = shape.get("frames")
    return own_frames is None or (own_frames[0] <= frames[1] and frames[0] <= own_frames[1])


def coalesce(draw):
    """The shapes with the copies of a shape on following frames joined into one shape over all
    those frames, wherever that keeps the order in which every frame draws its shapes: a picture
    that stays put through an animation is written once."""
    out, latest = [], {}  # latest: a shape without its frames -> where its latest copy is in out
    for sh in draw:
        frames = sh.get("frames")
        key = dump({k: v for k, v in sh.items() if k != "frames"})
        j = latest.get(key)
        if frames and j is not None and out[j]["frames"][1] + 1 == frames[0] and \
                not any(overlaps(o, frames) for o in out[j + 1:]):
            out[j] = dict(out[j], frames=[out[j]["frames"][0], frames[1]])
            continue
        if frames:
            latest[key] = len(out)
        out.append(sh)
    return out


def symbol(name, frames=1, labels=None, draw=None, children=None, clip=None):
    assert name not in SYMBOLS, name
    s = {"frames": frames}
    if labels:
        s["labels"] = labels
    if clip:
        s["clip"] = clip
    if draw:
        s["draw"] = coalesce(draw)
    if children:
        s["children"] = children
    SYMBOLS[name] = s
    return name


def moved(shapes, dx, dy, s=1.0, frames=None):
    """The shapes scaled by s about the origin, then moved by (dx, dy), on `frames`."""
    out = []
    for sh in shapes:
        n = dict(sh)
        if "points" in n:
            n["points"] = [[r2(dx + s * px), r2(dy + s * py)] for px, py in n["points"]]
        else:
            n["x"] = r2(dx + s * n["x"])
            n["y"] = r2(dy + s * n["y"])
            n["w"] = r2(s * n["w"])
            n["h"] = r2(s * n["h"])
        if "size" in n:
            n["size"] = r2(n["size"] * s)
        if "lineWidth" in n:
            n["lineWidth"] = r2(max(1, n["lineWidth"] * s))
        if "radius" in n:
            n["radius"] = r2(n["radius"] * s)
        n.pop("frames", None)
        n.update(span(frames))
        out.append(n)
    return out


def button(name, w, h, label, fill="#3f6fb5", size=16, frames_look=None):
    """A rounded button with a centred label; `frames_look` gives several looks by frame."""
    if frames_look:
        draw = []
        for f, (lab, col) in enumerate(frames_look, start=1):
            draw.append(rect(0, 0, w, h, fill=col, line="#ffffff88", lw=2, radius=8, frames=f))
            draw.append(text(0, 0, w, h, lab, size=size, frames=f))
        return symbol(name, frames=len(frames_look), draw=draw)
    return symbol(name, draw=[rect(0, 0, w, h, fill=fill, line="#ffffff88", lw=2, radius=8),
                              text(0, 0, w, h, label, size=size)])


# --- items ----------------------------------------------------------------------------------
# Item i of the room: (short name, kind of picture, colour). The picture is a 64 x 64 tile
# centred on the origin: the drawing, the item number at the top left and the name at the bottom.


def item_drawing(kind, c):
    """The picture of one kind of item, inside the box (-24, -26)..(24, 10)."""
    if kind in KINDS:
        return KINDS[kind](c)
    dark = "#222222"
    if kind == "key":
        return [ellipse(-24, -18, 18, 18, fill=c, line=dark), ellipse(-19, -13, 8, 8, fill="#f4efe4"),
                rect(-7, -11, 28, 5, fill=c, line=dark), rect(12, -6, 4, 7, fill=c), rect(18, -6, 3, 5, fill=c)]
    if kind == "bulb":
        return [ellipse(-12, -26, 24, 24, fill=c, line=dark), rect(-6, -4, 12, 10, fill="#9a9a9a", line=dark),
                line([(-6, -1), (6, -1)], dark, 1), line([(-6, 3), (6, 3)], dark, 1)]
    if kind == "battery":
        return [rect(-20, -18, 36, 20, fill=c, line=dark, radius=3), rect(16, -12, 5, 8, fill="#9a9a9a"),
                text(-20, -18, 36, 20, "+ -", size=11, color=dark)]
    if kind == "screwdriver":
        return [rect(-24, -14, 20, 10, fill=c, line=dark, radius=3), rect(-4, -11, 26, 4, fill="#b0b0b0"),
                rect(20, -12, 3, 6, fill="#808080")]
    if kind == "pliers":
        return [poly([(-22, -22), (-16, -24), (2, -10), (-2, -6)], fill=c, line=dark),
                poly([(-22, 2), (-16, 4), (2, -10), (-2, -14)], fill=c, line=dark),
                poly([(0, -12), (22, -14), (22, -8), (0, -8)], fill="#9a9a9a", line=dark)]
    if kind == "box":
        return [rect(-20, -20, 40, 28, fill=c, line=dark, radius=2), line([(-20, -10), (20, -10)], dark, 2),
                rect(-4, -14, 8, 9, fill="#d8c040", line=dark)]
    if kind == "gear":
        pts = []
        for k in range(16):
            r = 18 if k % 2 == 0 else 12
            a = math.pi * 2 * k / 16
            pts.append((r * math.cos(a), -8 + r * math.sin(a)))
        return [poly(pts, fill=c, line=dark), ellipse(-5, -13, 10, 10, fill="#f4efe4", line=dark)]
    if kind == "knob":
        return [ellipse(-14, -24, 28, 20, fill=c, line=dark), rect(-4, -6, 8, 12, fill="#6a4a2c", line=dark)]
    if kind == "tin":
        return [rect(-16, -18, 32, 26, fill=c, line=dark), ellipse(-16, -24, 32, 12, fill="#c8d8e4", line=dark),
                text(-16, -10, 32, 14, "TIN", size=9, color=dark)]
    if kind == "opener":
        return [poly([(-22, -4), (4, -16), (8, -10), (-18, 2)], fill=c, line=dark),
                ellipse(4, -22, 16, 16, fill="#b0b0b0", line=dark)]
    if kind == "winder":
        return [ellipse(-22, -24, 18, 22, fill=c, line=dark), ellipse(-2, -24, 18, 22, fill=c, line=dark),
                rect(-3, -6, 6, 14, fill="#807050", line=dark)]
    if kind == "lever":
        return [rect(-20, -4, 40, 8, fill="#707070", line=dark), line([(-8, 0), (10, -22)], c, 5),
                ellipse(4, -28, 14, 14, fill="#d03030", line=dark)]
    if kind == "crowbar":
        return [line([(-22, 6), (14, -18), (20, -22), (24, -16)], c, 5)]
    if kind == "pouch":
        return [poly([(-10, -18), (10, -18), (20, 6), (-20, 6)], fill=c, line=dark),
                line([(-12, -16), (12, -16)], "#f0e0a0", 3)]
    if kind == "coin":
        return [ellipse(-16, -26, 32, 32, fill=c, line="#8a6a10", lw=2), text(-16, -26, 32, 32, "1", size=16, color="#6a4a00")]
    if kind == "capsule":
        return [ellipse(-20, -22, 40, 30, fill="#f0f0f0", line=dark), poly([(-20, -7), (20, -7), (18, 2), (-18, 2)], fill=c),
                line([(-20, -7), (20, -7)], dark, 1)]
    if kind == "knife":
        return [poly([(-4, -14), (24, -18), (24, -12), (-4, -8)], fill="#d8dde2", line=dark),
                rect(-24, -15, 20, 9, fill="#6a4a2c", line=dark, radius=2)]
    if kind == "fuse":
        return [rect(-14, -18, 28, 16, fill="#f0f4ff", line=dark), rect(-22, -18, 8, 16, fill=c, line=dark),
                rect(14, -18, 8, 16, fill=c, line=dark), line([(-14, -10), (14, -10)], "#b04040", 2)]
    if kind == "puzzlebox":
        return [rect(-20, -22, 40, 30, fill=c, line=dark), line([(-7, -22), (-7, 8)], dark, 1),
                line([(6, -22), (6, 8)], dark, 1), line([(-20, -7), (20, -7)], dark, 1)]
    if kind == "hand_short":
        return [poly([(-16, -6), (8, -12), (14, -8), (8, -4)], fill=c), ellipse(-20, -10, 8, 8, fill="#909090")]
    if kind == "hand_long":
        return [poly([(-22, -6), (16, -11), (24, -8), (16, -5)], fill=c), ellipse(-24, -10, 8, 8, fill="#909090")]
    if kind == "card":
        return [rect(-22, -20, 44, 28, fill=c, line=dark, radius=4), rect(-22, -14, 44, 6, fill="#202020"),
                rect(-16, -4, 12, 8, fill="#e8c547")]
    raise ValueError(kind)


TEXT_MIN = 12  # the smallest text a player reads, in stage px
SMALL = 0.75  # the scale of an item lying in a scene: 48 px across, a fingertip's reach


def text_width(value, size):
    """About how wide a text is set: a letter is some 0.62 of its size."""
    return 0.62 * size * len(value)


def item_picture(i, s=1.0, named=True):
    """The picture of item i, a tile 64 s across centred on the origin: the drawing, the item's
    number at the top left and, `named`, its name on a plate at the bottom (as wide as it needs).
    Drawn at its scale rather than scaled, its texts stay at least 12 px."""
    name, kind, col = ITEMS[i]
    out = moved([rect(-32, -32, 64, 64, fill="#f4efe4", line="#5a4a3a", lw=2, radius=8)] + item_drawing(kind, col), 0, 0, s)
    for sh in out:
        if sh["shape"] == "text":
            sh["size"] = max(TEXT_MIN, sh["size"])
    c = -32 * s + 1
    out += [ellipse(c, c, 20, 20, fill="#5a4a3a"), text(c, c, 20, 20, str(i), size=TEXT_MIN)]
    if named:
        w = max(64 * s - 4, text_width(name, TEXT_MIN) + 8)
        y = 32 * s - 16
        out += [rect(-w / 2, y, w, 15, fill="#e8dcc4", line="#5a4a3a", lw=1, radius=4),
                text(-w / 2, y, w, 15, name, size=TEXT_MIN, color="#2a2018")]
    return out


def item_symbols():
    for i in ITEMS:
        symbol(own("item%d" % i), draw=item_picture(i))


def item(i, s=1.0, named=True):
    """The symbol of item i's picture at scale s (drawn once for all its places), with its name
    or, where items lie side by side, without."""
    if s == 1.0 and named:
        return own("item%d" % i)
    name = own("item%d_%d%s" % (i, round(100 * s), "" if named else "u"))
    if not have(name):
        symbol(name, draw=item_picture(i, s, named))
    return name


def socket_picture(i):
    """Item i as it sits in a socket of a view."""
    return item(i, 0.85)


# --- view clips -----------------------------------------------------------------------------
# A view clip is a chain of labels: rest labels (one frame each) where the clip waits for a
# step, and run labels that start an animation segment leading to the next rest label. Each
# step of the chain has a place on the view (a socket for an item, a latch to tap, a lock with
# wheels or buttons); the last step opens the view's interior, which holds the reward items or
# the clue.


class Rest:
    def __init__(self, caption, step=None):
        self.caption = caption
        self.step = step  # ("drop", item) | ("click", tip) | ("pickup", item) | ("wheels", K, W) | ("order", M)


class Run:
    def __init__(self, frames):
        self.frames = frames


# Regions of the two kinds of view: a zoom view covers the scene, a close-up sits in the window.
ZOOM = {"title": (30, 42, 640, 30), "caption": (30, 384, 640, 28), "body": (50, 76, 600, 300),
        "interior": (66, 92, 380, 268), "column_x": 550, "slot_y": [122, 194, 266, 338],
        "row_interior": (66, 92, 568, 166), "band": (66, 266, 568, 100)}
CLOSEUP = {"title": (120, 52, 420, 28), "caption": (120, 358, 460, 26), "body": (136, 84, 428, 270),
           "interior": (150, 98, 260, 242), "column_x": 487, "slot_y": [130, 206]}

DROP_W, DROP_H = 100, 60
ROW_PITCH = 70  # from one row of small order buttons to the next


def drop_box_symbol():
    d = [rect(-DROP_W / 2, -DROP_H / 2, DROP_W, DROP_H, fill="#ffffff1e")]
    d += dashed_rect(-DROP_W / 2, -DROP_H / 2, DROP_W, DROP_H, "#fff6b0")
    d.append(text(-DROP_W / 2, DROP_H / 2 - 16, DROP_W, 14, "drop here", size=TEXT_MIN, color="#fff6b0"))
    return symbol(own("DropBox"), draw=d)


def latch_symbol(tip):
    """The tap target of a click step: a latch with its tip written on it."""
    name = own("Latch_") + "".join(ch for ch in tip if ch.isalnum())
    if have(name):
        return name
    d = [rect(-DROP_W / 2, -DROP_H / 2, DROP_W, DROP_H, fill="#e09030", line="#ffffff", lw=2, radius=10),
         text(-DROP_W / 2, -DROP_H / 2 + 4, DROP_W, 26, "TAP", size=16, color="#2a1a08"),
         text(-DROP_W / 2, -2, DROP_W, 26, tip, size=TEXT_MIN, color="#2a1a08")]
    return symbol(name, draw=d)


def lock_panel_symbol(w, h, tip):
    name = own("LockPanel_") + "".join(ch for ch in tip if ch.isalnum())
    if have(name):
        return name
    d = [rect(0, 0, w, h, fill="#e09030", line="#ffffff", lw=2, radius=10),
         text(0, 10, w, 30, "TAP", size=22, color="#2a1a08"), text(0, 48, w, 30, tip, size=13, color="#2a1a08")]
    return symbol(name, draw=d)


def wheel_symbol(wrap):
    """A number wheel of `wrap` frames: frame f shows the number f; the wrap frame shows 1, the
    value it is sent back to at once."""
    name = own("Wheel%d" % wrap)
    if have(name):
        return name
    d = [rect(0, 0, 70, 88, fill="#f4efe4", line="#333333", lw=3, radius=8),
         text(0, 2, 70, 16, "tap", size=TEXT_MIN, color="#666666"), line([(8, 22), (62, 22)], "#bbbbbb", 1),
         line([(8, 70), (62, 70)], "#bbbbbb", 1)]
    for f in range(1, wrap + 1):
        d.append(text(0, 22, 70, 48, str(f if f < wrap else 1), size=36, color="#202020", frames=f))
    return symbol(name, frames=wrap, draw=d)


def order_button_symbol(k, d=80, mark=False):
    """Order button k, d across; a button of the mark variant shows its mark on frame 2."""
    name = own("OrderBtn%d" % k) + ("_%d" % d if d != 80 else "") + ("m" if mark else "")
    if have(name):
        return name
    draw = [ellipse(0, 0, d, d, fill="#c03a3a", line="#ffffff", lw=3),
            ellipse(d / 8, d / 8, d * 3 / 4, d * 3 / 4, fill="#e05050"), text(0, 0, d, d, str(k), size=round(d * 0.425))]
    if not mark:
        return symbol(name, draw=draw)
    draw += [ellipse(-4, -4, d + 8, d + 8, line="#50e060", lw=5, frames=2),
             ellipse(d * 0.62, -2, d * 0.4, d * 0.4, fill="#30a040", line="#ffffff", lw=2, frames=2),
             text(d * 0.62, -2, d * 0.4, d * 0.4, "\u2713", size=d * 0.26, frames=2)]
    return symbol(name, frames=2, draw=draw)


def button_rows(step):
    """How many rows the wheels or buttons of a puzzle step take: up to 7 a row when more than 6."""
    return 1 if step[1] <= 6 else -(-step[1] // 7)


def chain_frames(chain):
    """Frames of a chain: (label or None, progress p, index of the rest whose caption shows,
    the rest's step). Rest r has progress r; a run between rests r and r+1 goes from r to r+1 and
    shows the caption of rest r+1, so a replayed opening never says what it undoes."""
    out, labels = [], {}
    rest_no = -1
    for n, e in enumerate(chain, start=1):
        lab = "a%d" % n
        labels[lab] = len(out) + 1
        if isinstance(e, Rest):
            rest_no += 1
            out.append({"label": lab, "p": rest_no, "rest": n - 1, "kind": "rest"})
        else:
            # runs in a row (each with its own label) share one segment to the next rest
            first = n - 1
            while isinstance(chain[first - 1], Run):
                first -= 1
            group, k = [], first
            while k < len(chain) and isinstance(chain[k], Run):
                group.append(chain[k].frames)
                k += 1
            total, done = sum(group), sum(group[:n - 1 - first])
            for j in range(e.frames):  # a run already says what its rest will say
                out.append({"label": lab if j == 0 else None, "p": rest_no + (done + j + 1) / (total + 1),
                            "rest": k, "kind": "run"})
    return out, labels


def clamp01(v):
    return max(0.0, min(1.0, v))


def alpha(col, a):
    return col[:7] + "%02x" % int(round(clamp01(a) * 255))


def faded(shapes, a, f):
    """The shapes with their colours made a times as opaque, on frame f."""
    out = []
    for sh in shapes:
        n = dict(sh, frames=[f, f])
        for key in ("fill", "line", "color"):
            if key in n:
                n[key] = alpha(n[key], a * (int(n[key][7:9], 16) / 255 if len(n[key]) > 7 else 1))
        out.append(n)
    return out


def reveal(style, box, o, look, f, picture=()):
    """The cover of the interior, opened by o (0 closed .. 1 open); a light view shows `picture`
    (what stands in the dark) until the light drowns it."""
    ix, iy, iw, ih = box
    if o >= 1:
        return []
    if style == "light":
        return [rect(ix, iy, iw, ih, fill=alpha("#05050a", 1 - o), frames=f)] + faded(picture, 1 - o, f)
    if style == "lid":
        h = ih * (1 - o)
        return [rect(ix, iy, iw, h, fill=look["door"], line="#00000066", lw=2, frames=f),
                ellipse(ix + iw / 2 - 20, iy + h - 16, 40, 12, fill="#d8c040", line="#554400", frames=f)] if h > 10 else \
               [rect(ix, iy, iw, h, fill=look["door"], frames=f)]
    w = iw * (1 - o)
    out = [rect(ix, iy, w, ih, fill=look["door"], line="#00000066", lw=2, frames=f)]
    if w > 24:
        out.append(rect(ix + 8, iy + 8, w - 16, ih - 16, line="#00000033", lw=2, frames=f))
        out.append(ellipse(ix + w - 22, iy + ih / 2 - 7, 14, 14, fill="#d8c040", line="#554400", frames=f))
    return out


def final_content(final, box):
    """What the open interior shows for good: a clue note or a sign; rewards are children."""
    ix, iy, iw, ih = box
    kind = final[0]
    if kind == "clue":
        w, h = min(300, iw - 30), 120
        x, y = ix + (iw - w) / 2, iy + (ih - h) / 2
        return [rect(x, y, w, h, fill="#fdf8e4", line="#8a7a50", lw=2), ellipse(x + w / 2 - 6, y - 6, 12, 12, fill="#c03030"),
                text(x, y + 8, w, 20, final[2], size=13, color="#5a4a2a"),
                text(x, y + 30, w, 80, final[1], size=min(40, 1.5 * w / len(final[1])), color="#1a1a1a")]
    if kind == "open":
        return [text(ix, iy + ih / 2 - 20, iw, 40, final[1], size=18, color="#f0f0d0")]
    return []


def reward_positions(n, box):
    ix, iy, iw, ih = box
    step = 104  # wide enough for the name plates of two items side by side
    x0 = ix + iw / 2 - step * (n - 1) / 2
    return [(x0 + step * k, iy + ih / 2) for k in range(n)]


def build_view(name, region, title, look, chain, final, style="door", full=True, picture=None):
    """A view clip: `final` is ("rewards", [items]) | ("clue", text, heading) | ("open", text).
    A light view draws `picture`, a function of the interior box giving the shapes of the thing
    that stands in the dark."""
    assert style != "light" or picture, "%s: a light view draws what stands in the dark" % name
    frames, labels = chain_frames(chain)
    nf = len(frames)
    rests = [e for e in chain if isinstance(e, Rest)]
    steps = [r.step for r in rests[:-1]]
    row = any(s[0] in ("wheels", "order") for s in steps)
    box = region["row_interior"] if row else region["interior"]
    band = region.get("band")
    grow = max([ROW_PITCH * (button_rows(s) - 1) for s in steps if s[0] in ("wheels", "order")] + [0])
    if grow:  # more rows of buttons: the band grows upwards into the interior
        box = (box[0], box[1], box[2], box[3] - grow)
        band = (band[0], band[1] - grow, band[2], band[3] + grow)
    nsteps = len(steps)
    draw, kids = [], []
    placed = []  # the items dropped into their sockets, beneath the view's other children
    if full:
        draw.append(rect(0, 0, 800, 480, fill=look["bg"]))
        draw.append(rect(30, 42, 640, 370, fill="#00000040", radius=10))
    draw.append(text(*region["title"], title, size=20, color="#ffffff"))
    draw.append(rect(*region["body"], fill=look["body"], line="#1a1a1a", lw=3, radius=6))
    draw.append(rect(*box, fill=look["inside"], line="#00000088", lw=2))
    draw += final_content(final, box)
    if row:
        draw.append(rect(*band, fill="#2a2a2a", line="#00000088", lw=2, radius=6))
    # captions, one per rest, shown on the rest and on the run that leads to it
    spans = {}
    for f, fr in enumerate(frames, start=1):
        spans.setdefault(fr["rest"], [f, f])[1] = f
    for rest_index, (f0, f1) in spans.items():
        draw.append(text(*region["caption"], chain[rest_index].caption, size=14, color="#fff6d0", frames=[f0, f1]))
    # the interior cover, opened during the last step
    for f, fr in enumerate(frames, start=1):
        draw += reveal(style, box, clamp01(fr["p"] - (nsteps - 1)), look, f, picture(box) if picture else ())

    def rest_frame(k):
        return next(f for f, fr in enumerate(frames, start=1) if fr["kind"] == "rest" and fr["p"] == k)

    drops = {}  # rest frame -> place of its drop area
    slot = 0
    for k, st in enumerate(steps):
        if st[0] == "pickup":  # an item to take on the way, lying in the next socket
            cx, cy = region["column_x"], region["slot_y"][slot]
            slot += 1
            draw.append(rect(cx - DROP_W / 2 - 4, cy - DROP_H / 2 - 4, DROP_W + 8, DROP_H + 8, fill="#00000055",
                             radius=6))
            kids.append(child("obj%d_0" % st[1], item(st[1]), cx, cy, frames=rest_frame(k)))
        elif st[0] in ("drop", "click"):
            cx, cy = region["column_x"], region["slot_y"][slot]
            slot += 1
            draw.append(rect(cx - DROP_W / 2 - 4, cy - DROP_H / 2 - 4, DROP_W + 8, DROP_H + 8, fill="#00000055",
                             radius=6))
            for f, fr in enumerate(frames, start=1):
                done = clamp01(fr["p"] - k)
                if done <= 0:
                    continue
                if st[0] == "drop":  # the item slides into its socket from the side and stays there
                    if done < 1:
                        placed.append(child("socket%d" % slot, socket_picture(st[1]), cx + 40 * (1 - done), cy, frames=f))
                    else:
                        placed.append(child("socket%d" % slot, socket_picture(st[1]), cx, cy, frames=[f, nf]))
                        break
                else:  # the latch turns from closed to open
                    col = "#5cb85c" if done >= 1 else "#d8c040"
                    draw.append(rect(cx - DROP_W / 2, cy - DROP_H / 2, DROP_W, DROP_H, fill=col, radius=10, frames=f))
                    draw.append(text(cx - DROP_W / 2, cy - 12, DROP_W, 24, "open" if done >= 1 else "...", size=15,
                                     color="#10300a", frames=f))
            if st[0] == "click":
                kids.append(child("clickmc", latch_symbol(st[1]), cx, cy, frames=rest_frame(k)))
            else:
                drops[rest_frame(k)] = (cx, cy)
        elif st[0] == "click_lock":
            # the click that shows the lock: a panel over the band
            kids.append(child("clickmc", lock_panel_symbol(band[2] - 140, band[3] - 8, st[1]), band[0] + 70,
                              band[1] + 4, frames=rest_frame(k)))
        else:  # wheels or order buttons in the band, from their rest to the end of the solve
            count, rows = st[1], button_rows(st)
            if rows == 1:
                for w in range(count):
                    cx = band[0] + band[2] / 2 + (w - (count - 1) / 2) * 96
                    if st[0] == "wheels":
                        kids.append(child("c%d" % (w + 1), wheel_symbol(st[2]), cx - 35, band[1] + 6,
                                          frames=[rest_frame(k), nf - 1]))
                    else:
                        kids.append(child("c%d" % (w + 1), order_button_symbol(w + 1, mark="mark" in st), cx - 40,
                                          band[1] + 10, frames=[rest_frame(k), nf - 1]))
            else:  # smaller buttons, up to 7 a row
                per = -(-count // rows)
                for w in range(count):
                    r, c = divmod(w, per)
                    n_row = min(per, count - r * per)
                    cx = band[0] + band[2] / 2 + (c - (n_row - 1) / 2) * 76
                    kids.append(child("c%d" % (w + 1), order_button_symbol(w + 1, 60, "mark" in st), cx - 30,
                                      band[1] + 10 + r * ROW_PITCH, frames=[rest_frame(k), nf - 1]))
            draw.append(text(band[0], band[1] + band[3] / 2 - 12, band[2], 24, "unlocked", size=18, color="#7fe07f",
                             frames=nf))
    # drop areas: shown on the rests that wait for an item; present but hidden on the other frames
    if drops:
        hidden_at = next(iter(drops.values()))
        runs = []
        for f in range(1, nf + 1):
            key = (True, drops[f]) if f in drops else (False, hidden_at)
            if runs and runs[-1][0] == key:
                runs[-1][2] = f
            else:
                runs.append([key, f, f])
        for (vis, (x, y)), f0, f1 in runs:
            kids.append(child("hitMc", own("DropBox"), x, y, frames=[f0, f1], visible=vis))
    if final[0] == "rewards":
        for it, (x, y) in zip(final[1], reward_positions(len(final[1]), box)):
            kids.append(child("obj%d_0" % it, item(it), x, y, frames=nf))
    symbol(name, frames=nf, labels=labels, draw=draw, children=placed + kids)
    return labels


# --- what a light view shows in the dark -------------------------------------------------------
# A view of the "light" style stays dark until its last step lights it; in the dark it shows the
# thing itself, in grey, so the player sees what they are looking at.

DIM = "#8a929c"


def in_dark(kind):
    """The picture of a thing of `kind` in a light view's dark interior (a function of the box)."""

    def draw(box):
        ix, iy, iw, ih = box
        cx, cy = ix + iw / 2, iy + ih / 2
        if kind == "lamp":
            return [line([(cx, iy + 6), (cx, cy - 60)], DIM, 3), rect(cx - 16, cy - 62, 32, 22, fill="#30343a", line=DIM, lw=2),
                    ellipse(cx - 34, cy - 42, 68, 72, fill="#1c2026", line=DIM, lw=3)]
        if kind == "reader":
            return [rect(cx - 70, cy - 90, 140, 180, fill="#1c2026", line=DIM, lw=3, radius=10),
                    rect(cx - 50, cy - 70, 100, 40, fill="#101418", line=DIM, lw=2, radius=4),
                    line([(cx - 40, cy + 20), (cx + 40, cy + 20)], DIM, 6), ellipse(cx - 8, cy + 48, 16, 16, fill="#803030")]
        if kind == "projector":
            return [rect(cx - 90, cy - 40, 150, 90, fill="#1c2026", line=DIM, lw=3, radius=8),
                    ellipse(cx + 50, cy - 26, 60, 60, fill="#101418", line=DIM, lw=3),
                    rect(cx - 60, cy - 60, 60, 20, fill="#1c2026", line=DIM, lw=2)]
        if kind == "microscope":
            return [rect(cx - 70, cy + 70, 140, 20, fill="#1c2026", line=DIM, lw=2),
                    line([(cx + 40, cy + 70), (cx + 40, cy - 70), (cx - 10, cy - 100)], DIM, 8),
                    poly([(cx - 30, cy - 110), (cx + 10, cy - 90), (cx - 10, cy - 40), (cx - 40, cy - 60)], fill="#1c2026", line=DIM),
                    rect(cx - 60, cy + 10, 110, 12, fill="#1c2026", line=DIM, lw=2)]
        if kind == "fuse":
            return [rect(cx - 80, cy - 50, 160, 100, fill="#1c2026", line=DIM, lw=3, radius=6),
                    ellipse(cx - 64, cy - 16, 32, 32, line=DIM, lw=3), ellipse(cx + 32, cy - 16, 32, 32, line=DIM, lw=3),
                    line([(cx - 32, cy), (cx + 32, cy)], DIM, 1)]
        raise ValueError(kind)

    return draw


# --- scene-view clips ------------------------------------------------------------------------
# How a spot looks in its scene: a small picture of the thing with its name, one label per state
# the scene-view rule selects. The last label shows it open, with its clue or the pictures of
# the items still inside (`obj<i>_0`, hidden by the scripts once taken).


def build_scene_view(name, w, h, title, look, nlabels, final, pickups=()):
    labels = {"a%d" % (k + 1): k + 1 for k in range(nlabels)}
    box = (6, 20, w - 12, h - 34)
    d = [rect(0, 0, w, h, fill=look["body"], line="#1a1a1a", lw=2, radius=5),
         text(0, 2, w, 16, title, size=TEXT_MIN, color="#ffffff"), rect(*box, fill=look["inside"])]
    kids = []
    for k in range(nlabels):
        f = k + 1
        last = k == nlabels - 1
        if not last:  # the door opens a step further at each label
            dw = box[2] * (1 - k / (nlabels - 1))
            d.append(rect(box[0], box[1], dw, box[3], fill=look["door"], line="#00000066", lw=1, frames=f))
            d.append(ellipse(box[0] + dw - 12, box[1] + box[3] / 2 - 4, 8, 8, fill="#d8c040", frames=f))
        elif final[0] == "clue":
            d.append(rect(box[0] + 2, box[1] + 2, box[2] - 4, box[3] - 4, fill="#fdf8e4", frames=f))
            d.append(text(box[0], box[1], box[2], box[3], final[1], size=max(TEXT_MIN, min(16, (box[2] - 8) / text_width(final[1], 1))),
                          color="#1a1a1a", frames=f))
        elif final[0] == "open":
            d.append(text(box[0], box[1], box[2], box[3], final[2] if len(final) > 2 else "open", size=TEXT_MIN,
                          color="#f0f0d0", frames=f))
        # progress marks: one dot per step, filled once done
        steps = nlabels - 1
        for s in range(steps):
            cx = w / 2 + (s - (steps - 1) / 2) * 12
            d.append(ellipse(cx - 4, h - 11, 8, 8, fill="#7fe07f" if s < k else "#333333", line="#000000", frames=f))
    if final[0] == "rewards" or pickups:
        items = list(final[1]) if final[0] == "rewards" else list(pickups)
        n = len(items)
        for j, it in enumerate(items):
            x = box[0] + box[2] / 2 + (j - (n - 1) / 2) * 52
            kids.append(child("obj%d_0" % it, item(it, SMALL, n == 1), x, box[1] + box[3] / 2, frames=nlabels))
    return symbol(name, frames=nlabels, labels=labels, draw=d, children=kids)


# --- spots and close-ups --------------------------------------------------------------------
# Looks of a view: background, body, interior and door colours. A room may add its own.

LOOKS = {
    "wood": {"bg": "#2e2418", "body": "#7a5230", "inside": "#2a1a0e", "door": "#a0703f"},
    "metal": {"bg": "#1e2328", "body": "#5f6b75", "inside": "#1a1f24", "door": "#8a96a0"},
    "green": {"bg": "#1c2a20", "body": "#3f6b4a", "inside": "#142018", "door": "#5d8f68"},
    "brass": {"bg": "#2a2414", "body": "#9a7a3a", "inside": "#241c0c", "door": "#c8a050"},
    "red": {"bg": "#2a1616", "body": "#8a3a3a", "inside": "#200c0c", "door": "#b85050"},
}


def build_spot(n, entry):
    """Zoom spot m<n> from its table entry: scene, place (x, y, w, h) in the scene, title, look,
    reveal style, the chain of the view clip, what the open view holds and either the number of
    scene-view labels (`views`, with `pickups` shown inside), a scene-view clip the room draws
    itself (`sceneView`, a symbol) or the items lying in plain sight (`free`, one or a list). A room
    may draw the view clip m<n>_1 itself (`view`, a symbol), and a spot whose picture is its own
    frame 1 gives that picture's shapes (`plain`)."""
    x, y, w, h = entry["at"]
    look = LOOKS[entry["look"]]
    if "view" not in entry:
        build_view(own("m%d_1" % n), ZOOM, entry["title"], look, entry["chain"], entry["final"],
                   entry.get("style", "door"), picture=entry.get("picture"))
    kids = [child("m%d_1" % n, entry.get("view", own("m%d_1" % n)), -x, -y, frames=2)]
    draw = []
    if "plain" in entry:
        draw = entry["plain"]
    elif "free" in entry:  # the items lie in plain sight on the spot itself
        draw = [rect(0, 0, w, h, fill=look["body"], line="#1a1a1a", lw=2, radius=5, frames=1),
                text(0, 2, w, 16, entry["title"], size=TEXT_MIN, frames=1)]
        free = entry["free"] if isinstance(entry["free"], list) else [entry["free"]]
        for j, it in enumerate(reversed(free)):
            x = w / 2 + (len(free) - 1 - j - (len(free) - 1) / 2) * 52
            kids.insert(0, child("obj%d_0" % it, item(it, SMALL, len(free) == 1), x, h / 2 + 8, frames=1))
    elif "sceneView" in entry:
        kids.insert(0, child("m%d_2" % n, entry["sceneView"], 0, 0, frames=1))
    else:
        build_scene_view(own("m%d_2" % n), w, h, entry["title"], look, entry["views"], entry["final"],
                         entry.get("pickups", ()))
        kids.insert(0, child("m%d_2" % n, own("m%d_2" % n), 0, 0, frames=1))
    return symbol(own("m%d" % n), frames=2, labels={"a1": 1, "a2": 2}, draw=draw, children=kids)


def build_closeup(k, entry):
    """Close-up in_<k> of an item that holds others: the item it shows, title, look, chain."""
    build_view(own("in_%d" % k), CLOSEUP, entry["title"] + "  (item %d)" % entry["item"], LOOKS[entry["look"]],
               entry["chain"], entry["final"], entry.get("style", "door"), full=False, picture=entry.get("picture"))


# --- scenes ---------------------------------------------------------------------------------


def build_scene(k, count, sc, spots, extra=(), loose=()):
    """Scene clip Clip<k> of `count`: wall and floor (`sc`: title, wall, floor, the places of its
    loose items, the spots on `top` of the others), the spots of `spots` that stand in it, the
    room's own clips `extra`, then the items `loose` (as the level file lists them) at their places."""
    d = [rect(0, 0, 685, 480, fill=sc["wall"]), rect(0, 330, 685, 150, fill=sc["floor"]),
         line([(0, 330), (685, 330)], "#00000080", 3), text(160, 40, 200, 18, "%s  (%d/%d)" % (sc["title"], k, count),
                                                               size=13, color="#ffffffa0", align="left")]
    kids, top = [], []
    for n in sorted(spots):
        if spots[n]["scene"] == k:
            x, y = spots[n]["at"][:2]
            (top if n in sc.get("top", ()) else kids).append(child("m%d" % n, build_spot(n, spots[n]), x, y))
    kids += list(extra) + top
    assert set(loose) == set(sc["loose"]), "scene %d: loose items %s, places for %s" % (k, loose, list(sc["loose"]))
    for it in loose:
        kids.append(child("obj%d_0" % it, item(it, SMALL), *sc["loose"][it]))
    return symbol(own("Clip%d" % k), draw=d, children=kids)


# --- the play interface -----------------------------------------------------------------------
# The panel's window ends at the banner band. Its content holds a slot per item, five a page of 399:
# the top strip `Down_Arr` brings the content down (earlier items), the bottom strip `Up_Arr`
# moves it up (later items).

PANEL_X, PANEL_W = 685, 115
STRIP_H = 44
SLOT_X, SLOT_Y0, SLOT_DY, PAGE = 50, STRIP_H + 34, 68, 399
ICON_HOME = (300, 95)  # outside the panel's window


def build_panel(page_marks=False):
    """The panel: one slot for each item (at least 25), five a page; with `page_marks` each page
    shows its number beside its slots."""
    cont, marks = [], []
    slots = max(25, len(ITEMS))
    for k in range(slots):
        cont.append(child("nn%d" % k, own("Slot"), SLOT_X, SLOT_Y0 + SLOT_DY * (k % 5) + PAGE * (k // 5)))
    for i in ITEMS:
        cont.append(child("md%d" % i, item(i), *ICON_HOME))
    pages = -(-slots // 5)
    for p in range(pages if page_marks else 0):
        # the page's number at the top right of its first slot, clear of the icon and its name
        y = SLOT_Y0 - 34 + PAGE * p
        marks += [rect(92, y + 2, 21, 40, fill="#00000060", radius=6),
                  text(92, y + 4, 21, 14, "pg", size=TEXT_MIN, color="#c0a080"),
                  text(92, y + 18, 21, 22, str(p + 1), size=18, color="#ffe0a0")]
    symbol(own("Slot"), draw=[rect(-34, -34, 68, 68, line="#ffffff30", lw=1, radius=8)])
    symbol(own("PanelContent"), draw=marks or None, children=cont)
    mid = PANEL_W / 2
    top = symbol(own("PanelUp"), draw=[rect(0, 0, PANEL_W, STRIP_H, fill="#2a2018", line="#000000", lw=1),
                                       poly([(mid - 18, 34), (mid + 18, 34), (mid, 10)], fill="#e0c090")])
    bottom = symbol(own("PanelDown"), draw=[rect(0, 0, PANEL_W, STRIP_H, fill="#2a2018", line="#000000", lw=1),
                                            poly([(mid - 18, 10), (mid + 18, 10), (mid, 34)], fill="#e0c090")])
    return symbol(own("Panel"), clip=[0, 0, PANEL_W, BANNER_TOP],
                  draw=[rect(0, 0, PANEL_W, BANNER_TOP, fill="#3a2c20"),
                        rect(4, STRIP_H, PANEL_W - 8, BANNER_TOP - 2 * STRIP_H, fill="#241a12")],
                  children=[child("CONT_MC", own("PanelContent")), child("Down_Arr", top, 0, 0),
                            child("Up_Arr", bottom, 0, BANNER_TOP - STRIP_H)])


def build_called():
    """The flying copy of an item: frame i is item i's picture."""
    return symbol(own("called"), frames=len(ITEMS), children=[child("pic%d" % i, item(i), frames=i) for i in ITEMS])


WIN = (110, 44, 480, 350)  # the close-up window


def build_window(closeups):
    n = len(closeups)
    for k, entry in closeups.items():
        build_closeup(k, entry)
    labels = {"a%d" % k: k for k in closeups}
    labels["empty"] = n + 1
    d = [rect(0, 36, PANEL_X, 444, fill="#00000070", frames=[1, n]),
         rect(*WIN, fill="#2a2a34", line="#e0d0a0", lw=3, radius=10, frames=[1, n])]
    kids = [child("in_%d" % k, own("in_%d" % k), 0, 0, frames=k) for k in closeups]
    return symbol(own("InWin"), frames=n + 1, labels=labels, draw=d, children=kids)


def arrow_symbol(name, points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    x0, y0 = min(xs) - 6, min(ys) - 6
    return symbol(name, draw=[rect(x0, y0, max(xs) - x0 + 6, max(ys) - y0 + 6, fill="#00000060", radius=8),
                              poly(points, fill="#f0e0b0", line="#000000", lw=2)])


# The arrows, drawn at their places on the stage. The down arrow leaves a zoom view: it sits at
# the bottom left, under the view's body and above the banner band.
ARROWS = {
    "LeftBtn": [(46, 200), (46, 270), (10, 235)],
    "RightBtn": [(640, 200), (640, 270), (676, 235)],
    "UpBtn": [(310, 82), (370, 82), (340, 48)],
    "DownBtn": [(12, 384), (48, 384), (30, 418)],
}


def dialog(name, title, lines, buttons):
    """A modal card: a dim layer over the whole stage (so nothing below takes taps) and a card."""
    cx, cy, w, h = 200, 140, 400, 200
    d = [rect(-cx, -cy, 800, 480, fill="#000000a0"), rect(0, 0, w, h, fill="#f4efe4", line="#5a4a3a", lw=3, radius=12),
         text(0, 18, w, 30, title, size=22, color="#2a2018")]
    for j, ln in enumerate(lines):
        d.append(text(0, 58 + 24 * j, w, 22, ln, size=15, color="#4a3a2a"))
    kids = []
    for j, (bname, label, col) in enumerate(buttons):
        bw = 120
        bx = w / 2 - bw / 2 if len(buttons) == 1 else (w / 2 - bw - 15 if j == 0 else w / 2 + 15)
        kids.append(child(bname, button(own(bname), bw, 44, label, col), bx, h - 64))
    return symbol(name, draw=d, children=kids)


def build_level(name, title, subtitle, escaped, scenes, closeups, page_marks=False):
    """The level clip: the start page ("Room N", its `subtitle`), one frame for each scene clip
    of `scenes` (in order, labels "a1".."), the final page saying `escaped`, and the play
    interface over the scenes (`page_marks`: the panel numbers its pages)."""
    drop_box_symbol()
    item_symbols()
    n = len(scenes)
    all_frames = [2, n + 2]  # the scenes and the final page: play children live through all of them
    start = symbol(own("StartPage"), draw=[rect(0, 0, 800, 480, fill="#2b3a4a"),
                                           rect(150, 60, 500, 120, fill="#00000040", radius=16),
                                           text(150, 75, 500, 50, title, size=44),
                                           text(150, 130, 500, 30, subtitle, size=22, color="#e0d0a0")])
    final = symbol(own("FinalCover"), draw=[rect(0, 0, 800, 480, fill="#1e3a2a"),
                                            text(0, 70, 800, 50, escaped, size=34, color="#ffe080"),
                                            text(0, 150, 800, 30, "Your score", size=20, color="#d0e0d0")])
    hud = symbol(own("Hud"), draw=[rect(0, 0, PANEL_X, 36, fill="#000000a0"),
                                   text(236, 8, 60, 20, "Score", size=14, color="#c0c0c0", align="right"),
                                   text(396, 8, 60, 20, "Time", size=14, color="#c0c0c0", align="right")])
    watch = symbol(own("watch_vid"), draw=[rect(0, 0, 124, 44, fill="#c03030", radius=6),
                                           text(0, 0, 124, 44, "Watch the video", size=TEXT_MIN)])
    close = symbol(own("CloseBtn"), draw=[ellipse(0, 0, 44, 44, fill="#c03030", line="#ffffff", lw=2),
                                          text(0, 0, 44, 44, "X", size=22)])
    kids = [
        child("StartPage", start, frames=1),
        child("Play_level", button(own("Play_level"), 220, 56, "New game", "#3f8f4f", 22), 290, 220, frames=1),
        child("LOADBTN", button(own("LOADBTN"), 220, 56, "", frames_look=[("No saved game", "#6a6a6a"),
                                                                          ("Continue", "#3f6fb5")], size=20),
              290, 296, frames=1),
        child("rateBtn", button(own("rateBtn"), 140, 44, "Rate", "#8a6a2a"), 330, 376, frames=1),
    ]
    for k, scene in enumerate(scenes, start=1):
        kids.append(child("Clip%d" % k, scene, frames=k + 1))
    kids += [
        child("Hud", hud, frames=all_frames),
        # empty until play starts and writes them, so a continued game never shows a stale number
        text_field("Scoretxt", 300, 8, 80, 22, "", 16, "#ffe080", "left", frames=all_frames),
        text_field("TimeTxt", 460, 8, 80, 22, "", 16, "#ffe080", "left", frames=all_frames),
        child("HOME_BTN", button(own("HOME_BTN"), 70, 44, "Home", "#5a4a3a", 16), 6, 2, frames=all_frames),
        child("HINT_BTN", button(own("HINT_BTN"), 70, 44, "Hint", "#3f6fb5", 16), 82, 2, frames=all_frames),
        child("watch_vid", watch, 556, 2, frames=all_frames, visible=False),
    ]
    for arrow, points in ARROWS.items():
        kids.append(child(arrow, arrow_symbol(own(arrow), points), 0, 0, frames=all_frames, visible=False))
    kids += [
        # the close-up window dims the scene and its arrows but leaves the panel above it usable
        child("IN_WIN_PAN", build_window(closeups), 0, 0, frames=all_frames),
        child("CloseBtn", close, WIN[0] + WIN[2] - 52, WIN[1] + 6, frames=all_frames, visible=False),
        child("PAN_MC", build_panel(page_marks), PANEL_X, 0, frames=all_frames),
        child("called", build_called(), 1000, 0, frames=all_frames),
        child("FinalCover", final, frames=n + 2),
        text_field("total_txt", 250, 190, 300, 50, "0", 40, "#ffffff", "center", frames=n + 2),
        child("again_btn", button(own("again_btn"), 180, 52, "Play again", "#3f8f4f", 20), 190, 300, frames=n + 2),
        child("NextLevel", button(own("NextLevel"), 180, 52, "Next level", "#3f6fb5", 20), 430, 300, frames=n + 2),
        child("rateBtn", own("rateBtn"), 330, 376, frames=n + 2),
        child("HomeMc", dialog(own("HomeMc"), "Leave the room?", ["Your progress is saved."],
                               [("hmeYesBtn", "Yes", "#3f8f4f"), ("hmeNoBtn", "No", "#8a3a3a")]), 200, 140,
              frames=all_frames, visible=False),
        child("popUp", dialog(own("popUp"), "No network", ["Connect to the internet", "to keep playing."],
                              [("okBtn", "Quit", "#8a3a3a")]), 200, 140, visible=False),
    ]
    labels = {"PLAYPAGE": 1, "FinalPage": n + 2}
    labels.update({"a%d" % k: k + 1 for k in range(1, n + 1)})
    return symbol(name, frames=n + 2, labels=labels, draw=[rect(0, 0, 800, 480, fill="#101418")], children=kids)
