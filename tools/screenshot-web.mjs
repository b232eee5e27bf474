#!/usr/bin/env node
// Remakes docs/screenshot-web-tablet.png: the built site (tools/build-web) on a
// 1024 x 768 tablet screen at two device pixels a CSS pixel, the right shape
// picked and two points of the graph marked with taps.
//
//   node tools/screenshot-web.mjs [--out FILE]
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const lib = await import(path.join(REPO, 'tests/web/lib.js'));
const { serve } = await import(path.join(REPO, 'tools/serve-web.mjs'));
const at = process.argv.indexOf('--out');
const out = at > 0 ? process.argv[at + 1] : path.join(REPO, 'docs/screenshot-web-tablet.png');

const server = await serve(lib.SITE);
const browser = await lib.launch('chromium');
try {
  const page = await lib.openPage(browser, server.url, { width: 1024, height: 768, dpr: 2, touch: true });
  const s = await lib.state(page);
  const right = await lib.centreOf(page, lib.rightAnswer(s));
  await page.touchscreen.tap(right.x, right.y);
  const g = await lib.geometry(page);
  for (const point of lib.graphPoints(s).slice(0, 2)) {
    const p = lib.latticePixel(g, ...point);
    await page.touchscreen.tap(p.x, p.y);
  }
  if ((await lib.state(page)).marks.length !== 2) throw new Error('two taps did not mark two points');
  await page.screenshot({ path: out });
  lib.assertClean(page);
  console.log(`wrote ${path.relative(process.cwd(), out)}`);
} finally {
  await browser.close();
  await server.close();
}
