// Traces the page's start-up step by step with Chromium's own tracing, and
// prints where its time goes: when each step is done (from navigation start)
// and what the page's main thread did on the way there (script, style and
// layout, paint, the module's compiling), for
//   - a first visit (a fresh profile), and
//   - a visit through the service worker (the same profile, the site kept),
// each at full speed and with the CPU slowed down 4 times. Each site given is
// visited in turn, alternating, so that two builds (before and after a change)
// meet the same minutes of a busy machine; figures are medians over the visits.
//
//   node bench/web/trace.js [--site [NAME=]DIR]... [--visits N] [--json FILE] [--keep DIR]
//
// --site defaults to build-web/site; --visits (default 7) is how many of each
// kind each site gets; --keep writes every trace there, to open in Chromium's
// DevTools (Performance, "Load profile"). The steps are found the same way on
// any build of the page: by what the page does (its files as they arrive, the
// module's compiling, the form's captions, pictures and classes, the board's
// points, the service worker's registration), with nothing of the page's own.
// Needs the built site (tools/build-web) and the browser tests' packages
// (tests/web/node_modules).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { CHROMIUM, LAUNCH_ARGS, REPO, VIEWPORT, puppeteer } from './browser.js';
import { WORK_KINDS, tasksOf, threadEvents } from './timeline.js';
import { browserSettled } from './visits.js';

const { serve } = await import(path.join(REPO, 'tools/serve-web.mjs'));

const RATES = [1, 4]; // the CPU's slowdown
const KINDS = ['first', 'worker'];
const POINTS = 289; // the board's lattice points, each a cell for screen readers
const CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.frame',
  'blink.user_timing',
  'loading',
  'blink',
  'v8',
  'v8.execute',
  'v8.wasm',
];

// ---------------------------------------------------------------- arguments

function parseArgs(argv) {
  const out = { sites: [], visits: 7, json: null, keep: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--site') out.sites.push(value());
    else if (a === '--visits') out.visits = Number(value());
    else if (a === '--json') out.json = value();
    else if (a === '--keep') out.keep = value();
    else if (a === '-h' || a === '--help') usage(null);
    else usage(`unknown argument ${a}`);
  }
  if (!Number.isInteger(out.visits) || out.visits < 1) usage('--visits takes a whole number, 1 or more');
  if (!out.sites.length) out.sites.push(path.join(REPO, 'build-web/site'));
  out.sites = out.sites.map((s) => {
    const named = /^([^=/]+)=(.+)$/.exec(s);
    const dir = path.resolve(named ? named[2] : s);
    if (!fs.existsSync(path.join(dir, 'index.html')))
      usage(`no built site in ${dir}; build it: tools/build-web`);
    return { name: named ? named[1] : path.relative(process.cwd(), dir) || '.', dir };
  });
  return out;
}

function usage(error) {
  if (error) console.error('trace: ' + error);
  console.error(
    'usage: node bench/web/trace.js [--site [NAME=]DIR]... [--visits N (default 7)] [--json FILE] [--keep DIR]',
  );
  process.exit(error ? 2 : 0);
}

// ---------------------------------------------------------------- in the page

