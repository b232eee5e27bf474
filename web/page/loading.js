// Loading: the module's WebAssembly, fetched by the page itself so that a
// failure can name the file and its cause, and the font; each resolves, or
// rejects with what went wrong ({ file, why, status, type }).
(function (page) {
  'use strict';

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
  function instantiateWasm(imports, receive, failedToLoad) {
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
      .then((result) => receive(result.instance, result.module), failedToLoad);
    return {};
  }

  // The font: loaded, or what went wrong with it.
  page.loadFont = function () {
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
        if (page.oneFile) throw { file, why: 'broken' };
        return fetchResponse(file).then((response) => {
          const type = typeOf(response);
          throw { file, why: /html/.test(type) ? 'other' : 'broken', type };
        });
      });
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
