// The bytes on the wire of a first and a next visit of the built site, counted
// at Debian's Apache, nginx and lighttpd as shipped (servers.js), and at Apache
// and nginx with the site's own settings (its .htaccess read, the deployment
// guide's lines), which send every file with Cache-Control: no-cache:
// everything a server writes to its sockets, headers included, while a fresh
// headless Chromium profile at devicePixelRatio 2 opens the page, plays from it
// once its service worker has kept the site, and the same profile opens it
// again; then once more with the service worker bypassed, as a browser that
// keeps none (private windows, service workers refused) would ask.
//
//   node bench/web/wire.js [--site DIR] [--json FILE]
//
// benchmark.js runs it too; its ceilings are in goals.js. Needs the built
// site (tools/build-web, or any built site folder given with --site), the
// browser tests' packages (tests/web/node_modules) and apache2, nginx and
// lighttpd (tools/install-deps --web-tests).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { CHROMIUM, LAUNCH_ARGS, VIEWPORT, builtSite, puppeteer } from './browser.js';
import { CEILINGS } from './goals.js';
import { SERVERS, missing, startShipped } from './servers.js';

const FOLDER = 'ravelto/';
// The servers counted again with the site's own settings, and how the table names them.
const SETTINGS = [
  ['apache2', 'apache2 + .htaccess'],
  ['nginx', "nginx + guide's lines"],
];

// The server has written nothing for `ms` milliseconds.
async function quiet(log, ms) {
  let seen = -1;
  while (seen !== log.bytes + log.responses.length) {
    seen = log.bytes + log.responses.length;
    await new Promise((resolve) => setTimeout(resolve, ms));
  }
}

// Opens the page in a new tab of `browser` and waits until it has started,
// its service worker keeps the site (unless `bypass`, with no worker at all)
// and the server has gone quiet.
async function open(browser, url, log, bypass) {
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport(VIEWPORT);
  await page.setBypassServiceWorker(bypass);
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  await page.waitForSelector('#form.ready.painted', { timeout: 60000 });
  // The worker active and answering for the page, so that the next visit finds it so.
  if (!bypass) {
    await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated', {
      timeout: 60000,
    });
  }
  await quiet(log, 1000);
  return page;
}

// A first and a next visit of the site in `siteDir` served by `name`, with the
// site's own settings where `settings`, and a next visit without the worker.
export async function wireVisits(name, siteDir, settings = false) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-wire-'));
  fs.chmodSync(root, 0o755);
  fs.cpSync(siteDir, path.join(root, FOLDER), { recursive: true });
  fs.chmodSync(path.join(root, FOLDER), 0o755);
  // Copied a week before, as a school's site is: what a browser or a proxy may
  // guess of a file's freshness from its age is what it would guess there.
  const copied = new Date(Date.now() - 7 * 24 * 3600 * 1000);
  for (const f of fs.readdirSync(path.join(root, FOLDER), { recursive: true }))
    fs.utimesSync(path.join(root, FOLDER, f), copied, copied);
  const server = await startShipped(name, root, settings ? `/${FOLDER}` : null);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-wire-profile-'));
  // Each visit in a browser of its own on the same profile, as on another day.
  const launch = () =>
    puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      userDataDir: profile,
      args: LAUNCH_ARGS,
    });
  let browser = null;
  const visit = async (url, bypass = false) => {
    server.reset();
    browser = await launch();
    await open(browser, url, server.log, bypass);
    await browser.close();
    browser = null;
    return { bytes: server.log.bytes, responses: server.log.responses.slice() };
  };
  try {
    const url = server.url + FOLDER;
    const first = await visit(url);
    const next = await visit(url);
    const bypassed = await visit(url, true);
    return { server: name, first, next, bypassed };
  } catch (error) {
    error.message += `\n${name}: ${server.errors()}`;
    throw error;
  } finally {
    await browser?.close();
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(root, { recursive: true, force: true });
  }
}

export async function wireBenchmark(siteDir) {
  const absent = missing();
  if (absent.length) throw new Error(`missing: ${absent.join(', ')} (tools/install-deps --web-tests)`);
  const out = {};
  for (const name of SERVERS) out[name] = await wireVisits(name, siteDir);
  for (const [name, label] of SETTINGS) out[label] = await wireVisits(name, siteDir, true);
  return out;
}

export function printWire(results) {
  console.log('\nBytes on the wire, counted at the server (headers included), fresh profile at ratio 2:');
  console.log(
    '  server                   first visit  requests  ceiling    next visit  requests  ceiling' +
      '    next, no worker  requests',
  );
  for (const [name, r] of Object.entries(results)) {
    const cells = [
      name.padEnd(23),
      String(r.first.bytes).padStart(12),
      String(r.first.responses.length).padStart(9),
      String(CEILINGS.first[name]).padStart(8),
      String(r.next.bytes).padStart(13),
      String(r.next.responses.length).padStart(9),
      String(CEILINGS.next).padStart(8),
      String(r.bypassed.bytes).padStart(18),
      String(r.bypassed.responses.length).padStart(9),
    ];
    const over = r.first.bytes > CEILINGS.first[name] || r.next.bytes > CEILINGS.next;
    console.log(`  ${cells.join(' ')}  ${over ? 'OVER' : 'within'}`);
  }
  for (const [name, r] of Object.entries(results)) {
    for (const [visit, v] of [
      ['first visit', r.first],
      ['next visit', r.next],
      ['next visit, no worker', r.bypassed],
    ]) {
      console.log(`\n  ${name}, ${visit}:`);
      for (const x of v.responses)
        console.log(`    ${String(x.bytes).padStart(7)}  ${x.status}  ${x.request}`);
    }
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const at = (flag) => (args.includes(flag) ? args[args.indexOf(flag) + 1] : null);
  const site = builtSite(at('--site'), 'wire');
  const results = await wireBenchmark(site);
  printWire(results);
  if (at('--json')) fs.writeFileSync(at('--json'), JSON.stringify(results, null, 2) + '\n');
}
