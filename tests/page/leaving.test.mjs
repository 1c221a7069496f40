// Leaving the page: the browser asks first only when a modified world would be
// lost; after Quit the page says the editor ended and starts it again.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { clickElement, openEditor, replayAgainstHeadless } from './session.mjs';
import { parseScript } from './replay.mjs';

// Asks the page to reload; returns the leave question the browser put, or
// null when it reloaded without one. A question is answered with `stay`.
async function reloadAsking(editor, stay = true) {
  const page = editor.page;
  const asked = page.next('Page.javascriptDialogOpening').then((d) => d);
  const loaded = page.next('Page.loadEventFired').then(() => null);
  page.send('Page.reload').catch(() => {});
  const first = await Promise.race([asked, loaded]);
  if (first) await page.send('Page.handleJavaScriptDialog', { accept: !stay });
  return first;
}

test('reloading asks first with a modified world, and not without one', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  await editor.replayer.run(parseScript('key 13\nclick 260 140\ntype demo.wld\nenter\n'));
  assert.equal(await reloadAsking(editor), null, 'an unmodified world leaves quietly');
  await editor.replayer.settled();

  await editor.replayer.run(parseScript('key 13\nclick 260 140\ntype demo.wld\nenter\nclick 8 8\n'));
  const frames = await editor.page.evaluate('pavonel.framesDrawn()');
  const question = await reloadAsking(editor);
  assert.equal(question?.type, 'beforeunload');
  // Staying keeps the editor as it was, still running.
  assert.equal(await editor.page.evaluate('pavonel.running()'), true);
  assert.equal(await editor.page.evaluate('pavonel.framesDrawn()'), frames);

  // Saved, the world is no longer at stake.
  await editor.replayer.run(parseScript('click 260 153\ntype saved.wld\nenter\n'));
  await editor.page.evaluate('pavonel.stored()');
  assert.equal(await reloadAsking(editor), null, 'a saved world leaves quietly');
});

test('after Quit the page says so, and "Start again" starts the editor afresh', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  await editor.replayer.run(parseScript('key 13\nclick 260 192\n'));
  assert.equal(await editor.page.evaluate('pavonel.running()'), false);
  assert.equal(await editor.page.evaluate('document.getElementById("picture").hidden'), true);
  const ended = await editor.page.evaluate('document.getElementById("ended").innerText');
  assert.match(ended, /Pavonel has ended/);
  assert.match(ended, /Thank you for using my software, hope you enjoyed it!\nFeel free to send/);
  assert.equal(await reloadAsking(editor), null, 'nothing is left to lose');

  await editor.replayer.settled();
  await editor.replayer.run(parseScript('key 13\nclick 260 192\n'));
  const loaded = editor.page.next('Page.loadEventFired');
  await clickElement(editor.page, '#start-again');
  await loaded;
  const { mismatches } = await replayAgainstHeadless(t, editor, 'shot banner.png\nkey 13\nclick 260 192\n');
  assert.deepEqual(mismatches, []);
});
