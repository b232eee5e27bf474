// Speech: the page's one polite live region, which carries only what no move of
// the focus says (the quiz's announcements: a hint, a press on the board, an
// arrow at its edge). What the learner's action announced is said once, after
// it, and stays only while it is so: an action that says nothing but changes
// what it spoke of (the question, its stage, its marks) empties the region, so
// that a screen reader's user who reads the page later never finds words that
// no longer hold ("one left" on a question that is done).
(function (page) {
  'use strict';

  // `progress()` changes with the question, its stage and its marks.
  page.speech = function (form, region, progress) {
    const pending = [];
    form.announce = (text) => pending.push(text);

    // Runs `action` and says what it announced. Each announcement is a new node,
    // so that the same words again (an arrow at the edge twice) are said again.
    // An empty region is heard as nothing.
    return function announcing(action) {
      pending.length = 0;
      const before = progress();
      action();
      if (!pending.length) {
        if (progress() !== before && region.firstChild) region.replaceChildren();
        return;
      }
      const said = document.createElement('p');
      said.textContent = pending.splice(0).join('　');
      region.replaceChildren(said);
    };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
