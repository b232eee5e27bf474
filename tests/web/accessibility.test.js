// What a screen reader finds on the page, read from Chromium's accessibility
// tree through the DevTools protocol: the controls' names, the equation spoken
// whole, the board's stage and marks, and the live region's text after each step.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import {
  SITE,
  assertClean,
  boardDescription,
  closePage,
  geometry,
  graphPoints,
  hint,
  latticePixel,
  launch,
  neededMarks,
  openPage,
  press,
  rightAnswer,
  state,
  wrongFamily,
} from './lib.js';

// The question as the panel says it: "ｙ＝マイナス 7分の5χ".
function spoken(s) {
  const abs = (v) => String(Math.abs(v));
  const negative = s.kind === 2 ? s.denominator < 0 : s.coefficient < 0;
  const term = {
    1: abs(s.coefficient) + 'χ',
    2: abs(s.denominator) + '分のχ',
    3: abs(s.denominator) + '分の' + abs(s.coefficient) + 'χ',
    4: 'χ分の' + abs(s.coefficient),
  }[s.kind];
  return 'ｙ＝' + (negative ? 'マイナス ' : '') + term;
}

// The accessibility tree's nodes that have a name or a description, by role and name.
async function tree(page) {
  const client = await page.createCDPSession();
  const { nodes } = await client.send('Accessibility.getFullAXTree');
  await client.detach();
  const value = (p) => p?.value ?? '';
  return nodes
    .filter((n) => !n.ignored)
    .map((n) => ({
      role: value(n.role),
      name: value(n.name),
      description: value(n.description),
      live: (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite'),
    }));
}

async function board(page) {
  return (await tree(page)).find((n) => n.name === '座標平面');
}

async function liveText(page) {
  return page.$eval('#announce', (el) => el.textContent);
}

describe('chromium: the accessibility tree', () => {
  let browser;
  let server;
  before(async () => {
    browser = await launch('chromium');
    server = await serve(SITE);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('names every control and says each step once in the live region', { timeout: 60000 }, async () => {
    const page = await openPage(browser, server.url);
    const s = await state(page);
    const nodes = await tree(page);
    const named = (name) => nodes.find((n) => n.name === name);
    for (const name of ['右上がりの直線', '右下がりの直線', '右上と左下の双曲線', '左上と右下の双曲線']) {
      assert.equal(named(name)?.role, 'button', name);
    }
    assert.ok(named('Ravelto'), 'the title banner');
    assert.ok(named(spoken(s)), `the panel says ${spoken(s)}`);
    assert.equal((await board(page)).description, '答えのボタンで隠れている。先にグラフの形を選ぶ');
    assert.ok(
      nodes.some((n) => n.live),
      'a polite live region',
    );
    assert.equal(await liveText(page), '', 'nothing said before the learner acts');

    // A wrong family shows the hint, and the hint alone is said.
    await press(page, wrongFamily(s));
    assert.equal(await liveText(page), hint(s));

    // The right pick hands the focus to the board, which speaks of its cursor first.
    await press(page, rightAnswer(s));
    const need = neededMarks(s);
    const ask = need === 3 ? '●座標を３つ指定せよ●' : '●座標を４つ指定せよ●';
    const cursor = [0, 0];
    assert.equal(await liveText(page), `${ask}　カーソル (0, 0)。印なし。あと${need}つ`);
    assert.equal((await board(page)).description, `カーソル (0, 0)。印なし。あと${need}つ`);

    // Marks, in reading order: the top row first, left to right. Once done, the
    // focus is on 「出題」 and the board speaks without its cursor.
    const g = await geometry(page);
    const points = graphPoints(s).slice(0, need);
    const marks = [];
    for (const [i, point] of points.entries()) {
      const at = latticePixel(g, ...point);
      await page.mouse.click(at.x, at.y);
      marks.push(point);
      const done = i + 1 === need;
      const expected = boardDescription({ ...s, marks }, { done, cursor: done ? null : cursor });
      assert.equal((await board(page)).description, expected);
      assert.equal(await liveText(page), done ? `●OK!　次の問題だ！●　${expected}` : expected);
    }

    // A click that changes nothing says nothing new.
    const before = await liveText(page);
    const at = latticePixel(g, ...points[0]);
    await page.mouse.click(at.x, at.y);
    assert.equal(await liveText(page), before);

    // The next question: its number, its equation whole, the covered board.
    await press(page, 'Command1');
    const next = await state(page);
    const equation = spoken(next) === spoken(s) ? '' : `${spoken(next)}　`; // the same equation again is not news
    assert.equal(
      await liveText(page),
      `第${next.number}問　${equation}●グラフの形はどれ？●　答えのボタンで隠れている。先にグラフの形を選ぶ`,
    );
    assert.ok(
      (await tree(page)).some((n) => n.name === spoken(next)),
      'the panel says the new equation',
    );
    assertClean(page);
    await closePage(page);
  });
});
