// The web page in WebKit (WebKitGTK's MiniBrowser through its WebDriver on a
// private Xvfb display), played with left clicks at pixel positions and with
// the keyboard alone, and judged by the same oracle as the other browsers' tests.
//   node --test tests/web/webkit.test.js    (after tools/build-web)
// Skipped when WebKitWebDriver is not installed (Debian: webkit2gtk-driver).
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from '../../tools/serve-web.mjs';
import { DRIVER, WebKitSession } from './webkit-driver.js';
import {
  ANSWERS,
  BLACK,
  BOARD_SIDE,
  CONTROLS,
  FOCUSED,
  FOCUSED_SPEECH,
  FORM_HEIGHT,
  FORM_WIDTH,
  HEARD,
  LATTICE_MAX,
  LATTICE_MIN,
  LIGHT_YELLOW,
  LISTEN,
  SITE,
  TEXT,
  arrows,
  pointName,
  pressResult,
  equationDisplay,
  graphPoints,
  graphY,
  gridLine,
  hint,
  markInstruction,
  moved,
  neededMarks,
  onGraph,
  otherFamily,
  parseState,
  pointsToMark,
  rightAnswer,
  unitsToPixels,
  wrongDirection,
} from './oracle.js';
import { decodePng, describeDifference, differingPixels, rgb } from './png.js';

const hasDriver = fs.existsSync(DRIVER);
const skip = hasDriver ? false : `${DRIVER} is missing (Debian package webkit2gtk-driver)`;
if (skip) console.log(`WebKit tests skipped: ${skip}`);

// The page, opened afresh, with a collector for uncaught errors and console.error.
// The collector is installed once the page has started, so it cannot see what
// went wrong before; the page's own failure messages stand in for that part.
class Page {
  constructor(session, url) {
    this.session = session;
    this.url = url;
  }

  async open() {
    await this.session.navigate(this.url);
    await this.session.waitFor(
      `
      const form = document.getElementById('form');
      return form.classList.contains('painted') || !document.getElementById('message-failed').hidden
        || !document.getElementById('message-nowasm').hidden;`,
      { what: 'the page to start' },
    );
    const failed = await this.session.execute(`
      return ['message-failed', 'message-nowasm'].filter((id) => !document.getElementById(id).hidden);`);
    assert.deepEqual(failed, [], 'the page shows a failure message instead of the form');
    await this.session.execute(`
      if (window.collected) return;
      const list = window.collected = [];
      window.addEventListener('error', (e) => {
        list.push('error: ' + (e.message || (e.target && (e.target.src || e.target.href)) || 'unknown'));
      }, true);
      window.addEventListener('unhandledrejection', (e) => list.push('unhandled rejection: ' + String(e.reason)));
      const original = console.error;
      console.error = function (...args) {
        list.push('console.error: ' + args.map(String).join(' '));
        return original.apply(this, args);
      };`);
    await this.settled();
  }

  // After fonts and pictures have loaded and two frames have been drawn.
  async settled() {
    await this.session.waitFor(
      `
      return document.fonts.status === 'loaded' && [...document.images].every((i) => i.complete);`,
      { what: 'fonts and pictures' },
    );
    await this.session.execute(`
      window.framesDrawn = false;
      requestAnimationFrame(() => requestAnimationFrame(() => { window.framesDrawn = true; }));`);
    await this.session.waitFor('return window.framesDrawn;', { what: 'two frames' });
  }

  async errors() {
    return this.session.execute('return window.collected || ["no collector"];');
  }

  async expectNoErrors() {
    assert.deepEqual(await this.errors(), [], 'errors reported in the page');
  }

  async state() {
    return parseState(
      await this.session.execute('return ravelto.module.UTF8ToString(ravelto.module._ravelto_state());'),
    );
  }

  // Every control by designer name: the text it shows, or null when hidden.
  async controls() {
    const all = await this.session.execute(CONTROLS);
    return Object.fromEntries(Object.entries(all).map(([name, c]) => [name, c.visible ? c.text : null]));
  }

  // Where things are, in CSS pixels, and the scale the page works at.
  async geometry() {
    return this.session.execute(`
      const root = document.documentElement;
      const rect = (name) => {
        const r = document.querySelector('[data-name="' + name + '"]').getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      };
      const form = document.getElementById('form').getBoundingClientRect();
      const names = [...document.querySelectorAll('#form > [data-name]')].map((el) => el.dataset.name);
      const canvas = document.querySelector('canvas');
      return {
        viewport: [root.clientWidth, root.clientHeight],
        dpr: window.devicePixelRatio || 1,
        scale: window.RaveltoPage.fit(),
        form: { width: form.width, height: form.height },
        controls: Object.fromEntries(names.map((n) => [n, rect(n)])),
        backing: [canvas.width, canvas.height],
      };`);
  }

