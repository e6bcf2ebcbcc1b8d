// libFuzzer target for the keyboard file reader: any input must read without crashing or
// reading out of bounds, and what it read must write and read back to the same bindings.
#include <cstddef>
#include <cstdint>
#include <span>

#include "commands/CommandList.h"
#include "commands/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static CommandHosts hosts;
    static ActionListType table;
    if (table.Size() == 0)
        RegisterCommands(table, hosts);
    CommandList keys(table);
    keys.LoadBytes(std::span<const uint8_t>(data, size));
    for (const Keystroke& k : keys.Bindings())
        if (k.name.size() > CommandList::MaxNameLength ||
            k.category.size() > CommandList::MaxNameLength)
            __builtin_trap();
    const std::vector<uint8_t> saved = keys.SaveBytes();
    CommandList back(table);
    back.LoadBytes(saved);
    if (back.SaveBytes() != saved)
        __builtin_trap();
    return 0;
}
