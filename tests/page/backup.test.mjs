// The whole folder in one zip: "Download all" and "Restore from zip…" carry
// every file to another browser byte for byte; a zip holding a name the
// folder cannot have changes nothing and says which entry; one holding a file
// that differs from the folder's asks before it replaces it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import {
  clickElement, folderFiles, listedFiles, openEditor, scratchFolder, tileSet, waitForText,
} from './session.mjs';

// Picks files with the page's hidden file input, as its chooser does once
// the folder's files are listed.
async function choose(editor, input, paths) {
  await listedFiles(editor.page);
  const { root } = await editor.page.send('DOM.getDocument', { depth: 0 });
  const { nodeId } = await editor.page.send('DOM.querySelector', { nodeId: root.nodeId, selector: input });
  await editor.page.send('DOM.setFileInputFiles', { files: paths, nodeId });
}

// A zip made by Info-ZIP's zip of the files ({name: bytes}, a name may hold a folder).
function zipOf(t, files) {
  const dir = scratchFolder(t);
  for (const [name, bytes] of Object.entries(files)) {
    mkdirSync(join(dir, name, '..'), { recursive: true });
    writeFileSync(join(dir, name), bytes);
  }
  const made = spawnSync('zip', ['-q', '-X', 'made.zip', ...Object.keys(files)], { cwd: dir, encoding: 'utf8' });
  if (made.error || made.status !== 0) throw new Error(`zip: ${made.error || made.stderr}`);
  return join(dir, 'made.zip');
}

test('Download all, then Restore from zip in a fresh profile, gives every file byte for byte', { timeout: 60000 }, async (t) => {
  const dir = scratchFolder(t);
  const everyByte = Buffer.from(Array.from({ length: 512 }, (_, i) => i % 256));
  writeFileSync(join(dir, 'mine.til'), tileSet(16, 16, 40));
  writeFileSync(join(dir, 'Every Byte.spr'), everyByte);
  const editor = await openEditor(t);
  await choose(editor, '#chooser', [join(dir, 'mine.til'), join(dir, 'Every Byte.spr')]);
  await waitForText(editor.page, '#message', 'Added');
  await editor.page.evaluate('pavonel.stored()');  // and listed: the panel's buttons stand still
  const kept = await folderFiles(editor.page);
  assert.ok(Object.keys(kept).length >= 4, `the folder holds ${Object.keys(kept)}`);

  const downloads = scratchFolder(t);
  await editor.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const done = editor.browser.next('Browser.downloadProgress', (p) => p.state !== 'inProgress');
  await clickElement(editor.page, '#download-all');
  assert.equal((await done).state, 'completed');
  const zips = readdirSync(downloads).filter((n) => /^pavonel-folder-\d{4}-\d\d-\d\d\.zip$/.test(n));
  assert.equal(zips.length, 1, `downloaded: ${readdirSync(downloads)}`);
  const listed = spawnSync('unzip', ['-Z1', join(downloads, zips[0])], { encoding: 'utf8' });
  assert.deepEqual(listed.stdout.trim().split('\n').sort(), Object.keys(await listedFiles(editor.page)).sort(),
                   'unzip lists the folder\'s files');

  // Another browser with a profile of its own: its folder is the first start's.
  const fresh = await openEditor(t);
  await choose(fresh, '#restore-chooser', [join(downloads, zips[0])]);
  await waitForText(fresh.page, '#message', 'Restored');
  await fresh.page.evaluate('pavonel.stored()');
  await fresh.page.navigate(fresh.url);
  await fresh.replayer.settled();
  assert.deepEqual(await folderFiles(fresh.page), kept);
  assert.deepEqual([...editor.problems, ...fresh.problems], []);
});

test('a zip with a name the folder cannot have changes nothing; a differing file is replaced only after a yes', { timeout: 60000 }, async (t) => {
  const editor = await openEditor(t);
  const { page } = editor;
  const before = await folderFiles(page);
  const other = tileSet(8, 8, 2);
  const refused = [
    [{ 'sub/a.wld': 'x', 'b.til': other }, /made\.zip was not restored: the entry "sub\/a\.wld" holds a path/],
    [{ '.hidden.til': other, 'b.til': other }, /made\.zip was not restored: the entry "\.hidden\.til" cannot be a file of the folder: it starts with "\."/],
  ];
  for (const [files, said] of refused) {
    await choose(editor, '#restore-chooser', [zipOf(t, files)]);
    await waitForText(page, '#message', 'not restored');
    assert.match(await page.evaluate('document.getElementById("message").textContent'), said);
    assert.deepEqual(await folderFiles(page), before, 'a refused zip changes nothing');
  }

  // demo.til with other bytes, and a file the folder does not hold; the
  // world, the same as the folder's, asks nothing.
  const zip = zipOf(t, { 'demo.til': other, 'new.til': other, 'demo.wld': Buffer.from(before['demo.wld'], 'base64') });
  for (const accept of [false, true]) {
    const asked = page.next('Page.javascriptDialogOpening');
    await page.evaluate('document.getElementById("message").textContent = ""');
    await choose(editor, '#restore-chooser', [zip]);
    const dialog = await asked;
    assert.match(dialog.message, /Replace demo\.til/);
    await page.send('Page.handleJavaScriptDialog', { accept });
    await waitForText(page, '#message', 'Restored');
    const now = await folderFiles(page);
    assert.equal(now['demo.til'], accept ? other.toString('base64') : before['demo.til']);
    assert.equal(now['new.til'], other.toString('base64'));
    assert.equal(now['demo.wld'], before['demo.wld']);
    assert.match(await page.evaluate('document.getElementById("message").textContent'),
                 accept ? /Restored 3 of the 3 files/ : /Restored 2 of the 3 files of made\.zip; 1 kept as they were/);
  }
  assert.deepEqual(editor.problems, []);
});
