// A first visit that meets a broken site keeps nothing of it: once the teacher
// has put the site right, the very next visit plays. Each case is a first
// visit on a fresh profile that fails, the fix on the server, and the next
// visit: the module cut short, a login page sent in its place, and a server's
// security policy that stops WebAssembly. A kept copy gone bad is dropped.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import {
  SITE,
  TEXT,
  assertClean,
  closePage,
  controls,
  openPage,
  playQuestion,
  press,
  state,
  waitForWorker,
  waitReady,
} from './lib.js';
import { forEachEngine } from './engines.js';

// The module's files, plain and compressed: whichever the browser asks for is broken.
const MODULES = fs.readdirSync(SITE).filter((f) => /^ravelto\.wasm(\.gz)?$/.test(f));
const LOGIN = '<!DOCTYPE html><html lang="ja"><title>ログイン</title><form><input name="id"></form></html>';
const POLICY_WITHOUT_WASM =
  "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'";

const CASES = [
  {
    name: 'the module cut short',
    break: (dir) => {
      for (const f of MODULES) {
        const file = path.join(dir, f);
        fs.writeFileSync(file, fs.readFileSync(file).subarray(0, 3000));
      }
    },
  },
  {
    name: 'a login page in place of the module',
    break: (dir) => MODULES.forEach((f) => fs.writeFileSync(path.join(dir, f), LOGIN)),
  },
  {
    name: "a server policy without 'wasm-unsafe-eval'",
    headers: { 'Content-Security-Policy': POLICY_WITHOUT_WASM },
    fixed: {
      'Content-Security-Policy': POLICY_WITHOUT_WASM.replace(
        "script-src 'self'",
        "script-src 'self' 'wasm-unsafe-eval'",
      ),
    },
  },
];

// The site's right files back in `dir`, and the server's headers as they should be.
function fix(dir, server, c) {
  fs.cpSync(SITE, dir, { recursive: true });
  server.setHeaders(c.fixed || {});
}

// Waits until the page's service worker has finished installing, kept or not.
function installSettled(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.register('sw.js');
    const worker = registration.installing;
    if (worker) {
      await new Promise((resolve) =>
        worker.addEventListener('statechange', () => {
          if (worker.state !== 'installing') resolve();
        }),
      );
    }
  });
}

const keptCaches = (page) =>
  page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('ravelto-')));

forEachEngine(
  { title: (engine) => `${engine}: a broken first visit, then the site put right`, site: false },
  (web) => {
    // A copy kept broken (by a worker of an older build, or a store gone bad):
    // the page that meets it drops what is kept and the worker, so that the
    // next visit asks the server, which has the right files.
    test(
      'a kept module gone bad: dropped with the worker, the next visit plays',
      { timeout: 90000 },
      async () => {
        const server = await serve(SITE);
        try {
          const page = await openPage(web.browser, server.url, { dpr: 2, allowFailures: ['ravelto.wasm'] });
          await waitForWorker(page);
          await page.evaluate(async () => {
            const cache = await caches.open((await caches.keys()).find((k) => k.startsWith('ravelto-')));
            for (const request of await cache.keys()) {
              if (!/ravelto\.wasm/.test(request.url)) continue;
              const bytes = await (await cache.match(request)).arrayBuffer();
              await cache.put(
                request,
                new Response(bytes.slice(0, 3000), { headers: { 'Content-Type': 'application/wasm' } }),
              );
            }
          });
          await page.reload();
          await page.waitForFunction(() => !document.getElementById('message-failed').hidden, {
            timeout: 20000,
          });
          assert.match(await page.$eval('#message-failed', (m) => m.textContent), /が壊れています。/);
          await page.waitForFunction(
            async () =>
              (await caches.keys()).every((k) => !k.startsWith('ravelto-')) &&
              !(await navigator.serviceWorker.getRegistration()),
            { timeout: 20000 },
          );

          page.problems.length = 0;
          await page.reload();
          await waitReady(page);
          await playQuestion(page);
          assert.equal((await controls(page)).Label10.text, TEXT.done);
          assertClean(page);
          await closePage(page);
        } finally {
          await server.close();
        }
      },
    );

    for (const c of CASES) {
      test(`${c.name}: the next visit plays`, { timeout: 90000 }, async () => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-recovery-'));
        fs.cpSync(SITE, dir, { recursive: true });
        c.break?.(dir);
        const server = await serve(dir, { headers: c.headers || {} });
        try {
          const page = await openPage(web.browser, server.url, {
            dpr: 2,
            ready: false,
            allowFailures: [server.url],
          });
          await page.waitForFunction(() => !document.getElementById('message-failed').hidden, {
            timeout: 20000,
          });
          await page.waitForFunction(() => document.readyState === 'complete');
          await installSettled(page);
          assert.deepEqual(await keptCaches(page), [], 'nothing of the broken site is kept');

          fix(dir, server, c);
          page.problems.length = 0;
          await page.reload();
          await waitReady(page);
          const s = await state(page);
          await playQuestion(page);
          assert.equal((await controls(page)).Label10.text, TEXT.done);
          await press(page, 'Command1');
          assert.equal((await state(page)).number, s.number + 1);
          assertClean(page);
          await closePage(page);
        } finally {
          await server.close();
          fs.rmSync(dir, { recursive: true, force: true });
        }
      });
    }
  },
);
