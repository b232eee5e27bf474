// Debian's web servers as a school's IT person finds them: nginx, Apache and
// lighttpd, each started in the foreground with its Debian default
// configuration copied to a folder of its own and pointed at that folder (pid,
// logs, temporary files), at a loopback port and at the folder to serve;
// nothing else in it changed, nothing added, unless the site's own settings
// are asked for: Apache then reads the folder's .htaccess (AllowOverride
// FileInfo, mod_headers on), nginx has the deployment guide's lines for the
// folder. Never the system's services.
// Before each, a small proxy counts every byte the server writes to its
// sockets, response headers included, and which request each byte answered.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { guideLines } from '../../tests/web/nginx.js';
import { freePort, startAnswering } from '../../tests/web/processes.js';

export const SERVERS = ['apache2', 'nginx', 'lighttpd'];
const PROGRAMS = { apache2: '/usr/sbin/apache2', nginx: '/usr/sbin/nginx', lighttpd: '/usr/sbin/lighttpd' };

export function missing() {
  return SERVERS.filter((name) => !fs.existsSync(PROGRAMS[name]));
}

function edit(file, replacements) {
  let text = fs.readFileSync(file, 'utf8');
  for (const [from, to] of replacements) {
    const changed = text.replace(from, to);
    if (changed === text) throw new Error(`${file}: no ${from} to replace`);
    text = changed;
  }
  fs.writeFileSync(file, text);
}

