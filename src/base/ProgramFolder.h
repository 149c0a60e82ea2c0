#pragma once
#include <string>

// Where the program's files are. Folder names end with '/'.

// The folder of the running executable (from /proc/self/exe); it holds the TIFF library, the
// "Images" folder and the help pages. The current folder when the executable cannot be found.
std::string ProgramFolder();

// The folder for the files the program writes (Tintwise.cfg, Tintwise.prn, the "Collection"
// folder): the program folder when it is writable and not an installed copy (one holding a file
// named "installed", as the package puts there), else $XDG_CONFIG_HOME/Tintwise (default
// ~/.config/Tintwise), created when missing.
std::string DataFolder();
// The same choice for a given program folder and whether it takes the program's files; for tests.
std::string DataFolderFor(const std::string& programFolder, bool programFolderWritable);

// Whether the program's files go into its own folder: it is writable and not an installed copy.
bool ProgramFolderTakesFiles(const std::string& programFolder);

// DataFolder() + "Tintwise.cfg".
std::string ConfigurationFilePath();
