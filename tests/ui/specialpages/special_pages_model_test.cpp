// The special-pages data set over a small description: elements and their
// row texts, the stored summary written and read back through the options'
// numbers, the list operations behind the buttons, and the covers, inserts
// and exception ranges taken from the dialogs' settings.
#include <gtest/gtest.h>

#include <string>

#include "framework/base/text_convert.h"
#include "ui/host/described_data_mgr.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace {

using namespace Qvpf;

// Builds the description block of one feature from name, default option and option list. An option
// given a negative number gets no "*Value:" line, so {"Odd", -1} yields an option that exists but
// has no number, while 0 is written as a real number.
std::string Options(const std::string& feature, const std::string& defaultOption,
                    std::initializer_list<std::pair<const char*, int>> options) {
  std::string text =
      "*Feature: " + feature + "\n{\n    *Name: \"" + feature + " name\"\n    *DefaultOption: " + defaultOption + "\n";
  for (const auto& [option, value] : options)
    text += std::string("    *Option: ") + option + "\n    {\n        *Name: \"" + option + " name\"\n" +
            (value >= 0 ? "        *Value: " + std::to_string(value) + "\n" : "") + "    }\n";
  return text + "}\n";
}
// Builds a free-text feature of at most 60 characters. The default maxValue of -1 leaves the
// "*MaxValue:" line out; InsertPages passes 8 and ExceptionPages 400, which become the highest
// pages their lists accept.
std::string Text(const std::string& feature, const std::string& value, int maxValue = -1) {
  return "*Feature: " + feature + "\n{\n    *InputType: Text\n    *MaxLength: 60\n" +
         (maxValue >= 0 ? "    *MaxValue: " + std::to_string(maxValue) + "\n" : "") + "    *DefaultOption: \"" + value +
         "\"\n}\n";
}
std::string Integer(const std::string& feature, int value) {
  return "*Feature: " + feature + "\n{\n    *InputType: Integer\n    *DataType: SHORT\n    *MinValue: 0\n" +
         "    *MaxValue: 30000\n    *DefaultOption: " + std::to_string(value) + "\n}\n";
}

