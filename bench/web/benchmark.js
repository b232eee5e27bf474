// Measures the web page in headless Chromium and prints the figures next to
// their goals:
//   - the weight of a first visit: every byte the server sends, service
//     worker's install included, at devicePixelRatio 2;
//   - the first frame showing the whole form, against the still form in
//     control/ (the same form drawn by the browser alone, no module);
//   - a board press, the module's handler and the canvas redraw;
//   - a finger sliding on the board, with the CPU slowed down 4 times: from
//     each move's dispatch to the page to the next frame painted (the
//     magnified view follows it), against one frame;
//   - the longest main-thread task from navigation until the first question
//     can be answered (board and answer pictures painted) and the start-up
//     work after it is done, with the CPU slowed down 4 times, as a slow
//     school Chromebook runs the page; and the same task by the thread's own
//     time at full speed, times 4;
//   - the bytes on the wire of a first and a next visit at Debian's Apache,
//     nginx and lighttpd as shipped (wire.js).
// Each round visits the page and the still form once each, in turn, each in a
// browser of its own on a fresh profile (a first visit) once that browser has
// done its own start-up, then the page once more with the CPU slowed down and
// once more at full speed, traced.
//
//   node bench/web/benchmark.js [--rounds N] [--json FILE] [--site DIR]
//
// Needs the built site (tools/build-web) and the browser tests' packages
// (tests/web/node_modules). Figures are medians over the rounds.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const REPO = path.resolve(HERE, '../..');
let SITE = path.join(REPO, 'build-web/site');
const CONTROL = path.join(HERE, 'control');
const CHROMIUM = '/usr/bin/chromium';
const require = createRequire(path.join(REPO, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const { serve } = await import(path.join(REPO, 'tools/serve-web.mjs'));
const { printWire, wireBenchmark } = await import(path.join(HERE, 'wire.js'));
const { CONTROLS, TEXT, graphPoints, latticePoints, onGraph, parseState, rightAnswer, unitsToPixels } =
  await import(path.join(REPO, 'tests/web/oracle.js'));

const VIEWPORT = { width: 1024, height: 768, deviceScaleFactor: 2 };
const GOALS = {
  weightBytes: 120 * 1024, // a first visit, service worker's copies included
  firstFrameRatio: 1.25, // the page against the still form
  pressMicroseconds: 1000, // a board press, handler and redraw
  longTaskMs: 50, // the longest main-thread task before the first question, CPU slowed down
  touchFrameMs: 1000 / 60, // a finger's move to the next painted frame, CPU slowed down: one frame
};
const CPU_SLOWDOWN = 4;
const PRESSES = 2000; // per timed batch; even, so that a toggled mark ends as it began
const TOUCH_MOVES = 40; // a finger's moves on the board, each timed to the next painted frame

// ---------------------------------------------------------------- arguments

function parseArgs(argv) {
  const out = { rounds: 11, json: null, site: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--rounds') out.rounds = Number(value());
    else if (a.startsWith('--rounds=')) out.rounds = Number(a.slice(9));
    else if (a === '--json') out.json = value();
    else if (a === '--site') out.site = value();
    else if (a.startsWith('--json=')) out.json = a.slice(7);
    else if (a === '-h' || a === '--help') usage(null);
    else usage(`unknown argument ${a}`);
  }
  if (!Number.isInteger(out.rounds) || out.rounds < 11) usage('--rounds takes a whole number, 11 or more');
  return out;
}

function usage(error) {
  if (error) console.error('benchmark: ' + error);
  console.error(
    'usage: node bench/web/benchmark.js [--rounds N (>= 11, default 11)] [--json FILE] [--site DIR (default build-web/site)]',
  );
  process.exit(error ? 2 : 0);
}

// ---------------------------------------------------------------- in the page

// The first frame that shows the whole form, found the same way on both pages:
// a requestAnimationFrame poll, installed before any of the page's scripts,
// notes performance.now() (from navigation start) at the first frame whose
// callbacks find
//   - the form shown (#form.ready: the page sets it once every control exists;
//     the still form has it from the start) with its texts in place,
//   - the web font itself loaded (the "Ravelto Gothic" face, not merely no
//     font pending: check() alone is also true for a family no face matches),
//   - both banners and the four answer pictures shown: loaded images with a
//     size (complete and naturalWidth > 0), or the answer pictures the page
//     draws itself at the screen's resolution.
// It also notes when the page has painted its board and, where the screen
// needs them, the answer pictures at the screen's own resolution (#form.painted).
// What the callbacks find is what that frame's paint, which follows them in
// the same frame, draws: the text with the font (it blocks, font-display:
// block) and the pictures. Paint timings were not used: first-contentful-paint
// comes with the first text or picture, not with the whole form, and the
// element and largest-paint timings need attributes on the page's own elements
// or report only the largest one. The poll runs alike on both pages; its
// steps are the display's frames, about 17 ms, for both.
// `readControls` is the tests' reading of every control's shown text (CONTROLS);
// `texts`, the texts the form shows first, by control.
function installFirstFramePoll(readControls, texts) {
  const state = {
    firstFrame: null,
    frameTime: null,
    frames: 0,
    formShown: null,
    fontShown: null,
    picturesShown: null,
    painted: null,
  };
  window.__firstFrame = state;
  const fontLoaded = () => {
    if (document.fonts.status !== 'loaded' || !document.fonts.check('16px "Ravelto Gothic"')) return false;
    let loaded = false;
    document.fonts.forEach((face) => {
      if (face.family.replace(/["']/g, '') === 'Ravelto Gothic' && face.status === 'loaded') loaded = true;
    });
    return loaded;
  };
  const whole = () => {
    const form = document.getElementById('form');
    if (!form || !form.classList.contains('ready') || getComputedStyle(form).visibility !== 'visible')
      return false;
    if (state.formShown === null) state.formShown = performance.now();
    const controls = readControls();
    for (const [name, text] of Object.entries(texts)) if (controls[name]?.text !== text) return false;
    // Each banner a vector picture with a size; each answer button's picture a
    // loaded image, or the page's own drawing of it, which stands in its place
    // once drawn (the page then asks for no image there at all).
    const loaded = (img) => !img.hidden && img.complete && img.naturalWidth > 0 && img.offsetWidth > 0;
    const banners = [...form.querySelectorAll('svg')].filter((svg) => !svg.closest('button'));
    const drawn = (svg) => svg.getBoundingClientRect().width > 0;
    const answers = [...form.querySelectorAll('button')].filter((b) => b.querySelector('img, canvas'));
    const shown = (button) =>
      [...button.querySelectorAll('img')].some(loaded) ||
      [...button.querySelectorAll('canvas')].some((c) => !c.hidden && c.width > 0);
    const pictures =
      banners.length === 2 && answers.length === 4 && banners.every(drawn) && answers.every(shown);
    const font = fontLoaded();
    if (pictures && state.picturesShown === null) state.picturesShown = performance.now();
    if (font && state.fontShown === null) state.fontShown = performance.now();
    return pictures && font;
  };
  const tick = (frameTime) => {
    state.frames++;
    if (whole()) {
      state.firstFrame = performance.now();
      state.frameTime = frameTime;
    } else {
      requestAnimationFrame(tick);
    }
  };
  requestAnimationFrame(tick);
  const paintedTick = () => {
    const form = document.getElementById('form');
    if (form && form.classList.contains('painted')) state.painted = performance.now();
    else requestAnimationFrame(paintedTick);
  };
  requestAnimationFrame(paintedTick);
}

// Where the time before the first frame went: when the files the form waits
// for arrived (resource timing), and the first frame that found the form built.
function milestones() {
  const entries = performance.getEntriesByType('resource');
  const ends = (re) => entries.filter((e) => re.test(e.name)).map((e) => e.responseEnd);
  const starts = (re) => entries.filter((e) => re.test(e.name)).map((e) => e.startTime);
  const last = (v) => (v.length ? Math.max(...v) : null);
  const pictures = /\/pictures\/answer-[^/]*\.png$/;
  return {
    ...window.__firstFrame,
    fcp: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime ?? null,
    html: performance.getEntriesByType('navigation')[0].responseEnd,
    font: last(ends(/\.woff2(\?|$)/)),
    wasm: last(ends(/ravelto\.wasm(\?|$)/)),
    picturesAsked: starts(pictures).length ? Math.min(...starts(pictures)) : null,
    pictures: last(ends(pictures)),
    dpr: window.devicePixelRatio,
  };
}

// After the first visit: the service worker installed and active, its cache
// holding at least every file it needs.
async function serviceWorkerSettled(files) {
  await navigator.serviceWorker.ready;
  const names = (await caches.keys()).filter((k) => k.startsWith('ravelto-'));
  if (names.length !== 1) return { ok: false, why: `caches: ${names.join(', ')}` };
  const kept = (await (await caches.open(names[0])).keys()).length;
  return { ok: kept >= files, kept, controller: !!navigator.serviceWorker.controller };
}

// The question on show, worked out by the tests' oracle: its right answer
// button's number, and a lattice point on its graph and one off it, with
// where each lies in logical pixels from the board's top left.
async function questionOnShow(page) {
  const s = parseState(
    await page.evaluate(() => window.ravelto.module.UTF8ToString(window.ravelto.module._ravelto_state())),
  );
  const on = graphPoints(s)[0];
  const off = latticePoints().find(([X, Y]) => !onGraph(s, X, Y));
  return {
    kind: s.kind,
    coefficient: s.coefficient,
    denominator: s.denominator,
    right: Number(rightAnswer(s).replace('Command', '')),
    on,
    off,
    at: { [on]: on.map(unitsToPixels), [off]: off.map(unitsToPixels) },
  };
}

// Board presses in the marking stage, timed in batches of `presses`, on the question `q` on show.
function timeBoardPresses(presses, q) {
  const m = window.ravelto.module;
  const state = () => JSON.parse(m.UTF8ToString(m._ravelto_state()));
  // The right shape, so that the question asks for points.
  m._ravelto_click(q.right);
  const hidden = (name) => document.querySelector(`[data-name="${name}"]`).hidden;
  if (!hidden('Command11') || !hidden('Command14'))
    throw new Error('the answer buttons stayed: not in the marking stage');
  const { on, off } = q;
  const point = (p) => q.at[p];
  const marks = () => state()[4].length / 2;

  // A press toggles a mark: check it does, once on and once off.
  const [tx, ty] = point(on);
  m._ravelto_mouse_down(0, 0, tx, ty);
  const toggledOn = marks() === 1;
  m._ravelto_mouse_down(0, 0, tx, ty);
  if (!toggledOn || marks() !== 0) throw new Error(`(${on}) does not toggle a mark`);

  const canvas = document.querySelector('canvas[data-name="Picture1"]');
  const context = canvas.getContext('2d');
  const rect = canvas.getBoundingClientRect();
  const scale = rect.width / 200;
  // Reading one pixel back makes the canvas carry out the drawing it has queued:
  // the press then costs its rasterising too, not only the recording of its calls.
  const batch = (press, raster) => {
    const t0 = performance.now();
    for (let i = 0; i < presses; ++i) {
      press();
      if (raster) context.getImageData(0, 0, 1, 1);
    }
    return ((performance.now() - t0) / presses) * 1000;
  };
  const exportPress = (p) => {
    const [x, y] = point(p);
    return () => m._ravelto_mouse_down(0, 0, x, y);
  };
  // The same press through the page's own pointerdown handler on the canvas.
  const eventPress = (p) => {
    const [x, y] = point(p);
    const init = {
      bubbles: true,
      cancelable: true,
      button: 0,
      buttons: 1,
      pointerType: 'mouse',
      isPrimary: true,
      clientX: rect.left + x * scale,
      clientY: rect.top + y * scale,
    };
    return () => canvas.dispatchEvent(new PointerEvent('pointerdown', init));
  };
  batch(exportPress(on), true); // warm up
  const out = {
    offRaster: batch(exportPress(off), true),
    toggleRaster: batch(exportPress(on), true),
    offCalls: batch(exportPress(off), false),
    toggleCalls: batch(exportPress(on), false),
    toggleEvent: batch(eventPress(on), true),
  };
  context.getImageData(0, 0, 1, 1);
  if (marks() !== 0 || !hidden('Command1')) throw new Error('the batches left the question changed');
  return {
    ...out,
    kind: q.kind,
    coefficient: q.coefficient,
    denominator: q.denominator,
    on,
    off,
    canvas: [canvas.width, canvas.height],
  };
}

// A finger lands on the board in the marking stage and slides across it, a
// move a frame, through Chromium's touch input with the CPU slowed down; lifted
// off the board, it takes nothing. The page is opened anew beside `visited`,
// on a screen that takes touch from the start (touch turned on after the load
// reached no page here), and the right shape picked through the module.
// Each move is timed from its dispatch to the page to the frame after its
// handler (a task queued from that frame's animation callback runs once the
// frame has been painted); apart, how long the input waited in the browser
// from its time stamp to its dispatch. Returns both lists, in ms.
async function timeTouchMoves(visited) {
  const page = await visited.browserContext().newPage();
  await page.setViewport({ ...VIEWPORT, hasTouch: true });
  await page.goto(visited.url(), { waitUntil: 'load', timeout: 60000 });
  await page.waitForSelector('#form.ready.painted', { timeout: 60000 });
  const q = await questionOnShow(page);
  await page.evaluate((right) => window.ravelto.module._ravelto_click(right), q.right);
  const cdp = await page.createCDPSession();
  const box = await page.$eval('canvas[data-name="Picture1"]', (el) => el.getBoundingClientRect().toJSON());
  await page.evaluate(() => {
    window.__touchFrames = [];
    window.__touchWaits = [];
    let dispatched = 0;
    document.addEventListener(
      'pointermove',
      (e) => {
        dispatched = performance.now();
        window.__touchWaits.push(dispatched - e.timeStamp);
      },
      true,
    );
    document.querySelector('canvas[data-name="Picture1"]').addEventListener('pointermove', () => {
      const at = dispatched;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.__touchFrames.push(performance.now() - at);
        channel.port2.postMessage(0);
      });
    });
  });
  const touch = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 0 })) });
  const frame = () =>
    page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
  const y = box.y + box.height / 2;
  const x = (i) => box.x + box.width * (0.1 + (0.8 * i) / TOUCH_MOVES);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  try {
    await touch('touchStart', [[x(0), y]]);
    await frame();
    for (let i = 1; i <= TOUCH_MOVES; ++i) {
      await touch('touchMove', [[x(i), y]]);
      await frame();
    }
    await touch('touchMove', [[box.x - 10, y]]);
    await touch('touchEnd', []);
  } finally {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  }
  const [times, waits] = await page.evaluate(() => [window.__touchFrames, window.__touchWaits]);
  if (times.length < TOUCH_MOVES)
    throw new Error(`${times.length} of ${TOUCH_MOVES} moves reached the board`);
  const hidden = await page.evaluate(() => document.querySelector('#form > .touch-view').hidden);
  if (!hidden) throw new Error('the view stayed after the finger lifted');
  await page.close();
  return { frames: times.slice(0, TOUCH_MOVES), waits: waits.slice(0, TOUCH_MOVES) };
}

