// Art brought into the folder through pavmap's import: a PNG sheet cut into
// tiles of the size the user gives, or a Tiled map with its tileset files and
// their pictures. Part of the file panel (panel.js), which hands it what it
// shares: the notice, the folder's one way in (keep), the tools.
'use strict';

var pavonelArtIn = (panel) => {
  const byId = (id) => document.getElementById(id);
  const { say, note, starting, act, folderHere, nameProblem, keep, refusals, readFiles, runTool, extension, baseName } = panel;

  // Files the page is given that are art, not the editor's own: a PNG alone is
  // a sheet; a map comes with its companions.
  const isArt = (name) => ['.png', '.tmx', '.tmj', '.tsx', '.tsj'].includes(extension(name));

  // What an import made, kept in the folder, all of it or none: a world
  // without the tile set it names is no import. The notice says what is
  // there, or what could not be kept.
  async function keepOutputs(what, outputs, note = '') {
    if (!await folderHere()) return;
    const files = Object.entries(outputs).map(([name, bytes]) => ({ name, bytes }));
    const refused = files.map(({ name }) => [name, nameProblem(name)]).filter(([, problem]) => problem);
    if (refused.length) {
      say([`${what} was not imported:`, ...refusals(refused, 'kept')].join('\n'));
      return;
    }
    const { kept } = keep(files);
    if (kept.length) say(`Imported ${what}: ${kept.join(kept.length > 2 ? ', ' : ' and ')} in the folder. ${note}`.trim());
  }

  // A file whose name holds a folder cannot be handed to pavmap beside the
  // others: the notice names it; the rest go on.
  const inFolder = (f) => !/[\/\\]/.test(f.name);
  function usable(files) {
    note(refusals(files.filter((f) => !inFolder(f)).map((f) => [f.name, 'it holds a path separator']), 'used').join('\n'));
    return files.filter(inFolder);
  }

  // ---- a PNG sheet ---------------------------------------------------------------

  const sheetDialog = byId('sheet-dialog');
  let sheetFile = null;  // { name, bytes }

  // pavmap's refusals of a sheet, its options named as the dialog's choices.
  const sheetWords = (message) => message
    .replace('(--nearest takes the nearest entry)',
      '(choose that colours not in the palette take the nearest entry, or are dithered)')
    .replace('(--nearest and --dither decide it by --alpha-threshold)',
      '(choose that colours not in the palette take the nearest entry, or are dithered, and from which alpha pixels are opaque)')
    .replace('(--crop drops the remainder)', '(choose to drop the pixels at the right and bottom that make no whole tile)');
  // Alpha is decided only for nearest and dithered colours.
  byId('tile-matching').addEventListener('change', () => { byId('tile-alpha').disabled = !byId('tile-matching').value; });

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
    const matching = byId('tile-matching').value;
    if (matching) words.push(matching);
    const transparent = byId('tile-transparent').value.trim(), alpha = byId('tile-alpha').value.trim();
    if (transparent !== '0') words.push('--transparent', transparent);
    if (matching && alpha !== '1') words.push('--alpha-threshold', alpha);
    if (byId('tile-crop').checked) words.push('--crop');
    const result = await runTool(words, { [name]: bytes }, sheetWords);
    if (!result) {
      // The command line's message, with the dialog again to try other answers.
      if (result === null) sheetDialog.showModal();
      return;
    }
    await keepOutputs(name, result.outputs, result.message);
  }

  // ---- a Tiled map -------------------------------------------------------------

  // A companion the map names that was not brought with it, said as what to do.
  const mapWords = (message) => message.replace(/^(pavmap: (.+?)): cannot open: No such file or directory$/m,
    (_, start, name) => `${start}: missing: pick the map's ${extension(name) === '.png' ? 'PNG sheet' : 'tileset file'} together with it`);

  // A Tiled map brought in with its companions: its tileset files and their
  // pictures. What is missing is named in pavmap's message.
  async function importMap(files) {
    files = usable(files);
    const maps = files.filter((f) => ['.tmx', '.tmj'].includes(extension(f.name)));
    if (maps.length !== 1) {
      say(maps.length ? 'Bring one map at a time, with its tileset and picture files.'
        : 'No map among the files: pick a .tmx or .tmj file with its .tsx or .tsj and PNG files.');
      return;
    }
    const map = maps[0].name;
    const inputs = Object.fromEntries(files.map((f) => [f.name, f.bytes]));
    const result = await runTool(['pavmap', 'import', map, '-o', baseName(map) + '.wld'], inputs, mapWords);
    if (result) await keepOutputs(map, result.outputs, result.message);
  }

  // Art the user brings in with Add files… or a drop.
  async function bring(fileList) {
    const files = usable(await readFiles(fileList));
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
    const [sheet] = usable(await readFiles(files));
    if (sheet) askTileSize(sheet);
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
