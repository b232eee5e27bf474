// Touch on the board through Chromium's own touch input, at a phone's and a
// tablet's size: a finger shows the point it would take in a magnified view
// and takes it as it lifts; lifted off the board, or joined by a second
// finger, it takes nothing; the mouse and the pen still take the point as they
// press. And a click on a point's cell that no pointer made (a screen reader's
// activation) marks exactly as Space on that point. In Firefox as well: a
// finger while another rests takes nothing.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  state,
  rightAnswer,
  centreOf,
  graphPoints,
  onGraph,
  latticePixel,
  learnersPoint,
  geometry,
  assertClean,
  closePage,
  LISTEN,
  HEARD,
  latticePoints,
  neededMarks,
  pressResult,
  press,
  RING_BOX,
} from './lib.js';
import { PUPPETEER_ENGINES, forEachEngine } from './engines.js';

const DEVICES = [
  { name: 'phone', width: 390, height: 844, dpr: 3, isMobile: true },
  { name: 'tablet', width: 1024, height: 768, dpr: 2, isMobile: false },
];

async function open(web, device) {
  const viewport = {
    width: device.width,
    height: device.height,
    deviceScaleFactor: device.dpr,
    isMobile: device.isMobile,
    hasTouch: true,
  };
  const page = await web.open({
    width: device.width,
    height: device.height,
    dpr: device.dpr,
    touch: true,
    beforeLoad: (p) => p.setViewport(viewport),
  });
  page.cdp = await page.createCDPSession();
  return page;
}

// Chromium's touch input: `points` are the fingers down after the event, [x, y] in CSS pixels.
const touch = (page, type, points) =>
  page.cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });

// What the magnified view shows: its box and its label, or null while hidden.
const view = (page) =>
  page.evaluate(() => {
    const v = document.querySelector('#form > .touch-view');
    if (!v || v.hidden) return null;
    return { box: v.getBoundingClientRect().toJSON(), label: v.lastChild.textContent };
  });

// The right shape by a tap, then a point of the graph with a neighbour above or below it off the graph.
async function marking(page) {
  const s = await state(page);
  const at = await centreOf(page, rightAnswer(s));
  await touch(page, 'touchStart', [[at.x, at.y]]);
  await touch(page, 'touchEnd', []);
  await page.waitForFunction(() => document.querySelector('[data-name="Command11"]').hidden);
  const inside = (v) => Math.abs(v) <= 7;
  for (const point of graphPoints(s)) {
    for (const dy of [1, -1]) {
      const near = [point[0], point[1] + dy];
      if (inside(point[0]) && inside(point[1]) && !onGraph(s, ...near)) return { s, point, near };
    }
  }
  throw new Error('no point of the graph with a neighbour off it');
}

// The fingers' moves, from where the first lands: each case says what it marks.
const CASES = [
  {
    name: 'a finger landed a step off, slid onto the point and lifted marks that point',
    async play(page, g, { point, near }) {
      const from = latticePixel(g, ...near);
      const to = latticePixel(g, ...point);
      await touch(page, 'touchStart', [[from.x, from.y]]);
      assert.equal((await view(page))?.label, learnersPoint(near), 'the view names the point it landed on');
      for (let i = 1; i <= 4; i++) {
        await touch(page, 'touchMove', [[from.x, from.y + ((to.y - from.y) * i) / 4]]);
      }
      const shown = await view(page);
      assert.equal(shown?.label, learnersPoint(point), 'the view names the point slid onto');
      // The view leaves the finger free.
      const b = shown.box;
      assert.ok(
        to.x < b.left || to.x > b.right || to.y < b.top || to.y > b.bottom,
        `the view ${JSON.stringify(b)} covers the finger at ${to.x}, ${to.y}`,
      );
      assert.deepEqual((await state(page)).marks, [], 'nothing is marked while the finger is down');
      await touch(page, 'touchEnd', []);
      return [point];
    },
  },
  {
    name: 'a tap without sliding marks the point under it',
    async play(page, g, { point }) {
      const at = latticePixel(g, ...point);
      await touch(page, 'touchStart', [[at.x, at.y]]);
      await touch(page, 'touchEnd', []);
      return [point];
    },
  },
  {
    name: 'a finger lifted outside the board marks nothing',
    async play(page, g, { point }) {
      const at = latticePixel(g, ...point);
      await touch(page, 'touchStart', [[at.x, at.y]]);
      await touch(page, 'touchMove', [[g.boardX - 10, at.y]]);
      await touch(page, 'touchEnd', []);
      return [];
    },
  },
  {
    name: 'a second finger marks nothing',
    async play(page, g, { point, near }) {
      const at = latticePixel(g, ...point);
      const other = latticePixel(g, ...near);
      await touch(page, 'touchStart', [[at.x, at.y]]);
      await touch(page, 'touchStart', [
        [at.x, at.y],
        [other.x + 30, other.y + 30],
      ]);
      assert.equal(await view(page), null, 'the second finger hides the view');
      await touch(page, 'touchEnd', [[at.x, at.y]]);
      await touch(page, 'touchEnd', []);
      return [];
    },
  },
];

