/*
 * Checks, after each step of a random play through the quiz window, that everything a learner or
 * assistive technology can observe agrees. This covers the stage the controls show, the equation
 * and its spoken form, and the red discs read from the board's pixels against the points named
 * 印あり. It also covers the answer graph, the keyboard ring, the touch view, the focus, the texts
 * last told to assistive technology, the hint, and the quiz's own state. Judge reads the window
 * through the MonkeyPlay and the ToldRecord it is given and collects failures instead of stopping
 * at the first. It returns early only when no equation or question number can be read. It keeps
 * the previous step's discs, stage and question number in members, so it must run once after every
 * step, in order, for the changes between steps to be judged.
 */
#include "MonkeyJudge.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "ToldRecord.h"
#include "support/RecordingForm.h"
#include "window/BoardWidget.h"
#include "window/Form1.h"
#include "window/TouchView.h"

namespace {

// The window's texts, character for character.
const std::string kAskShape = "●グラフの形はどれ？●";
const std::string kMarkThree = "●座標を３つ指定せよ●";
const std::string kMarkFour = "●座標を４つ指定せよ●";
const std::string kDone = "●OK!　次の問題だ！●";
const std::string kLineHint = "χ分の は反比例";  // set by a line's button
const std::string kHyperbolaHint = "～χは比例";  // set by a hyperbola's button
const std::string kCovered = "答えのボタンで隠れている。先にグラフの形を選ぶ";

// The board: 200 logical pixels over 16.1 units; a disc is half a unit across each way from its point.
constexpr double kPixelsPerUnit = 200 / 16.1;
constexpr double kDiscRadius = 0.5 * kPixelsPerUnit;

// Indexed by static_cast<int>(stage), so the order must follow Seen's: shape choice, marking,
// done.
const char* const kStageNames[] = {"shape choice", "marking", "done stage"};

// Exact red only, for samples taken well inside a disc where no edge blending occurs.
bool Red(QRgb c) { return c == qRgb(255, 0, 0); }
// Red, or a blend of red at an edge.
bool Reddish(QRgb c) { return qRed(c) >= 200 && qGreen(c) <= 90 && qBlue(c) <= 90; }
// The ring's colour is matched exactly so that it is never confused with the board's own lines or
// discs.
bool RingBlue(QRgb c) { return c == qRgb(0, 80, 208); }

std::string S(const QString& text) { return text.toStdString(); }

// The set orders points by x and then y; an empty set reads "none".
std::string PointsText(const std::set<std::pair<int, int>>& points)
{
    std::string out;
    for (const auto& [x, y] : points) {
        if (!out.empty()) out += ' ';
        out += LearnersPointText(x, y);
    }
    return out.empty() ? "none" : out;
}

// "(1, －2) 印あり": the learner's point and its mark; nothing when the name is not of that form.
struct PointName {
    std::pair<int, int> point;
    bool marked;
};
// Matches the whole name: a point such as "(1, －2) 印あり" gives (1, −2), marked. Any other form
// gives nothing, for example "(123, 0) 印なし" with three digits or an ASCII minus.
std::optional<PointName> ParsePointName(const std::string& name)
{
    const std::string minus = "－";
    std::size_t at = 0;
    // A number is an optional full-width minus followed by one or two ASCII digits; at is left
    // after the last digit consumed.
    const auto number = [&](int& value) {
        bool negative = false;
        if (name.compare(at, minus.size(), minus) == 0) {
            negative = true;
            at += minus.size();
        }
        const std::size_t start = at;
        while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
        if (at == start || at - start > 2) return false;
        value = std::stoi(name.substr(start, at - start)) * (negative ? -1 : 1);
        return true;
    };
    const auto literal = [&](const std::string& text) {
        if (name.compare(at, text.size(), text) != 0) return false;
        at += text.size();
        return true;
    };
    PointName p{};
    if (!literal("(") || !number(p.point.first) || !literal(", ") || !number(p.point.second) ||
        !literal(") ")) {
        return std::nullopt;
    }
    // The remainder after ") " must be exactly one of the two marks, with nothing more after it.
    const std::string mark = name.substr(at);
    if (mark != "印あり" && mark != "印なし") return std::nullopt;
    p.marked = mark == "印あり";
    return p;
}

// The number of "第N問".
std::optional<int> QuestionNumber(const std::string& caption)
{
    const std::string lead = "第", tail = "問";
    // rfind at position 0 tests for the leading 第, and the size check leaves at least one byte
    // between 第 and 問.
    if (caption.rfind(lead, 0) != 0 || caption.size() <= lead.size() + tail.size() ||
        caption.compare(caption.size() - tail.size(), tail.size(), tail) != 0) {
        return std::nullopt;
    }
    const std::string digits = caption.substr(lead.size(), caption.size() - lead.size() - tail.size());
    // At most five digits keeps std::stoi well within int range.
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) {
        return std::nullopt;
    }
    return std::stoi(digits);
}

}  // namespace

