// What the page tests share: the browser build served to a Chromium of the
// test's own, pavonel-headless in a scratch folder of its own, and the
// comparison of the two.
import { spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Browser } from './browser.mjs';
import { readRgbPng } from './png.mjs';
import { Replayer, parseScript } from './replay.mjs';
import { serve } from './server.mjs';

export const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const webBuild = resolve(process.env.PAVONEL_WEB_BUILD || join(sourceDir, 'build-web'));
export const headlessProgram = resolve(
  process.env.PAVONEL_HEADLESS || join(sourceDir, 'build/editor/app/pavonel-headless'));
export const demoFiles = ['demo.til', 'demo.wld'].map((n) => join(sourceDir, 'samples', n));

export function scratchFolder(t) {
  const dir = mkdtempSync(join(tmpdir(), 'pavonel-page-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// A browser on the served build, its page at the editor; both end with the test.
// The window's size leaves the screen area 960 x 720: the picture three times
// its size, so that every screen pixel is whole pixels of the page.
// `onNewDocument` is a script the page runs before its own, at every load.
// `openTab()` opens the editor in another tab of the same browser, alike.
// `site` is the folder served, the browser build by default.
export async function openEditor(t, { onNewDocument, site = webBuild } = {}) {
  const server = await serve(site);
  t.after(() => server.close());
  const browser = await Browser.launch({ width: 1240, height: 760 });
  t.after(() => browser.close());
  const open = async (page) => ({
    browser, server, url: server.url, ...await openPage(page, server.url, onNewDocument),
    openTab: async () => open(await browser.newTab()),
  });
  return open(browser.page);
}

async function openPage(page, url, onNewDocument) {
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1240, height: 760, deviceScaleFactor: 1, mobile: false });
  const problems = [];
  let failStart;
  const startFailed = new Promise((resolve, reject) => { failStart = reject; });
  startFailed.catch(() => {});
  page.on('Runtime.exceptionThrown', (e) => {
    problems.push(e.exceptionDetails.exception?.description || e.exceptionDetails.text);
    failStart(new Error(`the page threw: ${problems.at(-1)}`));
  });
  if (onNewDocument) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: onNewDocument });
  await page.navigate(url);
  const replayer = new Replayer(page);
  // A program that throws as it starts never settles: say what it threw.
  await Promise.race([replayer.settled(), startFailed]);
  const area = await page.evaluate(
    '(() => { const s = document.getElementById("screen"); return [s.clientWidth, s.clientHeight]; })()');
  if (area[0] !== 960 || area[1] !== 720) throw new Error(`the screen area is ${area.join(' x ')}, not 960 x 720`);
  return { page, replayer, problems };
}

// pavonel-headless on a script in a folder holding the demo files and extra
// ones ({name: bytes}); every dump of the script is taken as a shot, so that
// the page's canvas can be compared with it. Returns the folder.
export function runHeadless(t, scriptText, extra = {}) {
  const dir = scratchFolder(t);
  for (const f of demoFiles) copyFileSync(f, join(dir, f.split('/').pop()));
  for (const [name, bytes] of Object.entries(extra)) writeFileSync(join(dir, name), bytes);
  const script = scriptText.replace(/^(\s*)dump(\s)/gm, '$1shot$2');
  const run = spawnSync(headlessProgram, [], { cwd: dir, input: script, encoding: 'utf8' });
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`pavonel-headless ended with ${run.status}: ${run.stderr}`);
  return dir;
}

// pavonel-headless on a script, as runHeadless runs it, in a folder on a
// small file system of its own (a tmpfs in a mount namespace of its own) that
// the demo files and a filler leave full: no file can be saved there. Its
// shots go to the folder it returns; null where no such file system can be
// made (it takes root or user namespaces).
export function runHeadlessOnFullDisk(t, scriptText) {
  const disk = scratchFolder(t);
  const shots = scratchFolder(t);
  const script = scriptText.replace(/^(\s*)(shot|dump)\s+(\S+)/gm, (m, space, word, name) => `${space}shot ${join(shots, name)}`);
  const fill = 'mount -t tmpfs -o size=64k tmpfs "$0" && cp "$2" "$3" "$0"/ && cd "$0" && ' +
               '{ cat /dev/zero > filler 2>/dev/null; exec "$1"; }';
  const run = spawnSync('unshare', ['--mount', '--propagation', 'private', 'sh', '-c', fill, disk, headlessProgram, ...demoFiles],
                        { input: script, encoding: 'utf8' });
  if (run.error || /unshare|mount/.test(run.stderr)) return null;
  if (run.status !== 0) throw new Error(`pavonel-headless ended with ${run.status}: ${run.stderr}`);
  return shots;
}

