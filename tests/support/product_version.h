// The product version the build compiles into the string module's version
// resource, read from the resource script's PRODUCTVERSION line ("1.0.0.0");
// empty when the line is missing. For test programs built with
// QV_SOURCE_DIR.
#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace qvtest {

inline std::string ScriptProductVersion() {
  std::ifstream script(QV_SOURCE_DIR "/resources/qvstr.rc");
  std::stringstream text;
  text << script.rdbuf();
  std::smatch found;
  const std::string all = text.str();
  if (!std::regex_search(all, found, std::regex(R"(PRODUCTVERSION (\d+),(\d+),(\d+),(\d+))"))) return "";
  return found[1].str() + "." + found[2].str() + "." + found[3].str() + "." + found[4].str();
}

}  // namespace qvtest
