#pragma once

#include "component/com_ptr.h"
#include "interfaces/diagram.h"

namespace tevrin {

// Keeps a dataset in design mode while it lives, and then leaves the mode as it found it.
class ActivateDesignMode {
 public:
  explicit ActivateDesignMode(ITevrinDataset& dataset)
      : dataset_(&dataset), wasOn_(Affirms(dataset_, &ITevrinDataset::GetDesignMode)) {
    if (!wasOn_) dataset_->PutDesignMode(VARIANT_TRUE);
  }
  ActivateDesignMode(const ActivateDesignMode&) = delete;
  ActivateDesignMode& operator=(const ActivateDesignMode&) = delete;
  ~ActivateDesignMode() {
    if (!wasOn_) Guarded([&] { return dataset_->PutDesignMode(VARIANT_FALSE); });
  }

 private:
  ComPtr<ITevrinDataset> dataset_;
  bool wasOn_;
};

}  // namespace tevrin
