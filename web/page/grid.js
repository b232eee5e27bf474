// The board for a screen reader: a grid of its lattice points laid over the
// canvas, each cell named by the quiz ("(1, －2) 印あり"). The cursor's cell
// holds the focus: each move of the cursor is a move of the focus, which every
// screen reader speaks. Pointers pass through the grid to the canvas. What the
// quiz asks of it during an action is noted, and the grid is brought up to the
// quiz once, after the action (update).
(function (page) {
  'use strict';

  // `quiz()` is the started quiz, if any.
  page.pointGrid = function (form, quiz) {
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
    const cells = []; // by cell number (row by row from the top, left to right), made once the quiz has started
    let stopCell = null; // the cell that is the board's tab stop, if any
    let entered = null; // the cell that carries the board's entry text, until the cursor moves
    let stop = false; // the board is a tab stop
    let wanted = false; // the quiz gave the board the focus during the action

    let size = 0; // the board's side in form pixels
    let edges = null; // each lattice line's cells, [from, to] in form pixels, once the quiz has started

    // Makes the cells of the next row of lattice points and names them; false
    // once every point has its cell. A row at a time, so that making them never
    // holds the page up for long.
    function makeRow() {
      if (!quiz()) return false;
      if (!edges) {
        const side = quiz().side();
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
        cell.dataset.cell = cells.length;
        const name = document.createElement('span');
        name.className = 'spoken';
        name.textContent = quiz().pointName(cells.length);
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

    const focused = () => grid.contains(document.activeElement);

    // The board takes the focus now: the cursor's cell, which says the
    // instruction and the marks on entry.
    function enter() {
      if (!quiz()) return;
      makeCells();
      if (focused()) return;
      const cursor = cells[quiz().cursorCell()];
      if (entered) entered.removeAttribute('aria-description');
      entered = cursor;
      cursor.setAttribute('aria-description', quiz().boardEntry());
      cursor.focus({ preventScroll: true });
    }

    // Brings the cells up to the quiz, once per action: the names of the points
    // the quiz says changed, the one tab stop, and the focus on the cursor's
    // cell while the board has it.
    function update() {
      if (!quiz()) return;
      // The board a tab stop, or its point focused: every cell is wanted now, made or not.
      if (stop || wanted || focused()) makeCells();
      for (const i of quiz().changedPoints()) {
        if (cells[i]) cells[i].firstChild.textContent = quiz().pointName(i);
      }
      const cursor = cells[quiz().cursorCell()]; // none yet while the cells are being made
      const nextStop = (stop && cursor) || null;
      if (nextStop !== stopCell) {
        if (stopCell) stopCell.tabIndex = -1;
        if (nextStop) nextStop.tabIndex = 0;
        stopCell = nextStop;
      }
      // Covered, the board is no tab stop and its points are not read.
      cover(!stop);
      if (wanted) {
        wanted = false;
        enter();
      } else if (focused() && document.activeElement !== cursor) {
        if (entered) entered.removeAttribute('aria-description');
        entered = null;
        cursor.focus({ preventScroll: true });
      }
    }

    // Takes on the canvas's place in the form and its accessible side: its name
    // and description are the board's. `tabStop` is whether the board is one.
    function takeOver(canvas, tabStop) {
      grid.dataset.name = canvas.dataset.name;
      grid.setAttribute('aria-roledescription', form.description.boardRole);
      for (const name of ['aria-label', 'aria-description']) {
        if (canvas.hasAttribute(name)) grid.setAttribute(name, canvas.getAttribute(name));
        canvas.removeAttribute(name);
      }
      canvas.setAttribute('aria-hidden', 'true');
      stop = tabStop;
      cover(!stop);
    }

    // Lies exactly over the canvas, as laid out.
    function place(canvas) {
      const { left, top, width, height } = canvas.style;
      Object.assign(grid.style, { left, top, width, height });
    }

    // What the quiz asks of the board's accessible side, carried out at the action's end.
    const speaker = {
      accessible: (isDescription, text) =>
        grid.setAttribute(isDescription ? 'aria-description' : 'aria-label', text),
      tabStop(isStop) {
        stop = isStop;
      },
      focus() {
        wanted = true;
      },
    };

    // The cell a click landed in, if any: its cell number.
    const cellOf = (target) => {
      const cell = target instanceof Element ? target.closest('[role="gridcell"]') : null;
      return cell && grid.contains(cell) ? Number(cell.dataset.cell) : -1;
    };

    // The entry text is said once: it goes with the focus leaving the board, or with the first key there.
    function endEntry() {
      if (entered) entered.removeAttribute('aria-description');
      entered = null;
    }

    // How many points have their cell, made or not yet in the grid (covered).
    const made = () => cells.length;

    return {
      element: grid,
      makeRow,
      enter,
      update,
      takeOver,
      place,
      speaker,
      cellOf,
      endEntry,
      focused,
      made,
    };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
