// Loading: the module's WebAssembly and the font, each fetched by the page
// itself so that a failure can name the file and its cause; each resolves, or
// rejects with what went wrong ({ file, why, status, type }). A file that
// stops arriving is the network's failure; one that comes broken, refused or
// as something else is asked for once more past every cache before it is
// called so, as is every file on the first visit after a failure.
(function (page) {
  'use strict';

  // How long a file may go without a byte arriving (or without an answer) before
  // the network is called failed: longer than a poor line's pauses (TCP waits 1,
  // 2, 4 and 8 s before it sends a lost packet again, 15 s in all; a slow line of
  // 400 kbit/s brings a byte every few milliseconds), short enough that a
  // learner, shown that the page is loading, has not yet given up on it.
  const STALL_MS = 15000;

  // Failures that a file's copy in a cache (the browser's, a proxy's) may be
  // behind, and that the server may have put right since.
  const LASTING = ['refused', 'other', 'broken'];

  // `response`, its body watched: `arm()` on each chunk, `disarm()` at its end.
  function timed(response, arm, disarm) {
    if (!response.body || typeof ReadableStream !== 'function') {
      disarm(); // no chunks to watch: once it has answered, the browser reads it as it can
      return response;
    }
    const reader = response.body.getReader();
    const body = new ReadableStream({
      pull: (controller) =>
        reader.read().then(
          ({ done, value }) => {
            if (done) {
              disarm();
              controller.close();
            } else {
              arm();
              controller.enqueue(value);
            }
          },
          (error) => {
            disarm();
            controller.error(error);
          },
        ),
      cancel: (reason) => {
        disarm();
        return reader.cancel(reason);
      },
    });
    const { status, statusText, headers } = response;
    return new Response(body, { status, statusText, headers });
  }

  // Gets one of the site's files (from `address`, where that differs from its
  // name) with the cache mode `cache`: resolves to the server's answer, its
  // body given up should it stall, or rejects with what went wrong (refused by
  // the server, or the network failed or stalled).
  function fetchResponse(file, address = file, cache = page.afterFailure ? 'reload' : 'default') {
    const stop = typeof AbortController === 'function' ? new AbortController() : null;
    let timer = 0;
    const disarm = () => clearTimeout(timer);
    const arm = () => {
      disarm();
      if (stop) timer = setTimeout(() => stop.abort(), STALL_MS);
    };
    arm();
    const options = { credentials: 'same-origin', cache };
    if (stop) options.signal = stop.signal;
    return fetch(address, options).then(
      (response) => {
        if (!response.ok) {
          disarm();
          throw { file, why: 'refused', status: response.status };
        }
        return timed(response, arm, disarm);
      },
      () => {
        disarm();
        throw { file, why: 'network' };
      },
    );
  }

  // `load(cache)` for one of the site's files, and once more past every cache
  // should it fail in a way a cache may be behind.
  const twice = (load) =>
    load(page.afterFailure ? 'reload' : 'default').catch((error) => {
      if (page.afterFailure || !error || !LASTING.includes(error.why)) throw error;
      return load('reload');
    });

  const typeOf = (response) => (response.headers.get('Content-Type') || '').split(';')[0];

  // A server's security header that does not allow WebAssembly: seen in the
  // violation the browser reports, or in the words of its error.
  let wasmForbidden = false;
  document.addEventListener('securitypolicyviolation', (e) => {
    if (/wasm|eval/.test(e.blockedURI)) wasmForbidden = true;
  });

  // The first bytes of a gzip stream and of WebAssembly.
  const GZIP = [0x1f, 0x8b];
  const WASM = [0x00, 0x61, 0x73, 0x6d];
  const opens = (bytes, magic) => magic.every((b, i) => bytes[i] === b);

  // `stream`, with `fault()` told should reading it fail; it then just ends
  // (the caller, told, fails the whole), as an error in a stream the browser
  // reads for the page is reported as the page's own by some browsers.
  function watched(stream, fault) {
    const reader = stream.getReader();
    return new ReadableStream({
      pull: (controller) =>
        reader.read().then(
          ({ done, value }) => (done ? controller.close() : controller.enqueue(value)),
          () => {
            fault();
            controller.close();
          },
        ),
      cancel: (reason) => reader.cancel(reason),
    });
  }

  // The body of `response` with its first bytes (at least four, where it has
  // them) read: resolves to { head, body }, the body a stream of it all.
  function opened(response, fault) {
    const reader = watched(response.body, fault).getReader();
    const chunks = [];
    let length = 0;
    const more = () =>
      length >= WASM.length
        ? false
        : reader.read().then(({ done, value }) => {
            if (done) return false;
            chunks.push(value);
            length += value.length;
            return more();
          });
    return Promise.resolve(more()).then(() => {
      const head = new Uint8Array(length);
      chunks.reduce((at, chunk) => (head.set(chunk, at), at + chunk.length), 0);
      const body = new ReadableStream({
        start: (controller) => controller.enqueue(head),
        pull: (controller) =>
          reader.read().then(
            ({ done, value }) => (done ? controller.close() : controller.enqueue(value)),
            (error) => controller.error(error),
          ),
        cancel: (reason) => reader.cancel(reason),
      });
      return { head, body };
    });
  }

  // emscripten's hook: compiles the module's WebAssembly, fetched here, while
  // it arrives. The site offers it gzip-compressed too, for browsers that
  // expand it themselves (early.js picks which): told by its first bytes, so
  // that a server that expands it on the way (its Content-Encoding) is no trouble.
  function instantiateWasm(imports, receive, failedToLoad) {
    const file = page.files.module;
    twice((cache) =>
      fetchResponse(file, page.files.moduleAddress, cache).then((r) => compile(r, imports)),
    ).then((result) => receive(result.instance, result.module), failedToLoad);
    return {};
  }

  // The module's WebAssembly compiled from `response` as it arrives, or what went wrong.
  function compile(response, imports) {
    const file = page.files.module;
    const seen = { network: false, expansion: false };
    const failed = (error) => {
      if (error && error.file) throw error;
      // Bytes cut short fail to compile or to expand; a connection lost on the way is a TypeError.
      const compiled = error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError;
      const forbidden =
        wasmForbidden || /Content.Security.Policy|CSP|unsafe-eval/i.test(String(error && error.message));
      const why = seen.network
        ? 'network'
        : forbidden
          ? 'forbidden'
          : compiled || seen.expansion
            ? 'broken'
            : 'network';
      throw { file, why };
    };
    const type = typeOf(response);
    const compiling = () => {
      if (!response.body || typeof ReadableStream !== 'function') {
        // A browser without streams: no compressed file was asked for.
        return response.arrayBuffer().then(
          (bytes) => {
            if (!opens(new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength)), WASM)) {
              throw { file, why: 'other', type };
            }
            return WebAssembly.instantiate(bytes, imports);
          },
          () => {
            throw { file, why: 'network' };
          },
        );
      }
      return opened(response, () => (seen.network = true)).then(({ head, body }) => {
        // The line failed before the first bytes were all in.
        if (seen.network) throw { file, why: 'network' };
        const gzip = opens(head, GZIP) && page.files.compressed;
        // A server that answers with a page of its own (a login, a "not found" page sent as found).
        if (!gzip && !opens(head, WASM)) throw { file, why: 'other', type };
        const wasm = gzip
          ? watched(body.pipeThrough(new DecompressionStream('gzip')), () => (seen.expansion = true))
          : body;
        const expanded = new Response(wasm, { headers: { 'Content-Type': 'application/wasm' } });
        const compiled = WebAssembly.instantiateStreaming
          ? WebAssembly.instantiateStreaming(expanded, imports)
          : expanded.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
        // Cut off on the way, or not whole: even what compiles is not the module.
        const whole = () => {
          if (seen.network || seen.expansion) throw { file, why: seen.network ? 'network' : 'broken' };
        };
        return compiled.then(
          (result) => (whole(), result),
          (error) => {
            whole();
            throw error;
          },
        );
      });
    };
    return compiling().catch(failed);
  }

  // The font: loaded, or what went wrong with it. The site's page fetches it
  // and adds it to the page's faces; the one-file page carries it in its style.
  page.loadFont = function () {
    // The files are on their way: the page says so from the second second
    // after it was asked for (a quick start never shows it; the time its own
    // arrival took counts), until the form or a message shows (its style). It
    // is out of the page until then: its words, laid out in the system's face,
    // would have that face looked up (costly the first time) on every start.
    const loading = document.getElementById('message-loading');
    // Seen, not read: a screen reader's reading of the page on load that begins at
    // this message, which goes as the form comes, leaves Orca silent at the next
    // focus move; with nothing to read before the form, it reads nothing.
    loading.setAttribute('aria-hidden', 'true');
    setTimeout(() => (loading.hidden = false), Math.max(0, 1000 - performance.now()));
    if (!document.fonts) return Promise.resolve();
    const file = page.files.font;
    if (page.oneFile) {
      return document.fonts
        .load('16px "Ravelto Gothic"')
        .then(
          () => {},
          () => {},
        )
        .then(() => {
          const face = [...document.fonts].find((f) => f.family.replace(/"/g, '') === 'Ravelto Gothic');
          if (face && face.status === 'error') throw { file, why: 'broken' };
        });
    }
    return twice((cache) =>
      fetchResponse(file, page.files.fontAddress, cache).then((response) => {
        const type = typeOf(response);
        return response.arrayBuffer().then(
          (bytes) => {
            // A server that answers with a page of its own (a login, a "not found" page sent as found).
            if (/html/.test(type)) throw { file, why: 'other', type };
            const face = new FontFace('Ravelto Gothic', bytes);
            return face.load().then(
              () => document.fonts.add(face),
              () => {
                throw { file, why: 'broken', type };
              },
            );
          },
          () => {
            throw { file, why: 'network' };
          },
        );
      }),
    );
  };

  // Loads the module with `ui` as what it asks of the page; resolves to the
  // module. On the site the page fetches its WebAssembly itself, to tell what
  // went wrong; the one-file page carries it in the module's script.
  // `aborted()` hears of a stop of the module once it has loaded.
  page.loadModule = function (ui, aborted) {
    return new Promise((resolve, reject) => {
      let loaded = false;
      const options = { ui, onAbort: () => (loaded ? aborted() : reject({ why: 'abort' })) };
      if (!page.oneFile)
        options.instantiateWasm = (imports, receive) => instantiateWasm(imports, receive, reject);
      Ravelto(options).then(
        (module) => {
          loaded = true;
          resolve(module);
        },
        () => reject({ why: 'abort' }),
      );
    });
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
