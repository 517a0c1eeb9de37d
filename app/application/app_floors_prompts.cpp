// The floor schemes' dialogs, from the windows that were given.
#include "app/application/app_floors_prompts.h"

FloorsPrompts::ApartmentEntry AppFloorsPrompts::EnterApartment(int polygonInfo) {
  return dialogs_ ? dialogs_->EnterApartment(polygonInfo) : ApartmentEntry{};
}

std::optional<FloorSkicaParams> AppFloorsPrompts::AskSkicaParams(const std::vector<std::string>& floorNames) {
  return dialogs_ ? dialogs_->AskSkicaParams(floorNames) : std::nullopt;
}
