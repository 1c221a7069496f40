// The folder of files the program works in, kept in the browser's IndexedDB:
// read from there before the program may touch it, and each changed file
// stored again at once. The first visit gets the demo files. It runs before
// page.js, which holds the program's input while the folder is not here.
//
// One tab at a time has the folder (a Web Lock): another tab says that
// Pavonel is open elsewhere and can ask for it. The tab that has it stores
// what it has saved, stops writing, and lets it go; the tab that takes it
// reads it afresh from the store first, so that no tab writes back a copy
// older than the store's.
//
// It tells, and the page around the program shows: whoever wants to know
// listens, with pavonelFolder.on(kind, listener), and this script calls
// nothing of theirs. The kinds, and what the listener is given:
//   'notice' (text)   something about the folder the user should read: its
//                     files could not be stored, or read, or the folder taken;
//                     a save kept the file another tab saved under a new name
//   'files' (names)   the names of the folder's files, sorted, once it is
//                     here and after every change
//   'world' (name)    the world file (.wld) the program last opened, or
//                     renamed into place (as a save does), in the folder
//   'moved' (place)   where the folder is: 'reading' it from the store,
//                     'here', 'leaving' for another tab, 'away' in another tab
// A listener of 'files', 'world' or 'moved' hears how things stand at once
// (the files once the folder is first here, the world once there is one).
// The page reads and writes the folder's files through the functions below
// (read, write, rename, remove): what it does there is stored as the
// program's changes are, and is never taken for the program's world.
'use strict';