// Notes, from before the page's own scripts run, when each step of its
// start-up is done (performance.now(), ms from navigation start), each also as
// a user timing mark in the trace:
//   fontLoaded        the page's face "Ravelto Gothic" loaded and in the document's fonts;
//   moduleCompiling   the page hands the module's WebAssembly to the browser to compile;
//   moduleCompiled    the module compiled and instantiated;
//   questionPosed     the first question's number written into the form;
//   picturesDrawn     the four answer pictures shown: drawn by the module, or loaded;
//   formReady         the form marked ready (#form.ready: shown);
//   firstFrame        the first frame whose callbacks find the whole form shown, its
//                     font and pictures in: that frame's paint shows it;
//   boardPainted      the board painted (#form.painted);
//   pointsMade        every lattice point has its cell for screen readers (the page's
//                     own count where it gives one, in the document or not, else the cells);
//   workerRegistered  the service worker asked for: the page's start-up is done.
function installStartupProbe(points) {
  const at = {};
  window.__startup = at;
  const note = (name) => {
    if (name in at) return;
    at[name] = performance.now();
    performance.mark('startup: ' + name);
  };
  // The trace's clock against the page's: a mark whose time both know.
  at.sync = performance.mark('startup: sync').startTime;

  for (const name of ['instantiateStreaming', 'instantiate', 'compileStreaming', 'compile']) {
    const original = WebAssembly[name];
    if (typeof original !== 'function') continue;
    WebAssembly[name] = function (...args) {
      note('moduleCompiling');
      return original.apply(this, args).then((result) => {
        note('moduleCompiled');
        return result;
      });
    };
  }
  const isFace = (face) => face.family.replace(/["']/g, '') === 'Ravelto Gothic' && face.status === 'loaded';
  const add = FontFaceSet.prototype.add;
  FontFaceSet.prototype.add = function (face) {
    const result = add.call(this, face);
    if (isFace(face)) note('fontLoaded');
    return result;
  };
  document.fonts.addEventListener('loadingdone', (e) => {
    if (e.fontfaces.some(isFace)) note('fontLoaded');
  });
  if (navigator.serviceWorker) {
    const register = ServiceWorkerContainer.prototype.register;
    ServiceWorkerContainer.prototype.register = function (...args) {
      check();
      note('workerRegistered');
      return register.apply(this, args);
    };
  }

  const form = () => document.getElementById('form');
  const shownPicture = (button) =>
    [...button.querySelectorAll('canvas')].some((c) => !c.hidden && c.width > 0) ||
    [...button.querySelectorAll('img')].some(
      (img) => !img.hidden && img.complete && img.naturalWidth > 0 && !('missing' in img.dataset),
    );
  const check = () => {
    const f = form();
    if (!f) return;
    const answers = [...f.querySelectorAll('button')].filter((b) => b.querySelector('img, canvas'));
    if (answers.length === 4 && answers.every(shownPicture)) note('picturesDrawn');
    if (f.classList.contains('ready')) note('formReady');
    if (f.classList.contains('painted')) note('boardPainted');
    const made =
      window.ravelto && typeof window.ravelto.madePoints === 'function'
        ? window.ravelto.madePoints()
        : f.querySelectorAll('[role="gridcell"]').length;
    if (made >= points) note('pointsMade');
  };
  // Light, so as to take little from the page: a caption's change is looked
  // for in the form alone, the rest in each frame and as the form's classes
  // and pictures change.
  new MutationObserver((records) => {
    let changed = false;
    for (const r of records) {
      if (r.type === 'attributes') changed = true;
      else if (!('questionPosed' in at)) {
        const target = r.target.nodeType === Node.ELEMENT_NODE ? r.target : r.target.parentElement;
        if (target && target.closest('[data-name="Label1"]')) note('questionPosed');
      }
    }
    if (changed) check();
  }).observe(document, {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
    attributeFilter: ['class', 'width', 'hidden'],
  });
  const fontIn = () => document.fonts.check('16px "Ravelto Gothic"') && [...document.fonts].some(isFace);
  const frame = () => {
    check();
    const f = form();
    const whole =
      'formReady' in at &&
      'picturesDrawn' in at &&
      fontIn() &&
      getComputedStyle(f).visibility === 'visible' &&
      [...f.querySelectorAll('svg')].every((svg) => svg.getBoundingClientRect().width > 0);
    if (whole) note('firstFrame');
    if (!('pointsMade' in at && 'workerRegistered' in at)) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

// The page's files as they arrived: resource timing, ms from navigation start.
function resources() {
  const entries = performance.getEntriesByType('resource');
  const of = (re) => entries.find((e) => re.test(new URL(e.name).pathname));
  const span = (e) => (e ? { start: e.startTime, end: e.responseEnd } : null);
  const nav = performance.getEntriesByType('navigation')[0];
  return {
    page: { start: nav.requestStart, end: nav.responseEnd },
    font: span(of(/\.woff2$/)),
    module: span(of(/\.wasm(\.gz)?$/)),
    domContentLoaded: nav.domContentLoadedEventEnd,
    controlled: !!navigator.serviceWorker?.controller,
  };
}

// ---------------------------------------------------------------- the trace

// The page's main thread's events in `events`, from the trace of a visit of
// `url`, with the trace's time of navigation start: the renderer's main thread
// is the one that parsed the page.
function mainThread(events, url) {
  const parse = events.find((e) => e.name === 'ParseHTML' && e.args?.beginData?.url === url);
  if (!parse) throw new Error(`the trace holds no parse of ${url}`);
  const sync = events.find((e) => e.name === 'startup: sync' && e.pid === parse.pid);
  if (!sync) throw new Error('the trace holds no mark of the page');
  return { own: threadEvents(events, parse.pid, parse.tid), syncTs: sync.ts };
}

// The order of the steps, and what each is called in the table.
const STEPS = [
  ['pageArrived', 'the page arrived'],
  ['scriptsRun', "the page's scripts parsed and run"],
  ['fontArrived', 'the font arrived'],
  ['fontLoaded', 'the font loaded'],
  ['moduleArrived', "the module's file arrived"],
  ['moduleExpanded', 'the module expanded'],
  ['moduleCompiled', 'the module compiled and instantiated'],
  ['questionPosed', 'the first question posed'],
  ['picturesDrawn', 'the answer pictures drawn'],
  ['formReady', 'the form made ready'],
  ['firstFrame', 'first frame with the whole form'],
  ['boardPainted', 'the board painted'],
  ['pointsMade', "the board's points made"],
  ['workerRegistered', 'start-up done (worker asked for)'],
];

// One visit's steps and work from its trace and what the page noted.
function analyse(events, url, noted, files) {
  const { own, syncTs } = mainThread(events, url);
  const origin = syncTs - noted.sync * 1000; // the trace's time of navigation start
  const ms = (ts) => (ts - origin) / 1000;
  const tasks = tasksOf(own, origin);
  const scripts = own.filter((e) => e.name === 'EvaluateScript' && e.args?.data?.url === url);
  const inflate = own.filter((e) => e.name === 'DecompressionStream Inflate');
  const at = {
    pageArrived: files.page.end,
    // The page's own scripts, parsed with it: the last of those run before the page was whole.
    scriptsRun: Math.max(
      ...scripts.filter((e) => ms(e.ts) < files.domContentLoaded).map((e) => ms(e.ts + e.dur)),
    ),
    fontArrived: files.font?.end ?? null,
    moduleArrived: files.module?.end ?? null,
    moduleExpanded: inflate.length ? Math.max(...inflate.map((e) => ms(e.ts + e.dur))) : null,
  };
  for (const [key] of STEPS) if (!(key in at)) at[key] = noted[key] ?? null;
  // Each task's work goes to the first step done after it began.
  const order = STEPS.map(([k]) => k)
    .filter((k) => at[k] !== null)
    .sort((a, b) => at[a] - at[b]);
  const work = Object.fromEntries(
    order.map((k) => [k, { wall: 0, thread: 0, by: {}, tasks: 0, longest: 0 }]),
  );
  const end = at.workerRegistered ?? Math.max(...order.map((k) => at[k]));
  for (const t of tasks) {
    if (t.start < 0 || t.start > end) continue;
    const step = order.find((k) => at[k] >= t.start) || order[order.length - 1];
    const w = work[step];
    w.wall += t.wall;
    w.thread += t.thread;
    w.tasks += 1;
    w.longest = Math.max(w.longest, t.wall);
    for (const [g, v] of Object.entries(t.by)) w.by[g] = (w.by[g] || 0) + v.wall;
  }
  const within = tasks.filter((t) => t.start >= 0 && t.start <= end);
  const total = { wall: 0, thread: 0, by: {} };
  for (const t of within) {
    total.wall += t.wall;
    total.thread += t.thread;
    for (const [g, v] of Object.entries(t.by)) total.by[g] = (total.by[g] || 0) + v.wall;
  }
  return {
    at,
    work,
    total,
    tasks: within.length,
    longTasks: within.filter((t) => t.wall > 50).length,
    longest: Math.max(0, ...within.map((t) => t.wall)),
    longestThread: Math.max(0, ...within.map((t) => t.thread)),
    // The time the longest tasks held the page beyond 50 ms each, from the first frame on.
    blocking: within
      .filter((t) => t.start >= (at.firstFrame ?? 0))
      .reduce((sum, t) => sum + Math.max(0, t.wall - 50), 0),
    // The same by the thread's own time, each task's times 4 (at full speed only:
    // as a CPU 4 times slower would run it, the machine's other work left out).
    blocking4: within
      .filter((t) => t.start >= (at.firstFrame ?? 0))
      .reduce((sum, t) => sum + Math.max(0, 4 * t.thread - 50), 0),
    // The main thread's own time before the first frame, and after it until done.
    threadBefore: within
      .filter((t) => t.start < (at.firstFrame ?? Infinity))
      .reduce((s, t) => s + t.thread, 0),
    threadAfter: within
      .filter((t) => t.start >= (at.firstFrame ?? Infinity))
      .reduce((s, t) => s + t.thread, 0),
    lazyCompiles: own.filter((e) => e.name === 'wasm.CompileLazy' && ms(e.ts) <= end).length,
    scriptEvaluation: scripts.reduce((sum, e) => sum + e.dur / 1000, 0),
    inflate: inflate.reduce((sum, e) => sum + e.dur / 1000, 0),
    controlled: files.controlled,
  };
}

// ---------------------------------------------------------------- visits

// Opens `url` in `page` traced, with the CPU slowed down `rate` times, until
// its start-up is done; resolves to the trace's events and what the page noted.
async function tracedOpen(page, url, rate) {
  await page.setViewport(VIEWPORT);
  await page.evaluateOnNewDocument(`(${installStartupProbe})(${POINTS})`);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.tracing.start({ categories: CATEGORIES });
  let trace;
  try {
    await page.goto(url, { waitUntil: 'load', timeout: 60000 });
    await page.waitForFunction(
      () => 'pointsMade' in window.__startup && 'workerRegistered' in window.__startup,
      {
        timeout: 60000,
        polling: 100,
      },
    );
    // The tasks that follow the last step, up to a quiet moment.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
  } finally {
    trace = Buffer.from(await page.tracing.stop()).toString('utf8');
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await cdp.detach();
  }
  const noted = await page.evaluate(() => window.__startup);
  const files = await page.evaluate(resources);
  return { trace, noted, files };
}

// Both visits of `site` with the CPU slowed down `rate` times: a first visit
// on a fresh profile, then, once the service worker keeps the site and answers
// for it, another in a new tab of the same browser.
async function visits(site, rate, keep, label) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-trace-root-'));
  fs.symlinkSync(site.dir, path.join(root, 'site'));
  const server = await serve(root);
  const url = server.url + 'site/';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-trace-profile-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: LAUNCH_ARGS,
  });
  const out = {};
  try {
    const first = (await browser.pages())[0] || (await browser.newPage());
    await first.setViewport(VIEWPORT);
    await browserSettled(browser);
    const seen = await tracedOpen(first, url, rate);
    out.first = analyse(JSON.parse(seen.trace).traceEvents, url, seen.noted, seen.files);
    if (keep) fs.writeFileSync(path.join(keep, `${label}-first.json`), seen.trace);
    await first.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated', {
      timeout: 60000,
    });
    await first.evaluate(async () => {
      const names = (await caches.keys()).filter((k) => k.startsWith('ravelto-'));
      if (names.length !== 1) throw new Error(`the worker keeps ${names.length} sites`);
    });
    await first.close();
    const again = await browser.newPage();
    await browserSettled(browser);
    const kept = await tracedOpen(again, url, rate);
    out.worker = analyse(JSON.parse(kept.trace).traceEvents, url, kept.noted, kept.files);
    if (!out.worker.controlled) throw new Error('the second visit was not the service worker’s');
    if (keep) fs.writeFileSync(path.join(keep, `${label}-worker.json`), kept.trace);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(root, { recursive: true, force: true });
  }
  return out;
}

