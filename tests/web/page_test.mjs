// The game page in headless Chromium on a phone-sized touch screen: a person taps from the
// loader to room 1, plays its first steps, leaves with Home, reloads and continues; the page
// looks as the headless screenshot of the same screen; the back button opens the exit dialog,
// whose Yes leaves the page; a save outlives the tab. Every screen is read through the page's
// `escapeQuery`, and every tap is a real touch at the centre of the clip's `box`.
//
// usage: node page_test.mjs --page DIR --escape ESCAPE_JS --work DIR
// Fails, saying what is missing, when the machine has no chromium, npm or python3.
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { Game, STAGE, TIMEOUT, commandLine, openBrowser, source } from "./page_driver.mjs";

const options = commandLine(["page", "escape", "work"]);
const browser = await openBrowser(options.page, options.work);
const checks = [];
let step = "starting";
const check = (ok, what) => {
  if (!ok) throw new Error(what);
  checks.push(what);
};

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
  const game = new Game(browser.context.pages()[0] || (await browser.context.newPage()), browser.url, checks);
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
  await game.playRoom1();

  step = "the browser going offline and online";
  await browser.context.setOffline(true);
  await game.until("shell.gameInterPause", true);
  await browser.context.setOffline(false);
  await game.until("shell.gameInterPause", false);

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
  // the saved scene shows once the start page's script has run, a frame after the fields load
  await game.until("label level", "a1");
  await game.until("level.GME_ARRAY", [1]);
  await game.expect("level.COMPLETE_ARR[6]", 1);
  await game.until("input", "unlocked");

  step = "leaving the room again";
  await game.tap("level.HOME_BTN");
  await game.until("visible level.HomeMc.hmeYesBtn", true);
  await game.tap("level.HomeMc.hmeYesBtn");
  await game.until("label root", "a4");

  step = "hiding and showing the page";
  await game.visibility(true);
  await game.until("shell.GAME_DEACTIVE", true);
  await game.visibility(false);
  await game.until("shell.GAME_DEACTIVE", false);

  step = "the back button on the level select page";
  await game.page.goBack();
  await game.until("y ext_level", 0);
  await game.tap("ext_level.exNo");
  await game.until("y ext_level", -800);
  await game.page.goBack();
  await game.until("y ext_level", 0);
  await game.tap("ext_level.exYes");
  await game.page.waitForURL((u) => !String(u).startsWith(browser.url), { timeout: TIMEOUT });
  checks.push("Yes in the exit dialog leaves the page");

  step = "a save outlives the tab";
  await game.page.close();
  const again = new Game(await browser.context.newPage(), browser.url, checks);
  await again.open();
  await again.expect("store battle1 size", 17);
  await again.expect("store battle1 GME_ARRAY", [1]);

  step = "turning the phone";
  await again.until("label root", "a2");
  await again.page.setViewportSize({ width: 390, height: 844 });
  await again.until("shell.GAME_DEACTIVE", true);
  await again.page.setViewportSize({ width: 800, height: 400 });
  await again.until("shell.GAME_DEACTIVE", false);
  await again.page.waitForFunction(() => document.getElementById("canvas").width === 1600, null, { timeout: TIMEOUT });
  check(await again.page.evaluate(() => document.getElementById("canvas").height === 800),
    "the stage fills the page turned back, at its pixel density");
  await again.tap("play_btn");
  await again.until("label root", "a3");

  step = "the privacy page in a new tab";
  await browser.context.route(/^https?:\/\/(?!127\.0\.0\.1|localhost)/, (r) => r.fulfill({ body: "" }));
  const [tab] = await Promise.all([browser.context.waitForEvent("page"), again.tap("PrivacyClip")]);
  await tab.waitForLoadState();
  const opened = await again.value("browser");
  check(opened.length === 1 && tab.url() === opened[0], `the tab shows ${opened[0]} (found ${tab.url()})`);
  await again.expect("label root", "a3");
  await tab.close();
  console.log(`page test: ${checks.length} checks held`);
} catch (e) {
  console.error(`page test: ${step}: ${e.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
}
