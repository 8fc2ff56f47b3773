// Which resident font of the printer stands in for a TrueType face: first by
// the font substitution table the user-interface plug-in keeps in printer
// data (or, without one, the table the device data's font records make),
// then, when the settings ask for it, by scoring every device font against
// the face.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

struct DeviceDataStore;

// Pairs of zero-terminated UTF-16 names (TrueType face, device font),
// ended by an empty name.
using FontSubstitutionTable = std::vector<char16_t>;

// A device font as the substitution sees it.
struct SubstitutionCandidate {
  std::u16string name;
  BYTE pitchAndFamily;  // bit 0: proportional; high nibble: family
  BYTE charSet;
  WORD weight;
  BYTE italic;
};

// The TrueType face text asks for, from its IFIMETRICS and the font object.
struct SubstitutionFace {
  std::u16string name;
  BYTE charSet;         // jWinCharSet
  BYTE pitchAndFamily;  // jWinPitchAndFamily: low bits 1 fixed, 2 variable
  WORD weight;          // usWinWeight
  bool italic;          // italic selection bit or simulated italic
};

enum SubstituteStatus : DWORD {
  kSubstituteNone = 1,
  kSubstituteFound = 2,
  kSubstituteNoMemory = 3,
  kSubstituteNoMetrics = 4,
  kSubstituteFailed = 5,
};

// The table in its stored bytes; false for an odd length, a pair running past
// the end or a missing closing empty name.
bool ParseFontSubstitutionTable(const BYTE* bytes, DWORD size, FontSubstitutionTable& table);
// The printer's table ("FontSubTableSize", "FontSubTable"); one that is
// absent, empty or malformed gives the table built from the device data.
std::unique_ptr<FontSubstitutionTable> ReadFontSubstitutionTable(HANDLE printer);
// Every TrueType face name of each font record paired with the record's
// device font name; none when a record lacks a name or cannot be read.
std::unique_ptr<FontSubstitutionTable> BuildDefaultFontSubstitutionTable(DeviceDataStore* store);
// The device name paired with the face (exact match); null when none.
const char16_t* FindSubstitutePair(const FontSubstitutionTable& table, const char16_t* face);

// index receives the candidate's position when the status is found.
DWORD FindSubstituteByTable(const FontSubstitutionTable* table, const SubstitutionFace& face,
                            std::span<const SubstitutionCandidate> candidates, DWORD& index);
DWORD FindSubstituteByScore(const FontSubstitutionTable* table, const SubstitutionFace& face,
                            std::span<const SubstitutionCandidate> candidates, DWORD& index);
// By the substitution mode (device setting 292): 2 the table only, 0 the
// table then the scores; any other mode fails.
DWORD FindSubstituteDeviceFont(DWORD mode, const FontSubstitutionTable* table, const SubstitutionFace& face,
                               std::span<const SubstitutionCandidate> candidates, DWORD& index);

}  // namespace Qvpf
