/*
 * Prepares the program for an example and decides what follows when one ends. InitialState is
 * consumed in two steps: RestoreExampleConfiguration reads the settings and returns an offset,
 * which ReplaceCollectionForExample needs to find the colours.
 */
#include "examples/ExampleStart.h"

#include "base/ByteStream.h"
#include "examples/ShowList.h"

TPlayShowAction PlayShowAfterPlayback(TPlayShowState& state, bool aborted, int lines, bool cyclic) {
    if (!state.StartedHere && !state.PlayAll) return TPlayShowAction::Nothing;
    TPlayShowAction action = TPlayShowAction::ShowDialog;
    if (state.PlayAll && !aborted) {
        ++state.NextIndex;
        // With 3 lines and NextIndex at 2, the increment gives 3: cyclic playing wraps to 0 and
        // goes on, otherwise 3 < 3 fails and Play All ends.
        if (cyclic && state.NextIndex == lines) state.NextIndex = 0;
        if (state.NextIndex < lines) action = TPlayShowAction::PlayNext;
    }
    if (action == TPlayShowAction::ShowDialog) state.PlayAll = false;
    state.StartedHere = false;
    return action;
}

size_t RestoreExampleConfiguration(const std::vector<uint8_t>& state,
                                   TProgramConfiguration& config) {
    const int32_t speed = config.ExampleSpeed, tip = config.TipNumber;
    const uint8_t showTips = config.ShowTips;
    // Copies just the TConfigStrings part, which the assignment after the read puts back without
    // touching other fields.
    const TConfigStrings strings = config;
    MemoryReader in(state);
    ReadConfiguration(in, config, false);
    config.ExampleSpeed = speed;
    config.TipNumber = tip;
    config.ShowTips = showTips;
    static_cast<TConfigStrings&>(config) = strings;
    return size_t(in.Position());
}

void ReplaceCollectionForExample(const std::vector<uint8_t>& state, size_t offset,
                                 TColorCollection& collection) {
    // The save must come before the load, while the collection still holds the colours that belong
    // to its file.
    if (!collection.FileName.empty()) collection.SaveFile(collection.FileName);
    collection.FileName.clear();
    MemoryReader in(state);
    in.Seek(offset);
    collection.LoadStream(in);
}

std::string BuiltInExamplePath(const std::string& programFolder, const std::string& name) {
    // No separator is added, so programFolder has to end with '/'.
    return programFolder + "Images/" + name + ".shw";
}

std::string ExampleNotFoundMessage(const std::string& path) {
    std::string folder = ExampleFolderOf(path);
    if (!folder.empty() && folder.size() > 1) folder.pop_back();
    return "Example " + ExampleFileNameOf(path) + " not found in " + folder + ".";
}
