// The page of the browser game: loads the game (a loading bar, clear messages when something cannot
// load), runs its frames, shows its RGBA frame on the canvas, and carries touches, keys, visibility, sound,
// storage and the host's share sheet and store page between the browser and the game.
'use strict';
(function () {
  var DESIGN_W = 1024, DESIGN_H = 768;
  var canvas = document.getElementById('game');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var ctx2d = canvas.getContext('2d', { alpha: false });

  // ---- messages -------------------------------------------------------------------------------------
  var failed = false;
  function fail(text) {
    if (failed) return;
    failed = true;
    loading.style.display = 'flex';
    loading.classList.add('failed');
    statusLine.textContent = text;
    console.error('campfire: ' + text);
  }
  function setProgress(fraction, text) {
    if (failed) return;  // the other part may still be loading: the message stays
    fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text) statusLine.textContent = text;
  }

  var logLines = [];
  var LEVELS = ['debug', 'info', 'warning', 'error'];
  // `level`: 0 debug, 1 info, 2 warning, 3 error (true counts as an error).
  function log(level, text) {
    if (level === true) level = 3;
    if (level === false) level = 0;
    logLines.push((LEVELS[level] || 'debug') + ': ' + text);
    if (logLines.length > 500) logLines.shift();
    var out = level >= 3 ? console.error : level === 2 ? console.warn : level === 1 ? console.info : console.debug;
    out.call(console, 'campfire: ' + text);
  }

  // ---- storage (local storage; see WebMain.cpp for why) -----------------------------------------------
  var storage = {
    get: function (key) {
      try { return window.localStorage.getItem(key); } catch (e) { return null; }
    },
    set: function (key, value) {
      try { window.localStorage.setItem(key, value); return true; } catch (e) {
        log(true, 'page storage refused "' + key + '": ' + e.name);
        return false;
      }
    },
  };

  // ---- sound (Web Audio) ----------------------------------------------------------------------------
  var audio = (function () {
    var AC = window.AudioContext || window.webkitAudioContext;
    var ac = null, musicGain = null, fxGain = null;
    var musicVolume = 1, fxVolume = 1;
    var buffers = new Map();     // path -> Promise<AudioBuffer|null>
    var music = { token: 0, source: null };
    var effects = new Map();     // id -> { loop, buffer, source, startedAt, offset, paused }
    var stats = { decoded: 0, failed: 0, started: 0, musicStarted: 0, effectsStarted: 0, lastStarted: '' };
    var unlocked = false, away = false;

    function context() {
      if (ac || !AC) return ac;
      try { ac = new AC(); } catch (e) { log(true, 'audio: no Web Audio context: ' + e); AC = null; return null; }
      musicGain = ac.createGain();
      fxGain = ac.createGain();
      musicGain.gain.value = musicVolume;
      fxGain.gain.value = fxVolume;
      musicGain.connect(ac.destination);
      fxGain.connect(ac.destination);
      return ac;
    }
    function decode(path, read) {
      var known = buffers.get(path);
      if (known) return known;
      var p = new Promise(function (resolve, reject) {
        var bytes = read();
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        // The callback form works in every browser; newer ones also return a promise.
        var r = ac.decodeAudioData(copy, resolve, reject);
        if (r && r.then) r.then(resolve, reject);
      }).then(function (buffer) {
        stats.decoded++;
        return buffer;
      }, function (e) {
        stats.failed++;
        log(true, 'audio: cannot decode "' + path + '": ' + (e && e.message ? e.message : e));
        return null;
      });
      buffers.set(path, p);
      return p;
    }
    function started(path, isMusic) {
      stats.started++;
      if (isMusic) stats.musicStarted++; else stats.effectsStarted++;
      stats.lastStarted = path;
    }
    function startEffect(e, offset) {
      var src = ac.createBufferSource();
      src.buffer = e.buffer;
      src.loop = e.loop;
      src.connect(fxGain);
      src.start(0, offset);
      e.source = src;
      e.startedAt = ac.currentTime - offset;
      src.onended = function () {
        if (e.source === src && !e.loop) effects.delete(e.id);
      };
      started(e.path, false);
    }
    function stopSource(src) {
      if (!src) return;
      src.onended = null;
      try { src.stop(); } catch (err) { /* never started */ }
      src.disconnect();
    }
    return {
      stats: stats,
      state: function () { return ac ? ac.state : 'none'; },
      // Real browsers start the context suspended until the player touches the page.
      unlock: function () {
        if (!context()) return;
        unlocked = true;
        if (ac.state !== 'running' && !away) ac.resume();
      },
      setAway: function (hidden) {
        away = hidden;
        if (!ac) return;
        if (hidden) ac.suspend(); else if (unlocked) ac.resume();
      },
      playMusic: function (path, loop, read) {
        if (!context()) return;
        var token = ++music.token;
        stopSource(music.source);
        music.source = null;
        decode(path, read).then(function (buffer) {
          if (token !== music.token || !buffer) return;
          var src = ac.createBufferSource();
          src.buffer = buffer;
          src.loop = loop;
          src.connect(musicGain);
          src.start();
          music.source = src;
          started(path, true);
        });
      },
      stopMusic: function () {
        ++music.token;
        stopSource(music.source);
        music.source = null;
      },
      setMusicVolume: function (v) {
        musicVolume = v;
        if (musicGain) musicGain.gain.value = v;
      },
      playEffect: function (id, path, loop, read) {
        if (!context()) return;
        var e = { id: id, path: path, loop: loop, buffer: null, source: null, startedAt: 0, offset: 0, paused: false };
        effects.set(id, e);
        decode(path, read).then(function (buffer) {
          if (effects.get(id) !== e) return;  // stopped while decoding
          if (!buffer) { effects.delete(id); return; }
          e.buffer = buffer;
          if (!e.paused) startEffect(e, 0);
        });
      },
      stopEffect: function (id) {
        var e = effects.get(id);
        if (!e) return;
        stopSource(e.source);
        effects.delete(id);
      },
      stopAllEffects: function () {
        effects.forEach(function (e) { stopSource(e.source); });
        effects.clear();
      },
      pauseAllEffects: function () {
        effects.forEach(function (e) {
          if (e.paused) return;
          e.paused = true;
          if (!e.source) return;  // still decoding: it waits for the resume
          var at = ac.currentTime - e.startedAt;
          e.offset = e.loop ? at % e.buffer.duration : at;
          stopSource(e.source);
          e.source = null;
        });
      },
      resumeAllEffects: function () {
        effects.forEach(function (e) {
          if (!e.paused) return;
          e.paused = false;
          if (!e.buffer) return;  // still decoding: it starts when decoded
          if (!e.loop && e.offset >= e.buffer.duration) { effects.delete(e.id); return; }
          startEffect(e, e.offset);
        });
      },
      setEffectsVolume: function (v) {
        fxVolume = v;
        if (fxGain) fxGain.gain.value = v;
      },
      playing: function () {
        return { music: !!music.source, musicLoops: !!(music.source && music.source.loop), effects: effects.size,
                 musicVolume: musicGain ? musicGain.gain.value : musicVolume,
                 effectsVolume: fxGain ? fxGain.gain.value : fxVolume };
      },
    };
  })();

  // ---- host: share sheet and store page ---------------------------------------------------------------
  var gate = document.getElementById('gate');
  var host = {
    shares: 0,
    answered: 0,
    lastShare: '',
    sharePng: function (png, name) {
      host.shares++;
      var blob = new Blob([png], { type: 'image/png' });
      var done = function (how) {
        host.lastShare = how;
        // Answered from a task of its own, never inside the game's call.
        setTimeout(function () {
          host.answered++;
          Module._cf_web_share_closed();
        }, 0);
      };
      var download = function () {
        var url = URL.createObjectURL(blob);
        var a = document.createElement('a');
        a.href = url;
        a.download = name;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function () { URL.revokeObjectURL(url); }, 30000);
        done('download');
      };
      var file = null;
      try { file = new File([blob], name, { type: 'image/png' }); } catch (e) { file = null; }
      if (file && navigator.share && navigator.canShare && navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file], title: 'Campfire' }).then(function () { done('shared'); }, function (e) {
          // Not allowed here (no recent touch, no permission): the download is offered instead.
          if (e && e.name === 'NotAllowedError') download(); else done('cancelled');
        });
      } else {
        download();
      }
      return true;
    },
    // No store page in this build: the card says so, with only the way back.
    notice: function (text) {
      document.getElementById('gate-title').textContent = '';
      document.getElementById('gate-question').textContent = text;
      document.getElementById('gate-answers').textContent = '';
      host.gateOpen = true;
      host.gateAnswer = null;
      gate.classList.add('open');
    },
    // Links out pass the parent gate: a sum with three answers; only the right one opens the page.
    openStore: function (url) {
      document.getElementById('gate-title').textContent = 'For grown-ups';
      var a = 2 + Math.floor(Math.random() * 7), b = 2 + Math.floor(Math.random() * 7), sum = a + b;
      var answers = [sum, sum + 1 + Math.floor(Math.random() * 3), Math.max(1, sum - 1 - Math.floor(Math.random() * 3))];
      answers.sort(function () { return Math.random() - 0.5; });
      document.getElementById('gate-question').textContent = 'What is ' + a + ' + ' + b + '?';
      var box = document.getElementById('gate-answers');
      box.textContent = '';
      answers.forEach(function (n) {
        var button = document.createElement('button');
        button.textContent = String(n);
        button.addEventListener('click', function () {
          closeGate();
          if (n === sum) window.open(url, '_blank', 'noopener');
        });
        box.appendChild(button);
      });
      host.gateOpen = true;
      host.gateAnswer = sum;
      gate.classList.add('open');
    },
    gateOpen: false,
  };
  function closeGate() {
    host.gateOpen = false;
    gate.classList.remove('open');
  }
  document.getElementById('gate-close').addEventListener('click', closeGate);

  // ---- layout: the design aspect, letterboxed; the frame drawn at a render scale ------------------------
  // The canvas always shows at its CSS size; its backing store has CSS size x `scale` pixels, and the
  // browser scales the picture up to the screen. Touches are mapped through the canvas's box on the page
  // (see send()), so they land in the same place at every scale.
  var cssW = DESIGN_W, cssH = DESIGN_H;
  var MAX_PIXELS = 2560 * 1600;  // the frame buffer's hard cap (WebMain.cpp shrinks anything larger)
  function layout() {
    var w = window.innerWidth, h = window.innerHeight;
    if (w * DESIGN_H > h * DESIGN_W) w = h * DESIGN_W / DESIGN_H; else h = w * DESIGN_H / DESIGN_W;
    cssW = Math.max(1, Math.floor(w));
    cssH = Math.max(1, Math.floor(h));
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    resolution.relayout();
  }
  window.addEventListener('resize', layout);

  // The render scale. The frame is drawn on the CPU and its time grows with the pixel count, so a
  // high-density screen (twice the pixels each way: four times the work) can cost more than a whole frame.
  // The scale stands on a ladder from one pixel per CSS pixel up to the screen's own density, each rung
  // sqrt(2) times the pixels of the one below (2^(1/4) in scale; at a density of 2: 1, 1.19, 1.41, 1.68, 2;
  // a rung within 2^(1/8) of the top gives way to the top). It starts at the highest rung whose frame is
  // at most 1.5 x the design area (1024 x 768) and follows the measured update + render + present:
  //   - down when the median of the last WINDOW frames is over BUDGET_MS, straight to the highest rung
  //     whose estimate is within DOWN_TARGET of the budget (at least one rung);
  //   - up one rung when the estimate there from the third quartile of the last frames (UP_QUANTILE: most
  //     frames, not just half of them) is at most UP_FRACTION of the budget and the scale has stayed put
  //     for UP_DWELL_MS. A frame right after a step up is then at most UP_FRACTION x BUDGET_MS, well
  //     under the budget, so it does not come straight back down;
  //   - a rung left for being too slow is not climbed to again for HOLD_MS, doubling each time it fails, up
  //     to HOLD_MAX_MS: a scene that is slow only at times cannot make the scale swing;
  //   - nothing changes before DWELL_MS since the last change (or a resize), nor before SAMPLES frames were
  //     measured at the current size; the first SKIP frames after a change pay for the new buffers and are
  //     not counted.
  // The estimate takes the time as proportional to the pixel count. Part of a frame does not depend on it
  // (the update, the scene walk), so the estimate is high for the rung above (a careful step up) and low
  // for the rungs below (a step down may need a second one a DWELL_MS later).
  // 8 ms leaves half of a 60 fps frame to the browser (compositing the scaled canvas, sound, events); 45
  // frames are three quarters of a second at 60 fps; the dwells keep the picture from changing its
  // sharpness more than about once a second, and climbing slower than falling.
  // `?scale=N` (1 to 4) pins the scale, capped at the screen's density; `?scale=auto` is the default.
  var resolution = (function () {
    var BUDGET_MS = 8, DOWN_TARGET = 0.9, UP_FRACTION = 0.7, UP_QUANTILE = 0.75;
    var DWELL_MS = 1000, UP_DWELL_MS = 2000, HOLD_MS = 8000, HOLD_MAX_MS = 64000;
    var SAMPLES = 30, WINDOW = 45, SKIP = 3;
    var START_PIXELS = 1.5 * DESIGN_W * DESIGN_H;
    var RUNG = Math.pow(2, 0.25), MERGE = Math.pow(2, 0.125);
    var pinned = null, pinnedNoted = false;
    var rungs = [1], at = 0, scale = 1;
    var recent = [], skip = SKIP, changedAt = 0, started = false;
    var failures = {}, heldUntil = {};  // by rung scale (as a string)
    var changes = 0, lastReason = 'start';

    (function readParameter() {
      var value = null;
      try { value = new URLSearchParams(window.location.search).get('scale'); } catch (e) { value = null; }
      if (value === null || value === '' || value === 'auto') return;
      var n = Number(value);
      if (/^\s*[0-9]*\.?[0-9]+\s*$/.test(value) && n >= 1 && n <= 4) {
        pinned = n;
      } else {
        console.warn('campfire: the scale "' + value + '" is ignored (a number from 1 to 4, or auto); ' +
                     'the scale follows the frame time');
      }
    })();

    function pixelsAt(s) {
      // Rounded down (past float noise), so that the top rung under the pixel cap stays under it.
      var w = Math.max(1, Math.floor(cssW * s + 1e-6)), h = Math.max(1, Math.floor(cssH * s + 1e-6));
      return { w: w, h: h, n: w * h };
    }
    function apply(reason) {
      if (reason) lastReason = reason;
      var p = pixelsAt(scale);
      recent = [];
      skip = SKIP;
      changedAt = performance.now();
      if (window.Module && Module._cf_web_resize) Module._cf_web_resize(p.w, p.h);
    }
    function setRung(i, reason) {
      at = i;
      scale = rungs[i];
      changes++;
      apply(reason);
      var p = pixelsAt(scale);
      log(1, 'render scale ' + scale.toFixed(3) + ' (' + p.w + 'x' + p.h + '), ' + reason);
    }
    function quantile(values, q) {
      var t = values.slice().sort(function (a, b) { return a - b; });
      return t[Math.min(t.length - 1, Math.floor(q * t.length))];
    }
    function median(values) { return quantile(values, 0.5); }
    return {
      // The ladder for the current CSS size: the highest rung is the screen's density (or what the pixel
      // cap leaves); the lowest one CSS pixel per pixel, unless the density is lower still.
      relayout: function () {
        var dpr = window.devicePixelRatio || 1;
        var top = Math.min(dpr, Math.sqrt(MAX_PIXELS / (cssW * cssH)));
        var bottom = Math.min(1, top);
        rungs = [];
        // A rung just under the top would be a change nobody sees: the top takes its place.
        for (var s = bottom; s < top / MERGE; s *= RUNG) rungs.push(s);
        rungs.push(top);
        if (pinned !== null) {
          if (pinned > top && !pinnedNoted) {
            pinnedNoted = true;
            console.info('campfire: the scale ' + pinned + ' is above what this screen shows; it is ' +
                         top.toFixed(3));
          }
          rungs = [Math.min(pinned, top)];
          at = 0;
          scale = rungs[0];
          apply('pinned');
          return;
        }
        var wanted = 0, first = !started;
        if (first) {
          // The first layout: the highest rung within the starting area.
          for (var i = 0; i < rungs.length; i++) if (pixelsAt(rungs[i]).n <= START_PIXELS) wanted = i;
          started = true;
        } else {
          // A new size (turned, resized): the rung nearest the scale it had.
          for (var j = 1; j < rungs.length; j++) {
            if (Math.abs(Math.log(rungs[j] / scale)) < Math.abs(Math.log(rungs[wanted] / scale))) wanted = j;
          }
        }
        at = wanted;
        scale = rungs[at];
        apply(first ? 'start' : 'resize');
      },
      // One drawn frame took `ms`.
      measured: function (ms) {
        if (pinned !== null) return;
        if (skip > 0) { skip--; return; }
        recent.push(ms);
        if (recent.length > WINDOW) recent.shift();
        var now = performance.now();
        if (recent.length < SAMPLES || now - changedAt < DWELL_MS) return;
        var m = median(recent), here = pixelsAt(scale).n;
        if (m > BUDGET_MS && at > 0) {
          var to = 0;
          for (var i = at - 1; i > 0; i--) {
            if (m * pixelsAt(rungs[i]).n / here <= DOWN_TARGET * BUDGET_MS) { to = i; break; }
          }
          var key = String(rungs[at]);
          failures[key] = (failures[key] || 0) + 1;
          heldUntil[key] = now + Math.min(HOLD_MAX_MS, HOLD_MS * Math.pow(2, failures[key] - 1));
          setRung(to, 'down: median ' + m.toFixed(2) + ' ms');
        } else if (at + 1 < rungs.length && now - changedAt >= UP_DWELL_MS &&
                   !(now < (heldUntil[String(rungs[at + 1])] || 0))) {
          var q = quantile(recent, UP_QUANTILE);
          if (q * pixelsAt(rungs[at + 1]).n / here <= UP_FRACTION * BUDGET_MS) {
            setRung(at + 1, 'up: 3rd quartile ' + q.toFixed(2) + ' ms');
          }
        }
      },
      state: function () {
        var p = pixelsAt(scale);
        return { scale: scale, mode: pinned !== null ? 'pinned' : 'auto', rungs: rungs.slice(), pixels: [p.w, p.h],
                 budgetMs: BUDGET_MS, changes: changes, reason: lastReason,
                 median: recent.length ? median(recent) : null };
      },
    };
  })();

  // ---- frames -----------------------------------------------------------------------------------------
  var times = [];     // milliseconds of update + render + present, per drawn frame
  var frames = 0, last = 0, running = false, imageData = null;
  function present() {
    var w = Module._cf_web_width(), h = Module._cf_web_height(), ptr = Module._cf_web_pixels();
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    var heap = Module.HEAPU8;
    // A view on the game's frame buffer, made again when the buffer moved or the memory grew.
    if (!imageData || imageData.width !== w || imageData.height !== h || imageData.heap !== heap.buffer ||
        imageData.ptr !== ptr) {
      imageData = new ImageData(new Uint8ClampedArray(heap.buffer, ptr, w * h * 4), w, h);
      imageData.heap = heap.buffer;
      imageData.ptr = ptr;
    }
    ctx2d.putImageData(imageData, 0, 0);
  }
  function tick(now) {
    if (!running) return;
    requestAnimationFrame(tick);
    var elapsed = last ? (now - last) / 1000 : 0;
    last = now;
    var t0 = performance.now();
    if (Module._cf_web_frame(elapsed)) {
      present();
      frames++;
      var took = performance.now() - t0;
      times.push(took);
      if (times.length > 2000) times.shift();
      resolution.measured(took);
    }
  }
  function start() {
    layout();
    running = true;
    loading.style.display = 'none';
    requestAnimationFrame(tick);
  }

  // ---- input --------------------------------------------------------------------------------------------
  var pointerIds = new Map();  // pointerId -> game touch id (the mouse is 0, fingers 1, 2, ...)
  function touchId(e) {
    if (e.pointerType === 'mouse') return 0;
    for (var id = 1; ; id++) {
      var taken = false;
      pointerIds.forEach(function (v) { if (v === id) taken = true; });
      if (!taken) return id;
    }
  }
  var touchLog = [];  // [phase, id, x, y] as sent, for the browser test
  // Positions go to the game as fractions of the canvas's box on the page, whatever its backing store.
  function send(phase, e, id) {
    var r = canvas.getBoundingClientRect();
    var x = (e.clientX - r.left) / r.width, y = (e.clientY - r.top) / r.height;
    touchLog.push([phase, id, x, y]);
    if (touchLog.length > 200) touchLog.shift();
    Module._cf_web_touch(phase, id, x, y);
  }
  canvas.addEventListener('pointerdown', function (e) {
    audio.unlock();
    if (!running || (e.pointerType === 'mouse' && e.button !== 0) || pointerIds.has(e.pointerId)) return;
    var id = touchId(e);
    pointerIds.set(e.pointerId, id);
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
    send(0, e, id);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', function (e) {
    if (!pointerIds.has(e.pointerId)) return;
    send(1, e, pointerIds.get(e.pointerId));
    e.preventDefault();
  });
  function end(phase) {
    return function (e) {
      if (!pointerIds.has(e.pointerId)) return;
      send(phase, e, pointerIds.get(e.pointerId));
      pointerIds.delete(e.pointerId);
      e.preventDefault();
    };
  }
  canvas.addEventListener('pointerup', end(2));
  canvas.addEventListener('pointercancel', end(3));
  // Some browsers let sound start only inside the handler of a finished touch or a click.
  document.addEventListener('touchend', function () { audio.unlock(); });
  document.addEventListener('click', function () { audio.unlock(); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  window.addEventListener('keydown', function (e) {
    audio.unlock();
    if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
      if (host.gateOpen) { closeGate(); return; }
      if (running) Module._cf_web_back();
      e.preventDefault();
    }
  });
  // The browser's back gesture: a history entry of our own is taken back and put there again.
  function guardHistory() {
    try { history.pushState({ campfire: true }, ''); } catch (e) { /* file: pages */ }
  }
  window.addEventListener('popstate', function () {
    if (host.gateOpen) closeGate(); else if (running) Module._cf_web_back();
    guardHistory();
  });
  document.addEventListener('visibilitychange', function () {
    audio.setAway(document.hidden);
    if (running) Module._cf_web_visibility(document.hidden ? 1 : 0);
    last = 0;
  });
  window.addEventListener('pagehide', function () { if (running) Module._cf_web_unload(); });

  // ---- loading --------------------------------------------------------------------------------------------
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run the game: it has no WebAssembly. Please use a current browser.');
    return;
  }
  if (!ctx2d) {
    fail('This browser cannot draw the game (no 2D canvas).');
    return;
  }
  var parts = [{ url: 'campfire.wasm', name: 'the game' }, { url: 'campfire.data', name: 'the pictures and sounds' }];
  function fetchPart(part, onProgress) {
    return fetch(part.url).then(function (response) {
      if (!response.ok) throw new Error('cannot load ' + part.name + ' (' + part.url + ': ' + response.status + ' ' + response.statusText + ')');
      var total = Number(response.headers.get('Content-Length')) || 0;
      part.total = total;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { onProgress(b.byteLength); return b; });
      }
      var reader = response.body.getReader(), chunks = [], got = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(got), at = 0;
            chunks.forEach(function (c) { out.set(c, at); at += c.length; });
            return out.buffer;
          }
          chunks.push(r.value);
          got += r.value.length;
          onProgress(got);
          return pump();
        });
      }
      return pump();
    }, function (e) {
      throw new Error('cannot load ' + part.name + ' (' + part.url + '): the server cannot be reached');
    });
  }
  var got = [0, 0];
  function progress() {
    var total = (parts[0].total || 0) + (parts[1].total || 0);
    var have = got[0] + got[1];
    var mb = function (n) { return (n / 1048576).toFixed(1); };
    setProgress(total ? have / total : 0, total ? 'Loading… ' + mb(have) + ' of ' + mb(total) + ' MB' : 'Loading…');
  }
  Promise.all(parts.map(function (part, i) {
    return fetchPart(part, function (n) { got[i] = n; progress(); });
  })).then(function (buffers) {
    setProgress(1, 'Starting…');
    window.Module = {
      web: { audio: audio, storage: storage, host: host, log: log },
      wasmBinary: buffers[0],
      getPreloadedPackage: function () { return buffers[1]; },
      locateFile: function (path) { return path; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onAbort: function (what) { fail('The game stopped with an error (' + what + '). Reload the page to start again.'); running = false; },
      postRun: [function () { if (!failed) start(); }],
    };
    var script = document.createElement('script');
    script.src = 'campfire.js';
    script.onerror = function () { fail('Cannot load the game (campfire.js). Reload the page to try again.'); };
    document.body.appendChild(script);
  }).catch(function (e) {
    fail('The game cannot load: ' + e.message + '. Reload the page to try again.');
  });
  window.addEventListener('error', function (e) {
    if (!running && !failed) fail('The game cannot start: ' + e.message);
  });
  guardHistory();

  // ---- what the browser test (and a curious developer) can ask ------------------------------------------
  window.campfire = {
    get running() { return running; },
    get failed() { return failed ? statusLine.textContent : ''; },
    frames: function () { return frames; },
    resetTimes: function () { times = []; },
    times: function () { return times.slice(); },
    audio: function () { return { state: audio.state(), stats: audio.stats, playing: audio.playing() }; },
    host: host,
    logs: function () { return logLines.slice(); },
    touches: function () { return touchLog.slice(); },
    dump: function () { return JSON.parse(UTF8ToStringSafe(Module._cf_web_dump())); },
    canvasSize: function () {
      return { css: [cssW, cssH], pixels: [canvas.width, canvas.height], scale: resolution.state().scale };
    },
    // The render scale: { scale, mode ('auto' or 'pinned'), rungs, pixels, budgetMs, changes, reason, median }.
    resolution: function () { return resolution.state(); },
  };
  function UTF8ToStringSafe(ptr) { return Module.UTF8ToString(ptr); }
})();
