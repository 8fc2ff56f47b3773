// The graphics state a PCL XL page holds, as a printer keeps it.
#include "host/pclxl/pclxl_page_state.h"

#include <string_view>

namespace qvhost::pclxl {
namespace {

// Tracks what a page has set up so far and refuses operators that lean on something it has not.
// Apply picks a handler by the record's operator name; operators without a handler pass unchanged.
// The handlers share the current graphics, the stack saved by PushGS and the map of defined
// patterns. Records must arrive in stream order, because each one changes what later ones are
// judged against.
constexpr int64_t kIndexedMapping = 1;
constexpr int64_t kSessionPattern = 2;
// Indexed by the ColorDepth value, so BeginImage checks for 0 to 2 before using it.
constexpr int kDepthBits[] = {1, 4, 8};

// Bytes a palette entry takes in a colour space: three for RGB and sRGB.
size_t EntryBytes(uint8_t color_space) { return color_space == 2 || color_space == 6 ? 3 : 1; }

}  // namespace

bool PageState::Apply(Record& record, std::string& error) {
  const std::string_view name = record.name;
  if (name == "BeginPage") return BeginPage(record, error);
  if (name == "EndPage") return EndPage(error);
  if (name == "PushGS") {
    saved_.push_back(graphics_);
    return true;
  }
  if (name == "PopGS") return PopGs(error);
  if (name == "SetColorSpace") return SetColorSpace(record, error);
  if (name == "BeginImage") return BeginImage(record, error);
  if (name == "BeginRastPattern") {
    // The palette check comes first, so a pattern whose palette does not fit is never entered in
    // patterns_.
    if (!BeginImage(record, error)) return false;
    DefinePattern(record);
    return true;
  }
  if (name == "SetBrushSource" || name == "SetPenSource") return SelectPattern(record, error);
  return true;
}

bool PageState::BeginPage(const Record& record, std::string& error) {
  if (in_page_) {
    error = "BeginPage inside the page begun at offset " + std::to_string(page_offset_);
    return false;
  }
  in_page_ = true;
  page_offset_ = record.offset;
  // Graphics and the stack start afresh, but patterns_ is left alone so that session patterns from
  // earlier pages can still be selected.
  graphics_ = Graphics{};
  saved_.clear();
  return true;
}

bool PageState::EndPage(std::string& error) {
  if (!in_page_) {
    error = "EndPage without a BeginPage";
    return false;
  }
  in_page_ = false;
  // A pattern defined without PatternPersistence is stored as 0 and so goes with the page too.
  std::erase_if(patterns_, [](const auto& pattern) { return pattern.second != kSessionPattern; });
  // What the page set ends with it: a stream's state between pages is the
  // default one again.
  graphics_ = Graphics{};
  saved_.clear();
  return true;
}

bool PageState::PopGs(std::string& error) {
  if (saved_.empty()) {
    error = "PopGS without a PushGS on the page";
    return false;
  }
  graphics_ = saved_.back();
  saved_.pop_back();
  return true;
}

bool PageState::SetColorSpace(const Record& record, std::string& error) {
  const Attribute* palette = record.Find("PaletteData");
  const bool has_depth = record.Find("PaletteDepth") != nullptr;
  if ((palette != nullptr) != has_depth) {
    error = "SetColorSpace gives PaletteData and PaletteDepth only together";
    return false;
  }
  // A missing ColorSpace keeps the current one, but the palette is always replaced: without
  // PaletteData the former palette is dropped.
  graphics_.color_space = static_cast<uint8_t>(record.IntOr("ColorSpace", graphics_.color_space));
  graphics_.palette_bytes = palette ? palette->value.elements.size() : 0;
  return true;
}

bool PageState::BeginImage(Record& record, std::string& error) const {
  // Set ahead of the early returns, so direct-colour images get their colour space as well.
  record.color_space = graphics_.color_space;
  if (record.IntOr("ColorMapping", 0) != kIndexedMapping) return true;
  const int64_t depth = record.IntOr("ColorDepth", -1);
  if (depth < 0 || depth > 2) return true;  // the decoder names a bad depth
  // One entry for each possible pixel value: ColorDepth 2 means 8 bits, so 256 entries, or 768
  // bytes in RGB and 256 in gray.
  const size_t wanted = (size_t{1} << kDepthBits[depth]) * EntryBytes(graphics_.color_space);
  if (graphics_.palette_bytes == wanted) return true;
  error = std::string(record.name) + " of indexed " + std::to_string(kDepthBits[depth]) +
          "-bit pixels needs a palette of " + std::to_string(wanted) + " bytes, but the page's colour space has " +
          (graphics_.palette_bytes ? std::to_string(graphics_.palette_bytes) + " bytes" : "no palette");
  return false;
}

void PageState::DefinePattern(const Record& record) {
  const Attribute* id = record.Find("PatternDefineID");
  // Defining an id again overwrites its persistence.
  if (id) patterns_[id->value.Int()] = record.IntOr("PatternPersistence", 0);
}

bool PageState::SelectPattern(const Record& record, std::string& error) const {
  const Attribute* id = record.Find("PatternSelectID");
  // Without a PatternSelectID there is no pattern to look up, so the operator passes.
  if (!id || patterns_.contains(id->value.Int())) return true;
  error = std::string(record.name) + " selects pattern " + std::to_string(id->value.Int()) +
          ", which is not defined on this page";
  return false;
}

}  // namespace qvhost::pclxl
