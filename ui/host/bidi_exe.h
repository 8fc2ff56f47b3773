// The outside device-status program the description may name ("*BidiEXE:")
// and the printer's per-user key "Printer Bidi" it reads: the values it
// needs before it starts, and the count of document sheets the user has
// open for the printer. Failures are false answers; nothing here shows a
// message.
//
// The key holds the SNMP community name in clear ("SNMPCNString") because
// the outside program reads it there; it lives below HKEY_CURRENT_USER, so
// only the user who opened the sheet can read it.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDataMgr;

// The printer whose per-user key the counter and the tool's values live in.
struct CBidiKeyHolder {
  HANDLE printer = nullptr;
  std::u16string subKey = u"Printer Bidi";
};

class CBidiExe {
 public:
  virtual ~CBidiExe() = default;
  // Starts the tool for the printer, with " -u" after the quoted printer
  // name when `uninstall` is set; true when the shell started it. A printer
  // name holding a quotation mark cannot be passed as one argument and is
  // refused.
  virtual bool Run(bool uninstall);

  HANDLE GetPrinter() const { return m_hPrinter; }
  const std::u16string& GetPrinterName() const { return m_printerName; }
  const std::u16string& GetToolPath() const { return m_toolPath; }

 private:
  friend bool FindBidiTool(CBidiExe& tool, CDataMgr& dataMgr);

  HANDLE m_hPrinter = nullptr;
  std::u16string m_printerName;
  std::u16string m_toolPath;
};

// Fills the tool from the printer of the data manager; false when the
// printer, its name, its description or a usable "*BidiEXE:" is missing.
// The tool is a program of the driver's own folder, named by a bare file
// name: a separator or ".." in the value would start a program elsewhere.
bool FindBidiTool(CBidiExe& tool, CDataMgr& dataMgr);

// Writes the tool's values (address, community name, data file, device
// module, help file and topic, polling interval) in that order, stopping at
// the first that cannot be read or written.
bool RegisterBidiSettings(const CBidiKeyHolder& key, CDataMgr& dataMgr);

// The open-sheet counter: a missing value counts as 0, and a counter at 0
// is not lowered (false, nothing written).
bool IncrementBidiReference(const CBidiKeyHolder& key);
bool DecrementBidiReference(const CBidiKeyHolder& key);

}  // namespace Qvpf
