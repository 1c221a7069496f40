// Names the page's folder cannot hold: the editor's Save and Load of a name
// that leaves the folder fail as the editor says a disk refuses them; files
// brought in under names the editor's boxes cannot hold are refused, each
// named; an import that cannot keep what it made keeps none of it and says
// so; every action ends with its result or its error in the notice.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { readRgbPng } from './png.mjs';
import { parseScript } from './replay.mjs';
import {
  listedFiles, openEditor, replayAgainstHeadless, runHeadlessFenced, scratchFolder, tileSet, waitForText,
} from './session.mjs';
import { runCommandLine, tiledFiles } from './tools.mjs';

const loadDemo = 'key 13\nclick 260 140\ntype demo.wld\nenter\n';
const paint = 'click 260 45\nclick 8 8\n';
const save = (name) => `click 260 153\ntype ${name}\nenter\n`;
const quit = 'click 260 192\n';

async function drop(editor, paths) {
  const at = { x: 400, y: 300 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await editor.page.send('Input.dispatchDragEvent', { type, ...at, data });
}

test('a save under a name that leaves the folder gets the editor\'s "Unable to save file", the world stays modified', { timeout: 30000 }, async (t) => {
  const names = ['../x.wld', '/tmp/y.wld'];
  const refused = loadDemo + paint + names.map((n, i) => save(n) + `shot refused${i}.png\nenter\n`).join('');
  const shots = runHeadlessFenced(t, refused + quit + 'type n\n');
  if (!shots) {
    t.skip('pavonel-headless cannot be fenced in here');
    return;
  }
  const editor = await openEditor(t);
  const { page, replayer } = editor;
  const before = Object.keys(await listedFiles(page));
  const compared = [];
  await replayer.run(parseScript(refused), async (name, picture) => {
    compared.push(name);
    assert.ok(picture.equals(readRgbPng(join(shots, name)).rgb), `${name}: the box pavonel-headless shows where it may not write`);
  });
  assert.deepEqual(compared, ['refused0.png', 'refused1.png']);
  assert.equal(await page.evaluate('Module._pavonelUnsavedWork()'), 1, 'the world is still modified');
  assert.deepEqual(await page.evaluate(`${JSON.stringify(['/x.wld', '/tmp/y.wld'])}.filter((p) => FS.analyzePath(p).exists)`), []);

  // A name in the folder is saved, and is all that is new after a reload.
  await replayer.run(parseScript(save('kept.wld')));
  assert.equal(await page.evaluate('Module._pavonelUnsavedWork()'), 0);
  await page.evaluate('pavonel.stored()');
  await page.navigate(editor.url);
  await replayer.settled();
  assert.deepEqual(Object.keys(await listedFiles(page)), [...before, 'kept.wld'].sort());
});

test('a load of a file outside the folder is refused, though the page holds one there', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  // The page keeps its demo files in /demo, out of the folder.
  assert.equal(await editor.page.evaluate('FS.analyzePath("/demo/demo.wld").exists'), true);
  const cases = [
    'click 260 140\ntype /demo/demo.wld\nenter\nshot world.png\nenter\n',
    'click 260 127\ntype ../demo/demo.til\nenter\nshot tiles.png\nenter\n',
  ];
  const { compared, mismatches } = await replayAgainstHeadless(t, editor, 'key 13\n' + cases.join('') + quit);
  assert.deepEqual(compared, ['world.png', 'tiles.png']);
  assert.deepEqual(mismatches, [], 'the box pavonel-headless shows for a file that is not there');
});

test('files brought in under names the editor cannot hold are refused, every one named, the others added', { timeout: 30000 }, async (t) => {
  const dir = scratchFolder(t);
  const longest = 'l'.repeat(43) + '.til';
  const refused = [['m'.repeat(44) + '.til', 'is longer than the 47 characters'], ['up..x.til', 'holds "\\.\\."'],
                   ['.hidden.til', 'starts with "\\."']];
  const good = ['one.til', longest, 'two.til'];
  for (const name of [...good, ...refused.map(([n]) => n)]) writeFileSync(join(dir, name), tileSet(8, 8, 1));
  const editor = await openEditor(t);
  await drop(editor, [good[0], refused[0][0], good[1], refused[1][0], refused[2][0], good[2]].map((n) => join(dir, n)));
  const said = await waitForText(editor.page, '#message', 'Added');
  assert.match(said, new RegExp(`^Added ${good.join(', ').replaceAll('.', '\\.')}\\.$`, 'm'));
  for (const [name, reason] of refused)
    assert.match(said, new RegExp(`^"${name.replaceAll('.', '\\.')}" was not added: it ${reason}`, 'm'), name);
  await editor.page.evaluate('pavonel.stored()');
  const listed = await listedFiles(editor.page);
  for (const name of good) assert.ok(listed[name] > 0, name);
  for (const [name] of refused) assert.equal(listed[name], undefined, name);

  // A name longer than any file system here holds, as another system's
  // browser may hand one over.
  const huge = 'h'.repeat(296) + '.til';
  await editor.page.evaluate(`(() => {
    const dropped = new DataTransfer();
    for (const name of ${JSON.stringify([huge, 'three.til'])}) dropped.items.add(new File([new Uint8Array(21)], name));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: dropped }));
  })()`);
  const hugeSaid = await waitForText(editor.page, '#message', 'Added three');
  assert.match(hugeSaid, new RegExp(`^"${huge}" was not added: it is longer than the 47 characters`, 'm'));
  await editor.page.evaluate('pavonel.stored()');
  assert.equal((await listedFiles(editor.page))[huge], undefined);
});

