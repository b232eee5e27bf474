#pragma once

#include <array>
#include <optional>
#include <string_view>

// The keys the focused board takes and what each does: the one table that
// both front ends read (the page gets it in the form's description). Keys are
// named as browsers name them; the window names its toolkit's keys the same way.

// What a key does on the focused board: the arrows move the lattice cursor (up is
// the learner's +y), Home brings it to the origin, Press clicks at it.
enum class BoardKey { Left, Right, Up, Down, Home, Press };

namespace BoardKeys {

struct Binding {
    std::string_view key;  // as a browser names it
    BoardKey action;
};

inline constexpr std::array<Binding, 8> kTable{{
    {"ArrowLeft", BoardKey::Left},
    {"ArrowRight", BoardKey::Right},
    {"ArrowUp", BoardKey::Up},
    {"ArrowDown", BoardKey::Down},
    {"Home", BoardKey::Home},
    {" ", BoardKey::Press},
    {"Spacebar", BoardKey::Press},  // the space bar, as older browsers name it
    {"Enter", BoardKey::Press},
}};

// What the key named `key` does on the board; none for any other key, and none
// while Ctrl, Alt or Meta is held (those keys are the system's and the browser's).
std::optional<BoardKey> Action(std::string_view key, bool withCommandModifier);

}  // namespace BoardKeys
