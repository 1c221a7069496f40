// pavmap and pavconv on both sides: the command-line programs of the normal
// build in a scratch folder, and the page's tools module on the same files.
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { scratchFolder, sourceDir } from './session.mjs';

export const sample = (name) => readFileSync(join(sourceDir, 'samples', name));
export const demo = { 'demo.til': sample('demo.til'), 'demo.wld': sample('demo.wld') };

const nativeBuild = resolve(process.env.PAVONEL_BUILD || join(sourceDir, 'build'));
const programs = {
  pavmap: join(nativeBuild, 'pavmap/pavmap'),
  pavconv: join(nativeBuild, 'converter/pavconv'),
};

// Runs `words` (the program's name first) in a scratch folder holding
// `inputs` ({name: Buffer}); returns the status, what it printed on standard
// output and error (in that order), and the files it wrote or changed.
export function runCommandLine(t, words, inputs = {}) {
  const dir = scratchFolder(t);
  for (const [name, bytes] of Object.entries(inputs)) writeFileSync(join(dir, name), bytes);
  const run = spawnSync(programs[words[0]], words.slice(1), { cwd: dir });
  if (run.error) throw run.error;
  const outputs = {};
  for (const name of readdirSync(dir)) {
    const bytes = readFileSync(join(dir, name));
    if (!(name in inputs) || !bytes.equals(inputs[name])) outputs[name] = bytes;
  }
  const printed = Buffer.concat([run.stdout, run.stderr]).toString('utf8');
  return { status: run.status, message: printed.replace(/\n$/, ''), outputs };
}

// The same on the page, through its tools module.
export async function runInPage(page, words, inputs = {}) {
  const encoded = Object.fromEntries(Object.entries(inputs).map(([n, b]) => [n, b.toString('base64')]));
  const result = await page.evaluate(`(async () => {
    const inputs = Object.fromEntries(Object.entries(${JSON.stringify(encoded)})
      .map(([n, b]) => [n, Uint8Array.from(atob(b), (c) => c.charCodeAt(0))]));
    const r = await pavonelTools.run(${JSON.stringify(words)}, inputs);
    const base64 = (bytes) => btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(''));
    return { ...r, outputs: Object.fromEntries(Object.entries(r.outputs).map(([n, b]) => [n, base64(b)])) };
  })()`);
  result.outputs = Object.fromEntries(
    Object.entries(result.outputs).map(([n, b]) => [n, Buffer.from(b, 'base64')]));
  return result;
}

// The demo world as Tiled maps whose tileset lies in a file of its own, as
// Tiled itself writes them, made from pavmap's own export.
export function tiledFiles(t, name = 'demo') {
  const tmx = runCommandLine(t, ['pavmap', 'export', 'demo.wld', '-o', 'demo.tmx'], demo).outputs;
  const tmj = runCommandLine(t, ['pavmap', 'export', 'demo.wld', '-o', 'demo.tmj'], demo).outputs;
  const sheetName = Object.keys(tmx).find((n) => n.endsWith('.png'));
  // The map names the tile set its import makes: NAME.til.
  const xml = tmx['demo.tmx'].toString('utf8').replace('value="demo.til"', `value="${name}.til"`);
  const tileset = xml.match(/<tileset firstgid="1"([^>]*)>[\s\S]*?<\/tileset>/);
  // The tileset is named as the map, and so is the tile set an import makes.
  const tsx = '<?xml version="1.0" encoding="UTF-8"?>\n' +
    tileset[0].replace(' firstgid="1"', '').replace(/ name="[^"]*"/, ` name="${name}"`) + '\n';
  const map = JSON.parse(tmj['demo.tmj'].toString('utf8').replace('"demo.til"', `"${name}.til"`));
  const { firstgid, ...tsj } = map.tilesets[0];
  map.tilesets = [{ firstgid, source: `${name}.tsj` }];
  return {
    sheetName,
    sheet: tmx[sheetName],
    tmx: Buffer.from(xml.replace(tileset[0], `<tileset firstgid="1" source="${name}.tsx"/>`)),
    tsx: Buffer.from(tsx),
    tmj: Buffer.from(JSON.stringify(map)),
    tsj: Buffer.from(JSON.stringify({ ...tsj, name, type: 'tileset' })),
  };
}
