#pragma once

// The question as the window shows and speaks it, worked out in whole numbers
// and apart from the quiz: the equation read from its labels or its spoken
// words, the lattice points on its graph, and which answer is right.
#include <optional>
#include <string>
#include <vector>

class Form1;

// The graph of y = (num / den) χ, or of y = num / (den χ) when `overChi`; den > 0, in lowest terms.
struct ShownEquation {
    bool overChi = false;
    long num = 0;
    long den = 1;

    // True when the learner's point (x, y) lies on the graph, exactly.
    bool OnGraph(long x, long y) const { return overChi ? x != 0 && y * x * den == num : y * den == num * x; }
    // The lattice points from -8 to 8 on the graph, in the learner's coordinates.
    std::vector<std::pair<int, int>> LatticePoints() const;
    // A hyperbola asks for four points, a line for three.
    int PointsNeeded() const { return overChi ? 4 : 3; }
    // The accessible name of the answer button that shows this graph's shape.
    std::string RightAnswerName() const;
    // One the quiz may ask: χ times a whole 2 to 8 or a fraction of 1 to 8 over 2 to 8, or a whole
    // 2 to 16 but 9, 11, 13 over χ; either sign.
    bool Askable() const;
    std::string Text() const;  // "y = -5/7 x", "y = 12/x"
    friend bool operator==(const ShownEquation&, const ShownEquation&) = default;
};

// The equation the labels show; nothing, and why, when they show none.
std::optional<ShownEquation> ReadShownEquation(const Form1& form, std::string& why);

// The equation as a screen reader says it: "ｙ＝マイナス 7分の5χ", "ｙ＝χ分の12".
std::optional<ShownEquation> ReadSpokenEquation(const std::string& spoken);

// The learner's lattice point nearest the board's logical pixel (px, py), halves upward, kept on the lattice.
std::pair<int, int> NearestLearnersPoint(double px, double py);

// The board's logical pixel of the learner's point (x, y).
std::pair<double, double> BoardPixelOf(double x, double y);

// The learner's point as the window writes it: "(2, －6)".
std::string LearnersPointText(int x, int y);
