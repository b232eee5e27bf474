// The board's input: each press of a mouse button or a pen on the board is one
// MouseDown of the quiz; a finger shows the point it would take in a magnified
// view and takes it as it lifts (the quiz's touch rule says which point, when,
// and paints the view); the focused board takes its keys; a click on a point's
// cell that no pointer made (a screen reader's activation: TalkBack's double tap,
// VoiceOver's, or Enter in a screen reader's browse mode) is Space on that
// point. Every one is an action of the quiz, run through `act`.
(function (page) {
  'use strict';

  // `quiz()` is the started quiz; `grid` the board's points for screen
  // readers; `pass(f)` runs `f` as a pass of its own, `act(f)` as one of the learner's actions.
  page.boardInput = function (form, quiz, grid, pass, act) {
    // The touch's magnified view: the module paints its square, the label names the point.
    const view = document.createElement('div');
    view.className = 'touch-view';
    view.setAttribute('aria-hidden', 'true');
    view.hidden = true;
    const picture = (form.touchView = document.createElement('canvas'));
    const label = document.createElement('div');
    view.append(picture, label);
    let touching = false; // a finger is down on the board and the view shows
    let finger = null; // the pointer of the finger that shows the view
    let board = null;
    let boardBox = null; // the board's box on the screen, as read when a finger last came down

    // Where a pointer event is, in form pixels from the board's top left, the board's box `r`.
    const at = (e, r) => [(e.clientX - r.left) / form.scale, (e.clientY - r.top) / form.scale];
    // Hands the quiz a finger's `what` (0 down, 1 slide, 2 lift, 3 taken over) and shows the view as it says.
    function touch(what, e) {
      // The board's box is read as a finger comes down, not at each move: a
      // read lays the page out first, and each move has changed the view.
      if (what === 0 || !boardBox) boardBox = board.getBoundingClientRect();
      touching = quiz().touch(what, ...(e ? at(e, boardBox) : [0, 0]));
      showView();
    }
    // The style properties this code last set on an element, so that a move
    // sets only what changed (most often the view's place alone).
    const written = new Map();
    function setStyle(el, values) {
      const last = written.get(el) || written.set(el, {}).get(el);
      for (const [name, value] of Object.entries(values)) {
        if (last[name] !== value) el.style[name] = last[name] = value;
      }
    }
    function showView() {
      const place = touching ? quiz().touchView(form.ratio) : null;
      view.hidden = !place;
      if (!place) return;
      const [left, top, side, band] = place;
      const dpr = window.devicePixelRatio || 1;
      const device = (v) => Math.round(v * form.ratio) / dpr;
      const css = (v) => device(v) + 'px';
      const square = { width: picture.width / dpr + 'px', height: picture.height / dpr + 'px' };
      setStyle(view, {
        left: parseFloat(board.style.left) + device(left) + 'px',
        top: parseFloat(board.style.top) + device(top) + 'px',
        ...square,
      });
      setStyle(picture, square);
      setStyle(label, { height: css(band), lineHeight: css(band), fontSize: css(band * 0.75) });
      // Laid out anew only when the point changes, not at each move.
      const named = quiz().touchLabel();
      if (label.textContent !== named) label.textContent = named;
    }

    // Tells the quiz the room the view may take: the form around the board, as laid out.
    function place() {
      boardBox = null;
      if (!quiz()) return;
      const [x, y] = form.description.controls.find((c) => c.kind === 'board').rect;
      quiz().touchRoom(-x, -y, form.description.width, form.description.height, form.scale);
    }

    // Makes the board's canvas take input.
    function listen(canvas) {
      board = canvas;
      grid.takeOver(canvas, canvas.tabIndex >= 0);
      canvas.tabIndex = -1;
      const bits = [1, 4, 2]; // DOM button 0, 1, 2 -> its bit in `buttons`
      const press = (e) => {
        const r = canvas.getBoundingClientRect();
        const x = e.clientX - r.left;
        const y = e.clientY - r.top;
        if (x < 0 || y < 0 || x >= r.width || y >= r.height) return;
        const shift = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
        act(() => quiz().mouseDown(e.button, shift, x / form.scale, y / form.scale));
      };
      canvas.addEventListener('pointerdown', (e) => {
        e.preventDefault(); // no compatibility mouse events, no selection, no scrolling
        pass(() => {
          grid.enter();
          if (e.pointerType === 'touch') {
            if (!touching) finger = e.pointerId;
            touch(0, e);
          } else press(e);
        });
      });
      canvas.addEventListener('pointermove', (e) => {
        if (e.pointerType === 'touch') {
          // Only the finger that shows the view moves it.
          if (touching && e.pointerId === finger) touch(1, e);
          // A further button pressed while another is held comes as a move.
        } else if (e.button >= 0 && e.button < 3 && e.buttons & bits[e.button]) press(e);
      });
      // A finger lifts (on the board or off it: the touch's pointer stays with the canvas).
      canvas.addEventListener('pointerup', (e) => {
        if (e.pointerType === 'touch') act(() => touch(2, e));
      });
      // The browser took the gesture over (a scroll, a zoom): nothing is taken.
      canvas.addEventListener('pointercancel', (e) => {
        if (e.pointerType === 'touch' && quiz()) touch(3);
      });
      // A second finger elsewhere on the page ends the touch too.
      document.addEventListener(
        'pointerdown',
        (e) => {
          if (touching && e.pointerType === 'touch' && e.target !== canvas) touch(3);
        },
        true,
      );
      // The canvas hands the focus on to the cursor's cell.
      canvas.addEventListener('focus', () => pass(grid.enter));

      const points = grid.element;
      // The board's keys, for learners without a pointer: each is one action of the quiz.
      points.addEventListener('keydown', (e) => {
        const index = form.description.boardKeys.indexOf(e.key);
        if (index < 0) return;
        let taken = false;
        act(() => (taken = quiz().key(index, e.ctrlKey || e.altKey || e.metaKey)));
        if (!taken) return;
        e.preventDefault(); // no scrolling, no click from Space
        // The entry's words are said once: the first key ends them, as its own result is said.
        grid.endEntry();
      });
      // Pointers pass through the cells, so a click on one is a screen reader's activation.
      points.addEventListener('click', (e) => {
        const cell = grid.cellOf(e.target);
        if (cell < 0 || !quiz()) return;
        e.preventDefault();
        act(() => quiz().activatePoint(cell));
      });
      // The focus going from cell to cell stays on the board.
      points.addEventListener('focusin', (e) => {
        if (points.contains(e.relatedTarget) || !quiz()) return;
        pass(() => quiz().boardFocus(true));
      });
      points.addEventListener('focusout', (e) => {
        if (points.contains(e.relatedTarget)) return;
        grid.endEntry();
        if (quiz()) pass(() => quiz().boardFocus(false));
      });
    }

    return { listen, place, view };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
