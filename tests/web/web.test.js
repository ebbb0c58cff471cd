// The web build in Debian's headless chromium (WebGL 2 on SwiftShader), driven through the
// DevTools protocol: the menu draws, a tap loads a mission, fingers kill a zombie, progress
// survives a reload, and a replay ends in the state the native build reaches.
// Run: node --test tests/web/   (after scripts/web --build-only; scripts/test-web does both)
// NF_WEB_SITE: the built site (build/web/site); NF_NATIVE: the native game for the replay.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const os = require("node:os");
const { Browser, decodePng, serveStatic } = require("./cdp.js");

const root = path.resolve(__dirname, "../..");
const site = path.resolve(process.env.NF_WEB_SITE || path.join(root, "build/web/site"));
const shots = process.env.NF_WEB_SHOTS; // a folder for the screenshots, when set

// A plain static server on 127.0.0.1 for the site, plus the test inputs under /testdata/.
const mounts = [["/testdata/replays/", path.join(root, "tests/replays")], ["/", site]];
const serve = () => serveStatic(mounts);

// The view the game plays in: 1280 x 720 pixels, told to be 64 dots per inch so that the GUI is
// at scale 1 (1280 x 720 GUI units), where the menu tap below expects MISSION 1. The touch kill
// reads the layout from the page, so it works at any size.
const W = 1280, H = 720;
let server, base, browser;
const started = {};

test.before(async () => {
  assert.ok(fs.existsSync(path.join(site, "nightfront.wasm")), `no web build in ${site} (run scripts/web --build-only)`);
  server = await serve();
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await Browser.launch({ width: W, height: H });
  // The page counts the touch events it is handed, so the touch kill can wait for each one.
  await browser.send("Page.addScriptToEvaluateOnNewDocument", { source: `window.nfEnv = { NF_DPI: '64', NF_FIXED_DT: '1' };
    window.nfTouchSeen = 0;
    for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"])
      window.addEventListener(type, () => ++window.nfTouchSeen, { capture: true, passive: true });` });
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function startGame() {
  const t0 = Date.now();
  await browser.goto(base + "index.html");
  await browser.waitFor("window.nfReady", { timeout: 90000, what: "the start button" });
  const r = await browser.eval("(() => { const b = document.getElementById('start').getBoundingClientRect();" +
                               " return [b.x + b.width / 2, b.y + b.height / 2]; })()");
  await browser.tap(r[0], r[1]);
  await browser.waitFor("window.nfStatus && JSON.parse(window.nfStatus).scene === 0 && JSON.parse(window.nfStatus).frame > 20",
                        { timeout: 60000, what: "the menu" });
  return Date.now() - t0;
}

async function saveShot(name) {
  const png = await browser.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, name), png);
  return decodePng(png);
}

test("the page loads, the menu draws with the title's colours, no console error", async () => {
  started.menuMs = await startGame();
  const img = await saveShot("web-menu.png");
  assert.strictEqual(img.width, W);
  const colours = new Set();
  let cream = 0, green = 0;
  for (let y = 0; y < img.height; ++y)
    for (let x = 0; x < img.width; ++x) {
      const i = (y * img.width + x) * 4, r = img.data[i], g = img.data[i + 1], b = img.data[i + 2];
      colours.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      // The title in off-white over the top fifth, the "Choose a mission" line in green below it.
      if (y < img.height * 0.2 && r > 215 && g > 210 && b > 190) ++cream;
      if (y > img.height * 0.18 && y < img.height * 0.3 && g > 180 && r < 170 && b < 170) ++green;
    }
  assert.ok(colours.size > 200, `the picture is nearly blank (${colours.size} colours)`);
  assert.ok(cream > 500, `no off-white title (${cream} pixels)`);
  assert.ok(green > 100, `no green line under the title (${green} pixels)`);
  assert.deepStrictEqual(browser.errors, []);
  const s = await browser.status();
  assert.strictEqual(s.errors, 0);
});

test("a touch tap on the first mission button loads the mission", async () => {
  // MISSION 1 sits at the middle of the screen, 36% down (GUI units 720 high).
  await browser.tap(W * 0.5, H * 0.36);
  await browser.waitFor("JSON.parse(window.nfStatus).scene === 2", { timeout: 60000, what: "the mission scene" });
  const s = await browser.status();
  assert.strictEqual(s.selectedLevel, 0);
});