std::string SpecialPagesDescription() {
  std::string text;
  // Each paper feature is described twice, plain and with the suffix "2nd". The summary test sets
  // SPPaperColor2nd and finds that colour on the back cover, so the second set must stay as
  // complete as the first.
  for (const char* suffix : {"", "2nd"}) {
    const std::string s = suffix;
    // Huge has a number above 255 on purpose: it can only survive the stored summary if the paper
    // size takes more than one byte.
    text += Options("SPPaperSize" + s, "A4", {{"A4", 9}, {"Letter", 1}, {"Huge", 300}, {"SpecifySize", 256}});
    text += Options("SPPaperColor" + s, "White", {{"White", 1}, {"Blue", 2}, {"Custom1", 3}});
    // Tab3 is the type whose row text gets a tab number, and Odd has no number, for the case where
    // a type cannot be expressed in the summary.
    text += Options("SPPaperType" + s, "Plain", {{"Plain", 1}, {"Thick", 12}, {"Tab3", 20}, {"Odd", -1}});
    text += Options("SPTray8Inserter" + s, "Off", {{"Off", 0}, {"On", 8}});
    text += Integer("SPCustomPageLength" + s, 2970);
    text += Integer("SPCustomPageWidth" + s, 2100);
  }
  text += Options("CoverOptions", "None",
                  {{"None", 0}, {"FrontOnly", 1}, {"BackOnly", 2}, {"Both", 3}, {"BothDifferent", 4}});
  text += Options("CoverPrintingOptions", "Blank", {{"Blank", 0}, {"PrintOnFront", 1}});
  text += Options("BackCoverPrintingOptions", "Blank", {{"Blank", 0}, {"PrintOnBack", 2}});
  text += Options("InsertOptions", "After", {{"Before", 1}, {"After", 2}});
  text += Options("ExceptionDuplex", "None", {{"None", 0}, {"Simplex", 1}});
  text += Options("Units", "Millimeter", {{"Millimeter", 0}, {"Inches", 1}, {"Point", 2}});
  for (const char* flag :
       {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange", "ExceptionDuplexNoChange"})
    text += Options(flag, "Off", {{"Off", -1}, {"On", -1}});
  text += Integer("InsertQuantity", 1) + Integer("NumberInSequence", 2);
  // The limit of 8 for InsertPages is what the page-list cases count on: "5-" runs to page 8 and
  // "9" is refused. A different limit here changes the expected shapes there.
  text += Text("InsertPages", "", 8) + Text("ExceptionPages", "", 400) + Text("DecimalComma", ",");
  for (const auto& [feature, name] : {std::pair{"Parentheses_Left", "("}, std::pair{"Parentheses_Right", ")"}})
    text += std::string("*Feature: ") + feature + "\n{\n    *Name: \"" + name + "\"\n    *InputType: Text\n}\n";
  return text;
}

class SpecialPagesModel : public DescribedDataMgrTest {
 protected:
  // NumberInSequence is 2 in every test of this fixture, which is where the "(2)" behind a tab
  // paper's name comes from. The decimal comma is set here too, and the unit test later switches
  // it to a point.
  SpecialPagesModel() : DescribedDataMgrTest(SpecialPagesDescription()) {
    Set("DecimalComma", ",");
    dataMgr_.SetCurrentOptionInt("NumberInSequence", 2);
  }

  // A failed ASSERT leaves only this helper, not the test that called it, so the message names the
  // feature and value to make the follow-up failures readable.
  void Set(const std::string& feature, const std::string& value) {
    ASSERT_EQ(dataMgr_.SetCurrentOptionA(feature, value), S_OK) << feature << "=" << value;
  }
  // "F", "B", "I<page>", "E<first>-<last>" per element.
  std::string Shape() const {
    std::string text;
    for (const auto& e : model_.Elements()) {
      if (!text.empty()) text += " ";
      switch (e->GetKind()) {
        case kSPFrontCover: text += "F"; break;
        case kSPBackCover: text += "B"; break;
        case kSPInsert: text += "I" + std::to_string(e->GetInsertPage()); break;
        // Paper other than A4 is appended straight to the range, so pages 4 to 6 on Letter read
        // "E4-6Letter" while the same pages on A4 read "E4-6".
        default: text += "E" + GetExceptionRangeText(*e) + (e->GetPaperSize() == "A4" ? "" : e->GetPaperSize());
      }
      // The star marks a selected element, which lets one string check order, pages and selection
      // together.
      if (e->IsSelected()) text += "*";
    }
    return text;
  }
  // The model takes the pages and the position from the current options and not from arguments, so
  // both must be stored before the call. The options stay set afterwards and affect later calls in
  // the same test.
  int AddInserts(const std::string& pages, const std::string& option = "After") {
    Set("InsertOptions", option);
    Set("InsertPages", pages);
    return model_.AddInserts(dataMgr_);
  }
  // As with the inserts, the settings are stored first and then read by the model. The paper is
  // reset to A4 by each call that names none, but type, colour and duplex keep what the test last
  // set.
  int AddExceptions(const std::string& pages, const std::string& paper = "A4") {
    Set("SPPaperSize", paper);
    Set("ExceptionPages", pages);
    return model_.AddExceptions(dataMgr_);
  }
  // Column 1 gives the position text and any other number the description. The index must lie
  // inside the list, as the iterator is advanced without a check.
  std::string Column(int column, size_t index) {
    auto it = std::next(model_.Elements().begin(), static_cast<long>(index));
    const CSPElement& e = **it;
    return WideToUtf8(column == 1 ? e.GetPositionText(dataMgr_) : e.GetDescriptionText(dataMgr_));
  }

  CSP_ListViewDisplayInfo model_;
};

TEST(SpecialPageElements, FieldsAKindLacksAnswerNothingAndSelectionIsNoDifference) {
  // A cover has neither quantity, insert page, page range nor exception duplex. Its getters answer
  // -1 for numbers and an empty string for options, so callers can ask any element without knowing
  // its kind.
  CSP_CoverElement cover("Both", "A4", "White", "Plain", "PrintOnFront", "Off", "Millimeter", 0, 0, kSPFrontCover, 0);
  EXPECT_EQ(cover.GetQuantity(), -1);
  EXPECT_EQ(cover.GetInsertPage(), -1);
  EXPECT_EQ(cover.GetFirstPage(), -1);
  EXPECT_EQ(cover.GetInsertOption(), "");
  EXPECT_EQ(cover.GetExceptionDuplex(), "");
  cover.SetFirstPage(4);
  EXPECT_EQ(cover.GetFirstPage(), -1) << "a cover has no pages to set";
  CSP_InsertElement insert("After", "A4", "White", "Plain", "Off", "Millimeter", 2, 5, 0, 0, 0);
  EXPECT_EQ(insert.GetFirstPage(), 5) << "an insert's first page is its page";
  EXPECT_EQ(insert.GetLastPage(), -1);
  // The copy starts equal to the cover, so each later expectation tests just one change: first the
  // selection, which must not count as a difference, and then the colour, which must.
  std::unique_ptr<CSPElement> copy = cover.Clone();
  copy->SetSelectState(kSPSelected);
  EXPECT_FALSE(cover.IsDifferent(copy.get())) << "the selection is not compared";
  EXPECT_TRUE(copy->Clone()->IsSelected()) << "a clone keeps the selection";
  CSP_CoverElement back("Both", "A4", "White", "Plain", "PrintOnFront", "Off", "Millimeter", 0, 0, kSPBackCover, 0);
  EXPECT_TRUE(cover.IsDifferent(&back)) << "the kind differs";
  EXPECT_TRUE(cover.IsDifferent(nullptr));
  copy->SetPaperColor("Blue");
  EXPECT_TRUE(cover.IsDifferent(copy.get()));
}

TEST_F(SpecialPagesModel, RowTextsShowPositionsAndPaper) {
  Set("InsertOptions", "Before");
  // "Before" needs no page list: InsertPages is still empty here and the insert is nevertheless
  // added, as page 0.
  ASSERT_EQ(model_.AddInserts(dataMgr_), kSPDone);
  Set("SPPaperType", "Tab3");
  Set("SPPaperColor", "Custom1");
  ASSERT_EQ(AddExceptions("3-5"), kSPDone);
  // The tab paper and its colour are put back before the second exception, because AddExceptions
  // changes only paper size and pages. Without this the row of page 7 would show the tab paper as
  // well.
  Set("SPPaperType", "Plain");
  Set("SPPaperColor", "White");
  Set("ExceptionDuplex", "Simplex");
  ASSERT_EQ(AddExceptions("7"), kSPDone);
  ASSERT_EQ(Shape(), "I0 E3-5 E7");
  EXPECT_EQ(Column(1, 0), "Before name") << "an insert before the first page";
  EXPECT_EQ(Column(1, 1), "3-5");
  EXPECT_EQ(Column(1, 2), "7");
  EXPECT_EQ(Column(3, 1), "A4 name, Custom1 name, Tab3 name(2)") << "no duplex text, the tab number";
  // A chosen duplex setting leads the text and is closed by a semicolon; the paper's size, colour
  // and type follow, separated by commas.
  EXPECT_EQ(Column(3, 2), "Simplex name; A4 name, White name, Plain name");
}

TEST_F(SpecialPagesModel, CustomSizesInTheThreeUnits) {
  // Sizes are held in tenths of a millimetre: 2100 is 210.0 mm, shown with the decimal sign that
  // the DecimalComma option holds.
  EXPECT_EQ(WideToUtf8(FormatCustomSize(2100, 2970, "Millimeter", dataMgr_)), "210,0 x 297,0 mm");
  Set("DecimalComma", ".");
  // 2159 tenths of a millimetre divided by 254 give 8.5 inches, and 2794 give 11. In points, 72 to
  // the inch, the same sheet is 612 by 792 and is shown without decimals.
  EXPECT_EQ(WideToUtf8(FormatCustomSize(2159, 2794, "Inches", dataMgr_)), "8.50 x 11.00 Inches");
  EXPECT_EQ(WideToUtf8(FormatCustomSize(2159, 2794, "Point", dataMgr_)), "612 x 792 Points");
  EXPECT_EQ(WideToUtf8(FormatCustomSize(2159, 2794, "Furlong", dataMgr_)), "") << "an unknown unit";
}

TEST_F(SpecialPagesModel, TheSummaryIsWrittenAndReadBackThroughTheOptionsNumbers) {
  std::vector<BYTE> empty;
  ASSERT_TRUE(model_.Serialize(dataMgr_, empty));
  // An empty list still gives a summary of the full fixed size, with every byte 0.
  EXPECT_EQ(empty, std::vector<BYTE>(kSpecialPagesBlobSize, 0));
  Set("CoverOptions", "Both");
  // The front cover takes the plain paper set: a size too large for one byte and a type without a
  // number. Only the back cover takes its colour from the "2nd" set.
  Set("SPPaperSize", "Huge");
  Set("SPPaperType", "Odd");
  Set("SPPaperColor2nd", "Blue");
  ASSERT_EQ(model_.ApplyCoverOptions(dataMgr_), kSPDone);
  Set("SPPaperSize", "Letter");
  ASSERT_EQ(AddInserts("2"), kSPDone);
  ASSERT_EQ(Shape(), "F I2 B");
  std::vector<BYTE> bytes;
  ASSERT_TRUE(model_.Serialize(dataMgr_, bytes));
  EXPECT_EQ(bytes[0], 3);
  // The records start at byte 4. The paper size is stored low byte first from the record's byte 3:
  // 300 is 0x012C, so 0x2C stands at byte 7 and 0x01 at byte 8.
  EXPECT_EQ(bytes[4 + 3] | bytes[4 + 4] << 8, 300) << "the front cover's paper size in 16 bits";
  EXPECT_EQ(bytes[4 + 6], 0) << "a type without a number is written as 0";
  // The front cover's record takes 14 bytes, so the insert begins at byte 18 and its page stands
  // 11 bytes further on, at byte 29.
  EXPECT_EQ(bytes[4 + 14 + 11], 2) << "the insert's page";
  // The insert's record takes 17 bytes, so the back cover begins at 4 + 14 + 17 = 35 and its
  // colour is at byte 40. The end byte follows its 14 bytes, at 49.
  EXPECT_EQ(bytes[4 + 14 + 17 + 5], 2) << "the back cover's colour";
  EXPECT_EQ(bytes[4 + 14 + 17 + 14], 0) << "the end byte";

  CSP_ListViewDisplayInfo read;
  // LoadFromBlob answers whether the list was changed, not whether the bytes were good: the first
  // load gives true, the repeated one false, and the cut summary true again although it leaves the
  // list empty.
  ASSERT_TRUE(read.LoadFromBlob(dataMgr_, bytes.data(), bytes.size()));
  ASSERT_EQ(read.Elements().size(), 3u);
  const CSPElement& front = *read.Elements().front();
  EXPECT_EQ(front.GetPaperSize(), "Huge");
  EXPECT_EQ(front.GetPaperType(), "") << "no option carries the number 0";
  EXPECT_EQ(front.GetCoverOption(), "Both");
  EXPECT_EQ(read.Elements().back()->GetPaperColor(), "Blue");
  // The selection is set between the two loads to prove that loading the same bytes leaves the
  // existing elements alone.
  read.Elements().front()->SetSelectState(kSPSelected);
  EXPECT_FALSE(read.LoadFromBlob(dataMgr_, bytes.data(), bytes.size())) << "the same bytes change nothing";
  EXPECT_TRUE(read.Elements().front()->IsSelected());
  // Twenty bytes hold the four leading bytes, the whole front cover up to byte 17 and two bytes of
  // the insert. Even the complete cover is not kept, so a list is loaded whole or not at all.
  const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + 20);
  CSP_ListViewDisplayInfo fresh;
  EXPECT_TRUE(fresh.LoadFromBlob(dataMgr_, cut.data(), cut.size()));
  EXPECT_TRUE(fresh.Elements().empty()) << "a cut summary loads nothing";
}

TEST_F(SpecialPagesModel, DeleteUndoAndMoveFollowTheSelection) {
  // Repeated pages in a list are kept as separate inserts, here three for page 2. Only within such
  // a run does moving an insert up or down make sense.
  ASSERT_EQ(AddInserts("2,2,2,5"), kSPDone);
  ASSERT_EQ(Shape(), "I2 I2 I2 I5");
  auto at = [&](size_t i) { return std::next(model_.Elements().begin(), static_cast<long>(i))->get(); };
  at(1)->SetSelectState(kSPSelected);
  EXPECT_TRUE(model_.CanMoveUp(dataMgr_)) << "inside the run of page 2";
  EXPECT_TRUE(model_.CanMoveDown(dataMgr_));
  at(1)->SetSelectState(0);
  at(2)->SetSelectState(kSPSelected);
  EXPECT_FALSE(model_.CanMoveDown(dataMgr_)) << "the next insert is of page 5";
  at(3)->SetSelectState(kSPSelected);
  int count = 0;
  // Both selected elements are inserts, so the answer is their shared kind, and the count comes
  // back through the argument.
  EXPECT_EQ(model_.GetSelectedKind(count), kSPInsert);
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(model_.DeleteSelectedElements());
  EXPECT_EQ(Shape(), "I2* I2") << "nothing after the deleted: the first is selected";
  // The deletion does not record itself: the caller tells the model what was done last, and Undo
  // goes by that mark. Once the mark is kSPUndone, a further Undo is refused.
  model_.SetLastChange(kSPSelectedDeleted);
  ASSERT_TRUE(model_.Undo(dataMgr_));
  // The undo brings back the selection from before the deletion too: the stars return to the
  // deleted elements, and the one that the deletion had put on the first element is gone.
  EXPECT_EQ(Shape(), "I2 I2 I2* I5*");
  model_.SetLastChange(kSPUndone);
  EXPECT_FALSE(model_.Undo(dataMgr_)) << "one level only";
  ASSERT_TRUE(model_.DeleteAllElements());
  model_.SetLastChange(kSPAllDeleted);
  EXPECT_EQ(Shape(), "");
  ASSERT_TRUE(model_.Undo(dataMgr_));
  EXPECT_EQ(Shape(), "I2 I2 I2* I5*") << "every element back with its selection";
}

TEST_F(SpecialPagesModel, CoversPairTheirSelectionAndGiveWayAsCoverOptionsSays) {
  Set("InsertOptions", "Before");
  ASSERT_EQ(model_.AddInserts(dataMgr_), kSPDone);
  Set("CoverOptions", "BackOnly");
  model_.ApplyCoverOptions(dataMgr_);
  EXPECT_EQ(Shape(), "I0 B") << "a back cover keeps the insert before the first page";
  Set("CoverOptions", "Both");
  model_.ApplyCoverOptions(dataMgr_);
  EXPECT_EQ(Shape(), "F B") << "a front cover takes the place of the insert";
  model_.Elements().back()->SetSelectState(kSPSelected);
  // Selecting one cover selects its partner through this call; setting the select state of an
  // element does not do so by itself.
  model_.LinkCoverSelection();
  EXPECT_EQ(Shape(), "F* B*");
  // The front cover's kind stands for both covers, so a selection of front and back is not taken
  // for a mixed one.
  EXPECT_EQ(model_.GetSelectedKind(), kSPFrontCover) << "covers are one kind";
  EXPECT_EQ(model_.ApplyCoverOptions(dataMgr_), kSPDone);
  // Writes the cover option that matches the list; with a front and a back cover present it reads
  // "Both".
  model_.SyncCoverOptions(dataMgr_);
  std::string option;
  dataMgr_.GetCurrentOptionA("CoverOptions", option);
  EXPECT_EQ(option, "Both");
}

TEST_F(SpecialPagesModel, InsertPageListsAreCheckedBeforeAnythingIsAdded) {
  const struct {
    const char* pages;
    int answer;
    const char* shape;
  } cases[] = {
      {"1,3-4", kSPDone, "I1 I3 I4"},
      {"0-2", kSPDone, "I0 I1 I2"},
      {"5-", kSPDone, "I5 I6 I7 I8"},
      {"-3", kSPDone, "I1 I2 I3"},
      {"4-2", kSPPageLimit, ""},           // reversed
      {"9", kSPPageLimit, ""},             // past the maximum page of 8
      {"1-4294967297", kSPPageLimit, ""},  // far past it, not wrapped into range
  };
  // Each case adds to a new, empty model, so neither the 250-insert limit nor elements of an
  // earlier case can influence it.
  for (const auto& c : cases) {
    CSP_ListViewDisplayInfo fresh;
    Set("InsertOptions", "After");
    Set("InsertPages", c.pages);
    EXPECT_EQ(fresh.AddInserts(dataMgr_), c.answer) << c.pages;
    // Shape reads the fixture's model, so the new list is swapped into it. For a refused page list
    // this shows that not even the valid part was added.
    std::swap(fresh.Elements(), model_.Elements());
    EXPECT_EQ(Shape(), c.shape) << c.pages;
    model_.Elements().clear();
  }
}

TEST_F(SpecialPagesModel, NoMoreThan250Inserts) {
  Set("InsertPages", "1-8");
  // Each round adds pages 1 to 8, so 31 rounds give 248 inserts, two below the limit.
  for (int i = 0; i < 31; ++i) ASSERT_EQ(model_.AddInserts(dataMgr_), kSPDone);
  ASSERT_EQ(model_.Elements().size(), 248u);
  // Three more would make 251, and the whole list is refused, though two of them would still fit.
  // The two of "0-1" then fill the list to exactly 250.
  EXPECT_EQ(AddInserts("1-3"), kSPPageLimit);
  EXPECT_EQ(model_.Elements().size(), 248u) << "nothing added";
  EXPECT_EQ(AddInserts("0-1"), kSPDone) << "the insert before the first page counts too";
  EXPECT_FALSE(model_.CanAddInsert());
  EXPECT_EQ(AddInserts("", "Before"), kSPPageLimit);
}

TEST_F(SpecialPagesModel, ExceptionRangesOfOtherPaperAreSplitAndOfTheSamePaperMerged) {
  ASSERT_EQ(AddExceptions("1-10"), kSPDone);
  // Letter paper for pages 4 to 6 wins over the A4 range around it, which is cut into 1-3 and
  // 7-10.
  ASSERT_EQ(AddExceptions("4-6", "Letter"), kSPDone);
  EXPECT_EQ(Shape(), "E1-3 E4-6Letter E7-10");
  // Pages 9 to 12 overlap the A4 range 7-10 and are joined to it as 7-12, while the Letter range
  // stays as it is.
  ASSERT_EQ(AddExceptions("9-12"), kSPDone);
  EXPECT_EQ(Shape(), "E1-3 E4-6Letter E7-12");
  model_.Elements().clear();
  // Neighbouring single pages on the same paper become one range as well, even when they come from
  // one list.
  ASSERT_EQ(AddExceptions("3,4"), kSPDone);
  EXPECT_EQ(Shape(), "E3-4");
  // The pages are given in falling order, yet the inserts end up sorted by page.
  ASSERT_EQ(AddInserts("5,3"), kSPDone);
  EXPECT_EQ(Shape(), "E3-4 I3 I5") << "an insert after page 3 goes behind an exception from page 3";
  EXPECT_EQ(AddExceptions("5-3"), kSPPageLimit);
}

TEST_F(SpecialPagesModel, EditingTheOneSelectedElementReplacesItOrLeavesTheListAsItWas) {
  const auto selectFirst = [&] { model_.Elements().front()->SetSelectState(kSPSelected); };
  ASSERT_EQ(AddExceptions("1-3"), kSPDone);
  selectFirst();
  Set("ExceptionPages", "5-6");
  ASSERT_EQ(model_.EditExceptions(dataMgr_), kSPDone);
  EXPECT_EQ(Shape(), "E5-6");
  // The element that replaced the edited one is not selected, as the shape without a star shows,
  // so it must be selected again before the next edit.
  selectFirst();
  Set("ExceptionPages", "6-5");
  EXPECT_EQ(model_.EditExceptions(dataMgr_), kSPPageLimit);
  EXPECT_EQ(Shape(), "E5-6*") << "a refused edit keeps the element and its selection";

  model_.Elements().clear();
  ASSERT_EQ(AddInserts("2"), kSPDone);
  selectFirst();
  Set("InsertPages", "4");
  ASSERT_EQ(model_.EditInserts(dataMgr_), kSPDone);
  EXPECT_EQ(Shape(), "I4");
  selectFirst();
  // Page 9 is past the maximum of 8. The edit must check the new pages before it gives up the old
  // element, or the refusal would lose it.
  Set("InsertPages", "9");
  EXPECT_EQ(model_.EditInserts(dataMgr_), kSPPageLimit);
  EXPECT_EQ(Shape(), "I4*");
}

}  // namespace
