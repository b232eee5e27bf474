// Measures the web page in headless Chromium and prints the figures next to
// their goals (goals.js):
//   - the weight of a first visit: every byte the server sends, service
//     worker's install included, at devicePixelRatio 2;
//   - the first frame showing the whole form, against the still form in
//     control/ (the same form drawn by the browser alone, no module);
//   - the same on a next visit, each through its service worker (the daily
//     case): the still form keeps itself with a worker of its own;
//   - a board press, the module's handler and the canvas redraw;
//   - a finger sliding on the board, with the CPU slowed down 4 times, traced:
//     the page's own work for each move, and from the move's dispatch to the
//     frame that shows it (the magnified view follows it), against one frame;
//   - the longest main-thread task from navigation until the first question
//     can be answered (board and answer pictures painted) and the start-up
//     work after it is done, with the CPU slowed down 4 times, as a slow
//     school Chromebook runs the page; and the same task by the thread's own
//     time at full speed, times 4;
//   - the bytes on the wire of a first and a next visit at Debian's Apache,
//     nginx and lighttpd as shipped (wire.js).
// Each round visits the page and the still form once each, in turn, each in a
// browser of its own on a fresh profile (a first visit) once that browser has
// done its own start-up, each followed by a next visit on the same profile in
// a browser launched anew, through the service worker the first visit left;
// then the page once more with the CPU slowed down and
// once more at full speed, traced (visits.js; what runs in the page,
// probes.js; the figures, report.js).
//
//   node bench/web/benchmark.js [--rounds N] [--json FILE] [--site DIR]
//
// Needs the built site (tools/build-web, or any built site folder given with
// --site) and the browser tests' packages (tests/web/node_modules). Figures
// are medians over the rounds.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { CHROMIUM, LAUNCH_ARGS, VIEWPORT, builtSite, puppeteer } from './browser.js';
import { jsonReport, printFigures, printNotes, roundLine } from './report.js';
import { benchRoot, slowVisit, tracedVisit, visit } from './visits.js';
import { printWire, wireBenchmark } from './wire.js';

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

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const site = builtSite(args.site, 'benchmark');
  // What the worker keeps at once: everything the page cannot run without (the rest once asked for),
  // as the site's manifest lists it.
  const swFiles = JSON.parse(fs.readFileSync(path.join(site, 'files.json'), 'utf8')).needs.length;
  const root = benchRoot(site);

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
      console.log(roundLine(i, round));
    }
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
  const loadAfter = os.loadavg();

  const figures = printFigures(rounds);
  const wire = await wireBenchmark(site);
  printWire(wire);
  printNotes(rounds[0].page, loadBefore, loadAfter);
  console.log(`\n${command}`);

  if (args.json) {
    const report = jsonReport({
      command,
      chromium,
      loadBefore,
      loadAfter,
      viewport: VIEWPORT,
      rounds: args.rounds,
      figures,
      wire,
    });
    fs.writeFileSync(args.json, JSON.stringify(report, null, 2) + '\n');
    console.log(`written ${args.json}`);
  }
}

await main();