// pavonel-headless on a script, as runHeadless runs it, as an unprivileged
// user in a folder of its own on a file system of its own, where nothing
// outside the folder may be written (its parent, /tmp): a save that leaves
// the folder fails with "Permission denied", as the page refuses one. Its
// shots go to the folder it returns; null where it cannot be made so (it
// takes root, mount namespaces and setpriv).
export function runHeadlessFenced(t, scriptText) {
  const disk = scratchFolder(t);
  const shots = scratchFolder(t);
  chmodSync(shots, 0o777);
  const script = scriptText.replace(/^(\s*)(shot|dump)\s+(\S+)/gm, (m, space, word, name) => `${space}shot ../shots/${name}`);
  // The program is copied in beside the folder too: where the build is under
  // /tmp, the tmpfs mounted there would hide it.
  const fence = 'mount -t tmpfs -o size=64m,mode=0755 tmpfs "$0" && mkdir -m 0777 "$0/work" "$0/shots" && ' +
                'mkdir "$0/bin" && cp "$1" "$0/bin/" && ' +
                'mount --bind "$2" "$0/shots" && cp "$3" "$4" "$0/work"/ && cd "$0/work" && ' +
                'mount -t tmpfs -o size=1m,mode=0755 tmpfs /tmp && ' +
                'exec setpriv --reuid=65534 --regid=65534 --clear-groups "../bin/${1##*/}"';
  const run = spawnSync('unshare', ['--mount', '--propagation', 'private', 'sh', '-c', fence, disk, headlessProgram, shots, ...demoFiles],
                        { input: script, encoding: 'utf8' });
  if (run.error || /unshare|mount|setpriv/.test(run.stderr)) return null;
  if (run.status !== 0) throw new Error(`pavonel-headless ended with ${run.status}: ${run.stderr}`);
  return shots;
}

// Replays the script on the page and compares every shot and dump with the
// shot pavonel-headless wrote at the same point; returns the names compared.
// `before` is what pavonel-headless runs first, for what the page has been
// through already by other means.
export async function replayAgainstHeadless(t, editor, scriptText, extra = {}, before = '') {
  const dir = runHeadless(t, before + scriptText, extra);
  const compared = [];
  const mismatches = [];
  await editor.replayer.run(parseScript(scriptText), async (name, picture) => {
    const expected = readRgbPng(join(dir, name)).rgb;
    compared.push(name);
    if (!picture.equals(expected)) {
      let differing = 0, first = -1;
      for (let i = 0; i < expected.length; i += 3)
        if (expected.compare(picture, i, i + 3, i, i + 3) !== 0) {
          ++differing;
          if (first < 0) first = i / 3;
        }
      mismatches.push(`${name}: ${differing} pixels differ, the first at (${first % 320}, ${Math.floor(first / 320)})`);
    }
  });
  return { compared, mismatches, dir };
}

export const readBytes = (path) => readFileSync(path);

// Every file of the page's folder, by name, as base64, as the page read them
// from the store (the page's own among them, and anything a save left behind),
// once the folder is here.
export function folderFiles(page) {
  return page.evaluate(`pavonel.folderHere().then(() => Object.fromEntries(FS.readdir('/pavonel')
    .filter((n) => n !== '.' && n !== '..')
    .map((n) => [n, btoa(String.fromCharCode(...FS.readFile('/pavonel/' + n)))])))`);
}

// Resolves once the text of the element matches the pattern (a RegExp source).
export function waitForText(page, selector, pattern) {
  return page.evaluate(`new Promise((resolve) => {
    const element = document.querySelector(${JSON.stringify(selector)});
    const pattern = new RegExp(${JSON.stringify(pattern)});
    const check = () => {
      if (!pattern.test(element.textContent)) return false;
      resolve(element.textContent);
      return true;
    };
    if (check()) return;
    const watch = new MutationObserver(() => { if (check()) watch.disconnect(); });
    watch.observe(element, { childList: true, subtree: true, characterData: true });
  })`);
}

// The files the page lists, by name, with their sizes, once it has read its folder.
export function listedFiles(page) {
  return page.evaluate(`pavonel.folderRead().then(() => Object.fromEntries([...document.querySelectorAll('#files li')].map((li) =>
    [li.querySelector('.name').textContent, parseInt(li.querySelector('.size').textContent, 10)])))`);
}

// A real click of the left button at the middle of an element of the page,
// scrolled into view first, as a user would, once it is shown and stands
// still: the element's place is taken when two frames in a row find it
// (looked up afresh, as the page may draw it anew) in the same place, with a
// size.
export async function clickElement(page, selector) {
  const r = await page.evaluate(`new Promise((resolve) => {
    let last = '';
    const look = () => {
      const element = document.querySelector(${JSON.stringify(selector)});
      element.scrollIntoView({ block: 'nearest' });
      const box = element.getBoundingClientRect();
      const place = JSON.stringify(box);
      if (place === last && box.width > 0 && box.height > 0) resolve(box.toJSON());
      else {
        last = place;
        requestAnimationFrame(look);
      }
    };
    look();
  })`);
  const at = { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...at });
  await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...at, button: 'left', buttons: 1, clickCount: 1 });
  await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...at, button: 'left', buttons: 0, clickCount: 1 });
}

// A tile set of `count` tiles of w x h, each pixel its own colour.
export function tileSet(w, h, count) {
  const header = Buffer.alloc(20);
  header.write('TILE FILE', 0, 'latin1');
  header[17] = 1;
  header[18] = w;
  header[19] = h;
  const tiles = Buffer.alloc(w * h * count);
  for (let i = 0; i < tiles.length; ++i) tiles[i] = 32 + (i * 7) % 200;
  return Buffer.concat([header, tiles]);
}
