#pragma once

#include <string>

namespace mxv {

// The folder that holds the reference data: dataOption when given (--data),
// else the environment variable MXV316_DATA_DIR, else the executable's folder
// when it holds a frequency step (a build folder, or a Windows installation),
// else share/mxv316 beside the executable's folder (an installed tree, under
// any prefix), else the executable's folder.
std::string ResolveProgramFolder(const std::string& dataOption, const char* argv0);

// True when the folder was named by the user (--data or MXV316_DATA_DIR)
// rather than found beside the executable.
bool ProgramFolderIsChosen(const std::string& dataOption);

// The user's own transponder lists, beside the read-only installed ones:
// $XDG_DATA_HOME/mxv316/Channellists (~/.local/share by default); on Windows in
// the user's application data folder. "" when the system names no such folder.
std::string UserListsFolder();

// The running executable's folder, or the folder of argv0 when the OS cannot tell.
std::string ExecutableFolder(const char* argv0);

}  // namespace mxv
