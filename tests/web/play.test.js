// Plays the page with real input at pixel positions, as a learner would: the
// mouse with each of its buttons, touch taps and the keyboard.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import {
  ANSWERS,
  ENGINES,
  RED,
  SITE,
  TEXT,
  assertClean,
  boardDevicePixel,
  canvasPixels,
  centreOf,
  closePage,
  controls,
  countColour,
  describeDifference,
  differingPixels,
  formPixel,
  geometry,
  graphPoints,
  hint,
  latticePixel,
  latticePoints,
  launch,
  markInstruction,
  onGraph,
  openPage,
  pointsToMark,
  press,
  rgb,
  rightAnswer,
  screenshotOf,
  state,
  wrongDirection,
  wrongFamily,
} from './lib.js';

const BUTTONS = ['left', 'right', 'middle'];

let server;
before(async () => {
  server = await serve(SITE);
});
after(async () => {
  await server?.close();
});

// Where the learner's graph runs, as the distance in board units from a point to it.
function distanceToGraph(s, X, Y) {
  if (s.kind === 4) {
    let best = Infinity;
    for (let x = -8; x <= 8; x += 0.01) {
      if (Math.abs(x) < 0.05) continue;
      best = Math.min(best, Math.hypot(X - x, Y + s.coefficient / x));
    }
    return best;
  }
  const m = s.kind === 1 ? s.coefficient : s.kind === 2 ? 1 / s.denominator : s.coefficient / s.denominator;
  return Math.abs(Y + m * X) / Math.hypot(1, m);
}

// Is a pixel within `reach` device pixels of (x, y) pure red?
function redNear(image, { x, y }, reach) {
  for (let dy = -reach; dy <= reach; dy++) {
    for (let dx = -reach; dx <= reach; dx++) {
      const px = x + dx;
      const py = y + dy;
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      if (rgb(image, px, py).join() === RED.join()) return true;
    }
  }
  return false;
}

// The red answer graph runs through every lattice point of the question's graph
// and nowhere near the lattice points a unit or more away from it.
function assertAnswerGraph(image, s, k) {
  for (const [X, Y] of latticePoints()) {
    const at = boardDevicePixel(X, Y, k);
    if (at.x >= image.width || at.y >= image.height) continue;
    if (onGraph(s, X, Y)) {
      assert.ok(redNear(image, at, Math.ceil(k)), `the answer graph misses ${X}, ${Y}`);
    } else if (distanceToGraph(s, X, Y) > 1) {
      assert.notDeepEqual(rgb(image, at.x, at.y), RED, `red at ${X}, ${Y}, away from the graph`);
    }
  }
}

function assertShapeChoice(form, number) {
  assert.equal(form.Label1.text, TEXT.number(number));
  assert.equal(form.Label10.text, TEXT.askShape);
  for (const name of ANSWERS) assert.ok(form[name].visible, `${name} shows`);
  assert.equal(form.Command1.visible, false);
  assert.equal(form.Label9.visible, false);
}

