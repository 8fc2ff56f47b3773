// The description readers take files, so a fuzz input is written to one file
// of a private folder and named by its Windows path on drive Z: (the
// machine's own root).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qvfuzz {

class DescriptionInputFile {
 public:
  explicit DescriptionInputFile(const char* name) {
    char folder[] = "/tmp/qv-description-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    m_sPosix = std::string(folder) + "/" + name;
    m_sWindows = u"Z:";
    for (const char c : m_sPosix) m_sWindows += c == '/' ? u'\\' : static_cast<char16_t>(c);
  }

  // The file now holds exactly these bytes; answers its Windows path.
  const std::u16string& Write(const uint8_t* data, size_t size) const {
    std::ofstream(m_sPosix, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    return m_sWindows;
  }

 private:
  std::string m_sPosix;
  std::u16string m_sWindows;
};

}  // namespace qvfuzz
