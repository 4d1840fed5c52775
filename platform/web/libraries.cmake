# The libraries of the browser build, as the same targets the desktop build finds: SDL2 with
# SDL2_ttf, SDL2_mixer, SDL2_image and FreeType, SQLite and the JSON headers, all from the prefix
# scripts/web-deps.sh built (ESCAPE_WEB_DEPS). The archives are named by path: a `-lSDL2_mixer`
# would make the compiler fetch its own port instead.
set(ESCAPE_WEB_DEPS "" CACHE PATH "prefix of the browser build's libraries (scripts/web-deps.sh)")
if(NOT EXISTS "${ESCAPE_WEB_DEPS}/done")
  message(FATAL_ERROR "ESCAPE_WEB_DEPS='${ESCAPE_WEB_DEPS}' holds no built libraries: "
                      "configure with -DESCAPE_WEB_DEPS=$(scripts/web-deps.sh), as `make web` does")
endif()
set(lib ${ESCAPE_WEB_DEPS}/lib)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${ESCAPE_WEB_DEPS}/include)

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE ${ESCAPE_WEB_DEPS}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${lib}/libsqlite3.a)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${ESCAPE_WEB_DEPS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${lib}/libSDL2_ttf.a ${lib}/libfreetype.a ${lib}/libSDL2_mixer.a ${lib}/libSDL2_image.a
  ${lib}/libSDL2.a)

# Exceptions are part of the game's error handling (content errors, the runner's failures).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB)

# emcmake adds an option of older Node versions to the emulator, which Node 20 refuses.
list(REMOVE_ITEM CMAKE_CROSSCOMPILING_EMULATOR --experimental-wasm-threads)
