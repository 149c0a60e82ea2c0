/*
 * Turns example files into a list of commands and back, through byte streams. Loading goes from
 * LoadFromFile to ReadFromStream, which checks the start and the header and then has the base list
 * read the commands through ReadItem; saving mirrors this with WriteToStream and WriteItem. The
 * folder of the file reaches ReadItem in readFolder_, which is set just while the list is read.
 * Files hold bare image names and memory holds paths with a folder, so an example can move
 * together with its images. ReadFromStream reports by result code, and LoadFromFile turns the
 * codes into messages.
 */
#include "examples/ShowList.h"

#include "base/FileMessages.h"
#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"

#include <algorithm>
#include <cstring>

namespace {

// Kind byte and three zero bytes, the start of every command but a mouse command.
bool WriteKind(ByteWriter& out, TShowCmdKind kind) {
    return out.WriteU8(kind) && out.WriteU8(0) && out.WriteU16(0);
}

// The mouse record as it is written: kind 0 and every byte without a meaning zeroed, so that the
// same command always gives the same bytes.
TShowCmdMouse WrittenForm(const TShowCmdMouse& mouse) {
    TShowCmdMouse record = mouse;
    record.Kind = scMouse;
    record.Padding3 = 0;
    record.Padding38[0] = record.Padding38[1] = 0;
    if (record.Anchor == snPanorama) {
        // Byte 0, the sub-area, and bytes 4 to 7, the value, are kept; bytes 1 to 3 and 8 to 19
        // become zero.
        std::fill(record.AnchorData + 1, record.AnchorData + 4, 0);
        std::fill(record.AnchorData + 8, record.AnchorData + 20, 0);
    } else {
        // The tag is taken out before the wipe and then rebuilt, so bytes 2, 3 and 12 to 19 come
        // out zero. Data without a valid tag is written as 20 zeros.
        const std::optional<TPlaceTag> tag = PlaceTagOf(mouse);
        std::fill(std::begin(record.AnchorData), std::end(record.AnchorData), 0);
        if (tag) SetPlaceTag(record, *tag);
    }
    return record;
}
} // namespace

std::string TShowHeader::TitleText() const {
    // The bound is needed because a title that fills the field has no zero byte behind it.
    return std::string(Title, strnlen(Title, sizeof Title));
}

void TShowHeader::SetTitle(std::string_view text) {
    // Wiping first keeps the tail of a longer old title from showing behind a shorter one. The
    // text must not point into Title itself, as it would be wiped before the copy.
    std::memset(Title, 0, sizeof Title);
    std::memcpy(Title, text.data(), std::min(text.size(), sizeof Title));
}

std::string ExampleFolderOf(const std::string& path) {
    // "/a/b/x" splits into "/a/b/" here and "x" in ExampleFileNameOf, so the two parts joined give
    // the path again.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExampleFileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void TShowList::Clear() {
    TMyList::Clear();
    InitialState.clear();
    FileName.clear();
    Header.SetTitle("");
}

void TShowList::CopyCommandsFrom(const TShowList& other) {
    // The list's own commands go first, so other must be a different list. Each variant is copied
    // by value, which leaves the two lists with no command in common.
    TMyList::Clear();
    for (const auto& command : other)
        Add(std::make_unique<TShowCommand>(*command));
}

void TShowList::AddMouse(TShowCmdMouse record) {
    record.Kind = scMouse;
    Add(std::make_unique<TShowCommand>(record));
}

void TShowList::AddDelay(int32_t ms) {
    Add(std::make_unique<TShowCommand>(TShowCmdDelay{ms}));
}

void TShowList::AddOpenFile(const std::string& path) {
    Add(std::make_unique<TShowCommand>(TShowCmdOpenFile{path}));
}

// A note, delay or file name that is cut short still returns an object, so the caller must judge
// by ok and not by the pointer.
std::unique_ptr<TShowCommand> TShowList::ReadItem(ByteReader& in, bool& ok) {
    ok = false;
    uint8_t head[4];
    if (!in.Read(head, 4)) return nullptr;
    switch (head[0]) {
    case scMouse: {
        uint8_t bytes[sizeof(TShowCmdMouse)];
        // The four bytes already read are the record's Kind, Event, Anchor and Padding3, so they
        // go in front of the other 36. For the other kinds the three bytes after the kind are
        // ignored.
        std::memcpy(bytes, head, 4);
        if (!in.Read(bytes + 4, sizeof bytes - 4)) return nullptr;
        TShowCmdMouse mouse;
        std::memcpy(static_cast<void*>(&mouse), bytes, sizeof bytes);
        ok = true;
        return std::make_unique<TShowCommand>(mouse);
    }
    case scNote: {
        TShowCmdNote note;
        ok = in.ReadI32(note.DisplayTime) && ReadString(in, note.Text);
        return std::make_unique<TShowCommand>(std::move(note));
    }
    case scDelay: {
        TShowCmdDelay delay;
        ok = in.ReadI32(delay.Delay);
        return std::make_unique<TShowCommand>(delay);
    }
    case scOpenFile: {
        // The stored name is a bare file name: whatever folder a crafted file puts into it is
        // dropped, so an example only ever opens images that lie beside it.
        std::string name;
        ok = ReadString(in, name);
        return std::make_unique<TShowCommand>(
            TShowCmdOpenFile{readFolder_ + ExampleFileNameOf(name)});
    }
    default:
        return nullptr; // an unknown kind has no known size
    }
}

