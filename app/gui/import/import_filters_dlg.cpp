/*
 * Builds a fixed-size form of check boxes from a table and copies their states to and from the
 * caller's filter record. The constructor lays the boxes out by group, showEvent loads the
 * record's flags, and btnOKClick writes them back before it accepts. One index runs through the
 * table, the boxes and the record's flags, so the three must keep the same order.
 */
#include "app/gui/import/import_filters_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct FlagBox {
  const char* name;
  const char* caption;
  int group;  // -1: outside the groups
};

constexpr const char* kGroups[] = {"Графични примитиви", "Класове линии", "Графични слоеве"};

// The row number is the index given to TImportFilters::Flag, so moving a row would make its box
// edit another flag. "Слой Кадастър" is row 10 counted from 0 and is read and written as Flag(10).
constexpr FlagBox kBoxes[TImportFilters::kCount] = {
    {"cbLines", "Линии", 0},
    {"cbContures", "Контури", 0},
    {"cbTexts", "Надписи", 0},
    {"cbPoints", "Г. точки", 0},
    {"cbSigns", "Усл. знаци", 0},
    {"cbLNClass0", "Граници клас 0", 1},
    {"cbLNClass1", "Граници на сграда", 1},
    {"cbLNClass2", "Граници на имот", 1},
    {"cbLNClass3", "Граници на район", 1},
    {"cbLNClass4", "Граници на нас. място", 1},
    {"cbCadaster", "Слой Кадастър", 2},
    {"cbRegulacia", "Слой Регулация", 2},
    {"cbSemanticData", "Импортиране на семантични данни", -1},
};

}  // namespace

TImportFiltersDlg::TImportFiltersDlg(QWidget* owner, TImportFilters* filters) : QDialog(owner), filters_(filters) {
  setObjectName("TImportFiltersDlg");
  setWindowTitle(QString::fromUtf8("Филтри при Импорт"));
  auto* layout = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  QVBoxLayout* inGroup[std::size(kGroups)] = {};
  for (std::size_t g = 0; g < std::size(kGroups); ++g) {
    auto* box = new QGroupBox(QString::fromUtf8(kGroups[g]), this);
    inGroup[g] = new QVBoxLayout(box);
    groups->addWidget(box, 0, Qt::AlignTop);
  }
  layout->addLayout(groups);
  for (int i = 0; i < TImportFilters::kCount; ++i) {
    Boxes[i] = new QCheckBox(QString::fromUtf8(kBoxes[i].caption), this);
    Boxes[i]->setObjectName(kBoxes[i].name);
    Boxes[i]->setChecked(true);
    // Groups 0 to 2 index inGroup; -1 puts the box straight into the outer layout, below the row
    // of groups.
    if (kBoxes[i].group >= 0)
      inGroup[kBoxes[i].group]->addWidget(Boxes[i]);
    else
      layout->addWidget(Boxes[i]);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QString::fromUtf8("ОК"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QString::fromUtf8("Отказ"), this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(sizeHint());
}

void TImportFiltersDlg::showEvent(QShowEvent* event) {
  // Replaces the all-checked state left by the constructor, before the base class handles the
  // event.
  for (int i = 0; i < TImportFilters::kCount; ++i) Boxes[i]->setChecked(filters_->Flag(i));
  QDialog::showEvent(event);
}

void TImportFiltersDlg::btnOKClick() {
  // Written before accept, so the caller finds the new flags when exec returns.
  for (int i = 0; i < TImportFilters::kCount; ++i) filters_->Flag(i) = Boxes[i]->isChecked();
  accept();
}
