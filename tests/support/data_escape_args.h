// The private data escape 4608 as `qvhost escape` takes and prints it: each
// block an argument "4608:HEX" (header then data area), each answer a line
// "... block: HEX" of the block as the driver left it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace qvtest {

inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

inline std::string LittleEndian(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// One escape argument: the block header (result, category, command, flags,
// data size) and the data area.
inline std::string EscapeBlock(int category, int command, uint32_t flags = 0, const std::string& data = {}) {
  const std::string header = LittleEndian(0, 4) + LittleEndian(category, 2) + LittleEndian(command, 2) +
                             LittleEndian(flags, 4) + LittleEndian(static_cast<uint32_t>(data.size()), 4);
  return "4608:" + Hex(header + data);
}

// A block as the driver left it.
struct EscapeAnswer {
  int32_t result = 0;
  uint32_t size = 0;
  std::string data;
};

inline std::vector<EscapeAnswer> EscapeAnswers(const std::string& out) {
  std::vector<EscapeAnswer> answers;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find("block: ");
    if (at == std::string::npos) continue;
    const std::string hex = line.substr(at + 7);
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    if (bytes.size() < 16) continue;
    EscapeAnswer answer;
    for (int i = 0; i < 4; ++i) {
      answer.result |= static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i));
      answer.size |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[12 + i])) << (8 * i);
    }
    answer.data = bytes.substr(16);
    answers.push_back(answer);
  }
  return answers;
}

inline std::vector<int32_t> EscapeResults(const std::vector<EscapeAnswer>& answers) {
  std::vector<int32_t> results;
  for (const EscapeAnswer& answer : answers) results.push_back(answer.result);
  return results;
}

}  // namespace qvtest
