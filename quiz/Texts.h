#pragma once

#include <array>
#include <string>
#include <string_view>

// The program's own texts, character for character (UTF-8).
namespace Texts {

inline constexpr std::string_view kAskShape = "●グラフの形はどれ？●";
inline constexpr std::string_view kMarkThree = "●座標を３つ指定せよ●";
inline constexpr std::string_view kMarkFour = "●座標を４つ指定せよ●";
// The blank after "χ分の" is an ASCII space.
inline constexpr std::string_view kHintInverse = "χ分の は反比例";
inline constexpr std::string_view kHintDirect = "～χは比例";
// ASCII "!" after OK, an ideographic space, a full-width "！" at the end.
inline constexpr std::string_view kDone = "●OK!　次の問題だ！●";
inline constexpr std::string_view kMinus = "－";  // U+FF0D
inline constexpr std::string_view kChi = "χ";     // U+03C7
inline constexpr std::string_view kNumberPrefix = "第";
inline constexpr std::string_view kNumberSuffix = "問";

// A number's magnitude in ASCII digits, as the equation shows and says it.
inline std::string Magnitude(int value) { return std::to_string(value < 0 ? -value : value); }

// Every text above, for whoever needs the whole set (the page's font subset).
inline constexpr std::array kAll{kAskShape, kHintInverse, kHintDirect, kMarkThree,    kMarkFour,
                                 kDone,     kMinus,       kChi,        kNumberPrefix, kNumberSuffix};

}  // namespace Texts
