// The folder of files the program works in, kept in the browser's IndexedDB:
// read back before the program may touch it, stored again after every write,
// listed for download, and open to files the user brings in. The first visit
// gets the demo files. It runs before page.js, which holds the program's input
// until the folder has arrived.
'use strict';

var pavonelFolder = (() => {
  const folder = '/pavonel';
  const demoFolder = '/demo';
  const seededMark = folder + '/.seeded';

  const byId = (id) => document.getElementById(id);
  const message = byId('message');
  function say(text) {
    message.textContent = text;
  }

  let isHere;
  const here = new Promise((resolve) => { isHere = resolve; });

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
    await here;  // reading the folder would remove what is written before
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
  // first visit gets the demo tile set and world, and the folder is the
  // program's. Until then nothing may be written in the folder, as reading it
  // removes whatever IndexedDB does not hold.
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
    isHere();
  }

  // Just before the program starts, with the embedded demo files in place.
  function enterFolder() {
    FS.chdir(folder);
    folderRead.then(folderArrived);
  }

  (Module.preInit = Module.preInit || []).push(openFolder);
  // Put first, so that it runs after the embedded files' own preRun: the
  // runtime runs them in the reverse order of the list.
  (Module.preRun = Module.preRun || []).unshift(enterFolder);

  return {
    // Resolves once the folder is read from IndexedDB, seeded and listed:
    // from then on the program may use it.
    arrived: () => here,
    // Resolves once every file written so far is stored (and listed).
    stored: () => new Promise((resolve) => {
      if (!syncing) resolve();
      else syncWaiters.push(resolve);
    }),
  };
})();
