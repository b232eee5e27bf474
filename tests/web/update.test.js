// A new version of the site replaces the kept one: a device that has the old
// version shows the new one at its next visit, and keeps that one for offline
// use; but never by loading the page again under a learner who has begun.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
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
  geometry,
  graphPoints,
  latticePixel,
  neededMarks,
  openPage,
  press,
  rightAnswer,
  state,
  waitForWorker,
  waitReady,
} from './lib.js';
import { forEachEngine } from './engines.js';

// A copy of the built site that the test can change as a new build would.
function copySite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-site-'));
  fs.cpSync(SITE, dir, { recursive: true });
  return dir;
}

// What a new build changes: the page, and so the service worker's version and the page's digest.
function publishNewVersion(dir) {
  const page = path.join(dir, 'index.html');
  const html = fs
    .readFileSync(page, 'utf8')
    .replace('<head>', '<head>\n<meta name="ravelto-build" content="new">');
  fs.writeFileSync(page, html);
  const digest = crypto.createHash('sha256').update(html).digest('hex').slice(0, 16);
  const worker = path.join(dir, 'sw.js');
  const text = fs.readFileSync(worker, 'utf8');
  const version = text.replace(/\bVERSION ?= ?(["'])([0-9a-f]+)\1/, 'VERSION="new$2"');
  const changed = version.replace(/\bPAGE ?= ?(["'])([0-9a-f]+)\1/, `PAGE="${digest}"`);
  assert.ok(version !== text && changed !== version, 'the service worker names its version and the page');
  fs.writeFileSync(worker, changed);
}

const isNew = (page) => page.evaluate(() => !!document.querySelector('meta[name="ravelto-build"]'));

// A first visit, and a second under the service worker it installed.
async function visitTwice(browser, url) {
  const page = await openPage(browser, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await waitReady(page);
  await waitForWorker(page);
  return page;
}

// The page shows the new version once it is here, and the new version is the one
// kept for use without a network.
async function assertNewVersionKept(page, server) {
  await page.waitForFunction(() => !!document.querySelector('meta[name="ravelto-build"]'), {
    timeout: 30000,
  });
  await waitReady(page);
  server.setOnline(false);
  await page.reload();
  await waitReady(page);
  assert.equal(await isNew(page), true, 'the new version is the one kept for offline use');
}

// Marks the `n`th point of the question's graph with the mouse.
async function mark(page, s, n) {
  const at = latticePixel(await geometry(page), ...graphPoints(s)[n]);
  await page.mouse.click(at.x, at.y);
}

forEachEngine({ title: (engine) => `${engine}: a new version of the site`, site: false }, (web) => {
  test('replaces the kept one at the next visit, offline too', { timeout: 90000 }, async () => {
    const dir = copySite();
    const server = await serve(dir);
    try {
      const page = await visitTwice(web.browser, server.url);
      assert.equal(await isNew(page), false);

      publishNewVersion(dir);
      // The next visit: the kept page may show first; the new worker takes over and the page shows the new one.
      await page.reload();
      await assertNewVersionKept(page, server);
      assertClean(page); // no request left the browser once the network was gone
      await closePage(page);
    } finally {
      await server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  // Fails while a new worker takes over as soon as it is installed and the
  // page loads itself again on the change: the learner is sent back to a new 第1問.
  // A screen reader's click on a button comes with no pointer or key before it.
  const ways = [
    {
      name: 'with the mouse',
      async act(page, s) {
        await press(page, rightAnswer(s));
        await mark(page, s, 0);
      },
    },
    {
      name: "through a screen reader's click",
      act: (page, s) =>
        page.evaluate(
          (name) => document.querySelector(`button[data-name="${name}"]`).click(),
          rightAnswer(s),
        ),
    },
  ];
  for (const way of ways)
    test(
      `copied in while a question is under way (begun ${way.name}), leaves that question as it is`,
      { timeout: 90000 },
      async () => {
        const dir = copySite();
        const server = await serve(dir);
        try {
          const page = await visitTwice(web.browser, server.url);
          // The learner picks the shape (and marks a point).
          const s = await state(page);
          await way.act(page, s);
          const begun = await state(page);
          assert.equal((await controls(page)).Command11.visible, false, 'the shape is picked');
          await page.evaluate(() => {
            window.sameDocument = true;
          });

          // The new version is copied in, and the browser finds it (as it does on its own now and then).
          publishNewVersion(dir);
          await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
          await page.waitForFunction(
            () => caches.keys().then((keys) => keys.some((k) => k.startsWith('ravelto-new'))),
            { timeout: 30000, polling: 100 },
          );
          await page.evaluate(() =>
            navigator.serviceWorker
              .getRegistration()
              .then(
                (r) =>
                  new Promise((resolve) =>
                    r.installing ? r.installing.addEventListener('statechange', resolve) : resolve(),
                  ),
              ),
          );
          await new Promise((resolve) => setTimeout(resolve, 1500)); // time enough for a reload to begin
          assert.equal(
            await page.evaluate(() => window.sameDocument === true),
            true,
            'the page was loaded again',
          );
          assert.deepEqual(await state(page), begun, 'the question under way');
          assert.equal(await isNew(page), false);

          // The question goes on to its end on the version it began on.
          for (let n = begun.marks.length; n < neededMarks(s); n++) await mark(page, s, n);
          assert.equal((await controls(page)).Label10.text, TEXT.done);

          // The learner leaves; the next visit is the new version, kept for offline use.
          await page.goto('about:blank');
          await page.goto(server.url);
          await assertNewVersionKept(page, server);
          assertClean(page);
          await closePage(page);
        } finally {
          await server.close();
          fs.rmSync(dir, { recursive: true, force: true });
        }
      },
    );
});
