// The site on a school's real network. A fix reaches the learner at the first
// visit after it: a module broken on the server, then put right with the
// files' older dates kept (as Windows Explorer, cp -a and rsync -a copy them),
// behind a server that answers by the dates alone (Python's http.server,
// which sends no caching policy), directly and through Debian's squid as a
// caching proxy. A line that closes, resets or stalls while the module or the
// font arrives is named as the network's failure with the offer to load
// again, and the page says that it is loading while its files arrive.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import { forEachEngine } from './engines.js';
import * as lib from './lib.js';
import { freePort, startAnswering } from './processes.js';
import { SQUID, launchThrough, startSquid } from './squid.js';

const MODULES = ['ravelto.wasm.gz', 'ravelto.wasm'];
const FONT = 'ravelto-gothic.woff2';
const LOST = (file) =>
  `${file} を受け取れませんでした。ネットワークを確かめて、ページを読み込み直してください。`;
const LOADING = 'Ravelto を読み込んでいます…';

// Python's http.server on `root`: Last-Modified from the files' dates, "not
// changed" (304) whenever a file is no newer than the browser's copy, no
// Cache-Control. Resolves to { url, stop(), log() }; log() holds each request.
async function serveByDate(root) {
  const port = await freePort();
  const url = `http://127.0.0.1:${port}/`;
  const server = await startAnswering({
    name: 'http.server',
    program: '/usr/bin/python3',
    args: ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', root, String(port)],
    url,
  });
  return { url, ...server };
}

// The statuses of the answers to the module's files in `log` (http.server's).
const moduleAnswers = (log) =>
  [...log.matchAll(/"GET \/ravelto\.wasm(?:\.gz)?\S* HTTP\/1\.1" (\d+)/g)].map((m) => Number(m[1]));

// Sets `file`'s date `hours` back from now.
function dateBack(file, hours) {
  const then = new Date(Date.now() - hours * 3600 * 1000);
  fs.utimesSync(file, then, then);
}

// What the page shows once it has given up, or started.
async function outcome(page, timeout) {
  await page.waitForFunction(
    () =>
      !document.getElementById('message-failed').hidden ||
      document.getElementById('form').classList.contains('ready'),
    { timeout },
  );
  return page.evaluate(() => {
    const message = document.getElementById('message-failed');
    return {
      failed: message.hidden ? null : message.firstChild.textContent, // its words, before any button
      buttons: [...document.querySelectorAll('.message button')].map((b) => b.textContent),
    };
  });
}

// Waits until the page says that it is loading, on the form's own background.
function saysLoading(page, timeout) {
  return page.waitForFunction(
    (text) => {
      const m = document.getElementById('message-loading');
      return m.checkVisibility({ visibilityProperty: true }) && m.innerText === text;
    },
    { timeout },
    LOADING,
  );
}

