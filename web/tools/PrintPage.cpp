// Prints what the page is made from, for the site's build:
//   - on its first line, every character the page can draw with the program's
//     face (the design captions, the quiz's texts and the digits of the numbers
//     it shows) and those of the texts it lays out unseen in that face for
//     screen readers (the equation as it is heard, the board's point names over
//     the board), from which the font subset is made: a character laid out in
//     another face would have the system's fonts looked up, costly the first time;
//   - on its second line, the form's description as JSON (the window, and each
//     control's place, looks, caption, visibility, picture, tab order and
//     accessible name, in stacking order, and the names of the board's keys, in the order of its key table),
//     which the page builds its form from while the module is still loading.
#include <cstdint>
#include <cstdio>
#include <string>

#include "../PackedColour.h"
#include "board/CursorRing.h"
#include "form/FormDescription.h"
#include "quiz/BoardKeys.h"
#include "quiz/QuizState.h"
#include "quiz/Speech.h"
#include "quiz/Texts.h"

namespace {

void AppendString(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string FormJson()
{
    using namespace FormDescription;
    std::string out = "{\"caption\":";
    AppendString(out, kCaption);
    out += ",\"width\":" + std::to_string(kClientWidth) + ",\"height\":" + std::to_string(kClientHeight);
    const auto colour = [](Rgb c) { return std::to_string(PackedColour(c)); };
    out += ",\"background\":" + colour(kBackground) + ",\"text\":" + colour(kLabelText) + ",\"faces\":[";
    for (std::size_t i = 0; i < kFaces.size(); ++i) {
        if (i) out += ',';
        AppendString(out, kFaces[i]);
    }
    out += "],\"heading\":" + std::to_string(static_cast<int>(kHeading)) + ",\"boardRole\":";
    AppendString(out, kBoardRoleDescription);
    out += ",\"ring\":" + colour(CursorRing::kColour) + ",\"boardKeys\":[";
    for (std::size_t i = 0; i < BoardKeys::kTable.size(); ++i) {
        if (i) out += ',';
        AppendString(out, BoardKeys::kTable[i].key);
    }
    out += "],\"controls\":[";
    bool first = true;
    for (const ControlSpec& s : Controls()) {
        if (!first) out += ',';
        first = false;
        static constexpr const char* kKinds[] = {"picture", "label",         "line",
                                                 "board",   "pictureButton", "button"};
        out += "{\"id\":" + std::to_string(static_cast<int>(s.control)) + ",\"name\":";
        AppendString(out, s.name);
        out += ",\"kind\":\"" + std::string(kKinds[static_cast<int>(s.kind)]) + "\"";
        out += ",\"rect\":[" + std::to_string(s.rect.left) + "," + std::to_string(s.rect.top) + "," +
               std::to_string(s.rect.width) + "," + std::to_string(s.rect.height) + "]";
        out += ",\"back\":" + colour(s.back) + ",\"font\":" + std::to_string(s.fontPixels);
        out += ",\"bold\":" + Bool(s.bold) + ",\"centre\":" + Bool(s.align == Align::Centre);
        out += ",\"caption\":";
        AppendString(out, s.caption);
        out += ",\"visible\":" + Bool(s.visible) + ",\"picture\":";
        AppendString(out, s.picture);
        out += ",\"pictureSize\":" + std::to_string(s.pictureSize) + ",\"tab\":" + std::to_string(s.tabIndex);
        out += ",\"accessibleName\":";
        AppendString(out, s.accessibleName);
        out += ",\"description\":";
        AppendString(out, s.accessibleDescription);
        out += '}';
    }
    out += "]}";
    return out;
}

}  // namespace

int main()
{
    std::string text = "0123456789";
    for (const auto& entry : FormDescription::Controls()) text += entry.caption;
    for (std::string_view t : Texts::kAll) text += t;
    QuizState state;
    // The whole equation as a screen reader hears it: laid out, unseen, on its panel, in every form.
    for (std::int16_t kind = 1; kind <= 4; ++kind) {
        state.kind = kind;
        state.coefficient = -1;
        state.denominator = -1;
        text += Speech::SpokenEquation(state);
    }
    for (int X = BoardUnits::kLatticeMin; X <= BoardUnits::kLatticeMax; ++X) {
        for (int Y = BoardUnits::kLatticeMin; Y <= BoardUnits::kLatticeMax; ++Y) {
            text += Speech::PointName(state, {X, Y});
            state.Mark(X, Y) = 1;
            text += Speech::PointName(state, {X, Y});
        }
    }
    std::printf("%s\n%s\n", text.c_str(), FormJson().c_str());
    return 0;
}
