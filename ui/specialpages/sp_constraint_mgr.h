// Which options of the special-page features the description's rules hide
// or dim while the Add Covers, Add Inserts and Add Exceptions dialogs are
// open: collected with the three dialogs marked open (their marks put back
// after), and asked for each element an Undo would bring back. One instance
// per process, made on first use; until the first evaluation nothing is
// constrained.
#pragma once

#include <string>
#include <vector>

namespace Qvpf {

class CDataMgr;
class CSPElement;

class CSPConstraintMgr {
 public:
  static CSPConstraintMgr& GetInstance();
  virtual ~CSPConstraintMgr() = default;

  void EvaluateForOpenDialogs(CDataMgr& data);
  // Whether the element uses an option held in the lists.
  virtual bool IsConstrained(CDataMgr& data, const CSPElement& element) const;

 protected:
  CSPConstraintMgr() = default;

  virtual void GetCoverRules(CDataMgr& data);
  virtual void GetExceptionRules(CDataMgr& data);
  virtual void GetPaperRules(CDataMgr& data);
  // The feature's options whose constraint action hides (9) or dims (8)
  // them, appended in the order the rules report them.
  virtual void CollectDisabledOptions(CDataMgr& data, const std::string& feature, std::vector<std::string>& list);

 private:
  std::vector<std::string> m_coverOptions;
  std::vector<std::string> m_coverPrintingOptions;
  std::vector<std::string> m_exceptionDuplexOptions;
  std::vector<std::string> m_paperSizes;
  std::vector<std::string> m_paperTypes;
};

}  // namespace Qvpf
