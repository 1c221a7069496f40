// Game engines judge pavmap's maps: Phaser draws each exported .tmj and
// melonJS each .tmx and .tmj, with their canvas renderers in a headless
// Chromium, and the canvas must equal `pavmap render` of the same world pixel
// for pixel, both over black (the engines' background; pavmap leaves empty
// cells transparent). Phaser reads no TMX, so it draws the JSON maps only.
// Cells that name tiles past the end of their set are left out: pavmap draws
// them grey, as the editor does, while the map has no tile for them to draw.
//
// usage: node engines.mjs PAVMAP SAMPLES-DIR NODE-MODULES-DIR
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Browser } from '../../page/browser.mjs';
import { serve } from '../../page/server.mjs';
import { scratchFolder, tileSet } from '../../page/session.mjs';

const [pavmap, samples, modules] = process.argv.slice(2).map((p) => resolve(p));
const here = dirname(fileURLToPath(import.meta.url));

const EMPTY = 255;
// A WLD of columns x rows cells, cell(k) the k-th, naming its tile set.
function world(til, columns, rows, cell) {
  const bytes = Buffer.alloc(52 + columns * rows);
  bytes.write(til, 0, 'latin1');
  bytes.writeUInt16LE(columns, 48);
  bytes.writeUInt16LE(rows, 50);
  for (let k = 0; k < columns * rows; ++k) bytes[52 + k] = cell(k);
  return bytes;
}

// The demo; cells left empty among drawn ones; a world of one column and one
// of one row; tiles narrower than high, many of them, on a sheet of many
// rows; and tiles wider than high.
const worlds = {
  'demo.wld': null,
  'holes.wld': world('demo.til', 23, 9, (k) => (k % 5 === 2 ? EMPTY : (k * 7) % 18)),
  'column.wld': world('demo.til', 1, 37, (k) => k % 18),
  'row.wld': world('demo.til', 61, 1, (k) => (k % 4 ? (k * 5) % 18 : EMPTY)),
  'narrow.wld': world('narrow.til', 17, 11, (k) => (k % 13 === 0 ? EMPTY : (k * 3) % 120)),
  'wide.wld': world('wide.til', 5, 4, (k) => k % 3),
};
const tileSets = { 'narrow.til': tileSet(5, 9, 120), 'wide.til': tileSet(48, 20, 3) };

function run(dir, args) {
  const result = spawnSync(pavmap, args, { cwd: dir, encoding: 'utf8' });
  assert.equal(result.status, 0, `pavmap ${args.join(' ')}: ${result.stderr}`);
}

// The worlds exported in both notations and rendered, beside the engines and
// their pages, in one folder to serve.
function prepare(t) {
  const dir = scratchFolder(t);
  for (const name of ['demo.wld', 'demo.til']) copyFileSync(join(samples, name), join(dir, name));
  for (const [name, bytes] of Object.entries({ ...worlds, ...tileSets })) if (bytes) writeFileSync(join(dir, name), bytes);
  const names = Object.keys(worlds);
  run(dir, ['export', ...names, '-o', 'tmx']);
  run(dir, ['export', ...names, '-o', 'tmj', '--json']);
  run(dir, ['render', ...names, '-o', 'png']);
  copyFileSync(join(modules, 'phaser/dist/phaser.min.js'), join(dir, 'phaser.js'));
  copyFileSync(join(modules, 'melonjs/build/index.js'), join(dir, 'melonjs.js'));
  for (const name of ['pixels.js', 'phaser.html', 'melonjs.html']) copyFileSync(join(here, name), join(dir, name));
  return dir;
}

// The first pixel at which two RGBA pictures differ, described.
function firstDifference(drawn, expected) {
  if (drawn.width !== expected.width || drawn.height !== expected.height)
    return `the canvas is ${drawn.width} x ${drawn.height}, pavmap's picture ${expected.width} x ${expected.height}`;
  const a = Buffer.from(drawn.rgba, 'base64');
  const b = Buffer.from(expected.rgba, 'base64');
  for (let at = 0; at < a.length; at += 4) {
    if (a.readUInt32BE(at) === b.readUInt32BE(at)) continue;
    const pixel = at / 4;
    const rgba = (bytes) => `rgba(${[...bytes.subarray(at, at + 4)].join(', ')})`;
    return `pixel (${pixel % drawn.width}, ${Math.floor(pixel / drawn.width)}) is ${rgba(a)}, pavmap drew ${rgba(b)}`;
  }
  return null;
}

test('Phaser and melonJS draw every exported map as pavmap renders its world', async (t) => {
  const dir = prepare(t);
  const server = await serve(dir);
  t.after(() => server.close());
  const browser = await Browser.launch();
  t.after(() => browser.close());
  const { page } = browser;

  for (const name of Object.keys(worlds)) {
    const base = name.replace(/\.wld$/, '');
    const map = JSON.parse(readFileSync(join(dir, 'tmj', `${base}.tmj`), 'utf8'));
    const drawings = [['Phaser', 'phaser', `tmj/${base}.tmj`], ['melonJS', 'melonjs', `tmx/${base}.tmx`],
      ['melonJS', 'melonjs', `tmj/${base}.tmj`]];
    for (const [engine, pageName, file] of drawings) {
      await t.test(`${engine} draws ${file}`, { timeout: 30000 }, async () => {
        const query = new URLSearchParams({
          map: file, sheet: `${dirname(file)}/${map.tilesets[0].image}`,
          width: map.width * map.tilewidth, height: map.height * map.tileheight,
        });
        await page.navigate(`${server.url}${pageName}.html?${query}`);
        const drawn = await page.evaluate('drawn');
        const expected = await page.evaluate(`onBlack('png/${base}.png').then(pixelsOf)`);
        const difference = firstDifference(drawn, expected);
        assert.equal(difference, null, `${engine} drawing ${file}: ${difference}`);
      });
    }
  }
});
