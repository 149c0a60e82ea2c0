#pragma once
#include <string>

// A note for the user about the image just read: readers that had to give up more than 24 bits
// keep (16-bit samples, transparency) leave one here, and the program shows it once after the
// window opens.
void NoteImageConverted(const std::string& fileName);
// A note that the file's colour profile could not be used (damaged, or made for gray or CMYK
// pictures when `otherSpace`) and the picture is shown as sRGB.
void NoteProfileIgnored(const std::string& fileName, bool otherSpace);
// The note left since the last call ("" for none); taking it clears it.
std::string TakeLoadNote();
