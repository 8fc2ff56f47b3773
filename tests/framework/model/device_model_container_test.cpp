// The models of one manager by index: created once, re-bound afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <win/windows.h>

#include "framework/model/device_model_container.h"
#include "framework/model/device_model_gpd_ppd.h"
#include "framework/model/device_model_public.h"
#include "host/coredriver/core_helper_ps.h"
#include "host/coredriver/core_helper_uni.h"
#include "support/core_helpers.h"

namespace {

using Qvpf::CDeviceModel;
using Qvpf::CDeviceModelContainer;

using qvtest::PsHelper;
using qvtest::SampleCoreTable;
using qvtest::UniHelper;

// Folds a null model, a failed call and a null option into "(none)", so a broken binding shows up
// as readable text in the comparison and nothing dereferences null.
std::string Current(CDeviceModel* model, const char* feature) {
  LPCSTR option = nullptr;
  if (!model || FAILED(model->GetCurrentOption(feature, &option)) || !option) return "(none)";
  return option;
}

// Records the private parts it is given and when it dies.
class RecordingModel : public CDeviceModel {
 public:
  explicit RecordingModel(int* destroyed = nullptr) : m_destroyed(destroyed) {}
  ~RecordingModel() override {
    if (m_destroyed) ++*m_destroyed;
  }
  void AttachPrivateDevmode(BYTE* privatePart) override { attached = privatePart; }

  BYTE* attached = nullptr;

 private:
  // Not owned and possibly null; the counter has to outlive the model, because the destructor
  // writes to it.
  int* m_destroyed;
};

TEST(DeviceModelContainer, OneCoreModelPerManagerRepointedByLaterHelpers) {
  UniHelper first(qvhost::CoreHelperUni::Create(SampleCoreTable()));
  UniHelper second(qvhost::CoreHelperUni::Create(SampleCoreTable()));
  PsHelper ps(qvhost::CoreHelperPS::Create(SampleCoreTable()));
  const PRINT_FEATURE_OPTION pair = {"Duplex", "VERTICAL"};
  DWORD written = 0, result = 0;
  // Only the second helper is moved to VERTICAL, so the "Duplex" option read through the model
  // tells which helper it is bound to: NONE for the first, VERTICAL for the second.
  ASSERT_EQ(second->SetOptions(nullptr, 0, TRUE, &pair, 1, &written, &result), S_OK);

  CDeviceModelContainer container;
  EXPECT_FALSE(container.IsUnidrvCore());
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kCoreModel), nullptr);
  container.CreateGpdModel(first.get());
  CDeviceModel* model = container.GetModel(CDeviceModelContainer::kCoreModel);
  ASSERT_NE(dynamic_cast<Qvpf::CDeviceModel_Gpd*>(model), nullptr);
  EXPECT_TRUE(container.IsUnidrvCore());
  // With the core index taken, both creation calls leave the model and its helper alone; changing
  // the helper is the job of the Set calls further down.
  container.CreateGpdModel(second.get());
  container.CreatePpdModel(ps.get());
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kCoreModel), model);
  EXPECT_TRUE(container.IsUnidrvCore());
  EXPECT_EQ(Current(model, "Duplex"), "NONE");  // still over the first helper

  // A PostScript helper means nothing to the Unidrv model.
  container.SetPsHelper(ps.get());
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kCoreModel), model);
  EXPECT_EQ(Current(model, "Duplex"), "NONE");
  EXPECT_TRUE(container.IsUnidrvCore());
  // The model object stays the same and only its helper changes, so pointers that callers got from
  // GetModel remain usable across a re-binding.
  container.SetUniHelper(second.get());
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kCoreModel), model);
  EXPECT_EQ(Current(model, "Duplex"), "VERTICAL");

  // Both helpers at the first binding: the PostScript one comes first.
  container.ReleaseModels();
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kCoreModel), nullptr);
  // After the release the first creation decides the kind of core model: the Unidrv call that
  // follows finds the index occupied and changes nothing.
  container.CreatePpdModel(ps.get());
  container.CreateGpdModel(first.get());
  EXPECT_NE(dynamic_cast<Qvpf::CDeviceModel_Ppd*>(container.GetModel(CDeviceModelContainer::kCoreModel)), nullptr);
  EXPECT_FALSE(container.IsUnidrvCore());

  // A later binding creates what is missing.
  CDeviceModelContainer later;
  // No creation call comes before this one; setting the helper on an empty container makes the
  // Unidrv model and binds it in one step.
  later.SetUniHelper(second.get());
  EXPECT_EQ(Current(later.GetModel(CDeviceModelContainer::kCoreModel), "Duplex"), "VERTICAL");
  EXPECT_TRUE(later.IsUnidrvCore());
}

