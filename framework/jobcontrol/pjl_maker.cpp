// The makers of the job-control texts that open and close a print job, and the
// PJL one.
#include "framework/jobcontrol/pjl_maker.h"

#include <memory>

#include "framework/jobcontrol/pjl_account_items.h"
#include "framework/jobcontrol/pjl_attribute_items.h"
#include "framework/jobcontrol/pjl_paper_items.h"
#include "framework/jobcontrol/pjl_quality_items.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// Which PDL kinds a row of the header serves.
constexpr unsigned kPs = 1u << kPdlPostScript;
constexpr unsigned kPcl = 1u << kPdlPcl;
constexpr unsigned kMrq = 1u << kPdlMrq;
// Each kind is a bit position: PostScript 0, PCL 1, MRQ 2. So kAll is 1 | 2 | 4 = 7 and kPclMrq is
// 6. A new kind needs a bit here, a place in kAll and an entry in the language list of
// CPjlEnterLanguage.
constexpr unsigned kAll = kPs | kPcl | kMrq;
constexpr unsigned kPclMrq = kPcl | kMrq;

using ItemFactory = std::unique_ptr<CPjlItem> (*)(CDeviceModelMgr&, CJobInfoBlock&);

// One instantiation per item class gives the tables a plain function pointer, which lets them stay
// constexpr while the item itself is built only when its row is reached.
template <class Item>
std::unique_ptr<CPjlItem> Make(CDeviceModelMgr& manager, CJobInfoBlock& block) {
  return std::make_unique<Item>(manager, block);
}

// An item whose place depends on the kind has two rows with disjoint masks, such as CPjlLuna under
// kPs and again under kPclMrq, so it still writes once per header. Keep the masks apart when
// moving rows.
struct HeaderRow {
  unsigned kinds;
  ItemFactory make;
  // Set for CPjlBookletType alone; the other items get nullptr even when the caller gave a count.
  bool takesBookletSheets = false;
};

// The header in the order the device reads it.
constexpr HeaderRow kHeader[] = {
    {kAll, Make<CPjlUniversalExit>},
    {kPcl, Make<CPjlDateTimeComment>},
    {kPcl, Make<CPjlDocumentNameComment>},
    {kAll, Make<CPjlJobMode>},
    {kPs, Make<CPjlJcid>},
    {kPs, Make<CPjlPreparedAttr>},
    {kPs, Make<CPjlCnam>},
    {kPs, Make<CPjlNlpp>},
    {kPs, Make<CPjlJobAuthentication>},
    {kPs, Make<CPjlJoepAttr>},
    {kPs, Make<CPjlDaidAttr>},
    {kPs, Make<CPjlAcidAcep>},
    {kPs, Make<CPjlAcnaAttr>},
    {kPs, Make<CPjlProofPrint>},
    {kPs, Make<CPjlPrivateUserName>},
    {kPs, Make<CPjlJobName>},
    {kPs, Make<CPjlBanr>},
    {kPs, Make<CPjlJcrq>},
    {kPs, Make<CPjlTabs>},
    {kPs, Make<CPjlFax>},
    {kPs, Make<CPjlLuna>},
    {kPs, Make<CPjlOcsnAttr>},
    {kPs, Make<CPjlNumberInSequence>},
    {kPs, Make<CPjlBookletTrim>},
    {kPs, Make<CPjlSquareFold>},
    {kPs, Make<CPjlMsda>},
    {kPs, Make<CPjlFace>},
    {kPclMrq, Make<CPjlLuna>},
    {kPclMrq, Make<CPjlTrch>},
    {kPclMrq, Make<CPjlDuplex>},
    {kPclMrq, Make<CPjlSubstituteTray>},
    {kPclMrq, Make<CPjlMsip>},
    {kPclMrq, Make<CPjlPaperTypeMedia>},
    {kPclMrq, Make<CPjlProofPrint>},
    {kPclMrq, Make<CPjlPrivateUserName>},
    {kPclMrq, Make<CPjlJobName>},
    {kPclMrq, Make<CPjlRenderMode>},
    {kPclMrq, Make<CPjlEconoMode>},
    {kPclMrq, Make<CPjlImageEnhancement>},
    {kPclMrq, Make<CPjlColorBalance>},
    {kPclMrq, Make<CPjlBitmapSmoothing>},
    {kPclMrq, Make<CPjlTrapping>},
    {kPclMrq, Make<CPjlIext>},
    {kPclMrq, Make<CPjlJcid>},
    {kPclMrq, Make<CPjlJoepAttr>},
    {kPclMrq, Make<CPjlDaidAttr>},
    {kPclMrq, Make<CPjlAcidAcep>},
    {kPclMrq, Make<CPjlAcnaAttr>},
    {kPclMrq, Make<CPjlMtfCorrection>},
    {kPclMrq, Make<CPjlTextSmoothing>},
    {kPclMrq, Make<CPjlLineSmoothing>},
    {kPclMrq, Make<CPjlSkipBlankPages>},
    {kPclMrq, Make<CPjlBanr>},
    {kPclMrq, Make<CPjlJcrq>},
    {kPclMrq, Make<CPjlBookletType>, true},
    {kPclMrq, Make<CPjlNlpp>},
    {kPclMrq, Make<CPjlPreparedAttr>},
    {kPclMrq, Make<CPjlFax>},
    {kPclMrq, Make<CPjlJobAuthentication>},
    {kPclMrq, Make<CPjlCnam>},
    {kPclMrq, Make<CPjlSeparators>},
    {kPclMrq, Make<CPjlBarcodeMode>},
    {kPclMrq, Make<CPjlOutputBin>},
    {kPclMrq, Make<CPjlFinishing>},
    {kPclMrq, Make<CPjlStaple>},
    {kPclMrq, Make<CPjlPunch>},
    {kPclMrq, Make<CPjlPnhn>},
    {kPclMrq, Make<CPjlFold>},
    {kPclMrq, Make<CPjlCopies>},
    {kPclMrq, Make<CPjlBksg>},
    {kPclMrq, Make<CPjlBklt>},
    {kPclMrq, Make<CPjlBkdn>},
    {kPclMrq, Make<CPjlBookletTrim>},
    {kPclMrq, Make<CPjlSquareFold>},
    {kPclMrq, Make<CPjlOcsnAttr>},
    {kPclMrq, Make<CPjlInputTray>},
    {kPclMrq, Make<CPjlSlipSheet>},
    {kPclMrq, Make<CPjlPaperDirection>},
    {kPclMrq, Make<CPjlRasterMode>},
    {kMrq, Make<CPjlPrintAsGray>},
    {kMrq, Make<CPjlEmod>},
    {kPclMrq, Make<CPjlScreens>},
    {kPclMrq, Make<CPjlColorProcessing>},
    {kPclMrq, Make<CPjlGrayGuarantee>},
    {kPclMrq, Make<CPjlTabs>},
    {kPclMrq, Make<CPjlNumberInSequence>},
    {kPclMrq, Make<CPjlTransparentProcessing>},
    {kPclMrq, Make<CPjlGren>},
    {kPclMrq, Make<CPjlPaperColor>},
    {kPclMrq, Make<CPjlMsda>},
    {kPclMrq, Make<CPjlFace>},
    {kPclMrq, Make<CPjlTabd>},
    {kAll, Make<CPjlEnterLanguage>},
};

