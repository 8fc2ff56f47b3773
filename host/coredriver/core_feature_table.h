// The core printer driver's own printer description of a model, as the host
// plays the core driver: the features with their options and defaults, the
// typed attributes of the description, its features and options, and the
// font substitution table, for the Unidrv core and the PostScript core.
// Read from models/<model>/<model>.core (the format is described at the top
// of models/sample/qvcm5500.core).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <win/windows.h>

namespace qvhost {

enum class CoreKind { kUnidrv, kPostScript };

// A value of EATTRIBUTE_DATATYPE and the value's bytes as the core driver
// hands them out (texts with their terminator, BINARY without).
struct CoreAttribute {
  DWORD type = 0;
  std::vector<BYTE> data;
};
using CoreAttributes = std::map<std::string, CoreAttribute>;

struct CoreOption {
  std::string keyword;
  CoreAttributes attributes;
};

struct CoreFeature {
  std::string keyword;
  std::string default_option;
  std::vector<CoreOption> options;
  CoreAttributes attributes;

  const CoreOption* FindOption(std::string_view option) const;
};

struct CoreDescription {
  std::vector<CoreFeature> features;
  CoreAttributes globals;
  std::vector<std::pair<std::u16string, std::u16string>> font_substitutions;  // TrueType face, device font

  const CoreFeature* FindFeature(std::string_view feature) const;
};

class CoreFeatureTable {
 public:
  // The table of a text; nothing and a message naming the line on the first
  // error.
  static std::optional<CoreFeatureTable> Parse(std::string_view text, std::string& error);
  // The table of a file (a POSIX path); a missing file is an error too.
  static std::optional<CoreFeatureTable> Load(const std::string& path, std::string& error);

  const CoreDescription& Core(CoreKind kind) const { return kind == CoreKind::kUnidrv ? gpd_ : ppd_; }

 private:
  CoreDescription gpd_;
  CoreDescription ppd_;
};

// qvcm5500.core of the sample model's folder (of the sources, or of the
// installation).
std::string SampleCoreTablePath();

}  // namespace qvhost
