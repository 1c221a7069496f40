// The file panel: art brought in and worlds taken out through pavmap in the
// page, as the command line writes them; the selection's actions; the first
// steps.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { clickElement, listedFiles, openEditor, scratchFolder, waitForText } from './session.mjs';
import { parseScript } from './replay.mjs';
import { demo, runCommandLine, sample, tiledFiles } from './tools.mjs';

// Drops files from a scratch folder onto the page, as a user drags them in.
async function drop(editor, paths) {
  const at = { x: 400, y: 300 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await editor.page.send('Input.dispatchDragEvent', { type, ...at, data });
}

const folderFile = async (editor, name) =>
  Buffer.from(await editor.page.evaluate(`btoa(Array.from(FS.readFile('/pavonel/${name}'), (b) => String.fromCharCode(b)).join(''))`), 'base64');

const notice = (editor) => editor.page.evaluate('document.getElementById("message").textContent');

async function selectFile(editor, name) {
  const index = Object.keys(await listedFiles(editor.page)).indexOf(name);
  assert.ok(index >= 0, `${name} is listed`);
  await clickElement(editor.page, `#files li:nth-child(${index + 1})`);
  assert.equal(await editor.page.evaluate('document.querySelector("#files [aria-selected=true] .name").textContent'), name);
}

// Downloads land in a scratch folder; resolves once `count` have completed.
async function downloads(t, editor, count, start) {
  const dir = scratchFolder(t);
  await editor.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, eventsEnabled: true });
  let done = 0, finished;
  const all = new Promise((resolve) => { finished = resolve; });
  const off = editor.browser.on('Browser.downloadProgress', (p) => {
    if (p.state === 'completed' && ++done === count) finished();
    assert.notEqual(p.state, 'canceled');
  });
  await start();
  await all;
  off();
  return Object.fromEntries(readdirSync(dir).map((n) => [n, readFileSync(join(dir, n))]));
}

test('art brought in through the panel is what pavmap import writes', { timeout: 60000 }, async (t) => {
  const dir = scratchFolder(t);
  const tiled = tiledFiles(t, 'town');
  const files = { [tiled.sheetName]: tiled.sheet, 'town.tmx': tiled.tmx, 'town.tsx': tiled.tsx };
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  const tile = [demo['demo.til'][18], demo['demo.til'][19]];
  const sheetTil = tiled.sheetName.replace(/\.png$/, '.til');
  const editor = await openEditor(t);
  const { page } = editor;

  // A PNG sheet dropped: the page asks for the tile size; a size that does not fit
  // gets pavmap's own message, and the question again.
  const cases = [[7, 5], tile];
  for (const [w, h] of cases) {
    const expected = runCommandLine(t, ['pavmap', 'import', tiled.sheetName, '--tile', `${w}x${h}`, '-o', sheetTil],
      { [tiled.sheetName]: tiled.sheet });
    await drop(editor, [join(dir, tiled.sheetName)]);
    await page.evaluate('new Promise((r) => { const d = document.getElementById("sheet-dialog"); if (d.open) r(); else new MutationObserver((_, o) => { if (d.open) { o.disconnect(); r(); } }).observe(d, { attributes: true }); })');
    await page.evaluate(`document.getElementById('tile-width').value = '${w}'; document.getElementById('tile-height').value = '${h}'`);
    await clickElement(page, '#sheet-ok');
    if (expected.status !== 0) {
      // In the dialog's words, not the command line's.
      assert.match(expected.message, /\(--crop drops the remainder\)$/);
      assert.equal(await waitForText(page, '#message', '^pavmap: '), expected.message.replace('(--crop drops the remainder)',
        '(choose to drop the pixels at the right and bottom that make no whole tile)'));
      assert.equal(await page.evaluate('document.getElementById("sheet-dialog").open'), true, 'asked again');
      await clickElement(page, '#sheet-cancel');
      assert.equal(await notice(editor), '', 'the notice goes with the next action');
      continue;
    }
    await waitForText(page, '#message', `Imported ${tiled.sheetName.replace('.', '\\.')}`);
    assert.ok((await folderFile(editor, sheetTil)).equals(expected.outputs[sheetTil]), 'the TIL is the command line\'s');
  }

  // A Tiled map dropped with its companions; without its tileset file or its
  // sheet, the message names it and says to pick it too.
  const mapCases = [
    ['without its tileset', ['town.tmx', tiled.sheetName], 'town.tsx', 'tileset file'],
    ['without its sheet', ['town.tmx', 'town.tsx'], tiled.sheetName, 'PNG sheet'],
    ['with its tileset and sheet', ['town.tmx', 'town.tsx', tiled.sheetName]],
  ];
  for (const [what, names, missing, kind] of mapCases) {
    const inputs = Object.fromEntries(names.map((n) => [n, files[n]]));
    const expected = runCommandLine(t, ['pavmap', 'import', 'town.tmx', '-o', 'town.wld'], inputs);
    await drop(editor, names.map((n) => join(dir, n)));
    if (expected.status !== 0) {
      assert.equal(expected.message, `pavmap: ${missing}: cannot open: No such file or directory`, what);
      assert.equal(await waitForText(page, '#message', '^pavmap: '),
        `pavmap: ${missing}: missing: pick the map's ${kind} together with it`, what);
      continue;
    }
    await waitForText(page, '#message', 'Imported town\\.tmx');
    assert.deepEqual(Object.keys(expected.outputs).sort(), ['town.til', 'town.wld'], what);
    for (const [name, bytes] of Object.entries(expected.outputs))
      assert.ok((await folderFile(editor, name)).equals(bytes), `${what}: ${name} is the command line's`);
  }
  await page.evaluate('pavonel.stored()');
  const listed = await listedFiles(page);
  for (const name of [sheetTil, 'town.til', 'town.wld']) assert.ok(listed[name] > 0, `${name} is listed`);
  assert.deepEqual(editor.problems, []);
});

