// The Windows binding (src/platform/win32) on the real API: what it adds
// answers as documented, and the program's char16_t strings reach the
// desktop's calls intact. Built by the win32 preset, run under Wine by
// wine_test.sh; prints one line per check and exits 1 if any failed.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/handheld_profile.h"
#include "platform/win32/handheld_files.h"
#include "platform/win32/handheld_window.h"
#include "platform/win32/known_folder.h"
#include "platform/wince.h"

namespace {

// Count of failed checks; main prints it and turns it into the exit code.
int Failures = 0;

// Reports and counts a failure but carries on, so one run lists every check.
void Check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++Failures;
}

// Resource ids of the program's resource script (resources/manifest.txt).
constexpr int TitlePicture = 1000;
// Ids repeat across types: FontHeader and ProgramIcon are both 1, told apart by the resource type
// each lookup names.
constexpr int FontHeader = 1;
constexpr int Music = 100;
constexpr int ProgramIcon = 1;

void ScreenMetrics() {
  // The binding's GetSystemMetrics answers the screen size with the handheld's dimensions.
  Check(GetSystemMetrics(SM_CXSCREEN) == platform::kHandheld.width,
        "SM_CXSCREEN is the handheld's");
  Check(GetSystemMetrics(SM_CYSCREEN) == platform::kHandheld.height,
        "SM_CYSCREEN is the handheld's");
#undef GetSystemMetrics
  // After the #undef the name reaches the desktop's own function rather than the binding's
  // replacement, so this icon width is what HandheldSystemMetrics must pass through unchanged.
  const int desktopIcon = GetSystemMetrics(SM_CXICON);
  Check(HandheldSystemMetrics(SM_CXICON) == desktopIcon && desktopIcon > 0,
        "other metrics are the desktop's");
}

void RandomNumbers() {
  DWORD all = 0;
  DWORD none = ~DWORD{0};
  DWORD previous = Random();
  int repeats = 0;
  for (int i = 0; i < 1000; ++i) {
    const DWORD value = Random();
    // OR-ing 1000 draws must set all 32 bits and AND-ing them must clear all 32, so no bit is
    // stuck; a value equal to the one before counts as a repeat.
    all |= value;
    none &= value;
    if (value == previous) ++repeats;
    previous = value;
  }
  Check(all == ~DWORD{0} && none == 0, "Random sets and clears every bit");
  Check(repeats == 0, "Random does not repeat itself");
}

void Resources() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  struct Case {
    int id;
    LPCWSTR type;
    const char* what;
  };
  // The types are char16_t literals passed where the API takes LPCWSTR; a hit must also load and
  // hold more than 4 bytes.
  const Case cases[] = {{TitlePicture, u"LZBITMAP", "LZBITMAP found by a char16_t type"},
                        {FontHeader, u"FONTHDR", "FONTHDR found"},
                        {Music, u"MOD", "MOD found"}};
  for (const Case& c : cases) {
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(c.id), c.type);
    Check(found != nullptr && SizeofResource(instance, found) > 4 &&
              LoadResource(instance, found) != nullptr,
          c.what);
  }
  // TitlePicture exists only as LZBITMAP, so asking for it as MOD shows that the type, not just
  // the id, takes part in the match.
  Check(FindResourceW(instance, MAKEINTRESOURCEW(TitlePicture), u"MOD") == nullptr,
        "a type that is not there is not found");
  // The same id under the standard bitmap type is absent, so LoadBitmapW returns null.
  Check(LoadBitmapW(instance, MAKEINTRESOURCEW(TitlePicture)) == nullptr,
        "no plain bitmap resources");
  Check(LoadIconW(instance, MAKEINTRESOURCEW(ProgramIcon)) != nullptr, "the icon group loads");
  Check(LoadImageW(instance, MAKEINTRESOURCEW(ProgramIcon), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR) !=
            nullptr,
        "the small icon loads");
}

LRESULT TestWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

