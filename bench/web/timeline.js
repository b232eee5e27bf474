// Reading Chromium's traces of the page, for the web benchmarks: the page's
// main thread and its tasks, each with its time by kind of work (script,
// style and layout, paint, the module's compiling...), and a finger's moves,
// each with the page's own work for it, the frame that shows it and the wait
// before it. Every time is in ms; the trace's own clock is in µs.

// Where the main thread's time goes, by what it runs, as Lighthouse groups it:
// each event's own time goes to the group of the innermost named event around it.
const GROUPS = {
  script: [
    'EvaluateScript',
    'FunctionCall',
    'TimerFire',
    'FireIdleCallback',
    'FireAnimationFrame',
    'RunMicrotasks',
    'EventDispatch',
    'V8.Execute',
    'v8.callFunction',
    'v8.evaluateModule',
  ],
  compile: ['v8.compile', 'v8.compileModule', 'V8.CompileCode', 'v8.parseOnBackground'],
  wasm: [], // every wasm.* event: the module compiled, lazily or not, and instantiated
  style: [
    'ScheduleStyleRecalculation',
    'UpdateLayoutTree',
    'InvalidateLayout',
    'Layout',
    'RecalculateStyles',
  ],
  paint: [
    'PrePaint',
    'Paint',
    'PaintImage',
    'Layerize',
    'Commit',
    'UpdateLayer',
    'UpdateLayerTree',
    'CompositeLayers',
    'HitTest',
  ],
  parse: ['ParseHTML', 'ParseAuthorStyleSheet'],
  font: ['DecodeFont'],
  inflate: ['DecompressionStream Inflate'],
};
export const WORK_KINDS = [...Object.keys(GROUPS), 'other'];
const GROUP_OF = new Map(Object.entries(GROUPS).flatMap(([g, names]) => names.map((n) => [n, g])));
const groupOf = (name) => (name.startsWith('wasm.') ? 'wasm' : GROUP_OF.get(name));

// The complete events ('X') of the thread `tid` of process `pid`, in order.
export function threadEvents(events, pid, tid) {
  return events
    .filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X' && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
}

// The main thread's tasks among `own` (threadEvents of it): each top-level
// task with its start and end from `origin` (a trace time), its wall and
// thread time, and `by`, its events' own times by kind, wall and thread.
export function tasksOf(own, origin) {
  const tasks = [];
  const stack = [];
  for (const e of own) {
    const start = e.ts;
    const end = e.ts + e.dur;
    while (stack.length && stack[stack.length - 1].end <= start) stack.pop();
    const node = { e, start, end, group: groupOf(e.name), kids: [] };
    if (!stack.length) {
      if (e.name !== 'RunTask') continue; // outside any task: the tracing's own
      node.task = {
        start: (start - origin) / 1000,
        end: (end - origin) / 1000,
        wall: e.dur / 1000,
        thread: (e.tdur ?? e.dur) / 1000,
        by: {},
      };
      tasks.push(node);
    } else {
      const parent = stack[stack.length - 1];
      if (end > parent.end) continue; // overlapping, not nested: left out
      parent.kids.push(node);
      node.group = node.group || parent.group;
      node.task = parent.task;
    }
    stack.push(node);
  }
  const settle = (node) => {
    let wall = node.e.dur;
    let thread = node.e.tdur ?? node.e.dur;
    for (const kid of node.kids) {
      wall -= kid.e.dur;
      thread -= kid.e.tdur ?? kid.e.dur;
      settle(kid);
    }
    const by = node.task.by;
    const g = node.group || 'other';
    by[g] = by[g] || { wall: 0, thread: 0 };
    by[g].wall += Math.max(0, wall) / 1000;
    by[g].thread += Math.max(0, thread) / 1000;
  };
  for (const t of tasks) settle(t);
  return tasks.map((t) => t.task);
}

