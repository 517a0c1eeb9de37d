// The map-interaction services as a test owns them: the canvas and bundles it is given, and two
// menus, the plain one and the second one with the modes it was prepared for.
#pragma once

#include <QMenu>
#include <vector>

#include "edkit/services/io_services_base.h"
#include "viewkit/input_locator.h"

class TestServices : public IIOServicesBase {
public:
  void SetupPanel() override { Panel = panel; }
  void SetupBundles() override { Bundles = bundles; }
  void SetupPopupMenu() override { PopupMenu = &plain; }
  void SetupPopupMenuMode(char mode) override {
    PopupMenu = &second;
    modes.push_back(mode);
  }

  TPanelWst* panel = nullptr;
  TBundles* bundles = nullptr;
  QMenu plain, second;
  std::vector<char> modes;
};
