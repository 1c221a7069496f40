// The file panel beside the picture: the folder's files, one of them
// selected, with what can be done to it (download, export, convert, rename,
// delete); files brought in (Add files…, the chooser, a drop); the whole
// folder downloaded as one zip and restored from one; the editor's palette
// for paint programs; what the folder takes of the browser's storage; and
// the first steps, until the user closes them. Art brought in through pavmap
// is art_in.js's. Everything pavmap, pavconv or pavzip does runs in the tools
// module (tools.js). What the panel knows of the folder it hears
// from folder.js's listeners, and it reads and writes the folder through it.
'use strict';

var pavonelPanel = (() => {
  const byId = (id) => document.getElementById(id);
  const list = byId('files');
  const message = byId('message');
  let selected = null;   // the selected file's name
  let openWorld = null;  // the world the editor last loaded or saved

  const extension = (name) => (name.match(/\.[^.]*$/) || [''])[0].toLowerCase();
  const baseName = (name) => name.replace(/\.[^.]*$/, '');
  const reason = (error) => (error && error.message) || String(error);

  // ---- the notice ------------------------------------------------------------

  let lead = '';  // what the action said of an earlier part, kept above its latest words
  function say(text) {
    message.textContent = lead && text ? lead + '\n' + text : lead || text;
  }

  // Keeps what an action has said of one part above what it says next.
  function note(text) {
    if (text) lead = lead ? lead + '\n' + text : text;
    say('');
  }

  // Every action starts with a clean slate: the notice of the last one goes.
  function starting() {
    lead = '';
    say('');
    byId('reload-page').hidden = true;
  }

  // An action wired to the page: whatever it throws ends in the notice.
  const act = (work) => (...args) => {
    Promise.resolve().then(() => work(...args)).catch((error) => say(`That was not done: ${reason(error)}.`));
  };

  // Whether the folder can be changed here: once it is read or handed over,
  // it is here, or the notice says that it is not.
  async function folderHere(elsewhere = 'The folder is in another tab: move it here first.') {
    if (await pavonelFolder.settled()) return true;
    say(elsewhere);
    return false;
  }

  // ---- the list ------------------------------------------------------------

  function show(names) {
    if (!names.includes(selected)) selected = null;
    list.replaceChildren();
    let bytes = 0;
    for (const name of names) {
      const size = pavonelFolder.size(name);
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

  // ---- the one way into the folder ---------------------------------------------

  // A name the editor can be given: typed in its boxes (47 characters at
  // most), used as a file in this folder and nowhere else.
  const longestName = 47;
  function nameProblem(name) {
    if (name === '') return 'it is empty';
    if (name.length > longestName) return `it is longer than the ${longestName} characters the editor's boxes hold`;
    if (/[\/\\]/.test(name)) return 'it holds a path separator';
    if (name.includes('..')) return 'it holds ".."';
    if (name.startsWith('.')) return 'it starts with "."';
    if (!/^[\x20-\x7e]+$/.test(name)) return 'the editor cannot type all of its characters';
    return null;
  }

  const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

  // Writes files ([{ name, bytes }]) into the folder under their own names,
  // where the name is one the editor can use; a file that would replace one
  // holding other bytes only after a yes, one that holds the same bytes
  // without a question. Returns the names that are in the folder as given,
  // and the refused ones with why ([name, problem]). The folder must be here.
  function keep(files) {
    const kept = [], refused = [];
    for (const { name, bytes } of files) {
      const problem = nameProblem(name);
      if (problem) {
        refused.push([name, problem]);
        continue;
      }
      const old = pavonelFolder.exists(name) ? pavonelFolder.read(name) : null;
      const unchanged = old !== null && same(old, bytes);
      if (old !== null && !unchanged && !window.confirm(`Replace ${name} in the folder?`)) continue;
      if (!unchanged) pavonelFolder.write(name, bytes);
      kept.push(name);
    }
    return { kept, refused };
  }

  // The notice's lines for refused files, one each.
  const refusals = (refused, what) => refused.map(([name, problem]) => `"${name}" was not ${what}: ${problem}.`);

  const readFiles = (fileList) =>
    Promise.all([...fileList].map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) })));

  // Files the user brings in: the editor's own are added as they are, art
  // is imported (art_in.js).
  async function addFiles(fileList) {
    starting();
    const elsewhere = 'The folder is in another tab: files are added there, or here once it is moved here.';
    if (!await folderHere(elsewhere)) return;
    const art = fileList.filter((f) => artIn.isArt(f.name));
    const files = await readFiles(fileList.filter((f) => !art.includes(f)));
    let said = '';
    if (files.length) {
      if (!await folderHere(elsewhere)) return;  // it moved meanwhile
      const { kept, refused } = keep(files);
      const added = kept.length > 10 ? `Added ${kept.length} files.` : kept.length ? `Added ${kept.join(', ')}.` : [];
      said = [added, ...refusals(refused, 'added')].flat().join('\n');
    }
    if (art.length) {
      note(said);
      await artIn.bring(art);
    } else {
      say(said);
    }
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

  // Every file of the folder, as a job's inputs: a world finds its tile set
  // beside it.
  const folderFiles = () => Object.fromEntries(pavonelFolder.files().map((n) => [n, pavonelFolder.read(n)]));

  // Runs a tool; where it fails, shows its message (through `ownWords`, which
  // may say it in the page's terms) and resolves to null. Where the tools
  // cannot be loaded, the notice says so, with a button to reload, and it
  // resolves to false.
  async function runTool(words, inputs, ownWords = (message) => message) {
    say(`Working: ${words.join(' ')}`);
    let result;
    try {
      result = await pavonelTools.run(words, inputs);
    } catch (error) {
      say(`pavmap and pavconv could not be loaded: ${error.message}. Reload the page to try again.`);
      byId('reload-page').hidden = false;
      return false;
    }
    if (result.status !== 0) {
      say(ownWords(result.message) || `${words[0]} ended with status ${result.status}.`);
      return null;
    }
    say('');
    return result;
  }

  // ---- the whole folder in one zip ---------------------------------------------

  // The archive's name in the tool's job folder, which no file of the folder
  // can have (it starts with "."); the download is named after the day.
  const packedName = '.folder.zip';

  async function downloadAll() {
    starting();
    const names = pavonelFolder.files();
    if (!names.length) {
      say('The folder is empty: there is nothing to download.');
      return;
    }
    const result = await runTool(['pavzip', 'pack', packedName, ...names], folderFiles());
    if (!result) return;
    download(`pavonel-folder-${new Date().toISOString().slice(0, 10)}.zip`, result.outputs[packedName]);
    say(`The ${names.length} files of the folder went into one zip.`);
  }

  // A zip's files into the folder as "Add files…" brings files: under names
  // the editor can use, asking before other bytes replace a file. A zip the
  // tool refuses, or one holding a name the folder cannot have, changes
  // nothing.
  async function restore([file]) {
    starting();
    if (!await folderHere()) return;
    say(`Reading ${file.name}…`);
    const result = await pavonelTools.run(['pavzip', 'unpack', 'restore.zip'],
                                          { 'restore.zip': new Uint8Array(await file.arrayBuffer()) });
    if (result.status !== 0) {
      say(`${file.name} was not restored: ${result.message || 'pavzip ended with status ' + result.status}.`);
      return;
    }
    const files = Object.entries(result.outputs).map(([name, bytes]) => ({ name, bytes }));
    const unusable = files.filter((f) => nameProblem(f.name));
    if (unusable.length) {
      say(`${file.name} was not restored: ` +
          unusable.map((f) => `the entry "${f.name}" cannot be a file of the folder: ${nameProblem(f.name)}`).join('; ') + '.');
      return;
    }
    if (!files.length) {
      say(`${file.name} holds no files.`);
      return;
    }
    if (!await folderHere()) return;  // it moved meanwhile
    const { kept } = keep(files);
    const left = files.length - kept.length;
    say(`Restored ${kept.length} of the ${files.length} files of ${file.name}` +
        (left ? `; ${left} kept as they were.` : '.'));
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
    download(selected, pavonelFolder.read(selected));
  }

  async function renameSelected() {
    starting();
    const from = selected;
    if (!await folderHere() || refusedWhileModified(from, 'renamed')) return;
    const to = window.prompt(`New name for ${from}:`, from);
    if (to === null || to === from) return;
    const problem = nameProblem(to);
    if (problem) {
      say(`${from} was not renamed: "${to}" ${problem.replace(/^it /, '')}.`);
      return;
    }
    if (pavonelFolder.exists(to)) {
      say(`${from} was not renamed: ${to} is in the folder already.`);
      return;
    }
    pavonelFolder.rename(from, to);
    if (openWorld === from) openWorld = to;
    selected = to;
    say(`Renamed ${from} to ${to}.`);
  }

  async function deleteSelected() {
    starting();
    const name = selected;
    if (!await folderHere() || refusedWhileModified(name, 'deleted')) return;
    if (!window.confirm(`Delete ${name} from the folder? It cannot be brought back.`)) return;
    pavonelFolder.remove(name);
    if (openWorld === name) openWorld = null;
    selected = null;
    say(`Deleted ${name}.`);
  }

  async function convertSelected() {
    starting();
    const source = selected;
    const target = baseName(source) + '.til';
    const result = await runTool(['pavconv', source, target], folderFiles());
    if (!result || !await folderHere()) return;
    const { kept, refused } = keep(Object.entries(result.outputs).map(([name, bytes]) => ({ name, bytes })));
    say([...(kept.length ? [`Converted ${source} into ${target}.`] : []), ...refusals(refused, 'kept')].join('\n'));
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

  // A hidden file chooser: what is picked goes to `take`, and the chooser is
  // emptied for the next pick.
  function chooser(id, take) {
    const input = byId(id);
    input.addEventListener('change', () => {
      const files = [...input.files];
      input.value = '';
      if (files.length) act(take)(files);
    });
    return input;
  }

  const artIn = pavonelArtIn({ say, note, starting, act, folderHere, nameProblem, keep, refusals, readFiles, runTool,
                                extension, baseName, chooser });

  const addChooser = chooser('chooser', addFiles);
  byId('add-files').addEventListener('click', () => addChooser.click());
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) act(addFiles)([...e.dataTransfer.files]);
  });
  byId('reload-page').addEventListener('click', () => location.reload());
  byId('download-all').addEventListener('click', act(downloadAll));
  const restoreChooser = chooser('restore-chooser', restore);
  byId('restore').addEventListener('click', () => restoreChooser.click());
  byId('palette').addEventListener('click', act(downloadPalette));
  byId('download').addEventListener('click', act(downloadSelected));
  byId('rename').addEventListener('click', act(renameSelected));
  byId('delete').addEventListener('click', act(deleteSelected));
  byId('convert').addEventListener('click', act(convertSelected));
  const exportDialog = byId('export-dialog');
  byId('export').addEventListener('click', () => { starting(); exportDialog.showModal(); });
  for (const kind of ['png', 'tmx', 'tmj'])
    byId('export-' + kind).addEventListener('click', () => { exportDialog.close(); act(exportSelected)(kind); });
  byId('export-cancel').addEventListener('click', () => exportDialog.close());
  showFirstSteps();
  showActions();

  // The panel is shown a frame after the editor's first picture, which thus
  // reaches the screen without waiting for the panel's layout. Its place
  // beside the picture is kept meanwhile, so the picture does not move.
  pavonelPage.firstPicture.then(() => requestAnimationFrame(() => setTimeout(() => { byId('panel').hidden = false; })));

  pavonelFolder.on('files', show);
  pavonelFolder.on('notice', say);
  pavonelFolder.on('world', (name) => { openWorld = name; });
  // This tab's copy of the folder is no longer the folder.
  pavonelFolder.on('moved', (place) => { if (place === 'away') list.replaceChildren(); });

  return {
    // The world the editor has, as far as the page has seen.
    openWorld: () => openWorld,
  };
})();