// The main thread's long tasks (over 50 ms, as the browser reports them) from
// navigation on; when the page has painted its board and answer pictures
// (#form.painted), from when on the first question can be answered; and when
// the start-up work that follows (the board's points for screen readers, made
// a row at a time) is done: the form unchanged for half a second.
function installLongTaskWatch() {
  const seen = { tasks: [], painted: null, settled: null };
  window.__longTasks = seen;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) seen.tasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
  let changed = 0;
  new MutationObserver(() => (changed = performance.now())).observe(document, {
    subtree: true,
    childList: true,
    attributes: true,
    characterData: true,
  });
  const tick = () => {
    const form = document.getElementById('form');
    if (seen.painted === null && form && form.classList.contains('painted')) seen.painted = performance.now();
    if (seen.painted !== null && performance.now() - changed > 500) seen.settled = changed;
    else requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// ---------------------------------------------------------------- one visit

const { CHROMIUM_ARGS: LAUNCH_ARGS } = await import(path.join(REPO, 'tests/web/lib.js'));

// Serves `root` and opens a browser of its own on a fresh profile (a first
// visit): resolves to what `use(page, server)` does with its one page.
async function firstVisit(root, use) {
  const server = await serve(root);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-bench-profile-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: LAUNCH_ARGS,
  });
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.setViewport(VIEWPORT);
    await browserSettled(browser);
    return await use(page, server);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Waits until a browser just launched has done its own start-up: a learner
