// The page's glue: builds the form from its description (written into the page
// when the site is built, from the same table as the desktop window's), hands
// the learner's clicks and taps to the module, and carries out what the module
// asks of the controls and the board. Every rule of the quiz is in the module.
(function () {
  'use strict';

  const formEl = document.getElementById('form');
  const liveRegion = document.getElementById('announce');
  const pictures = window.RAVELTO_PICTURES || null; // inlined in the one-file page
  const page = window.RaveltoPage; // the page's first script: the form's scale, the files' names

  // This script runs: the message for a page whose scripts do not is not for this one,
  // unless the page's other parts were stopped (see blocked()).
  document.getElementById('message-blocked').hidden = true;
  if (blocked()) return;
  if (location.protocol === 'file:' && !pictures) {
    explain([{ why: 'asFile' }]);
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('message-nowasm');
    return;
  }

  // The face is wanted before any label exists: ask for it now, and show the
  // form once it is here, so no text is ever shown in a stand-in face.
  const fontReady = loadFont();

  function colour(packed) {
    return '#' + packed.toString(16).padStart(6, '0');
  }

  // The banners are drawn as vector pictures: sharp at any scale.
  function pictureUrl(name) {
    return pictures ? pictures[name] : 'pictures/' + name + '.svg';
  }

  // The answer pictures are drawn at 1x and 2x (page.drawnScale says which stands for a ratio).
  const drawnScale = page.drawnScale;

  function answerUrl(name, k) {
    const key = page.drawnName(name, k);
    return pictures ? pictures[key] : 'pictures/' + key + '.png';
  }

  // Asks for a picture only when its address changes, not on every resize.
  function show(img, url) {
    if (img.getAttribute('src') !== url) img.src = url;
  }

  let module = null;
  let form = null; // the form's description
  const elements = []; // by control number
  let canvas = null;
  let context = null;
  let scale = 0; // CSS pixels per form pixel
  let ratio = 0; // device pixels per form pixel
  let started = false;
  let pieces = new Set();

  // Until the form's first frame is up the board's painting waits a moment: the
  // answer buttons cover the board then, and the form shows that much sooner.
  let boardQueue = null;
  const board =
    (paint) =>
    (...args) =>
      boardQueue ? boardQueue.push(() => paint(...args)) : paint(...args);

  let pictureContext = null; // the answer picture being painted
  let pictureFillColour = -1;
  let groundTile = null; // made once, by the module, when first wanted

  // What the module asks of the controls, the board and the answer pictures.
  const ui = {
    pictureFill(x, y, width, height, fill) {
      if (fill !== pictureFillColour) {
        // the graph's many rows share one colour
        pictureFillColour = fill;
        pictureContext.fillStyle = colour(fill);
      }
      pictureContext.fillRect(x, y, width, height);
    },
    caption(control, text) {
      const el = elements[control];
      el.firstChild ? (el.firstChild.data = text) : el.append(text);
    },
    visible(control, visible) {
      elements[control].hidden = !visible;
    },
    tabStop(control, stop) {
      elements[control].tabIndex = stop ? 0 : -1;
    },
    focus(control) {
      elements[control].focus({ preventScroll: true });
    },
    accessible(control, description, text) {
      const el = elements[control];
      // A named panel is read as one thing: the whole equation.
      if (!description && !el.hasAttribute('role') && el.localName === 'div') el.setAttribute('role', 'img');
      el.setAttribute(description ? 'aria-description' : 'aria-label', text);
    },
    reset: board((width, height, back) => {
      canvas.width = width;
      canvas.height = height;
      context.fillStyle = colour(back);
      context.fillRect(0, 0, width, height);
    }),
    fill: board((back) => {
      context.fillStyle = colour(back);
      context.fillRect(0, 0, canvas.width, canvas.height);
    }),
    fillRect: board((x, y, width, height, fill) => {
      context.fillStyle = colour(fill);
      context.fillRect(x, y, width, height);
    }),
    strokeLine: board((x1, y1, x2, y2, width, stroke) => {
      context.lineWidth = width;
      context.lineCap = 'round';
      context.strokeStyle = colour(stroke);
      context.beginPath();
      context.moveTo(x1, y1);
      context.lineTo(x2, y2);
      context.stroke();
    }),
    ellipse: board((cx, cy, rx, ry, penWidth, pen, fill) => {
      context.beginPath();
      context.ellipse(cx, cy, rx, ry, 0, 0, 2 * Math.PI);
      context.fillStyle = colour(fill);
      context.fill();
      context.lineWidth = penWidth;
      context.strokeStyle = colour(pen);
      context.stroke();
    }),
  };

  function build() {
    form = JSON.parse(document.getElementById('form-description').textContent);
    pieces = piecesOnPanels();
    formEl.style.background = colour(form.background);
    const faces =
      ['Ravelto Gothic']
        .concat(form.faces)
        .map((f) => '"' + f + '"')
        .join(', ') + ', monospace';
    // Created bottom first, so that each later control lies over the earlier ones.
    for (const c of form.controls) {
      let el;
      switch (c.kind) {
        case 'picture': {
          const img = document.createElement('img');
          img.alt = c.accessibleName;
          img.draggable = false;
          img.src = pictureUrl(c.picture);
          // The title banner is the page's heading.
          el = c.id === form.heading ? document.createElement('h1') : img;
          if (el !== img) el.append(img);
          break;
        }
        case 'label':
          el = document.createElement('div');
          el.className = c.centre ? 'label centre' : 'label';
          el.style.background = colour(c.back);
          el.style.color = colour(form.text);
          if (c.caption) el.append(c.caption);
          break;
        case 'line':
          // A drawn bar: the panel already speaks the whole equation.
          el = document.createElement('div');
          el.style.background = colour(c.back);
          el.setAttribute('aria-hidden', 'true');
          break;
        case 'board':
          el = canvas = document.createElement('canvas');
          context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
          // A screen reader hands the arrow keys to the board while it has the focus.
          el.setAttribute('role', 'application');
          el.setAttribute('aria-roledescription', form.boardRole);
          el.setAttribute('aria-keyshortcuts', 'ArrowLeft ArrowRight ArrowUp ArrowDown Home Space Enter');
          el.tabIndex = c.tab ? 0 : -1;
          listenToBoard(el);
          break;
        default: {
          // buttons
          el = document.createElement('button');
          el.type = 'button';
          if (c.kind === 'pictureButton') {
            el.className = 'answer';
            // The answer picture: drawn at 1x and 2x, and drawn by the module
            // at the screen's resolution where it needs another.
            const img = document.createElement('img');
            img.alt = '';
            img.draggable = false;
            const drawn = document.createElement('canvas');
            drawn.setAttribute('aria-hidden', 'true');
            drawn.width = drawn.height = 0;
            drawn.hidden = true;
            el.append(img, drawn);
          } else {
            el.append(c.caption);
          }
          const id = c.id;
          el.addEventListener('click', () => announcing(() => module._ravelto_click(id)));
        }
      }
      el.dataset.name = c.name;
      if (c.font) {
        el.style.fontFamily = faces;
        el.style.fontWeight = c.bold ? 'bold' : 'normal';
      }
      // A label's accessible name stays its caption; other controls have one of their own.
      if (c.accessibleName && c.kind !== 'picture' && c.kind !== 'line')
        el.setAttribute('aria-label', c.accessibleName);
      if (c.description) el.setAttribute('aria-description', c.description);
      el.hidden = !c.visible;
      elements[c.id] = el;
      formEl.append(el);
      if (c.kind === 'board') formEl.append(ring);
    }
    // No context menu, from a right click or a long press, anywhere on the form.
    formEl.addEventListener('contextmenu', (e) => e.preventDefault());
    // No autoscroll or paste from the middle button.
    formEl.addEventListener('mousedown', (e) => {
      if (e.button === 1) e.preventDefault();
    });
  }

  // Each press of any mouse button on the board, and each touch, is one MouseDown.
  function listenToBoard(el) {
    const bits = [1, 4, 2]; // DOM button 0, 1, 2 -> its bit in `buttons`
    const press = (e) => {
      const r = el.getBoundingClientRect();
      const x = e.clientX - r.left;
      const y = e.clientY - r.top;
      if (x < 0 || y < 0 || x >= r.width || y >= r.height) return;
      const shift = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
      announcing(() => module._ravelto_mouse_down(e.button, shift, x / scale, y / scale));
    };
    el.addEventListener('pointerdown', (e) => {
      e.preventDefault(); // no compatibility mouse events, no selection, no scrolling
      el.focus({ preventScroll: true });
      press(e);
    });
    // A further button pressed while another is held comes as a move.
    el.addEventListener('pointermove', (e) => {
      if (e.button >= 0 && e.button < 3 && e.buttons & bits[e.button]) press(e);
    });
    // The board's keys, for learners without a pointer: each is one action of the module.
    el.addEventListener('keydown', (e) => {
      const key = BOARD_KEYS[e.key];
      if (key === undefined || e.ctrlKey || e.altKey || e.metaKey) return;
      e.preventDefault(); // no scrolling, no click from Space
      announcing(() => module._ravelto_key(key));
    });
    el.addEventListener('focus', () => {
      module._ravelto_board_focus(1);
      showRing();
    });
    el.addEventListener('blur', () => {
      module._ravelto_board_focus(0);
      showRing();
    });
  }

  // Keys the focused board takes, by their number in the module.
  const BOARD_KEYS = {
    ArrowLeft: 0,
    ArrowRight: 1,
    ArrowUp: 2,
    ArrowDown: 3,
    Home: 4,
    ' ': 5,
    Spacebar: 5,
    Enter: 5,
  };

  // The keyboard cursor's ring, over the board and under the answer buttons.
  // It shows only while the board has the focus and the keyboard is in use.
  const ring = document.createElement('div');
  ring.className = 'ring';
  ring.setAttribute('aria-hidden', 'true');
  ring.hidden = true;
  let keyboardInUse = false;
  document.addEventListener(
    'keydown',
    () => {
      if (!keyboardInUse) {
        keyboardInUse = true;
        showRing();
      }
    },
    true,
  );
  document.addEventListener(
    'pointerdown',
    () => {
      if (keyboardInUse) {
        keyboardInUse = false;
        showRing();
      }
    },
    true,
  );

  function showRing() {
    const at =
      started && keyboardInUse && document.activeElement === canvas ? module._ravelto_cursor_ring(ratio) : 0;
    ring.hidden = !at;
    if (!at) return;
    const dpr = window.devicePixelRatio || 1;
    const bars = new Int32Array(module.HEAPU8.buffer, at, 16);
    Object.assign(ring.style, { left: canvas.style.left, top: canvas.style.top });
    while (ring.children.length < 4) {
      const bar = document.createElement('div');
      bar.style.background = colour(form.ring);
      ring.append(bar);
    }
    for (let i = 0; i < 4; ++i) {
      Object.assign(ring.children[i].style, {
        left: bars[4 * i] / dpr + 'px',
        top: bars[4 * i + 1] / dpr + 'px',
        width: bars[4 * i + 2] / dpr + 'px',
        height: bars[4 * i + 3] / dpr + 'px',
      });
    }
  }

  // Labels that lie on a panel (the pieces of the equation on their panel): the
  // panel's name speaks for them all, in the order a learner reads it.
  function piecesOnPanels() {
    const inside = (a, b) =>
      a[0] >= b[0] && a[1] >= b[1] && a[0] + a[2] <= b[0] + b[2] && a[1] + a[3] <= b[1] + b[3];
    const labels = form.controls.filter((c) => c.kind === 'label');
    const pieces = new Set();
    labels.forEach((panel, i) => {
      for (const c of labels.slice(i + 1)) if (inside(c.rect, panel.rect)) pieces.add(c.id);
    });
    return pieces;
  }

  // What a screen reader should hear: the labels' texts (a panel by its name) and the board's description.
  function heard() {
    const now = new Map();
    for (const c of form.controls) {
      const el = elements[c.id];
      if (c.kind !== 'label' || el.hidden || pieces.has(c.id)) continue;
      const text = el.getAttribute('aria-label') || el.textContent;
      if (text) now.set(c.id, text);
    }
    now.set('board', canvas.getAttribute('aria-description') || '');
    return now;
  }

  // Runs one of the learner's actions and says, once, every text it changed or
  // showed and the board's new description; an action that changed nothing is silent.
  function announcing(action) {
    const before = heard();
    action();
    const lines = [];
    for (const [key, text] of heard()) {
      if (before.get(key) !== text && text) lines.push(text);
    }
    if (lines.length) liveRegion.textContent = lines.join('　');
    showRing();
  }

  // Places every control on whole device pixels at the scale that fits the viewport, up or down.
  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const root = document.documentElement;
    // Measured with the form out of the way: an old, larger form would make scroll bars take room.
    formEl.style.width = formEl.style.height = '0px';
    scale = page.fit();
    const k = scale * dpr;
    const css = (v) => Math.round(v * k) / dpr;
    const width = css(form.width);
    const height = css(form.height);
    const place = (v) => Math.max(0, Math.round(v * dpr)) / dpr;
    Object.assign(formEl.style, {
      left: place((root.clientWidth - width) / 2) + 'px',
      top: place((root.clientHeight - height) / 2) + 'px',
      width: width + 'px',
      height: height + 'px',
    });
    for (const c of form.controls) {
      const el = elements[c.id];
      const [x, y, w, h] = c.rect;
      Object.assign(el.style, {
        left: css(x) + 'px',
        top: css(y) + 'px',
        width: css(x + w) - css(x) + 'px',
        height: css(y + h) - css(y) + 'px',
      });
      // The board's box is exactly its picture, round(side · k) device pixels, so it is never resampled.
      if (c.kind === 'board') {
        el.style.width = Math.round(w * k) / dpr + 'px';
        el.style.height = Math.round(h * k) / dpr + 'px';
      }
      if (c.font) el.style.fontSize = c.font * scale + 'px';
      if (c.kind === 'pictureButton') {
        const side = css(c.pictureSize);
        // Centred, on whole device pixels: half the slack, rounded down.
        const at = Math.floor(((css(x + w) - css(x) - side) * dpr) / 2) / dpr;
        for (const picture of el.children) {
          Object.assign(picture.style, {
            width: side + 'px',
            height: side + 'px',
            left: at + 'px',
            top: at + 'px',
          });
        }
        show(el.firstChild, answerUrl(c.picture, k));
      }
    }
    if (k !== ratio) {
      ratio = k;
      if (started) {
        module._ravelto_set_ratio(k);
        if (!boardQueue) paintPictures();
      }
    }
    showRing();
  }

  // Where the drawn pictures do not fit the screen device pixel for device pixel
  // (at any ratio but 1 and 2), has the module draw each answer picture at
  // round(side · k) device pixels, exactly the picture's box, in place of the
  // drawn one (which stands in for it only until then).
  function paintPictures() {
    for (const c of form.controls) {
      if (c.kind !== 'pictureButton') continue;
      const picture = elements[c.id].lastChild;
      picture.hidden = ratio === drawnScale(ratio);
      elements[c.id].firstChild.hidden = !picture.hidden;
      const side = Math.round(c.pictureSize * ratio);
      if (picture.hidden || picture.width === side) continue;
      picture.width = picture.height = side;
      pictureContext = picture.getContext('2d', { alpha: false });
      groundTile = groundTile || makeGroundTile();
      pictureContext.fillStyle = pictureContext.createPattern(groundTile, 'repeat');
      pictureContext.fillRect(0, 0, side, side);
      pictureFillColour = -1;
      module._ravelto_answer_picture(c.id, side);
      pictureContext = null;
    }
  }

  // The pictures' dithered ground, device pixel for device pixel, to repeat across them.
  function makeGroundTile() {
    const size = 128;
    const at = module._ravelto_ground_tile(size);
    const tile = document.createElement('canvas');
    tile.width = tile.height = size;
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, at, size * size * 4);
    tile.getContext('2d').putImageData(new ImageData(pixels, size, size), 0, 0);
    return tile;
  }

  // Lays out anew when the viewport or the screen's pixel ratio changes (zoom, another screen).
  function watchRatio() {
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    const changed = () => {
      query.removeEventListener('change', changed);
      layout();
      watchRatio();
    };
    query.addEventListener('change', changed);
  }

  // The form is built and laid out while the module and the face are still on
  // their way; it is shown once the module has posed the first question.
  function prepare() {
    build();
    layout();
    window.addEventListener('resize', layout);
    watchRatio();
  }

  function start(m) {
    module = m;
    boardQueue = [];
    module._ravelto_start(ratio);
    started = true;
    formEl.classList.add('ready');
    // The board's painting and the pictures at the screen's own resolution come
    // a frame after the form: the drawn pictures stand in for that frame.
    requestAnimationFrame(() =>
      setTimeout(() => {
        const queued = boardQueue;
        boardQueue = null;
        queued.forEach((paint) => paint());
        paintPictures();
        formEl.classList.add('painted');
      }),
    );
    window.ravelto = { module, layout }; // for the page's tests
  }

  if (typeof Ravelto !== 'function') {
    // the module's script was stopped
    blocked(true);
    return;
  }
  let moduleFailed = null;
  const loaded = new Promise((resolve, reject) => {
    moduleFailed = reject;
    const options = {
      ui,
      onAbort: () => (started ? explain([{ why: 'abort' }]) : reject({ why: 'abort' })),
    };
    // The site's page fetches its WebAssembly itself, to tell what went wrong;
    // the one-file page carries it in the module's script.
    if (!pictures) options.instantiateWasm = instantiateWasm;
    Ravelto(options).then(resolve, () => reject({ why: 'abort' }));
  });
  const prepared = new Promise((resolve) => resolve(prepare()));
  Promise.allSettled([loaded, fontReady, prepared]).then((results) => {
    const failures = results.filter((r) => r.status === 'rejected').map((r) => r.reason);
    if (failures.length) explain(failures);
    else start(results[0].value);
  });
  keepForOffline();

  // ---------------------------------------------------------------- loading and failures

  // Whether the page's style or its first script were stopped (a server's
  // security header that allows this script but not those), or `known` is;
  // if so, the page shows the message for a page whose scripts do not run.
  function blocked(known) {
    const unstyled = getComputedStyle(formEl).visibility !== 'hidden'; // the style hides the form until it is ready
    if (!known && page && !unstyled) return false;
    formEl.hidden = true;
    document.getElementById('message-blocked').hidden = false;
    document.documentElement.classList.remove('scripted');
    return true;
  }

  // Gets one of the site's files (from `address`, where that differs from its
  // name): resolves to the server's answer, or rejects
  // with what went wrong (refused by the server, or the network failed).
  function fetchResponse(file, address = file) {
    return fetch(address, { credentials: 'same-origin' }).then(
      (response) => {
        if (!response.ok) throw { file, why: 'refused', status: response.status };
        return response;
      },
      () => {
        throw { file, why: 'network' };
      },
    );
  }

  const typeOf = (response) => (response.headers.get('Content-Type') || '').split(';')[0];

  // A server's security header that does not allow WebAssembly: seen in the
  // violation the browser reports, or in the words of its error.
  let wasmForbidden = false;
  document.addEventListener('securitypolicyviolation', (e) => {
    if (/wasm|eval/.test(e.blockedURI)) wasmForbidden = true;
  });

  // emscripten's hook: compiles the module's WebAssembly, fetched here. Sent as
  // WebAssembly, it is compiled while it arrives; anything else is looked at first.
  function instantiateWasm(imports, receive) {
    const file = page.files.module;
    const failed = (error) => {
      if (error && error.file) throw error;
      // Bytes cut short fail to compile; a connection lost on the way is a TypeError.
      const compiled = error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError;
      const forbidden =
        wasmForbidden || /Content.Security.Policy|CSP|unsafe-eval/i.test(String(error && error.message));
      throw { file, why: forbidden ? 'forbidden' : compiled ? 'broken' : 'network' };
    };
    // A server that answers with a page of its own (a login, a "not found" page sent as found).
    const notWasm = (bytes, type) => {
      if (new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength)).join() !== '0,97,115,109') {
        throw { file, why: 'other', type };
      }
    };
    fetchResponse(file, page.files.moduleAddress)
      .then((response) => {
        const type = typeOf(response);
        if (type === 'application/wasm' && WebAssembly.instantiateStreaming) {
          const copy = response.clone(); // to tell, should it not compile, what came instead
          return WebAssembly.instantiateStreaming(response, imports).catch((error) =>
            copy
              .arrayBuffer()
              .then(
                (bytes) => notWasm(bytes, type),
                () => {},
              )
              .then(() => {
                throw error;
              }),
          );
        }
        return response.arrayBuffer().then(
          (bytes) => {
            notWasm(bytes, type);
            return WebAssembly.instantiate(bytes, imports);
          },
          () => {
            throw { file, why: 'network' };
          },
        );
      })
      .catch(failed)
      .then((result) => receive(result.instance, result.module), moduleFailed);
    return {};
  }

  // The font: loaded, or what went wrong with it.
  function loadFont() {
    if (!document.fonts) return Promise.resolve();
    return document.fonts
      .load('16px "Ravelto Gothic"')
      .then(
        () => {},
        () => {},
      )
      .then(() => {
        const face = [...document.fonts].find((f) => f.family.replace(/"/g, '') === 'Ravelto Gothic');
        if (!face || face.status !== 'error') return undefined;
        const file = page.files.font;
        if (pictures) throw { file, why: 'broken' };
        return fetchResponse(file).then((response) => {
          const type = typeOf(response);
          throw { file, why: /html/.test(type) ? 'other' : 'broken', type };
        });
      });
  }

  // Says, in the learner's and the teacher's words, what could not be had and
  // what to do; a button to load the page again only where that can help.
  function explain(failures) {
    const files = (why) =>
      failures
        .filter((f) => f.why === why)
        .map((f) => f.file)
        .join(' と ');
    const first = (why) => failures.find((f) => f.why === why);
    const readme = 'Ravelto の README の「On a school web server」';
    const said = [];
    const texts = {
      asFile: () => 'このページはファイルとしては開けません。ravelto.html を開いてください。',
      refused: () =>
        `サーバーが ${files('refused')} を送りませんでした。先生へ：サイトのフォルダーにある web.config ` +
        '（Windows のサーバー IIS 用）と .htaccess（Apache 用）も、ほかのファイルといっしょにそのままサーバーへコピーして' +
        'ください。サーバーに .wasm・.woff2・.webmanifest のファイルの送り方を教える設定です。それでも送られないときは、' +
        `サーバーの管理者に ${readme}を見てもらってください。（サーバーの答え：HTTP ${first('refused').status}）`,
      other: () =>
        `サーバーが ${files('other')} の代わりに別のもの（${first('other').type || '種類なし'}）を送りました。` +
        '先生へ：サイトのフォルダーをそのままコピーしたか、サーバーがこのアドレスをほかのページ（ログインなど）へ回して' +
        'いないかを確かめてください。',
      broken: () =>
        `${files('broken')} が壊れています。先生へ：サイトのフォルダー（build-web/site/）を、もう一度` +
        'そのままサーバーへコピーしてください。',
      forbidden: () =>
        'サーバーが送るセキュリティのヘッダー（Content-Security-Policy）が WebAssembly を止めています。' +
        `先生へ：サーバーの管理者に、このフォルダーの script-src に 'wasm-unsafe-eval' を加えてもらってください（${readme}）。`,
      network: () =>
        `${files('network')} を受け取れませんでした。ネットワークを確かめて、ページを読み込み直してください。`,
      abort: () => 'Ravelto が止まりました（プログラムの中のエラー）。ページを読み込み直してください。',
    };
    for (const why of Object.keys(texts)) if (first(why)) said.push(texts[why]());
    const message = document.getElementById('message-failed');
    message.textContent = said.join('\n');
    if (failures.some((f) => f.why === 'network' || f.why === 'abort')) {
      const again = document.createElement('button');
      again.type = 'button';
      again.textContent = '読み込み直す';
      again.addEventListener('click', () => location.reload());
      message.append(document.createElement('br'), again);
    }
    fail('message-failed');
  }

  function fail(which) {
    formEl.hidden = true;
    document.getElementById(which).hidden = false;
  }

  // ---------------------------------------------------------------- offline and updates

  // The service worker keeps the site for use without a network. A new version
  // of the site is taken while the learner has not yet acted on this page (the
  // page loads again, now the new one); once they have, it waits for the next
  // visit, so that no question is ever lost to an update.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:' || pictures) return;
    const workers = navigator.serviceWorker;
    const hadController = !!workers.controller;
    let acted = false;
    for (const type of ['pointerdown', 'keydown']) {
      document.addEventListener(
        type,
        () => {
          acted = true;
        },
        { capture: true, once: true },
      );
    }
    const takeOver = (worker) => {
      if (worker && !acted && workers.controller) worker.postMessage('take-over');
    };
    workers.addEventListener('controllerchange', () => {
      if (hadController && !acted) location.reload();
    });
    // After the page has loaded, so that keeping the site does not slow its first frame.
    const register = () =>
      workers
        .register('sw.js')
        .then((registration) => {
          takeOver(registration.waiting);
          registration.addEventListener('updatefound', () => {
            const worker = registration.installing;
            worker.addEventListener('statechange', () => {
              if (worker.state === 'installed') takeOver(worker);
            });
          });
        })
        .catch(() => {});
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register);
  }
})();
