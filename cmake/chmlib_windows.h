/* Forced into chmlib's sources where the Windows build compiles them
 * (cmake/windows_deps.cmake). chmlib opens a help file with CreateFileA and no
 * sharing: a second reader of the same file (a help window not yet gone, the
 * system's own help viewer) is refused, and a name outside the system's code
 * page cannot be opened at all. Here it opens the name as UTF-8, shared for
 * reading, as the help file reader passes it. */
#ifndef MXV_CHMLIB_WINDOWS_H
#define MXV_CHMLIB_WINDOWS_H

#include <stdlib.h>
#include <windows.h>

static HANDLE mxv_chm_open_shared(LPCSTR name, DWORD access, DWORD share,
                                  LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                  DWORD flags, HANDLE templ) {
  HANDLE file = INVALID_HANDLE_VALUE;
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, NULL, 0);
  WCHAR* wide;
  (void)share;
  if (length <= 0) return INVALID_HANDLE_VALUE;
  wide = (WCHAR*)malloc(sizeof(WCHAR) * (size_t)length);
  if (wide == NULL) return INVALID_HANDLE_VALUE;
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide, length) == length) {
    file = CreateFileW(wide, access, FILE_SHARE_READ | FILE_SHARE_DELETE, security, disposition,
                       flags, templ);
  }
  free(wide);
  return file;
}
#define CreateFileA mxv_chm_open_shared

#endif
