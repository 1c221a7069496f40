// The command line's side of the page's tools figures: medians of five runs of
// the pavmap program of the normal build, in a scratch folder, of the same
// work bench/side_by_side/page_probe.mjs times in the page: export of the demo
// world to TMX, and import of the sheet that writes. Prints one line:
//   export_ms=... import_ms=...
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
  const time = (args) => {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      rmSync(join(dir, 'sheet.til'), { force: true });
      const start = process.hrtime.bigint();
      const run = spawnSync(pavmap, args, { cwd: dir });
      times.push(Number(process.hrtime.bigint() - start) / 1e6);
      if (run.status !== 0) throw new Error(`pavmap ${args.join(' ')}: ${run.stderr}`);
    }
    return median(times).toFixed(3);
  };
  const exportMs = time(['export', 'demo.wld', '-o', 'demo.tmx']);
  const importMs = time(['import', 'demo-tiles.png', '--tile', `${til[18]}x${til[19]}`, '-o', 'sheet.til']);
  console.log(`export_ms=${exportMs} import_ms=${importMs}`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
