// The game page in headless Chromium on a phone-sized touch screen: a person taps from the
// loader to room 1, plays its first steps, leaves with Home, reloads and continues; the page
// looks as the headless screenshot of the same screen; the back button opens the exit dialog,
// whose Yes leaves the page; a save outlives the tab. Every screen is read through the page's
// `escapeQuery`, and every tap is a real touch at the centre of the clip's `box`.
//
// usage: node page_test.mjs --page DIR --escape ESCAPE_JS --work DIR
// Fails, saying what is missing, when the machine has no chromium, npm or python3.
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

const here = new URL(".", import.meta.url).pathname;
const source = resolve(here, "..", "..");
const options = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));

function fail(message) {
  console.error("page test: " + message);
  process.exit(1);
}
function need(command, why) {
  const found = spawnSync("sh", ["-c", `command -v ${command}`], { encoding: "utf8" }).stdout.trim();
  if (!found) fail(`needs ${command} (${why}); scripts/install-web-deps.sh installs it`);
  return found;
}
for (const o of ["page", "escape", "work"]) if (!options[o]) fail(`--${o} is missing`);

const browserPath = need("chromium", "the browser the page is tested in");
need("python3", "the page's web server");
need("npm", "to install playwright-core");
const modules = execFileSync(join(source, "scripts", "web-test-deps.sh"), { encoding: "utf8" }).trim();
const { chromium } = createRequire(modules + "/")("playwright-core");

const STAGE = { w: 800, h: 480 };
const VIEW = { width: 844, height: 390 }; // a phone held sideways
const TIMEOUT = 20000;

