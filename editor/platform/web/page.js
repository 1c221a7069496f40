// The page's side of the browser backend, run before the program starts: the
// canvas and the text console, the queue of input events that the program's
// idle points take in, and the folder of files the program works in, kept in
// the browser's IndexedDB and offered for download.
'use strict';

var pavonelPage = (() => {
  const folder = '/pavonel';
  const demoFolder = '/demo';
  const seededMark = folder + '/.seeded';

  const byId = (id) => document.getElementById(id);
  const screenArea = byId('screen');
  const canvas = byId('picture');
  const context = canvas.getContext('2d', { alpha: false });
  const consoleText = byId('console-text');

  // ---- input events, waiting for the program's idle points --------------

  const events = [];
  let wake = null;        // resolves the program's wait for an event
  let sleeping = false;   // the program waits in idle for an event it can take
  let settledWaiters = [];
  let framesDrawn = 0;
  let firstPictureAt = NaN;  // ms since the navigation began
  let inputAt = NaN;         // when the latest input event happened
  let takenAt = NaN;         // when the page's handler took it in
  let pictureAt = NaN;       // when the latest frame was drawn

  // The program starts before its folder is back from IndexedDB, and shows its
  // banner meanwhile; input waits in the queue until the folder is there, so
  // nothing the user does can reach a file before it. Resizes of the screen
  // area ahead of any input need not wait.
  let folderReady = false;
  let folderIsReady;
  const folderDone = new Promise((resolve) => { folderIsReady = resolve; });
  const deliverable = () => events.length > 0 && (folderReady || events[0].kind === kinds.resized);

  function wakeProgram() {
    if (wake && deliverable()) {
      const w = wake;
      wake = null;
      sleeping = false;
      w();
    }
  }

  function push(event) {
    events.push(event);
    wakeProgram();
  }

  function nextEvent(at) {
    const e = deliverable() && events.shift();
    if (!e) return 0;
    const i = at >> 2;
    HEAP32[i] = e.kind;
    HEAP32[i + 1] = e.x | 0;
    HEAP32[i + 2] = e.y | 0;
    HEAP32[i + 3] = e.button | 0;
    HEAP32[i + 4] = e.down | 0;
    HEAP32[i + 5] = e.numLock | 0;
    HEAP32[i + 6] = e.text | 0;
    stringToUTF8(e.name || '', at + 28, 32);
    return 1;
  }

  function waitEvent() {
    if (deliverable()) return Promise.resolve();
    return new Promise((resolve) => {
      wake = resolve;
      sleeping = true;
      if (events.length) return;  // held until the folder is there
      const waiters = settledWaiters;
      settledWaiters = [];
      waiters.forEach((w) => w());
    });
  }

  // ---- the pointer ---------------------------------------------------------

  const kinds = { move: 1, button: 2, key: 3, resized: 4 };
  // DOM button numbers by the bit each has in MouseEvent.buttons.
  const buttonBits = [{ button: 0, bit: 1 }, { button: 2, bit: 2 }, { button: 1, bit: 4 }];
  let buttonsHeld = 0;

  function areaPoint(e) {
    const r = screenArea.getBoundingClientRect();
    return { x: Math.floor(e.clientX - r.left), y: Math.floor(e.clientY - r.top) };
  }

  // Every pointer event carries the buttons held: a change of them is a press
  // or a release, even one that comes with a motion (a second button).
  function takePointer(e) {
    if (!running) return;
    inputAt = e.timeStamp;
    takenAt = performance.now();
    const p = areaPoint(e);
    push({ kind: kinds.move, x: p.x, y: p.y });
    for (const b of buttonBits) {
      const down = (e.buttons & b.bit) !== 0;
      if (down !== ((buttonsHeld & b.bit) !== 0))
        push({ kind: kinds.button, x: p.x, y: p.y, button: b.button, down: down ? 1 : 0 });
    }
    buttonsHeld = e.buttons;
  }

  // Motions as they come, where the browser offers them so, instead of once
  // a frame as pointermove: the cell highlight follows the pointer at once.
  const motion = 'onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove';
  screenArea.addEventListener(motion, takePointer);
  screenArea.addEventListener('pointerdown', (e) => {
    if (!running) return;  // the page's own buttons, once the program has ended
    screenArea.setPointerCapture(e.pointerId);  // a drag that leaves the area still ends
    e.preventDefault();
    if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
    takePointer(e);
  });
  screenArea.addEventListener('pointerup', takePointer);
  screenArea.addEventListener('pointercancel', takePointer);
  screenArea.addEventListener('contextmenu', (e) => e.preventDefault());
  screenArea.addEventListener('mousedown', (e) => { if (running) e.preventDefault(); });  // no middle-button scrolling

  new ResizeObserver(() => push({ kind: kinds.resized })).observe(screenArea);

  // ---- keys ----------------------------------------------------------------

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screenArea.requestFullscreen) screenArea.requestFullscreen().catch(() => {});
  }

  document.addEventListener('keydown', (e) => {
    if (!running || e.target instanceof HTMLInputElement) return;
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (e.ctrlKey || e.metaKey || e.altKey) return;  // the browser's own shortcuts
    e.preventDefault();
    inputAt = e.timeStamp;
    takenAt = performance.now();
    const text = e.key.length === 1 ? e.key.charCodeAt(0) : 0;
    push({ kind: kinds.key, name: e.code, numLock: e.getModifierState('NumLock') ? 1 : 0, text });
  });
  byId('full-screen').addEventListener('click', toggleFullScreen);

  // ---- the display -----------------------------------------------------------

  const image = new ImageData(320, 200);

  // Copies the rectangles (x, y, width, height as 32-bit integers) of the
  // program's RGBA pixels onto the canvas.
  function present(at, rects, count) {
    for (let k = 0; k < count; ++k) {
      const r = (rects >> 2) + 4 * k;
      const x = HEAP32[r], y = HEAP32[r + 1], width = HEAP32[r + 2], height = HEAP32[r + 3];
      for (let row = y; row < y + height; ++row) {
        const from = at + 4 * (row * 320 + x);
        image.data.set(HEAPU8.subarray(from, from + 4 * width), 4 * (row * 320 + x));
      }
      context.putImageData(image, 0, 0, x, y, width, height);
    }
    pictureAt = performance.now();
    if (!framesDrawn++) firstPictureAt = pictureAt;
  }

  function areaSize(width, height, pixelsPerPoint) {
    HEAP32[width >> 2] = screenArea.clientWidth;
    HEAP32[height >> 2] = screenArea.clientHeight;
    HEAPF32[pixelsPerPoint >> 2] = window.devicePixelRatio || 1;
  }

  function placePicture(x, y, width, height, pixelsPerPoint) {
    const s = canvas.style;
    s.left = x / pixelsPerPoint + 'px';
    s.top = y / pixelsPerPoint + 'px';
    s.width = width / pixelsPerPoint + 'px';
    s.height = height / pixelsPerPoint + 'px';
  }

  let running = true;

  function showDisplay(graphics) {
    canvas.hidden = !graphics;
    if (!graphics) {
      // Text mode: the program is ending; what it prints next is its farewell.
      running = false;
      byId('ended').hidden = false;
      const waiters = settledWaiters;
      settledWaiters = [];
      waiters.forEach((w) => w());
    }
  }

  function print(text) {
    consoleText.textContent += text + '\n';
  }

  // ---- the folder --------------------------------------------------------------

  const message = byId('message');
  function say(text) {
    message.textContent = text;
  }

  let syncing = false;
  let syncAgain = false;
  let syncWaiters = [];
  // Writes the folder to IndexedDB; the list shows what was written.
  function sync() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) say('The files could not be stored in the browser: ' + error);
      if (syncAgain) {
        syncAgain = false;
        sync();
      } else {
        listFiles();
        const waiters = syncWaiters;
        syncWaiters = [];
        waiters.forEach((w) => w());
      }
    });
  }

  // Every file the program writes, renames or deletes is stored at once: once
  // a save has ended, a reload finds it.
  let written = false;
  function watchWrites() {
    const write = FS.write, close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.write = function () { written = true; return write.apply(this, arguments); };
    FS.close = function () {
      const result = close.apply(this, arguments);
      if (written) { written = false; sync(); }
      return result;
    };
    FS.rename = function () { const r = rename.apply(this, arguments); sync(); return r; };
    FS.unlink = function () { const r = unlink.apply(this, arguments); sync(); return r; };
  }

  function files() {
    return FS.readdir(folder)
      .filter((name) => !name.startsWith('.'))
      .filter((name) => FS.isFile(FS.stat(folder + '/' + name).mode))
      .sort();
  }

  let downloadUrl = null;
  function listFiles() {
    const list = byId('files');
    list.replaceChildren();
    for (const name of files()) {
      const path = folder + '/' + name;
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.textContent = 'Download';
      link.download = name;
      link.href = '#';
      link.addEventListener('click', () => {
        if (downloadUrl) URL.revokeObjectURL(downloadUrl);
        downloadUrl = URL.createObjectURL(new Blob([FS.readFile(path)]));
        link.href = downloadUrl;
      });
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = FS.stat(path).size + ' bytes';
      item.append(label, size, link);
      list.append(item);
    }
  }

  // A name the editor can be given: typed in its boxes, used as a file in
  // this folder and nowhere else.
  function nameProblem(name) {
    if (name === '') return 'it is empty';
    if (/[\/\\]/.test(name)) return 'it holds a path separator';
    if (name.includes('..')) return 'it holds ".."';
    if (name.startsWith('.')) return 'it starts with "."';
    if (!/^[\x20-\x7e]+$/.test(name)) return 'the editor cannot type all of its characters';
    return null;
  }

  async function addFiles(list) {
    await folderDone;  // reading the folder would remove what is written before
    const added = [];
    for (const file of list) {
      const problem = nameProblem(file.name);
      if (problem) {
        say('"' + file.name + '" was not added: ' + problem + '.');
        continue;
      }
      const path = folder + '/' + file.name;
      if (FS.analyzePath(path).exists && !window.confirm('Replace ' + file.name + ' in the folder?')) continue;
      FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
      added.push(file.name);
    }
    if (added.length) {
      say('Added ' + added.join(', ') + '.');
      sync();
    }
  }

  const chooser = byId('chooser');
  byId('add-files').addEventListener('click', () => chooser.click());
  chooser.addEventListener('change', () => {
    addFiles([...chooser.files]).finally(() => { chooser.value = ''; });
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) addFiles([...e.dataTransfer.files]);
  });

  // The folder comes back from IndexedDB while the program's code is fetched
  // and compiled, and while the program starts: reading it takes longest on a
  // first visit, when the browser creates the database.
  let folderRead = null;
  function openFolder() {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    folderRead = new Promise((resolve) => FS.syncfs(true, (error) => {
      if (error) say('The browser keeps no files for this page: ' + error);
      resolve();
    }));
  }

  // Once the folder is read and the embedded demo files are in place: the
  // first visit gets the demo tile set and world, and the input held so far
  // goes to the program. Until then nothing may be written in the folder, as
  // reading it removes whatever IndexedDB does not hold.
  function folderArrived() {
    if (!FS.analyzePath(seededMark).exists) {
      for (const name of FS.readdir(demoFolder).filter((n) => !n.startsWith('.')))
        if (!FS.analyzePath(folder + '/' + name).exists)
          FS.writeFile(folder + '/' + name, FS.readFile(demoFolder + '/' + name));
      FS.writeFile(seededMark, '');
      sync();
    }
    watchWrites();
    listFiles();
    folderReady = true;
    folderIsReady();
    wakeProgram();
  }

  // Just before the program starts, with the embedded demo files in place.
  function enterFolder() {
    FS.chdir(folder);
    folderRead.then(folderArrived);
  }

  // ---- leaving ---------------------------------------------------------------

  window.addEventListener('beforeunload', (e) => {
    if (running && Module._pavonelUnsavedWork && Module._pavonelUnsavedWork()) {
      e.preventDefault();
      e.returnValue = '';
    }
  });
  byId('start-again').addEventListener('click', () => location.reload());

  // What a test or a benchmark asks of the page: whether the program has
  // taken in every event and waits, what is stored, how many frames were
  // drawn and when.
  const status = {
    settled: () => new Promise((resolve) => {
      if ((sleeping && !events.length) || !running) resolve();
      else settledWaiters.push(resolve);
    }),
    // Once the folder is read from IndexedDB and listed.
    folderRead: () => folderDone,
    // Whether every file written so far is stored (and listed).
    stored: () => new Promise((resolve) => {
      if (!syncing) resolve();
      else syncWaiters.push(resolve);
    }),
    framesDrawn: () => framesDrawn,
    firstPictureAt: () => firstPictureAt,
    // From the latest input event to the frame it changed (NaN when it changed none).
    inputToPicture: () => (pictureAt >= inputAt ? pictureAt - inputAt : NaN),
    // The part of it after the browser handed the event to the page.
    handlerToPicture: () => (pictureAt >= takenAt ? pictureAt - takenAt : NaN),
    running: () => running,
  };
  window.pavonel = status;

  Module.print = print;
  Module.printErr = print;
  (Module.preInit = Module.preInit || []).push(openFolder);
  // Put first, so that it runs after the embedded files' own preRun: the
  // runtime runs them in the reverse order of the list.
  (Module.preRun = Module.preRun || []).unshift(enterFolder);

  return { nextEvent, waitEvent, areaSize, placePicture, present, showDisplay };
})();
