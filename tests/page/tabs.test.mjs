// Two tabs of one browser: the folder is one tab's at a time, moves between
// them on request, and nothing either tab saved is lost or overwritten by the
// other's older copy.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { readRgbPng } from './png.mjs';
import { parseScript } from './replay.mjs';
import {
  clickElement, folderFiles, openEditor, runHeadless, runHeadlessOnFullDisk, sourceDir, waitForText,
} from './session.mjs';

const loadDemo = 'key 13\nclick 260 140\ntype demo.wld\nenter\n';
// The next tile, painted into cell (column, 0).
const paint = (column) => `click 260 45\nclick ${8 + 16 * column} 8\n`;
const save = (name) => `click 260 153\ntype ${name}\nenter\n`;
const quit = 'click 260 192\n';

// What the tab's notice says, once it says something matching the pattern;
// '' once the notice is hidden.
const noticeShows = (tab, pattern) => waitForText(tab.page, '#elsewhere-text', pattern);
const noticeHidden = (tab) => tab.page.evaluate('document.getElementById("elsewhere").hidden');

// Moves the folder into `to` from `from` with the button of `to`'s notice.
async function moveFolder(to, from) {
  await clickElement(to.page, '#move-here');
  await to.page.evaluate('pavonel.folderHere()');
  await noticeShows(from, 'moved to another tab');
  assert.equal(await noticeHidden(to), true, 'the tab with the folder shows no notice');
  assert.equal(await noticeHidden(from), false, 'the tab without it says so');
}

async function run(tab, script) {
  await tab.replayer.run(parseScript(script));
  await tab.page.evaluate('pavonel.stored()');
}

const tabFiles = (tab) => folderFiles(tab.page);

async function reload(tab) {
  await tab.page.navigate(tab.url);
  await tab.replayer.settled();
}

test('saves in two tabs, the folder moved between them both ways, all survive reloads', { timeout: 60000 }, async (t) => {
  // What each tab does, and the files pavonel-headless saves doing the same.
  const a = [loadDemo + paint(0) + save('a.wld'), paint(1) + save('demo.wld')];
  const b = [loadDemo + paint(2) + save('b.wld'), paint(3) + save('c.wld')];
  const savedA = runHeadless(t, a.join('') + quit);
  const savedB = runHeadless(t, b.join('') + quit);
  const demo = readFileSync(join(sourceDir, 'samples/demo.wld'));
  assert.ok(!readFileSync(join(savedA, 'demo.wld')).equals(demo), 'the first tab changes demo.wld');

  const banner = readRgbPng(join(runHeadless(t, 'shot banner.png\nkey 13\n' + quit), 'banner.png')).rgb;

  const first = await openEditor(t);
  const second = await first.openTab();
  await noticeShows(second, 'open in another tab');
  assert.equal(await noticeHidden(first), true);
  assert.equal(await second.page.evaluate('document.querySelectorAll("#files li").length'), 0,
               'the tab without the folder lists none of it');
  // A key in the tab without the folder reaches nothing: its banner stays.
  await second.replayer.run(parseScript('key 13\n'));

  await run(first, a[0]);
  await moveFolder(second, first);
  assert.ok((await second.replayer.picture()).equals(banner), 'the banner is still up');
  await run(second, b[0]);
  await moveFolder(first, second);
  await run(first, a[1]);
  await moveFolder(second, first);
  await run(second, b[1]);

  const expected = {
    '.seeded': '',
    'a.wld': readFileSync(join(savedA, 'a.wld')).toString('base64'),
    'b.wld': readFileSync(join(savedB, 'b.wld')).toString('base64'),
    'c.wld': readFileSync(join(savedB, 'c.wld')).toString('base64'),
    'demo.til': readFileSync(join(sourceDir, 'samples/demo.til')).toString('base64'),
    'demo.wld': readFileSync(join(savedA, 'demo.wld')).toString('base64'),
  };
  assert.deepEqual(await tabFiles(second), expected, 'the tab that has the folder has every file');

  // After reloads the store has them: the tab that had the folder has it
  // again, the other says where it is, and once moved has them too.
  await reload(second);
  assert.deepEqual(await tabFiles(second), expected, 'after a reload of the tab that has the folder');
  await reload(first);
  await noticeShows(first, 'open in another tab');
  await moveFolder(first, second);
  assert.deepEqual(await tabFiles(first), expected, 'after a reload of the other tab');
  assert.deepEqual([...first.problems, ...second.problems], []);
});

