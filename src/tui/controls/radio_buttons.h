// TRadioButtons: exactly one item is chosen; Value is its index.
#pragma once

#include "tui/controls/cluster.h"

class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;

  void Draw() override;
  bool Mark(int item) override;
  void MovedTo(int item) override;
  void Press(int item) override;
  void SetData(const void* rec) override;
};
