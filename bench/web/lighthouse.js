// Lighthouse's mobile run of the page against a blank page of the same
// background colour, both served by Debian's nginx as shipped on a loopback
// port (servers.js): each run a first visit in a fresh Chromium (Debian's,
// launched by chrome-launcher; nothing downloads a browser), the page and the
// blank page in turn, and the medians of their first contentful paint, total
// blocking time and main-thread work by kind, against the goal: the page's
// first contentful paint and total blocking time each within 100 ms of the
// blank page's (goals.js).
//
//   node bench/web/lighthouse.js [--runs N] [--site DIR] [--json FILE]
//
// Needs the built site (tools/build-web, or any built site folder given with
// --site), nginx (tools/install-deps --web-tests) and this folder's own npm
// packages, Lighthouse and chrome-launcher, exactly as locked here, apart from
// the tests' (tools/install-deps --bench).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { CHROMIUM, HERE, LAUNCH_ARGS, builtSite } from './browser.js';
import { LIGHTHOUSE } from './goals.js';
import { startShipped } from './servers.js';

let lighthouse, launch;
try {
  lighthouse = (await import('lighthouse')).default;
  ({ launch } = await import('chrome-launcher'));
} catch {
  console.error('lighthouse: no Lighthouse in bench/web/node_modules: run tools/install-deps --bench');
  process.exit(1);
}
const LIGHTHOUSE_VERSION = JSON.parse(
  fs.readFileSync(path.join(HERE, 'node_modules/lighthouse/package.json'), 'utf8'),
).version;

// The blank page: the page's background colour, and one word of text in the
// browser's own face, so that it has a first contentful paint at all.
const BLANK = `<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Ravelto</title>
</head>
<body style="margin:0;background:#c0ffc0">
<p>Ravelto</p>
</body>
</html>
`;

// Lighthouse's names for the main thread's kinds of work, as it prints them.
const WORK = {
  scriptEvaluation: 'script evaluation',
  styleLayout: 'style and layout',
  paintCompositeRender: 'rendering',
  scriptParseCompile: 'script parsing and compiling',
  parseHTML: 'parsing HTML and CSS',
  garbageCollection: 'garbage collection',
  other: 'other',
};

function parseArgs(argv) {
  const out = { runs: 5, site: null, json: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--runs') out.runs = Number(value());
    else if (a === '--site') out.site = value();
    else if (a === '--json') out.json = value();
    else if (a === '-h' || a === '--help') usage(null);
    else usage(`unknown argument ${a}`);
  }
  if (!Number.isInteger(out.runs) || out.runs < 1) usage('--runs takes a whole number, 1 or more');
  return out;
}

function usage(error) {
  if (error) console.error('lighthouse: ' + error);
  console.error(
    'usage: node bench/web/lighthouse.js [--runs N (default 5)] [--site DIR (default build-web/site)] [--json FILE]',
  );
  process.exit(error ? 2 : 0);
}

