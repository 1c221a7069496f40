// The page's way to pavmap, pavconv and pavzip (its backups): their command
// lines, compiled into the tools module (pavtools.js, pavtools.wasm), run on
// copies of the files a job names. The module is fetched on the first job,
// so that the editor's start never waits for it.
'use strict';

var pavonelTools = (() => {
  const jobFolder = '/job';
  let loading = null;  // the module, once fetched and started
  let messages = [];   // what the running program prints, line by line

  // Rejects with the page's words for what went wrong (see page.js's
  // instantiate), and tries afresh on the next job.
  function load() {
    if (!loading) {
      const script = document.createElement('script');
      script.src = 'pavtools.js';
      loading = new Promise((resolve, reject) => {
        script.onload = resolve;
        script.onerror = () => reject(new Error('pavtools.js could not be fetched'));
        document.head.appendChild(script);
      }).then(() => new Promise((resolve, reject) => {
        createPavTools({
          print: (line) => messages.push(line),
          printErr: (line) => messages.push(line),
          instantiateWasm: (imports, receive) => {
            pavonelPage.instantiate(new URL('pavtools.wasm', script.src), imports)
              .then(({ instance, module }) => receive(instance, module), reject);
            return {};
          },
        }).then(resolve, reject);
      }));
      loading.catch(() => {
        loading = null;
        script.remove();
      });
    }
    return loading;
  }

  // Every file of the job folder, by name.
  function folderFiles(FS) {
    const files = new Map();
    for (const name of FS.readdir(jobFolder)) {
      const path = jobFolder + '/' + name;
      if (FS.isFile(FS.stat(path).mode)) files.set(name, FS.readFile(path));
    }
    return files;
  }

  const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

  // Runs one command line, `words` with the program's name first ("pavmap",
  // "pavconv" or "pavzip"), in a folder holding `inputs` ({name:
  // Uint8Array}). Resolves to the program's status, what it printed (one
  // string, a line each), and the files it wrote or changed ({name:
  // Uint8Array}); rejects when the module cannot be loaded.
  async function run(words, inputs = {}) {
    const tools = await load();
    const { FS } = tools;
    FS.mkdir(jobFolder);
    let words8 = 0;
    try {
      for (const [name, bytes] of Object.entries(inputs)) {
        try {
          FS.writeFile(jobFolder + '/' + name, bytes);
        } catch (error) {
          return { status: -1, message: `${words[0]}: ${name} cannot be given to it as a file`, outputs: {} };
        }
      }
      FS.chdir(jobFolder);
      const packed = words.map((w) => new TextEncoder().encode(w + '\0'));
      const size = packed.reduce((n, w) => n + w.length, 0);
      words8 = tools._malloc(size);
      let at = words8;
      for (const w of packed) {
        tools.HEAPU8.set(w, at);
        at += w.length;
      }
      messages = [];
      let status;
      try {
        status = tools._pavtools_run(words.length, words8);
      } catch (error) {
        // The module cannot be trusted after a crash: the next job starts a new one.
        loading = null;
        return { status: -1, message: `${words[0]}: stopped: ${error.message || error}`, outputs: {} };
      }
      const outputs = {};
      for (const [name, bytes] of folderFiles(FS))
        if (!(name in inputs) || !same(bytes, inputs[name])) outputs[name] = bytes;
      return { status, message: messages.join('\n'), outputs };
    } finally {
      if (words8) tools._free(words8);
      FS.chdir('/');
      for (const name of FS.readdir(jobFolder))
        if (name !== '.' && name !== '..') FS.unlink(jobFolder + '/' + name);
      FS.rmdir(jobFolder);
    }
  }

  return { run, load };
})();
