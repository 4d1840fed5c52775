#!/usr/bin/env python3
"""Writes content/testroom.json: the art of the engine's test level, drawn simply.

The test level is a small room of three scenes that the engine's tests and scenarios play
(tables and state tables in testlevel.json). Its level clip is the symbol "Level1", so it stands
in for the first level when loaded over the app's content:

    escape run --content tests/engine/testlevel/content --level 1=tests/engine/testlevel/testlevel.json

Every symbol of its own is prefixed "TL_". Run this after changing it and check the output in.
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "content", "testroom.json")

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets", "tools"))
from artkit import child, ellipse, have, poly, rect, symbol, text, text_field, write  # noqa: E402


def button(name, w, h, caption, fill="#3f6fb5", size=16):
    return symbol(name, draw=[rect(0, 0, w, h, fill=fill, radius=6), text(0, 0, w, h, caption, size)])


# --- items -------------------------------------------------------------------------------

ITEMS = {1: ("key", "#d9b43b"), 2: ("coin", "#e0c060"), 3: ("lens", "#8fd3f4"),
         4: ("pouch", "#a0703c"), 5: ("note", "#f2f2e6"), 6: ("hammer", "#9a9a9a"),
         7: ("gem", "#d04b8c"), 8: ("tag", "#6fbf73"), 9: ("star", "#f5d742")}


def item_picture(i, frames=None):
    """Item i centred on the origin, 48 x 48: a fingertip's size, with its number and name."""
    name, colour = ITEMS[i]
    return [rect(-24, -24, 48, 48, fill=colour, line="#202020", lw=2, frames=frames, radius=5),
            text(-24, -20, 48, 16, str(i), 12, "#202020", frames=frames),
            text(-28, 4, 56, 16, name, 12, "#202020", frames=frames)]


for i in ITEMS:
    symbol(f"TL_Item{i}", draw=item_picture(i))            # pick-up clips obj<i>_0
    symbol(f"TL_Icon{i}", draw=item_picture(i))            # panel icons md<i>
symbol("TL_Called", frames=len(ITEMS), draw=[s for i in ITEMS for s in item_picture(i, i)])

# --- shared controls ---------------------------------------------------------------------

button("TL_NewGame", 200, 50, "New game")
symbol("TL_Continue", frames=2, draw=[
    rect(0, 0, 200, 50, fill="#555555", radius=6, frames=1), text(0, 0, 200, 50, "No saved game", 16, "#aaaaaa", frames=1),
    rect(0, 0, 200, 50, fill="#2f8f4f", radius=6, frames=2), text(0, 0, 200, 50, "Continue", 16, frames=2)])
button("TL_Rate", 90, 44, "Rate", "#7a5fb5", 14)
button("TL_Again", 180, 46, "Play again")
button("TL_Next", 180, 46, "Next level", "#2f8f4f")
button("TL_Hint", 70, 44, "Hint", "#b57a3f", 14)
button("TL_Home", 70, 44, "Home", "#b53f3f", 14)
symbol("TL_WatchVid", draw=[rect(0, 0, 90, 44, fill="#202020", line="#b57a3f", lw=2), text(0, 0, 90, 44, "video hint", 12)])
button("TL_Yes", 90, 44, "Yes", "#2f8f4f")
button("TL_No", 90, 44, "No", "#b53f3f")
button("TL_Ok", 90, 44, "OK")
button("TL_Close", 44, 44, "X", "#b53f3f", 18)
button("TL_PanUp", 54, 44, "^", "#30404f")
button("TL_PanDown", 54, 44, "v", "#30404f")
symbol("TL_Arrow_R", draw=[poly([(0, 0), (48, 30), (0, 60)], "#f0f0f0")])
symbol("TL_Arrow_L", draw=[poly([(48, 0), (0, 30), (48, 60)], "#f0f0f0")])
symbol("TL_Arrow_U", draw=[poly([(0, 48), (30, 0), (60, 48)], "#f0f0f0")])
symbol("TL_Arrow_D", draw=[poly([(0, 0), (60, 0), (30, 48)], "#f0f0f0")])
symbol("TL_HomeDialog", draw=[rect(0, 0, 300, 150, fill="#1d2733", line="#f0f0f0", lw=2, radius=8),
                              text(0, 20, 300, 40, "Leave the room?", 20)],
       children=[child("hmeYesBtn", "TL_Yes", 40, 94), child("hmeNoBtn", "TL_No", 170, 94)])
