/*
 * Reads window menus as lists of entries; GetWindowMenu returns null for every window, so callers
 * get -1 and failed reads.
 */
#include "platform/window/window_menu.h"

namespace platform {

const Menu* GetWindowMenu(const Window*) {
    return nullptr;
}

int CountMenuEntries(const Menu* menu) {
    return menu != nullptr ? static_cast<int>(menu->entries.size()) : -1;
}

bool ReadMenuEntry(const Menu* menu, int position, MenuEntry* entry) {
    // The null check comes first because CountMenuEntries gives -1 for null; an empty menu fails
    // even at position 0, since 0 >= 0.
    if (menu == nullptr || position < 0 || position >= CountMenuEntries(menu)) {
        return false;
    }
    *entry = menu->entries[static_cast<std::size_t>(position)];
    return true;
}

}  // namespace platform
