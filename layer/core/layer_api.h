#pragma once

// The layer's public entry functions: the only layer header the game includes. Texts are
// CP932 bytes; results follow the layer's rule (0 or a handle on success, -1 on failure).

#include <cstdint>

namespace platform {
struct DdPixelFormat;
}

namespace layer {

struct GraphImage;
struct PixelFormat;

// A function of the game handed to an entry says what the layer does with it. A CallUp the
// layer keeps and calls later, on its own: a call up into the game, which the map of the house
// names. A CallDuring it calls only while the entry it was handed to runs.
template <typename Function>
using CallUp = Function*;
template <typename Function>
using CallDuring = Function*;

// The opaque value of an open data file; 0 means failure.
using FileHandle = std::uint32_t;
// Called after the display lost the graphs, to load them again.
using GraphRestoreHandler = CallUp<void(int)>;
// Called when the connection to the display broke, before the program ends: it writes what the
// game keeps at its end, and may call no layer entry that draws or touches the window.
using DisplayLossHandler = CallUp<void()>;

// Lifecycle: the only entries that take the layer-wide lock. InitializeLayer gives 0 once the
// layer runs, -1 when it cannot start, and kLayerStartClosed when the window was closed (or a
// quit signal came) while it was made: nothing is left started then, and the program is to end
// as a close ends it. BeginLayerStart takes the start's first steps, which InitializeLayer takes
// itself when they were not: the log, the quit signals, the display reached and the lock that
// lets one game run at a time taken. 0, or -1 after a line on stderr (no display, another game
// running) with nothing left started. Between the two a game may write what its start leaves on
// disk: no window is made yet, and no GL driver loaded.
inline constexpr int kLayerStartClosed = 1;
int BeginLayerStart();
int InitializeLayer();
int ShutdownLayer();
int PumpMessages();

// Window, settings and time.
int IsWindowActive();
int IsMouseCursorShown();
int IsQuitRequested();
// Between the pumps of a frame that runs long: 1 when a close of the window or a quit signal
// waits for the next pump, or the window was destroyed meanwhile (a wait pumped); 0 without a
// window. Cheap enough to ask every few commands: the window system's events are looked at
// only once 100 ms have passed since the last pump or look, and are left for the pump.
int IsCloseWaiting();
double GetWindowScale();
int RequestWindowMode(int window_flag);
int SetWindowScale(double scale);
// The client size of a window that fills the usable desktop (the window-scale key fits it).
int GetFullScreenClientSize(int* width, int* height);
int SetWindowCaption(const char* text);
int SetLogEnabled(int flag);
int SetRunWhileInactive(int flag);
int InstallDisplayLossHandler(DisplayLossHandler handler);
int ChooseWindowIcon(int resource_id);
int WaitMilliseconds(int milliseconds);
int GetMilliseconds(void* ignored = nullptr);
int IncreaseLogIndent();
int DecreaseLogIndent();
int IsLogConsoleVisible();

// Data files and resource archives.
FileHandle OpenDataFile(const char* path, int asynchronous);
int GetDataFileSize(const char* path);
int ReadDataFile(void* buffer, int size, FileHandle file);
int CloseDataFile(FileHandle file);
int ReadDataFileLine(char* buffer, int capacity, FileHandle file);
int EnableArchiveFiles(int flag);
int ChooseArchiveExtension(const char* extension);
int ChooseArchiveKey(const char* key);
// The game folder (a game path): an archive stands in only for a folder inside it, never for
// the game folder itself or a folder above it. Until one is chosen no archive stands in. 0.
int ChooseArchiveFolder(const char* folder);
// The archive file (a game path) that the last data-file look-up found there but refused, its
// header, key or tables not being usable: the length written (NUL included), 0 with an empty
// text when the look-up refused none, or -1 when the buffer is too small.
int GetRefusedArchivePath(char* buffer, int capacity);

// Mouse, keyboard and joypads.
int ShowMouseCursor(int flag);
int GetMousePosition(int* x, int* y);
int SetMousePosition(int x, int y);
int GetMouseButtons();
int TakeMouseWheelDelta();
int WaitForAnyKey();
int CheckAnyInput(int flags);
int ReadKeyboardState(char* state);
int GetPadInputBits(int pad);

// Key-input strings; the colours are fifteen slots, all bits set keeping a slot.
int SetTextInputColors(std::uint64_t text, std::uint64_t cursor, std::uint64_t ime_background,
                       std::uint64_t ime_cursor, std::uint64_t ime_clause_line,
                       std::uint64_t ime_selected, std::uint64_t unused_7, std::uint64_t text_edge,
                       std::uint64_t ime_candidate_edge, std::uint64_t unused_10,
                       std::uint64_t ime_candidate_frame, std::uint64_t ime_candidate_background,
                       std::uint64_t selection_background, std::uint64_t selected_text,
                       std::uint64_t selected_text_edge);
int CreateTextInput(int max_length, int escape_cancels, int single_byte_only, int numeric_only);
int DeleteTextInput(int handle);
int ActivateTextInput(int handle);
int GetTextInputState(int handle);
int DrawTextInput(int x, int y, int handle);
int SetTextInputString(const char* text, int handle);
// Copies the text, cut at a character boundary to fit `capacity` bytes with its terminator.
int GetTextInputString(char* buffer, int capacity, int handle);

// Screen and frame.
int SelectSoftwareRendering(int flag);
int AllowDirectDraw(int flag);
const platform::DdPixelFormat* GetPrimaryPixelFormat();
int GetDisplayRefreshRate();
int ShowFrame();
int RefreshWindow();
int SetScreenMode(int width, int height, int colour_bits, int refresh_rate);
int StoreScreenAsPng(int x1, int y1, int x2, int y2, const char* file_name, int compression);

// Graphs and their drawing; draw targets are -2 (back screen), -4 (front screen) or a graph.
int CreateBlankGraph(int width, int height, int flag);
int RemoveGraph(int graph, int log_flag);
int GetGraphCount();
int RemoveAllGraphs(int log_flag);
int ReloadAllGraphs();
int WipeDrawTarget();
int PaintGraph(int x, int y, int graph, int transparent);
int PaintGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent);
int PaintGraphRotated(int x, int y, double scale, double angle, int graph, int transparent,
                      int turn);
