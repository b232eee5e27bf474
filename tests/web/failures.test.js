// When the quiz cannot run, the page says so in Japanese instead of the form:
// which file could not be had, why, and what the learner or the teacher can
// do; it offers to load the page again only where that can help. The module's
// WebAssembly, compressed or plain, missing, not WebAssembly, cut short or cut
// off on its way (and a server that expands it on the way, which is no fault);
// the site's page opened as a file; no WebAssembly in the browser at all.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import { SITE, TEXT, assertClean, closePage, openPage } from './lib.js';
import { forEachEngine } from './engines.js';

// The two ways the page gets the module's WebAssembly: gzip-compressed and
// expanded by the browser, and plain where the browser cannot expand it.
const WAYS = [
  { name: 'compressed', file: 'ravelto.wasm.gz', type: 'application/gzip' },
  {
    name: 'plain, the browser unable to expand it',
    file: 'ravelto.wasm',
    type: 'application/wasm',
    beforeLoad: (p) =>
      p.evaluateOnNewDocument(() => {
        delete window.DecompressionStream;
      }),
  },
];
const MODULES = WAYS.map((w) => w.file);
// Copies of the site, each with one fault in the module's WebAssembly (both
// its files), and how the page's message begins then.
const FAULTS = [
  {
    name: 'is missing',
    fault: (f) => fs.rmSync(f),
    says: (w) => `サーバーが ${w.file} を送りませんでした。先生へ：サイトのフォルダーにある web.config `,
  },
  {
    name: 'is not WebAssembly',
    fault: (f) => fs.writeFileSync(f, Buffer.from('<!DOCTYPE html><title>Not here</title>')),
    says: (w) => `サーバーが ${w.file} の代わりに別のもの（${w.type}）を送りました。`,
  },
  {
    name: 'is cut short',
    fault: (f) => fs.writeFileSync(f, fs.readFileSync(f).subarray(0, 4000)),
    view: { width: 320, height: 640 }, // a small phone: the guide's address is to fit it
    // The whole message: the folder by the name the teachers' guide gives it,
    // and the guide by its address beside the page.
    says: (w, site) =>
      `${w.file} が壊れています。先生へ：サイトのフォルダー（site）を、もう一度まるごとサーバーへコピーしてください。` +
      `くわしくは「先生へ」の案内（${site}teachers.html）にあります。`,
  },
];
const LOST = (w) =>
  `${w.file} を受け取れませんでした。ネットワークを確かめて、ページを読み込み直してください。`;
const AS_FILE =
  'このページはファイルとしては開けません。同じフォルダーにある ravelto.html を開いてください。';
const RELOAD = '読み込み直す';

// What the page shows: which of the form and the messages show, and the messages' texts.
async function whatShows(page) {
  return page.evaluate(() => ({
    form: document.getElementById('form').checkVisibility({ visibilityProperty: true }),
    ready: document.getElementById('form').classList.contains('ready'),
    'message-failed': !document.getElementById('message-failed').hidden,
    'message-nowasm': !document.getElementById('message-nowasm').hidden,
    'message-blocked': document.getElementById('message-blocked').checkVisibility(),
    text: document.body.innerText.trim(),
    buttons: [...document.querySelectorAll('.message button')].map((b) => b.textContent),
  }));
}

// The page shows `message` (the element's id) beginning with `says`, and
// nothing else: the form, the other messages, and a button to load again only
// where `reload` says so.
async function assertMessage(page, message, says, reload) {
  await page.waitForFunction((id) => !document.getElementById(id).hidden, { timeout: 20000 }, message);
  const shows = await whatShows(page);
  assert.equal(shows.form, false, 'the form does not show');
  assert.equal(shows.ready, false);
  for (const id of ['message-failed', 'message-nowasm', 'message-blocked'])
    assert.equal(shows[id], id === message, `${id} shows`);
  assert.ok(shows.text.startsWith(says), `the page says: ${shows.text}`);
  assert.deepEqual(shows.buttons, reload ? [RELOAD] : [], 'the offer to load again');
  // The message is seen: it has a size on the screen.
  const box = await page.$eval(`#${message}`, (el) => el.getBoundingClientRect().toJSON());
  assert.ok(box.width > 0 && box.height > 0);
  // All of it within the screen's width, a long address too.
  const [shown, whole] = await page.$eval(`#${message}`, (el) => [el.clientWidth, el.scrollWidth]);
  assert.ok(whole <= shown, `the message is ${whole} px wide in ${shown} px`);
}

