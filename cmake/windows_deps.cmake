# Libraries that Debian has for Linux only, built from their Debian source
# packages with the cross compiler. Included before the project's own warning
# options: these sources keep their own.

# expat, the satellites.xml reader: scripts/test-windows.sh fetches Debian's
# source package into the build folder and names its expat/ folder here.
set(MXV_EXPAT_SOURCE_DIR "" CACHE PATH "expat's source folder (the one with CMakeLists.txt)")
if(NOT EXISTS "${MXV_EXPAT_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "The Windows build needs expat's sources: set MXV_EXPAT_SOURCE_DIR "
    "(scripts/test-windows.sh fetches Debian's expat source package).")
endif()
foreach(part TOOLS EXAMPLES TESTS DOCS FUZZERS PKGCONFIG)
  set(EXPAT_BUILD_${part} OFF CACHE BOOL "" FORCE)
endforeach()
set(EXPAT_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(EXPAT_ENABLE_INSTALL OFF CACHE BOOL "" FORCE)
add_subdirectory(${MXV_EXPAT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/expat EXCLUDE_FROM_ALL)
# Debian builds expat with autotools, whose configuration header defines
# XML_DTD as 1, and one of Debian's patches compares its value; expat's CMake
# defines it empty.
set(expat_config ${CMAKE_BINARY_DIR}/expat/expat_config.h)
file(READ ${expat_config} expat_config_text)
string(REPLACE "#define XML_DTD\n" "#define XML_DTD 1\n" expat_config_fixed "${expat_config_text}")
if(NOT expat_config_fixed STREQUAL expat_config_text)
  file(WRITE ${expat_config} "${expat_config_fixed}")
endif()
# A static expat: its header must not declare the functions as DLL imports.
target_compile_definitions(expat INTERFACE XML_STATIC)
target_include_directories(expat INTERFACE ${MXV_EXPAT_SOURCE_DIR}/lib ${CMAKE_BINARY_DIR}/expat)
add_library(EXPAT::EXPAT ALIAS expat)

# GoogleTest from Debian's googletest package, which holds its sources; it
# names its targets GTest::gtest and GTest::gtest_main itself.
if(MXV_WITH_TESTS)
  set(MXV_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source folder")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${MXV_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# chmlib, through which the help viewer reads the help files, where the window
# is built: scripts/test-windows.sh fetches Debian's chmlib source package and
# names its src/ folder here. Its two sources build as they are; on Windows
# they read through the Win32 file functions.
set(MXV_CHMLIB_SOURCE_DIR "" CACHE PATH "chmlib's source folder (the one with chm_lib.c)")
if(MXV_WITH_QT)
  if(NOT EXISTS "${MXV_CHMLIB_SOURCE_DIR}/chm_lib.c")
    message(FATAL_ERROR "The Windows window build needs chmlib's sources: set "
      "MXV_CHMLIB_SOURCE_DIR (scripts/test-windows.sh fetches Debian's chmlib source package).")
  endif()
  enable_language(C)
  add_library(chm STATIC ${MXV_CHMLIB_SOURCE_DIR}/chm_lib.c ${MXV_CHMLIB_SOURCE_DIR}/lzx.c)
  target_compile_definitions(chm PUBLIC WIN32)
  # Its GCC branch takes ffs() from the C library, which MinGW lacks.
  target_compile_definitions(chm PRIVATE ffs=__builtin_ffs)
  # Its files opened by UTF-8 name and shared for reading (see the header).
  set_source_files_properties(${MXV_CHMLIB_SOURCE_DIR}/chm_lib.c PROPERTIES
    COMPILE_OPTIONS "-include;${CMAKE_SOURCE_DIR}/cmake/chmlib_windows.h")
  target_include_directories(chm INTERFACE ${MXV_CHMLIB_SOURCE_DIR})
  set_target_properties(chm PROPERTIES C_EXTENSIONS ON)
endif()
