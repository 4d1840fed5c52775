// Content files: any bytes load or are refused with a ContentError; content that loads makes
// its root clip and plays a second of frames.
#include <cstdint>
#include <string>

#include "platform/content.h"
#include "platform/stage.h"
#include "settings.h"

using namespace escape;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Beside the shipped files, so that their sounds and font resolve.
  static const std::string path = std::string(settings::kAssetsDir) + "/fuzzed.json";
  Library lib;
  try {
    Library_loadText(lib, std::string(reinterpret_cast<const char*>(data), size), path);
    Library_validate(lib);
  } catch (const ContentError&) {
    return 0;
  }
  Stage stage(lib);
  stage.createRoot()->playFrom(1);
  stage.advance(1000);
  return 0;
}