for (const engine of ENGINES) {
  describe(engine, () => {
    let browser;
    before(async () => {
      browser = await launch(engine);
    });
    after(async () => {
      await browser?.close();
    });

    // The form at its own size on ordinary and double-density screens, and filling a larger window.
    for (const { dpr, scale } of [
      { dpr: 1, scale: 1 },
      { dpr: 2, scale: 1 },
      { dpr: 1, scale: 1.5 },
    ]) {
      const name = `one question of each kind from shape to the next, mouse at devicePixelRatio ${dpr}, form scale ${scale}`;
      test(name, { timeout: 240000 }, async () => {
        const page = await openPage(browser, server.url, { dpr, scale });
        const g = await geometry(page);
        assert.equal(g.scale, scale);
        const k = g.scale * dpr;
        const emptyGrid = await canvasPixels(page);
        assert.equal(emptyGrid.width, Math.round(200 * k));
        const played = new Set();

        for (let q = 0; played.size < 4; q++) {
          assert.ok(q < 60, `60 questions and still not every kind: ${[...played]}`);
          const s = await state(page);
          const number = q + 1;
          assert.equal(s.number, number);
          assertShapeChoice(await controls(page), number);
          const mark = (i) => BUTTONS[(q + i) % BUTTONS.length];

          // The right and middle buttons pick nothing, even on the right answer.
          await press(page, rightAnswer(s), 'right');
          await press(page, rightAnswer(s), 'middle');
          // The other direction of the same family shows nothing.
          await press(page, wrongDirection(s));
          assertShapeChoice(await controls(page), number);
          // The other family shows its hint.
          await press(page, wrongFamily(s));
          let form = await controls(page);
          assert.deepEqual(form.Label9, { text: hint(s), visible: true });
          assert.ok(ANSWERS.every((name) => form[name].visible));
          assert.equal(form.Label10.text, TEXT.askShape);
          assert.deepEqual((await state(page)).marks, []);

          await press(page, rightAnswer(s));
          form = await controls(page);
          for (const name of ANSWERS) assert.equal(form[name].visible, false, `${name} hides`);
          assert.equal(form.Label9.visible, false);
          assert.equal(form.Label10.text, markInstruction(s));

          // A point off the graph is ignored.
          const off = latticePoints().find(([X, Y]) => !onGraph(s, X, Y) && Math.abs(X) + Math.abs(Y) <= 4);
          let at = latticePixel(g, ...off);
          await page.mouse.click(at.x, at.y, { button: mark(0) });
          assert.deepEqual((await state(page)).marks, [], `off the graph at ${off}`);

          // A second click on a marked point takes the mark away and shows the grid again.
          const points = pointsToMark(s);
          const first = boardDevicePixel(...points[0], k);
          at = latticePixel(g, ...points[0]);
          await page.mouse.click(at.x, at.y, { button: mark(1) });
          assert.deepEqual((await state(page)).marks, [points[0]]);
          assert.deepEqual(rgb(await canvasPixels(page), first.x, first.y), RED);
          await page.mouse.click(at.x, at.y, { button: mark(2) });
          assert.deepEqual((await state(page)).marks, []);
          assert.deepEqual(rgb(await canvasPixels(page), first.x, first.y), rgb(emptyGrid, first.x, first.y));

          let redBefore = 0;
          for (const [i, point] of points.entries()) {
            at = latticePixel(g, ...point);
            await page.mouse.click(at.x, at.y, { button: mark(i) });
            const now = await state(page);
            assert.equal(now.marks.length, i + 1, `after marking ${point} with the ${mark(i)} button`);
            assert.ok(
              now.marks.some(([X, Y]) => X === point[0] && Y === point[1]),
              `${point} is marked`,
            );
            const board = await canvasPixels(page);
            const p = boardDevicePixel(...point, k);
            assert.deepEqual(rgb(board, p.x, p.y), RED, `a red disc at ${point}`);
            if (i < points.length - 1) {
              form = await controls(page);
              assert.equal(form.Command1.visible, false);
              assert.equal(form.Label10.text, markInstruction(s));
              redBefore = countColour(board, RED);
            }
          }

          form = await controls(page);
          assert.equal(form.Command1.visible, true);
          assert.equal(form.Command1.text, TEXT.next);
          assert.equal(form.Label9.visible, false);
          assert.equal(form.Label10.text, TEXT.done);
          const done = await canvasPixels(page);
          // The last disc and the graph: the graph alone is well over 200 pixels long.
          assert.ok(countColour(done, RED) > redBefore + 200 * k * k, 'the answer graph is drawn');
          assertAnswerGraph(done, s, k);

          // Once done, presses on the board change nothing, not even on a marked point.
          const shot = await screenshotOf(page, '#form');
          const before = await state(page);
          for (const [X, Y, button] of [
            [0, 0, 'left'],
            [-3, 2, 'right'],
            [8, 8, 'middle'],
            [...points[0], 'left'],
          ]) {
            at = latticePixel(g, X, Y);
            await page.mouse.click(at.x, at.y, { button });
          }
          assert.deepEqual(await state(page), before);
          const shotAfter = await screenshotOf(page, '#form');
          assert.equal(
            differingPixels(shot, shotAfter),
            0,
            `the form changed in the done stage: ${describeDifference(shot, shotAfter)}`,
          );

          await press(page, 'Command1');
          assertShapeChoice(await controls(page), number + 1);
          const next = await state(page);
          assert.equal(next.number, number + 1);
          assert.deepEqual(next.marks, []);
          assert.equal(
            differingPixels(await canvasPixels(page), emptyGrid),
            0,
            'the next question starts on the empty grid',
          );
          played.add(s.kind);
        }
        assertClean(page);
        await closePage(page);
      });
    }

    test('a touch tap picks and marks exactly once', { timeout: 60000 }, async () => {
      const page = await openPage(browser, server.url, { touch: true });
      const g = await geometry(page);
      const s = await state(page);
      const tap = async (X, Y) => {
        const at = latticePixel(g, X, Y);
        await page.touchscreen.tap(at.x, at.y);
      };

      const answer = rightAnswer(s);
      const box = await page.$eval(`[data-name="${answer}"]`, (el) => el.getBoundingClientRect().toJSON());
      await page.touchscreen.tap(Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2));
      assert.equal((await controls(page))[answer].visible, false, 'a tap on the right answer picks it');

      const points = pointsToMark(s);
      await tap(...points[0]);
      assert.deepEqual((await state(page)).marks, [points[0]], 'one tap, one mark');
      await tap(...points[0]);
      assert.deepEqual((await state(page)).marks, [], 'a second tap takes it away');
      for (const [i, point] of points.entries()) {
        await tap(...point);
        assert.equal((await state(page)).marks.length, i + 1, `after tapping ${point}`);
      }
      assert.equal((await controls(page)).Label10.text, TEXT.done);

      const box1 = await page.$eval('[data-name="Command1"]', (el) => el.getBoundingClientRect().toJSON());
      await page.touchscreen.tap(Math.round(box1.x + box1.width / 2), Math.round(box1.y + box1.height / 2));
      assertShapeChoice(await controls(page), 2);
      assertClean(page);
      await closePage(page);
    });

    // A long press cannot be made through either engine's automation (no
    // context menu comes of a held touch there); the right button stands for it.
    test(
      'no context menu, no autoscroll and no text selection anywhere on the form',
      { timeout: 60000 },
      async () => {
        const page = await openPage(browser, server.url);
        const g = await geometry(page);
        await page.evaluate(() => {
          window.seen = [];
          for (const type of ['contextmenu', 'mousedown']) {
            window.addEventListener(type, (e) =>
              window.seen.push({
                type,
                button: e.button,
                name: e.target.dataset?.name || e.target.tagName,
                prevented: e.defaultPrevented,
              }),
            );
          }
        });
        const s = await state(page);
        const places = [
          ['Label1', { x: 80, y: 96 }],
          ['Label10', { x: 100, y: 272 }],
          ['Image2', { x: 200, y: 40 }],
          ['Image1', { x: 270, y: 300 }],
          ['the form itself', { x: 204, y: 150 }],
          ['Label3', { x: 30, y: 160 }],
        ];
        const rightClicks = [];
        for (const [what, p] of places) {
          const at = formPixel(g, p.x, p.y);
          await page.mouse.click(at.x, at.y, { button: 'right' });
          rightClicks.push(what);
        }
        await press(page, rightAnswer(s), 'right');
        rightClicks.push(rightAnswer(s));
        await press(page, rightAnswer(s));
        const point = graphPoints(s)[0];
        const at = latticePixel(g, ...point);
        await page.mouse.click(at.x, at.y, { button: 'right' });
        rightClicks.push('Picture1');
        assert.deepEqual((await state(page)).marks, [point], 'the right button marks');
        await page.mouse.click(at.x, at.y, { button: 'middle' });
        assert.deepEqual((await state(page)).marks, [], 'the middle button takes the mark away');

        const seen = await page.evaluate(() => window.seen);
        const menus = seen.filter((e) => e.type === 'contextmenu');
        assert.equal(menus.length, rightClicks.length, 'each right click asks for a menu');
        for (const e of menus) assert.ok(e.prevented, `a context menu on ${e.name}`);
        const middle = seen.filter((e) => e.type === 'mousedown' && e.button === 1);
        for (const e of middle) assert.ok(e.prevented, `the middle button's default on ${e.name}`);

        // Double clicks, a triple click and a drag over the texts select nothing.
        const label1 = await centreOf(page, 'Label1');
        const label10 = await centreOf(page, 'Label10');
        await page.mouse.click(label1.x, label1.y, { count: 2 });
        await page.mouse.click(label10.x, label10.y, { count: 3 });
        await page.mouse.move(Math.round(g.formX + 10), Math.round(g.formY + 120));
        await page.mouse.down();
        await page.mouse.move(Math.round(g.formX + 200), Math.round(g.formY + 280), { steps: 5 });
        await page.mouse.up();
        assert.equal(await page.evaluate(() => getSelection().toString()), '');
        assertClean(page);
        await closePage(page);
      },
    );

    // Rounded corners would leave the board showing, and taking taps, where four buttons meet.
    test(
      'while the answer buttons show, not one pixel of the board is left uncovered',
      { timeout: 60000 },
      async () => {
        const page = await openPage(browser, server.url);
        const uncovered = await page.evaluate(() => {
          const board = document.querySelector('#form > canvas');
          const r = board.getBoundingClientRect();
          const out = [];
          for (let y = Math.ceil(r.top); y < r.bottom; y++) {
            for (let x = Math.ceil(r.left); x < r.right; x++)
              if (document.elementFromPoint(x, y) === board) out.push([x, y]);
          }
          return out;
        });
        assert.deepEqual(uncovered, [], 'CSS pixels where the board lies on top');
        await closePage(page);
      },
    );

    test(
      'the keyboard moves through the board and the buttons, picks and poses',
      { timeout: 60000 },
      async () => {
        const page = await openPage(browser, server.url);
        const s = await state(page);
        const focused = () =>
          page.evaluate(() => {
            const el = document.activeElement;
            return el?.closest('#form > [data-name]')?.dataset.name || el?.tagName;
          });
        await page.focus('#form canvas');
        const visited = [await focused()];
        for (let i = 0; i < 4; i++) {
          await page.keyboard.press('Tab');
          visited.push(await focused());
        }
        assert.deepEqual(visited, ['Picture1', ...ANSWERS]);
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        assert.equal(await focused(), 'Command13');

        await page.focus(`[data-name="${rightAnswer(s)}"]`);
        await page.keyboard.press(' ');
        assert.equal((await controls(page)).Label10.text, markInstruction(s));

        const g = await geometry(page);
        for (const point of pointsToMark(s)) {
          const at = latticePixel(g, ...point);
          await page.mouse.click(at.x, at.y);
        }
        assert.equal(await focused(), 'Command1', 'done: the focus moves on to 出題');
        // With the answer buttons gone, the board and "出題" are the stops.
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        assert.equal(await focused(), 'Picture1');
        await page.keyboard.press('Tab');
        assert.equal(await focused(), 'Command1');
        await page.keyboard.press('Enter');
        assertShapeChoice(await controls(page), 2);
        assert.equal(await focused(), 'Command11');
        assertClean(page);
        await closePage(page);
      },
    );
  });
}
