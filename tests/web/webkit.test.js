// The web page in WebKit (WebKitGTK's MiniBrowser through its WebDriver on a
// private Xvfb display): its texts, its grid at the window's scales and its
// collector of errors; judged by the same oracle as the other browsers' tests.
// Whole questions with the mouse and with the keyboard are played in WebKit
// too by the scenario table.
//   node --test tests/web/webkit.test.js    (after tools/build-web)
// Skipped when WebKitWebDriver is not installed (Debian: webkit2gtk-driver).
import { it, before } from 'node:test';
import assert from 'node:assert/strict';
import { ENGINES, forEachEngine } from './engines.js';
import { WebKitPage } from './pages.js';
import {
  BLACK,
  BOARD_SIDE,
  FORM_HEIGHT,
  FORM_WIDTH,
  LATTICE_MAX,
  LATTICE_MIN,
  LIGHT_YELLOW,
  TEXT,
  gridLine,
  pointsToMark,
  rightAnswer,
  shownTexts,
  unitsToPixels,
} from './oracle.js';
import { decodePng, rgb } from './png.js';

forEachEngine({ engines: ENGINES.filter((engine) => engine === 'webkit') }, (web) => {
  let session;
  let page;
  before(() => {
    session = web.browser;
    page = new WebKitPage(session, web.url);
  });

  it('shows its texts character for character', async () => {
    await page.open();
    assert.equal(await session.execute('return document.title;'), 'Ravelto');
    assert.equal(await session.execute('return document.documentElement.lang;'), 'ja');
    const shown = shownTexts(await page.controls());
    assert.deepEqual(
      {
        Label1: shown.Label1,
        Label2: shown.Label2,
        Label3: shown.Label3,
        Label9: shown.Label9,
        Label10: shown.Label10,
        Command1: shown.Command1,
      },
      {
        Label1: TEXT.number(1),
        Label2: '',
        Label3: TEXT.y,
        Label9: null,
        Label10: TEXT.askShape,
        Command1: null,
      },
    );
    assert.deepEqual(await page.problems(), [], 'errors reported in the page');
  });

  it("draws the grid on whole device pixels at the page's scale", async (t) => {
    await page.open();
    const s = await page.state();
    await page.press(rightAnswer(s));
    assert.equal(shownTexts(await page.controls()).Picture1, '', 'the board is uncovered');

    // The window as it was, to be put back at the end.
    const rect = await session.command('GET', '/window/rect');
    const start = await page.layout();
    const cases = [
      { name: 'a 1024×768 window', viewport: start.viewport },
      { name: 'scale 2', viewport: [FORM_WIDTH * 2, FORM_HEIGHT * 2] },
      { name: 'scale 1', viewport: [447, FORM_HEIGHT] }, // the window is at least 447 wide
      { name: 'scale 1.138', viewport: [500, 362] },
    ];
    for (const c of cases) {
      await t.test(`${c.name}, viewport ${c.viewport.join('×')}`, async () => {
        await page.setViewport(...c.viewport);
        await page.settled();
        const g = await page.layout();
        const k = g.scale * g.dpr;
        const dev = (logical) => Math.round(logical * k);
        const shot = decodePng(await session.screenshot());
        assert.deepEqual(
          [shot.width, shot.height],
          g.viewport.map((v) => Math.round(v * g.dpr)),
          'screenshot size',
        );
        const board = g.controls.Picture1;
        const left = Math.round(board.left * g.dpr);
        const top = Math.round(board.top * g.dpr);
        const width = Math.round(board.width * g.dpr);
        const height = Math.round(board.height * g.dpr);

        // Where each line lies across the board, in device pixels: the axis 4 wide, ±5 2 wide, the rest 1.
        const expected = [];
        for (let u = LATTICE_MIN; u <= LATTICE_MAX; ++u) {
          const { first, width: w } = gridLine(u);
          expected.push([dev(first), dev(first + w)]);
        }
        // Along a row and a column through the middles of cells, clear of the lines across them.
        const across = dev(unitsToPixels(-6.5));
        const pixel = (x, y) => {
          assert.ok(
            x >= 0 && y >= 0 && x < shot.width && y < shot.height,
            `pixel (${x}, ${y}) outside the screenshot`,
          );
          return rgb(shot, x, y);
        };
        const lines = [
          { what: `row ${across} of the board`, at: (i) => pixel(left + i, top + across), length: width },
          { what: `column ${across} of the board`, at: (i) => pixel(left + across, top + i), length: height },
        ];
        for (const line of lines) {
          const others = [];
          const runs = [];
          for (let i = 0; i < line.length; ++i) {
            const p = line.at(i);
            const black = p.every((v, j) => v === BLACK[j]);
            if (!black && !p.every((v, j) => v === LIGHT_YELLOW[j])) others.push(`${i}: ${p}`);
            if (black && runs.length && runs.at(-1)[1] === i) runs.at(-1)[1] = i + 1;
            else if (black) runs.push([i, i + 1]);
          }
          const at = `${line.what} at scale ${g.scale.toFixed(4)} (device ${k.toFixed(4)})`;
          assert.deepEqual(others.slice(0, 10), [], `${at}: pixels neither black nor light yellow`);
          assert.deepEqual(
            { box: line.length, lines: runs },
            { box: dev(BOARD_SIDE), lines: expected },
            `${at}: the board's box in device pixels (its picture is ${g.backing.join('×')}) and the black runs across it`,
          );
        }
      });
    }
    await session.setWindowRect(rect);
    assert.deepEqual(await page.problems(), [], 'errors reported in the page');
  });

  it('reports no errors, and its collector is seen to catch them', async () => {
    await page.open();
    const s = await page.state();
    await page.press(rightAnswer(s));
    await page.pressBoard(...pointsToMark(s)[0]);
    assert.deepEqual(await page.problems(), [], 'errors reported in the page');
    await session.execute(`
      setTimeout(() => { throw new Error('probe thrown'); });
      console.error('probe logged');`);
    const caught = await session.waitFor('return window.collected.length >= 2 && window.collected;', {
      what: 'the probes',
    });
    assert.ok(
      caught.some((e) => e.includes('probe thrown')),
      `thrown probe not caught: ${caught}`,
    );
    assert.ok(
      caught.some((e) => e.includes('probe logged')),
      `logged probe not caught: ${caught}`,
    );
  });
});