// Each choice of the sheet dialog is the command line's option: a sheet of
// colours off the palette, soft at the bottom, imported every way gives the
// TIL pavmap writes with those words, and its warnings after it.
test('the sheet dialog\'s choices are pavmap import\'s options', { timeout: 60000 }, async (t) => {
  const dir = scratchFolder(t);
  const made = spawnSync('convert', ['-size', '32x32', 'gradient:#283C28-#ADD8E680', 'PNG32:soft.png'], { cwd: dir });
  assert.equal(made.status, 0, String(made.stderr));
  const sheet = readFileSync(join(dir, 'soft.png'));
  const editor = await openEditor(t);
  const { page } = editor;
  const choices = [
    ['--nearest', '0', '1', []],
    ['--dither=ordered', '0', '1', []],
    ['--dither=diffusion', '0', '1', []],
    ['--dither=ordered', '9', '200', ['--transparent', '9', '--alpha-threshold', '200']],
    ['', '9', '1', ['--transparent', '9']],
  ];
  for (const [k, [matching, transparent, alpha, more]] of choices.entries()) {
    // Each under a name of its own, so that no import replaces another's TIL.
    const name = `soft${k}`;
    writeFileSync(join(dir, `${name}.png`), sheet);
    const words = ['pavmap', 'import', `${name}.png`, '--tile', '16x16', '-o', `${name}.til`,
      ...(matching ? [matching] : []), ...more];
    const expected = runCommandLine(t, words, { [`${name}.png`]: sheet });
    await drop(editor, [join(dir, `${name}.png`)]);
    await page.evaluate('new Promise((r) => { const d = document.getElementById("sheet-dialog"); if (d.open) r(); else new MutationObserver((_, o) => { if (d.open) { o.disconnect(); r(); } }).observe(d, { attributes: true }); })');
    await page.evaluate(`(() => {
      const byId = (id) => document.getElementById(id);
      byId('tile-width').value = '16'; byId('tile-height').value = '16';
      byId('tile-matching').value = '${matching}';
      byId('tile-matching').dispatchEvent(new Event('change'));
      byId('tile-transparent').value = '${transparent}';
      if (!byId('tile-alpha').disabled) byId('tile-alpha').value = '${alpha}';
    })()`);
    await clickElement(page, '#sheet-ok');
    if (expected.status !== 0) {
      // Exact colours refuse it, in the dialog's words.
      assert.equal(matching, '');
      assert.match(expected.message, /\(--nearest takes the nearest entry\)$/);
      assert.equal(await waitForText(page, '#message', '^pavmap: '), expected.message.replace(
        '(--nearest takes the nearest entry)', '(choose that colours not in the palette take the nearest entry, or are dithered)'));
      await clickElement(page, '#sheet-cancel');
      continue;
    }
    const shown = await waitForText(page, '#message', `Imported ${name}\\.png`);
    assert.match(expected.message, new RegExp(`^pavmap: warning: ${name}\\.png: \\d+ pixels of partial alpha`), words.join(' '));
    assert.ok(shown.endsWith(expected.message), `${words.join(' ')}: the warning after the import: ${shown}`);
    assert.ok((await folderFile(editor, `${name}.til`)).equals(expected.outputs[`${name}.til`]), `${words.join(' ')}: the command line's TIL`);
  }
  assert.deepEqual(editor.problems, []);
});