symbol("TL_NoNetwork", draw=[rect(0, 0, 300, 150, fill="#331d1d", line="#f0f0f0", lw=2, radius=8),
                             text(0, 20, 300, 40, "No network", 20)],
       children=[child("okBtn", "TL_Ok", 105, 94)])

# the inventory panel: slots nn0..nn8 in two columns under the page arrows, icons at home
# positions outside the box
SLOT_X, SLOT_Y, SLOT_STEP = 30, 74, 50
symbol("TL_Slot", draw=[rect(-24, -24, 48, 48, line="#506070", lw=2)])
content = [child(f"nn{k}", "TL_Slot", SLOT_X + 48 * (k % 2), SLOT_Y + SLOT_STEP * (k // 2)) for k in range(len(ITEMS))]
content += [child(f"md{i}", f"TL_Icon{i}", 300, SLOT_Y + SLOT_STEP * (i - 1)) for i in ITEMS]
symbol("TL_PanelContent", children=content)
symbol("TL_Panel", clip=[0, 0, 108, 390], draw=[rect(0, 0, 108, 390, fill="#1b2530")],
       children=[child("CONT_MC", "TL_PanelContent"), child("Up_Arr", "TL_PanUp", 0, 0),
                 child("Down_Arr", "TL_PanDown", 54, 0)])

# --- views -------------------------------------------------------------------------------
# A zoom view covers the play area (0..680 x 36..480 of the level clip). View clips are placed
# at minus the spot's position, so their coordinates are the level clip's.

VIEW_BG = "#26323f"
CENTRE_X, CENTRE_Y = 340, 250


def view_bg(title, frames=None):
    return [rect(0, 36, 680, 444, fill=VIEW_BG, frames=frames), text(0, 96, 680, 30, title, 20, frames=frames)]


def drop_area():
    return symbol("TL_Drop", draw=[rect(0, 0, 80, 80, fill="#ffffff20", line="#ffffff", lw=2)])


def click_area(caption):
    name = "TL_Click_" + caption.replace(" ", "_")
    return symbol(name, draw=[rect(0, 0, 160, 100, fill="#4f6f8f", line="#ffffff", lw=2),
                              text(0, 0, 160, 100, caption, 14)])


drop_area()


def chain_view(name, title, steps, background=None):
    """A view clip whose labels follow `steps`: (label, frames, drawing, children) in order, over
    the zoom view's background with `title` (or `background`)."""
    frames, labels, draw, children = 0, {}, [], []
    for label, count, look, kids in steps:
        first = frames + 1
        frames += count
        labels[label] = first
        span_ = [first, frames]
        draw += [dict(s, frames=span_) for s in look]
        children += [dict(k, frames=span_) for k in kids]
    back = view_bg(title) if background is None else background
    return symbol(name, frames=frames, labels=labels, draw=back + draw, children=children)


def caption(value, y=380, size=16):
    return text(0, y, 680, 24, value, size)


def thing(colour, label, w=200, h=140):
    """The thing a view looks at: a body with its name and a round knob."""
    return [rect(CENTRE_X - w / 2, CENTRE_Y - h / 2, w, h, fill=colour, line="#101010", lw=2, radius=6),
            text(CENTRE_X - w / 2, CENTRE_Y - h / 2 + 4, w, 20, label, 14),
            ellipse(CENTRE_X + w / 2 - 24, CENTRE_Y + h / 2 - 24, 14, 14, fill="#d0b040")]


def drop_at():
    return child("hitMc", "TL_Drop", CENTRE_X - 40, CENTRE_Y - 40)


def click_at(caption_):
    return child("clickmc", click_area(caption_), CENTRE_X - 80, CENTRE_Y - 50)


def pick(i, dx=0, dy=0):
    return child(f"obj{i}_0", f"TL_Item{i}", CENTRE_X + dx, CENTRE_Y + dy)


def running(colour, label):
    return thing(colour, label + "...")


# wheels and order buttons
def wheel(wrap):
    if have(f"TL_Wheel{wrap}"):
        return f"TL_Wheel{wrap}"
    draw = [rect(-25, -30, 50, 60, fill="#101820", line="#d0d0d0", lw=2, radius=4)]
    draw += [text(-25, -20, 50, 40, str(f), 28, frames=f) for f in range(1, wrap + 1)]
    return symbol(f"TL_Wheel{wrap}", frames=wrap, draw=draw)


def order_button(k):
    if have(f"TL_OBtn{k}"):
        return f"TL_OBtn{k}"
    return symbol(f"TL_OBtn{k}", frames=2, draw=[
        rect(-25, -25, 50, 50, fill="#3f6fb5", radius=25, frames=1),
        rect(-25, -25, 50, 50, fill="#d0a030", radius=25, frames=2),
        text(-25, -14, 50, 28, str(k), 22)])


def row_of(count, symbol_of, y=CENTRE_Y, step=90):
    x0 = CENTRE_X - step * (count - 1) / 2
    return [child(f"c{k}", symbol_of(k), x0 + step * (k - 1), y) for k in range(1, count + 1)]


def scene_view(name, looks, kids=None):
    """A scene-view clip m<n>_2: one frame per label "a1".. drawn by `looks` (w, h fixed)."""
    labels = {f"a{k}": k for k in range(1, len(looks) + 1)}
    draw = []
    for k, look in enumerate(looks, start=1):
        draw += [dict(s, frames=[k, k]) for s in look]
    return symbol(name, frames=len(looks), labels=labels, draw=draw, children=kids or [])


def box_look(w, h, colour, label):
    return [rect(0, 0, w, h, fill=colour, line="#101010", lw=2, radius=4), text(0, 4, w, 18, label, 12)]


def spot(n, pos, view, scene_view_=None, own=None):
    """Zoom spot m<n>: frame 1 in the scene (its scene view, or `own` drawing), frame 2 the view."""
    x, y = pos
    kids = [child(f"m{n}_1", view, -x, -y, frames=2)]
    draw = []
    if scene_view_:
        kids.insert(0, child(f"m{n}_2", scene_view_, 0, 0, frames=1))
    if own:
        draw, extra = own
        draw = [dict(s, frames=[1, 1]) for s in draw]
        kids = [dict(k, frames=[1, 1]) for k in extra] + kids
    name = symbol(f"TL_Spot{n}", frames=2, labels={"a1": 1, "a2": 2}, draw=draw, children=kids)
    return child(f"m{n}", name, x, y)


# --- scene 1: the hall -------------------------------------------------------------------

v1 = chain_view("TL_View1", "A wooden box", [
    ("a1", 1, thing("#8a5a2b", "closed box"), [click_at("open the lid")]),
    ("a2", 3, running("#8a5a2b", "opening"), []),
    ("a3", 1, thing("#5a3a1b", "open box") + [caption("Something glints inside.")], [pick(1)])])
s1 = scene_view("TL_SceneView1", [box_look(120, 80, "#8a5a2b", "box"),
                                  box_look(120, 80, "#5a3a1b", "open box")],
                [child("obj1_0", "TL_Item1", 60, 50, frames=2)])

v2 = chain_view("TL_View2", "The door to the workshop", [
    ("a1", 1, thing("#5f4a3a", "locked door", 160, 260) + [caption("A keyhole.")], [drop_at()]),
    ("a2", 3, running("#5f4a3a", "unlocking"), []),
    ("a3", 1, thing("#3a5f3a", "unlocked", 160, 260) + [caption("Scratched on the door: 4 3 2 1")], [])])
s2 = scene_view("TL_SceneView2", [box_look(120, 180, "#5f4a3a", "locked door"),
                                  box_look(120, 180, "#3a5f3a", "open door")])

v3 = chain_view("TL_View3", "A safe", [
    ("a1", 1, thing("#606a70", "safe"), [click_at("the dials")]),
    ("a2", 1, [caption("Two dials.")], row_of(2, lambda k: wheel(5))),
    ("a3", 3, running("#606a70", "opening"), []),
    ("a4", 1, thing("#303a40", "open safe"), [pick(2)])])
s3 = scene_view("TL_SceneView3", [box_look(120, 100, "#606a70", "safe"),
                                  box_look(120, 100, "#303a40", "open safe")],
                [child("obj2_0", "TL_Item2", 60, 60, frames=2)])

v4 = chain_view("TL_View4", "A hatch in the ceiling", [
    ("a1", 1, thing("#404040", "hatch") + [caption("A star-shaped slot.")], [drop_at()]),
    ("a2", 3, running("#404040", "fitting the star"), []),
    ("a3", 1, thing("#707040", "the star fits"), [])])
door = symbol("TL_Door", frames=8, labels={"a1": 1, "a2": 2, "a3": 7, "a4": 8}, draw=[  # below the box's name
    rect(0, 24, 100, 76, fill="#202020", frames=1),
    rect(0, 24, 100, 76, fill="#f0e0a0", frames=[2, 6]), text(0, 50, 100, 20, "escaping...", 12, "#202020", frames=[2, 6]),
    rect(0, 24, 100, 76, fill="#ffffff", frames=[7, 8]), text(0, 50, 100, 20, "free!", 14, "#202020", frames=[7, 8])])
s4 = scene_view("TL_SceneView4", [box_look(100, 100, "#404040", "hatch"),
                                  box_look(100, 100, "#707040", "star in slot"),
                                  box_look(100, 100, "#707040", "open hatch")],
                [child("door", door, 0, 0, frames=3)])

intro = symbol("TL_Intro", frames=11, labels={"a1": 1, "a2": 2, "a3": 11}, draw=[
    rect(140, 200, 400, 60, fill="#000000c0", frames=[2, 10]),
    text(140, 200, 400, 60, "Locked in! Find a way out.", 20, frames=[2, 10])])

scene1 = symbol("TL_Scene1", draw=[rect(0, 36, 680, 444, fill="#3b4a3b"), text(400, 40, 270, 24, "The hall", 18)],
                children=[spot(1, (60, 300), v1, s1),
                          spot(2, (260, 120), v2, s2),
                          spot(3, (440, 260), v3, s3),
                          spot(4, (560, 80), v4, s4),
                          child("m5", intro)])

# --- scene 2: the workshop ---------------------------------------------------------------

v6 = chain_view("TL_View6", "A drawer", [("a1", 1, thing("#7a5a3a", "open drawer"), [pick(4)])])
drawer_own = ([rect(0, 0, 140, 70, fill="#7a5a3a", line="#101010", lw=2, radius=4), text(0, 4, 140, 18, "drawer", 12)],
              [child("obj4_0", "TL_Item4", 70, 42)])

v7 = chain_view("TL_View7", "A vending machine", [
    ("a1", 1, thing("#803030", "coin slot") + [caption("Insert coin.")], [drop_at()]),
    ("a2", 3, running("#803030", "rattling"), []),
    ("a3", 1, thing("#803030", "the tray"), [pick(6)])])
s7 = scene_view("TL_SceneView7", [box_look(110, 200, "#803030", "vending"),
                                  box_look(110, 200, "#602020", "vending (used)")],
                [child("obj6_0", "TL_Item6", 55, 160, frames=2)])

v8 = chain_view("TL_View8", "A nailed crate", [
    ("a1", 1, thing("#9a7a4a", "nailed crate"), [drop_at()]),
    ("a2", 3, running("#9a7a4a", "knocking"), []),
    ("a3", 1, thing("#6a4a2a", "open crate"), [pick(7)])])
s8 = scene_view("TL_SceneView8", [box_look(130, 100, "#9a7a4a", "crate"),
                                  box_look(130, 100, "#6a4a2a", "open crate")])

v9 = chain_view("TL_View9", "A picture", [
    ("a1", 1, thing("#405a80", "picture"), [click_at("look closer")]),
    ("a2", 1, [caption("Three buttons behind the frame.")], row_of(3, order_button)),
    ("a3", 3, running("#405a80", "a hidden flap"), []),
    ("a4", 1, thing("#304a70", "behind the picture") + [caption("Scratched: 1 2 2 1")], [pick(8, 0, 40)])])
s9 = scene_view("TL_SceneView9", [box_look(140, 110, "#505050", "covered"),
                                  box_look(140, 110, "#405a80", "picture")])

stand = symbol("TL_GemStand", frames=5, labels={"a1": 1, "a2": 2, "a3": 5}, draw=[
    rect(0, 0, 70, 100, fill="#505a60", line="#101010", lw=2), text(0, 4, 70, 18, "stand", 12),
    rect(10, 40, 50, 50, fill="#d04b8c", frames=[2, 5]), text(0, 70, 70, 20, "1 2 3 1", 12, frames=5)],
    children=[child("hitMc", "TL_Drop", -5, 24, frames=1)])

scene2 = symbol("TL_Scene2", draw=[rect(0, 36, 680, 444, fill="#4a3b3b"), text(400, 40, 270, 24, "The workshop", 18)],
                children=[spot(6, (60, 320), v6, None, drawer_own),
                          spot(7, (240, 100), v7, s7),
                          spot(8, (420, 300), v8, s8),
                          spot(9, (420, 80), v9, s9),
                          child("m10", stand, 590, 300),
                          child("obj3_0", "TL_Item3", 200, 400)])

# --- scene 3: the garden -----------------------------------------------------------------

v11 = chain_view("TL_View11", "A big stone", [
    ("a1", 1, thing("#707070", "stone"), [drop_at()]),
    ("a2", 3, running("#707070", "cracking"), []),
    ("a3", 1, thing("#505050", "cracked stone"), [])])
s11 = scene_view("TL_SceneView11", [box_look(130, 100, "#707070", "stone"),
                                    box_look(130, 100, "#505050", "cracked")])

v12 = chain_view("TL_View12", "A chalkboard", [
    ("a1", 1, thing("#204020", "chalkboard"), [click_at("the switches")]),
    ("a2", 1, [caption("Four switches.")], row_of(4, order_button, step=80)),
    ("a3", 3, running("#204020", "clunk"), []),
    ("a4", 1, thing("#306030", "something unlocked"), [])])
s12 = scene_view("TL_SceneView12", [box_look(150, 110, "#204020", "chalkboard"),
                                    box_look(150, 110, "#306030", "chalkboard (done)")])

tree = symbol("TL_Tree", draw=[poly([(0, -60), (40, 30), (-40, 30)], "#2f8f4f"), rect(-8, 30, 16, 30, fill="#6a4a2a")])
v13 = chain_view("TL_View13", "A planter", [
    ("a1", 1, thing("#5a7a3a", "planter"), [click_at("the tree")]),
    ("a2", 1, [caption("Turn the tree.")], [child("Tree", tree, CENTRE_X, CENTRE_Y - 60)] + row_of(2, order_button, CENTRE_Y + 70, 160)),
    ("a3", 3, running("#5a7a3a", "the roots move"), []),
    ("a4", 1, thing("#3a5a2a", "a tag in the soil") + [caption("It reads: 3 1 2")], [])])
statue = symbol("TL_Statue", frames=7, labels={"a1": 1, "a2": 2, "a3": 7}, draw=[  # below the box's name
    rect(40, 24, 30, 60, fill="#c0c0c0"), text(0, 86, 110, 16, "statue", 12),
    rect(40, 24, 30, 60, fill="#f0f0a0", frames=[2, 6])])
s13 = scene_view("TL_SceneView13", [box_look(120, 110, "#5a7a3a", "planter"),
                                    box_look(120, 110, "#3a5a2a", "planter (turned)")],
                 [child("statue", statue, 0, 0, frames=2)])

v14 = chain_view("TL_View14", "A lockbox", [
    ("a1", 1, thing("#8a7a2a", "lockbox"), [click_at("the lock")]),
    ("a2", 1, [caption("Three wheels.")], row_of(3, lambda k: wheel(4))),
    ("a3", 3, running("#8a7a2a", "opening"), []),
    ("a4", 1, thing("#5a4a1a", "open lockbox"), [pick(9)])])
s14 = scene_view("TL_SceneView14", [box_look(110, 90, "#505050", "chained box"),
                                    box_look(110, 90, "#8a7a2a", "lockbox"),
                                    box_look(110, 90, "#5a4a1a", "open lockbox")])

courier = symbol("TL_Draught", frames=10, labels={"a1": 1, "a2": 2, "a3": 9, "a4": 10}, draw=[
    rect(140, 200, 400, 60, fill="#000000c0", frames=[2, 9]),
    text(140, 200, 400, 60, "A draught pulls you back to the hall.", 18, frames=[2, 9])])

scene3 = symbol("TL_Scene3", draw=[rect(0, 36, 680, 444, fill="#3b3b4a"), text(400, 40, 270, 24, "The garden", 18)],
                children=[spot(11, (60, 300), v11, s11),
                          spot(12, (230, 90), v12, s12),
                          spot(13, (420, 300), v13, s13),
                          spot(14, (540, 120), v14, s14),
                          child("m15", courier)])

# --- close-ups ---------------------------------------------------------------------------
# The window sits at (140, 70); close-up views use the window's coordinates.


def closeup_view(name, steps):
    return chain_view(name, None, steps, background=[])


def cu_thing(colour, label):
    return [rect(120, 60, 160, 120, fill=colour, radius=6), text(120, 64, 160, 20, label, 14),
            ellipse(256, 156, 14, 14, fill="#d0b040")]


in1 = closeup_view("TL_In1", [
    ("a1", 1, cu_thing("#a0703c", "tied pouch") + [text(0, 200, 400, 20, "The knot is too small to see.", 14)],
     [child("hitMc", "TL_Drop", 160, 80)]),
    ("a2", 3, cu_thing("#a0703c", "untying..."), []),
    ("a3", 1, cu_thing("#70502c", "open pouch"), [child("obj5_0", "TL_Item5", 200, 130)])])
in2 = closeup_view("TL_In2", [("a1", 1, [rect(100, 50, 200, 150, fill="#f2f2e6"), ellipse(194, 56, 12, 12, fill="#c03030"),
                                       text(100, 90, 200, 40, "Safe: 2 3", 22, "#202020")], [])])
window = symbol("TL_Window", frames=3, labels={"a1": 1, "a2": 2, "empty": 3}, draw=[
    rect(0, 0, 400, 260, fill="#101820", line="#f0f0f0", lw=2, frames=[1, 2], radius=8)],
    children=[child("in_1", in1, frames=1), child("in_2", in2, frames=2)])

# --- the level clip ----------------------------------------------------------------------

PLAY = [2, 4]
level = symbol("Level1", frames=5, labels={"PLAYPAGE": 1, "a1": 2, "a2": 3, "a3": 4, "FinalPage": 5}, draw=[
    rect(0, 0, 800, 480, fill="#16202a"),
    text(0, 80, 800, 50, "Test room", 36, frames=1),
    rect(0, 0, 800, 36, fill="#0c1218", frames=[1, 4]),
    text(300, 6, 60, 24, "Score", 14, frames=[1, 4]),
    text(440, 6, 60, 24, "Time", 14, frames=[1, 4]),
    text(0, 100, 800, 50, "You escaped!", 36, frames=5),
    text(250, 170, 150, 40, "Score:", 22, frames=5)],
    children=[
        child("Clip1", scene1, frames=2), child("Clip2", scene2, frames=3), child("Clip3", scene3, frames=4),
        child("LOADBTN", "TL_Continue", 300, 260, frames=1),
        child("Play_level", "TL_NewGame", 300, 190, frames=1),
        child("rateBtn", "TL_Rate", 355, 330, frames=1),
        text_field("Scoretxt", 360, 6, 70, 24, "0", frames=[1, 4]),
        text_field("TimeTxt", 500, 6, 70, 24, "480", frames=[1, 4]),
        child("RightBtn", "TL_Arrow_R", 630, 230, frames=PLAY),
        child("LeftBtn", "TL_Arrow_L", 10, 230, frames=PLAY),
        child("UpBtn", "TL_Arrow_U", 310, 44, frames=PLAY),
        child("DownBtn", "TL_Arrow_D", 10, 378, frames=PLAY),
        child("PAN_MC", "TL_Panel", 688, 40, frames=PLAY),
        child("IN_WIN_PAN", window, 140, 70, frames=PLAY),
        child("CloseBtn", "TL_Close", 144, 74, frames=PLAY),
        child("HINT_BTN", "TL_Hint", 10, 4, frames=PLAY),
        child("watch_vid", "TL_WatchVid", 90, 4, frames=PLAY),
        child("HOME_BTN", "TL_Home", 190, 4, frames=PLAY),
        child("called", "TL_Called", 1000, 0, frames=PLAY),
        child("HomeMc", "TL_HomeDialog", 250, 160, frames=PLAY, visible=False),
        text_field("total_txt", 400, 170, 150, 40, "0", 22, frames=5),
        child("again_btn", "TL_Again", 200, 300, frames=5),
        child("NextLevel", "TL_Next", 420, 300, frames=5),
        child("rateBtn", "TL_Rate", 355, 380, frames=5),
        child("popUp", "TL_NoNetwork", 250, 160, frames=[2, 5], visible=False),
    ])

write(OUT)
