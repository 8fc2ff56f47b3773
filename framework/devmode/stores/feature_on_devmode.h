// The value of one feature kept in binary form in a data area (the private
// DEVMODE part's values, or a printer-data cache of a settings store), read
// and written as a typed number, as raw bytes or as text. The object never
// owns the area: every call names it and its size, and nothing is read or
// written past that size.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>

#include <win/windows.h>

#include "framework/devmode/stores/data_type.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;

class CFeatureOnDevmode {
 public:
  static constexpr LONG kNoState = 3;

  // The description is borrowed and read only for option names and the
  // default option.
  CFeatureOnDevmode(CDeviceDescription_PlugIn* description, const FeatureDataCacheEntry& entry)
      : m_Entry(entry), m_pDescription(description) {}
  virtual ~CFeatureOnDevmode() = default;
  CFeatureOnDevmode(const CFeatureOnDevmode&) = delete;
  CFeatureOnDevmode& operator=(const CFeatureOnDevmode&) = delete;

  virtual bool IsPickOne() const = 0;
  // The value from its text form: an option keyword for a pick-one feature.
  virtual bool SetFromText(BYTE* area, DWORD areaSize, LPCSTR text) = 0;
  // The text form; the text stays valid as long as this object (a
  // hexadecimal text only until the next hexadecimal read).
  virtual bool GetAsText(const BYTE* area, DWORD areaSize, LPCSTR* text) = 0;

  // Every accessor answers false, leaving the area as it was, for a null
  // area, a value that does not lie wholly inside it, an array where a
  // single value is asked for, or a type of another family.
  virtual bool SetWideText(BYTE* area, DWORD areaSize, const BYTE* bytes, DWORD size);  // STR
  // FLOAT refuses a finite number beyond its range.
  virtual bool SetDouble(BYTE* area, DWORD areaSize, double value);   // FLOAT, DOUBLE
  virtual bool SetUnsigned(BYTE* area, DWORD areaSize, DWORD value);  // BOOL, BYTE, WORD, DWORD
  virtual bool SetInt(BYTE* area, DWORD areaSize, LONG value);        // CHAR, SHORT, LONG
  // Clears the whole value, then copies as many of the bytes as it holds.
  virtual bool WriteBytes(BYTE* area, DWORD areaSize, const BYTE* bytes, DWORD size);
  virtual bool GetWideText(const BYTE* area, DWORD areaSize, BYTE* bytes, DWORD size);
  virtual bool GetDouble(const BYTE* area, DWORD areaSize, double* value);
  // Zero-extended.
  virtual bool GetUnsigned(const BYTE* area, DWORD areaSize, DWORD* value);
  // Sign-extended.
  virtual bool GetInt(const BYTE* area, DWORD areaSize, LONG* value);
  // Clears `size` bytes, then copies as many of the value's bytes as fit.
  virtual bool ReadBytes(const BYTE* area, DWORD areaSize, BYTE* bytes, DWORD size);

  virtual void SetDefaultOptionText(const std::string& text) { m_sDefaultOption = text; }
  // The feature's "*DefaultOption:" (or first "*Option:") value, read once;
  // empty when the entry names no statement there.
  virtual void GetDefaultOptionText(std::string& text);

  virtual bool IsProtected() const = 0;
  virtual bool IsBinary() const = 0;
  // Whether the stored bytes are a value the feature can hold: true or
  // false, text of the field's encoding within its length.
  // A part from outside may hold any bytes; those it cannot hold are no
  // setting.
  virtual bool Holds(const BYTE* area, DWORD areaSize) = 0;

  // The state belongs to the owning store; only kNoState means anything here.
  virtual void SetState(LONG state) { m_lState = state; }
  virtual LONG GetState() const { return m_lState; }
  virtual bool HasState() const { return m_lState != kNoState; }
  virtual void ResetState() { m_lState = kNoState; }

  virtual WORD GetCount() const { return m_Entry.count; }
  virtual DWORD GetSize() const { return m_Entry.GetSize(); }
  virtual WORD GetOffset() const { return m_Entry.offset; }
  virtual FeatureDataType GetType() const { return m_Entry.GetType(); }

 protected:
  const FeatureDataCacheEntry& GetEntry() const { return m_Entry; }
  CDeviceDescription_PlugIn* GetDescription() const { return m_pDescription; }
  bool IsSingle() const { return m_Entry.count == 1; }
  bool IsType(std::initializer_list<FeatureDataType> types) const;

 private:
  // The value's bytes, or null when the value does not lie inside the area.
  BYTE* ValueIn(BYTE* area, DWORD areaSize) const;
  const BYTE* ValueIn(const BYTE* area, DWORD areaSize) const;

