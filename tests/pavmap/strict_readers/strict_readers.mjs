// Strict readers of Tiled's formats judge pavmap's maps: every .tmj and .tsj
// pavmap exports must validate against the JSON schemas of @kayahr/tiled (but
// for tiledversion, which only Tiled itself can state), and every .tmx, with
// its tileset embedded or in a .tsx, must be read by tmx-parser into the same
// map: sizes, tileset, image and every cell's tile.
//
// usage: node strict_readers.mjs PAVMAP SAMPLES-DIR NODE-MODULES-DIR
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { test } from 'node:test';

const [pavmap, samples, modules] = process.argv.slice(2).map((p) => resolve(p));
const require = createRequire(join(modules, 'index.js'));
const Ajv = require('ajv');
const tmx = require('tmx-parser');

// The schema with tiledversion no longer required of `definition`.
function schema(name, definition) {
  const s = JSON.parse(readFileSync(join(modules, '@kayahr/tiled/lib', name), 'utf8'));
  const d = s.definitions[definition];
  d.required = d.required.filter((key) => key !== 'tiledversion');
  return s;
}
const ajv = new Ajv({ allErrors: true, strict: false });
const validMap = ajv.compile(schema('map.schema.json', 'Map'));
const validTileset = ajv.compile(schema('tileset.schema.json', 'ExternalTileset'));

function run(dir, args) {
  const result = spawnSync(pavmap, args, { cwd: dir, encoding: 'utf8' });
  assert.equal(result.status, 0, `pavmap ${args.join(' ')}: ${result.stderr}`);
}

const readJson = (path) => JSON.parse(readFileSync(path, 'utf8'));
const parseTmx = (path) =>
  new Promise((done, failed) => tmx.parseFile(path, (error, map) => (error ? failed(error) : done(map))));

// The demo world, the same grown with empty cells, and one whose cells name
// tiles past the end of its set, in both notations, each with its tileset in
// the map and in a file of its own.
function exportGame(t) {
  const dir = mkdtempSync(join(tmpdir(), 'pavmap-strict-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  for (const name of ['demo.wld', 'demo.til']) copyFileSync(join(samples, name), join(dir, name));
  run(dir, ['resize', 'demo.wld', '--size', '40x30', '--anchor', 'centre', '-o', 'grown.wld']);
  const demo = readFileSync(join(dir, 'demo.wld'));
  const past = Buffer.from(demo);
  past[past.length - 1] = 40;  // the demo's set holds fewer tiles
  writeFileSync(join(dir, 'past.wld'), past);
  const worlds = ['demo.wld', 'grown.wld', 'past.wld'];
  run(dir, ['export', ...worlds, '-o', 'tmx']);
  run(dir, ['export', ...worlds, '-o', 'tmj', '--json']);
  run(dir, ['export', ...worlds, '-o', 'tmx-shared', '--tileset-file']);
  run(dir, ['export', ...worlds, '-o', 'tmj-shared', '--json', '--tileset-file']);
  return dir;
}

const filesIn = (dir, extension) =>
  readdirSync(dir).filter((name) => name.endsWith(extension)).map((name) => join(dir, name));

test('the JSON maps and tilesets validate against the schemas of @kayahr/tiled', (t) => {
  const dir = exportGame(t);
  const maps = [...filesIn(join(dir, 'tmj'), '.tmj'), ...filesIn(join(dir, 'tmj-shared'), '.tmj')];
  assert.equal(maps.length, 6);
  for (const path of maps) {
    const map = readJson(path);
    assert.ok(validMap(map), `${path}: ${ajv.errorsText(validMap.errors)}`);
    assert.equal(map.compressionlevel, -1);
  }
  const tilesets = filesIn(join(dir, 'tmj-shared'), '.tsj');
  assert.equal(tilesets.length, 1);
  for (const path of tilesets)
    assert.ok(validTileset(readJson(path)), `${path}: ${ajv.errorsText(validTileset.errors)}`);
});

test('tmx-parser reads every TMX as the map its JSON twin holds', async (t) => {
  const dir = exportGame(t);
  for (const [xml, json] of [['tmx', 'tmj'], ['tmx-shared', 'tmj']]) {
    for (const world of ['demo', 'grown', 'past']) {
      const map = await parseTmx(join(dir, xml, `${world}.tmx`));
      const twin = readJson(join(dir, json, `${world}.tmj`));
      const tileset = twin.tilesets[0];
      const what = `${xml}/${world}.tmx`;
      assert.equal(map.orientation, 'orthogonal', what);
      assert.deepEqual([map.width, map.height, map.tileWidth, map.tileHeight],
        [twin.width, twin.height, twin.tilewidth, twin.tileheight], what);
      assert.equal(map.tileSets.length, 1, what);
      const ts = map.tileSets[0];
      assert.equal(ts.firstGid, 1, what);
      assert.equal(ts.name, tileset.name, what);
      assert.equal(ts.image.source, tileset.image, what);
      assert.deepEqual([ts.image.width, ts.image.height], [tileset.imagewidth, tileset.imageheight], what);
      assert.equal(ts.properties.tilTileCount, tileset.properties[0].value, what);
      assert.equal(map.layers.length, 1, what);
      const ids = map.layers[0].tiles.map((tile) => (tile === undefined ? 0 : tile.id + ts.firstGid));
      assert.equal(ids.length, twin.layers[0].data.length, what);
      // tmx-parser leaves the places of empty cells unset.
      for (let k = 0; k < ids.length; ++k) if (ids[k] === undefined) ids[k] = 0;
      assert.deepEqual(ids, twin.layers[0].data, what);
    }
  }
});
