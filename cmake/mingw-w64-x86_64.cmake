# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (package
# g++-mingw-w64-x86-64-posix; the posix thread model, since the code uses
# std::thread) and runs the results under Wine (package wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MXV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MXV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MXV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MXV_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MXV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static C and C++ run-time and threads library, so each .exe runs without
# MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest (and gtest_discover_tests) start each .exe through Wine, in a prefix of
# the build folder's own so the user's ~/.wine stays untouched. The overrides
# keep Wine from offering to install Mono and Gecko when it makes the prefix.
# Debian's wine64 loader sits at a fixed address just below the one Windows
# keeps for its shared user data, and the randomly placed heap behind it now
# and then takes that address ("failed to map the shared user data"); without
# address randomisation (setarch -R), where the system allows it, it never does.
find_program(MXV_WINE NAMES wine wine64)
if(MXV_WINE)
  if(NOT MXV_WINEPREFIX)
    set(MXV_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
  endif()
  set(mxv_fixed_layout)
  find_program(MXV_SETARCH setarch)
  if(MXV_SETARCH)
    execute_process(COMMAND ${MXV_SETARCH} -R true RESULT_VARIABLE mxv_setarch_result
      OUTPUT_QUIET ERROR_QUIET)
    if(mxv_setarch_result EQUAL 0)
      set(mxv_fixed_layout ${MXV_SETARCH} -R)
    endif()
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${mxv_fixed_layout}
    env WINEPREFIX=${MXV_WINEPREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml="
    ${MXV_WINE})
endif()
