// Without a network: once visited, the page comes from the service worker's
// copy of the site and plays; the one-file page plays from file:// as it is.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import {
  FORM_HEIGHT,
  FORM_WIDTH,
  SINGLE_URL,
  SITE,
  assertClean,
  closePage,
  openPage,
  playOne,
  waitForWorker,
  waitReady,
} from './lib.js';
import { forEachEngine } from './engines.js';

// Runs in the page before its scripts: notes how far the page's start-up had
// come when the service worker was first asked for (the form shown with its
// board painted, and how many of the board's points screen readers have: made,
// though out of the document while the answer buttons cover the board).
function noteRegistration() {
  if (typeof ServiceWorkerContainer !== 'function') return; // a frame or worker with none
  const register = ServiceWorkerContainer.prototype.register;
  ServiceWorkerContainer.prototype.register = function (...args) {
    window.__registeredWhen ??= {
      painted: document.getElementById('form').classList.contains('painted'),
      points: window.ravelto ? window.ravelto.madePoints() : 0,
    };
    return register.apply(this, args);
  };
}

forEachEngine({ site: false }, (web) => {
  // The network goes as the server goes away, or as the browser is told it is offline.
  for (const how of ['the server is gone', 'the browser is offline']) {
    test(`a visited page loads and plays when ${how}`, { timeout: 90000 }, async () => {
      const server = await serve(SITE);
      try {
        const page = await openPage(web.browser, server.url, {
          dpr: 2,
          beforeLoad: (p) => p.evaluateOnNewDocument(noteRegistration),
        });
        // Keeping the site takes the processor: it waits until the page's start-up is done.
        const registered = await page.waitForFunction(() => window.__registeredWhen, { timeout: 20000 });
        assert.deepEqual(await registered.jsonValue(), { painted: true, points: 289 });
        const kept = await page.evaluate(() =>
          Promise.race([
            navigator.serviceWorker.ready.then(() => true),
            new Promise((resolve) => setTimeout(() => resolve(false), 20000)),
          ]),
        );
        assert.ok(kept, 'a service worker keeps the site');
        await page.reload();
        await waitReady(page);
        await waitForWorker(page);

        if (how === 'the server is gone') server.setOnline(false);
        else await page.setOfflineMode(true);
        const sent = server.stats.requests.length;
        await page.reload();
        await waitReady(page); // the pictures at 2x too
        assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller));
        await playOne(page);
        // A visit at another address of the site, as from the home screen, gets the page too.
        await page.goto(`${server.url}?from=home`);
        await waitReady(page);
        await playOne(page);
        if (how === 'the browser is offline') {
          // The page's offline switch need not hold for the service worker's own
          // fetches: whatever it failed to keep would still come from the server.
          // (The browser's own look for a newer worker, sw.js, is no fetch of the page's.)
          const asked = server.stats.requests
            .slice(sent)
            .map((r) => r.url)
            .filter((url) => url !== '/sw.js');
          assert.deepEqual(asked, [], 'asked of the server while offline');
        }
        // Whatever the page asked of the network failed, and shows among its problems.
        assertClean(page);
        await closePage(page);
      } finally {
        await server.close();
      }
    });
  }

  // The drawn answer pictures are kept only where they were shown: offline at
  // a ratio they fit but never shown at, the module draws them instead.
  test(
    'offline at a ratio never shown online, the module draws the answer pictures',
    { timeout: 90000 },
    async () => {
      const server = await serve(SITE);
      try {
        const page = await openPage(web.browser, server.url, { dpr: 1, scale: 1.5 });
        await waitForWorker(page);
        server.setOnline(false);
        page.problems.length = 0;
        await page.setViewport({ width: FORM_WIDTH, height: FORM_HEIGHT, deviceScaleFactor: 2 });
        await page.reload();
        await waitReady(page);
        const shown = await page.$$eval('button.answer', (buttons) =>
          buttons.map((b) => ({
            img: b.querySelector('img').checkVisibility(),
            canvas: b.querySelector('canvas').checkVisibility() && b.querySelector('canvas').width,
          })),
        );
        assert.deepEqual(shown, Array(4).fill({ img: false, canvas: 170 }), "the module's pictures at 2");
        await playOne(page);
        // Only the drawn pictures failed to come, and the tab's icon: the browser asks for that one
        // itself, whenever it likes, and keeps it only where it asked while the network was there.
        assert.ok(
          page.problems.every((p) => p.includes('/pictures/answer-') || p.includes('/pictures/icon.png')),
          page.problems.join('; '),
        );
        await closePage(page);
      } finally {
        await server.close();
      }
    },
  );

  for (const dpr of [1, 2]) {
    test(`the one-file page plays from file:// at devicePixelRatio ${dpr}`, { timeout: 60000 }, async () => {
      const requests = [];
      const page = await openPage(web.browser, SINGLE_URL, {
        dpr,
        beforeLoad: (p) => p.on('request', (r) => requests.push(r.url())),
      });
      assert.equal(await page.title(), 'Ravelto');
      await playOne(page);
      await playOne(page);
      const elsewhere = requests.filter((url) => url !== SINGLE_URL && !url.startsWith('data:'));
      assert.deepEqual(elsewhere, [], 'the one-file page needs no other file');
      assertClean(page);
      await closePage(page);
    });
  }
});
