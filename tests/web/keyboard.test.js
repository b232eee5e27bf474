// The page played with the keyboard, beyond the whole questions the scenario
// table plays with it: at the board's edge and Home, a covered or done board,
// the cursor's ring shown only while the keyboard is in use; and an automated
// accessibility audit (axe-core, WCAG 2.0 to 2.2 A and AA, best practice) finds
// nothing in any stage at a tablet's and a phone's size.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import {
  HEARD,
  LISTEN,
  RING_BOX,
  arrows,
  assertClean,
  canvasPixels,
  closePage,
  countColour,
  differingPixels,
  focused,
  focusedSpeech,
  geometry,
  graphPoints,
  key,
  latticePixel,
  neededMarks,
  playQuestion,
  pointName,
  rightAnswer,
  screenshot,
  state,
} from './lib.js';
import { forEachEngine } from './engines.js';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const RING = [0, 80, 208];

// Every text the live region takes from now on, in order.
async function listen(page) {
  await page.evaluate(new Function(LISTEN));
}

async function heard(page) {
  return page.evaluate(new Function(HEARD));
}

// The ring's box in CSS pixels of the page, or null while it is hidden.
async function ringBox(page) {
  return page.evaluate(new Function(RING_BOX));
}

async function audit(page, where) {
  await page.evaluate(AXE);
  const result = await page.evaluate(() =>
    window.axe.run(document, {
      runOnly: {
        type: 'tag',
        values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa', 'best-practice'],
      },
    }),
  );
  const found = result.violations.map(
    (v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`,
  );
  assert.deepEqual(found, [], `axe at ${where}`);
  return result.passes.length;
}

forEachEngine({ title: (engine) => `${engine}: the keyboard alone` }, (web) => {
  test(
    'at the edge an arrow says the point again, Home returns, and a covered or done board takes no key',
    { timeout: 60000 },
    async () => {
      const page = await web.open();
      await listen(page);
      const s = await state(page);
      // Covered: the board cannot be reached, and its keys do nothing.
      await page.evaluate(() => document.querySelector('#form > canvas').focus());
      await key(page, 'ArrowUp');
      await key(page, 'Space');
      assert.deepEqual(await heard(page), []);
      await page.focus(`#form > [data-name="${rightAnswer(s)}"]`);
      await key(page, 'Enter');
      assert.equal(await focused(page), 'Picture1');
      await heard(page);
      for (let i = 0; i < 8; i++) await key(page, 'ArrowLeft');
      assert.deepEqual(await heard(page), [], 'each move is said by the focus');
      assert.equal((await focusedSpeech(page))[0], pointName({ ...s, marks: [] }, [-8, 0]));
      // At the edge nothing changes: the point is said again, once for each press.
      await key(page, 'ArrowLeft');
      await key(page, 'ArrowLeft');
      const edge = pointName({ ...s, marks: [] }, [-8, 0]);
      assert.deepEqual(await heard(page), [edge, edge], 'an arrow at the edge says the point again');
      await key(page, 'Home');
      assert.deepEqual(await heard(page), []);
      assert.equal((await focusedSpeech(page))[0], pointName({ ...s, marks: [] }, [0, 0]));
      assert.equal(await page.evaluate(() => scrollX + scrollY), 0, 'the keys do not scroll the page');
      assertClean(page);
      await closePage(page);
    },
  );

  test('a learner who only uses the mouse never sees the ring', { timeout: 60000 }, async () => {
    const page = await web.open();
    await playQuestion(page);
    assert.equal(await ringBox(page), null);
    // The board on screen is exactly its canvas: nothing drawn over it.
    await key(page, 'Enter'); // 出題, from the keyboard
    const s = await state(page);
    const g = await geometry(page);
    const { x, y } = await page.$eval(`#form > [data-name="${rightAnswer(s)}"]`, (el) => {
      const b = el.getBoundingClientRect();
      return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    });
    await page.mouse.click(x, y);
    const at = latticePixel(g, ...graphPoints(s)[0]);
    await page.mouse.click(at.x, at.y);
    assert.equal(await focused(page), 'Picture1');
    assert.equal(await ringBox(page), null, 'no ring after the mouse');
    const shot = await screenshot(page, { x: g.boardX, y: g.boardY, width: 200, height: 200 });
    assert.equal(
      differingPixels(shot, await canvasPixels(page)),
      0,
      'the board shows exactly its own drawing',
    );
    // A key brings the ring; the next press of the mouse takes it away.
    await key(page, 'ArrowRight');
    assert.ok(await ringBox(page));
    const ringShot = await screenshot(page, { x: g.boardX, y: g.boardY, width: 200, height: 200 });
    assert.ok(countColour(ringShot, RING) > 0, 'the ring in its own blue');
    await page.mouse.click(g.formX + 20, g.formY + 272); // the instruction line
    assert.equal(await ringBox(page), null);
    assertClean(page);
    await closePage(page);
  });

  // A mouse button pressed while another is held comes as a move, not a press;
  // it is the mouse's input all the same, and so is a button's release.
  test('a further mouse button, or a button let go, takes the ring away', { timeout: 60000 }, async () => {
    const page = await web.open();
    const s = await state(page);
    await page.focus(`#form > [data-name="${rightAnswer(s)}"]`);
    await key(page, 'Space');
    const g = await geometry(page);
    const away = latticePixel(g, 7, 7);
    await page.mouse.move(away.x, away.y);
    await page.mouse.down({ button: 'right' });
    await key(page, 'ArrowRight');
    assert.ok(await ringBox(page), 'the ring after the key');
    await page.mouse.down({ button: 'left' });
    assert.equal(await ringBox(page), null, 'no ring after the left button, pressed while the right is held');
    await page.mouse.up({ button: 'left' });
    await key(page, 'ArrowRight');
    assert.ok(await ringBox(page), 'the ring after the next key');
    await page.mouse.up({ button: 'right' });
    assert.equal(await ringBox(page), null, 'no ring after the right button is let go');
    assertClean(page);
    await closePage(page);
  });

  for (const size of [
    { width: 1024, height: 768 },
    { width: 390, height: 844 },
  ]) {
    test(`axe finds nothing in any stage at ${size.width} × ${size.height}`, { timeout: 90000 }, async () => {
      const page = await web.open(size);
      const where = (stage) => `${size.width} × ${size.height}, ${stage}`;
      await audit(page, where('shape choice'));
      const s = await state(page);
      await page.focus(`#form > [data-name="${rightAnswer(s)}"]`);
      await key(page, 'Space');
      await key(page, 'ArrowRight');
      await audit(page, where('marking, the board focused'));
      let at = [1, 0];
      for (const point of graphPoints(s).slice(0, neededMarks(s))) {
        for (const name of arrows(at, point)) await key(page, name);
        await key(page, 'Space');
        at = point;
      }
      assert.equal((await state(page)).marks.length, neededMarks(s));
      await audit(page, where('done'));
      assertClean(page);
      await closePage(page);
    });
  }
});
