// The device models of one device model manager, by fixed index: the
// description model, the core driver's model and the public-DEVMODE model.
// Each is created once, on demand; a model at an index is never replaced, and
// later bindings are handed to the models that exist.
#pragma once

#include <map>
#include <memory>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/model/device_model.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;

class CDeviceModelContainer {
 public:
  static constexpr int kPlugInModel = 0;
  static constexpr int kCoreModel = 1;
  static constexpr int kPublicModel = 2;

  CDeviceModelContainer() = default;
  virtual ~CDeviceModelContainer();
  CDeviceModelContainer(const CDeviceModelContainer&) = delete;
  CDeviceModelContainer& operator=(const CDeviceModelContainer&) = delete;

  // Destroys every model.
  virtual void ReleaseModels();
  // The core driver's model over its helper, when there is none yet; the
  // Unidrv flag follows the kind created.
  virtual void CreateGpdModel(IPrintCoreHelperUni* helper);
  virtual void CreatePpdModel(IPrintCoreHelperPS* helper);
  // The description model, when there is none yet (it throws
  // std::invalid_argument without a description); then model 0, old or new,
  // gets the private DEVMODE part.
  virtual void CreatePlugInModel(CDeviceDescription_PlugIn* description, BYTE* privatePart, HANDLE printer);
  virtual void CreatePublicModel(DEVMODEW* devmode, bool unidrv);
  // Null when the index is empty.
  virtual CDeviceModel* GetModel(int index);
  // Takes the model when the index is empty; otherwise the index keeps its
  // model and the one offered is destroyed.
  virtual void AddModel(int index, std::unique_ptr<CDeviceModel> model);
  // Whether the core driver's model was created over the Unidrv helper.
  virtual bool IsUnidrvCore();

  // Binding again: the existing model gets the new DEVMODE, part or helper;
  // without one, the DEVMODE or helper creates it. A core model of the other
  // kind ignores the helper.
  virtual void SetPublicDevmode(DEVMODEW* devmode, bool unidrv);
  virtual void AttachPrivateDevmode(BYTE* privatePart);
  virtual void SetPsHelper(IPrintCoreHelperPS* helper);
  virtual void SetUniHelper(IPrintCoreHelperUni* helper);

 private:
  std::map<int, std::unique_ptr<CDeviceModel>> m_models;
  bool m_bUnidrvCore = false;
};

}  // namespace Qvpf
