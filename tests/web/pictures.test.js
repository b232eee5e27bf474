// The pictures at every scale of the form and the screen: the answer pictures
// at exactly their boxes' device pixels (drawn at 1x and 2x, and by the module
// at any other ratio), and the banners as vector pictures, with no blurred
// edge at any scale, their lettering as the picture generator drew it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import {
  ANSWERS,
  FORM_HEIGHT,
  FORM_WIDTH,
  SITE,
  assertClean,
  canvasPixels,
  closePage,
  decodePng,
  describeDifference,
  differingPixels,
  openPage,
  rgb,
  screenshot,
  setRatio,
} from './lib.js';
import { forEachEngine } from './engines.js';

const FRAME = [102, 102, 102];
const AXES = [0, 0, 0];
const RED = [255, 0, 0];
const PLATE = [220, 0, 0];
const BEVEL_LIGHT = [255, 110, 110];

// Where each answer picture's graph runs, and a point of the same quadrant
// pair it does not reach, in design pixels from the axes' crossing (v upward).
const GRAPHS = {
  Command11: {
    on: [
      [15, 30],
      [-15, -30],
    ],
    off: [-15, 30],
  },
  Command12: {
    on: [
      [-15, 30],
      [15, -30],
    ],
    off: [15, 30],
  },
  Command13: {
    on: [
      [20, 13],
      [-20, -13],
    ],
    off: [-20, 13],
  },
  Command14: {
    on: [
      [-20, 13],
      [20, -13],
    ],
    off: [20, 13],
  },
};

// The device pixel under design point (u, v) of an 85-pixel picture `side` pixels square.
function at(side, u, v) {
  const k = side / 85;
  return [Math.floor((42.5 + u) * k), Math.floor((42.5 - v) * k)];
}

// The device pixels of an element's box and `margin` pixels around it, cut
// from a screenshot of the whole viewport (a clip at a fraction of a CSS pixel
// would be rounded to whole ones).
async function deviceScreenshotOf(page, selector, margin = 0) {
  const { box, viewport } = await page.$eval(
    selector,
    (el, margin) => {
      const r = el.getBoundingClientRect();
      const d = (v) => Math.round(v * devicePixelRatio);
      return {
        box: {
          x: d(r.x) - margin,
          y: d(r.y) - margin,
          width: d(r.right) - d(r.x) + 2 * margin,
          height: d(r.bottom) - d(r.y) + 2 * margin,
        },
        viewport: { x: 0, y: 0, width: innerWidth, height: innerHeight },
      };
    },
    margin,
  );
  const whole = await screenshot(page, viewport);
  return crop(whole, box);
}

function crop(image, { x, y, width, height }) {
  const data = Buffer.alloc(width * height * 4);
  for (let row = 0; row < height; row++) {
    const from = ((y + row) * image.width + x) * 4;
    image.data.copy(data, row * width * 4, from, from + width * 4);
  }
  return { width, height, data };
}

// Whether the screen shows `picture` pixel for pixel, not resampled, in `around`
// (a cut with one pixel to spare on each side): the engines may snap a box at a
// fraction of a CSS pixel to the next device pixel, so each shift of one pixel
// is tried.
function showsExactly(around, picture) {
  let least = Infinity;
  for (let dy = 0; dy <= 2; dy++) {
    for (let dx = 0; dx <= 2; dx++) {
      const shown = crop(around, { x: dx, y: dy, width: picture.width, height: picture.height });
      least = Math.min(least, differingPixels(shown, picture));
    }
  }
  return least;
}

