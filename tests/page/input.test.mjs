// Input the page takes care of itself: a drag that ends outside the picture,
// the middle button, and Alt+Enter, which is the page's and not the editor's.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openEditor, replayAgainstHeadless } from './session.mjs';
import { parseScript } from './replay.mjs';

const loadDemo = 'key 13\nclick 260 140\ntype demo.wld\nenter\n';
const end = 'click 260 192\ntype n\n';

test('a drag released outside the picture still ends', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  const { page, replayer } = editor;
  await replayer.run(parseScript(loadDemo + 'move 8 4\ndown left\n'));
  // Along the top row and off the screen area, over the file panel, where the
  // button comes up: the press began on the area, so the release is its own.
  const y = 40 + 14;
  for (const x of [300, 600, 900, 1100])
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y, button: 'left', buttons: 1 });
  await page.send('Input.dispatchMouseEvent', {
    type: 'mouseReleased', x: 1100, y, button: 'left', buttons: 0, clickCount: 1,
  });
  await replayer.settled();
  replayer.held = 0;
  // The same stroke for pavonel-headless: every cell of the row on the way,
  // the release at the picture's right edge, where the pointer is clamped.
  const stroke = loadDemo + 'move 8 4\ndown left\n' +
    Array.from({ length: 15 }, (_, i) => `move ${8 + 16 * i} 4\n`).join('') + 'move 319 4\nup left\n';
  // From the release on the buttons answer again.
  const { compared, mismatches } = await replayAgainstHeadless(t, editor,
    'move 100 100\nshot stroke.png\nclick 260 166\nshot info.png\nkey 13\n' + end, {}, stroke);
  assert.deepEqual(compared, ['stroke.png', 'info.png']);
  assert.deepEqual(mismatches, []);
});

test('the middle button empties a cell like the right one', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  const { mismatches } = await replayAgainstHeadless(t, editor,
    loadDemo + 'click 40 40 middle\nclick 72 40 right\nmove 100 100\nshot erased.png\n' + end);
  assert.deepEqual(mismatches, []);
});

test('Alt+Enter toggles full screen and never reaches the editor', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  const { page, replayer } = editor;
  // In the name box, where an Enter would end the typing.
  const typing = 'key 13\nclick 260 140\ntype demo\n';
  await replayer.run(parseScript(typing));
  const altEnter = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, modifiers: 1 };
  await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...altEnter });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...altEnter });
  await page.evaluate('new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)))');
  assert.equal(await page.evaluate('document.fullscreenElement && document.fullscreenElement.id'), 'screen');
  const { mismatches } = await replayAgainstHeadless(t, editor, 'type .wld\nshot typed.png\nenter\n' + end, {}, typing);
  assert.deepEqual(mismatches, []);
});
