// Headless Chromium driven over the DevTools protocol on a pipe (file
// descriptors 3 and 4), with nothing but node: a browser of its own per test,
// with a fresh profile that closing removes.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

export function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {}
    }
  }
  return null;
}

export const chromiumPath = findOnPath(['chromium', 'chromium-browser']);

// One DevTools connection: commands answered by id, events by name (and
// session, for the page the browser attached us to).
class Connection {
  constructor(input, output) {
    this.output = output;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.closed = null;
    let buffered = Buffer.alloc(0);
    input.on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
        buffered = buffered.subarray(end + 1);
        this.receive(message);
      }
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiter) return;
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const l of [...this.listeners])
      if (l.method === message.method && l.sessionId === message.sessionId) l.handler(message.params);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(this.closed);
    const id = this.nextId++;
    this.output.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  on(method, sessionId, handler) {
    const listener = { method, sessionId, handler };
    this.listeners.push(listener);
    return () => { this.listeners = this.listeners.filter((l) => l !== listener); };
  }

  // The next event of that name for which accept holds.
  next(method, sessionId, accept = () => true) {
    return new Promise((resolve) => {
      const off = this.on(method, sessionId, (params) => {
        if (!accept(params)) return;
        off();
        resolve(params);
      });
    });
  }

  fail(error) {
    this.closed = error;
    for (const w of this.pending.values()) w.reject(error);
    this.pending.clear();
  }
}

// A page of the browser, attached with its own session.
export class Page {
  constructor(connection, sessionId) {
    this.connection = connection;
    this.sessionId = sessionId;
  }
  send(method, params) { return this.connection.send(method, params, this.sessionId); }
  on(method, handler) { return this.connection.on(method, this.sessionId, handler); }
  next(method, accept) { return this.connection.next(method, this.sessionId, accept); }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true,
    });
    if (exceptionDetails)
      throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  }

  async navigate(url) {
    const loaded = this.next('Page.loadEventFired');
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`navigation to ${url}: ${errorText}`);
    await loaded;
  }
}

export class Browser {
  static async launch({ width = 1280, height = 800 } = {}) {
    if (!chromiumPath) throw new Error('chromium is not on PATH');
    const profile = mkdtempSync(join(tmpdir(), 'pavonel-chromium-'));
    const args = [
      '--headless=new', '--remote-debugging-pipe', '--disable-gpu', '--disable-quic',
      '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
    ];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const child = spawn(chromiumPath, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    try {
      await browser.attach();
    } catch (error) {
      await browser.close();
      throw new Error(`${error.message}\n${browser.log}`);
    }
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.log = '';
    child.stderr.on('data', (d) => { this.log = (this.log + d).slice(-4000); });
    this.connection = new Connection(child.stdio[4], child.stdio[3]);
    child.stdio[3].on('error', () => {});
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    this.exited.then(() => this.connection.fail(new Error(`chromium ended\n${this.log}`)));
  }

  async attach() {
    const { targetInfos } = await this.connection.send('Target.getTargets');
    this.page = await this.attachTo(targetInfos.find((t) => t.type === 'page').targetId);
  }

  async attachTo(targetId) {
    const { sessionId } = await this.connection.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this.connection, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  // Another tab of the same profile, on about:blank, in a window of its own
  // so that both are shown (a hidden tab draws no frames).
  async newTab() {
    const { targetId } = await this.connection.send('Target.createTarget', { url: 'about:blank', newWindow: true });
    return this.attachTo(targetId);
  }

  send(method, params) { return this.connection.send(method, params); }
  on(method, handler) { return this.connection.on(method, undefined, handler); }
  next(method, accept) { return this.connection.next(method, undefined, accept); }

  // Ends the browser (killed when it does not close by itself) and removes
  // its profile.
  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.connection.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await this.exited;
      clearTimeout(timer);
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}
