// The browser build's costs beside the desktop's: what a phone downloads (raw, and as the page's
// server sends it compressed), the page's load to its first drawn frame in headless Chromium (as
// served here, and over a 4 Mbit/s line), and a frame pass and a draw of room 1's first scene
// in the page on a phone's screen (915 x 412 CSS pixels) at 1 and at 2.6 device pixels each,
// beside the native benchmark of the same thing.
//
// usage: node web_bench.mjs --page DIR --native BENCH_JSON --work DIR
// BENCH_JSON: the report of escape_bench --benchmark_out=FILE --benchmark_out_format=json
import { readFileSync, readdirSync } from "node:fs";
import { get } from "node:http";
import { join } from "node:path";

import { Game, commandLine, openBrowser } from "../tests/web/page_driver.mjs";

const options = commandLine(["page", "native", "work"]);
const LOADS = 5;
const MEASURED_FRAMES = 200;
const PHONE = { width: 915, height: 412 };
const SLOW_LINE = { latency: 40, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8 };

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(0) + " KiB";
const row = (what, web, native, target = "") =>
  console.log(`  ${what.padEnd(40)} ${web.padStart(12)}   ${native.padStart(16)}   ${target}`);

// The native benchmarks of the same things, in ms, from escape_bench's JSON output.
function nativeFigures() {
  let report;
  try {
    report = JSON.parse(readFileSync(options.native, "utf8"));
  } catch (e) {
    return {};
  }
  const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
  const figures = {};
  for (const b of report.benchmarks) figures[b.name.split("/")[0]] = b.real_time * scale[b.time_unit];
  return figures;
}
const native = nativeFigures();
const nativeMs = (name) => (native[name] === undefined ? "(not run)" : native[name].toFixed(3) + " ms");

// The bytes the server sends for `name` to a browser that takes brotli and gzip, and how.
function onTheWire(url, name) {
  return new Promise((ok, no) => {
    get(url + name, { headers: { "Accept-Encoding": "br, gzip" } }, (response) => {
      let bytes = 0;
      response.on("data", (d) => (bytes += d.length));
      response.on("end", () => ok({ bytes, encoding: response.headers["content-encoding"] || "none" }));
    }).on("error", no);
  });
}

// One load to the first drawn frame, in ms, with an empty cache and past the service worker (as a
// first visit); over `line` when given.
async function load(browser, line) {
  const page = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.setBypassServiceWorker", { bypass: true });
  if (line) await cdp.send("Network.emulateNetworkConditions", { offline: false, ...line });
  const ms = await new Game(page, browser.url).open();
  await page.close();
  return ms;
}

// The page's frame pass and draw of room 1's first scene at `scale` device pixels a CSS pixel.
async function drawCosts(scale) {
  const browser = await openBrowser(options.page, options.work, { viewport: PHONE, scale });
  try {
    const game = new Game(browser.context.pages()[0] || (await browser.context.newPage()), browser.url);
    await game.open();
    await game.until("label root", "a2");
    await game.toRoomStart();
    await game.playRoom1();
    return JSON.parse(await game.page.evaluate((n) => window.Module.ccall("escape_measure", "string", ["number"], [n]), MEASURED_FRAMES));
  } finally {
    await browser.close();
  }
}

const browser = await openBrowser(options.page, options.work, { viewport: PHONE, scale: 2.6 });
try {
  console.log("what a phone downloads                       raw   on the wire (how)");
  let raw = 0, sent = 0;
  for (const f of readdirSync(options.page).filter((f) => !/\.(gz|br)$/.test(f)).sort()) {
    if (/^icon-/.test(f)) continue; // the icons are fetched only when the page is installed
    const bytes = readFileSync(join(options.page, f)).length;
    const wire = await onTheWire(browser.url, f);
    raw += bytes;
    sent += wire.bytes;
    row(f, kb(bytes), `${kb(wire.bytes)} (${wire.encoding})`);
  }
  row("all", kb(raw), kb(sent), `${((100 * sent) / raw).toFixed(0)}% of the raw bytes`);

  console.log("headless chromium, 915 x 412 at 2.6x                      page           native");
  const loads = [];
  for (let i = 0; i < LOADS; i++) loads.push(await load(browser));
  row(`load to first frame (median of ${LOADS})`, median(loads).toFixed(0) + " ms",
    nativeMs("BM_PlayColdStartToFirstFrame"), "target <= 1500 ms");
  const slow = await load(browser, SLOW_LINE);
  row("load to first frame at 4 Mbit/s", slow.toFixed(0) + " ms", "",
    `the raw bytes alone take ${((raw * 8) / 4e6).toFixed(1)} s`);
} finally {
  await browser.close();
}

for (const scale of [1, 2.6]) {
  const m = await drawCosts(scale);
  if (scale === 1) row("frame pass, room 1 scene", m.passMs.toFixed(3) + " ms", nativeMs("BM_Engine_FramePassZoomOpen"));
  row(`draw, room 1 scene, ${scale}x (${m.width} x ${m.height})`, m.drawMs.toFixed(3) + " ms", nativeMs("BM_DrawLevelScene"),
    scale === 1 ? "" : "target <= 8 ms");
  row("  of which showing the picture", m.showMs.toFixed(3) + " ms", "");
}
console.log("  native: the window's launch to first frame under Xvfb, a frame pass with a zoom view open,\n" +
  "  and a draw of the same scene at 800 x 480 on the software renderer");
