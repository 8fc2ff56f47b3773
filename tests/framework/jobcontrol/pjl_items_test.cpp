// The rules of the header's items, each made alone over a small description
// that carries only the features a case sets, so a feature a case leaves
// out cannot be read.
#include <gtest/gtest.h>
#include <win/testing.h>
#include <win/windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/pjl_account_items.h"
#include "framework/jobcontrol/pjl_attribute_items.h"
#include "framework/jobcontrol/pjl_paper_items.h"
#include "framework/jobcontrol/pjl_quality_items.h"
#include "support/model_managers.h"

namespace {

using namespace Qvpf;
using Values = std::map<std::string, std::string>;
using Fields = std::vector<std::pair<int, std::string>>;

// The PJL information and exactly the features of the values, each a text
// holding its value: a feature a case leaves out cannot be read, as on a
// model whose description does not carry it.
std::string Description(const Values& values) {
  // The limits here decide cases below. With at most 8 characters for JOAU, "bob" passes and
  // "bartholomew" with 11 does not, and a maximum of 0 for ACNA drops the document name. The
  // macro's list lets the large stacker take Recycled but not Thick1.
  std::string text =
      "*Feature: PJLInfo\n{\n    *Option: JOAU\n    {\n        *MaxLength: 8\n    }\n"
      "    *Option: ACNA\n    {\n        *MaxLength: 0\n    }\n}\n"
      "*ConstraintMacro: CM_PaperType_CanOutput_OutputMethod_LargeStack\n{\n    *Return: LIST(Plain,Recycled)\n}\n";
  // Each setting is a text feature and not a list of options, so a case can give it any value,
  // even one that no real option has.
  for (const auto& [feature, value] : values)
    text += "*Feature: " + feature + "\n{\n    *InputType: Text\n    *DataType: STR(64)\n}\n";
  return text;
}

// A model that holds these values and no other setting.
class ModelWith {
 public:
  // The same map makes the features and fills them, so the two cannot differ. The values can be
  // set only once the model has been built from the description.
  explicit ModelWith(const Values& values) : model_(Description(values)) { model_.values().Set(values); }
  CDeviceModelMgr& manager() { return model_.manager(); }

 private:
  qvtest::TextModelManager model_;
};

class PjlItems : public testing::Test {
 protected:
  // The clock of a machine made for the case.
  static void SetClock() {
    // The half hour past eight is what the delayed print cases are measured against: a time of
    // 08:29 has passed and 08:30 has not.
    SYSTEMTIME utc{};
    utc.wYear = 2026;
    utc.wMonth = 12;
    utc.wDay = 15;
    utc.wHour = 8;
    utc.wMinute = 30;
    qvtest::SetClock(utc);
  }

  using Run = std::function<std::string(CDeviceModelMgr&, CJobInfoBlock&, int)>;
  // Turns an item's class into a plain function, so that tables can hold items of different types
  // side by side. Each call makes a new item, and nothing is kept from one case to the next.
  template <class Item>
  static Run Of() {
    return [](CDeviceModelMgr& manager, CJobInfoBlock& block, int kind) {
      // Every item is handed this number of sheets, but it shows only in the booklet sheets case,
      // whose line ends in "@BKTP=7".
      static const int sheets = 7;
      return Item(manager, block).Make(kind, &sheets);
    };
  }

  // The values become the model's features and settings, and the fields are texts of the job
  // information block by number, such as 17 for the job type and 3 for the user name. An empty
  // text for the lines means that the item must write nothing.
  struct Case {
    const char* what;
    Run run;
    int kind;
    Values values;
    Fields fields;
    std::string lines;  // with LF for PCL and MRQ, CR LF for PostScript
  };
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Each case gets its own model, so a setting of an earlier case cannot stay readable and
      // hide that a later one leaves it out.
      ModelWith model(c.values);
      SetClock();
      // The block is shared by all cases of a test and would otherwise keep the job type or user
      // name of the one before.
      block_.Reset();
      // A field that cannot be set ends the whole table here, as a fatal check returns from this
      // method.
      for (const auto& [field, text] : c.fields) ASSERT_TRUE(block_.SetFieldText(field, text));
      // The whole text is compared, so an extra line, a changed order or a wrong line ending fails
      // as well.
      EXPECT_EQ(c.run(model.manager(), block_, c.kind), c.lines);
    }
  }

  CJobInfoBlock block_;
};

