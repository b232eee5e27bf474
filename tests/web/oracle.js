// What the page must show and do, worked out without a browser: the built page's
// place, the form's size, the board's units and pixels, the program's texts, and
// for a question its graph, its answer, its hint and its equation. Both browser
// harnesses (puppeteer in lib.js, WebDriver in pages.js) judge the page by
// these; they differ only in how they press, tap, read and screenshot.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The site tools/build-web makes and its one-file page, or others named in
// RAVELTO_SITE and RAVELTO_SINGLE (relative to the repository).
export const SITE = path.resolve(REPO, process.env.RAVELTO_SITE || 'build-web/site');
export const SINGLE = path.resolve(REPO, process.env.RAVELTO_SINGLE || 'build-web/site/ravelto.html');
export const SINGLE_URL = pathToFileURL(SINGLE).href;

// The form in CSS pixels at scale 1.
export const FORM_WIDTH = 414;
export const FORM_HEIGHT = 318;

// The board: 200 logical pixels square over 16.1 units from -8 at its left and
// top edges; lattice points are the whole points from -8 to 8 each way.
export const BOARD_SIDE = 200;
export const BOARD_LEFT = -8;
export const LATTICE_MIN = -8;
export const LATTICE_MAX = 8;
export const PIXELS_PER_UNIT = BOARD_SIDE / 16.1;

// A board coordinate in logical pixels from the board's left (or top) edge.
export function unitsToPixels(u) {
  return (u - BOARD_LEFT) * PIXELS_PER_UNIT;
}

// Where the grid line through lattice coordinate i lies across the board: a
// stroke `width` logical pixels wide covers the whole logical pixels from
// `first`, floor(centre - width/2 + 1/2). The axes are 4 wide, the lines at
// +-5 are 2, the rest 1.
export function gridLine(i) {
  const width = i === 0 ? 4 : Math.abs(i) === 5 ? 2 : 1;
  return { first: Math.floor(unitsToPixels(i) - width / 2 + 0.5), width };
}

export const RED = [255, 0, 0];
export const BLACK = [0, 0, 0];
export const LIGHT_YELLOW = [255, 255, 128];

// The program's texts, character for character.
export const TEXT = {
  askShape: '●グラフの形はどれ？●',
  markThree: '●座標を３つ指定せよ●', // full-width "３" U+FF13
  markFour: '●座標を４つ指定せよ●', // full-width "４" U+FF14
  hintInverse: 'χ分の は反比例', // an ASCII space after "χ分の"
  hintDirect: '～χは比例', // U+FF5E
  done: '●OK!　次の問題だ！●', // ASCII "!", U+3000, full-width "！"
  minus: '－', // U+FF0D
  chi: 'χ', // U+03C7
  y: 'ｙ=', // U+FF59 and an ASCII "="
  next: '出題',
  number: (n) => `第${n}問`,
  noWasm: 'このブラウザーでは Ravelto を動かせません（WebAssembly に対応していません）。',
};

export const ANSWERS = ['Command11', 'Command12', 'Command13', 'Command14'];

// A question `s` is the quiz's state as the page's module reports it: kind,
// coefficient, denominator, question number and the marked lattice points as
// [X, Y] in board units (board y grows downward), X first, then Y.
export function parseState(json) {
  const [kind, coefficient, denominator, number, flat] = JSON.parse(json);
  const marks = [];
  for (let i = 0; i < flat.length; i += 2) marks.push([flat[i], flat[i + 1]]);
  return { kind, coefficient, denominator, number, marks };
}

// The learner's y at χ = x on the question's graph (y upward), as a fraction
// [numerator, denominator]; null where the graph has no value (the hyperbola at 0).
function graphFraction(s, x) {
  const c = s.coefficient;
  const d = s.denominator;
  switch (s.kind) {
    case 1:
      return [c * x, 1];
    case 2:
      return [x, d];
    case 3:
      return [c * x, d];
    case 4:
      return x === 0 ? null : [c, x];
    default:
      throw new Error(`no question of kind ${s.kind}`);
  }
}

// The learner's y at x on the question's graph.
export function graphY(s, x) {
  const [numerator, denominator] = graphFraction(s, x);
  return numerator / denominator;
}

// Is the board point (X, Y) on the question's graph? The graph's y at χ = X is
// worked out as a fraction of whole numbers: the point is on it when that
// fraction is a whole number and that number is the learner's y, -Y.
export function onGraph(s, X, Y) {
  const y = graphFraction(s, X);
  if (!y) return false;
  const [numerator, denominator] = y;
  return numerator % denominator === 0 && numerator / denominator === -Y;
}

