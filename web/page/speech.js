// Speech: after each of the learner's actions, says once, through the page's
// polite live region, every text the action changed or showed and the board's
// new description; an action that changed nothing is silent.
(function (page) {
  'use strict';

  page.speech = function (form, region) {
    let pieces = null; // once the form is built

    // What a screen reader should hear: the labels' texts (a panel by its name) and the board's description.
    function heard() {
      pieces = pieces || piecesOnPanels(form.description);
      const now = new Map();
      for (const c of form.description.controls) {
        const el = form.elements[c.id];
        if (c.kind !== 'label' || el.hidden || pieces.has(c.id)) continue;
        const text = el.getAttribute('aria-label') || el.textContent;
        if (text) now.set(c.id, text);
      }
      now.set('board', form.canvas.getAttribute('aria-description') || '');
      return now;
    }

    // Runs `action` and says what it changed.
    return function announcing(action) {
      const before = heard();
      action();
      const lines = [];
      for (const [key, text] of heard()) {
        if (before.get(key) !== text && text) lines.push(text);
      }
      if (lines.length) region.textContent = lines.join('　');
    };
  };

  // Labels that lie on a panel (the pieces of the equation on their panel): the
  // panel's name speaks for them all, in the order a learner reads it.
  function piecesOnPanels(description) {
    const inside = (a, b) =>
      a[0] >= b[0] && a[1] >= b[1] && a[0] + a[2] <= b[0] + b[2] && a[1] + a[3] <= b[1] + b[3];
    const labels = description.controls.filter((c) => c.kind === 'label');
    const pieces = new Set();
    labels.forEach((panel, i) => {
      for (const c of labels.slice(i + 1)) if (inside(c.rect, panel.rect)) pieces.add(c.id);
    });
    return pieces;
  }
})((window.RaveltoPage = window.RaveltoPage || {}));
