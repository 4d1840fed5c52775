// Driving the game page in headless Chromium, for the page test and the browser benchmark: the
// tools the machine must have, the page's web server, a phone-sized touch browser, and the game
// read through `escapeQuery` and tapped at the centre of a clip's `box`.
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

export const source = resolve(new URL(".", import.meta.url).pathname, "..", "..");
export const STAGE = { w: 800, h: 480 };
export const VIEW = { width: 844, height: 390 }; // a phone held sideways
export const TIMEOUT = 20000;

/// The `--name value` pairs of the command line.
export function commandLine(required) {
  const all = process.argv.slice(2);
  const options = {};
  for (let i = 0; i < all.length; i++) if (all[i].startsWith("--")) options[all[i].slice(2)] = all[++i];
  for (const o of required) if (!options[o]) fail(`--${o} is missing`);
  return options;
}

export function fail(message) {
  console.error(message);
  process.exit(1);
}

function need(command, why) {
  const found = spawnSync("sh", ["-c", `command -v ${command}`], { encoding: "utf8" }).stdout.trim();
  if (!found) fail(`needs ${command} (${why}); scripts/install-web-deps.sh installs it`);
  return found;
}

/// The page served from `dir` and a headless Chromium with a fresh profile under `work`, or a
/// failure naming what the machine lacks. `view` may set the screen (`viewport`, `scale`) and a
/// script run in every page before the page's own (`init`). reopen() closes the browser and
/// starts it again on the same profile (what a phone does to a discarded tab); close() ends both.
export async function openBrowser(dir, work, view = {}) {
  const browserPath = need("chromium", "the browser the page runs in");
  need("python3", "the page's web server");
  need("npm", "to install playwright-core");
  const modules = execFileSync(join(source, "scripts", "web-test-deps.sh"), { encoding: "utf8" }).trim();
  const { chromium } = createRequire(modules + "/")("playwright-core");
  const server = spawn("python3", [join(source, "scripts", "serve-web.py"), dir, "--port", "0", "--host", "127.0.0.1"],
    { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((ok, no) => {
    server.stdout.once("data", (d) => ok(String(d).split("\n")[0]));
    server.once("exit", (code) => no(new Error("the web server ended: " + code)));
  });
  mkdirSync(work, { recursive: true });
  const profile = mkdtempSync(join(work, "chromium-"));
  const launch = async () => {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: browserPath, headless: true,
      args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
      viewport: view.viewport || VIEW, deviceScaleFactor: view.scale || 2, isMobile: true, hasTouch: true,
    });
    if (view.init) await context.addInitScript(view.init);
    return context;
  };
  const browser = {
    url, context: await launch(),
    async reopen() {
      await browser.context.close();
      browser.context = await launch();
      return browser.context;
    },
    async close() {
      await browser.context.close();
      server.kill();
      rmSync(profile, { recursive: true, force: true });
    },
  };
  return browser;
}

/// The game in one tab. Every check that held is added to `held`; one that fails throws.
export class Game {
  constructor(page, url, held = []) {
    this.page = page;
    this.url = url;
    this.held = held;
    page.on("pageerror", (e) => console.error("page error: " + e));
  }
  check(ok, what) {
    if (!ok) throw new Error(what);
    this.held.push(what);
  }
  /// Opens the page; the first frame's time since the navigation began, in ms.
  async open() {
    await this.page.goto(this.url);
    return this.ready();
  }
  async ready() {
    await this.page.waitForFunction(() => window.escapeReady !== undefined, null, { timeout: TIMEOUT });
    return this.page.evaluate(() => window.escapeReady);
  }
  query(text) {
    return this.page.evaluate((t) => window.escapeQuery(t), text);
  }
  async value(text) {
    const line = await this.query(text);
    this.check(line.startsWith(text + " = "), `${text}: ${line}`);
    return JSON.parse(line.slice(text.length + 3));
  }
  /// Lets real time pass until the query answers `want` (a value, compared as JSON).
  async until(text, want) {
    const line = `${text} = ${JSON.stringify(want)}`;
    try {
      await this.page.waitForFunction(([t, l]) => window.escapeQuery(t) === l, [text, line], { timeout: TIMEOUT });
    } catch (e) {
      throw new Error(`expected ${line}, found ${await this.query(text)}`);
    }
    this.held.push(line);
  }
  async expect(text, want) {
    const found = JSON.stringify(await this.value(text));
    this.check(found === JSON.stringify(want), `expected ${text} = ${JSON.stringify(want)}, found ${found}`);
  }
  /// A finger's tap at the centre of what the stage shows of the clip, once it shows (a person
  /// taps what they see).
  async tap(path) {
    const text = "box " + path;
    try {
      await this.page.waitForFunction((t) => /= \[\d/.test(window.escapeQuery(t)), text, { timeout: TIMEOUT });
    } catch (e) {
      throw new Error(`expected ${path} to show on the stage, found ${await this.query(text)}`);
    }
    const box = await this.value(text);
    const view = this.page.viewportSize();
    const x = ((box[0] + box[2] / 2) * view.width) / STAGE.w;
    const y = ((box[1] + box[3] / 2) * view.height) / STAGE.h;
    await this.page.touchscreen.tap(x, y);
  }
  /// From the title page through the level select to room 1's start page.
  async toRoomStart() {
    await this.tap("play_btn");
    await this.until("label root", "a3");
    await this.tap("next_btns");
    await this.until("label root", "a4");
    await this.tap("L1");
    await this.until("frame Loadpan_mc", 1);
  }
  /// Tells the page it is hidden or shown, as the browser does (headless Chromium never hides
  /// a page itself); `then` runs in the same task, before any frame.
  visibility(hidden, then = "") {
    return this.page.evaluate(([h, t]) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
      return t ? eval(t) : null;
    }, [hidden, then]);
  }
  /// A new game of room 1, after its intro, in its first scene.
  async playRoom1() {
    await this.tap("level.Play_level");
    await this.until("label level.Clip1.m8", "a3");
    await this.until("input", "unlocked");
  }
}
