// What the page's browser tests share: the browsers, the built site, the page's
// texts and quiz state, where a lattice point lies on the screen, and the
// board's pixels. Each page keeps a list of what went wrong on it (console
// errors, page errors, failed requests) for the test to check at its end.
import assert from 'node:assert/strict';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = path.resolve(REPO, process.env.RAVELTO_SITE || 'build-web/site');
export const SINGLE = path.resolve(REPO, process.env.RAVELTO_SINGLE || 'build-web/ravelto.html');
export const SINGLE_URL = pathToFileURL(SINGLE).href;

// RAVELTO_WEB_ENGINES=chromium (or firefox) runs one engine only.
export const ENGINES = (process.env.RAVELTO_WEB_ENGINES || 'chromium,firefox')
  .split(',')
  .map((e) => e.trim())
  .filter(Boolean);

export async function launch(engine) {
  if (engine === 'chromium') {
    return puppeteer.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
        '--no-first-run', '--disable-sync'],
    });
  }
  if (engine === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true });
  }
  throw new Error(`no such engine: ${engine}`);
}

// The form in CSS pixels at scale 1.
export const FORM_WIDTH = 414;
export const FORM_HEIGHT = 318;

// The program's texts, character for character.
export const TEXT = {
  askShape: '●グラフの形はどれ？●',
  markThree: '●座標を３つ指定せよ●',
  markFour: '●座標を４つ指定せよ●',
  hintInverse: 'χ分の は反比例', // an ASCII space after "χ分の"
  hintDirect: '～χは比例',
  done: '●OK!　次の問題だ！●', // ASCII "!", U+3000, full-width "！"
  minus: '－', // U+FF0D
  chi: 'χ', // U+03C7
  y: 'ｙ=',
  next: '出題',
  number: (n) => `第${n}問`,
  noWasm: 'このブラウザーでは Ravelto を動かせません（WebAssembly に対応していません）。',
};

export const ANSWERS = ['Command11', 'Command12', 'Command13', 'Command14'];

// Opens `url` in a fresh browser context with a viewport of the form's size
// times `scale` (or `width` x `height`) at `dpr` device pixels per CSS pixel,
// and waits until the form has started with its pictures and font loaded
// (unless `ready` is false). `allowFailures` lists URL parts whose failed loads
// a test expects; `beforeLoad(page)` runs before the page is asked for.
export async function openPage(browser, url, {
  dpr = 1, scale = 1, width = Math.round(FORM_WIDTH * scale), height = Math.round(FORM_HEIGHT * scale),
  touch = false, ready = true, allowFailures = [], beforeLoad,
} = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.problems = [];
  watchProblems(page, allowFailures);
  await page.setViewport({ width, height, deviceScaleFactor: dpr, hasTouch: touch });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url);
  if (ready) await waitReady(page);
  return page;
}

// Closes the page's whole context.
export async function closePage(page) {
  await page.browserContext().close();
}

// Waits until the form has started and its pictures and font have loaded.
export async function waitReady(page) {
  try {
    await page.waitForSelector('#form.ready.painted', { timeout: 20000 });
    await page.waitForFunction(
      () => [...document.images].every((img) => img.complete && img.naturalWidth > 0) && document.fonts.status === 'loaded',
      { timeout: 20000 });
  } catch (error) {
    const seen = page.problems.join('; ') || 'no errors seen';
    throw new Error(`the page did not start with its pictures and font: ${error.message}; ${seen}`);
  }
}

