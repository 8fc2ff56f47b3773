// The geometry of a page of the render context.
#include "render/paper/page_geometry.h"

#include <cstdlib>
#include <string>

#include "framework/model/device_model_mgr.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/paper/paper_forms.h"
#include "render/paper/paper_records.h"
#include "render/paper/paper_utility.h"

// The logical page takes, in this order: the device data's record of the
// job's known paper with the spooler's form of it; the paper option's own
// dimension and imageable area; a custom size from the DEVMODE or a form;
// the model's default paper. The physical page follows the output paper
// setting, else the logical page's record when that record takes the
// logical size, else the default paper.
namespace Qvpf {

namespace {

// Works out the size, printable rectangle, names and paper record of the logical and the physical
// page. SetupPaper fills the logical page first, because the physical page is chosen by comparing
// paper records with the logical size, and turns the logical page to landscape last. The helpers
// try one source of paper after another and answer false or kNone to pass on to the next. A
// PaperSetup gives them the device-data readers, the paper options and the margin setting. A
// geometry owns its record through a raw pointer, so records go in through HoldPaperRecord, which
// frees the one held before.
constexpr float kGeometryPerTenth = 100.0f * 18432.0f / 25400.0f;
constexpr LONGLONG kGeometryPerInch = 18432;
// Both factors are 64-bit so that the product in MicronsToGeometry cannot overflow: 210000 microns
// times 18432 is about 3.9 billion, more than a LONG holds.
constexpr LONGLONG kMicronsPerInch = 25400;

// Device settings and values read here.
constexpr DeviceSettingId kFieldsSetting = 6;
constexpr DeviceSettingId kFormIndexSetting = 8;
constexpr DeviceSettingId kCustomHeightSetting = 9;
constexpr DeviceSettingId kCustomWidthSetting = 10;
constexpr DeviceSettingId kFormNameSetting = 19;
constexpr DeviceSettingId kOutputPaperSetting = 262;
constexpr DeviceSettingId kNoMarginsValue = 383;
constexpr SHORT kLandscape = 2;
// Bits of the flag word (the DEVMODE's fields).
constexpr DWORD kPaperSizeField = 0x2;
constexpr DWORD kCustomSizeFields = 0x4 | 0x8;
constexpr DWORD kFormNameField = 0x10000;
// The device-data id of the custom paper record.
constexpr DeviceSettingId kCustomPaperRecord = 0x8001;

// What the context's set-up reads once.
struct PaperSetup {
  // The context and both readers are borrowed, so a PaperSetup must not outlive the call that made
  // it. Without a pdev the paper utility is built on a null model and manager() answers null.
  RenderContext& context;
  DeviceDataReader* ddd;
  DeviceDataReader* cdd;
  CLmPaperUtility paper;
  bool noMargins;

  explicit PaperSetup(RenderContext& c)
      : context(c),
        ddd(c.primaryReader),
        cdd(c.companionReader),
        paper(c.pdev ? c.pdev->GetDeviceModel() : nullptr),
        noMargins(ReadDeviceSetting(c, kNoMarginsValue, kTypeWord) == 1) {}

