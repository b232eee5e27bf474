// One table of scenarios, each played in Chromium, Firefox and WebKit through
// the one page interface and judged by the oracle: questions of every kind
// with the mouse, from the shape to the next question, at the form's own size,
// on a double-density screen and in a larger window; and two questions with
// the keyboard alone, the focus, what is heard and the ring checked at every step.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  ANSWERS,
  FOCUSED,
  FOCUSED_SPEECH,
  HEARD,
  LISTEN,
  RED,
  RING_BOX,
  TEXT,
  arrows,
  assertShapeChoice,
  boardDevicePixel,
  countColour,
  describeDifference,
  differingPixels,
  equationDisplay,
  graphPoints,
  graphY,
  hint,
  latticePixel,
  latticePoints,
  markInstruction,
  moved,
  neededMarks,
  onGraph,
  otherFamily,
  pointName,
  pointsToMark,
  pressResult,
  rgb,
  rightAnswer,
  wrongDirection,
} from './lib.js';
import { ENGINES, forEachEngine } from './engines.js';
import { openPlayed } from './pages.js';

const isRed = ([r, g, b]) => r > 200 && g < 90 && b < 90;
const sortPoints = (points) => [...points].sort((a, b) => a[0] - b[0] || a[1] - b[1]);
const samePoint = (a) => (b) => a[0] === b[0] && a[1] === b[1];
// What a control shows: its text, or null where it is hidden.
const shownText = (control) => (control.visible ? control.text : null);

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