test('a world taken out through the panel is what pavmap writes, and Tiled draws it so', { timeout: 60000 }, async (t) => {
  const editor = await openEditor(t);
  await selectFile(editor, 'demo.wld');
  const exports = [
    ['png', ['pavmap', 'render', 'demo.wld', '-o', 'demo.png']],
    ['tmx', ['pavmap', 'export', 'demo.wld', '-o', 'demo.tmx']],
    ['tmj', ['pavmap', 'export', 'demo.wld', '-o', 'demo.tmj']],
  ];
  const got = {};
  for (const [kind, words] of exports) {
    const expected = runCommandLine(t, words, demo);
    const files = await downloads(t, editor, Object.keys(expected.outputs).length, async () => {
      await clickElement(editor.page, '#export');
      await clickElement(editor.page, `#export-${kind}`);
    });
    assert.deepEqual(Object.keys(files).sort(), Object.keys(expected.outputs).sort(), kind);
    for (const [name, bytes] of Object.entries(expected.outputs))
      assert.ok(files[name].equals(bytes), `${kind}: ${name} is the command line's, byte for byte`);
    got[kind] = files;
  }

  // Tiled's own rasterizer draws the downloaded map as pavmap render does.
  const dir = scratchFolder(t);
  for (const [name, bytes] of Object.entries({ ...got.tmx, ...got.png })) writeFileSync(join(dir, name), bytes);
  const env = { ...process.env, QT_QPA_PLATFORM: 'offscreen', XDG_RUNTIME_DIR: dir, TMPDIR: dir };
  const raster = spawnSync('tmxrasterizer', ['demo.tmx', 'tiled.png'], { cwd: dir, env, encoding: 'utf8' });
  assert.equal(raster.status, 0, raster.stderr);
  const judged = spawnSync('compare', ['-metric', 'AE', 'demo.png', 'tiled.png', 'null:'], { cwd: dir, encoding: 'utf8' });
  assert.equal(judged.stderr.trim(), '0', 'no pixel differs');

  // The palette files for paint programs.
  for (const kind of ['.gpl', '.png']) {
    const expected = runCommandLine(t, ['pavmap', 'palette', '-o', `pavonel${kind}`]);
    await editor.page.evaluate(`document.getElementById('palette-kind').value = '${kind}'`);
    const files = await downloads(t, editor, 1, () => clickElement(editor.page, '#palette'));
    assert.ok(files[`pavonel${kind}`].equals(expected.outputs[`pavonel${kind}`]), `the ${kind} palette is pavmap's`);
  }

  // An SPR file brought in and converted, as pavconv converts it.
  const sprDir = scratchFolder(t);
  writeFileSync(join(sprDir, 'sprites.spr'), sample('demo.spr'));
  const expected = runCommandLine(t, ['pavconv', 'sprites.spr', 'sprites.til'], { 'sprites.spr': sample('demo.spr') });
  await drop(editor, [join(sprDir, 'sprites.spr')]);
  await waitForText(editor.page, '#message', 'Added sprites\\.spr');
  await editor.page.evaluate('pavonel.stored()');
  await selectFile(editor, 'sprites.spr');
  await clickElement(editor.page, '#convert');
  await waitForText(editor.page, '#message', 'Converted sprites\\.spr');
  assert.ok((await folderFile(editor, 'sprites.til')).equals(expected.outputs['sprites.til']), 'the TIL is pavconv\'s');
  assert.deepEqual(editor.problems, []);
});