int PaintGraphPart(int x, int y, int source_x, int source_y, int width, int height, int graph,
                   int transparent, int mirror);
int DrawBlendGraph(int x, int y, int graph, int transparent, int blend_graph, int border_parameter,
                   int border_range);
int PaintRectangle(int x1, int y1, int x2, int y2, int colour, int fill);
int SetDrawSampling(int mode);
int ChangeBlendMode(int mode, int parameter);
int ChangeBrightRgb(int red, int green, int blue);
int ChangeDrawTarget(int target);
int EnableTextureDrawing(int flag);
int InstallGraphRestoreHandler(GraphRestoreHandler handler);
int CaptureScreenToGraph(int x1, int y1, int x2, int y2, int graph, int flag);
int GetGraphExtent(int graph, int* width, int* height);
int UsesTextureDrawing();
int CreateSubGraph(int x, int y, int width, int height, int source_graph);
int LoadGraphFileFlagged(const char* path);
int GraphFromMemoryImage(const void* image, int image_size, const void* alpha_image, int alpha_size,
                         int option1, int option2);
int ChooseTransparentColour(int red, int green, int blue);
int MakeRgbPixelFormat(platform::DdPixelFormat* format, int bit_count, std::uint32_t red_mask,
                       std::uint32_t green_mask, std::uint32_t blue_mask, std::uint32_t alpha_mask);
int MakeScreenColor(int red, int green, int blue);

// Fonts and text.
int PrintText(int x, int y, const char* text, int colour, int edge_colour);
int PrintTextWithFont(int x, int y, const char* text, int colour, int font, int edge_colour,
                      int vertical);
int PrintTextScaledWithFont(int x, int y, double scale_x, double scale_y, const char* text,
                            int colour, int font, int edge_colour, int vertical);
