// The web benchmark's visits: how each round opens the page and the still
// form (control/) in Chromium, each in a browser of its own on a fresh
// profile once that browser has done its own start-up, and what it measures
// on each visit with the probes (probes.js): the first frame and the weight,
// board presses and a finger's moves, the start-up's long tasks with the CPU
// slowed down, and the same start-up traced at full speed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { CHROMIUM, HERE, LAUNCH_ARGS, REPO, VIEWPORT, puppeteer } from './browser.js';
import {
  installFirstFramePoll,
  installLongTaskWatch,
  milestones,
  serviceWorkerSettled,
  timeBoardPresses,
} from './probes.js';
import { fingerMoves } from './timeline.js';

const { serve } = await import(path.join(REPO, 'tools/serve-web.mjs'));
const { CONTROLS, TEXT, graphPoints, latticePoints, onGraph, parseState, rightAnswer, unitsToPixels } =
  await import(path.join(REPO, 'tests/web/oracle.js'));

export const CPU_SLOWDOWN = 4;
export const PRESSES = 2000; // per timed batch; even, so that a toggled mark ends as it began
export const TOUCH_MOVES = 40; // a finger's moves on the board, each timed to the frame that shows it

// One root that holds the built site in `site` and the still form side by
// side, as <root>/site/ and <root>/control/; the still form carries the page's
// own style and banners inline, as the page does. Resolves to the root's path.
export function benchRoot(site) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-bench-root-'));
  fs.symlinkSync(site, path.join(root, 'site'));
  fs.mkdirSync(path.join(root, 'control'));
  const style = fs
    .readFileSync(path.join(REPO, 'web/page/style.css'), 'utf8')
    .replace('url("ravelto-gothic.woff2")', 'url("../site/ravelto-gothic.woff2")');
  const banners = fs
    .readFileSync(path.join(site, 'index.html'), 'utf8')
    .match(/<template id="banners">.*?<\/template>/s);
  if (!banners) throw new Error('the built page carries no banners');
  fs.writeFileSync(
    path.join(root, 'control/index.html'),
    fs
      .readFileSync(path.join(HERE, 'control/index.html'), 'utf8')
      .replace('<!--style-->', `<style>\n${style}</style>`)
      .replace('<!--banners-->', () => banners[0]),
  );
  fs.copyFileSync(path.join(HERE, 'control/sw.js'), path.join(root, 'control/sw.js'));
  return root;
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

// A finger lands on the board in the marking stage and slides across it, a
// move a frame, through Chromium's touch input with the CPU slowed down; lifted
// off the board, it takes nothing. The page is opened anew beside `visited`,
// on a screen that takes touch from the start (touch turned on after the load
// reached no page here), and the right shape picked through the module. The
// moves are traced, and each is read from the trace as fingerMoves
// (timeline.js) reads it: the page's own work for it apart from the browser's
// input queue, the frame that shows it, and the wait before it. Returns the
// moves, each { work, thread, frame, render, wait } in ms.
async function timeTouchMoves(visited) {
  const page = await visited.browserContext().newPage();
  await page.setViewport({ ...VIEWPORT, hasTouch: true });
  await page.goto(visited.url(), { waitUntil: 'load', timeout: 60000 });
  await page.waitForSelector('#form.ready.painted', { timeout: 60000 });
  const q = await questionOnShow(page);
  await page.evaluate((right) => window.ravelto.module._ravelto_click(right), q.right);
  const cdp = await page.createCDPSession();
  const box = await page.$eval('canvas[data-name="Picture1"]', (el) => el.getBoundingClientRect().toJSON());
  const touch = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 0 })) });
  const frame = () =>
    page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
  const y = box.y + box.height / 2;
  const x = (i) => box.x + box.width * (0.1 + (0.8 * i) / TOUCH_MOVES);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  let events;
  await page.tracing.start({ categories: ['devtools.timeline', 'input'] });
  try {
    await touch('touchStart', [[x(0), y]]);
    await frame();
    for (let i = 1; i <= TOUCH_MOVES; ++i) {
      await touch('touchMove', [[x(i), y]]);
      await frame();
    }
    // The last move's frame presented before the trace ends.
    await frame();
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 250)));
  } finally {
    events = JSON.parse(new TextDecoder().decode(await page.tracing.stop())).traceEvents;
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  }
  await touch('touchMove', [[box.x - 10, y]]);
  await touch('touchEnd', []);
  const moves = fingerMoves(events);
  if (moves.length < TOUCH_MOVES)
    throw new Error(`${moves.length} of ${TOUCH_MOVES} moves reached the board`);
  if (moves.some((m) => m.frame === null)) throw new Error('a move with no frame presented in the trace');
  const hidden = await page.evaluate(() => document.querySelector('#form > .touch-view').hidden);
  if (!hidden) throw new Error('the view stayed after the finger lifted');
  await page.close();
  return moves.slice(0, TOUCH_MOVES);
}

