// The base of every DEVMODE-item adapter: an object that turns the integer,
// text or font of one or more 16-bit item ids into feature options of a
// device model manager and back. The base fixes the value kind at
// construction and turns narrow-text, pooled-text and size requests into the
// wide-text operations that the concrete adapters supply.
//
// Results: S_OK, E_FAIL, or a status passed through from the manager (a
// feature fixed by customization refuses a different option with 1).
#pragma once

#include <list>
#include <set>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/model/device_model_mgr.h"

namespace Qvpf {

// Value kinds of an item.
enum DdmValueKind : LONG {
  kDdmPickOne = 0,  // a feature whose options map to integers
  kDdmInteger = 1,  // the option text is the decimal number itself
  kDdmText = 2,
  kDdmFont = 3,   // LOGFONT
  kDdmMixed = 4,  // kind and size answered per id
};

// Value type codes answered by GetValueType.
constexpr DWORD kDdmTypeInteger = 0;
constexpr DWORD kDdmTypeText = 1;
constexpr DWORD kDdmTypeFont = 2;

using DdmIdList = std::vector<DdmItemId>;
using DdmValueList = std::list<LONG>;

// The feature's current option in `devmode` (null: the bound DEVMODE), as
// the manager's GetCurrentOptionEx gives it.
HRESULT ReadDdmFeature(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const char* feature,
                       std::string& option);
// True when the feature reads and holds the option.
bool DdmFeatureIs(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const char* feature,
                  const char* option);
// The first value of an option's attribute, as ParseNumber reads it.
bool ReadOptionNumber(CDeviceModelMgr* manager, const std::string& feature, const std::string& option,
                      const char* attribute, LONG& value);

class CDdmAdapter {
 public:
  // `size` is a byte count for texts (wide characters), ignored for the
  // integer and font kinds.
  CDdmAdapter(CDeviceModelMgr* manager, LONG kind, DWORD size);
  virtual ~CDdmAdapter() = default;
  CDdmAdapter(const CDdmAdapter&) = delete;
  CDdmAdapter& operator=(const CDdmAdapter&) = delete;

  // True when AddServedIds reports the id.
  virtual bool IsSupportedId(DdmItemId id);
  virtual HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value);
  virtual HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value);
  // A text item only: at most `length` characters of `text` (and never past
  // its terminator); refused when the length or the text is longer than the
  // item holds.
  virtual HRESULT SetFromText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCSTR text, DWORD length);
  // The current text, kept by the adapter: the pointer lives as long as it.
  virtual HRESULT GetOptionValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCWSTR* text);
  // A caller whose `length` is below the item's capacity learns it in
  // `length` with E_FAIL; otherwise the text, cut to `length` characters.
  virtual HRESULT GetAsText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPSTR buffer, DWORD* length);
  virtual HRESULT SetLogFontW(DdmItemId id, const LOGFONTW& font);
  virtual HRESULT SetLogFontA(DdmItemId id, const LOGFONTA& font);
  virtual HRESULT GetLogFontW(DdmItemId id, LOGFONTW* font);
  virtual HRESULT GetLogFontA(DdmItemId id, LOGFONTA* font);
  // Appends the ids the adapter serves.
  virtual void AddServedIds(DdmIdList& ids) = 0;
  // The value size (characters for texts); the type code into `type`.
  virtual DWORD GetValueType(DdmItemId id, DWORD* type);
  // Appends the values the item may take; false when it has no list.
  virtual bool GetValueList(DdmItemId id, DdmValueList& values);
  virtual HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text);
  virtual HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text);
  // The item's feature keyword ("" for fixed adapters), kind and size in
  // bytes (wide characters for texts).
  virtual bool GetTrayValueType(DdmItemId id, std::string& keyword, LONG& kind, DWORD& bytes);
  virtual bool HasOption(const std::string& feature, const std::string& option);

 protected:
  CDeviceModelMgr* Manager() const { return m_pManager; }
  // The feature's current option in `devmode` (null: the bound DEVMODE).
  HRESULT ReadFeature(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, std::string& option);
  HRESULT SetFeature(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, const std::string& option);
  // Where a rule ignores the setting's result: S_OK whatever the manager said.
  HRESULT SetIgnoringResult(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, const char* option);
  bool FeatureIs(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, const char* option) {
    return DdmFeatureIs(m_pManager, devmode, devmodeSize, feature, option);
  }
  HRESULT ReadItem(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG& value);
  HRESULT SetItem(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value);
  // The manager's current option, without a DEVMODE; false when unread.
  bool PlainRead(const char* feature, std::string& option);
  bool PlainIs(const char* feature, const char* option);
  // Item 5137 AND 0xFFF0; 0 when it cannot be read.
  WORD ModelFamily(DEVMODEW* devmode, DWORD devmodeSize);
  // "*ModelID:" AND 0xFFF0; false when the description has none.
  bool DescriptionModelFamily(WORD& family);
  // The bound DEVMODE when `devmode` is null; null when neither is there.
  DEVMODEW* DevmodeOrBound(DEVMODEW* devmode);
  // Items that are the position of the feature's current option, from 0: a
  // position outside the list is refused with E_FAIL.
  HRESULT GetOptionPosition(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, LONG* value);
  HRESULT SetOptionPosition(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, LONG value);
  bool ListOptionPositions(const char* feature, DdmValueList& values);
  // Answers `value` with S_OK, or E_FAIL for a null output.
  static HRESULT Answer(LONG* out, LONG value);

 private:
  CDeviceModelMgr* m_pManager;
  std::set<std::u16string> m_textPool;
  LONG m_kind;
  DWORD m_valueSize = 0;
  DWORD m_typeCode = 0;
};

// Copies the face name through the ANSI code page; the other fields as they are.
void LogFontWToA(const LOGFONTW& wide, LOGFONTA& narrow);
void LogFontAToW(const LOGFONTA& narrow, LOGFONTW& wide);

}  // namespace Qvpf
