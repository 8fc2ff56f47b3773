// What every page, dialog and control knows of its sheet: printer, rights
// and how the sheet was opened.
#include "ui/host/system_ui_info.h"

#include <utility>

#include <win/winspool.h>

#include "framework/base/driver_info.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/sheet_invocation.h"

namespace Qvpf {
namespace {

bool IsEditableSheet(const OEMUIPSPARAM& params, DWORD sheetKind) {
  // The same bit means different things on the two sheets, so the kind picks the mask. With flags
  // 0x20 a document sheet is locked, while a device sheet, tested against 0x01, stays editable.
  const DWORD forbidden = sheetKind == kSheetDocument ? kDocumentNoPermission : kDeviceNoPermission;
  return (params.dwFlags & forbidden) == 0;
}

std::u16string PrinterNameOf(HANDLE printer) {
  PrinterInfoQuery query(printer);
  // The level must match the PRINTER_INFO_4W cast below.
  query.level = 4;
  if (!QueryPrinterInfo(query)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get());
  // The name lies in the query's buffer, so it is copied into a string before `query` goes out of
  // scope.
  return info->pPrinterName == nullptr ? std::u16string() : std::u16string(info->pPrinterName);
}

}  // namespace

CSystemUIInfo::CSystemUIInfo(HANDLE comPropSheet, const OEMUIPSPARAM* params, PFNCOMPROPSHEET comPropSheetFunction,
                             DWORD sheetKind)
    : m_sheetKind(sheetKind), m_hComPropSheet(comPropSheet), m_pfnComPropSheet(comPropSheetFunction) {
  // Without parameters the defaults stand: no printer, an empty name, and an editable sheet.
  if (params == nullptr) return;
  m_params = *params;
  m_hasParams = true;
  m_hPrinter = params->hPrinter;
  if (params->pPrinterName != nullptr) m_printerName = params->pPrinterName;
  m_editable = IsEditableSheet(*params, sheetKind);
}

CSystemUIInfo::CSystemUIInfo(HANDLE printer, std::u16string printerName)
    : m_hPrinter(printer), m_printerName(std::move(printerName)) {}

bool CSystemUIInfo::GetHelpFile(std::u16string& path) const {
  path = FindDriverDependentFile(m_hPrinter, u".chm");
  return !path.empty();
}

DWORD CSystemUIInfo::GetUIHostKind(HWND owner, DWORD* extra) {
  // The source is looked up while the kind is still kHostUnknown; after that the stored kind and
  // extra value answer, and `owner` no longer matters. Sheet type 0 is a device sheet, 1 a
  // document sheet with the user-default flag, 2 one without it, and 3 a sheet without parameters.
  if (m_hostKind == kHostUnknown) {
    DWORD sheetType = 0;
    if (!m_hasParams)
      sheetType = 3;
    else if (m_sheetKind == kSheetDocument)
      sheetType = (m_params.dwFlags & kDocumentUserDefault) != 0 ? 1 : 2;
    m_hostKind = GetSheetInvocationSource(owner, GetPrinterDriverName(m_hPrinter), sheetType, &m_hostKindExtra);
  }
  if (extra != nullptr) *extra = m_hostKindExtra;
  return m_hostKind;
}

CPrintingUIInfo::CPrintingUIInfo(HANDLE printer) : CSystemUIInfo(printer, PrinterNameOf(printer)) {}

}  // namespace Qvpf
