// The answer pictures: which picture each answer button shows, asking for it
// and showing it. The drawn pictures, at 1x and 2x, stand where they fit the
// screen device pixel for device pixel (1 or 2 device pixels per form pixel);
// at any other ratio, or where a drawn one could not be had, the module draws
// the picture at the screen's resolution. Runs in the page's head after
// early.js, so that the drawn pictures wanted are asked for beside the module's WebAssembly.
(function (page) {
  'use strict';
  const ANSWERS = __ANSWERS__; // the answer pictures to ask for now (none where they are inlined)

  // Which of the drawn pictures, 1x or 2x, stands for `k` device pixels per
  // form pixel, its name, and whether it fits exactly.
  const drawnScale = (k) => (k > 1 ? 2 : 1);
  const drawnName = (name, k) => name + (drawnScale(k) === 2 ? '@2x' : '');
  const fits = (k) => k === drawnScale(k);

  const k = page.fit() * (window.devicePixelRatio || 1);
  if (fits(k)) for (const name of ANSWERS) page.preload('pictures/' + drawnName(name, k) + '.png', 'image');

  // The answer pictures of `form`; `missing()` hears of a drawn one not to be had.
  page.answerPictures = function (form, missing) {
    // The drawn pictures inlined in the one-file page, by name; null on the site.
    const inlined = window.RAVELTO_PICTURES || null;
    const url = (name, k) =>
      inlined ? inlined[drawnName(name, k)] : 'pictures/' + drawnName(name, k) + '.png';
    const drawn = []; // by control number: the drawn picture asked for at the ratio, if any

    // Shows in `button` the drawn picture at `url`, and returns it. Each address
    // has an <img> of its own, made when first wanted and never pointed
    // elsewhere: the ratio can pass through another value for a frame (where the
    // screen's pixel ratio and the viewport's size change one after the other),
    // and a picture asked for then is not abandoned half-way but kept, hidden,
    // for when that ratio comes back.
    function showDrawn(button, address) {
      let shown = null;
      for (const img of button.querySelectorAll('img')) {
        if (img.getAttribute('src') === address) shown = img;
        else img.hidden = true;
      }
      if (!shown) {
        const img = (shown = document.createElement('img'));
        img.alt = '';
        img.draggable = false;
        // Not to be had (offline, at a ratio never shown online): the module draws it instead.
        img.addEventListener('error', () => {
          img.dataset.missing = '';
          missing();
        });
        img.src = address;
        button.insertBefore(img, button.lastChild); // under the module's own drawing
      }
      shown.hidden = !button.lastChild.hidden;
      return shown;
    }

    // Has the module paint control `c`'s picture where no drawn one shows.
    function paint(quiz, c) {
      const ratio = form.ratio;
      const button = form.elements[c.id];
      const picture = button.lastChild;
      const asked = drawn[c.id];
      picture.hidden = !!asked && !('missing' in asked.dataset);
      for (const img of button.querySelectorAll('img')) img.hidden = !picture.hidden || img !== asked;
      const side = Math.round(c.pictureSize * ratio);
      if (picture.hidden || picture.width === side) return;
      picture.width = picture.height = side;
      const context = picture.getContext('2d', { alpha: false });
      // Its pixels, a band of rows at a time, straight from the module's memory.
      for (let top = 0, band; top < side && (band = quiz.answerRows(c.id, side, top)); top += band.height) {
        context.putImageData(band, 0, top);
      }
    }
    const answers = () => form.description.controls.filter((c) => c.kind === 'pictureButton');

    return {
      // Gives answer button `button` the canvas the module paints its picture on, hidden until wanted.
      make(button) {
        const canvas = document.createElement('canvas');
        canvas.setAttribute('aria-hidden', 'true');
        canvas.width = canvas.height = 0;
        canvas.hidden = true;
        button.append(canvas);
      },
      // Lays out control `c`'s picture at `k` device pixels per form pixel:
      // `side` CSS pixels square, `at` from the button's top left; the drawn
      // picture is asked for only where it fits.
      place(c, k, side, at) {
        const button = form.elements[c.id];
        drawn[c.id] = fits(k) ? showDrawn(button, url(c.picture, k)) : null;
        for (const picture of button.children) {
          Object.assign(picture.style, {
            width: side + 'px',
            height: side + 'px',
            left: at + 'px',
            top: at + 'px',
          });
        }
      },
      // The module paints each picture no drawn one stands for; all at once, or one step each.
      paint: (quiz) => answers().forEach((c) => paint(quiz, c)),
      steps: (quiz) => answers().map((c) => () => paint(quiz, c)),
    };
  };
})(window.RaveltoPage);