  async clickControl(name) {
    const g = await this.geometry();
    const r = g.controls[name];
    await this.session.click(r.left + r.width / 2, r.top + r.height / 2);
  }

  // A left click on the board at (X, Y) board units.
  async clickBoard(X, Y) {
    const g = await this.geometry();
    const board = g.controls.Picture1;
    await this.session.click(board.left + unitsToPixels(X) * g.scale, board.top + unitsToPixels(Y) * g.scale);
  }

  // The board's picture at (X, Y) board units, read from the canvas: [r, g, b].
  async boardColour(X, Y) {
    return this.session.execute(
      `
      const canvas = document.querySelector('canvas');
      const k = canvas.width / ${BOARD_SIDE};
      const x = Math.floor(arguments[0] * k), y = Math.floor(arguments[1] * k);
      return [...canvas.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3)];`,
      unitsToPixels(X),
      unitsToPixels(Y),
    );
  }
}

const isRed = ([r, g, b]) => r > 200 && g < 90 && b < 90;
const sortPoints = (points) => [...points].sort((a, b) => a[0] - b[0] || a[1] - b[1]);

// A lattice point off the graph, away from it.
function offGraphPoint(s) {
  for (const p of [
    [3, 3],
    [-3, -3],
    [3, -3],
    [-3, 3],
    [1, 7],
    [7, 1],
  ])
    if (!onGraph(s, ...p)) return p;
  throw new Error('no lattice point off the graph');
}

// A point of the graph well clear of the marks' discs (radius 0.5), for its red line.
function pointOnCurve(s, marks) {
  for (let i = 1; i < 60; ++i) {
    const x = (i % 2 ? 1 : -1) * (0.25 + 0.25 * Math.floor(i / 2));
    const Y = -graphY(s, x);
    if (Math.abs(Y) > 7.5 || Math.abs(x) > 7.5) continue;
    if (marks.every(([X, MY]) => Math.hypot(X - x, MY - Y) > 0.8)) return [x, Y];
  }
  throw new Error(
    `no point of the graph of kind ${s.kind} c ${s.coefficient} d ${s.denominator} clear of the marks`,
  );
}

