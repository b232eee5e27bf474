#!/usr/bin/env node
// Remakes the web version's screenshots from the built site (tools/build-web):
//   - docs/screenshot-web-tablet.png: a 1024 x 768 tablet screen at two device
//     pixels a CSS pixel, the right shape picked and two points of the graph
//     marked with taps;
//   - docs/screenshot-web-phone.png: a 390 x 844 phone at three device pixels
//     a CSS pixel, one point marked with a tap and a finger landed a step off
//     the next point and slid onto it, the magnified view naming it.
//
//   node tools/screenshot-web.mjs [--out DIR]
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const lib = await import(path.join(REPO, 'tests/web/lib.js'));
const { serve } = await import(path.join(REPO, 'tools/serve-web.mjs'));
const at = process.argv.indexOf('--out');
const out = at > 0 ? process.argv[at + 1] : path.join(REPO, 'docs');

// Opens the site on `screen`, picks the right shape with a tap and taps `taps`
// points of the graph; resolves to the page, its question and its geometry.
async function opened(browser, url, screen, taps) {
  const viewport = {
    width: screen.width,
    height: screen.height,
    deviceScaleFactor: screen.dpr,
    hasTouch: true,
  };
  const page = await lib.openPage(browser, url, {
    ...screen,
    touch: true,
    beforeLoad: (p) => p.setViewport({ ...viewport, isMobile: !!screen.isMobile }),
  });
  const s = await lib.state(page);
  const right = await lib.centreOf(page, lib.rightAnswer(s));
  await page.touchscreen.tap(right.x, right.y);
  const g = await lib.geometry(page);
  for (const point of lib.graphPoints(s).slice(0, taps)) {
    const p = lib.latticePixel(g, ...point);
    await page.touchscreen.tap(p.x, p.y);
  }
  if ((await lib.state(page)).marks.length !== taps)
    throw new Error(`${taps} taps did not mark ${taps} points`);
  return { page, s, g };
}

const server = await serve(lib.SITE);
const browser = await lib.launch('chromium');
try {
  const tablet = await opened(browser, server.url, { width: 1024, height: 768, dpr: 2 }, 2);
  await tablet.page.screenshot({ path: path.join(out, 'screenshot-web-tablet.png') });
  lib.assertClean(tablet.page);

  const phone = await opened(browser, server.url, { width: 390, height: 844, dpr: 3, isMobile: true }, 1);
  const point = lib.graphPoints(phone.s)[1];
  const to = lib.latticePixel(phone.g, ...point);
  const step = lib.PIXELS_PER_UNIT * phone.g.scale;
  const from = { x: to.x, y: to.y + (point[1] < 8 ? step : -step) };
  await phone.page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 4; i++)
    await phone.page.touchscreen.touchMove(from.x, from.y + ((to.y - from.y) * i) / 4);
  const label = await phone.page.$eval('#form > .touch-view', (v) => (v.hidden ? null : v.textContent));
  if (label !== lib.learnersPoint(point))
    throw new Error(`the view names ${label}, not ${lib.learnersPoint(point)}`);
  await phone.page.screenshot({ path: path.join(out, 'screenshot-web-phone.png') });
  await phone.page.touchscreen.touchEnd();
  lib.assertClean(phone.page);
  console.log(`wrote ${path.relative(process.cwd(), out)}/screenshot-web-{tablet,phone}.png`);
} finally {
  await browser.close();
  await server.close();
}
