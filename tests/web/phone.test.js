// Portrait phones: the whole form inside the viewport, scaled down to fit,
// with nothing to pan sideways; a tap picks a shape and a tap on the board
// marks the lattice point nearest to it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  FORM_HEIGHT,
  FORM_WIDTH,
  PIXELS_PER_UNIT,
  assertClean,
  centreOf,
  closePage,
  geometry,
  graphPoints,
  latticePixel,
  rightAnswer,
  state,
} from './lib.js';
import { forEachEngine } from './engines.js';

// Small, middling and large portrait phones, in CSS pixels at their own pixel ratios.
const PHONES = [
  { width: 320, height: 568, dpr: 2 },
  { width: 360, height: 740, dpr: 3 },
  { width: 390, height: 844, dpr: 3 },
];

// Where the form and its shown controls lie, what can be scrolled, and the viewport.
const seen = (page) =>
  page.evaluate(() => {
    const box = (el) => el.getBoundingClientRect().toJSON();
    const root = document.documentElement;
    scrollTo(100, 0); // a sideways pan, were there anything to pan to
    return {
      viewport: { width: root.clientWidth, height: root.clientHeight },
      scrollWidth: root.scrollWidth,
      scrollX,
      form: box(document.getElementById('form')),
      controls: [...document.querySelectorAll('#form > [data-name]')]
        .filter((el) => !el.hidden)
        .map((el) => ({ name: el.dataset.name, ...box(el) })),
    };
  });

forEachEngine((web) => {
  for (const phone of PHONES) {
    const where = `${phone.width}x${phone.height} at ${phone.dpr}x`;
    test(`a ${where} phone sees the whole form, and a tap marks`, { timeout: 60000 }, async () => {
      const page = await web.open({
        ...phone,
        touch: true,
        // A phone's browser lays the page out at the width its viewport tag asks for.
        beforeLoad: (p) =>
          web.engine === 'chromium'
            ? p.setViewport({ ...phone, deviceScaleFactor: phone.dpr, isMobile: true, hasTouch: true })
            : null,
      });
      const g = await seen(page);
      assert.deepEqual(g.viewport, { width: phone.width, height: phone.height }, `${where}: the viewport`);
      const scale = Math.min(phone.width / FORM_WIDTH, phone.height / FORM_HEIGHT);
      assert.ok(scale < 1, `${where}: the form is shown below its own size`);
      assert.ok(
        Math.abs(g.form.width - FORM_WIDTH * scale) <= 1 / phone.dpr,
        `${where}: the form ${g.form.width} wide`,
      );
      const inside = (b, outer) =>
        b.left >= outer.left - 1e-6 &&
        b.top >= outer.top - 1e-6 &&
        b.right <= outer.right + 1e-6 &&
        b.bottom <= outer.bottom + 1e-6;
      const viewport = { left: 0, top: 0, right: phone.width, bottom: phone.height };
      assert.ok(inside(g.form, viewport), `${where}: the form ${JSON.stringify(g.form)} leaves the viewport`);
      for (const c of g.controls)
        assert.ok(inside(c, g.form), `${where}: ${c.name} ${JSON.stringify(c)} leaves the form`);
      assert.ok(g.scrollWidth <= phone.width, `${where}: ${g.scrollWidth} CSS pixels wide to pan across`);
      assert.equal(g.scrollX, 0, `${where}: the page pans sideways`);

      // A tap on the right shape, then taps on the board: one on a lattice point of the
      // graph, one a little off another (less than half a unit), which marks that point.
      const s = await state(page);
      const answer = await centreOf(page, rightAnswer(s));
      await page.touchscreen.tap(answer.x, answer.y);
      const geo = await geometry(page);
      const [first, second] = graphPoints(s);
      // Taps nudged toward the middle of the board: a lattice point on its edge lies on
      // a fraction of a CSS pixel at these scales, and rounding could tap beside the board.
      const tapNear = (point, by) => {
        const at = latticePixel(geo, ...point);
        const inward = (v) => (v > 0 ? -by : by);
        return page.touchscreen.tap(at.x + inward(point[0]), at.y + inward(point[1]));
      };
      await tapNear(first, 1);
      // The second a little off its point (less than half a unit), which still marks that point.
      await tapNear(second, Math.floor(0.3 * PIXELS_PER_UNIT * geo.scale));
      const marks = (await state(page)).marks.map(String).sort();
      assert.deepEqual(marks, [first, second].map(String).sort(), `${where}: the marks after two taps`);
      assertClean(page);
      await closePage(page);
    });
  }
});
