// Choosing the wording of a multi-part text, and shortening texts to a
// multi-byte length.
#include <gtest/gtest.h>

#include <string>

#include <win/windows.h>

#include "framework/model/display_text.h"

namespace {

using Qvpf::SelectDelimitedTextPart;

TEST(SelectDelimitedTextPart, PicksTheWordingOfAControl) {
  const std::u16string keyed = u"A\rK1\rB";
  const std::u16string fallback = u"A\r\rC";
  const std::u16string both = u"Default\rCMB_D005_RetrieveDocType\rRetrieve\r\rGeneric\rOther\rO";
  struct Case {
    std::u16string text;
    std::string key;
    std::u16string part;
  } cases[] = {
      {u"Plain text", "K1", u"Plain text"},
      {u"Plain text", "", u"Plain text"},
      {keyed, "K1", u"B"},
      {keyed, "K2", u"A"},
      {keyed, "k1", u"A"},
      {keyed, "", u"A"},
      {fallback, "K1", u"C"},
      {fallback, "", u"C"},
      {both, "CMB_D005_RetrieveDocType", u"Retrieve"},
      {both, "Other", u"O"},
      {both, "Missing", u"Generic"},
      {both, "", u"Generic"},
      {u"A\rK1\r", "K1", u""},      // a matched empty value
      {u"A\r\r\r\rD", "x", u"D"},   // a later fallback replaces an empty one
      {u"A\r\rC\r\rD", "x", u"D"},  // and a non-empty one
      {u"A\r", "K1", u"A"},         // a CR that ends the text
      {u"A\r", "", u"A"},
      {u"A\rK1", "K1", u"A"},  // a key with no value after it
      {u"A\r\rC\rK2", "K2", u"C"},
      {u"\rK1\rB", "K2", u""},                                        // an empty default part
      {u"A\r\u00e9t\u00e9\rSummer", "\xc3\xa9t\xc3\xa9", u"Summer"},  // keys compare as UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectDelimitedTextPart(c.text, c.key), c.part)
        << testing::PrintToString(c.key) << " of case " << (&c - cases);
  }
}

TEST(TruncateToMultiByteLength, RemovesCharactersUntilTheTextFits) {
  struct Case {
    std::u16string text;
    UINT codePage;
    unsigned limit;
    std::u16string result;
    bool shortened;
  } cases[] = {
      {u"\u65e5\u672c", 932, 3, u"\u65e5", true},  // two double-byte characters, four bytes
      {u"\u65e5\u672c", 932, 4, u"\u65e5\u672c", false},
      {u"a\u65e5b", 932, 2, u"a", true},
      {u"abcdef", 1252, 4, u"abcd", true},
      {u"abc", 1252, 0, u"", true},
      {u"", 1252, 0, u"", false},
      {u"\u00e9\u00e9", CP_UTF8, 3, u"\u00e9", true},
      {u"a\U0001F600", CP_UTF8, 4, u"a", true},  // the surrogate pair goes whole
      {u"a\U0001F600", CP_UTF8, 5, u"a\U0001F600", false},
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    EXPECT_EQ(Qvpf::TruncateToMultiByteLength(text, c.codePage, c.limit), c.shortened) << "case " << (&c - cases);
    EXPECT_EQ(text, c.result) << "case " << (&c - cases);
  }
}

}  // namespace