  IDeviceModelMgr* manager() const { return context.pdev ? context.pdev->GetDeviceModel() : nullptr; }
  // The caller owns the record. The status tells a paper that is not in the data from a look-up
  // that failed, which SetupPhysicalPage treats differently.
  std::unique_ptr<DeviceDataRecord> Find(uint16_t paperId, uint16_t* status = nullptr) const {
    std::unique_ptr<DeviceDataRecord> record;
    const uint16_t found = FindPaperRecord(ddd, cdd, paperId, record);
    if (status) *status = found;
    return record;
  }
};

// std::string::copy writes no terminator, so the array is cleared first and its last character is
// left out of the copy. Longer keywords are cut.
void CopyKeyword(const std::string& keyword, PageGeometry& page) {
  for (char& c : page.paperKeyword) c = 0;
  keyword.copy(page.paperKeyword, kPageGeometryNameLength - 1);
}

void SetPaperSize(PageGeometry& page, LONG width, LONG height) {
  page.paperWidth = width;
  page.paperHeight = height;
}

// Right and bottom are edges measured from the sheet's top left corner, not margin widths.
void SetPrintable(PageGeometry& page, LONG left, LONG top, LONG right, LONG bottom) {
  page.printableLeft = left;
  page.printableTop = top;
  page.printableRight = right;
  page.printableBottom = bottom;
}

// A form of a size in tenths of a millimetre, for the margins of a paper
// record on it.
FormRecord FormOfSize(LONG width, LONG height) {
  // The sizes must fit a SHORT, which ends at 32767 tenths, about 3.2 metres. The imageable area
  // and the name stay empty.
  FormRecord form{};
  form.width = static_cast<SHORT>(width);
  form.height = static_cast<SHORT>(height);
  return form;
}

// The record of the job's known paper on the spooler's form of its name.
bool SetupKnownPaper(PaperSetup& setup, SHORT code, const std::string& keyword, PageGeometry& page) {
  // Each refusal comes before the first write to the page, so the next source starts from the page
  // as SetupLogicalPage prepared it. The paper name must be set already, since the spooler's form
  // is looked up by it.
  if (code == 0 || code == kPaperCodeUser) return false;
  std::unique_ptr<DeviceDataRecord> record = setup.Find(static_cast<uint16_t>(code));
  FormRecord form;
  if (!record || GetFormInfo(setup.context.printer, page.paperName, form) != kFormFound) return false;
  LONG width = 0, height = 0;
  const bool optionSize = setup.paper.GetPaperDimension(keyword, width, height);
  PaperPair first, second;
  if (GetPaperRecordId(*record) != static_cast<uint16_t>(code) ||
      !GetPaperRecordMargins(record.get(), setup.noMargins, first, second))
    return false;
  // The option's dimension goes before the form's size. It is in microns, the form in whole tenths
  // of a millimetre, hence the two conversions.
  if (optionSize)
    SetPaperSize(page, MicronsToGeometry(width), MicronsToGeometry(height));
  else
    SetPaperSize(page, TenthsMmToGeometry(form.width), TenthsMmToGeometry(form.height));
  SetMarginsFromAreas(page, form, first, second);
  // The margins are read out of the record before this, as the move leaves the local pointer
  // empty.
  HoldPaperRecord(page, std::move(record), 0);
  return true;
}

// With kNone the page is untouched. With kTaken its size and printable area are set but it has no
// record yet, so the caller must go on to KeepCustomRecord. With kHeld it is complete.
enum class OptionPaper { kNone, kHeld, kTaken };

// The paper option's dimension and imageable area, and the record of a paper
// of that size (none for the common forms, "QVC...").
OptionPaper SetupOptionPaper(PaperSetup& setup, const std::string& keyword, PageGeometry& page) {
  LONG width = 0, height = 0;
  if (!setup.paper.GetPaperDimension(keyword, width, height) || width == 0 || height == 0) return OptionPaper::kNone;
  SetPaperSize(page, MicronsToGeometry(width), MicronsToGeometry(height));
  LONG left = 0, top = 0, right = 0, bottom = 0;
  // An area with an edge of 0 counts as no area, and the whole sheet becomes printable.
  if (setup.paper.GetImageableArea(keyword, left, top, right, bottom) && left && top && right && bottom)
    SetPrintable(page, MicronsToGeometry(left), MicronsToGeometry(top), MicronsToGeometry(right),
                 MicronsToGeometry(bottom));
  else
    SetPrintable(page, 0, 0, page.paperWidth, page.paperHeight);
  if (keyword.starts_with("QVC")) return OptionPaper::kTaken;
  // The search takes the size in microns as the option gave it, not the converted one. Code 0
  // means that no paper matches, and no record is looked up for it.
  const SHORT code = setup.paper.FindPaperCodeByDimension(width, height);
  std::unique_ptr<DeviceDataRecord> record = code ? setup.Find(static_cast<uint16_t>(code)) : nullptr;
  if (!record) return OptionPaper::kTaken;
  HoldPaperRecord(page, std::move(record), 0);
  return OptionPaper::kHeld;
}

// A custom size of the DEVMODE, else of the spooler's form of the paper
// name, else of the form the DEVMODE's form index names; false when the
// page is to be the default paper.
bool SetupCustomPaper(PaperSetup& setup, DWORD fields, PageGeometry& page) {
  RenderContext& context = setup.context;
  const auto width = static_cast<SHORT>(ReadDeviceSetting(context, kCustomWidthSetting, kTypeShort));
  const auto height = static_cast<SHORT>(ReadDeviceSetting(context, kCustomHeightSetting, kTypeShort));
  // One of the two size bits is enough, but both lengths must be non-zero. They are tenths of a
  // millimetre.
  if ((fields & kCustomSizeFields) && width && height && SetCustomPaper(context, width, height, nullptr, page))
    return true;
  FormRecord form;
  // A form found here has its name passed on with it, and SetCustomPaper then takes the size from
  // the spooler's list instead of the width and height given.
  if ((fields & kFormNameField) && GetFormInfo(context.printer, page.paperName, form) == kFormFound &&
      SetCustomPaper(context, form.width, form.height, &form, page))
    return true;
  if (!(fields & kPaperSizeField)) return false;
  const auto index = static_cast<SHORT>(ReadDeviceSetting(context, kFormIndexSetting, kTypeShort));
  // The index is read as signed and the form list counts from 1, so zero and negative values name
  // no form.
  if (index <= 0 || GetFormInfo(context.printer, static_cast<DWORD>(index), form) != kFormFound) return false;
  // The page takes the name of the form that gives its size, in place of the name set earlier.
  CopyFormName(form.name, page.paperName);
  return SetCustomPaper(context, form.width, form.height, &form, page);
}

// The custom paper record goes with a page of the option's or a custom size.
bool KeepCustomRecord(PaperSetup& setup, PageGeometry& page) {
  std::unique_ptr<DeviceDataRecord> record = setup.Find(kCustomPaperCode);
  // Without a custom paper record the size already set is given up, and the default paper's size
  // and printable area replace it.
  if (!record) return SetupDefaultPaper(setup.context, page);
  HoldPaperRecord(page, std::move(record), 0);
  return true;
}

void TurnToLandscape(PageGeometry& page) {
  // Every new edge comes from an old one, so the values are read from a copy. The copy shares the
  // record pointer and must not free it. The old right edge becomes the top: a sheet of 100 x 200
  // with printable edges 5, 12, 90, 180 (left, top, right, bottom) becomes 200 x 100 with 12, 10,
  // 180, 95.
  const PageGeometry old = page;
  page.paperWidth = old.paperHeight;
  page.paperHeight = old.paperWidth;
  page.printableLeft = old.printableTop;
  page.printableTop = old.paperWidth - old.printableRight;
  page.printableRight = old.printableBottom;
  page.printableBottom = old.paperWidth - old.printableLeft;
  page.landscape = 1;
}

// The output paper's own record and size.
bool SetupOutputPaper(PaperSetup& setup, PageGeometry& physical) {
  // The physical page is written only when the record, keyword, dimension and margins have all
  // been had. A refusal leaves it cleared for the next choice in SetupPhysicalPage.
  SHORT code = setup.paper.GetOutputPaperSize();
  if (code == kPaperCodeUser) code = kCustomPaperCode;
  std::unique_ptr<DeviceDataRecord> record = setup.Find(static_cast<uint16_t>(code));
  std::string keyword;
  LONG width = 0, height = 0;
  PaperPair first, second;
  if (!record || !setup.paper.GetOutputPaperSizeName(keyword) ||
      !setup.paper.GetOutputPaperDimension(keyword, width, height) ||
      !GetPaperRecordMargins(record.get(), setup.noMargins, first, second))
    return false;
  CopyKeyword(keyword, physical);
  SetPaperSize(physical, MicronsToGeometry(width), MicronsToGeometry(height));
  SetMarginsFromAreas(physical, FormOfSize(MicronsToTenthsMm(width), MicronsToTenthsMm(height)), first, second);
  setup.paper.GetFormName(keyword, physical.paperName);
  HoldPaperRecord(physical, std::move(record), 0);
  return true;
}

// The logical page on the default paper: as it is when the default sheet
// takes it, else the default paper's own geometry.
bool SetupOnDefaultPaper(PaperSetup& setup, const PageGeometry& logical, PageGeometry& physical) {
  SHORT code = 0;
  std::string option;
  setup.paper.GetDefaultPaper(code, option);
  std::unique_ptr<DeviceDataRecord> record = setup.Find(static_cast<uint16_t>(code));
  if (!record) return false;
  PaperPair smallest, largest;
  GetPaperRecordRange(*record, smallest, largest);
  // Both sides must fit within the smallest sheet of the default paper's record, and equal sizes
  // fit. With a smallest width of 2100 tenths the limit is 152390 units.
  if (logical.paperWidth <= TenthsMmToGeometry(smallest.width) &&
      logical.paperHeight <= TenthsMmToGeometry(smallest.height)) {
    CopyPageGeometry(logical, std::move(record), 1, physical);
    return true;
  }
  if (!FillPageGeometry(std::move(record), physical, setup.noMargins)) return false;
  // The answer is ignored on purpose of the flow: a paper that is no built-in form keeps its name
  // as it is and the set-up still succeeds.
  CopyBuiltInFormName(setup.context, physical);
  return true;
}

// The last resort: the default paper's own geometry.
bool SetupDefaultPhysical(PaperSetup& setup, PageGeometry& physical) {
  SHORT code = 0;
  std::string option;
  setup.paper.GetDefaultPaper(code, option);
  CopyKeyword(option, physical);
  if (!FillPageGeometry(setup.Find(static_cast<uint16_t>(code)), physical, setup.noMargins)) return false;
  setup.paper.GetFormName(option, physical.paperName);
  physical.fromPaperRecord = 1;
  return true;
}

// A record whose smallest and largest sheets are equal describes one size only.
bool IsFixedSize(const DeviceDataRecord& record) {
  PaperPair smallest, largest;
  GetPaperRecordRange(record, smallest, largest);
  return smallest.width == largest.width && smallest.height == largest.height;
}

}  // namespace

// 2100 tenths times about 72.567 is 152390.55, which gives 152390.
LONG TenthsMmToGeometry(LONG tenths) { return static_cast<LONG>(static_cast<float>(tenths) * kGeometryPerTenth); }

// 210000 microns give 152390, the same as TenthsMmToGeometry gives for 2100 tenths.
LONG MicronsToGeometry(LONG microns) {
  return static_cast<LONG>(static_cast<LONGLONG>(microns) * kGeometryPerInch / kMicronsPerInch);
}

LONG MicronsToTenthsMm(LONG microns) { return (microns + 50) / 100; }

// Adding a half makes up for the truncation on the way in: 152390 units are 2099.99 tenths and
// come back as 2100.
LONG GeometryToTenthsMm(LONG units) {
  return static_cast<LONG>(static_cast<double>(units) * kMicronsPerInch / kGeometryPerInch / 100.0 + 0.5);
}

// Must run before a geometry is cleared or overwritten, or its record leaks. The pointer is reset,
// so a second call does nothing.
void FreePageGeometryRecord(PageGeometry& page) {
  delete page.paperRecord;
  page.paperRecord = nullptr;
}

// The page becomes the owner. The record given must not be the one the page already holds, as that
// one is deleted first.
void HoldPaperRecord(PageGeometry& page, std::unique_ptr<DeviceDataRecord> record, DWORD fromPaperRecord) {
  FreePageGeometryRecord(page);
  page.paperRecord = record.release();
  page.fromPaperRecord = fromPaperRecord;
}

void CopyPageGeometry(const PageGeometry& from, std::unique_ptr<DeviceDataRecord> record, DWORD fromPaperRecord,
                      PageGeometry& to) {
  FreePageGeometryRecord(to);
  to = from;
  // The assignment also copied the pointer to the record that `from` owns. Without this reset
  // HoldPaperRecord would delete that record while `from` still points to it.
  to.paperRecord = nullptr;
  HoldPaperRecord(to, std::move(record), fromPaperRecord);
}

bool SetupPaper(RenderContext& context) {
  if (!SetupLogicalPage(context, context.LogicalPageGeometry) ||
      !SetupPhysicalPage(context, context.LogicalPageGeometry, context.PhysicalPageGeometry))
    return false;
  // The turn waits until the physical page is done, because that one compares and copies the
  // logical size untouched by orientation. Only the logical page is turned.
  if (static_cast<SHORT>(ReadDeviceSetting(context, kOrientationSetting, kTypeShort)) == kLandscape)
    TurnToLandscape(context.LogicalPageGeometry);
  return true;
}

bool SetupLogicalPage(RenderContext& context, PageGeometry& page) {
  FreePageGeometryRecord(page);
  page = {};
  PaperSetup setup(context);
  const auto fields = static_cast<DWORD>(ReadDeviceSetting(context, kFieldsSetting, kTypeDword));
  // Without a device model the code is 0, which SetupKnownPaper refuses.
  const SHORT code = setup.manager() ? setup.paper.GetPaperSize() : 0;
  std::string keyword;
  setup.paper.GetPaperSizeName(keyword);
  CopyKeyword(keyword, page);
  // The DEVMODE's form name is used only when the option's keyword has no form name and the field
  // bit says that the name is set.
  if (!setup.paper.GetFormName(keyword, page.paperName) && (fields & kFormNameField))
    CopyFormName(reinterpret_cast<LPCWSTR>(ReadDeviceSetting(context, kFormNameSetting, kTypeString)), page.paperName);
  if (SetupKnownPaper(setup, code, keyword, page)) return true;
  switch (SetupOptionPaper(setup, keyword, page)) {
    case OptionPaper::kHeld: return true;
    case OptionPaper::kTaken: return KeepCustomRecord(setup, page);
    case OptionPaper::kNone: break;
  }
  return SetupCustomPaper(setup, fields, page) ? KeepCustomRecord(setup, page) : SetupDefaultPaper(context, page);
}

bool SetupDefaultPaper(RenderContext& context, PageGeometry& page) {
  PaperSetup setup(context);
  SHORT code = 0;
  std::string option;
  setup.paper.GetDefaultPaper(code, option);
  FreePageGeometryRecord(page);
  // The record is needed only for its margins and sheet and is freed on return. SetupPhysicalPage
  // then finds no record in the logical page and looks up the custom paper instead.
  const std::unique_ptr<DeviceDataRecord> record = setup.Find(static_cast<uint16_t>(code));
  PaperPair first, second;
  if (!record || !GetPaperRecordMargins(record.get(), setup.noMargins, first, second)) return false;
  const PaperPair sheet = GetPaperRecordSheet(*record);
  SetPaperSize(page, TenthsMmToGeometry(sheet.width), TenthsMmToGeometry(sheet.height));
  // The second pair holds the margins at the far edges, so it is taken from the sheet before
  // conversion: a sheet 2100 wide with a right margin of 50 has its edge at 2050 tenths, or 148762
  // units.
  SetPrintable(page, TenthsMmToGeometry(first.width), TenthsMmToGeometry(first.height),
               TenthsMmToGeometry(sheet.width - second.width), TenthsMmToGeometry(sheet.height - second.height));
  page.fromPaperRecord = 0;
  return true;
}

bool SetCustomPaper(RenderContext& context, LONG width, LONG height, const FormRecord* form, PageGeometry& page) {
  // When the form has a name, the width and height arguments are ignored.
  if (form && form->name[0]) return SetCustomPaperFromForm(context, *form, page);
  if (width <= 0 || height <= 0) return false;
  SetPaperSize(page, TenthsMmToGeometry(width), TenthsMmToGeometry(height));
  return SetCustomPrintableArea(context, width, height, page);
}

bool SetCustomPaperFromForm(RenderContext& context, const FormRecord& form, PageGeometry& page) {
  SIZEL size{};
  if (!FindFormSize(context.printer, form.name, size) || size.cx <= 0 || size.cy <= 0) return false;
  // The list gives the size in microns, finer than a FormRecord: a width of 215940 becomes 156701
  // units, about 29 more than its rounded 2159 tenths would give.
  SetPaperSize(page, MicronsToGeometry(size.cx), MicronsToGeometry(size.cy));
  return SetCustomPrintableArea(context, MicronsToTenthsMm(size.cx), MicronsToTenthsMm(size.cy), page);
}

bool SetCustomPrintableArea(RenderContext& context, LONG width, LONG height, PageGeometry& page) {
  PaperSetup setup(context);
  std::unique_ptr<DeviceDataRecord> record;
  uint16_t kind = 0;
  DeviceDataValue value;
  value.type = kTypeWord;
  value.length = sizeof(WORD);
  value.number = kCustomPaperCode;
  std::string unitText;
  if (CreateDeviceDataRecord(0, setup.ddd, setup.cdd, kCustomPaperRecord, &value, kind, record) != kDeviceDataDone ||
      !setup.manager() || setup.manager()->GetGlobalAttributeText("*RMUserPaperUnit:", unitText) != S_OK)
    return false;
  // The record serves this calculation only; KeepCustomRecord attaches one to the page later. A
  // unit text that does not begin with a number is passed on as 0.
  return CustomPrintableArea(*record, setup.noMargins, std::atol(unitText.c_str()), width, height, page);
}

bool SetupPhysicalPage(RenderContext& context, const PageGeometry& logical, PageGeometry& physical) {
  FreePageGeometryRecord(physical);
  physical = {};
  PaperSetup setup(context);
  // An output paper that cannot be set up is no failure; the choice goes on with the logical
  // page's record.
  if (ReadDeviceSetting(context, kOutputPaperSetting, kTypeWord) != static_cast<WORD>(kPaperCodeInitial) &&
      SetupOutputPaper(setup, physical))
    return true;
  const uint16_t id = logical.paperRecord ? logical.paperRecord->key : kCustomPaperCode;
  uint16_t status = kDeviceDataDone;
  std::unique_ptr<DeviceDataRecord> record = setup.Find(id, &status);
  // A paper missing from the data leads on to the custom record below, but any other failure ends
  // the set-up.
  if (!record && status != kDeviceDataNotFound) return false;
  if (record && GetPaperRecordId(*record) == kCustomSizeRecordId) return SetupOnDefaultPaper(setup, logical, physical);
  // A record of one fixed size is accepted without a range check; a record with a range must take
  // the logical width and height.
  if (record && (IsFixedSize(*record) || IsCustomSizeInRange(record.get(), logical.paperWidth, logical.paperHeight))) {
    CopyPageGeometry(logical, std::move(record), 0, physical);
    return true;
  }
  record = setup.Find(kCustomPaperCode);
  if (record && IsCustomSizeInRange(record.get(), logical.paperWidth, logical.paperHeight)) {
    CopyPageGeometry(logical, std::move(record), 0, physical);
    return true;
  }
  return SetupDefaultPhysical(setup, physical);
}

bool CopyBuiltInFormName(RenderContext& context, PageGeometry& page) {
  if (!page.paperRecord) return false;
  // The record's id serves as a 1-based index into the spooler's form list. The paper name changes
  // only when that entry is a built-in form.
  const uint16_t index = GetPaperRecordId(*page.paperRecord);
  if (!IsBuiltInForm(context.printer, index)) return false;
  return GetFormNameByIndex(context.printer, index, page.paperName) == kFormFound;
}

}  // namespace Qvpf
