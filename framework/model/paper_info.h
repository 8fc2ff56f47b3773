// The geometry of one "PaperSize" option as the paper-size feature reports
// it, and the printable sizes and fit-to-paper scale the zoom, the previews
// and the stamping compute from it under the current settings. Every value
// is read through the device model manager at the moment of the call; all
// lengths are thousandths of a millimetre.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

// A printable area's width and length.
struct PrintableSize {
  LONG width = 0;
  LONG length = 0;
};

class CPaperInfo {
 public:
  // The paper name "SameAsPaperSize" stands for the current "PaperSize".
  // The object comes back filled by Load whatever Load answers (values it
  // could not read stay 0); null only when it cannot be allocated.
  static std::unique_ptr<CPaperInfo> Create(IDeviceModelMgr* manager, const std::string& paperName);
  virtual ~CPaperInfo() = default;

  // "PaperDimension", then "ImageableArea" with the margins derived from it;
  // false at the first that cannot be read.
  bool Load();

  IDeviceModelMgr* manager = nullptr;  // not owned
  std::string paperName;
  LONG width = 0;
  LONG length = 0;
  LONG imageableWidth = 0;
  LONG imageableLength = 0;
  LONG leftMargin = 0;
  LONG topMargin = 0;
  LONG rightMargin = 0;
  LONG bottomMargin = 0;
};

// The manager's current option of the keyword reads and equals the value.
bool IsOptionEqual(IDeviceModelMgr* manager, const std::string& keyword, const std::string& value);

// The printable size of the named paper under the page-description language,
// the printable origin and "Margins". Under "PS" it is the imageable area,
// and `size` stays as it was (false) when that cannot be read.
bool GetPrintableSize(IDeviceModelMgr* manager, const std::string& paperName, const CPaperInfo& info,
                      PrintableSize& size);
// The document paper's printable size; false only without paper information.
bool GetSourcePrintableSize(IDeviceModelMgr* manager, const std::string& paperName, PrintableSize& size);
// The output paper's printable size with the margin shift and the poster
// tiles applied; false only without paper information.
bool GetTargetPrintableSize(IDeviceModelMgr* manager, const std::string& paperName, PrintableSize& size);
// "PosterMode" as "<columns>x<rows>"; false when it cannot be read, has no
// "x" or nothing after it.
bool GetPosterTiles(IDeviceModelMgr* manager, WORD& columns, WORD& rows);
// The paper's "*PrintableOrigin:" "(x,y)" in description units of 1/1200
// inch, converted; false when the attribute is missing or not of that form.
bool GetPrintableOrigin(IDeviceModelMgr* manager, const std::string& paperName, DWORD& x, DWORD& y);
// An origin attribute of the "SpecifySize" option, converted; false when missing.
bool GetCustomPrintableOrigin(IDeviceModelMgr* manager, const std::string& attribute, DWORD& value);
// The percentage, rounded half up, at which the document paper's printable
// area fits the output paper's in both directions; 0 when either size cannot
// be computed or the document's is empty.
LONG ComputeFitToPaperScale(IDeviceModelMgr* manager, const std::string& documentPaper, const std::string& outputPaper);

}  // namespace Qvpf
