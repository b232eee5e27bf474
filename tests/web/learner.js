// A learner's hands on the page, in each engine as far as its driver reaches:
// the mouse's buttons pressed, held and released, keys, fingers that land,
// slide, lift, meet a second finger or are cancelled by the browser, a pen,
// a screen reader's activation of a point, and what happens around the page:
// a reload, a new viewport or a turn of the device, the network gone and
// back, another tab in front for a while. Each engine says what it can
// (`can`); the random-input test asks only for that.
//
// Chromium: every one of them. Its touch is its own touch input (the fingers
// its DevTools protocol sends, cancel included), its pen the protocol's pen.
// Firefox: fingers through WebDriver BiDi, which has no cancel; no pen (its
// driver sends a pen as a mouse). WebKit, through WebKitGTK's WebDriver: no
// fingers at all (its driver sends a finger as a mouse, and the page has no
// touch events there), the left button only (it releases every button as the
// left one), a pen; another window in front leaves the page visible there.
import assert from 'node:assert/strict';
import { serve } from '../../tools/serve-web.mjs';
import { COLLECT } from './webkit-driver.js';
import { FORM_HEIGHT, FORM_WIDTH, closePage, openPage } from './lib.js';

// Run in the page: resolves once the page has drawn two frames and run a task
// after them (a hidden page draws none: then after a task), so that the input
// sent before has been handled and what it set off has been drawn.
const SETTLE = `
  return new Promise((resolve) => {
    const after = () => setTimeout(() => resolve(true));
    if (document.hidden) return after();
    requestAnimationFrame(() => requestAnimationFrame(after));
  });`;

// Run in the page: whether it has started, its form shown with the board drawn.
const STARTED = `
  const form = document.getElementById('form');
  return !!form && form.classList.contains('painted') && document.fonts.status === 'loaded';`;

// Run in the page at its start: notes each click, with the control (or the
// board's cell) it reached (window.monkeyClicks), each utterance of the live
// region (window.monkeySaid), the input that reached the page
// (window.monkeyHeard), and marks the document, so that a test knows whether
// it is still the same one.
export const RECORD_CLICKS = `
  if (!window.monkeyClicks) {
    window.monkeyClicks = [];
    window.monkeyDocument = Math.random();
    document.addEventListener('click', (e) => {
      const target = e.target instanceof Element ? e.target : null;
      const cell = target && target.closest('[role="gridcell"]');
      const control = target && target.closest('#form > [data-name]');
      window.monkeyClicks.push(cell ? 'cell ' + cell.dataset.cell : control ? control.dataset.name : 'page');
    }, true);
    // What input reached the page, for a failure's report.
    window.monkeyHeard = [];
    const name = (t) => (t instanceof Element ? t.dataset.name || t.dataset.cell || t.localName : 'document');
    for (const type of ['pointerdown', 'pointerup', 'pointercancel', 'pointermove', 'keydown']) {
      document.addEventListener(type, (e) => {
        // Of the moves, a further mouse button pressed or let go, and a finger's slide.
        if (type === 'pointermove' && !(e.button >= 0 || (e.pointerType === 'touch' && e.buttons))) return;
        const what = e.pointerType ? e.pointerType + ' ' + e.pointerId : e.key;
        window.monkeyHeard.push(type + ' ' + what + ' on ' + name(e.target));
      }, true);
    }
    // Each utterance of the live region.
    window.monkeySaid = [];
    const listen = () => {
      const region = document.getElementById('announce');
      if (!region) return; // not the page
      new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) window.monkeySaid.push(n.textContent);
      }).observe(region, { childList: true });
    };
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', listen);
    else listen();
  }`;

const PUPPETEER_KEYS = { Space: ' ' };

// The viewports a run may turn to: [width, height, device pixel ratio] in CSS pixels.
export const VIEWPORTS = [
  [390, 844, 3], // a phone upright
  [320, 568, 2], // a small phone
  [768, 1024, 2], // a tablet upright
  [1280, 800, 1], // a laptop
  [FORM_WIDTH, FORM_HEIGHT, 1], // the form's own size
  [600, 400, 1.5], // a window at 150 %
];

