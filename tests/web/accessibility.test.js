// What a screen reader finds on the page, read from Chromium's accessibility
// tree through the DevTools protocol: the controls' names, the equation spoken
// whole, the board's stage and marks, and the live region's text after each step.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  assertClean,
  boardDescription,
  closePage,
  controls,
  focusedSpeech,
  geometry,
  graphPoints,
  hint,
  latticePixel,
  neededMarks,
  press,
  pressResult,
  rightAnswer,
  state,
  wrongFamily,
} from './lib.js';
import { forEachEngine } from './engines.js';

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

// What a screen reader reads, in browse mode, at each label of the form: the
// text of every node under it that the accessibility tree does not ignore.
async function labelReadings(page) {
  const client = await page.createCDPSession();
  const { nodes } = await client.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const byElement = new Map(nodes.map((n) => [n.backendDOMNodeId, n]));
  const read = (n) =>
    !n
      ? ''
      : n.role?.value === 'StaticText'
        ? n.ignored
          ? ''
          : n.name.value
        : (n.childIds || []).map((id) => read(byId.get(id))).join('');
  const readings = {};
  const { root } = await client.send('DOM.getDocument', { depth: 0 });
  const { nodeIds } = await client.send('DOM.querySelectorAll', {
    nodeId: root.nodeId,
    selector: '#form > .label',
  });
  for (const nodeId of nodeIds) {
    const { node } = await client.send('DOM.describeNode', { nodeId });
    const name = node.attributes[node.attributes.indexOf('data-name') + 1];
    const ax = byElement.get(node.backendNodeId);
    readings[name] = !ax || ax.ignored ? '' : read(ax);
  }
  await client.detach();
  return readings;
}

