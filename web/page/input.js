// The board's input: each press of a mouse button and each touch on the board
// is one MouseDown of the quiz; the focused board takes its keys. Every one is
// an action of the quiz, run through `act`.
(function (page) {
  'use strict';

  // `quiz()` is the started quiz; `grid` the board's points for screen
  // readers; `pass(f)` runs `f` as a pass of its own, `act(f)` as one of the learner's actions.
  page.boardInput = function (form, quiz, grid, pass, act) {
    // Makes the board's canvas take input.
    function listen(canvas) {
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
          press(e);
        });
      });
      // A further button pressed while another is held comes as a move.
      canvas.addEventListener('pointermove', (e) => {
        if (e.button >= 0 && e.button < 3 && e.buttons & bits[e.button]) press(e);
      });
      // The canvas hands the focus on to the cursor's cell.
      canvas.addEventListener('focus', () => pass(grid.enter));

      const points = grid.element;
      // The board's keys, for learners without a pointer: each is one action of the quiz.
      points.addEventListener('keydown', (e) => {
        const index = form.description.boardKeys.indexOf(e.key);
        if (index < 0) return;
        let taken = false;
        act(() => (taken = quiz().key(index, e.ctrlKey || e.altKey || e.metaKey)));
        if (taken) e.preventDefault(); // no scrolling, no click from Space
      });
      // The focus going from cell to cell stays on the board.
      points.addEventListener('focusin', (e) => {
        if (points.contains(e.relatedTarget) || !quiz()) return;
        pass(() => quiz().boardFocus(true));
      });
      points.addEventListener('focusout', (e) => {
        if (points.contains(e.relatedTarget)) return;
        grid.left();
        if (quiz()) pass(() => quiz().boardFocus(false));
      });
    }

    return { listen };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
