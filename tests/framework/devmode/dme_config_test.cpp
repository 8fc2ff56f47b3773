// The DEVMODE-emulation section of a driver's ".cfg" file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/model/dme_config.h"
#include "tests/framework/devmode/cfg_file_fixture.h"

namespace {

using DmeConfigFile = qvtest::CfgFile;

// Names match without regard to case, so [dme,1] and BIN.WindowsValue reach the same settings as
// [DME,1] and bin.WindowsValue. A line whose value is not a number is passed over and leaves what
// an earlier line or the built-in default put there.
TEST_F(DmeConfigFile, ReadsTheKeysOfEachSettingAndTheFormDatabaseMode) {
  const auto config =
      Qvpf::LoadDmeConfig(Write("[Log]\nLog=0\n[dme,1]\nbin.merge=0\nBIN.WindowsValue=1\n"
                                "bin.default=0x0E\nbin.default=x\ncolor.mode=2\ncolor.merge=1\n"
                                "formdb.mode=1\ncollate.default=\n"));
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->present, 1u);
  EXPECT_EQ(config->formDbMode, 1);
  const Qvpf::DmeEntry& bin = config->entries[3];
  EXPECT_EQ(std::u16string(bin.name), u"bin");
  EXPECT_EQ(bin.merge, 0);
  EXPECT_EQ(bin.windowsValue, 1);
  // Numbers may be hexadecimal: 0x0E is 14.
  EXPECT_EQ(bin.defaultValue, 14);  // the last line whose number parses
  EXPECT_EQ(bin.configured, 1);
  const Qvpf::DmeEntry& color = config->entries[5];
  EXPECT_EQ(color.mode, 2);
  // The section does hold color.merge=1, yet the entry stays at -1, which marks a setting without
  // a merge.
  EXPECT_EQ(color.merge, -1);  // not a key of this setting
  const Qvpf::DmeEntry& collate = config->entries[1];
  // collate.default= carries no number, so the entry keeps its built-in merge 1 and default 0 and
  // does not count as configured.
  EXPECT_EQ(collate.merge, 1);
  EXPECT_EQ(collate.defaultValue, 0);
  EXPECT_EQ(collate.configured, 0);
}

