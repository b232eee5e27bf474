// The web benchmark's figures: each round's line, the medians and ranges over
// the rounds beside their goals (goals.js), the first visit's bytes file by
// file, the way to the first frame, what each figure means, and the report
// written with --json.
import os from 'node:os';
import { GOALS } from './goals.js';
import { CPU_SLOWDOWN, PRESSES, TOUCH_MOVES } from './visits.js';

export function median(values) {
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

export function fmt(value, unit, digits = 0) {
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

// The first frame of a next visit through the service worker, the page's against the still form's.
const workerRatio = (round) => round.page.worker.frame.firstFrame / round.control.worker.frame.firstFrame;

// One figure of each of a visit's finger moves (timeline.js, fingerMoves).
const touch = (page, key) => page.presses.touch.map((move) => move[key]);

// The line printed as round `i` (from 0) ends.
export function roundLine(i, round) {
  const p = round.page;
  return (
    `round ${String(i + 1).padStart(2)}: first frame ${fmt(p.frame.firstFrame, 'ms', 1)} / ${fmt(round.control.frame.firstFrame, 'ms', 1)} ` +
    `= ${round.ratio.toFixed(2)}; through the worker ${fmt(p.worker.frame.firstFrame, 'ms', 1)} / ` +
    `${fmt(round.control.worker.frame.firstFrame, 'ms', 1)} = ${workerRatio(round).toFixed(2)}; ${p.weight.bytes} bytes; ` +
    `press ${fmt(p.presses.offRaster, 'µs', 1)} off, ${fmt(p.presses.toggleRaster, 'µs', 1)} toggling ` +
    `(question kind ${p.presses.kind}); finger move at ${CPU_SLOWDOWN}x slowdown: the page's work ` +
    `${fmt(median(touch(p, 'work')), 'ms', 1)}, to its frame ${fmt(median(touch(p, 'frame')), 'ms', 1)} ` +
    `(longest ${fmt(Math.max(...touch(p, 'frame')), 'ms', 1)}; waited ${fmt(median(touch(p, 'wait')), 'ms', 1)} ` +
    `before it); longest task at ${CPU_SLOWDOWN}x slowdown ` +
    (round.slow.longest ? fmt(round.slow.longest, 'ms', 0) : 'none over 50 ms') +
    ` (by thread time at full speed, times ${CPU_SLOWDOWN}: ${fmt(CPU_SLOWDOWN * round.traced.longestCpu, 'ms', 0)})`
  );
}

// Prints the figures over `rounds`: the first visit's bytes, the table of
// medians against the goals, the way to the first frame. Returns them.
export function printFigures(rounds) {
  const first = rounds[0].page;
  const b = breakdown(first.weight.requests, first.weight.bytes);
  printBreakdown(b);
  const cb = breakdown(rounds[0].control.weight.requests, rounds[0].control.weight.bytes);
  console.log(`  (the still form: ${cb.total} bytes in ${cb.responses} responses)`);

  const series = {
    weight: rounds.map((r) => r.page.weight.bytes),
    firstFramePage: rounds.map((r) => r.page.frame.firstFrame),
    firstFrameControl: rounds.map((r) => r.control.frame.firstFrame),
    firstFrameRatio: rounds.map((r) => r.ratio),
    fcpPage: rounds.map((r) => r.page.frame.fcp),
    fcpControl: rounds.map((r) => r.control.frame.fcp),
    workerFramePage: rounds.map((r) => r.page.worker.frame.firstFrame),
    workerFrameControl: rounds.map((r) => r.control.worker.frame.firstFrame),
    workerFrameRatio: rounds.map(workerRatio),
    pressOff: rounds.map((r) => r.page.presses.offRaster),
    pressToggle: rounds.map((r) => r.page.presses.toggleRaster),
    pressOffCalls: rounds.map((r) => r.page.presses.offCalls),
    pressToggleCalls: rounds.map((r) => r.page.presses.toggleCalls),
    pressToggleEvent: rounds.map((r) => r.page.presses.toggleEvent),
    touchWork: rounds.map((r) => median(touch(r.page, 'work'))),
    touchWorkLongest: rounds.map((r) => Math.max(...touch(r.page, 'work'))),
    touchRender: rounds.map((r) => median(touch(r.page, 'render'))),
    touchFrame: rounds.map((r) => median(touch(r.page, 'frame'))),
    touchFrameLongest: rounds.map((r) => Math.max(...touch(r.page, 'frame'))),
    touchWait: rounds.map((r) => median(touch(r.page, 'wait'))),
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
      'next visit through the worker: first frame, page',
      fmt(m.workerFramePage, 'ms', 1),
      r('workerFramePage', 'ms', 1),
      '',
      '',
    ],
    ['  the same, still form', fmt(m.workerFrameControl, 'ms', 1), r('workerFrameControl', 'ms', 1), '', ''],
    [
      '  page / still form',
      fmt(m.workerFrameRatio, '', 2),
      r('workerFrameRatio', '', 2),
      `≤ ${GOALS.workerFrameRatio}`,
      within(m.workerFrameRatio <= GOALS.workerFrameRatio),
    ],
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
      `finger move: the page's work, ${CPU_SLOWDOWN}x slowdown`,
      fmt(m.touchWork, 'ms', 1),
      r('touchWork', 'ms', 1),
      `≤ ${GOALS.touchWorkMs.toFixed(1)} ms`,
      within(m.touchWork <= GOALS.touchWorkMs),
    ],
    ['  the longest of a round', fmt(m.touchWorkLongest, 'ms', 1), r('touchWorkLongest', 'ms', 1), '', ''],
    ["  the frame's rendering after it", fmt(m.touchRender, 'ms', 1), r('touchRender', 'ms', 1), '', ''],
    [
      `finger move to its frame shown, ${CPU_SLOWDOWN}x slowdown`,
      fmt(m.touchFrame, 'ms', 1),
      r('touchFrame', 'ms', 1),
      `≤ ${GOALS.touchFrameMs.toFixed(1)} ms`,
      within(m.touchFrame <= GOALS.touchFrameMs),
    ],
    ['  the longest of a round', fmt(m.touchFrameLongest, 'ms', 1), r('touchFrameLongest', 'ms', 1), '', ''],
    ['  the wait before it, in the browser', fmt(m.touchWait, 'ms', 1), r('touchWait', 'ms', 1), '', ''],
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
  console.log('\nOn the way to the first frame (medians, ms):     first visit        through the worker');
  console.log('                                                  page  still form     page  still form');
  for (const [label, key] of steps) {
    way[key] = {
      page: median(rounds.map((x) => x.page.frame[key])),
      control: median(rounds.map((x) => x.control.frame[key])),
      workerPage: median(rounds.map((x) => x.page.worker.frame[key])),
      workerControl: median(rounds.map((x) => x.control.worker.frame[key])),
    };
    const cells = [way[key].page, way[key].control, way[key].workerPage, way[key].workerControl];
    console.log(
      `  ${label.padEnd(44)}` + cells.map((v, i) => fmt(v, '', 1).padStart(i % 2 ? 12 : 8)).join(''),
    );
  }
  return { series, m, way, b, cb };
}

// What the figures mean, and the load average around the rounds.
export function printNotes(first, loadBefore, loadAfter) {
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
    `Through the worker: after each first visit, another in a new browser on the same profile (the next day: the browser`,
  );
  console.log(
    `running, the service worker kept but stopped); the still form's worker (control/sw.js) keeps it and its files at its`,
  );
  console.log(
    `install and answers as the site's worker does: the address from its store, the files through its fetch handler.`,
  );
  console.log(
    `Finger move: ${TOUCH_MOVES} moves across the board a frame apart through CDP Input.dispatchTouchEvent at ${CPU_SLOWDOWN}x`,
  );
  console.log(
    `CPU slowdown, traced: the page's work is the move's dispatch on the main thread (its listeners, Event Timing's`,
  );
  console.log(
    `processingStart to processingEnd); its frame, from the dispatch to the presentation of the animation frame it belongs`,
  );
  console.log(
    `to (the trace's AnimationFrame::Presentation); apart, the wait from the input's creation to its dispatch (EventLatency).`,
  );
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
}

