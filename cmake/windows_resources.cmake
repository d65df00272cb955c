# mxv_windows_resources(target description): on Windows, the program's icon
# (the bundled one) and version information, compiled into the .exe.
function(mxv_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(MXV_RC_ICON ${CMAKE_SOURCE_DIR}/data/Icon/Hardware.ico)
  set(MXV_RC_NAME ${target})
  set(MXV_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