// Chromium and Firefox through puppeteer.
class PuppeteerHands {
  constructor(web, { clock, viewport, mobile, url }) {
    this.web = web;
    this.engine = web.engine;
    this.clock = clock;
    this.viewport = viewport;
    this.mobile = mobile;
    const chromium = this.engine === 'chromium';
    this.can = {
      buttons: ['left', 'right', 'middle'],
      fingers: true,
      cancel: chromium,
      pen: chromium,
      rotate: true,
      offline: true,
      away: true,
    };
    this.fingers = new Map(); // id -> { x, y, handle }
    this.size = viewport.slice(0, 2); // the viewport's width and height now
    this.nextFinger = 1;
    this.url = url || web.url;
  }

  async open() {
    const [width, height, dpr] = this.viewport;
    this.offline = false;
    this.page = await openPage(this.web.browser, this.url, {
      width,
      height,
      dpr,
      touch: true,
      beforeLoad: async (p) => {
        // A page before it in the history, for a swipe back to reach.
        await p.goto('data:text/html,<title>before</title>');
        // The quiz seeds itself from the clock at start-up: a clock fixed by the seed replays its questions.
        await p.evaluateOnNewDocument((ms) => {
          Date.now = () => ms;
        }, this.clock);
        await p.evaluateOnNewDocument(new Function(RECORD_CLICKS));
        // A phone's browser lays the page out at the width its viewport tag asks for.
        if (this.engine === 'chromium') await p.setViewport(this.viewportOf(width, height, dpr));
      },
    });
    if (this.engine === 'chromium') this.cdp = await this.page.createCDPSession();
  }

  viewportOf(width, height, dpr, landscape = false) {
    return {
      width,
      height,
      deviceScaleFactor: dpr,
      isMobile: this.mobile,
      hasTouch: true,
      isLandscape: landscape,
    };
  }

  async close() {
    this.fingers.clear();
    await this.other?.close().catch(() => {});
    this.other = null;
    if (this.page) await closePage(this.page);
    this.page = null;
  }

  problems() {
    return this.page.problems.splice(0);
  }

  run(body, ...args) {
    return this.page.evaluate(new Function(body), ...args);
  }

  settle() {
    return this.run(SETTLE).catch(() => false); // a page that went away is for the look to tell
  }

  // The address the page is at now.
  async where() {
    return this.page.url();
  }

  // A point on the screen: a finger or the mouse cannot leave it (a finger
  // down as the viewport shrank is at its edge).
  inside(x, y) {
    return [Math.max(0, Math.min(this.size[0] - 1, x)), Math.max(0, Math.min(this.size[1] - 1, y))];
  }

  async mouseMove(x, y) {
    await this.page.mouse.move(...this.inside(x, y));
  }

  async mouseDown(button) {
    await this.page.mouse.down({ button });
  }

  async mouseUp(button) {
    await this.page.mouse.up({ button });
  }

  async click(x, y, button, count = 1) {
    await this.page.mouse.click(...this.inside(x, y), { button, count });
  }

  async shift(down) {
    await (down ? this.page.keyboard.down('Shift') : this.page.keyboard.up('Shift'));
  }

  async key(name) {
    if (name === 'Shift+Tab') {
      await this.page.keyboard.down('Shift');
      await this.page.keyboard.press('Tab');
      await this.page.keyboard.up('Shift');
    } else {
      await this.page.keyboard.press(PUPPETEER_KEYS[name] || name);
    }
  }

