// pavmap and pavconv on both sides: the command-line programs of the normal
// build in a scratch folder, and the page's tools module on the same files.
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { scratchFolder, sourceDir } from './session.mjs';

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
