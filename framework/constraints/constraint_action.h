// What is done with one change of a setting once the constraint check has
// found its highest action level: made at once, made with its follow-ups
// silently or after telling the user, offered to the user, or refused with a
// message. An action is created for one change, used once and deleted.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class CCstMessageCreator;
class CFinalSolutionsInfo;
class CWhyCstInfo;
class ICstHandler;
class IDeviceModelMgr;

class CConstraintAction {
 public:
  explicit CConstraintAction(DWORD level) : m_dwLevel(level) {}
  virtual ~CConstraintAction() = default;
  CConstraintAction(const CConstraintAction&) = delete;
  CConstraintAction& operator=(const CConstraintAction&) = delete;

  // True when the change was made.
  virtual bool Resolve(const std::string& feature, const std::string& value, IDeviceModelMgr& manager, CWhyCstInfo& why,
                       ICstHandler& handler, CCstMessageCreator& creator) = 0;
  // Resolves and writes without any message.
  virtual bool ResolveQuietly(const std::string& feature, const std::string& value, IDeviceModelMgr& manager,
                              ICstHandler& handler);
  // Writes every solution in order; write failures are ignored.
  virtual bool ApplySolutions(IDeviceModelMgr& manager, const CFinalSolutionsInfo& solutions);
  DWORD GetLevel() const { return m_dwLevel; }

 protected:
  // The resolution common to the kinds that change other settings: resolve
  // against the customization, let the kind confirm, write.
  bool ResolveAndApply(const std::string& feature, const std::string& value, IDeviceModelMgr& manager, CWhyCstInfo& why,
                       ICstHandler& handler, CCstMessageCreator& creator);
  // The kind's step between a successful resolution and the writing; false
  // keeps every setting as it was.
  virtual bool Confirm(const std::string&, const std::string&, IDeviceModelMgr&, CWhyCstInfo&,
                       const CFinalSolutionsInfo&, CCstMessageCreator&) {
    return true;
  }

 private:
  DWORD m_dwLevel;
};

// No conflict: the value is written, no constraint is consulted.
class CConstraintAction_Normal : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Resolve(const std::string& feature, const std::string& value, IDeviceModelMgr& manager, CWhyCstInfo& why,
               ICstHandler& handler, CCstMessageCreator& creator) override;
  bool ResolveQuietly(const std::string& feature, const std::string& value, IDeviceModelMgr& manager,
                      ICstHandler& handler) override;
};

// The kinds that resolve the change with its follow-ups and write them.
class CConstraintAction_Resolving : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Resolve(const std::string& feature, const std::string& value, IDeviceModelMgr& manager, CWhyCstInfo& why,
               ICstHandler& handler, CCstMessageCreator& creator) override {
    return ResolveAndApply(feature, value, manager, why, handler, creator);
  }
};

class CConstraintAction_SilentChange : public CConstraintAction_Resolving {
 public:
  using CConstraintAction_Resolving::CConstraintAction_Resolving;
};

// Tells the user what changed along, while warnings are shown.
class CConstraintAction_Change : public CConstraintAction_Resolving {
 public:
  using CConstraintAction_Resolving::CConstraintAction_Resolving;

 protected:
  bool Confirm(const std::string& feature, const std::string& value, IDeviceModelMgr& manager, CWhyCstInfo& why,
               const CFinalSolutionsInfo& solutions, CCstMessageCreator& creator) override;
};

// Asks the user, while warnings are shown.
class CConstraintAction_SelectionChange : public CConstraintAction_Resolving {
 public:
  using CConstraintAction_Resolving::CConstraintAction_Resolving;

 protected:
  bool Confirm(const std::string& feature, const std::string& value, IDeviceModelMgr& manager, CWhyCstInfo& why,
               const CFinalSolutionsInfo& solutions, CCstMessageCreator& creator) override;
};

// Always shows its message, whatever the warning setting says.
class CConstraintAction_Selection : public CConstraintAction_Resolving {
 public:
  using CConstraintAction_Resolving::CConstraintAction_Resolving;

 protected:
  bool Confirm(const std::string& feature, const std::string& value, IDeviceModelMgr& manager, CWhyCstInfo& why,
               const CFinalSolutionsInfo& solutions, CCstMessageCreator& creator) override;
};

// Refuses with a message naming the conflicts.
class CConstraintAction_NotAllow : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Resolve(const std::string& feature, const std::string& value, IDeviceModelMgr& manager, CWhyCstInfo& why,
               ICstHandler& handler, CCstMessageCreator& creator) override;
  bool ResolveQuietly(const std::string&, const std::string&, IDeviceModelMgr&, ICstHandler&) override { return false; }
};

// The display levels (SHOW, CHECKED, DIMOUT, HIDE): every change is refused.
class CConstraintAction_NoSolution : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Resolve(const std::string&, const std::string&, IDeviceModelMgr&, CWhyCstInfo&, ICstHandler&,
               CCstMessageCreator&) override {
    return false;
  }
  bool ResolveQuietly(const std::string&, const std::string&, IDeviceModelMgr&, ICstHandler&) override { return false; }
};

// The action of the kind for the level, holding the level.
std::unique_ptr<CConstraintAction> CreateConstraintAction(DWORD level);

}  // namespace Qvpf
