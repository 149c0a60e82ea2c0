#pragma once
#include <string>
#include <vector>

// The image files opened or saved last, newest first, for File > "Open Recent". They live in a
// small text file of their own in the user's configuration folder, one full path per line.

inline constexpr size_t kRecentFileCount = 10;

// The list after using `fileName`: it moves to the front, an earlier mention goes, and only the
// newest kRecentFileCount stay. A name that is not absolute or holds a line break (it could not
// be read back) leaves the list as it was.
std::vector<std::string> AddRecentFile(std::vector<std::string> list, const std::string& fileName);
// The list without `fileName`.
std::vector<std::string> RemoveRecentFile(std::vector<std::string> list,
                                          const std::string& fileName);

// What the menu shows of each file (absolute paths): its name, and where another file of the
// list has the same name, as many of its last folders as tell the two apart ("…/b/cast.jpg").
std::vector<std::string> RecentFileLabels(const std::vector<std::string>& list);

// The file's lines as a list: empty lines, relative names and repeats are skipped, and at most
// kRecentFileCount are kept.
std::vector<std::string> ParseRecentFiles(const std::string& text);
std::string FormatRecentFiles(const std::vector<std::string>& list);

// Reads the list; empty when the file is missing or unreadable.
std::vector<std::string> LoadRecentFiles(const std::string& path);
// Writes the list safely (a temporary file renamed into place); false when it could not.
bool SaveRecentFiles(const std::string& path, const std::vector<std::string>& list);

// "RecentFiles.txt" in the folder of the configuration file (Tintwise.cfg), where the program
// keeps the files it writes.
std::string RecentFilesPathBeside(const std::string& configurationFile);
