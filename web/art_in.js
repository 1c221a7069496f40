// Art brought into the folder through pavmap's import: a PNG sheet cut into
// tiles of the size the user gives, or a Tiled map with its tileset files and
// their pictures. Part of the file panel (panel.js), which hands it what it
// shares: the notice, the folder's one way in (keep), the tools.
'use strict';

var pavonelArtIn = (panel) => {
  const byId = (id) => document.getElementById(id);
  const { say, starting, act, folderHere, keep, refusals, readFiles, runTool, extension, baseName } = panel;

  // Files the page is given that are art, not the editor's own: a PNG alone is
  // a sheet; a map comes with its companions.
  const isArt = (name) => ['.png', '.tmx', '.tmj', '.tsx', '.tsj'].includes(extension(name));

  // What a job made, kept in the folder; the notice says what is there, and
  // what could not be kept.
  async function keepOutputs(what, outputs, note = '') {
    if (!await folderHere()) return;
    const { kept, refused } = keep(Object.entries(outputs).map(([name, bytes]) => ({ name, bytes })));
    const done = kept.length ? [`Imported ${what}: ${kept.join(kept.length > 2 ? ', ' : ' and ')} in the folder. ${note}`.trim()] : [];
    say([...done, ...refusals(refused, 'kept')].join('\n'));
  }

  // ---- a PNG sheet ---------------------------------------------------------------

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
      if (result === null) sheetDialog.showModal();
      return;
    }
    await keepOutputs(name, result.outputs, result.message);
  }

  // ---- a Tiled map -------------------------------------------------------------

  // A Tiled map brought in with its companions: its tileset files and their
  // pictures. What is missing is named in pavmap's message.
  async function importMap(files) {
    const maps = files.filter((f) => ['.tmx', '.tmj'].includes(extension(f.name)));
    if (maps.length !== 1) {
      say(maps.length ? 'Bring one map at a time, with its tileset and picture files.'
        : 'No map among the files: pick a .tmx or .tmj file with its .tsx or .tsj and PNG files.');
      return;
    }
    const map = maps[0].name;
    const inputs = Object.fromEntries(files.map((f) => [f.name, f.bytes]));
    const result = await runTool(['pavmap', 'import', map, '-o', baseName(map) + '.wld'], inputs);
    if (result) await keepOutputs(map, result.outputs);
  }

  // Art the user brings in with Add files… or a drop.
  async function bring(fileList) {
    const files = await readFiles(fileList);
    if (files.some((f) => extension(f.name) !== '.png'))
      await importMap(files);
    else if (files.length === 1)
      askTileSize(files[0]);
    else
      say('Bring one PNG sheet at a time, or a map with its tileset and picture files.');
  }

  // ---- wiring ------------------------------------------------------------------

  const sheetChooser = panel.chooser('sheet-chooser', async (files) => {
    starting();
    askTileSize((await readFiles(files))[0]);
  });
  const mapChooser = panel.chooser('map-chooser', async (files) => importMap(await readFiles(files)));
  sheetChooser.accept = '.png';
  mapChooser.accept = '.tmx,.tmj,.tsx,.tsj,.png';
  byId('import-sheet').addEventListener('click', () => { starting(); sheetChooser.click(); });
  byId('import-map').addEventListener('click', () => { starting(); mapChooser.click(); });
  byId('sheet-ok').addEventListener('click', () => { sheetDialog.close(); act(importSheet)(); });
  byId('sheet-cancel').addEventListener('click', () => { sheetDialog.close(); starting(); });

  return { isArt, bring };
};
