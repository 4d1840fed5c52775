# The game page (`make web`): the game compiled to WebAssembly, with the content (assets/) and
# the level files (levels/) packed beside it, finished by web/finish_page.py into ESCAPE_WEB_OUT
# (hashed file names, index.html, the service worker, the manifest and icons, compressed copies).
set(ESCAPE_WEB_OUT "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH "where the game page is written")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE ESCAPE_PAGE_CONTENT CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/assets/fonts/*
     ${CMAKE_SOURCE_DIR}/assets/sounds/* ${CMAKE_SOURCE_DIR}/levels/*.json)
set(ESCAPE_PAGE_FILES ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js
    ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/finish_page.py)

# The script helpers SDL's audio needs on a page; read from a file, as the link line would
# otherwise have to carry their `$` through two layers of quoting.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/page_library_funcs.json
     "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

add_executable(escape_page ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
target_link_libraries(escape_page PRIVATE escape_app escape_web)
set_target_properties(escape_page PROPERTIES
  OUTPUT_NAME index SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page
  LINK_DEPENDS "${ESCAPE_PAGE_CONTENT};${CMAKE_SOURCE_DIR}/platform/web/web_page.js")
target_link_options(escape_page PRIVATE
  -sENVIRONMENT=web
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/page_library_funcs.json"
  "-sEXPORTED_FUNCTIONS=[_main,_escape_query,_escape_measure,_escape_in_front,_malloc]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall]"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/web_page.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/levels@/levels"
  "SHELL:--exclude-file *.py" "SHELL:--exclude-file *.cpp" "SHELL:--exclude-file *.h"
  "SHELL:--exclude-file *.txt")
# The page is written again whenever the game is linked again or a page file changed (and when
# it is missing).
add_custom_command(OUTPUT ${ESCAPE_WEB_OUT}/index.html
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/finish_page.py ${CMAKE_BINARY_DIR}/page
          ${CMAKE_SOURCE_DIR}/web ${ESCAPE_WEB_OUT}
  DEPENDS escape_page $<TARGET_FILE:escape_page> ${ESCAPE_PAGE_FILES}
  COMMENT "Writing the game page into ${ESCAPE_WEB_OUT}"
  VERBATIM)
add_custom_target(escape_page_files ALL DEPENDS ${ESCAPE_WEB_OUT}/index.html)
