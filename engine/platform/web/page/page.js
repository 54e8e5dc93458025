// The page around the game: reads ?script=, ?seed=, ?ads= (and ?mute, ?fixedClock), mounts the data folder on IndexedDB
// and fills it before the game starts, copies it back after each save and when the page is hidden,
// starts the sound on the first gesture, routes the log to the console by level, and shows what
// went wrong on the page itself.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var DATA_DIR = '/mergeforge';
  var SCRIPT_FILE = '/script.txt';
  var params = new URLSearchParams(location.search);
  var statusBox = function () { return document.getElementById('status'); };

  function showProblem(text) {
    var box = document.getElementById('problems');
    if (!box) return;
    box.style.display = 'block';
    box.textContent += text + '\n';
  }
  function setStatus(text) {
    var box = statusBox();
    if (box) box.textContent = text;
    if (box && !text) box.style.display = 'none';
  }
  Module.mfShowProblem = showProblem;
  // What fails outside the game (its packed data not found, say) still reaches the player.
  window.addEventListener('error', function (e) {
    showProblem('MergeForge cannot go on: ' + (e.message || e));
    setStatus('');
  });

  Module.canvas = document.getElementById('canvas');
  Module.arguments = Module.arguments || [];
  // Log lines keep their text; the console gets each at its own level.
  function route(text) {
    if (window.mfInteractiveAt === undefined && text.indexOf('startup: first interactive frame') >= 0) {
      window.mfInteractiveAt = performance.now();
    }
    if (text.indexOf('] [error] ') >= 0) {
      console.error(text);
      showProblem(text);
    } else if (text.indexOf('] [warning] ') >= 0) {
      console.warn(text);
    } else {
      console.log(text);
    }
  }
  Module.print = route;
  Module.printErr = route;
  // No Module.setStatus: the page already says it is loading, and with one the runtime waits a
  // timer's turn before main.
  Module.monitorRunDependencies = function () {};
  Module.onAbort = function (what) {
    showProblem('MergeForge stopped: ' + what);
    setStatus('');
  };
  Module.onGameEnd = function (status) {
    console.log('mergeforge page: the game ended with status ' + status);
    window.mfGameEnded = status;
  };

  // Saves: every commit asks for a copy into IndexedDB; one copy runs at a time and a request
  // made meanwhile starts the next when it ends. Each copy's time from the first request it
  // serves to IndexedDB's acknowledgement is the window in which a closed tab loses that save.
  var persist = { busy: false, waitingSince: 0, windows: [], failures: 0 };
  window.mfPersistence = persist;
  Module.mfPersist = function () {
    var now = performance.now();
    if (persist.busy) {
      if (!persist.waitingSince) persist.waitingSince = now;
      return;
    }
    persist.busy = true;
    var since = persist.waitingSince || now;
    persist.waitingSince = 0;
    FS.syncfs(false, function (err) {
      persist.busy = false;
      persist.windows.push(performance.now() - since);
      if (err) {
        persist.failures++;
        route('[page] [error] saves cannot be copied into the browser storage: ' + err);
      }
      if (persist.waitingSince) Module.mfPersist();
    });
  };
  function flushNow() {
    if (typeof FS !== 'undefined' && FS.syncfs && Module.mfStarted) Module.mfPersist();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flushNow();
  });
  window.addEventListener('pagehide', flushNow);

  // Browsers start sound only after a gesture: the first one resumes SDL's audio context.
  function resumeSound() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') {
      sdl.audioContext.resume();
    }
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (name) {
    window.addEventListener(name, resumeSound, true);
  });

  // Each frame's own work (logic, drawing, the hand-over to WebGL), for the figures.
  var frameStart = 0;
  window.mfFrameMs = [];
  Module.preMainLoop = function () { frameStart = performance.now(); };
  Module.postMainLoop = function () {
    if (window.mfFrameMs.length < 100000) window.mfFrameMs.push(performance.now() - frameStart);
  };

  // The code the page's head began compiling (shell.html); fetched again here only if that failed
  // (a server that does not send it as application/wasm, say).
  var early = window.mfEarly;
  if (early && early.wasm) {
    Module.instantiateWasm = function (imports, receive) {
      early.wasm.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }, function () {
        return fetch(early.wasmUrl, { credentials: 'same-origin' }).then(function (answer) {
          if (!answer.ok) throw new Error(early.wasmUrl + ': HTTP status ' + answer.status);
          return answer.arrayBuffer();
        }).then(function (bytes) {
          return WebAssembly.instantiate(bytes, imports);
        }).then(function (made) { receive(made.instance, made.module); });
      }).catch(function (e) {
        showProblem('MergeForge cannot go on: its code cannot be loaded: ' + (e.message || e));
        setStatus('');
      });
      return {};
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.MF_ASSETS_DIR = '/assets';
    ENV.MF_AUDIO_DIR = '/audio';
    FS.mkdir(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    addRunDependency('mergeforge-data');
    FS.syncfs(true, function (err) {
      if (err) route('[page] [error] the saved game cannot be read from the browser storage: ' + err);
      removeRunDependency('mergeforge-data');
    });
    var args = Module.arguments;
    var width = Math.max(1, Math.round(window.innerWidth));
    var height = Math.max(1, Math.round(window.innerHeight));
    var timeSource = new URL(MF_PAGE_SETTINGS.timeSource, location.href).href;
    args.push('--data-dir', DATA_DIR, '--size', width + 'x' + height, '--time-server', timeSource);
    if (params.has('seed')) args.push('--seed', params.get('seed'));
    if (params.has('ads')) args.push('--ads', params.get('ads'));
    // For repeatable runs (the browser test): no sound, and a clock of 1/60 s a frame.
    if (params.has('mute')) args.push('--mute');
    if (params.has('fixedClock')) args.push('--fixed-clock');
    if (params.has('script')) {
      // Same origin only: a page may not be steered by a script from elsewhere.
      var url = new URL(params.get('script'), location.href);
      if (url.origin !== location.origin) {
        showProblem('The script ' + url.href + ' is not on this page\'s own site; it is not played.');
        return;
      }
      args.push('--script', SCRIPT_FILE);
      addRunDependency('mergeforge-script');
      fetch(url.href, { cache: 'no-store' }).then(function (answer) {
        if (!answer.ok) throw new Error('HTTP status ' + answer.status);
        return answer.text();
      }).then(function (text) {
        FS.writeFile(SCRIPT_FILE, text);
        removeRunDependency('mergeforge-script');
      }).catch(function (e) {
        showProblem('The script ' + url.href + ' cannot be fetched: ' + e.message);
        // Without its script the run would not be the one asked for: the game stays unstarted.
      });
    }
  });
  Module.onRuntimeInitialized = function () {
    Module.mfStarted = true;
    setStatus('');
  };
})();
