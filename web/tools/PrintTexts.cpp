// Prints every character the page can draw with the program's face: the
// design captions, the quiz's texts and the digits of the numbers it shows.
// The build makes the page's font subset from this list.
#include <cstdio>
#include <string>

#include "form/FormDescription.h"
#include "quiz/Texts.h"

int main()
{
    std::string text = "0123456789";
    for (const auto& spec : FormDescription::Controls()) text += spec.caption;
    for (std::string_view t : Texts::kAll) text += t;
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
