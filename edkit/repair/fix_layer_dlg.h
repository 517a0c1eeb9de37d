// TFixLayerDlg: the repair of a layer database. The user picks a layer of the map, sees which
// workstations hold sessions in it, clears the sessions of chosen workstations or of all (a live
// session is shown as such and never cleared), regenerates the indexes of the layer's and its
// semantic data's tables, repairs the object counters and packs the tables.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

struct TLayerData {
  std::string name;            // shown in the layer list
  std::string folder;          // holds "Layer.bin" and the kind tables
  std::string semanticFolder;  // its semantic data, whose tables get their indexes regenerated
};

// "Поправка" is offered while a client is ticked, or with "all" ticked while any is listed.
bool RepairEnabled(bool anyTicked, bool repairAll, bool listEmpty);

class TFixLayerDlg : public QDialog {
public:
  // An empty list raises "Празен списък със слоеве.".
  TFixLayerDlg(QWidget* owner, std::vector<TLayerData> layers);

  QComboBox* cbLayers;
  QListWidget* LayerClients;
  QCheckBox* RepairAll;
  QPushButton* DoRepairs;
  QPushButton* RegenIndexBtn;
  QPushButton* PackBtn;
  QPushButton* CloseBtn;

  void FormCreate();
  void cbLayersChange();
  void GetActiveClients();
  void LayerClientsClickCheck();
  void RepairAllClick();
  std::vector<int> GetCheckedClients() const;
  void DoRepairsClick();
  void RegenIndexBtnClick();
  void RegenSDIndexes();
  void PackBtnClick();

  // The slots of the listed clients, in list order.
  const std::vector<int>& ClientSlots() const { return slots_; }

private:
  const TLayerData& Layer() const;
  void UpdateRepairButton();

  std::vector<TLayerData> layers_;
  std::vector<int> slots_;
};
