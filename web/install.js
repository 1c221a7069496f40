// Offline and installable: the page's service worker (sw.js) keeps every file
// of the build, and a new build takes over on the next visit; the page says
// so, since what runs now is the build it started with. Where the browser
// gives the page no worker (a frame of another site that it gives an origin
// of its own, a page over plain http from elsewhere), the page says that it
// works only while its site can be reached.
'use strict';

var pavonelInstall = (() => {
  let build = null;  // the build the worker holds, once it has said
  let refused = null;  // why the page has no worker
  let workers = null;
  try {
    workers = navigator.serviceWorker || null;
    if (!workers) refused = 'the browser gives this page no service worker';
  } catch (error) {
    refused = error.message || String(error);
  }
  const message = (text) => { document.getElementById('message').textContent = text; };
  // Below what the page says already (that it has no storage either, say).
  const online = (why) => {
    refused = why;
    const shown = document.getElementById('message').textContent;
    message((shown ? shown + '\n' : '') +
      `Pavonel cannot be kept for offline use here (${why}): it works while its site can be reached.`);
  };
  const ready = () => {
    if (!workers) return Promise.resolve(null);
    return workers.ready.then((registration) => new Promise((resolve) => {
      workers.addEventListener('message', (e) => {
        if (e.data && e.data.build) {
          build = e.data.build;
          resolve(build);
        }
      }, { once: true });
      registration.active.postMessage('build');
    }));
  };
  if (!workers) {
    online(refused);
  } else {
    const hadWorker = !!workers.controller;
    // Once the page has loaded: a first visit's worker fetches every file of
    // the build, which should not hold up the editor's start. Its scope is
    // the page's own folder.
    window.addEventListener('load', () => workers.register('sw.js').catch((error) => online(error.message || String(error))));
    // The first visit's worker holds the same build: only a later one is news.
    if (hadWorker) {
      workers.addEventListener('controllerchange', () => message('A new version of Pavonel is here: it starts with the next reload.'));
    }
  }
  return {
    // Resolves to the build the service worker holds (null without one).
    build: ready,
    // Why the page has no service worker, or null.
    refused: () => refused,
  };
})();
