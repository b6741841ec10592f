'use strict';
// The page around the game: it loads the program and its data with a progress bar, passes
// the language and the start level from the address, keeps the canvas at the device's pixel
// ratio (capped: every pixel is drawn every frame), offers full screen, opens "#level=CODE"
// links, and registers the service worker that keeps the game playable offline.
(function () {
  var build = window.zandorBuild;
  var params = new URLSearchParams(location.search);
  var startedAt = performance.now();

  // SDL sizes the canvas by window.devicePixelRatio; above the cap the frame would cost more
  // than it shows on a phone's screen.
  var ratioCap = Number(params.get('dpr')) || 2;
  if ((window.devicePixelRatio || 1) > ratioCap) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function () { return ratioCap; }
    });
  }

  var stats = window.zandorStats = {
    firstFrameMs: null,  // from the page's start to the first frame drawn
    frames: 0,
    frameMs: []          // the program's time inside each of the last frames
  };

  var bar = document.querySelector('#bar > div');
  var bytesText = document.getElementById('bytes');
  var loaded = {};
  var total = build.files['zandor.wasm'] + build.files['zandor.data'];
  function megabytes(n) { return (n / 1048576).toFixed(1) + ' MB'; }
  function showProgress() {
    var sum = 0;
    for (var k in loaded) sum += loaded[k];
    bar.style.width = Math.min(100, 100 * sum / total).toFixed(1) + '%';
    bytesText.textContent = megabytes(sum) + ' of ' + megabytes(total);
  }

  function fetchWithProgress(name) {
    loaded[name] = 0;
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      var reader = response.body.getReader();
      var chunks = [];
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) return new Blob(chunks).arrayBuffer();
          chunks.push(step.value);
          loaded[name] += step.value.length;
          showProgress();
          return pump();
        });
      }
      return pump();
    });
  }

  var args = ['--data-dir', '/data', '--package-dir', '/package',
              '--size', innerWidth + 'x' + innerHeight];
  var lang = params.get('lang');
  if (lang && /^[A-Za-z_-]{2,10}$/.test(lang)) args.push('--lang', lang);
  var level = params.get('level');
  if (level && /^[0-9]{1,6}$/.test(level)) args.push('--level', level);
  if (params.has('bench')) args.push('--bench');
  if (params.has('dev')) args.push('--dev');

  function shareCode() {
    var m = /(?:^#|&)level=([A-Za-z0-9_-]+)/.exec(location.hash);
    return m ? m[1] : null;
  }
  function openShareCode() {
    var code = shareCode();
    if (code) Module.ccall('zandor_open_share_code', 'number', ['string'], [code]);
  }
  addEventListener('hashchange', openShareCode);

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    zandorFrame: function (ms) {
      stats.frames++;
      stats.frameMs.push(ms);
      if (stats.frameMs.length > 600) stats.frameMs.shift();
      if (stats.firstFrameMs === null) {
        stats.firstFrameMs = performance.now() - startedAt;
        document.getElementById('loading').remove();
        showFullscreenButton();
        openShareCode();
        fetchRestOfPackage();
      }
    },
    onAbort: function (what) {
      bytesText.textContent = 'The game stopped: ' + what;
    }
  };

  // The music and the later stages' pictures come after the game has started.
  function fetchRestOfPackage() {
    fetch('zandor-later.pack')
      .then(function (response) {
        if (!response.ok) throw new Error('zandor-later.pack: ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        Module.zandorAddToPackage(buffer);
        stats.restOfPackageMs = performance.now() - startedAt;
      })
      .catch(function (err) {
        console.warn('zandor: the music and the later themes stay away: ' + err.message);
      })
      .then(registerServiceWorker);
  }

  // Only once everything has been fetched: the worker's own copy of the files then comes from
  // the browser's cache instead of a second download beside the page's.
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch(function (err) {
      console.warn('zandor: no offline copy: ' + err.message);
    });
  }

  // One tab plays at a time: each tab holds the player's folder in memory and writes it back
  // whole, so a second one would overwrite the first one's progress with its own. The lock is
  // held until the tab goes away.
  function holdTheGame() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise(function (resolve) {
      navigator.locks.request('zandor-player-folder', { ifAvailable: true }, function (lock) {
        resolve(lock !== null);
        return lock ? new Promise(function () {}) : null;
      });
    });
  }

  // The fetched bytes are handed to the program's loader, which would otherwise fetch them
  // again without telling how far it is.
  holdTheGame()
    .then(function (held) {
      if (!held) {
        window.zandorOpenElsewhere = true;
        bytesText.textContent = 'Zandor is open in another tab. Close it, then reload this one.';
        throw null;
      }
      return Promise.all([fetchWithProgress('zandor.wasm'), fetchWithProgress('zandor.data')]);
    })
    .then(function (files) {
      Module.wasmBinary = files[0];
      Module.getPreloadedPackage = function () { return files[1]; };
      var script = document.createElement('script');
      script.src = 'zandor.js';
      document.body.appendChild(script);
    })
    .catch(function (err) {
      if (err) bytesText.textContent = 'The game could not be loaded: ' + err.message;
    });

  // The full-screen button shows on the title screen only, where nothing of the game's own
  // sits under it.
  var fullscreenButton = document.getElementById('fullscreen');
  function showFullscreenButton() {
    var standalone = matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    if (!document.fullscreenEnabled || standalone) return;
    setInterval(function () {
      var state = JSON.parse(Module.UTF8ToString(Module._zandor_state()));
      fullscreenButton.classList.toggle('shown', state.screen === 'mainView');
    }, 250);
  }
  fullscreenButton.addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
    Module.canvas.focus();
  });
})();
