// One special page of a job: a front or back cover, an inserted sheet or a
// range of exception pages on other paper. Elements hold option keywords of
// the description and plain numbers, never display text; the three row
// texts of the special-pages list are built from them through the data
// manager. An operation a kind has no field for answers "" or -1 and its
// setter does nothing.
#pragma once

#include <memory>
#include <string>

namespace Qvpf {

class CDataMgr;

enum SPElementKind : int {
  kSPFrontCover = 1,
  kSPBackCover = 2,
  kSPInsert = 3,
  kSPException = 4,
  kSPMixedKinds = 5,  // not a kind: no selection or one of several kinds
};
// The list view's selected bit of the element's row.
inline constexpr int kSPSelected = 2;

class CSPElement {
 public:
  CSPElement(std::string paperSize, std::string paperColor, std::string paperType, std::string units, int customLength,
             int customWidth, int kind, int selectState);
  virtual ~CSPElement() = default;

  virtual int GetKind() const { return m_kind; }
  virtual std::string GetCoverOption() const { return {}; }
  virtual std::string GetPaperSize() const { return m_paperSize; }
  virtual std::string GetPaperColor() const { return m_paperColor; }
  virtual std::string GetPaperType() const { return m_paperType; }
  virtual std::string GetCoverPrintingOption() const { return {}; }
  virtual std::string GetInsertOption() const { return {}; }
  virtual std::string GetExceptionDuplex() const { return {}; }
  virtual std::string GetInserterTray() const { return {}; }
  virtual int GetCustomLength() const { return m_customLength; }
  virtual int GetCustomWidth() const { return m_customWidth; }
  virtual std::string GetUnits() const { return m_units; }
  virtual int GetQuantity() const { return -1; }
  virtual int GetInsertPage() const { return -1; }
  virtual int GetFirstPage() const { return -1; }
  virtual int GetLastPage() const { return -1; }
  // The three columns of the element's row.
  virtual std::u16string GetPositionText(CDataMgr&) const { return {}; }
  virtual std::u16string GetKindText(CDataMgr&) const { return {}; }
  virtual std::u16string GetDescriptionText(CDataMgr&) const { return {}; }
  virtual int GetSelectState() const { return m_selectState; }
  virtual void SetSelectState(int state) { m_selectState = state; }
  virtual void SetFirstPage(int) {}
  virtual void SetLastPage(int) {}
  virtual void SetInsertPage(int) {}
  virtual void SetQuantity(int) {}
  virtual void SetPaperSize(const std::string& option) { m_paperSize = option; }
  virtual void SetPaperColor(const std::string& option) { m_paperColor = option; }
  virtual void SetPaperType(const std::string& option) { m_paperType = option; }
  virtual void SetExceptionDuplex(const std::string&) {}
  virtual void SetCoverPrintingOption(const std::string&) {}
  virtual void SetInsertOption(const std::string&) {}
  virtual void SetInserterTray(const std::string&) {}
  virtual void SetCustomLength(int length) { m_customLength = length; }
  virtual void SetCustomWidth(int width) { m_customWidth = width; }
  // Whether any value of the kind differs, the selection left aside; an
  // absent element or one of another kind always differs.
  virtual bool IsDifferent(const CSPElement* other) const;
  virtual std::unique_ptr<CSPElement> Clone() const = 0;

  bool IsSelected() const { return GetSelectState() == kSPSelected; }

 protected:
  // The paper of a cover or an insert: the inserter's name when it feeds
  // the sheet, else the paper settings.
  std::u16string PaperText(CDataMgr& data) const;
  // Size, colour, type and the tab number, without the inserter.
  std::u16string PaperSettingsText(CDataMgr& data) const;
  // The base values compared in the order of the kind.
  bool SamePaper(const CSPElement& other) const;
  bool SameSize(const CSPElement& other) const;

 private:
  std::string m_paperSize;
  std::string m_paperColor;
  std::string m_paperType;
  std::string m_units;
  int m_customLength;
  int m_customWidth;
  int m_kind;
  int m_selectState;
};

class CSP_CoverElement : public CSPElement {
 public:
  CSP_CoverElement(std::string coverOption, std::string paperSize, std::string paperColor, std::string paperType,
                   std::string printingOption, std::string inserterTray, std::string units, int customLength,
                   int customWidth, int kind, int selectState);

