// The board's grid, read from the canvas and from the screen: crisp black lines
// on light yellow, each where and as wide as the board's pixel rule puts it,
// at every scale of the form and the screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  BLACK,
  LIGHT_YELLOW,
  PIXELS_PER_UNIT,
  RED,
  assertClean,
  boardDevicePixel,
  canvasPixels,
  closePage,
  differingPixels,
  geometry,
  graphPoints,
  gridLine,
  latticePixel,
  press,
  rgb,
  rightAnswer,
  screenshotOf,
  setRatio,
  state,
} from './lib.js';
import { forEachEngine } from './engines.js';

// The runs of black along a line of pixels, as [first, length]; every pixel
// must be pure black or the board's light yellow.
function darkRuns(image, { row, column }) {
  const runs = [];
  const length = row !== undefined ? image.width : image.height;
  let start = -1;
  for (let i = 0; i <= length; i++) {
    const colour =
      i < length ? (row !== undefined ? rgb(image, i, row) : rgb(image, column, i)) : LIGHT_YELLOW;
    const dark = colour.join() === BLACK.join();
    assert.ok(
      dark || colour.join() === LIGHT_YELLOW.join(),
      `blurred pixel ${colour} at ${row !== undefined ? `${i}, ${row}` : `${column}, ${i}`}`,
    );
    if (dark && start < 0) start = i;
    if (!dark && start >= 0) {
      runs.push([start, i - start]);
      start = -1;
    }
  }
  return runs;
}

// Where the board puts the line through lattice coordinate i, in device pixels
// at `k` device pixels per logical pixel: each logical edge e of its logical
// pixels lies on device pixel round(e k).
function expectedRun(i, k) {
  const { first, width } = gridLine(i);
  const from = Math.round(first * k);
  return [from, Math.round((first + width) * k) - from];
}

// A row between the lattice rows 0 and 1 and a column between the lattice columns 3 and 4.
const between = (units, k) => Math.floor(units * PIXELS_PER_UNIT * k);

function assertGrid(board, k) {
  const side = Math.round(200 * k);
  assert.equal(board.width, side);
  assert.equal(board.height, side);
  const expected = Array.from({ length: 17 }, (_, n) => expectedRun(n - 8, k));
  assert.deepEqual(darkRuns(board, { row: between(8.5, k) }), expected, 'the upright lines');
  assert.deepEqual(darkRuns(board, { column: between(11.5, k) }), expected, 'the level lines');
}

// The board as the screen shows it, pixel for pixel the canvas's own pixels.
async function assertShownAsDrawn(page, board) {
  const shown = await screenshotOf(page, '#form canvas');
  assert.equal(shown.width, board.width, "the board on the screen at the canvas's resolution");
  assert.equal(differingPixels(shown, board), 0, 'the screen shows the board as drawn');
}

forEachEngine((web) => {
  const cases = [
    { dpr: 1, scale: 1 },
    { dpr: 2, scale: 1 },
    { dpr: 1, scale: 1.5 },
    { dpr: 2, scale: 1.5 },
  ];
  for (const { dpr, scale } of cases) {
    test(`a crisp grid at devicePixelRatio ${dpr}, form scale ${scale}`, { timeout: 60000 }, async () => {
      const page = await web.open({ dpr, scale });
      const g = await geometry(page);
      assert.equal(g.scale, scale);
      const k = scale * dpr;
      await press(page, rightAnswer(await state(page))); // uncovers the board
      const board = await canvasPixels(page);
      assertGrid(board, k);
      await assertShownAsDrawn(page, board);
      assertClean(page);
      await closePage(page);
    });
  }

  test('at 1x the lines lie where the desktop board has them', { timeout: 60000 }, async () => {
    const page = await web.open();
    const runs = darkRuns(await canvasPixels(page), { row: between(8.5, 1) });
    assert.deepEqual(runs[0], [0, 1], 'x = -8 on the left edge');
    assert.deepEqual(runs[8], [97, 4], 'the axis');
    assert.deepEqual(runs[9], [111, 1], 'x = 1');
    assert.deepEqual(runs[13], [160, 2], 'x = 5');
    assert.deepEqual(runs[16], [198, 1], 'x = 8, inside the right edge');
    assertClean(page);
    await closePage(page);
  });

  test('a new screen scale draws the board anew, marks and all', { timeout: 60000 }, async () => {
    const page = await web.open();
    const s = await state(page);
    await press(page, rightAnswer(s));
    // A point whose disc keeps clear of the row and the column the grid is read along.
    const point = graphPoints(s).find(([X, Y]) => Y !== 0 && Y !== 1 && X !== 3 && X !== 4);
    const at = latticePixel(await geometry(page), ...point);
    await page.mouse.click(at.x, at.y);
    const at1 = await canvasPixels(page);

    await setRatio(page, 2);
    const at2 = await canvasPixels(page);
    assertGrid(at2, 2);
    const p = boardDevicePixel(...point, 2);
    assert.deepEqual(rgb(at2, p.x, p.y), RED, 'the mark is kept');
    await assertShownAsDrawn(page, at2);
    assert.deepEqual((await state(page)).marks, [point]);

    await setRatio(page, 1);
    assert.equal(differingPixels(await canvasPixels(page), at1), 0, 'back at 1x, the board as it was');
    assertClean(page);
    await closePage(page);
  });
});