// A picture's own pixels, at its natural size: { width, height, data } with RGBA bytes.
async function imagePixels(page, selector) {
  const { width, height, base64 } = await page.$eval(selector, (img) => {
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(img, 0, 0);
    const bytes = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width, height, data: Buffer.from(base64, 'base64') };
}

// At a ratio of 1 or 2 the page shows the drawn 1x or 2x picture; at any other
// the module's own drawing at the ratio, in its place. Either way: one picture
// of exactly round(85 k) device pixels in a box of as many, shown pixel for pixel.
async function checkAnswerPictures(page, k) {
  const side = Math.round(85 * k);
  const drawnFits = k === 1 || k === 2;
  for (const name of ANSWERS) {
    const button = `button[data-name="${name}"]`;
    const canvasHidden = await page.$eval(`${button} canvas`, (el) => el.hidden);
    assert.equal(
      canvasHidden,
      drawnFits,
      `${name}: the module's picture ${canvasHidden ? 'hidden' : 'shown'} at ${k}`,
    );
    // One drawn picture where it fits, none scaled under the module's.
    const imgsShown = await page.$$eval(
      `${button} img`,
      (imgs) => imgs.filter((el) => el.checkVisibility()).length,
    );
    assert.equal(imgsShown, drawnFits ? 1 : 0, `${name}: ${imgsShown} drawn pictures shown at ${k}`);
    const selector = drawnFits ? `${button} img:not([hidden])` : `${button} canvas`;
    const picture = drawnFits ? await imagePixels(page, selector) : await canvasPixels(page, selector);
    assert.equal(
      picture.width,
      side,
      `${name}: ${picture.width} pixels wide at ${k} device pixels a form pixel`,
    );
    assert.equal(picture.height, side);
    const box = await page.$eval(selector, (el) => {
      const r = el.getBoundingClientRect();
      return { width: r.width * devicePixelRatio, height: r.height * devicePixelRatio };
    });
    // The box holds the picture device pixel for device pixel (within the
    // engine's layout unit, 1/64 of a CSS pixel: Chromium, with its pixel ratio
    // emulated, lays out in CSS pixels, so that 319 device pixels at a ratio
    // of 3 come out as 318.98; at a real ratio it lays out in device pixels,
    // and the box is exact).
    const unit = (await page.evaluate(() => devicePixelRatio)) / 64;
    assert.ok(
      Math.abs(box.width - side) <= unit && Math.abs(box.height - side) <= unit,
      `${name}: a ${box.width} x ${box.height} box for ${side} pixels`,
    );
    const exactBox = Math.abs(box.width - side) < 1e-3 && Math.abs(box.height - side) < 1e-3;
    // The design: frame, axes, the graph where it runs and not where it does not.
    assert.deepEqual(rgb(picture, 0, 0), FRAME, `${name}: frame`);
    assert.deepEqual(rgb(picture, side - 1, Math.floor(side / 3)), FRAME, `${name}: frame`);
    assert.deepEqual(rgb(picture, ...at(side, -30, 0)), AXES, `${name}: axis`);
    for (const point of GRAPHS[name].on)
      assert.deepEqual(rgb(picture, ...at(side, ...point)), RED, `${name}: graph at ${point}`);
    assert.notDeepEqual(
      rgb(picture, ...at(side, ...GRAPHS[name].off)),
      RED,
      `${name}: no graph at ${GRAPHS[name].off}`,
    );
    // And the screen shows those pixels as they are, not resampled (where the
    // engine's box is exact; else it is the emulation that resamples).
    if (!exactBox) continue;
    const around = await deviceScreenshotOf(page, selector, 1);
    const shown = crop(around, { x: 1, y: 1, width: side, height: side });
    assert.equal(showsExactly(around, picture), 0, `${name} at ${k}: ${describeDifference(picture, shown)}`);
  }
}

// Down the middle of the title banner from its top edge: the light bevel band,
// then the plate, each in its own colour exactly, with no blurred pixel between
// them, and the band 4 form pixels deep.
async function checkTitleEdge(page, k) {
  const shot = await deviceScreenshotOf(page, '[data-name="Image2"] > svg', 1);
  const x = Math.floor(shot.width / 10); // left of the lettering
  let top = 0; // the banner's first row (the engine may have snapped it a pixel)
  while (top < 3 && rgb(shot, x, top).join() !== BEVEL_LIGHT.join()) top++;
  let end = top;
  while (end < shot.height && rgb(shot, x, end).join() === BEVEL_LIGHT.join()) end++;
  const band = end - top;
  assert.ok(
    Math.abs(band - 4 * k) <= 1,
    `a bevel ${band} device pixels deep at ${k} device pixels a form pixel`,
  );
  for (let y = end; y < Math.floor(shot.height / 2); y++) {
    assert.deepEqual(rgb(shot, x, y), PLATE, `title banner at ${x}, ${y}`);
  }
}

// The banners at one device pixel a form pixel against the generator's own
// pictures of them at that size (what the desktop window shows): the same but
// for the edges' shading, which each engine draws its own way. A lettering
// missing, another one, or one shifted by a pixel differs in 4 to 27 % of the
// pixels; the engines here, in under 0.2 %.
async function checkBannersDrawn(page) {
  for (const [name, selector] of [
    ['title', '[data-name="Image2"] > svg'],
    ['credit', '[data-name="Image1"]'],
  ]) {
    const drawn = decodePng(fs.readFileSync(new URL(`../../assets/${name}.png`, import.meta.url)));
    const shown = await deviceScreenshotOf(page, selector);
    assert.deepEqual([shown.width, shown.height], [drawn.width, drawn.height], `the ${name} banner's size`);
    let far = 0;
    for (let i = 0; i < drawn.data.length; i += 4) {
      for (let c = 0; c < 3; c++) {
        if (Math.abs(shown.data[i + c] - drawn.data[i + c]) > 64) {
          far++;
          break;
        }
      }
    }
    assert.ok(
      far <= 0.01 * drawn.width * drawn.height,
      `the ${name} banner differs from its picture in ${far} of ${drawn.width * drawn.height} pixels`,
    );
  }
}

forEachEngine((web) => {
  test('the banners show their lettering as the picture generator drew it', async () => {
    const page = await web.open({ dpr: 1 });
    try {
      await checkBannersDrawn(page);
      assertClean(page);
    } finally {
      await closePage(page);
    }
  });

  // Where the module draws the answer pictures, the drawn ones cost nothing:
  // never asked for, and the module's are in the form's first frame.
  for (const [dpr, scale] of [
    [1, 1.5],
    [1.5, 1],
  ]) {
    test(`at screen ratio ${dpr}, form scale ${scale}, no drawn answer picture is asked for`, async () => {
      const own = await serve(SITE);
      try {
        const page = await openPage(web.browser, own.url, {
          dpr,
          scale,
          beforeLoad: (p) =>
            p.evaluateOnNewDocument(() => {
              // What the answer buttons hold when the form first shows.
              new MutationObserver((_, observer) => {
                const form = document.getElementById('form');
                if (!form?.classList.contains('ready')) return;
                observer.disconnect();
                window.firstShown = [...form.querySelectorAll('button.answer')].map((b) => ({
                  img: [...b.querySelectorAll('img')].some((img) => img.checkVisibility()),
                  canvas: b.querySelector('canvas').checkVisibility() && b.querySelector('canvas').width,
                }));
              }).observe(document, { attributes: true, subtree: true, attributeFilter: ['class'] });
            }),
        });
        const asked = own.stats.requests.filter((r) => r.url.includes('/pictures/answer-'));
        assert.deepEqual(asked, [], 'drawn answer pictures asked for');
        const k = await page.evaluate(() => window.RaveltoPage.fit() * devicePixelRatio);
        const side = Math.round(85 * k);
        assert.deepEqual(
          await page.evaluate(() => window.firstShown),
          ANSWERS.map(() => ({ img: false, canvas: side })),
          "the module's pictures in the first frame",
        );
        await checkAnswerPictures(page, k);
        assertClean(page);
        await closePage(page);
      } finally {
        await own.close();
      }
    });
  }

  test('the answer pictures and the banners are sharp at every scale', { timeout: 90000 }, async () => {
    const page = await web.open({ dpr: 1 });
    try {
      // A ratio that holds for a moment only, as where the screen's pixel
      // ratio changes a frame before the viewport's size: the pictures asked
      // for then (the 2x ones) are still coming when the ratio goes back, and
      // must not be abandoned (the loop's first step, and assertClean, see).
      await page.setViewport({ width: FORM_WIDTH, height: FORM_HEIGHT, deviceScaleFactor: 2 });
      await page.evaluate(() => window.ravelto.layout()); // where the web.engine does not tell the page
      await page.waitForSelector('button img[src*="@2x"]', { timeout: 5000 });
      // Whole and fractional scales, the form's and the screen's, changed while the page is open.
      for (const [dpr, scale] of [
        [1, 1],
        [2, 1],
        [1, 1.5],
        [1.5, 1],
        [2, 2.4],
        [3, 1.25],
        [1, 1],
      ]) {
        await setRatio(page, dpr, scale);
        const k =
          Math.min(
            (await page.evaluate(() => document.documentElement.clientWidth)) / 414,
            (await page.evaluate(() => document.documentElement.clientHeight)) / 318,
          ) * dpr;
        await checkAnswerPictures(page, k);
        await checkTitleEdge(page, k);
      }
      assertClean(page);
    } finally {
      await closePage(page);
    }
  });
});
