// The game step in the browser against the native build: the same stored replay runs headless
// natively (the release build) and in headless chromium's page, each reporting its step times
// (--stats: mean and p95 of the step alone, no rendering); prints both and their ratio.
// Runs alternate between the two sides, so a machine that other work loads is loaded for both.
// Run: node bench/web/step_bench.js [--runs N] [--replay mission-0.json] [--site DIR ...]
//   (after scripts/web --build-only and a release build; NF_NATIVE as for the browser tests).
//   --site (build/web/site unless given; NF_WEB_SITE also names one) may be given more than once
//   to compare builds of the web version side by side: each run then plays every site in turn.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { Browser, serveStatic } = require("../../tests/web/cdp.js");

const root = path.resolve(__dirname, "../..");
const native = process.env.NF_NATIVE || path.join(root, "build/release/apps/nightfront/nightfront");

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const runs = Number(option("--runs", "5"));
const replay = option("--replay", "mission-0.json");
const sites = process.argv.flatMap((a, i) => (a === "--site" && process.argv[i + 1] ? [process.argv[i + 1]] : []));
if (!sites.length) sites.push(process.env.NF_WEB_SITE || path.join(root, "build/web/site"));
if (!(runs >= 1)) throw new Error("--runs takes a number from 1");
for (const [f, what] of [...sites.map((s) => [path.join(s, "nightfront.wasm"), "web build (scripts/web --build-only)"]),
                         [native, "native release build (cmake --build --preset release)"]])
  if (!fs.existsSync(f)) throw new Error(`no ${what}: ${f} is missing`);

// The site and the replays from 127.0.0.1, cross-origin isolated: only then does the page's
// clock tick in microseconds instead of a tenth of a millisecond, which a step this short needs.
const mounts = [["/testdata/replays/", path.join(root, "tests/replays")],
                ...sites.map((s, i) => [`/site${i}/`, path.resolve(s)])];
const serve = () => serveStatic(mounts, { "Cross-Origin-Opener-Policy": "same-origin",
                                          "Cross-Origin-Embedder-Policy": "require-corp" });

const line = fs.readFileSync(path.join(root, "tests/replays/replays.txt"), "utf8").split("\n")
  .find((l) => l.startsWith(replay + " "));
if (!line) throw new Error(`${replay} is not in tests/replays/replays.txt`);
const [file, frames, ...options] = line.trim().split(/\s+/);
const args = ["--headless", "--stats", "--hash-every", "60", ...options, "--frames", frames];

function report(out, side) {
  const last = out.filter((l) => l.startsWith('{"frames"')).pop();
  if (!last) throw new Error(`${side}: no report line in its output:\n${out.slice(-20).join("\n")}`);
  const r = JSON.parse(last);
  if (r.errors) throw new Error(`${side}: the run logged ${r.errors} errors`);
  return { ...r.stats, hashes: out.filter((l) => l.startsWith("hash: ")).join("\n"), hash: r.hash };
}

function runNative() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "nf-step-bench-"));
  try {
    const out = execFileSync(native, [...args, "--data-dir", dataDir, "--input", path.join(root, "tests/replays", file)],
                             { encoding: "utf8", maxBuffer: 64 << 20 });
    return report(out.split("\n"), "native");
  } finally {
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

async function runWeb(browser, base, site) {
  const webArgs = [...args, "--input", "/input.json"].join(" ");
  await browser.goto(`${base}site${site}/index.html?input=../testdata/replays/${file}&args=${encodeURIComponent(webArgs)}`);
  await browser.waitFor("window.nfDone", { timeout: 300000, what: "the replay in the page" });
  if (!(await browser.eval("self.crossOriginIsolated")))
    throw new Error("the page is not cross-origin isolated: its clock is too coarse for the step");
  if ((await browser.eval("window.nfExit")) !== 0) throw new Error("web: the run did not exit with 0");
  return report(await browser.eval("window.nfOutput"), "web");
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
const ms = (x) => x.toFixed(3).padStart(7);

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await Browser.launch({ width: 640, height: 360 });
  // A player's browser has no debugger listening: with one, every console line the game prints
  // costs the page a message to it.
  await browser.send("Runtime.disable");
  const rows = sites.map(() => []); // per site: {n, w, mean, p95}
  try {
    console.log(`web step bench: ${file}, ${frames} frames, ${runs} runs, the sides taking turns`);
    sites.forEach((s, i) => console.log(`site ${i}: ${s}`));
    // A fresh browser runs the page's first seconds on its quick first-tier code, and optimises
    // what runs hot meanwhile (and keeps that for the next loads of the same file): one run of
    // each site first, shown but not counted, so the runs compare the code a player has after
    // the first seconds.
    for (const s of sites.keys()) {
      const w = await runWeb(browser, base, s);
      console.log(`warm-up, site ${s}: web step ${w.stepMeanMs.toFixed(3)} ms mean, ${w.stepP95Ms.toFixed(3)} ms p95 (not counted)`);
    }
    console.log("run site | native mean    p95 |    web mean    p95 | ratio mean   p95");
    for (let i = 0; i < runs; ++i) {
      // The order turns each run, so a load that comes and goes falls on every side.
      const sides = [-1, ...sites.keys()];
      for (let k = 0; k < i % sides.length; ++k) sides.push(sides.shift());
      const got = new Map();
      for (const side of sides) got.set(side, side < 0 ? runNative() : await runWeb(browser, base, side));
      const n = got.get(-1);
      for (const s of sites.keys()) {
        const w = got.get(s);
        if (n.hashes !== w.hashes || n.hash !== w.hash)
          throw new Error(`site ${s}: the page's run went through other states than the native one: its figures mean nothing`);
        const row = { n, w, mean: w.stepMeanMs / n.stepMeanMs, p95: w.stepP95Ms / n.stepP95Ms };
        rows[s].push(row);
        console.log(`${String(i + 1).padStart(3)}  ${String(s).padStart(3)} |  ${ms(n.stepMeanMs)}    ${ms(n.stepP95Ms)} |  ` +
                    `${ms(w.stepMeanMs)} ${ms(w.stepP95Ms)} |   ${row.mean.toFixed(2).padStart(5)}  ${row.p95.toFixed(2).padStart(5)}`);
      }
    }
    for (const s of sites.keys()) {
      const m = (f) => median(rows[s].map(f));
      console.log(`site ${s}: median native step ${m((r) => r.n.stepMeanMs).toFixed(3)} ms mean, ` +
                  `${m((r) => r.n.stepP95Ms).toFixed(3)} ms p95; web ${m((r) => r.w.stepMeanMs).toFixed(3)} ms mean, ` +
                  `${m((r) => r.w.stepP95Ms).toFixed(3)} ms p95`);
      console.log(`site ${s}: web/native step ${m((r) => r.mean).toFixed(2)}x mean, ${m((r) => r.p95).toFixed(2)}x p95 ` +
                  `(median of ${runs} runs; worst ${Math.max(...rows[s].map((r) => r.mean)).toFixed(2)}x mean)`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error("web step bench: " + e.message);
  process.exit(1);
});
