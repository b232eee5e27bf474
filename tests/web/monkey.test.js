// A class's random input through the page, judged after every step by what
// the learner sees and what a screen reader is told. Every input learners have
// is mixed at random: the mouse's buttons pressed, held, released, clicked
// twice and dragged, keys (Tab, Shift+Tab, the arrows, Home, Space, Enter,
// Escape), fingers that tap, land and rest, slide a step or far, lift on the
// board or outside it, meet a second finger or are cancelled by the browser, a
// pen, a screen reader's activation of a point (a click on its cell), and,
// in the middle of a question, a reload, a new viewport or a turn of the
// device, the network gone and back, and another tab in front for a while
// (the page hidden, the keyboard focus gone and back). learner.js says which
// of them each engine's driver can send; a run asks only for those.
//
// Seeded and reproducible: the seed fixes the page's clock at start-up, from
// which the quiz draws its questions, and the list of actions, drawn before
// the run from the seed alone. An action says what the learner aims at (the
// right answer, the third point of the graph, 「出題」, the viewport's left
// edge), and is carried out where that is on the page at its turn.
// RAVELTO_WEB_MONKEY_SEED=<seed> replays a run; a run lasts 2 minutes, or
// RAVELTO_WEB_MONKEY_MINUTES (tools/monkey), or RAVELTO_WEB_MONKEY_STEPS steps;
// RAVELTO_WEB_MONKEY_TAIL=<first>-<last> plays only those steps of the seed's
// list, from a fresh page. The list does not depend on the run's length: a
// seed's first n steps are the same in a run of any length.
//
// RAVELTO_WEB_MONKEY_FAULT=<check> shows that a check catches its fault: the
// run plays a copy of the site with that fault put in (FAULTS), and passes only
// if that check fails, printing the seed and the shortest failing tail.
//
// The shortest failing tail: when step f fails, the tails of the list that end
// at f, steps f-n+1 to f, are played again, each on a fresh page with the same
// questions (the same clock), for n = 1, 2, 4, 8 ... until one fails the same
// check (or the whole run is reached); then between the longest that passed
// and the shortest that failed, halving the gap, the shortest that still fails.
// The failure prints the seed, the step, what failed, and that tail with the
// command that replays it. A tail that never fails again (a fault of timing)
// is said so, with the run's last steps.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import {
  ANSWERS,
  BOARD_LEFT,
  LATTICE_MAX,
  LATTICE_MIN,
  PIXELS_PER_UNIT,
  RING_BOX,
  SITE,
  TEXT,
  equationDisplay,
  graphPoints,
  hint,
  latticePixel,
  learnersPoint,
  markInstruction,
  neededMarks,
  onGraph,
  parseState,
  rightAnswer,
  unitsToPixels,
} from './lib.js';
import { ENGINES, forEachEngine } from './engines.js';
import { VIEWPORTS, handsFor } from './learner.js';

const SEED = Number(process.env.RAVELTO_WEB_MONKEY_SEED || crypto.randomInt(2 ** 31));
const STEPS = Number(process.env.RAVELTO_WEB_MONKEY_STEPS || 0);
const MINUTES = Number(process.env.RAVELTO_WEB_MONKEY_MINUTES || (STEPS ? 0 : 2));
const FAULT = process.env.RAVELTO_WEB_MONKEY_FAULT || '';
const TAIL = process.env.RAVELTO_WEB_MONKEY_TAIL;
// A file for the whole run's steps, as carried out, with what reached the page.
const LOG = process.env.RAVELTO_WEB_MONKEY_LOG;
// How long the search for the shortest failing tail may take.
const SHRINK_MINUTES = Number(process.env.RAVELTO_WEB_MONKEY_SHRINK_MINUTES || 6);

// Where each engine's run starts: a phone for Chromium (laid out as a phone's
// browser does), a tablet for Firefox, a laptop's window for WebKit.
const START = {
  chromium: { viewport: VIEWPORTS[0], mobile: true },
  firefox: { viewport: VIEWPORTS[2], mobile: false },
  webkit: { viewport: VIEWPORTS[3], mobile: false },
};

