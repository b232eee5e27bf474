// The site on a school's server: Debian's nginx with the deployment guide's lines, with a
// strict security header of the server's own, with the types an IIS without
// web.config does not know, and with WebAssembly stopped. Where the page can
// run it plays with no console message and, once visited, without the server;
// where it cannot, it says which file, why, and what to do.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { NGINX, guideLines, startNginx } from './nginx.js';
import { SITE, assertClean, closePage, openPage, playOne, waitForWorker, waitReady } from './lib.js';
import { forEachEngine } from './engines.js';

const skip = fs.existsSync(NGINX)
  ? false
  : `${NGINX} is missing (Debian package nginx; tools/install-deps --web-tests)`;

// Where the site is copied on the server, as in the deployment guide.
const FOLDER = '/math/ravelto/';

// A strict policy as many school servers send it with every page.
const STRICT = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'";
const header = (policy) => `add_header Content-Security-Policy "${policy}" always;`;

// The page's own policy, as its server files carry it.
function sitePolicy() {
  const htaccess = fs.readFileSync(path.join(SITE, '.htaccess'), 'utf8');
  return htaccess.match(/Header always set Content-Security-Policy "([^"]*)"/)[1];
}

// The hashes of one directive of the page's policy.
function hashes(policy, directive) {
  const found = policy
    .split(';')
    .map((d) => d.trim().split(/\s+/))
    .find(([name]) => name === directive);
  return found.filter((v) => v.startsWith("'sha256-")).join(' ');
}

// What shows on the page: the visible text of the whole body.
const TEXTS = {
  blocked:
    'Ravelto を表示できません。このページのスクリプトが動いていません。先生へ：サーバーが送るセキュリティのヘッダー' +
    '（Content-Security-Policy）がページを止めているか、ブラウザーで JavaScript が無効になっています。サーバーで許可する' +
    '内容は、このページと同じフォルダーにある「先生へ」の案内（teachers.html）にあります。',
  refused:
    'サーバーが ravelto.wasm.gz と ravelto-gothic.woff2 を送りませんでした。先生へ：サイトのフォルダーにある web.config ',
  forbidden: 'サーバーが送るセキュリティのヘッダー（Content-Security-Policy）が WebAssembly を止めています。',
};

// The servers: the lines of the server { } block and what the learner sees there.
const SERVERS = [
  {
    name: "the deployment guide's lines, under the server's own strict header",
    lines: () => `${header(STRICT)}\n${guideLines()}`,
    sees: 'plays, offline too',
  },
  {
    name: "the server's strict header with the page's hashes added, as the deployment guide says",
    lines: () => {
      const own = sitePolicy();
      return header(
        `default-src 'self'; script-src 'self' 'wasm-unsafe-eval' ${hashes(own, 'script-src')}; ` +
          `style-src 'self' ${hashes(own, 'style-src')}`,
      );
    },
    sees: 'plays',
  },
  {
    name: "the page's own policy sent with every file, as web.config and .htaccess send it",
    lines: () => `${header(sitePolicy())}\nadd_header X-Content-Type-Options nosniff always;`,
    sees: 'plays, offline too',
  },
  {
    name: "the manifest's type refused (404)",
    lines: () => 'location ~ \\.webmanifest$ { return 404; }',
    sees: 'plays, offline too',
    refused: ['.webmanifest'],
  },
  {
    name: 'the WebAssembly sent as application/octet-stream',
    lines: () => 'location ~ \\.wasm(\\.gz)?$ { types { } default_type application/octet-stream; }',
    sees: 'plays',
  },
  {
    name: "the server's strict header alone",
    lines: () => header(STRICT),
    sees: 'blocked',
  },
  {
    name: "the server's strict header with the page's script hashes but not its style's",
    lines: () =>
      header(
        `${STRICT.replace("'wasm-unsafe-eval'", `'wasm-unsafe-eval' ${hashes(sitePolicy(), 'script-src')}`)}`,
      ),
    sees: 'blocked',
  },
  {
    name: '.wasm, .gz, .woff2 and .webmanifest refused (404), as by IIS without web.config',
    lines: () => 'location ~ \\.(wasm|gz|woff2|webmanifest)$ { return 404; }',
    sees: 'refused',
  },
  {
    name: "a header with the page's hashes but no 'wasm-unsafe-eval'",
    lines: () => header(sitePolicy().replace(" 'wasm-unsafe-eval'", '')),
    sees: 'forbidden',
  },
];

