// TRadioButtons: exactly one item is chosen; Value is its index.
#pragma once

#include "tui/controls/cluster.h"

class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;

  void Draw() override;
  bool Mark(int Item) override;
  void MovedTo(int Item) override;
  void Press(int Item) override;
  void SetData(const void* Rec) override;
};
