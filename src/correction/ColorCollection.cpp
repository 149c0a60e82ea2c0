/*
 * Edits the list of reference colours and moves it between memory, files and streams while keeping
 * one selection, a current file name and a modified flag in step. Both loading methods go through
 * ReadCollection and saving goes through WriteCollection, so files and embedded blocks share one
 * format. Edits act on the selected colour, and adding, deleting or loading selects a colour again
 * through the list's selection marks. Close relies on the name and flag left by the earlier calls
 * to decide between saving, asking and leaving.
 */
#include "correction/ColorCollection.h"

#include "base/SafeFileWriter.h"
#include "base/StreamStrings.h"
#include "base/UserDialogs.h"

#include <string_view>

TCollectionRead ReadCollection(ByteReader& in, TRefColorList& list) {
    list.Clear();
    // The magic is a stream string of seven characters; any other length is refused unread.
    int32_t length = 0;
    // There is no terminating zero, hence the explicit length in the comparison.
    char magic[7];
    if (!in.ReadI32(length) || length != 7 || !in.Read(magic, 7) ||
        std::string_view(magic, 7) != kCollectionMagic)
        return TCollectionRead::BadMagic;
    return list.LoadFromStream(in) ? TCollectionRead::Ok : TCollectionRead::Damaged;
}

bool WriteCollection(ByteWriter& out, const TRefColorList& list) {
    return WriteStreamString(out, kCollectionMagic) && list.SaveToStream(out);
}

bool TColorCollection::Select(int index) {
    TRefColor* color = Colors.Items(index);
    // Tested before the old selection is cleared, so an index without a colour leaves that
    // selection in place.
    if (!color) return false;
    Colors.ClearSelection();
    color->Selected = 1;
    return true;
}

void TColorCollection::Add(uint8_t red, uint8_t green, uint8_t blue, const std::string& comment) {
    // The old marks go first because the new record arrives already marked as selected.
    Colors.ClearSelection();
    auto color = std::make_unique<TRefColor>();
    *color = TRefColor{1, red, green, blue, comment};
    Colors.Add(std::move(color));
    Modified = true;
}

bool TColorCollection::EditSelected(uint8_t red, uint8_t green, uint8_t blue,
                                    const std::string& comment) {
    TRefColor* color = Selected();
    if (!color) return false;
    color->Red = red;
    color->Green = green;
    color->Blue = blue;
    color->Comment = comment;
    Modified = true;
    return true;
}

bool TColorCollection::DeleteSelected() {
    const int index = Colors.DeleteSelected();
    // Deleting index 3 selects 2; deleting index 0 selects the colour that has moved up to 0. An
    // emptied list has nothing to select.
    if (index >= 0 && !Colors.Empty()) Select(index > 0 ? index - 1 : 0);
    Modified = true;
    return index >= 0;
}

bool TColorCollection::MoveSelected(int to) {
    const int from = SelectedIndex();
    if (from < 0 || to < 0 || to >= Count() || to == from) return false;
    Colors.Move(from, to);
    return true;
}

void TColorCollection::MirrorSelection(TConfigFields& config) const {
    if (const TRefColor* color = Selected()) {
        config.RefColorR = color->Red;
        config.RefColorG = color->Green;
        config.RefColorB = color->Blue;
    }
}

TColorCollection::TLoad TColorCollection::LoadFile(const std::string& fileName) {
    // Stored before the test, so an empty name leaves the collection without a current file, while
    // its colours and flag stay.
    FileName = fileName;
    if (fileName.empty()) return TLoad::Unchanged;
    FileReader in;
    if (!in.Open(fileName)) {
        FileName.clear();
        ShowError(WithName("Collection file %s not found.", fileName));
        // Returns before the list is touched, so unsaved colours and their modified flag survive.
        return TLoad::NotFound;
    }
    TLoad result = TLoad::Loaded;
    switch (ReadCollection(in, Colors)) {
    case TCollectionRead::BadMagic:
        FileName.clear();
        Colors.Clear();
        ShowError("Collection file read error.");
        result = TLoad::ReadError;
        break;
    case TCollectionRead::Damaged:
        ShowWarning(WithName("Collection file %s is damaged; the colors before the damage were "
                             "loaded.",
                             fileName));
        result = TLoad::Damaged;
        break;
    case TCollectionRead::Ok:
        break;
    }
    // The shortened colours must not replace the damaged file at exit without asking: the name
    // is forgotten and the collection counts as modified, so the exit asks for a new name.
    Modified = result == TLoad::Damaged;
    if (result == TLoad::Damaged) FileName.clear();
    if (!Colors.Empty()) Select(0);
    return result;
}

bool TColorCollection::LoadStream(ByteReader& in) {
    // Stricter than LoadFile: a damaged block is refused as a whole, and the complete colours
    // before the damage are dropped too.
    if (ReadCollection(in, Colors) != TCollectionRead::Ok) {
        Colors.Clear();
        ShowError("Collection file read error.");
        Modified = false;
        return false;
    }
    Modified = false;
    if (!Colors.Empty()) Select(0);
    return true;
}

bool TColorCollection::SaveFile(const std::string& fileName) {
    SafeFileWriter out(fileName);
    if (!out.IsOpen()) {
        ShowError(WithName("Collection file %s cannot be created.", fileName));
        return false;
    }
    // Commit runs only after a complete write, so a partly written list does not replace the old
    // file. Name and flag change after both have succeeded.
    if (!WriteCollection(out, Colors) || !out.Commit()) {
        ShowError("Collection file write error.");
        return false;
    }
    FileName = fileName;
    Modified = false;
    return true;
}

void TColorCollection::Close(TProgramConfiguration& config, const std::function<void()>& saveAs) {
    // SaveFile clears Modified on success, so the flag read after a failed save still tells
    // whether there are changes to lose.
    bool ask = Modified;
    // A failed save of changed colours must not lose them silently; unchanged ones are in the
    // file already, and the failure has been reported.
    if (config.SaveCollectionOnExit && !FileName.empty()) ask = !SaveFile(FileName) && Modified;
    if (ask && AskYesNo("Collection was modified. Save it?") && saveAs) saveAs();
    // Stored last, so that a name chosen during saveAs is the one remembered.
    config.CollectionFile = FileName;
}