// Null stands for an absent configuration: an empty path, a missing file, or a file that has DME,2
// but not DME,1. A section that is present but empty gives an object holding the defaults, so the
// two outcomes must be kept apart.
TEST_F(DmeConfigFile, NoFileOrNoSectionGivesNoConfiguration) {
  EXPECT_EQ(Qvpf::LoadDmeConfig(u""), nullptr);
  EXPECT_EQ(Qvpf::LoadDmeConfig(u"C:\\drv\\missing.cfg"), nullptr);
  EXPECT_EQ(Qvpf::LoadDmeConfig(Write("[DME,2]\nformdb.mode=1\n")), nullptr);
  const auto empty = Qvpf::LoadDmeConfig(Write("[DME,1]\n"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->formDbMode, 0);
  EXPECT_EQ(empty->entries[2].mode, 0);
}

// Runs the mapping functions on a configuration made from a few lines of section text. Load
// replaces config_ and has to come before Map, which dereferences it.
class DmeMappings : public DmeConfigFile {
 protected:
  DWORD Map(size_t index, DWORD windowsValue) { return Qvpf::LookupDmeValue(config_->entries[index], windowsValue); }
  // This has to return void, because ASSERT_NE may stand only in such a function; the result
  // therefore goes into config_.
  void Load(const std::string& section) {
    config_ = Qvpf::LoadDmeConfig(Write("[DME,1]\n" + section));
    ASSERT_NE(config_, nullptr);
  }
  std::unique_ptr<Qvpf::DmeConfig> config_;
};

// An item line wins over the built-in table, which takes part when WindowsValue is 1. A value that
// neither covers becomes the setting's default if that is not 0, and otherwise stays: 99 gives 7
// with bin.default=7 and 99 without it. With bin.TRAY2=14 the table's 14 to 1 gives way to 14 to
// 3.
TEST_F(DmeMappings, PaperSourcesMapThroughItemLinesAndTheBuiltInTable) {
  const struct {
    const char* section;
    DWORD windowsValue, driverValue;
  } cases[] = {
      {"bin.TRAY1=14\nbin.TRAY1=9\n", 14, 1},  // every line of an item maps
      {"bin.TRAY1=14\nbin.TRAY1=9\n", 9, 1},
      {"bin.TRAY1=14\n", 3, 3},  // TRAY2 still maps onto itself
      {"bin.WindowsValue=1\n", 14, 1},
      {"bin.WindowsValue=1\n", 6, 4},
      {"bin.WindowsValue=1\n", 99, 99},  // no row and default 0: kept
      {"BIN.windowsvalue=0x1\n", 8, 1},
      {"bin.WindowsValue=1\nbin.default=7\n", 99, 7},
      {"bin.WindowsValue=1\nbin.TRAY2=14\n", 14, 3},  // a line re-points a row of the table
      {"media.WindowsValue=1\n", 3, 514},
      {"media.PAPER_OHP=20\n", 20, 516},
      {"collate.COLLATE_TRUE=5\n", 5, 1},
      {"collate.default=1\n", 7, 1},
  };
  for (const auto& c : cases) {
    Load(c.section);
    // The setting is picked from the section text. The search is case-sensitive, so the BIN row is
    // not looked for by name but falls through to kBin with the bin rows.
    const size_t index = std::string(c.section).find("media") != std::string::npos    ? Qvpf::DmeIndex::kMedia
                         : std::string(c.section).find("ollate") != std::string::npos ? Qvpf::DmeIndex::kCollate
                                                                                      : Qvpf::DmeIndex::kBin;
    EXPECT_EQ(Map(index, c.windowsValue), c.driverValue) << c.section << " " << c.windowsValue;
  }
}

// A fields line of 1 takes the flag out and 2 puts it in, even when the incoming fields are 0. A
// merge of 0 takes the flag out, 1 puts it in and 3 leaves the incoming one. With collate.merge=2
// the collation argument decides: the flag survives with 0 and goes with 1. In the third row
// 0x2400 is DM_PRINTQUALITY, 0x400, together with DM_YRESOLUTION, 0x2000.
TEST_F(DmeMappings, FieldsFollowTheFieldLinesAndTheMergeOfEachSetting) {
  constexpr DWORD kSome = DM_DUPLEX | DM_COPIES;
  const struct {
    const char* section;
    DWORD fields, collation, expected;
  } cases[] = {
      // Defaults: collate, resolution and bin merged in, media taken out.
      {"", kSome | DM_MEDIATYPE, 1, kSome | DM_COLLATE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE},
      {"fields.DUPLEX=1\n", kSome, 1, DM_COPIES | DM_COLLATE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE},
      {"fields.DUPLEX=2\nfields.COPIES=1\n", 0, 1, DM_DUPLEX | DM_COLLATE | 0x2400 | DM_DEFAULTSOURCE},
      {"collate.merge=2\nresolution.merge=0\nbin.merge=0\n", DM_COLLATE, 0, DM_COLLATE},
      {"collate.merge=2\nresolution.merge=0\nbin.merge=0\n", DM_COLLATE, 1, 0},
      {"collate.merge=0\nresolution.merge=0\nbin.merge=0\nmedia.merge=1\n", DM_COLLATE, 1, DM_MEDIATYPE},
      {"collate.merge=3\nresolution.merge=0\nbin.merge=0\n", DM_COLLATE, 1, DM_COLLATE},
  };
  for (const auto& c : cases) {
    Load(c.section);
    DWORD fields = 0;
    ASSERT_EQ(Qvpf::ComputeDmeFields(config_.get(), c.fields, c.collation, fields), 1);
    EXPECT_EQ(fields, c.expected) << c.section << " collation " << c.collation;
  }
  // Without a configuration the call returns -1 and must leave its output alone; the 5 would show
  // a write.
  DWORD untouched = 5;
  EXPECT_EQ(Qvpf::ComputeDmeFields(nullptr, 0, 0, untouched), -1);
  EXPECT_EQ(untouched, 5u);
}

TEST_F(DmeMappings, MapsTheFieldsThatTheDevmodeHolds) {
  Load("bin.WindowsValue=1\nmedia.WindowsValue=1\ncollate.COLLATE_TRUE=5\n");
  DEVMODEW devmode{};
  // dmFields stays 0 throughout, so the mapping goes by dmSize and not by the flags.
  devmode.dmSize = sizeof devmode;
  devmode.dmDefaultSource = 14;
  devmode.dmMediaType = 3;
  devmode.dmCollate = 5;
  ASSERT_EQ(Qvpf::MapDmeValues(config_.get(), &devmode), 1);
  EXPECT_EQ(devmode.dmDefaultSource, 1);
  EXPECT_EQ(devmode.dmMediaType, 514u);
  EXPECT_EQ(devmode.dmCollate, 1);

  // An old, short DEVMODE has no media type: it stays as it was.
  devmode.dmSize = offsetof(DEVMODEW, dmFormName);
  // The first call has already replaced both values, so they are set again. dmDefaultSource lies
  // before dmFormName and is still mapped, while dmMediaType lies behind it, outside the stated
  // size.
  devmode.dmDefaultSource = 14;
  devmode.dmMediaType = 3;
  ASSERT_EQ(Qvpf::MapDmeValues(config_.get(), &devmode), 1);
  EXPECT_EQ(devmode.dmDefaultSource, 1);
  EXPECT_EQ(devmode.dmMediaType, 3u);
  EXPECT_EQ(Qvpf::MapDmeValues(nullptr, &devmode), -1);
  EXPECT_EQ(Qvpf::MapDmeValues(config_.get(), nullptr), -1);
}

// A pair holds the driver's value first and the Windows value second, so TRAY1=14 gives {1, 14}.
TEST_F(DmeMappings, CollectsTheChosenPaperSourceRows) {
  Load("bin.TRAY1=14\nbin.TRAY2=3\n");
  std::vector<std::pair<DWORD, DWORD>> items;
  ASSERT_EQ(Qvpf::CollectDmeEntryItems(config_.get(), items), 1);
  EXPECT_EQ(items, (std::vector<std::pair<DWORD, DWORD>>{{1, 14}}));  // TRAY2=3 is its own value
  EXPECT_EQ(Qvpf::CollectDmeEntryItems(nullptr, items), -1);
  SHORT merge = 0;
  EXPECT_EQ(Qvpf::GetDmeEntryMerge(config_.get(), Qvpf::DmeIndex::kMedia, merge), 1);
  EXPECT_EQ(merge, 0);
  // Media answers with its built-in 0, the value that takes DM_MEDIATYPE out of the fields by
  // default; colour has no merge to give, so the call fails.
  EXPECT_EQ(Qvpf::GetDmeEntryMerge(config_.get(), Qvpf::DmeIndex::kColor, merge), -1);
}

}  // namespace
