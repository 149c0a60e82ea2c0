#include "image/LoadNotes.h"

#include <filesystem>

namespace {
// Per thread: the workers of a batch read files side by side, each taking its own notes.
thread_local std::string note;
} // namespace

void NoteImageConverted(const std::string& fileName) {
    note = std::filesystem::path(fileName).filename().string() +
           " held more than 24 bits per pixel (16-bit samples or transparency) and was "
           "converted to 24 bits.";
}

void NoteProfileIgnored(const std::string& fileName, bool otherSpace) {
    const std::string text = std::filesystem::path(fileName).filename().string() +
                             "'s colour profile " +
                             (otherSpace ? "is not one for RGB pictures" : "is damaged") +
                             "; the picture is shown as sRGB.";
    note = note.empty() ? text : note + " " + text;
}

std::string TakeLoadNote() {
    std::string taken;
    taken.swap(note);
    return taken;
}
