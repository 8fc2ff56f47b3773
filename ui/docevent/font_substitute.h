// Which device font of the printer replaces each installed TrueType font
// when printing. Under the Unidrv core the table is the driver's own and
// lives in printer data ("FontSubTable", "FontSubTableSize"), where the
// render plug-in reads it; under the PostScript core each substitution is
// the core driver's, read and written through its helper.
//
// Results are HRESULT-style: 0 (S_OK), E_FAIL, or 1 where GetSubstitute
// says so. Names are UTF-16.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class IDataMgr;
class IDeviceModelMgr;

using FontNames = std::vector<std::u16string>;
// TrueType font name -> device font display name, ordered by UTF-16 unit.
using FontSubstitutionMap = std::map<std::u16string, std::u16string>;

// A device context of the desktop window, released when it ends.
class DesktopDc {
 public:
  DesktopDc();
  ~DesktopDc();
  DesktopDc(const DesktopDc&) = delete;
  DesktopDc& operator=(const DesktopDc&) = delete;
  HDC get() const { return m_hDC; }

 private:
  HDC m_hDC;
};

class CFontSubstitute {
 public:
  CFontSubstitute(IDataMgr* dataManager, HANDLE printer);
  virtual ~CFontSubstitute();
  CFontSubstitute(const CFontSubstitute&) = delete;
  CFontSubstitute& operator=(const CFontSubstitute&) = delete;

  // The no-substitution label first, then the device fonts.
  virtual HRESULT GetDeviceFonts(FontNames& fonts);
  // The installed TrueType faces appended; E_FAIL, nothing added, when
  // there are none.
  virtual HRESULT GetTrueTypeFonts(FontNames& fonts);
  virtual HRESULT GetSubstitute(const std::u16string& trueTypeFont, std::u16string& deviceFont);
  virtual HRESULT SetSubstitute(const std::u16string& trueTypeFont, const std::u16string& deviceFont);
  virtual void SaveTable();
  virtual void LoadTable();
  // The description's defaults for the installed faces, saved when any.
  virtual void ApplyDefaultTable();
  // The table copied into `table` (its content replaced).
  virtual void GetTable(FontSubstitutionMap& table);
  // The table becomes `table`, whose storage is used up.
  virtual void SetTable(FontSubstitutionMap& table);
  virtual void AddTrueTypeFont(const std::u16string& name);
  // Lists the fonts; the base only sorts the TrueType list, each name once.
  virtual void EnumerateFonts();

 protected:
  IDeviceModelMgr* Manager() const;
  // The display name of "DontSubstiture"; false when it cannot be read.
  bool NoSubstitutionLabel(std::u16string& label) const;
  HDC DesktopContext() const { return m_Desktop.get(); }

  IDataMgr* m_pDataMgr;  // borrowed
  HANDLE m_hPrinter;     // borrowed
  FontNames m_TrueTypeFonts;

 private:
  DesktopDc m_Desktop;
};

// The PostScript core's: the core driver keeps the substitutions; the
// device fonts are the families of the printer's information context.
class CFontSubstitutePS : public CFontSubstitute {
 public:
  CFontSubstitutePS(IDataMgr* dataManager, HANDLE printer);
  ~CFontSubstitutePS() override;

  HRESULT GetDeviceFonts(FontNames& fonts) override;
  HRESULT GetSubstitute(const std::u16string& trueTypeFont, std::u16string& deviceFont) override;
  HRESULT SetSubstitute(const std::u16string& trueTypeFont, const std::u16string& deviceFont) override;
  // Sets a printer feature the core driver maps to its own again, which
  // makes it write its printer settings, the substitutions among them.
  void SaveTable() override;
  void EnumerateFonts() override;
  virtual void AddDeviceFont(const std::u16string& name);

 private:
  HDC m_hInfoDC = nullptr;
  FontNames m_DeviceFonts;
};

// The Unidrv core's: the table is the driver's, kept in printer data; a
// device font is a "*DeviceFont:" of the description with a "*VFMName:",
// shown by its display name and stored by that value.
class CFontSubstituteUni : public CFontSubstitute {
 public:
  using CFontSubstitute::CFontSubstitute;

  // E_FAIL when the description's device fonts or a display name cannot be
  // read; the names read so far stay.
  HRESULT GetDeviceFonts(FontNames& fonts) override;
  // 0 with the display name of the table's entry; otherwise the
  // no-substitution label, 1 when it was read.
  HRESULT GetSubstitute(const std::u16string& trueTypeFont, std::u16string& deviceFont) override;
  // The label removes the font from the table; nothing is stored until
  // SaveTable.
  HRESULT SetSubstitute(const std::u16string& trueTypeFont, const std::u16string& deviceFont) override;
  void SaveTable() override;
  // Adds the stored pairs; a font already in the table keeps its entry.
  void LoadTable() override;
  void ApplyDefaultTable() override;
  void GetTable(FontSubstitutionMap& table) override;
  void SetTable(FontSubstitutionMap& table) override;
  void EnumerateFonts() override;

 private:
  FontSubstitutionMap m_Table;
};

// The direction of ListDeviceFonts.
inline constexpr DWORD kDisplayNameToVfmName = 0;
inline constexpr DWORD kVfmNameToDisplayName = 1;

// The description's device fonts that have a "*VFMName:", as a map in
// `direction`; E_FAIL when the list or a display name cannot be read (what
// was listed stays).
HRESULT ListDeviceFonts(IDeviceModelMgr& manager, std::map<std::u16string, std::u16string>& fonts, DWORD direction);

// "PluginType" "PScript" gives the PostScript kind, anything else the
// Unidrv kind; the fonts are enumerated before it is returned.
std::unique_ptr<CFontSubstitute> CreateFontSubstitute(IDataMgr* dataManager, HANDLE printer);

// Whether the printer holds a stored table ("FontSubTable").
bool HasStoredFontSubstitutionTable(HANDLE printer);

}  // namespace Qvpf
