// Installable: after a visit, Chromium (the engine of Chromebooks and desktop
// Chrome) finds nothing that keeps it from offering the page as an app: a
// manifest with a name and large enough icons, and a service worker that
// answers for the page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import { ENGINES, SITE, launch, waitReady } from './lib.js';

let server;
before(async () => {
  server = await serve(SITE);
});
after(async () => {
  await server?.close();
});

test(
  'chromium may install the page as an app',
  { skip: !ENGINES.includes('chromium'), timeout: 60000 },
  async () => {
    const browser = await launch('chromium');
    try {
      // The browser's own profile, not a private window: those install nothing.
      const page = await browser.newPage();
      page.problems = [];
      await page.goto(server.url);
      await waitReady(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      await waitReady(page);
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const { url, errors } = await cdp.send('Page.getAppManifest');
      assert.ok(url.endsWith('/manifest.webmanifest'), url);
      assert.deepEqual(errors, [], 'the manifest reads without errors');
    } finally {
      await browser.close();
    }
  },
);
