// Runs inside the program's module before main: the player's folder lives in IndexedDB.
// It is read into memory before the game starts, and copied back whole after every committed
// write (the game asks through Module.zandorPersist), when the tab is hidden and when the
// page goes away. Each copy is one IndexedDB transaction: a tab closed during one keeps the
// copy before it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  Module.addRunDependency('zandor-player-folder');
  FS.syncfs(true, function (err) {
    if (err) console.warn('zandor: the saved progress could not be read: ' + err);
    Module.removeRunDependency('zandor-player-folder');
  });
});

(function () {
  var saving = false;
  var again = false;
  Module.zandorSaves = 0;
  Module.zandorPersist = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn('zandor: progress could not be saved: ' + err);
      else Module.zandorSaves++;
      if (again) {
        again = false;
        Module.zandorPersist();
      }
    });
  };
  addEventListener('pagehide', function () { Module.zandorPersist(); });
})();

// The rest of the package, fetched after the first frame (see scripts/web-package): a line of
// JSON naming the files and their sizes, then the files one after another.
Module.zandorAddToPackage = function (buffer) {
  var bytes = new Uint8Array(buffer);
  var newline = bytes.indexOf(10);
  var files = JSON.parse(new TextDecoder().decode(bytes.subarray(0, newline)));
  var at = newline + 1;
  files.forEach(function (f) {
    var path = '/package/' + f.name;
    var dir = path.substring(0, path.lastIndexOf('/'));
    FS.mkdirTree(dir);
    FS.writeFile(path, bytes.subarray(at, at + f.size));
    at += f.size;
  });
  Module._zandor_package_arrived();
};
