// The page around the program: its clock, its waits, the picture in the
// canvas, the keys, the files kept in the browser's storage, the bell, and
// the upload packed at the end.
'use strict';

var Module = (function() {
  const $ = (id) => document.getElementById(id);
  const keys = $('keys');
  const kApplicationFile = 'BRINE.APP', kKeyScript = 'UTILITY.GO';
  const kFolder = '/home/web_user';
  const kCompleteLines = 39;
  let started = false, ended = false;  // the run's

  // ---- The clock: monotonic, standing still while the page is hidden.
  let hiddenSince = document.hidden ? performance.now() : -1;
  let hiddenTotal = 0;
  const now = () => (hiddenSince >= 0 ? hiddenSince : performance.now()) - hiddenTotal;

  // ---- Waiting. The program sleeps until a deadline or an event. A timer
  // set from a message task is not nested in the timers before it, so the
  // browser's 4 ms clamping of nested timers never lengthens a short wait;
  // a wait of 4 ms or more sets its timer at once. Timers count whole
  // milliseconds: a wait is rounded up, never down to a timer that fires at
  // once and leaves the program spinning.
  const kClampedMs = 4;
  let wake = null, timer = 0;
  const channel = new MessageChannel();
  let channelTimeout = 0;
  channel.port1.onmessage = () => {
    if (!wake) return;
    if (channelTimeout > 0) timer = setTimeout(wakeNow, channelTimeout);
    else wakeNow();
  };
  function sleep(ms, wakeUp) {
    wake = wakeUp;
    channelTimeout = Math.ceil(ms);
    if (document.hidden) return;  // held until shown again
    if (channelTimeout >= kClampedMs) timer = setTimeout(wakeNow, channelTimeout);
    else channel.port2.postMessage(0);
  }
  function wakeNow() {
    if (!wake) return;
    clearTimeout(timer);
    const wakeUp = wake;
    wake = null;
    wakeUp();
  }
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      hiddenSince = performance.now();
      clearTimeout(timer);
    } else if (hiddenSince >= 0) {
      hiddenTotal += performance.now() - hiddenSince;
      hiddenSince = -1;
      wakeNow();
      frameChanged();
      if (running()) keys.focus();
    }
  });

  // ---- The picture: drawn at the display's rate, the latest frame wins;
  // between frames only the cursor's blink draws again. Nothing is drawn
  // before the program runs. The view shows the picture at 4:3 in the
  // display's own dots, scaled sharp as the window does: enlarged by whole
  // factors with nearest dots to at least the view's size, then filtered
  // linearly to it. Where the browser renders WebGL on a graphics card, the
  // card scales the program's 720x400 dots; elsewhere (a renderer in
  // software costs far more than the program's own scaling) the program
  // scales them. The address can choose: view=webgl or view=2d.
  const kWidth = 720, kHeight = 400;
  let view = $('view');
  const kSoftwareRenderers = /swiftshader|llvmpipe|softpipe|software|basic render/i;
  function glOf(canvas) {
    const options = { alpha: false, antialias: false, depth: false, desynchronized: true, preserveDrawingBuffer: true };
    try {
      return canvas.getContext('webgl2', options) || canvas.getContext('webgl', options);
    } catch (e) {
      return null;
    }
  }
  // Whether the WebGL renderer is a graphics card's, by its name.
  function hardwareGl() {
    const gl = glOf(document.createElement('canvas'));
    if (!gl) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return !kSoftwareRenderers.test(name);
  }
  // A fresh canvas in the view's place, of its size, for another kind of
  // drawing.
  function replaceView() {
    const fresh = view.cloneNode();
    [fresh.width, fresh.height, fresh.onclick] = [view.width, view.height, view.onclick];
    view.replaceWith(fresh);
    view = fresh;
  }
  const chosen = new URLSearchParams(location.search).get('view');
  let display = null;
  if (chosen === 'webgl' || (chosen !== '2d' && hardwareGl())) {
    display = cardView(glOf(view));
    if (!display) replaceView();
  }
  if (!display) display = programView();
  document.body.dataset.view = display.kind;

  // The card's view: the picture is a texture of the program's dots, taken
  // line by line as they change; a shader mixes the two dots next to each
  // of the view's dots along each axis, at the weights of the sharp scaling.
  function cardView(gl) {
    if (!gl) return null;
    const shader = (type, source) => {
      const made = gl.createShader(type);
      gl.shaderSource(made, source);
      gl.compileShader(made);
      return made;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, `
      attribute vec2 corner;
      void main() { gl_Position = vec4(corner, 0.0, 1.0); }`));
    // A dot's centre among the enlarged dots, and the source dots either
    // side of it with the weight of the second (as in the window's scaling).
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, `
      precision highp float;
      uniform sampler2D picture;
      uniform vec2 size, factor;
      vec2 taps(float o, float from, float to, float factor, out float weight) {
        float enlarged = from * factor;
        float at = clamp((o + 0.5) * enlarged / to - 0.5, 0.0, enlarged - 1.0);
        float low = floor(at), high = min(low + 1.0, enlarged - 1.0);
        vec2 source = floor(vec2(low, high) / factor);
        weight = source.x == source.y ? 0.0 : at - low;
        return (source + 0.5) / from;
      }
      void main() {
        float wx, wy;
        vec2 xs = taps(floor(gl_FragCoord.x), 720.0, size.x, factor.x, wx);
        vec2 ys = taps(floor(size.y - gl_FragCoord.y), 400.0, size.y, factor.y, wy);
        vec3 top = mix(texture2D(picture, vec2(xs.x, ys.x)).bgr, texture2D(picture, vec2(xs.y, ys.x)).bgr, wx);
        vec3 bottom = mix(texture2D(picture, vec2(xs.x, ys.y)).bgr, texture2D(picture, vec2(xs.y, ys.y)).bgr, wx);
        gl_FragColor = vec4(mix(top, bottom, wy), 1.0);
      }`));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
    // A card that is lost hands the view over to the program.
    view.addEventListener('webglcontextlost', () => {
      replaceView();
      display = programView();
      document.body.dataset.view = display.kind;
      frameChanged();
    }, { once: true });
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
                                 [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]])
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, kWidth, kHeight, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    const size = gl.getUniformLocation(program, 'size'), factor = gl.getUniformLocation(program, 'factor');
    let sized = false;
    return {
      kind: 'webgl',
      draw(resized) {
        Module._bcv_draw(now());
        const lines = Module._bcv_lines_drawn(), first = lines & 0xFFFF, end = lines >>> 16;
        if (end > first) {
          const dots = new Uint8Array(Module.HEAPU8.buffer, Module._bcv_dots() + first * kWidth * 4, (end - first) * kWidth * 4);
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, kWidth, end - first, gl.RGBA, gl.UNSIGNED_BYTE, dots);
        }
        if (resized || !sized) {
          gl.viewport(0, 0, view.width, view.height);
          gl.uniform2f(size, view.width, view.height);
          gl.uniform2f(factor, Math.ceil(view.width / kWidth), Math.ceil(view.height / kHeight));
          sized = true;
        } else if (end <= first) {
          return;
        }
        gl.drawArrays(gl.TRIANGLES, 0, 3);
      },
    };
  }

  // The program's view: the program scales the picture to the view's dots
  // and hands over the rows that changed.
  function programView() {
    const context = view.getContext('2d', { alpha: false, desynchronized: true });
    let sized = false;
    return {
      kind: '2d',
      draw(resized) {
        if (resized || !sized) Module._bcv_view_size(view.width, view.height);
        sized = true;
        Module._bcv_draw(now());
        const rows = Module._bcv_view_rows(), top = rows & 0xFFFF, bottom = rows >>> 16;
        if (bottom <= top) return;
        const dots = new Uint8ClampedArray(Module.HEAPU8.buffer, Module._bcv_view(), view.width * view.height * 4);
        context.putImageData(new ImageData(dots, view.width, view.height), 0, 0, 0, top, view.width, bottom - top);
      },
    };
  }

  let viewSize = null;
  // A running view takes its new size when it is drawn next, as one change
  // with its dots; before that it only takes its size, black.
  function fit(width, height) {
    if (width < 1 || height < 1) return;
    viewSize = [width, height];
    if (started) frameChanged();
    else [view.width, view.height] = viewSize;
  }
  // The view's box is placed by whole dots of the display: the largest 4:3
  // box the stage holds, centred, so that the canvas's dots are the screen's
  // one for one at any device pixel ratio.
  const stage = $('stage');
  function place(width, height) {
    const across = Math.min(width, Math.floor(height * 4 / 3)), down = Math.round(across * 3 / 4);
    const css = (dots) => dots / devicePixelRatio + 'px';
    Object.assign(view.style, { position: 'absolute', left: css(Math.floor((width - across) / 2)),
                                top: css(Math.floor((height - down) / 2)), width: css(across), height: css(down) });
    fit(across, down);
  }
  // The stage's dots from its size and the ratio, so that an emulated ratio
  // counts as well; observed by its dots, to hear of a change of ratio.
  const dotsOf = (size) => Math.floor(size * devicePixelRatio + 0.01);
  const resized = new ResizeObserver((entries) => {
    const box = entries[entries.length - 1].contentRect;
    place(dotsOf(box.width), dotsOf(box.height));
  });
  try {
    resized.observe(stage, { box: 'device-pixel-content-box' });
  } catch (e) {
    resized.observe(stage);
  }

  let drawPending = false, blinkTimer = 0;
  function frameChanged() {
    if (drawPending || !started) return;
    drawPending = true;
    requestAnimationFrame(draw);
  }
  function draw() {
    drawPending = false;
    const resized = viewSize !== null && (view.width !== viewSize[0] || view.height !== viewSize[1]);
    if (resized) [view.width, view.height] = viewSize;
    display.draw(resized);
    clearTimeout(blinkTimer);
    const blink = ended ? -1 : Module._bcv_next_blink_ms(now());
    if (blink >= 0) blinkTimer = setTimeout(frameChanged, Math.max(0, Math.ceil(blink - now())));
  }

  // ---- Keys, from the invisible text area over the picture (which also
  // takes the text of input methods and on-screen keyboards, and pastes).
  // The keys held down are released when the page loses the keyboard: their
  // keyups go to whatever has it then.
  function modifiers(event) {
    const state = (name) => event.getModifierState && event.getModifierState(name);
    return (event.shiftKey ? 0x01 : 0) | (event.ctrlKey ? 0x02 : 0) | (event.altKey ? 0x04 : 0) |
        (state('AltGraph') ? 0x08 : 0) | (state('CapsLock') ? 0x10 : 0) | (state('NumLock') ? 0x20 : 0) |
        (state('ScrollLock') ? 0x40 : 0);
  }
  const kLocks = 0x70;
  const running = () => started && !ended;
  const pastes = (event) => (event.ctrlKey && event.code === 'KeyV') || (event.shiftKey && event.code === 'Insert');
  const held = new Set();
  let locks = 0;
  function keyDown(code, character, mods) {
    held.add(code);
    locks = mods & kLocks;
    Module.ccall('bcv_key_down', null, ['string', 'number', 'number'], [code, character, mods]);
    wakeNow();
  }
  function keyUp(code, mods) {
    held.delete(code);
    locks = mods & kLocks;
    Module.ccall('bcv_key_up', null, ['string', 'number'], [code, mods]);
    wakeNow();
  }
  keys.addEventListener('keydown', (event) => {
    if (event.isComposing || event.keyCode === 229) return;  // the text comes as input
    if (pastes(event)) return;  // the paste event brings the text
    event.preventDefault();
    if (!running()) return;
    const chars = [...event.key];
    keyDown(event.code, chars.length === 1 ? chars[0].codePointAt(0) : 0, modifiers(event));
  });
  keys.addEventListener('keyup', (event) => {
    event.preventDefault();
    if (running()) keyUp(event.code, modifiers(event));
  });
  keys.addEventListener('blur', () => {
    if (running()) for (const code of [...held]) keyUp(code, locks);
  });
  // Text goes as the UTF-16 units the page holds.
  function sendText(name, text, mods) {
    if (!running() || text.length === 0) return;
    const at = Module._malloc(text.length * 2);
    for (let i = 0; i < text.length; ++i) Module.HEAPU16[(at >> 1) + i] = text.charCodeAt(i);
    Module['_' + name](at, text.length, mods);
    Module._free(at);
    wakeNow();
  }
  function press(code) {
    if (!running()) return;
    keyDown(code, 0, locks);
    keyUp(code, locks);
  }
  keys.addEventListener('compositionend', (event) => {
    sendText('bcv_text', event.data || '', 0);
    keys.value = '';
  });
  // Text without keys: on-screen keyboards and input methods that commit
  // without a composition.
  keys.addEventListener('input', (event) => {
    if (event.isComposing) return;
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText') sendText('bcv_text', event.data || '', 0);
    else if (event.inputType === 'insertLineBreak') press('Enter');
    else if (event.inputType === 'deleteContentBackward') press('Backspace');
    keys.value = '';
  });
  // A paste is cut to what the keyboard can take before it is copied in.
  keys.addEventListener('paste', (event) => {
    event.preventDefault();
    if (!running()) return;
    const text = event.clipboardData.getData('text/plain');
    sendText('bcv_paste', text.slice(0, Module._bcv_most_pasted_units()), 0);
  });
  // The key row, for screens without a keyboard: its buttons never take
  // the focus, so an on-screen keyboard stays open.
  for (const button of $('key-row').querySelectorAll('button')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => press(button.dataset.code));
  }

  // ---- Storage: what the program writes is kept in the browser, one record
  // per run and file, until the visitor deletes it. Storage is an extra:
  // where it is missing or fails, the run goes on and its files stay in the
  // page, to be downloaded.
  const runId = Date.now() + Math.random();
  let storageFailed = false;
  function tell(text) {
    $('note-text').textContent = text;
    $('note').hidden = false;
  }
  function storageStopped(why) {
    if (storageFailed) return;
    storageFailed = true;
    if (started) {
      tell('The copy in this browser stopped (' + why + '). This page still holds every answer: ' +
           'download BRINE.APP before you leave or reload it.');
    } else {
      tell('This browser keeps no files for this page (' + why + '): BRINE.APP stays in this page only ' +
           'and is lost on a reload, so download it at the end.');
    }
  }
  const whyOf = (error) => (error && error.name) || String(error);
  const opened = new Promise((resolve) => {
    try {
      if (!window.indexedDB) {
        storageStopped('storage is off');
        return resolve(null);
      }
      const request = indexedDB.open('bcv-app', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files', { keyPath: ['run', 'name'] });
      request.onsuccess = () => {
        const db = request.result;
        db.onclose = () => storageStopped('the site data was cleared');
        resolve(db);
      };
      request.onerror = () => { storageStopped(whyOf(request.error)); resolve(null); };
    } catch (error) {
      storageStopped(whyOf(error));
      resolve(null);
    }
  });
  // A change of storage: fn(the object store); its promise is settled when
  // the change is done; storage that fails stops for good.
  function change(fn) {
    return opened.then((db) => new Promise((resolve) => {
      if (!db || storageFailed) return resolve(false);
      try {
        const transaction = db.transaction('files', 'readwrite');
        transaction.oncomplete = () => resolve(true);
        transaction.onabort = transaction.onerror = () => {
          storageStopped(whyOf(transaction.error));
          resolve(false);
        };
        fn(transaction.objectStore('files'));
      } catch (error) {
        storageStopped(whyOf(error));
        resolve(false);
      }
    }));
  }
  function keptRecords() {
    return opened.then((db) => new Promise((resolve) => {
      if (!db || storageFailed) return resolve([]);
      try {
        const all = db.transaction('files').objectStore('files').getAll();
        all.onsuccess = () => resolve(all.result);
        all.onerror = () => resolve([]);
      } catch (error) {
        resolve([]);
      }
    }));
  }

  // ---- The application file: its lines, its handle, whether it is whole.
  const textOf = (bytes) => String.fromCharCode.apply(null, bytes.subarray(0, 4096));
  function describe(bytes) {
    const lines = textOf(bytes).split('\r\n');
    const handle = lines.length > 5 && lines[4].startsWith('Handle: ') ? lines[4].slice(8) : '';
    const count = bytes.length === 0 ? 0 : bytes.reduce((n, b) => n + (b === 10), 0);
    return { handle, lines: count, complete: count === kCompleteLines };
  }
  const currentApplication = () => {
    try { return FS.readFile(kFolder + '/' + kApplicationFile); } catch (e) { return null; }
  };

  // What the program wrote or changed: kept in storage; the application
  // file can be downloaded from then on. Called from the program: it never
  // throws.
  function keepFile(name) {
    try {
      const bytes = FS.readFile(name);
      if (name === kApplicationFile) $('download').disabled = false;
      change((store) => store.put({ run: runId, name, bytes }));
    } catch (error) {
      storageStopped(whyOf(error));
    }
  }

  function save(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  $('download').onclick = () => save(currentApplication(), kApplicationFile);

  // The applications of earlier runs, newest first, each to download, pack
  // or delete (a second click deletes).
  function listKept() {
    return keptRecords().then((records) => {
      const runs = records.filter((r) => r.name === kApplicationFile && r.run !== runId).sort((a, b) => b.run - a.run);
      const list = $('kept-list');
      list.textContent = '';
      for (const record of runs) {
        const about = describe(record.bytes);
        const item = document.createElement('li');
        item.dataset.run = record.run;
        item.dataset.lines = about.lines;
        const text = document.createElement('span');
        text.textContent = new Date(Math.floor(record.run)).toLocaleString() + ' \u2014 ' + (about.handle || '(no handle)') +
            ' \u2014 ' + (about.complete ? 'complete' : about.lines + ' of ' + kCompleteLines + ' lines');
        const button = (label, name, onclick) => {
          const b = document.createElement('button');
          b.textContent = label;
          b.className = name;
          b.onclick = onclick;
          item.append(' ', b);
          return b;
        };
        item.append(text);
        button('Download', 'kept-download', () => save(record.bytes, kApplicationFile));
        button('Pack', 'kept-pack', () => openPack(record.bytes));
        const remove = button('Delete', 'kept-delete', () => {
          if (!('sure' in remove.dataset)) {
            remove.dataset.sure = '';
            remove.textContent = 'Delete for good?';
            return;
          }
          change((store) => store.delete([record.run, record.name])).then(listKept);
        });
        list.append(item);
      }
      $('kept').hidden = runs.length === 0;
      $('kept-count').textContent = runs.length === 1 ? '1 earlier application is' : runs.length + ' earlier applications are';
      $('kept-hint').hidden = runs.length === 0;
      document.body.dataset.keptListed = runs.length;
    });
  }
  listKept();

  // ---- The key script, chosen or dropped before the start.
  let keyScript = null;
  function takeKeyScript(file) {
    if (!file || started) return;
    file.arrayBuffer().then((data) => {
      keyScript = new Uint8Array(data);
      $('script-name').textContent = file.name;
    }, () => {});
  }
  $('script').onchange = (event) => takeKeyScript(event.target.files[0]);

  // ---- The upload: BRINE.APP and the examples of work the visitor adds,
  // packed into a ZIP named after the first two letters of the handle, all
  // in the page.
  let packed = null;
  const packName = (bytes) => {
    const two = describe(bytes).handle.trim().slice(0, 2).toUpperCase().replace(/[^A-Z0-9]/g, '_');
    return (two ? two + '-' : '') + 'BCV.ZIP';
  };
  function openPack(bytes) {
    packed = { application: bytes, files: new Map() };
    $('pack-name').textContent = packName(bytes);
    $('pack-download').textContent = 'Download ' + packName(bytes);
    showPacked();
    $('more').open = false;
    $('pack').hidden = false;
  }
  function showPacked() {
    const list = $('pack-list');
    list.textContent = '';
    for (const name of [kApplicationFile, ...packed.files.keys()]) {
      const item = document.createElement('li');
      item.textContent = name + ' ';
      if (name !== kApplicationFile) {
        const remove = document.createElement('button');
        remove.textContent = 'Remove';
        remove.onclick = () => { packed.files.delete(name); showPacked(); };
        item.append(remove);
      }
      list.append(item);
    }
  }
  // A ZIP without its 64-bit extension holds up to 4 GiB.
  const kMostPackedBytes = 0xFFFFFFFF;
  const packedBytes = () => [...packed.files.values()].reduce((n, f) => n + f.bytes.length, packed.application.length);
  function addToPack(fileList) {
    for (const file of fileList) {
      if (file.name.toUpperCase() === kApplicationFile) continue;
      if (packedBytes() + file.size > kMostPackedBytes) {
        tell(file.name + ' does not fit: a ZIP made here holds up to 4 GiB.');
        continue;
      }
      file.arrayBuffer().then((data) => {
        packed.files.set(file.name, { bytes: new Uint8Array(data), date: new Date(file.lastModified) });
        showPacked();
      }, () => tell(file.name + ' could not be read.'));
    }
  }
  $('pack-files').onchange = (event) => { addToPack(event.target.files); event.target.value = ''; };
  $('pack-download').onclick = () => {
    const files = [{ name: kApplicationFile, bytes: packed.application, date: new Date() }];
    for (const [name, file] of packed.files) files.push({ name, bytes: file.bytes, date: file.date });
    save(zipOf(files), packName(packed.application));
  };
  $('pack-close').onclick = () => { $('pack').hidden = true; if (running()) keys.focus(); };
  $('pack-open').onclick = () => openPack(currentApplication());

  // Dropped files: a key script before the start, examples while packing.
  document.addEventListener('dragover', (event) => {
    if (started && $('pack').hidden) return;
    event.preventDefault();
    document.body.dataset.dropping = '';
  });
  document.addEventListener('dragleave', () => delete document.body.dataset.dropping);
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    delete document.body.dataset.dropping;
    if (!$('pack').hidden) addToPack(event.dataTransfer.files);
    else takeKeyScript(event.dataTransfer.files[0]);
  });

  // ---- The bell: 150 ms near 800 Hz, once the page has had a gesture. The
  // audio is suspended between tones: running, it renders silence all the
  // time, which costs the browser more than the waiting page does.
  let audio = null, tones = 0;
  function beep() {
    if (!audio) return;
    ++tones;
    audio.resume().then(() => {
      const tone = audio.createOscillator(), level = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      level.gain.value = 0.1;
      tone.connect(level).connect(audio.destination);
      tone.onended = () => { if (--tones === 0) audio.suspend(); };
      tone.start();
      tone.stop(audio.currentTime + 0.15);
    }, () => { --tones; });
  }

  // ---- The run.
  function start() {
    if (started || !runtimeReady) return;
    started = true;
    document.body.dataset.started = '';
    $('welcome').hidden = true;
    $('script').disabled = true;
    try { audio = new AudioContext(); audio.suspend(); } catch (e) { audio = null; }
    FS.chdir(kFolder);
    if (keyScript) FS.writeFile(kKeyScript, keyScript);
    keys.focus();
    frameChanged();
    const speed = new URLSearchParams(location.search).get('speed');
    Module.callMain(speed === null ? [] : [speed]);
  }
  function end(code, line) {
    ended = true;
    clearTimeout(blinkTimer);
    frameChanged();
    $('end').textContent = 'Exit code ' + code + (line ? ': ' + line : '');
    document.body.dataset.exitCode = code;
    const application = currentApplication();
    if (application) {
      $('pack-open').disabled = false;
      openPack(application);
    }
  }
  let runtimeReady = false;
  $('start').onclick = start;

  // ---- What keeps the program from running is said on the page. A page
  // opened as a file may not fetch the program's .wasm: it is served over
  // http. Before the program is ready, a script that does not load, a fetch
  // that fails and the loader's abort (which then fails again with its own
  // error) are its load failing.
  function cannotRun(text) {
    if (!$('problem').hidden) return;  // the first cause is the one to tell
    $('start').hidden = true;
    $('welcome').hidden = true;
    $('problem').textContent = text;
    $('problem').hidden = false;
    document.body.dataset.failed = '';
  }
  if (location.protocol === 'file:') {
    cannotRun('This page is opened as a file, and browsers do not let a page opened as a file load its program. ' +
        'It must be served over http: run \u201cmake serve\u201d (it serves the page at http://127.0.0.1:8000/), ' +
        'or serve this folder with any static web server (such as \u201cpython3 -m http.server\u201d in it), ' +
        'and open the page at its http address.');
  }
  function loadFailed(what) {
    if (!runtimeReady) cannotRun('The program did not load: ' + what);
  }
  window.addEventListener('error', (event) => {
    if (event.target instanceof HTMLScriptElement) loadFailed(event.target.src + ' could not be fetched');
  }, true);
  window.addEventListener('unhandledrejection', (event) => loadFailed(String(event.reason)));
  view.onclick = keys.onclick = () => keys.focus();
  // Back on the page (another tab or window was in front), the keys go to
  // the program again.
  window.addEventListener('focus', () => { if (running()) keys.focus(); });
  $('fullscreen').onclick = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else $('stage').requestFullscreen().then(() => keys.focus(), () => {});
  };
  $('note-close').onclick = () => { $('note').hidden = true; };

  return {
    noInitialRun: true,
    onRuntimeInitialized: () => { runtimeReady = true; document.body.dataset.ready = ''; },
    onAbort: (what) => loadFailed(String(what)),
    page: { now, hidden: () => document.hidden, sleep, frameChanged, keepFile, beep, ended: end },
  };
})();
