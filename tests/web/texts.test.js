// Every text the page shows, character for character as the desktop shows it,
// at start-up and in every stage of questions of each kind and sign.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  ANSWERS,
  TEXT,
  assertClean,
  closePage,
  shownTexts,
  controls,
  equationDisplay,
  geometry,
  graphPoints,
  hint,
  isNegative,
  latticePixel,
  markInstruction,
  neededMarks,
  press,
  rightAnswer,
  state,
  wrongFamily,
} from './lib.js';
import { forEachEngine } from './engines.js';

// What the whole form should show: each control's text, or null where it is hidden.
function expectedForm(s, stage, hint = null) {
  const form = {
    Image1: '',
    Image2: '',
    Label1: TEXT.number(s.number),
    Label2: '',
    Label3: TEXT.y,
    ...equationDisplay(s),
    Label10: { shape: TEXT.askShape, marking: markInstruction(s), done: TEXT.done }[stage],
    Label9: stage === 'shape' ? hint : null,
    Picture1: '',
    Command1: stage === 'done' ? TEXT.next : null,
  };
  for (const name of ANSWERS) form[name] = stage === 'shape' ? '' : null;
  return form;
}

forEachEngine((web) => {
  test("the page's title, language and the names read out for the controls", { timeout: 60000 }, async () => {
    const page = await web.open();
    assert.equal(await page.title(), 'Ravelto');
    assert.equal(await page.$eval('html', (el) => el.lang), 'ja');
    const names = await page.$$eval('#form > [data-name]', (els) =>
      Object.fromEntries(
        els.map((el) => [
          el.dataset.name,
          {
            label: el.getAttribute('aria-label'),
            picture: ((svg) => svg && `${svg.getAttribute('role')}: ${svg.getAttribute('aria-label')}`)(
              el.localName === 'svg' ? el : el.querySelector('svg'),
            ),
            description: el.getAttribute('aria-description'),
          },
        ]),
      ),
    );
    const expected = {
      Command11: '右上がりの直線',
      Command12: '右下がりの直線',
      Command13: '右上と左下の双曲線',
      Command14: '左上と右下の双曲線',
      Picture1: '座標平面',
    };
    for (const [name, label] of Object.entries(expected)) {
      assert.equal(names[name].label, label, name);
      assert.ok(names[name].description, `${name} has a description`);
    }
    // The banners are pictures named by what they show.
    assert.equal(names.Image1.picture, 'img: 比例・反比例のグラフ練習 Ravelto');
    assert.equal(names.Image2.picture, 'img: Ravelto');
    // A label keeps no name of its own, so that a screen reader reads what it shows.
    for (const name of ['Label1', 'Label7', 'Label9', 'Label10']) {
      assert.equal(names[name].label, null, name);
      assert.ok(names[name].description, `${name} has a description`);
    }
    assert.equal(await page.$eval('#form', (el) => el.getAttribute('aria-label')), 'Ravelto');
    assertClean(page);
    await closePage(page);
  });

  test(
    "every stage of questions of each kind and sign shows the desktop's texts",
    { timeout: 180000 },
    async () => {
      const page = await web.open();
      const g = await geometry(page);
      const seen = new Set();
      for (let q = 1; seen.size < 8; q++) {
        assert.ok(q <= 150, `150 questions and still not every kind and sign: ${[...seen]}`);
        const s = await state(page);
        assert.equal(s.number, q);
        const where = `question ${q}: kind ${s.kind}, ${s.coefficient}/${s.denominator}`;
        assert.deepEqual(shownTexts(await controls(page)), expectedForm(s, 'shape'), where);

        // The first question also shows the other family's hint; later ones only every fourth time.
        if (q === 1 || q % 4 === 0) {
          await press(page, wrongFamily(s));
          assert.deepEqual(shownTexts(await controls(page)), expectedForm(s, 'shape', hint(s)), where);
        }
        await press(page, rightAnswer(s));
        assert.deepEqual(shownTexts(await controls(page)), expectedForm(s, 'marking'), where);
        const points = graphPoints(s);
        for (let i = 0; i < neededMarks(s); i++) {
          const at = latticePixel(g, ...points[i]);
          await page.mouse.click(at.x, at.y);
        }
        assert.deepEqual(shownTexts(await controls(page)), expectedForm(s, 'done'), where);
        seen.add(`${s.kind}${isNegative(s) ? '-' : '+'}`);
        await press(page, 'Command1');
      }
      assertClean(page);
      await closePage(page);
    },
  );
});
