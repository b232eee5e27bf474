// Plays the page with real input at pixel positions, as a learner would: touch
// taps, the right and middle buttons and drags that open, scroll and select
// nothing, and the keyboard. Whole questions with each mouse button are played
// in every engine by the scenario table.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  ANSWERS,
  TEXT,
  assertClean,
  assertShapeChoice,
  centreOf,
  closePage,
  controls,
  formPixel,
  geometry,
  graphPoints,
  latticePixel,
  markInstruction,
  pointsToMark,
  press,
  rightAnswer,
  state,
} from './lib.js';
import { forEachEngine } from './engines.js';

forEachEngine((web) => {
  test('a touch tap picks and marks exactly once', { timeout: 60000 }, async () => {
    const page = await web.open({ touch: true });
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
      const page = await web.open();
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
      const page = await web.open();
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
      const page = await web.open();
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
