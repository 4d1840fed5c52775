// Scenario files: any bytes are read into steps or stop at a line with a message.
#include <cstdint>
#include <string_view>

#include "app/run_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  escape::run::Scenario s =
      escape::run::Scenario_parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (s.error && s.error->message.empty()) __builtin_trap();  // an error always says what
  return 0;
}
