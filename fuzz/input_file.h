// Readers that take files get a fuzz input written to one file of a private
// folder, named by its Windows path on drive Z: (the machine's own root).
// The folder lies in memory (/dev/shm) where the machine has it: a file
// opened, written and closed for every input costs less there.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace qvfuzz {

class InputFile {
 public:
  explicit InputFile(const char* name) {
    std::error_code error;
    std::string folder = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
    folder += "/qv-fuzz-input-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    m_sPosix = folder + "/" + name;
    m_sWindows = u"Z:";
    for (const char c : m_sPosix) m_sWindows += c == '/' ? u'\\' : static_cast<char16_t>(c);
  }

  // The file now holds exactly these bytes; answers its Windows path.
  const std::u16string& Write(const uint8_t* data, size_t size) const {
    std::ofstream(m_sPosix, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return m_sWindows;
  }

 private:
  std::string m_sPosix;
  std::u16string m_sWindows;
};

}  // namespace qvfuzz
