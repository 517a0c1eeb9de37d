// What the floor schemes ask of the user and show: the common questions and messages, and their
// own two dialogs. The program's windows implement it, tests script it. The data never opens a box
// of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/floors/floor_skica_params.h"
#include "utils/user_prompts.h"

class FloorsPrompts : public UserPrompts {
public:
  // What the cadastral-number dialog for a new apartment polygon gave.
  struct ApartmentEntry {
    enum class Result { Cancelled, Created, Exists };
    Result result = Result::Cancelled;
    std::int32_t createdId = 0;  // Created: the new unit
    TSDImotBaseData number;      // Exists: the number entered
  };
  // The cadastral-number dialog for the polygon, in the mode where an existing number ends it.
  virtual ApartmentEntry EnterApartment(int polygonInfo) = 0;
  // The sketch's parameters from its dialog, with the floor names to choose from; empty when the
  // user cancelled.
  virtual std::optional<FloorSkicaParams> AskSkicaParams(const std::vector<std::string>& floorNames) = 0;
};

// The two dialogs of the floor schemes, which the windows give to the program's prompts.
class FloorsDialogs {
public:
  virtual ~FloorsDialogs() = default;
  virtual FloorsPrompts::ApartmentEntry EnterApartment(int polygonInfo) = 0;
  virtual std::optional<FloorSkicaParams> AskSkicaParams(const std::vector<std::string>& floorNames) = 0;
};
