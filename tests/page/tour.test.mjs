// The editor on the page shows, shot for shot, what pavonel-headless shows on
// the same script, driven by real mouse and key events.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { openEditor, replayAgainstHeadless, sourceDir } from './session.mjs';

const scripts = [
  // banner, main screen, a typed name, a loaded world, tile stepping,
  // painting and erasing, scrolling, a message box, the save questions
  join(sourceDir, 'tests/page/tour.script'),
  // the scenario tests' own script: paint, erase, scroll, save, quit
  join(sourceDir, 'tests/scenarios/paint_and_save.script'),
];

for (const path of scripts) {
  test(`${path.split('/').pop()} gives the pictures pavonel-headless gives`, async (t) => {
    const editor = await openEditor(t);
    const { compared, mismatches } = await replayAgainstHeadless(t, editor, readFileSync(path, 'utf8'));
    assert.ok(compared.length > 0, 'the script has pictures to compare');
    assert.deepEqual(mismatches, []);
    assert.deepEqual(editor.problems, []);
    // Both scripts end the program: the page says so and shows the farewell.
    assert.equal(await editor.page.evaluate('pavonel.running()'), false);
    const ended = await editor.page.evaluate('document.getElementById("ended").innerText');
    assert.match(ended, /Pavonel has ended/);
    assert.match(ended, /Thank you for using my software/);
  });
}