// The cases mirror ReadItem field by field; a change to one needs the same change in the other, or
// saved files no longer read back.
bool TShowList::WriteItem(ByteWriter& out, const TShowCommand* command) const {
    if (!command) return false;
    switch (CommandKind(*command)) {
    case scMouse: {
        const TShowCmdMouse record = WrittenForm(std::get<TShowCmdMouse>(*command));
        return out.Write(&record, sizeof record);
    }
    case scNote: {
        const TShowCmdNote& note = std::get<TShowCmdNote>(*command);
        return WriteKind(out, scNote) && out.WriteI32(note.DisplayTime) &&
               WriteString(out, note.Text);
    }
    case scDelay:
        return WriteKind(out, scDelay) && out.WriteI32(std::get<TShowCmdDelay>(*command).Delay);
    case scOpenFile:
        return WriteKind(out, scOpenFile) &&
               WriteString(out, ExampleFileNameOf(std::get<TShowCmdOpenFile>(*command).Path));
    }
    return false;
}

TShowRead TShowList::ReadFromStream(ByteReader& in, const std::string& folder) {
    TMyList::Clear();
    InitialState.clear();
    char magic[sizeof kShowMagic];
    if (!in.Read(magic, sizeof magic) || std::memcmp(magic, kShowMagic, sizeof magic) != 0)
        return TShowRead::NotExample;
    TShowHeader header;
    if (!in.Read(&header, sizeof header)) return TShowRead::ReadError;
    // Stored before the version check, so after BadVersion the list holds the header of the
    // refused file.
    Header = header;
    if (Header.Version != kShowVersion) return TShowRead::BadVersion;
    // The commands and InitialState are already empty here, so a header-only read gives a list
    // without commands.
    if (HeaderOnly) return TShowRead::Ok;

    // The count comes first; a count no example reaches is refused before anything is read.
    uint8_t count[4];
    // The count is read at the current position without moving past it, because LoadFromStream
    // below reads it again as part of the list.
    if (!in.ReadAt(count, sizeof count, in.Position())) return TShowRead::ReadError;
    // Low byte first: A0 86 01 00 gives 100000, which still passes, and A1 86 01 00 gives 100001,
    // which is refused.
    const int32_t commands = int32_t(uint32_t(count[0]) | uint32_t(count[1]) << 8 |
                                     uint32_t(count[2]) << 16 | uint32_t(count[3]) << 24);
    if (commands > kMaxShowCommands) return TShowRead::TooManyCommands;

    readFolder_ = folder;
    const bool listRead = LoadFromStream(in);
    readFolder_.clear();
    if (!listRead) return TShowRead::ReadError;

    // The state has no length of its own in the file, so it must stay the last part.
    InitialState.resize(size_t(in.Remaining()));
    if (!in.Read(InitialState.data(), InitialState.size())) {
        InitialState.clear();
        return TShowRead::ReadError;
    }
    return TShowRead::Ok;
}

bool TShowList::WriteToStream(ByteWriter& out) const {
    return out.Write(kShowMagic, sizeof kShowMagic) && out.Write(&Header, sizeof Header) &&
           SaveToStream(out) && out.Write(InitialState.data(), InitialState.size());
}

bool TShowList::LoadFromFile(const std::string& path) {
    FileName = path;
    FileReader in;
    if (!in.Open(path)) {
        // The old commands are still in place here; once ReadFromStream has run they are gone,
        // even when it fails.
        FileName.clear();
        return false;
    }
    const TShowRead result = ReadFromStream(in, ExampleFolderOf(path));
    if (result == TShowRead::Ok) return true;
    switch (result) {
    case TShowRead::NotExample:
        ShowError(WithName("File %s is not a Tintwise Example file.", FileName));
        break;
    case TShowRead::BadVersion:
        ShowError(WithName("Incorrect Example version of %s.", FileName));
        break;
    case TShowRead::TooManyCommands: {
        const std::string pattern = "Example file %s cannot be read: it claims more commands "
                                    "than any example holds (over " +
                                    std::to_string(kMaxShowCommands) + ").";
        ShowError(WithName(pattern.c_str(), FileName));
        break;
    }
    default:
        ShowError(WithName("Example file %s read error.", FileName));
        break;
    }
    // Cleared after the messages, which take the name from it.
    FileName.clear();
    return false;
}

bool TShowList::LoadHeaderFromFile(const std::string& path) {
    HeaderOnly = true;
    const bool ok = LoadFromFile(path);
    // Dropped after a failure too, or the next full load would stop behind the header.
    HeaderOnly = false;
    return ok;
}

bool TShowList::SaveToFile(const std::string& path) {
    FileName = path;
    SafeFileWriter out(path);
    if (!out.IsOpen()) {
        // Said aloud: a save that fails in silence would let the recording be thrown away.
        ShowError(WriteFailureMessage(path, out.Error()));
        FileName.clear();
        return false;
    }
    // Commit is reached when the whole stream was written; a failed write skips it, and the old
    // file stays.
    if (!WriteToStream(out) || !out.Commit()) {
        ShowError(WithName("Example file %s write error.", path));
        FileName.clear();
        return false;
    }
    return true;
}
