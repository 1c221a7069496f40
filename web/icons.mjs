// Draws the page's icons with pavmap itself, run in node from the tools
// module: the middle 4 x 4 cells of the demo world, rendered in the editor's
// palette at 3 and 8 times their size (192 and 512 pixels).
//
//   node web/icons.mjs BUILD-DIR SAMPLES-DIR
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const [build, samples] = process.argv.slice(2).map((p) => resolve(p));
const createPavTools = createRequire(import.meta.url)(join(build, 'pavtools.js'));
// The module is given its code: this node's fetch takes no file paths.
const tools = await createPavTools({
  wasmBinary: readFileSync(join(build, 'pavtools.wasm')),
  print: () => {},
  printErr: (line) => process.stderr.write(line + '\n'),
});
tools.FS.mkdir('/icons');
tools.FS.chdir('/icons');
for (const name of ['demo.til', 'demo.wld']) tools.FS.writeFile(name, readFileSync(join(samples, name)));
const run = (words) => {
  const status = tools.ccall('pavtools_run', 'number', ['number', 'string'], [words.length, words.join('\0')]);
  if (status !== 0) throw new Error(`${words.join(' ')}: status ${status}`);
};
run(['pavmap', 'resize', 'demo.wld', '--size', '4x4', '--anchor', 'centre', '--crop', '-o', 'icon.wld']);
for (const [size, scale] of [[192, 3], [512, 8]]) {
  run(['pavmap', 'render', 'icon.wld', '--scale', String(scale), '-o', `icon-${size}.png`]);
  writeFileSync(join(build, `icon-${size}.png`), tools.FS.readFile(`icon-${size}.png`));
}
