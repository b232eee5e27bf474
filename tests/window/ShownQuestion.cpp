/*
 * Reads the equation off the window's labels, or off its spoken Japanese text, into a
 * ShownEquation kept as a sign-carrying numerator over a positive denominator in lowest terms, so
 * two readings of one question compare equal. ShownEquation's own members list its lattice points,
 * name the right answer, render it as plain text and judge whether the quiz may ask it. The free
 * functions convert between the board's logical pixels and the learner's lattice points, and write
 * a point as the window does.
 */
#include "ShownQuestion.h"

#include <QLabel>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "window/Form1.h"

namespace {

// The board: 200 logical pixels each way over 16.1 units, its top left at (-8, 8) in the learner's terms.
constexpr double kPixelsPerUnit = 200 / 16.1;
// The learner's coordinate at the board's left and top edges; it serves x directly and y negated,
// since the board runs downward.
constexpr double kEdge = -8;

const std::string kChi = "χ";
// A full-width minus, as the window writes it, not the ASCII hyphen.
const std::string kMinus = "－";

// A whole number of ASCII digits, or nothing.
std::optional<long> Whole(const std::string& text)
{
    // At most three digits, so the value stays small; "12" gives 12, while "" and "1a" give
    // nothing.
    if (text.empty() || text.size() > 3) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // A byte comparison, which works for multi-byte UTF-8 tails such as χ.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// num / den with a positive denominator, in lowest terms.
ShownEquation Make(bool overChi, long num, long den)
{
    // The sign moves to the numerator first: (3, -6) becomes (-3, 6), std::gcd gives 3, and the
    // result is (-1, 2); a zero numerator reduces to 0/1.
    if (den < 0) num = -num, den = -den;
    const long g = std::gcd(num, den);
    if (g > 1) num /= g, den /= g;
    return {overChi, num, den};
}

std::string Text(const QLabel* label) { return label->text().toStdString(); }

}  // namespace

std::vector<std::pair<int, int>> ShownEquation::LatticePoints() const
{
    std::vector<std::pair<int, int>> points;
    // Scans x, then y, ascending; y = 2x gives the nine points (-4, -8) through (4, 8).
    for (int x = -8; x <= 8; ++x)
        for (int y = -8; y <= 8; ++y)
            if (OnGraph(x, y)) points.emplace_back(x, y);
    return points;
}

std::string ShownEquation::RightAnswerName() const
{
    // A positive numerator puts the hyperbola in the first and third quadrants.
    if (overChi) return num > 0 ? "右上と左下の双曲線" : "左上と右下の双曲線";
    return num > 0 ? "右上がりの直線" : "右下がりの直線";
}

bool ShownEquation::Askable() const
{
    const long n = std::labs(num);
    if (overChi) return den == 1 && n >= 2 && n <= 16 && n != 9 && n != 11 && n != 13;
    if (den == 1) return n >= 2 && n <= 8;
    // Den is at least 2 here, and lowest terms fold 4/8 into 1/2.
    return den <= 8 && n >= 1 && n <= 8;
}

std::string ShownEquation::Text() const
{
    std::string out = "y = " + std::to_string(num);
    if (den != 1) out.append("/").append(std::to_string(den));
    return out.append(overChi ? "/x" : " x");
}

std::optional<ShownEquation> ReadShownEquation(const Form1& form, std::string& why)
{
    const auto label = [&form](Control c) { return qobject_cast<const QLabel*>(form.Widget(c)); };
    const auto shown = [&form](Control c) { return form.Widget(c)->isVisible(); };
    const std::string sign = Text(label(Control::Label4));
    if (!sign.empty() && sign != kMinus) {
        why = "the sign shows \"" + sign + "\"";
        return std::nullopt;
    }
    // An empty sign label means positive.
    const long s = sign.empty() ? 1 : -1;
    // The fraction counts as shown only with both numbers and the bar visible.
    const bool fraction = shown(Control::Label6) && shown(Control::Label7) && shown(Control::Line1);
    if (shown(Control::Label5) == fraction) {
        why = "the equation shows both or neither of a term and a fraction";
        return std::nullopt;
    }
    if (!fraction) {
        const std::string term = Text(label(Control::Label5));
        const auto factor =
            EndsWith(term, kChi) ? Whole(term.substr(0, term.size() - kChi.size())) : std::nullopt;
        // A bare "χ" fails because Whole rejects the empty digits.
        if (!factor || shown(Control::Label8)) {
            why = "the term shows \"" + term + "\"";
            return std::nullopt;
        }
        return Make(false, s * *factor, 1);
    }
    // Label7 holds the numerator and Label6 the denominator: "5" over "7" with χ after gives 5/7
    // x.
    const std::string upper = Text(label(Control::Label7)), lower = Text(label(Control::Label6));
    const bool chiAfter = shown(Control::Label8) && Text(label(Control::Label8)) == kChi;
    if (upper == kChi && !chiAfter) {
        if (const auto d = Whole(lower)) return Make(false, s, *d);
    } else if (lower == kChi && !chiAfter) {
        if (const auto n = Whole(upper)) return Make(true, s * *n, 1);
    } else if (chiAfter) {
        const auto n = Whole(upper), d = Whole(lower);
        if (n && d && *d != 0) return Make(false, s * *n, *d);
    }
    why = "the fraction shows \"" + upper + "\" over \"" + lower + "\"" + (chiAfter ? " then χ" : "");
    return std::nullopt;
}

std::optional<ShownEquation> ReadSpokenEquation(const std::string& spoken)
{
    const std::string lead = "ｙ＝", negative = "マイナス ", over = "分の";
    // A starts-with test on the full-width "ｙ＝".
    if (spoken.rfind(lead, 0) != 0) return std::nullopt;
    std::string rest = spoken.substr(lead.size());
    long s = 1;
    if (rest.rfind(negative, 0) == 0) {
        s = -1;
        rest = rest.substr(negative.size());
    }
    // Spoken Japanese names the denominator first: in "7分の5χ" the 7, before 分の, is below.
    const std::size_t at = rest.find(over);
    if (at == std::string::npos) {  // "3χ"
        if (!EndsWith(rest, kChi)) return std::nullopt;
        const auto c = Whole(rest.substr(0, rest.size() - kChi.size()));
        return c ? std::optional(Make(false, s * *c, 1)) : std::nullopt;
    }
    const std::string below = rest.substr(0, at), above = rest.substr(at + over.size());
    if (below == kChi) {  // "χ分の12"
        const auto c = Whole(above);
        return c ? std::optional(Make(true, s * *c, 1)) : std::nullopt;
    }
    const auto d = Whole(below);
    if (!d || *d == 0) return std::nullopt;
    if (above == kChi) return Make(false, s, *d);  // "2分のχ"
    if (!EndsWith(above, kChi)) return std::nullopt;
    const auto n = Whole(above.substr(0, above.size() - kChi.size()));  // "7分の5χ"
    return n ? std::optional(Make(false, s * *n, *d)) : std::nullopt;
}

std::pair<int, int> NearestLearnersPoint(double px, double py)
{
    const auto snap = [](double units) {
        // floor(u + 0.5) rounds halves upward, and the clamp keeps points on the lattice.
        return std::clamp(static_cast<int>(std::floor(units + 0.5)), -8, 8);
    };
    // Down the board is the learner's -y: snap in the board's own direction, then turn.
    return {snap(px / kPixelsPerUnit + kEdge), -snap(py / kPixelsPerUnit + kEdge)};
}

std::pair<double, double> BoardPixelOf(double x, double y)
{
    // The inverse of the snapping's scale: (0, 0) gives about (99.4, 99.4), and (-8, 8) gives (0,
    // 0).
    return {(x - kEdge) * kPixelsPerUnit, (-y - kEdge) * kPixelsPerUnit};
}

std::string LearnersPointText(int x, int y)
{
    std::string out = "(";
    const auto number = [&out](int v) {
        // The magnitude follows the full-width minus, because std::to_string would write an ASCII
        // hyphen.
        if (v < 0) out.append(kMinus);
        out.append(std::to_string(v < 0 ? -v : v));
    };
    number(x);
    out.append(", ");
    number(y);
    return out.append(")");
}