// Every console message of the page, of any kind, and whether the message for
// a page whose scripts do not run ever showed in a frame while the page started.
async function watch(page) {
  page.messages = [];
  page.on('console', (m) => page.messages.push(`${m.type()}: ${m.text()} (${m.location()?.url || '?'})`));
  await page.evaluateOnNewDocument(() => {
    window.blockedShown = false;
    const poll = () => {
      const message = document.getElementById('message-blocked');
      if (message && getComputedStyle(message).display !== 'none') window.blockedShown = true;
      if (!document.querySelector('#form.painted')) requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
  });
}

// What the page shows in words, and whether it offers to load again.
const shown = (page) =>
  page.evaluate(() => ({
    text: document.body.innerText.trim(),
    formShows: (() => {
      const form = document.getElementById('form');
      const box = form.getBoundingClientRect();
      return form.checkVisibility({ visibilityProperty: true }) && box.width * box.height > 0;
    })(),
    reload: !!document.querySelector('#message-failed button'),
  }));

let root;
before(() => {
  if (skip) return;
  // The server's root, with the site at the deployment guide's folder; readable by nginx's workers.
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-www-'));
  fs.chmodSync(root, 0o755);
  fs.mkdirSync(path.join(root, path.dirname(FOLDER.slice(1, -1))), { recursive: true });
  fs.cpSync(SITE, path.join(root, FOLDER), { recursive: true });
});
after(() => root && fs.rmSync(root, { recursive: true, force: true }));

forEachEngine({ title: (engine) => `${engine} on nginx`, skip, site: false }, (web) => {
  for (const s of SERVERS) {
    test(`${s.name}: ${s.sees}`, { timeout: 90000 }, async () => {
      const server = await startNginx(root, s.lines());
      try {
        const url = server.url.replace(/\/$/, FOLDER);
        const plays = s.sees.startsWith('plays');
        const page = await openPage(web.browser, url, {
          ready: plays,
          beforeLoad: watch,
          // A refused file's own failed load is expected, and on a page that cannot run anything may fail.
          allowFailures: plays ? s.refused || [] : [server.url],
        });
        if (plays) {
          assert.equal(
            await page.evaluate(() => window.blockedShown),
            false,
            'the message for stopped scripts showed',
          );
          await playOne(page);
          if (s.sees.endsWith('offline too')) {
            await page.evaluate(() => navigator.serviceWorker.ready);
            await page.reload();
            await waitReady(page);
            await waitForWorker(page);
            await server.stop();
            await page.reload();
            await waitReady(page);
            await playOne(page);
          }
          const messages = page.messages.filter((m) => !(s.refused || []).some((r) => m.includes(r)));
          assert.deepEqual(messages, [], 'console messages');
          assertClean(page);
        } else {
          const waitFor = s.sees === 'blocked' ? 'message-blocked' : 'message-failed';
          await page.waitForFunction(
            (id) => document.getElementById(id).checkVisibility(),
            { timeout: 20000 },
            waitFor,
          );
          const seen = await shown(page);
          assert.equal(seen.formShows, false, 'the form does not show');
          if (s.sees === 'blocked') assert.equal(seen.text, TEXTS.blocked);
          else assert.ok(seen.text.startsWith(TEXTS[s.sees]), `the page says: ${seen.text}`);
          assert.equal(seen.reload, false, 'no offer to load again where that cannot help');
        }
        await closePage(page);
      } catch (error) {
        error.message += `\nnginx: ${server.log()}`;
        throw error;
      } finally {
        await server.stop();
      }
    });
  }
});
