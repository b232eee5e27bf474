// Speech: the page's one polite live region, which carries only what no move of
// the focus says (the quiz's announcements: a hint, a press on the board, an
// arrow at its edge). What the learner's action announced is said once, after it.
(function (page) {
  'use strict';

  page.speech = function (form, region) {
    const pending = [];
    form.announce = (text) => pending.push(text);

    // Runs `action` and says what it announced. Each announcement is a new node,
    // so that the same words again (an arrow at the edge twice) are said again.
    return function announcing(action) {
      pending.length = 0;
      action();
      if (!pending.length) return;
      const said = document.createElement('p');
      said.textContent = pending.splice(0).join('　');
      region.replaceChildren(said);
    };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
