// A small W3C WebDriver client for WebKitGTK's driver (Debian's
// webkit2gtk-driver), with nothing but Node's own fetch and child processes:
// it starts a private Xvfb display and WebKitWebDriver on it, opens one
// MiniBrowser session, and speaks plain HTTP to it.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { freePort, sleep } from './processes.js';

export const DRIVER = '/usr/bin/WebKitWebDriver';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

// The MiniBrowser the driver runs, wherever this system's WebKitGTK keeps it.
export function findMiniBrowser() {
  const roots = ['/usr/lib', '/usr/libexec', '/usr/local/lib', '/usr/local/libexec'];
  const found = [];
  for (const root of roots) {
    let entries = [];
    try {
      entries = fs.readdirSync(root, { withFileTypes: true });
    } catch {
      continue;
    }
    const dirs = [root, ...entries.filter((e) => e.isDirectory()).map((e) => path.join(root, e.name))];
    for (const dir of dirs) {
      let inner = [];
      try {
        inner = fs.readdirSync(dir);
      } catch {
        continue;
      }
      for (const name of inner) {
        if (!/^webkit(2)?gtk-/.test(name)) continue;
        const binary = path.join(dir, name, 'MiniBrowser');
        try {
          fs.accessSync(binary, fs.constants.X_OK);
          found.push(binary);
        } catch {
          /* not this one */
        }
      }
    }
  }
  // The newest API version first: webkitgtk-6.0, then webkit2gtk-4.1, then 4.0.
  found.sort((a, b) =>
    path.basename(path.dirname(b)).localeCompare(path.basename(path.dirname(a)), 'en', { numeric: true }),
  );
  return found[0] || null;
}

function exited(child) {
  return child.exitCode !== null || child.signalCode !== null;
}

// Starts Xvfb on the first free display from 91 to 99; resolves to { display, child }.
async function startXvfb() {
  for (let n = 91; n <= 99; ++n) {
    const lock = `/tmp/.X${n}-lock`;
    if (fs.existsSync(lock) || fs.existsSync(`/tmp/.X11-unix/X${n}`)) continue;
    const child = spawn('Xvfb', [`:${n}`, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
      stdio: 'ignore',
    });
    child.on('error', () => {});
    // Ready when the server has written its own lock and made its socket.
    for (let i = 0; i < 100 && !exited(child); ++i) {
      let owner = '';
      try {
        owner = fs.readFileSync(lock, 'latin1').trim();
      } catch {
        /* not yet */
      }
      if (owner === String(child.pid) && fs.existsSync(`/tmp/.X11-unix/X${n}`))
        return { display: `:${n}`, child };
      await sleep(50);
    }
    if (!exited(child)) child.kill('SIGKILL');
  }
  throw new Error('no free X display from :91 to :99 for Xvfb');
}

// Run in the page: collects uncaught errors and console.error from now on (window.collected).
export const COLLECT = `
  if (!window.collected) {
    const list = (window.collected = []);
    window.addEventListener('error', (e) => {
      list.push('error: ' + (e.message || (e.target && (e.target.src || e.target.href)) || 'unknown'));
    }, true);
    window.addEventListener('unhandledrejection', (e) => list.push('unhandled rejection: ' + String(e.reason)));
    const original = console.error;
    console.error = function (...args) {
      list.push('console.error: ' + args.map(String).join(' '));
      return original.apply(this, args);
    };
  }`;

export class WebDriverError extends Error {}

const KEYS = {
  Tab: '\uE004',
  Enter: '\uE007',
  Space: '\uE00D',
  Home: '\uE011',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
};