// One finger's event at `ms` milliseconds on a clock of the test's own: each
// event names the one finger it changes, and its time is the same however busy
// the machine, so that a slide is as quick as it is meant to be.
const finger = (page, type, id, { x, y }, ms) =>
  page.cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: [{ id, x, y }],
    timestamp: 1.7e9 + ms / 1000,
  });

// A quick slide of finger `id` from `from` by `dx` CSS pixels across, an event
// every 8 ms from `ms`; returns the time it lifts.
async function quickSlide(page, id, from, dx, ms) {
  await finger(page, 'touchStart', id, from, ms);
  for (let i = 1; i <= 6; i++)
    await finger(page, 'touchMove', id, { x: from.x + (dx * i) / 6, y: from.y }, ms + 8 * i);
  await finger(page, 'touchEnd', id, { x: from.x + dx, y: from.y }, ms + 56);
  return ms + 56;
}

// The view's ring for the keyboard: its box, or null while hidden.
const ring = (page) => page.evaluate(new Function(RING_BOX));

// Touch input is Chromium's own (the other engines' automation gives no fingers).
forEachEngine({ engines: ['chromium'], title: (engine) => `${engine}: touch` }, (web) => {
  for (const device of DEVICES) {
    describe(`${device.name}, ${device.width}x${device.height} at ${device.dpr}x`, () => {
      for (const c of CASES) {
        test(c.name, { timeout: 60000 }, async () => {
          const page = await open(web, device);
          const question = await marking(page);
          const marked = await c.play(page, await geometry(page), question);
          assert.equal(await view(page), null, 'the view is hidden once the finger is up');
          assert.deepEqual((await state(page)).marks.map(String).sort(), marked.map(String).sort());
          assertClean(page);
          await closePage(page);
        });
      }

      // The mouse and the pen take the point as they press, before they lift.
      for (const pointerType of ['mouse', 'pen']) {
        test(`the ${pointerType} takes the point as it presses`, { timeout: 60000 }, async () => {
          const page = await open(web, device);
          const { point } = await marking(page);
          const at = latticePixel(await geometry(page), ...point);
          const mouse = (type, buttons) =>
            page.cdp.send('Input.dispatchMouseEvent', {
              type,
              x: at.x,
              y: at.y,
              button: 'left',
              buttons,
              clickCount: 1,
              pointerType,
            });
          await mouse('mousePressed', 1);
          assert.deepEqual((await state(page)).marks, [point], 'marked on the press');
          assert.equal(await view(page), null, 'no view for the mouse or the pen');
          await mouse('mouseReleased', 0);
          assert.deepEqual((await state(page)).marks, [point]);
          assertClean(page);
          await closePage(page);
        });
      }
    });
  }

  // Chromium follows a quick slide with a fling, and takes a tap that comes
  // within a moment of it as the fling's end, with no click; the tap still presses.
  test(
    'a tap on 出題 just after a quick slide on the board poses the next question',
    { timeout: 60000 },
    async () => {
      const page = await open(web, DEVICES[0]);
      for (let question = 1; question <= 3; question++) {
        // The question played to its end with the mouse: a point on the board's edge lies on a
        // fraction of a CSS pixel at a phone's scale, so each click is nudged a pixel inward.
        const s = await state(page);
        await press(page, rightAnswer(s));
        const g = await geometry(page);
        for (const point of graphPoints(s).slice(0, neededMarks(s))) {
          const at = latticePixel(g, ...point);
          await page.mouse.click(at.x - Math.sign(point[0]), at.y - Math.sign(point[1]));
        }
        assert.equal((await state(page)).marks.length, neededMarks(s), `question ${question} done`);
        const lifted = await quickSlide(page, 1, latticePixel(g, -6, -6), 150, 0);
        const next = await centreOf(page, 'Command1');
        await finger(page, 'touchStart', 2, next, lifted + 40);
        await finger(page, 'touchEnd', 2, next, lifted + 100);
        assert.equal(
          (await state(page)).number,
          s.number + 1,
          `question ${question}: the tap posed the next`,
        );
      }
      assertClean(page);
      await closePage(page);
    },
  );

  // A finger's slide that begins off the board, sideways from the screen's
  // edge, is Chromium's swipe back through the history where the page allows it.
  test('no slide from the edge of the screen leaves the page', { timeout: 60000 }, async () => {
    const device = DEVICES[0];
    const page = await web.open({
      width: device.width,
      height: device.height,
      dpr: device.dpr,
      touch: true,
      beforeLoad: async (p) => {
        await p.goto('data:text/html,<title>before</title>'); // a page to go back to
        await p.setViewport({ ...device, deviceScaleFactor: device.dpr, hasTouch: true });
      },
    });
    page.cdp = await page.createCDPSession();
    const g = await geometry(page);
    const starts = [
      { x: 1, y: 10 }, // the page's ground above the form
      { x: 1, y: g.formY + 20 }, // the title
      { x: 1, y: device.height - 10 }, // the ground below
    ];
    let ms = 0;
    for (const [i, from] of starts.entries()) {
      ms = (await quickSlide(page, i + 1, from, device.width - 40, ms)) + 500;
      // Two frames later, the same page, or what it went to.
      const here = await page
        .evaluate(
          () =>
            new Promise((resolve) =>
              requestAnimationFrame(() =>
                requestAnimationFrame(() => resolve([location.href, !!window.ravelto])),
              ),
            ),
        )
        .catch((error) => [`elsewhere (${error.message})`, false]);
      assert.deepEqual(here, [web.url, true], `after a slide from ${from.x}, ${from.y}`);
    }
    assertClean(page);
    await closePage(page);
  });

  // The ring shows after a key, and a finger's action after it takes it away,
  // its lift as much as its landing.
  test('a key while a finger rests, then the finger lifts: no ring', { timeout: 60000 }, async () => {
    const page = await open(web, DEVICES[0]);
    const { s, point } = await marking(page);
    const at = latticePixel(await geometry(page), ...point);
    await finger(page, 'touchStart', 1, at, 0);
    assert.equal(await ring(page), null, 'no ring while the finger rests');
    await page.keyboard.press('ArrowRight');
    assert.ok(await ring(page), 'the ring after the key');
    await finger(page, 'touchEnd', 1, at, 300);
    assert.deepEqual((await state(page)).marks, [point], `the finger took ${point}, in question ${s.number}`);
    assert.equal(await ring(page), null, 'no ring after the finger lifted');
    assertClean(page);
    await closePage(page);
  });

  // A screen reader's activation of a cell is a click() on it: every one of the
  // 289, in turn, marks and says exactly what Space on that point does.
  test('a click on each cell is Space on its point', { timeout: 120000 }, async () => {
    const page = await open(web, DEVICES[0]);
    let s = (await marking(page)).s;
    s = { ...s, marks: [] };
    await page.evaluate(new Function(LISTEN));
    await page.waitForFunction(() => document.querySelectorAll('#form [role="gridcell"]').length === 289);
    let done = false;
    for (const [X, Y] of latticePoints().sort((a, b) => a[1] - b[1] || a[0] - b[0])) {
      const cell = (Y + 8) * 17 + (X + 8);
      await page.evaluate((i) => document.querySelectorAll('#form [role="gridcell"]')[i].click(), cell);
      await new Promise((resolve) => setTimeout(resolve, 0));
      const heard = await page.evaluate(new Function(HEARD));
      const now = await state(page);
      let expected = s.marks;
      let said = [];
      if (!done && onGraph(s, X, Y)) {
        const marked = s.marks.some(([a, b]) => a === X && b === Y);
        expected = marked ? s.marks.filter(([a, b]) => a !== X || b !== Y) : [...s.marks, [X, Y]];
      }
      const next = { ...s, marks: expected };
      if (!done) said = expected.length === neededMarks(s) ? [] : [pressResult(next, [X, Y])];
      assert.deepEqual(
        now.marks.map(String).sort(),
        expected.map(String).sort(),
        `after a click on (${X}, ${Y})`,
      );
      assert.deepEqual(heard, said, `heard after a click on (${X}, ${Y})`);
      done = done || expected.length === neededMarks(s);
      s = next;
    }
    assert.ok(done, 'the clicks finished the question');
    assertClean(page);
    await closePage(page);
  });
});

