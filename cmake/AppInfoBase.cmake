# The app-info document can replace the stage catalogue, so its server is reached over HTTPS.
# Plain http is allowed only to this machine (127.0.0.0/8, [::1], localhost), where the tests
# run their servers. Empty means no server. The game checks the same at run time.
#
# Included by the build; also runs alone, as the tests do:
#   cmake -DVELVANE_APP_INFO_BASE=URL -P cmake/AppInfoBase.cmake
function(velvane_check_app_info_base base)
  if(base STREQUAL "")
    return()
  endif()
  string(TOLOWER "${base}" lower)
  set(octet "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])")
  set(loopback "http://(localhost|127\\.${octet}\\.${octet}\\.${octet}|\\[::1\\])(:[0-9]+)?([/?#]|$)")
  if(lower MATCHES "^https://[^/?#]" OR lower MATCHES "^${loopback}")
    return()
  endif()
  message(FATAL_ERROR "VELVANE_APP_INFO_BASE must be an https:// address (plain http only to "
                      "127.0.0.1, [::1] or localhost): ${base}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  velvane_check_app_info_base("${VELVANE_APP_INFO_BASE}")
endif()
