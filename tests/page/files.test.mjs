// The page's folder: what the editor saves and what the user brings in stays
// in the browser, loads in the editor, and downloads byte for byte.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import {
  clickElement, listedFiles, openEditor, replayAgainstHeadless, runHeadless, scratchFolder,
  sourceDir, tileSet, waitForText,
} from './session.mjs';
import { readRgbPng } from './png.mjs';
import { parseScript } from './replay.mjs';

const paintAndSave = readFileSync(join(sourceDir, 'tests/scenarios/paint_and_save.script'), 'utf8');
// Scripts that end the program, as pavonel-headless needs.
const loadWorld = (name) =>
  `key 13\nclick 260 140\ntype ${name}\nenter\nmove 100 60\nshot loaded.png\nclick 260 192\n`;
const loadTiles = (name) =>
  `key 13\nclick 260 127\ntype ${name}\nenter\nclick 8 8\nclick 40 24\nshot loaded.png\nclick 260 192\ntype n\n`;

async function reload(editor) {
  await editor.page.navigate(editor.url);
  await editor.replayer.settled();
}

test('a saved world survives a reload, loads again, and downloads byte for byte', { timeout: 30000 }, async (t) => {
  const saved = readFileSync(join(runHeadless(t, paintAndSave), 'painted.wld'));
  const editor = await openEditor(t);
  await editor.replayer.run(parseScript(paintAndSave));
  await editor.page.evaluate('pavonel.stored()');
  await reload(editor);
  assert.equal((await listedFiles(editor.page))['painted.wld'], saved.length);

  const { compared, mismatches } = await replayAgainstHeadless(t, editor, loadWorld('painted.wld'), {
    'painted.wld': saved,
  });
  assert.deepEqual(compared, ['loaded.png']);
  assert.deepEqual(mismatches, []);

  const downloads = scratchFolder(t);
  await editor.browser.send('Browser.setDownloadBehavior', {
    behavior: 'allow', downloadPath: downloads, eventsEnabled: true,
  });
  const done = editor.browser.next('Browser.downloadProgress', (p) => p.state !== 'inProgress');
  const index = Object.keys(await listedFiles(editor.page)).indexOf('painted.wld');
  await clickElement(editor.page, `#files li:nth-child(${index + 1})`);
  await clickElement(editor.page, '#download');
  assert.equal((await done).state, 'completed');
  assert.ok(readFileSync(join(downloads, 'painted.wld')).equals(saved), 'the download is the saved file');
  assert.deepEqual(editor.problems, []);
});

test('a tile set added with "Add files…" is kept and loads in the editor', { timeout: 30000 }, async (t) => {
  const dir = scratchFolder(t);
  const mine = tileSet(16, 16, 3);
  writeFileSync(join(dir, 'mine.til'), mine);
  const editor = await openEditor(t);
  await editor.page.send('Page.setInterceptFileChooserDialog', { enabled: true });
  const chooser = editor.page.next('Page.fileChooserOpened');
  await clickElement(editor.page, '#add-files');
  const { backendNodeId } = await chooser;
  await editor.page.send('DOM.setFileInputFiles', { files: [join(dir, 'mine.til')], backendNodeId });
  await waitForText(editor.page, '#message', 'Added mine\\.til');
  await editor.page.evaluate('pavonel.stored()');
  await reload(editor);
  assert.equal((await listedFiles(editor.page))['mine.til'], mine.length);

  const { mismatches } = await replayAgainstHeadless(t, editor, loadTiles('mine.til'), { 'mine.til': mine });
  assert.deepEqual(mismatches, []);
});

