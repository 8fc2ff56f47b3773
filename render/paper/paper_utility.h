// The job's paper as the device model answers it: DEVMODE paper codes of the
// current paper options, their dimensions, imageable areas and form names,
// the model's default paper and the user's margins. Lengths are thousandths
// of a millimetre, margins tenths. Each entry operation makes one on the
// stack over the PDEV object's device model.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class COemPDEVUni;
class IDeviceModelMgr;
struct MarginSpec;

inline constexpr SHORT kPaperCodeUser = 256;
inline constexpr SHORT kPaperCodeInitial = 267;

class CLmPaperUtility {
 public:
  // The manager is borrowed; null answers every lookup as failed.
  explicit CLmPaperUtility(IDeviceModelMgr* manager) : m_pManager(manager) {}
  virtual ~CLmPaperUtility() = default;

  bool IsSpecifyMarginsOn();
  // DEVMODE code of the current "PaperSize": 256 for "SpecifySize", else
  // its "*DdmMap:"; 0 when it cannot be read.
  SHORT GetPaperSize();
  // The same for "OutputPaperSize": 267 for "INITIAL", 256 for
  // "SpecifySize", else the "*DdmMap:" of the paper option of that name.
  SHORT GetOutputPaperSize();
  // The code of the first paper option whose dimension lies within 1 mm of
  // both (codes 0 and 256 skipped); 0 when none does.
  SHORT FindPaperCodeByDimension(LONG width, LONG height);
  // The "*DefaultOption:" of "PaperSize" and its code; A4 (9) when the model
  // names none.
  void GetDefaultPaper(SHORT& code, std::string& option);
  // The "FormName" of a paper option of a database form ("FormType" 0, 1 or
  // none), at most 31 characters.
  bool GetFormName(const std::string& option, WCHAR (&name)[32]);
  bool GetPaperDimension(const std::string& option, LONG& width, LONG& height);
  // The "OutputPaperSize" option's dimension, else the paper option's.
  bool GetOutputPaperDimension(const std::string& option, LONG& width, LONG& height);
  bool GetImageableArea(const std::string& option, LONG& left, LONG& top, LONG& right, LONG& bottom);
  bool GetPaperSizeName(std::string& option);
  // The current "OutputPaperSize", or the paper option for "INITIAL".
  bool GetOutputPaperSizeName(std::string& option);
  // The user's margins when "SpecifyMargins" is "On": the first of the six
  // per-paper entries naming the current paper, else the default entry.
  bool GetSpecifiedMargins(MarginSpec& margins);

 private:
  SHORT PaperCodeOf(const std::string& option);
  bool ReadPair(const char* feature, const std::string& option, LONG& first, LONG& second);
  bool IsOn(const char* feature);

  IDeviceModelMgr* m_pManager;
};

// The settings bridge's margins of the PDEV object's device model; false
// when margins are not specified or one cannot be read.
bool GetSpecifiedMargins(COemPDEVUni* pdev, MarginSpec& margins);

}  // namespace Qvpf
