// TCheckBoxes: each item is a bit of Value (item 0 is bit 0), toggled by Space.
#pragma once

#include "tui/controls/cluster.h"

class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;

  void Draw() override;
  bool Mark(int Item) override;
  void Press(int Item) override;
};