// Plays question `number` to its end and poses the next, checking every step
// against the oracle; `emptyGrid` is the board's picture with nothing marked,
// at `k` device pixels per logical pixel. Returns the question's state.
async function playQuestion(page, number, emptyGrid, k) {
  const s = await page.state();
  const where = `question ${number} (kind ${s.kind}, c ${s.coefficient}, d ${s.denominator})`;
  assert.equal(s.number, number, 'question number');
  assert.deepEqual(s.marks, [], `${where}: no marks yet`);
  let form = await page.controls();
  assertShapeChoice(form, number, where);
  for (const [name, text] of Object.entries(equationDisplay(s))) {
    assert.equal(shownText(form[name]), text, `${where}: ${name} of the formula`);
  }
  // Marks are made with each mouse button in turn, of those the driver presses as a learner would.
  const mark = (i) => page.buttons[(number - 1 + i) % page.buttons.length];
  const pressable = (button) => (page.buttons.includes(button) ? button : 'left');

  // The right and middle buttons pick nothing, even on the right answer.
  for (const button of page.buttons.filter((b) => b !== 'left')) await page.press(rightAnswer(s), button);
  // The other direction of the same family shows nothing.
  await page.press(wrongDirection(s));
  assertShapeChoice(await page.controls(), number, `${where}, after ${wrongDirection(s)}`);
  // The other family shows its hint: one of its buttons on odd questions, the other on even.
  const other = otherFamily(s)[number % 2];
  await page.press(other);
  form = await page.controls();
  assert.deepEqual(form.Label9, { text: hint(s), visible: true }, `${where}: hint after ${other}`);
  for (const name of ANSWERS) {
    assert.deepEqual(form[name], { text: '', visible: true }, `${where}: ${name} after ${other}`);
  }
  assert.equal(form.Label10.text, TEXT.askShape, `${where}: instruction after ${other}`);
  assert.deepEqual((await page.state()).marks, []);

  await page.press(rightAnswer(s));
  form = await page.controls();
  for (const name of ANSWERS) assert.equal(form[name].visible, false, `${where}: ${name} hides`);
  assert.equal(form.Label9.visible, false, `${where}: hint after the right pick`);
  assert.equal(form.Label10.text, markInstruction(s), `${where}: instruction to mark`);

  // A point off the graph is ignored.
  assert.ok(
    graphPoints(s).length >= neededMarks(s),
    `${where}: only ${graphPoints(s).length} lattice points`,
  );
  const off = latticePoints().find(([X, Y]) => !onGraph(s, X, Y) && Math.abs(X) + Math.abs(Y) <= 4);
  await page.pressBoard(...off, mark(0));
  assert.deepEqual((await page.state()).marks, [], `${where}: off the graph at ${off}`);
  const offAt = boardDevicePixel(...off, k);
  assert.ok(!isRed(rgb(await page.board(), offAt.x, offAt.y)), `${where}: red at ${off}, off the graph`);

  // A second click on a marked point takes the mark away and shows the grid again.
  const points = pointsToMark(s);
  const first = boardDevicePixel(...points[0], k);
  await page.pressBoard(...points[0], mark(1));
  assert.deepEqual((await page.state()).marks, [points[0]], `${where}: marks after a click at ${points[0]}`);
  assert.deepEqual(rgb(await page.board(), first.x, first.y), RED, `${where}: red disc at ${points[0]}`);
  await page.pressBoard(...points[0], mark(2));
  assert.deepEqual((await page.state()).marks, [], `${where}: marks after a second click at ${points[0]}`);
  let board = await page.board();
  assert.deepEqual(
    rgb(board, first.x, first.y),
    rgb(emptyGrid, first.x, first.y),
    `${where}: the grid at ${points[0]} once unmarked`,
  );

  // The answer graph shows only with the last mark.
  const curve = pointOnCurve(s, points);
  const curveAt = boardDevicePixel(...curve, k);
  let redBefore = 0;
  const marked = [];
  for (const [i, point] of points.entries()) {
    assert.ok(
      !isRed(rgb(board, curveAt.x, curveAt.y)),
      `${where}: the answer drawn at ${curve} before ${points.length} marks`,
    );
    form = await page.controls();
    assert.equal(form.Command1.visible, false, `${where}: ${TEXT.next} shown before ${points.length} marks`);
    assert.equal(form.Label10.text, markInstruction(s));
    redBefore = countColour(board, RED);

    await page.pressBoard(...point, mark(i));
    marked.push(point);
    const now = await page.state();
    const after = `${where}: after marking ${point} with the ${mark(i)} button`;
    assert.equal(now.marks.length, i + 1, after);
    assert.ok(now.marks.some(samePoint(point)), `${after}: ${point} is marked`);
    assert.deepEqual(now.marks, sortPoints(marked), after);
    board = await page.board();
    const p = boardDevicePixel(...point, k);
    assert.deepEqual(rgb(board, p.x, p.y), RED, `${where}: a red disc at ${point}`);
  }

  form = await page.controls();
  assert.equal(form.Command1.visible, true, `${where}: the ${TEXT.next} button`);
  assert.equal(form.Command1.text, TEXT.next);
  assert.equal(form.Label9.visible, false);
  assert.equal(form.Label10.text, TEXT.done, `${where}: instruction once answered`);
  // The last disc and the graph: the graph alone is well over 200 pixels long.
  assert.ok(countColour(board, RED) > redBefore + 200 * k * k, `${where}: the answer graph is drawn`);
  assertAnswerGraph(board, s, k);
  assert.ok(isRed(rgb(board, curveAt.x, curveAt.y)), `${where}: the red answer graph at ${curve}`);

  // Once done, presses on the board change nothing: not on a marked point, nor
  // on a point of the graph left unmarked, which would change the picture if taken.
  const unmarked = graphPoints(s).find((p) => !points.some(samePoint(p))) || points[0];
  const shot = await page.screenshot('#form');
  const before = await page.state();
  for (const [X, Y, button] of [
    [0, 0, 'left'],
    [-3, 2, 'right'],
    [8, 8, 'middle'],
    [...points[0], 'left'],
    [...unmarked, 'left'],
  ]) {
    await page.pressBoard(X, Y, pressable(button));
  }
  assert.deepEqual(await page.state(), before, `${where}: the state after clicks in the done stage`);
  const shotAfter = await page.screenshot('#form');
  assert.equal(
    differingPixels(shot, shotAfter),
    0,
    `${where}: the form changed in the done stage: ${describeDifference(shot, shotAfter)}`,
  );

  await page.press('Command1');
  const next = await page.state();
  assert.equal(next.number, number + 1, `the question after question ${number}`);
  assert.deepEqual(next.marks, [], `marks on question ${number + 1}`);
  assertShapeChoice(await page.controls(), number + 1, `question ${number + 1}`);
  board = await page.board();
  assert.equal(differingPixels(board, emptyGrid), 0, 'the next question starts on the empty grid');
  for (const p of [...points, curve]) {
    const at = boardDevicePixel(...p, k);
    assert.ok(!isRed(rgb(board, at.x, at.y)), `red at ${p} on question ${number + 1}`);
  }
  return s;
}

// Questions, each played whole, until every kind has come.
async function everyKind(page) {
  const { scale, dpr } = await page.geometry();
  const k = scale * dpr;
  const emptyGrid = await page.board();
  assert.equal(emptyGrid.width, Math.round(200 * k));
  const played = new Set();
  for (let number = 1; played.size < 4; number++) {
    // Kinds come at random, one in four: sixty questions miss one with a chance of about 1 in 8 million.
    assert.ok(number <= 60, `only kinds ${[...played]} in 60 questions`);
    played.add((await playQuestion(page, number, emptyGrid, k)).kind);
  }
}

