#pragma once
#include <string>
#include <vector>

// The folder a file dialog starts in.

// True for the kernel's and the device folders (/proc, /sys, /dev and what lies below them),
// where reading a "file" can block the program or never end.
bool IsSystemFolder(const std::string& folder);

// The first of the candidates that is an existing folder outside the system folders; the
// remembered folder comes first, then the fall-backs (the "Images" folder, the user's pictures
// folder, home). "/" when none qualifies. The result ends with '/'.
std::string DialogStartFolder(const std::vector<std::string>& candidates);
