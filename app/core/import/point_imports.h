// CKORImport and CKPTImport: the point lists of KOR and KPT files into one cadastre layer of the
// open map, each point a geodetic point with its row in the layer's register. A point that is
// there already (the same class at the same place) is updated and keeps its visible points. The
// labels are made once at the end; a stop keeps the points read so far, a failure none.
#pragma once

#include "app/core/import/point_layer_target.h"
#include "formatbank/base_kor_reader.h"
#include "formatbank/base_kpt_reader.h"

class CKORImport : public CPointFileImport<formatbank::TBaseKORReader> {
public:
  using CPointFileImport::CPointFileImport;

protected:
  void PreProcess() override {}
  void PostProcess() override;
  void PreProcessPar() override {}
  // The zone of the file against the map's.
  void PostProcessPar() override;
  void PreProcessPoints() override;
  void PostProcessPoints() override {}
  void PutPoint(int number, int type, int signClass, double x, double y, int heightClass, double height, double mx,
                double my, double ninth, double mh) override;
};

class CKPTImport : public CPointFileImport<formatbank::TBaseKPTReader> {
public:
  using CPointFileImport::CPointFileImport;

protected:
  void PreProcess() override {}
  void PostProcess() override;
  void PreProcessPoints() override;
  void PostProcessPoints() override {}
  void PutPoint(int number, int type, double x, double y, double height) override;
};
