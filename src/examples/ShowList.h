#pragma once
#include "base/ByteStream.h"
#include "base/MyList.h"
#include "examples/ShowCommands.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The fixed 80-byte header of an example file.
#pragma pack(push, 1)
struct TShowHeader {
    int32_t Version = 0;     // always 4
    int32_t ScreenWidth = 0; // screen size when recording began
    int32_t ScreenHeight = 0;
    int32_t RefToolbarX = 0;    // left of tbInformation inside the tool bar (reference for ScaleX)
    int32_t RefPanelHeight = 0; // height of LowPanel (reference for ScaleY)
    uint8_t WindowState = 0;    // main window: 0 normal, 1 minimised, 2 maximised
    uint8_t Padding21[3] = {};
    int32_t Reserved = 0;
    char Title[52] = {}; // zero-terminated when shorter than 52 characters

    // The title up to its first zero byte, all 52 characters when there is none.
    std::string TitleText() const;
    // Stores the text cut to 52 characters, zero-filled behind.
    void SetTitle(std::string_view text);
};
#pragma pack(pop)
static_assert(sizeof(TShowHeader) == 80);
static_assert(offsetof(TShowHeader, Version) == 0);
static_assert(offsetof(TShowHeader, ScreenWidth) == 4);
static_assert(offsetof(TShowHeader, ScreenHeight) == 8);
static_assert(offsetof(TShowHeader, RefToolbarX) == 12);
static_assert(offsetof(TShowHeader, RefPanelHeight) == 16);
static_assert(offsetof(TShowHeader, WindowState) == 20);
static_assert(offsetof(TShowHeader, Padding21) == 21);
static_assert(offsetof(TShowHeader, Reserved) == 24);
static_assert(offsetof(TShowHeader, Title) == 28);

inline constexpr int32_t kShowVersion = 4;
inline constexpr char kShowMagic[6] = {'T', 'W', 'S', 'H', 'O', 'W'};

// How reading an example stream ended.
enum class TShowRead {
    Ok,
    NotExample, // fewer than 6 bytes or not "TWSHOW"
    BadVersion, // the header's version is not 4
    ReadError,  // header, count, a command or a string cut short, or an unknown command kind

    // The count is beyond kMaxShowCommands: refused before any command is read.
    TooManyCommands,
};

// More commands than any recorded example holds (an hour of recording is some thousands).
inline constexpr int32_t kMaxShowCommands = 100000;

// An example: its commands, its header, the settings and collection recorded with it.
//
// Example file: "TWSHOW" (6 bytes), the 80-byte header, int32 command count N, N commands, and
// every byte after them is InitialState. Commands in the file: a mouse command is its 40-byte
// record; a note is kind 1, 3 zero bytes, int32 DisplayTime, Text as a stream string; a delay is
// kind 2, 3 zero bytes, int32 Delay; an open-file command is kind 3, 3 zero bytes, then the
// image's file name without its folder as a stream string. All integers little-endian.
class TShowList : public TMyList<TShowCommand> {
  public:
    std::string FileName;              // file last loaded or saved, "" for an unsaved recording
    std::vector<uint8_t> InitialState; // settings and collection at the start; opaque here
    TShowHeader Header;
    bool HeaderOnly = false; // while set, reading stops after the header

    // Frees the commands, empties InitialState and FileName and the title.
    void Clear();
    // A deep copy of the commands only (header, InitialState and FileName are not copied).
    void CopyCommandsFrom(const TShowList& other);

    // Reads the file. A file that cannot be opened gives false without a message; every other
    // failure shows its message naming the file ("File %s is not a Tintwise Example file.",
    // "Incorrect Example version of %s.", "Example file %s read error.") and gives false. After a
    // failure FileName is empty and the list holds what was read before it.
    bool LoadFromFile(const std::string& path);
    // As LoadFromFile, reading only the header.
    bool LoadHeaderFromFile(const std::string& path);
    // Writes the file through a temporary one, so a failed save leaves the old file as it was.
    // A file that cannot be created shows why, naming it; a failure while writing shows "Example
    // file %s write error.". On failure FileName is empty and false is returned.
    bool SaveToFile(const std::string& path);

    // Reads an example stream; open-file commands get `folder` (ending with '/', or "") in front
    // of their stored names. Honours HeaderOnly.
    TShowRead ReadFromStream(ByteReader& in, const std::string& folder);
    // Writes the example stream; false when a write fails.
    bool WriteToStream(ByteWriter& out) const;

    // Sets the record's kind to scMouse and appends it.
    void AddMouse(TShowCmdMouse record);
    void AddDelay(int32_t ms);
    // Appends an open-file command with the full path.
    void AddOpenFile(const std::string& path);

  protected:
    std::unique_ptr<TShowCommand> ReadItem(ByteReader& in, bool& ok) override;
    bool WriteItem(ByteWriter& out, const TShowCommand* command) const override;

  private:
    std::string readFolder_;
};

// The folder part of a path: everything up to and including its last '/'; "" when there is none.
std::string ExampleFolderOf(const std::string& path);
// The path without its folder.
std::string ExampleFileNameOf(const std::string& path);
