// The browser version's side of the page benchmark, in a headless Chromium of
// its own with a fresh profile (a first visit), its screen area 960 x 720 like
// the desktop window:
//
//   frame_ms  from the start of the navigation to the first frame drawn on
//             the canvas (the page's own clock), on the first visit;
//   reload_ms the same for a reload, the folder already in the browser;
//   move_ms   median time from a pointer move (a real input event) to the
//             frame it changed on the canvas, over 200 moves from cell to cell
//             of the demo world;
//   paint_ms  the same for 50 presses in one cell, erasing and painting it in
//             turn;
//   handler_ms the median of both from the moment the page's handler took
//             the event in: what is left once the browser has delivered it.
//
// The same moves and presses as bench/input_probe. Prints one line like it.
//
// usage: node bench/page_probe.mjs BUILD-WEB-DIR
import { Browser } from '../tests/page/browser.mjs';
import { Replayer, parseScript } from '../tests/page/replay.mjs';
import { serve } from '../tests/page/server.mjs';

const median = (v) => {
  if (!v.length) return NaN;
  const s = [...v].sort((a, b) => a - b), n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};

const server = await serve(process.argv[2] || 'build-web');
const browser = await Browser.launch({ width: 1240, height: 760 });
try {
  const page = browser.page;
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1240, height: 760, deviceScaleFactor: 1, mobile: false });
  await page.navigate(server.url);
  const replayer = new Replayer(page);
  await replayer.settled();
  const frameMs = await page.evaluate('pavonel.firstPictureAt()');
  await page.navigate(server.url);
  await replayer.settled();
  const reloadMs = await page.evaluate('pavonel.firstPictureAt()');
  await replayer.run(parseScript('key 13\nclick 260 140\ntype demo.wld\nenter\n'));

  const latency = () => page.evaluate('[pavonel.inputToPicture(), pavonel.handlerToPicture()]');
  const moves = [], paints = [], handler = [];
  let missed = 0;
  const take = (list, [ms, handled]) => {
    if (!Number.isFinite(ms)) return ++missed;
    list.push(ms);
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
  console.log(`frame_ms=${frameMs.toFixed(2)} reload_ms=${reloadMs.toFixed(2)} move_ms=${median(moves).toFixed(3)} ` +
              `paint_ms=${median(paints).toFixed(3)} handler_ms=${median(handler).toFixed(3)} missed=${missed}`);
} finally {
  await browser.close();
  await server.close();
}
