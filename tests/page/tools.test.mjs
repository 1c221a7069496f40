// pavmap's and pavconv's work in the page is the command line's own: the same
// command line on the same files gives the same status, the same messages and
// the same bytes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openEditor } from './session.mjs';
import { demo, runCommandLine, runInPage, sample, tiledFiles } from './tools.mjs';

test('pavmap and pavconv in the page write what the command line writes', { timeout: 60000 }, async (t) => {
  const tiled = tiledFiles(t);
  const tile = `${demo['demo.til'][18]}x${demo['demo.til'][19]}`;
  const sheet = { [tiled.sheetName]: tiled.sheet };
  const game = { ...demo, 'again.wld': demo['demo.wld'] };
  const cases = [
    ['a PNG sheet', ['pavmap', 'import', tiled.sheetName, '--tile', tile, '-o', 'sheet.til'], sheet],
    ['a PNG sheet, nearest colours', ['pavmap', 'import', tiled.sheetName, '--tile', tile, '--nearest', '-o', 'sheet.til'], sheet],
    ['a sheet of another tile size', ['pavmap', 'import', tiled.sheetName, '--tile', '7x5', '-o', 'sheet.til'], sheet],
    ['a sheet cropped to whole tiles', ['pavmap', 'import', tiled.sheetName, '--tile', '7x5', '--crop', '-o', 'sheet.til'], sheet],
    ['a TMX map with its TSX', ['pavmap', 'import', 'demo.tmx', '-o', 'world.wld'],
      { 'demo.tmx': tiled.tmx, 'demo.tsx': tiled.tsx, ...sheet }],
    ['a TMX map without its TSX', ['pavmap', 'import', 'demo.tmx', '-o', 'world.wld'],
      { 'demo.tmx': tiled.tmx, ...sheet }],
    ['a TMJ map with its TSJ', ['pavmap', 'import', 'demo.tmj', '-o', 'world.wld'],
      { 'demo.tmj': tiled.tmj, 'demo.tsj': tiled.tsj, ...sheet }],
    ['a TMJ map without its sheet', ['pavmap', 'import', 'demo.tmj', '-o', 'world.wld'],
      { 'demo.tmj': tiled.tmj, 'demo.tsj': tiled.tsj }],
    ['a world as TMX', ['pavmap', 'export', 'demo.wld', '-o', 'demo.tmx'], demo],
    ['a world as TMJ', ['pavmap', 'export', 'demo.wld', '-o', 'demo.tmj'], demo],
    ['a world as a picture', ['pavmap', 'render', 'demo.wld', '-o', 'demo.png'], demo],
    ['a world without its tile set', ['pavmap', 'render', 'demo.wld', '-o', 'demo.png'], { 'demo.wld': demo['demo.wld'] }],
    // Many files at once: the page's module works on them one at a time.
    ['worlds as pictures at once', ['pavmap', 'render', 'demo.wld', 'again.wld', '--jobs', '4'], game],
    ['worlds as maps of one tileset file, in a world', ['pavmap', 'export', 'demo.wld', 'again.wld',
      '--tileset-file', '--world', 'game.world'], game],
    ['a missing world among others', ['pavmap', 'render', 'demo.wld', 'none.wld', 'again.wld'], game],
    ...['gpl', 'pal', 'act', 'hex', 'png'].map((kind) =>
      [`the palette as .${kind}`, ['pavmap', 'palette', '-o', `pavonel.${kind}`], {}]),
    ['a palette of no known kind', ['pavmap', 'palette', '-o', 'pavonel.txt'], {}],
    ['an SPR file', ['pavconv', 'demo.spr', 'demo.til'], { 'demo.spr': sample('demo.spr') }],
    ['a missing SPR file', ['pavconv', 'none.spr', 'none.til'], {}],
  ];
  const editor = await openEditor(t);
  for (const [what, words, inputs] of cases) {
    const expected = runCommandLine(t, words, inputs);
    // Every case does something to compare: files written, or a message.
    assert.ok(expected.status === 0 ? Object.keys(expected.outputs).length > 0 : expected.message, what);
    const got = await runInPage(editor.page, words, inputs);
    assert.equal(got.status, expected.status, what);
    assert.equal(got.message, expected.message, what);
    assert.deepEqual(Object.keys(got.outputs).sort(), Object.keys(expected.outputs).sort(), what);
    for (const [name, bytes] of Object.entries(expected.outputs))
      assert.ok(got.outputs[name].equals(bytes), `${what}: ${name} is the command line's, byte for byte`);
  }
  assert.deepEqual(editor.problems, []);
});