// The page's server, on a free port; its first line is the address.
const server = spawn("python3", [join(source, "scripts", "serve-web.py"), options.page, "--port", "0", "--host", "127.0.0.1"],
  { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((ok, no) => {
  server.stdout.once("data", (d) => ok(String(d).split("\n")[0]));
  server.once("exit", (code) => no(new Error("the web server ended: " + code)));
});
const profile = mkdtempSync(join(options.work, "chromium-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath, headless: true,
  args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  viewport: VIEW, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});
let step = "starting";
const checks = [];
function check(ok, what) {
  if (!ok) throw new Error(what);
  checks.push(what);
}

// The page and what a person and a test do with it.
class Game {
  constructor(page) {
    this.page = page;
    page.on("pageerror", (e) => console.error("page error: " + e));
  }
  async open() {
    await this.page.goto(url);
    await this.ready();
  }
  async ready() {
    await this.page.waitForFunction(() => window.escapeReady !== undefined, null, { timeout: TIMEOUT });
    await this.page.evaluate(() => window.escapeReady);
  }
  query(text) {
    return this.page.evaluate((t) => window.escapeQuery(t), text);
  }
  async value(text) {
    const line = await this.query(text);
    check(line.startsWith(text + " = "), `${text}: ${line}`);
    return JSON.parse(line.slice(text.length + 3));
  }
  // Lets real time pass until the query answers `want` (a value, compared as JSON).
  async until(text, want) {
    const line = `${text} = ${JSON.stringify(want)}`;
    try {
      await this.page.waitForFunction(([t, l]) => window.escapeQuery(t) === l, [text, line], { timeout: TIMEOUT });
    } catch (e) {
      throw new Error(`expected ${line}, found ${await this.query(text)}`);
    }
    checks.push(line);
  }
  async expect(text, want) {
    const found = await this.value(text);
    check(JSON.stringify(found) === JSON.stringify(want), `expected ${text} = ${JSON.stringify(want)}, found ${JSON.stringify(found)}`);
  }
  // From the title page through the level select to room 1's start page.
  async toRoomStart() {
    await this.tap("play_btn");
    await this.until("label root", "a3");
    await this.tap("next_btns");
    await this.until("label root", "a4");
    await this.tap("L1");
    await this.until("frame Loadpan_mc", 1);
  }
  // A finger's tap at the centre of what the stage shows of the clip, once it shows, as a person
  // waits to see a control before touching it.
  async tap(path) {
    const text = "box " + path;
    try {
      await this.page.waitForFunction((t) => /^box .* = \[[^\]]/.test(window.escapeQuery(t)), text, { timeout: TIMEOUT });
    } catch (e) {
      throw new Error(`${path} never showed: ${await this.query(text)}`);
    }
    const box = await this.value(text);
    check(box.length === 4, `${path} shows on the stage (box ${JSON.stringify(box)})`);
    const x = ((box[0] + box[2] / 2) * VIEW.width) / STAGE.w;
    const y = ((box[1] + box[3] / 2) * VIEW.height) / STAGE.h;
    await this.page.touchscreen.tap(x, y);
  }
}

// The share of pixels that differ visibly between two pictures, both brought to the stage's size
// in the browser, and their mean difference per channel (0 to 255).
async function difference(page, a, b) {
  return page.evaluate(async ([a, b, w, h]) => {
    const pixels = async (png) => {
      const img = new Image();
      img.src = "data:image/png;base64," + png;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = w;
      c.height = h;
      const g = c.getContext("2d");
      g.imageSmoothingQuality = "high";
      g.drawImage(img, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    let visible = 0, sum = 0;
    for (let i = 0; i < p.length; i += 4) {
      let most = 0;
      for (let k = 0; k < 3; k++) {
        const d = Math.abs(p[i + k] - q[i + k]);
        sum += d;
        most = Math.max(most, d);
      }
      if (most > 64) visible++;
    }
    return { visible: visible / (w * h), mean: sum / (w * h * 3) };
  }, [a.toString("base64"), b.toString("base64"), STAGE.w, STAGE.h]);
}

// The headless screenshot of the screen reached by `scenario`, drawn by the same renderer.
function headlessShot(scenario, name) {
  const file = join(options.work, name + ".png");
  const run = spawnSync(process.execPath, [options.escape, "run", "-"], {
    input: scenario + `screenshot ${file}\n`, encoding: "utf8", cwd: source,
  });
  check(run.status === 0, `the headless run to ${name} passes: ${run.stderr}`);
  return readFileSync(file);
}

try {
  const game = new Game(context.pages()[0] || (await context.newPage()));
  step = "loading";
  await game.open();
  check((await game.query("label root")).startsWith("label root = "), "the page answers queries once drawn");
  await game.page.waitForFunction(() => !document.getElementById("loading"), null, { timeout: TIMEOUT });
  check(await game.page.evaluate(() => !(window.Module.SDL2 && window.Module.SDL2.audioContext)),
    "no sound before the first tap");
  await game.until("label root", "a2");
  check((await game.query("nonsense")).startsWith("error: "), "a query that cannot be read is an error line");

  step = "comparing the title page with the headless screenshot";
  const page = await game.page.screenshot();
  const title = headlessShot('until label root == "a2"\n', "title");
  const levels = headlessShot('until label root == "a2"\nclick play_btn\nclick next_btns\nuntil label root == "a4"\nwait 500\n', "levels");
  const same = await difference(game.page, page, title);
  const other = await difference(game.page, page, levels);
  console.log(`title page vs headless: ${(same.visible * 100).toFixed(2)}% of pixels differ visibly, mean ${same.mean.toFixed(2)}; ` +
    `vs another screen: ${(other.visible * 100).toFixed(2)}%, mean ${other.mean.toFixed(2)}`);
  check(same.visible < 0.02 && same.mean < 4, "the page looks as the headless screenshot");
  check(other.visible > 0.05, "the comparison tells another screen apart");

  step = "tapping to room 1";
  await game.toRoomStart();
  check(await game.page.evaluate(() => !!(window.Module.SDL2 && window.Module.SDL2.audioContext)),
    "sound starts with the first tap");
  await game.expect("frame level.LOADBTN", 1);
  await game.tap("level.Play_level");
  await game.until("label level.Clip1.m8", "a3");
  await game.until("input", "unlocked");

  step = "the first steps of room 1";
  await game.tap("level.Clip1.m6");
  await game.until("level.GME_TOPCOUNT", 6);
  await game.tap("level.Clip1.m6.m6_1.obj1_0");
  await game.until("level.GME_ARRAY", [1]);
  await game.tap("level.DownBtn");
  await game.until("level.GME_TOPCOUNT", 0);
  await game.until("level.COMPLETE_ARR[6]", 1);
  await game.tap("level.HOME_BTN");
  await game.until("visible level.HomeMc.hmeYesBtn", true);
  await game.tap("level.HomeMc.hmeYesBtn");
  await game.until("label root", "a4");
  await game.expect("store battle1 size", 17);

  step = "reloading and continuing";
  await game.page.reload();
  await game.ready();
  await game.until("label root", "a2");
  await game.toRoomStart();
  await game.expect("frame level.LOADBTN", 2);
  await game.tap("level.LOADBTN");
  await game.until("level.GME_ARRAY", [1]);
  await game.expect("level.COMPLETE_ARR[6]", 1);
  await game.until("input", "unlocked");

  step = "the back button";
  await game.tap("level.HOME_BTN");
  await game.until("visible level.HomeMc.hmeYesBtn", true);
  await game.tap("level.HomeMc.hmeYesBtn");
  await game.until("label root", "a4");
  await game.page.goBack();
  await game.until("y ext_level", 0);
  await game.tap("ext_level.exNo");
  await game.until("y ext_level", -800);
  await game.page.goBack();
  await game.until("y ext_level", 0);
  await game.tap("ext_level.exYes");
  await game.page.waitForURL((u) => !String(u).startsWith(url), { timeout: TIMEOUT });
  checks.push("Yes in the exit dialog leaves the page");

  step = "a save outlives the tab";
  await game.page.close();
  const again = new Game(await context.newPage());
  await again.open();
  await again.expect("store battle1 size", 17);
  await again.expect("store battle1 GME_ARRAY", [1]);
  console.log(`page test: ${checks.length} checks held`);
} catch (e) {
  console.error(`page test: ${step}: ${e.message}`);
  process.exitCode = 1;
} finally {
  await context.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