function median(values) {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return null;
  const mid = v.length >> 1;
  return v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// One Lighthouse run of `url` with its default settings (the mobile preset:
// a phone's screen, a slow 4G line and a processor four times slower, both
// simulated), performance only, in a Chromium of its own.
async function run(url) {
  const chrome = await launch({
    chromePath: CHROMIUM,
    chromeFlags: ['--headless=new', ...LAUNCH_ARGS],
    logLevel: 'silent',
  });
  try {
    const result = await lighthouse(url, {
      port: chrome.port,
      output: 'json',
      logLevel: 'error',
      onlyCategories: ['performance'],
    });
    const lhr = result.lhr;
    if (lhr.runtimeError) throw new Error(`${url}: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
    const audit = (id) => lhr.audits[id]?.numericValue ?? null;
    const work = Object.fromEntries(
      (lhr.audits['mainthread-work-breakdown']?.details?.items || []).map((item) => [
        item.group,
        item.duration,
      ]),
    );
    return {
      fcp: audit('first-contentful-paint'),
      tbt: audit('total-blocking-time'),
      lcp: audit('largest-contentful-paint'),
      mainThread: audit('mainthread-work-breakdown'),
      work,
      warnings: lhr.runWarnings,
      chromium: lhr.environment?.hostUserAgent,
      benchmarkIndex: lhr.environment?.benchmarkIndex,
    };
  } finally {
    await chrome.kill();
  }
}

function fmt(v) {
  return v === null ? '-' : `${Math.round(v)} ms`;
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const site = builtSite(args.site, 'lighthouse');
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-lighthouse-'));
  fs.chmodSync(root, 0o755);
  fs.cpSync(site, path.join(root, 'ravelto'), { recursive: true });
  fs.mkdirSync(path.join(root, 'blank'));
  fs.writeFileSync(path.join(root, 'blank/index.html'), BLANK);
  for (const f of fs.readdirSync(root, { recursive: true })) {
    const file = path.join(root, f);
    fs.chmodSync(file, fs.statSync(file).isDirectory() ? 0o755 : 0o644);
  }
  const server = await startShipped('nginx', root);
  const pages = { page: server.url + 'ravelto/', blank: server.url + 'blank/' };
  const loadBefore = os.loadavg();
  console.log(`node bench/web/lighthouse.js ${process.argv.slice(2).join(' ')}`.trim());
  console.log(
    `Lighthouse ${LIGHTHOUSE_VERSION}, mobile preset (simulated throttling); ${args.runs} runs each, alternating; ` +
      `Debian's nginx as shipped; ${os.cpus().length} cores; load average ${loadBefore.map((l) => l.toFixed(2)).join(' ')}`,
  );
  const runs = { page: [], blank: [] };
  try {
    for (let i = 0; i < args.runs; ++i) {
      // Which goes first alternates, so neither always meets a cold or a warm machine.
      for (const which of i % 2 ? ['blank', 'page'] : ['page', 'blank']) {
        const r = await run(pages[which]);
        runs[which].push(r);
        console.log(
          `run ${i + 1} ${which.padEnd(5)}: first contentful paint ${fmt(r.fcp)}, total blocking time ${fmt(r.tbt)}, ` +
            `main thread ${fmt(r.mainThread)} (script evaluation ${fmt(r.work.scriptEvaluation ?? 0)}, ` +
            `style and layout ${fmt(r.work.styleLayout ?? 0)})` +
            (r.warnings?.length ? `; ${r.warnings.join('; ')}` : ''),
        );
      }
    }
  } finally {
    await server.stop();
    fs.rmSync(root, { recursive: true, force: true });
  }
  const loadAfter = os.loadavg();

  const m = (which, key) => median(runs[which].map((r) => r[key]));
  const mw = (which, group) => median(runs[which].map((r) => r.work[group] ?? 0));
  const rows = [
    ['first contentful paint', m('page', 'fcp'), m('blank', 'fcp'), LIGHTHOUSE.fcpOverBlankMs],
    ['total blocking time', m('page', 'tbt'), m('blank', 'tbt'), LIGHTHOUSE.tbtOverBlankMs],
    ['largest contentful paint', m('page', 'lcp'), m('blank', 'lcp'), null],
    ['main-thread work', m('page', 'mainThread'), m('blank', 'mainThread'), null],
    ...Object.entries(WORK).map(([group, label]) => [
      `  ${label}`,
      mw('page', group),
      mw('blank', group),
      null,
    ]),
  ];
  console.log(`\nMedians of ${args.runs} runs:                 page    blank   page − blank   goal`);
  for (const [label, page, blank, goal] of rows) {
    const over = page - blank;
    const verdict = goal === null ? '' : `≤ ${goal} ms  ${over <= goal ? 'within' : 'OVER'}`;
    console.log(
      `  ${label.padEnd(32)} ${fmt(page).padStart(8)} ${fmt(blank).padStart(8)} ${fmt(over).padStart(14)}   ${verdict}`,
    );
  }
  console.log(
    `\nEach run a fresh Chromium (${runs.page[0]?.chromium ?? '?'}), its storage cleared: a first visit. ` +
      `Lighthouse's benchmark index of this machine: ${median(runs.page.concat(runs.blank).map((r) => r.benchmarkIndex))}.`,
  );
  console.log(
    `Load average ${loadBefore[0].toFixed(2)} before, ${loadAfter[0].toFixed(2)} after, on ${os.cpus().length} cores.`,
  );
  if (args.json) {
    const report = {
      lighthouse: LIGHTHOUSE_VERSION,
      date: new Date().toISOString(),
      site,
      cores: os.cpus().length,
      loadAverage: { before: loadBefore, after: loadAfter },
      goals: LIGHTHOUSE,
      medians: Object.fromEntries(rows.map(([label, page, blank]) => [label.trim(), { page, blank }])),
      runs,
    };
    fs.writeFileSync(args.json, JSON.stringify(report, null, 2) + '\n');
    console.log(`written ${args.json}`);
  }
}

await main();