// The page's store refuses every write while window.storeIsFull is set, as
// the browser refuses them once the page's quota is used up. (Chromium's
// DevTools quota override does not hold IndexedDB writes back.)
const fullStore = `(() => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function () {
    if (window.storeIsFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return put.apply(this, arguments);
  };
})()`;

test('a save the browser cannot store shows the editor\'s box and leaves the world modified', { timeout: 30000 }, async (t) => {
  const refused = loadDemo + paint(0) + save('demo.wld') + 'shot refused.png\n';
  const shots = runHeadlessOnFullDisk(t, refused + 'enter\n' + quit + 'type n\n');
  if (!shots) {
    t.skip('no small file system of its own for pavonel-headless');
    return;
  }
  const editor = await openEditor(t, { onNewDocument: fullStore });
  const { page, replayer } = editor;
  await replayer.run(parseScript(loadDemo + paint(0)));
  await page.evaluate('window.storeIsFull = true');
  await replayer.run(parseScript(save('demo.wld')));
  assert.ok((await replayer.picture()).equals(readRgbPng(join(shots, 'refused.png')).rgb),
            'the box pavonel-headless shows on a full disk');
  assert.equal(await page.evaluate('Module._pavonelUnsavedWork()'), 1, 'the world is still modified');

  // The old demo.wld is what the store keeps.
  await page.evaluate('window.storeIsFull = false');
  await replayer.run(parseScript('enter\n' + quit + 'type n\n'));
  await reload(editor);
  assert.equal((await tabFiles(editor))['demo.wld'],
               readFileSync(join(sourceDir, 'samples/demo.wld')).toString('base64'));
  assert.deepEqual(editor.problems, []);
});

// Both tabs load demo.wld; the folder moves to the second, which saves a
// change, and back to the first, whose world in memory is the older one.
// When the first saves too, the second's file is kept as demo-2.wld and the
// notice names both; when only the first saves, nothing is kept.
for (const secondSaves of [true, false]) {
  test(`one world in two tabs, ${secondSaves ? 'both save: both saves kept' : 'one saves: no copy'}`, { timeout: 60000 }, async (t) => {
    const firstEdit = paint(1) + save('demo.wld');
    const secondEdit = paint(0) + save('demo.wld');
    const savedFirst = readFileSync(join(runHeadless(t, loadDemo + firstEdit + quit), 'demo.wld'));
    const savedSecond = readFileSync(join(runHeadless(t, loadDemo + secondEdit + quit), 'demo.wld'));
    assert.ok(!savedFirst.equals(savedSecond), 'the two saves differ');

    const first = await openEditor(t);
    const second = await first.openTab();
    await noticeShows(second, 'open in another tab');
    await run(first, loadDemo);
    await moveFolder(second, first);
    await run(second, loadDemo + (secondSaves ? secondEdit : ''));
    await moveFolder(first, second);
    await run(first, firstEdit);

    const expected = {
      '.seeded': '',
      'demo.til': readFileSync(join(sourceDir, 'samples/demo.til')).toString('base64'),
      'demo.wld': savedFirst.toString('base64'),
    };
    if (secondSaves) {
      expected['demo-2.wld'] = savedSecond.toString('base64');
      await waitForText(first.page, '#message', 'demo\\.wld had been saved in another tab .* kept as demo-2\\.wld');
    }
    assert.deepEqual(await tabFiles(first), expected, 'the tab that saved last has every file');
    if (!secondSaves)
      assert.doesNotMatch(await first.page.evaluate('document.getElementById("message").textContent'), /kept/);
    await reload(first);
    assert.deepEqual(await tabFiles(first), expected, 'the store has them after a reload');
    await reload(second);
    await moveFolder(second, first);
    assert.deepEqual(await tabFiles(second), expected, 'and the other tab, reloaded, once moved');
    assert.deepEqual([...first.problems, ...second.problems], []);
  });
}