// The report written with --json.
export function jsonReport({ command, chromium, loadBefore, loadAfter, viewport, rounds, figures, wire }) {
  const { series, m, way, b, cb } = figures;
  return {
    command,
    date: new Date().toISOString(),
    chromium,
    cores: os.cpus().length,
    loadAverage: { before: loadBefore, after: loadAfter },
    viewport,
    rounds,
    goals: GOALS,
    medians: m,
    within: {
      weight: m.weight <= GOALS.weightBytes,
      firstFrameRatio: m.firstFrameRatio <= GOALS.firstFrameRatio,
      workerFrameRatio: m.workerFrameRatio <= GOALS.workerFrameRatio,
      pressOff: m.pressOff < GOALS.pressMicroseconds,
      pressToggle: m.pressToggle < GOALS.pressMicroseconds,
      touchWork: m.touchWork <= GOALS.touchWorkMs,
      touchFrame: m.touchFrame <= GOALS.touchFrameMs,
      longestTask: m.longestTask <= GOALS.longTaskMs,
      longestTaskCpu: m.longestTaskCpu <= GOALS.longTaskMs,
    },
    series,
    wayToFirstFrame: way,
    weightBreakdown: b,
    controlWeight: { total: cb.total, responses: cb.responses, files: cb.rows },
    wire,
  };
}
