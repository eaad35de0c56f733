/*
 * Saves the 640 by 480 screen as a PNG named after the local time and tells the player.
 * TakeScreenshot presents the frame first, then writes the file. When the test hooks auto-confirm
 * it prints two console lines; otherwise it draws a notice and waits for a key. The font size is
 * set back to the interpreter's default only after a successful write.
 */
#include "game/program/screenshot.h"

#include <cstdio>

#include "game/core/messages/system_message_box.h"
#include "game/core/settings/display_scale.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/program/function_key_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr int kBlendNone = 0;
constexpr int kBlendTranslucent = 1;
constexpr int kDefaultCompression = -1;

void PrintCentred(const std::string& text, int centre, int y) {
    const int width = layer::MeasureTextWidth(text.c_str(), static_cast<int>(text.size()), 0);
    // Text is centred on half its measured width: a width of 101 centred at 320 starts at 320 - 50
    // = 270.
    layer::PrintText(centre - width / 2, y, text.c_str(), layer::MakeScreenColor(255, 255, 255), 0);
}

// The notice sits lower on 16-pixel tiles so that it stays on the tile grid.
int NoticeOffset() {
    if (TileSize == 16) {
        // -10 at zoom 1 and -20 at zoom 2.
        return ZoomFactor == 1 ? -10 : -20;
    }
    return 0;
}

void ShowNotice(const std::string& fileName) {
    // With the zoom factors StartGame sets, 1 for 32-pixel tiles and 2 for 16-pixel ones, unit is
    // 32 either way. The box then runs from (0, 192) to (640, 288).
    const int unit = TileSize * ZoomFactor;
    layer::SetStandardFontSize(unit / 2);
    layer::ChangeBlendMode(kBlendTranslucent, 180);
    layer::PaintRectangle(0, 6 * unit, 20 * unit, 9 * unit, layer::MakeScreenColor(0, 90, 0), 1);
    layer::ChangeBlendMode(kBlendNone, 255);
    const int offset = NoticeOffset();
    PrintCentred(kScreenshotTakenText, 10 * unit, 7 * unit + offset);
    // 7.7 tiles is truncated before zooming: 32 * 7.7 gives 246, while 16 * 7.7 gives 123, doubled
    // to 246 and moved by -20 to 226.
    PrintCentred(fileName, 10 * unit, static_cast<int>(TileSize * 7.7) * ZoomFactor + offset);
    layer::ShowFrame();
}

}  // namespace

std::string ScreenshotFileName(const std::tm& localTime) {
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to give the calendar year
    // and a month from 01 to 12; snprintf cuts the name at 63 characters.
    std::snprintf(name, sizeof(name), "ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png",
                  localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday,
                  localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    return name;
}

void TakeScreenshot(const std::tm& localTime) {
    layer::ShowFrame();
    layer::RefreshWindow();
    const std::string fileName = ScreenshotFileName(localTime);
    // A shot that was not written (its name refused, the disk full) is announced by nothing;
    // a refused name has its own line from the write.
    if (layer::StoreScreenAsPng(0, 0, 640, 480, fileName.c_str(), kDefaultCompression) != 0)
        return;
    if (layer::GetTestHooks().auto_confirm != 0) {
        WriteConsoleLine(kScreenshotTakenText);
        WriteConsoleLine(fileName);
    } else {
        ShowNotice(fileName);
        layer::WaitForAnyKey();
    }
    layer::SetStandardFontSize(TheMainInterpreter.DefaultFontSize);
}

}  // namespace game
