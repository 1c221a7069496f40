// Offline and installable: the page's service worker (sw.js) keeps every file
// of the build, and a new build takes over on the next visit; the page says
// so, since what runs now is the build it started with.
'use strict';

var pavonelInstall = (() => {
  let build = null;  // the build the worker holds, once it has said
  const ready = () => {
    if (!('serviceWorker' in navigator)) return Promise.resolve(null);
    return navigator.serviceWorker.ready.then((registration) => new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('message', (e) => {
        if (e.data && e.data.build) {
          build = e.data.build;
          resolve(build);
        }
      }, { once: true });
      registration.active.postMessage('build');
    }));
  };
  if ('serviceWorker' in navigator) {
    const hadWorker = !!navigator.serviceWorker.controller;
    // Once the page has loaded: a first visit's worker fetches every file of
    // the build, which should not hold up the editor's start.
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
    // The first visit's worker holds the same build: only a later one is news.
    if (hadWorker) {
      navigator.serviceWorker.addEventListener('controllerchange', () => {
        document.getElementById('message').textContent =
          'A new version of Pavonel is here: it starts with the next reload.';
      });
    }
  }
  return {
    // Resolves to the build the service worker holds (null without one).
    build: ready,
  };
})();