// opens the page in a browser that is already running. Chromium builds its
// own interface in a renderer of its own in its first second or so (some 0.6 s
// of CPU here), which on a machine of two cores would otherwise run beside the
// page's start-up and stretch its tasks. Settled: all of the browser's
// processes together use at most 20 ms of CPU in each of two 250 ms spans in
// a row; it goes on after 15 s in any case, and says so.
async function browserSettled(browser) {
  const cdp = await browser.target().createCDPSession();
  const cpu = async () =>
    (await cdp.send('SystemInfo.getProcessInfo')).processInfo.reduce((sum, p) => sum + p.cpuTime, 0);
  const started = Date.now();
  let before = await cpu();
  let quietSpans = 0;
  while (quietSpans < 2) {
    if (Date.now() - started > 15000) {
      console.error('benchmark: the browser was still busy 15 s after its launch; going on');
      break;
    }
    await new Promise((r) => setTimeout(r, 250));
    const now = await cpu();
    quietSpans = now - before <= 0.02 ? quietSpans + 1 : 0;
    before = now;
  }
  await cdp.detach();
}

const visit = (which, root, swFiles) =>
  firstVisit(root, async (page, server) => {
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    const firstTexts = { Label1: TEXT.number(1), Label3: TEXT.y, Label10: TEXT.askShape };
    await page.evaluateOnNewDocument(
      `(${installFirstFramePoll})(function () {${CONTROLS}}, ${JSON.stringify(firstTexts)})`,
    );
    const url = server.url + (which === 'page' ? 'site/' : 'control/');
    await page.goto(url, { waitUntil: 'load', timeout: 60000 });
    await page.waitForFunction(() => window.__firstFrame && window.__firstFrame.firstFrame !== null, {
      timeout: 60000,
      polling: 50,
    });

    let sw = null;
    if (which === 'page') {
      sw = await page.evaluate(serviceWorkerSettled, swFiles);
      if (!sw.ok) throw new Error(`the service worker did not keep the site: ${JSON.stringify(sw)}`);
    }
    await quiet(server.stats, 500);
    // Read once all is quiet: the paint timings come in after the frame is shown.
    const frame = await page.evaluate(milestones);
    const weight = { bytes: server.stats.bytes, requests: server.stats.requests.slice() };

    let presses = null;
    if (which === 'page') {
      await page.waitForFunction(() => window.ravelto && window.ravelto.module, { timeout: 30000 });
      presses = await page.evaluate(timeBoardPresses, PRESSES, await questionOnShow(page));
      const touch = await timeTouchMoves(page);
      presses.touchFrames = touch.frames;
      presses.touchWaits = touch.waits;
    }
    if (errors.length) throw new Error(`${which}: ${errors.join('; ')}`);
    return { frame, weight, sw, presses };
  });

