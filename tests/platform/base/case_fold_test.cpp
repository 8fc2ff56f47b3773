// Names that differ only in case compare equal in every script the system's
// table covers, and nothing else is folded.
#include <gtest/gtest.h>

#include <string>

#include <win/wcsicmp.h>

namespace {

// The strings come in by value so that plain literals convert on the call, and c_str() hands on
// the terminated text. What counts in the result is its sign or zero, not its size.
int Compare(std::u16string a, std::u16string b) { return _wcsicmp(a.c_str(), b.c_str()); }

TEST(CaseFold, SmallLettersMatchTheirCapitals) {
  struct Case {
    const char* script;
    std::u16string small, capital;
  };
  // The two sides of a pair have equal length, because folding replaces one unit by one. The
  // title-case digraph U+01C5 stands among the small letters: it has to meet U+01C4 just as the
  // small U+01C6 does. Final sigma U+03C2 likewise meets the ordinary capital U+03A3.
  const Case cases[] = {
      {"ASCII", u"printer", u"PRINTER"},
      {"Latin-1", u"\u00e9t\u00e9 \u00ff", u"\u00c9T\u00c9 \u0178"},
      {"Latin Extended-A", u"\u0142\u00f3d\u017a", u"\u0141\u00d3D\u0179"},
      {"Latin Extended-B", u"\u0180\u01c6\u01c5\u01dd\u0249", u"\u0243\u01c4\u01c4\u018e\u0248"},
      {"Greek with tonos", u"\u03ac\u03ad\u03ae\u03af\u03cc\u03cd\u03ce",
       u"\u0386\u0388\u0389\u038a\u038c\u038e\u038f"},
      {"Greek final sigma", u"\u03bb\u03cc\u03b3\u03bf\u03c2", u"\u039b\u038c\u0393\u039f\u03a3"},
      {"Armenian", u"\u0561\u0562\u0563\u0586", u"\u0531\u0532\u0533\u0556"},
      {"Vietnamese", u"Ti\u1ebfng Vi\u1ec7t \u1ea1", u"TI\u1ebeNG VI\u1ec6T \u1ea0"},
      {"Cyrillic", u"\u043f\u0440\u0438\u043d\u0442\u0435\u0440 \u0451 \u04d1",
       u"\u041f\u0420\u0418\u041d\u0422\u0415\u0420 \u0401 \u04d0"},
      {"Georgian", u"\u10d0\u10d1", u"\u1c90\u1c91"},
      {"Cherokee", u"\uab70\u13f8", u"\u13a0\u13f0"},
      {"Glagolitic and Coptic", u"\u2c30\u2c81", u"\u2c00\u2c80"},
      {"Full-width Latin", u"\uff41\uff5a", u"\uff21\uff3a"},
      {"Micro sign", u"\u00b5", u"\u039c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compare(c.small, c.capital), 0) << c.script;
    // Swapping the operands shows that both sides are folded, not one of them alone.
    EXPECT_EQ(Compare(c.capital, c.small), 0) << c.script;
  }
}

TEST(CaseFold, UnitsWithoutASimpleCapitalStayDistinct) {
  struct Case {
    const char* what;
    std::u16string a, b;
  };
  const Case cases[] = {
      // Sharp s has only a two-letter capital: no expansion.
      {"sharp s", u"\u00df", u"SS"},
      {"division and multiplication signs", u"\u00f7", u"\u00d7"},
      {"digits and punctuation", u"1-2_3", u"1=2^3"},
      {"ideographs", u"\u6587", u"\u5b57"},
      {"halves of a pair", u"\xd83d\xde00", u"\xd83d\xde01"},
  };
  for (const Case& c : cases) EXPECT_NE(Compare(c.a, c.b), 0) << c.what;
}

TEST(CaseFold, OrderIsThatOfTheCapitals) {
  // 'a' upper-cases to 0x41, below '_' (0x5F): names sort as Windows sorts them.
  EXPECT_LT(Compare(u"a", u"_"), 0);
  EXPECT_LT(Compare(u"\u03ac", u"\u03b1"), 0);  // U+0386 before U+0391
  EXPECT_LT(Compare(u"abc", u"ABCD"), 0);
  // The Armenian letters fold to the same unit, so the second letters decide: 'b' counts as 0x42,
  // above 'A' at 0x41.
  EXPECT_GT(Compare(u"\u0561b", u"\u0531A"), 0);
}

}  // namespace
