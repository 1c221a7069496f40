// The picture letterboxed at 4:3 in whatever room the page gives it, and the
// pointer still landing on the screen pixel under it after a resize.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openEditor, replayAgainstHeadless } from './session.mjs';

const script = 'key 13\nclick 260 140\ntype demo.wld\nenter\nclick 260 45\nclick 40 40\n' +
  'click 56 120 right\nmove 121 90\nshot after.png\nclick 260 192\ntype n\n';

// Window sizes, the screen area they leave (the header is 40 px high, the file
// panel 280 px wide) and where the picture must stand in it.
const cases = [
  { window: [1280, 640], picture: { left: 100, top: 40, width: 800, height: 600 } },  // wide: bars either side
  { window: [1080, 760], picture: { left: 0, top: 100, width: 800, height: 600 } },   // tall: bars above and below
];

for (const c of cases) {
  test(`a ${c.window.join(' x ')} window letterboxes the picture`, { timeout: 30000 }, async (t) => {
    const editor = await openEditor(t);
    const [width, height] = c.window;
    await editor.page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    // The page sees its new size when it next lays itself out, and hands it to
    // the program as an event.
    await editor.page.evaluate('new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)))');
    await editor.replayer.settled();
    const rect = await editor.page.evaluate(
      'JSON.parse(JSON.stringify(document.getElementById("picture").getBoundingClientRect()))');
    assert.deepEqual({ left: rect.left, top: rect.top, width: rect.width, height: rect.height }, c.picture);
    const { mismatches } = await replayAgainstHeadless(t, editor, script);
    assert.deepEqual(mismatches, []);
  });
}