// Plays the question on show with the keyboard alone, checking the focus, what
// is heard and the ring at each step. Returns its state.
async function playByKeyboard(page, { startAtBody = false } = {}) {
  const s = await page.state();
  const focused = () => page.run(FOCUSED);
  const right = rightAnswer(s);
  if (startAtBody) await page.run('document.activeElement?.blur();');
  for (let i = 0; (await focused()) !== right; i++) {
    assert.ok(i < 8, `Tab never reached ${right}`);
    await page.key('Tab');
    assert.match(
      await focused(),
      /^Command1[1-4]$/,
      'Tab runs over the answer buttons, not the covered board',
    );
  }
  await page.key('Space');
  assert.equal(await focused(), 'Picture1', 'the right pick hands the focus to the board');
  await page.run(HEARD);

  const g = await page.geometry();
  const points = graphPoints(s).slice(0, neededMarks(s));
  let at = [0, 0];
  const marks = [];
  for (const [i, point] of points.entries()) {
    for (const name of arrows(at, point)) {
      await page.key(name);
      at = moved(at, name);
      // The focus moves to the cursor's point, which says itself: nothing else is said.
      assert.deepEqual(await page.run(HEARD), [], `after ${name}: said by the focus alone`);
      assert.equal(await focused(), 'Picture1');
      assert.equal((await page.run(FOCUSED_SPEECH))[0], pointName({ ...s, marks }, at), `after ${name}`);
    }
    // The ring is round the cursor's lattice point (on the board's edge, moved inside it).
    const ring = await page.run(RING_BOX);
    const centre = latticePixel(g, ...at);
    assert.ok(ring, 'the ring shows while the keyboard is in use');
    assert.ok(
      ring.left <= centre.x && centre.x <= ring.right && ring.top <= centre.y && centre.y <= ring.bottom,
      `the ring ${JSON.stringify(ring)} is round ${JSON.stringify(centre)}`,
    );
    await page.key(i % 2 ? 'Enter' : 'Space');
    marks.push(point);
    assert.equal((await page.state()).marks.length, marks.length, `after the press at ${point}`);
    const done = i + 1 === points.length;
    // The new state once; when done, the focus on 「出題」 says the completion instead.
    assert.deepEqual(
      await page.run(HEARD),
      done ? [] : [pressResult({ ...s, marks }, at)],
      `after the press at ${point}`,
    );
    // The focused point's own name now has its mark, for a screen reader that reads it again.
    if (!done)
      assert.equal((await page.run(FOCUSED_SPEECH))[0], pointName({ ...s, marks }, at), 'once marked');
    if (done)
      assert.deepEqual(await page.run(FOCUSED_SPEECH), ['出題', '答えのグラフが描かれた。OK!　次の問題だ！']);
  }
  assert.equal((await page.state()).marks.length, neededMarks(s));
  assert.equal(await focused(), 'Command1', 'done: the focus moves on to 出題');
  assert.equal(await page.run(RING_BOX), null);
  return s;
}

// Two questions with the keyboard alone, from a page with nothing focused.
async function twoByKeyboard(page) {
  await page.run(LISTEN);
  const first = await playByKeyboard(page, { startAtBody: true });
  await page.key('Enter');
  assert.equal((await page.state()).number, first.number + 1);
  assert.equal(await page.run(FOCUSED), 'Command11', 'the next question starts at the first answer');
  await playByKeyboard(page);
}

const EVERY_KIND = 'one question of each kind from shape to the next, mouse';
const SCENARIOS = [
  { name: EVERY_KIND, view: { dpr: 1, scale: 1 }, play: everyKind },
  { name: EVERY_KIND, view: { dpr: 2, scale: 1 }, play: everyKind },
  { name: EVERY_KIND, view: { dpr: 1, scale: 1.5 }, play: everyKind },
  {
    name: 'two whole questions by keyboard, the focus inside the form at every step',
    view: { dpr: 1, width: 1024, height: 768 },
    play: twoByKeyboard,
  },
];

// Where a scenario's page is seen: its pixel ratio and the form's scale, or the viewport's size.
const seenAt = ({ dpr, scale, width, height }) =>
  width ? `in a ${width} × ${height} viewport` : `at devicePixelRatio ${dpr}, form scale ${scale}`;

forEachEngine({ engines: ENGINES }, (web) => {
  for (const { name, view, play } of SCENARIOS) {
    const skip =
      web.engine === 'webkit' && view.dpr !== 1 && "WebKit's driver gives no other pixel ratio than 1";
    test(`${name} ${seenAt(view)}`, { skip, timeout: 240000 }, async () => {
      const page = await openPlayed(web, view);
      if (view.scale) assert.equal((await page.geometry()).scale, view.scale);
      await play(page);
      assert.deepEqual(await page.problems(), [], 'console errors, page errors or failed requests');
      await page.close();
    });
  }
});
