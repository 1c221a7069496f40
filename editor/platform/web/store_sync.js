// fsync of a file in the folder waits until the folder's changes are in the
// browser's store (folder.js), and fails as a disk would when they cannot be
// stored: ENOSPC when the browser's quota for the page is used up, EIO for
// any other failure, so that a save that is not stored is not taken for one.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS', '$Asyncify'],
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    if (!pavonelFolder.holds(stream.path)) return 0;
    return Asyncify.handleSleep(function (wakeUp) {
      pavonelFolder.storeNow().then(function () {
        wakeUp(0);
      }, function (error) {
        wakeUp(error && error.name === 'QuotaExceededError' ? {{{ cDefine('ENOSPC') }}} : {{{ cDefine('EIO') }}});
      });
    });
  },
});
