#include "storage/stringops.h"

#include "app/Forms.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace stringops {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Index of the last separator, or npos.
std::size_t LastSeparator(std::string_view text) { return text.find_last_of("\\/"); }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The parts of a path split at both separators; empty parts (doubled separators,
// a leading one) are dropped.
std::vector<std::string> SplitParts(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (i > start) parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// `folder / part`, or an existing entry of `folder` whose name differs from `part`
// only in case (the smallest such name, so the choice does not depend on the order
// of the directory listing).
fs::path ChildFoundIgnoringCase(const fs::path& folder, const std::string& part) {
  fs::path exact = folder / part;
  std::error_code ec;
  if (part == "." || part == ".." || fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::string best;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (EqualIgnoringCase(name, part) && (best.empty() || name < best)) best = name;
  }
  return best.empty() ? exact : folder / best;
}

bool IsWithin(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing empty part of "a/b/"
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

std::string& GetFolderPart(std::string& text) {
  std::size_t p = LastSeparator(text);
  text = (p == std::string::npos) ? std::string() : text.substr(0, p);
  return text;
}

std::string& GetFileNamePart(std::string& text) {
  std::size_t p = LastSeparator(text);
  if (p != std::string::npos) text = text.substr(p + 1);
  return text;
}

std::string GetFolderPart(std::string_view text) {
  std::string t(text);
  return GetFolderPart(t);
}

std::string GetFileNamePart(std::string_view text) {
  std::string t(text);
  return GetFileNamePart(t);
}

std::string& MakeMainDirRelative(std::string& path) {
  const std::string& main = MDIForm1::MainDir;
  if (main.empty() || path.compare(0, main.size(), main) != 0) return path;
  // A sibling such as "C:\Program" of the folder "C:\Prog" is not under it: made
  // relative it would resolve elsewhere once the program's folder moves.
  if (path.size() > main.size() && !IsSeparator(path[main.size()])) return path;
  std::string rest = path.substr(main.size());
  std::replace(rest.begin(), rest.end(), '/', '\\');
  path = "&#" + rest;
  return path;
}

std::string DisplayPath(std::string_view stored) { return stored.empty() ? std::string() : NativePath(stored).string(); }

std::string StoredPath(std::string_view path) {
  std::string stored(path);
  MakeMainDirRelative(stored);
  if (stored.compare(0, 2, "&#") == 0) std::replace(stored.begin() + 2, stored.end(), '/', '\\');
  return stored;
}

std::string& ResolveMainDirPath(std::string& path) {
  if (path.compare(0, 2, "&#") == 0) path = MDIForm1::MainDir + path.substr(2);
  if (path.empty()) path = MDIForm1::MainDir + "\\Robots";
  return path;
}

fs::path NativePath(std::string_view stored) {
  std::string text(stored);
  if (text.compare(0, 2, "&#") == 0) text = MDIForm1::MainDir + text.substr(2);
  fs::path result;
  if (!text.empty() && IsSeparator(text[0])) {
    result = "/";
  } else {
    result = MDIForm1::MainDir.empty() ? fs::path(".") : fs::path(MDIForm1::MainDir);
  }
  for (const std::string& part : SplitParts(text)) result = ChildFoundIgnoringCase(result, part);
  return result;
}

bool StaysInsideMainDir(std::string_view stored) {
  if (stored.empty()) return true;
  if (MDIForm1::MainDir.empty()) return false;
  fs::path main = fs::path(MDIForm1::MainDir).lexically_normal();
  fs::path target = NativePath(stored).lexically_normal();
  return IsWithin(target, main);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > MaxNameLength || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return IsSeparator(c) || static_cast<unsigned char>(c) < 32 || c == 127;
  });
}

ProgramFolderEnvironment ProgramFolderEnvironment::FromProcess() {
  auto get = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  return {get("VIVARIX_HOME"), get("XDG_DATA_HOME"), get("HOME")};
}

namespace {

// Copies the shipped folder `name` of `from` into `to`, leaving files that exist.
void CopyShippedFolder(const fs::path& from, const fs::path& to, const char* name) {
  fs::path source = ChildFoundIgnoringCase(from, name);
  if (!fs::is_directory(source)) return;
  fs::path target = ChildFoundIgnoringCase(to, name);
  fs::create_directories(target);
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::skip_existing);
}

}  // namespace

std::string LocateMainDir(const fs::path& executableDir, const fs::path& shippedDataDir,
                          const ProgramFolderEnvironment& env) {
  fs::path main;
  bool portable = false;
  if (!env.vivarixHome.empty()) {
    main = env.vivarixHome;
  } else if (!executableDir.empty() && fs::is_directory(ChildFoundIgnoringCase(executableDir, "settings"))) {
    main = executableDir;
    portable = true;
  } else {
    fs::path data = !env.xdgDataHome.empty() ? fs::path(env.xdgDataHome)
                                             : fs::path(env.home) / ".local" / "share";
    main = data / "vivarix";
  }
  fs::create_directories(main);
  // A folder without robots yet (new, or made by an earlier start that had nothing
  // to copy) gets the shipped ones; files already there are kept.
  std::error_code ec;
  fs::path robots = ChildFoundIgnoringCase(main, "robots");
  bool firstStart = !portable && (!fs::is_directory(robots, ec) || fs::is_empty(robots, ec));
  if (firstStart && !shippedDataDir.empty()) {
    CopyShippedFolder(shippedDataDir, main, "robots");
    CopyShippedFolder(shippedDataDir, main, "settings");
  }
  static const char* const kFolders[][3] = {
      {"settings"}, {"saves"}, {"robots"}, {"autosave"}, {"database"}, {"Leagues"},
      {"Transfers", "F1"}, {"Transfers", "F1", "in"}, {"Transfers", "F1", "out"}};
  for (const auto& parts : kFolders) {
    fs::path folder = main;
    for (const char* part : parts)
      if (part) folder = ChildFoundIgnoringCase(folder, part);
    fs::create_directories(folder);
  }
  std::string result = main.lexically_normal().string();
  while (result.size() > 1 && IsSeparator(result.back())) result.pop_back();
  return result;
}

}  // namespace stringops
