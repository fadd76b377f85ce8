// SPDX-License-Identifier: MIT
// The --settings TOML file, read over the built-in defaults.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz_bytes.h"
#include "platform/device/settings.h"

namespace {

// One file per process, rewritten for every input and removed at exit.
struct InputFile {
  std::string path = "/tmp/ricochet-fuzz-settings-XXXXXX";
  InputFile() {
    const int fd = ::mkstemp(path.data());
    fuzz::Require(fd >= 0, "cannot make the temporary settings file");
    ::close(fd);
  }
  ~InputFile() { ::unlink(path.c_str()); }
};

const std::string& InputPath() {
  static const InputFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = InputPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  fuzz::Require(f != nullptr, "cannot write the temporary settings file");
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  platform::Settings settings;
  std::string error;
  const bool ok = platform::LoadSettingsFile(path, settings, error);
  // A refusal always says where and why.
  if (!ok) fuzz::Require(error.rfind(path, 0) == 0, "a refusal that does not name the file");
  return 0;
}
