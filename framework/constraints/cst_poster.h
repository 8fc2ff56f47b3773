// The poster-layout check: after a change made through the poster controls,
// whether the zoomed page fits the poster's sheets, and the message that
// tells the user when it does not.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/constraints/constraint_action.h"
#include "framework/constraints/cst_handler_override.h"

namespace Qvpf {

class IDataMgr;

struct PosterWatchedSetting {
  std::string feature;
  std::string value;
};

// What the poster layout answers.
enum PosterFit { kPosterFits = 1, kPosterDataMissing = 2, kPosterTooLarge = 3, kPosterFewerSheets = 4 };

// The fit of a page of Lw x Ll zoomed to z percent on a poster of sheets of
// Ow x Ol; n is the poster mode's number (its low byte the sheets across,
// the second byte the sheets down).
int ComparePosterLayout(DWORD n, LONGLONG Lw, LONGLONG Ll, LONGLONG Ow, LONGLONG Ol, LONGLONG z);

// The watch state of one poster check.
class CCstPosterChecker {
 public:
  CCstPosterChecker(IDataMgr* data, HWND owner);
  virtual ~CCstPosterChecker() = default;

  // The watched settings with the change in place; false when one cannot
  // be read.
  bool InitPosterConstraintWatch(const std::string& feature, const std::string& value);
  int ResolvePosterLayout();
  void CheckPosterConstraints(const std::string& feature, const std::string& value);

 private:
  const std::string& ValueOf(const char* feature) const;

  IDataMgr* m_pData;
  HWND m_hOwner;
  bool m_bOpened = false;
  std::array<PosterWatchedSetting, 6> m_entries;
  std::vector<PosterWatchedSetting*> m_inUse;
};

class CCstHandler_Poster : public CCstHandler_Override {
 public:
  CCstHandler_Poster(ICstHandler* inner, IDataMgr* data, HWND owner)
      : CCstHandler_Override(inner), m_pData(data), m_hOwner(owner) {}
  std::unique_ptr<CConstraintAction> CreateActionFor(const std::string& feature, const std::string& value,
                                                     CWhyCstInfo& why) override;
  // Whether the watch could be set up; the check runs when it could.
  virtual bool CheckPoster(const std::string& feature, const std::string& value);

 private:
  IDataMgr* m_pData;
  HWND m_hOwner;
};

// The change of its level, then the poster check.
class CConstraintAction_Poster : public CConstraintAction_SelectionChange {
 public:
  CConstraintAction_Poster(DWORD level, CCstHandler_Poster& poster)
      : CConstraintAction_SelectionChange(level), m_poster(poster) {}
  bool Resolve(const std::string& feature, const std::string& value, IDeviceModelMgr& manager, CWhyCstInfo& why,
               ICstHandler& handler, CCstMessageCreator& creator) override;

 private:
  CCstHandler_Poster& m_poster;
};

}  // namespace Qvpf