// Opens the page and waits until its start-up is done (installLongTaskWatch);
// resolves to what the watch saw.
async function openUntilSettled(page, server) {
  await page.evaluateOnNewDocument(installLongTaskWatch);
  await page.goto(server.url + 'site/', { waitUntil: 'load', timeout: 60000 });
  await page.waitForFunction(() => window.__longTasks.settled !== null, { timeout: 60000, polling: 50 });
  return page.evaluate(() => window.__longTasks);
}

// A first visit of the page with the CPU slowed down: the long tasks that
// began before its start-up was done, as [start, duration] in ms.
const slowVisit = (root) =>
  firstVisit(root, async (page, server) => {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    const seen = await openUntilSettled(page, server);
    const tasks = seen.tasks.filter(([start]) => start <= seen.settled);
    return { tasks, painted: seen.painted, longest: Math.max(0, ...tasks.map(([, d]) => d)) };
  });

// A first visit of the page at full speed, traced: the main thread's tasks
// from the page's first parse until its start-up was done, each by the time
// the thread ran it (the trace's thread time), in ms. Times CPU_SLOWDOWN, the
// longest stands for a slow device's longest task as its CPU work alone
// makes it: the waits a busy machine adds to a slowed-down task are left out.
const tracedVisit = (root) =>
  firstVisit(root, async (page, server) => {
    await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
    await openUntilSettled(page, server);
    const events = JSON.parse(new TextDecoder().decode(await page.tracing.stop())).traceEvents;
    const parse = events.find((e) => e.name === 'ParseHTML' && e.args?.beginData?.url?.endsWith('/site/'));
    if (!parse) throw new Error('the trace holds no parse of the page');
    const tasks = events.filter(
      (e) =>
        e.name === 'RunTask' &&
        e.ph === 'X' &&
        e.pid === parse.pid &&
        e.tid === parse.tid &&
        e.ts + e.dur >= parse.ts,
    );
    if (tasks.some((e) => e.tdur === undefined)) throw new Error('the trace holds no thread times');
    return { longestCpu: Math.max(0, ...tasks.map((e) => e.tdur / 1000)) };
  });