// Every lattice point, X first, then Y.
export function latticePoints() {
  const points = [];
  for (let X = LATTICE_MIN; X <= LATTICE_MAX; X++) {
    for (let Y = LATTICE_MIN; Y <= LATTICE_MAX; Y++) points.push([X, Y]);
  }
  return points;
}

export function graphPoints(s) {
  return latticePoints().filter(([X, Y]) => onGraph(s, X, Y));
}

// How many points the question wants marked.
export function neededMarks(s) {
  return s.kind === 4 ? 4 : 3;
}

// Three or four points of the graph, spread along it.
export function pointsToMark(s) {
  const points = graphPoints(s);
  const n = neededMarks(s);
  return Array.from({ length: n }, (_, i) => points[Math.round((i * (points.length - 1)) / (n - 1))]);
}

// The answer button for the question's graph.
export function rightAnswer(s) {
  if (s.kind === 4) return s.coefficient > 0 ? 'Command13' : 'Command14';
  const rising = s.kind === 2 ? s.denominator > 0 : s.coefficient * s.denominator > 0;
  return rising ? 'Command11' : 'Command12';
}

// The answer button of the same family that is wrong, and one of the other family.
export function wrongDirection(s) {
  return { Command11: 'Command12', Command12: 'Command11', Command13: 'Command14', Command14: 'Command13' }[
    rightAnswer(s)
  ];
}

export function wrongFamily(s) {
  return otherFamily(s)[0];
}

// Both answer buttons of the other family.
export function otherFamily(s) {
  return s.kind === 4 ? ['Command11', 'Command12'] : ['Command13', 'Command14'];
}

// The hint a pick of the other family shows.
export function hint(s) {
  return s.kind === 4 ? TEXT.hintInverse : TEXT.hintDirect;
}

// The instruction once the right shape is picked.
export function markInstruction(s) {
  return s.kind === 4 ? TEXT.markFour : TEXT.markThree;
}

export function isNegative(s) {
  return s.kind === 2 ? s.denominator < 0 : s.coefficient < 0;
}

// The equation as the form shows it: each control's text, or null where hidden.
export function equationDisplay(s) {
  const abs = (v) => String(Math.abs(v));
  const shown = {
    Label4: isNegative(s) ? TEXT.minus : '',
    Label5: null,
    Label6: null,
    Label7: null,
    Label8: null,
    Line1: null,
  };
  switch (s.kind) {
    case 1:
      Object.assign(shown, { Label5: abs(s.coefficient) + TEXT.chi });
      break;
    case 2:
      Object.assign(shown, { Label7: TEXT.chi, Line1: '', Label6: abs(s.denominator) });
      break;
    case 3:
      Object.assign(shown, {
        Label7: abs(s.coefficient),
        Line1: '',
        Label6: abs(s.denominator),
        Label8: TEXT.chi,
      });
      break;
    case 4:
      Object.assign(shown, { Label7: abs(s.coefficient), Line1: '', Label6: TEXT.chi });
      break;
  }
  return shown;
}

// What each control (each { text, visible }) shows: its text, or null where it is hidden.
export function shownTexts(form) {
  return Object.fromEntries(Object.entries(form).map(([name, c]) => [name, c.visible ? c.text : null]));
}

// The controls (each { text, visible }) are those of question `number`'s shape choice.
export function assertShapeChoice(form, number, where = `question ${number}`) {
  assert.equal(form.Label1.text, TEXT.number(number), `${where}: its number`);
  assert.equal(form.Label10.text, TEXT.askShape, `${where}: the first instruction`);
  for (const name of ANSWERS)
    assert.deepEqual(form[name], { text: '', visible: true }, `${where}: ${name} shows`);
  assert.equal(form.Command1.visible, false, `${where}: no ${TEXT.next} button yet`);
  assert.equal(form.Label9.visible, false, `${where}: no hint`);
}

// A board point (X, Y) in the learner's terms, as the board's description writes it: "(－1, 2)".
export function learnersPoint([X, Y]) {
  const n = (v) => (v < 0 ? '－' + -v : String(v));
  return `(${n(X)}, ${n(-Y)})`;
}

// The board's description in the marking and done stages: with `cursor` (the board
// has the focus) the cursor's point first, then the marks in reading order and what is left.
export function boardDescription(s, { done = false, cursor = null } = {}) {
  const marks = [...s.marks].sort((a, b) => a[1] - b[1] || a[0] - b[0]);
  let out = '';
  if (cursor) {
    const marked = marks.some(([X, Y]) => X === cursor[0] && Y === cursor[1]);
    out = `カーソル ${learnersPoint(cursor)}${marked ? '、印あり' : ''}。`;
  }
  out += marks.length ? '印：' + marks.map(learnersPoint).join('、') : '印なし';
  return out + (done ? '。答えのグラフが描かれた' : `。あと${neededMarks(s) - marks.length}つ`);
}