function watchProblems(page, allowFailures) {
  const allowed = (url) => allowFailures.some((part) => url && url.includes(part));
  page.on('console', (message) => {
    if (message.type() !== 'error' && message.type() !== 'assert') return;
    if (allowed(message.location()?.url)) return;
    page.problems.push(`console ${message.type()}: ${message.text()} (${message.location()?.url || '?'})`);
  });
  page.on('pageerror', (error) => page.problems.push(`page error: ${error.message || error}`));
  page.on('error', (error) => page.problems.push(`page crashed: ${error.message || error}`));
  page.on('requestfailed', (request) => {
    if (allowed(request.url())) return;
    page.problems.push(`request failed: ${request.url()} ${request.failure()?.errorText || ''}`);
  });
  page.on('response', (response) => {
    if (response.status() < 400 || allowed(response.url())) return;
    page.problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
}

// Nothing went wrong on the page.
export function assertClean(page) {
  assert.deepEqual(page.problems, [], 'console errors, page errors or failed requests');
}

// Sets the device pixel ratio and has the page lay out anew. Some engines tell
// the page of the change themselves; the page is asked only if it did not hear.
export async function setRatio(page, dpr, scale = 1) {
  await page.setViewport({
    width: Math.round(FORM_WIDTH * scale),
    height: Math.round(FORM_HEIGHT * scale),
    deviceScaleFactor: dpr,
    hasTouch: page.viewport()?.hasTouch ?? false,
  });
  const side = Math.round(200 * scale * dpr);
  const heard = await page.waitForFunction((s) => document.querySelector('canvas').width === s, { timeout: 1000 }, side)
    .then(() => true, () => false);
  if (!heard) await page.evaluate(() => window.ravelto.layout());
  await waitReady(page);
}

// The quiz's state: kind, coefficient, denominator, question number and the
// marked lattice points as [X, Y] in board units (board y grows downward).
export async function state(page) {
  return page.evaluate(readState);
}

function readState() {
  const m = window.ravelto.module;
  const [kind, coefficient, denominator, number, flat] = JSON.parse(m.UTF8ToString(m._ravelto_state()));
  const marks = [];
  for (let i = 0; i < flat.length; i += 2) marks.push([flat[i], flat[i + 1]]);
  return { kind, coefficient, denominator, number, marks };
}

// Every control of the form by its name: its text and whether it shows.
export async function controls(page) {
  return page.evaluate(readControls);
}

function readControls() {
  const out = {};
  for (const el of document.querySelectorAll('#form > [data-name]')) {
    out[el.dataset.name] = { text: el.textContent, visible: !el.hidden };
  }
  return out;
}

// Both at once, as one look at the page, with what text is selected and how far the page is scrolled.
export async function snapshot(page) {
  return page.evaluate(`({
    state: (${readState})(),
    controls: (${readControls})(),
    selection: getSelection().toString(),
    scroll: [scrollX, scrollY],
  })`);
}

// Is the board point (X, Y) on the question's graph? (The learner's point is (X, -Y).)
export function onGraph(s, X, Y) {
  const c = s.coefficient;
  const d = s.denominator;
  switch (s.kind) {
    case 1: return X * c === -Y;
    case 2: return X === -Y * d;
    case 3: return X * c === -Y * d;
    case 4: return X !== 0 && X * -Y === c;
    default: return false;
  }
}

export function latticePoints() {
  const points = [];
  for (let X = -8; X <= 8; X++) for (let Y = -8; Y <= 8; Y++) points.push([X, Y]);
  return points;
}

export function graphPoints(s) {
  return latticePoints().filter(([X, Y]) => onGraph(s, X, Y));
}

export function neededMarks(s) {
  return s.kind === 4 ? 4 : 3;
}

// The answer button for the question's graph.
export function rightAnswer(s) {
  if (s.kind === 4) return s.coefficient > 0 ? 'Command13' : 'Command14';
  const rising = s.kind === 2 ? s.denominator > 0 : s.coefficient * s.denominator > 0;
  return rising ? 'Command11' : 'Command12';
}

// The answer button of the same family that is wrong, and one of the other family.
export function wrongDirection(s) {
  return { Command11: 'Command12', Command12: 'Command11', Command13: 'Command14', Command14: 'Command13' }[rightAnswer(s)];
}

export function wrongFamily(s) {
  return s.kind === 4 ? 'Command11' : 'Command13';
}

export function isNegative(s) {
  return s.kind === 2 ? s.denominator < 0 : s.coefficient < 0;
}

// The equation as the form shows it: each control's text, or null where hidden.
export function equationDisplay(s) {
  const abs = (v) => String(Math.abs(v));
  const shown = {
    Label4: isNegative(s) ? TEXT.minus : '', Label5: null, Label6: null, Label7: null, Label8: null, Line1: null,
  };
  switch (s.kind) {
    case 1: Object.assign(shown, { Label5: abs(s.coefficient) + TEXT.chi }); break;
    case 2: Object.assign(shown, { Label7: TEXT.chi, Line1: '', Label6: abs(s.denominator) }); break;
    case 3:
      Object.assign(shown, { Label7: abs(s.coefficient), Line1: '', Label6: abs(s.denominator), Label8: TEXT.chi });
      break;
    case 4: Object.assign(shown, { Label7: abs(s.coefficient), Line1: '', Label6: TEXT.chi }); break;
  }
  return shown;
}

// Where a control's middle is, in CSS pixels of the page.
export async function centreOf(page, name) {
  const r = await page.$eval(`#form > [data-name="${name}"]`, (el) => {
    const b = el.getBoundingClientRect();
    return { x: b.x, y: b.y, width: b.width, height: b.height };
  });
  return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
}

// The page's geometry: the form's and the board's top left in CSS pixels and the form's scale.
export async function geometry(page) {
  return page.evaluate(() => {
    const form = document.getElementById('form').getBoundingClientRect();
    const board = document.querySelector('#form canvas').getBoundingClientRect();
    return {
      formX: form.x, formY: form.y, boardX: board.x, boardY: board.y, scale: board.width / 200, dpr: devicePixelRatio,
    };
  });
}

// Logical board pixels per board unit: 200 pixels over 16.1 units from -8.
export const PIXELS_PER_UNIT = 200 / 16.1;

// The page's whole CSS pixel nearest to the board point (X, Y).
export function latticePixel(g, X, Y) {
  return {
    x: Math.round(g.boardX + (X + 8) * PIXELS_PER_UNIT * g.scale),
    y: Math.round(g.boardY + (Y + 8) * PIXELS_PER_UNIT * g.scale),
  };
}

// The page's whole CSS pixel at the form's logical pixel (x, y).
export function formPixel(g, x, y) {
  return { x: Math.round(g.formX + x * g.scale), y: Math.round(g.formY + y * g.scale) };
}

// The board's device pixel at the board point (X, Y), at `k` device pixels per logical pixel.
export function boardDevicePixel(X, Y, k) {
  return { x: Math.round((X + 8) * PIXELS_PER_UNIT * k), y: Math.round((Y + 8) * PIXELS_PER_UNIT * k) };
}

// A canvas's backing store, the board's unless `selector` names another:
// { width, height, data } with RGBA bytes.
export async function canvasPixels(page, selector = '#form > canvas') {
  const { width, height, base64 } = await page.evaluate((selector) => {
    const canvas = document.querySelector(selector);
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  }, selector);
  return { width, height, data: Buffer.from(base64, 'base64') };
}

export function rgb(image, x, y) {
  const i = (y * image.width + x) * 4;
  return [image.data[i], image.data[i + 1], image.data[i + 2]];
}

export const RED = [255, 0, 0];
export const BLACK = [0, 0, 0];
export const LIGHT_YELLOW = [255, 255, 128];

export function countColour(image, colour) {
  let n = 0;
  for (let i = 0; i < image.data.length; i += 4) {
    if (image.data[i] === colour[0] && image.data[i + 1] === colour[1] && image.data[i + 2] === colour[2]) n++;
  }
  return n;
}

// The number of pixels whose colour differs between two images of one size.
export function differingPixels(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  let n = 0;
  for (let i = 0; i < a.width * a.height * 4; i += 4) {
    if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) n++;
  }
  return n;
}

// Where two images of one size differ, in words, for a failure's message.
export function describeDifference(a, b) {
  const at = [];
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      if (rgb(a, x, y).join() !== rgb(b, x, y).join()) at.push([x, y]);
    }
  }
  if (!at.length) return 'no difference';
  const xs = at.map(([x]) => x);
  const ys = at.map(([, y]) => y);
  const [x, y] = at[0];
  return `${at.length} pixels within x ${Math.min(...xs)}..${Math.max(...xs)}, y ${Math.min(...ys)}..${Math.max(...ys)}; ` +
    `first at ${x}, ${y}: ${rgb(a, x, y)} -> ${rgb(b, x, y)}`;
}

