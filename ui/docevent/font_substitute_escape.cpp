// The private escape's read and write of the font substitution table, in
// the ANSI code page its callers use.
#include "ui/docevent/font_substitute_escape.h"

#include "framework/base/text_convert.h"
#include "framework/model/device_model_mgr.h"
#include "ui/docevent/font_substitute.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

// Moves the table between the escape's ANSI map and a wide substitution object, which both calls
// build afresh over their own data manager. Read empties the caller's map before filling it; Write
// replaces the object's table and then saves it.
void CDataEscapeFontTable::Read(CDeviceModelMgr& manager, HANDLE printer, EscapeFontTable& table) {
  CDataMgr data;
  data.SetDeviceModelMgr(&manager);
  const std::unique_ptr<CFontSubstitute> substitute = CreateFontSubstitute(&data, printer);
  // Defaults go in before the load, and only for a printer with nothing stored.
  if (!HasStoredFontSubstitutionTable(printer)) substitute->ApplyDefaultTable();
  substitute->LoadTable();
  FontSubstitutionMap wide;
  substitute->GetTable(wide);
  table.clear();
  // Faces that turn into the same ANSI text share one entry, and the last one visited wins.
  for (const auto& [face, device] : wide) table[WideToAnsi(face)] = WideToAnsi(device);
}

void CDataEscapeFontTable::Write(CDeviceModelMgr& manager, HANDLE printer, const EscapeFontTable& table) {
  CDataMgr data;
  data.SetDeviceModelMgr(&manager);
  const std::unique_ptr<CFontSubstitute> substitute = CreateFontSubstitute(&data, printer);
  FontSubstitutionMap wide;
  for (const auto& [face, device] : table) wide[AnsiToWide(face)] = AnsiToWide(device);
  substitute->SetTable(wide);
  substitute->SaveTable();
}

CDataEscapeFontTable& EscapeFontTableAccess() {
  static CDataEscapeFontTable access;
  return access;
}

}  // namespace Qvpf