// Plays the question on the page to its answer, checking each stage; returns its state.
async function playQuestion(page, expectedNumber) {
  const s = await page.state();
  const where = `question ${s.number} (kind ${s.kind}, c ${s.coefficient}, d ${s.denominator})`;
  assert.equal(s.number, expectedNumber, 'question number');
  let shown = await page.controls();
  assert.equal(shown.Label1, TEXT.number(expectedNumber), `${where}: its number`);
  assert.equal(shown.Label10, TEXT.askShape, `${where}: the first instruction`);
  for (const [name, text] of Object.entries(equationDisplay(s))) {
    assert.equal(shown[name], text, `${where}: ${name} of the formula`);
  }
  assert.equal(shown.Label9, null, `${where}: no hint yet`);
  assert.equal(shown.Command1, null, `${where}: no ${TEXT.next} button yet`);
  assert.deepEqual(s.marks, [], `${where}: no marks yet`);

  // The shape: the wrong one of the right family, then one of the other family, then the right one.
  const sameFamily = wrongDirection(s);
  await page.clickControl(sameFamily);
  shown = await page.controls();
  for (const b of ANSWERS) assert.equal(shown[b], '', `${where}: ${b} after a wrong pick`);
  assert.equal(shown.Label9, null, `${where}: no hint after ${sameFamily}`);
  assert.equal(shown.Label10, TEXT.askShape, `${where}: instruction after ${sameFamily}`);

  const other = otherFamily(s)[expectedNumber % 2];
  await page.clickControl(other);
  shown = await page.controls();
  assert.equal(shown.Label9, hint(s), `${where}: hint after ${other}`);
  assert.equal(shown[rightAnswer(s)], '', `${where}: shape buttons stay after ${other}`);
  assert.equal(shown.Label10, TEXT.askShape, `${where}: instruction after ${other}`);

  await page.clickControl(rightAnswer(s));
  shown = await page.controls();
  for (const b of ANSWERS) assert.equal(shown[b], null, `${where}: ${b} after the right pick`);
  assert.equal(shown.Label9, null, `${where}: hint after the right pick`);
  assert.equal(shown.Label10, markInstruction(s), `${where}: instruction to mark`);

  // The board: a point off the graph does nothing; one on it toggles its red disc.
  const all = graphPoints(s);
  assert.ok(all.length >= neededMarks(s), `${where}: only ${all.length} lattice points on the board`);
  const picks = pointsToMark(s);
  const off = offGraphPoint(s);
  await page.clickBoard(...off);
  assert.deepEqual((await page.state()).marks, [], `${where}: after a click off the graph at ${off}`);
  assert.ok(!isRed(await page.boardColour(...off)), `${where}: red at ${off}, off the graph`);

  const [first] = picks;
  await page.clickBoard(...first);
  assert.deepEqual((await page.state()).marks, [first], `${where}: marks after a click at ${first}`);
  assert.ok(isRed(await page.boardColour(...first)), `${where}: red disc at ${first}`);
  await page.clickBoard(...first);
  assert.deepEqual((await page.state()).marks, [], `${where}: marks after a second click at ${first}`);
  assert.ok(!isRed(await page.boardColour(...first)), `${where}: red left at ${first} once unmarked`);

  const curve = pointOnCurve(s, picks);
  const marked = [];
  for (const p of picks) {
    assert.ok(
      !isRed(await page.boardColour(...curve)),
      `${where}: the answer drawn at ${curve} before ${picks.length} marks`,
    );
    assert.equal(
      (await page.controls()).Command1,
      null,
      `${where}: ${TEXT.next} shown before ${picks.length} marks`,
    );
    await page.clickBoard(...p);
    marked.push(p);
    assert.deepEqual((await page.state()).marks, sortPoints(marked), `${where}: marks after a click at ${p}`);
    assert.ok(isRed(await page.boardColour(...p)), `${where}: red disc at ${p}`);
  }
  shown = await page.controls();
  assert.equal(shown.Label10, TEXT.done, `${where}: instruction once answered`);
  assert.equal(shown.Command1, TEXT.next, `${where}: the ${TEXT.next} button`);
  assert.ok(isRed(await page.boardColour(...curve)), `${where}: the red answer graph at ${curve}`);
  return { ...s, picks, curve };
}