// A screenshot of a CSS-pixel rectangle of the page, decoded, at device resolution.
// Taken of the viewport as it is: a capture beyond it would resize the viewport
// for a moment, and the page would lay itself out (and draw its board) anew.
export async function screenshot(page, clip) {
  return decodePng(await page.screenshot({ clip, type: 'png', captureBeyondViewport: false }));
}

export async function screenshotOf(page, selector) {
  const clip = await page.$eval(selector, (el) => {
    const b = el.getBoundingClientRect();
    return { x: b.x, y: b.y, width: b.width, height: b.height };
  });
  return screenshot(page, clip);
}

// Decodes an 8-bit RGB or RGBA PNG without interlacing (what the browsers write) to RGBA.
export function decodePng(buffer) {
  assert.equal(buffer.toString('latin1', 1, 4), 'PNG', 'not a PNG');
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colourType, , , interlace] = body.subarray(8, 13);
      assert.ok(depth === 8 && (colourType === 2 || colourType === 6) && interlace === 0, 'unexpected PNG format');
      channels = colourType === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const data = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      data[(y * width + x) * 4] = line[x * channels];
      data[(y * width + x) * 4 + 1] = line[x * channels + 1];
      data[(y * width + x) * 4 + 2] = line[x * channels + 2];
      data[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, data };
}

// Clicks the middle of a control with the mouse.
export async function press(page, name, button = 'left') {
  const at = await centreOf(page, name);
  await page.mouse.click(at.x, at.y, { button });
}

// Plays the current question to its end with the mouse: the right shape, then
// as many points of its graph as it needs. Returns the state it played.
export async function playQuestion(page, button = 'left') {
  const s = await state(page);
  await press(page, rightAnswer(s));
  const g = await geometry(page);
  const points = graphPoints(s);
  for (let i = 0; i < neededMarks(s); i++) {
    const at = latticePixel(g, ...points[i]);
    await page.mouse.click(at.x, at.y, { button });
  }
  return s;
}
