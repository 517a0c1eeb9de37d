// CSDFloorsObject: the semantic database (kind 6) of an open floor scheme. It has no tables of its
// own: it ties the scheme's layer to its row of Floors and to the building in the cadastre, loads
// the scheme's graphics into the layer and saves them back, and links each apartment polygon
// (type 2) to a self-contained unit of the cadastre, whose number and owner its labels show.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app/core/semantic/common/sd_base.h"

class CSDCadaster;
class FloorsPrompts;
class TLayer;
class TMap;
class TPrimitivePG;

class CSDFloorsObject : public CSDBase {
public:
  static constexpr int kApartmentType = 2;
  static constexpr const char* kNoUnitText = "x.x.x.x";
  static constexpr const char* kApartmentCaption = "Въвеждане на апартамент";

  // The scheme `floorId` of building `imotId`, shown in the layer `lid` of `map`; the cadastre
  // holds its row and its units. Questions and failures go to `prompts` (may be null: nothing is
  // asked, no unit is entered, failures are only answered by false).
  CSDFloorsObject(int lid, std::int32_t imotId, std::int32_t floorId, TMap& map, CSDCadaster& cadaster,
                  FloorsPrompts* prompts, CSDReportServicesImp* reportServices);
  ~CSDFloorsObject() override;

  void CreateNew() override {}
  void CheckStructure(const std::string&) override {}

  void GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position, unsigned& viewIndex,
                    unsigned char& alignment, double& rotation, unsigned char& decoration, std::string& text) override;
  bool CreateDataForPrimitive(TPrimitive* primitive) override;
  std::string GetPrimitiveName(int primitiveKind, int info) override;
  bool ShowData(TPrimitive* primitive) override;

  // The scheme's graphics into its layer, which must be empty; false after a failure (reported).
  bool LoadScheme();
  // The scheme's layer into its graphics; false after a failure (reported), the row unchanged.
  bool SaveScheme();
  // Asks for the unit of a new apartment polygon; false refuses the polygon.
  bool OnApartmentMarker(TPrimitivePG& polygon);

  bool FindApartment(int info, std::int32_t& apartmentId) const;
  // The polygon linked to the unit; the first by Info when several are.
  bool FindApartmentPolygon(std::int32_t apartmentId, int& info) const;
  std::int32_t GetApartment(int info) const;
  // A link to 0 is ignored, and a polygon keeps its first link.
  void SetApartment(int info, std::int32_t apartmentId);

  std::int32_t FloorId() const { return floorId_; }
  std::int32_t ImotId() const { return imotId_; }
  // The cadastre whose building this scheme draws: its windows reach it through here.
  CSDCadaster& Cadaster() const { return cadaster_; }

private:
  TLayer& SchemeLayer() const;
  void Report(const std::string& text) const;
  std::string UnitNumber(int info) const;

  int lid_;
  std::int32_t imotId_;
  std::int32_t floorId_;
  TMap& map_;
  CSDCadaster& cadaster_;
  FloorsPrompts* prompts_;
  std::map<int, std::int32_t> apartments_;
};
