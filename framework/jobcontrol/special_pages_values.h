// The numbers the stored special pages keep in place of option keywords:
// each option's "*Value:", gathered per value group from the options of one
// or two features (the front and the back cover's paper share a group).
// Paper sizes keep 16 bits, every other group 8.
#pragma once

#include <array>
#include <map>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

enum class SpecialPagesValueGroup {
  kCoverOption,
  kPaperSize,
  kPaperColor,
  kPaperType,
  kCoverPrinting,
  kInsertOption,
  kDuplex,
  kInserterTray,
  kUnits,
};
inline constexpr size_t kSpecialPagesValueGroupCount = 9;

class CSpecialPagesValueTables {
 public:
  // Adds or replaces the numbers of the description's options, never
  // removes one: a later option with the same number wins, an option
  // without "*Value:" is left out.
  void Build(IDeviceModelMgr& manager);

  // The option of the number; "" for a number no option carries.
  std::string Keyword(SpecialPagesValueGroup group, WORD number) const;
  // The smallest number whose option is the keyword; 0 for none.
  WORD Number(SpecialPagesValueGroup group, const std::string& keyword) const;

 private:
  std::array<std::map<WORD, std::string>, kSpecialPagesValueGroupCount> m_tables;
};

}  // namespace Qvpf
