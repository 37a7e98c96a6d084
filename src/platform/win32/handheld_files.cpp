// The handheld has one file system, whose \windows folder every program may
// write. On the desktop a rooted path is on the current drive, whose
// \windows may be missing or closed to the user: the handheld's \windows is
// kept in a folder of the user's own instead.
#include "platform/win32/handheld_files.h"

#include "platform/win32/known_folder.h"

#include <cwctype>
#include <string_view>

namespace {

constexpr std::wstring_view HandheldWindowsFolder = L"\\windows";
constexpr const wchar_t* UserFolderVariable = L"LOCALAPPDATA";
constexpr const wchar_t* RoamingFolderVariable = L"APPDATA";
constexpr std::wstring_view ProgramFolder = L"\\DoZeze";

// The part of the path after \windows when it is in that folder (or is it),
// compared without case as the handheld's file system does.
bool InWindowsFolder(std::wstring_view path, std::wstring_view* rest) {
  if (path.size() < HandheldWindowsFolder.size()) return false;
  for (std::size_t i = 0; i < HandheldWindowsFolder.size(); ++i) {
    if (std::towlower(path[i]) != HandheldWindowsFolder[i]) return false;
  }
  *rest = path.substr(HandheldWindowsFolder.size());
  return rest->empty() || rest->front() == L'\\';
}

std::wstring Variable(const wchar_t* name) {
  const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
  if (length <= 1) return {};
  std::wstring value(length, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), length));
  return value;
}

// A drive's root ("C:\...") or a share ("\\server\..."): a folder that
// does not move with the current one.
bool Absolute(const std::wstring& path) {
  return (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') ||
         (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\');
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// path and every folder above it, made where missing; whether it is a
// folder then.
bool MakeFolders(const std::wstring& path) {
  for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos;
       at = path.find(L'\\', at + 1)) {
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(path.c_str(), nullptr);
  return IsFolder(path);
}

// %LOCALAPPDATA%\DoZeze, made when missing (with the folders above it). An
// unset or relative LOCALAPPDATA gives way to the system's known folder,
// then to APPDATA; empty when the user has none of them, and never the
// system's own \windows.
std::wstring UserProgramFolder() {
  const auto within = [](const std::wstring& base) {
    const std::wstring folder = base + std::wstring(ProgramFolder);
    return Absolute(base) && MakeFolders(folder) ? folder : std::wstring();
  };
  std::wstring folder = within(Variable(UserFolderVariable));
  if (folder.empty()) folder = within(KnownLocalFolder());
  if (folder.empty()) folder = within(Variable(RoamingFolderVariable));
  return folder;
}

}  // namespace

std::wstring DesktopFilePath(LPCWSTR handheldPath) {
  const std::wstring_view path(reinterpret_cast<const wchar_t*>(handheldPath));
  std::wstring_view rest;
  if (InWindowsFolder(path, &rest)) {
    // No folder of the user's: no path at all, so the file cannot be
    // opened, rather than one in the desktop's own \windows.
    std::wstring folder = UserProgramFolder();
    return folder.empty() ? std::wstring() : folder += rest;
  }
  return std::wstring(path);
}
