// The board's input: each press of a mouse button and each touch on the board
// is one MouseDown of the quiz; the focused board takes its keys; and while it
// has the focus and the keyboard is in use, a ring shows the cursor's point.
(function (page) {
  'use strict';

  // `act(f)` runs one of the learner's actions on `quiz()`, the started quiz.
  page.boardInput = function (form, quiz, act) {
    let canvas = null;

    // The keyboard cursor's ring, over the board and under the answer buttons.
    const ring = document.createElement('div');
    ring.className = 'ring';
    ring.setAttribute('aria-hidden', 'true');
    ring.hidden = true;

    // The learner's last input anywhere: a key or a pointer. The quiz says when the ring shows.
    const seen = (fromKeyboard) => () => {
      if (!quiz()) return;
      quiz().inputSeen(fromKeyboard);
      showRing();
    };
    document.addEventListener('keydown', seen(true), true);
    document.addEventListener('pointerdown', seen(false), true);

    function showRing() {
      const bars = quiz() ? quiz().cursorRing(form.ratio) : null;
      ring.hidden = !bars;
      if (!bars) return;
      const dpr = window.devicePixelRatio || 1;
      Object.assign(ring.style, { left: canvas.style.left, top: canvas.style.top });
      while (ring.children.length < 4) {
        const bar = document.createElement('div');
        bar.style.background = page.colour(form.description.ring);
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

    // Makes the board's canvas take input; returns what lies right over it.
    function listen(el) {
      canvas = el;
      // A screen reader hands the arrow keys to the board while it has the focus.
      el.setAttribute('role', 'application');
      el.setAttribute('aria-roledescription', form.description.boardRole);
      const keys = form.description.boardKeys;
      const named = (key) => (key === ' ' || key === 'Spacebar' ? 'Space' : key);
      el.setAttribute('aria-keyshortcuts', [...new Set(keys.map(named))].join(' '));
      const bits = [1, 4, 2]; // DOM button 0, 1, 2 -> its bit in `buttons`
      const press = (e) => {
        const r = el.getBoundingClientRect();
        const x = e.clientX - r.left;
        const y = e.clientY - r.top;
        if (x < 0 || y < 0 || x >= r.width || y >= r.height) return;
        const shift = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
        act(() => quiz().mouseDown(e.button, shift, x / form.scale, y / form.scale));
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
      // The board's keys, for learners without a pointer: each is one action of the quiz.
      el.addEventListener('keydown', (e) => {
        const index = form.description.boardKeys.indexOf(e.key);
        if (index < 0) return;
        let taken = false;
        act(() => (taken = quiz().key(index, e.ctrlKey || e.altKey || e.metaKey)));
        if (taken) e.preventDefault(); // no scrolling, no click from Space
      });
      el.addEventListener('focus', () => {
        if (quiz()) quiz().boardFocus(true);
        showRing();
      });
      el.addEventListener('blur', () => {
        if (quiz()) quiz().boardFocus(false);
        showRing();
      });
      return [ring];
    }

    return { listen, showRing };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
