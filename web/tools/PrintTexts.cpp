// Prints, on its first line, every character the page can draw with the
// program's face: the design captions, the quiz's texts and the digits of the
// numbers it shows; the build makes the page's font subset from it. On its
// second line: the form's size and the pictures its controls show, which the
// page asks for before its module has loaded.
#include <cstdio>
#include <string>

#include "form/FormDescription.h"
#include "quiz/Texts.h"

int main()
{
    std::string text = "0123456789";
    for (const auto& entry : FormDescription::Controls()) text += entry.caption;
    for (std::string_view t : Texts::kAll) text += t;
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::printf("%d %d", FormDescription::kClientWidth, FormDescription::kClientHeight);
    for (const auto& entry : FormDescription::Controls()) {
        if (!entry.picture.empty())
            std::printf(" %.*s", static_cast<int>(entry.picture.size()), entry.picture.data());
    }
    std::fputc('\n', stdout);
    return 0;
}
