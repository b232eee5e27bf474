// The built site as a server would hand it out (no browser): every inline
// block of both pages is covered by its own page's security policy, hash for
// hash, and by the policy the server files send; the server files give the
// types a server may not know; the service worker keeps what the page needs.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { SINGLE, SITE } from './lib.js';

const read = (file) => fs.readFileSync(file, 'utf8');

// The blocks a browser runs or applies: inline scripts of a script type, and styles.
function inlineBlocks(html) {
  const blocks = [];
  for (const [, kind, attributes, body] of html.matchAll(/<(script|style)\b([^>]*)>([\s\S]*?)<\/\1>/g)) {
    if (kind === 'script') {
      if (/\bsrc\s*=/.test(attributes)) continue;
      const type = attributes.match(/\btype\s*=\s*"([^"]*)"/);
      if (type && !['', 'text/javascript', 'module'].includes(type[1].trim().toLowerCase())) continue; // data, never run
    }
    blocks.push({
      kind,
      hash: `'sha256-${crypto.createHash('sha256').update(body, 'utf8').digest('base64')}'`,
      body,
    });
  }
  return blocks;
}

// A policy's directives: name -> list of sources.
function directives(policy) {
  return Object.fromEntries(
    policy
      .split(';')
      .map((d) => d.trim().split(/\s+/))
      .filter(([name]) => name)
      .map(([name, ...values]) => [name, values]),
  );
}

// The page's own policy, from its <meta>, which must come before every block it covers.
function metaPolicy(html) {
  const meta = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
  assert.ok(meta, 'the page carries its policy');
  assert.ok(meta.index < html.search(/<(script|style)\b/), 'the policy comes before the first inline block');
  return meta[1]
    .replace(/&quot;/g, '"')
    .replace(/&lt;/g, '<')
    .replace(/&amp;/g, '&');
}

// Every block's hash in its directive, and no hash in the policy that no block has.
function assertCovers(policy, html, where) {
  const d = directives(policy);
  const blocks = inlineBlocks(html);
  assert.ok(
    blocks.some((b) => b.kind === 'style') && blocks.some((b) => b.kind === 'script'),
    `${where}: blocks found`,
  );
  for (const kind of ['script', 'style']) {
    const expected = blocks
      .filter((b) => b.kind === kind)
      .map((b) => b.hash)
      .sort();
    const listed = (d[`${kind}-src`] || []).filter((v) => v.startsWith("'sha256-")).sort();
    assert.deepEqual(listed, expected, `${where}: ${kind}-src against the page's ${kind} blocks`);
  }
  assert.ok(d['script-src'].includes("'wasm-unsafe-eval'"), `${where}: the module may be compiled`);
  assert.deepEqual(d['default-src'], ["'none'"], `${where}: nothing else allowed`);
}

test("every inline block of the site's page is in its policy, in its <meta> and in the server files", () => {
  const html = read(path.join(SITE, 'index.html'));
  const policy = metaPolicy(html);
  assertCovers(policy, html, 'site/index.html');
  const d = directives(policy);
  assert.ok(
    d['script-src'].includes("'self'") && d['worker-src'].includes("'self'"),
    'the service worker from the site',
  );
  for (const name of ['img-src', 'font-src', 'connect-src', 'manifest-src'])
    assert.deepEqual(d[name], ["'self'"], name);

  // web.config: well-formed (IIS refuses the whole folder otherwise), with the same policy.
  const config = path.join(SITE, 'web.config');
  execFileSync('python3', ['-c', 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])', config]);
  const webConfig = read(config);
  const configPolicy = webConfig.match(/<add name="Content-Security-Policy" value="([^"]*)" \/>/);
  assert.equal(
    configPolicy?.[1]
      .replace(/&quot;/g, '"')
      .replace(/&lt;/g, '<')
      .replace(/&amp;/g, '&'),
    policy,
    "web.config sends the page's policy",
  );
  const htaccess = read(path.join(SITE, '.htaccess'));
  assert.equal(
    htaccess.match(/Header always set Content-Security-Policy "([^"]*)"/)?.[1],
    policy,
    ".htaccess sends the page's policy",
  );
  for (const text of [webConfig, htaccess]) assert.match(text, /X-Content-Type-Options"? (value=)?"nosniff"/);
});

test('the server files give the types a server may not know, and no-cache for every file', () => {
  const webConfig = read(path.join(SITE, 'web.config'));
  const htaccess = read(path.join(SITE, '.htaccess'));
  const types = {
    '.wasm': 'application/wasm',
    '.woff2': 'font/woff2',
    '.webmanifest': 'application/manifest+json',
  };
  for (const [ext, mime] of Object.entries(types)) {
    // Removed first: a type IIS already has, added again, is an error for the whole folder.
    assert.ok(
      webConfig.includes(
        `<remove fileExtension="${ext}" />\n      <mimeMap fileExtension="${ext}" mimeType="${mime}" />`,
      ),
      `web.config maps ${ext}`,
    );
    assert.ok(htaccess.includes(`AddType ${mime} ${ext}`), `.htaccess maps ${ext}`);
    // And the site has such a file to send.
    assert.ok(
      fs.readdirSync(SITE).some((f) => f.endsWith(ext)),
      `the site has a ${ext} file`,
    );
  }
  // Every file asked again each time it is needed, so that a file put right is what browsers and proxies hand out next.
  assert.match(
    webConfig,
    /<system.webServer>\s*<staticContent>[^]*<clientCache cacheControlMode="DisableCache" \/>\s*<\/staticContent>/,
    'web.config: no-cache for the whole folder',
  );
  assert.ok(!webConfig.includes('<location'), 'web.config: no file set apart');
  assert.match(
    htaccess,
    /^ {2}Header always set Cache-Control "no-cache"$/m,
    '.htaccess: no-cache for every file',
  );
  assert.ok(!/<Files/.test(htaccess), '.htaccess: no file set apart');
});