forEachEngine({ engines: ['chromium'], title: (engine) => `${engine}: the accessibility tree` }, (web) => {
  test('names every control and says each step once in the live region', { timeout: 60000 }, async () => {
    const page = await web.open();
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

    // The right pick hands the focus to the cursor's point, which says the
    // instruction (without its marks) and the board; nothing more is said, and
    // the hint, of the stage that ended, is no longer in the live region.
    await press(page, rightAnswer(s));
    const need = neededMarks(s);
    const ask = need === 3 ? '座標を３つ指定せよ' : '座標を４つ指定せよ';
    assert.deepEqual(await focusedSpeech(page), ['(0, 0) 印なし', `${ask}。印なし。あと${need}つ`]);
    assert.equal(await liveText(page), '', 'the hint goes with its stage');
    assert.equal((await board(page)).description, `カーソル (0, 0)。印なし。あと${need}つ`);
    const cells = (await tree(page)).filter((n) => n.role === 'gridcell');
    assert.equal(cells.length, 17 * 17, 'a cell per lattice point');
    assert.ok(
      cells.some((n) => n.name === '(－8, 8) 印なし'),
      "the points named in the learner's coordinates",
    );

    // Marks, in reading order: the top row first, left to right. A press of the
    // mouse says nothing (the learner sees it); the board's description follows.
    // A press with Space says the new state, which a mouse's mark makes untrue:
    // it goes from the live region.
    const g = await geometry(page);
    const points = graphPoints(s).slice(0, need);
    const marks = [];
    // (1, 0) is on no question's graph.
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press(' ');
    assert.equal(await liveText(page), pressResult({ ...s, marks: [] }, [1, 0]), 'Space at (1, 0)');
    for (const [i, point] of points.entries()) {
      const at = latticePixel(g, ...point);
      await page.mouse.click(at.x, at.y);
      marks.push(point);
      const done = i + 1 === need;
      const expected = boardDescription({ ...s, marks }, { done, cursor: done ? null : [1, 0] });
      assert.equal((await board(page)).description, expected);
      assert.equal(await liveText(page), '', `after the mark at ${point}`);
    }
    // Done: the focus on 「出題」, which says the graph and the line without its marks.
    assert.deepEqual(await focusedSpeech(page), ['出題', '答えのグラフが描かれた。OK!　次の問題だ！']);
    assert.equal(await liveText(page), '', 'nothing in the live region once the question is done');

    // The next question: its number and its equation whole, with the first answer button.
    await press(page, 'Command1');
    const next = await state(page);
    assert.equal(await liveText(page), '', 'nothing in the live region as the next question is posed');
    assert.deepEqual(await focusedSpeech(page), [
      '右上がりの直線',
      `第${next.number}問。${spoken(next)}。グラフの形はどれ？`,
    ]);
    assert.ok(
      (await tree(page)).some((n) => n.name === spoken(next)),
      'the panel says the new equation',
    );
    assertClean(page);
    await closePage(page);
  });

  // The live region's words lie on the page, heard and not seen: a double click
  // on the page's ground, round the form, never selects them.
  test('a double click on the page’s ground selects nothing', { timeout: 60000 }, async () => {
    const page = await web.open({ width: 600, height: 500 });
    await press(page, wrongFamily(await state(page)));
    assert.notEqual(await liveText(page), '', 'the hint is in the live region');
    const g = await geometry(page);
    for (const [x, y] of [
      [5, 5],
      [g.formX / 2, 250],
      [300, 495],
    ]) {
      await page.mouse.click(x, y, { count: 2 });
      assert.equal(
        await page.evaluate(() => getSelection().toString()),
        '',
        `after a double click at ${x}, ${y}`,
      );
    }
    assertClean(page);
    await closePage(page);
  });

  // Each label reads what it shows now, without its decoration, and nothing of
  // what it showed before; the equation's panel reads the equation whole and
  // its pieces nothing; a hidden label reads nothing.
  test('every label reads its current text alone, after each change', { timeout: 90000 }, async () => {
    const page = await web.open();
    const pieces = ['Label3', 'Label4', 'Label5', 'Label6', 'Label7', 'Label8'];
    const check = async (step) => {
      const s = await state(page);
      const shown = await controls(page);
      const readings = await labelReadings(page);
      assert.ok('Label10' in readings, 'the labels found');
      for (const [name, reading] of Object.entries(readings)) {
        const expected = !shown[name].visible
          ? ''
          : name === 'Label2'
            ? spoken(s)
            : pieces.includes(name)
              ? ''
              : shown[name].text.replaceAll('●', '');
        assert.equal(reading, expected, `${name} ${step}`);
      }
    };
    for (let question = 1; question <= 2; question++) {
      await check(`as question ${question} is posed`);
      const s = await state(page);
      await press(page, wrongFamily(s));
      await check('after the hint');
      await press(page, rightAnswer(s));
      await check('after the right pick');
      const g = await geometry(page);
      for (const point of graphPoints(s).slice(0, neededMarks(s))) {
        const at = latticePixel(g, ...point);
        await page.mouse.click(at.x, at.y);
        await check(`after a mark at ${point}`);
      }
      await press(page, 'Command1');
    }
    assertClean(page);
    await closePage(page);
  });

  // The board's points are made a row at a time once the first question is
  // up; a learner who gets to the board before then finds every point there,
  // the focus on the cursor's, and no point made twice.
  test(
    'the board reached before its points are all made: every point, once',
    { timeout: 60000 },
    async () => {
      const page = await web.open({
        // As soon as the form shows, before any row of points is made: the right pick.
        beforeLoad: (p) =>
          p.evaluateOnNewDocument((rightAnswerSource) => {
            const rightAnswer = new Function(`return ${rightAnswerSource}`)();
            document.addEventListener('DOMContentLoaded', () => {
              const form = document.getElementById('form');
              const seen = new MutationObserver(() => {
                if (!form.classList.contains('ready')) return;
                seen.disconnect();
                const m = window.ravelto.module;
                const [kind, coefficient, denominator] = JSON.parse(m.UTF8ToString(m._ravelto_state()));
                const cells = () => document.querySelectorAll('[role="gridcell"]');
                const before = cells().length;
                document
                  .querySelector(`[data-name="${rightAnswer({ kind, coefficient, denominator })}"]`)
                  .click();
                const focused = document.activeElement;
                window.__reachedEarly = {
                  before,
                  after: cells().length,
                  focused: focused.getAttribute('role') + ' ' + focused.textContent,
                  stops: [...cells()].filter((c) => c.tabIndex === 0).length,
                };
              });
              seen.observe(form, { attributes: true, attributeFilter: ['class'] });
            });
          }, rightAnswer.toString()),
      });
      const early = await page.evaluate(() => window.__reachedEarly);
      assert.equal(early.before, 0, 'no point was made before the form showed');
      assert.equal(early.after, 17 * 17, 'every point, once the board is reached');
      assert.equal(early.focused, 'gridcell (0, 0) 印なし');
      assert.equal(early.stops, 1, 'one tab stop: the cursor');
      // The rows that would have been made in the background are not made again.
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.equal(await page.$$eval('[role="gridcell"]', (c) => c.length), 17 * 17);
      assert.equal(await page.evaluate(() => document.activeElement.textContent), '(0, 0) 印なし');
      assertClean(page);
      await closePage(page);
    },
  );
});