// Only references are kept, so play and told must outlive the judge.
MonkeyJudge::MonkeyJudge(const MonkeyPlay& play, ToldRecord& told) : play_(play), told_(told) {}

std::vector<Failure> MonkeyJudge::Judge()
{
    std::vector<Failure> out;
    const auto fail = [&out](const char* check, const std::string& message) {
        out.push_back({check, message});
    };
    Form1& form = play_.Window();
    BoardWidget* board = form.Picture1();
    const LearnerRecord& record = play_.Record();
    const auto widget = [&form](Control c) { return form.Widget(c); };
    const auto text = [&form](Control c) { return S(qobject_cast<QLabel*>(form.Widget(c))->text()); };

    // The stage, as the controls show it.
    const bool answers = widget(Control::Command11)->isVisible();
    for (Control c : {Control::Command12, Control::Command13, Control::Command14}) {
        if (widget(c)->isVisible() != answers) fail("stage", "the answer buttons differ in being shown");
    }
    const bool next = widget(Control::Command1)->isVisible();
    const bool hint = widget(Control::Label9)->isVisible();
    if (answers && next) fail("stage", "the answer buttons and 出題 both show");
    if (hint && next) fail("stage", "the hint and 出題 both show");
    const Seen stage = answers ? Seen::ShapeChoice : next ? Seen::Done : Seen::Marking;

    // The equation, as shown and as spoken.
    std::string why;
    const std::optional<ShownEquation> shown = ReadShownEquation(form, why);
    if (!shown) {
        fail("equation", "the window shows no equation: " + why);
        // Everything below depends on the equation, so the judge stops here.
        return out;
    }
    const ShownEquation& equation = *shown;
    if (!equation.Askable())
        fail("equation", "the window shows " + equation.Text() + ", which no question asks");
    const std::string spoken = S(widget(Control::Label2)->accessibleName());
    // The panel's accessible name must read back as the same equation the window shows.
    if (ReadSpokenEquation(spoken) != equation) {
        fail("equation", "the panel is named \"" + spoken + "\" for " + equation.Text());
    }
    const std::optional<int> number = QuestionNumber(text(Control::Label1));
    if (!number) {
        fail("equation", "the question's number shows \"" + text(Control::Label1) + "\"");
        return out;
    }
    // The first answer button's description must be exactly this intro, built from the number and
    // the spoken equation.
    const std::string intro = "第" + std::to_string(*number) + "問。" + spoken + "。グラフの形はどれ？";
    if (S(widget(Control::Command11)->accessibleDescription()) != intro) {
        fail("equation", "the first answer button says \"" +
                             S(widget(Control::Command11)->accessibleDescription()) + "\", not \"" + intro +
                             "\"");
    }
    const int needed = equation.PointsNeeded();
    // The instruction follows the stage, and in marking it follows whether the equation needs
    // three points or four.
    const std::string instruction = stage == Seen::ShapeChoice ? kAskShape
                                    : stage == Seen::Done      ? kDone
                                    : needed == 4              ? kMarkFour
                                                               : kMarkThree;
    if (text(Control::Label10) != instruction) {
        fail("stage",
             "the instruction reads \"" + text(Control::Label10) + "\", not \"" + instruction + "\"");
    }

    // The discs painted on the board, read from its picture.
    const QImage picture = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The board is 200 logical pixels wide, so this is device pixels per logical pixel.
    const double ratio = picture.width() / 200.0;
    const auto pixel = [&](double px, double py) {
        // Clamping keeps samples near the board's edge inside the image.
        const int x = std::clamp(static_cast<int>(std::floor(px * ratio)), 0, picture.width() - 1);
        const int y = std::clamp(static_cast<int>(std::floor(py * ratio)), 0, picture.height() - 1);
        return picture.pixel(x, y);
    };
    std::set<Point> discs, underRing;
    for (int x = -8; x <= 8; ++x) {
        for (int y = -8; y <= 8; ++y) {
            // Every pixel well inside where a disc would be, on the board (an edge point's disc is cut
            // by the edge) and not under the keyboard's ring (kept inside the board at its edge, it may
            // lie over a disc).
            const auto [px, py] = BoardPixelOf(x, y);
            // Only 80% of the disc's radius is sampled, which keeps the blended rim out; at ratio
            // 1 that is about 4.97 pixels.
            const double cx = px * ratio, cy = py * ratio, reach = 0.8 * kDiscRadius * ratio;
            int red = 0, seen = 0, ringed = 0;
            for (int sy = std::max(0, static_cast<int>(cy - reach));
                 sy <= std::min(picture.height() - 1, static_cast<int>(cy + reach)); ++sy) {
                for (int sx = std::max(0, static_cast<int>(cx - reach));
                     sx <= std::min(picture.width() - 1, static_cast<int>(cx + reach)); ++sx) {
                    // A device pixel counts when its centre lies within reach of the point's
                    // centre.
                    if (std::hypot(sx + 0.5 - cx, sy + 0.5 - cy) > reach) continue;
                    const QRgb c = picture.pixel(sx, sy);
                    if (RingBlue(c)) {
                        ++ringed;
                        continue;
                    }
                    ++seen;
                    red += Red(c);
                }
            }
            // At the board's corner a point's disc is a quarter, which the ring may all but cover: what
            // little shows is judged, and a disc the ring hides whole is taken as its point's name says.
            const bool enough = seen >= 6 || (ringed > 0 && seen > 0);
            if (ringed > 0 && seen == 0) {
                underRing.insert({x, y});
            } else if (enough && red == seen) {
                discs.insert({x, y});
            } else if (!enough || 2 * red > seen) {
                fail("discs", "the board at " + LearnersPointText(x, y) + " is neither a disc nor not one (" +
                                  std::to_string(red) + " of " + std::to_string(seen) + " samples red)");
            }
        }
    }

    // The board's points as a screen reader finds them: each where its name says, with its mark.
    QAccessibleInterface* boardIface = QAccessible::queryAccessibleInterface(board);
    std::set<Point> named, marked;
    const QPoint boardOnScreen = board->mapToGlobal(QPoint(0, 0));
    for (int i = 0; i < boardIface->childCount(); ++i) {
        QAccessibleInterface* child = boardIface->child(i);
        const std::string name = child ? S(child->text(QAccessible::Name)) : "";
        const std::optional<PointName> p = ParsePointName(name);
        if (!p) {
            fail("names", "the board's point #" + std::to_string(i) + " is named \"" + name + "\"");
            continue;
        }
        // A child's rect is in screen coordinates, so subtracting the board's global origin gives
        // board pixels for NearestLearnersPoint.
        const QPoint centre = child->rect().center() - boardOnScreen;
        if (NearestLearnersPoint(centre.x(), centre.y()) != p->point) {
            fail("names", "the point named \"" + name + "\" lies elsewhere");
        }
        named.insert(p->point);
        if (p->marked) marked.insert(p->point);
    }
    // Points from −8 to 8 on both axes make 17 × 17 = 289 names.
    if (named.size() != 17 * 17) fail("names", "the board names " + std::to_string(named.size()) + " points");
    for (const Point& p : underRing) {
        // A disc the ring hides whole is taken as marked when its name says so.
        if (marked.count(p)) discs.insert(p);
    }
    if (discs != marked) {
        fail("discs", "discs seen at " + PointsText(discs) + "; points named 印あり: " + PointsText(marked));
    }
    const int count = static_cast<int>(discs.size());
    // The disc count must match the stage: none in the shape choice, fewer than needed while
    // marking, and exactly the number needed once done.
    if ((stage == Seen::ShapeChoice && count != 0) || (stage == Seen::Marking && count >= needed) ||
        (stage == Seen::Done && count != needed)) {
        fail("count", std::to_string(count) + " discs while the controls show " +
                          kStageNames[static_cast<int>(stage)] + " of " + equation.Text());
    }
    for (const auto& [x, y] : discs) {
        if (!equation.OnGraph(x, y)) {
            fail("graph", "a disc at " + LearnersPointText(x, y) + ", off the graph of " + equation.Text());
        }
    }

    // Red elsewhere: the answer graph once the question is done, nothing before.
    if (stage != Seen::Done) {
        // Before done, any reddish pixel must lie within a disc's radius plus 1.5 logical pixels
        // of some disc, which allows for blended edges.
        const double reach = (kDiscRadius + 1.5) * ratio;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (!Reddish(picture.pixel(x, y))) continue;
                const bool inDisc = std::any_of(discs.begin(), discs.end(), [&](const Point& d) {
                    const auto [px, py] = BoardPixelOf(d.first, d.second);
                    return std::hypot(x + 0.5 - px * ratio, y + 0.5 - py * ratio) <= reach;
                });
                if (!inDisc) {
                    std::ostringstream where;
                    where << "red at the board's pixel " << x / ratio << "," << y / ratio
                          << " outside every disc";
                    fail("answer-graph", where.str());
                    // Setting y to the height ends the outer loop too, so only the first stray red
                    // pixel is reported.
                    y = picture.height();
                    break;
                }
            }
        }
    } else {
        int samples = 0;
        // Starting at −7.45 in steps of 0.9 gives 17 samples, none at x = 0, so y = num/(den·x)
        // never divides by zero. Samples with |y| > 7.5 are skipped; for example, with num 3 and
        // den 1, x = −0.25 gives y = −12.
        for (double x = -7.45; x <= 7.5; x += 0.9) {
            const double y = equation.overChi ? equation.num / (equation.den * x)
                                              : static_cast<double>(equation.num) * x / equation.den;
            if (std::abs(y) > 7.5) continue;
            ++samples;
            const auto [px, py] = BoardPixelOf(x, y);
            bool red = false;
            // A 5 by 5 block of device pixels is searched around each sample, because dx / ratio
            // turns a device offset into a logical one for pixel.
            for (int dy = -2; dy <= 2 && !red; ++dy)
                for (int dx = -2; dx <= 2 && !red; ++dx)
                    red = Reddish(pixel(px + dx / ratio, py + dy / ratio));
            if (!red) {
                std::ostringstream where;
                where << "no red where the answer graph of " << equation.Text() << " passes x = " << x;
                fail("answer-graph", where.str());
                break;
            }
        }
        // With fewer than two samples on the board the graph is too short to judge, which is
        // itself reported.
        if (samples < 2) fail("answer-graph", "too little of " + equation.Text() + " on the board to judge");
    }

    // The keyboard's ring: only after a key, around the focused point.
    QAccessibleInterface* focusedPoint = board->hasFocus() ? boardIface->focusChild() : nullptr;
    std::optional<Point> cursor;
    if (focusedPoint) {
        if (const auto p = ParsePointName(S(focusedPoint->text(QAccessible::Name)))) cursor = p->point;
    }
    QRect ring;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (RingBlue(picture.pixel(x, y))) ring |= QRect(x, y, 1, 1);
    // The ring is expected only on a focused, uncovered board whose last input was a key.
    const bool ringExpected = board->hasFocus() && stage != Seen::ShapeChoice && record.lastInputKey;
    if (!ring.isEmpty() != ringExpected) {
        fail("ring", ring.isEmpty() ? "no ring, though the focused board was reached by a key"
                                    : std::string("the ring shows, though ") +
                                          (record.lastInputKey ? "the board is not the focus, or is covered"
                                                               : "the last input was no key"));
    } else if (!ring.isEmpty()) {
        // The centre of the ring's box is turned back into logical pixels; its nearest point must
        // be the focused point.
        const QPointF centre = QRectF(ring).center() / ratio;
        const Point at = NearestLearnersPoint(centre.x(), centre.y());
        if (!cursor || at != *cursor) {
            fail("ring", "the ring is around " + LearnersPointText(at.first, at.second) + ", the focus on " +
                             (cursor ? LearnersPointText(cursor->first, cursor->second) : "no point"));
        }
    }

    // The touch's magnified view: only while a finger rests alone on the uncovered board, naming its point.
    const QRect boardRect = board->geometry();
    const Finger* resting = nullptr;
    // When several fingers qualify, the last one in the record is the one judged.
    for (const Finger& f : record.fingers) {
        if (f.toBoard && f.alone && !f.covered && boardRect.contains(f.at) && stage != Seen::ShapeChoice) {
            resting = &f;
        }
    }
    // The board may have no magnified view at all, which counts as not shown.
    const bool viewShown = board->View() && board->View()->isVisible();
    if (viewShown != (resting != nullptr)) {
        fail("view", viewShown
                         ? "the magnified view shows with no finger resting alone on the uncovered board"
                         : "a finger rests alone on the board, and no magnified view shows");
    } else if (resting) {
        // Subtracting the board's top-left moves the finger from its parent's coordinates into the
        // board's.
        const QPoint at = resting->at - boardRect.topLeft();
        const Point p = NearestLearnersPoint(at.x(), at.y());
        if (S(board->View()->Label()) != LearnersPointText(p.first, p.second)) {
            fail("view", "the view names " + S(board->View()->Label()) + ", the finger is nearest " +
                             LearnersPointText(p.first, p.second));
        }
    }

    // After a key, the focus is on a control that shows.
    QWidget* focus = QApplication::focusWidget();
    // After a key, the focus must be a visible, focusable control of this window, and not the
    // board while the board is covered.
    if (record.keyReached && form.isActiveWindow()) {
        if (!focus || !form.isAncestorOf(focus) || !focus->isVisible() ||
            focus->focusPolicy() == Qt::NoFocus || (focus == board && stage == Seen::ShapeChoice)) {
            fail("focus", "after the key the focus is on " +
                              (focus ? std::string(focus->metaObject()->className()) +
                                           (focus == board ? " (the board, covered or untakable)" : "")
                                     : std::string("nothing")));
        }
    }
    // The focus assistive technology was last told of is where the focus is.
    if (form.isActiveWindow() && focus) {
        const std::pair<const QObject*, int> expected{
            focus, focus == board && focusedPoint ? boardIface->indexOfChild(focusedPoint) : -1};
        if (told_.LastFocus() != expected) {
            fail("focus-told",
                 "the focus is on " + std::string(focus->metaObject()->className()) +
                     (expected.second >= 0 ? " point " + S(focusedPoint->text(QAccessible::Name)) : "") +
                     ", last told on another object");
        }
    }

    // Every accessible text is what assistive technology was last told of it.
    const auto nameOf = [&form](const QObject* object) -> std::string {
        for (int c = 0; c < kControlCount; ++c)
            if (form.Widget(static_cast<Control>(c)) == object) return Name(static_cast<Control>(c));
        return object == &form ? "the window" : object->metaObject()->className();
    };
    int untold = 0;
    for (const auto& [key, now] : ToldRecord::Texts(&form)) {
        const auto it = told_.Told().find(key);
        const QString was = it == told_.Told().end() ? QString() : it->second;
        // A text counts as told when it equals the last text told; only the first three that
        // differ are reported.
        if (was == now || ++untold > 3) continue;
        const auto& [object, child, which] = key;
        fail("told", (which == QAccessible::Name ? "the name of " : "the description of ") + nameOf(object) +
                         (child >= 0 ? " point #" + std::to_string(child) : "") + " is \"" + S(now) +
                         "\", last told \"" + S(was) + "\"");
    }

    // The board's own words, and the words of the point the focus entered on.
    std::string marks;
    {
        std::vector<Point> order(discs.begin(), discs.end());
        // Points are listed top row first, and left to right within a row: (2, 1), (−1, 1), (0,
        // −3) become (−1, 1)、(2, 1)、(0, −3).
        std::sort(order.begin(), order.end(), [](const Point& a, const Point& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        for (const Point& p : order) {
            if (!marks.empty()) marks += "、";
            marks += LearnersPointText(p.first, p.second);
        }
        marks = marks.empty() ? "印なし" : "印：" + marks;
    }
    // Needing 3 with 1 disc gives あと2つ.
    const std::string remaining = "あと" + std::to_string(needed - count) + "つ";
    std::string words = kCovered;
    if (stage != Seen::ShapeChoice) {
        // In marking and done, the board's words begin with the cursor's point, and its mark, only
        // when a point has the focus.
        words = cursor ? "カーソル " + LearnersPointText(cursor->first, cursor->second) +
                             (discs.count(*cursor) ? "、印あり" : "") + "。"
                       : "";
        words += marks + "。" + (stage == Seen::Done ? "答えのグラフが描かれた" : remaining);
    }
    if (S(board->accessibleDescription()) != words) {
        fail("board-words",
             "the board says \"" + S(board->accessibleDescription()) + "\", not \"" + words + "\"");
    }
    for (int i = 0; i < boardIface->childCount(); ++i) {
        QAccessibleInterface* child = boardIface->child(i);
        const std::string said = child ? S(child->text(QAccessible::Description)) : "";
        if (said.empty()) continue;
        // The ● marks are stripped by their byte length, so the entry words hold only the
        // instruction's inner text.
        const std::string entry = stage == Seen::Marking
                                      ? instruction.substr(std::string("●").size(),
                                                           instruction.size() - 2 * std::string("●").size()) +
                                            "。" + marks + "。" + remaining
                                      : marks + "。答えのグラフが描かれた";
        // Only the focused point may carry a description, and it must be the entry words.
        if (child != focusedPoint || said != entry) {
            fail("board-words",
                 "the point " + S(child->text(QAccessible::Name)) + " says \"" + said + "\"" +
                     (child != focusedPoint ? ", though the focus is not on it" : ", not \"" + entry + "\""));
        }
    }

    // What the last press said, as the window keeps it for a screen reader: true now, or nothing.
    QAccessibleInterface* windowIface = QAccessible::queryAccessibleInterface(&form);
    std::optional<std::string> said;
    // If several children have the Notification role, the last one is the one read.
    for (int i = 0; windowIface && i < windowIface->childCount(); ++i) {
        QAccessibleInterface* child = windowIface->child(i);
        if (child && child->role() == QAccessible::Notification) said = S(child->text(QAccessible::Name));
    }
    if (!said) {
        fail("words", "the window has no object that speaks a press's words");
    } else if (!said->empty()) {
        const std::optional<PointName> point = ParsePointName(said->substr(0, said->find("。")));
        const std::string rest =
            said->find("。") == std::string::npos ? "" : said->substr(said->find("。") + 3);
        std::string wrong;
        // Hint words are valid only in the shape choice, and only when Label9 shows the same
        // words.
        if (*said == kLineHint || *said == kHyperbolaHint) {
            if (stage != Seen::ShapeChoice) {
                wrong = std::string("the question is in its ") + kStageNames[static_cast<int>(stage)];
            } else if (!hint || text(Control::Label9) != *said) {
                wrong = hint ? "the hint shown is \"" + text(Control::Label9) + "\"" : "no hint shows";
            }
        } else if (point) {
            if (stage != Seen::Marking) {
                wrong = "the question is not in its marking";
            } else if (point->marked != (discs.count(point->point) > 0)) {
                wrong = "the point is " + std::string(discs.count(point->point) ? "" : "not ") + "marked";
            } else if (!rest.empty() && rest != remaining) {
                wrong = "it is " + remaining + " now";
            }
        } else {
            wrong = "no words of the window's";
        }
        if (!wrong.empty())
            fail("words", "the words kept for a screen reader are \"" + *said + "\", but " + wrong);
    }
    // TakeNotifications drains what was shown since the last step, so each notification is judged
    // only once.
    for (const QString& shownWords : told_.TakeNotifications()) {
        if (shownWords.isEmpty()) {
            fail("words", "a notification with no words was shown");
        } else if (record.noInput) {
            fail("words", "\"" + S(shownWords) + "\" was said again, with no input from the learner");
        }
    }

    // The picks of this step, by what their buttons are named, against the shape of the equation shown.
    bool rightPick = false, wrongPick = false;
    int nextPresses = 0;
    for (const ButtonPress& p : play_.Presses()) {
        if (!p.shown) continue;
        if (p.control == Control::Command1) {
            ++nextPresses;
            continue;
        }
        // The picks are judged against stage_, the previous step's stage, in which the presses
        // were made; after a right pick the rest are ignored.
        if (stage_ != Seen::ShapeChoice || rightPick) continue;
        const std::string name = S(widget(p.control)->accessibleName());
        const bool line =
            name.size() >= std::string("直線").size() &&
            name.compare(name.size() - std::string("直線").size(), std::string::npos, "直線") == 0;
        if (name == equation.RightAnswerName()) {
            rightPick = true;
        } else {
            wrongPick = true;
            lastPickLine_ = line;
            // A line picked for an equation over χ, or a hyperbola picked for one that is not, is
            // a pick from the wrong family.
            if (line != !equation.overChi) wrongFamilyPicked_ = true;
        }
    }
    if (record.mustPress) {
        int mine = 0, others = 0;
        // A forced press must press its control exactly once and nothing else.
        for (const ButtonPress& p : play_.Presses()) (p.control == *record.mustPress ? mine : others)++;
        if (mine != 1 || others != 0) {
            fail("press", "the press of the shown " + Name(*record.mustPress) + " pressed it " +
                              std::to_string(mine) + " times and other buttons " + std::to_string(others) +
                              " times");
        }
    }

    // A question posed: only by 「出題」, once, from a question done, with the answers back and the board
    // clean.
    if (*number != number_) {
        // A new number must be exactly one more than the last, reached from done, with 出題 pressed.
        if (*number != number_ + 1 || stage_ != Seen::Done || nextPresses == 0) {
            fail("next-question", "第" + std::to_string(*number) + "問 after 第" + std::to_string(number_) +
                                      "問 in " + kStageNames[static_cast<int>(stage_)] +
                                      " with 出題 pressed " + std::to_string(nextPresses) + " times");
        }
        if (stage != Seen::ShapeChoice || hint || count != 0) {
            fail("next-question",
                 "the new question does not start with the answer buttons, no hint, a clean board");
        }
        if (form.isActiveWindow() && focus != widget(Control::Command11)) {
            fail("next-question", "the new question's focus is not on the first answer button");
        }
        // A new question forgets the last question's picks and hint.
        wrongFamilyPicked_ = false;
        lastPickLine_.reset();
        ++questionsPosed_;
    } else {
        // The stage values rise from the shape choice through marking to done, so a lower value
        // means the stage went back.
        if (static_cast<int>(stage) < static_cast<int>(stage_))
            fail("stage", "the question's stage went back");
        if (nextPresses > 0 && stage_ == Seen::Done)
            fail("next-question", "出題 was pressed and posed nothing");
        if (stage_ == Seen::ShapeChoice && rightPick && stage == Seen::ShapeChoice) {
            fail("stage", "a right pick left the answer buttons showing");
        }
        if (stage_ == Seen::ShapeChoice && !rightPick && wrongPick && stage != Seen::ShapeChoice) {
            fail("stage", "a wrong pick uncovered the board");
        }
    }
    // The wrong family's pick matters only while the answer buttons show.
    if (stage != Seen::ShapeChoice) wrongFamilyPicked_ = false;

    // The hint: shown in the shape choice after a pick from the wrong family, with that family's words.
    if (hint) {
        const std::string expected = lastPickLine_ && *lastPickLine_ ? kLineHint : kHyperbolaHint;
        if (stage != Seen::ShapeChoice || !wrongFamilyPicked_ || !lastPickLine_ ||
            text(Control::Label9) != expected) {
            fail("hint", "the hint \"" + text(Control::Label9) + "\" shows" +
                             (wrongFamilyPicked_
                                  ? ", the last pick a " + std::string(*lastPickLine_ ? "line" : "hyperbola")
                                  : ", with no pick from the wrong family"));
        }
    } else if (stage == Seen::ShapeChoice && wrongFamilyPicked_) {
        fail("hint", "no hint shows after a pick from the wrong family");
    }

    // The quiz's own state agrees with what is seen.
    const QuizState& state = form.QuizLogic().State();
    std::set<Point> quizMarks;
    for (int X = -8; X <= 8; ++X)
        for (int Y = -8; Y <= 8; ++Y)
            if (state.Mark(X, Y) != 0) {
                if (state.Mark(X, Y) != 1) fail("quiz-state", "a mark that is not 1");
                if (!form.QuizLogic().IsOnGraph(X, Y)) fail("quiz-state", "a mark off the quiz's own graph");
                if (state.kind == 4 && X == 0) fail("quiz-state", "a mark on the axis of a hyperbola");
                // The quiz's Y runs opposite to the board's, so the row is negated before
                // comparing with the discs.
                quizMarks.insert({X, -Y});
            }
    if (quizMarks != discs) fail("quiz-state", "the quiz's marks are " + PointsText(quizMarks));
    if (state.questionNumber != *number)
        fail("quiz-state", "the quiz is at question " + std::to_string(state.questionNumber));
    if (static_cast<int>(state.stage) != static_cast<int>(stage))
        fail("quiz-state", "the quiz is in another stage");

    // A step with no input from the learner (the focus taken away or given back, the window hidden or
    // minimised and shown again, the screen's scale changed) changes nothing of the question.
    if (record.noInput && (discs != discs_ || stage != stage_ || *number != number_)) {
        fail("no-input", "the question changed with no input from the learner: discs at " +
                             PointsText(discs) + ", before at " + PointsText(discs_));
    }
    discs_ = discs;
    // A question counts as done once, on the step that first shows it done.
    if (stage == Seen::Done && (stage_ != Seen::Done || *number != number_)) ++questionsDone_;
    number_ = *number;
    stage_ = stage;
    return out;
}
