// A feature keyword and one of its values.
#pragma once

#include <string>

namespace Qvpf {

struct KeywordValuePair {
  KeywordValuePair(const std::string& keyword, const std::string& value) : keyword(keyword), value(value) {}

  std::string keyword;
  std::string value;
};

}  // namespace Qvpf
