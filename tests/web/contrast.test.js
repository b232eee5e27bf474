// A contrast theme (forced colours, as Windows' and Chromium's are emulated
// by Chromium, in a light and a dark palette): the fraction bar of the
// equation, the buttons' frames and the keyboard cursor's ring stay seen, each
// in a colour far from what lies beside it, as screenshots show them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PUPPETEER_ENGINES, forEachEngine } from './engines.js';
import {
  assertClean,
  closePage,
  controls,
  focused,
  geometry,
  graphPoints,
  key,
  latticePixel,
  neededMarks,
  playQuestion,
  press,
  rightAnswer,
  screenshot,
  screenshotOf,
  state,
} from './lib.js';

// WCAG's contrast ratio of two [r, g, b] colours.
function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, bl] = rgb.map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// The colour of the screenshot's device pixel (x, y).
const at = (png, x, y) => [...png.data.subarray((y * png.width + x) * 4, (y * png.width + x) * 4 + 3)];

// The box of the element `selector` names, in CSS pixels.
const boxOf = (page, selector) =>
  page.$eval(selector, (el) => {
    const b = el.getBoundingClientRect();
    return { x: b.x, y: b.y, width: b.width, height: b.height };
  });

// Enough to tell a line from what is beside it (WCAG's for graphics is 3).
const SEEN = 3;

// Poses questions until one's equation has a fraction bar.
async function untilFraction(page) {
  for (let i = 0; !(await controls(page)).Line1.visible; i++) {
    assert.ok(i < 40, 'forty questions without a fraction');
    await playQuestion(page);
    await press(page, 'Command1');
  }
}

// Forced colours are emulated in Chromium only.
const engines = PUPPETEER_ENGINES.filter((engine) => engine === 'chromium');

forEachEngine({ engines, title: (engine) => `${engine}: a contrast theme` }, (web) => {
  for (const palette of ['light', 'dark']) {
    test(
      `${palette}: the fraction bar, the buttons' frames and the cursor's ring are seen`,
      { timeout: 120000 },
      async () => {
        const page = await web.open({
          dpr: 2,
          beforeLoad: async (p) =>
            (await p.createCDPSession()).send('Emulation.setEmulatedMedia', {
              features: [
                { name: 'forced-colors', value: 'active' },
                { name: 'prefers-color-scheme', value: palette },
              ],
            }),
        });
        assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);

        // The bar against the equation's background just above it.
        await untilFraction(page);
        const bar = await boxOf(page, '#form > [data-name="Line1"]');
        const around = { x: bar.x, y: bar.y - 4, width: bar.width, height: bar.height + 8 };
        const barShot = await screenshot(page, around);
        const middle = Math.floor(barShot.width / 2);
        const barRow = Math.round((bar.y + bar.height / 2 - around.y) * 2);
        assert.ok(
          contrast(at(barShot, middle, barRow), at(barShot, middle, 1)) >= SEEN,
          `the bar ${at(barShot, middle, barRow)} on ${at(barShot, middle, 1)}`,
        );

        // An answer button's frame, its first device pixel in, against the form's background outside it.
        const s = await state(page);
        const answer = await page.$$eval('#form > button.answer', (buttons) =>
          buttons.map((b) => b.getBoundingClientRect().toJSON()).reduce((a, b) => (b.x < a.x ? b : a)),
        );
        const answerShot = await screenshot(page, {
          x: answer.x - 2,
          y: answer.y,
          width: 6,
          height: answer.height,
        });
        const answerRow = Math.floor(answerShot.height / 2);
        assert.ok(
          contrast(at(answerShot, 4, answerRow), at(answerShot, 1, answerRow)) >= SEEN,
          `the answer button's frame ${at(answerShot, 4, answerRow)} beside ${at(answerShot, 1, answerRow)}`,
        );

        // The ring: the right shape picked by the keyboard hands the focus to the board, where it shows.
        const right = rightAnswer(s);
        for (let i = 0; (await focused(page)) !== right; i++) {
          assert.ok(i < 8, `Tab never reached ${right}`);
          await key(page, 'Tab');
        }
        await key(page, 'Space');
        await page.waitForSelector('#form > .ring:not([hidden]) > div');
        const ring = await page.$$eval('#form > .ring > div', (bars) =>
          bars.map((b) => b.getBoundingClientRect().toJSON()),
        );
        const top = ring.reduce((a, b) => (b.width > a.width ? b : a)); // a horizontal side
        const ringShot = await screenshot(page, top);
        const ringColour = at(ringShot, Math.floor(ringShot.width / 2), Math.floor(ringShot.height / 2));
        // Against the board's own background: its commonest colour.
        const board = await screenshotOf(page, '#form > canvas');
        const counts = new Map();
        for (let i = 0; i < board.data.length; i += 4) {
          const colour = board.data.readUIntBE(i, 3);
          counts.set(colour, (counts.get(colour) || 0) + 1);
        }
        const commonest = [...counts].reduce((a, b) => (b[1] > a[1] ? b : a))[0];
        const background = [commonest >> 16, (commonest >> 8) & 255, commonest & 255];
        assert.ok(
          contrast(ringColour, background) >= SEEN,
          `the ring ${ringColour} on the board's ${background}`,
        );

        // 出題, once the question is done, against the form's background beside it.
        await playQuestion(page);
        const next = await boxOf(page, '#form > [data-name="Command1"]');
        const nextShot = await screenshot(page, { x: next.x - 2, y: next.y, width: 6, height: next.height });
        const nextRow = Math.floor(nextShot.height / 2);
        assert.ok(
          contrast(at(nextShot, 4, nextRow), at(nextShot, 1, nextRow)) >= SEEN,
          `出題's frame ${at(nextShot, 4, nextRow)} beside ${at(nextShot, 1, nextRow)}`,
        );
        assertClean(page);
        await closePage(page);
      },
    );
  }
});
