// The form as the window changes: every control on whole device pixels at
// every size and screen scale, the board's picture exactly its box, and a
// resize that leaves the scale alone costs no fetch.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { FORM_HEIGHT, FORM_WIDTH, assertClean, closePage, waitReady } from './lib.js';
import { forEachEngine } from './engines.js';

// Window sizes in CSS pixels and screen scales.
const WINDOWS = [
  { width: 414, height: 318, dpr: 1 },
  { width: 1000, height: 700, dpr: 1 },
  { width: 777, height: 555, dpr: 1.25 },
  { width: 414, height: 318, dpr: 2 },
  { width: 1280, height: 720, dpr: 1.5 },
  { width: 500, height: 900, dpr: 3 },
  { width: 300, height: 200, dpr: 1 },
  { width: 360, height: 740, dpr: 3 },
  { width: 320, height: 568, dpr: 2 },
];

// The form's box and its controls' boxes in CSS pixels, and the board's picture.
async function boxes(page) {
  return page.evaluate(() => ({
    dpr: devicePixelRatio,
    boxes: [document.getElementById('form'), ...document.querySelectorAll('#form > *')].map((el) => {
      const b = el.getBoundingClientRect();
      return {
        name: el.dataset.name || 'form',
        x: b.x,
        y: b.y,
        width: b.width,
        height: b.height,
        hidden: el.hidden,
      };
    }),
    canvas: {
      width: document.querySelector('#form canvas').width,
      height: document.querySelector('#form canvas').height,
    },
  }));
}

const formBox = (seen) => {
  const { x, y, width, height } = seen.boxes[0];
  return { x, y, width, height };
};

forEachEngine((web) => {
  test(
    'every control on whole device pixels at every window size and screen scale',
    { timeout: 90000 },
    async () => {
      for (const w of WINDOWS) {
        const page = await web.open({ dpr: w.dpr, width: w.width, height: w.height });
        const where = `${w.width}x${w.height} at ${w.dpr}x`;
        const seen = await boxes(page);
        assert.equal(seen.dpr, w.dpr, where);
        // As large as the window holds the whole form, up or down.
        const scale = Math.min(w.width / FORM_WIDTH, w.height / FORM_HEIGHT);
        // Layout keeps places in fractions of a CSS pixel (1/64 in some engines), a
        // control's on top of the form's, and painting snaps them to the device pixel
        // they round to.
        const whole = (v) => Math.abs(v * w.dpr - Math.round(v * w.dpr)) <= (2 * w.dpr) / 64 + 1e-9;
        for (const box of seen.boxes.filter((b) => !b.hidden)) {
          for (const side of ['x', 'y', 'width', 'height']) {
            assert.ok(
              whole(box[side]),
              `${where}: ${box.name}'s ${side} ${box[side]} is not on a device pixel`,
            );
          }
        }
        const form = formBox(seen);
        assert.ok(
          Math.abs(form.width - FORM_WIDTH * scale) <= 1 / w.dpr,
          `${where}: the form is ${form.width} wide`,
        );
        // Centred in the window.
        const near = (v, to) => Math.abs(v - to) <= 1 / w.dpr;
        assert.ok(near(form.x, (w.width - form.width) / 2), `${where}: the form at x ${form.x}`);
        assert.ok(near(form.y, (w.height - form.height) / 2), `${where}: the form at y ${form.y}`);
        const side = Math.round(200 * scale * w.dpr);
        assert.deepEqual(seen.canvas, { width: side, height: side }, `${where}: the board's picture`);
        const board = seen.boxes.find((b) => b.name === 'Picture1');
        assert.equal(Math.round(board.width * w.dpr), side, `${where}: the board's box is its picture`);
        assert.equal(Math.round(board.height * w.dpr), side, `${where}: the board's box is its picture`);
        assertClean(page);
        await closePage(page);
      }
    },
  );

  // Fails in an web.engine with scrollbars that take room (Firefox here) while
  // layout() measures the window with the old, larger form still overflowing
  // it: the scrollbars it measured without go away after it, and no event
  // comes to lay the form out again.
  test('after the window shrinks, the form fills it as after a fresh load', { timeout: 90000 }, async () => {
    const page = await web.open({ width: 1280, height: 1000 });
    for (const [width, height] of [
      [500, 900],
      [1280, 720],
      [414, 600],
      [1000, 1000],
      [450, 400],
    ]) {
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      await page.evaluate(
        () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 100))),
      );
      const fresh = await web.open({ width, height });
      assert.deepEqual(
        formBox(await boxes(page)),
        formBox(await boxes(fresh)),
        `the form after shrinking to ${width}x${height}`,
      );
      assertClean(fresh);
      await closePage(fresh);
    }
    assertClean(page);
    await closePage(page);
  });

  // Fails while layout() sets every picture's address again on each call:
  // the browser then asks for each picture again (and drops a load in flight)
  // on every resize event of a window being dragged.
  test('a resize that keeps the scale asks for nothing', { timeout: 60000 }, async () => {
    const page = await web.open();
    const asked = [];
    page.on('request', (r) => asked.push(r.url().replace(web.url, '')));
    const settle = () =>
      page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
    for (const width of [430, 470, 414, 450, 420, 414]) {
      await page.setViewport({ width, height: FORM_HEIGHT, deviceScaleFactor: 1 });
      await waitReady(page);
      await settle();
    }
    await settle();
    assert.deepEqual(asked, [], 'asked for again after resizes at scale 1');
    assertClean(page);
    await closePage(page);
  });
});
