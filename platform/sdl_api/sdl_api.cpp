#include "platform/sdl_api/sdl_api.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <string>

namespace escape {

namespace {
// What the dynamic loader said of its last failure.
std::string loaderError() {
  const char* why = dlerror();
  return why ? why : "not found";
}

// The libraries by the names their packages install them under, the same on every processor.
namespace sonames {
constexpr char Sdl[] = "libSDL2-2.0.so.0";
constexpr char Image[] = "libSDL2_image-2.0.so.0";
constexpr char Ttf[] = "libSDL2_ttf-2.0.so.0";
constexpr char Mixer[] = "libSDL2_mixer-2.0.so.0";
}  // namespace sonames
}  // namespace

void* SharedLibrary_function(const char* soname, const char* name) {
  // Opening a library already open only counts it once more; none is ever closed.
  void* lib = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!lib) throw SharedLibraryError(std::string("cannot load ") + soname + ": " + loaderError());
  dlerror();
  void* fn = dlsym(lib, name);
  if (!fn)
    throw SharedLibraryError(std::string("cannot load ") + name + " from " + soname + ": " +
                             loaderError());
  return fn;
}

}  // namespace escape

// Each function looks itself up on its first call and then calls the library's directly.
#define LAZY_SDL_FUNCTION(library, ret, name, params, args)               \
  extern "C" ret name params {                                            \
    static const auto fn = reinterpret_cast<decltype(&name)>(             \
        escape::SharedLibrary_function(escape::sonames::library, #name)); \
    return fn args;                                                       \
  }
#include "platform/sdl_api/sdl_functions.inc"
#undef LAZY_SDL_FUNCTION
