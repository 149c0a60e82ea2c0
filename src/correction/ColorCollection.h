#pragma once
#include "base/ByteStream.h"
#include "base/Configuration.h"
#include "correction/RefColorList.h"

#include <functional>
#include <string>

// The reference colour collection of the main window: the colours, the current file name and the
// modified flag, with the edits the colour strip offers and the collection files.
//
// Collection file: stream string "MTW0001" (int32 7, then the seven characters), int32 count N,
// then N colour records (see TRefColorList). All integers little-endian.

inline constexpr const char* kCollectionMagic = "MTW0001";

enum class TCollectionRead {
    Ok,       // every colour was read
    BadMagic, // not a collection (or too short for the magic); the list is empty
    Damaged,  // the count or a record was cut short or is impossible; the colours before it stay
};

// Reads the magic and the colours into `list` (which is emptied first). Reading stops at the
// first record that cannot be read completely; nothing is allocated for a length larger than
// what remains of the stream.
TCollectionRead ReadCollection(ByteReader& in, TRefColorList& list);
// Writes the magic and the colours; false when a write fails.
bool WriteCollection(ByteWriter& out, const TRefColorList& list);

class TColorCollection {
  public:
    TRefColorList Colors;
    std::string FileName; // the current collection file, empty when none
    bool Modified = false;

    int Count() const { return Colors.Count(); }
    // The selected colour and its index; null and -1 when none is selected.
    TRefColor* Selected() const { return Colors.FirstSelected(); }
    int SelectedIndex() const { return Colors.SelectedIndex(); }

    // Selects the colour at index alone; false (nothing changes) when there is none there.
    bool Select(int index);
    // Appends a colour and selects it alone; sets the modified flag.
    void Add(uint8_t red, uint8_t green, uint8_t blue, const std::string& comment);
    // Stores colour and comment into the selected colour; false when none is selected. Sets the
    // modified flag.
    bool EditSelected(uint8_t red, uint8_t green, uint8_t blue, const std::string& comment);
    // Deletes the selected colour and selects the one before it (the first when it was first);
    // sets the modified flag in every case. False when none was selected.
    bool DeleteSelected();
    // Moves the selected colour to index `to` (0..Count-1); the modified flag stays as it is.
    // False when nothing moved.
    bool MoveSelected(int to);
    // Copies the selected colour into RefColorR, RefColorG, RefColorB; without a selection the
    // configuration keeps the colour it has.
    void MirrorSelection(TConfigFields& config) const;

    enum class TLoad { Unchanged, NotFound, ReadError, Damaged, Loaded };
    // Replaces the colours by the file's. An empty name changes nothing. A file that cannot be
    // opened: "Collection file %s not found.", the name is forgotten, the colours stay. A foreign
    // file: "Collection file read error.", the name is forgotten and the collection is empty. A
    // damaged tail keeps the complete colours before it and warns; the name is forgotten and the
    // collection counts as modified, so that closing asks for a new name rather than overwriting
    // the file. After any other read the modified flag is cleared. The first colour is selected.
    TLoad LoadFile(const std::string& fileName);
    // Reads a collection block (magic included) from a stream, as an example stores it; on failure
    // the collection is emptied and "Collection file read error." is shown. Forgets no name.
    bool LoadStream(ByteReader& in);
    // Writes the collection through the safe file writer, so a failed save leaves the old file as
    // it was. A file that cannot be created or written is reported; the name and the modified
    // flag then stay. On success the file becomes the current one and the flag is cleared.
    bool SaveFile(const std::string& fileName);

    // What happens to the collection when the program ends: with saveOnExit and a current file it
    // is saved there without asking; when it was modified and that save failed or was not made, the
    // user is asked "Collection was modified. Save it?" and Yes runs saveAs. The current file name
    // is then stored into config.CollectionFile.
    void Close(TProgramConfiguration& config, const std::function<void()>& saveAs);
};