// The configuration in `dir` for serving `root` on `port` (with the settings
// for the site in `folder`, its address, where given), and the command that runs it.
const CONFIGURE = {
  nginx(dir, root, port, folder) {
    fs.cpSync('/etc/nginx', dir, { recursive: true, dereference: true });
    edit(path.join(dir, 'nginx.conf'), [
      [/^pid .*;$/m, `pid ${dir}/nginx.pid;`],
      [/^error_log .*;$/m, `error_log ${dir}/error.log;`],
      [/access_log \/var\/log\/nginx\/access\.log;/, `access_log ${dir}/access.log;`],
      [/\/etc\/nginx\//g, `${dir}/`],
      // Its temporary files in its own folder, where a user who is not root may write.
      [
        /^http \{$/m,
        'http {\n' +
          ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi']
            .map((name) => `\t${name}_temp_path ${dir}/${name};`)
            .join('\n'),
      ],
    ]);
    if (process.getuid() !== 0) edit(path.join(dir, 'nginx.conf'), [[/^user .*;$/m, '']]);
    edit(path.join(dir, 'sites-enabled/default'), [
      [/^\s*listen 80 default_server;$/m, `\tlisten 127.0.0.1:${port} default_server;`],
      [/^\s*listen \[::\]:80 default_server;$/m, ''],
      [/^\s*root \/var\/www\/html;$/m, `\troot ${root};`],
    ]);
    if (folder) {
      const lines = guideLines().replace(/\/math\/ravelto\//g, folder);
      edit(path.join(dir, 'sites-enabled/default'), [[/^\tlocation \/ \{$/m, `${lines}\n\tlocation / {`]]);
    }
    return [
      '/usr/sbin/nginx',
      ['-p', dir, '-c', `${dir}/nginx.conf`, '-e', `${dir}/error.log`, '-g', 'daemon off;'],
    ];
  },
  apache2(dir, root, port, folder) {
    fs.cpSync('/etc/apache2', dir, { recursive: true, dereference: true });
    edit(path.join(dir, 'ports.conf'), [[/^Listen 80$/m, `Listen 127.0.0.1:${port}`]]);
    edit(path.join(dir, 'sites-enabled/000-default.conf'), [
      [/<VirtualHost \*:80>/, `<VirtualHost *:${port}>`],
      [/DocumentRoot \/var\/www\/html/, `DocumentRoot ${root}`],
    ]);
    // The folder Debian opens to the web, /var/www/, is this one here.
    edit(path.join(dir, 'apache2.conf'), [[/<Directory \/var\/www\/>/, `<Directory ${root}/>`]]);
    if (folder) {
      edit(path.join(dir, 'apache2.conf'), [
        [/(<Directory [^>]+\/>\n\tOptions Indexes FollowSymLinks\n\tAllowOverride) None/, '$1 FileInfo'],
      ]);
      fs.copyFileSync(
        path.join(dir, 'mods-available/headers.load'),
        path.join(dir, 'mods-enabled/headers.load'),
      );
    }
    fs.mkdirSync(path.join(dir, 'run'));
    Object.assign(this.env, {
      APACHE_RUN_USER: 'www-data',
      APACHE_RUN_GROUP: 'www-data',
      APACHE_PID_FILE: `${dir}/run/apache2.pid`,
      APACHE_RUN_DIR: `${dir}/run`,
      APACHE_LOCK_DIR: `${dir}/run`,
      APACHE_LOG_DIR: dir,
      LANG: 'C',
    });
    return ['/usr/sbin/apache2', ['-d', dir, '-f', `${dir}/apache2.conf`, '-DFOREGROUND']];
  },
  lighttpd(dir, root, port) {
    const conf = path.join(dir, 'lighttpd.conf');
    fs.copyFileSync('/etc/lighttpd/lighttpd.conf', conf);
    fs.mkdirSync(path.join(dir, 'uploads'));
    edit(conf, [
      [/^server\.document-root .*$/m, `server.document-root = "${root}"`],
      [/^server\.upload-dirs .*$/m, `server.upload-dirs = ( "${dir}/uploads" )`],
      [/^server\.errorlog .*$/m, `server.errorlog = "${dir}/error.log"`],
      [/^server\.pid-file .*$/m, `server.pid-file = "${dir}/lighttpd.pid"`],
      [/^server\.port .*$/m, `server.port = ${port}\nserver.bind = "127.0.0.1"`],
      [/^include_shell "\/usr\/share\/lighttpd\/use-ipv6\.pl .*$/m, ''],
    ]);
    if (process.getuid() !== 0) edit(conf, [[/^server\.(username|groupname) .*$/gm, '']]);
    // It opens its error log as its own user.
    else
      fs.chownSync(
        dir,
        Number(execFileSync('id', ['-u', 'www-data'])),
        Number(execFileSync('id', ['-g', 'www-data'])),
      );
    return ['/usr/sbin/lighttpd', ['-D', '-f', conf]];
  },
};

// Counts what the server at `upstream` writes back: per connection, each
// request line the client sent and the bytes the server wrote until the
// client's next request on it (a browser sends the next on a connection only
// once the last answer has come in whole).
async function countingProxy(upstream) {
  const log = { bytes: 0, responses: [] };
  const proxy = net.createServer((client) => {
    const server = net.connect(upstream, '127.0.0.1');
    let current = null;
    client.on('data', (chunk) => {
      const line = chunk.toString('latin1').match(/^([A-Z]+) (\S+) HTTP\/1\.[01]\r\n/);
      if (line) {
        current = { request: `${line[1]} ${line[2]}`, status: null, bytes: 0 };
        log.responses.push(current);
      }
      server.write(chunk);
    });
    server.on('data', (chunk) => {
      log.bytes += chunk.length;
      if (current) {
        if (current.status === null) current.status = Number(chunk.toString('latin1', 9, 12));
        current.bytes += chunk.length;
      }
      client.write(chunk);
    });
    const end = () => {
      client.destroy();
      server.destroy();
    };
    for (const s of [client, server]) {
      s.on('end', end);
      s.on('error', end);
      s.on('close', end);
    }
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  return { log, port: proxy.address().port, close: () => new Promise((r) => proxy.close(r)) };
}

// Starts `name` serving `root` (a folder every user may read) and the proxy
// before it; with `folder` (the site's address, as '/ravelto/'), with the
// site's own settings for it. Resolves to { url, log, reset(), stop() }: `log.bytes` is every
// byte the server sent since the last reset(), `log.responses` each answer.
export async function startShipped(name, root, folder = null) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `ravelto-${name}-`));
  fs.chmodSync(dir, 0o755);
  const port = await freePort();
  const context = { env: { ...process.env } };
  const [program, args] = CONFIGURE[name].call(context, dir, root, port, folder);
  const server = await startAnswering({
    name,
    program,
    args,
    env: context.env,
    url: `http://127.0.0.1:${port}/`,
    logs: [path.join(dir, 'error.log')],
    cleanUp: () => fs.rmSync(dir, { recursive: true, force: true }),
  });
  const proxy = await countingProxy(port);
  return {
    url: `http://127.0.0.1:${proxy.port}/`,
    log: proxy.log,
    reset() {
      proxy.log.bytes = 0;
      proxy.log.responses = [];
    },
    errors: server.log,
    async stop() {
      await proxy.close();
      await server.stop();
    },
  };
}
