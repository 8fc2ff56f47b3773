// The device models of one device model manager, by fixed index.
#include "framework/model/device_model_container.h"

#include <utility>

#include "framework/model/device_model_gpd_ppd.h"
#include "framework/model/device_model_plugin.h"
#include "framework/model/device_model_public.h"

namespace Qvpf {

// Holds at most one model per index in a map and passes new bindings on to it. The Create methods
// and AddModel fill an index only while it is empty, so a pointer from GetModel stays good until
// ReleaseModels or the destructor clears the map. SetPublicDevmode and the two helper setters
// create a missing model, while AttachPrivateDevmode does nothing without one.
CDeviceModelContainer::~CDeviceModelContainer() { ReleaseModels(); }

// Pointers obtained from GetModel dangle after this. The Unidrv flag keeps its last value until a
// core model is created again.
void CDeviceModelContainer::ReleaseModels() { m_models.clear(); }

void CDeviceModelContainer::CreateGpdModel(IPrintCoreHelperUni* helper) {
  // Both kinds share this index, so a PPD model already there also stops the creation and leaves
  // the flag as it was.
  if (GetModel(kCoreModel)) return;
  m_models[kCoreModel] = std::make_unique<CDeviceModel_Gpd>(helper);
  m_bUnidrvCore = true;
}

void CDeviceModelContainer::CreatePpdModel(IPrintCoreHelperPS* helper) {
  if (GetModel(kCoreModel)) return;
  m_models[kCoreModel] = std::make_unique<CDeviceModel_Ppd>(helper);
  m_bUnidrvCore = false;
}

void CDeviceModelContainer::CreatePlugInModel(CDeviceDescription_PlugIn* description, BYTE* privatePart,
                                              HANDLE printer) {
  // The new model is built before operator[] adds the slot, so a constructor that throws leaves
  // the index empty.
  if (!GetModel(kPlugInModel))
    m_models[kPlugInModel] = std::make_unique<CDeviceModel_PlugIn>(description, privatePart, printer);
  m_models[kPlugInModel]->AttachPrivateDevmode(privatePart);
}

void CDeviceModelContainer::CreatePublicModel(DEVMODEW* devmode, bool unidrv) {
  if (GetModel(kPublicModel)) return;
  m_models[kPublicModel] = std::make_unique<CDeviceModel_public>(devmode, unidrv);
}

CDeviceModel* CDeviceModelContainer::GetModel(int index) {
  const auto found = m_models.find(index);
  return found == m_models.end() ? nullptr : found->second.get();
}

void CDeviceModelContainer::AddModel(int index, std::unique_ptr<CDeviceModel> model) {
  if (!model || GetModel(index)) return;
  m_models[index] = std::move(model);
}

bool CDeviceModelContainer::IsUnidrvCore() { return m_bUnidrvCore; }

void CDeviceModelContainer::SetPublicDevmode(DEVMODEW* devmode, bool unidrv) {
  // An existing model gets the DEVMODE alone; `unidrv` matters only when the model is created.
  if (CDeviceModel* model = GetModel(kPublicModel)) return model->SetPublicDevmode(devmode);
  CreatePublicModel(devmode, unidrv);
}

void CDeviceModelContainer::AttachPrivateDevmode(BYTE* privatePart) {
  if (CDeviceModel* model = GetModel(kPlugInModel)) model->AttachPrivateDevmode(privatePart);
}

void CDeviceModelContainer::SetPsHelper(IPrintCoreHelperPS* helper) {
  if (CDeviceModel* model = GetModel(kCoreModel)) return model->SetPsHelper(helper);
  CreatePpdModel(helper);
}

void CDeviceModelContainer::SetUniHelper(IPrintCoreHelperUni* helper) {
  if (CDeviceModel* model = GetModel(kCoreModel)) return model->SetUniHelper(helper);
  CreateGpdModel(helper);
}

}  // namespace Qvpf
