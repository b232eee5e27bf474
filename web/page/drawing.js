// The drawing: paints what the module draws on the board's canvas (target 0)
// and on the touch's magnified view (target 1). Until the form's first frame
// is up the board's painting waits: the answer buttons cover the board then,
// and the form shows that much sooner.
(function (page) {
  'use strict';

  const colour = (packed) => page.colour(packed);

  page.drawing = function (form) {
    let queue = null; // the board's painting held back, while it is
    const contexts = [];
    const canvases = [() => form.canvas, () => form.touchView];
    // Each operation paints canvas `target`, as `canvas` with its context `c`.
    const board = (paint) =>
      function (target, ...args) {
        const run = () => {
          const canvas = canvases[target]();
          const c = contexts[target] || (contexts[target] = canvas.getContext('2d', { alpha: false }));
          paint(canvas, c, ...args);
        };
        if (queue && target === 0) queue.push(run);
        else run();
      };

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

      reset: board((canvas, c, width, height, back) => {
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
        }
        c.fillStyle = colour(back);
        c.fillRect(0, 0, width, height);
      }),
      fill: board((canvas, c, back) => {
        c.fillStyle = colour(back);
        c.fillRect(0, 0, canvas.width, canvas.height);
      }),
      fillRect: board((canvas, c, x, y, width, height, fill) => {
        c.fillStyle = colour(fill);
        c.fillRect(x, y, width, height);
      }),
      strokeLine: board((canvas, c, x1, y1, x2, y2, width, stroke) => {
        c.lineWidth = width;
        c.lineCap = 'round';
        c.strokeStyle = colour(stroke);
        c.beginPath();
        c.moveTo(x1, y1);
        c.lineTo(x2, y2);
        c.stroke();
      }),
      ellipse: board((canvas, c, cx, cy, rx, ry, penWidth, pen, fill) => {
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
