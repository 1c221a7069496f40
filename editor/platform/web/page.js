// The page's side of the browser backend, run before the program starts: the
// canvas and the text console, the queue of input events that the
// program's idle points take in, held while the folder of files (folder.js)
// is not here, and the program's module fetched and started, or the page's
// word on why it could not be.
'use strict';

var pavonelPage = (() => {
  const byId = (id) => document.getElementById(id);
  const screenArea = byId('screen');
  const canvas = byId('picture');
  const context = canvas.getContext('2d', { alpha: false });
  const consoleText = byId('console-text');
  const keyboard = byId('keyboard');  // the page's input, for a touch device's keyboard
  const keyRow = byId('keys');        // the page's Enter, Esc and Backspace buttons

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
  // nothing the user does can reach a file before it. While the folder is in
  // another tab, the program takes no input at all. Resizes of the screen
  // area ahead of any input need not wait.
  let folderAt = 'reading';  // as the folder tells it: 'here', 'away' in another tab, or on its way
  pavonelFolder.on('moved', (place) => {
    folderAt = place;
    if (place === 'away') {
      const kept = events.filter((e) => e.kind === 'resized');
      events.length = 0;
      events.push(...kept);
      buttonsHeld = 0;
      forgetTouch();
    }
    wakeProgram();
  });
  const takesInput = () => running && folderAt !== 'away';
  const deliverable = () => events.length > 0 && (folderAt === 'here' || events[0].kind === 'resized');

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

  // The fields of a page event as the program's PageEvent lays them out, in
  // order: 32-bit integers, and the key's name as UTF-8 text of 32 bytes.
  // The program checks every field's place against its own at its start.
  // The page names an event's kind; the program numbers the kinds, and
  // gives each name its number at its start.
  const eventFields = [
    ['kind', 4], ['x', 4], ['y', 4], ['button', 4], ['down', 4], ['numLock', 4], ['text', 4],
    ['name', 32],
  ];
  const eventLayout = [];  // { field, offset, size }
  let eventSize = 0;
  for (const f of eventFields) {
    eventLayout.push({ field: f[0], offset: eventSize, size: f[1] });
    eventSize += f[1];
  }

  const kindNumbers = { move: 0, button: 0, key: 0, resized: 0 };

  function nextEvent(at) {
    const e = deliverable() && events.shift();
    if (!e) return 0;
    for (const place of eventLayout) {
      const value = place.field === 'kind' ? kindNumbers[e.kind] : e[place.field];
      if (place.size === 4) HEAP32[(at + place.offset) >> 2] = value | 0;
      else stringToUTF8(value || '', at + place.offset, place.size);
    }
    return 1;
  }

  // Throws unless the program places the field where the list does.
  function checkEventField(namePointer, offset, size) {
    const field = UTF8ToString(namePointer);
    const place = eventLayout.find((p) => p.field === field);
    if (!place || place.offset !== offset || place.size !== size)
      throw new Error(`the page event's field ${field} is ${size} bytes at ${offset} in the program, ` +
                      (place ? `${place.size} bytes at ${place.offset} in the page` : 'not in the page'));
  }

  // Takes the program's number for a kind of event; throws for a kind the
  // page does not know.
  function numberEventKind(namePointer, number) {
    const kind = UTF8ToString(namePointer);
    if (!(kind in kindNumbers)) throw new Error(`the page has no event of the program's kind ${kind}`);
    kindNumbers[kind] = number;
  }

  // Throws unless the program's event has the page's size and number of
  // fields, and the program has numbered every kind of the page's.
  function checkEventSize(size, count) {
    if (size !== eventSize || count !== eventLayout.length)
      throw new Error(`the page event is ${size} bytes in ${count} fields in the program, ` +
                      `${eventSize} bytes in ${eventLayout.length} fields in the page`);
    const unnumbered = Object.keys(kindNumbers).filter((k) => !kindNumbers[k]);
    if (unnumbered.length) throw new Error(`the program has no event of the page's kind ${unnumbered.join(', ')}`);
  }

  // The program waits for input once it has done all it was asked: whether a
  // world is modified is settled then, and looked at once the program sleeps.
  function waitEvent() {
    queueMicrotask(guardLeaving);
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

  // DOM button numbers by the bit each has in MouseEvent.buttons.
  const buttonBits = [{ button: 0, bit: 1 }, { button: 2, bit: 2 }, { button: 1, bit: 4 }];
  let buttonsHeld = 0;

  // Where the pointer is, in device pixels from the screen area's top left:
  // the picture's pixels are finer than whole CSS pixels where a CSS pixel
  // is several device pixels.
  function areaPoint(e) {
    const r = screenArea.getBoundingClientRect();
    const perPoint = window.devicePixelRatio || 1;
    return { x: Math.floor((e.clientX - r.left) * perPoint), y: Math.floor((e.clientY - r.top) * perPoint) };
  }

  function taken(e) {
    inputAt = e.timeStamp;
    takenAt = performance.now();
  }

  // Every pointer event of a mouse or a pen carries the buttons held: a
  // change of them is a press or a release, even one that comes with a
  // motion (a second button).
  function takePointer(e) {
    if (!takesInput()) return;
    if (e.pointerType === 'touch') return takeTouch(e);
    taken(e);
    const p = areaPoint(e);
    push({ kind: 'move', x: p.x, y: p.y });
    for (const b of buttonBits) {
      const down = (e.buttons & b.bit) !== 0;
      if (down !== ((buttonsHeld & b.bit) !== 0))
        push({ kind: 'button', x: p.x, y: p.y, button: b.button, down: down ? 1 : 0 });
    }
    buttonsHeld = e.buttons;
  }

  // A finger is a mouse: a tap presses and releases the left button where it
  // touched, a finger that moves first presses it where it touched and drags;
  // one held still for longPressMs, or a second finger on the area while the
  // first has not yet moved, presses the other button. What a touch means is
  // known only once it moves, lifts or stays, so its press waits till then;
  // the pointer goes to the finger at once.
  const longPressMs = 500;
  const touchSlop = 8;  // CSS pixels a finger may wander and still be held still
  let touch = null;     // { id, start, fingers, button (null until known), timer }

  function touchButton(button, down, at) {
    push({ kind: 'button', x: at.x, y: at.y, button, down: down ? 1 : 0 });
  }

  function pressTouch(button) {
    clearTimeout(touch.timer);
    touch.button = button;
    touchButton(button, true, touch.start);
  }

  function takeTouch(e) {
    taken(e);
    const p = areaPoint(e);
    if (e.type === 'pointerdown') {
      if (!touch) {
        touch = { id: e.pointerId, start: p, at: p, fingers: new Set([e.pointerId]), button: null };
        touch.timer = setTimeout(() => pressTouch(2), longPressMs);
        push({ kind: 'move', x: p.x, y: p.y });
      } else {
        touch.fingers.add(e.pointerId);
        if (touch.button === null) pressTouch(2);  // a two-finger tap
      }
      return;
    }
    if (!touch || !touch.fingers.has(e.pointerId)) return;
    const mine = e.pointerId === touch.id;
    if (e.type === 'pointerup' || e.type === 'pointercancel') {
      touch.fingers.delete(e.pointerId);
      if (mine && touch.button === null && e.type === 'pointerup') pressTouch(0);  // a tap
      if (touch.fingers.size) return;
      clearTimeout(touch.timer);
      if (touch.button !== null) touchButton(touch.button, false, touch.at);
      touch = null;
      return;
    }
    if (!mine) return;
    if (touch.button === null) {
      const slop = touchSlop * (window.devicePixelRatio || 1);
      if (Math.hypot(p.x - touch.start.x, p.y - touch.start.y) <= slop) return;
      pressTouch(0);
    }
    touch.at = p;
    push({ kind: 'move', x: p.x, y: p.y });
  }

  function forgetTouch() {
    if (touch) clearTimeout(touch.timer);
    touch = null;
  }

  // Motions as they come, where the browser offers them so, instead of once
  // a frame as pointermove: the cell highlight follows the pointer at once.
  const motion = 'onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove';
  screenArea.addEventListener(motion, takePointer);
  screenArea.addEventListener('pointerdown', (e) => {
    if (!takesInput()) return;  // the page's own buttons, once the program has ended or moved
    screenArea.setPointerCapture(e.pointerId);  // a drag that leaves the area still ends
    e.preventDefault();
    const active = document.activeElement;
    if (active && active !== keyboard && active.blur) active.blur();
    takePointer(e);
  });
  screenArea.addEventListener('pointerup', takePointer);
  screenArea.addEventListener('pointercancel', takePointer);
  screenArea.addEventListener('contextmenu', (e) => e.preventDefault());
  screenArea.addEventListener('mousedown', (e) => { if (takesInput()) e.preventDefault(); });  // no middle-button scrolling

  new ResizeObserver(() => push({ kind: 'resized' })).observe(screenArea);

  // ---- keys ----------------------------------------------------------------

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screenArea.requestFullscreen) screenArea.requestFullscreen().catch(() => {});
  }

  function pushKey(name, text) {
    push({ kind: 'key', name, numLock: 0, text });
  }

  document.addEventListener('keydown', (e) => {
    if (!takesInput() || (e.target instanceof HTMLInputElement && e.target !== keyboard)) return;
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (e.ctrlKey || e.metaKey || e.altKey) return;  // the browser's own shortcuts
    // A touch device's keyboard composing text: what it types comes as input.
    if (e.key === 'Unidentified' || e.key === 'Process' || e.isComposing) return;
    e.preventDefault();
    taken(e);
    const text = e.key.length === 1 ? e.key.charCodeAt(0) : 0;
    // A touch device's keyboard names no physical key: its Enter and
    // Backspace are known by what they do, which those keys' names are.
    push({ kind: 'key', name: e.code || e.key, numLock: e.getModifierState('NumLock') ? 1 : 0, text });
  });

  // While a box reads the keyboard, the page's input has the focus, so that a
  // touch device shows its keyboard. Each change of the input's text reaches
  // the box as the keys that make it: a Backspace for each character taken
  // away at its end, then the characters added (a keyboard that composes
  // words changes them as it goes). The row of buttons gives the keys that
  // such keyboards lack.
  let keyboardOffered = false;
  let typed = '';  // the input's text as the box has had it
  function offerKeyboard(reading) {
    keyboardOffered = reading !== 0;
    keyRow.hidden = !keyboardOffered;
    keyboard.value = typed = '';
    if (keyboardOffered) keyboard.focus({ preventScroll: true });
    else if (document.activeElement === keyboard) keyboard.blur();
  }
  keyboard.addEventListener('input', (e) => {
    const text = keyboard.value;
    if (!takesInput()) return;
    taken(e);
    let common = 0;
    while (common < typed.length && common < text.length && typed[common] === text[common]) ++common;
    for (let k = typed.length; k > common; --k) pushKey('Backspace', 0);
    for (const c of text.slice(common)) pushKey('', c.codePointAt(0));
    typed = text;
  });
  // In full screen the header is gone: the row stands in the screen area,
  // in the black beside the picture, and goes back when full screen ends.
  const keyRowPlace = { parent: keyRow.parentNode, next: keyRow.nextSibling };
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement === screenArea) screenArea.append(keyRow);
    else keyRowPlace.parent.insertBefore(keyRow, keyRowPlace.next);
  });
  for (const button of keyRow.querySelectorAll('button')) {
    // The input keeps the focus, and the touch device its keyboard.
    button.addEventListener('pointerdown', (e) => e.preventDefault());
    button.addEventListener('click', (e) => {
      if (!takesInput()) return;
      taken(e);
      pushKey(button.dataset.key, 0);
      if (keyboardOffered) keyboard.focus({ preventScroll: true });
    });
  }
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
    if (!framesDrawn++) {
      firstPictureAt = pictureAt;
      pictureDrawn();
    }
  }

  // Resolves once the first picture is drawn, or the program has ended
  // without one: what the page shows beside the picture waits for it, so
  // that the picture's first frame waits for nothing else.
  let pictureDrawn;
  const firstPicture = new Promise((resolve) => { pictureDrawn = resolve; });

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
      pictureDrawn();
      guardLeaving();
      byId('ended').hidden = false;
      const waiters = settledWaiters;
      settledWaiters = [];
      waiters.forEach((w) => w());
    }
  }

  function print(text) {
    consoleText.textContent += text + '\n';
  }

  // ---- leaving ---------------------------------------------------------------

  // The browser asks before the page is closed or reloaded while a world is
  // modified. The question is listened for only then: a page without it is
  // left at once, with no round trip to ask it first.
  let guarding = false;
  function askBeforeLeaving(e) {
    e.preventDefault();
    e.returnValue = '';
  }
  function guardLeaving() {
    const unsaved = running && Module._pavonelUnsavedWork() !== 0;
    if (unsaved === guarding) return;
    guarding = unsaved;
    if (unsaved) window.addEventListener('beforeunload', askBeforeLeaving);
    else window.removeEventListener('beforeunload', askBeforeLeaving);
  }
  byId('start-again').addEventListener('click', () => location.reload());

  // ---- starting, or saying why not ---------------------------------------------

  // Fetches and starts a module: resolves to { instance, module }, or
  // rejects with the page's words for what went wrong (the module could not
  // be fetched, came damaged, or would not start), the browser's after them.
  async function instantiate(url, imports) {
    const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
    const trouble = (what, error) => new Error(`${name} ${what} (${(error && error.message) || error})`);
    let response, bytes = null;
    try {
      response = await fetch(url, { credentials: 'same-origin' });
      if (!response.ok) throw new Error(`the server answered ${response.status}`);
      // Compiled as it comes where the server says it is WebAssembly.
      if (response.headers.get('Content-Type') !== 'application/wasm') bytes = await response.arrayBuffer();
    } catch (error) {
      throw trouble('could not be fetched', error);
    }
    try {
      return await (bytes ? WebAssembly.instantiate(bytes, imports) : WebAssembly.instantiateStreaming(response, imports));
    } catch (error) {
      // A body cut short fails the streaming compile as a TypeError.
      if (error instanceof WebAssembly.CompileError) throw trouble('came damaged', error);
      if (error instanceof TypeError) throw trouble('could not be fetched', error);
      throw trouble('would not start', error);
    }
  }

  // The program cannot go on: the page says why, over the screen, with a
  // button to reload. What the folder holds stays as it was last stored.
  let failed = false;
  function fail(text) {
    if (failed) return;
    failed = true;
    running = false;
    if (guarding) window.removeEventListener('beforeunload', askBeforeLeaving);
    guarding = false;
    byId('failed-text').textContent = text;
    byId('failed').hidden = false;
    const waiters = settledWaiters;
    settledWaiters = [];
    waiters.forEach((w) => w());
  }
  byId('reload').addEventListener('click', () => location.reload());

  Module.instantiateWasm = (imports, receive) => {
    instantiate(new URL('pavonel.wasm', document.currentScript.src), imports).then(
      ({ instance, module }) => receive(instance, module),
      (error) => fail(`Pavonel could not start: ${error.message}. Reload the page to try again; ` +
                      'the files of its folder are kept in this browser.'));
    return {};
  };
  // The runtime's own end for a program that aborts, traps or throws.
  const stopped = (what) => fail(`Pavonel has stopped: its program failed (${what}). Reload the page to start ` +
                                 'it again; what it saved is kept in this browser.');
  Module.onAbort = (what) => stopped(String(what || 'it aborted').replace(/^unhandled exception: /, ''));
  Module.quit = (status, toThrow) => {
    if (!(toThrow && toThrow.name === 'ExitStatus')) stopped((toThrow && toThrow.message) || toThrow);
    throw toThrow;
  };

  // What a test or a benchmark asks of the page: whether the program has
  // taken in every event and waits, what is stored, how many frames were
  // drawn and when.
  const status = {
    settled: () => new Promise((resolve) => {
      if ((sleeping && !events.length) || !running) resolve();
      else settledWaiters.push(resolve);
    }),
    // Once the folder is read from IndexedDB and listed.
    folderRead: pavonelFolder.arrived,
    // Once the folder is here (again), after a move from another tab.
    folderHere: pavonelFolder.whenHere,
    // Whether every file written so far is stored (and listed).
    stored: pavonelFolder.stored,
    framesDrawn: () => framesDrawn,
    firstPictureAt: () => firstPictureAt,
    // From the latest input event to the frame it changed (NaN when it changed none).
    inputToPicture: () => (pictureAt >= inputAt ? pictureAt - inputAt : NaN),
    // The part of it after the browser handed the event to the page.
    handlerToPicture: () => (pictureAt >= takenAt ? pictureAt - takenAt : NaN),
    running: () => running,
    // Whether the page says that the program could not start or has stopped.
    failed: () => failed,
  };
  window.pavonel = status;

  Module.print = print;
  Module.printErr = print;

  return {
    nextEvent, checkEventField, numberEventKind, checkEventSize, waitEvent, areaSize, placePicture, present, showDisplay,
    offerKeyboard, firstPicture, instantiate,
  };
})();