// One MiniBrowser session on a driver of its own; `close()` ends all of it.
export class WebKitSession {
  static async start({ width = 1024, height = 768 } = {}) {
    const xvfb = await startXvfb();
    const port = await freePort();
    const log = [];
    const driver = spawn(DRIVER, [`--port=${port}`], {
      env: { ...process.env, DISPLAY: xvfb.display },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    driver.on('error', () => {});
    for (const stream of [driver.stdout, driver.stderr]) stream.on('data', (d) => log.push(String(d)));
    const session = new WebKitSession(`http://127.0.0.1:${port}`, xvfb, driver, log);
    try {
      for (let i = 0; ; ++i) {
        if (exited(driver)) throw new Error(`WebKitWebDriver exited: ${log.join('')}`);
        try {
          const status = await session.http('GET', '/status');
          if (status.ready) break;
        } catch (e) {
          if (i > 100) throw e;
        }
        await sleep(50);
      }
      const binary = findMiniBrowser();
      if (!binary) throw new Error('no MiniBrowser found under /usr/lib');
      session.capabilities = {
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary, args: ['--automation'] },
      };
      const created = await session.http('POST', '/session', {
        capabilities: { alwaysMatch: session.capabilities },
      });
      session.id = created.sessionId;
      session.browser = created.capabilities;
      await session.command('POST', '/window/rect', { width, height });
      return session;
    } catch (e) {
      await session.close();
      throw e;
    }
  }

  constructor(base, xvfb, driver, log) {
    this.base = base;
    this.xvfb = xvfb;
    this.driver = driver;
    this.log = log;
    this.id = null;
    // Should the test process end without `close()`, the children go with it.
    this.onExit = () => {
      for (const child of [driver, xvfb.child]) if (!exited(child)) child.kill('SIGTERM');
    };
    process.on('exit', this.onExit);
  }

  async http(method, url, body) {
    const response = await fetch(this.base + url, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    let json;
    try {
      json = JSON.parse(text);
    } catch {
      throw new WebDriverError(`${method} ${url}: HTTP ${response.status}: ${text}`);
    }
    if (!response.ok || (json.value && json.value.error)) {
      const v = json.value || {};
      throw new WebDriverError(`${method} ${url}: ${v.error || response.status}: ${v.message || text}`);
    }
    return json.value;
  }

  command(method, url, body) {
    return this.http(method, `/session/${this.id}${url}`, body);
  }

  navigate(url) {
    return this.command('POST', '/url', { url });
  }

  // Runs `script` (a function body) in the page; its `arguments` are `args`.
  execute(script, ...args) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  async waitFor(script, { timeout = 10000, what = script } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.execute(script);
      if (value) return value;
      if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
      await sleep(25);
    }
  }

  setWindowRect(rect) {
    return this.command('POST', '/window/rect', rect);
  }

  // Sizes the window so that its viewport is `width` x `height` CSS pixels, and waits until it is.
  async setViewport(width, height) {
    const rect = await this.command('GET', '/window/rect');
    const viewport = await this.execute(
      'return [document.documentElement.clientWidth, document.documentElement.clientHeight];',
    );
    await this.setWindowRect({
      width: width + rect.width - viewport[0],
      height: height + rect.height - viewport[1],
    });
    await this.waitFor(
      `return document.documentElement.clientWidth === ${width}
        && document.documentElement.clientHeight === ${height};`,
      { what: `a viewport of ${width}×${height}` },
    );
  }

  // A press and release of the mouse's `button` ('left', 'middle' or 'right')
  // at viewport coordinates (CSS pixels). The driver releases any button as
  // the left one: the page sees the press as it is, then a left mouseup and a click.
  async click(x, y, button = 'left') {
    const number = { left: 0, middle: 1, right: 2 }[button];
    await this.command('POST', '/actions', {
      actions: [
        {
          type: 'pointer',
          id: 'mouse',
          parameters: { pointerType: 'mouse' },
          actions: [
            { type: 'pointerMove', duration: 0, origin: 'viewport', x, y },
            { type: 'pointerDown', button: number },
            { type: 'pointerUp', button: number },
          ],
        },
      ],
    });
  }

  // Presses and releases each key in turn on whatever has the focus: 'Tab', 'Enter',
  // 'Space', 'Home', 'ArrowLeft' ... (WebDriver's key codes).
  async keys(...names) {
    const actions = [];
    for (const name of names) {
      const value = KEYS[name];
      if (!value) throw new Error(`no WebDriver key for ${name}`);
      actions.push({ type: 'keyDown', value }, { type: 'keyUp', value });
    }
    await this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  async findElement(selector) {
    const found = await this.command('POST', '/element', { using: 'css selector', value: selector });
    return found[ELEMENT];
  }

  // The viewport, or one element, as PNG bytes.
  async screenshot(selector) {
    const url = selector ? `/element/${await this.findElement(selector)}/screenshot` : '/screenshot';
    return Buffer.from(await this.command('GET', url), 'base64');
  }

  async close() {
    process.off('exit', this.onExit);
    if (this.id) {
      try {
        await this.http('DELETE', `/session/${this.id}`);
      } catch {
        /* the driver may be gone */
      }
      this.id = null;
    }
    for (const child of [this.driver, this.xvfb.child]) {
      if (exited(child)) continue;
      const gone = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
      await gone;
      clearTimeout(timer);
    }
  }
}
