"""What a room's art takes from its level file (levels/level<n>/level<n>.json).

The level file is the one source of a room's logic: which item is dropped at which label, which
label is tapped, where a lock's wheels or buttons stand, which items a view offers. A generator
writes only the art of a view: one entry per row of the view's state table, in row order,

- a rest row: its caption, or (caption, tip) when the row is tapped (the tip is written on the
  latch or the lock's cover), or a function of the row's step giving either;
- a run row: the number of frames of its animation,

and `resolve` joins the two into the chains of `artkit.Rest` and `artkit.Run` the kit draws.
A step is ("drop", item) | ("click", tip) | ("click_lock", tip) | ("pickup", item) |
("wheels", count, wrap) | ("order", count[, "mark"]), or None on the last rest. A caption's
function is given the row's step before the tip is in: ("click", ) or ("click_lock", the step of
the lock the tap shows).
"""
import json
import os
import re

from artkit import Rest, Run

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def steps_of(arrival):
    """The steps of a row's arrival text, as the interpreter splits them."""
    return [s.strip() for s in re.split(r"[;.]", arrival) if s.strip()]


def numbers(text):
    return [int(v) for v in re.findall(r"\d+", text)]


def spawned(arrival):
    for s in steps_of(arrival):
        if s.startswith("spawn "):
            return numbers(s)
    return []


class LevelFile:
    def __init__(self, n, path=None):
        path = path or os.path.join(ROOT, "levels", "level%d" % n, "level%d.json" % n)
        with open(path) as f:
            data = json.load(f)
        self.path = path
        self.tables = data["tables"]
        self.scripts = data["scripts"]
        self.drops = {}  # (section, number, label) -> the item dropped there
        for item, rule in self.tables["OBJECT_PROC_ARR"].items():
            for t in rule.get("targets", []):
                if rule["use"] == "zoom":
                    self.drops[("zoom", t["spot"], t["label"])] = int(item)
                elif rule["use"] == "closeUp":
                    self.drops[("closeUp", t["closeUp"], t["label"])] = int(item)

    def zoom(self, n):
        return self.scripts["zooms"][str(n)]

    def loose(self, scene):
        """The items lying loose in scene `scene` (1-based)."""
        return self.tables["scenes"]["a%d" % scene].get("spawn", [])

    def step(self, section, number, rows, i):
        """The step that moves the clip on from rest row i of a table."""
        label, _, arrival = rows[i][:3]
        steps = steps_of(arrival)
        if (section, number, label) in self.drops:
            return ("drop", self.drops[(section, number, label)])
        if "arm clickmc:" in arrival:  # a tap: on a lock's cover when it leads to the wheels or buttons
            target = re.search(r"-> (a\d+)", arrival.split("arm clickmc:", 1)[1])
            j = next((j for j, r in enumerate(rows) if target and r[0] == target.group(1)), None)
            arms = steps_of(rows[j][2]) if j is not None else []
            if "wheels" in arms or "order" in arms:
                return ("click_lock", self.step(section, number, rows, j))
            return ("click",)
        if "wheels" in steps:
            w = self.scripts["wheels"][str(number)]
            return ("wheels", w["wheels"], w["wrap"])
        if "order" in steps:
            o = self.scripts["orders"][str(number)]
            return ("order", o["buttons"], "mark") if o["variant"] == "mark" else ("order", o["buttons"])
        if i < len(rows) - 1 and spawned(arrival):
            return ("pickup", spawned(arrival)[0])
        assert i == len(rows) - 1, "%s: %s %d row %s: no way on" % (self.path, section, number, label)
        return None

    def chain(self, section, number, rows, art):
        """The chain of a view: the rows of its table joined with the art, one entry a row."""
        where = "%s: %s %d" % (self.path, section, number)
        assert len(art) == len(rows), "%s: %d rows, %d art entries" % (where, len(rows), len(art))
        out = []
        for i, (row, a) in enumerate(zip(rows, art)):
            if row[1] == "run":
                assert isinstance(a, int), "%s row %s: a run takes its frame count" % (where, row[0])
                out.append(Run(a))
                continue
            step = self.step(section, number, rows, i)
            if callable(a):
                a = a(step)
            caption, tip = a if isinstance(a, tuple) else (a, None)
            assert isinstance(caption, str), "%s row %s: a rest takes its caption" % (where, row[0])
            if step and step[0] in ("click", "click_lock"):
                assert tip, "%s row %s: a tapped rest takes its tip" % (where, row[0])
                step = (step[0], tip)  # what the kit writes on the latch or the cover
            else:
                assert tip is None, "%s row %s: a tip on a rest that is not tapped" % (where, row[0])
            out.append(Rest(caption, step))
        return out, spawned(rows[-1][2])

    def spot(self, n, art):
        """A zoom spot's table entry for `artkit.build_spot`: the art entry `art` (place, title,
        look, `chain` art, `final`, the room's own clips) with its chain, scene, rewards, the
        count of its scene-view labels, the items lying in plain sight and those its scene view
        offers."""
        z = self.zoom(n)
        entry = dict(art)
        entry["scene"] = int(z["scene"][1:])
        entry["chain"], rewards = self.chain("zoom", n, z["view"], art["chain"])
        entry["final"] = final(art["final"], rewards)
        clauses = z.get("sceneView", [])
        if len(clauses) == 1 and clauses[0].get("else", "") is None:
            entry["free"] = rewards
        elif "sceneView" not in art:
            entry["views"] = len({c.get("show", c.get("else")) for c in clauses})
            entry["pickups"] = [i for c in clauses for i in spawned(c.get("then", ""))]
        return entry

    def closeup(self, k, art):
        c = self.scripts["closeUps"][str(k)]
        entry = dict(art)
        entry["item"] = c["item"]
        entry["chain"], rewards = self.chain("closeUp", k, c["rows"], art["chain"])
        entry["final"] = final(art["final"], rewards)
        return entry

    def spots(self, table):
        return {n: self.spot(n, art) for n, art in table.items()}

    def closeups(self, table):
        return {k: self.closeup(k, art) for k, art in table.items()}


def final(art, rewards):
    """What the open view holds: "rewards" takes the items the last row offers."""
    if art == "rewards":
        assert rewards, "a view of rewards offers none"
        return ("rewards", rewards)
    return art
