// When the quiz cannot run, the page says so in one Japanese sentence instead
// of the form: the module's WebAssembly missing, broken or cut off on its way,
// or no WebAssembly in the browser at all.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import { ENGINES, SITE, TEXT, assertClean, closePage, launch, openPage } from './lib.js';

// Copies of the site, each with one fault in the module's WebAssembly.
const WASM = 'ravelto.wasm';
const FAULTS = [
  { name: 'is missing', fault: (f) => fs.rmSync(f) },
  { name: 'is not WebAssembly', fault: (f) => fs.writeFileSync(f, Buffer.from('<!DOCTYPE html><title>Not here</title>')) },
  { name: 'is cut short', fault: (f) => fs.writeFileSync(f, fs.readFileSync(f).subarray(0, 4000)) },
];

const TEXTS = { 'message-failed': TEXT.failed, 'message-nowasm': TEXT.noWasm };

// What the page shows: which of the form and the messages show, and the messages' texts.
async function whatShows(page) {
  return page.evaluate(() => ({
    form: document.getElementById('form').checkVisibility({ visibilityProperty: true }),
    ready: document.getElementById('form').classList.contains('ready'),
    'message-failed': !document.getElementById('message-failed').hidden,
    'message-nowasm': !document.getElementById('message-nowasm').hidden,
    texts: {
      'message-failed': document.getElementById('message-failed').textContent,
      'message-nowasm': document.getElementById('message-nowasm').textContent,
    },
  }));
}

async function assertMessage(page, message) {
  await page.waitForFunction((id) => !document.getElementById(id).hidden, { timeout: 20000 }, message);
  const shows = await whatShows(page);
  assert.equal(shows.form, false, 'the form does not show');
  assert.equal(shows.ready, false);
  assert.equal(shows[message], true, `${message} shows`);
  for (const other of Object.keys(TEXTS)) if (other !== message) assert.equal(shows[other], false, `${other} stays hidden`);
  assert.equal(shows.texts[message], TEXTS[message]);
  // The message is seen: it has a size on the screen.
  const box = await page.$eval(`#${message}`, (el) => el.getBoundingClientRect().toJSON());
  assert.ok(box.width > 0 && box.height > 0);
}

// Serves `root`, opens the page with `options` (it is not to start), and checks
// that it shows `message` and nothing goes wrong beyond what `options` allows;
// `also(page)` checks more before the page closes.
async function showsMessage(browser, root, message, options, also = async () => {}) {
  const server = await serve(root);
  try {
    const page = await openPage(browser, server.url, { ready: false, ...options });
    await assertMessage(page, message);
    await also(page);
    assertClean(page);
    await closePage(page);
  } finally {
    await server.close();
  }
}

let site;
before(() => {
  site = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-faults-'));
  for (const [i, f] of FAULTS.entries()) {
    const dir = path.join(site, String(i));
    fs.cpSync(SITE, dir, { recursive: true });
    f.fault(path.join(dir, WASM));
  }
});
after(() => fs.rmSync(site, { recursive: true, force: true }));

for (const engine of ENGINES) {
  describe(engine, () => {
    let browser;
    before(async () => { browser = await launch(engine); });
    after(async () => { await browser?.close(); });

    for (const [i, f] of FAULTS.entries()) {
      test(`when the module's WebAssembly ${f.name} the page says it could not load`, { timeout: 60000 }, async () => {
        // The faulty file's own failed load is expected; nothing else may fail.
        await showsMessage(browser, path.join(site, String(i)), 'message-failed', { allowFailures: [`/${WASM}`] });
      });
    }

    test('when the network drops the WebAssembly the page says it could not load', { timeout: 60000 }, async () => {
      await showsMessage(browser, SITE, 'message-failed', {
        allowFailures: [`/${WASM}`],
        beforeLoad: async (p) => {
          await p.setRequestInterception(true);
          p.on('request', (r) => (r.url().endsWith(`/${WASM}`) ? r.abort('connectionreset') : r.continue()));
        },
      });
    });

    test('a browser without WebAssembly is told so', { timeout: 60000 }, async () => {
      await showsMessage(browser, SITE, 'message-nowasm', {
        beforeLoad: (p) => p.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
      }, async (page) => {
        assert.equal(await page.evaluate(() => typeof WebAssembly), 'undefined');
      });
    });
  });
}
