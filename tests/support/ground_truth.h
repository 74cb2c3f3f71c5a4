// What the generator drew in a clip of the test set, for programs that link zvk_testgen.
#pragma once

#include "generator.h"

#include <QString>

namespace zvk::test {

// The ground truth of the test-set clip named `file_name`; empty when the set has none.
inline testgen::GroundTruth truth_of(const QString& file_name) {
  for (const auto& clip : testgen::test_set())
    if (QString::fromStdString(clip.file_name) == file_name) return testgen::ground_truth(clip.recipe);
  return {};
}

}  // namespace zvk::test