test('every inline block of the one-file page is in its policy, which needs nothing but data: URLs', () => {
  const html = read(SINGLE);
  const policy = metaPolicy(html);
  assertCovers(policy, html, 'ravelto.html');
  const d = directives(policy);
  for (const name of ['img-src', 'font-src', 'connect-src']) assert.deepEqual(d[name], ['data:'], name);
  assert.ok(!policy.includes("'self'"), 'nothing from a server');
});

test("the site's manifest lists every file with its digest and use; the service worker keeps what it says", () => {
  const manifest = JSON.parse(read(path.join(SITE, 'files.json')));
  const files = fs
    .readdirSync(SITE, { recursive: true })
    .filter((f) => fs.statSync(path.join(SITE, f)).isFile())
    .map((f) => f.split(path.sep).join('/'))
    .filter((f) => f !== 'files.json');
  assert.deepEqual(Object.keys(manifest.files).sort(), files.sort(), 'every file of the folder, once');
  for (const [file, entry] of Object.entries(manifest.files)) {
    const bytes = fs.readFileSync(path.join(SITE, file));
    assert.equal(entry.sha256, crypto.createHash('sha256').update(bytes).digest('hex'), `${file}: digest`);
    assert.equal(entry.bytes, bytes.length, `${file}: size`);
    assert.ok(entry.use in manifest.uses, `${file}: a use the manifest explains`);
  }
  const use = (file) => manifest.files[file].use;
  // What the page cannot do without: itself (its banners in it), the module
  // (compressed, or plain where the browser cannot expand it), the font.
  assert.deepEqual(manifest.needs, [
    ['index.html'],
    ['ravelto.wasm.gz', 'ravelto.wasm'],
    ['ravelto-gothic.woff2'],
  ]);
  for (const file of manifest.needs.flat()) assert.equal(use(file), 'needed', file);
  // The rest once asked for: the drawn answer pictures too, which the page asks for only where they fit.
  assert.deepEqual(
    files.filter((f) => use(f) === 'asked').sort(),
    files
      .filter(
        (f) =>
          ['manifest.webmanifest', 'LICENSE-font.txt', 'teachers.html'].includes(f) || f.endsWith('.png'),
      )
      .sort(),
  );
  // Never the files the servers read and refuse to send, nor the worker itself.
  for (const [file, kind] of [
    ['web.config', 'server'],
    ['.htaccess', 'server'],
    ['sw.js', 'worker'],
    ['ravelto.html', 'offline'], // the one-file page, in the folder the guide names; never asked for by the page
  ])
    assert.equal(use(file), kind, file);

  // The worker, made from it: each needed file under the address the page asks
  // for it by (which may carry a version), each file it may keep by its digest.
  const sw = read(path.join(SITE, 'sw.js'));
  const address = (file) => manifest.files[file].address || file;
  assert.equal(address('index.html'), './');
  for (const file of manifest.needs.flat()) assert.ok(sw.includes(JSON.stringify(address(file))), file);
  for (const file of files.filter((f) => ['needed', 'asked'].includes(use(f)) && f !== 'index.html')) {
    const name = file.split('/').pop();
    assert.ok(sw.includes(`${JSON.stringify(name)}:"${manifest.files[file].sha256.slice(0, 16)}"`), name);
  }
  assert.ok(sw.includes(`"${manifest.files['index.html'].sha256.slice(0, 16)}"`), "the page's digest");
  for (const file of files.filter((f) => ['server', 'worker', 'offline'].includes(use(f)))) {
    assert.ok(!sw.includes(JSON.stringify(file)), `${file} kept`);
  }
});

// A browser that keeps an older copy of a file (a server's caching, no service
// worker yet) must not hand a new page an old module or font: the page asks for
// them under addresses that change with their contents.
test('the page asks for its module and its font by addresses that change with their contents', () => {
  const html = read(path.join(SITE, 'index.html'));
  const digest = (file) =>
    crypto
      .createHash('sha256')
      .update(fs.readFileSync(path.join(SITE, file)))
      .digest('hex')
      .slice(0, 12);
  const module = `ravelto.wasm?v=${digest('ravelto.wasm')}`;
  const font = `ravelto-gothic.woff2?v=${digest('ravelto-gothic.woff2')}`;
  const address = (name) => html.match(new RegExp(`"?${name}"?:\\s*"([^"]+)"`))?.[1];
  assert.equal(address('moduleAddress'), module, 'the address the page fetches its module from');
  assert.equal(address('fontAddress'), font, 'the address the page fetches its font from');
  // The page loads its font itself, to see it arrive: its style asks for none.
  assert.deepEqual([...html.matchAll(/@font-face|url\("[^"]*woff2/g)], [], "the style's font");
});

// The guide the failure messages name: in the folder, with what the teacher
// must copy and tell the server's administrator, the policy as this build has it.
test("the teachers' guide is in the site, with this build's policy, and the messages name it", () => {
  const guide = read(path.join(SITE, 'teachers.html'));
  assert.match(guide, /<title>先生へ/);
  assert.ok(!/<script|<style|style=/.test(guide), 'nothing the folder policy would stop');
  const policy = metaPolicy(read(path.join(SITE, 'index.html')));
  assert.ok(guide.includes(policy.replace(/&/g, '&amp;')), "the page's policy, to hand to the administrator");
  for (const file of ['web.config', '.htaccess', 'ravelto.html', '.wasm', '.gz', '.woff2', '.webmanifest']) {
    assert.ok(guide.includes(file), `${file} named`);
  }
  assert.ok(read(path.join(SITE, 'index.html')).includes('「先生へ」の案内（teachers.html）'));
});
