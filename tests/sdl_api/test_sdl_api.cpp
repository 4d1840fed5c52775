// SDL2, SDL2_image and SDL2_ttf are mapped only once something draws: a headless run and a
// content check leave them out, a screenshot brings in what it draws with.
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command.h"
#include "platform/sdl_api/sdl_api.h"
#include "platform/temp_dir.h"

namespace escape {
namespace {

// Whether the library `soname` is mapped into this process (asking loads nothing).
bool mapped(const char* soname) {
  void* lib = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
  // A successful RTLD_NOLOAD lookup still adds a reference to the library, so it is given back
  // here; otherwise each question would pin the library in the process. After this, the pointer is
  // only compared with null.
  if (lib) dlclose(lib);
  return lib != nullptr;
}

const char* const kSdlLibraries[] = {"libSDL2-2.0.so.0", "libSDL2_image-2.0.so.0",
                                     "libSDL2_ttf-2.0.so.0", "libSDL2_mixer-2.0.so.0"};

std::string scenario(const TempDir& dir, const std::string& name, const std::string& lines) {
  std::string path = dir / name;
  // The stream is a temporary that closes at the end of this statement, so the scenario is fully
  // on disk before a command opens the path.
  std::ofstream(path) << lines;
  return path;
}

// The order matters: mappings belong to the whole process and outlast the command that caused
// them, so the runs that draw nothing must be checked before the screenshot. For the same reason,
// a test that draws earlier in the same process would break the first half.
TEST(SdlApi, test_the_libraries_load_with_the_first_screenshot_not_before) {
  TempDir dir;
  std::string play = scenario(dir, "play.scn",
                              "until label root == \"a2\"\nclick play_btn\nwait 2000\n"
                              "expect exists root == true\n");
  ASSERT_EQ(Run_command.main({play}), 0);
  ASSERT_EQ(Check_command.main({}), 0);
  for (const char* lib : kSdlLibraries)
    EXPECT_FALSE(mapped(lib)) << lib << " is mapped by a run that draws nothing";

  std::string png = dir / "stage.png";
  std::string shot =
      scenario(dir, "shot.scn", "until label root == \"a2\"\nscreenshot " + png + "\n");
  ASSERT_EQ(Run_command.main({shot}), 0);
  EXPECT_GT(std::filesystem::file_size(png), 0u);
  for (const char* lib : {"libSDL2-2.0.so.0", "libSDL2_image-2.0.so.0", "libSDL2_ttf-2.0.so.0"})
    EXPECT_TRUE(mapped(lib)) << lib << " is not mapped after a screenshot with texts";
  EXPECT_FALSE(mapped("libSDL2_mixer-2.0.so.0")) << "a screenshot plays no sound";
}

TEST(SdlApi, test_a_library_or_function_that_cannot_load_is_named) {
  struct Case {
    const char* soname;
    const char* function;
    std::vector<std::string> named;  // what the error must name
  };
  // The first case fails at the library, so only its name is required in the error. The second
  // opens libc but finds no such function, so the message must hold both names.
  const Case cases[] = {
      {"libescape-no-such-library.so.0", "f", {"libescape-no-such-library.so.0"}},
      {"libc.so.6", "escape_no_such_function", {"escape_no_such_function", "libc.so.6"}},
  };
  for (const Case& c : cases) {
    try {
      SharedLibrary_function(c.soname, c.function);
      ADD_FAILURE() << c.soname << " " << c.function << " loaded";
    } catch (const SharedLibraryError& e) {
      for (const std::string& n : c.named)
        EXPECT_NE(std::string(e.what()).find(n), std::string::npos) << e.what();
    }
  }
  // The cast must match the real signature, no arguments and a C string result, because the lookup
  // yields an untyped address. Comparing with the directly linked call shows that the address is
  // the function asked for.
  auto version = reinterpret_cast<const char* (*)()>(
      SharedLibrary_function("libc.so.6", "gnu_get_libc_version"));
  EXPECT_STREQ(version(), gnu_get_libc_version());
}

}  // namespace
}  // namespace escape
