/*
 * Tests the window menu routines. CollectMenuItems walks a platform::Menu tree into
 * window_state.menu_items: depth first, each submenu right after its parent item, separators
 * skipped and text cut to 128 characters. ReadMenuItem reports one entry with codes for a
 * separator, a text item and a failure. Toolbar queries answer for a window that has no toolbar.
 * The player's window has no menu, and IsCursorShownForMenu decides from window_state flags
 * whether ShowMouseCursor(0) may hide the cursor.
 */
#include "layer/core/window/window_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "platform/window/window_menu.h"
#include "tests/layer/core/layer_fixture.h"

namespace {

using Item = std::tuple<const platform::Menu*, int, int, std::string>;

// The collected list is flattened into tuples so that a whole expected list can be compared in one
// assertion.
std::vector<Item> CollectedItems() {
    std::vector<Item> items;
    for (const layer::MenuListItem& item : layer::window_state.menu_items) {
        items.emplace_back(item.menu, item.position, item.id, item.text);
    }
    return items;
}

TEST(WindowMenu, ItemsAreCollectedInOrderWithEachSubmenuBehindItsItem) {
    // window_state is reset so that collection starts from an empty item list.
    layer::window_state = {};
    platform::Menu view{{{false, 21, "Zoom", nullptr}}};
    platform::Menu file{{{false, 11, "Open", nullptr},
                         {true, 0, "", nullptr},
                         {false, 12, std::string(130, 'x'), nullptr}}};
    platform::Menu bar{
        {{false, 1, "File", &file}, {true, 0, "", nullptr}, {false, 2, "View", &view}}};

    EXPECT_EQ(layer::CollectMenuItems(&bar), 0);
    // The position is the index within the item's own menu with separators counted, so "View" sits
    // at 2. The 130-character text comes back as 128 characters.
    EXPECT_EQ(CollectedItems(), (std::vector<Item>{{&bar, 0, 1, "File"},
                                                   {&file, 0, 11, "Open"},
                                                   {&file, 2, 12, std::string(128, 'x')},
                                                   {&bar, 2, 2, "View"},
                                                   {&view, 0, 21, "Zoom"}}));
}

TEST(WindowMenu, ReadMenuItemTellsSeparatorsItemsAndFailures) {
    platform::Menu sub{{{false, 5, "Sub", nullptr}}};
    platform::Menu menu{{{true, 0, "", nullptr}, {false, 7, "Item", &sub}}};
    layer::MenuItemInfo info;
    // ReadMenuItem returns 1 for a separator and 0 for a text item, filling id, submenu and text.
    // It returns -1 for an index past the end or a null menu.
    EXPECT_EQ(layer::ReadMenuItem(&menu, 0, &info), 1);
    EXPECT_EQ(info.type, layer::kMenuItemSeparator);
    EXPECT_EQ(layer::ReadMenuItem(&menu, 1, &info), 0);
    EXPECT_EQ(info.type, layer::kMenuItemText);
    EXPECT_EQ(info.id, 7);
    EXPECT_EQ(info.submenu, &sub);
    EXPECT_EQ(info.text, "Item");
    EXPECT_EQ(layer::ReadMenuItem(&menu, 2, &info), -1);
    EXPECT_EQ(layer::ReadMenuItem(nullptr, 0, &info), -1);
}

TEST(WindowMenu, ToolBarRoutinesAnswerForAWindowWithoutOne) {
    EXPECT_EQ(layer::FindToolBarButton(1), -1);
    EXPECT_EQ(layer::GetToolBarHeight(), 0);
    EXPECT_EQ(layer::DeleteToolBarButtons(), -1);
}

class WindowMenuOfPlayer : public test::LayerTest {};

TEST_F(WindowMenuOfPlayer, PlayerWindowHasNoMenuAndNoItems) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    EXPECT_EQ(layer::window_state.menu, nullptr);
    EXPECT_TRUE(layer::window_state.menu_items.empty());
    EXPECT_EQ(layer::IsCursorShownForMenu(), 0);
}

TEST_F(WindowMenuOfPlayer, MenuInUseShowsTheCursorByItsRule) {
    layer::window_state.window_mode = 0;
    ASSERT_EQ(layer::InitializeLayer(), 0);
    struct MenuCase {
        int in_use;
        int switched_off;
        int window_mode;
        int shown_in_full_screen;
        int shown_on_demand;
        int shown;
    };
    // The cursor is shown only when the menu is in use and not switched off. Window mode 1 alone
    // then suffices. Window mode 0 needs either the full-screen flag or the on-demand flag.
    for (const MenuCase& c :
         {MenuCase{0, 0, 1, 1, 1, 0}, MenuCase{1, 1, 1, 1, 1, 0}, MenuCase{1, 0, 1, 0, 0, 1},
          MenuCase{1, 0, 0, 0, 0, 0}, MenuCase{1, 0, 0, 1, 0, 1}, MenuCase{1, 0, 0, 0, 1, 1}}) {
        layer::window_state.menu_in_use = c.in_use;
        layer::window_state.menu_switched_off = c.switched_off;
        layer::window_state.window_mode = c.window_mode;
        layer::window_state.menu_shown_in_full_screen = c.shown_in_full_screen;
        layer::window_state.menu_shown_on_demand = c.shown_on_demand;
        EXPECT_EQ(layer::IsCursorShownForMenu(), c.shown)
            << c.in_use << c.switched_off << c.window_mode << c.shown_in_full_screen
            << c.shown_on_demand;
    }

    // In full screen the game hides the cursor; a menu shown there keeps it visible.
    layer::window_state.window_mode = 0;
    layer::window_state.menu_shown_on_demand = 0;
    layer::window_state.menu_shown_in_full_screen = 1;
    // With the menu rule giving 1, ShowMouseCursor(0) leaves cursor_shown at 1. Once menu_in_use
    // is 0, the same call hides the cursor.
    layer::ShowMouseCursor(0);
    EXPECT_EQ(layer::window_state.cursor_shown, 1);
    layer::window_state.menu_in_use = 0;
    layer::ShowMouseCursor(0);
    EXPECT_EQ(layer::window_state.cursor_shown, 0);
    layer::window_state.window_mode = 1;
}

}  // namespace