// The kind also decides the line ending: the offset per page case runs under PostScript and
// expects CR LF.
constexpr int kPs = kPdlPostScript, kPcl = kPdlPcl, kMrq = kPdlMrq;

// For 3 copies, the driver's collation gives COPIES=3 and QTY=1, and the device's swaps them to
// COPIES=1 and QTY=3. With PJLCollate on but DeviceCollate missing, both lines are left out
// instead of guessed. A booklet turns duplex on and binds on the short edge even with no Duplex
// setting, and takes precedence over mixed sizes, which otherwise give SHORTEDGEADJ. A mailbox job
// switches duplex off whatever the setting says. Four staples take their place from the setting
// for two, so P_T_L_R becomes TOPQUAD.
TEST_F(PjlItems, PaperPathAndFinishing) {
  // Cases that differ in one setting belong together. OffsetPerSet writes a line under PCL and
  // none under PostScript. With the CFinisher, Thick1 is not in the macro's list, so the offset is
  // switched off and OCSN set to 0, while Recycled keeps it on. Without a feed direction a
  // portrait bypass feed is LEF, and with TB it is SEF. Two copies switch slip sheets off although
  // the insert is on. Names are also converted on the way: Tray4HC becomes TRAY4 and Custom03
  // loses its leading zero.
  Check({
      {"collated by the driver",
       Of<CPjlCopies>(),
       kPcl,
       {{"Copies", "3"}, {"PJLCollate", "Off"}},
       {},
       "@PJL SET COPIES=3\n@PJL SET QTY=1\n"},
      {"collated by the device",
       Of<CPjlCopies>(),
       kPcl,
       {{"Copies", "3"}, {"PJLCollate", "On"}, {"DeviceCollate", "True"}},
       {},
       "@PJL SET COPIES=1\n@PJL SET QTY=3\n"},
      {"collation unknown", Of<CPjlCopies>(), kPcl, {{"Copies", "3"}, {"PJLCollate", "On"}}, {}, ""},
      {"copies of a form", Of<CPjlCopies>(), kPcl, {{"Copies", "3"}, {"PJLCollate", "Off"}}, {{17, "Form"}}, ""},
      {"mailbox duplex",
       Of<CPjlDuplex>(),
       kPcl,
       {{"Duplex", "DuplexShortEdge"}},
       {{17, "SaveToMailBox"}},
       "@PJL SET DUPLEX=OFF\n@PJL SET BINDING=LONGEDGE\n"},
      {"booklet binds short",
       Of<CPjlDuplex>(),
       kPcl,
       {{"PageLayout", "Booklet"}, {"EnableMixSizePrint", "True"}},
       {},
       "@PJL SET DUPLEX=ON\n@PJL SET BINDING=SHORTEDGE\n"},
      {"mixed sizes adjust",
       Of<CPjlDuplex>(),
       kMrq,
       {{"Duplex", "DuplexShortEdge"}, {"EnableMixSizePrint", "True"}},
       {},
       "@PJL SET DUPLEX=ON\n@PJL SET BINDING=SHORTEDGEADJ\n"},
      {"no duplex under PostScript", Of<CPjlDuplex>(), kPs, {{"Duplex", "DuplexLongEdge"}}, {}, ""},
      {"corner staple turned",
       Of<CPjlStaple>(),
       kPcl,
       {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TL"}, {"Orientation", "Portrait"}, {"MultipleUp", "2Up"}},
       {},
       "@PJL SET STAPLE=BOTTOMLEFT\n"},
      {"four staples follow two",
       Of<CPjlStaple>(),
       kPcl,
       {{"StapleInMenu", "Staple4"}, {"2Staple", "P_T_L_R"}},
       {},
       "@PJL SET STAPLE=TOPQUAD\n"},
      {"saddle stitch",
       Of<CPjlStaple>(),
       kPcl,
       {{"FoldingType", "BiFoldAndStapleMultiple"}},
       {},
       "@PJL SET STAPLE=SADDLE\n"},
      {"second mixed pattern",
       Of<CPjlStaple>(),
       kPcl,
       {{"StapleInMenu", "Staple1"},
        {"EnableMixSizePrint", "True"},
        {"pfsst_MixSizeSettingPattern", "Second"},
        {"FitToOrientation", "On"},
        {"BindPosition", "Pattern1"},
        {"MixPageSize_RM", "A3"}},
       {},
       "@PJL SET STAPLE=TOPLEFT\n"},
      {"large mixed punch",
       Of<CPjlPunch>(),
       kPcl,
       {{"EnableMixSizePrint", "True"}, {"PunchHoleInMenu", "2Hole"}, {"MixPageSize_RM", "B4"}},
       {},
       "@PJL SET PUNCH=LEFT\n"},
      {"offset per set, PostScript", Of<CPjlOcsnAttr>(), kPs, {{"OffsetStacking", "OffsetPerSet"}}, {}, ""},
      {"offset per set, PCL",
       Of<CPjlOcsnAttr>(),
       kPcl,
       {{"OffsetStacking", "OffsetPerSet"}},
       {},
       "@PJL SET JOBOFFSET=SET\n"},
      {"offset per page",
       Of<CPjlOcsnAttr>(),
       kPs,
       {{"OffsetStacking", "OffsetPerPage"}, {"PageOffset", "5"}},
       {},
       "@PJL SET JOBOFFSET=PAGES\r\n@PJL SET JOBATTR=\"@OCSN=5\"\r\n"},
      {"paper the large stacker refuses",
       Of<CPjlOcsnAttr>(),
       kPcl,
       {{"Finisher", "CFinisher"}, {"PaperType", "Thick1"}, {"OffsetStacking", "OffsetPerJob"}},
       {},
       "@PJL SET JOBOFFSET=OFF\n@PJL SET JOBATTR=\"@OCSN=0\"\n"},
      {"paper the large stacker takes",
       Of<CPjlOcsnAttr>(),
       kPcl,
       {{"Finisher", "CFinisher"}, {"PaperType", "Recycled"}, {"OffsetStacking", "OffsetPerJob"}},
       {},
       "@PJL SET JOBOFFSET=ON\n"},
      {"two copies, no slip sheets",
       Of<CPjlSlipSheet>(),
       kMrq,
       {{"Copies", "2"}, {"OHPInsertEnabled", "On"}, {"OHPInsertPrint", "Printed"}},
       {},
       "@PJL SET SLIPSHEET=OFF\n"},
      {"printed slip sheets",
       Of<CPjlSlipSheet>(),
       kPcl,
       {{"Copies", "1"}, {"SeparatorOptions", "Printed"}, {"OHPPaperTray", "Tray4HC"}},
       {},
       "@PJL SET SLIPSHEET=COPY\n@PJL SET SLIPSHEETFEEDER=TRAY4\n"},
      {"bypass feed, direction unknown",
       Of<CPjlPaperDirection>(),
       kPcl,
       {{"BypassFeedOrientation", "Portrait"}},
       {},
       "@PJL SET PAPERDIRECTION=LEF\n"},
      {"bypass feed, top to bottom",
       Of<CPjlPaperDirection>(),
       kPcl,
       {{"BypassFeedOrientation", "Portrait"}, {"pfsst_FeedDirection", "TB"}},
       {},
       "@PJL SET PAPERDIRECTION=SEF\n"},
      {"back side envelope", Of<CPjlPaperTypeMedia>(), kPcl, {{"PaperType", "EnvelopeBackside"}}, {}, ""},
      {"no substitute for equal nearest", Of<CPjlSubstituteTray>(), kPcl, {{"SubstituteTray", "EqualNearest"}}, {}, ""},
      {"custom paper colour",
       Of<CPjlPaperColor>(),
       kPcl,
       {{"PaperColor", "Custom03"}},
       {},
       "@PJL COMMENT VKBbegin\n@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"Custom3\";\n@PJL COMMENT VKBend\n"},
      {"booklet sheets",
       Of<CPjlBookletType>(),
       kPcl,
       {{"FoldingType", "BiFoldMutiple"}},
       {},
       "@PJL SET JOBATTR=\"@BKTP=7\"\n"},
  });
}

// An empty user name writes no line, but one of blanks only is written as UnknownUser. Job types
// are compared with letter case, so "secureprint" is no secure job and gives nothing, while
// SecurePrint without a passcode still gives HOLD=STORE. A booklet counts as two pages per sheet
// even with pfsst_Set_N_toNlpp off, and a 3x3 poster gives P9, the product of its sides. The fax
// lines in field 22 are passed on as they are, with a line feed added when the last one lacks it.
TEST_F(PjlItems, LayoutAndIdentification) {
  // The delayed time packs the hour above the minute, as hour times 256 plus minute: 2077 is 8 *
  // 256 + 29, or 08:29, and 2078 is 08:30. With the clock at 08:30, the first has passed and moves
  // to the next day, while the second, equal to the present minute, stays today. So the comparison
  // must be strict, or a job due now would wait a whole day.
  Check({
      {"booklet without N-up",
       Of<CPjlNlpp>(),
       kPcl,
       {{"PageLayout", "Booklet"}, {"pfsst_Set_N_toNlpp", "Off"}},
       {},
       "@PJL SET JOBATTR=\"@NLPP=N2\"\n"},
      {"poster",
       Of<CPjlNlpp>(),
       kPcl,
       {{"PageLayout", "Poster"}, {"PosterMode", "3x3"}},
       {},
       "@PJL SET JOBATTR=\"@NLPP=P9\"\n"},
      // Any number of sheets is written whole.
      {"custom subsets",
       Of<CPjlBkdn>(),
       kPcl,
       {{"BookletFinishing", "On"}, {"Divide", "CustomSubsets"}, {"SheetsPerSubsets", "150"}},
       {},
       "@PJL SET JOBATTR=\"@BKDN=150\"\n"},
      {"booklet number without a separator",
       Of<CPjlBkdn>(),
       kPcl,
       {{"BookletFinishing", "On"}, {"Divide", "AutoSubsets"}, {"MaxBookletNumber", "12"}},
       {},
       ""},
      {"blank user", Of<CPjlLuna>(), kPcl, {}, {{3, "   "}}, "@PJL SET JOBATTR=\"@LUNA=UnknownUser\"\n"},
      {"empty user", Of<CPjlLuna>(), kPcl, {}, {{3, ""}}, ""},
      {"a final fax line without a line feed",
       Of<CPjlFax>(),
       kPcl,
       {{"FaxResolution", "Superfine600dpi"}},
       {{17, "Fax"}, {22, "@PJL SET A=1\n@PJL SET B=2"}},
       "@PJL SET RESOLUTION=600\n@PJL SET JOBATTR=\"@FARE=ULTRAFINE\"\n@PJL SET A=1\n@PJL SET B=2\n"},
      {"delayed one minute ago is tomorrow",
       Of<CPjlProofPrint>(),
       kPcl,
       {{"DelayedPrintTime", "2077"}},
       {{17, "DelayedPrint"}},
       "@PJL SET JOBATTR=\"@PRTM=2026:12:16:08:29\"\n"},
      {"delayed now is today",
       Of<CPjlProofPrint>(),
       kPcl,
       {{"DelayedPrintTime", "2078"}},
       {{17, "DelayedPrint"}},
       "@PJL SET JOBATTR=\"@PRTM=2026:12:15:08:30\"\n"},
      {"secure without passcode", Of<CPjlProofPrint>(), kPcl, {}, {{17, "SecurePrint"}}, "@PJL SET HOLD=STORE\n"},
      {"job type in other letter case", Of<CPjlProofPrint>(), kPcl, {}, {{17, "secureprint"}}, ""},
  });
}

// A login name over the maximum drops the line and is not cut to fit. Under billing ids the login
// name is replaced by UnknownUser, which is written although its 11 characters exceed the maximum
// of 8, so the limit does not apply to the substitute. A user whose own name is UnknownUser gets
// no line.
TEST_F(PjlItems, AccountItems) {
  // A password under billing ids is written as an empty JOEP, not left out. An empty value and a
  // missing line are different results, and the table keeps them apart.
  Check({
      {"login name",
       Of<CPjlJobAuthentication>(),
       kPcl,
       {{"AccountingSystem", "Standard"}},
       {{3, "bob"}},
       "@PJL SET JOBATTR=\"@JOAU=bob\"\n"},
      {"login name under billing ids",
       Of<CPjlJobAuthentication>(),
       kPcl,
       {{"AccountingSystem", "Standard"}, {"AccountIDSelection", "BillingID"}},
       {{3, "bob"}},
       "@PJL SET JOBATTR=\"@JOAU=UnknownUser\"\n"},
      {"login name that is unknown",
       Of<CPjlJobAuthentication>(),
       kPcl,
       {{"AccountingSystem", "Standard"}},
       {{3, "UnknownUser"}},
       ""},
      {"login name too long",
       Of<CPjlJobAuthentication>(),
       kPcl,
       {{"AccountingSystem", "Standard"}},
       {{3, "bartholomew"}},
       ""},
      {"no accounting", Of<CPjlJobAuthentication>(), kPcl, {{"AccountingSystem", "None"}}, {{3, "bob"}}, ""},
      {"password under billing ids",
       Of<CPjlJoepAttr>(),
       kPcl,
       {{"AccountingSystem", "Standard"}, {"AccountIDSelection", "BillingID"}},
       {},
       "@PJL SET JOBATTR=\"@JOEP=\"\n"},
      {"a maximum of 0 silences the document name", Of<CPjlAcnaAttr>(), kPcl, {}, {{2, "Report"}}, ""},
  });
}

// The texts of settings the sample printer lacks, each character that could
// end a line or its quotes in turn.
TEST_F(PjlItems, UnsafeSettingTextsDropTheirLine) {
  const struct {
    const char* what;
    Run run;
    Values values;
    // Null means that the text does not come from a setting but from the monitor job field of the
    // block.
    const char* feature;
    // Goes before the text in the setting but not into the line: "max_ok" must come out as "=ok",
    // as the booklet number is what follows the separator.
    std::string prefix;
    Fields fields;
  } carriers[] = {
      {"number in sequence", Of<CPjlNumberInSequence>(), {}, "NumberInSequence", "", {}},
      {"collate offset", Of<CPjlOcsnAttr>(), {{"OffsetStacking", "OffsetPerCollate"}}, "CollateOffset", "", {}},
      {"booklet number",
       Of<CPjlBkdn>(),
       {{"BookletFinishing", "On"}, {"Divide", "AutoSubsets"}},
       "MaxBookletNumber",
       "max_",
       {}},
      {"monitor job", Of<CPjlJcid>(), {{"UseJobscope", "On"}}, nullptr, "", {}},
  };
  for (const auto& carrier : carriers) {
    SCOPED_TRACE(carrier.what);
    // The empty text comes first and stands for the plain case, in which the line has to appear.
    // The others each put one refused character in the middle of the value.
    for (const std::string c : {"", "\"", "\r", "\n", "\x1B", "\x01", "\x7F"}) {
      SCOPED_TRACE(c.empty() ? 0 : static_cast<int>(c[0]));
      const std::string text = carrier.prefix + "ok" + c + "@PJL INJECT";
      // A fresh copy for each character, so the carrier's own settings stay as they are.
      Values values = carrier.values;
      block_.Reset();
      if (carrier.feature)
        values[carrier.feature] = text;
      else
        ASSERT_TRUE(block_.SetFieldText(kJobInfoMonitorJobId, text));
      // The model is built after the text is in the map, because the description is made from the
      // map's features.
      ModelWith model(values);
      const std::string lines = carrier.run(model.manager(), block_, kPcl);
      if (c.empty()) {
        // The closing quote and the line feed are part of the search, which shows that the plain
        // text arrives whole and the line ends right after it. The at sign and the space are
        // allowed within quotes.
        EXPECT_NE(lines.find("=ok@PJL INJECT\"\n"), std::string::npos) << lines;
      } else {
        // Any trace of the text counts as a failure, so dropping just the character is not enough.
        EXPECT_EQ(lines.find("INJECT"), std::string::npos) << lines;
      }
    }
  }
}

TEST_F(PjlItems, AccountRecordSlots) {
  // The copy writes no terminator. Shorter texts are ended by the zeros of the record, and a text
  // as long as its slot has none at all.
  const auto fill = [](WCHAR* slot, const std::u16string& text) { text.copy(slot, text.size()); };
  JobAccountRecord record{};
  // Both sources are flagged, and the popup must win: the owner name comes out as "popup" and not
  // as "tool".
  record.flags = JobAccountRecord::kAccountPopup | JobAccountRecord::kFromAccountingTool;
  fill(record.jobOwnerName, u"tool");
  fill(record.popupJobOwnerName, u"popup");
  fill(record.popupAccountId, u"D-9");
  // A full protected slot has no terminator; the next slot follows at once.
  fill(record.popupJobOwnerPassword, u"ABCDEFGHIJKLMNOPQ");
  // Lies behind the full password slot, so reading on past its end would add XYZ to the JOEP line.
  fill(record.popupBillingId, u"XYZ");
  ModelWith model(Values{{"AccountingSystem", "Standard"}});
  ASSERT_TRUE(block_.SetFieldData(kJobInfoAccountRecord, &record, sizeof(record)));
  EXPECT_EQ(Of<CPjlJobAuthentication>()(model.manager(), block_, kPcl), "@PJL SET JOBATTR=\"@JOAU=popup\"\n");
  // Exactly the 17 characters of the slot are expected, which holds only if the reader stops at
  // the slot's size and does not wait for a NUL.
  EXPECT_EQ(Of<CPjlJoepAttr>()(model.manager(), block_, kPcl), "@PJL SET JOBATTR=\"@JOEP=ABCDEFGHIJKLMNOPQ\"\n");
  EXPECT_EQ(Of<CPjlDaidAttr>()(model.manager(), block_, kPcl), "@PJL SET JOBATTR=\"@DAID=D-9\"\n");
}

// The same presentation job gets screens 3, 6 and 5 on OrvixV2, 5 for all three on Orvix and 4 for
// all on RIRLaser, so the imager alone changes the result. A combination without a match, such as
// gray in high quality on ZERO, writes no line at all.
TEST_F(PjlItems, ImageQuality) {
  // A complete set of the settings for a colour job. The cases change or remove single ones, so
  // each result can be put down to that change.
  const Values colourJob = {{"ImageAdjustmentMode", "Recommended"},
                            {"OutputColor", "Auto"},
                            {"ImageQuality", "Standard"},
                            {"ImageType", "Presentation"},
                            {"Screen", "Auto"},
                            {"GuaranteePrint", "Off"},
                            {"HalftonePrint", "Off"}};
  // Takes the base by value and returns the changed copy, so colourJob stays the same for all
  // cases. A setting named in both takes its value from the second map.
  const auto with = [&](Values values, const Values& more) {
    for (const auto& [feature, option] : more) values[feature] = option;
    return values;
  };
  const std::string screens555 =
      "@PJL SET JOBATTR=\"@TSCR=5\"\n@PJL SET JOBATTR=\"@GSCR=5\"\n@PJL SET JOBATTR=\"@ISCR=5\"\n";
  // A balance value is written with 3 added, so -3 becomes 0, 2 becomes 5 and a missing one counts
  // as 0 and becomes 3. The value 4 is out of range and ends the output there, but the line before
  // it stays. A fax ignores the colour settings, so a cyan of 9 gives 3 and does not stop the
  // output, while black 2 still gives 5. Monochrome writes the three black lines only. The raster
  // lines need the guarantee: without GuaranteePrint nothing is written.
  Check({
      {"presentation on the newer imager",
       Of<CPjlScreens>(),
       kPcl,
       with(colourJob, {{"pfsst_ImagerType", "OrvixV2"}}),
       {},
       "@PJL SET JOBATTR=\"@TSCR=3\"\n@PJL SET JOBATTR=\"@GSCR=6\"\n@PJL SET JOBATTR=\"@ISCR=5\"\n"},
      {"presentation", Of<CPjlScreens>(), kPcl, with(colourJob, {{"pfsst_ImagerType", "Orvix"}}), {}, screens555},
      {"presentation on the laser",
       Of<CPjlScreens>(),
       kPcl,
       with(colourJob, {{"pfsst_ImagerType", "RIRLaser"}}),
       {},
       "@PJL SET JOBATTR=\"@TSCR=4\"\n@PJL SET JOBATTR=\"@GSCR=4\"\n@PJL SET JOBATTR=\"@ISCR=4\"\n"},
      {"barcodes",
       Of<CPjlScreens>(),
       kPcl,
       {{"BarcodeMode", "On"}, {"pfsst_ImagerType", "Mono"}},
       {},
       "@PJL SET JOBATTR=\"@TSCR=12\"\n@PJL SET JOBATTR=\"@GSCR=12\"\n@PJL SET JOBATTR=\"@ISCR=12\"\n"},
      {"halftone unknown",
       Of<CPjlScreens>(),
       kPcl,
       [&] {
         Values v = with(colourJob, {{"pfsst_ImagerType", "Orvix"}});
         // Removing the setting is not the same as setting it to Off: a model without
         // HalftonePrint gets no screen lines, while Off in the base job gives 5 for all three on
         // the same imager.
         v.erase("HalftonePrint");
         return v;
       }(),
       {},
       ""},
      {"leaf-wise printing sharpens",
       Of<CPjlScreens>(),
       kPcl,
       with(colourJob, {{"pfsst_ImagerType", "Orvix"}, {"ImageType", "Photo"}, {"LeafwisePrint", "On"}}),
       {},
       "@PJL SET JOBATTR=\"@TSCR=3\"\n@PJL SET JOBATTR=\"@GSCR=3\"\n@PJL SET JOBATTR=\"@ISCR=3\"\n"},
      {"gray high quality on ZERO",
       Of<CPjlScreens>(),
       kPcl,
       with(colourJob, {{"pfsst_ImagerType", "ZERO"}, {"OutputColor", "Gray"}, {"ImageQuality", "HighQuality"}}),
       {},
       ""},
      {"no screens under PostScript", Of<CPjlScreens>(), kPs, with(colourJob, {{"pfsst_ImagerType", "Orvix"}}), {}, ""},
      {"high resolution raster",
       Of<CPjlRasterMode>(),
       kPcl,
       {{"pfsst_ImagerType", "Orvix"},
        {"ImageQuality", "HighResolution"},
        {"HalftonePrint", "On"},
        {"GuaranteePrint", "On"}},
       {},
       "@PJL SET RESOLUTION=1200\n@PJL SET BITSPERPIXEL=1\n@PJL SET IMAGEADAPT=OFF\n@PJL SET "
       "JOBATTR=\"@DRDM=RASTER\"\n"},
      {"raster without a guarantee",
       Of<CPjlRasterMode>(),
       kPcl,
       {{"pfsst_ImagerType", "Orvix"}, {"ImageQuality", "HighResolution"}, {"HalftonePrint", "On"}},
       {},
       ""},
      {"gray matches no colour processing",
       Of<CPjlColorProcessing>(),
       kPcl,
       with(colourJob, {{"pfsst_ImagerType", "Orvix"}, {"OutputColor", "Gray"}}),
       {},
       ""},
      {"balance stops at a value out of range",
       Of<CPjlColorBalance>(),
       kPcl,
       {{"AdjustColorBalance", "On"}, {"HighDensity_Cyan", "-3"}, {"MiddleDensity_Cyan", "4"}},
       {},
       "@PJL SET JOBATTR=\"@AJCH=0\"\n"},
      {"a fax balances black only",
       Of<CPjlColorBalance>(),
       kPcl,
       {{"AdjustColorBalance", "On"}, {"HighDensity_Cyan", "9"}, {"HighDensity_Black", "2"}},
       {{17, "Fax"}},
       "@PJL SET JOBATTR=\"@AJCH=3\"\n@PJL SET JOBATTR=\"@AJCM=3\"\n@PJL SET JOBATTR=\"@AJCL=3\"\n"
       "@PJL SET JOBATTR=\"@AJMH=3\"\n@PJL SET JOBATTR=\"@AJMM=3\"\n@PJL SET JOBATTR=\"@AJML=3\"\n"
       "@PJL SET JOBATTR=\"@AJYH=3\"\n@PJL SET JOBATTR=\"@AJYM=3\"\n@PJL SET JOBATTR=\"@AJYL=3\"\n"
       "@PJL SET JOBATTR=\"@AJKH=5\"\n@PJL SET JOBATTR=\"@AJKM=3\"\n@PJL SET JOBATTR=\"@AJKL=3\"\n"},
      {"monochrome balance",
       Of<CPjlColorBalance>(),
       kMrq,
       {{"AdjustColorBalance", "On"}, {"ColorSwitch", "Mono"}},
       {},
       "@PJL SET JOBATTR=\"@AJKH=3\"\n@PJL SET JOBATTR=\"@AJKM=3\"\n@PJL SET JOBATTR=\"@AJKL=3\"\n"},
      {"smoothing",
       Of<CPjlBitmapSmoothing>(),
       kPcl,
       {{"BitmapSmoothing", "On"}},
       {},
       "@PJL SET JOBATTR=\"@IREC=ON\"\n"},
      {"smoothing of another kind",
       Of<CPjlBitmapSmoothing>(),
       kPcl,
       {{"BitmapSmoothing", "Strong"}},
       {},
       "@PJL SET JOBATTR=\"@IREC=OFF\"\n"},
  });
}

}  // namespace
