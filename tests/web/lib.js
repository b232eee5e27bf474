// What the page's puppeteer tests share: the browsers, the quiz state and the
// controls as the page shows them, where a lattice point lies on the screen, and
// screenshots. What the page should show (oracle.js) and the PNG decoder
// (png.js) are re-exported from here. Each page keeps a list of what went wrong
// on it (console errors, page errors, failed requests) for the test to check at
// its end.
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import {
  CANVAS_PIXELS,
  CONTROLS,
  FOCUSED,
  FOCUSED_SPEECH,
  FORM_HEIGHT,
  FORM_WIDTH,
  GEOMETRY,
  TEXT,
  fromBase64Pixels,
  graphPoints,
  neededMarks,
  parseState,
  rightAnswer,
  unitsToPixels,
} from './oracle.js';
import { decodePng } from './png.js';

export * from './oracle.js';
export * from './png.js';

// Debian's Chromium as root on a machine with no network beyond loopback: no
// sandbox, no GPU, and none of its own connections.
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
  '--disable-sync',
];

export async function launch(engine) {
  if (engine === 'chromium') {
    return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_ARGS });
  }
  if (engine === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true });
  }
  throw new Error(`no such engine: ${engine}`);
}

// Opens `url` in a fresh browser context with a viewport of the form's size
// times `scale` (or `width` x `height`) at `dpr` device pixels per CSS pixel,
// and waits until the form has started with its pictures and font loaded
// (unless `ready` is false). `allowFailures` lists URL parts whose failed loads
// a test expects; `beforeLoad(page)` runs before the page is asked for.
export async function openPage(
  browser,
  url,
  {
    dpr = 1,
    scale = 1,
    width = Math.round(FORM_WIDTH * scale),
    height = Math.round(FORM_HEIGHT * scale),
    touch = false,
    ready = true,
    allowFailures = [],
    beforeLoad,
  } = {},
) {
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

// Waits until the form has started and its pictures and font have loaded (a
// drawn answer picture never asked for, or not to be had, where the module
// draws its own, is hidden).
export async function waitReady(page) {
  try {
    await page.waitForSelector('#form.ready.painted', { timeout: 20000 });
    await page.waitForFunction(
      () =>
        [...document.images].every((img) =>
          img.hasAttribute('src') && !('missing' in img.dataset)
            ? img.complete && img.naturalWidth > 0
            : img.hidden,
        ) && document.fonts.status === 'loaded',
      { timeout: 20000 },
    );
  } catch (error) {
    const seen = page.problems.join('; ') || 'no errors seen';
    throw new Error(`the page did not start with its pictures and font: ${error.message}; ${seen}`);
  }
}

// Waits until the site's service worker controls the page and is active.
export async function waitForWorker(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated', {
    timeout: 20000,
  });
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
  const heard = await page
    .waitForFunction((s) => document.querySelector('canvas').width === s, { timeout: 1000 }, side)
    .then(
      () => true,
      () => false,
    );
  if (!heard) await page.evaluate(() => window.ravelto.layout());
  await waitReady(page);
}

// The quiz's state: kind, coefficient, denominator, question number and the
// marked lattice points as [X, Y] in board units (board y grows downward).
export async function state(page) {
  return parseState(await page.evaluate(readState));
}

// The module's report of the state, as JSON.
function readState() {
  const m = window.ravelto.module;
  return m.UTF8ToString(m._ravelto_state());
}

// Every control of the form by its name: its text and whether it shows.
export async function controls(page) {
  return page.evaluate(readControls);
}

const readControls = new Function(CONTROLS);

// Both at once, as one look at the page, with what text is selected and how far the page is scrolled.
export async function snapshot(page) {
  const seen = await page.evaluate(`({
    state: (${readState})(),
    controls: (${readControls})(),
    selection: getSelection().toString(),
    scroll: [scrollX, scrollY],
  })`);
  return { ...seen, state: parseState(seen.state) };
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
  return page.evaluate(new Function(GEOMETRY));
}

// The page's whole CSS pixel nearest to the board point (X, Y).
export function latticePixel(g, X, Y) {
  return {
    x: Math.round(g.boardX + unitsToPixels(X) * g.scale),
    y: Math.round(g.boardY + unitsToPixels(Y) * g.scale),
  };
}

// The page's whole CSS pixel at the form's logical pixel (x, y).
export function formPixel(g, x, y) {
  return { x: Math.round(g.formX + x * g.scale), y: Math.round(g.formY + y * g.scale) };
}

// The board's device pixel at the board point (X, Y), at `k` device pixels per logical pixel.
export function boardDevicePixel(X, Y, k) {
  return { x: Math.round(unitsToPixels(X) * k), y: Math.round(unitsToPixels(Y) * k) };
}

// A canvas's backing store, the board's unless `selector` names another:
// { width, height, data } with RGBA bytes.
export async function canvasPixels(page, selector = '#form > canvas') {
  return fromBase64Pixels(await page.evaluate(new Function(CANVAS_PIXELS), selector));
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

// Plays the question on show to its end with the mouse, then poses the next.
export async function playOne(page) {
  const s = await playQuestion(page);
  assert.equal((await controls(page)).Label10.text, TEXT.done, `question ${s.number} done`);
  await press(page, 'Command1');
  assert.equal((await state(page)).number, s.number + 1);
}

// Presses the key `name` ('Tab', 'ArrowUp', 'Space' ...) on whatever has the focus.
export async function key(page, name) {
  await page.keyboard.press(name === 'Space' ? ' ' : name);
}

// The name of the control that has the focus ('Picture1', 'Command11' ...), 'body' when none does.
export async function focused(page) {
  return page.evaluate(new Function(FOCUSED));
}

// What a screen reader says of the focused element: its name and description.
export async function focusedSpeech(page) {
  return page.evaluate(new Function(FOCUSED_SPEECH));
}