var pavonelFolder = (() => {
  const folder = '/pavonel';
  const demoFolder = '/demo';
  const seededMark = folder + '/.seeded';
  const lockName = 'pavonel-folder';
  // One entry per file or folder under the folder, keyed by its path:
  // { timestamp, mode, contents }.
  const database = { name: folder, version: 21, store: 'FILE_DATA' };

  const byId = (id) => document.getElementById(id);
  const reason = (error) => (error && error.message) || String(error);

  // ---- the store -----------------------------------------------------------

  let opened = null;
  function openStore() {
    if (!opened) {
      opened = new Promise((resolve, reject) => {
        const request = indexedDB.open(database.name, database.version);
        request.onupgradeneeded = (e) => {
          const db = e.target.result;
          const files = db.objectStoreNames.contains(database.store)
            ? e.target.transaction.objectStore(database.store)
            : db.createObjectStore(database.store);
          if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = (e) => {
          e.preventDefault();
          reject(request.error);
        };
      });
      opened.catch(() => { opened = null; });  // the next use tries again
    }
    return opened;
  }

  function readStore() {
    return openStore().then((db) => new Promise((resolve, reject) => {
      const transaction = db.transaction([database.store], 'readonly');
      const entries = new Map();
      transaction.objectStore(database.store).openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (!cursor) return;
        if (String(cursor.key).startsWith(folder + '/')) entries.set(cursor.key, cursor.value);
        cursor.continue();
      };
      transaction.oncomplete = () => resolve(entries);
      transaction.onabort = () => reject(transaction.error);
    }));
  }

  // Paths under the folder, each folder before what it holds.
  function localPaths(dir = folder) {
    const paths = [];
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      paths.push(path);
      if (FS.isDir(FS.stat(path).mode)) paths.push(...localPaths(path));
    }
    return paths;
  }

  // Makes the folder in memory what the store holds.
  let loading = false;  // what is written meanwhile is not a change to store
  function takeIn(entries) {
    loading = true;
    try {
      for (const path of localPaths().reverse()) {
        if (entries.has(path)) continue;
        if (FS.isDir(FS.stat(path).mode)) FS.rmdir(path);
        else FS.unlink(path);
      }
      for (const path of [...entries.keys()].sort()) {
        const entry = entries.get(path);
        if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
        else if (FS.isFile(entry.mode)) FS.writeFile(path, entry.contents, { canOwn: true });
        else continue;
        FS.chmod(path, entry.mode);
        FS.utime(path, entry.timestamp, entry.timestamp);
      }
    } finally {
      loading = false;
    }
  }

  // What changed in memory and is not stored yet, by path.
  const changed = new Set();
  const inFolder = (path) => path.startsWith(folder + '/');
  function change(path) {
    path = PATH_FS.resolve(path);
    if (!loading && inFolder(path)) changed.add(path);
  }

  // Stores the changed paths in one transaction: all of them, or none and
  // they stay changed.
  function writeChanges() {
    const paths = [...changed];
    changed.clear();
    if (!paths.length) return Promise.resolve();
    return openStore().then((db) => new Promise((resolve, reject) => {
      const transaction = db.transaction([database.store], 'readwrite');
      transaction.oncomplete = () => resolve();
      transaction.onabort = () => reject(transaction.error || new Error('the browser abandoned the write'));
      const files = transaction.objectStore(database.store);
      try {
        for (const path of paths) {
          const mode = FS.analyzePath(path).exists ? FS.stat(path).mode : 0;
          if (FS.isFile(mode) || FS.isDir(mode)) {
            const entry = { timestamp: FS.stat(path).mtime, mode };
            if (FS.isFile(mode)) entry.contents = FS.readFile(path);
            files.put(entry, path);
          } else {
            files.delete(path);
          }
        }
      } catch (error) {  // a put refused at once: none of it is stored
        transaction.onabort = null;
        transaction.abort();
        reject(error);
      }
    })).catch((error) => {
      for (const path of paths) changed.add(path);
      throw error;
    });
  }

  // Store writes, one after the other; each settles once it is done.
  let writes = Promise.resolve();
  let writesPending = 0;
  let quietWaiters = [];
  function wakeQuiet() {
    const waiters = quietWaiters;
    quietWaiters = [];
    waiters.forEach((w) => w());
  }
  function store() {
    ++writesPending;
    const done = writes.then(() => {
      if (where === 'away') throw new Error('the folder is in another tab');
      return writeChanges();
    });
    writes = done.then(() => listFiles(), (error) => {
      tell('notice', 'The files could not be stored in the browser: ' + reason(error));
    }).then(() => {
      if (!--writesPending) wakeQuiet();
    });
    return done;
  }

  // A change the program or the page made, stored as soon as this turn ends.
  let storing = false;
  function storeSoon() {
    if (storing) return;
    storing = true;
    queueMicrotask(() => {
      storing = false;
      store().catch(() => {});  // the failure is said
    });
  }

  // ---- the one watcher of the file system ------------------------------------

  // Every file written, renamed or deleted in the folder is stored: a write
  // once it is closed, or at once where the program flushes it (store_sync.js).
  // The world file the program opens or renames into place is told.
  const writing = new Set();  // streams written and not closed yet
  let own = false;            // the page, not the program, is at work in the folder
  function ownAccess(work) {
    const was = own;
    own = true;
    try {
      return work();
    } finally {
      own = was;
    }
  }
  const nameOf = (path) => path.slice(path.lastIndexOf('/') + 1);

  // The program's files are the folder's own, under names its boxes can
  // hold: the program may not open or rename into a path that leaves the
  // folder (as saving "../x.wld" or "/tmp/y.wld" would, where no reload
  // finds it), nor a name longer than 47 characters. Such a save fails as a
  // disk would refuse it, and the editor says so in its own box.
  const longestName = 47;
  const EACCES = 2, ENAMETOOLONG = 37;  // as the C library numbers them (WASI's numbers)
  let programRuns = false;  // from main on: the runtime's own files are not the program's
  function programMay(path) {
    if (!programRuns || own || loading || typeof path !== 'string') return;
    path = PATH_FS.resolve(path);
    if (path === folder) return;
    if (path.slice(0, path.lastIndexOf('/')) !== folder) throw new FS.ErrnoError(EACCES);
    if (nameOf(path).length > longestName) throw new FS.ErrnoError(ENAMETOOLONG);
  }

  function programUses(path) {
    if (own || loading || typeof path !== 'string') return;
    path = PATH_FS.resolve(path);
    if (inFolder(path) && /\.wld$/i.test(path)) tell('world', nameOf(path));
  }
  function watch() {
    const open = FS.open, write = FS.write, close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.open = function (path) {
      programMay(path);
      const stream = open.apply(this, arguments);
      programUses(path);
      return stream;
    };
    FS.write = function (stream) {
      if (!loading && typeof stream.path === 'string' && inFolder(stream.path)) {
        writing.add(stream);
        change(stream.path);
      }
      return write.apply(this, arguments);
    };
    FS.close = function (stream) {
      const result = close.apply(this, arguments);
      if (writing.delete(stream)) {
        change(stream.path);
        storeSoon();
        wakeQuiet();
      }
      return result;
    };
    FS.rename = function (from, to) {
      programMay(to);
      const result = rename.apply(this, arguments);
      if (!loading) {
        change(from);
        change(to);
        storeSoon();
      }
      programUses(to);
      return result;
    };
    FS.unlink = function (path) {
      const result = unlink.apply(this, arguments);
      if (!loading) {
        change(path);
        storeSoon();
      }
      return result;
    };
  }

  // Once no file is being written and every store write has ended.
  async function quiet() {
    while (writing.size || writesPending || storing) await new Promise((resolve) => quietWaiters.push(resolve));
  }

  // ---- the list ------------------------------------------------------------

  function files() {
    return FS.readdir(folder)
      .filter((name) => !name.startsWith('.'))
      .filter((name) => FS.isFile(FS.stat(folder + '/' + name).mode))
      .sort();
  }

  function listFiles() {
    tell('files', files());
  }

  // ---- listeners -------------------------------------------------------------

  const listeners = { notice: [], files: [], world: [], moved: [] };
  let world = null;  // the last world told
  // Notices told before anyone listened (the store refused as the page
  // loads, before the panel's script runs) go to the first listener.
  const unheard = [];
  function tell(kind, what) {
    if (kind === 'world') world = what;
    if (kind === 'notice' && !listeners.notice.length) unheard.push(what);
    for (const listener of listeners[kind]) listener(what);
  }
  function on(kind, listener) {
    if (!listeners[kind]) throw new Error(`the folder tells of no ${kind}`);
    listeners[kind].push(listener);
    if (kind === 'notice') for (const text of unheard.splice(0)) listener(text);
    if (kind === 'files') here.then(() => listener(files()));
    if (kind === 'world' && world !== null) listener(world);
    if (kind === 'moved') listener(where);
  }

  // ---- one tab at a time -----------------------------------------------------

  // 'reading' the store, 'here' for the program, 'leaving' for another tab
  // (storing the last of it), 'away' in another tab.
  let where = 'reading';
  let isHere;
  const here = new Promise((resolve) => { isHere = resolve; });  // the first arrival
  let demoInPlace;
  const demoReady = new Promise((resolve) => { demoInPlace = resolve; });
  let letGo = null;       // ends this tab's hold of the lock
  let askedToGive = false;  // another tab asked while this one was reading

  const notice = byId('elsewhere');
  const noticeText = byId('elsewhere-text');
  const moveHere = byId('move-here');
  function showNotice(text, button) {
    noticeText.textContent = text;
    moveHere.textContent = button;
    moveHere.disabled = false;
    notice.hidden = false;
  }

  let settleWaiters = [];  // resolved once the folder is here or away
  const settled = () => (where === 'here' || where === 'away' ? Promise.resolve(where === 'here')
    : new Promise((resolve) => settleWaiters.push(resolve)));
  async function whenHere() {
    while (!await settled()) await new Promise((resolve) => settleWaiters.push(resolve));
  }

  function moveTo(place) {
    where = place;
    tell('moved', place);
    if (place === 'here' || place === 'away') {
      const waiters = settleWaiters;
      settleWaiters = [];
      waiters.forEach((w) => w(place === 'here'));
    }
  }

  // The lock is this tab's: the folder is read afresh from the store (the
  // first visit gets the demo files) and handed to the program.
  async function arrive() {
    moveTo('reading');
    let entries = null;
    try {
      entries = await readStore();
    } catch (error) {
      tell('notice', 'The browser keeps no files for this page: ' + reason(error));
    }
    await demoReady;
    if (entries) takeIn(entries);
    if (!FS.analyzePath(seededMark).exists) {
      ownAccess(() => {
        for (const name of FS.readdir(demoFolder).filter((n) => !n.startsWith('.')))
          if (!FS.analyzePath(folder + '/' + name).exists)
            FS.writeFile(folder + '/' + name, FS.readFile(demoFolder + '/' + name));
        FS.writeFile(seededMark, '');
      });
    }
    listFiles();
    notice.hidden = true;
    moveTo('here');
    isHere();
    if (askedToGive) leave();
  }

  // Another tab asks for the folder: what this one has saved is stored, and
  // nothing more is written until it takes the folder back.
  async function leave() {
    askedToGive = where === 'reading';
    if (where !== 'here') return;
    moveTo('leaving');
    await quiet();
    if (changed.size) await store().catch(() => {});
    moveTo('away');
    showNotice('Pavonel\'s folder has moved to another tab. This tab stores nothing until it takes the folder back.',
               'Take it back');
    letGo();
    letGo = null;
  }

  // Where the browser has no locks (a page served over plain http from
  // elsewhere than this machine), every tab has the folder: each still
  // stores only the files it changes.
  const channel = navigator.locks && typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
  if (channel) channel.onmessage = (e) => { if (e.data === 'give') leave(); };

  // Takes the lock: at once if no tab has it, else (asking) once the tab
  // that has it lets go, or (not asking) not at all.
  function takeFolder(ask) {
    if (!channel) {
      arrive();
      return;
    }
    navigator.locks.request(lockName, ask ? {} : { ifAvailable: true }, (lock) => {
      if (!lock) {
        moveTo('away');
        showNotice('Pavonel is open in another tab. Its folder is used by one tab at a time.', 'Move it here');
        return null;
      }
      return new Promise((resolve) => {
        letGo = resolve;
        arrive();
      });
    }).catch((error) => {
      // No locks for this page after all (a frame of another site that the
      // browser gives an origin of its own, say): it has the folder as a
      // page without locks has it.
      tell('notice', 'The folder could not be taken: ' + reason(error));
      arrive();
    });
    if (ask) channel.postMessage('give');
  }

  moveHere.addEventListener('click', () => {
    moveHere.disabled = true;
    noticeText.textContent = 'Moving the folder here…';
    takeFolder(true);
  });

  // Before the program's code is fetched and compiled: the folder is asked
  // for, and read, meanwhile.
  function openFolder() {
    FS.mkdir(folder);
    watch();
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    takeFolder(false);
  }

  // Just before the program starts, with the embedded demo files in place.
  function enterFolder() {
    FS.chdir(folder);
    addOnPreMain(() => { programRuns = true; });
    demoInPlace();
  }

  (Module.preInit = Module.preInit || []).push(openFolder);
  // Put first, so that it runs after the embedded files' own preRun: the
  // runtime runs them in the reverse order of the list.
  (Module.preRun = Module.preRun || []).unshift(enterFolder);

  const pathOf = (name) => folder + '/' + name;

  return {
    on,
    // The names of the folder's files, sorted.
    files,
    // The page's own use of the folder's files, by name.
    exists: (name) => FS.analyzePath(pathOf(name)).exists,
    size: (name) => FS.stat(pathOf(name)).size,
    read: (name) => ownAccess(() => FS.readFile(pathOf(name))),
    write: (name, bytes) => ownAccess(() => FS.writeFile(pathOf(name), bytes)),
    rename: (from, to) => ownAccess(() => FS.rename(pathOf(from), pathOf(to))),
    remove: (name) => ownAccess(() => FS.unlink(pathOf(name))),
    // Whether this tab has the folder now.
    isHere: () => where === 'here',
    // Resolves once the folder is first read from the store, seeded and
    // listed: from then on the program may use it.
    arrived: () => here,
    // Resolves once the folder is here, at once when it is.
    whenHere,
    // Resolves once the folder is either here (true) or in another tab
    // (false): at once, unless it is being read or handed over.
    settled,
    // Resolves once every store write begun so far has ended (and the list
    // shows it).
    stored: async () => {
      while (writesPending || storing) await new Promise((resolve) => quietWaiters.push(resolve));
    },
    // Whether the path is the folder or in it, where a flush means storing.
    holds: (path) => {
      path = PATH_FS.resolve(path);
      return path === folder || inFolder(path);
    },
    // Stores every change now; rejects with the browser's error.
    storeNow: store,
    // The program's save of `saved` found there what another tab had saved
    // since this one read it, and kept that first as `kept`.
    keptCopy: (saved, kept) => tell('notice', `${saved} had been saved in another tab since this one ` +
      `read it: that file is kept as ${kept}, and this tab's world is saved as ${saved}.`),
  };
})();