void PrintFormattedText(int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int GetInstalledFontNames(char (*names)[64], int max_count, int flag);
int ResetFonts();
int OpenFontHandle(const char* face, int size, int thickness, int type, int charset, int edge_size,
                   int italic, int handle_slot, int flag);
int SetStandardFontSize(int size);
int SetStandardFontThickness(int thickness);
int SetStandardFontFace(const char* face, int charset);
int SetStandardFontType(int type);
int MeasureTextWidth(const char* text, int length, int vertical);
int MeasureTextWidthWithFont(const char* text, int length, int font, int vertical);

// Images in memory.
int RemoveAllHeldImages();
int AllocXrgb32Image(int width, int height, GraphImage* image);
int ReleaseBaseImage(GraphImage* image);
int DecompressImage(GraphImage* image);
int MakeColorFormatFromMasks(PixelFormat* format, int bit_count, std::uint32_t red_mask,
                             std::uint32_t green_mask, std::uint32_t blue_mask,
                             std::uint32_t alpha_mask);

// Sounds.
int RemoveAllSounds(int flag);
int LoadSoundFromMemory(const void* image, int size, int buffer_count, int option);
int LoadSoundFromMemorySingle(const void* image, int size, int option);
int RemoveSound(int sound, int flag);
int StartSound(int sound, int play_type, int restart);
int HaltSound(int sound);
int IsSoundPlaying(int sound);
int GetSoundPositionMs(int sound);
int GetSoundLengthMs(int sound);
int SetSoundPositionMs(int milliseconds, int sound);
int SetSoundLoadMode(int mode);
int SetSoundHandleVolume(int volume, int sound);
int SetSoundHandleFrequency(int frequency, int sound);
int GetSoundHandleBaseFrequency(int sound);
int SetSoundHandlePositionMs(int milliseconds, int sound);
// The bytes from the start of an open data file that its sound or MIDI data fills: a WAV file
// to the end of its data, Ogg to its last page, MPEG audio to its last frame, a MIDI file to
// its last track, any other file to the zeros that end it. What follows (zeros a download set
// aside, junk) is read no further than a bounded look past the end. -1 when the file cannot
// tell its size or the count passes the int range; the file is left at its start.
int GetSoundDataSize(FileHandle file);

// Files that exist but do not decode. Given the bytes of a file and the kind it was offered
// as (an image, a sound decoded whole, a MIDI file read to its end), prints one line to
// standard error naming the file and what is wrong when they do not decode as that kind:
// 1 after the line, 0 when they decode.
enum : int { kImageFile = 0, kSoundFile = 1, kMidiFile = 2 };
int NameUndecodableFile(const char* path, int kind, const void* image, int size);

// Operating-system services the game takes through the layer. Paths are game paths (CP932,
// "\" separators, relative to the current folder), found on disk whatever their letter case.
enum : int { kMessageBoxOk = 1, kMessageBoxCancel = 2 };
// A modal box with an OK button, or OK and Cancel; returns kMessageBoxOk or kMessageBoxCancel.
int ShowModalMessageBox(const char* text, const char* caption, int with_cancel);
// Copies a text to the console (standard error) in the console's encoding as one line: its
// final LF ends it, and every other control byte in it is shown escaped ("\x1b").
int PrintConsoleText(const char* text);
// Confines every later write to the game folder, taken at its real path: a file created,
// replaced, truncated, renamed or removed must lie inside it, judged on disk with the links
// followed. A write that would land elsewhere is refused (kWriteRefused where an entry tells
// it apart, else -1) after one line on standard error naming the path, once per path; nothing
// outside is created, changed or renamed. Reads may still reach anywhere. A write in place
// (the log, pictures, downloads) that finds no plain file of its own at its name (a FIFO, a
// device, a file with a hard link elsewhere) is refused with its own line the same way. 0, or
// -1 when the path names no folder.
int ConfineWritesToFolder(const char* folder);
enum : int { kWriteRefused = -2, kWriteDiskFull = -3 };
// A kind of file the user may keep outside the game folder through a link (a save, Game.ini):
// its write goes through a link when the file at the link's end has the name written (letter
// case aside) and `accepts` takes it for one of this kind (1); or, with `linked_folder` given
// (a game path), when the file is new and its folder is that folder, a link elsewhere.
struct LinkedFileKind {
    CallDuring<int(const char* path)> accepts;
    const char* linked_folder;
};
// Replaces a file whole (the one there whatever its letter case): written to a new file of a
// unique name beside it, flushed to the disk, renamed over it, and the folder flushed, so a
// failure or a crash never leaves a half-written file. A link is written through: the file at
// its end is replaced and the link stays, inside the game folder or as `kind` allows. 0, or -1
// (kWriteRefused when refused, kWriteDiskFull when the disk or the user's quota had no room for
// the new file) with the old file unchanged and nothing left behind.
// What tells one file at a path from another put there since: its disk and its number there, its
// size and the time its bytes last changed, in nanoseconds.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
// A caller's judge of the file a whole-file write replaces, asked at the rename itself: where the
// file system swaps two names in one rename, of the file that came out of the place as the new
// one went in (at `path`, a game path beside it); elsewhere, of the file there (at `path`) just
// before a plain rename replaces it. 1 when it may go (the judge may have moved it away), 0 when
// it must stay where it was: the write then fails.
struct ReplacedFileJudge {
    CallDuring<int(const char* path, void* context)> judge;
    void* context;
};
// With `written` given, it takes the stamp of the file written; with `replaced` given, what the
// write replaces is judged so.
int WriteWholeFile(const char* path, const void* data, int size,
                   const LinkedFileKind* kind = nullptr, FileStamp* written = nullptr,
                   const ReplacedFileJudge* replaced = nullptr);
// The stamp of the file at a path, a link followed: 1, or 0 when nothing is there.
int GetFileStamp(const char* path, FileStamp* stamp);
// Replaces a file whole as WriteWholeFile does, the disk's work (the writing, the flushes and the
// rename) left to a thread of the layer's, so that the caller never waits for the disk: where
// the write lands is judged at the call, the bytes are copied, and it returns. 0 once handed
// over; kWriteRefused when refused, -1 when the file's folder is missing, nothing handed over.
// Writes handed over land one at a time in the order given, and one not yet begun gives way to
// a later one of the same file. WriteWholeFile waits for them before it writes, and so does a
// normal end of the program, so that no write is overtaken by an older one or cut short.
int WriteWholeFileInBackground(const char* path, const void* data, int size,
                               const LinkedFileKind* kind = nullptr);
// The number of writes handed over that failed (each after its log line) since the last call;
// with `wait` 1, counted once every write handed over has landed or failed.
int TakeBackgroundWriteFailures(int wait);
// Removes from a folder what WriteWholeFile calls cut short by a crash left there: its files of
// unique names, nothing else. The number removed, or -1 when the folder is missing.
int RemoveLeftoverWriteFiles(const char* folder);
// What a path names: nothing, a file, a folder, or something else (a FIFO, device or socket).
enum : int { kPathMissing = 0, kPathFile = 1, kPathFolder = 2, kPathOther = 3, kPathLink = 4 };
int GetPathKind(const char* path);
// What the name itself is, a link not followed: kPathLink for a symbolic link, else as above.
int GetEntryKind(const char* path);
// The same, and the stamp of what is there.
int GetEntryStamp(const char* path, FileStamp* stamp);
// Whether the name at a path may be renamed or removed: 1, or 0 when the game folder's
// confinement would refuse it (its folder leads outside), asked without a word on stderr so that
// the caller can say why in its own.
int MayChangeEntry(const char* path);
// Renames anything but a folder (a link itself) to a name nothing has yet, never replacing
// what is there (whatever its letter case): 0; 1 when the new name is taken; -1 when it cannot
// be renamed; kWriteRefused when either name lies outside the game folder.
int RenameToUnusedName(const char* from, const char* to);
// Removes the file at `path` only while its name still holds the file `listed` stamps (one the
// caller listed), whatever another program or another copy of the game does meanwhile: renamed
// first, never over anything, to a going name of the caller's own beside it (`going_name`, of ASCII
// letters, digits, '.' and '-', + "-1" to "-16", the first free), compared there, then removed, or
// put back when it is another file. The file is locked while it is removed: one another removal
// holds is left to it. kListedFileRemoved; kListedFileGone when nothing holds the name any more
// or another removal has it; kListedFileAnother when another file holds the name (left there or
// put back); kListedFileLeftGoing when that file could not be put back, its name taken
// meanwhile: it is left under the going name written to `left_going` (`capacity` bytes, NUL
// included), for the caller to keep; kListedFileStays when it cannot be renamed or removed (where,
// renamed, it could be neither removed nor put back, it stays under the going name written to
// `left_going`, else that is left empty), another program holds it locked, it lies outside the
// game folder, or the going names are all taken.
enum : int {
    kListedFileRemoved = 0,
    kListedFileGone = 1,
    kListedFileAnother = 2,
    kListedFileLeftGoing = 3,
    kListedFileStays = 4,
};
int RemoveListedFile(const char* path, const FileStamp* listed, const char* going_name,
                     char* left_going, int capacity);
// Whether a removal (RemoveListedFile, another copy of the game's) holds the file at `path` at
// this moment, told without disturbing it: 1, or 0 where none does or the name holds nothing.
int HeldByARemoval(const char* path);
// Bytes free for this user on the disk that holds the folder of `path`; -1 when the folder is
// missing or the query fails.
long long GetFreeDiskBytes(const char* path);
// Appends bytes to a file, creating it when missing. 0 or -1.
int AppendToFile(const char* path, const void* data, int size);
int RemoveFileAtPath(const char* path);
int MakeFolderAtPath(const char* path);
// Makes a folder the current folder that relative paths start from. 0 or -1.
int ChangeCurrentFolder(const char* path);
// Calls `visit` with the name of every file and folder inside a folder, "." and ".." left
// out, in byte order; a name with no CP932 form is left out with a log line. The current
// folder stays as it is. The number of names, or -1 when the folder is missing.
int ListFolder(const char* path, CallDuring<void(const char* name, void* context)> visit,
               void* context);
// 1 when a game path ends in a separator ("\" or "/"), else 0. A final 0x5C that is the second
// byte of a two-byte character ("表", "ソ") belongs to that character and is no separator.
int EndsWithPathSeparator(const char* path);
// The current folder, and the folder of the running program, as absolute game paths with no
// trailing "\": the length written (NUL included), or -1 when the buffer is too small.
int GetCurrentFolderPath(char* buffer, int capacity);
int GetProgramFolderPath(char* buffer, int capacity);
// A game path as this system writes paths, for a message to name: "/" for every separator
// ("\" and "/"). The length written (NUL included), or -1 when the buffer is too small.
int GetPathInSystemForm(const char* path, char* buffer, int capacity);
// A path as this system gave it (a command-line word: UTF-8, or raw bytes) in the game's text,
// for a message to name: each name as the game sees it (CP932, "&#xHHHH;" for a character CP932
// cannot hold), the separators as written. At most 6 bytes for each byte of the path. The length
// written (NUL included), or -1 when the buffer is too small.
int GetSystemPathInGameForm(const char* path, char* buffer, int capacity);
// Adds the faces of a font file to the system's fonts for the rest of the run, or takes them
// back: 0, or -1 when the file holds no face or was not added.
int AddFontResourceFile(const char* path);
int RemoveFontResourceFile(const char* path);
// Calls `visit` with the name of every file in the current folder that matches a wildcard
// pattern (letters of either case), in name order; the number of files, or -1.
int ForEachMatchingFile(const char* pattern,
                        CallDuring<void(const char* name, void* context)> visit, void* context);

// Whether the dynamic loader's library search stays out of the game folder (a game path): 0;
// else -1 after one line on stderr naming the search entry that reaches into it (an empty or
// relative LD_LIBRARY_PATH entry while the working folder is there, say), and nothing further
// should be loaded. A library there named like one the program was linked with has run
// already at the start; this cannot stop that.
int CheckLibrarySearchOutsideFolder(const char* game_folder);
// Outside libraries (the MIDI and speech libraries): the file "<name>.so", else "lib<name>.so",
// where the system keeps libraries (the dynamic loader's search), never from the game folder
// given as a game path. A file of either name in the game folder, or a loader's search that
// reaches into it, is said in one line on stderr; the latter loads nothing. Without a library,
// "GuruGuruSMF" gives the layer's own MIDI player with the same entries. The library's number,
// or -1 after a log line.
int LoadOutsideLibrary(const char* game_folder, const char* name);
// An entry of a loaded library by name, or null.
void* FindOutsideLibraryEntry(int library, const char* entry);
int FreeOutsideLibrary(int library);

// The test tooling's settings, read from the environment once: QVARN_EXIT_AFTER_FRAMES=N ends
// the game after N frames (-1 when unset), QVARN_DUMP_FRAME=F.png writes the last presented
// frame at shutdown (empty when unset), QVARN_AUTO_CONFIRM=1 answers every box, key wait,
// message page and choice, QVARN_MODE_CHANGE_WAIT=N makes every screen-mode change wait N ms for
// the monitor, as a slow start does (-1 when unset: the usual wait).
struct TestHooks {
    long exit_after_frames = -1;
    const char* dump_frame_path = "";
    int auto_confirm = 0;
    long mode_change_wait = -1;
};
const TestHooks& GetTestHooks();
// Replaces the settings for the rest of the run, so that a test can switch a hook for itself;
// returns the settings it replaced.
TestHooks SetTestHooks(const TestHooks& hooks);

}  // namespace layer