TEST(DeviceModelContainer, PublicModelIsCreatedOnceAndGivenNewDevmodes) {
  DEVMODEW first{};
  first.dmSize = sizeof first;
  // In a DEVMODEW, 3 is DMDUP_HORIZONTAL and reads as "DuplexShortEdge", while the 1 in the second
  // one is DMDUP_SIMPLEX and reads as "None".
  first.dmDuplex = 3;
  DEVMODEW second = first;
  second.dmDuplex = 1;

  CDeviceModelContainer container;
  container.SetPublicDevmode(&first, true);
  CDeviceModel* model = container.GetModel(CDeviceModelContainer::kPublicModel);
  ASSERT_NE(dynamic_cast<Qvpf::CDeviceModel_public*>(model), nullptr);
  EXPECT_EQ(Current(model, "Duplex"), "DuplexShortEdge");
  // Creating again is ignored as a whole, so the model still reads the first devmode;
  // SetPublicDevmode below is the call that moves it to the second.
  container.CreatePublicModel(&second, false);
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kPublicModel), model);
  EXPECT_EQ(Current(model, "Duplex"), "DuplexShortEdge");
  container.SetPublicDevmode(&second, false);
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kPublicModel), model);
  EXPECT_EQ(Current(model, "Duplex"), "None");

  // The Unidrv flag of the creation stays with the model.
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  // Read after two calls that passed false, so the answer still rests on the true given when the
  // model was made.
  ASSERT_EQ(model->GetFeatureAttribute("Duplex", "DefaultOption", &type, &data, &size), S_OK);
  EXPECT_STREQ(static_cast<const char*>(data), "DuplexLongEdge");
  // The flag of the public model does not count here: without a core model the container does not
  // report a Unidrv core.
  EXPECT_FALSE(container.IsUnidrvCore());
}

TEST(DeviceModelContainer, DescriptionModelKeepsItsIndexAndGetsEachPrivatePart) {
  CDeviceModelContainer container;
  BYTE part[8] = {};
  container.AttachPrivateDevmode(part);  // no model 0: nothing to do
  // With index 0 empty a description is required, so the null one throws, and the index is still
  // empty afterwards.
  EXPECT_THROW(container.CreatePlugInModel(nullptr, part, nullptr), std::invalid_argument);
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kPlugInModel), nullptr);

  int destroyed = 0;
  auto recording = std::make_unique<RecordingModel>(&destroyed);
  // Taken before the move below, since the unique_ptr is null once the container owns the model.
  RecordingModel* model = recording.get();
  container.AddModel(CDeviceModelContainer::kPlugInModel, std::move(recording));
  container.AddModel(CDeviceModelContainer::kPlugInModel, std::make_unique<RecordingModel>(&destroyed));
  EXPECT_EQ(destroyed, 1);  // the offer for an occupied index
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kPlugInModel), model);

  // An existing model 0 is not replaced, so no description is needed.
  container.CreatePlugInModel(nullptr, part, nullptr);
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kPlugInModel), model);
  EXPECT_EQ(model->attached, part);
  BYTE other[8] = {};
  container.AttachPrivateDevmode(other);
  EXPECT_EQ(model->attached, other);

  EXPECT_EQ(container.GetModel(7), nullptr);
  // This must run before the test ends: destroyed is declared after container and goes out of
  // scope first, so a model still held by then would count into a dead variable.
  container.ReleaseModels();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(container.GetModel(CDeviceModelContainer::kPlugInModel), nullptr);
}

}  // namespace
