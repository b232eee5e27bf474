// The drawing: paints what the quiz draws on the board's canvas, and the answer
// pictures the module draws at the screen's own resolution. Until the form's
// first frame is up the board's painting waits: the answer buttons cover the
// board then, and the form shows that much sooner.
(function (page) {
  'use strict';

  const colour = (packed) => page.colour(packed);

  page.drawing = function (form) {
    let queue = null; // the board's painting held back, while it is
    let context = null;
    let pictureContext = null; // the answer picture being painted
    let pictureFillColour = -1;
    let groundTile = null; // made once, by the module, when first wanted

    const board = (paint) =>
      function (...args) {
        if (queue) queue.push(() => paint(...args));
        else paint(...args);
      };
    const canvas = () => form.canvas;
    const answers = () => form.description.controls.filter((c) => c.kind === 'pictureButton');

    function paintPicture(quiz, c) {
      const ratio = form.ratio;
      const button = form.elements[c.id];
      const picture = button.lastChild;
      const drawn = form.drawn[c.id]; // asked for at this ratio, if any
      picture.hidden = !!drawn && !('missing' in drawn.dataset);
      for (const img of button.querySelectorAll('img')) img.hidden = !picture.hidden || img !== drawn;
      const side = Math.round(c.pictureSize * ratio);
      if (picture.hidden || picture.width === side) return;
      picture.width = picture.height = side;
      pictureContext = picture.getContext('2d', { alpha: false });
      groundTile = groundTile || makeGroundTile(quiz);
      pictureContext.fillStyle = pictureContext.createPattern(groundTile, 'repeat');
      pictureContext.fillRect(0, 0, side, side);
      pictureFillColour = -1;
      quiz.answerPicture(c.id, side);
      pictureContext = null;
    }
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

      pictureFill(x, y, width, height, fill) {
        if (fill !== pictureFillColour) {
          // the graph's many rows share one colour
          pictureFillColour = fill;
          pictureContext.fillStyle = colour(fill);
        }
        pictureContext.fillRect(x, y, width, height);
      },

      // Where the drawn pictures do not fit the screen device pixel for device
      // pixel (at any ratio but 1 and 2, or where one could not be had), has the
      // module draw each answer picture at round(side · k) device pixels, exactly
      // the picture's box, in place of the drawn one.
      paintPictures(quiz) {
        for (const c of answers()) paintPicture(quiz, c);
      },
      // The same, one step for each picture, for a caller that runs each in a task of its own.
      pictureSteps(quiz) {
        return answers().map((c) => () => paintPicture(quiz, c));
      },
    };
  };

  // The pictures' dithered ground, device pixel for device pixel, to repeat across them.
  function makeGroundTile(quiz) {
    const size = 128;
    const tile = document.createElement('canvas');
    tile.width = tile.height = size;
    tile.getContext('2d').putImageData(new ImageData(quiz.groundTile(size), size, size), 0, 0);
    return tile;
  }
})((window.RaveltoPage = window.RaveltoPage || {}));
