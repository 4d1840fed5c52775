// The page's side of the browser services (web_services.cpp calls into `Module.escape`), and the
// two globals a test in a real browser reads the game through: `escapeReady`, a promise of the
// first drawn frame, and `escapeQuery(text)`, one query of the scenario runner answered as its
// `print` line.
//
// Saves. Each record is kept in two places: IndexedDB (one transaction each, its commit asked
// for at once) and a copy in localStorage, which is written before the call returns. The copy is
// what lets a save made from the page being hidden, left or frozen be on its way to disk before
// the browser may stop or discard the page: IndexedDB only commits after the handler has
// returned. Both copies carry the time they were saved, and at the start the newer one is read.
// A save fails (and the game shows its notice) when the copy cannot be written, or, where the
// browser gives no localStorage, when IndexedDB refuses it; a transaction that aborts later is
// told in the console and written again. With neither storage at the start, saves last as long
// as the page (`storageKept` is false, and the page tells the player).
Module.escape = (function () {
  const DB = "escape-rooms";
  const TABLE = "records";
  const COPY = "escape-rooms/"; // the localStorage keys of the copies: COPY + store name
  const self = { records: {}, db: null, storageKept: true, networkChanges: 0, backPresses: 0 };
  let copies = null; // localStorage, when it can be used
  let lastSaved = 0;

  const warn = function (what) { console.warn(what); };
  // A saved value: { text, saved } (older pages stored the text alone, as saved at time 0).
  const unpack = function (value) {
    if (typeof value === "string") return { text: value, saved: 0 };
    if (value && typeof value.text === "string" && typeof value.saved === "number") return value;
    return null;
  };
  const take = function (name, value) {
    const v = unpack(value);
    if (!v) return;
    const held = self.records[name];
    if (held === undefined || v.saved > held.saved) self.records[name] = v;
    lastSaved = Math.max(lastSaved, v.saved);
  };

  try {
    copies = window.localStorage;
    copies.setItem(COPY, "");
    copies.removeItem(COPY);
  } catch (e) {
    copies = null;
    warn("localStorage cannot be used: " + e);
  }

  // Opens the database; `then(ok)` once it is open (true) or cannot be (false).
  const openDb = function (then) {
    let open;
    try {
      open = indexedDB.open(DB, 1);
    } catch (e) {
      warn("IndexedDB cannot be used: " + e);
      return then(false);
    }
    open.onupgradeneeded = function () { open.result.createObjectStore(TABLE); };
    open.onerror = function () {
      warn("IndexedDB cannot be used: " + open.error);
      then(false);
    };
    open.onsuccess = function () {
      self.db = open.result;
      // The browser closes the connection when the site's data is cleared.
      self.db.onclose = function () { self.db = null; };
      then(true);
    };
  };
  let reopening = false;
  const reopen = function () {
    if (reopening) return;
    reopening = true;
    openDb(function () { reopening = false; });
  };

  // Every saved record is read before the game starts: the game reads its stores at once.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency("escape-records");
    if (copies) {
      for (let i = 0; i < copies.length; i++) {
        const key = copies.key(i);
        if (!key.startsWith(COPY)) continue;
        try {
          take(key.slice(COPY.length), JSON.parse(copies.getItem(key)));
        } catch (e) {
          warn("the saved copy " + key + " is damaged: " + e);
        }
      }
    }
    const done = function (opened) {
      self.storageKept = opened || copies !== null;
      removeRunDependency("escape-records");
    };
    openDb(function (opened) {
      if (!opened) return done(false);
      let read;
      try {
        read = self.db.transaction(TABLE, "readonly").objectStore(TABLE).openCursor();
      } catch (e) {
        warn("IndexedDB cannot be read: " + e);
        return done(false);
      }
      read.onerror = function () {
        warn("IndexedDB cannot be read: " + read.error);
        done(false);
      };
      read.onsuccess = function () {
        const cursor = read.result;
        if (!cursor) return done(true);
        take(String(cursor.key), cursor.value);
        cursor.continue();
      };
    });
  });

  // Hands one saved value to IndexedDB in a transaction of its own; the reason it was refused,
  // or "" once it is on its way. A transaction that fails later is written again, unless a newer
  // save has replaced it.
  const toDb = function (name, value, retries) {
    if (!self.db) {
      reopen();
      return "the database is not open";
    }
    try {
      const tx = self.db.transaction(TABLE, "readwrite", { durability: "strict" });
      tx.objectStore(TABLE).put(value, name);
      const failed = function () {
        warn("store " + name + " was not written to IndexedDB: " + (tx.error || "aborted"));
        if (retries > 0 && self.records[name] === value)
          setTimeout(function () { toDb(name, value, retries - 1); }, 1000);
      };
      // A failed request aborts the transaction too, so the abort tells every failure once.
      tx.onabort = failed;
      if (tx.commit) tx.commit();
      return "";
    } catch (e) {
      if (e && e.name === "InvalidStateError") {
        self.db = null;
        reopen();
      }
      return String(e);
    }
  };
  const toCopy = function (name, value) {
    if (!copies) return "no localStorage";
    try {
      copies.setItem(COPY + name, JSON.stringify(value));
      return "";
    } catch (e) {
      return String(e);
    }
  };

  // One record is one value in one transaction (and one copy): stored whole or not at all. The
  // reason it could not be saved, or "" when it is saved.
  self.saveRecord = function (name, text) {
    lastSaved = Math.max(Date.now(), lastSaved + 1);
    const value = { text: text, saved: lastSaved };
    if (!self.storageKept) {
      self.records[name] = value;
      return "";
    }
    const db = toDb(name, value, 1);
    const copy = toCopy(name, value);
    if (db) warn("store " + name + ": IndexedDB refused the save: " + db);
    const failure = copies ? copy : db;
    if (!failure) self.records[name] = value;
    return failure;
  };
  // A text for C++ in memory it frees; null for no text (null or "").
  self.toC = function (text) {
    if (!text) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  };
  self.loadRecord = function (name) {
    const held = self.records[name];
    return held === undefined ? null : held.text;
  };

  const network = function () { self.networkChanges++; };
  window.addEventListener("online", network);
  window.addEventListener("offline", network);

  let lock = null;
  let wanted = false;
  self.wakeLock = function (on) {
    wanted = on;
    if (!navigator.wakeLock) return;
    if (!on) {
      if (lock) lock.release();
      lock = null;
      return;
    }
    if (lock || document.visibilityState !== "visible") return;
    navigator.wakeLock.request("screen").then(function (l) {
      if (!wanted) return l.release();
      lock = l;
      lock.addEventListener("release", function () { lock = null; });
    }, function () {});
  };

  // The game is in front while the page is shown, not frozen and held sideways; each change is
  // told to the game from the browser's own event, so that leaving saves before the handler
  // returns. A phone (a screen worked by touch) held upright shows the turn screen over the
  // paused game; a tall window on a desktop is only a window.
  let front = null;
  let frozen = false;
  const upright = window.matchMedia ? window.matchMedia("(orientation: portrait) and (pointer: coarse)") : null;
  const follow = function () {
    const turn = !!(upright && upright.matches);
    document.body.classList.toggle("upright", turn);
    const now = document.visibilityState === "visible" && !frozen && !turn;
    if (now === front || front === null) return;
    front = now;
    Module.ccall("escape_in_front", null, ["number"], [now ? 1 : 0]);
  };
  // The game has started, in front.
  self.start = function () {
    front = true;
    follow();
  };
  document.addEventListener("visibilitychange", follow);
  document.addEventListener("freeze", function () { frozen = true; follow(); });
  document.addEventListener("resume", function () { frozen = false; follow(); });
  window.addEventListener("pagehide", function () { frozen = true; follow(); });
  window.addEventListener("pageshow", function () { frozen = false; follow(); });
  if (upright) upright.addEventListener("change", follow);
  window.addEventListener("resize", follow);
  follow();

  // The back button steps back onto this page's own history entry; each such step is the
  // device's back key, and the entry is laid again for the next one (a reload finds it there).
  let leaving = false;
  if (!(history.state && history.state.escape)) history.pushState({ escape: true }, "");
  window.addEventListener("popstate", function () {
    if (leaving) return history.back();
    history.pushState({ escape: true }, "");
    self.backPresses++;
  });
  // Leaving steps back past every entry of this page; with nothing before them, the page is
  // replaced by a blank one.
  self.leave = function () {
    leaving = true;
    history.back();
    const blank = setTimeout(function () { location.replace("about:blank"); }, 500);
    window.addEventListener("pagehide", function () { clearTimeout(blank); });
  };

  // The game's picture, read where it lies in the game's memory.
  let context = null;
  self.present = function (at, w, h) {
    const canvas = Module.canvas;
    if (canvas.width !== w || canvas.height !== h) return;
    if (!context) context = canvas.getContext("2d", { alpha: false });
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, w * h * 4), w, h), 0, 0);
  };

  let ready;
  window.escapeReady = new Promise(function (resolve) { ready = resolve; });
  // The promise's value is the first frame's time since the page's navigation began, in ms.
  self.firstFrameDrawn = function () {
    ready(performance.now());
    if (Module.onFirstFrame) Module.onFirstFrame();
  };
  window.escapeQuery = function (text) {
    return Module.ccall("escape_query", "string", ["string"], [String(text)]);
  };
  return self;
})();