  FeatureDataCacheEntry m_Entry;
  CDeviceDescription_PlugIn* m_pDescription;
  LONG m_lState = kNoState;
  std::string m_sDefaultOption;
};

// A pick-one feature: the stored number names one of its options.
class CFeatureOnDevmode_pickOne : public CFeatureOnDevmode {
 public:
  using CFeatureOnDevmode::CFeatureOnDevmode;

  bool IsPickOne() const override { return true; }
  bool SetFromText(BYTE* area, DWORD areaSize, LPCSTR text) override { return SetOption(area, areaSize, text); }
  bool GetAsText(const BYTE* area, DWORD areaSize, LPCSTR* text) override { return GetOption(area, areaSize, text); }
  bool IsProtected() const override { return false; }
  bool IsBinary() const override { return false; }
  bool Holds(const BYTE* area, DWORD areaSize) override;

  // Stores the smallest number of the option.
  bool SetOption(BYTE* area, DWORD areaSize, LPCSTR keyword);
  // The option of the stored number; the keyword lives in the description.
  bool GetOption(const BYTE* area, DWORD areaSize, LPCSTR* keyword);

 private:
  // Options are numbered 1, 2, ... in description order; an option's
  // "*Value:" restarts the count at its number, and the first option to
  // claim a number keeps it.
  const std::map<LONG, LPCSTR>& GetOptionTable();
  bool IsSignedType() const;
  bool IsUnsignedType() const;

  std::map<LONG, LPCSTR> m_OptionTable;
  bool m_bTableBuilt = false;
};

// Any other feature: a number, "True"/"False", a string, or an array of
// bytes as hexadecimal text.
class CFeatureOnDevmode_any : public CFeatureOnDevmode {
 public:
  using CFeatureOnDevmode::CFeatureOnDevmode;

  bool IsPickOne() const override { return false; }
  bool SetFromText(BYTE* area, DWORD areaSize, LPCSTR text) override { return SetValueText(area, areaSize, text); }
  bool GetAsText(const BYTE* area, DWORD areaSize, LPCSTR* text) override { return GetValueText(area, areaSize, text); }
  bool IsProtected() const override { return (GetEntry().typeAndFlags & FeatureDataCacheEntry::kEncrypted) != 0; }
  bool IsBinary() const override { return GetType() == FeatureDataType::kByte && GetCount() >= 2; }
  bool Holds(const BYTE* area, DWORD areaSize) override;

  // A text that does not read as the type leaves the value as it was.
  bool SetValueText(BYTE* area, DWORD areaSize, LPCSTR text);
  bool GetValueText(const BYTE* area, DWORD areaSize, LPCSTR* text);

 private:
  using TextReader = bool (CFeatureOnDevmode_any::*)(const BYTE*, DWORD, std::string&);
  using TextWriter = bool (CFeatureOnDevmode_any::*)(BYTE*, DWORD, const char*);

  bool ReadChars(const BYTE* area, DWORD areaSize, std::string& text);
  bool ReadSigned(const BYTE* area, DWORD areaSize, std::string& text);
  bool ReadReal(const BYTE* area, DWORD areaSize, std::string& text);
  bool ReadBool(const BYTE* area, DWORD areaSize, std::string& text);
  bool ReadUnsigned(const BYTE* area, DWORD areaSize, std::string& text);
  bool ReadByteValue(const BYTE* area, DWORD areaSize, std::string& text);
  bool ReadWide(const BYTE* area, DWORD areaSize, std::string& text);
  bool WriteChars(BYTE* area, DWORD areaSize, const char* text);
  bool WriteSigned(BYTE* area, DWORD areaSize, const char* text);
  bool WriteReal(BYTE* area, DWORD areaSize, const char* text);
  bool WriteBool(BYTE* area, DWORD areaSize, const char* text);
  bool WriteUnsigned(BYTE* area, DWORD areaSize, const char* text);
  bool WriteByteValue(BYTE* area, DWORD areaSize, const char* text);
  bool WriteWide(BYTE* area, DWORD areaSize, const char* text);

  struct TextForm {
    TextReader read;
    TextWriter write;
  };
  static const TextForm* FormOf(FeatureDataType type);
  // The feature's limit (its "*MaxLength:") as a number; false when the
  // description gives none.
  bool Limit(LPCSTR attribute, double& limit) const;
  bool HoldsText(const BYTE* area, DWORD areaSize);

  std::set<std::string> m_Texts;
  std::string m_sHexText;
};

// The order of two entries in the data area: by the text of their
// "*DMOrder:" values, byte by byte (so 10 comes before 9); an entry without
// one comes first.
bool DmOrderLess(CDeviceDescription_PlugIn* description, const FeatureDataCacheEntry& a,
                 const FeatureDataCacheEntry& b);

}  // namespace Qvpf
