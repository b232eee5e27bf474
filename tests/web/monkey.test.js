// Random real input through the page: presses and releases of every mouse
// button anywhere on the form, double clicks, drags, touch taps and keys,
// checking after every event that the quiz is in a state its rules allow.
// RAVELTO_WEB_MONKEY_EVENTS sets the number of events, RAVELTO_WEB_MONKEY_SEED
// replays a run: it drives the events and, through the page's clock at
// start-up, the questions the quiz draws.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { test } from 'node:test';
import {
  ANSWERS,
  TEXT,
  closePage,
  equationDisplay,
  formPixel,
  geometry,
  graphPoints,
  latticePixel,
  markInstruction,
  neededMarks,
  onGraph,
  snapshot,
} from './lib.js';
import { forEachEngine } from './engines.js';

const EVENTS = Number(process.env.RAVELTO_WEB_MONKEY_EVENTS || 3000);
const SEED = Number(process.env.RAVELTO_WEB_MONKEY_SEED || crypto.randomInt(2 ** 31));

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
  return { next, int, pick: (list) => list[int(0, list.length - 1)] };
}

const STAGES = ['shape choice', 'point marking', 'done'];

// Holds what the last look at the page showed, and checks each new look against the rules.
class Rules {
  constructor() {
    this.lastStage = 0;
    this.lastNumber = 1;
    this.posed = 0;
    this.done = 0;
  }

  check({ state: s, controls: c, selection, scroll }, where) {
    const answers = ANSWERS.map((name) => c[name].visible);
    assert.ok(
      answers.every((v) => v === answers[0]),
      `${where}: the answer buttons differ in visibility`,
    );
    const shape = answers[0];
    const done = c.Command1.visible;
    assert.ok(!(shape && done), `${where}: answer buttons and 出題 both visible`);
    assert.ok(!(done && c.Label9.visible), `${where}: 出題 and the hint both visible`);
    const stage = shape ? 0 : done ? 2 : 1;

    const needed = neededMarks(s);
    for (const [X, Y] of s.marks) {
      assert.ok(X >= -8 && X <= 8 && Y >= -8 && Y <= 8, `${where}: mark off the lattice at ${X}, ${Y}`);
      const question = `kind ${s.kind}, ${s.coefficient}/${s.denominator}`;
      assert.ok(onGraph(s, X, Y), `${where}: mark at ${X}, ${Y} off the graph of ${question}`);
    }
    const count = s.marks.length;
    if (stage === 2) assert.equal(count, needed, `${where}: done with ${count} marks`);
    else assert.ok(count < needed, `${where}: ${count} marks and not done`);
    if (stage === 0) assert.equal(count, 0, `${where}: a mark while the answer buttons cover the board`);

    if (s.number !== this.lastNumber) {
      assert.equal(s.number, this.lastNumber + 1, `${where}: question ${this.lastNumber} to ${s.number}`);
      assert.equal(this.lastStage, 2, `${where}: a question was posed from ${STAGES[this.lastStage]}`);
      assert.equal(stage, 0, `${where}: a new question in ${STAGES[stage]}`);
      this.posed++;
    } else {
      assert.ok(stage >= this.lastStage, `${where}: ${STAGES[this.lastStage]} -> ${STAGES[stage]}`);
    }
    if (stage === 2 && this.lastStage !== 2) this.done++;
    this.lastStage = stage;
    this.lastNumber = s.number;

    // What the form says agrees with the stage and the question.
    assert.equal(c.Label1.text, TEXT.number(s.number), where);
    const ask = [TEXT.askShape, markInstruction(s), TEXT.done][stage];
    assert.equal(c.Label10.text, ask, `${where}: Label10 in ${STAGES[stage]}`);
    if (c.Label9.visible) {
      assert.equal(stage, 0, `${where}: the hint shows in ${STAGES[stage]}`);
      assert.ok(
        [TEXT.hintInverse, TEXT.hintDirect].includes(c.Label9.text),
        `${where}: hint ${c.Label9.text}`,
      );
    }
    for (const [name, text] of Object.entries(equationDisplay(s))) {
      assert.equal(c[name].visible ? c[name].text : null, text, `${where}: ${name}`);
    }
    assert.equal(selection, '', `${where}: text got selected`);
    assert.deepEqual(scroll, [0, 0], `${where}: the page scrolled`);
  }
}

