// Installable: after a visit, Chromium (the engine of Chromebooks and desktop
// Chrome) finds nothing that keeps it from offering the page as an app: a
// manifest with a name and large enough icons, and a service worker that
// answers for the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { waitReady } from './lib.js';
import { PUPPETEER_ENGINES, forEachEngine } from './engines.js';

// The browser's own profile, not a private window: those install nothing.
forEachEngine({ engines: PUPPETEER_ENGINES.filter((engine) => engine === 'chromium') }, (web) => {
  test('may install the page as an app', { timeout: 60000 }, async () => {
    const page = await web.browser.newPage();
    page.problems = [];
    await page.goto(web.url);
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
  });
});
