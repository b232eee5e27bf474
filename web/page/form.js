// The form: builds the controls from the form's description (written into the
// page when the site is built, from the same table as the desktop window's),
// carries out what the quiz asks of them (captions, visibility, focus,
// accessible texts) and lays them out on whole device pixels at the scale that
// fits the viewport.
(function (page) {
  'use strict';

  const colour = (packed) => '#' + packed.toString(16).padStart(6, '0');
  page.colour = colour;

  // A banner: a vector picture the page carries (sharp at any scale, and no
  // file of its own to fetch), named for screen readers as `name`.
  function banner(picture, name) {
    const carried = document.getElementById('banners').content.querySelector(`[data-picture="${picture}"]`);
    const svg = document.importNode(carried, true);
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', name);
    return svg;
  }

  // The form in `root`. `hooks.click(id)` takes a push button's completed
  // click; `hooks.board(canvas)` makes the board ready for input and returns
  // what lies right over it; `hooks.ratio(k)` hears of a new device-pixel ratio
  // and `hooks.laidOut()` of each layout; `hooks.pictureMissing()` of a drawn
  // answer picture not to be had.
  page.form = function (root, hooks) {
    const form = {
      description: null, // the form's description, from the page
      elements: [], // by control number
      canvas: null,
      pictures: null, // the answer pictures
      scale: 0, // CSS pixels per form pixel
      ratio: 0, // device pixels per form pixel
    };

    form.pictures = page.answerPictures(form, hooks.pictureMissing);

    // Builds every control, bottom first, so that each later control lies over the earlier ones.
    form.build = () => {
      const description = (form.description = JSON.parse(
        document.getElementById('form-description').textContent,
      ));
      const faces =
        ['Ravelto Gothic']
          .concat(description.faces)
          .map((f) => '"' + f + '"')
          .join(', ') + ', monospace';
      root.style.background = colour(description.background);
      // Out of the layout until it is laid out, its controls until revealed
      // (form.reveal): none is placed, nor its caption shaped, before it has
      // its place, its face and its first caption.
      root.style.display = 'none';
      for (const c of description.controls) {
        const el = create(c, description, form, hooks);
        el.dataset.name = c.name;
        if (c.font) {
          el.style.fontFamily = faces;
          el.style.fontWeight = c.bold ? 'bold' : 'normal';
        }
        // A label's accessible name stays its caption; other controls have one of their own.
        if (c.accessibleName && c.kind !== 'picture' && c.kind !== 'line') {
          el.setAttribute('aria-label', c.accessibleName);
        }
        if (c.description) el.setAttribute('aria-description', c.description);
        el.hidden = !c.visible;
        el.style.display = 'none'; // until revealed
        form.elements[c.id] = el;
        root.append(el);
        if (c.kind === 'board') {
          form.canvas = el;
          root.append(...hooks.board(el));
        }
      }
      // No context menu, from a right click or a long press, anywhere on the form.
      root.addEventListener('contextmenu', (e) => e.preventDefault());
      // No autoscroll or paste from the middle button.
      root.addEventListener('mousedown', (e) => {
        if (e.button === 1) e.preventDefault();
      });
    };

    // What the quiz asks of the controls. The board's accessible side is its grid of points (input.js).
    const speaker = (control) => (form.elements[control] === form.canvas ? form.boardSpeaker : null);
    // A text shown with decoration ("●…●") is heard as `spoken`, without it.
    form.caption = (control, text, spoken = text) => {
      const el = form.elements[control];
      const extra = el.querySelector(':scope > .name'); // a panel's name, kept
      if (spoken === text) {
        el.replaceChildren(text);
      } else {
        const shown = document.createElement('span');
        shown.setAttribute('aria-hidden', 'true');
        shown.append(text);
        el.replaceChildren(shown, heard(spoken));
      }
      if (extra) el.append(extra);
    };
    form.visible = (control, visible) => {
      form.elements[control].hidden = !visible;
    };
    form.tabStop = (control, stop) => {
      if (speaker(control)) return speaker(control).tabStop(stop);
      form.elements[control].tabIndex = stop ? 0 : -1;
    };
    form.focus = (control) => {
      if (speaker(control)) return speaker(control).focus();
      form.elements[control].focus({ preventScroll: true });
    };
    form.accessible = (control, isDescription, text) => {
      if (speaker(control)) return speaker(control).accessible(isDescription, text);
      const el = form.elements[control];
      if (isDescription || !isPanel(control))
        return el.setAttribute(isDescription ? 'aria-description' : 'aria-label', text);
      // A named panel is read as one thing, its name as text (never as a picture), the pieces on it silent.
      const old = el.querySelector(':scope > .name');
      old ? old.replaceChildren(text) : el.append(heard(text, 'name'));
      for (const id of piecesOn(control)) form.elements[id].setAttribute('aria-hidden', 'true');
    };

    // Labels that lie on label `control` (the pieces of the equation on their panel).
    const entry = (control) => form.description.controls.find((c) => c.id === control);
    function piecesOn(control) {
      const panel = entry(control).rect;
      const inside = (a) =>
        a[0] >= panel[0] &&
        a[1] >= panel[1] &&
        a[0] + a[2] <= panel[0] + panel[2] &&
        a[1] + a[3] <= panel[1] + panel[3];
      return form.description.controls
        .filter((c) => c.id !== control && (c.kind === 'label' || c.kind === 'line') && inside(c.rect))
        .map((c) => c.id);
    }
    const isPanel = (control) => entry(control).kind === 'label' && piecesOn(control).length > 0;

    form.layout = () => layout(root, form, hooks);

    // Brings the laid-out controls into the page, all at once, and lays them
    // out in this task: one layout shapes every caption, where one layout a
    // control took twice the time in all.
    form.reveal = () => {
      for (const c of form.description.controls) form.elements[c.id].style.display = '';
      void root.offsetWidth;
    };
    return form;
  };

  // Text heard, not seen; a panel's name is also of the class `name`, and outlives its captions.
  function heard(text, kind) {
    const el = document.createElement('span');
    el.className = kind ? 'spoken ' + kind : 'spoken';
    el.append(text);
    return el;
  }

  function create(c, description, form, hooks) {
    switch (c.kind) {
      case 'picture': {
        const picture = banner(c.picture, c.accessibleName);
        if (c.id !== description.heading) return picture;
        // The title banner is the page's heading.
        const heading = document.createElement('h1');
        heading.append(picture);
        return heading;
      }
      case 'label': {
        const el = document.createElement('div');
        el.className = c.centre ? 'label centre' : 'label';
        el.style.background = colour(c.back);
        el.style.color = colour(description.text);
        if (c.caption) el.append(c.caption);
        return el;
      }
      case 'line': {
        // A drawn bar: the panel already speaks the whole equation.
        const el = document.createElement('div');
        el.style.background = colour(c.back);
        el.setAttribute('aria-hidden', 'true');
        return el;
      }
      case 'board': {
        const el = document.createElement('canvas');
        el.tabIndex = c.tab ? 0 : -1;
        return el;
      }
      default: {
        // push buttons
        const el = document.createElement('button');
        el.type = 'button';
        if (c.kind === 'pictureButton') {
          el.className = 'answer';
          form.pictures.make(el);
        } else {
          el.append(c.caption);
        }
        el.addEventListener('click', () => hooks.click(c.id));
        return el;
      }
    }
  }

  // Places every control on whole device pixels at the scale that fits the viewport, up or down.
  function layout(root, form, hooks) {
    const dpr = window.devicePixelRatio || 1;
    const html = document.documentElement;
    // Measured with the form out of the way: an old, larger form would make
    // scroll bars take room, and a form in the layout would be laid out
    // for the measure, in its old places, before it is laid out in the new.
    root.style.display = 'none';
    const [viewWidth, viewHeight] = [html.clientWidth, html.clientHeight];
    root.style.display = '';
    const scale = (form.scale = page.fit(viewWidth, viewHeight));
    const k = scale * dpr;
    const css = (v) => Math.round(v * k) / dpr;
    const width = css(form.description.width);
    const height = css(form.description.height);
    const place = (v) => Math.max(0, Math.round(v * dpr)) / dpr;
    Object.assign(root.style, {
      left: place((viewWidth - width) / 2) + 'px',
      top: place((viewHeight - height) / 2) + 'px',
      width: width + 'px',
      height: height + 'px',
    });
    for (const c of form.description.controls) {
      const el = form.elements[c.id];
      const [x, y, w, h] = c.rect;
      Object.assign(el.style, {
        left: css(x) + 'px',
        top: css(y) + 'px',
        width: css(x + w) - css(x) + 'px',
        height: css(y + h) - css(y) + 'px',
      });
      // The board's box is exactly its picture, round(side · k) device pixels, so it is never resampled.
      if (c.kind === 'board') {
        el.style.width = Math.round(w * k) / dpr + 'px';
        el.style.height = Math.round(h * k) / dpr + 'px';
      }
      if (c.font) el.style.fontSize = c.font * scale + 'px';
      if (c.kind === 'pictureButton') {
        const side = css(c.pictureSize);
        // Centred, on whole device pixels: half the slack, rounded down.
        form.pictures.place(c, k, side, Math.floor(((css(x + w) - css(x) - side) * dpr) / 2) / dpr);
      }
    }
    if (k !== form.ratio) {
      form.ratio = k;
      hooks.ratio(k);
    }
    hooks.laidOut();
  }
})((window.RaveltoPage = window.RaveltoPage || {}));
