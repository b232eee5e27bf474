// Offline and updates: the service worker keeps the site for use without a
// network. A new version of the site is taken while the learner has not yet
// acted on this page (the page loads again, now the new one); once they have,
// it waits for the next visit, so that no question is ever lost to an update.
// A failure that loading again cannot cure drops what is kept, so that the
// next visit asks the server, which the teacher may have put right by then;
// any failure has the next visit ask past every cache.
(function (page) {
  'use strict';

  // Marks (or clears) a failure for the next visit, which then asks for the
  // site's files past every cache (early.js, loading.js): a copy a cache kept
  // of a file since put right is never seen again.
  const markFailure = (failed) => {
    try {
      if (failed) localStorage.setItem('ravelto-failed', '1');
      else localStorage.removeItem('ravelto-failed');
    } catch (e) {
      // No storage for this page: the next visit asks as any other.
    }
  };

  page.keepForOffline = function () {
    const marking = !page.oneFile && location.protocol !== 'file:';
    const offline = {
      acted() {},
      forget: () => Promise.resolve(marking && markFailure(true)),
      started: () => marking && page.afterFailure && markFailure(false),
    };
    if (!('serviceWorker' in navigator) || !marking) return offline;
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
    // Once the page has loaded and its start-up is done (offline.started), so
    // that the worker's install, its digests and its store, does not take the
    // processor from the form's first frame and the first question.
    let forgotten = false;
    let registering = null; // resolves to the registration, once asked for
    const register = () => {
      if (forgotten || registering) return;
      registering = workers
        .register('sw.js')
        .then((registration) => {
          takeOver(registration.waiting);
          registration.addEventListener('updatefound', () => {
            const worker = registration.installing;
            worker.addEventListener('statechange', () => {
              if (worker.state === 'installed') takeOver(worker);
            });
          });
          return registration;
        })
        .catch(() => null);
    };
    const loaded = new Promise((resolve) =>
      document.readyState === 'complete' ? resolve() : window.addEventListener('load', resolve),
    );
    // The form is shown, its first question posed and the board's points made.
    offline.started = () => {
      if (page.afterFailure) markFailure(false);
      return loaded.then(register);
    };
    // Any action that reaches the quiz, however it came (a screen reader's
    // click comes with no pointer or key before it).
    offline.acted = () => {
      acted = true;
    };
    // After `failures` that only a change at the server cures (a file refused,
    // broken or something else in its place, a policy that stops WebAssembly):
    // drops the kept site and the worker, so that the next visit asks the server.
    offline.forget = (failures) => {
      markFailure(true);
      const lasting = failures.some((f) => ['refused', 'other', 'broken', 'forbidden'].includes(f.why));
      if (!lasting) return Promise.resolve();
      forgotten = true;
      const kept = window.caches
        ? caches
            .keys()
            .then((keys) =>
              Promise.all(keys.filter((k) => k.startsWith('ravelto-')).map((k) => caches.delete(k))),
            )
        : null;
      const worker = Promise.resolve(registering)
        .then(() => workers.getRegistration())
        .then((registration) => registration && registration.unregister());
      return Promise.all([kept, worker]).catch(() => {});
    };
    return offline;
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
