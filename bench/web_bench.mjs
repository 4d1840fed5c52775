// The browser build's costs beside the desktop's: the page's load to its first drawn frame in
// headless Chromium (a phone-sized screen at twice its pixels), the sizes of what a phone
// downloads, raw and gzipped, and a frame pass and a draw of room 1's first scene in the page,
// each beside the native benchmark of the same thing.
//
// usage: node web_bench.mjs --page DIR --native BENCH_JSON --work DIR
// BENCH_JSON: the report of escape_bench --benchmark_out=FILE --benchmark_out_format=json
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { Game, commandLine, openBrowser } from "../tests/web/page_driver.mjs";

const options = commandLine(["page", "native", "work"]);
const LOADS = 5;
const MEASURED_FRAMES = 200;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(0) + " KiB";
const row = (what, web, native, target = "") =>
  console.log(`  ${what.padEnd(34)} ${web.padStart(12)}   ${native.padStart(16)}   ${target}`);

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

console.log("what a phone downloads                                   raw          gzipped");
for (const f of ["index.wasm", "index.data", "index.js", "index.html"]) {
  const bytes = readFileSync(join(options.page, f));
  row(f, kb(bytes.length), kb(gzipSync(bytes, { level: 9 }).length),
    f === "index.wasm" ? "target <= 2048 KiB gzipped" : "");
}
console.log("headless chromium, 844 x 390 at 2x                     page           native");

const browser = await openBrowser(options.page, options.work);
try {
  const loads = [];
  for (let i = 0; i < LOADS; i++) {
    const page = await browser.context.newPage();
    loads.push(await new Game(page, browser.url).open());
    await page.close();
  }
  row(`load to first frame (median of ${LOADS})`, median(loads).toFixed(0) + " ms",
    nativeMs("BM_PlayColdStartToFirstFrame"), "target <= 1500 ms");

  const game = new Game(await browser.context.newPage(), browser.url);
  await game.open();
  await game.until("label root", "a2");
  await game.toRoomStart();
  await game.playRoom1();
  const m = JSON.parse(await game.page.evaluate((n) => window.Module.ccall("escape_measure", "string", ["number"], [n]), MEASURED_FRAMES));
  row("frame pass, room 1 scene", m.passMs.toFixed(3) + " ms", nativeMs("BM_Engine_FramePassZoomOpen"));
  row(`draw, room 1 scene (${m.width} x ${m.height})`, m.drawMs.toFixed(3) + " ms", nativeMs("BM_DrawLevelScene"),
    "target <= 4 ms");
  console.log("  native: the window's launch to first frame under Xvfb, a frame pass with a zoom view open,\n" +
    "  and a draw of the same scene at 800 x 480 on the software renderer");
} finally {
  await browser.close();
}