// Serves `root` and keeps a fresh profile for the visits `use(open)` makes:
// `open(fn)` launches a browser of its own on that profile, waits until it has
// done its own start-up, resolves to what `fn(page, server)` does with its one
// page and closes the browser. A later visit on the profile is a learner's
// next day: the browser running, the site's service worker kept but stopped.
async function onProfile(root, use) {
  const server = await serve(root);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-bench-profile-'));
  const open = async (fn) => {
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
      return await fn(page, server);
    } finally {
      await browser.close();
    }
  };
  try {
    return await use(open);
  } finally {
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// One visit on a fresh profile (a first visit): resolves to what `use(page, server)` does.
const firstVisit = (root, use) => onProfile(root, (open) => open(use));

// Waits until a browser just launched has done its own start-up: a learner
// opens the page in a browser that is already running. Chromium builds its
// own interface in a renderer of its own in its first second or so (some 0.6 s
// of CPU here), which on a machine of two cores would otherwise run beside the
// page's start-up and stretch its tasks. Settled: all of the browser's
// processes together use at most 20 ms of CPU in each of two 250 ms spans in
// a row; it goes on after 15 s in any case, and says so.
export async function browserSettled(browser) {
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

const FIRST_TEXTS = { Label1: TEXT.number(1), Label3: TEXT.y, Label10: TEXT.askShape };

// Where the page and the still form are in the benchmark's root.
const FOLDERS = { page: 'site', control: 'control' };

// Opens the page or the still form (`which`) with the first-frame poll and
// waits for its first whole frame; resolves to a list that gathers the page's
// errors.
async function openWithPoll(which, page, server) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.evaluateOnNewDocument(
    `(${installFirstFramePoll})(function () {${CONTROLS}}, ${JSON.stringify(FIRST_TEXTS)})`,
  );
  await page.goto(server.url + FOLDERS[which] + '/', { waitUntil: 'load', timeout: 60000 });
  await page.waitForFunction(() => window.__firstFrame && window.__firstFrame.firstFrame !== null, {
    timeout: 60000,
    polling: 50,
  });
  return errors;
}

// A first visit of the page or the still form (`which`), then the
// same again on the next day through the service worker that the first visit
// left (the still form's worker keeps it and its files as the site's worker
// keeps the site, control/sw.js). Resolves to the first visit's first frame
// and weight, its worker's copy, the board's presses and a finger's moves (the
// page only), and the next day's first frame (`worker`).
export const visit = (which, root, swFiles) =>
  onProfile(root, async (open) => {
    const first = await open(async (page, server) => {
      const errors = await openWithPoll(which, page, server);
      // What the worker keeps at once: for the site, the files its manifest
      // says the page cannot run without; the still form's worker keeps all
      // it keeps at its install or nothing.
      const sw = await page.evaluate(serviceWorkerSettled, which === 'page' ? swFiles : 1);
      if (!sw.ok) throw new Error(`${which}: the service worker kept nothing: ${JSON.stringify(sw)}`);
      await quiet(server.stats, 500);
      // Read once all is quiet: the paint timings come in after the frame is shown.
      const frame = await page.evaluate(milestones);
      const weight = { bytes: server.stats.bytes, requests: server.stats.requests.slice() };

      let presses = null;
      if (which === 'page') {
        await page.waitForFunction(() => window.ravelto && window.ravelto.module, { timeout: 30000 });
        presses = await page.evaluate(timeBoardPresses, PRESSES, await questionOnShow(page));
        presses.touch = await timeTouchMoves(page);
      }
      if (errors.length) throw new Error(`${which}: ${errors.join('; ')}`);
      return { frame, weight, sw, presses };
    });
    const worker = await open(async (page, server) => {
      const asked = server.stats.requests.length;
      const errors = await openWithPoll(which, page, server);
      await quiet(server.stats, 500);
      const frame = await page.evaluate(milestones);
      const requests = server.stats.requests.slice(asked);
      // Through the worker: the page itself and the files it needs from what it keeps.
      if (
        !frame.controlled ||
        requests.some((r) => r.url === `/${FOLDERS[which]}/` || r.url.endsWith('.woff2'))
      )
        throw new Error(`${which}: the next visit went past the service worker: ${JSON.stringify(requests)}`);
      if (errors.length) throw new Error(`${which}, through its worker: ${errors.join('; ')}`);
      return { frame, requests };
    });
    return { ...first, worker };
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
export const slowVisit = (root) =>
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
export const tracedVisit = (root) =>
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
