// The conversion program's outside input: its command line and its level setting files.
// The input is split at zero bytes into arguments; the same bytes are also a level file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BaseLib/Logging.h"
#include "CadConverterProcess/CommandLine.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

const std::filesystem::path& SettingFolder() {
  static const Korvane::Testing::TemporaryFolder folder("korvane-fuzz");
  return folder.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> arguments{"CadConverterProcess"};
  std::string current;
  for (char c : bytes) {
    if (c == '\0') {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  arguments.push_back(current);
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream errors;
  const auto request = Korva::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), errors);
  // Exactly one line on failure; a request always carries valid UTF-8 paths.
  if (!request) {
    const std::string text = errors.str();
    if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1) __builtin_trap();
  } else {
    (void)request->input.ToUTF8();
    (void)request->output.ToUTF8();
  }

  {
    std::ofstream file(SettingFolder() / "FUZZ_LEVEL.txt", std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const auto value = Korva::Log::ReadSettingFileIn(Korva::FS::FilePath(SettingFolder().string()), "FUZZ_LEVEL");
  if (!value || value->size() > 126) __builtin_trap();
  (void)Korva::Log::LevelFromSetting(*value);
  return 0;
}
