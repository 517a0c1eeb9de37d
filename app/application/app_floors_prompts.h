// AppFloorsPrompts: the program's answers to the floor schemes: their questions and failures in
// the program's message boxes, the cadastral-number dialog and the sketch's dialog from the windows
// that were given; without them a new apartment polygon gets no unit and no sketch is drawn.
#pragma once

#include "app/core/semantic/floors/floors_prompts.h"
#include "utils/message_box_prompts.h"

class AppFloorsPrompts : public MessageBoxPrompts<FloorsPrompts> {
public:
  ApartmentEntry EnterApartment(int polygonInfo) override;
  std::optional<FloorSkicaParams> AskSkicaParams(const std::vector<std::string>& floorNames) override;

  void SetDialogs(FloorsDialogs* dialogs) { dialogs_ = dialogs; }

private:
  FloorsDialogs* dialogs_ = nullptr;
};
