/*
 * Loads the sample core feature table on first use and builds both kinds of helper over that one
 * table.
 */
#include "support/core_helpers.h"

#include <string>

#include <gtest/gtest.h>

namespace qvtest {

const qvhost::CoreFeatureTable& SampleCoreTable() {
  static const qvhost::CoreFeatureTable table = [] {
    std::string error;
    auto loaded = qvhost::CoreFeatureTable::Load(qvhost::SampleCoreTablePath(), error);
    if (!loaded) ADD_FAILURE() << error;
    // After a failed load the default-constructed table is kept, so later calls do not retry.
    return loaded.value_or(qvhost::CoreFeatureTable{});
  }();
  return table;
}

UniHelper MakeUniHelper() { return UniHelper(qvhost::CoreHelperUni::Create(SampleCoreTable())); }
PsHelper MakePsHelper() { return PsHelper(qvhost::CoreHelperPS::Create(SampleCoreTable())); }

}  // namespace qvtest
