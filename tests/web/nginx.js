// Debian's nginx for the browser tests, as a school's server: started on a
// loopback port with a configuration the test writes, in a folder of its own
// (pid, logs, temporary files), in the foreground, as root or not; stopped by
// the test.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { REPO } from './lib.js';
import { freePort, sleep } from './processes.js';

export const NGINX = '/usr/sbin/nginx';

// The lines the README gives for nginx: the block in its ```nginx fence.
export function readmeLines() {
  const readme = fs.readFileSync(path.join(REPO, 'README.md'), 'utf8');
  const fence = readme.match(/```nginx\n([\s\S]*?)```/);
  if (!fence) throw new Error('README.md has no ```nginx block');
  return fence[1];
}

// Serves `root` with `server` (lines for the server { } block) on a free
// loopback port; resolves to { url, stop(), log() } once it answers.
export async function startNginx(root, server = '') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-nginx-'));
  // The README's lines name the types file as a configuration beside it would.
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
  const output = [];
  const child = spawn(
    NGINX,
    ['-p', dir, '-c', path.join(dir, 'nginx.conf'), '-e', path.join(dir, 'error.log')],
    {
      stdio: ['ignore', 'pipe', 'pipe'],
    },
  );
  for (const stream of [child.stdout, child.stderr]) stream.on('data', (d) => output.push(String(d)));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const log = () => {
    let errors = '';
    try {
      errors = fs.readFileSync(path.join(dir, 'error.log'), 'utf8');
    } catch {
      /* none yet */
    }
    return output.join('') + errors;
  };
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      await exited;
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; ; i++) {
    if (child.exitCode !== null) {
      const seen = log();
      await stop();
      throw new Error(`nginx did not start: ${seen}`);
    }
    const answered = await fetch(url).then(
      () => true,
      () => false,
    );
    if (answered) break;
    if (i > 200) {
      const seen = log();
      await stop();
      throw new Error(`nginx did not answer: ${seen}`);
    }
    await sleep(25);
  }
  return { url, stop, log };
}
