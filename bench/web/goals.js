// The web benchmarks' goals, written once: what each figure the benchmarks
// print is held to. benchmark.js, wire.js and lighthouse.js print them beside
// their figures and mark each figure within or OVER.
export const GOALS = {
  weightBytes: 120 * 1024, // a first visit, service worker's copies included
  firstFrameRatio: 1.25, // the page against the still form
  workerFrameRatio: 1.1, // the same on a next visit, each through its service worker
  pressMicroseconds: 1000, // a board press, handler and redraw
  longTaskMs: 50, // the longest main-thread task before the first question, CPU slowed down
  touchWorkMs: 4, // the page's own work for a finger's move, CPU slowed down
  touchFrameMs: 1000 / 60, // a finger's move to its frame shown, CPU slowed down: one frame
};

// The bytes on the wire (wire.js), by the table's rows: a first visit at
// Debian's servers as shipped, and at Apache and nginx with the site's own
// settings; a next visit by the same profile, at each.
export const CEILINGS = {
  first: {
    apache2: 45000,
    nginx: 48000,
    lighttpd: 76000,
    'apache2 + .htaccess': 60000,
    "nginx + guide's lines": 60000,
  },
  next: 2000,
};

// Lighthouse's mobile run (lighthouse.js): the page's first contentful paint
// and total blocking time, each over a blank page's of the same colour, at most.
export const LIGHTHOUSE = { fcpOverBlankMs: 100, tbtOverBlankMs: 100 };
