// The game page as a phone meets it, in headless Chromium at 915 x 412 CSS pixels and 2.6 device
// pixels each, by touch: storage that fails under the game (a closed database, a put that
// throws, a commit that aborts, no storage at all), the page hidden and then discarded, time
// while hidden, the phone held upright, the sharpness of the drawing, a failed download, the
// files on the wire, and a second visit without the network. Each case starts a browser of its
// own; every case runs, and the test fails when one does.
//
// usage: node phone_test.mjs --page DIR --work DIR [--only NAME] [--part K/N]
// --part K/N runs the K-th of N shares of the cases (every N-th from the K-th), so that the
// shares can run side by side.
import { Game, TIMEOUT, commandLine, fail, openBrowser } from "./page_driver.mjs";

const options = commandLine(["page", "work"]);
const PHONE = { viewport: { width: 915, height: 412 }, scale: 2.6 };
const UPRIGHT = { width: 412, height: 915 };

// Scripts run in the page before its own: storage that fails in one way or another.
const FAULTS = {
  putThrows: `IDBObjectStore.prototype.put = function () {
    throw new DOMException("the quota is used up", "QuotaExceededError"); };`,
  copyThrows: `Storage.prototype.setItem = function () {
    throw new DOMException("the quota is used up", "QuotaExceededError"); };`,
  // The write succeeds and its commit fails, as when the disk fills: the transaction aborts.
  commitAborts: `{ const put = IDBObjectStore.prototype.put;
    IDBTransaction.prototype.commit = function () { this.abort(); };
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      const tx = this.transaction;
      request.addEventListener("success", () => { try { tx.abort(); } catch (e) {} });
      return request; }; }`,
  noStorage: `Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("blocked", "SecurityError"); } });
    Object.defineProperty(window, "localStorage", { get() { throw new DOMException("blocked", "SecurityError"); } });`,
};

// The share of the notice's band (the top 26 of the stage's 480 rows) drawn in its dark red.
function noticeShown(game) {
  return game.page.evaluate(() => {
    const c = document.getElementById("canvas");
    const band = Math.floor((c.height * 20) / 480);
    const copy = document.createElement("canvas");
    copy.width = c.width;
    copy.height = band;
    const g = copy.getContext("2d");
    g.drawImage(c, 0, 0);
    const p = g.getImageData(0, 0, c.width, band).data;
    let red = 0;
    for (let i = 0; i < p.length; i += 4) if (Math.abs(p[i] - 110) < 12 && p[i + 1] < 40 && p[i + 2] < 40) red++;
    return red / (p.length / 4);
  });
}

async function withBrowser(view, body) {
  const browser = await openBrowser(options.page, options.work, { ...PHONE, ...view });
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

// The game in the browser's first tab, opened and on its title page.
async function opened(browser, held) {
  const game = new Game(browser.context.pages()[0] || (await browser.context.newPage()), browser.url, held);
  await game.open();
  await game.until("label root", "a2");
  return game;
}

// Into room 1 with a new game, the first item picked up: a state no save holds yet.
async function pickedUp(game) {
  await game.toRoomStart();
  await game.playRoom1();
  await game.tap("level.Clip1.m6");
  await game.until("level.GME_TOPCOUNT", 6);
  await game.tap("level.Clip1.m6.m6_1.obj1_0");
  await game.until("level.GME_ARRAY", [1]);
}

async function leaveRoom(game) {
  await game.tap("level.HOME_BTN");
  await game.until("visible level.HomeMc.hmeYesBtn", true);
  await game.tap("level.HomeMc.hmeYesBtn");
  await game.until("label root", "a4");
}

// The browser closed and started again on the same profile: the room's record as it finds it.
async function recordAfterRestart(browser, held) {
  await browser.reopen();
  const game = await opened(browser, held);
  await game.expect("store battle1 size", 17);
  await game.expect("store battle1 GME_ARRAY", [1]);
}

// The sharpness of a PNG shown at `w` x `h`: the mean square of the difference between
// neighbouring pixels (a blurred edge spreads the same step over more pixels: smaller squares).
function sharpness(page, png, w, h) {
  return page.evaluate(async ([data, w, h]) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    const g = c.getContext("2d");
    g.imageSmoothingQuality = "high";
    g.drawImage(img, 0, 0, w, h);
    const p = g.getImageData(0, 0, w, h).data;
    let sum = 0;
    for (let y = 0; y < h - 1; y++)
      for (let x = 0; x < w - 1; x++) {
        const i = (y * w + x) * 4;
        sum += (p[i + 1] - p[i + 5]) ** 2 + (p[i + 1] - p[i + 4 * w + 1]) ** 2;
      }
    return sum / (w * h);
  }, [png.toString("base64"), w, h]);
}