// mulberry32: a small generator whose whole state is one 32-bit number.
function generator(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
  const int = (lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
  const pick = (list) => list[int(0, list.length - 1)];
  // One of `weights`' keys, each as likely as its weight.
  const weighted = (weights) => {
    const entries = Object.entries(weights).filter(([, w]) => w > 0);
    let r = next() * entries.reduce((sum, [, w]) => sum + w, 0);
    for (const [key, w] of entries) if ((r -= w) < 0) return key;
    return entries[entries.length - 1][0];
  };
  return { next, int, pick, weighted };
}

const KEYS = [
  'Tab',
  'Tab',
  'Shift+Tab',
  'ArrowUp',
  'ArrowDown',
  'ArrowLeft',
  'ArrowRight',
  'Home',
  'Space',
  'Space',
  'Enter',
  'Enter',
  'Escape',
];

// Where a pointer aims, and how likely each is.
// A point of the graph the learner aims at is one not marked yet, most often.
const SPOTS = {
  board: 3,
  graph: 6,
  marked: 1,
  near: 1,
  right: 4,
  answer: 2,
  next: 4,
  form: 1,
  outside: 1,
  edge: 1,
};
const spot = (g, weights = SPOTS) => ({ where: g.weighted(weights), u: g.next(), v: g.next() });

// The list of actions for `count` steps from `seed`, of those `can` (the
// engine's hands) allows. What the learner holds (buttons, fingers) and
// whether the network is there is followed as the list is drawn, so that each
// action makes sense where it comes; the page never changes the list.
export function makeActions(seed, count, can) {
  const g = generator(seed);
  const held = new Set(); // mouse buttons held
  let fingers = 0;
  let offline = false;
  const fingered = can.fingers ? 1 : 0;
  const actions = [];
  for (let i = 0; i < count; i++) {
    const free = can.buttons.filter((b) => !held.has(b));
    const kind = g.weighted({
      click: free.length ? 6 : 0,
      double: free.length ? 1 : 0,
      press: free.length ? 1 : 0,
      release: held.size ? 3 : 0,
      drag: free.length ? 1 : 0,
      key: 9,
      tap: 5 * fingered,
      finger: (fingers < 2 ? 2 : 0) * fingered,
      slide: fingers ? 4 : 0,
      lift: fingers ? 3 : 0,
      swipe: 2 * fingered,
      cancel: can.cancel && fingers ? 1 : 0,
      pen: can.pen ? (can.fingers ? 1 : 4) : 0,
      activate: 2,
      reload: offline ? 0 : 0.15,
      resize: 0.3,
      rotate: can.rotate ? 0.2 : 0,
      offline: can.offline && !offline ? 0.2 : 0,
      online: offline ? 1 : 0,
      away: can.away ? 0.3 : 0,
    });
    const button = free.length ? g.pick([...free, free[0]]) : null;
    const a = { kind };
    switch (kind) {
      case 'click':
        Object.assign(a, { button: button || 'left', at: spot(g), shift: g.int(0, 7) === 0 });
        break;
      case 'double':
        Object.assign(a, { button: button || 'left', at: spot(g) });
        break;
      case 'press':
        Object.assign(a, { button, at: spot(g), shift: g.int(0, 7) === 0 });
        held.add(button);
        break;
      case 'release':
        Object.assign(a, { button: [...held][0], at: spot(g) });
        held.delete(a.button);
        break;
      case 'drag':
        Object.assign(a, { button, from: spot(g), to: spot(g) });
        break;
      case 'key':
        a.name = g.pick(KEYS);
        break;
      case 'tap':
      case 'pen':
        a.at = spot(g);
        break;
      case 'finger':
        a.at = spot(g, { ...SPOTS, graph: 3, near: 4, edge: 0 });
        fingers++;
        break;
      case 'slide':
        // A lattice step or two, or far across the page.
        Object.assign(a, { far: g.int(0, 3) === 0, dx: g.int(-2, 2), dy: g.int(-2, 2), u: g.next() });
        break;
      case 'lift':
        a.outside = g.int(0, 3) === 0;
        fingers--;
        break;
      case 'swipe':
        Object.assign(a, {
          at: spot(g, { ...SPOTS, edge: 4, outside: 2 }),
          direction: g.pick(['left', 'right', 'right', 'left', 'up', 'down']),
          far: g.int(0, 2) > 0,
        });
        break;
      case 'cancel':
        fingers = 0;
        break;
      case 'activate':
        Object.assign(a, { graph: g.int(0, 2) > 0, u: g.next() });
        break;
      case 'reload':
        held.clear();
        fingers = 0;
        break;
      case 'resize':
        a.viewport = g.int(0, VIEWPORTS.length - 1);
        break;
      case 'offline':
        offline = true;
        break;
      case 'online':
        offline = false;
        break;
    }
    actions.push(a);
  }
  return actions;
}

// ---------------------------------------------------------------------------
// What the page shows and tells, in one look.

// Run in the page: everything the judge looks at. arguments[0] is the board's
// left edge in units and its logical pixels per unit.
const LOOK = `
  const [boardLeft, perUnit] = arguments[0];
  const out = {
    url: location.href,
    document: window.monkeyDocument ?? null,
    visibility: document.visibilityState,
    hasFocus: document.hasFocus(),
  };
  const form = document.getElementById('form');
  out.started = !!form && form.classList.contains('painted') && !!window.ravelto;
  if (!out.started) return out;
  out.clicks = window.monkeyClicks ? window.monkeyClicks.splice(0) : [];
  out.heard = window.monkeyHeard ? window.monkeyHeard.splice(0) : [];
  out.said = window.monkeySaid ? window.monkeySaid.splice(0) : [];
  out.viewport = [document.documentElement.clientWidth, document.documentElement.clientHeight];
  const vv = window.visualViewport;
  out.zoom = vv ? [vv.offsetLeft, vv.offsetTop, vv.scale, vv.width, vv.height] : [0, 0, 1];
  const rendered = (el) => el.isConnected && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const formBox = form.getBoundingClientRect();
  out.controls = {};
  for (const el of form.querySelectorAll(':scope > [data-name]')) {
    if (el.classList.contains('points')) continue;
    const shown = [...el.childNodes].filter((n) => !n.classList?.contains('spoken'));
    // Where it is laid out, shown or not.
    const place = ['left', 'top', 'width', 'height'].map((p) => parseFloat(el.style[p]));
    out.controls[el.dataset.name] = {
      text: shown.map((n) => n.textContent).join(''),
      visible: getComputedStyle(el).display !== 'none',
      rect: [formBox.x + place[0], formBox.y + place[1], place[2], place[3]],
    };
  }
  const canvas = form.querySelector(':scope > canvas');
  const boardBox = canvas.getBoundingClientRect();
  out.geometry = { formX: formBox.x, formY: formBox.y, formWidth: formBox.width, formHeight: formBox.height,
    boardX: boardBox.x, boardY: boardBox.y, scale: boardBox.width / 200, dpr: devicePixelRatio };

  // The board's picture: a disc is pure red at its lattice point and red all
  // round it, a fifth of a unit out (the answer graph, 3 pixels wide, crosses
  // that round in two places at most); any other pure red lies away from every
  // disc. Drawn on whole device pixels, a disc may lie a pixel or so off its
  // point's exact place.
  const w = canvas.width, h = canvas.height;
  const data = canvas.getContext('2d').getImageData(0, 0, w, h).data;
  const unit = (w / 200) * perUnit; // device pixels per unit
  const at = (i) => (i - boardLeft) * unit;
  // Pure red at (x, y); what lies beyond the board's edge (half of an edge point's disc) does not count.
  const red = (x, y, beyond = false, pure = true) => {
    x = Math.round(x); y = Math.round(y);
    if (x < 0 || y < 0 || x >= w || y >= h) return beyond;
    const o = (y * w + x) * 4;
    return pure ? data[o] === 255 && data[o + 1] === 0 && data[o + 2] === 0 : data[o] > 200 && data[o + 1] < 90 && data[o + 2] < 90;
  };
  const discs = [];
  const isDisc = new Set();
  for (let Y = -8; Y <= 8; Y++) {
    for (let X = -8; X <= 8; X++) {
      const cx = at(X), cy = at(Y);
      let round = red(cx, cy);
      for (let d = 0; round && d < 8; d++) {
        const angle = (d * Math.PI) / 4;
        round = red(cx + 0.2 * unit * Math.cos(angle), cy + 0.2 * unit * Math.sin(angle), true, false);
      }
      if (round) { discs.push([X, Y]); isDisc.add(X + ',' + Y); }
    }
  }
  let redPixels = 0, strayRed = 0;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const o = (y * w + x) * 4;
      if (data[o] !== 255 || data[o + 1] !== 0 || data[o + 2] !== 0) continue;
      redPixels++;
      // Within 0.6 units and 2 pixels of a disc's point (its radius is half a unit), of the four lattice points round it.
      const X = Math.floor(x / unit + boardLeft), Y = Math.floor(y / unit + boardLeft);
      let near = false;
      for (const [a, b] of [[X, Y], [X + 1, Y], [X, Y + 1], [X + 1, Y + 1]])
        near = near || (isDisc.has(a + ',' + b) && Math.hypot(x - at(a), y - at(b)) <= 0.6 * unit + 2);
      if (!near) strayRed++;
    }
  }
  out.board = { discs, redPixels, strayRed, side: w };

  // The board's points as a screen reader has them.
  const grid = form.querySelector(':scope > .points');
  const cells = [...form.querySelectorAll('[role="gridcell"]')];
  const n = (v) => (v < 0 ? '－' + -v : String(v));
  const misnamed = [];
  const marked = [];
  for (const cell of cells) {
    const i = Number(cell.dataset.cell);
    const X = (i % 17) - 8, Y = Math.floor(i / 17) - 8;
    const text = cell.textContent;
    if (text !== '(' + n(X) + ', ' + n(-Y) + ') 印あり' && text !== '(' + n(X) + ', ' + n(-Y) + ') 印なし') misnamed.push(text);
    if (text.endsWith('印あり')) marked.push([X, Y]);
  }
  out.cells = { count: cells.length, marked, misnamed: misnamed.slice(0, 3), description: grid.getAttribute('aria-description') };

  out.live = document.getElementById('announce').textContent;
  const view = form.querySelector(':scope > .touch-view');
  out.view = view && !view.hidden && rendered(view) ? view.lastChild.textContent : null;
  out.ring = (function () { ${RING_BOX} })();

  const el = document.activeElement;
  const control = el && el.closest('#form > [data-name]');
  const cell = el && el.closest('[role="gridcell"]');
  out.focus = {
    name: cell ? 'cell' : control ? control.dataset.name : el ? el.localName : null,
    cell: cell ? Number(cell.dataset.cell) : null,
    shown: !!el && (el === document.body || (rendered(el) && (!control || !control.hidden))),
  };
  const m = window.ravelto.module;
  out.state = m.UTF8ToString(m._ravelto_state());
  out.selection = getSelection().toString();
  out.scroll = [scrollX, scrollY];
  return out;`;

const STAGES = ['shape choice', 'point marking', 'done'];
const LINE_BUTTONS = ['Command11', 'Command12'];
// The hint a pick of the family of answer button `name` shows.
const hintOfPick = (name) => (LINE_BUTTONS.includes(name) ? TEXT.hintInverse : TEXT.hintDirect);
const samePoints = (a, b) =>
  JSON.stringify([...a].map(String).sort()) === JSON.stringify([...b].map(String).sort());
const pointsText = (points) => points.map(learnersPoint).join(' ') || 'none';

// The question as the form shows it: its kind and numbers, read back from the equation.
function shownQuestion(c) {
  const sign = c.Label4.text === TEXT.minus ? -1 : 1;
  const number = (name) => Number(c[name].text);
  const q = { number: Number(/^第(\d+)問$/.exec(c.Label1.text)?.[1]), marks: [] };
  if (c.Label5.visible) {
    Object.assign(q, { kind: 1, coefficient: sign * Number(c.Label5.text.slice(0, -1)), denominator: 1 });
  } else if (c.Label7.text === TEXT.chi) {
    Object.assign(q, { kind: 2, coefficient: 1, denominator: sign * number('Label6') });
  } else if (c.Label6.text === TEXT.chi) {
    Object.assign(q, { kind: 4, coefficient: sign * number('Label7'), denominator: 1 });
  } else {
    Object.assign(q, { kind: 3, coefficient: sign * number('Label7'), denominator: number('Label6') });
  }
  return q;
}

// A failed check: which one, and what was wrong.
class Fault extends Error {
  constructor(check, message) {
    super(`${check}: ${message}`);
    this.check = check;
  }
}
const expect = (check, ok, message) => {
  if (!ok) throw new Fault(check, typeof message === 'function' ? message() : message);
};

// Follows what the page showed and what the learner did, and judges each new look.
class Judge {
  constructor() {
    this.questionsDone = 0;
    this.questionsPosed = 0;
    this.reset();
  }

  // A fresh page: question 1, nothing picked, no input yet.
  reset() {
    this.lastStage = 0;
    this.lastNumber = 1;
    this.hints = []; // the hints said in this question, one for each wrong pick shown
    this.hintShown = false; // the hint showed after the last step
    this.lastInput = null; // 'key' or 'pointer'
    this.document = null;
  }

  check(look, before, step, problems) {
    const { action, expectPress, fingers, offline } = step;
    expect('page', look.started && look.url === step.url, () => `the page was left: now ${look.url}`);
    if (action.kind === 'reload') this.reset();
    else
      expect(
        'page',
        look.document === this.document || this.document === null,
        'the page loaded anew by itself',
      );
    this.document = look.document;
    const network = /request failed|Failed to load resource|ERR_INTERNET_DISCONNECTED|NetworkError|net::/;
    const wrong = problems.filter((p) => !(offline && network.test(p)));
    expect(
      'problems',
      wrong.length === 0,
      () => `console errors, page errors or failed requests: ${wrong.join('; ')}`,
    );

    const c = look.controls;
    const answers = ANSWERS.map((name) => c[name].visible);
    expect(
      'form',
      answers.every((v) => v === answers[0]),
      'the answer buttons differ in visibility',
    );
    const stage = answers[0] ? 0 : c.Command1.visible ? 2 : 1;
    expect('form', !(answers[0] && c.Command1.visible), 'answer buttons and 出題 both visible');
    expect('form', !(c.Command1.visible && c.Label9.visible), '出題 and the hint both visible');
    const q = shownQuestion(c);
    expect('form', c.Label1.text === TEXT.number(q.number), `the number reads ${c.Label1.text}`);
    const display = equationDisplay(q);
    for (const [name, text] of Object.entries(display)) {
      const shown = c[name].visible ? c[name].text : null;
      expect('form', shown === text, `${name} shows ${shown}, the equation's ${text}`);
    }
    const s = parseState(look.state);
    expect(
      'form',
      s.kind === q.kind && s.number === q.number && s.denominator === q.denominator,
      () => `the form shows ${JSON.stringify(q)}, the quiz has ${JSON.stringify(s)}`,
    );
    expect(
      'form',
      q.kind === 2 || s.coefficient === q.coefficient,
      'the coefficient shown is not the quiz’s',
    );
    const ask = [TEXT.askShape, markInstruction(q), TEXT.done][stage];
    expect('form', c.Label10.text === ask, `Label10 says ${c.Label10.text} in ${STAGES[stage]}`);
    expect('form', look.selection === '', `text got selected: ${look.selection}`);
    expect('form', look.scroll[0] === 0 && look.scroll[1] === 0, `the page scrolled to ${look.scroll}`);

    // What the live region said in this step; in shape choice, only hints.
    const said = look.said;
    const needed = neededMarks(q);
    const discs = look.board.discs;
    const before_ = this.lastStage;

    // A click reaches a control only while it shows.
    for (const name of look.clicks.filter((x) => x !== 'page' && !x.startsWith('cell '))) {
      const was = before.controls[name];
      expect('tap', was && was.visible, `a click reached ${name}, which was hidden`);
    }

    // Stages and questions: a question is posed only from the done stage, exactly the next one, from scratch.
    if (action.kind === 'reload') {
      expect(
        'next',
        q.number === 1 && stage === 0,
        `a reload shows question ${q.number} in ${STAGES[stage]}`,
      );
    } else if (q.number !== this.lastNumber) {
      expect(
        'next',
        this.lastStage === 2 && q.number === this.lastNumber + 1,
        () => `question ${this.lastNumber} (${STAGES[this.lastStage]}) became question ${q.number}`,
      );
      expect('next', stage === 0, `the next question opens in ${STAGES[stage]}`);
      expect(
        'next',
        look.board.redPixels === 0,
        `the next question's board has ${look.board.redPixels} red pixels`,
      );
      expect('next', !c.Label9.visible, 'the next question shows a hint');
      expect('next', s.marks.length === 0, 'the next question has marks');
      expect('next', look.live === '', `the next question opens with 「${look.live}」 in the live region`);
      this.questionsPosed++;
      this.hints = [];
    } else {
      expect(
        'form',
        stage >= this.lastStage,
        `${STAGES[this.lastStage]} went back to ${STAGES[stage]} in question ${q.number}`,
      );
    }
    if (stage === 2 && this.lastStage !== 2 && action.kind !== 'reload') this.questionsDone++;
    if (stage === 0) {
      for (const text of said) {
        expect(
          'speech',
          text === TEXT.hintInverse || text === TEXT.hintDirect,
          `「${text}」 said in shape choice`,
        );
        this.hints.push(text);
      }
    }

    // A lone press on a shown button (a tap, a pen's, the mouse's left click)
    // presses it, once: every one that reached it, pressed and lifted on it and
    // not taken over by the browser (which at times keeps a touch from the page altogether).
    const reached =
      expectPress &&
      look.heard.some((h) => h.startsWith('pointerdown') && h.endsWith(` on ${expectPress}`)) &&
      look.heard.some((h) => h.startsWith('pointerup') && h.endsWith(` on ${expectPress}`)) &&
      !look.heard.some((h) => h.startsWith('pointercancel'));
    if (reached) {
      const posed = action.kind !== 'reload' && q.number === this.lastNumber + 1;
      const pressed =
        expectPress === 'Command1'
          ? posed
          : expectPress === rightAnswer(before.question)
            ? before_ === 0 && stage === 1 && said.length === 0
            : LINE_BUTTONS.includes(expectPress) === (before.question.kind !== 4) && !this.hintShown
              ? // the question's family in the wrong direction, no hint up: it shows and says nothing
                stage === 0 && said.length === 0
              : stage === 0 && said.length === 1 && said[0] === hintOfPick(expectPress);
      expect(
        'tap',
        pressed,
        () =>
          `a ${action.kind} on ${expectPress} did not press it once: question ${this.lastNumber} to ${q.number}, ` +
          `${STAGES[before_]} to ${STAGES[stage]}, said ${JSON.stringify(said)}`,
      );
    }

    // The discs drawn are the points a screen reader is told are marked, of the graph, no more than needed.
    expect(
      'discs',
      discs.every(([X, Y]) => onGraph(q, X, Y)),
      () => `a disc off the graph: ${pointsText(discs)}`,
    );
    expect(
      'discs',
      discs.length <= needed,
      () => `${discs.length} discs, ${needed} needed: ${pointsText(discs)}`,
    );
    expect(
      'discs',
      samePoints(discs, s.marks),
      () =>
        `discs at ${pointsText(discs)}, the quiz has ${pointsText(s.marks)} ` +
        `(${look.board.redPixels} red pixels on a board ${look.board.side} pixels wide)`,
    );
    if (stage === 0) {
      expect(
        'discs',
        look.board.redPixels === 0,
        `red on the covered board (${look.board.redPixels} pixels)`,
      );
      expect('discs', look.cells.count === 0, `${look.cells.count} points readable on the covered board`);
    } else {
      expect('discs', look.cells.count === 289, `${look.cells.count} points readable on the board`);
      expect('discs', look.cells.misnamed.length === 0, () => `misnamed points: ${look.cells.misnamed}`);
      expect(
        'discs',
        samePoints(discs, look.cells.marked),
        () => `discs at ${pointsText(discs)}, points said 印あり: ${pointsText(look.cells.marked)}`,
      );
      const left = needed - discs.length;
      const told = look.cells.description || '';
      expect(
        'discs',
        stage === 2 ? told.endsWith('答えのグラフが描かれた') : told.endsWith(`あと${left}つ`),
        `the board tells ${told} with ${discs.length} discs`,
      );
    }
    if (stage === 1) {
      expect('discs', discs.length < needed, `${discs.length} discs and not done`);
      expect('discs', look.board.strayRed === 0, `${look.board.strayRed} red pixels away from the discs`);
    }
    if (stage === 2) {
      expect('discs', discs.length === needed, `done with ${discs.length} discs`);
      const unit = (look.board.side / 200) * PIXELS_PER_UNIT;
      expect('discs', look.board.strayRed > 8 * unit, `no answer graph (${look.board.strayRed} red pixels)`);
    }

    // The live region says what is true now, in this stage.
    const live = look.live;
    if (stage === 0) {
      const last = this.hints[this.hints.length - 1];
      expect('speech', live === '' || live === last, `the live region says 「${live}」 in shape choice`);
    } else if (stage === 1 && live !== '') {
      const said = /^\((－?\d+), (－?\d+)\) (印あり|印なし)(?:。あと(\d+)つ)?$/.exec(live);
      expect('speech', !!said, `the live region says 「${live}」 while marking`);
      const toBoard = (v) => (v.startsWith('－') ? -Number(v.slice(1)) : Number(v));
      const point = [toBoard(said[1]), -toBoard(said[2])];
      const marked = discs.some(([X, Y]) => X === point[0] && Y === point[1]);
      expect(
        'speech',
        marked === (said[3] === '印あり'),
        `the live region says 「${live}」, the board differs`,
      );
      expect(
        'speech',
        said[4] === undefined || Number(said[4]) === needed - discs.length,
        `the live region says 「${live}」 with ${needed - discs.length} left`,
      );
    } else {
      expect('speech', live === '', `the live region says 「${live}」 when the question is done`);
    }

    // The hint: shown by a pick of the other family than the question's (whose
    // hint is said with it), until the right pick; it says the hint of the family picked last.
    const otherPicked = this.hints.includes(hint(q));
    if (c.Label9.visible) {
      expect('hint', stage === 0, `the hint shows in ${STAGES[stage]}`);
      expect('hint', otherPicked, `the hint shows with no pick of the other family than kind ${q.kind}'s`);
      const last = this.hints[this.hints.length - 1];
      expect(
        'hint',
        c.Label9.text === last,
        `the hint says ${c.Label9.text} after the pick whose hint is ${last}`,
      );
    } else if (stage === 0) {
      expect('hint', !otherPicked, `no hint after a pick of the other family than kind ${q.kind}'s`);
    }

    // The magnified view only while a finger rests on the board, the first there and
    // joined by no other since; and as such a finger lands with no other down, it shows.
    const resting = fingers.filter((f) => f.down);
    const alone = resting.some((f) => f.onBoard && !f.second && !f.joined && !f.taken);
    if (look.view !== null) {
      expect('view', alone, () => `the magnified view shows ${look.view} with no lone finger on the board`);
      expect('view', /^\(－?\d, －?\d\)$/.test(look.view), `the magnified view says ${look.view}`);
    } else if (action.kind === 'finger' && resting.length === 1 && alone) {
      expect('view', false, 'a finger rests on the board, and no magnified view');
    }

    // A finger that lands while another rests takes no point: the touch is over until all have lifted.
    if (step.othersResting && q.number === this.lastNumber) {
      const was = parseState(before.state).marks;
      expect(
        'touch',
        samePoints(s.marks, was),
        () =>
          `a finger while another rested changed the marks from ${pointsText(was)} to ${pointsText(s.marks)}`,
      );
    }

    // The learner's last input that reached the page: a key, or a pointer's.
    for (const h of look.heard) this.lastInput = h.startsWith('keydown') ? 'key' : 'pointer';

    // Keys: the focus stays on a shown control (or leaves the page past its ends).
    if (action.kind === 'key') {
      const was = before.focus;
      const tab = action.name === 'Tab' || action.name === 'Shift+Tab';
      if (!look.hasFocus) {
        expect('focus', tab || !before.hasFocus, `${action.name} took the focus off the page`);
      } else if (look.focus.name === 'body') {
        // Past the first or last control Tab leaves the page for the browser's
        // own controls, and the page's focus is nowhere (Chromium without them
        // hands it back at the next Tab; Firefox without them keeps it there
        // until a click). No other key takes it from a control.
        expect('focus', tab || was.name === 'body', `after ${action.name} the focus is on the page's body`);
      } else {
        expect('focus', look.focus.shown, `after ${action.name} the focus is on ${look.focus.name}, hidden`);
      }
    }
    expect('focus', look.focus.shown, () => `the focus is on ${look.focus.name}, which is hidden`);

    // The ring: only after a key, round the cursor's point; and after a key on the uncovered board, there.
    const onBoard = look.focus.name === 'cell' && stage !== 0;
    if (look.ring) {
      expect('ring', this.lastInput === 'key', `the ring shows after a ${this.lastInput}'s action`);
      expect('ring', onBoard, `the ring shows with the focus on ${look.focus.name}`);
      const i = look.focus.cell;
      const g = look.geometry;
      const centre = {
        x: g.boardX + unitsToPixels((i % 17) - 8) * g.scale,
        y: g.boardY + unitsToPixels(Math.floor(i / 17) - 8) * g.scale,
      };
      const r = look.ring;
      expect(
        'ring',
        r.left <= centre.x + 1 &&
          centre.x - 1 <= r.right &&
          r.top <= centre.y + 1 &&
          centre.y - 1 <= r.bottom,
        () => `the ring ${JSON.stringify(r)} is not round the cursor at ${JSON.stringify(centre)}`,
      );
    } else if (action.kind === 'key' && onBoard && look.hasFocus && look.visibility === 'visible') {
      expect('ring', false, `no ring after ${action.name} on the board`);
    }

    this.lastStage = stage;
    this.lastNumber = q.number;
    this.hintShown = c.Label9.visible;
    look.question = q;
  }
}

// ---------------------------------------------------------------------------
// Carrying an action out where its aim is on the page now.

// Whether (x, y) lies inside `rect` by `margin` CSS pixels or more.
const inside = (rect, x, y, margin = 0) =>
  x >= rect[0] + margin &&
  y >= rect[1] + margin &&
  x < rect[0] + rect[2] - margin &&
  y < rect[1] + rect[3] - margin;

// The button that shows and holds (x, y) well inside it, by the last look, if
// any: a finger on the line between two buttons may press either.
function buttonAt(look, x, y) {
  for (const [name, c] of Object.entries(look.controls)) {
    if (name.startsWith('Command') && c.visible && inside(c.rect, x, y, 4)) return name;
  }
  return null;
}

// Where `at` aims, in CSS pixels of the viewport, by the last look.
function aim(at, look) {
  const g = look.geometry;
  const q = shownQuestion(look.controls);
  const lattice = (X, Y, jitter) => {
    const p = latticePixel(g, X, Y);
    const off = jitter * 0.6 * PIXELS_PER_UNIT * g.scale;
    return { x: p.x + (at.u - 0.5) * off, y: p.y + (at.v - 0.5) * off };
  };
  const inButton = (name) => {
    const [x, y, w, h] = look.controls[name].rect;
    return { x: x + w * (0.2 + 0.6 * at.u), y: y + h * (0.2 + 0.6 * at.v) };
  };
  const points = graphPoints(q);
  const [vw, vh] = look.viewport;
  switch (at.where) {
    case 'board':
      return { x: g.boardX + at.u * 200 * g.scale, y: g.boardY + at.v * 200 * g.scale };
    case 'graph':
    case 'marked': {
      // A point of the graph not drawn as a disc yet, or one that is (any point of the graph where there is none such).
      const drawn = (p) => look.board.discs.some(([X, Y]) => X === p[0] && Y === p[1]);
      const some = points.filter((p) => drawn(p) === (at.where === 'marked'));
      const list = some.length ? some : points;
      return lattice(...list[Math.floor(at.u * list.length)], 1);
    }
    case 'near': {
      // A lattice step off a point of the graph, where a finger lands imprecisely.
      const [X, Y] = points[Math.floor(at.u * points.length)];
      return lattice(X, Math.max(LATTICE_MIN, Math.min(LATTICE_MAX, Y + (at.v < 0.5 ? 1 : -1))), 0);
    }
    case 'right':
      return inButton(rightAnswer(q));
    case 'answer':
      return inButton(ANSWERS[Math.floor(at.u * 4)]);
    case 'next':
      return inButton('Command1');
    case 'form':
      return { x: g.formX + at.u * g.formWidth, y: g.formY + at.v * g.formHeight };
    case 'outside': {
      // The page around the form: the widest margin, or the viewport's edge where there is none.
      const margins = [
        [0, 0, vw, g.formY],
        [0, g.formY + g.formHeight, vw, vh - g.formY - g.formHeight],
        [0, 0, g.formX, vh],
        [g.formX + g.formWidth, 0, vw - g.formX - g.formWidth, vh],
      ].sort((a, b) => b[2] * b[3] - a[2] * a[3]);
      const [x, y, w, h] = margins[0];
      if (w >= 2 && h >= 2) return { x: x + 1 + at.u * (w - 2), y: y + 1 + at.v * (h - 2) };
      return { x: 1, y: at.v * vh };
    }
    case 'edge':
      return { x: at.u < 0.5 ? 1 : vw - 2, y: 1 + at.v * (vh - 2) };
  }
  throw new Error(`no spot ${at.where}`);
}

const fixed = ({ x, y }) => `${x.toFixed(1)},${y.toFixed(1)}`;

// Carries out `action` with `hands` by the page's last look `look`. `memory`
// follows what the learner holds (buttons, fingers). Returns what it did, in
// words, what the judge is to expect of it, and the finger that landed, if any.
async function carryOut(action, hands, look, memory) {
  const step = { expectPress: null, finger: null, othersResting: false };
  const free = () => memory.fingers.every((f) => !f.down) && memory.held.size === 0;
  let [left, top, zoom] = look.zoom;
  // Two fingers may have zoomed the page: the learner zooms back out before a
  // new press, as nothing held keeps them from it; while something is held,
  // what they aim at is where the zoomed page shows it.
  const starts = ['click', 'double', 'press', 'drag', 'tap', 'finger', 'swipe', 'pen'].includes(action.kind);
  let unzoomed = '';
  if (zoom !== 1 && starts && free()) {
    await hands.unzoom();
    await hands.settle();
    [left, top, zoom] = [0, 0, 1];
    unzoomed = ' (zoomed back out first)';
  }
  const [vw, vh] = look.viewport;
  // Where the page's point `p` (CSS pixels of its layout) shows on the screen.
  const screen = (p) => ({
    x: Math.max(0, Math.min(vw - 1, (p.x - left) * zoom)),
    y: Math.max(0, Math.min(vh - 1, (p.y - top) * zoom)),
  });
  const at = (spotted) => screen(aim(spotted, look));
  // The button a lone press aims at, if it shows.
  const aimedButton = (spotted) => {
    const p = aim(spotted, look);
    return free() && zoom === 1 ? buttonAt(look, p.x, p.y) : null;
  };
  const g = look.geometry;
  const said = (text) => ({ ...step, text: text + unzoomed });
  switch (action.kind) {
    case 'click': {
      const p = at(action.at);
      if (action.button === 'left' && !action.shift) step.expectPress = aimedButton(action.at);
      if (action.shift) await hands.shift(true);
      await hands.click(p.x, p.y, action.button);
      if (action.shift) await hands.shift(false);
      return said(
        `click ${action.button}${action.shift ? ' with Shift' : ''} at ${action.at.where} ${fixed(p)}`,
      );
    }
    case 'double': {
      const p = at(action.at);
      await hands.click(p.x, p.y, action.button, 2);
      return said(`double click ${action.button} at ${action.at.where} ${fixed(p)}`);
    }
    case 'press': {
      const p = at(action.at);
      if (memory.held.has(action.button)) return said(`press ${action.button}: held already`);
      await hands.mouseMove(p.x, p.y);
      if (action.shift) await hands.shift(true);
      await hands.mouseDown(action.button);
      if (action.shift) await hands.shift(false);
      memory.held.add(action.button);
      return said(`press and hold ${action.button} at ${action.at.where} ${fixed(p)}`);
    }
    case 'release': {
      const p = at(action.at);
      await hands.mouseMove(p.x, p.y);
      if (!memory.held.has(action.button)) return said(`move the mouse to ${fixed(p)}`);
      await hands.mouseUp(action.button);
      memory.held.delete(action.button);
      return said(`release ${action.button} at ${action.at.where} ${fixed(p)}`);
    }
    case 'drag': {
      const from = at(action.from);
      const to = at(action.to);
      await hands.mouseMove(from.x, from.y);
      await hands.mouseDown(action.button);
      await hands.mouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
      await hands.mouseMove(to.x, to.y);
      await hands.mouseUp(action.button);
      return said(
        `drag ${action.button} from ${action.from.where} ${fixed(from)} to ${action.to.where} ${fixed(to)}`,
      );
    }
    case 'key':
      await hands.key(action.name);
      return said(`key ${action.name}`);
    case 'tap': {
      const p = at(action.at);
      step.expectPress = aimedButton(action.at);
      step.othersResting = memory.fingers.some((f) => f.down);
      for (const f of memory.fingers) if (f.down) f.joined = true;
      const id = await hands.fingerDown(p.x, p.y);
      await hands.fingerUp(id);
      return said(`tap at ${action.at.where} ${fixed(p)}`);
    }
    case 'finger': {
      const p = at(action.at);
      const client = aim(action.at, look);
      const onBoard =
        zoom === 1 &&
        (await hands.run(
          `const el = document.elementFromPoint(arguments[0], arguments[1]);
           return !!el && el.matches('#form > canvas');`,
          client.x,
          client.y,
        )) === true;
      const others = memory.fingers.some((f) => f.down);
      for (const f of memory.fingers) if (f.down) f.joined = true;
      const finger = {
        id: await hands.fingerDown(p.x, p.y),
        down: true,
        onBoard,
        // A finger that lands while another rests on the board is that one's second finger.
        second: memory.fingers.some((f) => f.down && f.onBoard),
        joined: false, // another finger landed while it rested
        // The browser's: it took the touch over while one of its fingers rests.
        taken: memory.fingers.some((f) => f.down && f.taken),
        x: p.x,
        y: p.y,
      };
      memory.fingers.push(finger);
      step.finger = finger;
      return said(`${others ? 'a second finger' : 'a finger'} rests at ${action.at.where} ${fixed(p)}`);
    }
    case 'slide': {
      const f = memory.fingers.find((x) => x.down);
      if (!f) return said('slide: no finger down');
      const stepPx = PIXELS_PER_UNIT * g.scale * zoom;
      const to = action.far
        ? { x: action.u * vw, y: f.y + action.dy * stepPx * 3 }
        : { x: f.x + action.dx * stepPx * 0.5, y: f.y + action.dy * stepPx * 0.5 };
      to.x = Math.max(0, Math.min(vw - 1, to.x));
      to.y = Math.max(0, Math.min(vh - 1, to.y));
      const moves = action.far ? 6 : 3;
      const from = { x: f.x, y: f.y };
      for (let i = 1; i <= moves; i++) {
        await hands.fingerMove(
          f.id,
          from.x + ((to.x - from.x) * i) / moves,
          from.y + ((to.y - from.y) * i) / moves,
        );
      }
      Object.assign(f, to);
      return said(`the finger slides ${action.far ? 'far ' : ''}to ${fixed(to)}`);
    }
    case 'lift': {
      const f = memory.fingers.find((x) => x.down);
      if (!f) return said('lift: no finger down');
      if (action.outside) {
        const to = { x: screen({ x: g.boardX - 10 * g.scale, y: 0 }).x, y: f.y };
        await hands.fingerMove(f.id, to.x, to.y);
        Object.assign(f, to);
      }
      await hands.fingerUp(f.id);
      f.down = false;
      memory.fingers = memory.fingers.filter((x) => x.down);
      return said(`the finger lifts ${action.outside ? 'off the board' : 'where it is'} at ${fixed(f)}`);
    }
    case 'swipe': {
      const p = at(action.at);
      const far = action.far ? 0.6 : 0.1;
      const d = { left: [-far * vw, 0], right: [far * vw, 0], up: [0, -far * vh], down: [0, far * vh] }[
        action.direction
      ];
      step.othersResting = memory.fingers.some((f) => f.down);
      for (const f of memory.fingers) if (f.down) f.joined = true;
      const id = await hands.fingerDown(p.x, p.y);
      for (let i = 1; i <= 6; i++) {
        const x = Math.max(0, Math.min(vw - 1, p.x + (d[0] * i) / 6));
        const y = Math.max(0, Math.min(vh - 1, p.y + (d[1] * i) / 6));
        await hands.fingerMove(id, x, y);
      }
      await hands.fingerUp(id);
      return said(
        `a finger slides ${action.far ? 'far ' : ''}${action.direction} from ${action.at.where} ${fixed(p)}`,
      );
    }
    case 'cancel':
      if (!memory.fingers.some((f) => f.down)) return said('cancel: no finger down');
      await hands.cancelFingers();
      memory.fingers = [];
      return said('the browser cancels the fingers');
    case 'pen': {
      const p = at(action.at);
      if (memory.held.size) return said('pen: the mouse holds a button');
      step.expectPress = aimedButton(action.at);
      await hands.penTap(p.x, p.y);
      return said(`pen tap at ${action.at.where} ${fixed(p)}`);
    }
    case 'activate': {
      const q = shownQuestion(look.controls);
      const points = graphPoints(q);
      const unmarked = points.filter((p) => !look.board.discs.some(([X, Y]) => X === p[0] && Y === p[1]));
      const list = unmarked.length ? unmarked : points;
      const [X, Y] = action.graph ? list[Math.floor(action.u * list.length)] : [0, 0];
      const cell = action.graph ? (Y + 8) * 17 + (X + 8) : Math.floor(action.u * 289);
      const reached = await hands.activate(cell);
      return said(`a screen reader activates cell ${cell}${reached ? '' : ' (not there to reach)'}`);
    }
    case 'reload':
      for (const b of memory.held) await hands.mouseUp(b);
      memory.held.clear();
      for (const f of memory.fingers) if (f.down) await hands.fingerUp(f.id);
      memory.fingers = [];
      await hands.reload();
      return said('reload');
    case 'resize':
    case 'rotate': {
      const [w, h, dpr] =
        action.kind === 'rotate'
          ? [look.viewport[1], look.viewport[0], look.geometry.dpr]
          : VIEWPORTS[action.viewport];
      if (hands.engine === 'webkit' && w < 447)
        return said(`resize to ${w}×${h}: narrower than WebKit's window`);
      await hands.resize(w, h, dpr, w > h);
      return said(`${action.kind} to ${w}×${h} at ${dpr}x`);
    }
    case 'offline':
      await hands.setOffline(true);
      return said('the network goes');
    case 'online':
      await hands.setOffline(false);
      return said('the network comes back');
    case 'away':
      await hands.away();
      return said('another tab in front, then the page again');
  }
  throw new Error(`no action ${action.kind}`);
}

// What the browser did with the fingers, by what reached the page: once it
// takes a touch over (a scroll, a zoom: the fingers' pointers are cancelled),
// the touch's fingers reach the page no more, nor does any finger that lands
// while one of them rests, until all have lifted; a finger whose landing did
// not reach the page is the browser's too.
function browserTook(memory, heard, landed) {
  if (heard.some((h) => h.startsWith('pointercancel touch'))) {
    for (const f of memory.fingers) f.taken = true;
  }
  if (landed && !heard.some((h) => h.startsWith('pointerdown touch'))) landed.taken = true;
}

// ---------------------------------------------------------------------------
// A run.

// Plays actions[first..last] on a fresh page; stops at the first failure.
// Returns { failure, judge, counts, steps }; `deadline` (ms) ends it early.
async function play(hands, actions, first, last, { deadline = Infinity, log = [] } = {}) {
  await hands.open();
  const judge = new Judge();
  const memory = { held: new Set(), fingers: [] };
  const counts = {};
  // The page's look; a page that went away (a navigation) is told as such.
  const look = () =>
    hands.run(LOOK, [BOARD_LEFT, PIXELS_PER_UNIT]).catch(async (error) => ({
      started: false,
      url: `${await hands.where()} (${error.message})`,
    }));
  let seen = await look();
  let steps = 0;
  let current = first - 1; // the step judged: before the first, the page as it opened
  try {
    log.push('the page opens');
    judge.check(
      seen,
      seen,
      { action: { kind: 'reload' }, url: hands.url, fingers: [], offline: false },
      await hands.problems(),
    );
    for (let i = first; i <= last && Date.now() < deadline; i++) {
      current = i;
      const action = actions[i];
      const done = await carryOut(action, hands, seen, memory);
      log.push(`${i}: ${done.text}`);
      await hands.settle();
      const now = await look();
      if (now.heard?.length) log[log.length - 1] += ` [the page heard: ${now.heard.join(', ')}]`;
      browserTook(memory, now.heard || [], done.finger);
      if (now.zoom && now.zoom[2] !== 1)
        log[log.length - 1] += ` [zoomed: ${now.zoom.map((v) => +v.toFixed(2))}]`;
      counts[action.kind] = (counts[action.kind] || 0) + 1;
      steps++;
      judge.check(
        now,
        seen,
        {
          ...done,
          action,
          url: hands.url,
          fingers: memory.fingers,
          offline: hands.offline || action.kind === 'online',
        },
        await hands.problems(),
      );
      seen = now;
    }
    return { failure: null, judge, counts, steps };
  } catch (error) {
    if (!(error instanceof Fault)) throw error;
    return { failure: { step: current, check: error.check, message: error.message }, judge, counts, steps };
  } finally {
    await hands.close();
  }
}

// The shortest tail ending at the failing step that fails the same check on a fresh page.
async function shortestTail(hands, actions, failure, deadline) {
  const end = failure.step;
  const tries = [];
  const fails = async (length) => {
    const log = [];
    const result = await play(hands, actions, end - length + 1, end, { log });
    const same = result.failure && result.failure.check === failure.check;
    tries.push(
      `${length}: ${same ? 'fails' : result.failure ? `fails otherwise (${result.failure.message})` : 'passes'}`,
    );
    // A tail that fails earlier, the same way, is itself the shorter tail.
    return same
      ? { first: end - length + 1, last: result.failure.step, log, message: result.failure.message }
      : null;
  };
  let passed = 0;
  let found = null;
  // 1, 2, 4 ... steps, and at last the whole run.
  for (let length = 1; Date.now() < deadline; length *= 2) {
    const tail = Math.min(length, end + 1);
    found = await fails(tail);
    if (found) break;
    passed = tail;
    if (tail === end + 1) break;
  }
  if (!found) return { found: null, tries };
  let failing = found.last - found.first + 1;
  while (failing - passed > 1 && Date.now() < deadline) {
    const middle = Math.floor((passed + failing) / 2);
    const shorter = await fails(middle);
    if (shorter) {
      found = shorter;
      failing = middle;
    } else passed = middle;
  }
  return { found, tries };
}

// Deliberate faults, one for each check, each a script run in the page before
// its own: the check named must catch it.
const FAULTS = {
  // A finger's slide past the page's edge left to the browser (Chromium's swipe back through the history).
  page: `document.documentElement.style.overscrollBehavior = 'auto';`,
  // A page error at the pointer's fifth press.
  problems: `let presses = 0;
    document.addEventListener('pointerdown', () => {
      if (++presses === 5) setTimeout(() => { throw new Error('a deliberate fault'); });
    }, true);`,
  // Each disc drawn its width to the right of its point.
  discs: `const ellipse = CanvasRenderingContext2D.prototype.ellipse;
    CanvasRenderingContext2D.prototype.ellipse = function (x, y, rx, ...rest) {
      return ellipse.call(this, x + 2 * rx, y, rx, ...rest);
    };`,
  // The live region never emptied: its last words stay when the question moves on.
  speech: `const replace = Element.prototype.replaceChildren;
    Element.prototype.replaceChildren = function (...nodes) {
      if (this.id === 'announce' && nodes.length === 0) return;
      return replace.apply(this, nodes);
    };`,
  // The hint shows the other family's words.
  hint: `const swap = ${JSON.stringify({ [TEXT.hintInverse]: TEXT.hintDirect, [TEXT.hintDirect]: TEXT.hintInverse })};
    const replace = Element.prototype.replaceChildren;
    Element.prototype.replaceChildren = function (...nodes) {
      replace.apply(this, nodes);
      if (this.dataset && this.dataset.name === 'Label9' && swap[this.textContent]) this.textContent = swap[this.textContent];
    };`,
  // The magnified view left up as a finger lifts.
  view: `window.addEventListener('pointerup', (e) => {
      if (e.pointerType !== 'touch') return;
      setTimeout(() => {
        const view = document.querySelector('.touch-view');
        if (view) view.hidden = false;
      });
    }, true);`,
  // Every finger taken for the touch's primary one: a finger that lands while another rests starts a touch.
  touch: `Object.defineProperty(PointerEvent.prototype, 'isPrimary', { get: () => true });`,
  // Escape takes the focus off the page's controls.
  focus: `document.addEventListener('keyup', (e) => {
      if (e.key === 'Escape' && document.activeElement) document.activeElement.blur();
    }, true);`,
  // The board keeps a red mark as the next question is posed.
  next: `let number = null;
    new MutationObserver(() => {
      const label = document.querySelector('#form > [data-name="Label1"]');
      if (!label) return;
      if (number && label.textContent !== number) {
        setTimeout(() => {
          const c = document.querySelector('#form > canvas').getContext('2d');
          c.fillStyle = '#ff0000';
          c.fillRect(0, 0, 12, 12);
        });
      }
      number = label.textContent;
    }).observe(document, { subtree: true, childList: true, characterData: true });`,
  // Every third press of a push button (its click, or a finger's lift on it) lost.
  tap: `const add = EventTarget.prototype.addEventListener;
    let presses = 0;
    EventTarget.prototype.addEventListener = function (type, listener, options) {
      if (this instanceof HTMLButtonElement && (type === 'click' || type === 'pointerup') && typeof listener === 'function') {
        const press = listener;
        listener = function (e) {
          if ((type === 'click' || e.pointerType === 'touch') && ++presses % 3 === 0) return;
          return press.call(this, e);
        };
      }
      return add.call(this, type, listener, options);
    };`,
  // The page never hears of the pointer's input as a whole (only the board's
  // own handling does), so the ring a key brought up stays after it.
  ring: `const add = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, listener, options) {
      if (this === document && document.readyState === 'loading' && options === true && type.startsWith('pointer')) return;
      return add.call(this, type, listener, options);
    };`,
};

// A copy of the built site with `scripts` run in the page ahead of all of its
// own (their hashes added to its policy): the page's clock fixed for WebKit,
// whose driver runs nothing in a page before it; a deliberate fault.
function siteWith(scripts) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-monkey-'));
  fs.cpSync(SITE, folder, { recursive: true });
  const page = path.join(folder, 'index.html');
  let html = fs.readFileSync(page, 'utf8');
  for (const script of scripts) {
    const hash = crypto.createHash('sha256').update(script).digest('base64');
    html = html
      .replace("script-src 'self'", `script-src 'self' 'sha256-${hash}'`)
      .replace('<meta name="viewport"', `<script>${script}</script><meta name="viewport"`);
    assert.ok(html.includes(hash) && html.includes(script), 'the script put in the page');
  }
  fs.writeFileSync(page, html);
  return folder;
}

