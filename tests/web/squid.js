// Debian's squid for the browser tests, as a school's caching proxy: its
// Debian configuration as installed (the same refresh patterns, the same
// heuristic), with only its port, its files' places and its shutdown's wait
// changed, started in the foreground on a loopback port in a folder of its
// own; and the browsers launched to reach every address through it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { CHROMIUM_ARGS } from './lib.js';
import { freePort, startAnswering } from './processes.js';

export const SQUID = '/usr/sbin/squid';

// Starts squid; resolves to { port, stop(), log() } once it answers.
export async function startSquid() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ravelto-squid-'));
  const port = await freePort();
  const installed = fs.readFileSync('/etc/squid/squid.conf', 'utf8');
  const listen = installed.replace(/^http_port 3128$/m, `http_port 127.0.0.1:${port}`);
  if (listen === installed) throw new Error('/etc/squid/squid.conf has no "http_port 3128" line');
  fs.writeFileSync(
    path.join(dir, 'squid.conf'),
    `${listen}
pid_filename ${dir}/squid.pid
access_log stdio:${dir}/access.log
cache_log ${dir}/cache.log
coredump_dir ${dir}
shutdown_lifetime 0 seconds
`,
  );
  // As root it runs as Debian's proxy user, who writes its logs.
  if (process.getuid() === 0) {
    execFileSync('chown', ['proxy:proxy', dir]);
  }
  const { stop, log } = await startAnswering({
    name: 'squid',
    program: SQUID,
    args: ['-N', '-f', path.join(dir, 'squid.conf')],
    url: `http://127.0.0.1:${port}/`,
    logs: [path.join(dir, 'cache.log')],
    cleanUp: () => fs.rmSync(dir, { recursive: true, force: true }),
  });
  const accessLog = () => {
    const file = path.join(dir, 'access.log');
    return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  };
  return { port, stop, log, accessLog };
}

// `engine` (chromium or firefox) with every address, loopback ones too, through the proxy at `port`.
export function launchThrough(engine, port) {
  if (engine === 'chromium') {
    return puppeteer.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: [...CHROMIUM_ARGS, `--proxy-server=http://127.0.0.1:${port}`, '--proxy-bypass-list=<-loopback>'],
    });
  }
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: {
      'network.proxy.type': 1,
      'network.proxy.http': '127.0.0.1',
      'network.proxy.http_port': port,
      'network.proxy.no_proxies_on': '',
      'network.proxy.allow_hijacking_localhost': true,
    },
  });
}
