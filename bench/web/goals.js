// The web benchmarks' goals, written once: what each figure the benchmarks
// print is held to. benchmark.js and wire.js print them beside their figures
// and mark each figure within or OVER.
export const GOALS = {
  weightBytes: 120 * 1024, // a first visit, service worker's copies included
  firstFrameRatio: 1.25, // the page against the still form
  pressMicroseconds: 1000, // a board press, handler and redraw
  longTaskMs: 50, // the longest main-thread task before the first question, CPU slowed down
  touchWorkMs: 4, // the page's own work for a finger's move, CPU slowed down
  touchFrameMs: 1000 / 60, // a finger's move to its frame shown, CPU slowed down: one frame
};

// The bytes on the wire at Debian's servers as shipped (wire.js): a first
// visit, and a next visit by the same profile.
export const CEILINGS = {
  first: { apache2: 60000, nginx: 60000, lighttpd: 80000 },
  next: { apache2: 2000, nginx: 2000, lighttpd: 2000 },
};