// Sends one random event and says what it was.
async function sendOne(page, g, geom, s, held) {
  const anyPoint = () => {
    const where = g.int(0, 9);
    if (where < 5) return formPixel(geom, g.int(208, 407), g.int(80, 279)); // the board, under the answers too
    if (where < 7) return formPixel(geom, g.int(8, 200), g.int(216, 256)); // 出題 and the hint
    return formPixel(geom, g.int(0, 413), g.int(0, 317));
  };
  const graphPoint = () => latticePixel(geom, ...g.pick(graphPoints(s)));
  const free = ['left', 'left', 'right', 'middle'].filter((b) => !held.has(b));
  const button = free.length ? g.pick(free) : null;
  const shift = g.int(0, 7) === 0;
  const withShift = async (action) => {
    if (shift) await page.keyboard.down('Shift');
    await action();
    if (shift) await page.keyboard.up('Shift');
  };
  const label = (p) => `${p.x},${p.y}${shift ? ' with Shift' : ''}`;
  let kind = g.int(0, 17);
  if (!button && kind <= 9 && kind !== 7) kind = 7; // every button is held: let one go
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3: {
      const at = anyPoint();
      await withShift(() => page.mouse.click(at.x, at.y, { button }));
      return `click ${button} at ${label(at)}`;
    }
    case 4:
    case 5: {
      const at = graphPoint();
      await withShift(() => page.mouse.click(at.x, at.y, { button }));
      return `click ${button} on the graph at ${label(at)}`;
    }
    case 6: {
      const at = anyPoint();
      await page.mouse.move(at.x, at.y);
      await withShift(() => page.mouse.down({ button }));
      held.add(button);
      return `press ${button} at ${label(at)}`;
    }
    case 7: {
      const at = anyPoint();
      await page.mouse.move(at.x, at.y);
      if (!held.size) {
        await page.mouse.click(at.x, at.y, { button });
        return `click ${button} at ${label(at)}`;
      }
      const b = [...held][0];
      await withShift(() => page.mouse.up({ button: b }));
      held.delete(b);
      return `release ${b} at ${label(at)}`;
    }
    case 8: {
      const at = anyPoint();
      await withShift(() => page.mouse.click(at.x, at.y, { button, count: 2 }));
      return `double click ${button} at ${label(at)}`;
    }
    case 9: {
      const from = anyPoint();
      const to = anyPoint();
      await page.mouse.move(from.x, from.y);
      await withShift(async () => {
        await page.mouse.down({ button });
        await page.mouse.move(Math.round((from.x + to.x) / 2), Math.round((from.y + to.y) / 2));
        await page.mouse.move(to.x, to.y);
        await page.mouse.up({ button });
      });
      return `drag ${button} from ${label(from)} to ${label(to)}`;
    }
    case 10:
    case 11: {
      const at = kind === 10 ? anyPoint() : graphPoint();
      await page.touchscreen.tap(at.x, at.y);
      return `tap at ${at.x},${at.y}`;
    }
    default: {
      const key = g.pick(['Tab', 'Shift+Tab', ' ', ' ', 'Enter', 'Escape']);
      if (key === 'Shift+Tab') {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      } else {
        await page.keyboard.press(key);
      }
      return `key ${key === ' ' ? 'Space' : key}`;
    }
  }
}

forEachEngine((web) => {
  test('random input never breaks the rules', { timeout: 600000 }, async (t) => {
    t.diagnostic(`monkey: ${EVENTS} events, RAVELTO_WEB_MONKEY_SEED=${SEED}`);
    const g = generator(SEED);
    // The quiz seeds itself from the clock at start-up: a clock fixed by the seed makes its questions replay.
    const clock = 1.7e12 + (SEED % 1e9);
    const page = await web.open({
      touch: true,
      beforeLoad: (p) =>
        p.evaluateOnNewDocument((ms) => {
          Date.now = () => ms;
        }, clock),
    });
    const geom = await geometry(page);
    const rules = new Rules();
    const held = new Set();
    let seen = await snapshot(page);
    rules.check(seen, 'at start');
    for (let i = 0; i < EVENTS; i++) {
      const what = await sendOne(page, g, geom, seen.state, held);
      const where = `event ${i} (${what}), RAVELTO_WEB_MONKEY_SEED=${SEED}`;
      seen = await snapshot(page);
      rules.check(seen, where);
      assert.deepEqual(page.problems, [], `${where}: console errors, page errors or failed requests`);
    }
    for (const b of held) await page.mouse.up({ button: b });
    t.diagnostic(`monkey: ${rules.done} questions done, ${rules.posed} posed`);
    // The run reached every stage, so the checks saw each of them.
    assert.ok(rules.done > 0, 'no question was done');
    assert.ok(rules.posed > 0, 'no question was posed');
    await closePage(page);
  });
});
