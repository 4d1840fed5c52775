// The page's side of the browser services (web_services.cpp calls into `Module.escape`), and the
// two globals a test in a real browser reads the game through: `escapeReady`, a promise of the
// first drawn frame, and `escapeQuery(text)`, one query of the scenario runner answered as its
// `print` line.
Module.escape = (function () {
  const DB = "escape-rooms";
  const TABLE = "records";
  const self = { records: {}, db: null, networkChanges: 0, backPresses: 0 };

  // Every saved record is read before the game starts: the game reads its stores at once.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency("escape-records");
    const done = function () { removeRunDependency("escape-records"); };
    const without = function (why) {
      console.warn("saves are not kept: " + why);
      done();
    };
    let open;
    try {
      open = indexedDB.open(DB, 1);
    } catch (e) {
      return without(e);
    }
    open.onupgradeneeded = function () { open.result.createObjectStore(TABLE); };
    open.onerror = function () { without(open.error); };
    open.onsuccess = function () {
      self.db = open.result;
      const read = self.db.transaction(TABLE, "readonly").objectStore(TABLE).openCursor();
      read.onerror = function () { without(read.error); };
      read.onsuccess = function () {
        const cursor = read.result;
        if (!cursor) return done();
        if (typeof cursor.value === "string") self.records[String(cursor.key)] = cursor.value;
        cursor.continue();
      };
    };
  });

  // One record is one value in one transaction: it is stored whole or not at all.
  self.saveRecord = function (name, text) {
    self.records[name] = text;
    if (!self.db) return;
    const tx = self.db.transaction(TABLE, "readwrite", { durability: "strict" });
    tx.objectStore(TABLE).put(text, name);
    tx.onerror = function () { console.warn("store " + name + " was not saved: " + tx.error); };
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

  let ready;
  window.escapeReady = new Promise(function (resolve) { ready = resolve; });
  // The promise's value is the first frame's time since the page's navigation began, in ms.
  self.firstFrameDrawn = function () { ready(performance.now()); };
  window.escapeQuery = function (text) {
    return Module.ccall("escape_query", "string", ["string"], [String(text)]);
  };
  return self;
})();
