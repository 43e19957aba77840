#pragma once
// Paths as the program stores them, and the program's folder.
//
// A stored path keeps the form it travels in between installations: the token
// "&#" at its start stands for the program's folder (MDIForm1::MainDir) and its
// parts are separated by backslashes. Such a path becomes a native path only when a
// file is opened (NativePath), and then a folder or file name that differs only in
// case from the one on disk is found. Both "\" and "/" count as separators, since a
// path handed over by a file dialog on this system uses "/".

#include <filesystem>
#include <string>
#include <string_view>

namespace stringops {

// The part of `text` before its last separator (empty when it holds none), and the
// part after it (the whole text when it holds none). Each changes its argument in
// place and also returns it: "C:\a\b.txt" -> "C:\a" and "b.txt"; "C:\a\" -> "C:\a"
// and "".
std::string& GetFolderPart(std::string& text);
std::string& GetFileNamePart(std::string& text);
std::string GetFolderPart(std::string_view text);
std::string GetFileNamePart(std::string_view text);

// Replaces a leading MDIForm1::MainDir (exact case, matched literally) by "&#" when
// the path is the program's folder itself or continues with a separator there; the
// rest of the path then takes backslash separators. Any other path is left as it
// is. Changes its argument in place and returns it.
std::string& MakeMainDirRelative(std::string& path);

// The form a folder takes inside a file: MakeMainDirRelative of a copy of `path`,
// and a path that then starts with "&#" has only backslash separators, whatever
// separators it was built with. A path outside the program's folder is kept.
std::string StoredPath(std::string_view path);

// Replaces a leading "&#" by MDIForm1::MainDir; then an empty path becomes the
// program's folder followed by "\Robots". Changes its argument and returns it.
std::string& ResolveMainDirPath(std::string& path);

// The file-system path of a stored path: the token resolved, every "\" or "/" a
// separator, a relative path taken under the program's folder, and each part that
// does not exist as written replaced by an existing entry of its folder whose name
// differs only in case.
std::filesystem::path NativePath(std::string_view stored);

// A stored path as the user should see it, in captions, messages and file dialogs:
// the native path, with this system's separators (nothing for an empty path).
std::string DisplayPath(std::string_view stored);

// True when the stored path, resolved as NativePath resolves it, stays inside the
// program's folder (the folder itself included); ".." parts are followed before the
// test. An empty path counts as inside.
bool StaysInsideMainDir(std::string_view stored);

// The longest path, and the longest name within a folder, that any folder of this
// system can hold (in bytes). A stored path or name beyond them can never be used.
constexpr std::size_t MaxPathLength = 4096;
constexpr std::size_t MaxNameLength = 255;

// True for a name that can only name a file inside its folder: not empty, not "."
// or "..", no separator, no control character, at most MaxNameLength bytes.
bool IsPlainFileName(std::string_view name);

// Where the program's folder is found. `vivarixHome`, `xdgDataHome` and `home` are
// the environment variables VIVARIX_HOME, XDG_DATA_HOME and HOME.
struct ProgramFolderEnvironment {
  std::string vivarixHome;
  std::string xdgDataHome;
  std::string home;

  static ProgramFolderEnvironment FromProcess();
};

// Finds the program's folder, creates its standard subfolders and returns it
// (without a trailing separator):
// - VIVARIX_HOME when it is set;
// - else the executable's folder when it holds a "settings" folder (a portable
//   installation);
// - else $XDG_DATA_HOME/vivarix (~/.local/share/vivarix without XDG_DATA_HOME).
// Unless it is the executable's folder, a program folder that holds no robots yet
// (a new one) is filled with the "robots" and "settings" folders found in
// `shippedDataDir` (when given); files that are there already are kept.
// The standard subfolders are settings, saves, robots, autosave, database, Leagues,
// Transfers/F1, Transfers/F1/in and Transfers/F1/out; one that exists in another
// case is used as it is. Throws std::filesystem::filesystem_error when a folder
// cannot be created.
std::string LocateMainDir(const std::filesystem::path& executableDir,
                          const std::filesystem::path& shippedDataDir,
                          const ProgramFolderEnvironment& env);

}  // namespace stringops
