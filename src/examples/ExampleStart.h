#pragma once
#include "base/Configuration.h"
#include "correction/ColorCollection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starting an example: the settings and the collection it was recorded with, the built-in
// examples, and what the player dialog does when one ends.

// Reads the configuration block at the start of an example's InitialState into `config`.
// ExampleSpeed, TipNumber, ShowTips and the two folder strings keep their values whatever
// happens; a block that cannot be read leaves the defaults in every other field. Returns the
// offset of the collection block behind it.
size_t RestoreExampleConfiguration(const std::vector<uint8_t>& state,
                                   TProgramConfiguration& config);

// Saves the collection to its file when it has one, forgets the file name, then replaces the
// colours by the collection block at `offset` of InitialState (emptied, with "Collection file
// read error.", when it cannot be read).
void ReplaceCollectionForExample(const std::vector<uint8_t>& state, size_t offset,
                                 TColorCollection& collection);

// The built-in example `name` ("Example7"): programFolder + "Images/" + name + ".shw".
std::string BuiltInExamplePath(const std::string& programFolder, const std::string& name);
// "Example %s not found in %s." with the file name and its folder without the trailing '/'.
std::string ExampleNotFoundMessage(const std::string& path);

// The player dialog's Play All state.
struct TPlayShowState {
    bool PlayAll = false;
    bool StartedHere = false;
    int NextIndex = 0;
};
enum class TPlayShowAction : uint8_t {
    Nothing,    // not the dialog's playback
    ShowDialog, // show the dialog again
    PlayNext,   // wait 5000 ms, then play line NextIndex
};
inline constexpr int kPlayAllPause = 5000;
// What the player dialog does when a playback ends: after Play One or an abort it shows itself;
// Play All goes on with the next line (from the first again when playing cyclically) and shows
// the dialog after the last. The list of the example that ended is cleared by the caller unless
// the answer is Nothing.
TPlayShowAction PlayShowAfterPlayback(TPlayShowState& state, bool aborted, int lines, bool cyclic);