test('2 000 files dropped at once are all added and stored', { timeout: 60000 }, async (t) => {
  const dir = scratchFolder(t);
  const names = Array.from({ length: 2000 }, (_, i) => `f${String(i).padStart(4, '0')}.til`);
  for (const name of names) writeFileSync(join(dir, name), tileSet(8, 8, 1));
  const editor = await openEditor(t);
  const before = Object.keys(await listedFiles(editor.page)).length;
  await drop(editor, names.map((n) => join(dir, n)));
  await waitForText(editor.page, '#message', '^Added 2000 files\\.$');
  await editor.page.evaluate('pavonel.stored()');
  assert.equal(Object.keys(await listedFiles(editor.page)).length, before + 2000);
  await editor.page.navigate(editor.url);
  await editor.replayer.settled();
  assert.equal(Object.keys(await listedFiles(editor.page)).length, before + 2000, 'all of them stored');
});

// A map and its companions, the map naming its tile set `tileSet`.
function mapNaming(t, tileSet) {
  const tiled = tiledFiles(t, 'town');
  const tmx = Buffer.from(tiled.tmx.toString('utf8').replace('value="town.til"', `value="${tileSet}"`));
  return { [tiled.sheetName]: tiled.sheet, 'town.tmx': tmx, 'town.tsx': tiled.tsx };
}

// A tile set whose name the editor cannot type: nothing is kept, and the
// notice says why. One whose name holds an escape: pavmap takes a plain name
// of its own and says so, and the notice shows it.
const importCases = [
  ['caf\u00e9.til', () => [/^town\.tmx was not imported:\n"café\.til" was not kept: the editor cannot type all of its characters\.$/, []]],
  ['esc\u001b.til', (expected) => [`Imported town.tmx: town.til and town.wld in the folder. ${expected.message}`, ['town.til', 'town.wld']]],
];
for (const [tileSet, expect] of importCases) {
  test(`an import of a map naming the tile set ${JSON.stringify(tileSet)} keeps what it can keep whole, and says so`, { timeout: 30000 }, async (t) => {
    const dir = scratchFolder(t);
    const files = mapNaming(t, tileSet);
    const expected = runCommandLine(t, ['pavmap', 'import', 'town.tmx', '-o', 'town.wld'], files);
    assert.equal(expected.status, 0, expected.message);
    const [said, kept] = expect(expected);
    for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
    const editor = await openEditor(t);
    const before = await listedFiles(editor.page);
    await drop(editor, Object.keys(files).map((n) => join(dir, n)));
    const notice = await waitForText(editor.page, '#message', 'mported');
    if (said instanceof RegExp) assert.match(notice, said);
    else assert.equal(notice, said);
    await editor.page.evaluate('pavonel.stored()');
    const listed = await listedFiles(editor.page);
    assert.deepEqual(Object.keys(listed).filter((n) => !(n in before)), kept);
    for (const name of kept) assert.equal(listed[name], expected.outputs[name].length, name);
  });
}

test('a map picked with a file whose name holds a folder ends with what was done', { timeout: 30000 }, async (t) => {
  const tiled = tiledFiles(t, 'town');
  const editor = await openEditor(t);
  const files = { 'town.tmx': tiled.tmx, 'town.tsx': tiled.tsx, [`a/${tiled.sheetName}`]: tiled.sheet };
  const encoded = Object.fromEntries(Object.entries(files).map(([n, b]) => [n, b.toString('base64')]));
  // As a browser may hand the chooser a file named so (no file system names one so here).
  await editor.page.evaluate(`(() => {
    const picked = new DataTransfer();
    for (const [name, bytes] of Object.entries(${JSON.stringify(encoded)}))
      picked.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], name));
    const chooser = document.getElementById('map-chooser');
    chooser.files = picked.files;
    chooser.dispatchEvent(new Event('change'));
  })()`);
  const said = await waitForText(editor.page, '#message', 'pavmap: ');
  assert.match(said, new RegExp(`^"a/${tiled.sheetName.replace('.', '\\.')}" was not used: it holds a path separator\\.\\npavmap: .*${tiled.sheetName.replace('.', '\\.')}`));
  assert.equal(editor.problems.length, 0, editor.problems.join('\n'));
});
