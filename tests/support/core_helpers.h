// The core driver's helper objects over the sample model's core feature
// table, owned by the test that makes them.
#pragma once

#include <memory>

#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_ps.h"
#include "host/coredriver/core_helper_uni.h"

namespace qvtest {

// Loaded once per test program; a table that does not load fails the test.
const qvhost::CoreFeatureTable& SampleCoreTable();

// Releases the creation reference.
template <typename Helper>
struct HelperReleaser {
  void operator()(Helper* helper) const { helper->Release(); }
};
using UniHelper = std::unique_ptr<qvhost::CoreHelperUni, HelperReleaser<qvhost::CoreHelperUni>>;
using PsHelper = std::unique_ptr<qvhost::CoreHelperPS, HelperReleaser<qvhost::CoreHelperPS>>;

UniHelper MakeUniHelper();
PsHelper MakePsHelper();

}  // namespace qvtest
