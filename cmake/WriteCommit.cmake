# cmake -DSOURCE_DIR=... -DOUTPUT=... [-DCOMMIT=...] [-DGIT=...] -P WriteCommit.cmake
# Writes OUTPUT naming the commit: COMMIT when given, else git's short hash of SOURCE_DIR's
# HEAD with "-dirty" when files differ from it, else nothing. The file is left alone when its
# text would not change.
if(NOT COMMIT AND GIT AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(COMMIT "")
  else()
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain
                    OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND NOT changes STREQUAL "")
      string(APPEND COMMIT "-dirty")
    endif()
  endif()
endif()
string(CONCAT text "// Generated at build time by cmake/WriteCommit.cmake.\n#pragma once\n\n"
       "namespace settings {\n/// Commit the build was made from; empty when unknown.\n"
       "inline constexpr const char* kCommit = \"${COMMIT}\";\n} // namespace settings\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
