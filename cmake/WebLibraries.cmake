# The browser build's libraries from outside: the C libraries host/web/build-libs made for
# WebAssembly (VELVANE_WEB_LIBS, its folder; scripts/web passes it), and picojson's one header
# copied on its own, so that the browser build sees nothing else of /usr/include.
set(VELVANE_WEB_LIBS "" CACHE PATH "Folder of the WebAssembly libraries (host/web/build-libs)")
if(NOT EXISTS "${VELVANE_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "no WebAssembly libraries in '${VELVANE_WEB_LIBS}' (run host/web/build-libs)")
endif()
# By full path: emcc reads -lSDL2 and the like as a request for its own ports (downloads).
function(velvane_web_archives out)
  list(TRANSFORM ARGN REPLACE "^(.+)$" "${VELVANE_WEB_LIBS}/lib/lib\\1.a")
  set(${out} ${ARGN} PARENT_SCOPE)
endfunction()
velvane_web_archives(sdl2_archives SDL2_image SDL2_ttf SDL2_mixer freetype SDL2)
velvane_outside_library(sdl2 ${sdl2_archives})
target_include_directories(lib::sdl2 INTERFACE ${VELVANE_WEB_LIBS}/include
                                                ${VELVANE_WEB_LIBS}/include/SDL2)
velvane_web_archives(sqlite_archive sqlite3)
velvane_outside_library(sqlite ${sqlite_archive})
velvane_web_archives(pugixml_archive pugixml)
velvane_outside_library(pugixml ${pugixml_archive})
foreach(lib sqlite pugixml)
  target_include_directories(lib::${lib} INTERFACE ${VELVANE_WEB_LIBS}/include)
endforeach()
configure_file(/usr/include/picojson.h ${CMAKE_BINARY_DIR}/thirdparty/picojson.h COPYONLY)
velvane_outside_library(picojson)
target_include_directories(lib::picojson INTERFACE ${CMAKE_BINARY_DIR}/thirdparty)
velvane_outside_library(curl)    # the page's fetch instead (host/web/HttpClientWeb.cpp)
velvane_outside_library(threads) # the browser build runs on the page's one thread
