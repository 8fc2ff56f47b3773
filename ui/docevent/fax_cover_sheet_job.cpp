// Making a fax job's cover sheet as one finished page of the printer's
// page-description language.
#include "ui/docevent/fax_cover_sheet_job.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "framework/base/printer_info_query.h"
#include "framework/model/device_model_mgr.h"
#include "ui/docevent/fax_cover_sheet_page.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

// Builds a fax cover sheet as one page in PostScript or PCL, with the paper taken from a byte of
// the fax settings block. Generate picks the injection object for the job's PDLKind, draws the
// sheet through a memory context into a spooler, and puts the injection's Begin and End output
// around what was drawn. Whatever is missing on the way yields an empty buffer, not a null
// pointer. CanMakeCoverSheet answers beforehand whether paper and language are supported.
constexpr size_t kCoverSheetPaperByte = 4;
constexpr size_t kCoverSheetLineBytes = 260;

// Thousandths of a millimetre to whole points.
int CoverSheetPoints(int32_t value) { return int(float(value) / 1000.0f / 25.4f * 72 + 0.5); }

void AppendCoverSheetLine(OutputBuffer& block, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendCoverSheetLine(OutputBuffer& block, const char* format, ...) {
  char line[kCoverSheetLineBytes];
  va_list arguments;
  va_start(arguments, format);
  // Two bytes are held back for the line end, so at most 257 characters and the terminating null
  // are written.
  const int length = std::vsnprintf(line, sizeof line - 2, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  // vsnprintf returns the length the full text would have had, so it is capped: a 300-character
  // text appends 257 characters, then the line end.
  block.Append(line, size_t(std::min(length, int(sizeof line) - 3)));
  block.Append("\r\n", 2);
}

bool ReadCoverSheetValues(IDeviceModelMgr& manager, const std::string& paper, const char* attribute, size_t count,
                          std::vector<int32_t>& values) {
  std::vector<std::string> texts;
  // An empty paper name fails before the manager is asked, and too short a list counts as a
  // failure. In both cases the caller's vector keeps its contents.
  if (paper.empty() || FAILED(manager.GetOptionAttributeList("PaperSize", paper, attribute, texts)) ||
      texts.size() < count)
    return false;
  values.clear();
  // The whole list is converted, even beyond the required count; a text that does not start with a
  // number becomes 0.
  for (const std::string& text : texts) values.push_back(int32_t(std::strtol(text.c_str(), nullptr, 10)));
  return true;
}

// The string lookups of the sheet through the description's string module.
class CDataMgrStrings : public ICoverSheetStrings {
 public:
  explicit CDataMgrStrings(CDataMgr& dataMgr) : m_dataMgr(dataMgr) {
    // The module name is looked up once and used by every Get. The data manager is held by
    // reference and must outlive this object.
    m_dataMgr.GetDefaultResourceDllName("String", m_module);
  }
  std::u16string Get(UINT id) override {
    std::u16string text;
    m_dataMgr.LoadResourceString(m_module, id, text);
    return text;
  }

 private:
  CDataMgr& m_dataMgr;
  std::u16string m_module;
};

struct CoverSheetDcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
using CoverSheetDc = std::unique_ptr<std::remove_pointer_t<HDC>, CoverSheetDcDeleter>;

// A memory context like the printer's, or like the screen's when the
// printer's own cannot be made.
CoverSheetDc PrinterMemoryContext(HANDLE printer) {
  PrinterInfoQuery query(printer);
  // The level must be set before the query, because the buffer is read as a PRINTER_INFO_2W below.
  query.level = 2;
  if (!QueryPrinterInfo(query) || query.size < sizeof(PRINTER_INFO_2W)) return nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(query.buffer.get());
  const CoverSheetDc printerDc(CreateDCW(u"WINSPOOL", info->pPrinterName, nullptr, info->pDevMode));
  // The printer's context serves only as the pattern for this call and is deleted on return; the
  // memory context does not depend on it.
  return CoverSheetDc(CreateCompatibleDC(printerDc.get()));
}

}  // namespace

void CDFaxCoverSheetInjection_PS::Begin(const std::string&, const CoverSheetSize& paper,
                                        const CoverSheetResolution& resolution, OutputBuffer& block) {
  // The doubled signs print as two percent signs, which makes the line a PostScript comment.
  AppendCoverSheetLine(block, "%%%%DFax Cover Sheet");
  AppendCoverSheetLine(block, "save");
  // The page size comes before the translate and scale lines, since setpagedevice resets the
  // coordinate system and would undo them.
  AppendCoverSheetLine(block, "<</PageSize [%d %d]>>setpagedevice", CoverSheetPoints(paper.width),
                       CoverSheetPoints(paper.height));
  // Moves the origin to the top edge and turns the y axis down, so that drawing can use device
  // pixels. At 600 dpi on a page 842 points high, the scale is 0.12 and pixel (600, 1200) lands at
  // (72, 698).
  AppendCoverSheetLine(block, "0 %d translate", CoverSheetPoints(paper.height));
  AppendCoverSheetLine(block, "%.2f %.2f scale", 1.0, -1.0);
  AppendCoverSheetLine(block, "%.2f %.2f scale", 72.0 / resolution.x, 72.0 / resolution.y);
}

void CDFaxCoverSheetInjection_PS::End(OutputBuffer& block) {
  AppendCoverSheetLine(block, "showpage");
  // Pairs with the save in Begin and undoes the page's coordinate changes, so the two methods must
  // be used together.
  AppendCoverSheetLine(block, "restore");
}

void CDFaxCoverSheetInjection_PCL::Begin(const std::string& paperName, const CoverSheetSize&,
                                         const CoverSheetResolution&, OutputBuffer& block) {
  static constexpr BYTE kPortrait[] = {0xC0, 0x00, 0xF8, 0x28};
  static constexpr BYTE kA4[] = {0xC0, 0x02, 0xF8, 0x25};
  static constexpr BYTE kLetter[] = {0xC0, 0x00, 0xF8, 0x25};
  static constexpr BYTE kAutoSelect[] = {0xC0, 0x01, 0xF8, 0x26};
  static constexpr BYTE kBeginPagePushGs[] = {0x43, 0x61};
  block.Append(kPortrait, sizeof kPortrait);
  // A name other than these two adds no paper bytes, and the rest of the sequence is written all
  // the same.
  if (paperName == "A4") block.Append(kA4, sizeof kA4);
  if (paperName == "Letter") block.Append(kLetter, sizeof kLetter);
  block.Append(kAutoSelect, sizeof kAutoSelect);
  block.Append(kBeginPagePushGs, sizeof kBeginPagePushGs);
}

void CDFaxCoverSheetInjection_PCL::End(OutputBuffer& block) {
  static constexpr BYTE kPopGsEndPage[] = {0x60, 0x44};
  block.Append(kPopGsEndPage, sizeof kPopGsEndPage);
}

std::unique_ptr<IDFaxCoverSheetInjection> MakeCoverSheetInjection(const std::string& pdlKind) {
  if (pdlKind == "PS") return std::make_unique<CDFaxCoverSheetInjection_PS>();
  if (pdlKind == "PCL") return std::make_unique<CDFaxCoverSheetInjection_PCL>();
  // Null marks a language without cover sheets, MRQ for one; both callers test for it.
  return nullptr;
}

std::string GetCoverSheetPaperName(const std::vector<BYTE>& block) {
  // The paper is the fifth byte, so a block of four bytes or fewer has no name. Values other than
  // 0 and 1 also give an empty name, which callers take as unsupported.
  if (block.size() <= kCoverSheetPaperByte) return {};
  if (block[kCoverSheetPaperByte] == 0) return "A4";
  if (block[kCoverSheetPaperByte] == 1) return "Letter";
  return {};
}

bool GetCoverSheetGeometry(IDeviceModelMgr& manager, const std::vector<BYTE>& block, CoverSheetSize& paper,
                           CoverSheetArea& area) {
  const std::string name = GetCoverSheetPaperName(block);
  std::vector<int32_t> imageable, dimension;
  // Both lists are read into locals first, so on failure neither output is touched.
  if (!ReadCoverSheetValues(manager, name, "ImageableArea", 4, imageable) ||
      !ReadCoverSheetValues(manager, name, "PaperDimension", 2, dimension))
    return false;
  // The list's first and last values change places: 10, 20, 30, 40 become {40, 20, 30, 10}.
  area = {imageable[3], imageable[1], imageable[2], imageable[0]};
  paper = {dimension[0], dimension[1]};
  return true;
}

// Checks paper and language only. Generate also needs a printer, a DEVMODE and the paper's
// geometry, so it can still return an empty buffer after a true answer here.
bool CanMakeCoverSheet(IDeviceModelMgr& manager, const std::vector<BYTE>& block) {
  std::string pdl;
  return !GetCoverSheetPaperName(block).empty() && SUCCEEDED(manager.GetCurrentOptionA("PDLKind", pdl)) &&
         MakeCoverSheetInjection(pdl) != nullptr;
}

std::unique_ptr<OutputBuffer> CFaxCoverSheetJobGenerator::Generate(CDataMgr& dataMgr, HANDLE printer,
                                                                   const std::vector<BYTE>& block,
                                                                   const DEVMODEW* devmode) {
  auto result = std::make_unique<OutputBuffer>();
  // The print context needs the concrete manager class; another implementation of the interface
  // ends in the empty result.
  auto* manager = dynamic_cast<CDeviceModelMgr*>(dataMgr.GetDeviceModelMgr());
  if (!manager || !printer || !devmode) return result;
  std::string pdl;
  manager->GetCurrentOptionA("PDLKind", pdl);
  const std::unique_ptr<IDFaxCoverSheetInjection> injection = MakeCoverSheetInjection(pdl);
  CoverSheetSize paper{};
  CoverSheetArea area{};
  // Declared ahead of the print context and the graphics object, which use its handle, so it is
  // deleted after them.
  const CoverSheetDc memory = PrinterMemoryContext(printer);
  if (!injection || !memory || !GetCoverSheetGeometry(*manager, block, paper, area)) return result;

  CPrintDC dc(memory.get(), manager, devmode);
  CXSpooler sink;
  // The output must be set before the graphics object is made and draws, since the page is later
  // taken from this sink.
  dc.SetOutput(&sink);
  OutputBuffer framed;
  {
    CGraphics graphics(dc);
    // Begin needs the resolution of the graphics object, so it runs in this scope, but it writes
    // to the framing buffer and not to the sink.
    injection->Begin(GetCoverSheetPaperName(block), paper, {graphics.resolutionX, graphics.resolutionY}, framed);
    CDataMgrStrings strings(dataMgr);
    CoverSheetDrawing drawing{graphics, memory.get(), *m_screen, block, strings};
    DrawCoverSheetContent(drawing);
  }
  // Read only after the scope above has ended the graphics object, then placed between the Begin
  // and End bytes.
  const std::string_view drawn = sink.buffer.View();
  framed.Append(drawn.data(), drawn.size());
  injection->End(framed);
  const std::string_view page = framed.View();
  result->Append(page.data(), page.size());
  return result;
}

}  // namespace Qvpf