  // Chromium's touch input: the finger `id` comes down, moves or lifts (each
  // event names the one finger it changes; the others stay as they are).
  // A finger of a touch the browser took over (a scroll, a zoom) and ended goes
  // nowhere: the protocol says so, and its moves and lift are dropped.
  async touch(type, id) {
    const f = this.fingers.get(id);
    try {
      await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: [{ id, x: f.x, y: f.y }] });
    } catch (error) {
      if (!/Must send a TouchStart first/.test(error.message)) throw error;
    }
  }

  // A finger comes down at (x, y); its number.
  async fingerDown(x, y) {
    [x, y] = this.inside(x, y);
    const id = this.nextFinger++;
    if (this.engine === 'chromium') {
      this.fingers.set(id, { x, y });
      await this.touch('touchStart', id);
    } else {
      this.fingers.set(id, { x, y, handle: await this.page.touchscreen.touchStart(x, y) });
    }
    return id;
  }

  async fingerMove(id, x, y) {
    [x, y] = this.inside(x, y);
    const f = this.fingers.get(id);
    Object.assign(f, { x, y });
    await (this.engine === 'chromium' ? this.touch('touchMove', id) : f.handle.move(x, y));
  }

  async fingerUp(id) {
    const f = this.fingers.get(id);
    await (this.engine === 'chromium' ? this.touch('touchEnd', id) : f.handle.end());
    this.fingers.delete(id);
  }

  // The browser cancels every finger (Chromium only).
  async cancelFingers() {
    this.fingers.clear();
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  }

  // A pen's press and lift at (x, y) (Chromium only).
  async penTap(x, y) {
    for (const [type, buttons] of [
      ['mouseMoved', 0],
      ['mousePressed', 1],
      ['mouseReleased', 0],
    ]) {
      await this.cdp.send('Input.dispatchMouseEvent', {
        type,
        x,
        y,
        button: type === 'mouseMoved' ? 'none' : 'left',
        buttons,
        clickCount: type === 'mouseMoved' ? 0 : 1,
        pointerType: 'pen',
      });
    }
  }

  // A screen reader's activation of the board's cell `cell`, where there is one to reach.
  activate(cell) {
    return this.run(ACTIVATE, cell);
  }

  async reload() {
    await this.page.reload();
    await this.waitStarted();
  }

  async waitStarted() {
    await this.page.waitForFunction(new Function(STARTED), { timeout: 30000 });
  }

  async resize(width, height, dpr, landscape) {
    await this.page.setViewport(this.viewportOf(width, height, dpr, landscape));
    this.size = [width, height];
  }

  async setOffline(offline) {
    this.offline = offline;
    await this.page.setOfflineMode(offline);
  }

  // Back to the page's own scale after two fingers zoomed it (Chromium: the
  // learner pinching back out; in Firefox two fingers do not zoom).
  async unzoom() {
    if (this.cdp) await this.cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 1 });
  }

  // Another tab in front of the page for a moment, then the page again.
  async away() {
    this.other ??= await this.page.browserContext().newPage();
    await this.other.bringToFront();
    await this.page.bringToFront();
  }
}

// Run in the page: a click on the board's cell `arguments[0]`, as a screen
// reader's activation; false where the cell is not in the document to reach.
const ACTIVATE = `
  const cell = document.querySelector('#form [role="gridcell"][data-cell="' + arguments[0] + '"]');
  if (!cell) return false;
  cell.click();
  return true;`;

// WebKit through its WebDriver, on the site served afresh for the run with its
// clock fixed (WebKit's driver runs nothing in a page before its own scripts).
class WebKitHands {
  constructor(web, { clock, viewport, site }) {
    this.web = web;
    this.engine = 'webkit';
    this.session = web.browser;
    this.clock = clock;
    this.viewport = viewport;
    this.site = site;
    this.can = {
      buttons: ['left'],
      fingers: false,
      cancel: false,
      pen: true,
      rotate: true,
      offline: true,
      away: true,
    };
    this.collected = [];
  }

  async open() {
    this.server ??= await serve(this.site);
    this.url = this.server.url;
    this.server.setOnline(true);
    this.offline = false;
    this.buttonHeld = false;
    const [width, height] = this.viewport;
    await this.setViewport(width, height);
    await this.session.navigate(this.url);
    await this.waitStarted();
  }

  async waitStarted() {
    await this.session.waitFor(STARTED, { timeout: 30000, what: 'the page to start' });
    await this.session.execute(RECORD_CLICKS + COLLECT);
  }

  async close() {
    if (this.buttonHeld) await this.mouseUp('left').catch(() => {});
    await this.session.command('DELETE', '/actions').catch(() => {});
    if (this.other) {
      const main = await this.session.command('GET', '/window');
      await this.session.command('POST', '/window', { handle: this.other });
      await this.session.command('DELETE', '/window');
      await this.session.command('POST', '/window', { handle: main });
      this.other = null;
    }
  }