// A finger's moves on the page, from a trace of them: for each pointermove
// dispatched to the page, in order,
//   work    the page's own work for it: its dispatch on the main thread, from
//           the first listener's start to the last one's end (what Event
//           Timing calls processingStart to processingEnd), wall time;
//   thread  the same by the thread's own time;
//   frame   from that start to the presentation of the frame that shows it:
//           the animation frame the dispatch belongs to (the trace's
//           AnimationFrame, from the frame's first task to its rendering),
//           presented as the trace's AnimationFrame::Presentation says (or,
//           where a later frame took its place on the way, that one);
//   render  that frame's rendering on the main thread (style, layout, paint);
//   wait    how long the input waited before its dispatch: from its creation
//           in the browser (the trace's EventLatency) to the main thread
//           taking it up (its RendererMainProcessing stage).
// Event Timing itself leaves pointermove out, as every continuous event.
export function fingerMoves(events) {
  const dispatches = events
    .filter((e) => e.name === 'EventDispatch' && e.ph === 'X' && e.args?.data?.type === 'pointermove')
    .sort((a, b) => a.ts - b.ts);
  if (!dispatches.length) return [];
  const { pid, tid } = dispatches[0];
  const mine = (e) => e.pid === pid && e.tid === tid;
  // The animation frames, by their id: begin, end, rendering, presentation.
  const frames = new Map();
  const frameOf = (e) => {
    const id = e.args?.id ?? e.args?.animation_frame_timing_info?.id;
    return id === undefined ? null : frames.get(id) || frames.set(id, {}).get(id);
  };
  const open = []; // frames begun and not yet ended, on the main thread
  for (const e of events
    .filter((x) => mine(x) && x.name.startsWith('AnimationFrame'))
    .sort((a, b) => a.ts - b.ts)) {
    if (e.name === 'AnimationFrame' && e.ph === 'b') {
      const f = frameOf(e);
      if (f) {
        f.begin = e.ts;
        open.push(f);
      }
    } else if (e.name === 'AnimationFrame' && e.ph === 'e') {
      const f = open.shift();
      if (f) f.end = e.ts;
    } else if (e.name === 'AnimationFrame::Render' && open.length) {
      if (e.ph === 'b') open[0].renderBegin = e.ts;
      else if (e.ph === 'e') open[0].renderEnd = e.ts;
    } else if (e.name === 'AnimationFrame::Presentation') {
      const f = frameOf(e);
      if (f) f.presented = e.ts;
    }
  }
  const all = [...frames.values()]
    .filter((f) => f.begin !== undefined && f.end !== undefined)
    .sort((a, b) => a.begin - b.begin);
  // A frame whose own picture never reached the screen (a later one took its
  // place) is shown by the next one presented.
  let shown;
  for (const f of [...all].reverse()) f.shown = shown = f.presented ?? shown;
  // Each input's latency, by when the main thread took it up.
  const latencies = [];
  const stages = new Map(); // async id -> { begin, main, type }
  for (const e of events.filter((x) => x.cat?.includes('input') && (x.ph === 'b' || x.ph === 'e'))) {
    const id = e.id2?.local ?? e.id;
    if (e.name === 'EventLatency' && e.ph === 'b') {
      stages.set(id, { begin: e.ts, type: e.args?.event_latency?.event_type });
    } else if (e.name === 'RendererMainProcessing' && e.ph === 'b' && stages.has(id)) {
      stages.get(id).main = e.ts;
    } else if (e.name === 'EventLatency' && e.ph === 'e' && stages.has(id)) {
      const s = stages.get(id);
      stages.delete(id);
      if (s.type === 'TOUCH_MOVED' && s.main !== undefined) latencies.push(s);
    }
  }
  return dispatches.map((d) => {
    const f = all.find((x) => x.begin <= d.ts && d.ts + d.dur <= x.end);
    const taken = latencies.filter((s) => s.main <= d.ts + 1).sort((a, b) => b.main - a.main)[0];
    return {
      work: d.dur / 1000,
      thread: (d.tdur ?? d.dur) / 1000,
      frame: f && f.shown !== undefined ? (f.shown - d.ts) / 1000 : null,
      render: f && f.renderEnd !== undefined ? (f.renderEnd - f.renderBegin) / 1000 : null,
      wait: taken && d.ts - taken.main < 100000 ? (d.ts - taken.begin) / 1000 : null,
    };
  });
}
