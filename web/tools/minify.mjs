// Minifies the page's own scripts for the site builder: the scripts given as
// a JSON list of texts on stdin come back as a JSON list of the same scripts,
// minified (terser, pinned in this folder's package-lock.json). The sources
// in web/page/ stay as they are; only what the browser receives is small.
import { minify } from 'terser';

const chunks = [];
for await (const chunk of process.stdin) chunks.push(chunk);
const scripts = JSON.parse(Buffer.concat(chunks).toString('utf8'));
const out = [];
for (const code of scripts) {
  const result = await minify(code, {
    ecma: 2020,
    compress: { passes: 2 },
    mangle: true,
    format: { comments: false },
  });
  out.push(result.code);
}
process.stdout.write(JSON.stringify(out));
