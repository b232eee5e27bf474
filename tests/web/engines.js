// A test file's browsers: a suite for each engine, with the built site served
// for it and its browser launched once for all of the suite's tests, and both
// gone when the suite ends. Chromium and Firefox come through puppeteer,
// WebKit through WebKitGTK's WebDriver.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';
import { SITE, launch, openPage } from './lib.js';
import { DRIVER, WebKitSession } from './webkit-driver.js';

// The engines the page is tested in; RAVELTO_WEB_ENGINES=chromium (or firefox,
// or webkit, or a list of them) runs those only.
export const ENGINES = (process.env.RAVELTO_WEB_ENGINES || 'chromium,firefox,webkit')
  .split(',')
  .map((e) => e.trim())
  .filter(Boolean);

// The engines puppeteer drives, of those asked for.
export const PUPPETEER_ENGINES = ENGINES.filter((engine) => engine !== 'webkit');

// Why `engine` cannot run on this machine, or false.
function missing(engine) {
  if (engine === 'webkit' && !fs.existsSync(DRIVER))
    return `${DRIVER} is missing (Debian package webkit2gtk-driver)`;
  return false;
}

// Declares, for each of `engines` (those puppeteer drives unless told), a suite
// named `title(engine)` whose tests `body(web)` declares. While they run,
// web.engine names the engine, web.browser is its browser (puppeteer's, or a
// WebKitSession), web.server and web.url the built site as served for it
// (unless `site` is false), and web.open(options) opens the site in a fresh
// puppeteer page as openPage() does. A suite whose engine is missing is skipped,
// saying why.
export function forEachEngine(options, body) {
  if (typeof options === 'function') [options, body] = [{}, options];
  const { engines = PUPPETEER_ENGINES, title = (engine) => engine, site = true, skip = false } = options;
  for (const engine of engines) {
    const web = {
      engine,
      browser: null,
      server: null,
      url: null,
      open: (pageOptions) => openPage(web.browser, web.url, pageOptions),
    };
    describe(title(engine), { skip: skip || missing(engine) }, () => {
      before(async () => {
        if (site) {
          assert.ok(
            fs.existsSync(path.join(SITE, 'index.html')),
            `no site in ${SITE}: run tools/build-web first`,
          );
          web.server = await serve(SITE);
          web.url = web.server.url;
        }
        web.browser = engine === 'webkit' ? await WebKitSession.start() : await launch(engine);
      });
      after(async () => {
        await web.browser?.close();
        await web.server?.close();
      });
      body(web);
    });
  }
}
