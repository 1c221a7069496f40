// The file panel beside the picture: the folder's files, one of them
// selected, with what can be done to it (download, export, convert, rename,
// delete); art brought in through pavmap (PNG sheets, Tiled maps); the
// editor's palette for paint programs; what the folder takes of the
// browser's storage; and the first steps, until the user closes them.
// Everything pavmap or pavconv does runs in the tools module (tools.js).
'use strict';

var pavonelPanel = (() => {
  const byId = (id) => document.getElementById(id);
  const list = byId('files');
  const message = byId('message');
  let selected = null;   // the selected file's name
  let openWorld = null;  // the world the editor last loaded or saved
  let own = false;       // the panel itself is reading or writing the folder

  const folder = () => pavonelFolder.path;
  const pathOf = (name) => folder() + '/' + name;
  const extension = (name) => (name.match(/\.[^.]*$/) || [''])[0].toLowerCase();
  const baseName = (name) => name.replace(/\.[^.]*$/, '');

  function say(text) {
    message.textContent = text;
  }

  // Every action starts with a clean slate: the notice of the last one goes.
  function starting() {
    say('');
  }

  // What changes the folder waits for the tab to have it.
  function folderAway() {
    if (pavonelFolder.isHere()) return false;
    say('The folder is in another tab: move it here first.');
    return true;
  }

  function ownAccess(work) {
    const was = own;
    own = true;
    try {
      return work();
    } finally {
      own = was;
    }
  }

  // ---- the list ------------------------------------------------------------

  function show(names) {
    if (!names.includes(selected)) selected = null;
    list.replaceChildren();
    let bytes = 0;
    for (const name of names) {
      const size = ownAccess(() => FS.stat(pathOf(name)).size);
      bytes += size;
      const item = document.createElement('li');
      item.setAttribute('role', 'option');
      item.setAttribute('aria-selected', String(name === selected));
      item.tabIndex = 0;
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      const sizeText = document.createElement('span');
      sizeText.className = 'size';
      sizeText.textContent = size + ' bytes';
      item.append(label, sizeText);
      // Taken as the button goes down: a list drawn again before it comes up
      // loses no selection.
      item.addEventListener('pointerdown', () => select(name));
      item.addEventListener('keydown', (e) => {
        if (e.key === 'Enter' || e.key === ' ') {
          e.preventDefault();
          select(name);
        }
      });
      list.append(item);
    }
    showActions();
    showStorage(names.length, bytes);
  }

  function select(name) {
    selected = name;
    for (const item of list.children)
      item.setAttribute('aria-selected', String(item.querySelector('.name').textContent === name));
    showActions();
  }

  function showActions() {
    const kind = selected ? extension(selected) : '';
    byId('selection').textContent = selected ? selected : 'No file selected: click one.';
    for (const id of ['download', 'rename', 'delete']) byId(id).disabled = !selected;
    byId('export').disabled = kind !== '.wld';
    byId('convert').disabled = kind !== '.spr';
  }

  // What the folder takes, and what the browser gives the page, when it says.
  let estimating = false;
  function showStorage(count, bytes) {
    const text = byId('storage');
    const summary = `${count} files, ${bytes} bytes`;
    text.textContent = `The folder: ${summary}.`;
    if (!navigator.storage || !navigator.storage.estimate || estimating) return;
    estimating = true;
    navigator.storage.estimate().then((e) => {
      const used = (n) => (n / 1048576).toFixed(1) + ' MB';
      text.textContent = `The folder: ${summary}; this page stores ${used(e.usage)} of the ` +
        `${used(e.quota)} the browser allows it.`;
    }).catch(() => {}).finally(() => { estimating = false; });
  }

  // ---- writing into the folder -----------------------------------------------

  // Writes files made by a tool into the folder, asking before one replaces a
  // file of the same name that holds other bytes. Returns the names that are
  // in the folder as the tool made them.
  function keep(outputs) {
    if (folderAway()) return [];
    const kept = [];
    let changed = false;
    for (const [name, bytes] of Object.entries(outputs)) {
      const problem = pavonelFolder.nameProblem(name);
      if (problem) {
        say(`"${name}" was not kept: ${problem}.`);
        continue;
      }
      const old = ownAccess(() => FS.analyzePath(pathOf(name)).exists ? FS.readFile(pathOf(name)) : null);
      const same = old && old.length === bytes.length && old.every((b, i) => b === bytes[i]);
      if (old && !same && !window.confirm(`Replace ${name} in the folder?`)) continue;
      if (!same) {
        ownAccess(() => FS.writeFile(pathOf(name), bytes));
        changed = true;
      }
      kept.push(name);
    }
    if (changed) pavonelFolder.changed();
    return kept;
  }

  // Every file of the folder, as a job's inputs: a world finds its tile set
  // beside it.
  function folderFiles() {
    return ownAccess(() => Object.fromEntries(pavonelFolder.files().map((n) => [n, FS.readFile(pathOf(n))])));
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes]));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // Runs a tool; on failure shows its message and resolves to null.
  async function runTool(words, inputs) {
    say(`Working: ${words.join(' ')}`);
    const result = await pavonelTools.run(words, inputs);
    if (result.status !== 0) {
      say(result.message || `${words[0]} ended with status ${result.status}.`);
      return null;
    }
    say('');
    return result;
  }

  // ---- the selection's actions -------------------------------------------------

  // The editor's world may not go while it holds changes not saved.
  function refusedWhileModified(name, what) {
    const modified = Module._pavonelUnsavedWork && Module._pavonelUnsavedWork();
    if (name !== openWorld || !modified) return false;
    say(`${name} is open in the editor with changes not saved: save it there before it is ${what}.`);
    return true;
  }

  function downloadSelected() {
    starting();
    download(selected, ownAccess(() => FS.readFile(pathOf(selected))));
  }

  function renameSelected() {
    starting();
    const from = selected;
    if (folderAway() || refusedWhileModified(from, 'renamed')) return;
    const to = window.prompt(`New name for ${from}:`, from);
    if (to === null || to === from) return;
    const problem = pavonelFolder.nameProblem(to);
    if (problem) {
      say(`${from} was not renamed: "${to}" ${problem.replace(/^it /, '')}.`);
      return;
    }
    if (ownAccess(() => FS.analyzePath(pathOf(to)).exists)) {
      say(`${from} was not renamed: ${to} is in the folder already.`);
      return;
    }
    ownAccess(() => FS.rename(pathOf(from), pathOf(to)));
    if (openWorld === from) openWorld = to;
    selected = to;
    pavonelFolder.changed();
    say(`Renamed ${from} to ${to}.`);
  }

  function deleteSelected() {
    starting();
    const name = selected;
    if (folderAway() || refusedWhileModified(name, 'deleted')) return;
    if (!window.confirm(`Delete ${name} from the folder? It cannot be brought back.`)) return;
    ownAccess(() => FS.unlink(pathOf(name)));
    if (openWorld === name) openWorld = null;
    selected = null;
    pavonelFolder.changed();
    say(`Deleted ${name}.`);
  }

  async function convertSelected() {
    starting();
    const source = selected;
    const target = baseName(source) + '.til';
    const result = await runTool(['pavconv', source, target], folderFiles());
    if (!result) return;
    if (keep(result.outputs).length) say(`Converted ${source} into ${target}.`);
  }

  // The world as a picture (pavmap render) or as a Tiled map with its sheet
  // (pavmap export), downloaded.
  async function exportSelected(kind) {
    starting();
    const world = selected;
    const output = baseName(world) + '.' + kind;
    const words = kind === 'png'
      ? ['pavmap', 'render', world, '-o', output]
      : ['pavmap', 'export', world, '-o', output];
    const result = await runTool(words, folderFiles());
    if (!result) return;
    const names = Object.keys(result.outputs).sort((a, b) => (a === output ? -1 : b === output ? 1 : 0));
    for (const name of names) download(name, result.outputs[name]);
    say(`Exported ${world}: ${names.join(' and ')}.`);
  }

  // ---- art in ---------------------------------------------------------------

  const sheetDialog = byId('sheet-dialog');
  let sheetFile = null;  // { name, bytes }

  function askTileSize(file) {
    sheetFile = file;
    byId('sheet-name').textContent = file.name;
    sheetDialog.showModal();
  }

  async function importSheet() {
    starting();
    const { name, bytes } = sheetFile;
    const w = byId('tile-width').value.trim(), h = byId('tile-height').value.trim();
    const words = ['pavmap', 'import', name, '--tile', `${w}x${h}`, '-o', baseName(name) + '.til'];
    if (byId('tile-nearest').checked) words.push('--nearest');
    if (byId('tile-crop').checked) words.push('--crop');
    const result = await runTool(words, { [name]: bytes });
    if (!result) {
      // The command line's message, with the dialog again to try other answers.
      sheetDialog.showModal();
      return;
    }
    const written = keep(result.outputs);
    if (written.length) say(`Imported ${name}: ${written.join(', ')} in the folder. ${result.message}`.trim());
  }

  // A Tiled map brought in with its companions: its tileset files and their
  // pictures. What is missing is named in pavmap's message.
  async function importMap(files) {
    starting();
    const maps = files.filter((f) => ['.tmx', '.tmj'].includes(extension(f.name)));
    if (maps.length !== 1) {
      say(maps.length ? 'Bring one map at a time, with its tileset and picture files.'
        : 'No map among the files: pick a .tmx or .tmj file with its .tsx or .tsj and PNG files.');
      return;
    }
    const map = maps[0].name;
    const inputs = Object.fromEntries(files.map((f) => [f.name, f.bytes]));
    const result = await runTool(['pavmap', 'import', map, '-o', baseName(map) + '.wld'], inputs);
    if (!result) return;
    const written = keep(result.outputs);
    if (written.length) say(`Imported ${map}: ${written.join(' and ')} in the folder.`);
  }

  const readFiles = (fileList) =>
    Promise.all([...fileList].map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) })));

  // Files the page is given that are art, not the editor's own: a PNG alone is
  // a sheet; a map comes with its companions.
  const isArt = (name) => ['.png', '.tmx', '.tmj', '.tsx', '.tsj'].includes(extension(name));

  async function bringArt(fileList) {
    starting();
    const files = await readFiles(fileList);
    if (files.some((f) => extension(f.name) !== '.png'))
      await importMap(files);
    else if (files.length === 1)
      askTileSize(files[0]);
    else
      say('Bring one PNG sheet at a time, or a map with its tileset and picture files.');
  }

  // ---- the palette -------------------------------------------------------------

  async function downloadPalette() {
    starting();
    const output = 'pavonel' + byId('palette-kind').value;
    const result = await runTool(['pavmap', 'palette', '-o', output], {});
    if (!result) return;
    download(output, result.outputs[output]);
    say(`The palette as ${output}: open it in the paint program, draw, then import the drawing.`);
  }

  // ---- first steps -------------------------------------------------------------

  const stepsClosed = 'pavonel.firstStepsClosed';
  function showFirstSteps() {
    let closed = false;
    try {
      closed = localStorage.getItem(stepsClosed) === '1';
    } catch {}
    byId('first-steps').hidden = closed;
    byId('close-steps').addEventListener('click', () => {
      byId('first-steps').hidden = true;
      try {
        localStorage.setItem(stepsClosed, '1');
      } catch {}
    });
  }

  // ---- wiring ------------------------------------------------------------------

  function chooser(id, accept, take) {
    const input = byId(id);
    input.accept = accept;
    input.addEventListener('change', () => {
      const files = [...input.files];
      input.value = '';
      if (files.length) take(files);
    });
    return input;
  }

  const sheetChooser = chooser('sheet-chooser', '.png', async (files) => {
    starting();
    askTileSize((await readFiles(files))[0]);
  });
  const mapChooser = chooser('map-chooser', '.tmx,.tmj,.tsx,.tsj,.png',
    async (files) => importMap(await readFiles(files)));
  byId('import-sheet').addEventListener('click', () => { starting(); sheetChooser.click(); });
  byId('import-map').addEventListener('click', () => { starting(); mapChooser.click(); });
  byId('sheet-ok').addEventListener('click', () => { sheetDialog.close(); importSheet(); });
  byId('sheet-cancel').addEventListener('click', () => { sheetDialog.close(); starting(); });
  byId('palette').addEventListener('click', downloadPalette);
  byId('download').addEventListener('click', downloadSelected);
  byId('rename').addEventListener('click', renameSelected);
  byId('delete').addEventListener('click', deleteSelected);
  byId('convert').addEventListener('click', convertSelected);
  const exportDialog = byId('export-dialog');
  byId('export').addEventListener('click', () => { starting(); exportDialog.showModal(); });
  for (const kind of ['png', 'tmx', 'tmj'])
    byId('export-' + kind).addEventListener('click', () => { exportDialog.close(); exportSelected(kind); });
  byId('export-cancel').addEventListener('click', () => exportDialog.close());
  showFirstSteps();
  showActions();

  // Which world the editor has: the last world file it read or wrote, seen
  // as it opens or renames one in the folder (a save writes a new file and
  // renames it into place). The program reaches files through FS.open alone;
  // whatever the page reads or writes goes through readFile and writeFile.
  function watchEditor() {
    for (const helper of ['readFile', 'writeFile']) {
      const work = FS[helper];
      FS[helper] = function () {
        return ownAccess(() => work.apply(this, arguments));
      };
    }
    const open = FS.open, rename = FS.rename;
    const isWorld = (path) => typeof path === 'string' && extension(path) === '.wld';
    const name = (path) => path.split('/').pop();
    FS.open = function (path) {
      const stream = open.apply(this, arguments);
      if (!own && isWorld(path)) openWorld = name(path);
      return stream;
    };
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (!own && isWorld(to)) openWorld = name(to);
      return result;
    };
  }

  // The panel is shown a frame after the editor's first picture, which thus
  // reaches the screen without waiting for the panel's layout. Its place
  // beside the picture is kept meanwhile, so the picture does not move.
  pavonelPage.firstPicture.then(() => requestAnimationFrame(() => setTimeout(() => { byId('panel').hidden = false; })));

  document.addEventListener('DOMContentLoaded', () => {
    pavonelFolder.onChange(show);
    pavonelFolder.arrived().then(watchEditor);
  });

  return {
    isArt,
    bringArt,
    starting,
    // The world the editor has, as far as the page has seen.
    openWorld: () => openWorld,
  };
})();
