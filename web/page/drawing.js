// The drawing: paints what the quiz draws on the board's canvas. Until the form's
// first frame is up the board's painting waits: the answer buttons cover the
// board then, and the form shows that much sooner.
(function (page) {
  'use strict';

  const colour = (packed) => page.colour(packed);

  page.drawing = function (form) {
    let queue = null; // the board's painting held back, while it is
    let context = null;
    const board = (paint) =>
      function (...args) {
        if (queue) queue.push(() => paint(...args));
        else paint(...args);
      };
    const canvas = () => form.canvas;
    const ctx = () => context || (context = canvas().getContext('2d', { alpha: false }));

    return {
      // Holds the board's painting back until release().
      hold() {
        queue = [];
      },
      release() {
        const held = queue;
        queue = null;
        held.forEach((paint) => paint());
      },
      get held() {
        return queue !== null;
      },

      reset: board((width, height, back) => {
        canvas().width = width;
        canvas().height = height;
        ctx().fillStyle = colour(back);
        ctx().fillRect(0, 0, width, height);
      }),
      fill: board((back) => {
        ctx().fillStyle = colour(back);
        ctx().fillRect(0, 0, canvas().width, canvas().height);
      }),
      fillRect: board((x, y, width, height, fill) => {
        ctx().fillStyle = colour(fill);
        ctx().fillRect(x, y, width, height);
      }),
      strokeLine: board((x1, y1, x2, y2, width, stroke) => {
        const c = ctx();
        c.lineWidth = width;
        c.lineCap = 'round';
        c.strokeStyle = colour(stroke);
        c.beginPath();
        c.moveTo(x1, y1);
        c.lineTo(x2, y2);
        c.stroke();
      }),
      ellipse: board((cx, cy, rx, ry, penWidth, pen, fill) => {
        const c = ctx();
        c.beginPath();
        c.ellipse(cx, cy, rx, ry, 0, 0, 2 * Math.PI);
        c.fillStyle = colour(fill);
        c.fill();
        c.lineWidth = penWidth;
        c.strokeStyle = colour(pen);
        c.stroke();
      }),
    };
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
