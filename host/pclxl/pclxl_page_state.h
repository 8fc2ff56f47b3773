// The graphics state a PCL XL page holds, as a printer keeps it: every
// page starts from the defaults at BeginPage, PushGS and PopGS save and
// restore it, and temporary and page patterns end with their page. A job
// that leans on state an earlier page set fails here as it fails on a
// printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/pclxl/pclxl_reader.h"

namespace qvhost::pclxl {

inline constexpr uint8_t kGrayColorSpace = 1;

class PageState {
 public:
  // Takes one operator into the state; false with the reason (without its
  // offset) when the operator needs state the page does not hold. A
  // BeginImage or BeginRastPattern learns the colour space it is drawn in.
  bool Apply(Record& record, std::string& error);

 private:
  struct Graphics {
    uint8_t color_space = kGrayColorSpace;
    size_t palette_bytes = 0;  // 0: the colour space has no palette
  };

  bool BeginPage(const Record& record, std::string& error);
  bool EndPage(std::string& error);
  bool PopGs(std::string& error);
  bool SetColorSpace(const Record& record, std::string& error);
  bool BeginImage(Record& record, std::string& error) const;
  void DefinePattern(const Record& record);
  bool SelectPattern(const Record& record, std::string& error) const;

  bool in_page_ = false;
  size_t page_offset_ = 0;
  Graphics graphics_;
  std::vector<Graphics> saved_;
  std::map<int64_t, int64_t> patterns_;  // defined id -> its persistence
};

}  // namespace qvhost::pclxl