  async closeServer() {
    await this.server?.close();
    this.server = null;
  }

  async problems() {
    const now = await this.session.execute('return window.collected ? window.collected.splice(0) : [];');
    return [...this.collected.splice(0), ...now];
  }

  run(body, ...args) {
    return this.session.execute(body, ...args);
  }

  async where() {
    return this.session.command('GET', '/url');
  }

  settle() {
    return this.session.command('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1]; (function () { ${SETTLE} })().then(done);`,
      args: [],
    });
  }

  pointer(id, pointerType, actions) {
    return this.session.command('POST', '/actions', {
      actions: [{ type: 'pointer', id, parameters: { pointerType }, actions }],
    });
  }

  async mouseMove(x, y) {
    await this.pointer('mouse', 'mouse', [
      { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
    ]);
  }

  async mouseDown() {
    this.buttonHeld = true;
    await this.pointer('mouse', 'mouse', [{ type: 'pointerDown', button: 0 }]);
  }

  async mouseUp() {
    this.buttonHeld = false;
    await this.pointer('mouse', 'mouse', [{ type: 'pointerUp', button: 0 }]);
  }

  async click(x, y, button, count = 1) {
    const actions = [
      { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
    ];
    for (let i = 0; i < count; i++)
      actions.push({ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
    await this.pointer('mouse', 'mouse', actions);
  }

  async shift(down) {
    await this.session.command('POST', '/actions', {
      actions: [
        { type: 'key', id: 'keyboard', actions: [{ type: down ? 'keyDown' : 'keyUp', value: '\uE008' }] },
      ],
    });
  }

  async key(name) {
    const codes = { Escape: '\uE00C', Shift: '\uE008' };
    if (name === 'Shift+Tab') {
      const tab = '\uE004';
      await this.session.command('POST', '/actions', {
        actions: [
          {
            type: 'key',
            id: 'keyboard',
            actions: [
              { type: 'keyDown', value: codes.Shift },
              { type: 'keyDown', value: tab },
              { type: 'keyUp', value: tab },
              { type: 'keyUp', value: codes.Shift },
            ],
          },
        ],
      });
    } else if (codes[name]) {
      await this.session.command('POST', '/actions', {
        actions: [
          {
            type: 'key',
            id: 'keyboard',
            actions: [
              { type: 'keyDown', value: codes[name] },
              { type: 'keyUp', value: codes[name] },
            ],
          },
        ],
      });
    } else {
      await this.session.keys(name);
    }
  }

  async penTap(x, y) {
    await this.pointer('pen', 'pen', [
      { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
      { type: 'pointerDown', button: 0 },
      { type: 'pointerUp', button: 0 },
    ]);
  }

  activate(cell) {
    return this.run(ACTIVATE, cell);
  }

  async unzoom() {}

  async reload() {
    this.collected.push(...(await this.problems()));
    await this.session.command('POST', '/refresh', {});
    await this.waitStarted();
  }

  setViewport(width, height) {
    return this.session.setViewport(width, height);
  }

  // WebKit's window: the size, at its one pixel ratio; turned, the other way round.
  async resize(width, height) {
    await this.setViewport(width, height);
  }

  // The network gone: the server answers nothing.
  async setOffline(offline) {
    this.offline = offline;
    this.server.setOnline(!offline);
  }

  // Another window in front of the page's for a moment, then the page's again.
  async away() {
    const main = await this.session.command('GET', '/window');
    this.other ??= (await this.session.command('POST', '/window/new', { type: 'tab' })).handle;
    await this.session.command('POST', '/window', { handle: this.other });
    await this.session.command('POST', '/window', { handle: main });
  }
}

// The hands for `web` (as forEachEngine gives it): the page opened with its
// clock at `clock` (ms), at `viewport` ([width, height, ratio]), as a phone
// (`mobile`) where the engine lays a page out so, from `url` (the suite's site
// by default). WebKit's run needs `site`, the site with its clock fixed.
export function handsFor(web, options) {
  if (web.engine === 'webkit') return new WebKitHands(web, options);
  assert.ok(options.url || web.url, 'a site to play');
  return new PuppeteerHands(web, options);
}