void Windows() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = TestWindowProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = u"BindingTest";
  Check(RegisterClassW(&windowClass) != 0, "RegisterClassW takes the program's record");

  struct Case {
    DWORD style;
    bool frameless;
    const char* what;
  };
  // A frameless window's client area is the whole requested rectangle, width by height + 4, while
  // a captioned one loses space to its frame.
  const Case cases[] = {
      {WS_VISIBLE | 0x8, true, "a window without a caption has no frame"},
      {WS_VISIBLE | WS_CAPTION, false, "a window with a caption keeps its frame"},
  };
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  // Centre of the work area: for a work area 0..1000 across, middle.x is 500, and a centred window
  // of width w starts at 500 - w/2.
  const POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  for (const Case& c : cases) {
    HWND window = CreateWindowExW(0, u"BindingTest", u"Binding test", c.style, 0, 0,
                                  platform::kHandheld.width, platform::kHandheld.height + 4,
                                  nullptr, nullptr, instance, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    const bool whole = client.right == platform::kHandheld.width &&
                       client.bottom == platform::kHandheld.height + 4;
    Check(window != nullptr && whole == c.frameless, c.what);
    RECT placed{};
    GetWindowRect(window, &placed);
    // Both windows are asked for at (0, 0); the frameless one is expected to be moved to the work
    // area's centre, and the captioned one left at the corner.
    const bool centred = placed.left == middle.x - platform::kHandheld.width / 2 &&
                         placed.top == middle.y - (platform::kHandheld.height + 4) / 2;
    const bool atCorner = placed.left == 0 && placed.top == 0;
    Check(c.frameless ? centred : atCorner,
          c.frameless ? "the frameless window is centred on the work area"
                      : "a window with a caption stays where it was asked");
    // Lookup by class alone and by class and title both find this window while it exists; it is
    // destroyed before the next case makes another of the same class.
    Check(FindWindowW(u"BindingTest", nullptr) == window, "FindWindowW by class");
    Check(FindWindowW(u"BindingTest", u"Binding test") == window, "FindWindowW by class and title");
    DestroyWindow(window);
  }
  Check(FindWindowW(u"HHTaskBar", nullptr) == nullptr, "the desktop has no handheld task bar");
}

void Files() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // The temp folder comes back as wchar_t and is reused as char16_t text; both are 16-bit on
  // Windows.
  std::u16string path(reinterpret_cast<const char16_t*>(folder));
  path += u"binding_test.bin";
  // sizeof bytes is 8, the seven letters and the terminator, and the same 8 bytes must come back.
  const char bytes[] = "seventy";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD moved = 0;
  Check(file != INVALID_HANDLE_VALUE && WriteFile(file, bytes, sizeof bytes, &moved, nullptr) &&
            moved == sizeof bytes,
        "CreateFileW makes a file by a char16_t path");
  CloseHandle(file);
  char back[sizeof bytes] = {};
  file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
  Check(file != INVALID_HANDLE_VALUE && ReadFile(file, back, sizeof back, &moved, nullptr) &&
            std::memcmp(back, bytes, sizeof bytes) == 0,
        "the same path opens it again");
  CloseHandle(file);
  DeleteFileW(reinterpret_cast<const wchar_t*>(path.c_str()));
}

// The handheld's \windows is kept in %LOCALAPPDATA%\DoZeze, made when
// missing. The check points LOCALAPPDATA at a scratch folder of its own.
void UserFolder() {
  wchar_t temporary[MAX_PATH];
  GetTempPathW(MAX_PATH, temporary);
  const std::wstring user = std::wstring(temporary) + L"binding_test_user";
  CreateDirectoryW(user.c_str(), nullptr);
  const std::wstring folder = user + L"\\DoZeze";
  // Removed first so the folder is missing and the mapping below has to make it.
  RemoveDirectoryW(folder.c_str());
  SetEnvironmentVariableW(L"LOCALAPPDATA", user.c_str());

  struct Case {
    const char16_t* handheld;
    std::wstring desktop;
    const char* what;
  };
  // Only a leading \windows component maps, in any letter case and with or without a file after
  // it; \windowsx, a drive-qualified path and a relative path come back unchanged.
  const Case cases[] = {
      {u"\\windows\\DoZeze.hist", folder + L"\\DoZeze.hist", "\\windows\\ file: the user's folder"},
      {u"\\WINDOWS\\a.txt", folder + L"\\a.txt", "\\WINDOWS\\ without case: the user's folder"},
      {u"\\windows", folder, "\\windows itself: the user's folder"},
      {u"\\windowsx\\a.txt", L"\\windowsx\\a.txt", "another folder stays"},
      {u"C:\\windows\\a.txt", L"C:\\windows\\a.txt", "a path with a drive stays"},
      {u"a.txt", L"a.txt", "a relative path stays"},
  };
  for (const Case& c : cases) Check(DesktopFilePath(c.handheld) == c.desktop, c.what);
  const DWORD made = GetFileAttributesW(folder.c_str());
  Check(made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_DIRECTORY) != 0,
        "the user's folder is made when missing");

  const char bytes[] = "history";
  // The binding's CreateFileW maps the handheld path before creating, so the file must turn up
  // inside the scratch folder.
  HANDLE file = CreateFileW(u"\\windows\\binding_test.hist", GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD moved = 0;
  Check(file != INVALID_HANDLE_VALUE && WriteFile(file, bytes, sizeof bytes, &moved, nullptr),
        "CreateFileW writes \\windows\\ into the user's folder");
  CloseHandle(file);
  const std::wstring written = folder + L"\\binding_test.hist";
  Check(GetFileAttributesW(written.c_str()) != INVALID_FILE_ATTRIBUTES,
        "the file is found in the user's folder");
  // Cleanup goes file, then folder, then scratch folder, since RemoveDirectoryW removes only empty
  // directories.
  DeleteFileW(written.c_str());
  RemoveDirectoryW(folder.c_str());
  RemoveDirectoryW(user.c_str());
}

