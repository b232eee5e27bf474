// A new version of the site replaces the kept one: a device that has the old
// version shows the new one at its next visit, and keeps that one for offline use.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import { ENGINES, SITE, assertClean, closePage, launch, openPage, waitReady } from './lib.js';

// A copy of the built site that the test can change as a new build would.
function copySite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-site-'));
  fs.cpSync(SITE, dir, { recursive: true });
  return dir;
}

// What a new build changes: the page, and so the service worker's version.
function publishNewVersion(dir) {
  const page = path.join(dir, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('<head>', '<head>\n<meta name="ravelto-build" content="new">'));
  const worker = path.join(dir, 'sw.js');
  const text = fs.readFileSync(worker, 'utf8');
  const changed = text.replace(/const VERSION = '([0-9a-f]+)'/, "const VERSION = 'new$1'");
  assert.notEqual(changed, text, 'the service worker names its version');
  fs.writeFileSync(worker, changed);
}

const isNew = (page) => page.evaluate(() => !!document.querySelector('meta[name="ravelto-build"]'));

for (const engine of ENGINES) {
  describe(`${engine}: a new version of the site`, () => {
    let browser;
    before(async () => { browser = await launch(engine); });
    after(async () => { await browser?.close(); });

    test('replaces the kept one at the next visit, offline too', { timeout: 90000 }, async () => {
      const dir = copySite();
      const server = await serve(dir);
      try {
        const page = await openPage(browser, server.url);
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.reload();
        await waitReady(page);
        await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated', { timeout: 20000 });
        assert.equal(await isNew(page), false);

        publishNewVersion(dir);
        // The next visit: the kept page may show first; the new worker takes over and the page shows the new one.
        await page.reload();
        await page.waitForFunction(() => !!document.querySelector('meta[name="ravelto-build"]'), { timeout: 30000 });
        await waitReady(page);

        server.setOnline(false);
        await page.reload();
        await waitReady(page);
        assert.equal(await isNew(page), true, 'the new version is the one kept for offline use');
        assertClean(page);  // no request left the browser once the network was gone
        await closePage(page);
      } finally {
        await server.close();
        fs.rmSync(dir, { recursive: true, force: true });
      }
    });
  });
}