// A lattice point as the focused cell of the board's grid names it: "(1, －2) 印あり".
export function pointName(s, point) {
  const marked = s.marks.some(([X, Y]) => X === point[0] && Y === point[1]);
  return `${learnersPoint(point)} ${marked ? '印あり' : '印なし'}`;
}

// The new state after a press on the board at `point`: the point, its mark, what is left.
export function pressResult(s, point) {
  return `${pointName(s, point)}。あと${neededMarks(s) - s.marks.length}つ`;
}

// The arrow keys that take the board's cursor from `from` to `to` (board units, y downward): across, then up or down.
export function arrows(from, to) {
  const out = [];
  for (let X = from[0]; X !== to[0]; X += Math.sign(to[0] - X))
    out.push(to[0] > X ? 'ArrowRight' : 'ArrowLeft');
  for (let Y = from[1]; Y !== to[1]; Y += Math.sign(to[1] - Y)) out.push(to[1] > Y ? 'ArrowDown' : 'ArrowUp');
  return out;
}

// Where the arrow key `name` takes the cursor from `at` (↑ is the learner's +y, the board's -y).
export function moved(at, name) {
  return [
    at[0] + (name === 'ArrowRight') - (name === 'ArrowLeft'),
    at[1] + (name === 'ArrowDown') - (name === 'ArrowUp'),
  ];
}

// Run in the page: records every text the live region takes from now on in
// window.heardTexts (read and emptied by HEARD).
export const LISTEN = `
  window.heardTexts = [];
  new MutationObserver(() => window.heardTexts.push(document.getElementById('announce').textContent))
    .observe(document.getElementById('announce'), { childList: true, characterData: true, subtree: true });`;
export const HEARD = 'return window.heardTexts.splice(0);';

// Run in the page: the accessible name and description of the focused element.
export const FOCUSED_SPEECH = `
  const el = document.activeElement;
  return el ? [el.getAttribute('aria-label') || el.textContent, el.getAttribute('aria-description') || ''] : null;`;

// A function body for the page: every control by designer name, with the text
// it shows (without what is only heard) and whether it takes its place on the
// form (laid out); the board's grid over its canvas is left out.
export const CONTROLS = `
  const out = {};
  for (const el of document.querySelectorAll('#form > [data-name]')) {
    if (el.classList.contains('points')) continue;
    // A picture's lettering is drawn, not a text the control shows.
    const shown = el.localName === 'svg' ? [] : [...el.childNodes].filter((n) => !n.classList?.contains('spoken') && n.localName !== 'svg');
    out[el.dataset.name] = { text: shown.map((n) => n.textContent).join(''), visible: getComputedStyle(el).display !== 'none' };
  }
  return out;`;

// Run in the page: the name of the control with the focus, the element's own name when it is outside the form.
export const FOCUSED = `
  const el = document.activeElement;
  const control = el && el.closest('#form > [data-name]');
  return control ? control.dataset.name : (el ? el.localName : null);`;

// A function body for the page: the keyboard cursor's ring's box in CSS pixels
// of the page ({ left, top, right, bottom }), or null while it is hidden.
export const RING_BOX = `
  const ring = document.querySelector('#form > .ring');
  if (!ring || ring.hidden || ring.children.length !== 4) return null;
  const boxes = [...ring.children].map((bar) => bar.getBoundingClientRect());
  return {
    left: Math.min(...boxes.map((b) => b.left)),
    top: Math.min(...boxes.map((b) => b.top)),
    right: Math.max(...boxes.map((b) => b.right)),
    bottom: Math.max(...boxes.map((b) => b.bottom)),
  };`;

// A function body for the page: the page's geometry, the form's and the board's
// top left in CSS pixels, the form's scale and the device pixel ratio.
export const GEOMETRY = `
  const form = document.getElementById('form').getBoundingClientRect();
  const board = document.querySelector('#form canvas').getBoundingClientRect();
  return { formX: form.x, formY: form.y, boardX: board.x, boardY: board.y, scale: board.width / 200, dpr: devicePixelRatio };`;

// A function body for the page: the backing store of the canvas `arguments[0]`
// names, as { width, height, base64 } with its RGBA bytes in base64.
export const CANVAS_PIXELS = `
  const canvas = document.querySelector(arguments[0]);
  const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return { width: canvas.width, height: canvas.height, base64: btoa(text) };`;

// What CANVAS_PIXELS gave, as { width, height, data } with the RGBA bytes.
export function fromBase64Pixels({ width, height, base64 }) {
  return { width, height, data: Buffer.from(base64, 'base64') };
}
