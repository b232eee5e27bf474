// The page's main: wires the form, the drawing, the board's input and speech
// to the module, loads the module and the font, and keeps the site for use
// offline. Each part is in a file of its own; every rule of the quiz is in the module.
(function (page) {
  'use strict';

  const root = document.getElementById('form');

  // This script runs: the message for a page whose scripts do not is not for
  // this one, unless the page's other parts were stopped.
  document.getElementById('message-blocked').hidden = true;
  if (page.othersStopped(root)) return page.showStopped();
  if (location.protocol === 'file:' && !page.oneFile) return page.explain([{ why: 'asFile' }]);
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    return page.fail('message-nowasm');
  }
  // The face is wanted before any label exists: ask for it now, and show the
  // form once it is here, so no text is ever shown in a stand-in face.
  const fontReady = page.loadFont();
  if (typeof Ravelto !== 'function') return page.showStopped(); // the module's script was stopped

  let quiz = null; // once started
  const started = () => quiz;
  const form = page.form(root, {
    click: (id) => act(() => quiz.click(id)),
    board(canvas) {
      input.listen(canvas);
      form.boardSpeaker = grid.speaker;
      return [grid.element, ring.element, input.view];
    },
    ratio(k) {
      if (!quiz) return;
      quiz.setRatio(k);
      form.pictures.paint(quiz);
    },
    laidOut() {
      grid.place(form.canvas);
      input.place();
      ring.update();
    },
    pictureMissing: () => quiz && form.pictures.paint(quiz),
  });
  const grid = page.pointGrid(form, started);
  const ring = page.cursorRing(form, started);
  const input = page.boardInput(form, started, grid, pass, act);
  const speak = page.speech(form, document.getElementById('announce'), () => quiz && quiz.progress());
  const offline = page.keepForOffline();

  // One pass at a time: `work` reaches the quiz, then the board's grid and
  // ring are brought up to the quiz once. What comes while a pass runs (the
  // focus events that what the quiz asked sets off) waits for its work to end,
  // so that no call of the module reaches the module again while it runs.
  let running = false;
  const waiting = [];
  const flush = () => {
    while (waiting.length) waiting.shift()();
  };
  function pass(work) {
    if (running) return void waiting.push(work);
    running = true;
    try {
      work();
      flush();
      grid.update(); // may move the focus
      flush();
      ring.update();
      ringDue = false;
    } finally {
      running = false;
    }
  }
  // One of the learner's actions: it reaches the quiz, and what it changed is said.
  function act(action) {
    pass(() => {
      offline.acted();
      speak(action);
    });
  }
  // The learner's last input anywhere, a key or a pointer: the quiz says whether
  // the ring shows (after a key only). The ring follows at the event's end,
  // unless an action brought it up to date.
  let ringDue = false;
  const seen = (fromKeyboard) => (e) => {
    if (!quiz) return;
    quiz.inputSeen(fromKeyboard);
    if (ringDue) return;
    ringDue = true;
    const due = () => {
      if (ringDue) ring.update();
      ringDue = false;
    };
    window.addEventListener(e.type, due, { once: true });
  };
  document.addEventListener('keydown', seen(true), true);
  // A pointer's press and lift, a finger's slide, a finger's touch the browser
  // took over (a slide it took for a gesture of its own), and a further mouse
  // button pressed or let go while another is held (which comes as a move).
  const pointer = seen(false);
  document.addEventListener('pointerdown', pointer, true);
  document.addEventListener('pointerup', pointer, true);
  document.addEventListener('pointercancel', pointer, true);
  document.addEventListener(
    'pointermove',
    (e) => {
      if (e.button >= 0 || (e.pointerType === 'touch' && e.buttons)) pointer(e);
    },
    true,
  );
  const drawing = page.drawing(form);
  // The module's file is already on its way (early.js); setting the module up
  // to receive it is a task of its own, not the page script's first run.
  const loaded = page
    .task()
    .then(() => page.loadModule(page.callbacks(form, drawing), () => page.explain([{ why: 'abort' }])))
    .then(page.quiz);

  // Runs each step in a task of its own, so that none holds the page up for
  // long (a slow device's first tap waits on the longest); resolves once all
  // have run, or rejects with the first one's error.
  const stepByStep = (steps) =>
    steps.reduce((before, step) => before.then(page.task).then(() => step()), Promise.resolve());
  // Runs `then` in a task of its own once the next frame is drawn.
  const nextFrame = (then) => requestAnimationFrame(() => page.task().then(then));

  // The form is built and laid out while the module and the font are on their
  // way; its controls come into the page, and their captions are shaped, only
  // once the face is here. The module draws the answer pictures as soon as it
  // is here: they need neither the face nor the question.
  const prepared = stepByStep([
    form.build,
    () => {
      form.layout();
      window.addEventListener('resize', form.layout);
      watchRatio();
    },
  ]);
  Promise.all([loaded, prepared])
    .then(([bridge]) => stepByStep(form.pictures.steps(bridge)))
    .catch(() => {}); // told below
  Promise.allSettled([loaded, fontReady, prepared]).then((results) => {
    const failures = results.filter((r) => r.status === 'rejected').map((r) => r.reason);
    if (failures.length) {
      page.explain(failures);
      offline.forget(failures);
    } else page.task().then(() => start(results[0].value)); // a task of its own, not the last step's
  });

  function start(bridge) {
    drawing.hold();
    quiz = bridge;
    pass(() => quiz.start(form.ratio));
    input.place();
    // The controls come into the page with the question's captions, so that
    // each is laid out once. The answer pictures are in the form's first
    // frame: the drawn ones, or, where none is asked for (at any ratio but 1
    // and 2), the module's, each painted in a task of its own before the form
    // shows (most often long before: a ratio changed since has them painted anew).
    stepByStep([form.reveal, ...form.pictures.steps(quiz)]).then(() => {
      root.classList.add('ready');
      // The board's painting comes a frame after the form.
      nextFrame(() => {
        drawing.release();
        root.classList.add('painted');
        // The board's points for screen readers, from the frame after the
        // board's first: rows of them in each frame, as many as some 4 ms
        // allow (out of the page while the answer buttons cover the board,
        // they take no layout then), so that no task is long and few frames
        // pass; all at once should the learner reach the board before. Then
        // the site is kept for use offline.
        const more = () => {
          const began = performance.now();
          while (grid.makeRow()) if (performance.now() - began >= 4) return nextFrame(more);
          offline.started();
        };
        nextFrame(more);
      });
    });
    window.ravelto = { module: quiz.module, layout: form.layout, madePoints: grid.made }; // for the page's tests
  }

  // Lays out anew when the screen's pixel ratio changes (zoom, another screen).
  function watchRatio() {
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    const changed = () => {
      query.removeEventListener('change', changed);
      form.layout();
      watchRatio();
    };
    query.addEventListener('change', changed);
  }
})((window.RaveltoPage = window.RaveltoPage || {}));
