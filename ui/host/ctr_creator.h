// The control factory: a page or dialog hands it the names of its layout
// entries and gets the control object that drives each dialog item. A name
// the control-name table lists decides the class and its construction
// values; any other name is made by its layout type. The control classes
// register the names of their classes; a class nobody registered yet is made
// as a plain control base of the entry's text id.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class CCtrlBase;
class CDataMgr;
class CSystemUIInfo;

// Everything a control constructor receives: the four common values and
// what the control's family adds.
struct CCtrlArgs {
  CSystemUIInfo* info = nullptr;
  CDataMgr* dataMgr = nullptr;
  HWND dialog = nullptr;
  std::string name;
  // The layout name of the window (static texts and push buttons keep it).
  std::string windowName;
  // The window's creation context, for the controls that keep it.
  void* context = nullptr;
  // The model string after every display text (the kind value).
  int textId = 0;
  // Decimal value boxes: decimal places, stored units per shown unit, and
  // whether the value is a length shown in the user's unit.
  WORD decimalPlaces = 0;
  DWORD scale = 0;
  BYTE unitFlag = 0;
  // Tray lists: whether "Auto" shows the paper of the automatic choice.
  BYTE autoDetail = 0;
  // Summary buttons: their tab and their summary edit box.
  std::string tabName;
  std::string summaryName;
  // Numeric edit boxes made by layout type: value kind 1.
  int valueKind = 0;
  // Menu entries: the first command id they may use.
  WORD menuId = 0;
};

class CCtrCreator {
 public:
  using ControlMaker = std::unique_ptr<CCtrlBase> (*)(const CCtrlArgs& args);

  // Neither is owned; both outlive the factory.
  CCtrCreator(CSystemUIInfo* info, CDataMgr* dataMgr) : m_pUIInfo(info), m_pDataMgr(dataMgr) {}
  virtual ~CCtrCreator() = default;

  // By name, else by layout type; null when neither makes a control or the
  // layout does not hold the name. The caller owns the result.
  virtual std::unique_ptr<CCtrlBase> CreateControl(const std::string& name, HWND dialog, const std::string& windowName,
                                                   void* context);
  // A menu entry of the layout type (24 menu, 25 entry, 26 separator) with
  // command ids from `menuId`; null when none is made.
  virtual std::unique_ptr<CCtrlBase> CreateMenuEntry(HWND parent, int type, const std::string& name, WORD menuId);
  virtual std::unique_ptr<CCtrlBase> CreateMenuEntryByType(HWND parent, int type, const std::string& name, WORD menuId);
  virtual std::unique_ptr<CCtrlBase> CreateMenuEntryByName(HWND parent, int type, const std::string& name, WORD menuId);
  virtual std::unique_ptr<CCtrlBase> CreateControlByType(const std::string& name, HWND dialog,
                                                         const std::string& windowName);
  std::unique_ptr<CCtrlBase> CreateControlByName(const std::string& name, HWND dialog, const std::string& windowName,
                                                 void* context);

  // A control class claims its class name for the whole process; false (and
  // the first claim kept) when the name is taken. Registration happens
  // before any sheet opens.
  static bool RegisterControlClass(const std::string& className, ControlMaker maker);

 private:
  std::unique_ptr<CCtrlBase> Make(const std::string& className, const CCtrlArgs& args, bool menuEntry) const;
  CCtrlArgs CommonArgs(const std::string& name, HWND dialog, const std::string& windowName) const;

  CSystemUIInfo* m_pUIInfo;
  CDataMgr* m_pDataMgr;
};

}  // namespace Qvpf
