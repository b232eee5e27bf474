// The module bridge: the only place that names the module's exports and the
// callbacks it makes. Every rule of the quiz is in the module; the page hands it
// the learner's input here and carries out what it asks of the form and the board.
(function (page) {
  'use strict';

  // What the module asks of the controls, the board and the answer pictures.
  page.callbacks = (form, drawing) => ({
    caption: form.caption,
    visible: form.visible,
    tabStop: form.tabStop,
    focus: form.focus,
    accessible: form.accessible,
    // Said once by a screen reader where no move of the focus says it (set by speech.js).
    announce: (text) => form.announce(text),
    reset: drawing.reset,
    fill: drawing.fill,
    fillRect: drawing.fillRect,
    strokeLine: drawing.strokeLine,
    ellipse: drawing.ellipse,
  });

  // The quiz's entry points on a loaded module.
  page.quiz = (module) => {
    const side = module._ravelto_side();
    return {
      module,
      // Start-up, the board at `ratio` device pixels per form pixel.
      start: (ratio) => module._ravelto_start(ratio),
      setRatio: (ratio) => module._ravelto_set_ratio(ratio),
      click: (control) => module._ravelto_click(control),
      // A press of DOM mouse button `button` at (x, y) form pixels from the board's top left.
      mouseDown: (button, shift, x, y) => module._ravelto_mouse_down(button, shift, x, y),
      // A key on the focused board, by its place in the board's key table; true when the board took it.
      key: (index, command) => !!module._ravelto_key(index, command ? 1 : 0),
      // A screen reader's activation of the point in cell `cell`: Space there.
      activatePoint: (cell) => module._ravelto_activate_point(cell),
      // A finger on the board at (x, y) form pixels from its top left: 0 down, 1
      // slide, 2 lift, 3 taken over by the browser; true while the view shows.
      touch: (what, x, y) => !!module._ravelto_touch(what, x, y),
      // The room the view may take, in form pixels from the board's top left, at `scale` CSS pixels per form pixel.
      touchRoom: (left, top, width, height, scale) =>
        module._ravelto_touch_room(left, top, width, height, scale),
      // Paints the view on its canvas at `ratio`; where it goes (left, top, side and the label's band, in
      // form pixels from the board's top left), or null while no finger is down.
      touchView(ratio) {
        const at = module._ravelto_touch_view(ratio);
        return at ? Array.from(new Float64Array(module.HEAPU8.buffer, at, 4)) : null;
      },
      touchLabel: () => module.UTF8ToString(module._ravelto_touch_label()),
      // The learner's last input anywhere was a key (true) or a pointer press.
      inputSeen: (fromKeyboard) => module._ravelto_input(fromKeyboard ? 1 : 0),
      boardFocus: (focused) => module._ravelto_board_focus(focused ? 1 : 0),
      // The cursor's ring: four bars of x, y, width, height in device pixels, or null while it does not show.
      cursorRing(ratio) {
        const at = module._ravelto_cursor_ring(ratio);
        return at ? new Int32Array(module.HEAPU8.buffer, at, 16) : null;
      },
      // The board's lattice points for a screen reader, as cells row by row from
      // the top: how many lie along a side, the cursor's cell, a cell's name, the
      // cells whose names changed since last asked, what the board says as it
      // takes the focus, and where the i-th lattice line from the top or left lies, in form pixels.
      side: () => side,
      cursorCell: () => module._ravelto_cursor_cell(),
      pointName: (cell) => module.UTF8ToString(module._ravelto_point_name(cell)),
      changedPoints() {
        const at = module._ravelto_changed_points();
        const count = new Int32Array(module.HEAPU8.buffer, at, 1)[0];
        return Array.from(new Int32Array(module.HEAPU8.buffer, at + 4, count));
      },
      boardEntry: () => module.UTF8ToString(module._ravelto_board_entry()),
      latticePixel: (i) => module._ravelto_lattice_pixel(i),
      // The next band of rows of control `control`'s answer picture, `side` device pixels square, from
      // row `top`, as image data (its pixels in the module's memory until the next call); null for none.
      answerRows(control, side, top) {
        const at = module._ravelto_answer_rows(control, side, top);
        if (!at) return null;
        const rows = new Int32Array(module.HEAPU8.buffer, at, 1)[0];
        return new ImageData(
          new Uint8ClampedArray(module.HEAPU8.buffer, at + 4, rows * side * 4),
          side,
          rows,
        );
      },
    };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