// Fingers one by one through puppeteer's touchscreen, in each engine that has
// them (in Chromium two fingers down at once are its pinch to zoom, which takes
// them from the page; in Firefox they stay with it). A finger that rests while
// a second, off the board, comes and goes keeps the touch ended: a third finger
// tapped on the board takes nothing, nor does the first as it lifts; once all
// have lifted, a tap takes its point again.
forEachEngine({ engines: PUPPETEER_ENGINES, title: (engine) => `${engine}: fingers` }, (web) => {
  test('a finger tapped on the board while another rests marks nothing', { timeout: 60000 }, async () => {
    const { width, height, dpr } = DEVICES[1];
    const page = await web.open({ width, height, dpr, touch: true });
    const s = await state(page);
    await press(page, rightAnswer(s));
    await page.waitForFunction(() => document.querySelector('[data-name="Command11"]').hidden);
    const g = await geometry(page);
    const [point, other] = graphPoints(s);
    const first = latticePixel(g, ...other);
    const at = latticePixel(g, ...point);
    const resting = await page.touchscreen.touchStart(first.x, first.y);
    assert.ok(await view(page), 'the first finger shows the view');
    const second = await page.touchscreen.touchStart(g.boardX - 20, first.y);
    await second.end();
    const third = await page.touchscreen.touchStart(at.x, at.y);
    assert.equal(await view(page), null, 'a finger while another rests shows no view');
    await third.end();
    await resting.end();
    assert.deepEqual((await state(page)).marks, [], 'nothing marked while a finger rested');
    await page.touchscreen.tap(at.x, at.y);
    assert.deepEqual((await state(page)).marks, [point], 'a lone tap marks again');
    assertClean(page);
    await closePage(page);
  });
});
