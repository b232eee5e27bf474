// Touch on the board through Chromium's own touch input, at a phone's and a
// tablet's size: a finger shows the point it would take in a magnified view
// and takes it as it lifts; lifted off the board, or joined by a second
// finger, it takes nothing; the mouse and the pen still take the point as they
// press. And a click on a point's cell that no pointer made (a screen reader's
// activation) marks exactly as Space on that point.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import {
  SITE,
  launch,
  openPage,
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
} from './lib.js';

let server;
let browser;
before(async () => {
  server = await serve(SITE);
  browser = await launch('chromium');
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const DEVICES = [
  { name: 'phone', width: 390, height: 844, dpr: 3, isMobile: true },
  { name: 'tablet', width: 1024, height: 768, dpr: 2, isMobile: false },
];

async function open(device) {
  const viewport = {
    width: device.width,
    height: device.height,
    deviceScaleFactor: device.dpr,
    isMobile: device.isMobile,
    hasTouch: true,
  };
  const page = await openPage(browser, server.url, {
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

for (const device of DEVICES) {
  describe(`${device.name}, ${device.width}x${device.height} at ${device.dpr}x`, () => {
    for (const c of CASES) {
      test(c.name, { timeout: 60000 }, async () => {
        const page = await open(device);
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
        const page = await open(device);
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

// A screen reader's activation of a cell is a click() on it: every one of the
// 289, in turn, marks and says exactly what Space on that point does.
test('a click on each cell is Space on its point', { timeout: 120000 }, async () => {
  const page = await open(DEVICES[0]);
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
