// The picture letterboxed at 4:3 in whatever room the page gives it, and the
// pointer still landing on the screen pixel under it after a resize.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openEditor, replayAgainstHeadless } from './session.mjs';

const script = 'key 13\nclick 260 140\ntype demo.wld\nenter\nclick 260 45\nclick 40 40\n' +
  'click 56 120 right\nmove 121 90\nshot after.png\nclick 260 192\ntype n\n';

// The page at `width` x `height` CSS pixels of `perPoint` device pixels each:
// once it has laid itself out anew and handed the program its new size (an
// event), the boxes of the picture, its screen area and the file panel.
async function boxesAt(editor, width, height, perPoint = 1, mobile = false) {
  await editor.page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: perPoint, mobile });
  await editor.page.evaluate('new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)))');
  await editor.replayer.settled();
  return editor.page.evaluate(`JSON.parse(JSON.stringify({
    picture: document.getElementById('picture').getBoundingClientRect(),
    screen: document.getElementById('screen').getBoundingClientRect(),
    panel: document.querySelector('aside').getBoundingClientRect() }))`);
}

// Window sizes, the screen area they leave (the header is 40 px high, the file
// panel 280 px wide) and where the picture must stand in it.
const cases = [
  { window: [1280, 640], picture: { left: 100, top: 40, width: 800, height: 600 } },  // wide: bars either side
  { window: [1080, 760], picture: { left: 0, top: 100, width: 800, height: 600 } },   // tall: bars above and below
];

for (const c of cases) {
  test(`a ${c.window.join(' x ')} window letterboxes the picture`, { timeout: 30000 }, async (t) => {
    const editor = await openEditor(t);
    const { picture: rect } = await boxesAt(editor, ...c.window);
    assert.deepEqual({ left: rect.left, top: rect.top, width: rect.width, height: rect.height }, c.picture);
    const { mismatches } = await replayAgainstHeadless(t, editor, script);
    assert.deepEqual(mismatches, []);
  });
}

// The picture keeps at least 70 % of the window's width: the file panel
// stands beside it in a wide window and goes under it in a narrow one. The
// picture stays 4:3 and whole pixels of the page.
const windows = [
  { window: [1280, 900], panel: 'beside' },
  { window: [800, 600], panel: 'under' },
  { window: [390, 844], panel: 'under' },
];

test('the picture keeps 70 % of the window\'s width, the panel beside it or under it', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  for (const c of windows) {
    const [width, height] = c.window;
    const boxes = await boxesAt(editor, width, height);
    const { picture, screen, panel } = boxes;
    const what = c.window.join(' x ');
    assert.ok(picture.width >= 0.7 * width, `${what}: the picture is ${picture.width} px wide`);
    for (const side of ['left', 'top', 'width', 'height'])
      assert.ok(Number.isInteger(picture[side]), `${what}: the picture's ${side} is ${picture[side]}, not whole pixels`);
    // The largest 4:3 box the screen area holds, as the letterbox truncates it.
    assert.ok(Math.abs(picture.width * 3 - picture.height * 4) < 4, `${what}: ${picture.width} x ${picture.height} is not 4:3`);
    assert.ok(picture.width === screen.width || picture.height === screen.height, `${what}: the picture fills its area one way`);
    if (c.panel === 'beside') assert.ok(panel.left >= screen.right && panel.top < screen.bottom, `${what}: the panel is beside`);
    else assert.ok(panel.top >= screen.bottom && panel.width === screen.width, `${what}: the panel is under: ${JSON.stringify(boxes)}`);
  }
  assert.deepEqual(editor.problems, []);
});

// A phone at three device pixels to the CSS pixel. Held upright, the picture
// takes the screen's whole width at 4:3, the panel right under it with no
// black band between; held sideways, the height left under the header limits
// the picture and the panel stands beside it. Either way the picture's box
// lies on whole device pixels, which nearest-pixel scaling keeps sharp; in
// full screen it fills the screen one way.
const phones = [
  { window: [390, 844], panel: 'under' },
  { window: [844, 390], panel: 'beside' },
];

test('on a phone the picture fills the width upright and the height sideways, on whole device pixels', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  const perPoint = 3;
  for (const c of phones) {
    const [width, height] = c.window;
    const boxes = await boxesAt(editor, width, height, perPoint, true);
    const { picture, screen, panel } = boxes;
    const what = `${c.window.join(' x ')}: ${JSON.stringify(boxes)}`;
    // Layout rounds to 1/64 of a CSS pixel.
    const near = (a, b) => Math.abs(a - b) < 0.05;
    for (const side of ['left', 'top', 'width', 'height'])
      assert.ok(near(picture[side] * perPoint, Math.round(picture[side] * perPoint)), `${what}: ${side} is not whole device pixels`);
    assert.ok(Math.abs(picture.width * 3 - picture.height * 4) < 4 / perPoint, `${what}: not 4:3`);
    if (c.panel === 'under') {
      assert.ok(near(picture.left, 0) && near(picture.width, width), `${what}: the picture is not the screen's width`);
      assert.ok(screen.bottom - picture.bottom <= 1 && picture.top - screen.top <= 1, `${what}: a black band`);
      assert.ok(panel.top >= screen.bottom - 0.05 && near(panel.width, width), `${what}: the panel is not under`);
    } else {
      assert.ok(near(picture.height * perPoint, Math.floor(screen.height * perPoint)), `${what}: the picture is not the area's height`);
      assert.ok(panel.left >= screen.right - 0.05 && panel.top < screen.bottom, `${what}: the panel is not beside`);
    }
    // Full screen: the screen area is the whole screen, the picture as wide
    // or as high as it, and the page's keys (the banner reads one) are shown
    // beside the picture, not over it.
    const altEnter = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, modifiers: 1 };
    await editor.page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...altEnter });
    await editor.page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...altEnter });
    await editor.page.evaluate('new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)))');
    await editor.replayer.settled();
    const full = await editor.page.evaluate(`JSON.parse(JSON.stringify({
      element: document.fullscreenElement && document.fullscreenElement.id,
      picture: document.getElementById('picture').getBoundingClientRect(),
      screen: document.getElementById('screen').getBoundingClientRect(),
      keys: document.getElementById('keys').getBoundingClientRect() }))`);
    const fullWhat = `${c.window.join(' x ')} in full screen: ${JSON.stringify(full)}`;
    assert.equal(full.element, 'screen');
    assert.ok(near(full.screen.width, width) && near(full.screen.height, height), fullWhat);
    assert.ok(near(full.picture.width, width) || near(full.picture.height, height), fullWhat);
    const { keys } = full;
    assert.ok(keys.width > 0 && keys.left >= 0 && keys.top >= 0 && keys.right <= width && keys.bottom <= height, fullWhat);
    const apart = keys.top >= full.picture.bottom || keys.left >= full.picture.right;
    assert.ok(apart, `${fullWhat}: the keys stand over the picture`);
    await editor.page.evaluate('document.exitFullscreen().then(() => new Promise((r) => requestAnimationFrame(r)))');
    assert.equal(await editor.page.evaluate('document.getElementById("keys").parentNode.tagName'), 'HEADER');
  }
  assert.deepEqual(editor.problems, []);
});
