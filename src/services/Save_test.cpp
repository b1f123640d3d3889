/*
 * Keeps a counter in memory and moves it to and from the file; add and Load refresh the label,
 * Start and Save do not.
 */
#include "services/Save_test.h"

#include <string>

#include "platform/ui/Text.h"
#include "services/SaveByJson.h"

namespace orb {

void Save_test::Start() { modle = SaveModle_Test{}; }

void Save_test::add() {
  ++modle.num;
  Show();
}

void Save_test::Save() { SaveByJson::Save(modle); }

void Save_test::Load() {
  modle = SaveByJson::Load<SaveModle_Test>();
  Show();
}

void Save_test::Show() {
  if (Text* label = test.get()) label->text = std::to_string(modle.num);
}

}  // namespace orb
