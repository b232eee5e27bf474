// The web benchmark's probes in the page: functions that run inside the
// visited page (handed to page.evaluate or evaluateOnNewDocument, so each is
// whole in itself and reaches nothing outside it) and note what the page does
// when: its first whole frame, the files' arrival, the service worker's copy,
// board presses and the start-up's long tasks.

// The first frame that shows the whole form, found the same way on both pages:
// a requestAnimationFrame poll, installed before any of the page's scripts,
// notes performance.now() (from navigation start) at the first frame whose
// callbacks find
//   - the form shown (#form.ready: the page sets it once every control exists;
//     the still form has it from the start) with its texts in place,
//   - the web font itself loaded (the "Ravelto Gothic" face, not merely no
//     font pending: check() alone is also true for a family no face matches),
//   - both banners and the four answer pictures shown: loaded images with a
//     size (complete and naturalWidth > 0), or the answer pictures the page
//     draws itself at the screen's resolution.
// It also notes when the page has painted its board and, where the screen
// needs them, the answer pictures at the screen's own resolution (#form.painted).
// What the callbacks find is what that frame's paint, which follows them in
// the same frame, draws: the text with the font (it blocks, font-display:
// block) and the pictures. Paint timings were not used: first-contentful-paint
// comes with the first text or picture, not with the whole form, and the
// element and largest-paint timings need attributes on the page's own elements
// or report only the largest one. The poll runs alike on both pages; its
// steps are the display's frames, about 17 ms, for both.
// `readControls` is the tests' reading of every control's shown text (CONTROLS);
// `texts`, the texts the form shows first, by control.
export function installFirstFramePoll(readControls, texts) {
  const state = {
    firstFrame: null,
    frameTime: null,
    frames: 0,
    formShown: null,
    fontShown: null,
    picturesShown: null,
    painted: null,
  };
  window.__firstFrame = state;
  const fontLoaded = () => {
    if (document.fonts.status !== 'loaded' || !document.fonts.check('16px "Ravelto Gothic"')) return false;
    let loaded = false;
    document.fonts.forEach((face) => {
      if (face.family.replace(/["']/g, '') === 'Ravelto Gothic' && face.status === 'loaded') loaded = true;
    });
    return loaded;
  };
  const whole = () => {
    const form = document.getElementById('form');
    if (!form || !form.classList.contains('ready') || getComputedStyle(form).visibility !== 'visible')
      return false;
    if (state.formShown === null) state.formShown = performance.now();
    const controls = readControls();
    for (const [name, text] of Object.entries(texts)) if (controls[name]?.text !== text) return false;
    // Each banner a vector picture with a size; each answer button's picture a
    // loaded image, or the page's own drawing of it, which stands in its place
    // once drawn (the page then asks for no image there at all).
    const loaded = (img) => !img.hidden && img.complete && img.naturalWidth > 0 && img.offsetWidth > 0;
    const banners = [...form.querySelectorAll('svg')].filter((svg) => !svg.closest('button'));
    const drawn = (svg) => svg.getBoundingClientRect().width > 0;
    const answers = [...form.querySelectorAll('button')].filter((b) => b.querySelector('img, canvas'));
    const shown = (button) =>
      [...button.querySelectorAll('img')].some(loaded) ||
      [...button.querySelectorAll('canvas')].some((c) => !c.hidden && c.width > 0);
    const pictures =
      banners.length === 2 && answers.length === 4 && banners.every(drawn) && answers.every(shown);
    const font = fontLoaded();
    if (pictures && state.picturesShown === null) state.picturesShown = performance.now();
    if (font && state.fontShown === null) state.fontShown = performance.now();
    return pictures && font;
  };
  const tick = (frameTime) => {
    state.frames++;
    if (whole()) {
      state.firstFrame = performance.now();
      state.frameTime = frameTime;
    } else {
      requestAnimationFrame(tick);
    }
  };
  requestAnimationFrame(tick);
  const paintedTick = () => {
    const form = document.getElementById('form');
    if (form && form.classList.contains('painted')) state.painted = performance.now();
    else requestAnimationFrame(paintedTick);
  };
  requestAnimationFrame(paintedTick);
}

// Where the time before the first frame went: when the files the form waits
// for arrived (resource timing), and the first frame that found the form built.
export function milestones() {
  const entries = performance.getEntriesByType('resource');
  const ends = (re) => entries.filter((e) => re.test(e.name)).map((e) => e.responseEnd);
  const starts = (re) => entries.filter((e) => re.test(e.name)).map((e) => e.startTime);
  const last = (v) => (v.length ? Math.max(...v) : null);
  const pictures = /\/pictures\/answer-[^/]*\.png$/;
  return {
    ...window.__firstFrame,
    fcp: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime ?? null,
    html: performance.getEntriesByType('navigation')[0].responseEnd,
    font: last(ends(/\.woff2(\?|$)/)),
    wasm: last(ends(/ravelto\.wasm(\.gz)?(\?|$)/)),
    picturesAsked: starts(pictures).length ? Math.min(...starts(pictures)) : null,
    pictures: last(ends(pictures)),
    dpr: window.devicePixelRatio,
    controlled: !!navigator.serviceWorker?.controller,
  };
}

// After the first visit: the service worker installed and active, its cache
// holding at least every file it needs.
export async function serviceWorkerSettled(files) {
  await navigator.serviceWorker.ready;
  const names = (await caches.keys()).filter((k) => k.startsWith('ravelto-'));
  if (names.length !== 1) return { ok: false, why: `caches: ${names.join(', ')}` };
  const kept = (await (await caches.open(names[0])).keys()).length;
  return { ok: kept >= files, kept, controller: !!navigator.serviceWorker.controller };
}

// Board presses in the marking stage, timed in batches of `presses`, on the question `q` on show.
export function timeBoardPresses(presses, q) {
  const m = window.ravelto.module;
  const state = () => JSON.parse(m.UTF8ToString(m._ravelto_state()));
  // The right shape, so that the question asks for points.
  m._ravelto_click(q.right);
  const hidden = (name) => document.querySelector(`[data-name="${name}"]`).hidden;
  if (!hidden('Command11') || !hidden('Command14'))
    throw new Error('the answer buttons stayed: not in the marking stage');
  const { on, off } = q;
  const point = (p) => q.at[p];
  const marks = () => state()[4].length / 2;

  // A press toggles a mark: check it does, once on and once off.
  const [tx, ty] = point(on);
  m._ravelto_mouse_down(0, 0, tx, ty);
  const toggledOn = marks() === 1;
  m._ravelto_mouse_down(0, 0, tx, ty);
  if (!toggledOn || marks() !== 0) throw new Error(`(${on}) does not toggle a mark`);

  const canvas = document.querySelector('canvas[data-name="Picture1"]');
  const context = canvas.getContext('2d');
  const rect = canvas.getBoundingClientRect();
  const scale = rect.width / 200;
  // Reading one pixel back makes the canvas carry out the drawing it has queued:
  // the press then costs its rasterising too, not only the recording of its calls.
  const batch = (press, raster) => {
    const t0 = performance.now();
    for (let i = 0; i < presses; ++i) {
      press();
      if (raster) context.getImageData(0, 0, 1, 1);
    }
    return ((performance.now() - t0) / presses) * 1000;
  };
  const exportPress = (p) => {
    const [x, y] = point(p);
    return () => m._ravelto_mouse_down(0, 0, x, y);
  };
  // The same press through the page's own pointerdown handler on the canvas.
  const eventPress = (p) => {
    const [x, y] = point(p);
    const init = {
      bubbles: true,
      cancelable: true,
      button: 0,
      buttons: 1,
      pointerType: 'mouse',
      isPrimary: true,
      clientX: rect.left + x * scale,
      clientY: rect.top + y * scale,
    };
    return () => canvas.dispatchEvent(new PointerEvent('pointerdown', init));
  };
  batch(exportPress(on), true); // warm up
  const out = {
    offRaster: batch(exportPress(off), true),
    toggleRaster: batch(exportPress(on), true),
    offCalls: batch(exportPress(off), false),
    toggleCalls: batch(exportPress(on), false),
    toggleEvent: batch(eventPress(on), true),
  };
  context.getImageData(0, 0, 1, 1);
  if (marks() !== 0 || !hidden('Command1')) throw new Error('the batches left the question changed');
  return {
    ...out,
    kind: q.kind,
    coefficient: q.coefficient,
    denominator: q.denominator,
    on,
    off,
    canvas: [canvas.width, canvas.height],
  };
}

// The main thread's long tasks (over 50 ms, as the browser reports them) from
// navigation on; when the page has painted its board and answer pictures
// (#form.painted), from when on the first question can be answered; and when
// the start-up work that follows (the board's points for screen readers, made
// a row at a time) is done: the form unchanged for half a second.
export function installLongTaskWatch() {
  const seen = { tasks: [], painted: null, settled: null };
  window.__longTasks = seen;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) seen.tasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
  let changed = 0;
  new MutationObserver(() => (changed = performance.now())).observe(document, {
    subtree: true,
    childList: true,
    attributes: true,
    characterData: true,
  });
  const tick = () => {
    const form = document.getElementById('form');
    if (seen.painted === null && form && form.classList.contains('painted')) seen.painted = performance.now();
    if (seen.painted !== null && performance.now() - changed > 500) seen.settled = changed;
    else requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}
