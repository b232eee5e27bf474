// The page as a test plays it, one interface over either driver: open it at a
// scale and device pixel ratio, read the quiz's state, the controls, the board's
// picture and screenshots, press controls and lattice points with the mouse's
// buttons and keys on the focus, run a script in it, and list what went wrong on it. Puppeteer serves Chromium and
// Firefox, WebKit's WebDriver serves WebKit; the tests say the same to both.
import assert from 'node:assert/strict';
import {
  CANVAS_PIXELS,
  CONTROLS,
  FORM_HEIGHT,
  FORM_WIDTH,
  GEOMETRY,
  canvasPixels,
  centreOf,
  closePage,
  controls,
  decodePng,
  fromBase64Pixels,
  geometry,
  key,
  latticePixel,
  parseState,
  screenshotOf,
  state,
} from './lib.js';
import { COLLECT } from './webkit-driver.js';

// Opens the site afresh for `web` (as forEachEngine gives it) with the form at
// `scale` CSS pixels per form pixel and `dpr` device pixels per CSS pixel.
// WebKit's driver has its window at 1 device pixel per CSS pixel only.
// With `width` and `height`, the viewport is that many CSS pixels instead.
export async function openPlayed(web, { dpr = 1, scale = 1, width, height } = {}) {
  if (web.engine !== 'webkit') {
    const size = width ? { width, height } : {};
    return new PuppeteerPage(await web.open({ dpr, scale, ...size }));
  }
  assert.equal(dpr, 1, "WebKit's driver gives no other pixel ratio than 1");
  const page = new WebKitPage(web.browser, web.url);
  await page.open(width ? { width, height } : { scale });
  return page;
}

// Chromium and Firefox through puppeteer.
class PuppeteerPage {
  constructor(page) {
    this.page = page;
    // The mouse buttons a press can be made with.
    this.buttons = ['left', 'right', 'middle'];
  }

  state() {
    return state(this.page);
  }

  // Every control by its name: { text, visible }.
  controls() {
    return controls(this.page);
  }

  // The form's and the board's top left in CSS pixels, the form's scale and the device pixel ratio.
  geometry() {
    return geometry(this.page);
  }

  async press(name, button = 'left') {
    const at = await centreOf(this.page, name);
    await this.page.mouse.click(at.x, at.y, { button });
  }

  // A click at the board point (X, Y).
  async pressBoard(X, Y, button = 'left') {
    const at = latticePixel(await this.geometry(), X, Y);
    await this.page.mouse.click(at.x, at.y, { button });
  }

  // The board's picture as drawn: { width, height, data } with RGBA bytes.
  board() {
    return canvasPixels(this.page);
  }

  // A decoded screenshot of what `selector` covers, at device resolution.
  screenshot(selector) {
    return screenshotOf(this.page, selector);
  }

  // Runs the function body `body` in the page with `args` as its arguments.
  run(body, ...args) {
    return this.page.evaluate(new Function(body), ...args);
  }

  // Presses the key `name` ('Tab', 'Space', 'Enter', 'Home', 'ArrowUp' ...) on whatever has the focus.
  key(name) {
    return key(this.page, name);
  }

  async problems() {
    return this.page.problems;
  }

  close() {
    return closePage(this.page);
  }
}

// WebKit through its WebDriver: one window, sized so that its viewport holds
// the form at the scale asked for. Uncaught errors and console.error are
// collected from the page's start on; what went wrong before, the page's own
// failure messages say.
export class WebKitPage {
  constructor(session, url) {
    this.session = session;
    this.url = url;
    // WebKit's driver releases every button as the primary one: its mouseup
    // says button 0, and a click follows a press of any button. Only a press
    // of the left button is what a learner's would be.
    this.buttons = ['left'];
  }

  // Navigates afresh; with `scale`, first sizes the window so that the form
  // shows at that scale (the window is never narrower than 447 CSS pixels),
  // with `width` and `height` so that its viewport is that large.
  async open({ scale, width, height } = {}) {
    if (width) await this.setViewport(width, height);
    else if (scale) await this.setViewport(Math.max(447, FORM_WIDTH * scale), FORM_HEIGHT * scale);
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
    await this.session.execute(COLLECT);
    await this.settled();
  }

  // Sizes the window so that its viewport is `width` x `height` CSS pixels.
  setViewport(width, height) {
    return this.session.setViewport(width, height);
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
    await this.session.waitFor('return window.framesDrawn;', { what: 'two frames' }).catch(async (error) => {
      // Whether the page was hidden, or has loaded anew since (its collector gone).
      const [visibility, same] = await this.session.execute(
        "return [document.visibilityState, 'framesDrawn' in window && !!window.collected];",
      );
      throw new Error(`${error.message}: the page is ${visibility}${same ? '' : ' and has loaded anew'}`);
    });
  }

  async state() {
    return parseState(
      await this.session.execute('return ravelto.module.UTF8ToString(ravelto.module._ravelto_state());'),
    );
  }

  controls() {
    return this.session.execute(CONTROLS);
  }

  geometry() {
    return this.session.execute(GEOMETRY);
  }

  // Where things are, in CSS pixels, and the scale the page works at: the
  // viewport, the form, every control's box and the board's picture's size.
  layout() {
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

  async press(name, button = 'left') {
    assert.ok(this.buttons.includes(button), `no press of the ${button} button in WebKit`);
    const r = (await this.layout()).controls[name];
    await this.session.click(Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2), button);
  }

  async pressBoard(X, Y, button = 'left') {
    assert.ok(this.buttons.includes(button), `no press of the ${button} button in WebKit`);
    const at = latticePixel(await this.geometry(), X, Y);
    await this.session.click(at.x, at.y, button);
  }

  async board() {
    return fromBase64Pixels(await this.session.execute(CANVAS_PIXELS, '#form > canvas'));
  }

  async screenshot(selector) {
    await this.settled();
    return decodePng(await this.session.screenshot(selector));
  }

  run(body, ...args) {
    return this.session.execute(body, ...args);
  }

  key(name) {
    return this.session.keys(name);
  }

  problems() {
    return this.session.execute('return window.collected || ["no collector"];');
  }

  // The page stays open for the next navigation: the session has one window.
  async close() {}
}