// Fingers alone kill a zombie: the stick walks while the zombie is far, a drag on the look area
// turns the view onto the nearest one (the page's status line says where it is from the view's
// centre, in degrees), and taps on Fire shoot once it is in the sights. The loop aims by what it
// sees, so it works at the browser's own screen size and touch layout.
// The test holds the game between frames and hands it frames itself (Module.nfGate): on two
// cores the software-drawn page makes about four frames a second and a touch move reaches the
// page at its next animation frame, so without the hold the fingers would land in frames nobody
// chose. Held, the page idles at full rate and each finger change is in before the next frame.
test("a touch sequence (stick, look drag, Fire) kills a zombie", async () => {
  const t0 = Date.now();
  const log = [];
  await browser.eval("Module.nfFrames = 0; Module.nfGate = true");
  const frame0 = (await browser.status()).frame;
  const fingers = new Map(); // id -> {x, y}
  const seen = () => browser.eval("window.nfTouchSeen");
  // Each finger change waits until the page has had its event (a move comes at the page's next
  // animation frame); chromium keeps a move within a few pixels of where the finger went down from
  // the page, so after a while it goes on without.
  const dispatch = async (type) => {
    const before = await seen();
    await browser.touch(type, [...fingers].map(([id, p]) => ({ id, ...p })));
    for (const until = Date.now() + 300; (await seen()) === before && Date.now() < until;) await sleep(5);
  };
  const down = async (id, p) => { fingers.set(id, { ...p }); await dispatch("touchStart"); };
  const move = async (id, p) => { fingers.set(id, { ...p }); await dispatch("touchMove"); };
  // DevTools lifts fingers only all at once, so lifting one lifts all and puts the others down
  // again where they were (the stick's finger on the stick's centre first, then out to where it
  // was, as the stick takes a finger's push from its centre).
  const up = async (id) => {
    fingers.delete(id);
    await dispatch("touchEnd");
    if (!fingers.size) return;
    const held = fingers.get(1);
    if (held) fingers.set(1, { ...stick });
    await dispatch("touchStart");
    if (held) await move(1, held);
  };
  // Hands the game n frames and waits until it has stepped them.
  const frames = async (n) => {
    const until = (await browser.status()).frame + n;
    await browser.eval(`Module.nfFrames += ${n}`);
    for (const give = Date.now() + 60000; ; await sleep(5)) {
      const s = await browser.status();
      if (s.frame >= until) return s;
      if (Date.now() > give) assert.fail(`the page stopped at frame ${s.frame} (waiting for ${until})`);
    }
  };
  const wrap = (degrees) => ((degrees + 540) % 360) - 180; // a target behind the view wraps at 180
  let s = await frames(2);
  assert.ok(s.target && s.view && s.stick && s.fire && s.look, "no zombie to aim at, or no stick and Fire: " + JSON.stringify(s));
  // The look drag starts in the middle of its area and starts over near the area's edges.
  const [lx, ly, lw, lh] = s.look;
  const look = { x: (lx + lw / 2) * W, y: (ly + lh / 2) * H };
  const inLook = (p) => p.x > (lx + 0.1 * lw) * W && p.x < (lx + 0.9 * lw) * W && p.y > (ly + 0.1 * lh) * H && p.y < (ly + 0.9 * lh) * H;
  // Forward: a finger on the stick's centre, then pushed up most of the ring's radius.
  const stick = { x: s.stick[0] * W, y: s.stick[1] * H }, forward = { x: stick.x, y: (s.stick[1] - 0.8 * s.stick[2]) * H };
  // How far the view turns per pixel of drag, measured with one drag each way once the mission's
  // opening turn is over (and after a first move out of the few pixels around the finger's
  // landing place, which chromium keeps from the page).
  await frames(40);
  await down(2, look);
  await frames(1);
  await move(2, { x: look.x + 24, y: look.y + 24 });
  const gain = { x: 0, y: 0 };
  // Measured on the view's heading and pitch (degrees right and up per pixel).
  for (const axis of ["x", "y"]) {
    const before = (await frames(2)).view;
    const p = fingers.get(2);
    await move(2, { ...p, [axis]: p[axis] + 40 });
    const after = (await frames(2)).view;
    gain[axis] = wrap(axis === "x" ? after[0] - before[0] : after[1] - before[1]) / 40;
  }
  log.push(`gain ${JSON.stringify(gain)}`);
  if (!(Math.abs(gain.x) > 1e-3 && Math.abs(gain.y) > 1e-3)) {
    fingers.clear();
    await dispatch("touchEnd");
    assert.fail(`the look drag does not turn the view (degrees per pixel ${JSON.stringify(gain)})`);
  }
  let walking = false, shots = 0;
  try {
    while (s.kills < 1 && s.frame - frame0 < 60 * 60 && s.health > 0) {
      const [right, above, distance] = s.target;
      log.push(`frame ${s.frame - frame0} target ${s.target.map((v) => v.toFixed(2))} health ${s.health}`);
      // Walk up to a zombie that is far or out of sight; stand and shoot when it is close.
      const walk = distance > 12 && Math.abs(right) < 20;
      if (walk && !walking) {
        await down(1, stick);
        await frames(1);
        await move(1, forward);
      }
      if (!walk && walking) await up(1);
      walking = walk;
      if (Math.abs(right) < 2 && Math.abs(above) < 3 && distance < 25) {
        await down(3, { x: s.fire[0] * W, y: s.fire[1] * H });
        await frames(1);
        await up(3);
        ++shots;
        log.push("fire");
      }
      // A step of the drag towards the target; the finger starts over when it nears an edge.
      let p = fingers.get(2);
      const step = (err, g) => Math.max(-90, Math.min(90, 0.6 * err / g));
      p = { x: p.x + step(wrap(right), gain.x), y: p.y + step(above, gain.y) };
      if (!inLook(p)) {
        await up(2);
        await frames(1);
        await down(2, look);
      } else {
        await move(2, p);
      }
      s = await frames(2);
      if (!s.target) break;
    }
  } finally {
    if (fingers.size) {
      fingers.clear();
      await dispatch("touchEnd");
    }
    await browser.eval("Module.nfGate = false");
    if (process.env.NF_WEB_LOG) fs.writeFileSync(process.env.NF_WEB_LOG, log.join("\n") + "\n");
  }
  await saveShot("web-mission.png");
  started.frames = s.frame - frame0;
  started.seconds = (Date.now() - t0) / 1000;
  started.shots = shots;
  assert.ok(s.kills >= 1, `no zombie died (${shots} shots, ${started.frames} frames, last ${JSON.stringify(s)})`);
  assert.deepStrictEqual(browser.errors, []);
});