const CASES = {
  async "a closed database on Home: the game goes on and the save is kept"(held) {
    await withBrowser({}, async (browser) => {
      const game = await opened(browser, held);
      await pickedUp(game);
      await game.page.evaluate(() => window.Module.escape.db.close());
      await leaveRoom(game);
      await game.tap("L1");
      await game.until("frame level.LOADBTN", 2);
      await recordAfterRestart(browser, held);
    });
  },
  async "a closed database on hide: the game comes back and the save is kept"(held) {
    await withBrowser({}, async (browser) => {
      const game = await opened(browser, held);
      await pickedUp(game);
      await game.page.evaluate(() => window.Module.escape.db.close());
      await game.visibility(true);
      await game.until("shell.GAME_DEACTIVE", true);
      await game.visibility(false);
      await game.until("shell.GAME_DEACTIVE", false);
      await leaveRoom(game);
      await recordAfterRestart(browser, held);
    });
  },
  async "a put that throws: room 1 opens, and the copy keeps the save"(held) {
    await withBrowser({ init: FAULTS.putThrows }, async (browser) => {
      const game = await opened(browser, held);
      await pickedUp(game);
      await leaveRoom(game);
      game.check((await noticeShown(game)) < 0.1, "no notice while the copy keeps the saves");
      await recordAfterRestart(browser, held);
    });
  },
  async "a put and the copy that both throw: the notice shows and the game goes on"(held) {
    await withBrowser({ init: FAULTS.putThrows + FAULTS.copyThrows }, async (browser) => {
      const game = await opened(browser, held);
      await pickedUp(game);
      await leaveRoom(game);
      const shown = await noticeShown(game);
      game.check(shown > 0.5, `the notice shows across the top (${(shown * 100).toFixed(0)}% of its band)`);
      await game.tap("L1");
      await game.until("frame Loadpan_mc", 1);
    });
  },
  async "a commit that aborts: it is heard, and the save is kept"(held) {
    await withBrowser({ init: FAULTS.commitAborts }, async (browser) => {
      const game = await opened(browser, held);
      const told = game.page.waitForEvent("console", { predicate: (m) => /battle1.*not written/.test(m.text()), timeout: TIMEOUT })
        .then(() => true, () => false);
      await pickedUp(game);
      await leaveRoom(game);
      game.check(await told, "the abort is told");
      await recordAfterRestart(browser, held);
    });
  },
  async "no storage at all: the notice says so, the leave dialog does not promise a save"(held) {
    const dialog = async (view) => withBrowser(view, async (browser) => {
      const game = await opened(browser, held);
      const notice = await noticeShown(game);
      await game.toRoomStart();
      await game.playRoom1();
      await game.tap("level.HOME_BTN");
      await game.until("visible level.HomeMc.hmeYesBtn", true);
      // the dialog's line of text, below its title (stage 200..600 x 196..222)
      const shot = await game.page.screenshot({ clip: { x: 915 * 0.25, y: (412 * 196) / 480, width: 915 * 0.5, height: (412 * 26) / 480 } });
      await game.tap("level.HomeMc.hmeYesBtn");
      await game.until("label root", "a4");
      await game.tap("L1");
      await game.until("frame level.LOADBTN", 2);
      return { notice, shot, game };
    });
    const kept = await dialog({});
    const blocked = await dialog({ init: FAULTS.noStorage });
    held.push("a save lasts the session without storage");
    kept.game.check(kept.notice < 0.1 && blocked.notice > 0.5,
      `the notice shows only without storage (${(kept.notice * 100).toFixed(0)}% and ${(blocked.notice * 100).toFixed(0)}% of its band)`);
    kept.game.check(!kept.shot.equals(blocked.shot), "the leave dialog's line differs without storage");
  },
  async "hidden with no frames after it, then discarded: the record holds the last state"(held) {
    await withBrowser({}, async (browser) => {
      const game = await opened(browser, held);
      await pickedUp(game);
      await game.visibility(true, "window.Module.pauseMainLoop()");
      await recordAfterRestart(browser, held);
    });
  },
  async "10 s hidden: score and countdown stand still"(held) {
    await withBrowser({}, async (browser) => {
      const game = await opened(browser, held);
      await game.toRoomStart();
      await game.playRoom1();
      await game.page.waitForTimeout(1500);
      const read = "[window.escapeQuery('level.Score'), window.escapeQuery('level.TIMECNT')]";
      const before = await game.visibility(true, `window.Module.pauseMainLoop(); ${read}`);
      await game.page.waitForTimeout(10000);
      await game.visibility(false, "window.Module.resumeMainLoop()");
      await game.page.waitForTimeout(300);
      const after = await game.page.evaluate(read);
      const number = (line) => Number(line.split(" = ")[1]);
      const score = number(after[0]) - number(before[0]);
      const countdown = number(before[1]) - number(after[1]);
      game.check(score <= 7 && countdown <= 1, `score +${score} and countdown -${countdown} across 10 s hidden (${before} / ${after})`);
    });
  },
  async "upright: the turn screen over the paused game; sideways: the exact fit"(held) {
    await withBrowser({ viewport: UPRIGHT }, async (browser) => {
      const page = browser.context.pages()[0] || (await browser.context.newPage());
      const game = new Game(page, browser.url, held);
      await page.goto(browser.url);
      await page.waitForFunction(() => {
        try {
          return window.escapeQuery("shell.GAME_DEACTIVE") === "shell.GAME_DEACTIVE = true";
        } catch (e) {
          return false;  // the game has not started yet
        }
      }, null, { timeout: TIMEOUT });
      const turn = () => page.evaluate(() => {
        const t = document.getElementById("turn");
        return !!t && getComputedStyle(t).display !== "none" && /turn your phone/i.test(t.textContent);
      });
      game.check(await turn(), "held upright, the turn screen shows");
      await game.expect("shell.GAME_DEACTIVE", true);
      await page.setViewportSize(PHONE.viewport);
      await game.ready();
      await game.until("shell.GAME_DEACTIVE", false);
      game.check(!(await turn()), "held sideways, the turn screen is gone");
      const fit = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        const r = c.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      });
      game.check(JSON.stringify(fit) === JSON.stringify([0, 0, 915, 412]), `the stage fills the page exactly: ${fit}`);
      await game.until("label root", "a2");
      await game.tap("play_btn");
      await game.until("label root", "a3");
    });
  },
  async "at 2.6 device pixels the drawing is sharper than at 1 and scaled up"(held) {
    const shot = (scale, then) => withBrowser({ scale }, async (browser) => {
      const game = await opened(browser, held);
      await game.page.waitForTimeout(1000);
      return then(game, await game.page.screenshot({ scale: "device" }));
    });
    const sharp = await shot(2.6, (game, png) => png);
    await shot(1, async (game, plain) => {
      const [w, h] = [2379, 1071];
      const a = await sharpness(game.page, sharp, w, h);
      const b = await sharpness(game.page, plain, w, h);
      console.log(`  sharpness at 2.6: ${a.toFixed(1)}, at 1 scaled up: ${b.toFixed(1)}`);
      game.check(a > 1.5 * b, `the drawing at 2.6 is sharper than at 1 scaled up`);
    });
  },
  async "a failed download shows a message and a Retry button that starts the game"(held) {
    for (const fault of ["404", "reset"]) {
      await withBrowser({}, async (browser) => {
        const page = browser.context.pages()[0] || (await browser.context.newPage());
        const game = new Game(page, browser.url, held);
        const data = /\.data(\?|$)/;
        await browser.context.route(data, (r) => (fault === "404" ? r.fulfill({ status: 404, body: "" }) : r.abort("connectionreset")));
        await page.goto(browser.url);
        const retry = page.locator("#loading button");
        try {
          await retry.waitFor({ state: "visible", timeout: TIMEOUT });
        } catch (e) {
          throw new Error(`${fault}: no Retry button; the page says ${await page.locator("body").innerText()}`);
        }
        const box = await retry.boundingBox();
        game.check(box.width >= 44 && box.height >= 44, `${fault}: Retry is at least 44 x 44 (${box.width} x ${box.height})`);
        game.check(/could not be loaded/.test(await page.locator("#loading").innerText()), `${fault}: the message says what happened`);
        await browser.context.unroute(data);
        await retry.tap();
        await game.ready();
        await game.until("label root", "a2");
      });
    }
  },
  async "compressed, hashed files kept for good, and a bar full when the download ends"(held) {
    await withBrowser({}, async (browser) => {
      const page = browser.context.pages()[0] || (await browser.context.newPage());
      const game = new Game(page, browser.url, held);
      await page.addInitScript(() => {
        window.barSeen = [];
        new MutationObserver(() => {
          const l = document.getElementById("loading");
          if (l) window.barSeen.push([performance.now(), Number(l.getAttribute("aria-valuenow"))]);
        }).observe(document, { subtree: true, attributes: true, attributeFilter: ["aria-valuenow"] });
      });
      const responses = [];
      page.on("response", (r) => responses.push(r));
      await game.open();
      const big = responses.filter((r) => /\.(wasm|data)$/.test(new URL(r.url()).pathname));
      game.check(big.length === 2, `the game and its content are downloaded: ${big.map((r) => r.url())}`);
      for (const r of big) {
        const h = r.headers();
        const name = new URL(r.url()).pathname;
        game.check(/\.[0-9a-f]{12}\.[a-z]+$/.test(name), `${name} is named by its content`);
        game.check(h["content-encoding"] === "gzip" || h["content-encoding"] === "br", `${name} comes compressed (${h["content-encoding"]})`);
        game.check(/immutable/.test(h["cache-control"] || ""), `${name} may be kept for good (${h["cache-control"]})`);
      }
      const ends = await page.evaluate(() => performance.getEntriesByType("resource")
        .filter((e) => /\.(wasm|data)$/.test(e.name)).map((e) => e.responseEnd));
      const seen = await page.evaluate(() => window.barSeen);
      const full = seen.find(([, v]) => v >= 100);
      game.check(!!full, `the bar reaches 100% (${seen.map(([, v]) => v).join(" ")})`);
      // The page reads the last bytes a moment before the browser times the response's end.
      game.check(full[0] >= Math.max(...ends) - 10, `the bar is full when the download ends (at ${full[0].toFixed(0)} ms; downloads ended at ${ends.map((e) => e.toFixed(0))})`);
    });
  },
  async "installable, and a second visit plays with the network off"(held) {
    await withBrowser({}, async (browser) => {
      const game = await opened(browser, held);
      const manifest = await game.page.evaluate(async () => {
        const link = document.querySelector("link[rel=manifest]");
        return link ? (await fetch(link.href)).json() : null;
      });
      game.check(!!manifest && manifest.icons.some((i) => i.sizes === "512x512") && manifest.icons.some((i) => i.sizes === "192x192"),
        "the page names a manifest with its icons");
      game.check(await game.page.evaluate(() => !!navigator.serviceWorker), "the browser runs service workers here");
      await game.page.evaluate(() => navigator.serviceWorker.ready);
      await browser.context.setOffline(true);
      await game.page.reload();
      await game.ready();
      await game.until("label root", "a2");
      await game.toRoomStart();
      await game.playRoom1();
    });
  },
};

const [share, shares] = (options.part || "1/1").split("/").map(Number);
if (!(shares >= 1 && share >= 1 && share <= shares)) fail(`--part ${options.part}: expected K/N with 1 <= K <= N`);
const failed = [];
const held = [];
for (const [index, [name, run]] of Object.entries(CASES).entries()) {
  if (options.only && !name.includes(options.only)) continue;
  if (index % shares !== share - 1) continue;
  try {
    await run(held);
    console.log(`ok: ${name}`);
  } catch (e) {
    failed.push(name);
    console.log(`FAILED: ${name}: ${e.message.split("\n")[0]}`);
  }
}
console.log(`phone test: ${held.length} checks held; ${failed.length} case(s) failed`);
if (failed.length) process.exitCode = 1;
