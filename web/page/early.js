// The page's first script, in its head, before anything is drawn. It holds the
// rule for the form's scale, used by pictures.js (which follows it in the head)
// and by form.js to lay the form out, and asks for the module's WebAssembly and
// the font at once, beside the answer pictures. It also marks the page as
// scripted, which hides the message for a browser or server that stops the
// page's scripts; should the page's own script not run after all, the message
// shows again once the page has been read.
(function () {
  'use strict';
  const FORM = __FORM_SIZE__; // the form's width and height in form pixels

  const page = {
    // Whether this is the one-file page, which carries its module, font and pictures itself.
    oneFile: __ONE_FILE__,

    files: __FILES__, // the module's WebAssembly and the font, by their names in the site and their addresses

    // CSS pixels per form pixel: the whole form, as large as a viewport of
    // `width` by `height` CSS pixels holds it, up or down (a portrait phone
    // shows it below its own size). By default the page's root, measured with
    // nothing on it wider than the viewport.
    fit(width = document.documentElement.clientWidth, height = document.documentElement.clientHeight) {
      const scale = Math.min(width / FORM[0], height / FORM[1]);
      return scale > 0 ? scale : 1; // a viewport with no size yet
    },
    // Asks for `href` now, as `as`; `fetched` where the page's own fetch takes it.
    preload(href, as, fetched) {
      const link = document.createElement('link');
      link.rel = 'preload';
      link.as = as;
      link.href = href;
      if (fetched) link.crossOrigin = 'anonymous'; // as the page's own fetch asks for it
      document.head.appendChild(link);
    },
  };
  window.RaveltoPage = page;

  // Resolves in a task of its own, soon: a message the page posts itself,
  // which no browser holds back as it holds back a timer set from a timer (4 ms
  // and more), so that a start-up in short tasks is not a slow one.
  const channel = new MessageChannel();
  const queued = [];
  channel.port1.onmessage = () => queued.shift()();
  page.task = () =>
    new Promise((resolve) => {
      queued.push(resolve);
      channel.port2.postMessage(0);
    });

  // The module's WebAssembly, gzip-compressed where the browser can expand it
  // itself, so that it travels small whatever the server does.
  if (page.files.compressedModule && typeof DecompressionStream === 'function') {
    page.files.module = page.files.compressedModule;
    page.files.moduleAddress = page.files.compressedModuleAddress;
    page.files.compressed = true;
  }
  // The first visit after a failure asks for them past every cache (loading.js),
  // which a preload cannot; the visit that failed left its mark (offline.js).
  try {
    page.afterFailure = !page.oneFile && localStorage.getItem('ravelto-failed') !== null;
  } catch (e) {
    page.afterFailure = false; // no storage for this page: each visit as any other
  }
  if (!page.oneFile && !page.afterFailure) {
    page.preload(page.files.moduleAddress, 'fetch', true);
    page.preload(page.files.fontAddress, 'fetch', true);
  }

  const root = document.documentElement;
  root.classList.add('scripted');
  document.addEventListener('DOMContentLoaded', () => {
    const blocked = document.getElementById('message-blocked');
    if (blocked && !blocked.hidden) root.classList.remove('scripted');
  });
})();
