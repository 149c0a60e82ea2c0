#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// The program's command line without a window: --apply runs a saved correction over files,
// --help says how. Arguments are given without the program's name.

// Whether the arguments ask for this (--apply or --help anywhere before "--") rather than for
// the window with files to open.
bool IsCommandLineRun(const std::vector<std::string>& args);
// The text of --help.
std::string CommandLineHelp();
// Runs the command: one line per file on `out` as each is finished, then the summary; problems
// with the command itself on `err`. Exit code 0 when no file failed, 1 when one did, 2 when the
// command or the correction file was not usable (nothing was written then).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The JPEG quality the window saves with, from the configuration file (the window's default
// when there is none).
int ConfiguredJpegQuality(const std::string& configFile);