test("progress survives a reload", async () => {
  // Starting the mission wrote the store; once its copy into IndexedDB is done, a new page
  // (whose own file system starts empty) must find the same file and the game read it.
  await browser.waitFor("window.nfSyncs > 0 && !window.nfSyncBusy", { timeout: 20000, what: "the store's copy into IndexedDB" });
  const before = JSON.parse(await browser.eval("FS.readFile('/data/settings.json', { encoding: 'utf8' })"));
  assert.ok("SelectedLevel" in before, JSON.stringify(before));
  await startGame();
  const after = JSON.parse(await browser.eval("FS.readFile('/data/settings.json', { encoding: 'utf8' })"));
  assert.deepStrictEqual(after, before);
  const s = await browser.status();
  assert.strictEqual(s.kills, before.ZombieCounter || 0);
  assert.deepStrictEqual(browser.errors, []);
});

test("a recorded replay goes through the same states as in the native build", async () => {
  const native = process.env.NF_NATIVE ||
    ["build/debug", "build/release", "build/clang"].map((d) => path.join(root, d, "apps/nightfront/nightfront"))
      .find((f) => fs.existsSync(f));
  assert.ok(native, "no native build to compare with (set NF_NATIVE)");
  const line = fs.readFileSync(path.join(root, "tests/replays/replays.txt"), "utf8").split("\n")
    .find((l) => l.startsWith("mission-0.json "));
  const [file, frames, ...options] = line.trim().split(/\s+/);
  const args = ["--headless", "--hash-every", "60", ...options, "--frames", frames];
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "nf-web-replay-"));
  const nativeOut = execFileSync(native, [...args, "--data-dir", dataDir, "--input", path.join(root, "tests/replays", file)],
                                 { encoding: "utf8", maxBuffer: 64 << 20 }).split("\n");
  fs.rmSync(dataDir, { recursive: true, force: true });

  const webArgs = [...args, "--input", "/input.json"].join(" ");
  await browser.goto(`${base}index.html?input=testdata/replays/${file}&args=${encodeURIComponent(webArgs)}`);
  await browser.waitFor("window.nfDone", { timeout: 120000, what: "the replay in the page" });
  const webOut = await browser.eval("window.nfOutput");
  assert.strictEqual(await browser.eval("window.nfExit"), 0);

  const hashes = (out) => out.filter((l) => l.startsWith("hash: "));
  const last = (out) => out.filter((l) => l.startsWith('{"frames"')).pop();
  // The same state every 60 frames; where they part, --hash-objects on both runs names the part.
  assert.deepStrictEqual(hashes(webOut), hashes(nativeOut));
  assert.strictEqual(last(webOut), last(nativeOut));
});

test.after(() => {
  if (started.menuMs !== undefined) console.log(`web: menu after ${started.menuMs} ms`);
  if (started.frames !== undefined)
    console.log(`web: the touch kill took ${started.frames} frames and ${started.shots} shots in ${started.seconds.toFixed(1)} s`);
});