// The universal exit has to come first: it takes the device out of the page description language,
// and only then is "@PJL EOJ" read as a command rather than as page data.
constexpr HeaderRow kTrailer[] = {{kAll, Make<CPjlUniversalExit>}, {kAll, Make<CPjlEndOfJob>}};

}  // namespace

bool CJclMakerBase::WriteHeader(std::string&) { return true; }

bool CJclMakerBase::WriteTrailer(std::string&) { return true; }

// The kind is read once, here, and WriteHeader does not read it again although the items reread
// their settings. The sheet count is kept as a pointer, so it must stay valid until the header is
// written.
CPjlMaker::CPjlMaker(CDeviceModelMgr& manager, CJobInfoBlock& block, const int* bookletSheets)
    : CJclMakerBase(manager, block), m_pBookletSheets(bookletSheets) {
  DetectPdlKind();
}

// A failed read or an option without a row leaves m_pdlKind as it was. In the constructor's call
// that is the initial kPdlPcl; in a later call it is the kind found before.
void CPjlMaker::DetectPdlKind() {
  static constexpr struct {
    std::string_view option;
    int kind;
  } kKinds[] = {{"PS", kPdlPostScript}, {"PCL", kPdlPcl}, {"MRQ", kPdlMrq}};
  std::string option;
  if (m_manager.GetCurrentOptionA(feature::kPdlKind, option) != S_OK) return;
  for (const auto& kind : kKinds)
    if (kind.option == option) m_pdlKind = kind.kind;
}

namespace {

// Each item lives only while it writes; at most one exists at a time.
void MakeItems(std::span<const HeaderRow> rows, int kind, const int* bookletSheets, CDeviceModelMgr& manager,
               CJobInfoBlock& block, std::string& text) {
  for (const HeaderRow& row : rows) {
    // For PCL the test bit is 1 << 1 = 2: a kPs row (1) is skipped, a kPclMrq row (6) is taken.
    if (!(row.kinds & (1u << kind))) continue;
    text += row.make(manager, block)->Make(kind, row.takesBookletSheets ? bookletSheets : nullptr);
  }
}

}  // namespace

bool CPjlMaker::WriteHeader(std::string& text) {
  // Has to run before the first item, because some switches depend on whether a constraint dims or
  // hides their option.
  m_manager.UpdateConstraints();
  MakeItems(kHeader, m_pdlKind, m_pBookletSheets, m_manager, m_block, text);
  return true;
}

bool CPjlMaker::WriteTrailer(std::string& text) {
  // No constraint refresh is needed here, as neither trailer item reads a setting.
  MakeItems(kTrailer, m_pdlKind, nullptr, m_manager, m_block, text);
  return true;
}

// Appended directly and without a terminator, because the "@PJL" of the next line has to follow
// the exit sequence at once. An item placed after it must therefore not begin with a line break.
void CPjlUniversalExit::Write(std::string& text) { text += "\x1B%-12345X"; }

void CPjlJobMode::Write(std::string& text) {
  // Only a fax changes the mode; a form or a mailbox job goes out as PRINTER like an ordinary
  // print.
  WriteFixedLine(text, GetJobType() == kJobFax ? "@PJL JOB MODE=DIRECTFAX" : "@PJL JOB MODE=PRINTER");
}

void CPjlEnterLanguage::Write(std::string& text) {
  // Indexed by the PDL kind, so the order must follow PdlKind: 0 PostScript, 1 PCL, 2 MRQ. This
  // item stays last in the header, since whatever follows its line belongs to the page description
  // language.
  static constexpr const char* kLanguages[] = {"@PJL ENTER LANGUAGE=POSTSCRIPT", "@PJL ENTER LANGUAGE=PCLXL",
                                               "@PJL ENTER LANGUAGE=MRQ"};
  WriteFixedLine(text, kLanguages[PdlKind()]);
}

void CPjlEndOfJob::Write(std::string& text) { WriteFixedLine(text, "@PJL EOJ"); }

}  // namespace Qvpf