// The site served whole, except that `fault.file` may be sent half and then
// the line closed, reset, or stalled (nothing more, never closed): `fault`
// set through setFault() while it serves.
async function serveLine(root) {
  const upstream = await serve(root);
  let fault = null;
  const stalled = new Set();
  const server = http.createServer((req, res) => {
    const faulty = fault && new URL(req.url, 'http://x').pathname === `/${fault.file}`;
    const how = faulty && fault.how;
    const ask = http.request(
      new URL(req.url, upstream.url),
      { method: req.method, headers: req.headers },
      (answer) => {
        if (!how || answer.statusCode !== 200) {
          res.writeHead(answer.statusCode, answer.headers);
          answer.pipe(res);
          return;
        }
        const chunks = [];
        answer.on('data', (c) => chunks.push(c));
        answer.on('end', () => {
          const body = Buffer.concat(chunks);
          res.writeHead(200, answer.headers);
          res.write(body.subarray(0, body.length >> 1), () => {
            if (how === 'close') res.socket.end();
            else if (how === 'reset') res.socket.resetAndDestroy();
            else stalled.add(res.socket);
          });
        });
      },
    );
    req.pipe(ask);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    setFault(value) {
      fault = value;
    },
    async close() {
      for (const socket of stalled) socket.destroy();
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      await upstream.close();
    },
  };
}

const noSquid = fs.existsSync(SQUID)
  ? false
  : `${SQUID} is missing (Debian package squid; tools/install-deps --web-tests)`;

forEachEngine(
  {
    site: false,
    title: (engine) => `${engine}: a module broken on the server, then put right with older dates`,
  },
  (web) => {
    for (const through of ['directly', 'through squid']) {
      test(
        `${through}: the first visit after the fix plays, its module asked for once, past every cache`,
        { timeout: 120000, skip: through === 'through squid' && noSquid },
        async (t) => {
          const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-by-date-'));
          fs.cpSync(lib.SITE, dir, { recursive: true });
          // The broken copy, an hour old when first fetched.
          for (const f of MODULES) {
            const file = path.join(dir, f);
            fs.writeFileSync(file, fs.readFileSync(file).subarray(0, 3000));
            dateBack(file, 1);
          }
          const server = await serveByDate(dir);
          const proxy = through === 'through squid' ? await startSquid() : null;
          const browser = proxy ? await launchThrough(web.engine, proxy.port) : web.browser;
          try {
            const page = await lib.openPage(browser, server.url, {
              ready: false,
              allowFailures: [server.url],
            });
            const broken = await outcome(page, 30000);
            assert.match(broken.failed || '', /^ravelto\.wasm(\.gz)? が壊れています。/);

            // The fix: the right files, dated as the build that made them, before the broken copy.
            const before = server.log().length;
            for (const f of MODULES) {
              fs.copyFileSync(path.join(lib.SITE, f), path.join(dir, f));
              dateBack(path.join(dir, f), 2);
            }
            page.problems.length = 0;
            const fixed = Date.now();
            await page.reload();
            await lib.waitReady(page);
            t.diagnostic(`playing ${Date.now() - fixed} ms after the visit after the fix began`);
            assert.deepEqual(
              moduleAnswers(server.log().slice(before)),
              [200],
              'the module asked for once, whole',
            );
            await lib.playQuestion(page);
            assert.equal((await lib.controls(page)).Label10.text, lib.TEXT.done);
            lib.assertClean(page);
            await lib.closePage(page);
          } finally {
            if (proxy) await browser.close();
            await proxy?.stop();
            await server.stop();
            fs.rmSync(dir, { recursive: true, force: true });
          }
        },
      );
    }
  },
);

forEachEngine(
  { site: false, title: (engine) => `${engine}: a line that fails while a file arrives` },
  (web) => {
    let line;
    before(async () => {
      line = await serveLine(lib.SITE);
    });
    after(() => line?.close());

    for (const file of ['ravelto.wasm.gz', FONT]) {
      for (const how of ['close', 'reset', 'stall']) {
        test(
          `${file} half sent, then the line's ${how}: named as the network, loaded again once it is back`,
          { timeout: 90000 },
          async (t) => {
            line.setFault({ file, how });
            const page = await lib.openPage(web.browser, line.url, {
              ready: false,
              allowFailures: [`/${file}`],
            });
            try {
              if (how === 'stall') {
                // Meanwhile the page says that it is loading, on the form's own background.
                await saysLoading(page, 10000);
                assert.equal(await page.$eval('#form', (f) => f.classList.contains('ready')), false);
              }
              const lost = await outcome(page, 60000);
              assert.equal(lost.failed, LOST(file));
              assert.deepEqual(lost.buttons, ['読み込み直す']);
              assert.equal(
                await page.$eval('#message-loading', (m) => m.checkVisibility({ visibilityProperty: true })),
                false,
                'no longer said to be loading',
              );

              line.setFault(null);
              page.problems.length = 0;
              const back = Date.now();
              await Promise.all([page.waitForNavigation(), page.click('.message button')]);
              await lib.waitReady(page);
              t.diagnostic(`playing ${Date.now() - back} ms after 読み込み直す`);
              await lib.playQuestion(page);
              assert.equal((await lib.controls(page)).Label10.text, lib.TEXT.done);
              lib.assertClean(page);
            } finally {
              line.setFault(null);
              await lib.closePage(page);
            }
          },
        );
      }
    }

    // A line slow enough that the page is still loading well after the first
    // second, when its loading message may show (at 400 kbit/s and 400 ms the
    // form was ready some 1.15 s after navigation, at times before the message).
    if (web.engine === 'chromium') {
      test(
        'on a slow line (200 kbit/s, 800 ms) the page says it is loading until the form shows',
        { timeout: 90000 },
        async () => {
          const page = await lib.openPage(web.browser, line.url, {
            ready: false,
            beforeLoad: (p) =>
              p.emulateNetworkConditions({ download: 200000 / 8, upload: 200000 / 8, latency: 800 }),
          });
          try {
            await saysLoading(page, 30000);
            const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
            assert.equal(background, 'rgb(192, 255, 192)', "the form's own background");
            await lib.waitReady(page);
            assert.equal(
              await page.$eval('#message-loading', (m) => m.checkVisibility({ visibilityProperty: true })),
              false,
              'the form in its place',
            );
            lib.assertClean(page);
          } finally {
            await lib.closePage(page);
          }
        },
      );
    }
  },
);
