#pragma once
#include "platform/core/Engine.h"
#include "platform/storage/JsonRecord.h"

namespace orb {

class Text;

/// The record that the file test component writes instead of the best score: {"num":5}.
struct SaveModle_Test {
  /// A counter raised by Save_test::add.
  int num = 0;
  ORB_JSON_RECORD(SaveModle_Test, num)
};

/// A test component that exercises the best-score file on its own with a SaveModle_Test.
class Save_test : public Behaviour {
 public:
  /// The label that shows `num`; may be none. Set it before the scene starts.
  Ref<Text> test;

  /// Raises `num` by 1 and shows it.
  void add();
  /// Writes the record to the best-score file, replacing the best score there.
  void Save();
  /// Reads the file back as a SaveModle_Test, keeps it and shows `num`.
  void Load();
  /// The record held now.
  const SaveModle_Test& record() const { return modle; }

  /// Makes a fresh record.
  void Start() override;

 private:
  void Show();

  SaveModle_Test modle;
};

}  // namespace orb