  std::string GetCoverOption() const override { return m_coverOption; }
  std::string GetCoverPrintingOption() const override { return m_printingOption; }
  std::string GetInserterTray() const override { return m_inserterTray; }
  std::u16string GetPositionText(CDataMgr& data) const override;
  std::u16string GetKindText(CDataMgr& data) const override;
  std::u16string GetDescriptionText(CDataMgr& data) const override;
  void SetCoverPrintingOption(const std::string& option) override { m_printingOption = option; }
  void SetInserterTray(const std::string& option) override { m_inserterTray = option; }
  bool IsDifferent(const CSPElement* other) const override;
  std::unique_ptr<CSPElement> Clone() const override;
  void SetCoverOption(const std::string& option) { m_coverOption = option; }

 private:
  std::string m_coverOption;
  std::string m_printingOption;
  std::string m_inserterTray;
};

class CSP_InsertElement : public CSPElement {
 public:
  CSP_InsertElement(std::string insertOption, std::string paperSize, std::string paperColor, std::string paperType,
                    std::string inserterTray, std::string units, int quantity, int insertPage, int customLength,
                    int customWidth, int selectState);

  int GetKind() const override { return kSPInsert; }
  std::string GetInsertOption() const override { return m_insertOption; }
  std::string GetInserterTray() const override { return m_inserterTray; }
  int GetQuantity() const override { return m_quantity; }
  int GetInsertPage() const override { return m_insertPage; }
  int GetFirstPage() const override { return m_insertPage; }
  std::u16string GetPositionText(CDataMgr& data) const override;
  std::u16string GetKindText(CDataMgr& data) const override;
  std::u16string GetDescriptionText(CDataMgr& data) const override;
  void SetInsertPage(int page) override { m_insertPage = page; }
  void SetQuantity(int quantity) override { m_quantity = quantity; }
  void SetInsertOption(const std::string& option) override { m_insertOption = option; }
  void SetInserterTray(const std::string& option) override { m_inserterTray = option; }
  bool IsDifferent(const CSPElement* other) const override;
  std::unique_ptr<CSPElement> Clone() const override;

 private:
  std::string m_insertOption;
  std::string m_inserterTray;
  int m_quantity;
  int m_insertPage;
};

class CSP_ExceptionElement : public CSPElement {
 public:
  CSP_ExceptionElement(std::string paperSize, std::string paperColor, std::string paperType, std::string units,
                       int customLength, int customWidth, int selectState, std::string duplex, int firstPage,
                       int lastPage);

  int GetKind() const override { return kSPException; }
  std::string GetExceptionDuplex() const override { return m_duplex; }
  int GetFirstPage() const override { return m_firstPage; }
  int GetLastPage() const override { return m_lastPage; }
  std::u16string GetPositionText(CDataMgr& data) const override;
  std::u16string GetKindText(CDataMgr& data) const override;
  std::u16string GetDescriptionText(CDataMgr& data) const override;
  void SetFirstPage(int page) override { m_firstPage = page; }
  void SetLastPage(int page) override { m_lastPage = page; }
  void SetExceptionDuplex(const std::string& option) override { m_duplex = option; }
  bool IsDifferent(const CSPElement* other) const override;
  std::unique_ptr<CSPElement> Clone() const override;

 private:
  std::string m_duplex;
  int m_firstPage;
  int m_lastPage;
};

// "210,0 x 297,0 mm", "8.50 x 11.00 Inches", "612 x 792 Points" from
// tenths of a millimetre in the element's units; "" for other units.
std::u16string FormatCustomSize(int width, int length, const std::string& units, CDataMgr& data);
// "(2)" with the current "NumberInSequence" for a tab paper; else "".
std::u16string FormatTabNumber(const CSPElement& element, CDataMgr& data);
// "7" or "3-5" for an exception, "" for any other kind.
std::string GetExceptionRangeText(const CSPElement& element);

}  // namespace Qvpf