// With LOCALAPPDATA unset or relative, the user's folder is the one the
// system knows (never the desktop's own \windows); one that does not exist
// yet is made, with the folders above it.
void UserFolderFallbacks() {
  wchar_t temporary[MAX_PATH];
  GetTempPathW(MAX_PATH, temporary);
  const std::wstring known = KnownLocalFolder() + L"\\DoZeze";
  const std::wstring missing = std::wstring(temporary) + L"binding_test_missing\\deeper";
  struct Case {
    const wchar_t* value;  // LOCALAPPDATA; null: unset
    std::wstring folder;
    const char* what;
  };
  // A null value deletes the variable; empty and relative values must fall back to the known
  // folder too, while an absolute path that does not exist yet is used and made with its parents.
  const Case cases[] = {
      {nullptr, known, "LOCALAPPDATA unset: the system's known folder"},
      {L"", known, "LOCALAPPDATA empty: the system's known folder"},
      {L"relative", known, "LOCALAPPDATA relative: the system's known folder"},
      {missing.c_str(), missing + L"\\DoZeze", "LOCALAPPDATA missing: made, with its parents"},
  };
  Check(!KnownLocalFolder().empty(), "the system knows the user's local folder");
  wchar_t system[MAX_PATH];
  const UINT systemLength = GetWindowsDirectoryW(system, MAX_PATH);
  // The first systemLength characters of the known path must differ from the Windows directory, so
  // the folder cannot lie inside it.
  Check(systemLength > 0 && known.compare(0, systemLength, system, systemLength) != 0,
        "the known folder is not the desktop's own \\windows");
  for (const Case& c : cases) {
    SetEnvironmentVariableW(L"LOCALAPPDATA", c.value);
    Check(DesktopFilePath(u"\\windows\\DoZeze.hist") == c.folder + L"\\DoZeze.hist", c.what);
    const DWORD made = GetFileAttributesW(c.folder.c_str());
    Check(made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_DIRECTORY) != 0,
          "  and the folder is there");
  }
  RemoveDirectoryW((missing + L"\\DoZeze").c_str());
  RemoveDirectoryW(missing.c_str());
  RemoveDirectoryW((std::wstring(temporary) + L"binding_test_missing").c_str());
}

void Text() {
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE ours{};
  SIZE desktops{};
  // The same seven characters measured as char16_t and as the desktop's wchar_t must give the same
  // extent; a max extent of 0 with null fit and widths asks for the size alone.
  GetTextExtentExPointW(dc, u"Wait...", 7, 0, nullptr, nullptr, &ours);
  GetTextExtentExPointW(dc, L"Wait...", 7, 0, nullptr, nullptr, &desktops);
  Check(ours.cx > 0 && ours.cx == desktops.cx && ours.cy == desktops.cy,
        "text is measured as the desktop measures it");
  RECT box{0, 0, ours.cx, ours.cy};
  Check(ExtTextOutW(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, u"Wait...", 7, nullptr) != FALSE,
        "ExtTextOutW takes the program's text");
  DeleteDC(dc);
}

