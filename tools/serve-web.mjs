#!/usr/bin/env node
// Serves the built site as a school's web server would: the right types, gzip
// for text, conditional requests (ETag, 304), no-cache, nosniff. tools/run --web
// serves the site with it; the browser tests and the benchmark serve theirs
// with it, count the bytes it sends, and switch it off to play the network gone.
//
//   node tools/serve-web.mjs <folder> [port]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import crypto from 'node:crypto';

// The site's files' types, and which to compress, from the site's one table.
const FILE_TYPES = JSON.parse(
  fs.readFileSync(new URL('../web/tools/file-types.json', import.meta.url), 'utf8'),
).types;
const TYPES = Object.fromEntries(Object.entries(FILE_TYPES).map(([ext, t]) => [ext, t.type]));
const COMPRESSIBLE = new Set(Object.keys(FILE_TYPES).filter((ext) => FILE_TYPES[ext].compress));

// `headers` are sent with every answer besides the usual ones (a school
// server's own security policy); setHeaders() changes them while it serves.
// `expandGz` sends a .gz file as its contents, gzip-encoded, as Apache does
// with `AddEncoding gzip .gz`: the browser expands it on the way.
export async function serve(
  root,
  { port = 0, host = '127.0.0.1', quiet = true, headers: extra = {}, expandGz = false } = {},
) {
  const stats = { bytes: 0, requests: [] };
  let online = true;
  const server = http.createServer((req, res) => {
    if (!online) {
      req.socket.destroy();
      return;
    }
    const url = new URL(req.url, 'http://x');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(path.resolve(root))) {
      res.writeHead(403).end();
      return;
    }
    if (file.endsWith('/')) file += 'index.html';
    fs.readFile(file, (err, body) => {
      const send = (status, headers, data) => {
        const head =
          `HTTP/1.1 ${status}\r\n` +
          Object.entries(headers)
            .map(([k, v]) => `${k}: ${v}\r\n`)
            .join('') +
          '\r\n';
        stats.bytes += Buffer.byteLength(head) + (data ? data.length : 0);
        stats.requests.push({ url: url.pathname, status, bytes: data ? data.length : 0 });
        res.writeHead(status, headers);
        res.end(data);
      };
      if (err) {
        send(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found'));
        return;
      }
      const ext = path.extname(file);
      const etag = '"' + crypto.createHash('sha1').update(body).digest('hex').slice(0, 16) + '"';
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        ETag: etag,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
        ...extra,
      };
      if (req.headers['if-none-match'] === etag) {
        send(304, { ETag: etag, 'Cache-Control': 'no-cache', ...extra }, null);
        return;
      }
      let data = body;
      if (expandGz && ext === '.gz') {
        headers['Content-Type'] = TYPES[path.extname(file.slice(0, -3))] || 'application/octet-stream';
        headers['Content-Encoding'] = 'gzip';
      } else if (COMPRESSIBLE.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        data = zlib.gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
        headers.Vary = 'Accept-Encoding';
      }
      headers['Content-Length'] = data.length;
      send(200, headers, req.method === 'HEAD' ? null : data);
    });
  });
  await new Promise((resolve) => server.listen(port, host, resolve));
  if (!quiet) console.log(`Serving ${root} at http://${host}:${server.address().port}/`);
  return {
    url: `http://${host}:${server.address().port}/`,
    stats,
    setOnline(value) {
      online = value;
    },
    setHeaders(value) {
      extra = value;
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}

// node tools/serve-web.mjs <folder> [port]: serve until interrupted.
if (import.meta.url === `file://${process.argv[1]}`) {
  const root = path.resolve(process.argv[2] || '.');
  await serve(root, { port: Number(process.argv[3] || 8000), quiet: false });
}