// Drops files from the scratch folder onto the page, as a user drags them in.
async function drop(editor, paths) {
  const at = { x: 400, y: 300 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await editor.page.send('Input.dispatchDragEvent', { type, ...at, data });
}

test('a name that is not a plain name of the folder is refused with a message', { timeout: 30000 }, async (t) => {
  const dir = scratchFolder(t);
  const editor = await openEditor(t);
  const before = await listedFiles(editor.page);
  const cases = [
    ['up..and.til', 'holds "\\.\\."'],
    ['back\\slash.til', 'holds a path separator'],
    ['.hidden.til', 'starts with "\\."'],
    ['caf\u00e9.til', 'cannot type'],
  ];
  for (const [name, reason] of cases) {
    writeFileSync(join(dir, name), tileSet(8, 8, 1));
    await drop(editor, [join(dir, name)]);
    const said = await waitForText(editor.page, '#message', 'was not added');
    assert.match(said, new RegExp(reason), name);
    assert.ok(said.includes(name), said);
    await editor.page.evaluate('document.getElementById("message").textContent = ""');
  }
  assert.deepEqual(await listedFiles(editor.page), before);

  // A good name dropped with them is taken.
  writeFileSync(join(dir, 'good.til'), tileSet(8, 8, 2));
  await drop(editor, [join(dir, 'good.til')]);
  await waitForText(editor.page, '#message', 'Added good\\.til');
  await editor.page.evaluate('pavonel.stored()');
  assert.equal((await listedFiles(editor.page))['good.til'], 20 + 128);
});

test('a file brought in over another with other bytes asks first, and only a yes replaces it', { timeout: 30000 }, async (t) => {
  const dir = scratchFolder(t);
  const other = tileSet(8, 8, 1);
  writeFileSync(join(dir, 'demo.til'), other);
  const editor = await openEditor(t);
  const demoSize = (await listedFiles(editor.page))['demo.til'];
  assert.notEqual(demoSize, other.length);

  for (const accept of [false, true]) {
    const asked = editor.page.next('Page.javascriptDialogOpening');
    // The drop ends once the question is answered.
    const dropped = drop(editor, [join(dir, 'demo.til')]);
    const dialog = await asked;
    assert.equal(dialog.type, 'confirm');
    assert.match(dialog.message, /Replace demo\.til/);
    await editor.page.send('Page.handleJavaScriptDialog', { accept });
    await dropped;
    if (accept) await waitForText(editor.page, '#message', 'Added demo\\.til');
    await editor.page.evaluate('pavonel.stored()');
    assert.equal((await listedFiles(editor.page))['demo.til'], accept ? other.length : demoSize);
  }

  // The same bytes again: nothing to replace, nothing asked.
  let asked = 0;
  editor.page.on('Page.javascriptDialogOpening', () => { ++asked; });
  await editor.page.evaluate('document.getElementById("message").textContent = ""');
  await drop(editor, [join(dir, 'demo.til')]);
  await waitForText(editor.page, '#message', 'Added demo\\.til');
  assert.equal(asked, 0);
});

// Holds the page's IndexedDB open until the test calls releaseFolder(): the
// program starts with its folder not yet read.
const holdFolder = `(() => {
  const open = indexedDB.open.bind(indexedDB);
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  window.releaseFolder = release;
  indexedDB.open = (...args) => {
    const held = { result: undefined, error: null };
    released.then(() => {
      const request = open(...args);
      request.onupgradeneeded = (e) => held.onupgradeneeded && held.onupgradeneeded(e);
      request.onsuccess = (e) => { held.result = request.result; held.onsuccess(e); };
      request.onerror = (e) => { held.error = request.error; held.onerror.call(held, e); };
    });
    return held;
  };
})()`;

test('input made before the folder is read waits for it, and is not lost', { timeout: 30000 }, async (t) => {
  const dir = runHeadless(t, 'shot banner.png\nkey 13\nclick 260 192\n');
  const editor = await openEditor(t, { onNewDocument: holdFolder });
  const { replayer, page } = editor;
  const banner = readRgbPng(join(dir, 'banner.png')).rgb;
  assert.ok(banner.equals(await replayer.picture()), 'the banner is up');

  // The key that ends the banner, queued while the folder is being read.
  replayer.waitEach = false;
  await replayer.run(parseScript('key 13\n'));
  replayer.waitEach = true;
  await page.evaluate('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
  assert.ok(banner.equals(await replayer.picture()), 'the key waits for the folder');

  await page.evaluate('releaseFolder()');
  const { mismatches } = await replayAgainstHeadless(t, editor, loadWorld('demo.wld').replace('key 13\n', ''), {}, 'key 13\n');
  assert.deepEqual(mismatches, [], 'the key is taken, and the demo world is in the folder');
  assert.deepEqual(editor.problems, []);
});