// Waits until the server has had no request for `ms` milliseconds.
async function quiet(stats, ms) {
  let count = -1;
  while (count !== stats.requests.length) {
    count = stats.requests.length;
    await new Promise((r) => setTimeout(r, ms));
  }
}

// ---------------------------------------------------------------- figures

function median(values) {
  const v = values.filter((x) => x !== null && Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return null;
  const mid = v.length >> 1;
  return v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

function range(values) {
  const v = values.filter((x) => x !== null && Number.isFinite(x));
  return v.length ? [Math.min(...v), Math.max(...v)] : null;
}

function breakdown(requests, total) {
  const files = new Map();
  for (const r of requests) {
    const f = files.get(r.url) || { url: r.url, bytes: 0, statuses: [] };
    f.bytes += r.bytes;
    f.statuses.push(r.status);
    files.set(r.url, f);
  }
  const rows = [...files.values()].sort((a, b) => b.bytes - a.bytes);
  const bodies = rows.reduce((s, f) => s + f.bytes, 0);
  return { rows, bodies, headers: total - bodies, responses: requests.length, total };
}

function printBreakdown(b) {
  console.log(
    `\nFirst visit of the page, byte by byte (${b.responses} responses; bodies as sent, gzip where the server gzips):`,
  );
  for (const f of b.rows) {
    console.log(`  ${String(f.bytes).padStart(7)}  ${f.url.padEnd(44)} ${f.statuses.join(' ')}`);
  }
  console.log(`  ${String(b.headers).padStart(7)}  (response headers)`);
  console.log(`  ${String(b.total).padStart(7)}  total`);
}

function fmt(value, unit, digits = 0) {
  if (value === null || value === undefined) return '-';
  return value.toFixed(digits) + (unit ? ' ' + unit : '');
}

function printTable(rows) {
  const head = ['', 'median', 'range', 'goal', ''];
  const widths = head.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells) =>
    cells.map((c, i) => (i === 0 ? String(c).padEnd(widths[i]) : String(c).padStart(widths[i]))).join('  ');
  console.log('\n' + line(head));
  for (const r of rows) console.log(line(r));
}

// ---------------------------------------------------------------- main

async function main() {
  const args = parseArgs(process.argv.slice(2));
  if (args.site) SITE = path.resolve(args.site);
  if (!fs.existsSync(path.join(SITE, 'index.html')) || !fs.existsSync(path.join(SITE, 'ravelto.wasm'))) {
    console.error(`benchmark: no built site in ${SITE}; build it first: tools/build-web`);
    process.exit(1);
  }
  // What the worker keeps at once: everything the page cannot run without (the rest once asked for),
  // as the site's manifest lists it.
  const swFiles = JSON.parse(fs.readFileSync(path.join(SITE, 'files.json'), 'utf8')).needs.length;

  // One root holds the built site and the still form side by side.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-bench-root-'));
  fs.symlinkSync(SITE, path.join(root, 'site'));
  // The still form carries the page's own style and banners inline, as the page does.
  fs.mkdirSync(path.join(root, 'control'));
  const style = fs
    .readFileSync(path.join(REPO, 'web/page/style.css'), 'utf8')
    .replace('url("ravelto-gothic.woff2")', 'url("../site/ravelto-gothic.woff2")');
  const banners = fs
    .readFileSync(path.join(SITE, 'index.html'), 'utf8')
    .match(/<template id="banners">.*?<\/template>/s);
  if (!banners) throw new Error('the built page carries no banners');
  fs.writeFileSync(
    path.join(root, 'control/index.html'),
    fs
      .readFileSync(path.join(CONTROL, 'index.html'), 'utf8')
      .replace('<!--style-->', `<style>\n${style}</style>`)
      .replace('<!--banners-->', () => banners[0]),
  );

  const command = [
    'node',
    path.relative(process.cwd(), fileURLToPath(import.meta.url)) || 'benchmark.js',
    ...process.argv.slice(2),
  ].join(' ');
  const probe = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: LAUNCH_ARGS });
  const chromium = await probe.version();
  await probe.close();
  const loadBefore = os.loadavg();
  console.log(`${command}`);
  console.log(
    `${chromium}, headless; ${os.cpus().length} cores; load average ${loadBefore.map((l) => l.toFixed(2)).join(' ')}`,
  );
  console.log(
    `viewport ${VIEWPORT.width}x${VIEWPORT.height} at devicePixelRatio ${VIEWPORT.deviceScaleFactor}; ${args.rounds} rounds`,
  );

  const rounds = [];
  try {
    for (let i = 0; i < args.rounds; ++i) {
      // Which goes first alternates, so neither always meets a cold or a warm machine.
      const order = i % 2 ? ['control', 'page'] : ['page', 'control'];
      const round = {};
      for (const which of order) round[which] = await visit(which, root, swFiles);
      round.ratio = round.page.frame.firstFrame / round.control.frame.firstFrame;
      round.slow = await slowVisit(root);
      round.traced = await tracedVisit(root);
      rounds.push(round);
      const p = round.page;
      console.log(
        `round ${String(i + 1).padStart(2)}: first frame ${fmt(p.frame.firstFrame, 'ms', 1)} / ${fmt(round.control.frame.firstFrame, 'ms', 1)} ` +
          `= ${round.ratio.toFixed(2)}; ${p.weight.bytes} bytes; ` +
          `press ${fmt(p.presses.offRaster, 'µs', 1)} off, ${fmt(p.presses.toggleRaster, 'µs', 1)} toggling ` +
          `(question kind ${p.presses.kind}); finger move to frame at ${CPU_SLOWDOWN}x slowdown ` +
          `${fmt(median(p.presses.touchFrames), 'ms', 1)} (longest ${fmt(Math.max(...p.presses.touchFrames), 'ms', 1)}; ` +
          `waited ${fmt(median(p.presses.touchWaits), 'ms', 1)} before it); longest task at ${CPU_SLOWDOWN}x slowdown ` +
          (round.slow.longest ? fmt(round.slow.longest, 'ms', 0) : 'none over 50 ms') +
          ` (by thread time at full speed, times ${CPU_SLOWDOWN}: ${fmt(CPU_SLOWDOWN * round.traced.longestCpu, 'ms', 0)})`,
      );
    }
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
  const loadAfter = os.loadavg();

  const pageWeights = rounds.map((r) => r.page.weight.bytes);
  const controlWeights = rounds.map((r) => r.control.weight.bytes);
  const first = rounds[0].page;
  const b = breakdown(first.weight.requests, first.weight.bytes);
  printBreakdown(b);
  const cb = breakdown(rounds[0].control.weight.requests, rounds[0].control.weight.bytes);
  console.log(`  (the still form: ${cb.total} bytes in ${cb.responses} responses)`);

  const series = {
    weight: pageWeights,
    firstFramePage: rounds.map((r) => r.page.frame.firstFrame),
    firstFrameControl: rounds.map((r) => r.control.frame.firstFrame),
    firstFrameRatio: rounds.map((r) => r.ratio),
    fcpPage: rounds.map((r) => r.page.frame.fcp),
    fcpControl: rounds.map((r) => r.control.frame.fcp),
    pressOff: rounds.map((r) => r.page.presses.offRaster),
    pressToggle: rounds.map((r) => r.page.presses.toggleRaster),
    pressOffCalls: rounds.map((r) => r.page.presses.offCalls),
    pressToggleCalls: rounds.map((r) => r.page.presses.toggleCalls),
    pressToggleEvent: rounds.map((r) => r.page.presses.toggleEvent),
    touchFrame: rounds.map((r) => median(r.page.presses.touchFrames)),
    touchFrameLongest: rounds.map((r) => Math.max(...r.page.presses.touchFrames)),
    touchWait: rounds.map((r) => median(r.page.presses.touchWaits)),
    // 0 where the browser reported no task over 50 ms
    longestTask: rounds.map((r) => r.slow.longest),
    longTasks: rounds.map((r) => r.slow.tasks.length),
    longestTaskCpu: rounds.map((r) => CPU_SLOWDOWN * r.traced.longestCpu),
  };
  const within = (ok) => (ok ? 'within' : 'OVER');
  const m = Object.fromEntries(Object.entries(series).map(([k, v]) => [k, median(v)]));
  const r = (k, unit, digits) => {
    const span = range(series[k]);
    return span ? span.map((v) => v.toFixed(digits)).join('–') + (unit ? ' ' + unit : '') : '-';
  };
  const rows = [
    [
      'weight of a first visit',
      fmt(m.weight, 'B'),
      r('weight', 'B', 0),
      `≤ ${GOALS.weightBytes} B`,
      within(m.weight <= GOALS.weightBytes),
    ],
    ['first frame, page', fmt(m.firstFramePage, 'ms', 1), r('firstFramePage', 'ms', 1), '', ''],
    ['first frame, still form', fmt(m.firstFrameControl, 'ms', 1), r('firstFrameControl', 'ms', 1), '', ''],
    [
      'first frame, page / still form',
      fmt(m.firstFrameRatio, '', 2),
      r('firstFrameRatio', '', 2),
      `≤ ${GOALS.firstFrameRatio}`,
      within(m.firstFrameRatio <= GOALS.firstFrameRatio),
    ],
    ['  first contentful paint, page', fmt(m.fcpPage, 'ms', 1), r('fcpPage', 'ms', 1), '', ''],
    ['  first contentful paint, still form', fmt(m.fcpControl, 'ms', 1), r('fcpControl', 'ms', 1), '', ''],
    [
      'board press off the graph',
      fmt(m.pressOff, 'µs', 1),
      r('pressOff', 'µs', 1),
      `< ${GOALS.pressMicroseconds} µs`,
      within(m.pressOff < GOALS.pressMicroseconds),
    ],
    [
      'board press toggling a mark',
      fmt(m.pressToggle, 'µs', 1),
      r('pressToggle', 'µs', 1),
      `< ${GOALS.pressMicroseconds} µs`,
      within(m.pressToggle < GOALS.pressMicroseconds),
    ],
    ['  off the graph, calls only', fmt(m.pressOffCalls, 'µs', 1), r('pressOffCalls', 'µs', 1), '', ''],
    ['  toggling, calls only', fmt(m.pressToggleCalls, 'µs', 1), r('pressToggleCalls', 'µs', 1), '', ''],
    ['  toggling, via pointerdown', fmt(m.pressToggleEvent, 'µs', 1), r('pressToggleEvent', 'µs', 1), '', ''],
    [
      `finger move to next frame, ${CPU_SLOWDOWN}x slowdown`,
      fmt(m.touchFrame, 'ms', 1),
      r('touchFrame', 'ms', 1),
      `< ${GOALS.touchFrameMs.toFixed(1)} ms`,
      within(m.touchFrame < GOALS.touchFrameMs),
    ],
    [
      '  the longest move of a round',
      fmt(m.touchFrameLongest, 'ms', 1),
      r('touchFrameLongest', 'ms', 1),
      '',
      '',
    ],
    [
      `longest task of the start-up, CPU ${CPU_SLOWDOWN}x slower`,
      m.longestTask ? fmt(m.longestTask, 'ms', 0) : 'none > 50 ms',
      r('longestTask', 'ms', 0),
      `≤ ${GOALS.longTaskMs} ms`,
      within(m.longestTask <= GOALS.longTaskMs),
    ],
    ['  tasks over 50 ms, CPU slowed down', fmt(m.longTasks, '', 0), r('longTasks', '', 0), '', ''],
    [
      `  by thread time at full speed, times ${CPU_SLOWDOWN}`,
      fmt(m.longestTaskCpu, 'ms', 0),
      r('longestTaskCpu', 'ms', 0),
      `≤ ${GOALS.longTaskMs} ms`,
      within(m.longestTaskCpu <= GOALS.longTaskMs),
    ],
  ];
  printTable(rows);

  // The first frame's way there, for both: medians in ms from navigation start.
  const steps = [
    ['page arrived', 'html'],
    ['font arrived', 'font'],
    ['module arrived', 'wasm'],
    ['form built and shown', 'formShown'],
    ['answer pictures asked for', 'picturesAsked'],
    ['answer pictures arrived', 'pictures'],
    ['first frame: the font loaded', 'fontShown'],
    ['first frame: the pictures loaded', 'picturesShown'],
    ['first frame with all', 'firstFrame'],
    ['board and sharp pictures painted', 'painted'],
  ];
  const way = {};
  console.log('\nOn the way to the first frame (medians, ms):      page  still form');
  for (const [label, key] of steps) {
    way[key] = {
      page: median(rounds.map((x) => x.page.frame[key])),
      control: median(rounds.map((x) => x.control.frame[key])),
    };
    console.log(
      `  ${label.padEnd(44)} ${fmt(way[key].page, '', 1).padStart(7)} ${fmt(way[key].control, '', 1).padStart(11)}`,
    );
  }
  const wire = await wireBenchmark(SITE);
  printWire(wire);

  const canvas = first.presses.canvas;
  console.log(
    `\nFirst frame: from navigation start to the first frame with the whole form shown (web font, pictures).`,
  );
  console.log(
    `Board press: the module's mouse-down export, ${PRESSES} presses a batch, each followed by a one-pixel`,
  );
  console.log(`read-back so that the canvas (${canvas[0]}x${canvas[1]} device pixels) draws what was asked;`);
  console.log(
    `"calls only" leaves the drawing queued. Load average ${loadBefore[0].toFixed(2)} before, ${loadAfter[0].toFixed(2)} after, on ${os.cpus().length} cores.`,
  );
  console.log(
    `Finger move: ${TOUCH_MOVES} moves across the board a frame apart through CDP Input.dispatchTouchEvent at ${CPU_SLOWDOWN}x`,
  );
  console.log(
    `CPU slowdown, each from its dispatch to the page to a task queued from the next animation frame (after its paint);`,
  );
  console.log(`apart, how long the input waited in the browser from the event's time stamp to its dispatch.`);
  console.log(
    `Each visit begins once its browser, launched afresh, has done its own start-up (its processes quiet for half a second).`,
  );
  console.log(
    `Longest task: a further first visit of the page in each round with the CPU slowed down ${CPU_SLOWDOWN} times`,
  );
  console.log(
    `(CDP Emulation.setCPUThrottlingRate), the longest main-thread task the page's PerformanceObserver`,
  );
  console.log(
    `reports (it reports those over 50 ms) from navigation until the board and pictures are painted and the form then stays unchanged for half a second.`,
  );
  console.log(
    `By thread time: one more first visit at full speed, traced; the main thread's longest task over the same span by the time`,
  );
  console.log(
    `the thread ran it, times ${CPU_SLOWDOWN}: steadier where other work on the machine stretches a slowed-down task.`,
  );
  console.log(`\n${command}`);

  if (args.json) {
    const report = {
      command,
      date: new Date().toISOString(),
      chromium,
      cores: os.cpus().length,
      loadAverage: { before: loadBefore, after: loadAfter },
      viewport: VIEWPORT,
      rounds: args.rounds,
      goals: GOALS,
      medians: m,
      within: {
        weight: m.weight <= GOALS.weightBytes,
        firstFrameRatio: m.firstFrameRatio <= GOALS.firstFrameRatio,
        pressOff: m.pressOff < GOALS.pressMicroseconds,
        pressToggle: m.pressToggle < GOALS.pressMicroseconds,
        touchFrame: m.touchFrame < GOALS.touchFrameMs,
        longestTask: m.longestTask <= GOALS.longTaskMs,
        longestTaskCpu: m.longestTaskCpu <= GOALS.longTaskMs,
      },
      series,
      wayToFirstFrame: way,
      weightBreakdown: b,
      controlWeight: { total: cb.total, responses: cb.responses, files: cb.rows },
      wire,
    };
    fs.writeFileSync(args.json, JSON.stringify(report, null, 2) + '\n');
    console.log(`written ${args.json}`);
  }
}

await main();