// Answers the next question the page asks (confirm or prompt), and resolves
// to it.
function answer(editor, accept, promptText) {
  return editor.page.next('Page.javascriptDialogOpening').then(async (dialog) => {
    await editor.page.send('Page.handleJavaScriptDialog', { accept, promptText });
    return dialog;
  });
}

async function reload(editor) {
  await editor.page.navigate(editor.url);
  await editor.replayer.settled();
}

test('a file can be selected, renamed and deleted; the open world not while it is modified', { timeout: 60000 }, async (t) => {
  const editor = await openEditor(t);
  const { page } = editor;
  let questions = 0;
  page.on('Page.javascriptDialogOpening', () => { ++questions; });

  // The world the editor has open, once painted, may be neither renamed nor
  // deleted, and nothing is asked.
  await editor.replayer.run(parseScript('key 13\nclick 260 140\ntype demo.wld\nenter\nclick 40 40\n'));
  assert.equal(await page.evaluate('Module._pavonelUnsavedWork()'), 1, 'the world is modified');
  await selectFile(editor, 'demo.wld');
  for (const [button, what] of [['#rename', 'renamed'], ['#delete', 'deleted']]) {
    await clickElement(page, button);
    assert.match(await notice(editor), new RegExp(`demo\\.wld is open in the editor with changes not saved: save it there before it is ${what}`));
  }
  assert.equal(questions, 0);
  assert.ok((await listedFiles(page))['demo.wld'] > 0);

  // Another file: renamed through a question, then deleted after another.
  const size = (await listedFiles(page))['demo.til'];
  await selectFile(editor, 'demo.til');
  let asked = answer(editor, true, 'spare.til');
  await clickElement(page, '#rename');
  assert.equal((await asked).type, 'prompt');
  await waitForText(page, '#message', 'Renamed demo\\.til to spare\\.til');
  await page.evaluate('pavonel.stored()');
  assert.equal((await listedFiles(page))['spare.til'], size);
  assert.equal((await listedFiles(page))['demo.til'], undefined);
  assert.equal(await page.evaluate('document.querySelector("#files [aria-selected=true] .name").textContent'), 'spare.til',
    'the renamed file stays selected');

  // Deleting asks; a no keeps the file, a yes removes it from the store.
  for (const accept of [false, true]) {
    asked = answer(editor, accept);
    await clickElement(page, '#delete');
    assert.equal((await asked).type, 'confirm');
    if (accept) await waitForText(page, '#message', 'Deleted spare\\.til');
    await page.evaluate('pavonel.stored()');
    assert.equal((await listedFiles(page))['spare.til'], accept ? undefined : size);
  }
  // Leaving asks about the modified world: the answer lets the page go.
  asked = answer(editor, true);
  const reloaded = reload(editor);
  await asked;
  await reloaded;
  const listed = await listedFiles(page);
  assert.equal(listed['spare.til'], undefined, 'gone from the store');
  assert.ok(listed['demo.wld'] > 0);
  assert.deepEqual(editor.problems, []);
});

test('the first steps can be closed, and stay closed', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  const shown = () => editor.page.evaluate('!document.getElementById("first-steps").hidden');
  assert.equal(await shown(), true);
  const text = await editor.page.evaluate('document.getElementById("first-steps").textContent');
  for (const step of ['any key', 'Load WLD', 'demo.wld', 'left button', 'top right', 'Import PNG sheet', 'Export'])
    assert.ok(text.includes(step), step);
  await clickElement(editor.page, '#close-steps');
  assert.equal(await shown(), false);
  await reload(editor);
  assert.equal(await shown(), false);
});
