// A page that cannot start says why: a module that cannot be fetched, comes
// damaged or cut short, or a program that fails, gets the page's own message
// with a button to reload, and the folder stays as it was; once the build is
// whole again, a reload starts the editor with its folder.
import assert from 'node:assert/strict';
import { cpSync, copyFileSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { Browser } from './browser.mjs';
import { parseScript, Replayer } from './replay.mjs';
import { serve } from './server.mjs';
import { clickElement, listedFiles, openEditor, scratchFolder, waitForText, webBuild } from './session.mjs';

// A copy of the build to break, and a copy of the whole one to mend it from.
function site(t) {
  const dir = scratchFolder(t);
  cpSync(webBuild, dir, { recursive: true, filter: (path) => !path.includes('/libraries') && !path.includes('CMakeFiles') });
  return dir;
}

// The ways a module's file can fail to come, each undone by `mend`, and
// what the page says of it.
const breakages = [
  ['missing', (dir, server, name) => rmSync(join(dir, name)), 'could not be fetched'],
  ['cut in half', (dir, server, name) => {
    const whole = readFileSync(join(webBuild, name));
    writeFileSync(join(dir, name), whole.subarray(0, whole.length >> 1));
  }, 'came damaged'],
  ['cut short on the way', (dir, server, name) => server.cutShort.add('/' + name), 'could not be fetched'],
];
function mend(dir, server, name) {
  server.cutShort.clear();
  copyFileSync(join(webBuild, name), join(dir, name));
}

// Until the service worker of a registration has either taken the build
// ('activated') or refused it ('redundant'); resolves to which.
const outcome = `(registration) => {
  const worker = registration.installing || registration.waiting || registration.active;
  return new Promise((resolve) => {
    const look = () => { if (['activated', 'redundant'].includes(worker.state)) resolve(worker.state); };
    worker.addEventListener('statechange', look);
    look();
  });
}`;
// The outcome of the service worker the page registers.
const workerOutcome = `navigator.serviceWorker.register('sw.js').then(${outcome})`;

// No service worker holds the page, once the one it registers has ended
// its install: the next load comes from the server.
const dropWorker = `(async () => {
  const registration = await navigator.serviceWorker.register('sw.js');
  await (${outcome})(registration);
  await registration.unregister();
  for (const name of await caches.keys()) await caches.delete(name);
})()`;

// Clicks the button, and resolves once the page it reloads has loaded.
async function reloadWith(page, button) {
  const loaded = page.next('Page.loadEventFired');
  await clickElement(page, button);
  await loaded;
}

const failure = (page) => page.evaluate(`(() => {
  const box = document.getElementById('failed');
  return box.hidden ? null : box.textContent.replace(/\\s+/g, ' ').trim();
})()`);

test('an editor module that cannot be fetched says why, and a reload once it is whole starts the editor with its folder', { timeout: 90000 }, async (t) => {
  const dir = site(t);
  const server = await serve(dir);
  t.after(() => server.close());
  const browser = await Browser.launch({ width: 1240, height: 760 });
  t.after(() => browser.close());
  const { page } = browser;
  const replayer = new Replayer(page);
  await page.navigate(server.url);
  await replayer.settled();
  await page.evaluate("pavonel.folderRead().then(() => { FS.writeFile('/pavonel/mine.wld', FS.readFile('/pavonel/demo.wld')); return pavonel.stored(); })");
  const folder = await listedFiles(page);
  assert.ok(folder['mine.wld'] > 0);

  for (const [how, breakIt, why] of breakages) {
    await page.evaluate(dropWorker);
    breakIt(dir, server, 'pavonel.wasm');
    const started = Date.now();
    await page.navigate(server.url);
    const said = (await waitForText(page, '#failed-text', 'Pavonel could not start')).trim();
    assert.ok(Date.now() - started < 5000, `${how}: said within 5 s`);
    assert.match(said, new RegExp(`^Pavonel could not start: pavonel\\.wasm ${why} \\(`), how);
    assert.equal(await page.evaluate('pavonel.framesDrawn()'), 0, how);
    assert.equal(await page.evaluate(workerOutcome), 'redundant', `${how}: the service worker keeps none of it`);

    mend(dir, server, 'pavonel.wasm');
    await reloadWith(page, '#reload');
    await replayer.settled();
    assert.equal(await failure(page), null, how);
    assert.ok(await page.evaluate('pavonel.framesDrawn()') > 0, `${how}: the editor draws`);
    assert.deepEqual(await listedFiles(page), folder, `${how}: the folder is as it was`);
  }
});

test('a program that fails says so, and what it saved is there after the reload', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  const { page, replayer } = editor;
  await replayer.run(parseScript('key 13\nclick 260 140\ntype demo.wld\nenter\nclick 40 40\nclick 260 153\ntype kept.wld\nenter\n'));
  await page.evaluate('pavonel.stored()');
  const folder = await listedFiles(page);
  assert.ok(folder['kept.wld'] > 0);

  // The canvas fails under the program as it draws the next picture.
  await page.evaluate("pavonelPage.present = () => { throw new Error('the canvas is gone'); }");
  await replayer.run(parseScript('move 100 100\n'));
  const said = await failure(page);
  assert.match(said, /^Pavonel has stopped: its program failed \(.*the canvas is gone.*\)\. Reload/);
  await reloadWith(page, '#reload');
  await replayer.settled();
  assert.equal(await failure(page), null);
  assert.deepEqual(await listedFiles(page), folder);
});

test('a tools module that cannot be fetched is named in the notice, with a reload; the next job tries again', { timeout: 60000 }, async (t) => {
  const dir = site(t);
  const editor = await openEditor(t, { site: dir });
  const { page, server } = editor;
  for (const [how, breakIt, why] of breakages) {
    // The tools come from the server, not from a worker's cache.
    await page.evaluate(dropWorker);
    breakIt(dir, server, 'pavtools.wasm');
    await page.navigate(editor.url);
    await editor.replayer.settled();
    await listedFiles(page);  // the panel's list drawn, so that its buttons stand still
    await clickElement(page, '#palette');
    const said = await waitForText(page, '#message', 'could not be loaded');
    assert.match(said, new RegExp(`^pavmap and pavconv could not be loaded: pavtools\\.wasm ${why} \\(`), how);
    assert.equal(await page.evaluate('document.getElementById("reload-page").hidden'), false, how);
    mend(dir, server, 'pavtools.wasm');
    await editor.browser.send('Browser.setDownloadBehavior', { behavior: 'deny' });
    await clickElement(page, '#palette');
    await waitForText(page, '#message', 'The palette as pavonel\\.gpl');
    assert.equal(await page.evaluate('document.getElementById("reload-page").hidden'), true, how);
  }
});
