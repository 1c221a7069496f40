// The browser version's side of the page benchmark, in a headless Chromium of
// its own with a fresh profile (a first visit), its screen area 960 x 720 like
// the desktop window:
//
//   frame_ms  from the start of the navigation to the first frame drawn on
//             the canvas (the page's own clock), on the first visit;
//   reload_ms the same for a returning visit: a reload once the page's
//             service worker holds the build, the folder already in the
//             browser;
//   move_ms   median time from a pointer move (a real input event) to the
//             frame it changed on the canvas, over 200 moves from cell to cell
//             of the demo world;
//   paint_ms  the same for 50 presses in one cell, erasing and painting it in
//             turn;
//   handler_ms the median of both from the moment the page's handler took
//             the event in: what is left once the browser has delivered it;
//   move_delivery_ms, paint_delivery_ms
//             the medians of the browser's part of each: from the input
//             event to the page's handler, before any of the page's code runs;
//   tools_load_ms  fetching and starting the tools module, the first time;
//   export_ms, import_ms  medians of five runs in the page of pavmap export
//             of the demo world to TMX and of pavmap import of the sheet it
//             writes, the files copied in and out included (as
//             bench/side_by_side/pavmap_times.mjs times the command line);
//   render_big_ms, import_big_ms  the same for a picture of 1024 x 1024: the
//             demo world grown to 64 x 64 cells drawn, and imported as a sheet;
//   add500_ms, add2000_ms  500, then 2 000 small files dropped on the page at
//             once, from the drop to the notice that they are added and the
//             folder stored.
//
// The same moves and presses as bench/side_by_side/input_probe. Prints one line like it.
//
// usage: node bench/side_by_side/page_probe.mjs URL   (the page, served from build-web)
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Browser } from '../../tests/page/browser.mjs';
import { Replayer, parseScript } from '../../tests/page/replay.mjs';

const median = (v) => {
  if (!v.length) return NaN;
  const s = [...v].sort((a, b) => a - b), n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};

