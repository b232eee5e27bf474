// The browser tests' judge of the board, checked against graphs worked out by
// hand: which lattice points of the board lie on a question's graph.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { graphPoints, onGraph } from './oracle.js';

// Board points (X, Y), board y downward: the learner's point is (X, -Y).
const GRAPHS = [
  {
    graph: 'y = 8χ: whole at every χ, on the board only from -1 to 1',
    s: { kind: 1, coefficient: 8, denominator: 1 },
    points: [
      [-1, 8],
      [0, 0],
      [1, -8],
    ],
  },
  {
    graph: 'y = χ / -2: whole at even χ',
    s: { kind: 2, coefficient: 1, denominator: -2 },
    points: [-8, -6, -4, -2, 0, 2, 4, 6, 8].map((x) => [x, x / 2]),
  },
  {
    graph: 'y = -5/7 χ: whole at χ = -7, 0 and 7',
    s: { kind: 3, coefficient: -5, denominator: 7 },
    points: [
      [-7, -5],
      [0, 0],
      [7, 5],
    ],
  },
  {
    graph: 'y = 6 / χ: whole where χ divides 6',
    s: { kind: 4, coefficient: 6, denominator: 1 },
    points: [
      [-6, 1],
      [-3, 2],
      [-2, 3],
      [-1, 6],
      [1, -6],
      [2, -3],
      [3, -2],
      [6, -1],
    ],
  },
  {
    graph: 'y = -16 / χ: χ = ±1 gives ∓16, off the board',
    s: { kind: 4, coefficient: -16, denominator: 1 },
    points: [
      [-8, -2],
      [-4, -4],
      [-2, -8],
      [2, 8],
      [4, 4],
      [8, 2],
    ],
  },
];

for (const { graph, s, points } of GRAPHS) {
  test(`the lattice points of ${graph}`, () => {
    assert.deepEqual(graphPoints(s), points);
  });
}

// Points near a graph but off it, where a rounded or truncated quotient would put them on.
test('a point is on the graph only where its value is a whole number equal to its y', () => {
  const cases = [
    [{ kind: 3, coefficient: -5, denominator: 7 }, [3, 2], false], // -15/7 is about -2.14
    [{ kind: 3, coefficient: -5, denominator: 7 }, [1, 0], false], // -5/7 truncates to 0
    [{ kind: 2, coefficient: 1, denominator: 3 }, [2, -1], false], // 2/3 rounds to 1
    [{ kind: 4, coefficient: 6, denominator: 1 }, [4, -1], false], // 6/4 truncates to 1
    [{ kind: 4, coefficient: 6, denominator: 1 }, [0, 0], false], // no value at 0
    [{ kind: 1, coefficient: -3, denominator: 1 }, [2, 6], true],
  ];
  for (const [s, point, on] of cases)
    assert.equal(onGraph(s, ...point), on, `${point} on ${JSON.stringify(s)}`);
});
