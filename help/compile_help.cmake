# Compiles one language's help into OUTPUT: the sources and the shared files are
# staged in WORK_DIR (chmcmd writes beside its project), then compiled there.
# chmcmd reports failures only in its output, so the result is checked here.
#   cmake -DCHMCMD=... -DSOURCE_DIR=... -DCOMMON_DIR=... -DWORK_DIR=... -DOUTPUT=... -P compile_help.cmake
get_filename_component(name ${OUTPUT} NAME)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB common ${COMMON_DIR}/*)
file(GLOB sources ${SOURCE_DIR}/*)
file(COPY ${common} ${sources} DESTINATION ${WORK_DIR})

execute_process(COMMAND ${CHMCMD} MXV316Config.hhp
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK_DIR}/${name})
  message(FATAL_ERROR "chmcmd did not write ${name}:\n${log}")
endif()
# A page that links to a file the project lacks would show a broken link.
if(log MATCHES "couldn't find")
  message(FATAL_ERROR "The help of ${name} links to a missing file:\n${log}")
endif()
file(COPY_FILE ${WORK_DIR}/${name} ${OUTPUT})
