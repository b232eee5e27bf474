// What the harnesses that start programs of their own (WebKit's driver, the
// web servers) share.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';

// A loopback port no one listens on now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts `program` with `args` (and `env`) in the foreground, and waits until
// `url` answers. Resolves to { stop(), log() }: log() is what it wrote and what
// its files `logs` hold; stop() ends it and then runs `cleanUp()`. Should it
// end first, or not answer within 10 s, it is stopped and the error says what
// `name` wrote.
export async function startAnswering({
  name,
  program,
  args,
  env = process.env,
  url,
  logs = [],
  cleanUp = () => {},
}) {
  const output = [];
  const child = spawn(program, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  for (const stream of [child.stdout, child.stderr]) stream.on('data', (d) => output.push(String(d)));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const log = () =>
    output.join('') +
    logs
      .filter((f) => fs.existsSync(f))
      .map((f) => fs.readFileSync(f, 'utf8'))
      .join('');
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      await exited;
    }
    cleanUp();
  };
  for (let i = 0; ; i++) {
    const answered = await fetch(url).then(
      () => true,
      () => false,
    );
    if (answered) break;
    if (child.exitCode !== null || i > 400) {
      const seen = log();
      await stop();
      throw new Error(`${name} did not ${child.exitCode !== null ? 'start' : 'answer'}: ${seen}`);
    }
    await sleep(25);
  }
  return { stop, log };
}
