// The staking-out card's stations in the Word document: one copy of the template's station block
// per station, before its end marker, with one point row per point in the order the card gives.
#pragma once

#include <string>
#include <vector>

#include "app/gui/reports/print/tras_elements.h"

class TWTReport;

// The station blocks; nothing without stations or a "TrasStat" block. Raises Exception naming
// "TrasStatEnd" before writing anything when the block has no end marker.
void FillTrasStations(TWTReport& report, const std::vector<TrasGS>& stations, TrasMethod method);

// The texts of a station's title lines and of a point row.
std::string TrasStationNumber(const TrasGS& station, TrasMethod method);
std::string TrasStationData(const TrasGS& station, TrasMethod method);
std::string TrasPointNumber(const TrasPoint& point);
std::string TrasPointAngle(const TrasPoint& point, TrasMethod method);
std::string TrasPointDist(const TrasPoint& point, TrasMethod method);
