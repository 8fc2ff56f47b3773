// The device data's paper records (kind 10) as page geometry: finding a
// paper by its code, its sheet, size range and margins, and a page geometry
// made from one. Record lengths are tenths of a millimetre.
//
// What the page geometry takes of a paper record's areas: the sheet is the
// size of area A; area C is the range of sheets the paper takes, smallest
// pair first (a paper of one size gives its sheet twice). The
// printable-size pair is the size of area B and the first margins (left,
// top) its offset; the second margins (right, bottom) are what the sheet
// leaves right of and below area B. The custom-size record is found by the
// code 262 and gives 0xFFFF as its own DMPAPER number.
//
// Statuses: the device data's kDeviceData codes where a record is read;
// bool for the geometry built from a record.
#pragma once

#include <memory>

#include <win/windows.h>

#include "render/context/device_data_reader.h"

namespace Qvpf {

struct FormRecord;
struct PageGeometry;

inline constexpr uint16_t kPaperKind = 10;
inline constexpr uint16_t kCustomPaperCode = 262;
inline constexpr uint16_t kCustomSizeRecordId = 0xFFFF;

// A pair of lengths: width and height.
struct PaperPair {
  LONG width = 0;
  LONG height = 0;
};

// The paper record of a paper code: the first, in index order, whose key is
// the code. Status 2 when none has it; any read failure ends the search with
// that failure.
uint16_t FindPaperRecord(DeviceDataReader* ddd, DeviceDataReader* cdd, uint16_t paperId,
                         std::unique_ptr<DeviceDataRecord>& out);
// The DMPAPER number the record gives itself; 0 for another kind of record.
uint16_t GetPaperRecordId(const DeviceDataRecord& record);
PaperPair GetPaperRecordSheet(const DeviceDataRecord& record);
// The sheets the paper takes, smallest and largest.
void GetPaperRecordRange(const DeviceDataRecord& record, PaperPair& smallest, PaperPair& largest);
PaperPair GetPaperRecordPrintableSize(const DeviceDataRecord& record);

// The two margin pairs of a paper record: first {left, top}, second {right,
// bottom}; all 0 with the no-margins switch. False for a record that is no
// paper or whose printable area does not lie on its sheet.
bool GetPaperRecordMargins(const DeviceDataRecord* record, bool noMargins, PaperPair& first, PaperPair& second);
// The printable rectangle of a form's size less the margins.
bool SetMarginsFromAreas(PageGeometry& geometry, const FormRecord& form, const PaperPair& first,
                         const PaperPair& second);

// The geometry of a paper record, which it then holds (record-origin flag 0).
// False when the record's margins cannot be read (the record is freed).
bool FillPageGeometry(std::unique_ptr<DeviceDataRecord> record, PageGeometry& geometry, bool noMargins);

// The printable rectangle of a custom sheet of width x height on the custom
// paper record: the record's margins, or its printable size centred when the
// sheet is wider or taller than that size and the margins; with a unit above
// 1 the printable size is a whole number of units. False when the record's
// margins cannot be read.
bool CustomPrintableArea(const DeviceDataRecord& record, bool noMargins, LONG unit, LONG width, LONG height,
                         PageGeometry& geometry);

// A size in 1/18432 inch lies within the paper's range of sheets; false for
// a record that is no paper.
bool IsCustomSizeInRange(const DeviceDataRecord* record, LONG width, LONG height);

}  // namespace Qvpf
