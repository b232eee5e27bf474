// Looks a key up in the board's key table.
#include "BoardKeys.h"

std::optional<BoardKey> BoardKeys::Action(std::string_view key, bool withCommandModifier)
{
    if (withCommandModifier) return std::nullopt;
    for (const Binding& binding : kTable) {
        if (binding.key == key) return binding.action;
    }
    return std::nullopt;
}
