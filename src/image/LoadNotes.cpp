#include "image/LoadNotes.h"

#include <filesystem>

namespace {
// Per thread: the workers of a batch read files side by side, each taking its own notes.
thread_local std::string note;
}

void NoteImageConverted(const std::string& fileName) {
    note = std::filesystem::path(fileName).filename().string() +
           " held more than 24 bits per pixel (16-bit samples or transparency) and was "
           "converted to 24 bits.";
}

std::string TakeLoadNote() {
    std::string taken;
    taken.swap(note);
    return taken;
}