// The handheld's video-memory probes touch nothing on the desktop: a guard
// page stays armed, and the process's own memory is no video memory.
void MemoryProbes() {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  // A committed read-write page with the guard flag set; a real read or write of it would raise a
  // guard exception and disarm the guard.
  void* guarded = VirtualAlloc(nullptr, system.dwPageSize, MEM_RESERVE | MEM_COMMIT,
                               PAGE_READWRITE | PAGE_GUARD);
  Check(guarded != nullptr, "a guarded page to probe");
  Check(IsBadReadPtr(guarded, 64) && IsBadWritePtr(guarded, 64), "a guarded page is bad");
  MEMORY_BASIC_INFORMATION page{};
  Check(
      VirtualQuery(guarded, &page, sizeof page) == sizeof page && (page.Protect & PAGE_GUARD) != 0,
      "the probes leave its guard armed");
  VirtualFree(guarded, 0, MEM_RELEASE);
  int local = 0;
  // A live stack variable is reported bad too, so the probes answer whether an address is handheld
  // video memory, not whether it is readable.
  Check(IsBadReadPtr(&local, sizeof local) && IsBadWritePtr(&local, sizeof local),
        "the process's own memory is no video memory");
  auto* candidate = reinterpret_cast<void*>(std::uintptr_t{0x08130000});
  Check(IsBadReadPtr(candidate, 640 * 240) && IsBadWritePtr(candidate, 640 * 240),
        "nothing at the handheld's address");
}

int PaintsSeen = 0;

LRESULT CountingWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++PaintsSeen;
  return DefWindowProcW(window, message, wParam, lParam);
}

// Presses OK on the box once it is up.
DWORD WINAPI PressOk(void*) {
  // Up to 200 tries 50 ms apart, about 10 seconds; returns 0 once OK is posted and 1 if the box
  // never appears.
  for (int attempt = 0; attempt < 200; ++attempt) {
    // #32770 is the system's dialog box class, which a message box uses; the title picks out this
    // test's box.
    HWND box = FindWindowW(L"#32770", L"Binding box");
    if (box != nullptr) {
      // Posting does not wait for the main thread, which is inside MessageBoxW's modal loop and
      // handles the click there.
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return 0;
    }
    Sleep(50);
  }
  return 1;
}

// A window made visible waits for its first paint; the box, whose modal loop
// paints the desktop's windows, must leave that paint still waiting.
void MessageBoxKeepsThePendingPaint() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = CountingWindowProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = u"BindingOwner";
  RegisterClassW(&windowClass);
  HWND owner = CreateWindowExW(0, u"BindingOwner", u"Owner", WS_VISIBLE | 0x8, 0, 0,
                               platform::kHandheld.width, platform::kHandheld.height, nullptr,
                               nullptr, instance, nullptr);
  // GetUpdateRect returns nonzero while part of the window is waiting to be painted.
  Check(owner != nullptr && GetUpdateRect(owner, nullptr, FALSE), "a new window awaits its paint");
  HANDLE presser = CreateThread(nullptr, 0, PressOk, nullptr, 0, nullptr);
  const int answer = MessageBoxW(owner, u"Failed.", u"Binding box", MB_ICONWARNING);
  // Starts at 1 so a presser whose exit code cannot be read counts as a failure; 15000 ms outlasts
  // its roughly 10 seconds of polling.
  DWORD pressed = 1;
  WaitForSingleObject(presser, 15000);
  GetExitCodeThread(presser, &pressed);
  CloseHandle(presser);
  Check(answer == IDOK && pressed == 0, "the box came up and OK closed it");
  Check(GetUpdateRect(owner, nullptr, FALSE) != FALSE, "the owner's paint still waits after it");
  const int before = PaintsSeen;
  UpdateWindow(owner);
  // UpdateWindow sends WM_PAINT straight to the procedure when an update region is pending, so
  // exactly one more paint is counted.
  Check(PaintsSeen == before + 1, "UpdateWindow paints it");
  DestroyWindow(owner);
}

}  // namespace

int main() {
  // Ties the header size the wave code passes to the driver to the desktop's own WAVEHDR at
  // compile time.
  static_assert(WAVEHDR_DEVICE_SIZE == sizeof(WAVEHDR), "the desktop's own wave header size");
  ScreenMetrics();
  RandomNumbers();
  Resources();
  Windows();
  Files();
  UserFolder();
  UserFolderFallbacks();
  Text();
  MemoryProbes();
  MessageBoxKeepsThePendingPaint();
  std::printf("%d failed\n", Failures);
  return Failures == 0 ? 0 : 1;
}
