// The web benchmarks' browser and folders: Debian's Chromium driven by the
// browser tests' puppeteer-core (tests/web/node_modules), launched with the
// tests' arguments, the screen every visit uses, and the built site to
// measure (--site DIR, else build-web/site).
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

export const HERE = path.dirname(fileURLToPath(import.meta.url));
export const REPO = path.resolve(HERE, '../..');
export const CHROMIUM = '/usr/bin/chromium';
const require = createRequire(path.join(REPO, 'tests/web/package.json'));
export const puppeteer = require('puppeteer-core');
export const { CHROMIUM_ARGS: LAUNCH_ARGS } = await import(path.join(REPO, 'tests/web/lib.js'));
export const VIEWPORT = { width: 1024, height: 768, deviceScaleFactor: 2 };

// The built site in `dir` (default build-web/site), or an exit naming what is missing.
export function builtSite(dir, who) {
  const site = path.resolve(dir || path.join(REPO, 'build-web/site'));
  if (!fs.existsSync(path.join(site, 'index.html')) || !fs.existsSync(path.join(site, 'ravelto.wasm'))) {
    console.error(`${who}: no built site in ${site}; build it first: tools/build-web`);
    process.exit(1);
  }
  return site;
}