// ---------------------------------------------------------------- figures

function median(values) {
  const v = values.filter((x) => x !== null && x !== undefined && Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return null;
  const mid = v.length >> 1;
  return v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

const fmt = (v, digits = 0) => (v === null || v === undefined ? '-' : v.toFixed(digits));

// Medians over the visits of one site, kind and rate.
function summary(runs) {
  const m = (f) => median(runs.map(f));
  const steps = STEPS.map(([key, label]) => {
    const w = (f) => m((r) => (r.at[key] === null ? null : f(r.work[key] || { wall: 0, thread: 0, by: {} })));
    return {
      key,
      label,
      at: m((r) => r.at[key]),
      wall: w((x) => x.wall),
      thread: w((x) => x.thread),
      by: Object.fromEntries(WORK_KINDS.map((g) => [g, w((x) => x.by[g] || 0)])),
    };
  });
  return {
    visits: runs.length,
    steps,
    total: {
      wall: m((r) => r.total.wall),
      thread: m((r) => r.total.thread),
      by: Object.fromEntries(WORK_KINDS.map((g) => [g, m((r) => r.total.by[g] || 0)])),
    },
    tasks: m((r) => r.tasks),
    longTasks: m((r) => r.longTasks),
    longest: m((r) => r.longest),
    longestThread: m((r) => r.longestThread),
    blocking: m((r) => r.blocking),
    blocking4: m((r) => r.blocking4),
    threadBefore: m((r) => r.threadBefore),
    threadAfter: m((r) => r.threadAfter),
    lazyCompiles: m((r) => r.lazyCompiles),
    scriptEvaluation: m((r) => r.scriptEvaluation),
    inflate: m((r) => r.inflate),
  };
}

function printSummary(title, bySite) {
  const names = Object.keys(bySite);
  console.log(`\n${title} (medians of ${bySite[names[0]].visits}; ms from navigation start, then the`);
  console.log(`main thread's work since the step before: wall time, thread time, and its wall time by kind)`);
  const head = ['step', ...names.flatMap((n) => [`${n}: at`, 'work', 'thread'])];
  const rows = [head];
  for (let i = 0; i < STEPS.length; ++i) {
    const row = [STEPS[i][1]];
    for (const n of names) {
      const s = bySite[n].steps[i];
      row.push(fmt(s.at, 1), fmt(s.wall, 1), fmt(s.thread, 1));
    }
    rows.push(row);
  }
  const total = ['main thread, navigation to done'];
  const counts = ['tasks; over 50 ms'];
  const longest = ['longest task (thread)'];
  const blocking = ['time blocked over 50 ms, from first frame (thread x4)'];
  const split = ['thread time before first frame; after'];
  const lazy = ["module's functions compiled as first called"];
  for (const n of names) {
    const s = bySite[n];
    total.push('', fmt(s.total.wall, 1), fmt(s.total.thread, 1));
    counts.push('', fmt(s.tasks), fmt(s.longTasks));
    longest.push('', fmt(s.longest, 1), fmt(s.longestThread, 1));
    blocking.push('', fmt(s.blocking, 1), fmt(s.blocking4, 1));
    split.push('', fmt(s.threadBefore, 1), fmt(s.threadAfter, 1));
    lazy.push('', fmt(s.lazyCompiles), '');
  }
  rows.push(total, split, counts, longest, blocking, lazy);
  const widths = head.map((_, i) => Math.max(...rows.map((r) => String(r[i]).length)));
  for (const r of rows)
    console.log(
      r.map((c, i) => (i ? String(c).padStart(widths[i]) : String(c).padEnd(widths[i]))).join('  '),
    );
  console.log('  the main thread by kind, navigation to done (wall ms):');
  for (const n of names) {
    const by = bySite[n].total.by;
    console.log(`    ${n}: ` + WORK_KINDS.map((g) => `${g} ${fmt(by[g], 1)}`).join(', '));
  }
}

// The tables for docs/performance.md: for each kind of visit, when each step
// is done, each site at full speed and at 4x side by side, and the main
// thread's time before the first frame and after it, its longest task and the
// time its tasks blocked the page from the first frame on.
function printMarkdown(results, names) {
  console.log('\nMarkdown (medians; ms from navigation start):');
  const columns = RATES.flatMap((rate) => names.map((n) => [n, rate]));
  for (const kind of KINDS) {
    const of = (n, rate) => results[n][`${kind}@${rate}x`];
    console.log(`\n${kind === 'first' ? 'A first visit' : 'A visit through the service worker'}:\n`);
    console.log(`| step | ${columns.map(([n, rate]) => `${n}, CPU ${rate}x`).join(' | ')} |`);
    console.log(`|---|${columns.map(() => '---|').join('')}`);
    const row = (label, cell) =>
      console.log(`| ${label} | ${columns.map(([n, rate]) => cell(of(n, rate))).join(' | ')} |`);
    STEPS.forEach(([, label], i) => row(label, (s) => fmt(s.steps[i].at)));
    row(
      "main thread's own time before the first frame; after it",
      (s) => `${fmt(s.threadBefore)}; ${fmt(s.threadAfter)}`,
    );
    row('longest task (its own time)', (s) => `${fmt(s.longest)} (${fmt(s.longestThread)})`);
    row('tasks over 50 ms', (s) => fmt(s.longTasks));
    row('time blocked beyond 50 ms a task, from the first frame', (s) => fmt(s.blocking));
  }
}

// ---------------------------------------------------------------- main

async function main() {
  const args = parseArgs(process.argv.slice(2));
  if (args.keep) fs.mkdirSync(args.keep, { recursive: true });
  const command = [
    'node',
    path.relative(process.cwd(), fileURLToPath(import.meta.url)),
    ...process.argv.slice(2),
  ].join(' ');
  const probe = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: LAUNCH_ARGS });
  const chromium = await probe.version();
  await probe.close();
  const loadBefore = os.loadavg();
  console.log(command);
  console.log(
    `${chromium}, headless; ${os.cpus().length} cores; load average ${loadBefore.map((l) => l.toFixed(2)).join(' ')}`,
  );
  console.log(
    `viewport ${VIEWPORT.width}x${VIEWPORT.height} at devicePixelRatio ${VIEWPORT.deviceScaleFactor}`,
  );

  const runs = Object.fromEntries(
    args.sites.map((s) => [
      s.name,
      Object.fromEntries(RATES.flatMap((r) => KINDS.map((k) => [`${k}@${r}x`, []]))),
    ]),
  );
  for (let i = 0; i < args.visits; ++i) {
    for (const rate of RATES) {
      // Which site goes first alternates, so that neither always meets a cold or a warm machine.
      const order = i % 2 ? [...args.sites].reverse() : args.sites;
      for (const site of order) {
        const label = `${site.name.replace(/[^\w.-]+/g, '_')}-${rate}x-${i + 1}`;
        const out = await visits(site, rate, args.keep, label);
        for (const kind of KINDS) runs[site.name][`${kind}@${rate}x`].push(out[kind]);
        const f = out.first;
        const w = out.worker;
        console.log(
          `visit ${i + 1}, ${site.name}, CPU ${rate}x: first frame ${fmt(f.at.firstFrame, 1)} ms, done ${fmt(f.at.workerRegistered, 1)} ms; ` +
            `through the worker ${fmt(w.at.firstFrame, 1)} ms, done ${fmt(w.at.workerRegistered, 1)} ms (load ${os.loadavg()[0].toFixed(2)})`,
        );
      }
    }
  }
  const loadAfter = os.loadavg();
  const names = args.sites.map((s) => s.name);
  const results = Object.fromEntries(
    names.map((n) => [n, Object.fromEntries(Object.entries(runs[n]).map(([k, v]) => [k, summary(v)]))]),
  );
  for (const kind of KINDS) {
    for (const rate of RATES) {
      const title = `${kind === 'first' ? 'First visit' : 'Visit through the service worker'}, CPU ${rate}x`;
      printSummary(title, Object.fromEntries(names.map((n) => [n, results[n][`${kind}@${rate}x`]])));
    }
  }
  printMarkdown(results, names);
  console.log(
    `\nLoad average ${loadBefore[0].toFixed(2)} before, ${loadAfter[0].toFixed(2)} after, on ${os.cpus().length} cores.`,
  );
  console.log(command);
  if (args.json) {
    const report = {
      command,
      date: new Date().toISOString(),
      chromium,
      cores: os.cpus().length,
      loadAverage: { before: loadBefore, after: loadAfter },
      viewport: VIEWPORT,
      results,
      runs,
    };
    fs.writeFileSync(args.json, JSON.stringify(report, null, 2) + '\n');
    console.log(`written ${args.json}`);
  }
}

await main();
