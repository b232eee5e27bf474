// The board's input: each press of a mouse button and each touch on the board
// is one MouseDown of the quiz; the focused board takes its keys; while it has
// the focus and the keyboard is in use, a ring shows the cursor's point. For a
// screen reader the board is a grid of its lattice points laid over the canvas,
// each cell named by the quiz ("(1, －2) 印あり"), and the cursor's cell holds the
// focus: each move of the cursor is a move of the focus, which every screen
// reader speaks. Pointers pass through the grid to the canvas.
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

    // The grid: the lattice points row by row from the top, left to right.
    const grid = document.createElement('div');
    grid.className = 'points';
    grid.setAttribute('role', 'grid');
    // The points, out of the grid while the board is covered. Taken out and put
    // back whole: Chromium tells of a subtree hidden or shown by aria-hidden with
    // an event for each of its nodes, some six hundred here, which a screen
    // reader works through for tens of seconds before it speaks again; a subtree
    // taken out of the document or put back is told with one.
    const rows = document.createElement('div');
    rows.setAttribute('role', 'rowgroup');
    const cover = (covered) => {
      if (covered) rows.remove();
      else if (rows.parentNode !== grid) grid.append(rows);
    };
    let cells = []; // by cell number, made once the quiz has started
    let named = []; // each cell's name as last set, by cell number
    let stopCell = null; // the cell that is the board's tab stop, if any
    let entered = null; // the cell that carries the board's entry text, until the cursor moves
    let stop = false; // the board is a tab stop

    let size = 0; // the board's side in form pixels
    let edges = null; // each lattice line's cells, [from, to] in form pixels, once the quiz has started

    // Makes the cells of the next row of lattice points and names them; false
    // once every point has its cell. A row at a time, so that making them never
    // holds the page up for long.
    function makeRow() {
      if (!quiz()) return false;
      const names = quiz().pointNames();
      if (!edges) {
        const side = Math.round(Math.sqrt(names.length));
        size = form.description.controls.find((c) => c.kind === 'board').rect[2];
        const at = [];
        for (let i = 0; i < side; i++) at.push(quiz().latticePixel(i));
        // Each cell reaches halfway to its neighbours, the outer ones to the board's edge.
        edges = at.map((p, i) => [i ? (at[i - 1] + p) / 2 : 0, i + 1 < side ? (p + at[i + 1]) / 2 : size]);
      }
      const side = edges.length;
      if (cells.length === side * side) return false;
      const percent = (v) => (100 * v) / size + '%';
      const [top, bottom] = edges[cells.length / side];
      const made = document.createDocumentFragment();
      // A row per point, so that a screen reader entering the grid or a row reads that point alone.
      for (const [left, right] of edges) {
        const row = document.createElement('div');
        row.setAttribute('role', 'row');
        Object.assign(row.style, {
          left: percent(left),
          top: percent(top),
          width: percent(right - left),
          height: percent(bottom - top),
        });
        // The point's name is the cell's text, heard and not seen: Firefox gives Orca a
        // cell's text, not a name of its own, as the cell's words.
        const cell = document.createElement('div');
        cell.setAttribute('role', 'gridcell');
        cell.tabIndex = -1;
        const name = document.createElement('span');
        name.className = 'spoken';
        name.textContent = named[cells.length] = names[cells.length];
        cell.append(name);
        row.append(cell);
        made.append(row);
        cells.push(cell);
      }
      rows.append(made);
      return cells.length < side * side;
    }

    function makeCells() {
      while (makeRow());
    }

    // Brings the cells up to the quiz: their names, the one tab stop, and the
    // focus on the cursor's cell while the board has it.
    function sync() {
      if (!quiz()) return;
      // The board a tab stop, or its point focused: every cell is wanted now, made or not.
      if (stop || grid.contains(document.activeElement)) makeCells();
      // Only what changed is touched: a press changes one name, if any.
      const names = cells.length ? quiz().pointNames() : [];
      cells.forEach((cell, i) => {
        if (named[i] !== names[i]) cell.firstChild.textContent = named[i] = names[i];
      });
      const cursor = cells[quiz().cursorCell()]; // none yet while the cells are being made
      const nextStop = (stop && cursor) || null;
      if (nextStop !== stopCell) {
        if (stopCell) stopCell.tabIndex = -1;
        if (nextStop) nextStop.tabIndex = 0;
        stopCell = nextStop;
      }
      // Covered, the board is no tab stop and its points are not read.
      cover(!stop);
      if (grid.contains(document.activeElement) && document.activeElement !== cursor) {
        if (entered) entered.removeAttribute('aria-description');
        entered = null;
        cursor.focus({ preventScroll: true });
      }
    }

    // The board takes the focus: the cursor's cell, which says the instruction and the marks on entry.
    function focusBoard() {
      if (!quiz()) return;
      makeCells();
      sync();
      if (grid.contains(document.activeElement)) return;
      const cursor = cells[quiz().cursorCell()];
      if (entered) entered.removeAttribute('aria-description');
      entered = cursor;
      cursor.setAttribute('aria-description', quiz().boardEntry());
      cursor.focus({ preventScroll: true });
    }

    function showRing() {
      sync();
      Object.assign(grid.style, {
        left: canvas.style.left,
        top: canvas.style.top,
        width: canvas.style.width,
        height: canvas.style.height,
      });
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

    // Makes the board's canvas take input; returns what lies right over it. The
    // grid speaks for the board: its name and description are the board's.
    function listen(el) {
      canvas = el;
      grid.dataset.name = el.dataset.name;
      grid.setAttribute('aria-roledescription', form.description.boardRole);
      for (const name of ['aria-label', 'aria-description']) {
        if (el.hasAttribute(name)) grid.setAttribute(name, el.getAttribute(name));
        el.removeAttribute(name);
      }
      el.setAttribute('aria-hidden', 'true');
      stop = el.tabIndex >= 0;
      el.tabIndex = -1;
      cover(!stop);
      form.boardSpeaker = board;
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
        focusBoard();
        press(e);
      });
      // A further button pressed while another is held comes as a move.
      el.addEventListener('pointermove', (e) => {
        if (e.button >= 0 && e.button < 3 && e.buttons & bits[e.button]) press(e);
      });
      // The canvas hands the focus on to the cursor's cell.
      el.addEventListener('focus', focusBoard);
      // The board's keys, for learners without a pointer: each is one action of the quiz.
      grid.addEventListener('keydown', (e) => {
        const index = form.description.boardKeys.indexOf(e.key);
        if (index < 0) return;
        let taken = false;
        act(() => (taken = quiz().key(index, e.ctrlKey || e.altKey || e.metaKey)));
        if (!taken) return;
        e.preventDefault(); // no scrolling, no click from Space
        // The entry's words are said once: the first key ends them, as its own result is said.
        if (entered) entered.removeAttribute('aria-description');
        entered = null;
      });
      // The focus going from cell to cell stays on the board.
      grid.addEventListener('focusin', (e) => {
        if (grid.contains(e.relatedTarget)) return;
        if (quiz()) quiz().boardFocus(true);
        showRing();
      });
      grid.addEventListener('focusout', (e) => {
        if (grid.contains(e.relatedTarget)) return;
        if (entered) entered.removeAttribute('aria-description');
        entered = null;
        if (quiz()) quiz().boardFocus(false);
        showRing();
      });
      return [grid, ring];
    }

    // What the quiz asks of the board's accessible side: the grid's name and description, the tab stop, the focus.
    const board = {
      accessible: (isDescription, text) =>
        grid.setAttribute(isDescription ? 'aria-description' : 'aria-label', text),
      tabStop(isStop) {
        stop = isStop;
        sync();
      },
      focus: focusBoard,
    };

    return { listen, showRing, board, makeRow };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
