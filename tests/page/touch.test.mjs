// The page on a phone: a 390 x 844 touch screen at three device pixels to
// the CSS pixel, driven by touches and the page's own keyboard only. A finger
// is a mouse (a tap clicks, a drag paints, a long press or a two-finger tap
// is the other button), the page does not scroll under it, and names typed
// through the page's input reach the editor's boxes.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { listedFiles, openEditor, replayAgainstHeadless } from './session.mjs';
import { TouchReplayer, parseScript } from './replay.mjs';

async function openPhone(t) {
  const editor = await openEditor(t);
  const { page } = editor;
  await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.evaluate('new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)))');
  editor.replayer = new TouchReplayer(page);
  await editor.replayer.settled();
  return editor;
}

// The banner, passed by a tap on the page, which pavonel-headless passes
// with a key: the mouse plays no part there before the editor has started.
const banner = { page: 'click 160 150\n', headless: 'key 13\n' };
const loadDemo = 'click 260 140\ntype demo.wld\nenter\n';
const end = 'click 260 192\ntype n\n';

test('a finger taps, drags and long-presses as the mouse clicks, drags and right-clicks', { timeout: 30000 }, async (t) => {
  const editor = await openPhone(t);
  const { page, replayer } = editor;
  const scrolled = () => page.evaluate('[window.scrollX, window.scrollY, visualViewport.scale]');
  await page.evaluate('window.pavonelScrolls = 0; addEventListener("scroll", () => ++window.pavonelScrolls)');
  const before = await scrolled();
  // A tap, a drag up and down the view (which would scroll a page that let
  // it), a long press.
  await replayer.run(parseScript(banner.page));
  const touches = loadDemo + 'click 40 40\n' +
    'move 8 120\ndown left\nmove 24 120\nmove 24 104\nmove 24 88\nmove 40 88\nmove 56 88\nmove 56 104\nmove 56 120\nup left\n' +
    'click 24 40 right\ndump touched.png\n';
  const { compared, mismatches } = await replayAgainstHeadless(t, editor, touches + end, {}, banner.headless);
  assert.deepEqual(compared, ['touched.png']);
  assert.deepEqual(mismatches, []);
  assert.deepEqual(await scrolled(), before);
  assert.equal(await page.evaluate('window.pavonelScrolls'), 0, 'the page scrolled under the finger');
  assert.deepEqual(editor.problems, []);
});

test('a two-finger tap is the other button', { timeout: 30000 }, async (t) => {
  const editor = await openPhone(t);
  const { replayer } = editor;
  await replayer.run(parseScript(banner.page + loadDemo));
  await replayer.twoFingerTap(40, 40);
  const { mismatches } = await replayAgainstHeadless(t, editor, 'dump emptied.png\n' + end, {},
                                                     banner.headless + loadDemo + 'click 40 40 right\n');
  assert.deepEqual(mismatches, []);
});

test('the keys show only while a box reads them, and a name saved by touch stays after a reload', { timeout: 30000 }, async (t) => {
  const editor = await openPhone(t);
  const { page, replayer } = editor;
  const keyboard = () => page.evaluate(
    '({ shown: !document.getElementById("keys").hidden, focused: document.activeElement.id === "keyboard" })');
  assert.deepEqual(await keyboard(), { shown: true, focused: true }, 'the banner reads a key');
  await replayer.run(parseScript(banner.page + loadDemo));
  assert.deepEqual(await keyboard(), { shown: false, focused: false }, 'the main screen reads none');
  // Save WLD: a name typed, corrected with the page's Backspace, and saved.
  const openSave = 'click 40 40\nclick 260 153\n';
  await replayer.run(parseScript(openSave));
  assert.deepEqual(await keyboard(), { shown: true, focused: true }, 'the name box reads keys');
  const { compared, mismatches, dir } = await replayAgainstHeadless(t, editor,
    'type touchx\nbackspace\ntype ed.wld\ndump name.png\nenter\ndump saved.png\nclick 260 192\n', {},
    banner.headless + loadDemo + openSave);
  assert.deepEqual(compared, ['name.png', 'saved.png']);
  assert.deepEqual(mismatches, []);
  await page.evaluate('pavonel.stored()');
  await page.navigate(editor.url);
  await replayer.settled();
  assert.equal((await listedFiles(page))['touched.wld'], readFileSync(join(dir, 'touched.wld')).length);
  assert.deepEqual(editor.problems, []);
});
