// Offline and installable: the service worker keeps the build, so that the
// page starts with its folder when the server is gone, and a changed build
// takes its place once the server is back; the manifest makes the page
// installable.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { Browser } from './browser.mjs';
import { Replayer } from './replay.mjs';
import { serve } from './server.mjs';
import { listedFiles, scratchFolder, sourceDir, webBuild } from './session.mjs';
import { runCommandLine } from './tools.mjs';

// The body of a PNG's first chunk of that type.
function chunk(png, type) {
  for (let at = 8; at < png.length; at += 12 + png.readUInt32BE(at))
    if (png.toString('latin1', at + 4, at + 8) === type) return png.subarray(at + 8, at + 8 + png.readUInt32BE(at));
  return null;
}

// Until the worker of the page's registration that holds the newest sw.js is
// active; resolves to the build it holds.
const workerActive = `(async () => {
  const registration = await navigator.serviceWorker.register('sw.js');
  await registration.update();
  const worker = registration.installing || registration.waiting;
  if (worker) await new Promise((resolve) => {
    if (worker.state === 'activated') resolve();
    worker.addEventListener('statechange', () => { if (worker.state === 'activated') resolve(); });
  });
  return pavonelInstall.build();
})()`;

test('the page starts offline with its folder, and a new build takes over once the server is back', { timeout: 60000 }, async (t) => {
  const site = scratchFolder(t);
  cpSync(webBuild, site, { recursive: true, filter: (path) => !path.includes('/libraries') && !path.includes('CMakeFiles') });
  let server = await serve(site);
  const { port, url } = server;
  t.after(() => server.close());
  const browser = await Browser.launch({ width: 1240, height: 760 });
  t.after(() => browser.close());
  const page = browser.page;
  const replayer = new Replayer(page);
  const load = async () => {
    await page.navigate(url);
    await replayer.settled();
  };
  await load();
  const first = await page.evaluate(workerActive);
  // The build is named after the version, the one the manifest gives, and
  // the files' contents.
  const version = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8')).version;
  assert.match(first, new RegExp(`^${version.replaceAll('.', '\\.')}-[0-9a-f]{16}$`));
  // A file of the user's own, in the folder.
  await page.evaluate("FS.writeFile('/pavonel/mine.wld', FS.readFile('/pavonel/demo.wld')); pavonel.stored()");
  const folder = await listedFiles(page);
  assert.ok(folder['mine.wld'] > 0);

  // The server goes: the page still opens, the editor draws its picture, and
  // the folder is there.
  await server.close();
  await load();
  assert.ok(await page.evaluate('pavonel.framesDrawn()') > 0, 'the editor draws');
  // The page, its script and its wasm came from the cache by the worker's
  // routes, without the worker's script.
  assert.deepEqual(await page.evaluate(`[...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
    .filter((e) => /\\/(|pavonel\\.js|pavonel\\.wasm)$/.test(e.name)).map((e) => e.workerMatchedSourceType)`),
    ['cache', 'cache', 'cache']);
  assert.deepEqual(await listedFiles(page), folder);
  assert.equal(await page.evaluate('pavonelInstall.build()'), first);

  // A changed build, served again at the same address: its worker takes the
  // old one's place and cache, and the next load is the new build's.
  const index = join(site, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Pavonel</title>', '<title>Pavonel, again</title>'));
  const made = spawnSync('cmake', [`-DBUILD_DIR=${site}`, `-DTEMPLATE=${join(sourceDir, 'web/sw.js.in')}`,
    `-DVERSION=${version}`,
    `-DFILES=${readFileSync(join(site, 'sw.js'), 'utf8').match(/const files = \[(.*)\];/)[1]
      .split(', ').map((f) => f.slice(1, -1)).filter((f) => f !== './').join(',')}`,
    '-P', join(sourceDir, 'web/service_worker.cmake')], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  server = await serve(site, port);
  await load();
  const second = await page.evaluate(workerActive);
  assert.notEqual(second, first);
  assert.deepEqual(await page.evaluate('caches.keys()'), [`pavonel ${url} ${second}`], 'the old cache is gone');
  await load();
  assert.equal(await page.evaluate('document.title'), 'Pavonel, again');
  assert.deepEqual(await listedFiles(page), folder);
});

test('the manifest makes the page installable, with icons in the editor\'s palette', { timeout: 30000 }, async (t) => {
  const server = await serve(webBuild);
  t.after(() => server.close());
  const browser = await Browser.launch({ width: 1240, height: 760 });
  t.after(() => browser.close());
  const page = browser.page;
  await page.navigate(server.url);
  await page.evaluate(workerActive);
  const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = JSON.parse(readFileSync(join(webBuild, 'manifest.webmanifest'), 'utf8'));
  // Each icon is an indexed picture whose colours are the editor's palette,
  // as pavmap palette writes it.
  const swatch = runCommandLine(t, ['pavmap', 'palette', '-o', 'swatch.png']).outputs['swatch.png'];
  for (const icon of manifest.icons) {
    const png = readFileSync(join(webBuild, icon.src));
    const [w, h] = icon.sizes.split('x').map(Number);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [w, h], icon.src);
    assert.ok(chunk(png, 'PLTE').equals(chunk(swatch, 'PLTE')), `${icon.src} is drawn in the editor's palette`);
  }
});
