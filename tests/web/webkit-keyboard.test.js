// The page in WebKit played with the keyboard alone (WebKitGTK's MiniBrowser
// through its WebDriver on a private Xvfb display): Tab to the right shape,
// Space, the arrows and Space or Enter on the board, Enter on 「出題」; the focus
// inside the form at every step and each move said once in the live region.
// Skipped when WebKitWebDriver is not installed (Debian: webkit2gtk-driver).
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from '../../tools/serve-web.mjs';
import { DRIVER, WebKitSession } from './webkit-driver.js';
import { SITE, arrows, boardDescription, graphPoints, moved, neededMarks, rightAnswer } from './oracle.js';

const skip = fs.existsSync(DRIVER) ? false : `${DRIVER} is missing (Debian package webkit2gtk-driver)`;

describe('the page in WebKit, by keyboard alone', () => {
  let server;
  let session;

  before(async () => {
    if (skip) return;
    assert.ok(fs.existsSync(path.join(SITE, 'index.html')), `no site in ${SITE}: run tools/build-web first`);
    server = await serve(SITE);
    session = await WebKitSession.start({ width: 1024, height: 768 });
  });

  after(async () => {
    if (session) await session.close();
    if (server) await server.close();
  });

  const state = async () => {
    const [kind, coefficient, denominator, number, flat] = JSON.parse(
      await session.execute('return ravelto.module.UTF8ToString(ravelto.module._ravelto_state());'));
    const marks = [];
    for (let i = 0; i < flat.length; i += 2) marks.push([flat[i], flat[i + 1]]);
    return { kind, coefficient, denominator, number, marks };
  };
  // The control with the focus, by its name; the element's own name when it is outside the form.
  const focused = () => session.execute(`
    const el = document.activeElement;
    const control = el && el.closest('#form > [data-name]');
    return control ? control.dataset.name : (el ? el.localName : null);`);
  // What the live region said since the last call.
  const heard = () => session.execute('return window.heardTexts.splice(0);');

  it('plays a whole question and goes on to the next', { skip, timeout: 120000 }, async () => {
    await session.navigate(server.url);
    await session.waitFor("return document.getElementById('form').classList.contains('painted');",
      { what: 'the page to start' });
    await session.execute(`
      window.heardTexts = [];
      new MutationObserver(() => window.heardTexts.push(document.getElementById('announce').textContent))
        .observe(document.getElementById('announce'), { childList: true, characterData: true, subtree: true });`);
    const s = await state();
    const right = rightAnswer(s);
    for (let i = 0; (await focused()) !== right; i++) {
      assert.ok(i < 8, `Tab never reached ${right}`);
      await session.keys('Tab');
      assert.match(await focused(), /^Command1[1-4]$/, 'Tab runs over the answer buttons only');
    }
    await session.keys('Space');
    assert.equal(await focused(), 'Picture1', 'the right pick hands the focus to the board');
    await heard();

    let at = [0, 0];
    const marks = [];
    for (const [i, point] of graphPoints(s).slice(0, neededMarks(s)).entries()) {
      for (const name of arrows(at, point)) {
        await session.keys(name);
        at = moved(at, name);
        assert.deepEqual(await heard(), [boardDescription({ ...s, marks }, { cursor: at })], `after ${name}`);
      }
      assert.equal(await session.execute("return !document.querySelector('#form > .ring').hidden;"), true,
        'the ring shows while the keyboard is in use');
      await session.keys(i % 2 ? 'Enter' : 'Space');
      marks.push(point);
      assert.equal((await state()).marks.length, marks.length);
      await heard();
    }
    assert.equal(await focused(), 'Command1', 'done: the focus moves on to 出題');
    await session.keys('Enter');
    assert.equal((await state()).number, s.number + 1);
    assert.equal(await focused(), 'Command11', 'the next question starts at the first answer');
  });
});
