#include "game/core/settings/game_ini.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "game/core/data_files/data_file_loading.h"
#include "game/core/data_files/shift_jis_byte_kind.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/settings/game_ini_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr char kFileName[] = "Game.ini";
constexpr const char* kKeys[] = {
    "Start=",     "SoftModeFlag=", "WindowModeFlag=", "SEandBGM=",
    "FrameSkip=", "Proxy=",        "ProxyPort=",      "ScreenShotFlag="};
// Line 4 carries its comment: "SEandBGM=%d  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり"
// The most bytes of a proxy setting's line: the longest host name; a port needs far fewer.
constexpr std::size_t kMaxProxySettingBytes = 255;

// The text behind a key, or nothing when the key is absent.
bool FindValue(std::string_view text, std::string_view key, std::string_view& value) {
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos)
        return false;
    value = text.substr(at + key.size());
    return true;
}

void ReadDigit(std::string_view text, std::string_view key, int& out) {
    std::string_view value;
    if (!FindValue(text, key, value))
        return;
    out = !value.empty() && value[0] >= '0' && value[0] <= '9' ? value[0] - '0' : 0;
}

// The rest of the line behind the key, without the CR of a CR LF line end.
void ReadLine(std::string_view text, std::string_view key, std::string& out) {
    std::string_view value;
    if (!FindValue(text, key, value))
        return;
    value = value.substr(0, value.find('\n'));
    if (!value.empty() && value.back() == '\r')
        value.remove_suffix(1);
    out = std::string(value);
}

// Whether a line of a settings file, spaces removed, is one of this player's keys with its
// value: the whole text before its first "=" names the key.
bool IsOwnKeyLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    const std::string_view key = line.substr(0, equals + 1);
    return std::any_of(std::begin(kKeys), std::end(kKeys),
                       [&](const char* own) { return key == own; });
}

// A file of this game's settings, kept elsewhere through a link: every line that is not empty
// is one of the keys this player writes, with its value; an empty file, or one of blank lines,
// holds nothing a rewrite could lose. A file with anything else (a section, another key, a key
// that only ends like one of these, a comment) may be another program's, whose other lines a
// rewrite would lose.
int IsSettingsFile(const char* path) {
    const std::optional<std::vector<std::uint8_t>> image = ReadWholeDataFile(path);
    if (!image)
        return 0;
    std::string text(image->begin(), image->end());
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (!IsOwnKeyLine(line))
            return 0;
    }
    return 1;
}

constexpr layer::LinkedFileKind kSettingsKind = {&IsSettingsFile, nullptr};

// One box a session: a folder that cannot be written fails every write of the settings alike.
void ShowWriteErrorOnce() {
    if (GameIniWriteErrorShown)
        return;
    GameIniWriteErrorShown = true;
    ShowSystemMessageBox(kWriteErrorText, kWriteErrorCaption);
}

// What a proxy string the game holds puts on its line: its text up to its first line break, at
// most kMaxProxySettingBytes and never half a double-byte character. A line break would start
// a setting of its own, and a game may hold far longer texts than a setting needs.
std::string ProxySettingLine(const std::string& text) {
    std::size_t length = std::min({text.find_first_of("\r\n"), text.size(), kMaxProxySettingBytes});
    if (length < text.size() && length > 0 && GetShiftJisByteKind(text, length - 1) == kLeadByte)
        --length;
    return text.substr(0, length);
}

}  // namespace

int SoftModeFlag = 0;
int WindowModeFlag = 1;
int SEandBGM = 3;
int FrameSkip = 0;
std::string Proxy;
std::string ProxyPort;
int ScreenShotFlag = 1;

void ParseGameIniText(std::string text, int& start, int& soft, int& window, int& sound,
                      int& frameSkip) {
    start = 0;
    soft = 0;
    window = 1;
    sound = 3;
    frameSkip = 0;
    ScreenShotFlag = 1;
    Proxy.clear();
    ProxyPort.clear();
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    std::string_view value;
    if (FindValue(text, "Start=", value))
        start = std::atoi(std::string(value.substr(0, value.find('\n'))).c_str());
    ReadDigit(text, "SoftModeFlag=", soft);
    ReadDigit(text, "WindowModeFlag=", window);
    ReadDigit(text, "SEandBGM=", sound);
    ReadDigit(text, "FrameSkip=", frameSkip);
    ReadDigit(text, "ScreenShotFlag=", ScreenShotFlag);
    ReadLine(text, "Proxy=", Proxy);
    ReadLine(text, "ProxyPort=", ProxyPort);
}

int ReadGameIni(int& start, int& soft, int& window, int& sound, int& frameSkip) {
    const std::optional<std::vector<std::uint8_t>> image = ReadWholeDataFile(kFileName);
    if (!image) {
        start = -1;
        soft = 0;
        window = 1;
        sound = 3;
        frameSkip = 0;
        return -1;
    }
    ParseGameIniText(std::string(image->begin(), image->end()), start, soft, window, sound,
                     frameSkip);
    return 1;
}

std::string FormatGameIni(int start, int soft, int frameSkip) {
    return FormatText(kTemplate, start, soft, WindowModeFlag, SEandBGM, frameSkip,
                      ProxySettingLine(Proxy).c_str(), ProxySettingLine(ProxyPort).c_str(),
                      ScreenShotFlag);
}

bool GameIniWriteErrorShown = false;

bool WriteGameIni(int start, int soft, int frameSkip) {
    const std::string text = FormatGameIni(start, soft, frameSkip);
    const int written = layer::WriteWholeFile(kFileName, text.data(), static_cast<int>(text.size()),
                                              &kSettingsKind);
    // A refused write was named on stderr: no box asks after access rights then.
    if (written == layer::kWriteRefused)
        return false;
    if (written != 0) {
        ShowWriteErrorOnce();
        return false;
    }
    return true;
}

void WriteGameIniInBackground(int start, int soft, int frameSkip) {
    const std::string text = FormatGameIni(start, soft, frameSkip);
    const int handedOver = layer::WriteWholeFileInBackground(
        kFileName, text.data(), static_cast<int>(text.size()), &kSettingsKind);
    if (handedOver != 0 && handedOver != layer::kWriteRefused)
        ShowWriteErrorOnce();
}

void ReportFailedGameIniWrites() {
    if (layer::TakeBackgroundWriteFailures(0) > 0)
        ShowWriteErrorOnce();
}

}  // namespace game
