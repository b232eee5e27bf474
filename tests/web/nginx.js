// Debian's nginx for the browser tests, as a school's server: started on a
// loopback port with a configuration the test writes, in a folder of its own
// (pid, logs, temporary files), in the foreground, as root or not; stopped by
// the test.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { REPO } from './lib.js';
import { freePort, startAnswering } from './processes.js';

export const NGINX = '/usr/sbin/nginx';

// The lines the deployment guide gives for nginx: the block in its ```nginx fence.
export function guideLines() {
  const guide = fs.readFileSync(path.join(REPO, 'docs', 'deployment.md'), 'utf8');
  const fence = guide.match(/```nginx\n([\s\S]*?)```/);
  if (!fence) throw new Error('docs/deployment.md has no ```nginx block');
  return fence[1];
}

// Serves `root` with `server` (lines for the server { } block) on a free
// loopback port; resolves to { url, stop(), log() } once it answers.
export async function startNginx(root, server = '') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-nginx-'));
  // The guide's lines name the types file as a configuration beside it would.
  fs.copyFileSync('/etc/nginx/mime.types', path.join(dir, 'mime.types'));
  const port = await freePort();
  const temp = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi']
    .map((name) => `  ${name}_temp_path ${path.join(dir, name)};`)
    .join('\n');
  // As root, the workers would take nginx's own user, who may not read the test's files.
  const user = process.getuid && process.getuid() === 0 ? 'user root;\n' : '';
  const config = `${user}daemon off;
worker_processes 1;
pid ${path.join(dir, 'nginx.pid')};
error_log ${path.join(dir, 'error.log')} warn;
events { worker_connections 64; }
http {
  include mime.types;
  default_type application/octet-stream;
  access_log ${path.join(dir, 'access.log')};
${temp}
  gzip on;
  server {
    listen 127.0.0.1:${port};
    root ${root};
${server}
  }
}
`;
  fs.writeFileSync(path.join(dir, 'nginx.conf'), config);
  const url = `http://127.0.0.1:${port}/`;
  const { stop, log } = await startAnswering({
    name: 'nginx',
    program: NGINX,
    args: ['-p', dir, '-c', path.join(dir, 'nginx.conf'), '-e', path.join(dir, 'error.log')],
    url,
    logs: [path.join(dir, 'error.log')],
    cleanUp: () => fs.rmSync(dir, { recursive: true, force: true }),
  });
  return { url, stop, log };
}