// Serves `root`, opens the page with `options` (it is not to start), and checks
// that it shows `message` beginning with `says` (or with what `says` gives for
// the page's address, where it is a function) and nothing goes wrong beyond
// what `options` allows; `also(page)` checks more before the page closes.
async function showsMessage(
  browser,
  root,
  message,
  says,
  options,
  { reload = false, also = async () => {} } = {},
) {
  const server = await serve(root);
  try {
    const page = await openPage(browser, server.url, { ready: false, ...options });
    await assertMessage(page, message, typeof says === 'function' ? says(server.url) : says, reload);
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
    for (const file of MODULES) f.fault(path.join(dir, file));
  }
});
after(() => fs.rmSync(site, { recursive: true, force: true }));

forEachEngine({ site: false }, (web) => {
  for (const w of WAYS) {
    for (const [i, f] of FAULTS.entries()) {
      test(
        `when the module's WebAssembly ${f.name} (${w.name}) the page says so and what to do`,
        { timeout: 60000 },
        async () => {
          // The faulty file's own failed load is expected; nothing else may fail.
          await showsMessage(
            web.browser,
            path.join(site, String(i)),
            'message-failed',
            (url) => f.says(w, url),
            {
              allowFailures: MODULES.map((m) => `/${m}`),
              beforeLoad: w.beforeLoad,
              ...f.view,
            },
          );
        },
      );
    }

    test(
      `when the network drops the WebAssembly (${w.name}) the page offers to load again`,
      { timeout: 60000 },
      async () => {
        await showsMessage(
          web.browser,
          SITE,
          'message-failed',
          LOST(w),
          {
            allowFailures: [`/${w.file}`],
            beforeLoad: async (p) => {
              await w.beforeLoad?.(p);
              await p.setRequestInterception(true);
              p.on('request', (r) =>
                new URL(r.url()).pathname.endsWith(`/${w.file}`) ? r.abort('connectionreset') : r.continue(),
              );
            },
          },
          { reload: true },
        );
      },
    );
  }

  // Apache with `AddEncoding gzip .gz` sends the compressed file expanded on
  // the way: the page gets WebAssembly where it asked for gzip, and plays.
  test(
    'a server that expands the compressed WebAssembly on the way is no fault',
    { timeout: 60000 },
    async () => {
      const server = await serve(SITE, { expandGz: true });
      try {
        const page = await openPage(web.browser, server.url);
        const module = server.stats.requests.find((r) => r.url.endsWith('/ravelto.wasm.gz'));
        assert.ok(module, 'the compressed file asked for');
        assert.ok(!server.stats.requests.some((r) => r.url.endsWith('/ravelto.wasm')), 'the plain one never');
        assert.equal((await whatShows(page)).ready, true);
        assertClean(page);
        await closePage(page);
      } finally {
        await server.close();
      }
    },
  );

  test('a browser without WebAssembly is told so', { timeout: 60000 }, async () => {
    await showsMessage(
      web.browser,
      SITE,
      'message-nowasm',
      TEXT.noWasm,
      {
        beforeLoad: (p) =>
          p.evaluateOnNewDocument(() => {
            delete window.WebAssembly;
          }),
      },
      {
        also: async (page) => assert.equal(await page.evaluate(() => typeof WebAssembly), 'undefined'),
      },
    );
  });

  // An easy mistake beside ravelto.html: the browser's rules for files stop
  // the site's font, WebAssembly and manifest, so the page sends the learner on.
  test("the site's page opened as a file points to the one-file page", { timeout: 60000 }, async () => {
    const url = pathToFileURL(path.join(SITE, 'index.html')).href;
    const page = await openPage(web.browser, url, { ready: false, allowFailures: ['file:'] });
    await assertMessage(page, 'message-failed', AS_FILE, false);
    assert.equal((await whatShows(page)).text, AS_FILE);
    await closePage(page);
  });
});