forEachEngine({ engines: ENGINES, site: true }, (web) => {
  const engine = web.engine;
  const timeout = ((MINUTES || 30) + SHRINK_MINUTES + 5) * 60000;
  const title = FAULT
    ? `the check ${FAULT} catches its deliberate fault`
    : `a class's random input, judged at every step`;
  test(title, { timeout }, async (t) => {
    assert.ok(!FAULT || FAULTS[FAULT], `no deliberate fault for ${FAULT}; there are ${Object.keys(FAULTS)}`);
    // The quiz seeds itself from the clock at start-up: a clock fixed by the seed makes its questions replay.
    const clock = 1.7e12 + (SEED % 1e9);
    const scripts = [
      ...(engine === 'webkit' ? [`Date.now = () => ${clock};`] : []),
      ...(FAULT ? [FAULTS[FAULT]] : []),
    ];
    const site = scripts.length ? siteWith(scripts) : null;
    after(() => site && fs.rmSync(site, { recursive: true, force: true }));
    // Chromium and Firefox play a copy with a fault from a server of its own.
    const server = site && engine !== 'webkit' ? await serve(site) : null;
    const hands = handsFor(web, { clock, site, url: server?.url, ...START[engine] });
    try {
      const count = STEPS || 200000;
      const actions = makeActions(SEED, count, hands.can);
      const [first, last] = TAIL ? TAIL.split('-').map(Number) : [0, count - 1];
      const replay =
        `RAVELTO_WEB_ENGINES=${engine} RAVELTO_WEB_MONKEY_SEED=${SEED}` +
        (STEPS ? ` RAVELTO_WEB_MONKEY_STEPS=${count}` : '') +
        (FAULT ? ` RAVELTO_WEB_MONKEY_FAULT=${FAULT}` : '');
      t.diagnostic(
        `monkey in ${engine}: ${TAIL ? `steps ${first}-${last}` : STEPS ? `${count} steps` : `${MINUTES} minutes`}, ${replay}`,
      );
      const started = Date.now();
      const deadline = STEPS || TAIL ? Infinity : started + MINUTES * 60000;
      const log = [];
      const run = await play(hands, actions, first, Math.min(last, count - 1), { deadline, log });
      if (LOG) fs.writeFileSync(LOG, log.join('\n') + '\n');
      const seconds = Math.round((Date.now() - started) / 1000);
      const kinds = Object.entries(run.counts)
        .sort((a, b) => b[1] - a[1])
        .map(([k, n]) => `${k} ${n}`)
        .join(', ');
      t.diagnostic(
        `monkey in ${engine}: ${run.steps} steps in ${seconds} s, ${run.judge.questionsDone} questions done, ` +
          `${run.judge.questionsPosed} posed; ${kinds}`,
      );
      let report = '';
      if (run.failure) {
        const f = run.failure;
        report = `${engine}, seed ${SEED}: step ${f.step} (${log[log.length - 1]}) failed: ${f.message}`;
        if (!TAIL && f.step >= first) {
          const shrink = await shortestTail(hands, actions, f, Date.now() + SHRINK_MINUTES * 60000);
          if (shrink.found) {
            const { first: a, last: b, log: tail, message } = shrink.found;
            report +=
              `\nshortest failing tail: steps ${a}-${b} (${b - a + 1}), on a fresh page: ${message}\n  ` +
              tail.join('\n  ') +
              `\nreplay: ${replay} RAVELTO_WEB_MONKEY_TAIL=${a}-${b} node --test tests/web/monkey.test.js`;
          } else {
            report += `\nno tail failed again (tried ${shrink.tries.join('; ')}); the run's last steps:\n  ${log.slice(-15).join('\n  ')}`;
          }
        }
        if (TAIL) report += `\n  ${log.join('\n  ')}`;
      }
      if (FAULT) {
        // The fault's own check, and no other, fails.
        assert.ok(run.failure, `the check ${FAULT} let its deliberate fault through ${run.steps} steps`);
        assert.equal(run.failure.check, FAULT, `the fault for ${FAULT} failed another check: ${report}`);
        for (const line of `caught: ${report}`.split('\n')) t.diagnostic(line);
        return;
      }
      if (run.failure) assert.fail(report);
      if (!TAIL) {
        // The run reached every stage, so the checks saw each of them.
        assert.ok(run.judge.questionsDone > 0, 'no question was done');
        assert.ok(run.judge.questionsPosed > 0, 'no question was posed');
      }
    } finally {
      await hands.closeServer?.();
      await server?.close();
    }
  });
});
