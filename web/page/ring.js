// The keyboard cursor's ring: four bars over the board and under the answer
// buttons, where the quiz says, while the board has the focus and the keyboard is in use.
(function (page) {
  'use strict';

  // `quiz()` is the started quiz, if any.
  page.cursorRing = function (form, quiz) {
    const ring = document.createElement('div');
    ring.className = 'ring';
    ring.setAttribute('aria-hidden', 'true');
    ring.hidden = true;

    // Brings the ring up to the quiz: once per action, and at each layout.
    function update() {
      const bars = quiz() ? quiz().cursorRing(form.ratio) : null;
      ring.hidden = !bars;
      if (!bars) return;
      const dpr = window.devicePixelRatio || 1;
      Object.assign(ring.style, { left: form.canvas.style.left, top: form.canvas.style.top });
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

    return { element: ring, update };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