const url = process.argv[2];
if (!url) {
  console.error('usage: node bench/side_by_side/page_probe.mjs URL');
  process.exit(2);
}
const browser = await Browser.launch({ width: 1240, height: 760 });
const files = mkdtempSync(join(tmpdir(), 'pavonel-probe-'));
try {
  const page = browser.page;
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1240, height: 760, deviceScaleFactor: 1, mobile: false });
  await page.navigate(url);
  const replayer = new Replayer(page);
  await replayer.settled();
  const frameMs = await page.evaluate('pavonel.firstPictureAt()');
  await page.evaluate('navigator.serviceWorker.ready');
  await page.navigate(url);
  await replayer.settled();
  const reloadMs = await page.evaluate('pavonel.firstPictureAt()');
  await replayer.run(parseScript('key 13\nclick 260 140\ntype demo.wld\nenter\n'));

  const latency = () => page.evaluate('[pavonel.inputToPicture(), pavonel.handlerToPicture()]');
  const moves = { ms: [], delivery: [] }, paints = { ms: [], delivery: [] }, handler = [];
  let missed = 0;
  const take = (figure, [ms, handled]) => {
    if (!Number.isFinite(ms)) return ++missed;
    figure.ms.push(ms);
    figure.delivery.push(ms - handled);
    handler.push(handled);
  };
  for (let i = 0; i < 200; ++i) {
    const column = 1 + (i % 12), row = 1 + (Math.floor(i / 12) % 10);
    await replayer.move(column * 16 + 8, row * 16 + 8);
    take(moves, await latency());
  }
  await replayer.run(parseScript('click 88 136\n'));
  for (let i = 0; i < 50; ++i) {
    const button = i % 2 ? 'left' : 'right';
    await replayer.button(button, true);
    take(paints, await latency());
    await replayer.button(button, false);
  }
  const tools = await page.evaluate(`(async () => {
    const folder = { 'demo.til': FS.readFile('/pavonel/demo.til'), 'demo.wld': FS.readFile('/pavonel/demo.wld') };
    const tile = folder['demo.til'][18] + 'x' + folder['demo.til'][19];
    const loadStart = performance.now();
    await pavonelTools.load();
    const loadMs = performance.now() - loadStart;
    const time = async (words, inputs) => {
      const start = performance.now();
      const result = await pavonelTools.run(words, inputs);
      if (result.status !== 0) throw new Error(result.message);
      return [performance.now() - start, result];
    };
    const exportMs = [], importMs = [];
    let sheet = null;
    for (let i = 0; i < 5; ++i) {
      const [ms, result] = await time(['pavmap', 'export', 'demo.wld', '-o', 'demo.tmx'], folder);
      exportMs.push(ms);
      sheet = result.outputs['demo-tiles.png'];
    }
    for (let i = 0; i < 5; ++i)
      importMs.push((await time(['pavmap', 'import', 'demo-tiles.png', '--tile', tile, '-o', 'sheet.til'],
        { 'demo-tiles.png': sheet }))[0]);
    const [, grown] = await time(['pavmap', 'resize', 'demo.wld', '--size', '64x64', '-o', 'big.wld'], folder);
    const big = { 'big.wld': grown.outputs['big.wld'], 'demo.til': folder['demo.til'] };
    const renderBigMs = [], importBigMs = [];
    let picture = null;
    for (let i = 0; i < 5; ++i) {
      const [ms, result] = await time(['pavmap', 'render', 'big.wld', '--empty', '0', '-o', 'big.png'], big);
      renderBigMs.push(ms);
      picture = result.outputs['big.png'];
    }
    for (let i = 0; i < 5; ++i)
      importBigMs.push((await time(['pavmap', 'import', 'big.png', '--tile', tile, '-o', 'big.til'],
        { 'big.png': picture }))[0]);
    return { loadMs, exportMs, importMs, renderBigMs, importBigMs };
  })()`);
  // Files dropped at once, as a user drags them in from a folder.
  const addMs = async (prefix, count) => {
    const paths = Array.from({ length: count }, (_, i) => join(files, `${prefix}${String(i).padStart(4, '0')}.til`));
    for (const path of paths) writeFileSync(path, Buffer.from('TILE FILE\0\0\0\0\0\0\0\x01\x01\x01\x00', 'latin1'));
    const added = page.evaluate(`new Promise((resolve) => {
      const message = document.getElementById('message');
      new MutationObserver((_, o) => { if (/^Added ${count} files/.test(message.textContent)) { o.disconnect(); resolve(); } })
        .observe(message, { childList: true, characterData: true, subtree: true });
    }).then(() => pavonel.stored())`);
    const start = performance.now();
    const data = { items: [], files: paths, dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) await page.send('Input.dispatchDragEvent', { type, x: 400, y: 300, data });
    await added;
    return performance.now() - start;
  };
  const add500Ms = await addMs('a', 500);
  const add2000Ms = await addMs('b', 2000);
  const ms = (v) => median(v).toFixed(3);
  console.log(`frame_ms=${frameMs.toFixed(2)} reload_ms=${reloadMs.toFixed(2)} move_ms=${ms(moves.ms)} ` +
              `paint_ms=${ms(paints.ms)} handler_ms=${ms(handler)} move_delivery_ms=${ms(moves.delivery)} ` +
              `paint_delivery_ms=${ms(paints.delivery)} tools_load_ms=${tools.loadMs.toFixed(2)} ` +
              `export_ms=${ms(tools.exportMs)} import_ms=${ms(tools.importMs)} ` +
              `render_big_ms=${ms(tools.renderBigMs)} import_big_ms=${ms(tools.importBigMs)} ` +
              `add500_ms=${add500Ms.toFixed(1)} add2000_ms=${add2000Ms.toFixed(1)} missed=${missed}`);
} finally {
  await browser.close();
  rmSync(files, { recursive: true, force: true });
}