describe('the page in WebKit', () => {
  let server;
  let session;
  let page;

  before(async () => {
    if (skip) return;
    assert.ok(fs.existsSync(path.join(SITE, 'index.html')), `no site in ${SITE}: run tools/build-web first`);
    server = await serve(SITE);
    session = await WebKitSession.start({ width: 1024, height: 768 });
    page = new Page(session, server.url);
  });

  after(async () => {
    if (session) await session.close();
    if (server) await server.close();
  });

  it('shows its texts character for character', { skip }, async () => {
    await page.open();
    assert.equal(await session.execute('return document.title;'), 'Ravelto');
    assert.equal(await session.execute('return document.documentElement.lang;'), 'ja');
    const shown = await page.controls();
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
    await page.expectNoErrors();
  });

  it('plays a question of each kind with left clicks', { skip }, async () => {
    await page.open();
    const played = new Set();
    for (let n = 1; played.size < 4; ++n) {
      // Kinds come at random, one in four: forty questions miss one with a chance of about 1 in 25000.
      assert.ok(n <= 40, `only kinds ${[...played]} in 40 questions`);
      const q = await playQuestion(page, n);
      played.add(q.kind);
      await page.clickControl('Command1');
      const next = await page.state();
      assert.equal(next.number, n + 1, `the question after question ${n}`);
      assert.deepEqual(next.marks, [], `marks on question ${n + 1}`);
      const shown = await page.controls();
      assert.equal(shown.Label1, TEXT.number(n + 1));
      assert.equal(shown.Command1, null, `${TEXT.next} on question ${n + 1}`);
      assert.equal(shown.Label10, TEXT.askShape);
      // The board is cleared for the new question, under the shape buttons.
      for (const p of [...q.picks, q.curve])
        assert.ok(!isRed(await page.boardColour(...p)), `red at ${p} on question ${n + 1}`);
    }
    await page.expectNoErrors();
  });

  it("draws the grid on whole device pixels at the page's scale", { skip }, async (t) => {
    await page.open();
    const s = await page.state();
    await page.clickControl(rightAnswer(s));
    assert.equal((await page.controls()).Picture1, '', 'the board is uncovered');

    // The window's frame around the viewport, to ask for a viewport of a given size.
    const rect = await session.command('GET', '/window/rect');
    const start = await page.geometry();
    const frame = [rect.width - start.viewport[0], rect.height - start.viewport[1]];
    const cases = [
      { name: 'a 1024×768 window', viewport: start.viewport },
      { name: 'scale 2', viewport: [FORM_WIDTH * 2, FORM_HEIGHT * 2] },
      { name: 'scale 1', viewport: [447, FORM_HEIGHT] }, // the window is at least 447 wide
      { name: 'scale 1.138', viewport: [500, 362] },
    ];
    for (const c of cases) {
      await t.test(`${c.name}, viewport ${c.viewport.join('×')}`, async () => {
        await session.setWindowRect({ width: c.viewport[0] + frame[0], height: c.viewport[1] + frame[1] });
        await session.waitFor(
          `return document.documentElement.clientWidth === ${c.viewport[0]}
          && document.documentElement.clientHeight === ${c.viewport[1]};`,
          { what: `viewport ${c.viewport}` },
        );
        await page.settled();
        const g = await page.geometry();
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
    await page.expectNoErrors();
  });

  it('changes nothing on screen for a click on the board once the question is done', { skip }, async () => {
    await page.open();
    const q = await playQuestion(page, 1);
    // A lattice point of the graph still unmarked if there is one, else a marked one:
    // either would change the picture if the click were taken.
    const marked = q.picks.map(String);
    const target = graphPoints(q).find((p) => !marked.includes(String(p))) || q.picks[0];
    await page.settled();
    const before = decodePng(await session.screenshot());
    await page.clickBoard(...target);
    await page.settled();
    const afterShot = decodePng(await session.screenshot());
    assert.deepEqual(
      sortPoints((await page.state()).marks),
      sortPoints(q.picks),
      `marks after a click at ${target}`,
    );
    assert.deepEqual([afterShot.width, afterShot.height], [before.width, before.height]);
    const changed = differingPixels(before, afterShot);
    assert.equal(
      changed,
      0,
      changed ? `changed by a click at ${target}: ${describeDifference(before, afterShot)}` : undefined,
    );
    await page.expectNoErrors();
  });

  // With the keyboard alone: Tab to the right shape, Space, the arrows and Space
  // or Enter on the board, Enter on 「出題」; the focus inside the form at every
  // step, each move said by the focused point and each press once in the live region.
  it('plays a whole question by keyboard alone and goes on to the next', { skip }, async () => {
    await page.open();
    await session.execute(LISTEN);
    const focused = () => session.execute(FOCUSED);
    const s = await page.state();
    const right = rightAnswer(s);
    for (let i = 0; (await focused()) !== right; i++) {
      assert.ok(i < 8, `Tab never reached ${right}`);
      await session.keys('Tab');
      assert.match(await focused(), /^Command1[1-4]$/, 'Tab runs over the answer buttons only');
    }
    await session.keys('Space');
    assert.equal(await focused(), 'Picture1', 'the right pick hands the focus to the board');
    await session.execute(HEARD);

    let at = [0, 0];
    const marks = [];
    for (const [i, point] of graphPoints(s).slice(0, neededMarks(s)).entries()) {
      for (const name of arrows(at, point)) {
        await session.keys(name);
        at = moved(at, name);
        assert.deepEqual(await session.execute(HEARD), [], `after ${name}: said by the focus alone`);
        assert.equal(
          (await session.execute(FOCUSED_SPEECH))[0],
          pointName({ ...s, marks }, at),
          `after ${name}`,
        );
      }
      assert.equal(
        await session.execute("return !document.querySelector('#form > .ring').hidden;"),
        true,
        'the ring shows while the keyboard is in use',
      );
      await session.keys(i % 2 ? 'Enter' : 'Space');
      const said = pressResult({ ...s, marks: [...marks, point] }, point);
      marks.push(point);
      assert.equal((await page.state()).marks.length, marks.length);
      const done = marks.length === neededMarks(s);
      assert.deepEqual(await session.execute(HEARD), done ? [] : [said], `after the press at ${point}`);
    }
    assert.equal(await focused(), 'Command1', 'done: the focus moves on to 出題');
    await session.keys('Enter');
    assert.equal((await page.state()).number, s.number + 1);
    assert.equal(await focused(), 'Command11', 'the next question starts at the first answer');
    await page.expectNoErrors();
  });

  it('reports no errors, and its collector is seen to catch them', { skip }, async () => {
    await page.open();
    const s = await page.state();
    await page.clickControl(rightAnswer(s));
    await page.clickBoard(...pointsToMark(s)[0]);
    await page.expectNoErrors();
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
