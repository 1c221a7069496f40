// A page at rest: the program sleeps until the next page event, so the main
// thread runs nothing and no frame is drawn.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { test } from 'node:test';

import { openEditor } from './session.mjs';
import { parseScript } from './replay.mjs';

const metric = (metrics, name) => metrics.find((m) => m.name === name).value;

test('at rest for 5 s the page runs no script and draws no frame', { timeout: 30000 }, async (t) => {
  const editor = await openEditor(t);
  // The start-up's last work first: a first visit's service worker fetches
  // the build once the page has loaded, and then takes the page over.
  await editor.page.evaluate(`new Promise((resolve) => {
    const controlled = () => navigator.serviceWorker.controller ? resolve(true)
      : navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true), { once: true });
    navigator.serviceWorker.ready.then(controlled);
  })`);
  // The demo world loaded and the pointer over it, its cell outlined.
  await editor.replayer.run(parseScript('key 13\nclick 260 140\ntype demo.wld\nenter\nmove 100 60\n'));
  const framesBefore = await editor.page.evaluate('pavonel.framesDrawn()');
  await editor.page.send('Performance.enable', { timeDomain: 'threadTicks' });
  const before = (await editor.page.send('Performance.getMetrics')).metrics;
  await sleep(5000);
  const after = (await editor.page.send('Performance.getMetrics')).metrics;
  const framesAfter = await editor.page.evaluate('pavonel.framesDrawn()');
  const delta = (name) => metric(after, name) - metric(before, name);
  assert.equal(delta('ScriptDuration'), 0, 'no script ran');
  assert.equal(delta('LayoutCount') + delta('RecalcStyleCount'), 0, 'nothing was laid out');
  assert.equal(framesAfter, framesBefore, 'no frame drawn');
  // What is left is the browser answering these questions: well under 1 %.
  assert.ok(delta('TaskDuration') < 0.05, `main thread busy ${delta('TaskDuration')} s`);
});
