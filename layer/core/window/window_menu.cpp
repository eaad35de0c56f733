/*
 * Reads the window's menu entries into layer form and flattens a menu tree, depth first, into the
 * window state's item list; also answers the tool bar and cursor-for-menu questions.
 */
#include "layer/core/window/window_menu.h"

#include "layer/core/window/window_state.h"

namespace layer {

int ReadMenuItem(const platform::Menu* menu, int position, MenuItemInfo* info) {
    platform::MenuEntry entry;
    if (!platform::ReadMenuEntry(menu, position, &entry)) {
        return -1;
    }
    if (entry.separator) {
        *info = {};
        info->type = kMenuItemSeparator;
        return 1;
    }
    info->type = kMenuItemText;
    info->id = entry.id;
    info->submenu = entry.submenu;
    // The text is cut byte-wise at kMenuItemTextMaxLength; shorter text is kept whole.
    info->text = entry.text.substr(0, kMenuItemTextMaxLength);
    return 0;
}

int CollectMenuItems(const platform::Menu* menu) {
    const int count = platform::CountMenuEntries(menu);
    for (int position = 0; position < count; ++position) {
        MenuItemInfo info;
        const int read = ReadMenuItem(menu, position, &info);
        // Collection stops at the first failed read; items pushed before it stay in the list, so a
        // -1 leaves the list partly filled.
        if (read == -1) {
            return -1;
        }
        if (read == 1) {
            continue;
        }
        window_state.menu_items.push_back({menu, position, info.id, info.text});
        // The parent item is listed first, and the recursion then appends its submenu's items
        // right behind it.
        if (info.submenu != nullptr && CollectMenuItems(info.submenu) == -1) {
            return -1;
        }
    }
    return 0;
}

int FindToolBarButton(int) {
    return -1;
}

int GetToolBarHeight() {
    return 0;
}

int DeleteToolBarButtons() {
    return -1;
}

int IsCursorShownForMenu() {
    if (window_state.window == nullptr || window_state.menu_in_use == 0 ||
        window_state.menu_switched_off != 0) {
        return 0;
    }
    // Window mode alone is enough; in full screen one of the two display settings must be on.
    return window_state.window_mode != 0 || window_state.menu_shown_in_full_screen != 0 ||
                   window_state.menu_shown_on_demand != 0
               ? 1
               : 0;
}

}  // namespace layer
