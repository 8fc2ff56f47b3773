// The interpreter of the layout's root: besides what every interpreter
// answers, the resource modules and the entries of the two property sheets.
#pragma once

#include <string>

#include "framework/description/dxd_interpreter.h"

namespace Qvpf {

class CRootInterpreter : public CDXDInterpreter {
 public:
  using CDXDInterpreter::CDXDInterpreter;

  // Type id 0.
  bool CanInterpret(const CLayoutInfo& entry) const override;
  // The "*Name:" of every option of "RESDLL", sorted, without duplicates;
  // false without "RESDLL".
  virtual bool EnumResourceModules(LayoutNames& modules);
  // Kinds "String" and "Layout"; false for another kind.
  virtual bool GetDefaultResourceModule(const std::string& kind, std::u16string& module);
  // Sheet kinds "DOCPROP" and "DEVPROP"; another kind throws
  // std::invalid_argument, a sheet without hierarchy answers false.
  // Every level-1 entry of the sheet, nested ones included, sorted.
  virtual bool EnumTopLevels(const std::string& sheet, LayoutNames& names);
  // The "*Tab:" statements directly in the sheet's hierarchy, in description
  // order.
  virtual bool EnumTabs(const std::string& sheet, LayoutNames& names);

 private:
  bool FindHierarchy(const std::string& sheet, const char* operation, DDNodeRef& node);
};

}  // namespace Qvpf
