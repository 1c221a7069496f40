// The command line's side of the page's tools figures: medians of five runs of
// the pavmap program of the normal build, in a scratch folder, of the same
// work bench/side_by_side/page_probe.mjs times in the page: export of the demo
// world to TMX, and import of the sheet that writes; then a picture of
// 1024 x 1024 (the demo world grown to 64 x 64 cells, the new ones drawn in
// entry 0) drawn, and imported as a sheet of 4096 tiles. Prints one line:
//   export_ms=... import_ms=... render_big_ms=... import_big_ms=...
//
// usage: node bench/side_by_side/pavmap_times.mjs BUILD-DIR SAMPLES-DIR
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [build, samples] = process.argv.slice(2).map((p) => resolve(p));
const pavmap = join(build, 'pavmap/pavmap');
const dir = mkdtempSync(join(tmpdir(), 'pavmap-times-'));
try {
  for (const name of ['demo.til', 'demo.wld']) copyFileSync(join(samples, name), join(dir, name));
  const til = readFileSync(join(dir, 'demo.til'));
  const median = (v) => [...v].sort((a, b) => a - b)[(v.length - 1) / 2];
  const pavmapRun = (args) => {
    const run = spawnSync(pavmap, args, { cwd: dir });
    if (run.status !== 0) throw new Error(`pavmap ${args.join(' ')}: ${run.stderr}`);
  };
  const time = (args) => {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      for (const made of ['sheet.til', 'big.til']) rmSync(join(dir, made), { force: true });
      const start = process.hrtime.bigint();
      pavmapRun(args);
      times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    return median(times).toFixed(3);
  };
  const tile = `${til[18]}x${til[19]}`;
  const exportMs = time(['export', 'demo.wld', '-o', 'demo.tmx']);
  const importMs = time(['import', 'demo-tiles.png', '--tile', tile, '-o', 'sheet.til']);
  pavmapRun(['resize', 'demo.wld', '--size', '64x64', '-o', 'big.wld']);
  const renderBigMs = time(['render', 'big.wld', '--empty', '0', '-o', 'big.png']);
  const importBigMs = time(['import', 'big.png', '--tile', tile, '-o', 'big.til']);
  console.log(`export_ms=${exportMs} import_ms=${importMs} render_big_ms=${renderBigMs} import_big_ms=${importBigMs}`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
