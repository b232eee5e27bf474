// Offline and updates: the service worker keeps the site for use without a
// network. A new version of the site is taken while the learner has not yet
// acted on this page (the page loads again, now the new one); once they have,
// it waits for the next visit, so that no question is ever lost to an update.
(function (page) {
  'use strict';

  page.keepForOffline = function () {
    const offline = { acted() {} };
    if (!('serviceWorker' in navigator) || location.protocol === 'file:' || page.oneFile) return offline;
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
    // Any action that reaches the quiz, however it came (a screen reader's
    // click comes with no pointer or key before it).
    offline.acted = () => {
      acted = true;
    };
    return offline;
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
