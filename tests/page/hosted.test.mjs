// The page as a static host serves it: its files (those the release's web zip
// holds) in a folder below the site's root, alone and inside a frame of a
// page of another site, as game-hosting sites show games. The editor starts,
// a file saved is there after a reload, and the page opens with it when its
// server is gone; every address it asks for is in its own folder. A frame the
// browser gives an origin of its own (sandboxed) has no storage and no
// worker: the page says so, and the editor works with what it has.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';

import { Browser, Page } from './browser.mjs';
import { serve } from './server.mjs';
import { scratchFolder, webBuild } from './session.mjs';

const folder = 'games/pavonel';

// A site holding the page's files under games/pavonel/.
function site(t) {
  const root = scratchFolder(t);
  for (const file of readFileSync(join(webBuild, 'page-files.txt'), 'utf8').split('\n').filter(Boolean)) {
    mkdirSync(dirname(join(root, folder, file)), { recursive: true });
    cpSync(join(webBuild, file), join(root, folder, file));
  }
  return root;
}

// The page's frame, attached as it appears (a frame of another site is a
// target of its own); resolves to a Page of it once the page has loaded in
// it (it is attached before its document is there).
async function frameOf(top) {
  const { sessionId } = await top.next('Target.attachedToTarget', ({ targetInfo }) => targetInfo.type === 'iframe');
  const frame = new Page(top.connection, sessionId);
  await frame.send('Runtime.enable');
  const loaded = `document.readyState === 'complete' && typeof pavonel === 'object'`;
  for (;;) {
    if (await frame.evaluate(loaded).catch(() => false)) return frame;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const started = 'new Promise((r) => requestAnimationFrame(r)).then(() => pavonel.settled()).then(() => true)';
const saved = `FS.writeFile('/pavonel/mine.wld', FS.readFile('/pavonel/demo.wld')); pavonel.stored().then(() => true)`;
const hasMine = `pavonel.folderRead().then(() => FS.analyzePath('/pavonel/mine.wld').exists)`;
const workerReady = `navigator.serviceWorker.ready.then((r) => pavonelInstall.build().then(() => r.scope))`;

// Every address a page asked for while `during` ran, of the pages the
// session's network events tell.
async function addresses(page, during) {
  const asked = [];
  await page.send('Network.enable');
  const off = page.on('Network.requestWillBeSent', ({ request }) => asked.push(request.url));
  await during();
  off();
  return asked;
}

test('the page in a folder of a static server: it starts, keeps a save over a reload, opens offline, asks only its folder', { timeout: 60000 }, async (t) => {
  const root = site(t);
  let server = await serve(root);
  t.after(() => server.close());
  const browser = await Browser.launch({ width: 1240, height: 760 });
  t.after(() => browser.close());
  const page = browser.page;
  const base = `${server.url}${folder}/`;

  const asked = await addresses(page, async () => {
    await page.navigate(base);
    assert.equal(await page.evaluate(started), true);
    assert.equal(await page.evaluate(workerReady), base, 'the worker\'s scope is the page\'s folder');
  });
  assert.deepEqual(asked.filter((url) => !url.startsWith(base)), [], 'addresses outside the page\'s folder');

  assert.equal(await page.evaluate(saved), true);
  await page.navigate(base);
  assert.equal(await page.evaluate(started), true);
  assert.equal(await page.evaluate(hasMine), true, 'the save is there after a reload');

  const { port } = server;
  await server.close();
  await page.navigate(base);
  assert.equal(await page.evaluate(started), true, 'the page opens offline');
  assert.equal(await page.evaluate(hasMine), true, 'offline, with the save');
  server = await serve(root, port);  // for the test's end, which closes it
});

test('the page in a frame of another site: it starts, keeps a save over a reload, opens offline; sandboxed, it says what it lacks and works', { timeout: 60000 }, async (t) => {
  // Access-Control-Allow-Origin as many static hosts send it: a sandboxed
  // frame's origin is its own, so that its page's files are another's.
  const cors = { 'Access-Control-Allow-Origin': '*' };
  const root = site(t);
  let server = await serve(root, 0, cors);
  t.after(() => server.close());
  // The host: another site (localhost, not 127.0.0.1) on another port.
  const host = scratchFolder(t);
  const game = `${server.url}${folder}/`;
  writeFileSync(join(host, 'index.html'), `<!doctype html><title>Games</title>
<iframe id="game" src="${game}" width="1000" height="740" allow="fullscreen"></iframe>`);
  writeFileSync(join(host, 'sandboxed.html'), `<!doctype html><title>Games</title>
<iframe id="game" src="${game}" width="1000" height="740" sandbox="allow-scripts"></iframe>`);
  const hostServer = await serve(host);
  t.after(() => hostServer.close());
  const hostUrl = hostServer.url.replace('127.0.0.1', 'localhost');

  const browser = await Browser.launch({ width: 1240, height: 800 });
  t.after(() => browser.close());
  const top = browser.page;
  await top.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
  const open = async (url) => {
    const frame = frameOf(top);
    await top.navigate(url);
    const page = await frame;
    assert.equal(await page.evaluate(started), true, `the editor starts in the frame of ${url}`);
    return page;
  };

  let frame = await open(hostUrl);
  assert.equal(await frame.evaluate(workerReady), game, 'the frame\'s worker is scoped to the page\'s folder');
  assert.equal(await frame.evaluate(saved), true);
  frame = await open(hostUrl);
  assert.equal(await frame.evaluate(hasMine), true, 'the save is there after a reload');
  const { port } = server;
  await server.close();
  frame = await open(hostUrl);
  assert.equal(await frame.evaluate(hasMine), true, 'offline in the frame, with the save');
  server = await serve(root, port, cors);

  frame = await open(`${hostUrl}sandboxed.html`);
  assert.match(await frame.evaluate('pavonelInstall.refused()'), /./, 'the sandboxed frame has no worker');
  const said = await frame.evaluate(`document.getElementById('message').textContent`);
  assert.match(said, /keeps no files|could not be stored/, 'the page says that it has no storage');
  assert.match(said, /cannot be kept for offline use/, 'the page says that it has no worker');
  assert.equal(await frame.evaluate(`FS.analyzePath('/pavonel/demo.wld').exists`), true, 'the demo files, in memory');
});
